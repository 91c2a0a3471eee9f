// Formatting a paragraph partly against formatting it whole: edits through the store's
// insertion, each followed by the formatter's rebuild from the edited line (stopping where the
// new lines fall back into step with the old ones), must leave the lines a rebuild from scratch
// gives, field by field, under the layouts the bytes choose: word wrap or none, column wrap,
// tab stops, alignments, justification, word-wrap characters, static styles and attribute codes
// that change the font, on the headless fake faces.
//
// Input: layout bytes, the paragraph's text, codes, then the edits.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Formatter.h"
#include "support/Editor.h"
#include "support/FuzzInput.h"

using namespace vp;
using namespace vpfuzz;

namespace {

struct TFormatResult {
  Integer StartLine = 0;
  Integer StopLine = 0;
  Integer LinesChange = 0;
  Integer LineCount = 0;
};

// The first changed line in the result is the one the formatter reports, which may differ from the
// StartLine asked for. The values left in rsw and kern are dropped.
TFormatResult Format(TEditorHost& Host, Integer Width, Integer StartLine, bool Complete) {
  TFormatResult r;
  r.StartLine = StartLine;
  Integer rsw = 0, kern = 0;
  const TReformatResult f = ReformatParP(*Host.Memo, Host.Memo->getCanvas(), true, Width, nullptr,
                                         0, StartLine, Complete, rsw, kern);
  r.StartLine = f.FirstChanged;
  r.StopLine = f.LastWritten;
  r.LinesChange = f.LinesChange;
  r.LineCount = f.LineCount;
  return r;
}

// The lines are copied out, because the next Format rewrites those in the paragraph. The
// comparisons of before, partial and scratch rely on these being separate snapshots.
std::vector<LineInfo> Lines(TEditorHost& Host) {
  TLinesList view;
  view.LLPar = &Host.Par(0);
  std::vector<LineInfo> out;
  for (Integer i = 0; i < view.getCount(); ++i) out.push_back(view.getItems(i));
  return out;
}

// Single units are drawn, so the surrogate pair can be picked in halves, and a repeated unit comes
// up more often: four spaces to one tab. There is no CR or LF, which keeps the text in paragraph
// 0, the one paragraph looked at here.
const char16_t Pieces[] = u"aaiiwwmmAVAVW@--\t    \x02\x01\x04\x15\xD83D\xDE00\xDC00.,";

UnicodeString RandomText(TFuzzInput& In, int N) {
  UnicodeString s;
  // The upper bound is inclusive and the array ends in a NUL, hence the 2: a literal of two units
  // has three elements and is indexed 0 to 1.
  for (int i = 0; i < N; ++i) s += Pieces[In.Int(0, int(sizeof(Pieces) / sizeof(Pieces[0])) - 2)];
  return s;
}

std::string Describe(const LineInfo& L) {
  return "[" + std::to_string(L.Start) + "," + std::to_string(L.Stop) + ") width " +
         std::to_string(L.LineWidth) + " total " + std::to_string(L.TotalWidth) + " spaces " +
         std::to_string(L.Spaces) + " justify " + std::to_string(L.JustifyStart) + " style " +
         std::to_string(L.StartAttrib.toInt()) + " codes " + std::to_string(L.StartDynNb);
}

// Covers the same fields that Describe prints, so the failure message shows whatever differs. A
// field added to one belongs in the other too.
bool SameLine(const LineInfo& A, const LineInfo& B) {
  return A.Start == B.Start && A.Stop == B.Stop && A.LineWidth == B.LineWidth &&
         A.TotalWidth == B.TotalWidth && A.Spaces == B.Spaces && A.JustifyStart == B.JustifyStart &&
         A.StartAttrib == B.StartAttrib && A.StartDynNb == B.StartDynNb;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TEditorHost host;
  TFuzzInput in(Data, Size);
  TVexapad& memo = *host.Memo;

  static const Integer columnWraps[] = {0, 0, 7, 3, 1, -50, 40};
  static const Integer tabStops[] = {4, 8, -30, -5, 0, 1, 3};
  static const char16_t* const wrapChars[] = {u"", u"-", u"-w", u".,", u"\t"};
  static const Integer widths[] = {1, 20, 37, 90, 160, 0, 400};
  // Bits 0 and 1 choose the two faces, bit 2 bold, bit 3 static styles and bit 5 justification.
  // Bit 4 works the other way round and switches word wrap off. The top two bits give the
  // alignment, with 3 folding back to 0, so 0xD0 means alignment 0 without wrap.
  const std::uint8_t layout = in.Byte();
  const std::uint8_t more = in.Byte();
  memo.getFont()->setName((layout & 1) ? MonoFace : PropFace);
  memo.getAltFont()->setName((layout & 2) ? MonoFace : PropFace);
  memo.getFont()->setStyle((layout & 4) ? TFontStyles{fsBold} : TFontStyles{});
  // Comes after the faces and the style are set, so that what depends on the fonts follows this
  // input's fonts and not those of the input before.
  memo.UpdateFontDependantFields();
  memo.setStaticFormat((layout & 8) != 0);
  memo.setWordWrap((layout & 16) == 0);
  memo.setJustified((layout & 32) != 0);
  memo.setAlignment(TAlignment((layout >> 6) % 3));
  // Both tables are indexed from the same byte: 20 gives column wrap entry 6, which is 40, and tab
  // stop entry 2, which is -30.
  memo.setColumnWrap(columnWraps[more % 7]);
  memo.setTabStops(tabStops[(more >> 3) % 7]);
  memo.setWordWrapChars(wrapChars[in.Int(0, 4)]);
  const Integer width = widths[in.Int(0, 6)];

  host.LoadText(RandomText(in, in.Int(0, 300)));
  host.RecountLines();
  for (int n = in.Int(0, 3); n > 0; --n) {
    // Attribute codes that change the font, in offset order.
    const Integer len = GetParLength(host.Par(0));
    DynInfoRec d;
    // The last code aims at two thirds of the text and those before it at one third, each moved on
    // by up to 3 and capped at the end. With 30 characters and three codes, the bases are 10, 10
    // and 20.
    d.DynOffset = std::min(len, (n == 1 ? 2 : 1) * len / 3 + in.Int(0, 3));
    d.DynStyle = Byte(DynStartBit | (in.Byte() & 0x23));
    d.Level = -1;
    ParInfo& par = host.Par(0);
    const Integer k = GetDynCount(par);
    // Codes must stay sorted by offset, so one that would land before its predecessor is skipped:
    // after a code at 12, one at 10 is dropped. Equal offsets are allowed.
    if (k > 0 && DynCodesOf(par)[k - 1].DynOffset > d.DynOffset) continue;
    // The count grows first, so that slot k exists when it is written.
    SetDynCount(par, k + 1);
    OwnDynCodes(par).Set(k, d);
  }
  // A whole format gives the first edit a complete set of lines to start from.
  Format(host, width, 0, true);

  TParagraphsList& list = host.Pars();
  TVexaNavigator* nav1 = new TVexaNavigator(&memo);
  TVexaNavigator* nav2 = new TVexaNavigator(&memo);
  for (int step = 0; step < 60 && !in.Empty(); ++step) {
    const Integer len = GetParLength(host.Par(0));
    const Integer from = in.Int(0, len);
    const Integer to = std::min<Integer>(len, from + in.Int(0, 6));
    const UnicodeString inserted = RandomText(in, in.Int(0, 4));
    // Copied before the edit, because the failure messages are built after the paragraph has
    // changed.
    const UnicodeString oldText = ParString(host.Par(0));
    auto what = [&] {
      return "step " + std::to_string(step) + ": replacing " + std::to_string(from) + ".." +
             std::to_string(to) + " by \"" + Show(inserted) + "\" in \"" + Show(oldText) + "\"";
    };
    const std::vector<LineInfo> before = Lines(host);

    // The edit as the modification pipeline makes it, then the rebuild from its line.
    list.fModStartLine = list.fTrueLineCount;
    // A start past the last paragraph and a stop of -1 make an empty range, so nothing of the
    // previous step is left in it when the edit is recorded.
    list.fModStartPar = list.getCount();
    list.fModStopPar = -1;
    // The formatting at the end of the previous step rebuilt the lines, so the caches are dropped
    // before the navigators move.
    nav1->Invalidate();
    nav2->Invalidate();
    nav1->setPos(from);
    nav2->setPos(to);
    Integer lengthChange = 0, linesChange = 0;
    bool removedDyn = false;
    InsertBuf(list, inserted.c_str(), *nav1, *nav2, false, false, lengthChange, linesChange,
              removedDyn);
    // The recorded line counts over the whole store, while the formatter wants one counted from
    // the paragraph's first line.
    const Integer line = list.fModStartLine - list.getStartLine(0);
    const TFormatResult r = Format(host, width, line, !list.fNoCompleteFormat);
    const std::vector<LineInfo> partial = Lines(host);

    FUZZ_CHECK(r.LineCount == Integer(partial.size()), what() + ": line count " +
                                                      std::to_string(r.LineCount) + " reported, " +
                                                      std::to_string(partial.size()) + " made");
    // Lines before the reported start must still begin and end where they did before the edit.
    // Their other fields are covered by the comparison with the scratch lines further down.
    for (Integer i = 0; i < r.StartLine && i < Integer(partial.size()); ++i)
      FUZZ_CHECK(i < Integer(before.size()) && partial[std::size_t(i)].Start == before[std::size_t(i)].Start &&
                partial[std::size_t(i)].Stop == before[std::size_t(i)].Stop,
            what() + ": line " + std::to_string(i) + " before the reported start " +
                std::to_string(r.StartLine) + " changed");

    // This also replaces the lines in the store, so partial had to be copied before it, and the
    // next step's edit starts from the scratch lines.
    const TFormatResult full = Format(host, width, 0, true);
    const std::vector<LineInfo> scratch = Lines(host);
    // The count being replaced is the one the partial rebuild left, so any change means that
    // rebuild made too many or too few lines.
    FUZZ_CHECK(full.LinesChange == 0, what() + ": formatting from scratch changed the line count by " +
                                     std::to_string(full.LinesChange));
    // Must come before the loop below, which indexes partial by the size of scratch.
    FUZZ_CHECK(partial.size() == scratch.size(), what() + ": " + std::to_string(partial.size()) +
                                                " lines, from scratch " +
                                                std::to_string(scratch.size()));
    for (std::size_t i = 0; i < scratch.size(); ++i)
      FUZZ_CHECK(SameLine(partial[i], scratch[i]), what() + ": line " + std::to_string(i) + " " +
                                                  Describe(partial[i]) + ", from scratch " +
                                                  Describe(scratch[i]));
    // Lines chain from 0 to the paragraph's end, none empty unless it is the only one.
    Integer at = 0;
    // Carries the previous line's stop forward: stops of 5, 9 and 14 require starts of 0, 5 and 9.
    // After the loop it holds the last stop, which is checked against the paragraph's length.
    for (std::size_t i = 0; i < scratch.size(); ++i) {
      FUZZ_CHECK(scratch[i].Start == at, what() + ": line " + std::to_string(i) + " does not chain");
      FUZZ_CHECK(scratch.size() == 1 || scratch[i].Stop > scratch[i].Start,
            what() + ": empty line " + std::to_string(i));
      FUZZ_CHECK(scratch[i].TotalWidth >= scratch[i].LineWidth,
            what() + ": line " + std::to_string(i) + " narrower in total than its text");
      at = scratch[i].Stop;
    }
    // The test for an empty list comes first because back() needs at least one line.
    FUZZ_CHECK(!scratch.empty() && at == GetParLength(host.Par(0)) &&
              scratch.back().JustifyStart == at,
          what() + ": lines do not end at the paragraph's end");
    // The rebuilds may have changed how many lines the paragraph has, so the store's line numbers
    // are brought up to date before its invariants are checked.
    host.RecountLines();
    host.CheckIntegrity("step " + std::to_string(step));
  }
  // As the host is static, navigators created for this input are deleted before the next one
  // reuses it.
  delete nav1;
  delete nav2;
  return 0;
}
