/*
 * Keeps the paragraph records in chunks of equal capacity, each record's start offset and start
 * line being relative to a base held per chunk, so that shifting positions after an edit touches
 * one chunk's records and then only bases. fChunks ends in a sentinel whose First is the paragraph
 * count, and fBlockChunk maps blocks of a quarter chunk of indices to chunks. A replacement runs
 * in two steps: prepareReplace checks and allocates, then commitReplace moves the records and
 * reindexFrom renews the indexes. Lookups search the bases first, then cached keys inside the
 * chunk that are verified against the records.
 */
#include "core/ParagraphsList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/ParagraphAccess.h"
#include "core/TextUtils.h"

namespace vp {

namespace {

// Paragraphs per lookup span (1 KB of records) and the records of a cache line.
constexpr Integer LookupSpan = 32;
// With 32-byte records this is 2. The lower bound of 1 keeps the prefetch loop in findLastAtMost
// advancing should a record ever outgrow a cache line.
constexpr Integer ParsPerCacheLine = std::max<Integer>(1, 64 / Integer(sizeof(ParInfo)));

// Largest index i in 0..N - 1 with Keys[i] <= Target, or 0 when there is none; branch-free,
// for small arrays in the cache where a mispredicted branch costs more than a comparison.
inline Integer lastKeyAtMost(const Integer* Keys, Integer N, Int64 Target) {
  const Integer* base = Keys;
  // Halves the candidates but keeps the middle one in both outcomes. Keys 0, 10, 20, 30, 40 with
  // Target 25: half 2 moves base to 20, then 30 is rejected twice, and the result is 2. Among
  // equal keys the last one wins.
  for (Integer n = N; n > 1;) {
    const Integer half = n / 2;
    base = base[half] <= Target ? base + half : base;
    n -= half;
  }
  return Integer(base - Keys);
}

Integer log2Of(Integer PowerOfTwo) {
  Integer k = 0;
  while ((Integer(1) << k) < PowerOfTwo) ++k;
  return k;
}

// A power of two from 8 up to 2^20.
Integer chunkSizeFor(Integer Value) {
  // 100 gives 128, and anything below 8 gives 8. The minimum keeps a quarter chunk at 2 records or
  // more, so fBlockShift stays positive; the power of two lets block numbers be computed by
  // shifting.
  Integer cap = 8;
  while (cap < Value && cap < (Integer(1) << 20)) cap *= 2;
  return cap;
}

}  // namespace

std::atomic<Integer> TParagraphsList::fInitialParsPerChunk{DefaultParsPerChunk};

void TParagraphsList::SetInitialParsPerChunk(Integer Value) {
  // Read by the constructor only, so lists that already exist keep their chunk size;
  // setParsPerChunk changes that of a single list.
  fInitialParsPerChunk = chunkSizeFor(Value);
}

TParagraphsList::TParagraphsList() {
  SetGeometry(SmallInt(sizeof(ParInfo)), SmallInt(sizeof(ParInfo)));
  static_assert(ChunkBytes % sizeof(ParInfo) == 0);
  fChunkCap = fInitialParsPerChunk;
  fElementsPerBuffer = fChunkCap;
  // A block is a quarter of a chunk, the same size as the minimum fill of every chunk but the
  // last. A block of indices therefore touches two chunks at most.
  fBlockShift = log2Of(fChunkCap) - 2;
  // One empty chunk and the sentinel: the list has at least one real chunk even without
  // paragraphs, so appendPar can look at the last chunk unconditionally.
  fChunks = {TParChunk{takeChunk(), 0, 0}, TParChunk{}};
  fOffsetBases = {0};
  fLineBases = {0};
  fCapacity = fChunkCap;
}

TParagraphsList::~TParagraphsList() {
  // Releases what the paragraphs own while their records are still there; the loops below free
  // only the chunk memory.
  CleanUp();
  for (const TParChunk& k : fChunks) std::free(k.Recs);
  for (ParInfo* r : fSpareChunks) std::free(r);
}

// --- Chunks --------------------------------------------------------------------------------

ParInfo* TParagraphsList::takeChunk() {
  // A spare chunk comes back with its former contents. That does no harm because only records
  // below a chunk's Count are read, and each is written before it is counted.
  if (!fSpareChunks.empty()) {
    ParInfo* r = fSpareChunks.back();
    fSpareChunks.pop_back();
    return r;
  }
  auto* r = static_cast<ParInfo*>(std::calloc(std::size_t(fChunkCap), sizeof(ParInfo)));
  if (!r) throw std::bad_alloc();
  return r;
}

// commitReplace and CleanUp reserve room in fSpareChunks beforehand, so that this push cannot fail
// halfway through their changes.
void TParagraphsList::giveChunk(ParInfo* Recs) { fSpareChunks.push_back(Recs); }

void TParagraphsList::setCapacity(Integer NewCapacity) {
  // Capacity is kept in whole chunks and never drops below what the paragraphs need. Only spare
  // chunks are freed, so chunks in use, and pointers to their records, stay as they are.
  const Int64 wanted = std::max<Int64>({NewCapacity, fCount, 1});
  const std::size_t chunks = std::size_t((wanted - 1) / fChunkCap + 1);
  const std::size_t inUse = std::size_t(chunkCount());
  while (inUse + fSpareChunks.size() > std::max(chunks, inUse)) {
    std::free(fSpareChunks.back());
    fSpareChunks.pop_back();
  }
  while (inUse + fSpareChunks.size() < chunks) {
    auto* r = static_cast<ParInfo*>(std::calloc(std::size_t(fChunkCap), sizeof(ParInfo)));
    if (!r) throw std::bad_alloc();
    fSpareChunks.push_back(r);
  }
  fCapacity = Integer(std::min<Int64>(Int64(inUse + fSpareChunks.size()) * fChunkCap, MaxInt));
}

void TParagraphsList::setCount(Integer NewCount) {
  NewCount = std::max(NewCount, 0);
  if (NewCount < fCount) {
    ReplaceRecords(NewCount, fCount - NewCount, nullptr, 0, [](ParInfo&) {});
  } else {
    const ParInfo empty{};
    while (fCount < NewCount) appendPar(empty);
  }
}

void TParagraphsList::setParsPerChunk(Integer Value) {
  const Integer cap = chunkSizeFor(Value);
  std::vector<ParInfo> all;
  all.reserve(std::size_t(fCount));
  // Takes absolute copies, since the relative positions lose their meaning with the old chunks.
  // The copies are bitwise: text, extra records and code slots change hands without being released
  // or duplicated. Pointers to records obtained earlier are invalid afterwards.
  for (Integer i = 0; i < fCount; ++i) all.push_back(getItems(i));
  for (const TParChunk& k : fChunks) std::free(k.Recs);
  for (ParInfo* r : fSpareChunks) std::free(r);
  fSpareChunks.clear();
  fChunkCap = cap;
  fElementsPerBuffer = cap;
  fBlockShift = log2Of(cap) - 2;
  fChunks = {TParChunk{nullptr, 0, 0}, TParChunk{}};
  fLastChunk = 0;
  fChunks[0].Recs = takeChunk();
  fOffsetBases = {0};
  fLineBases = {0};
  fBlockChunk.clear();
  fCount = 0;
  for (const ParInfo& p : all) appendPar(p);
  // The number of cached keys per chunk depends on the chunk size, so the cache starts over.
  fLookupCache = TLookupCache();
  setCapacity(0);
}

// Changes a chunk's bases while the absolute positions of its records stay the same. Moving the
// offset base from 100 to 104 turns a relative 10 into 6, which is 110 both before and after.
void TParagraphsList::rebaseChunk(Integer c, Integer OffsetBase, Integer LineBase) {
  const Integer dOff = OffsetBase - fOffsetBases[std::size_t(c)];
  const Integer dLine = LineBase - fLineBases[std::size_t(c)];
  if (dOff == 0 && dLine == 0) return;
  const TParChunk& k = fChunks[std::size_t(c)];
  for (ParInfo *p = k.Recs, *e = k.Recs + k.Count; p < e; ++p) {
    p->StartOffset -= dOff;
    p->StartLine -= dLine;
  }
  fOffsetBases[std::size_t(c)] = OffsetBase;
  fLineBases[std::size_t(c)] = LineBase;
}

void TParagraphsList::storeAt(Integer c, Integer i, const ParInfo& Abs) {
  const TParChunk& k = fChunks[std::size_t(c)];
  // The first record of a chunk must sit at relative 0, because lookups take the base for its
  // position. So the base moves to the new value first, and the chunk's other records are
  // compensated for it.
  if (i == k.First) rebaseChunk(c, Abs.StartOffset, Abs.StartLine);
  ParInfo& r = k.Recs[i - k.First];
  r = Abs;
  r.StartOffset -= fOffsetBases[std::size_t(c)];
  r.StartLine -= fLineBases[std::size_t(c)];
}

void TParagraphsList::setStartOffset(Integer i, Integer Value) {
  if (i < 0 || i >= fCount) RaiseListIndexError();
  const Integer c = chunkOf(i);
  const TParChunk& k = fChunks[std::size_t(c)];
  // Only the paragraph itself moves: the rebase keeps the absolute offsets of the others, and the
  // next line then stores 0 for this one.
  if (i == k.First) rebaseChunk(c, Value, fLineBases[std::size_t(c)]);
  k.Recs[i - k.First].StartOffset = Value - fOffsetBases[std::size_t(c)];
}

void TParagraphsList::setStartLine(Integer i, Integer Value) {
  if (i < 0 || i >= fCount) RaiseListIndexError();
  const Integer c = chunkOf(i);
  const TParChunk& k = fChunks[std::size_t(c)];
  if (i == k.First) rebaseChunk(c, fOffsetBases[std::size_t(c)], Value);
  k.Recs[i - k.First].StartLine = Value - fLineBases[std::size_t(c)];
}

void TParagraphsList::appendPar(const ParInfo& Abs) {
  if (fCount == MaxInt) RaiseListIndexError();
  Integer last = chunkCount() - 1;
  // True when the new paragraph opens a block. With chunks of 8 a block covers 2 indices: at
  // fCount 4 the block number is 2, and the two entries made so far cover paragraphs 0 to 3 only.
  const bool newBlock = (std::size_t(fCount) >> fBlockShift) >= fBlockChunk.size();
  if (fChunks[std::size_t(last)].Count == fChunkCap) {
    // All allocation comes before the first insertion, so a failure here leaves the chunks, both
    // base arrays and the block index in step.
    fChunks.reserve(fChunks.size() + 1);
    fOffsetBases.reserve(fOffsetBases.size() + 1);
    fLineBases.reserve(fLineBases.size() + 1);
    if (newBlock) fBlockChunk.reserve(fBlockChunk.size() + 1);
    ParInfo* recs = takeChunk();
    // Goes in before the sentinel, which has to stay last.
    fChunks.insert(fChunks.end() - 1, TParChunk{recs, fCount, 0});
    fOffsetBases.push_back(Abs.StartOffset);
    fLineBases.push_back(Abs.StartLine);
    ++last;
  }
  if (newBlock) fBlockChunk.push_back(last);
  TParChunk& k = fChunks[std::size_t(last)];
  // Also covers the initial chunk and one emptied by an edit, whose old bases would otherwise
  // leave the first record at a relative position other than 0.
  if (k.Count == 0) {
    fOffsetBases[std::size_t(last)] = Abs.StartOffset;
    fLineBases[std::size_t(last)] = Abs.StartLine;
  }
  ParInfo& r = k.Recs[k.Count++];
  r = Abs;
  r.StartOffset -= fOffsetBases[std::size_t(last)];
  r.StartLine -= fLineBases[std::size_t(last)];
  ++fCount;
  fChunks.back().First = fCount;
  fCapacity = Integer(std::min<Int64>(Int64(chunkCount() + Integer(fSpareChunks.size())) * fChunkCap, MaxInt));
}

// Recomputes First and the block index from chunk From on; the Counts must already be right.
// Entries for blocks that begin in earlier chunks stay valid. The remembered chunk is reset
// because its number may no longer exist.
void TParagraphsList::reindexFrom(Integer From) {
  const Integer n = chunkCount();
  fLastChunk = 0;
  From = std::clamp(From, 0, n - 1);
  Integer running = From > 0 ? fChunks[std::size_t(From - 1)].First + fChunks[std::size_t(From - 1)].Count : 0;
  for (Integer c = From; c < n; ++c) {
    fChunks[std::size_t(c)].First = running;
    running += fChunks[std::size_t(c)].Count;
  }
  fChunks.back().First = running;
  const std::size_t blocks = fCount == 0 ? 0 : (std::size_t(fCount - 1) >> fBlockShift) + 1;
  fBlockChunk.resize(blocks);
  std::size_t j = std::size_t(fChunks[std::size_t(From)].First) >> fBlockShift;
  // The block holding From's first index may begin in an earlier chunk. With blocks of 2 and
  // chunks of 5 and 4 records, chunk 1 starts at index 5, but its block starts at index 4, which
  // lies in chunk 0.
  Integer c = From;
  while (c > 0 && fChunks[std::size_t(c)].First > Integer(j << fBlockShift)) --c;
  for (; j < blocks; ++j) {
    const Integer index = Integer(j << fBlockShift);
    while (index >= fChunks[std::size_t(c) + 1].First) ++c;
    fBlockChunk[j] = c;
  }
}

// --- Replacing records ---------------------------------------------------------------------

void TParagraphsList::prepareReplace(Integer At, Integer Remove, const ParInfo* New,
                                     Integer Insert) {
  if (At < 0 || Remove < 0 || Insert < 0 || Int64(At) + Remove > fCount ||
      Int64(fCount) - Remove + Insert > MaxInt)
    RaiseListIndexError();
  // The plan is kept in fPending for commitReplace, and the list's records stay untouched until
  // then. At may equal fCount, which appends. New holds absolute positions, and paragraphs behind
  // the replaced range keep theirs, so any shift is a separate call.
  TPending& w = fPending;
  const Integer n = chunkCount();
  const Integer minFill = std::max<Integer>(1, fChunkCap / 4);
  Integer from = At < fCount ? chunkOf(At) : n - 1;
  Integer to = Remove > 0 ? chunkOf(At + Remove - 1) : from;
  const Integer slot = At - fChunks[std::size_t(from)].First;
  const Integer endSlot = At + Remove - fChunks[std::size_t(to)].First;

  const Integer newCount = fCount - Remove + Insert;
  // Inside one chunk that keeps a fitting size: the records move within it only.
  const Integer inChunk = fChunks[std::size_t(from)].Count - Remove + Insert;
  // The last chunk may be thin, and a chunk may be empty only when it is the only one; other cases
  // take the rebuilding path below.
  w.Fast = from == to && inChunk <= fChunkCap && (inChunk >= minFill || from == n - 1) &&
           (inChunk > 0 || n == 1);
  w.FromChunk = from;
  w.ToChunk = to;
  w.NewCount = newCount;
  // reindexFrom resizes this index during the commit, when running out of memory could no longer
  // be undone.
  fBlockChunk.reserve(newCount == 0 ? 0 : (std::size_t(newCount - 1) >> fBlockShift) + 1);
  if (w.Fast) {
    w.Slot = slot;
    w.EndSlot = endSlot;
    // Only the pointer is kept on this path, so the caller's array has to live until
    // commitReplace.
    w.New = New;
    w.Insert = Insert;
    return;
  }
  auto absOf = [this](Integer c, Integer s) {
    ParInfo p = fChunks[std::size_t(c)].Recs[s];
    p.StartOffset += fOffsetBases[std::size_t(c)];
    p.StartLine += fLineBases[std::size_t(c)];
    return p;
  };
  // Collects absolute copies of what the rebuilt chunks will hold: the head of the first chunk,
  // the new records and the tail of the last. As copies, they survive the reuse of the old buffers
  // in the commit.
  w.Records.clear();
  w.Buffers.clear();
  for (Integer s = 0; s < slot; ++s) w.Records.push_back(absOf(from, s));
  if (Insert > 0) w.Records.insert(w.Records.end(), New, New + Insert);
  for (Integer s = endSlot; s < fChunks[std::size_t(to)].Count; ++s) w.Records.push_back(absOf(to, s));
  // A chunk other than the last keeps a block of records at least: a thin one takes the next.
  if (Integer(w.Records.size()) < minFill && to < n - 1) {
    ++to;
    for (Integer s = 0; s < fChunks[std::size_t(to)].Count; ++s) w.Records.push_back(absOf(to, s));
  }
  const Integer total = Integer(w.Records.size());
  Integer chunks;
  if (total == 0)
    chunks = from == 0 && to == n - 1 ? 1 : 0;
  else if (total <= fChunkCap)
    chunks = 1;
  else {
    // Room to grow in each: a paste of many paragraphs fills chunks to three quarters.
    const Integer fill = std::max<Integer>(1, fChunkCap / 4 * 3);
    // With chunks of 8 the fill is 6, so 13 records get (13 - 1) / 6 + 1 = 3 chunks.
    chunks = (total - 1) / fill + 1;
  }
  const Integer old = to - from + 1;
  // Everything that allocates happens here, before the list changes.
  w.Buffers.reserve(std::size_t(chunks + old));
  w.Made.clear();
  w.Made.reserve(std::size_t(chunks));
  // Only the surplus over the replaced chunks needs memory, as the commit reuses their buffers.
  for (Integer c = old; c < chunks; ++c) w.Buffers.push_back(takeChunk());
  fChunks.reserve(fChunks.size() + std::size_t(chunks));
  fOffsetBases.reserve(fOffsetBases.size() + std::size_t(chunks));
  fLineBases.reserve(fLineBases.size() + std::size_t(chunks));
  fSpareChunks.reserve(fSpareChunks.size() + std::size_t(old));
  w.ToChunk = to;
  w.Chunks = chunks;
}

void TParagraphsList::commitReplace() {
  TPending& w = fPending;
  const Integer from = w.FromChunk;
  if (w.Fast) {
    TParChunk& k = fChunks[std::size_t(from)];
    const Integer offBase = fOffsetBases[std::size_t(from)];
    const Integer lineBase = fLineBases[std::size_t(from)];
    // The ranges overlap when the tail moves by less than its length, hence memmove. It runs
    // before the new records are written, which could otherwise overwrite the tail.
    std::memmove(static_cast<void*>(k.Recs + w.Slot + w.Insert), k.Recs + w.EndSlot,
                 std::size_t(k.Count - w.EndSlot) * sizeof(ParInfo));
    for (Integer j = 0; j < w.Insert; ++j) {
      ParInfo& r = k.Recs[w.Slot + j];
      r = w.New[j];
      r.StartOffset -= offBase;
      r.StartLine -= lineBase;
    }
    const Integer change = w.Insert - (w.EndSlot - w.Slot);
    k.Count += change;
    // A new first record moves the chunk's bases to it.
    if (w.Slot == 0 && k.Count > 0)
      rebaseChunk(from, offBase + k.Recs[0].StartOffset, lineBase + k.Recs[0].StartLine);
    fCount = w.NewCount;
    // An equal number of records in and out leaves every index in place, so there is nothing to
    // renumber.
    if (change != 0) reindexFrom(from);
    TextChanged();
    return;
  }
  const Integer old = w.ToChunk - from + 1;
  // The replaced chunks' buffers serve again after the new ones.
  std::vector<ParInfo*>& buffers = w.Buffers;
  for (Integer c = from; c <= w.ToChunk; ++c) buffers.push_back(fChunks[std::size_t(c)].Recs);
  std::vector<TParChunk>& made = w.Made;
  const Integer total = Integer(w.Records.size());
  Integer done = 0;
  for (Integer c = 0; c < w.Chunks; ++c) {
    // Spreads the remainder over the first chunks: 13 records in 3 chunks become 5, 4 and 4, well
    // above the minimum fill.
    const Integer size = total / w.Chunks + (c < total % w.Chunks ? 1 : 0);
    ParInfo* recs = buffers[std::size_t(c)];
    const Integer offBase = size > 0 ? w.Records[std::size_t(done)].StartOffset : 0;
    const Integer lineBase = size > 0 ? w.Records[std::size_t(done)].StartLine : 0;
    for (Integer s = 0; s < size; ++s) {
      ParInfo& r = recs[s];
      r = w.Records[std::size_t(done + s)];
      r.StartOffset -= offBase;
      r.StartLine -= lineBase;
    }
    done += size;
    made.push_back(TParChunk{recs, 0, size});
    // The new bases go in front of the old ones, so the old ones end up from index from + w.Chunks
    // on and are erased there. The arrays grow before they shrink, which the reserve in
    // prepareReplace allows for.
    fOffsetBases.insert(fOffsetBases.begin() + (from + c), offBase);
    fLineBases.insert(fLineBases.begin() + (from + c), lineBase);
  }
  // The bases of the replaced chunks follow the new ones.
  const auto firstOld = std::size_t(from + w.Chunks);
  fOffsetBases.erase(fOffsetBases.begin() + firstOld, fOffsetBases.begin() + firstOld + old);
  fLineBases.erase(fLineBases.begin() + firstOld, fLineBases.begin() + firstOld + old);
  for (std::size_t b = std::size_t(w.Chunks); b < buffers.size(); ++b) giveChunk(buffers[b]);
  fChunks.erase(fChunks.begin() + from, fChunks.begin() + from + old);
  fChunks.insert(fChunks.begin() + from, made.begin(), made.end());
  fCount = w.NewCount;
  reindexFrom(from);
  w.Records.clear();
  w.Buffers.clear();
  fCapacity = Integer(std::min<Int64>(Int64(chunkCount() + Integer(fSpareChunks.size())) * fChunkCap, MaxInt));
  TextChanged();
}

// --- Lookups -------------------------------------------------------------------------------

template <bool Lines>
TParagraphsList::TParAt TParagraphsList::findLastAtMost(Integer Target, Integer Hint) const {
  // Returns the last paragraph whose position is at most Target; of several sharing one position,
  // such as hidden paragraphs on the same line, the last. Though const, it updates fLastChunk and
  // the lookup cache.
  const std::vector<Integer>& bases = Lines ? fLineBases : fOffsetBases;
  auto rel = [](const ParInfo& p) { return Lines ? p.StartLine : p.StartOffset; };
  constexpr Integer Ahead = 4;  // 128 bytes: the pair of cache lines fetched together
  const Integer n = chunkCount();
  auto found = [&](Integer c, Integer Slot) {
    const TParChunk& k = fChunks[std::size_t(c)];
    ParInfo* par = k.Recs + Slot;
    fLastChunk = c;
    return TParAt{k.First + Slot, par, fOffsetBases[std::size_t(c)] + par->StartOffset,
                  fLineBases[std::size_t(c)] + par->StartLine};
  };
  if (Hint >= 0 && Hint < fCount) {
    const Integer c = chunkOf(Hint);
    const TParChunk& k = fChunks[std::size_t(c)];
    const Int64 t = Int64(Target) - bases[std::size_t(c)];
    Integer s = Hint - k.First;
    // Tries the hinted record and up to three after it. The result counts only if a larger
    // position was seen next, or the chunk ended and the next base lies beyond Target; otherwise
    // the full search runs.
    if (rel(k.Recs[s]) <= t) {
      const Integer stop = std::min(k.Count, s + Ahead);
      while (s + 1 < stop && rel(k.Recs[s + 1]) <= t) ++s;
      if (s + 1 < stop || (s + 1 == k.Count && (c + 1 == n || bases[std::size_t(c) + 1] > Target)))
        return found(c, s);
    }
  }
  // The chunk: its base is exact.
  const Integer c = lastKeyAtMost(bases.data(), n, Target);
  const TParChunk& k = fChunks[std::size_t(c)];
  const Int64 t = Int64(Target) - bases[std::size_t(c)];
  // A negative t means Target lies before the first paragraph, which is then the answer.
  if (t < 0 || k.Count <= 1) return found(c, 0);
  // The span inside it: cached keys relative to the chunk, checked against the records.
  const Integer span = std::min(LookupSpan, fChunkCap);
  const Integer perChunk = fChunkCap / span;
  std::vector<Integer>& cache = Lines ? fLookupCache.Lines : fLookupCache.Offsets;
  // Fresh zero keys simply fail the check below and are filled from the records. Keys are
  // relative, so moving a chunk's base does not make them stale; changes to its records do, and
  // the check notices that.
  if (cache.size() != std::size_t(n) * std::size_t(perChunk))
    cache.assign(std::size_t(n) * std::size_t(perChunk), 0);
  Integer* keys = cache.data() + std::size_t(c) * std::size_t(perChunk);
  const Integer spans = (k.Count - 1) / span + 1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Integer s = lastKeyAtMost(keys, spans, t);
    const Integer first = s * span;
    const Integer end = std::min(k.Count, first + span);
    const ParInfo* b = k.Recs + first;
    // Fetched at once: when the guess misses, the whole span is read next.
    for (Integer j = 0; j < end - first; j += ParsPerCacheLine) __builtin_prefetch(b + j);
    if (rel(b[0]) <= t && (end == k.Count || rel(k.Recs[end]) > t)) {
      const Int64 kLo = keys[s];
      const Int64 kHi = s + 1 < spans ? keys[s + 1] : kLo;
      // Guesses the slot by proportion. With first 32, keys 1000 and 1640 and t 1200, the guess is
      // 32 + 200 * 32 / 640 = 42. The keys only steer the guess, and the records decide.
      Integer m = first;
      if (kHi > kLo && t > kLo)
        m += Integer(std::min<Int64>(end - 1 - first, (t - kLo) * span / (kHi - kLo)));
      if (rel(k.Recs[m]) <= t && (m + 1 == end || rel(k.Recs[m + 1]) > t)) return found(c, m);
      // Counted rather than searched: the records are read side by side, not one after another.
      Integer i = 0;
      for (Integer j = 1; j < end - first; ++j) i += rel(b[j]) <= t ? 1 : 0;
      return found(c, first + i);
    }
    // The span did not enclose t, so the keys are stale: they are read anew from the records for
    // the second attempt.
    for (Integer j = 0; j < spans; ++j) keys[j] = rel(k.Recs[j * span]);
  }
  // Out of order: any paragraph of the chunk will do.
  Integer i = 0;
  while (i + 1 < k.Count && rel(k.Recs[i + 1]) <= t) ++i;
  return found(c, i);
}

