// The editor's whole text: reading it out, replacing it, loading it from streams and saving
// it, and reading it again under a new interpretation (static format, discarded blanks).
#include <algorithm>

#include "core/HighlightCodes.h"
#include "core/KeywordApply.h"
#include "core/Formatter.h"
#include "core/Utf8Load.h"
#include "core/VPSupport.h"
#include "editor/Vexapad.h"
#include "editor/VexapadScopes.h"

namespace vp {

namespace {

// Copies Count characters from Pos (breaks as CR LF) through a navigator lent for the call.
UnicodeString CopyOut(TEngineHost& Host, Integer Pos, Integer Count) {
  if (Count <= 0) return {};
  // One character more than asked for leaves room for the terminator; the resize drops it again.
  UnicodeString text(std::size_t(Count) + 1, Char(0));
  TVexaNavigator nav;
  nav.AttachScratch(&Host);
  nav.setPos(Pos);
  nav.GetTextBuf(text.data(), Count);
  nav.DetachScratch();
  text.resize(std::size_t(Count));
  return text;
}

}  // namespace

// --- Reading ---------------------------------------------------------------------------------

UnicodeString TVexapad::GetTextPart(Integer Start, Integer Stop) {
  // Bounds outside the text are cut to it, and a reversed range gives an empty string instead of
  // being swapped.
  Start = std::max(Start, Integer(0));
  Stop = std::min(Stop, getCharCount());
  if (Stop <= Start) return {};
  return CopyOut(*this, Start, Stop - Start);
}

std::unique_ptr<Char[]> TVexapad::GetTextPartBuf(Integer Start, Integer Stop) {
  Start = std::max(Start, Integer(0));
  Stop = std::min(Stop, getCharCount());
  // Null means the range is reversed after clamping, as with 9 to 4 or a start beyond the end. An
  // empty range such as 5 to 5 gives a buffer holding only the terminator, so callers must tell
  // the two apart.
  if (Stop < Start) return nullptr;
  const UnicodeString part = GetTextPart(Start, Stop);
  auto buf = std::make_unique<Char[]>(part.size() + 1);
  std::copy(part.begin(), part.end(), buf.get());
  buf[part.size()] = 0;
  return buf;
}

UnicodeString TVexapad::getText() { return GetTextPart(0, getCharCount()); }

UnicodeString TVexapad::getSelText() {
  if (fSelLen == 0) return {};
  if (!fBlockSelection) return GetTextPart(fSelStart->getPos(), fSelStop->getPos());
  // The block's rows, the piece of each paragraph between its two columns.
  const Integer leftCol = std::min(fBlockStartCol, fBlockStopCol);
  const Integer rightCol = std::max(fBlockStartCol, fBlockStopCol);
  const bool codes = getStaticFormat();
  UnicodeString text;
  for (Integer p = fSelStart->getParNumber(); p <= fSelStop->getParNumber(); ++p) {
    const ParInfo& par = *fParagraphs->getParPointers(p);
    // Columns are turned into offsets paragraph by paragraph, because tabs, and style codes under
    // static format, make the same column fall on different characters. A row too short to reach
    // the block adds only its line break.
    const Integer from = ColToOffset(par, leftCol, fLayout.TabStops, codes);
    const Integer to = ColToOffset(par, rightCol, fLayout.TabStops, codes);
    if (to > from) text.append(par.ParText + from, par.ParText + to);
    text += u"\r\n";  // after every row, the last one too
  }
  return text;
}

namespace {
// A NUL inside a string becomes the null replacement when there is one; otherwise the text ends
// there, as it does when a stream is loaded.
UnicodeString WithoutNuls(UnicodeString Text, Char NullReplacement) {
  if (NullReplacement != 0) std::replace(Text.begin(), Text.end(), Char(0), NullReplacement);
  return Text;
}
}  // namespace

void TVexapad::setSelText(const UnicodeString& Value) {
  UnicodeString text = WithoutNuls(Value, fNull);
  // The pending extra columns go in front of the text only when the option is on and no block is
  // being replaced.
  if (fOptions.contains(vpoPutExtraSpaces) && !(fBlockSelection && fSelLen != 0) &&
      !fExtraCols.empty())
    text = fExtraCols + text;
  SetSelTextBuf(text.c_str());
}

void TVexapad::setText(const UnicodeString& Value) { SetTextBuf(WithoutNuls(Value, fNull).c_str()); }

void TVexapad::SetTextBuf(const Char* Text) {
  // The edit can run the application's handlers, which may destroy the editor, so the token is
  // asked before any member is touched again.
  TLifeToken life = LifeToken();
  fBlockSelection = false;
  // Selecting everything first makes the replacement an ordinary edit, unlike the load methods,
  // which rebuild the paragraphs directly.
  PlaceSelection(0, getCharCount());
  SetSelTextBuf(Text);
  if (!life.Alive()) return;
  PlaceSelection(0, 0);
  if (fLockedCount == 0) {
    setLeftOrigin(0);
    setTopOrigin(0);
  }
}

// --- Loading and saving ------------------------------------------------------------------------

void TVexapad::CleanUp() {
  // The navigators are invalidated as soon as the paragraphs are emptied, before anything can use
  // a place in the old text, and undo goes too because its entries name positions there.
  fParagraphs->CleanUp();
  for (TVexaNavigator* nav : fNavigators)
    if (nav != nullptr) nav->Invalidate();
  ClearUndo();
}

void TVexapad::Clear() {
  // Loading an empty stream gives Clear the same resets, events and notification as any other
  // load. It also means that undo is dropped and the text counts as modified.
  TMemoryStream empty;
  LoadFromStream(&empty, false);
}

void TVexapad::LoadFromStream(TStream* Stream, bool Ascii) {
  // Only what remains after the current position counts: a stream of 100 bytes standing at 3 gives
  // 97.
  const Int64 size = Stream->getSize() - Stream->getPosition();
  LoadContent(size, [&](TvpsLineBreak& LineBreak) {
    TNotifyEvent progress;
    if (OnProgress) progress = [this](TObject*) { OnProgress(this); };
    fParagraphs->LoadFromStream(Stream, Ascii, fNull, fOptions.contains(vpoDiscardTrailingSpaces),
                                LineBreak, progress, Integer(fProgressInterval));
  });
}

void TVexapad::LoadFromUtf8Stream(TStream* Stream) {
  const Int64 size = Stream->getSize() - Stream->getPosition();
  LoadContent(size, [&](TvpsLineBreak& LineBreak) {
    TNotifyEvent progress;
    if (OnProgress) progress = [this](TObject*) { OnProgress(this); };
    LoadUtf8FromStream(*fParagraphs, Stream, fNull, fOptions.contains(vpoDiscardTrailingSpaces),
                       LineBreak, progress, Integer(fProgressInterval));
  });
}

// Common frame of the loads: lock, empty the text, let Read fill the paragraphs, then finish. When
// Read throws, finish still runs, so the lock is released and the navigators are reset, and the
// exception goes on without Change or the new-content notification.
void TVexapad::LoadContent(Int64 StreamSize, const std::function<void(TvpsLineBreak&)>& Read) {
  TLifeToken life = LifeToken();
  TParagraphsList& pars = *fParagraphs;
  fModified = true;
  ++fLockedCount;
  // Taken before CleanUp empties the list; finish needs it for the line difference when an outer
  // lock remains.
  const Integer oldLines = pars.fTrueLineCount;
  CleanUp();
  fLineBreak = pbCRLF;
  fLoadingContent = true;
  fLoadStreamSize = Integer(std::clamp<Int64>(StreamSize, 0, MaxInt));
  bool read = false;
  auto finish = [&] {
    fLoadingContent = false;
    fMaxLineWidth = 0;
    fMaxLineNumber = -1;
    fStartLineSelection = -1;
    fSelLen = 0;
    fBlockSelection = false;
    fExtraCols.clear();
    fcp = fSelStart;
    fXCaretRunningPos = MinInt;
    // Every navigator goes to the start of the new text, the selection's ends included, which
    // agrees with the zero selection length set above.
    for (TVexaNavigator* nav : fNavigators) {
      if (nav == nullptr) continue;
      nav->Invalidate();
      nav->setPos(0);
    }
    if (OnParse) OnParse(this, 0, getCharCount());
    if (!life.Alive()) return;
    // Released without the end of modifications: everything is formatted below.
    fLockedCount = std::max(fLockedCount - 1, Integer(0));
    fLayout.LeftOrigin = 0;
    fLayout.TopOrigin = 0;
    if (OnProgress) OnProgress(this);
    if (!life.Alive()) return;
    // With no outer lock the modified range is made empty by putting its start past its end: 40
    // paragraphs give 40 and -1. Under an outer lock only the change in lines is recorded, so
    // going from 100 lines to 120 leaves 20.
    if (fLockedCount == 0) {
      pars.fModStartLine = pars.fTrueLineCount;
      pars.fModStartPar = pars.getCount();
      pars.fModStopPar = -1;
      pars.fModLinesOffset = 0;
    } else {
      pars.fModLinesOffset = pars.fTrueLineCount - oldLines;
    }
    pars.fModified = false;
    // While a form is being read or an outer lock is held, nothing is formatted or drawn here.
    if (isReading() || fLockedCount > 0) return;
    const bool live = DisplayLive();
    if (fCanvas != nullptr || (isDesigning() && live)) {
      FormatNow(0, pars.getCount() - 1, false, true);
    } else if (live) {
      Invalidate();
      if (fUpdateMode == umImmediate) {
        FormatNow(0, pars.getCount() - 1, false, true);
        // Everything has just been formatted, so the pending update range is emptied in the same
        // start-past-end way.
        pars.fUpdateStartPar = pars.getCount();
        pars.fUpdateStopPar = -1;
      } else if (fUpdateMode == umBackground) {
        ResumeBackgroundFormatting();
      }
      HoldingScrollUpdate();
    }
  };
  try {
    // The reader works on a local copy, and what it leaves there is taken over only under
    // vpoAutoLineBreak. Otherwise the CR LF set above stays.
    TvpsLineBreak lineBreak = TvpsLineBreak(fLineBreak);
    Read(lineBreak);
    if (fOptions.contains(vpoAutoLineBreak)) fLineBreak = TVexaLineBreak(lineBreak);
    read = true;
  } catch (...) {
    if (life.Alive()) finish();
    throw;
  }
  finish();
  if (!read || !life.Alive()) return;
  Change();
  if (!life.Alive()) return;
  NotifyListeners(fNotifyList, vpeNewContent);
}

void TVexapad::HoldingScrollUpdate() {
  // The lock is held only around UpdateScrollBars. Both bars are then put at 0 to match the
  // origins that LoadContent has just reset.
  ++fLockedCount;
  UpdateScrollBars();
  --fLockedCount;
  SetScrollPos(getHandle(), SB_VERT, 0);
  SetScrollPos(getHandle(), SB_HORZ, 0);
  UpdateCaret();
}

void TVexapad::SaveToStream(TStream* Stream, bool Ascii) {
  // The flag is set for the length of the call. The scope also takes the life token, since a
  // progress handler runs while saving.
  TFlagScope saving(fSavingContent, LifeToken());
  TNotifyEvent progress;
  if (OnProgress) progress = [this](TObject*) { OnProgress(this); };
  fParagraphs->SaveToStream(Stream, Ascii, fStripStrayCtrlCodes,
                            fOptions.contains(vpoDiscardTrailingSpaces), TvpsLineBreak(fLineBreak),
                            progress, Integer(fProgressInterval));
}

// --- Reading the text again ------------------------------------------------------------------

void TVexapad::ReloadText(const std::function<void()>& Switch, bool DiscardTrailingSpaces) {
  // Writes the text to memory under the old settings, runs Switch, and reads it back under the new
  // ones. Whatever the stream does not carry is collected first and put back afterwards:
  // navigators, selection direction, paragraph looks, the application's regions and the modified
  // flag.
  TParagraphsList& pars = *fParagraphs;
  const bool modified = fModified;

  // Positions by paragraph and offset: a reload keeps the paragraphs, trailing blanks aside.
  struct TKept {
    TVexaNavigator* Nav;
    Integer Par;
    Integer Offset;
    // The paragraph's length before the reload. An offset beyond it stands between CR and LF,
    // which could not be told from the new length once trailing blanks are gone.
    Integer OldLength;
  };
  std::vector<TKept> navs;
  for (TVexaNavigator* nav : fNavigators)
    if (nav != nullptr)
      navs.push_back({nav, nav->getParNumber(), nav->getParOffset(),
                      GetParLength(*pars.getParPointers(nav->getParNumber()))});
  const bool caretAtStart = fcp == fSelStart;
  struct TParLook {
    TColor Back;
    TColor Fore;
    bool NoWrap;
    bool Hidden;
    TBlockStates Blocks;
  };
  std::vector<TParLook> looks;
  looks.reserve(std::size_t(pars.getCount()));
  // The application's attribute regions: the parsers make the others again.
  struct TUserRegion {
    Integer StartPar, StartOffset, StopPar, StopOffset;
    DynInfoRec Code;
  };
  std::vector<TUserRegion> regions;
  bool open = false;
  for (Integer i = 0; i < pars.getCount(); ++i) {
    const ParInfo& par = *pars.getParPointers(i);
    looks.push_back({vpsGetParBackgnd(par), vpsGetParForegnd(par), par.ParState.contains(vppNoWrap),
                     par.ParState.contains(vppHidden), par.BlockState});
    for (Integer k = 0; k < GetDynCount(par); ++k) {
      const DynInfoRec& code = CodeAt(par, k);
      // Any code ends the region before it, whoever laid it. An application code at paragraph 2,
      // offset 4, followed by a code at paragraph 3, offset 0, is kept as the span between those
      // two places.
      if (open) {
        regions.back().StopPar = i;
        regions.back().StopOffset = code.DynOffset;
        open = false;
      }
      // Holds only when the start bit is the sole one set among DynParsedBits, which leaves out
      // the codes the parsers make.
      if ((code.DynStyle & DynParsedBits) == DynStartBit) {
        regions.push_back({i, code.DynOffset, i, code.DynOffset, code});
        open = true;
      }
    }
  }
  if (open) {
    regions.back().StopPar = pars.getCount() - 1;
    // Stands for the end of the last paragraph, however long it is after the reload, since mapped
    // clamps it to the length.
    regions.back().StopOffset = MaxInt;
  }

  // Written as it is read now (no code pairs stripped), read back as the switch says.
  TMemoryStream stream;
  const Integer oldTextLen = pars.fTextLen;
  pars.SaveToStream(&stream, false, false, DiscardTrailingSpaces, psbCRLF, nullptr, 0);
  // Must run between the save and the load: earlier, the old text would be written under the new
  // settings; later, it would be read back under the old ones.
  Switch();
  stream.setPosition(0);
  // Repeats the steps of the editor's own CleanUp except for clearing undo, which is decided below
  // by comparing text lengths.
  pars.CleanUp();
  for (TVexaNavigator* nav : fNavigators)
    if (nav != nullptr) nav->Invalidate();
  TvpsLineBreak lineBreak = psbCRLF;
  pars.LoadFromStream(&stream, false, fNull, DiscardTrailingSpaces, lineBreak, nullptr, 0);
  // Undo entries name positions and texts of the old text: they hold while the reload only
  // reads the same characters anew (trailing blanks go, nothing else does).
  if (pars.fTextLen != oldTextLen) ClearUndo();

  const bool samePars = pars.getCount() == Integer(looks.size());
  if (samePars) {
    // The same paragraphs: their colours, wrap states and blocks (collapsed ones stay so).
    Integer visible = 0;
    for (Integer i = 0; i < pars.getCount(); ++i) {
      ParInfo& par = *pars.getParPointers(i);
      const TParLook& look = looks[std::size_t(i)];
      if (look.Back != vpsGetParBackgnd(par)) vpsSetParBackgnd(par, look.Back);
      if (look.Fore != vpsGetParForegnd(par)) vpsSetParForegnd(par, look.Fore);
      if (look.NoWrap) par.ParState.include(vppNoWrap);
      if (look.Hidden) par.ParState.include(vppHidden);
      par.BlockState = look.Blocks;
      // Hidden paragraphs take no visible lines. Paragraphs of 2, 3 and 1 lines with the middle
      // one hidden start at 0, 2 and 2 and give a total of 3.
      pars.setStartLine(i, visible);
      if (!look.Hidden) visible += GetLineCount(par);
    }
    pars.fVisibleLineCount = visible;
  }
  auto mapped = [&](Integer Par, Integer Offset) {
    const Integer p = std::clamp(Par, Integer(0), pars.getCount() - 1);
    const ParInfo& par = *pars.getParPointers(p);
    return getPargrphOffset(p) + std::clamp(Offset, Integer(0), GetParLength(par));
  };
  for (const TKept& k : navs) {
    const Integer p = std::clamp(k.Par, Integer(0), pars.getCount() - 1);
    const ParInfo& par = *pars.getParPointers(p);
    // An offset between CR and LF stays there; one in discarded blanks moves to the end.
    const Integer len = GetParLength(par);
    // In a paragraph that shrinks from 10 to 7 characters, offset 9 becomes 7, while 11, between
    // CR and LF, becomes 8. The last paragraph has no break, so there the offset is simply cut to
    // the length.
    Integer off = std::max(k.Offset, Integer(0));
    if (off > k.OldLength && p < pars.getCount() - 1)
      off = len + 1;
    else
      off = std::min(off, len);
    k.Nav->Invalidate();
    k.Nav->setPos(getPargrphOffset(p) + off);
  }
  fcp = caretAtStart ? fSelStart : fSelStop;
  // The sign follows which end fcp points to: with ends at 10 and 15 the length is 5 when it is
  // fSelStart and -5 when it is fSelStop.
  fSelLen = caretAtStart ? fSelStop->getPos() - fSelStart->getPos()
                         : fSelStart->getPos() - fSelStop->getPos();
  fMaxLineWidth = 0;
  fMaxLineNumber = -1;
  if (HasHighlighting()) ReApplyKeywords();
  // Laid after the keywords so that the application's regions end up on top. When the paragraph
  // count has changed they are dropped, because their paragraph numbers could name other text.
  if (samePars && !regions.empty()) {
    TVexaNavigator a, b;
    a.AttachScratch(this);
    b.AttachScratch(this);
    for (const TUserRegion& r : regions) {
      const Integer from = mapped(r.StartPar, r.StartOffset);
      const Integer to = mapped(r.StopPar, r.StopOffset);
      // A region that lay wholly in discarded blanks has nothing left to cover.
      if (to <= from) continue;
      a.setPos(from);
      b.setPos(to);
      SetDynStyleP(&pars, &a, &b, r.Code, true, false);
    }
    a.DetachScratch();
    b.DetachScratch();
  }
  Reformat();
  // Put back after the reformat, because reading the same text again is not an edit by the user.
  fModified = modified;
  pars.fModified = false;
  if (DisplayLive()) {
    fLayout.TopOrigin = fDisplayTop->getVisibleLineNumber() * std::max(fLayout.LineHeight, Integer(1));
    UpdateScrollBars();
    UpdateCaret();
    RefreshView();
  }
  // As after a load: the lines and attributes are new.
  TLifeToken life = LifeToken();
  NotifyListeners(fNotifyList, vpeNewContent);
  if (life.Alive()) Change();
}

}  // namespace vp
