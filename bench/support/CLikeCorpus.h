// Deterministic C-like source text for the highlighting benchmarks: functions with statements,
// string and character literals, line and block comments (some over several lines), numbers and
// a vocabulary of keywords and identifiers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vpbench {

// About Bytes bytes of text, one byte per character, lines ending in CR LF.
std::string CLikeCorpus(std::size_t Bytes, std::uint32_t Seed = 7);
// Exactly Count lines of such text.
std::string CLikeLines(std::size_t Count, std::uint32_t Seed = 7);

// Count keywords for the text: the language's own words and library names first, then made-up
// names that never occur.
std::vector<std::string> CLikeKeywords(std::size_t Count);

}  // namespace vpbench