TParagraphsList::TParAt TParagraphsList::FindOffset(Integer Target, Integer Hint) const {
  return findLastAtMost<false>(Target, Hint);
}

TParagraphsList::TParAt TParagraphsList::FindLine(Integer Target, Integer Hint) const {
  return findLastAtMost<true>(Target, Hint);
}

// Returns null when the index structures agree, else the name of the first broken rule. Only the
// last chunk may be under a quarter full, and the first record of a non-empty chunk must be at
// relative 0.
const char* TParagraphsList::CheckChunks() const {
  const Integer n = chunkCount();
  if (n < 1 || fOffsetBases.size() != std::size_t(n) || fLineBases.size() != std::size_t(n))
    return "chunk index size";
  Integer running = 0;
  for (Integer c = 0; c < n; ++c) {
    const TParChunk& k = fChunks[std::size_t(c)];
    if (k.First != running) return "chunk first index";
    if (k.Count > fChunkCap || (n > 1 && k.Count < 1)) return "chunk size";
    if (c + 1 < n && k.Count < fChunkCap / 4) return "thin chunk";
    if (k.Count > 0 && (k.Recs[0].StartOffset != 0 || k.Recs[0].StartLine != 0))
      return "chunk base";
    running += k.Count;
  }
  if (running != fCount || fChunks.back().First != fCount) return "chunk count";
  const std::size_t blocks = fCount == 0 ? 0 : (std::size_t(fCount - 1) >> fBlockShift) + 1;
  if (fBlockChunk.size() != blocks) return "block index size";
  for (std::size_t j = 0; j < blocks; ++j) {
    const Integer c = fBlockChunk[j];
    const Integer index = Integer(j << fBlockShift);
    if (c < 0 || c >= n || index < fChunks[std::size_t(c)].First ||
        index >= fChunks[std::size_t(c) + 1].First)
      return "block index";
  }
  return nullptr;
}

