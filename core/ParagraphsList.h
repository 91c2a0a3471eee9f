// The paragraph store: the whole text of one editor as paragraph records in a chunked array,
// with the bookkeeping the formatter, the highlighters and the modification pipeline share.
#pragma once

#include <algorithm>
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

class TParagraphsList : public TDynArray2 {
 public:
  static constexpr Integer ParsPerChunk = ChunkBytes / Integer(sizeof(ParInfo));

  // Empty: the owner adds the first paragraph (or loads a text).
  TParagraphsList();
  // Releases everything the paragraphs own, as CleanUp does.
  ~TParagraphsList() override;

  ParInfo getItems(Integer i) const { return *getParPointers(i); }
  void setItems(Integer i, const ParInfo& Par) {
    *getParPointers(i) = Par;
    TextChanged();
  }
  // Stays valid while the list does not shrink below i.
  ParInfo* getParPointers(Integer i) const {
    if (i < 0 || i >= fCount) RaiseListIndexError();
    return parAt(i);
  }
  using TDynArray2::Add;
  Integer Add(const ParInfo& Par) {
    *appendPar() = Par;
    return fCount - 1;
  }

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

  // Paragraph i without index check; the chunk size is a constant here, so no division.
  ParInfo* parAt(Integer i) const {
    return reinterpret_cast<ParInfo*>(fList[std::size_t(i) / ParsPerChunk]) + std::size_t(i) % ParsPerChunk;
  }
  // A new last paragraph, contents undefined.
  ParInfo* appendPar() {
    if (fCount == fCapacity) {
      if (fCount == MaxInt) RaiseListIndexError();
      setCapacity(fCount + 1);
    }
    return parAt(fCount++);
  }
  // Calls step for paragraphs FromPar..Count-1, chunk by chunk.
  template <class Step>
  void walkFrom(Integer FromPar, Step step) const {
    if (FromPar < 0) RaiseListIndexError();
    for (Integer i = FromPar; i < fCount;) {
      ParInfo* par = parAt(i);
      const Integer chunkEnd = std::min<Integer>(fCount, (i / ParsPerChunk + 1) * ParsPerChunk);
      for (; i < chunkEnd; ++i, ++par) step(*par);
    }
  }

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

  // Where navigators look a key up first: the start offsets and start lines of the first
  // paragraph of every chunk and of every few paragraphs. Each lookup checks its guess against
  // the paragraphs and mends what it finds stale, so no edit has to keep it up to date.
  struct TLookupKeys {
    std::vector<Integer> Chunks;
    std::vector<Integer> Spans;
  };
  struct TLookupCache {
    TLookupKeys Offsets;
    TLookupKeys Lines;
  };
  mutable TLookupCache fLookupCache;
};

}  // namespace vp
