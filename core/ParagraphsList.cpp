#include "core/ParagraphsList.h"

#include <algorithm>

#include "core/ParagraphAccess.h"
#include "core/TextUtils.h"

namespace vp {

TParagraphsList::TParagraphsList() {
  SetGeometry(SmallInt(sizeof(ParInfo)), SmallInt(sizeof(ParInfo)));
  static_assert(ChunkBytes % sizeof(ParInfo) == 0);
}

TParagraphsList::~TParagraphsList() { CleanUp(); }

void TParagraphsList::ExtendMods(Integer StartPar, Integer StartLine, Integer StopPar) {
  Integer modStartPar = fModStartPar;
  Integer modStartLine = fModStartLine;
  if (fModStopPar < fModStartPar) {
    const ParInfo& last = *getParPointers(fCount - 1);
    modStartPar = fCount;
    modStartLine = last.StartLine + GetLineCount(last);
  }
  if (modStartPar >= StartPar) {
    const Integer line = getParPointers(StartPar)->StartLine + StartLine;
    modStartPar = StartPar;
    modStartLine = std::min(modStartLine, line);
  }
  fModStartPar = modStartPar;
  fModStartLine = modStartLine;
  fModStopPar = std::max(fModStopPar, StopPar);
  if (fLastStartStopParsed >= StartPar) fLastStartStopParsed = StartPar - 1;
  fNoCompleteFormat = false;
}

void TParagraphsList::MarkUnformatted() {
  if (fCount > 0) walkFrom(0, [](ParInfo& p) { p.ParState.exclude(vppFormatted); });
  fUpdateStartPar = 0;
  fUpdateStopPar = fCount - 1;
}

void TParagraphsList::UpdateOffsets(Integer FromPar, Integer OffChange) {
  walkFrom(FromPar, [OffChange](ParInfo& p) { p.StartOffset += OffChange; });
}

void TParagraphsList::UpdateLines(Integer FromPar, Integer Change) {
  walkFrom(FromPar, [Change](ParInfo& p) { p.StartLine += Change; });
}

void TParagraphsList::UpdateOffsetsLines(Integer FromPar, Integer OffChange, Integer LineChange) {
  walkFrom(FromPar, [=](ParInfo& p) {
    p.StartOffset += OffChange;
    p.StartLine += LineChange;
  });
}

void TParagraphsList::CleanUp() {
  TextChanged();
  if (fCount > 0)
    walkFrom(0, [](ParInfo& p) {
      if (p.ParState * TParStates{vppHasExtra, vppOwnTextBuffer} != TParStates()) ReleaseParagraph(p);
      p.BlockState = TBlockStates();
    });
  fTextLen = 0;
  fVisibleLineCount = 0;
  fTrueLineCount = 0;
  setCount(0);
  setCapacity(4);
  for (TBufferRecord& b : fBufferList) vpStrFree(b.Buf);
  fBufferList.clear();
  fUpdateStopPar = -1;
}

}  // namespace vp
