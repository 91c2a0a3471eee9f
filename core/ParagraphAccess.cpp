#include "core/ParagraphAccess.h"

#include <cstring>

#include "core/ParagraphsList.h"
#include "core/TextUtils.h"
#include "toolkit/gui/Color.h"

namespace vp {

namespace {

// Like -1, the toolkit's "no colour" needs no extra record to be stored.
bool isNoColour(TColor C) { return C == -1 || C == clNone; }

ParExtraInfo& extra(ParInfo& Par) {
  SetParExtras(Par);
  return *Par.ParExtra;
}

}  // namespace

void SetParLength(ParInfo& Par, Integer Len) {
  if (!HasExtra(Par) && Len <= MaxCompactParLength)
    Par.ParLength = Word(Len);
  else
    extra(Par).ParLength = Len;
}

LineInfo CompactFirstLine(const ParInfo& Par) {
  LineInfo l;
  l.Stop = Par.ParLength;
  l.LineWidth = l.TotalWidth = Par.LineWidth;
  l.JustifyStart = Par.ParLength;
  return l;
}

void SetParExtras(ParInfo& Par) {
  if (HasExtra(Par)) return;
  auto* e = new ParExtraInfo;
  e->ParLength = Par.ParLength;
  e->FirstLine = CompactFirstLine(Par);
  e->StartDynAttrib = EmptyDynAttrib();
  e->StartBlockCount = Par.BlockState.contains(vpbStartBlock) ? 1 : 0;
  e->StopBlockCount = Par.BlockState.contains(vpbEndBlock) ? 1 : 0;
  Par.ParExtra = e;
  Par.ParState.include(vppHasExtra);
}

void ReleaseParagraph(ParInfo& Par) {
  if (Par.ParState.contains(vppOwnTextBuffer)) vpStrFree(Par.ParText);
  if (HasExtra(Par)) {
    RemoveRef(Par.ParExtra->StartDynAttrib);
    delete Par.ParExtra;
  }
  Par.ParText = nullptr;
  Par.ParExtra = nullptr;
  Par.ParState -= TParStates{vppHasExtra, vppOwnTextBuffer};
}

void MakeOwnTextBuffer(TParagraphsList* List, Integer ParNb, ParInfo* Par) {
  if (!Par) Par = List->getParPointers(ParNb);
  if (Par->ParState.contains(vppOwnTextBuffer)) return;
  const Integer n = GetParLength(*Par);
  PWideChar own = nullptr;
  if (n > 0) {
    own = vpStrAlloc(n + 1);
    std::memcpy(own, Par->ParText, std::size_t(n) * sizeof(Char));
    own[n] = 0;
  }
  Par->ParText = own;
  Par->ParState.include(vppOwnTextBuffer);
}

void SetDynCount(ParInfo& Par, Integer N) {
  if (!HasExtra(Par) && N <= 0) return;
  extra(Par).DynCodes.SetLength(N);
}

TDynInfoArray GetDynArray(const ParInfo& Par) {
  return HasExtra(Par) ? Par.ParExtra->DynCodes : TDynInfoArray();
}

void SetParDyns(ParInfo& Par, const TDynInfoArray& Codes) {
  if (!HasExtra(Par) && Codes.empty()) return;
  extra(Par).DynCodes = Codes;
}

void SetStartDynAttrib(ParInfo& Par, DynInfoRec* Dyn, bool MakeCopy) {
  if (!Dyn) Dyn = EmptyDynAttrib();
  if (!(Dyn->DynStyle & DynStartBit)) {
    if (HasExtra(Par)) {
      RemoveRef(Par.ParExtra->StartDynAttrib);
      Par.ParExtra->StartDynAttrib = EmptyDynAttrib();
    }
    return;
  }
  ParExtraInfo& e = extra(Par);
  // Take the new reference before dropping the old one: the two may be the same record.
  DynInfoRec* taken;
  if (MakeCopy) {
    taken = new DynInfoRec(*Dyn);
    taken->DynOffset = 1;
  } else {
    taken = Dyn;
    ++taken->DynOffset;
  }
  RemoveRef(e.StartDynAttrib);
  e.StartDynAttrib = taken;
}

Integer GetLineCount(const ParInfo& Par) {
  return HasExtra(Par) ? 1 + Integer(Par.ParExtra->Lines.size()) : 1;
}

LineInfo GetFirstLine(const ParInfo& Par) {
  return HasExtra(Par) ? Par.ParExtra->FirstLine : CompactFirstLine(Par);
}

void SetFirstLine(ParInfo& Par, const LineInfo& Line) {
  if (!HasExtra(Par) && Line.Stop == Integer(Par.ParLength) && Line.LineWidth >= 0 &&
      Line.LineWidth <= 65535 && Line.JustifyStart >= Line.Stop && Line.StartAttrib.empty()) {
    Par.LineWidth = Word(Line.LineWidth);
    return;
  }
  extra(Par).FirstLine = Line;
}

TVexaFontStyles GetStartAttrib(const ParInfo& Par) {
  return HasExtra(Par) ? Par.ParExtra->FirstLine.StartAttrib : TVexaFontStyles();
}

void SetStartAttrib(ParInfo& Par, TVexaFontStyles Styles) {
  if (!HasExtra(Par) && Styles.empty()) return;
  extra(Par).FirstLine.StartAttrib = Styles;
}

TColor vpsGetParBackgnd(const ParInfo& Par) { return HasExtra(Par) ? Par.ParExtra->Backgnd : -1; }
TColor vpsGetParForegnd(const ParInfo& Par) { return HasExtra(Par) ? Par.ParExtra->Foregnd : -1; }

void vpsSetParBackgnd(ParInfo& Par, TColor C) {
  if (!HasExtra(Par) && isNoColour(C)) return;
  extra(Par).Backgnd = C;
}

void vpsSetParForegnd(ParInfo& Par, TColor C) {
  if (!HasExtra(Par) && isNoColour(C)) return;
  extra(Par).Foregnd = C;
}

}  // namespace vp
