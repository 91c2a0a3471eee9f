// Character, text-buffer and number helpers shared by the whole library.
#pragma once

#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

// The characters that break and divide text.
inline constexpr Char CR = 13;
inline constexpr Char LF = 10;
inline constexpr Char TabChar = 9;

// C as an 8-bit character for tests against 8-bit character sets: codes of 255 and above
// become 255.
constexpr Byte vpChar(Char C) { return C < 255 ? Byte(C) : Byte(255); }

// First C in the NUL-terminated S; null when S is null, C is NUL or C does not occur.
PWideChar vpStrScan(PWideChar S, Char C);
PCWideChar vpStrScan(PCWideChar S, Char C);

// The text-buffer allocator: it remembers each buffer's capacity, so that code growing a
// paragraph in place can ask how much room it has. Sizes are in characters; a size of 0 or
// less gives null.
PWideChar vpStrAlloc(Integer Size);
// Resizes a buffer from vpStrAlloc, keeping its first min(old, new) characters; the result may
// lie elsewhere. A size of 0 or less frees S and gives null.
PWideChar vpStrRealloc(PWideChar S, Integer Size);
void vpStrFree(PWideChar S);
// Capacity in characters of a buffer from vpStrAlloc (0 for null). Only for the start of such
// a buffer: a pointer into a shared load buffer has no capacity of its own.
Integer vpStrBufSize(PCWideChar S);

// Upper-cases the NUL-terminated S in place with the system's mapping, one UTF-16 code unit at
// a time; nothing for null.
void vpCharUpper(PWideChar S);

// Clamps Left and Right of a rectangle to 16 bits, as drawing devices with 16-bit coordinates
// need; Top and Bottom are left alone.
template <class Rect>
void vpRect16(Rect& R) {
  using Coord = decltype(R.Left);
  auto clamp16 = [](Coord v) { return v < Coord(-32768) ? Coord(-32768) : v > Coord(32767) ? Coord(32767) : v; };
  R.Left = clamp16(R.Left);
  R.Right = clamp16(R.Right);
}

constexpr Integer vpMaxOf(Integer A, Integer B) { return A > B ? A : B; }
constexpr Integer vpMinOf(Integer A, Integer B) { return A < B ? A : B; }

}  // namespace vp