// --- Bookkeeping ---------------------------------------------------------------------------

void TParagraphsList::ExtendMods(Integer StartPar, Integer StartLine, Integer StopPar) {
  Integer modStartPar = fModStartPar;
  Integer modStartLine = fModStartLine;
  // A stop before the start means that no change is recorded yet. The start is then put past the
  // last paragraph and its last line, so that the comparison below accepts the new range.
  if (fModStopPar < fModStartPar) {
    modStartPar = fCount;
    modStartLine = getStartLine(fCount - 1) + GetLineCount(*getParPointers(fCount - 1));
  }
  if (modStartPar >= StartPar) {
    // StartLine counts within the paragraph, so it is added to the paragraph's own first line.
    const Integer line = getStartLine(StartPar) + StartLine;
    modStartPar = StartPar;
    modStartLine = std::min(modStartLine, line);
  }
  fModStartPar = modStartPar;
  fModStartLine = modStartLine;
  fModStopPar = std::max(fModStopPar, StopPar);
  // Start-stop parsing has to resume at the changed paragraph: a change in paragraph 7 after
  // parsing up to 20 sets this back to 6.
  if (fLastStartStopParsed >= StartPar) fLastStartStopParsed = StartPar - 1;
  fNoCompleteFormat = false;
}

void TParagraphsList::MarkUnformatted() {
  if (fCount > 0) walkFrom(0, [](ParInfo& p) { p.ParState.exclude(vppFormatted); });
  fUpdateStartPar = 0;
  fUpdateStopPar = fCount - 1;
}

