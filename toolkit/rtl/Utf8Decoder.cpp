/*
 * Turns UTF-8 bytes into UTF-16 units until the input or the output room runs out. Where SSE2 is
 * available, ASCII is widened in blocks; other bytes pass through a lead-byte classification and a
 * check of their continuation bytes. Between calls the object keeps only a low surrogate that
 * found no room, so the caller must present unconsumed bytes again.
 */
#include "toolkit/rtl/Utf8Decoder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tk {

namespace {
constexpr Char Replacement = 0xFFFD;
}  // namespace

std::size_t TUtf8Decoder::Decode(const Byte* In, std::size_t InLen, Char* Out,
                                 std::size_t OutRoom, bool Final, std::size_t& Used) {
  std::size_t o = 0;
  std::size_t i = 0;
  if (fPendingLow != 0 && OutRoom > 0) {
    Out[o++] = fPendingLow;
    fPendingLow = 0;
  }
  while (i < InLen && o < OutRoom) {
#if defined(__SSE2__)
    // Runs of ASCII, the bulk of most texts, sixteen bytes at a time.
    while (i + 16 <= InLen && o + 16 <= OutRoom) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + i));
      // The mask holds each byte's top bit, so one non-ASCII byte sends the block to the code
      // below.
      if (_mm_movemask_epi8(v) != 0) break;
      const __m128i zero = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + o), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + o + 8), _mm_unpackhi_epi8(v, zero));
      i += 16;
      o += 16;
    }
    if (i >= InLen || o >= OutRoom) break;
#endif
    const Byte b = In[i];
    if (b < 0x80) {
      Out[o++] = Char(b);
      ++i;
      continue;
    }
    int need;
    // These bounds apply to the first continuation byte only; the raised lower ones reject
    // overlong forms such as E0 80 80.
    Byte lower = 0x80, upper = 0xBF;
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lower = 0xA0;
      if (b == 0xED) upper = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lower = 0x90;
      if (b == 0xF4) upper = 0x8F;  // nothing above U+10FFFF
    } else {
      Out[o++] = Replacement;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool complete = true;
    bool cut = false;
    for (int k = 0; k < need; ++k, ++j) {
      if (j >= InLen) {
        complete = false;
        cut = true;
        break;
      }
      if (In[j] < lower || In[j] > upper) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (In[j] & 0x3F);
      lower = 0x80;
      upper = 0xBF;
    }
    if (cut && !Final) break;  // the rest of the sequence comes with the next bytes
    // After a bad byte, j still points at it, so it is decoded afresh: E2 82 41 gives U+FFFD, then
    // "A".
    i = j;
    if (!complete) {
      Out[o++] = Replacement;
    } else if (cp >= 0x10000) {
      // For U+1F600 this leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      Out[o++] = Char(0xD800 + (cp >> 10));
      const Char low = Char(0xDC00 + (cp & 0x3FF));
      if (o < OutRoom)
        Out[o++] = low;
      else
        fPendingLow = low;
    } else {
      Out[o++] = Char(cp);
    }
  }
  Used = i;
  return o;
}

}  // namespace tk
