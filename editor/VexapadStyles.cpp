// Styles an application lays on the text: static style codes around the selection, attribute
// regions of its own, and the dynamic text that carries a range with its attributes.
#include <algorithm>
#include <vector>

#include "core/EditorUpdateLock.h"
#include "core/HighlightCodes.h"
#include "core/KeywordApply.h"
#include "core/VPSupport.h"
#include "editor/Vexapad.h"

namespace vp {

// --- Static styles -------------------------------------------------------------------------------

void TVexapad::SetBold() { ToggleStyle(BoldCode); }
void TVexapad::SetItalic() { ToggleStyle(ItalicCode); }
void TVexapad::SetUnderline() { ToggleStyle(UnderlineCode); }
void TVexapad::SetHighlight() { ToggleStyle(HighlightCode); }
void TVexapad::SetAltFont() { ToggleStyle(AltFontCode); }

// Wraps the selected text in a pair of the same code and replaces the selection with the result in
// one edit. It does nothing unless static formatting is on. Both flags are put back on the normal
// and the failing path, because a flag left set would change how later edits are treated.
void TVexapad::ToggleStyle(Char Code) {
  if (!getStaticFormat()) return;
  const Integer start = fSelStart->getPos();
  const Integer length = fSelLen;
  UnicodeString text(1, Code);
  text += getSelText();
  text += Code;
  const bool check = fNoCheckFormat;
  const bool strip = fInStripCodes;
  fNoCheckFormat = true;
  // An empty selection gets an adjacent pair, which must survive.
  if (length == 0) fInStripCodes = true;
  try {
    UnderUpdateLock(*this, [&] { setSelText(text); });
  } catch (...) {
    fNoCheckFormat = check;
    fInStripCodes = strip;
    throw;
  }
  fNoCheckFormat = check;
  fInStripCodes = strip;
  // The selection afterwards includes both codes and keeps its direction: 3 characters selected at
  // 10 become 5 at 10, and a length of -3 becomes PlaceSelection(15, -5). With nothing selected
  // the position goes between the two codes, so typing continues inside the pair.
  const Integer size = Integer(text.size());
  if (length > 0)
    PlaceSelection(start, size);
  else if (length < 0)
    PlaceSelection(start + size, -size);
  else
    PlaceSelection(start + 1, 0);
}

// --- Attribute regions of the application ------------------------------------------------------

void TVexapad::LayUserCode(TVexaNavigator* Start, TVexaNavigator* Stop, DynInfoRec Code,
                           bool ExtendMods) {
  // Both bounds are read before SetDynStyleP changes the codes, and by min and max, so the two
  // navigators may come in either order.
  const Integer from = std::min(Start->getPos(), Stop->getPos());
  const Integer lastPar = std::max(Start->getParNumber(), Stop->getParNumber());
  SetDynStyleP(fParagraphs.get(), Start, Stop, Code, (Code.DynStyle & DynStartBit) != 0,
               ExtendMods);
  InvalidateNavs(fNavigators, from, lastPar);
}

void TVexapad::SetDynStyle(Integer Start, Integer Stop, TVexaFontStyles Style,
                           bool ContentDependant, Integer Context, TCursor Cursor, TColor Backgnd,
                           TColor Foregnd, bool Collapsible) {
  // The position form borrows the shared navigators ftmpnav1 and ftmpnav2, so whatever they
  // pointed at before the call is lost.
  ftmpnav1->setPos(Start);
  ftmpnav2->setPos(Stop);
  SetDynStyle(ftmpnav1, ftmpnav2, Style, ContentDependant, Context, Cursor, Backgnd, Foregnd,
              Collapsible);
}

void TVexapad::SetDynStyle(TVexaNavigator* Start, TVexaNavigator* Stop, TVexaFontStyles Style,
                           bool ContentDependant, Integer Context, TCursor Cursor, TColor Backgnd,
                           TColor Foregnd, bool Collapsible) {
  DynInfoRec code;
  // The mask lets only the low six bits of the style set through, so that no higher bit can pass
  // for a flag: a set of 0x45 contributes 0x05.
  code.DynStyle = Byte(DynStartBit | (Style.toInt() & 0x3F) | (ContentDependant ? DynContentBit : 0));
  code.Level = -1;
  if (Collapsible) code.CollpsState += vpdCollapsible;
  code.Context = Context;
  code.Cursor = Cursor;
  code.Backgnd = Backgnd;
  code.Foregnd = Foregnd;
  LayUserCode(Start, Stop, code, true);
  // Under an update lock the region is laid at once, but the modifications are not ended here.
  if (fLockedCount == 0) EndModifications();
}

// Does nothing when no attribute is in force at Pos. With codes at 5 and 12 and Pos at 7, the
// default record is laid over 5 to 12, so the whole region goes and not just the part after Pos.
void TVexapad::ClearStyle(Integer Pos) {
  ftmpnav1->setPos(Pos);
  if ((ftmpnav1->getDynAttr().DynStyle & DynStartBit) == 0) return;
  UnderUpdateLock(*this, [&] {
    ftmpnav1->ExpandAllLevels();
    // From the code that starts the attribute to the next code, or the end of the text.
    ftmpnav1->RightOfDyn();
    if (ftmpnav1->BackToDyn(0)) {
      ftmpnav2->Assign(*ftmpnav1);
      ftmpnav2->AdvanceDyn();
      if (!ftmpnav2->ForwardToDyn(getCharCount())) ftmpnav2->setPos(getCharCount());
      LayUserCode(ftmpnav1, ftmpnav2, DynInfoRec{}, true);
    }
  });
}

void TVexapad::ClearStyleRange(Integer FromRange, Integer ToRange) {
  // The bounds may come in either order. Clearing begins at FromRange itself, and only the end can
  // move. With regions 5 to 12 and 20 to 30 and a range of 8 to 22, the plain record covers 8 to
  // 30, and 5 to 8 keeps its attribute.
  if (ToRange < FromRange) std::swap(FromRange, ToRange);
  UnderUpdateLock(*this, [&] {
    ftmpnav1->setPos(FromRange);
    ftmpnav2->setPos(FromRange);
    const Integer to = std::clamp(ToRange, Integer(0), getCharCount());
    Integer end = to;
    // Every region met before the end is cleared whole: the end moves to where the last one
    // stops.
    bool met = (ftmpnav2->getDynAttr().DynStyle & DynStartBit) != 0;
    // The limit is one short of the end, so a code standing exactly at the end does not count as
    // met. AdvanceDyn steps past each code found; without it the search would stop at the same one
    // again.
    while (ftmpnav2->ForwardToDyn(to - 1)) {
      ftmpnav2->ExpandAllLevels();
      met = true;
      ftmpnav2->AdvanceDyn();
    }
    if (met) {
      ftmpnav2->setPos(to);
      ftmpnav2->RightOfDyn();
      if ((ftmpnav2->getDynAttr().DynStyle & DynStartBit) != 0) {
        if (ftmpnav2->ForwardToDyn(getCharCount()))
          end = ftmpnav2->getPos();
        else
          end = getCharCount();
      }
      ftmpnav2->setPos(end);
      // An empty span is left alone, and so is a range in which no attribute was met.
      if (end > FromRange) LayUserCode(ftmpnav1, ftmpnav2, DynInfoRec{}, true);
    }
  });
}

// --- Dynamic text ------------------------------------------------------------------------------
//
// Bytes from the start of the string's characters, little-endian: N (4), 4 unused, then N
// records of 124 bytes (a 58-byte code, 58 unused, its offset from the range start in
// characters at 116, 4 unused), then the range's characters.

namespace {

constexpr std::size_t DynHeaderBytes = 8;
constexpr std::size_t DynRecordBytes = 124;
constexpr std::size_t DynOffsetAt = 116;
// SetDynText measures in two-byte characters, where the header takes 4 and each record 62. One
// record with five characters of text thus makes a string of 4 + 62 + 5 = 71.
constexpr Int64 DynRecordChars = DynRecordBytes / 2;

// Writes byte by byte, so the layout does not depend on the machine's byte order: 258 is stored as
// 2, 1, 0, 0.
void PutU32(std::vector<Byte>& Out, std::size_t At, Cardinal V) {
  for (int i = 0; i < 4; ++i) Out[At + std::size_t(i)] = Byte(V >> (8 * i));
}

Cardinal GetU32(const std::vector<Byte>& In, std::size_t At) {
  Cardinal v = 0;
  for (int i = 0; i < 4; ++i) v |= Cardinal(In[At + std::size_t(i)]) << (8 * i);
  return v;
}

struct TDynRecord {
  DynInfoRec Code;
  // Counted from the start of the range, while the DynOffset inside Code counts from the start of
  // its paragraph.
  Integer Offset;
};

}  // namespace

UnicodeString TVexapad::DynText(Integer Start, Integer Stop) {
  // The empty result is accepted by SetDynText, which then changes nothing.
  if (Start == Stop) return {};
  const Integer lo = std::clamp(std::min(Start, Stop), Integer(0), getCharCount());
  const Integer hi = std::clamp(std::max(Start, Stop), Integer(0), getCharCount());
  TParagraphsList& pars = *fParagraphs;
  std::vector<TDynRecord> records;
  ftmpnav1->setPos(lo);
  // The attribute in force at the lower bound always becomes the first record, so a range that
  // starts in the middle of a region still carries it, and the record count is never zero.
  DynInfoRec first = ftmpnav1->getDynAttr();
  first.DynOffset = 0;
  records.push_back({first, 0});
  // The codes from the lower bound (those at it included) up to the upper one.
  const Integer firstPar = ftmpnav1->getParNumber();
  for (Integer p = firstPar; p < pars.getCount(); ++p) {
    const ParInfo& par = *pars.getParPointers(p);
    const Integer start = getPargrphOffset(p);
    if (start >= hi && p > firstPar) break;
    for (Integer k = 0; k < GetDynCount(par); ++k) {
      // Turns a paragraph offset into a range offset: a code at 5 in a paragraph starting at 8
      // stands at 13, which is 3 in a range from 10. Walking paragraphs and codes in order gives
      // the rising offsets that SetDynText insists on.
      const Integer pos = start + CodeAt(par, k).DynOffset;
      if (pos < lo || pos >= hi) continue;
      records.push_back({CodeAt(par, k), pos - lo});
    }
  }
  const UnicodeString chars = GetTextPart(lo, hi);
  const std::size_t n = records.size();
  std::vector<Byte> bytes(DynHeaderBytes + DynRecordBytes * n + 2 * chars.size(), 0);
  PutU32(bytes, 0, Cardinal(n));
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = DynHeaderBytes + DynRecordBytes * i;
    WriteDynInfoRec(records[i].Code, bytes.data() + at);
    PutU32(bytes, at + DynOffsetAt, Cardinal(records[i].Offset));
  }
  const std::size_t text = DynHeaderBytes + DynRecordBytes * n;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    bytes[text + 2 * i] = Byte(chars[i]);
    bytes[text + 2 * i + 1] = Byte(chars[i] >> 8);
  }
  UnicodeString out(bytes.size() / 2, Char(0));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = Char(bytes[2 * i] | (Char(bytes[2 * i + 1]) << 8));
  return out;
}

