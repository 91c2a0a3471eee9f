// Upper-casing and text conversion against a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "toolkit/Toolkit.h"

using namespace tk;

namespace {

constexpr std::size_t kUnits = 1 << 20;

// Mostly ASCII source-like text with some accented and Cyrillic letters, fixed seed.
const UnicodeString& Corpus() {
  // Built on the first call and shared afterwards, so all the benchmarks here work on the same
  // text.
  static const UnicodeString text = [] {
    std::mt19937 rng(12345);
    static constexpr char16_t kExtra[] = u"\u00e9\u00fc\u00df\u0436\u044f\u20ac";
    UnicodeString s(kUnits, u' ');
    for (auto& c : s) {
      unsigned r = rng() % 100;
      // Of 100 values of r, 80 give a small letter, 10 a space, 5 a capital and 5 one of the extra
      // letters; r = 92, for example, gives a capital. The remainder 6 leaves out the literal's
      // closing zero. The plain % on mt19937 output, which the standard fixes, gives the same text
      // with every library.
      c = r < 80 ? Char(u'a' + rng() % 26) : r < 90 ? u' ' : r < 95 ? Char(u'A' + rng() % 26) : kExtra[rng() % 6];
    }
    return s;
  }();
  return text;
}

void BM_MemcpyBaseline(benchmark::State& state) {
  const UnicodeString& src = Corpus();
  UnicodeString dst(src.size(), u'\0');
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * sizeof(Char));
    // Makes the result count as used, so the compiler cannot drop the copy.
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(src.size() * sizeof(Char)));
}
BENCHMARK(BM_MemcpyBaseline);

// Copy, then upper-case in place: compare with the baseline's copy alone.
void UpperCase(benchmark::State& state, void (*upper)(Char*, std::size_t)) {
  const UnicodeString& src = Corpus();
  UnicodeString dst(src.size(), u'\0');
  for (auto _ : state) {
    // Each round needs the copy: without it, every round after the first would upper-case text
    // that is already converted.
    std::memcpy(dst.data(), src.data(), src.size() * sizeof(Char));
    upper(dst.data(), dst.size());
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(src.size() * sizeof(Char)));
}

void BM_UpperCaseUnicode(benchmark::State& state) { UpperCase(state, UpperCaseUnicodeBuff); }
void BM_UpperCaseAscii(benchmark::State& state) { UpperCase(state, UpperCaseAsciiBuff); }
BENCHMARK(BM_UpperCaseUnicode);
BENCHMARK(BM_UpperCaseAscii);

void Decode(benchmark::State& state, TEncoding* e) {
  // Encoding happens once, outside the loop, so only the decoding is timed.
  const TBytes bytes = e->GetBytes(Corpus());
  for (auto _ : state) benchmark::DoNotOptimize(e->GetString(bytes));
  // The rate counts encoded bytes, whereas Encode counts the bytes of the UTF-16 source. A euro
  // sign is 3 bytes in UTF-8 but 2 in the source, so the two rates do not compare directly.
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(bytes.size()));
}

void Encode(benchmark::State& state, TEncoding* e) {
  for (auto _ : state) benchmark::DoNotOptimize(e->GetBytes(Corpus()));
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(Corpus().size() * sizeof(Char)));
}

void BM_Utf8Decode(benchmark::State& state) { Decode(state, TEncoding::UTF8()); }
void BM_Utf8Encode(benchmark::State& state) { Encode(state, TEncoding::UTF8()); }
void BM_Cp1252Decode(benchmark::State& state) { Decode(state, TEncoding::GetEncoding(1252)); }
// Code page 1252 has no Cyrillic, so the corpus also makes the encoder deal with letters it cannot
// represent.
void BM_Cp1252Encode(benchmark::State& state) { Encode(state, TEncoding::GetEncoding(1252)); }
BENCHMARK(BM_Utf8Decode);
BENCHMARK(BM_Utf8Encode);
BENCHMARK(BM_Cp1252Decode);
BENCHMARK(BM_Cp1252Encode);

}  // namespace

BENCHMARK_MAIN();
