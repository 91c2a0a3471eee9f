// Dynamic attribute codes: the records that colour and style text beside the characters, the
// shared carried-in attribute, and the array of codes of one paragraph.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "toolkit/rtl/Set.h"
#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

enum dInfoCollpsState : Byte { vpdCollapsible, vpdCollapsed };
using dInfoCollpsStates = tk::Set<dInfoCollpsState, Byte>;

// Bits of DynStyle above the style bits.
inline constexpr Byte DynContentBit = 0x40;  // made by parsing, rebuilt after edits
inline constexpr Byte DynStartBit = 0x80;    // starts an attribute (clear: back to plain text)

inline constexpr int DynKeyLevels = 16;

struct DynInfoRec {
  // In-paragraph offset at which the code takes effect. In a shared carried-in record it is
  // the reference count instead.
  Integer DynOffset = 0;
  Byte DynStyle = 0;
  ShortInt Level = 0;
  ShortInt CollpsLevel = 0;
  dInfoCollpsStates CollpsState;
  TColor Backgnd = 0;
  TColor Foregnd = 0;
  Integer Context = 0;
  SmallInt Cursor = 0;
  SmallInt KeyIndex[DynKeyLevels] = {};
  Word StartKlen = 0;
  Word StopKLen = 0;
};
static_assert(std::is_trivially_copyable_v<DynInfoRec>);
static_assert(sizeof(DynInfoRec) == 60, "natural layout of the 58 data bytes");

// StartKlen and StopKLen read as one 32-bit value (StartKlen in the low half).
constexpr Cardinal GetKlen(const DynInfoRec& Dyn) {
  return Cardinal(Dyn.StartKlen) | (Cardinal(Dyn.StopKLen) << 16);
}
constexpr void SetKlen(DynInfoRec& Dyn, Cardinal Klen) {
  Dyn.StartKlen = Word(Klen & 0xFFFF);
  Dyn.StopKLen = Word(Klen >> 16);
}

// Nesting level of a content-dependent attribute start, else -1.
constexpr Integer DynToLevel(const DynInfoRec& Dyn) { return Dyn.DynStyle >= 192 ? Dyn.Level : -1; }
constexpr Integer DynToContext(const DynInfoRec& Dyn) {
  return (Dyn.DynStyle & DynStartBit) ? Dyn.Context : 0;
}
constexpr Integer DynToCollapseLevel(const DynInfoRec& Dyn) {
  return (Dyn.DynStyle & DynStartBit) ? Dyn.CollpsLevel : 0;
}

// The 58-byte little-endian form of a code, fields in order without padding: the form codes
// take outside the process.
inline constexpr int DynInfoRecPackedSize = 58;
void WriteDynInfoRec(const DynInfoRec& Dyn, Byte* Out);
DynInfoRec ReadDynInfoRec(const Byte* In);

// The empty attribute: a single all-zero record standing for "nothing carried in". It is
// recognised by its address and is never counted or freed.
DynInfoRec* EmptyDynAttrib();
inline bool IsEmptyDynAttrib(const DynInfoRec* Dyn) { return Dyn == EmptyDynAttrib(); }

// A new shared carried-in record copied from Source, with no reference yet (DynOffset 0):
// hand it to each paragraph with SetStartDynAttrib(..., MakeCopy = false).
DynInfoRec* NewSharedDynAttrib(const DynInfoRec& Source);
// Releases one reference to a shared carried-in record; frees it with the last one. Nothing for
// null or the empty attribute.
void RemoveRef(DynInfoRec* Dyn);

// The attribute codes of one paragraph. Copies share the codes (writes through an element are
// seen by every sharer); SetLength first gives this array codes of its own, as paragraphs
// expect when they resize.
class TDynInfoArray {
 public:
  TDynInfoArray() = default;

  Integer Length() const { return fCodes ? Integer(fCodes->size()) : 0; }
  bool empty() const { return Length() == 0; }
  // New codes are zeroed; a length of 0 or less drops the codes.
  void SetLength(Integer N);

  DynInfoRec& operator[](Integer i) { return (*fCodes)[std::size_t(i)]; }
  const DynInfoRec& operator[](Integer i) const { return (*fCodes)[std::size_t(i)]; }
  DynInfoRec* data() { return fCodes ? fCodes->data() : nullptr; }
  const DynInfoRec* data() const { return fCodes ? fCodes->data() : nullptr; }
  DynInfoRec* begin() { return data(); }
  DynInfoRec* end() { return data() + Length(); }
  const DynInfoRec* begin() const { return data(); }
  const DynInfoRec* end() const { return data() + Length(); }

  // Whether both arrays are the same shared codes.
  bool SharesWith(const TDynInfoArray& Other) const {
    return fCodes != nullptr && fCodes == Other.fCodes;
  }

 private:
  std::shared_ptr<std::vector<DynInfoRec>> fCodes;
};

}  // namespace vp
