/*
 * Keeps the attributes of codes in little memory: equal attribute values are stored once in a
 * hashed, reference-counted table, and a TDynInfoArray holds just an offset and a value id per
 * code. Copied arrays share one block of codes until own() gives an array a block of its own. The
 * value table and the block allocator share gPoolLock; functions ending in Locked, and own,
 * allocBlock and freeBlock, expect it to be held already. The mutex is not recursive, so under it
 * nothing may call a method that locks, such as release.
 */
#include "core/DynInfo.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace vp {

namespace {

struct LittleEndianWriter {
  Byte* p;
  void u8(unsigned v) { *p++ = Byte(v); }
  void u16(unsigned v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); }
  void u32(Cardinal v) { u16(v & 0xFFFF); u16(v >> 16); }
};

struct LittleEndianReader {
  const Byte* p;
  Byte u8() { return *p++; }
  // The low byte is read in a statement of its own because C++ does not fix the order in which the
  // operands of | are evaluated; u32 does the same.
  Word u16() { Word lo = u8(); return Word(lo | (Word(u8()) << 8)); }
  Cardinal u32() { Cardinal lo = u16(); return lo | (Cardinal(u16()) << 16); }
};

DynInfoRec gEmptyDynAttrib;

}  // namespace

// The byte order is fixed whatever the machine, and ReadDynInfoRec must take the same fields in
// the same order. Signed fields survive the casts: a Level of -1 is written as 255 and read back
// as -1.
void WriteDynInfoRec(const DynInfoRec& Dyn, Byte* Out) {
  LittleEndianWriter w{Out};
  w.u32(Cardinal(Dyn.DynOffset));
  w.u8(Dyn.DynStyle);
  w.u8(Byte(Dyn.Level));
  w.u8(Byte(Dyn.CollpsLevel));
  w.u8(Dyn.CollpsState.toInt());
  w.u32(Cardinal(Dyn.Backgnd));
  w.u32(Cardinal(Dyn.Foregnd));
  w.u32(Cardinal(Dyn.Context));
  w.u16(Word(Dyn.Cursor));
  for (SmallInt k : Dyn.KeyIndex) w.u16(Word(k));
  w.u16(Dyn.StartKlen);
  w.u16(Dyn.StopKLen);
}

DynInfoRec ReadDynInfoRec(const Byte* In) {
  LittleEndianReader r{In};
  DynInfoRec d;
  d.DynOffset = Integer(r.u32());
  d.DynStyle = r.u8();
  d.Level = ShortInt(r.u8());
  d.CollpsLevel = ShortInt(r.u8());
  d.CollpsState = dInfoCollpsStates::fromInt(r.u8());
  d.Backgnd = TColor(r.u32());
  d.Foregnd = TColor(r.u32());
  d.Context = Integer(r.u32());
  d.Cursor = SmallInt(r.u16());
  for (SmallInt& k : d.KeyIndex) k = SmallInt(r.u16());
  d.StartKlen = r.u16();
  d.StopKLen = r.u16();
  return d;
}

DynInfoRec* EmptyDynAttrib() { return &gEmptyDynAttrib; }

// In these heap records DynOffset is the reference count, not a position. It starts at 0 while
// RemoveRef deletes at 1, so a holder must be counted before it is released: with two holders the
// count goes from 2 to 1, and the second RemoveRef deletes the record.
DynInfoRec* NewSharedDynAttrib(const DynInfoRec& Source) {
  auto* d = new DynInfoRec(Source);
  d->DynOffset = 0;
  return d;
}

void RemoveRef(DynInfoRec* Dyn) {
  if (!Dyn || IsEmptyDynAttrib(Dyn)) return;
  if (Dyn->DynOffset == 1)
    delete Dyn;
  else
    --Dyn->DynOffset;
}

namespace {
DynInfoRec gFirstValues[dynpool::ChunkSize];
}  // namespace

namespace dynpool {
// The first chunk is static, so value 0 can be read before anything is interned. Later chunks are
// added without moving earlier ones, which keeps references to values valid while the table grows.
DynInfoRec* ValueChunks[MaxChunks] = {gFirstValues};
}  // namespace dynpool

