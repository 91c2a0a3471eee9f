// The paragraph store: the whole text of one editor as paragraph records in a chunked array,
// with the bookkeeping the formatter, the highlighters and the modification pipeline share.
#pragma once

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/DynArray2.h"
#include "core/ParagraphRecords.h"
#include "core/UpperCaseText.h"
#include "toolkit/rtl/Exceptions.h"
#include "toolkit/rtl/Stream.h"

namespace vp {

class TVexaNavigator;

// Paragraph breaks met on load and written on save (same order as the editor's line breaks).
enum TvpsLineBreak : Byte { psbCRLF, psbLFCR, psbCR, psbLF };

// The records live in chunks of a variable number of paragraphs (at most getParsPerChunk(),
// at least a quarter of that except in the last chunk), so that inserting or removing
// paragraphs moves the records of one or two chunks and the chunk index, never the rest of the
// store. Each chunk keeps the StartOffset and StartLine of its first paragraph as its bases;
// a stored record holds its own StartOffset and StartLine relative to them (its first record
// holds 0). Shifting the paragraphs after an edit so updates the rest of one chunk and one
// base per later chunk. Outside the list positions are absolute: getItems and setItems convert,
// and code holding a record through getParPointers reads and writes its position through
// getStartOffset / getStartLine and their setters, never through the record's fields.
class TParagraphsList : public TDynArray2 {
 public:
  static constexpr Integer DefaultParsPerChunk = ChunkBytes / Integer(sizeof(ParInfo));

  // Empty: the owner adds the first paragraph (or loads a text).
  TParagraphsList();
  // Releases everything the paragraphs own, as CleanUp does.
  ~TParagraphsList() override;

  // A copy of paragraph i with its absolute StartOffset and StartLine.
  ParInfo getItems(Integer i) const {
    if (i < 0 || i >= fCount) RaiseListIndexError();
    const Integer c = chunkOf(i);
    ParInfo p = fChunks[std::size_t(c)].Recs[i - fChunks[std::size_t(c)].First];
    p.StartOffset += fOffsetBases[std::size_t(c)];
    p.StartLine += fLineBases[std::size_t(c)];
    return p;
  }
  // Par's StartOffset and StartLine are absolute.
  void setItems(Integer i, const ParInfo& Par) {
    if (i < 0 || i >= fCount) RaiseListIndexError();
    storeAt(chunkOf(i), i, Par);
    TextChanged();
  }
  // Stays valid until paragraphs are inserted or removed before or near i. Its StartOffset and
  // StartLine are relative to its chunk: use the accessors below for positions.
  ParInfo* getParPointers(Integer i) const {
    if (i < 0 || i >= fCount) RaiseListIndexError();
    return parAt(i);
  }
  // Appends a paragraph whose StartOffset and StartLine are absolute; returns its index.
  Integer Add(const ParInfo& Par) {
    appendPar(Par);
    return fCount - 1;
  }
  Integer Add(const void* Item) { return Add(*static_cast<const ParInfo*>(Item)); }

  // Positions of paragraph i, absolute.
  Integer getStartOffset(Integer i) const {
    if (i < 0 || i >= fCount) RaiseListIndexError();
    const Integer c = chunkOf(i);
    return fOffsetBases[std::size_t(c)] + fChunks[std::size_t(c)].Recs[i - fChunks[std::size_t(c)].First].StartOffset;
  }
  Integer getStartLine(Integer i) const {
    if (i < 0 || i >= fCount) RaiseListIndexError();
    const Integer c = chunkOf(i);
    return fLineBases[std::size_t(c)] + fChunks[std::size_t(c)].Recs[i - fChunks[std::size_t(c)].First].StartLine;
  }
  // Writing the first paragraph of a chunk moves the chunk's base: the rest of the chunk is
  // rebased.
  void setStartOffset(Integer i, Integer Value);
  void setStartLine(Integer i, Integer Value);

  // The chunked array's counts, in paragraphs. Growing the count appends empty paragraphs at
  // the text's end offset; shrinking drops the last ones (their contents are not released).
  void setCount(Integer NewCount);
  // Chunks in use and spare ones, in paragraphs; never below one chunk or what is in use.
  void setCapacity(Integer NewCapacity);
  Integer getParsPerChunk() const { return fChunkCap; }
  // The chunk size of lists made from now on (see setParsPerChunk). Tests lower it for the
  // whole program, so that any text of more than a few paragraphs spans several chunks.
  static void SetInitialParsPerChunk(Integer Value);
  // Lays the records out in chunks of Value paragraphs at most (a power of two, 8 or more;
  // others are rounded up). Tests lower it to cross chunk boundaries with small texts.
  void setParsPerChunk(Integer Value);

