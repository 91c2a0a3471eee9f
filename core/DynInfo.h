// Dynamic attribute codes: the records that colour and style text beside the characters, the
// shared carried-in attribute, and the array of codes of one paragraph.
#pragma once

#include <cstddef>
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

// Attribute values are interned: the codes of a highlighted text are mostly repeats that differ
// by offset alone, so a code stores its offset and the number of a shared value, counted once
// per code that holds it. Value 0 is the all-zero attribute, always there and never counted. The
// values and the code blocks live in one process-wide pool (guarded by a lock: controls may live
// on different threads); the arrays below are its only users.
using DynAttrId = Cardinal;

namespace dynpool {
inline constexpr Cardinal ChunkBits = 10;
inline constexpr Cardinal ChunkSize = Cardinal(1) << ChunkBits;
inline constexpr Cardinal MaxChunks = Cardinal(1) << 16;
// Chunks of values never move: a value is read without the lock.
extern DynInfoRec* ValueChunks[MaxChunks];
}  // namespace dynpool

// The value, DynOffset 0. The reference lasts while the value is referenced.
inline const DynInfoRec& DynAttrValue(DynAttrId Id) {
  return dynpool::ValueChunks[Id >> dynpool::ChunkBits][Id & (dynpool::ChunkSize - 1)];
}

struct TDynAttrPoolStats {
  std::size_t Values = 0;      // distinct values referenced now
  std::size_t ValueBytes = 0;  // what the value table and its index hold
  std::size_t BlockBytes = 0;  // what the pool of code blocks holds, free blocks included
};
TDynAttrPoolStats DynAttrPoolStats();
// Whether value Id is referenced (the zero value always is) and still holds DynOffset 0.
bool DynAttrInUse(DynAttrId Id);

// One stored code.
struct TPackedCode {
  Integer Offset;
  DynAttrId Attr;
};
static_assert(sizeof(TPackedCode) == 8);

// The attribute codes of one paragraph. Copies share the codes (a write through Set is seen by
// every sharer); SetLength, Insert, Erase and Assign first give this array codes of its own, as
// paragraphs expect when they resize. Codes are read and written as values.
class TDynInfoArray {
 public:
  TDynInfoArray() = default;
  TDynInfoArray(const TDynInfoArray& Other) : fBlock(Other.fBlock) {
    if (fBlock) ++fBlock->Refs;
  }
  TDynInfoArray(TDynInfoArray&& Other) noexcept : fBlock(Other.fBlock) { Other.fBlock = nullptr; }
  TDynInfoArray& operator=(const TDynInfoArray& Other);
  TDynInfoArray& operator=(TDynInfoArray&& Other) noexcept;
  ~TDynInfoArray() { release(); }

  Integer Length() const { return fBlock ? Integer(fBlock->Count) : 0; }
  bool empty() const { return Length() == 0; }
  // New codes are zeroed; a length of 0 or less drops the codes.
  void SetLength(Integer N);

  DynInfoRec Get(Integer i) const {
    const TPackedCode& c = fBlock->Codes()[i];
    DynInfoRec d = DynAttrValue(c.Attr);
    d.DynOffset = c.Offset;
    return d;
  }
  const DynInfoRec operator[](Integer i) const { return Get(i); }
  Integer Offset(Integer i) const { return fBlock->Codes()[i].Offset; }
  DynAttrId Attr(Integer i) const { return fBlock->Codes()[i].Attr; }
  // The value of code i, its DynOffset 0 (valid while the code keeps it).
  const DynInfoRec& Value(Integer i) const { return DynAttrValue(fBlock->Codes()[i].Attr); }
  // Writes code i (offset and value); seen by every sharer.
  void Set(Integer i, const DynInfoRec& D);
  void SetOffset(Integer i, Integer Offset) { fBlock->Codes()[i].Offset = Offset; }

  // Code D at Index, codes From..To-1 removed, the codes replaced by N codes: on own codes.
  void Insert(Integer Index, const DynInfoRec& D);
  void Erase(Integer From, Integer To);
  void Assign(const DynInfoRec* Codes, Integer N);
  // Codes From..From+N-1 of Source at Index (already in place: SetLength first), sharing values.
  void CopyFrom(const TDynInfoArray& Source, Integer From, Integer N, Integer Index);
  // Codes From..To-1 appended to Out.
  void AppendTo(std::vector<DynInfoRec>& Out, Integer From, Integer To) const;

  // The first code from From on whose offset is at least (LowerBound) or beyond (UpperBound)
  // Offset; Length() if none.
  Integer LowerBound(Integer Offset, Integer From = 0) const;
  Integer UpperBound(Integer Offset, Integer From = 0) const;

  // Whether both arrays are the same shared codes.
  bool SharesWith(const TDynInfoArray& Other) const {
    return fBlock != nullptr && fBlock == Other.fBlock;
  }

 private:
  // A block is this header followed by the codes.
  struct TBlock {
    Cardinal Refs;
    Cardinal Count;
    TPackedCode* Codes() { return reinterpret_cast<TPackedCode*>(this + 1); }
    const TPackedCode* Codes() const { return reinterpret_cast<const TPackedCode*>(this + 1); }
  };
  static_assert(sizeof(TBlock) == 8 && alignof(TPackedCode) <= alignof(TBlock));
  static TBlock* allocBlock(Cardinal Count);
  static void freeBlock(TBlock* B);
  // Makes the codes this array's own with room for N, keeping the first min(N, Length) codes.
  void own(Integer N);
  void release();

  TBlock* fBlock = nullptr;
};

}  // namespace vp
