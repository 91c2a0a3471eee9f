// Raster operations. Every binary raster operation is a 4-bit truth table over the source bit
// S (pen, brush or source pixel) and the destination bit D: bit (S * 2 + D) of the table is the
// result. The traditional R2_ codes are that table plus one, and the copy operations of
// BitBlt that ignore the pattern map onto the same tables, so one routine applies them all.
#pragma once

#include "toolkit/gui/Pen.h"

namespace tk {

enum : Integer {
  R2_BLACK = 1,
  R2_NOTMERGEPEN = 2,
  R2_MASKNOTPEN = 3,
  R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_NOTMASKPEN = 8,
  R2_MASKPEN = 9,
  R2_NOTXORPEN = 10,
  R2_NOP = 11,
  R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14,
  R2_MERGEPEN = 15,
  R2_WHITE = 16,
};

// Copy operations of BitBlt (the pattern-free ones).
enum : Cardinal {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  SRCERASE = 0x00440328,
  NOTSRCCOPY = 0x00330008,
  NOTSRCERASE = 0x001100A6,
  MERGEPAINT = 0x00BB0226,
  DSTINVERT = 0x00550009,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};

// A binary raster operation as its truth table (0..15).
struct TRop2 {
  Byte Table = 12;  // copy the source

  static constexpr TRop2 FromCode(Integer R2) { return {Byte((R2 - 1) & 15)}; }
  constexpr Integer Code() const { return Table + 1; }
  // Whether the result depends on the source at all (black, white, not and nop do not).
  constexpr bool UsesSource() const { return ((Table >> 2) & 3) != (Table & 3); }
  constexpr bool UsesDest() const { return ((Table >> 1) & 5) != (Table & 5); }
  constexpr bool IsCopy() const { return Table == 12; }

  // Applies the operation to every bit of S and D.
  constexpr Cardinal Apply(Cardinal S, Cardinal D) const {
    Cardinal r = 0;
    if (Table & 1) r |= ~S & ~D;
    if (Table & 2) r |= ~S & D;
    if (Table & 4) r |= S & ~D;
    if (Table & 8) r |= S & D;
    return r;
  }
  constexpr bool operator==(const TRop2&) const = default;
};

inline constexpr TRop2 Rop2Copy = TRop2::FromCode(R2_COPYPEN);
inline constexpr TRop2 Rop2Not = TRop2::FromCode(R2_NOT);

constexpr bool IsValidRop2Code(Integer R2) { return R2 >= R2_BLACK && R2 <= R2_WHITE; }
// The R2_ code of a pen mode.
Integer PenModeToRop2(TPenMode Mode);
TPenMode Rop2ToPenMode(Integer R2);
// The truth table of a pattern-free copy operation; false for an operation that uses a pattern
// or is unknown.
bool CopyModeToRop2(Cardinal Rop3, TRop2& Rop);

}  // namespace tk
