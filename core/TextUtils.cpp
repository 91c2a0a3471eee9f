/*
 * Allocates text buffers that carry their capacity in a header just before the characters, and
 * scans and upper-cases NUL-terminated text. Callers hold a pointer to the characters, so
 * resizing, freeing and size queries step back to the header first.
 */
#include "core/TextUtils.h"

#include <cstdlib>
#include <new>

#include "toolkit/rtl/UpperCase.h"

namespace vp {

namespace {

// Each buffer is preceded by its capacity; 8 bytes keep the characters 8-byte aligned.
using CapacityHeader = Int64;
static_assert(sizeof(CapacityHeader) % alignof(Char) == 0);

CapacityHeader* headerOf(PCWideChar S) {
  return reinterpret_cast<CapacityHeader*>(const_cast<PWideChar>(S)) - 1;
}

// No terminator is added, so callers count it in Size: 10 characters take 8 + 20 = 28 bytes.
std::size_t bytesFor(Integer Size) {
  return sizeof(CapacityHeader) + std::size_t(Size) * sizeof(Char);
}

PWideChar charsOf(void* block, Integer Size) {
  auto* header = static_cast<CapacityHeader*>(block);
  *header = Size;
  return reinterpret_cast<PWideChar>(header + 1);
}

}  // namespace

PWideChar vpStrScan(PWideChar S, Char C) {
  return const_cast<PWideChar>(vpStrScan(static_cast<PCWideChar>(S), C));
}

PCWideChar vpStrScan(PCWideChar S, Char C) {
  if (!S || C == 0) return nullptr;
  for (; *S; ++S)
    if (*S == C) return S;
  return nullptr;
}

PWideChar vpStrAlloc(Integer Size) {
  if (Size <= 0) return nullptr;
  void* block = std::malloc(bytesFor(Size));
  if (!block) throw std::bad_alloc();
  return charsOf(block, Size);
}

PWideChar vpStrRealloc(PWideChar S, Integer Size) {
  if (!S) return vpStrAlloc(Size);
  if (Size <= 0) {
    vpStrFree(S);
    return nullptr;
  }
  // The header moves with the block and is then rewritten with the new size. If realloc fails, the
  // old block stays allocated and S still belongs to the caller.
  void* block = std::realloc(headerOf(S), bytesFor(Size));
  if (!block) throw std::bad_alloc();
  return charsOf(block, Size);
}

void vpStrFree(PWideChar S) {
  if (S) std::free(headerOf(S));
}

Integer vpStrBufSize(PCWideChar S) { return S ? Integer(*headerOf(S)) : 0; }

void vpCharUpper(PWideChar S) { CharUpperW(S); }

}  // namespace vp