  // Replaces the Remove records from At with the Insert records of New (absolute positions);
  // the records after them keep their absolute positions (shift them afterwards). Release is
  // called on each removed record once every allocation has succeeded. The only way records
  // change index: it rebases what passes from chunk to chunk.
  template <class ReleaseFn>
  void ReplaceRecords(Integer At, Integer Remove, const ParInfo* New, Integer Insert,
                      ReleaseFn Release) {
    prepareReplace(At, Remove, New, Insert);
    for (Integer i = 0; i < Remove; ++i) Release(*parAt(At + i));
    commitReplace();
  }

  // Last paragraph whose StartOffset (StartLine) is at most Target, for a Target at or above
  // the first paragraph's; Hint, a paragraph near the answer or -1, is tried first. With its
  // record and absolute positions, which the caller would otherwise look up again.
  struct TParAt {
    Integer Index;
    ParInfo* Par;
    Integer StartOffset;
    Integer StartLine;
  };
  TParAt FindOffset(Integer Target, Integer Hint) const;
  TParAt FindLine(Integer Target, Integer Hint) const;

  bool getStaticFormat() const { return fStaticFormat; }
  void setStaticFormat(bool Value) { fStaticFormat = Value; }

  // Widens the modified range to paragraphs StartPar..StopPar, from line StartLine of StartPar.
  void ExtendMods(Integer StartPar, Integer StartLine, Integer StopPar);
  // Every paragraph needs formatting again.
  void MarkUnformatted();
  // Add a change to StartOffset and/or StartLine of paragraphs FromPar to the last.
  void UpdateOffsets(Integer FromPar, Integer OffChange);
  void UpdateLines(Integer FromPar, Integer Change);
  void UpdateOffsetsLines(Integer FromPar, Integer OffChange, Integer LineChange);
  // Releases everything the paragraphs own and empties the list, one chunk kept.
  void CleanUp();

  // Appends the paragraphs read from Stream's position to its end; the list must be empty.
  // Ascii: one byte per character, else UTF-16LE. A NUL becomes NullReplacement, or ends the
  // text when that is NUL. LineBreak receives the kind of the last break met.
  void LoadFromStream(TStream* Stream, bool Ascii, Char NullReplacement,
                      bool DiscardTrailingSpaces, TvpsLineBreak& LineBreak,
                      const TNotifyEvent& OnProgress, Integer Interval);
  // Writes every paragraph, LineBreak between them. StripCodes drops cancelling style-code
  // pairs when StaticFormat is on.
  void SaveToStream(TStream* Stream, bool Ascii, bool StripCodes, bool DiscardTrailingSpaces,
                    TvpsLineBreak LineBreak, const TNotifyEvent& OnProgress, Integer Interval);

  // Upper-case text of paragraph ParNb (Par, when not null) from offset Start for Len
  // characters, for case-insensitive matching; valid until the next call or text change.
  PWideChar GetUpText(ParInfo* Par, Integer ParNb, Integer Start, Integer Len, TvpUpperCase Kind) {
    return fUpText.Get(Par != nullptr ? *Par : *getParPointers(ParNb), ParNb, Start, Len, Kind);
  }
  // Forgets what was derived from the text. The store's own loads, clean-ups and edits call
  // it; so must code that writes paragraph text directly.
  void TextChanged() { fUpText.Forget(); }

  // Shared load buffers, for inspection; the store owns them.
  const std::vector<TBufferRecord>& getBufferList() const { return fBufferList; }

  // The chunk layout's own invariants (first indexes, sizes, bases on first records, the block
  // index), for the integrity checker: what is wrong, or null.
  const char* CheckChunks() const;

  // Editing and blocks, as methods of the store (defined beside the free functions in
  // core/InsertBuf.cpp and core/CollapsibleBlocks.cpp, which document them).
  void InsertBuf(PCWideChar t, TVexaNavigator& Nav1, TVexaNavigator& Nav2, bool TrimSpaces,
                 bool CheckFormat, Integer& LengthChange, Integer& LinesChange, bool& RemovedDyn);
  void MakeCollapsibleBlock(Integer StartPar, Integer StopPar);
  void RemoveCollapsibleBlock(Integer ParNumber);
  bool CollapseExpandBlock(Integer StartingParNb, Integer Level, bool Collapse);
  bool CollapseExpandPar(Integer ParNb, Integer StartLevel, Integer EndLevel, bool Collapse);

 private:
  friend class TParagraphLoader;

  struct TParChunk {
    ParInfo* Recs = nullptr;  // fChunkCap records
    Integer First = 0;        // index of its first paragraph
    Integer Count = 0;
  };