void TParagraphsList::shiftFrom(Integer FromPar, Integer OffChange, Integer LineChange) {
  if (FromPar < 0) RaiseListIndexError();
  // An index past the end is accepted, so a caller can pass the paragraph after the last one it
  // changed without checking.
  if (FromPar >= fCount || (OffChange == 0 && LineChange == 0)) return;
  Integer c = chunkOf(FromPar);
  const TParChunk& k = fChunks[std::size_t(c)];
  // Only a chunk entered in its middle needs its records changed, from FromPar on. When FromPar is
  // the first record, moving the base is enough and keeps that record at relative 0.
  if (FromPar > k.First) {
    for (ParInfo *p = k.Recs + (FromPar - k.First), *e = k.Recs + k.Count; p < e; ++p) {
      p->StartOffset += OffChange;
      p->StartLine += LineChange;
    }
    ++c;
  }
  const Integer n = chunkCount();
  for (Integer j = c; j < n; ++j) {
    fOffsetBases[std::size_t(j)] += OffChange;
    fLineBases[std::size_t(j)] += LineChange;
  }
}

void TParagraphsList::UpdateOffsets(Integer FromPar, Integer OffChange) {
  shiftFrom(FromPar, OffChange, 0);
}

void TParagraphsList::UpdateLines(Integer FromPar, Integer Change) { shiftFrom(FromPar, 0, Change); }