namespace {

// Everything below is guarded by gPoolLock.
std::mutex gPoolLock;

// Small blocks: size classes of 8 bytes up to MaxPooled, carved from 64 KB slabs.
constexpr std::size_t PoolStep = 8;
constexpr std::size_t MaxPooled = 512;
constexpr std::size_t SlabBytes = 64 * 1024;
struct TFreeBlock {
  TFreeBlock* Next;
};
TFreeBlock* gFree[MaxPooled / PoolStep + 1];
std::size_t gBlockBytes = 0;

// Rounds a request up to a multiple of 8 and takes a block from that size's free list, cutting up
// a new slab when the list is empty. A block with room for 8 codes needs 72 bytes, class 9, and a
// slab yields 910 of them; one with room for 64 needs 520 bytes and goes to operator new.
void* poolAllocLocked(std::size_t Bytes) {
  if (Bytes > MaxPooled) {
    gBlockBytes += Bytes;
    return ::operator new(Bytes);
  }
  const std::size_t cls = (Bytes + PoolStep - 1) / PoolStep;
  if (!gFree[cls]) {
    const std::size_t size = cls * PoolStep;
    auto* slab = static_cast<char*>(::operator new(SlabBytes));
    gBlockBytes += SlabBytes;
    for (std::size_t at = 0; at + size <= SlabBytes; at += size) {
      auto* b = reinterpret_cast<TFreeBlock*>(slab + at);
      b->Next = gFree[cls];
      gFree[cls] = b;
    }
  }
  TFreeBlock* b = gFree[cls];
  gFree[cls] = b->Next;
  return b;
}

// Bytes must be the size asked for at allocation, since it alone selects the free list or operator
// delete. Pooled blocks stay in their slab for reuse, so gBlockBytes does not drop for them.
void poolFreeLocked(void* P, std::size_t Bytes) {
  if (!P) return;
  if (Bytes > MaxPooled) {
    gBlockBytes -= Bytes;
    ::operator delete(P);
    return;
  }
  const std::size_t cls = (Bytes + PoolStep - 1) / PoolStep;
  auto* b = static_cast<TFreeBlock*>(P);
  b->Next = gFree[cls];
  gFree[cls] = b;
}

// The value table: chunks of values with their reference counts, hash chains and a free list.
// Value 0 (all zero) is never counted, hashed or freed.
struct TValueMeta {
  Cardinal Refs;
  Cardinal Next;  // next value in the hash chain, or on the free list; 0 ends both
  Cardinal Hash;
};
TValueMeta gFirstMeta[dynpool::ChunkSize];
TValueMeta* gMeta[dynpool::MaxChunks] = {gFirstMeta};
Cardinal gValueCount = 1;  // ids handed out so far (0 is the zero value)
Cardinal gFreeIds = 0;
std::size_t gLiveValues = 0;
std::vector<Cardinal> gBuckets;

// The value's bytes: everything after DynOffset up to the tail padding.
constexpr std::size_t ValueFrom = offsetof(DynInfoRec, DynStyle);
constexpr std::size_t ValueBytes = offsetof(DynInfoRec, StopKLen) + sizeof(Word) - ValueFrom;
static_assert(ValueFrom == 4 && ValueBytes == 54, "no padding inside the value");

const Byte* valueBytes(const DynInfoRec& D) { return reinterpret_cast<const Byte*>(&D) + ValueFrom; }

// Compares everything but DynOffset, so codes that differ only in position share one value.
bool sameValue(const DynInfoRec& A, const DynInfoRec& B) {
  return std::memcmp(valueBytes(A), valueBytes(B), ValueBytes) == 0;
}

bool isZeroValue(const DynInfoRec& D) {
  static const Byte zero[ValueBytes] = {};
  return std::memcmp(valueBytes(D), zero, ValueBytes) == 0;
}

// The 54 value bytes fill seven 64-bit words, the last two bytes staying zero. The high half is
// folded into the result because the buckets are chosen by its low bits.
Cardinal hashValue(const DynInfoRec& D) {
  std::uint64_t w[7] = {};
  std::memcpy(w, valueBytes(D), ValueBytes);
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (std::uint64_t x : w) h = (h ^ x) * 0xBF58476D1CE4E5B9ull, h ^= h >> 29;
  return Cardinal(h ^ (h >> 32));
}

TValueMeta& meta(DynAttrId Id) {
  return gMeta[Id >> dynpool::ChunkBits][Id & (dynpool::ChunkSize - 1)];
}
DynInfoRec& value(DynAttrId Id) {
  return dynpool::ValueChunks[Id >> dynpool::ChunkBits][Id & (dynpool::ChunkSize - 1)];
}

// Buckets must be a power of two, as the hash is masked with Buckets - 1. Each chain link is read
// before it is overwritten; ids on the free list are in no chain and stay untouched.
void rehash(std::size_t Buckets) {
  std::vector<Cardinal> b(Buckets, 0);
  for (Cardinal old : gBuckets) {
    while (old != 0) {
      TValueMeta& m = meta(old);
      const Cardinal next = m.Next;
      Cardinal& head = b[m.Hash & (Buckets - 1)];
      m.Next = head;
      head = old;
      old = next;
    }
  }
  gBuckets.swap(b);
}

// Returns the id of a value equal to D, with one reference counted for the caller. Without a match
// it reuses a freed id before handing out a new one, and opens a new chunk when the id is the
// first of it.
DynAttrId internLocked(const DynInfoRec& D) {
  if (isZeroValue(D)) return 0;
  if (gBuckets.empty()) rehash(256);
  const Cardinal h = hashValue(D);
  Cardinal& head = gBuckets[h & (gBuckets.size() - 1)];
  for (Cardinal id = head; id != 0; id = meta(id).Next) {
    TValueMeta& m = meta(id);
    if (m.Hash == h && sameValue(value(id), D)) {
      ++m.Refs;
      return id;
    }
  }
  Cardinal id = gFreeIds;
  if (id != 0) {
    gFreeIds = meta(id).Next;
  } else {
    id = gValueCount;
    const Cardinal chunk = id >> dynpool::ChunkBits;
    if (chunk >= dynpool::MaxChunks) throw std::length_error("Too many attribute values");
    if (!dynpool::ValueChunks[chunk]) {
      gMeta[chunk] = new TValueMeta[dynpool::ChunkSize]();
      dynpool::ValueChunks[chunk] = new DynInfoRec[dynpool::ChunkSize]();
    }
    ++gValueCount;
  }
  DynInfoRec& v = value(id);
  v = D;
  v.DynOffset = 0;
  TValueMeta& m = meta(id);
  m.Refs = 1;
  m.Hash = h;
  m.Next = head;
  head = id;
  // Doubling once there are more values than buckets keeps the chains short on average. It comes
  // last because rehash replaces gBuckets, to which head still refers.
  if (++gLiveValues > gBuckets.size()) rehash(gBuckets.size() * 2);
  return id;
}

// The last release unlinks the value from its hash chain before Next is reused for the free list.
// The other order would lose the rest of the chain.
void releaseLocked(DynAttrId Id) {
  if (Id == 0) return;
  TValueMeta& m = meta(Id);
  if (--m.Refs != 0) return;
  Cardinal* link = &gBuckets[m.Hash & (gBuckets.size() - 1)];
  while (*link != Id) link = &meta(*link).Next;
  *link = m.Next;
  m.Next = gFreeIds;
  gFreeIds = Id;
  --gLiveValues;
}

void addRefLocked(DynAttrId Id) {
  if (Id != 0) ++meta(Id).Refs;
}

// Implied room of a block of Count codes: exact while small, then powers of two, so that
// codes added one by one move their block rarely.
Cardinal roomFor(Cardinal Count) { return Count <= 8 ? Count : std::bit_ceil(Count); }

}  // namespace

