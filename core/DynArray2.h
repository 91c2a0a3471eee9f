// An array of fixed-size elements kept in equal chunks, so that it grows without moving the
// elements it already holds: their addresses stay valid while the array does not shrink.
#pragma once

#include <vector>

#include "toolkit/rtl/Object.h"
#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

class TDynArray2 : public tk::TPersistent {
 public:
  static constexpr Integer ChunkBytes = 32768;

  ~TDynArray2() override;

  Integer getCount() const { return fCount; }
  // A negative count is taken as 0; growing past the capacity grows it; shrinking keeps the
  // chunks. Elements that come into use are not cleared.
  void setCount(Integer NewCount);
  Integer getCapacity() const { return fCapacity; }
  // Keeps at least one chunk, and never fewer than the elements in use need.
  void setCapacity(Integer NewCapacity);
  SmallInt getElementSpace() const { return fElementSpace; }
  Integer getElementsPerBuffer() const { return fElementsPerBuffer; }

  // Appends a copy of the element size's bytes of Item; returns its index.
  Integer Add(const void* Item);

 protected:
  // Only a subclass knows its element layout, which it sets with SetGeometry.
  TDynArray2() = default;

  // Sets the geometry; called once by the subclass constructor, before any element exists.
  void SetGeometry(SmallInt ElementSize, SmallInt ElementSpace);

  // Address of element i; raises EListError outside 0..Count-1.
  void* GetPointer(Integer i) const;
  void* ElementAt(Integer i) const {
    return fList[std::size_t(i / fElementsPerBuffer)] +
           std::size_t(fElementSpace) * std::size_t(i % fElementsPerBuffer);
  }

  SmallInt fElementSize = 0;
  SmallInt fElementSpace = 0;
  std::vector<Byte*> fList;  // one entry per chunk of ChunkBytes
  Integer fCount = 0;
  Integer fCapacity = 0;
  Integer fElementsPerBuffer = 0;
};

}  // namespace vp