void TVexapad::SetDynText(Integer Start, Integer Stop, const UnicodeString& DText) {
  if (DText.empty()) return;
  // Everything is checked before anything changes.
  if (DText.size() < 4) throw EDynTextError();
  std::vector<Byte> bytes(DText.size() * 2);
  for (std::size_t i = 0; i < DText.size(); ++i) {
    bytes[2 * i] = Byte(DText[i]);
    bytes[2 * i + 1] = Byte(DText[i] >> 8);
  }
  // Held in 64 bits, so that multiplying an arbitrary 32-bit count by 62 cannot overflow and slip
  // past the size check.
  const Int64 n = GetU32(bytes, 0);
  if (n < 1 || 4 + DynRecordChars * n > Int64(DText.size())) throw EDynTextError();
  const Int64 length = Int64(DText.size()) - 4 - DynRecordChars * n;
  std::vector<TDynRecord> records;
  records.reserve(std::size_t(n));
  Int64 previous = 0;
  for (Int64 i = 0; i < n; ++i) {
    const std::size_t at = DynHeaderBytes + DynRecordBytes * std::size_t(i);
    const Int64 offset = GetU32(bytes, at + DynOffsetAt);
    // Offsets may repeat but not go back, since each record is later laid over the tail of the one
    // before it. An offset equal to the length is accepted and lays nothing.
    if (offset < previous || offset > length) throw EDynTextError();
    previous = offset;
    records.push_back({ReadDynInfoRec(bytes.data() + at), Integer(offset)});
  }
  const std::size_t textAt = std::size_t(4 + DynRecordChars * n);
  UnicodeString chars(DText.begin() + std::ptrdiff_t(textAt), DText.end());
  // The text is inserted as a null-terminated buffer, so a NUL inside would cut it short and leave
  // the offsets pointing past it.
  if (chars.find(Char(0)) != UnicodeString::npos) throw EDynTextError();
  if (Int64(getCharCount()) - std::abs(Int64(Stop) - Start) + length > MaxInt) throw ETextTooLong();

  // The selection keeps its text: an end after the range moves with it, one inside keeps its
  // distance from the range's start as far as the new text reaches.
  const Integer lo = std::clamp(std::min(Start, Stop), Integer(0), getCharCount());
  const Integer hi = std::clamp(std::max(Start, Stop), Integer(0), getCharCount());
  const Integer savedStart = fSelStart->getPos();
  const Integer savedStop = fSelStop->getPos();
  const Integer savedLength = fSelLen;
  // Starts as the old length, so if the edit fails before the new length is known, restore leaves
  // the saved positions unshifted.
  Integer newLength = hi - lo;
  auto restore = [&] {
    // With a range of 10 to 20 replaced by 4 characters, 5 stays, 12 stays, 17 becomes 14 and 25
    // becomes 19.
    auto map = [&](Integer P) {
      if (P <= lo) return P;
      if (P >= hi) return P + newLength - (hi - lo);
      return lo + std::min(P - lo, newLength);
    };
    const Integer a = map(savedStart);
    const Integer b = map(savedStop);
    if (savedLength < 0)
      PlaceSelection(b, a - b);
    else
      PlaceSelection(a, b - a);
  };
  try {
    UnderUpdateLock(*this, [&] {
      fBlockSelection = false;
      PlaceSelection(lo, hi - lo);
      // Stands inside the replaced range: it ends at the start of the inserted text.
      auto inserted = std::make_unique<TVexaNavigator>(this);
      inserted->setPos(lo);
      SetSelTextBuf(chars.c_str());
      const Integer insStart = inserted->getPos();
      // Measured from where the edit left the selection, not from the size of chars, so the
      // regions are held to what is really in the text.
      const Integer insEnd = fSelStart->getPos();
      newLength = insEnd - lo;
      // Each record runs to the end of the insertion and the next one overrides its tail. Offsets
      // 0, 3 and 7 in ten characters leave regions 0 to 3, 3 to 7 and 7 to 10.
      for (const TDynRecord& r : records) {
        DynInfoRec code = r.Code;
        if (code.DynStyle & DynStartBit) {
          // A starting code is laid with the level SetDynStyle uses and without the content flag,
          // whatever the string said.
          code.Level = -1;
          code.DynStyle &= Byte(~DynContentBit);
        }
        const Integer from = std::min(insStart + r.Offset, insEnd);
        if (from >= insEnd) continue;
        ftmpnav1->setPos(from);
        ftmpnav2->setPos(insEnd);
        LayUserCode(ftmpnav1, ftmpnav2, code, false);
      }
    });
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

}  // namespace vp
