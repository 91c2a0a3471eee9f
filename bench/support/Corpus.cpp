/*
 * Writes each corpus as raw stream bytes: every character passes through put, which appends one
 * byte, or two with the low byte first. Random text starts from a fresh generator state, so equal
 * arguments give equal bytes.
 */
#include "support/Corpus.h"

namespace vpbench {

namespace {

// A small linear congruential generator: the same corpus on every machine and run.
struct Lcg {
  std::uint32_t state;
  std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
};

char16_t textChar(Lcg& rng, bool Wide) {
  // Takes the top 8 bits, as the low bits of such a generator repeat after short periods. Values 0
  // to 39 of 256 give a space, about 16 in 100.
  const std::uint32_t r = rng.next() >> 24;
  if (r < 40) return u' ';
  // The second draw leaves 12 bits, so the character lies between U+4E00 and U+5DFF.
  if (Wide && r == 255) return char16_t(0x4E00 + (rng.next() >> 20));
  return char16_t(u'a' + r % 26);
}

void put(std::string& out, char16_t c, bool Wide) {
  out.push_back(char(c & 0xFF));
  if (Wide) out.push_back(char(c >> 8));
}

}  // namespace

std::string LinesCorpus(std::size_t Count, std::size_t Length, bool Wide, std::uint32_t Seed) {
  std::string out;
  out.reserve(Count * (Length + 2) * (Wide ? 2 : 1));
  Lcg rng{Seed};
  for (std::size_t i = 0; i < Count; ++i) {
    for (std::size_t k = 0; k < Length; ++k) put(out, textChar(rng, Wide), Wide);
    put(out, u'\r', Wide);
    put(out, u'\n', Wide);
  }
  return out;
}

std::string EmptyLinesCorpus(std::size_t Count, bool Wide) {
  std::string out;
  out.reserve(Count * (Wide ? 4 : 2));
  for (std::size_t i = 0; i < Count; ++i) {
    put(out, u'\r', Wide);
    put(out, u'\n', Wide);
  }
  return out;
}

std::string SingleParagraphCorpus(std::size_t Length, bool Wide, std::uint32_t Seed) {
  std::string out;
  out.reserve(Length * (Wide ? 2 : 1));
  Lcg rng{Seed};
  for (std::size_t k = 0; k < Length; ++k) put(out, textChar(rng, Wide), Wide);
  return out;
}

}  // namespace vpbench
