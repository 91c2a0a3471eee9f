#include "core/DynArray2.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "toolkit/rtl/Exceptions.h"

namespace vp {

TDynArray2::~TDynArray2() {
  for (Byte* chunk : fList) std::free(chunk);
}

void TDynArray2::SetGeometry(SmallInt ElementSize, SmallInt ElementSpace) {
  // A SmallInt space never exceeds a chunk (32768 bytes): the geometry fits whenever it is
  // positive and holds the element.
  static_assert(ChunkBytes > 32767);
  if (ElementSize <= 0 || ElementSpace < ElementSize)
    throw EInvalidOperation("Invalid element geometry");
  fElementSize = ElementSize;
  fElementSpace = ElementSpace;
  fElementsPerBuffer = ChunkBytes / ElementSpace;
}

void TDynArray2::setCount(Integer NewCount) {
  if (NewCount < 0) NewCount = 0;
  if (NewCount > fCapacity) setCapacity(NewCount);
  fCount = NewCount;
}

void TDynArray2::setCapacity(Integer NewCapacity) {
  // Sized in 64 bits: a capacity near MaxInt rounds up past it.
  const Int64 wanted = std::max<Int64>({NewCapacity, fCount, 1});
  const std::size_t chunks = std::size_t((wanted - 1) / fElementsPerBuffer + 1);
  while (fList.size() > chunks) {
    std::free(fList.back());
    fList.pop_back();
  }
  fList.reserve(chunks);
  while (fList.size() < chunks) {
    // Zeroed, so that elements never written read as zeros; fresh pages cost no clearing.
    auto* chunk = static_cast<Byte*>(std::calloc(1, ChunkBytes));
    if (!chunk) throw std::bad_alloc();
    fList.push_back(chunk);
  }
  fCapacity = Integer(std::min<Int64>(Int64(chunks) * fElementsPerBuffer, MaxInt));
}

Integer TDynArray2::Add(const void* Item) {
  const Integer index = fCount;
  if (index == MaxInt) throw EListError();
  setCount(index + 1);
  std::memcpy(ElementAt(index), Item, std::size_t(fElementSize));
  return index;
}

void* TDynArray2::GetPointer(Integer i) const {
  if (i < 0 || i >= fCount) RaiseListIndexError();
  return ElementAt(i);
}

}  // namespace vp