void TParagraphsList::UpdateOffsetsLines(Integer FromPar, Integer OffChange, Integer LineChange) {
  shiftFrom(FromPar, OffChange, LineChange);
}

void TParagraphsList::CleanUp() {
  TextChanged();
  if (fCount > 0)
    walkFrom(0, [](ParInfo& p) {
      // Paragraphs with neither extra record, own text nor code slot own nothing, so the release
      // call is skipped for them.
      if (p.ParState * TParStates{vppHasExtra, vppOwnTextBuffer} != TParStates() || p.CodeSlot != 0)
        ReleaseParagraph(p);
      p.BlockState = TBlockStates();
    });
  fTextLen = 0;
  fVisibleLineCount = 0;
  fTrueLineCount = 0;
  // One chunk stays in use, empty; the others become spare and setCapacity frees them.
  fSpareChunks.reserve(fSpareChunks.size() + fChunks.size());
  for (std::size_t c = 1; c + 1 < fChunks.size(); ++c) giveChunk(fChunks[c].Recs);
  fChunks.erase(fChunks.begin() + 1, fChunks.end() - 1);
  fLastChunk = 0;
  fChunks[0].Count = 0;
  fChunks[0].First = 0;
  fChunks.back().First = 0;
  fOffsetBases.assign(1, 0);
  fLineBases.assign(1, 0);
  fBlockChunk.clear();
  fCount = 0;
  // With fCount at 0 and chunks of 8 or more, this asks for a single chunk, so every spare is
  // freed.
  setCapacity(4);
  // The shared buffers go last, after the records pointing into them have been dropped from the
  // list.
  for (TBufferRecord& b : fBufferList) vpStrFree(b.Buf);
  fBufferList.clear();
  fUpdateStopPar = -1;
}

}  // namespace vp
