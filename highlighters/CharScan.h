// Passing quickly over text that holds none of the few characters a scan looks for: blocks of
// UTF-16 code units tested at once, eight with SSE2, four in a 64-bit word elsewhere. A block
// test tells whether some unit of the block may match; the units are then looked at one by one.
#pragma once

#include <cstdint>
#include <cstring>

#include "toolkit/rtl/Types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vp::charscan {
using tk::Char;

// Four units in a 64-bit word; a lane's high bit marks a match (and perhaps lanes above a
// match: only Any is asked of a result). Exact for units below 0x8000.
struct TWordBlocks {
  static constexpr int Len = 4;
  using TBlock = std::uint64_t;
  static constexpr std::uint64_t Lanes = 0x0001000100010001ull;
  static constexpr std::uint64_t HighBits = 0x8000800080008000ull;
  static TBlock Load(const Char* P) {
    std::uint64_t v;
    std::memcpy(&v, P, sizeof v);
    return v;
  }
  static TBlock Equal(TBlock V, Char C) {
    const std::uint64_t x = V ^ (Lanes * C);
    return (x - Lanes) & ~x & HighBits;
  }
  // Units u with Lo <= u <= Hi, both below 0x8000.
  static TBlock Within(TBlock V, Char Lo, Char Hi) {
    const std::uint64_t low = V & (Lanes * 0x7FFF);
    return (Lanes * (0x8000u + Hi) - low) & ~V & (low + Lanes * (0x8000u - Lo)) & HighBits;
  }
  static TBlock Either(TBlock A, TBlock B) { return A | B; }
  static bool Any(TBlock M) { return M != 0; }
};

#if defined(__SSE2__)
struct TSse2Blocks {
  static constexpr int Len = 8;
  using TBlock = __m128i;
  static TBlock Load(const Char* P) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
  }
  static TBlock Equal(TBlock V, Char C) { return _mm_cmpeq_epi16(V, _mm_set1_epi16(short(C))); }
  // Units of 0x8000 and above compare as negative and fall outside.
  static TBlock Within(TBlock V, Char Lo, Char Hi) {
    return _mm_and_si128(_mm_cmpgt_epi16(V, _mm_set1_epi16(short(Lo - 1))),
                         _mm_cmplt_epi16(V, _mm_set1_epi16(short(Hi + 1))));
  }
  static TBlock Either(TBlock A, TBlock B) { return _mm_or_si128(A, B); }
  static bool Any(TBlock M) { return _mm_movemask_epi8(M) != 0; }
};
using TBlocks = TSse2Blocks;
#else
using TBlocks = TWordBlocks;
#endif

// The first unit of [P, End) for which Match holds, End if none; Block(B) marks the units of
// block B that may match, at least every one that does.
template <class B = TBlocks, class BlockFn, class UnitFn>
const Char* FindFirst(const Char* P, const Char* End, BlockFn&& Block, UnitFn&& Match) {
  for (;;) {
    while (End - P >= B::Len && !B::Any(Block(B::Load(P)))) P += B::Len;
    for (const Char* stop = End - P >= B::Len ? P + B::Len : End; P < stop; ++P)
      if (Match(*P)) return P;
    if (P == End) return End;
  }
}

// The first digit or $ of [P, End).
template <class B = TBlocks>
const Char* FindDigitOrDollar(const Char* P, const Char* End) {
  return FindFirst<B>(
      P, End,
      [](typename B::TBlock U) { return B::Either(B::Within(U, u'0', u'9'), B::Equal(U, u'$')); },
      [](Char C) { return (C >= u'0' && C <= u'9') || C == u'$'; });
}

// The first of [P, End) that is one of the Count (1 to 3) characters Set.
template <class B = TBlocks>
const Char* FindOneOf(const Char* P, const Char* End, const Char* Set, int Count) {
  const Char a = Set[0], b = Count > 1 ? Set[1] : a, c = Count > 2 ? Set[2] : a;
  return FindFirst<B>(
      P, End,
      [&](typename B::TBlock U) {
        return B::Either(B::Either(B::Equal(U, a), B::Equal(U, b)), B::Equal(U, c));
      },
      [&](Char C) { return C == a || C == b || C == c; });
}

}  // namespace vp::charscan
