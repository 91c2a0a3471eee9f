// Deterministic text corpora for the benchmarks, as the bytes a stream would hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vpbench {

// Count lines of Length printable characters (words of letters and spaces, the odd non-Latin
// letter), each followed by CR LF; Wide: UTF-16LE, else one byte per character.
std::string LinesCorpus(std::size_t Count, std::size_t Length, bool Wide, std::uint32_t Seed = 1);
// Count paragraph breaks (CR LF) and nothing else.
std::string EmptyLinesCorpus(std::size_t Count, bool Wide);
// One paragraph of Length characters without a break.
std::string SingleParagraphCorpus(std::size_t Length, bool Wide, std::uint32_t Seed = 2);

}  // namespace vpbench