  // Chunk of paragraph i (0 <= i < Count): every chunk but the last holds at least a block of
  // paragraphs, so the chunk of a block's first paragraph or the one after it holds i.
  // The chunk last found is tried first: walks and navigators stay in one for a while.
  Integer chunkOf(Integer i) const {
    const TParChunk& last = fChunks[std::size_t(fLastChunk)];
    if (Cardinal(i - last.First) < Cardinal(last.Count)) return fLastChunk;
    Integer c = fBlockChunk[std::size_t(i) >> fBlockShift];
    if (i >= fChunks[std::size_t(c) + 1].First) ++c;
    fLastChunk = c;
    return c;
  }
  ParInfo* parAt(Integer i) const {
    const TParChunk& k = fChunks[std::size_t(chunkOf(i))];
    return k.Recs + (i - k.First);
  }
  Integer chunkCount() const { return Integer(fChunks.size()) - 1; }
  // Writes Abs (absolute positions) as record i of chunk c.
  void storeAt(Integer c, Integer i, const ParInfo& Abs);
  // Moves chunk c's bases to the given values, rebasing its records.
  void rebaseChunk(Integer c, Integer OffsetBase, Integer LineBase);
  void appendPar(const ParInfo& Abs);
  void prepareReplace(Integer At, Integer Remove, const ParInfo* New, Integer Insert);
  void commitReplace();
  ParInfo* takeChunk();
  void giveChunk(ParInfo* Recs);
  // Recounts First of chunks From.. and the block index from there.
  void reindexFrom(Integer From);
  void shiftFrom(Integer FromPar, Integer OffChange, Integer LineChange);
  template <bool Lines>
  TParAt findLastAtMost(Integer Target, Integer Hint) const;
  // Calls step for paragraphs FromPar..Count-1, chunk by chunk.
  template <class Step>
  void walkFrom(Integer FromPar, Step step) const {
    if (FromPar < 0) RaiseListIndexError();
    if (FromPar >= fCount) return;
    Integer c = chunkOf(FromPar);
    Integer slot = FromPar - fChunks[std::size_t(c)].First;
    for (; c < chunkCount(); ++c, slot = 0) {
      const TParChunk& k = fChunks[std::size_t(c)];
      for (ParInfo *p = k.Recs + slot, *e = k.Recs + k.Count; p < e; ++p) step(*p);
    }
  }

  // fChunkCount + 1 entries: the last has no records and First = Count.
  std::vector<TParChunk> fChunks;
  std::vector<Integer> fOffsetBases;  // per chunk: absolute StartOffset of its first paragraph
  std::vector<Integer> fLineBases;    // per chunk: absolute StartLine of its first paragraph
  std::vector<Integer> fBlockChunk;   // chunk of paragraph j << fBlockShift
  std::vector<ParInfo*> fSpareChunks;
  Integer fChunkCap = DefaultParsPerChunk;
  Integer fBlockShift = 8;
  static std::atomic<Integer> fInitialParsPerChunk;
  mutable Integer fLastChunk = 0;  // a chunk in use
  // A replacement between prepareReplace and commitReplace.
  struct TPending {
    Integer FromChunk = 0, ToChunk = 0;  // chunks replaced
    Integer Chunks = 0;                  // chunks made in their place
    Integer NewCount = 0;                // paragraphs of the list afterwards
    // Within one chunk: its slots Slot..EndSlot - 1 give way to Insert records of New.
    bool Fast = false;
    Integer Slot = 0, EndSlot = 0, Insert = 0;
    const ParInfo* New = nullptr;
    std::vector<ParInfo> Records;        // the new chunks' contents, absolute
    std::vector<ParInfo*> Buffers;       // allocated for them beyond the replaced chunks
    std::vector<TParChunk> Made;
  } fPending;

  std::vector<TBufferRecord> fBufferList;
  bool fStaticFormat = false;
  TUpperCaseText fUpText;

 public:
  bool fModified = false;
  Integer fTextLen = 0;
  Integer fTrueLineCount = 0;
  Integer fVisibleLineCount = 0;
  Integer fModStartLine = 0;
  Integer fModStartPar = 0;
  Integer fModStopPar = 0;
  Integer fModLinesOffset = 0;
  Integer fLastStartStopParsed = -1;
  Integer fUpdateStartPar = 0;
  Integer fUpdateStopPar = -1;
  bool fNoCompleteFormat = false;
  Int64 fLoadPosition = 0;  // stream position at the last load progress report
  Integer fSavePosition = 0;

  // Where lookups start inside a chunk: the keys (relative to the chunk's base) of every few
  // paragraphs of every chunk. A guess is checked against the records and the chunk's keys
  // read again when it misses, so an edit stales only the keys of its own chunk and no edit
  // has to keep them up to date. The chunks themselves are found by their exact bases.
  struct TLookupCache {
    std::vector<Integer> Offsets;
    std::vector<Integer> Lines;
  };
  mutable TLookupCache fLookupCache;
};

}  // namespace vp