TDynAttrPoolStats DynAttrPoolStats() {
  std::lock_guard<std::mutex> lock(gPoolLock);
  TDynAttrPoolStats s;
  s.Values = gLiveValues;
  const std::size_t chunks = (gValueCount + dynpool::ChunkSize - 1) / dynpool::ChunkSize;
  s.ValueBytes = chunks * dynpool::ChunkSize * (sizeof(DynInfoRec) + sizeof(TValueMeta)) +
                 gBuckets.size() * sizeof(Cardinal);
  s.BlockBytes = gBlockBytes;
  return s;
}

// A consistency check: the id must have been handed out and still be counted, and its stored
// offset must be 0. Id 0 has no count, so its value is checked to be all zero instead.
bool DynAttrInUse(DynAttrId Id) {
  std::lock_guard<std::mutex> lock(gPoolLock);
  if (Id >= gValueCount) return false;
  return (Id == 0 || meta(Id).Refs > 0) && value(Id).DynOffset == 0 &&
         (Id != 0 || isZeroValue(value(0)));
}

// Bytes of a block with room for Room codes.
namespace {
constexpr std::size_t blockBytes(Cardinal Room) { return 8 + 8 * std::size_t(Room); }
}  // namespace

TDynInfoArray::TBlock* TDynInfoArray::allocBlock(Cardinal Count) {
    auto* b = static_cast<TBlock*>(poolAllocLocked(blockBytes(roomFor(Count))));
  b->Refs = 1;
  b->Count = Count;
  return b;
}

// The block's size is not stored but derived from Count, so Count must still imply the room it was
// allocated with.
void TDynInfoArray::freeBlock(TBlock* B) {
  for (Cardinal i = 0; i < B->Count; ++i) releaseLocked(B->Codes()[i].Attr);
  poolFreeLocked(B, blockBytes(roomFor(B->Count)));
}

TDynInfoArray& TDynInfoArray::operator=(const TDynInfoArray& Other) {
  // Counting the new block before letting go of the old one keeps it alive when an array is
  // assigned to itself.
  if (Other.fBlock) ++Other.fBlock->Refs;
  release();
  fBlock = Other.fBlock;
  return *this;
}

TDynInfoArray& TDynInfoArray::operator=(TDynInfoArray&& Other) noexcept {
  if (this != &Other) {
    release();
    fBlock = Other.fBlock;
    Other.fBlock = nullptr;
  }
  return *this;
}

void TDynInfoArray::release() {
  if (!fBlock) return;
  if (--fBlock->Refs == 0) {
    std::lock_guard<std::mutex> lock(gPoolLock);
    freeBlock(fBlock);
  }
  fBlock = nullptr;
}

// Makes the block unshared and N codes long, with new codes zeroed. It works in place when no one
// else holds the block and the implied room stays the same: 9 to 12 codes both have room 16, but 8
// to 9 goes from room 8 to 16 and moves. A moved block hands its value references over; a shared
// one keeps its own, so the copy counts each kept value again.
void TDynInfoArray::own(Integer N) {
  // Callers hold the lock.
  const Cardinal n = Cardinal(N);
  const Cardinal had = fBlock ? fBlock->Count : 0;
  if (fBlock && fBlock->Refs == 1 && roomFor(had) == roomFor(n)) {
    for (Cardinal i = n; i < had; ++i) releaseLocked(fBlock->Codes()[i].Attr);
    for (Cardinal i = had; i < n; ++i) fBlock->Codes()[i] = TPackedCode{0, 0};
    fBlock->Count = n;
    return;
  }
  TBlock* b = allocBlock(n);
  const Cardinal keep = std::min(had, n);
  if (keep > 0) std::memcpy(b->Codes(), fBlock->Codes(), keep * sizeof(TPackedCode));
  for (Cardinal i = keep; i < n; ++i) b->Codes()[i] = TPackedCode{0, 0};
  if (fBlock && fBlock->Refs == 1) {
    // Moved: the kept codes take their references along.
    for (Cardinal i = keep; i < had; ++i) releaseLocked(fBlock->Codes()[i].Attr);
    poolFreeLocked(fBlock, blockBytes(roomFor(had)));
  } else if (fBlock) {
    for (Cardinal i = 0; i < keep; ++i) addRefLocked(b->Codes()[i].Attr);
    --fBlock->Refs;
  }
  fBlock = b;
}

void TDynInfoArray::SetLength(Integer N) {
  if (N <= 0) {
    release();
    return;
  }
  if (fBlock && fBlock->Refs == 1 && fBlock->Count == Cardinal(N)) return;
  std::lock_guard<std::mutex> lock(gPoolLock);
  own(N);
}

// Writes into the block without calling own(), so other holders of a shared block would see the
// change; SetLength with the current length gives the array its own block first. Index i must
// exist. If just the offset differs, no lock is taken.
void TDynInfoArray::Set(Integer i, const DynInfoRec& D) {
  TPackedCode& c = fBlock->Codes()[i];
  c.Offset = D.DynOffset;
  if (sameValue(DynAttrValue(c.Attr), D)) return;
  std::lock_guard<std::mutex> lock(gPoolLock);
  const DynAttrId id = internLocked(D);
  releaseLocked(c.Attr);
  c.Attr = id;
}

void TDynInfoArray::Insert(Integer Index, const DynInfoRec& D) {
  std::lock_guard<std::mutex> lock(gPoolLock);
  const DynAttrId id = internLocked(D);
  const Integer n = Length();
  own(n + 1);
  TPackedCode* c = fBlock->Codes();
  // The slot own() added is zero and holds no reference, so it can be overwritten. The code
  // formerly at Index has moved up with its reference, so that slot is overwritten without a
  // release too.
  std::memmove(c + Index + 1, c + Index, std::size_t(n - Index) * sizeof(TPackedCode));
  c[Index] = TPackedCode{D.DynOffset, id};
}

void TDynInfoArray::Erase(Integer From, Integer To) {
  const Integer n = Length();
  if (To <= From) return;
  if (To - From >= n) {
    release();
    return;
  }
  std::lock_guard<std::mutex> lock(gPoolLock);
  own(n);
  TPackedCode* c = fBlock->Codes();
  for (Integer i = From; i < To; ++i) {
    releaseLocked(c[i].Attr);
    c[i].Attr = 0;
  }
  std::memmove(c + From, c + To, std::size_t(n - To) * sizeof(TPackedCode));
  // The moved codes leave stale copies at the end, which are zeroed so that the shrinking own()
  // does not release their values a second time. Erasing 1..2 of 5 codes moves codes 3 and 4 to 1
  // and 2 and clears slots 3 and 4.
  for (Integer i = n - (To - From); i < n; ++i) c[i] = TPackedCode{0, 0};
  own(n - (To - From));
}

void TDynInfoArray::Assign(const DynInfoRec* Codes, Integer N) {
  if (N <= 0) {
    release();
    return;
  }
  const Cardinal n = Cardinal(N);
  // Codes parsed again mostly keep their values and only move: that takes no lock.
  if (fBlock && fBlock->Refs == 1 && fBlock->Count == n) {
    TPackedCode* c = fBlock->Codes();
    Cardinal i = 0;
    while (i < n && sameValue(DynAttrValue(c[i].Attr), Codes[i])) ++i;
    if (i == n) {
      for (i = 0; i < n; ++i) c[i].Offset = Codes[i].DynOffset;
      return;
    }
  }
  std::lock_guard<std::mutex> lock(gPoolLock);
  // A value the code at the same index had is taken over without a look-up; the old codes let
  // go of theirs only afterwards, so that none is freed and made again.
  const bool inPlace = fBlock && fBlock->Refs == 1 && roomFor(fBlock->Count) == roomFor(n);
  TBlock* b = inPlace ? fBlock : allocBlock(n);
  const Cardinal had = fBlock ? fBlock->Count : 0;
  for (Cardinal i = 0; i < n; ++i) {
    const DynAttrId old = i < had ? fBlock->Codes()[i].Attr : 0;
    const bool same = sameValue(DynAttrValue(old), Codes[i]);
    const DynAttrId id = same ? old : internLocked(Codes[i]);
    // In place, an unchanged value keeps the reference it has and a replaced one is released. In a
    // new block an unchanged value needs a further reference, because the old block still holds
    // its own until it is freed; internLocked has already counted the others.
    if (inPlace) {
      if (!same) releaseLocked(old);
    } else if (same) {
      addRefLocked(id);
    }
    b->Codes()[i] = TPackedCode{Codes[i].DynOffset, id};
  }
  if (inPlace) {
    for (Cardinal i = n; i < had; ++i) releaseLocked(b->Codes()[i].Attr);
    b->Count = n;
    return;
  }
  if (fBlock && --fBlock->Refs == 0) freeBlock(fBlock);
  fBlock = b;
}

void TDynInfoArray::CopyFrom(const TDynInfoArray& Source, Integer From, Integer N, Integer Index) {
  if (N <= 0) return;
  std::lock_guard<std::mutex> lock(gPoolLock);
  own(Length());
  for (Integer i = 0; i < N; ++i) {
    const TPackedCode c = Source.fBlock->Codes()[From + i];
    // Counted before the release, so that a value on both sides is not freed in between.
    addRefLocked(c.Attr);
    releaseLocked(fBlock->Codes()[Index + i].Attr);
    fBlock->Codes()[Index + i] = c;
  }
}

void TDynInfoArray::AppendTo(std::vector<DynInfoRec>& Out, Integer From, Integer To) const {
  for (Integer i = From; i < To; ++i) Out.push_back(Get(i));
}

// First index from From on whose offset is at least Offset, or the length if there is none. The
// codes must be in ascending offset order. With offsets 2, 5, 5, 9 and Offset 5 this gives 1, and
// UpperBound gives 3. A From at or past the end is returned as it is.
Integer TDynInfoArray::LowerBound(Integer Offset, Integer From) const {
  const Integer n = Length();
  if (From >= n) return std::max(From, n);
  const TPackedCode* c = fBlock->Codes();
  return Integer(std::lower_bound(c + From, c + n, Offset,
                                  [](const TPackedCode& d, Integer off) { return d.Offset < off; }) -
                 c);
}

Integer TDynInfoArray::UpperBound(Integer Offset, Integer From) const {
  const Integer n = Length();
  if (From >= n) return std::max(From, n);
  const TPackedCode* c = fBlock->Codes();
  return Integer(std::upper_bound(c + From, c + n, Offset,
                                  [](Integer off, const TPackedCode& d) { return off < d.Offset; }) -
                 c);
}

}  // namespace vp
