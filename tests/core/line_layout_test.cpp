// One layout rule: a line laid out by the formatter measures the same where the navigators
// measure it (and painting draws it), under every alignment, wrap mode and tab setting — the
// extent from its first character to its last equals the width the formatter gave it — and
// pixel positions and character positions map onto each other both ways.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/support/ControlFixture.h"

using namespace vp;
using namespace vptest;

namespace {

// Words of letters (no kerning pair among them), blanks, tabs and wrap characters.
UnicodeString RandomParagraph(std::mt19937& Rng) {
  static const char16_t* const pieces[] = {u"a",  u"bb", u"mmm", u"fi", u"klj", u" ", u" ",
                                           u"  ", u"\t", u"-",  u"W",  u"wwwwwwwwwwwww"};
  UnicodeString s;
  const int n = std::uniform_int_distribution<int>(0, 40)(Rng);
  for (int i = 0; i < n; ++i)
    s += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(Rng)];
  return s;
}

bool IsBlank(Char C) { return C == u' ' || C == u'\t'; }

struct TLayoutCase {
  const char* Name;
  TAlignment Alignment;
  bool WordWrap;
  const char16_t* WrapChars;
  bool Justified;
};

class LineLayoutTest : public ControlFixture {
 protected:
  // Formats every paragraph and checks each line's extent and its round trips.
  void CheckEveryLine() {
    TParagraphsList& pars = Pars();
    Integer rsw = 0, kern = 0;
    for (Integer p = 0; p < pars.getCount(); ++p)
      ReformatParP(*Memo, Memo->MeasureCanvas(), true, Memo->LayoutWidth(), nullptr, p, 0, true,
                   rsw, kern);
    RecountLines();
    const TLayoutSettings& layout = Memo->getLayout();
    TVexaNavigator* nav = NewNav();
    for (Integer p = 0; p < pars.getCount(); ++p) {
      const ParInfo& par = Par(p);
      for (Integer k = 0; k < GetLineCount(par); ++k) {
        SCOPED_TRACE(testing::Message() << "paragraph " << p << " line " << k);
        const LineInfo line = Line(p, k);
        // A line's width leaves out the blanks it wraps at; the paragraph's last line does not
        // wrap.
        const bool lastLine = k == GetLineCount(par) - 1;
        Integer last = line.Stop;
        while (!lastLine && last > line.Start && IsBlank(par.ParText[last - 1])) --last;
        nav->setParNumber(p);
        nav->setParLine(k);
        const Integer x0 = nav->getDisplayX();
        EXPECT_EQ(x0, LineLeftEdge(layout, Memo->LayoutWidth(), line) - layout.LeftOrigin);
        nav->setCol(last - line.Start);
        const Integer extent = nav->getDisplayX() - x0;
        if (LineIsJustified(layout, line) && line.Spaces > 0)
          EXPECT_EQ(extent, Memo->LayoutWidth() - layout.LeftMargin - layout.RightMargin);
        else
          EXPECT_EQ(extent, line.LineWidth);
        // Every character boundary of the line is found again at its own pixel position, but
        // the one before a character without width (a tab without stops), which shares the
        // boundary after it.
        Integer previousX = MinInt;
        for (Integer c = line.Stop - line.Start; c >= 0; --c) {
          nav->setParNumber(p);
          nav->setParLine(k);
          nav->setCol(c);
          if (nav->getParLine() != k) continue;  // the line's end is the next line's start
          const TPoint at = nav->getDisplayPos();
          const bool zeroWidth = at.X == previousX;
          previousX = at.X;
          if (zeroWidth) continue;
          nav->setDisplayPos(at);
          EXPECT_EQ(nav->getParNumber(), p);
          EXPECT_EQ(nav->getParLine(), k);
          EXPECT_EQ(nav->getCol(), c) << "x " << at.X;
        }
        if (HasFailure()) return;
      }
    }
  }
};

TEST_F(LineLayoutTest, NavigatorsMeasureLinesAsTheFormatterLaidThemOut) {
  const TLayoutCase layouts[] = {
      {"no wrap, left", taLeftJustify, false, u"", false},
      {"no wrap, right", taRightJustify, false, u"", false},
      {"no wrap, centred", taCenter, false, u"", false},
      {"wrap, left", taLeftJustify, true, u"", false},
      {"wrap, right", taRightJustify, true, u"", false},
      {"wrap, centred", taCenter, true, u"", false},
      {"wrap at hyphens, centred", taCenter, true, u"-", false},
      {"wrap, justified", taLeftJustify, true, u"", true},
      {"wrap at hyphens, justified right", taRightJustify, true, u"-", true},
  };
  const Integer tabSettings[] = {4, 1, -40, 0};
  std::mt19937 rng(20261221);
  for (const TLayoutCase& l : layouts) {
    for (Integer tabs : tabSettings) {
      SCOPED_TRACE(testing::Message() << l.Name << ", tabs " << tabs);
      Memo->Layout.Alignment = l.Alignment;
      Memo->Layout.WordWrap = l.WordWrap;
      Memo->Layout.WordWrapChars = l.WrapChars;
      Memo->Layout.Justified = l.Justified;
      Memo->Layout.TabStops = tabs;
      Memo->Layout.LeftOrigin = tabs == 1 ? 13 : 0;
      for (int round = 0; round < 4; ++round) {
        UnicodeString text;
        for (int p = 0; p < 12; ++p) text += (p > 0 ? u"\r\n" : u"") + RandomParagraph(rng);
        LoadText(text);
        CheckEveryLine();
        if (HasFailure()) return;
      }
    }
  }
}

// The example of a right-aligned and a centred line with a tab: 10-pixel characters, tabs of
// four spaces. The formatter gives "ab\tc" 50 pixels; the navigator measures the same.
TEST_F(LineLayoutTest, ATabInAnAlignedLineMeasuresAsTheFormatterCountedIt) {
  tk::headless::FakeFonts().RegisterFace(tk::headless::TFakeFace::FixedPitchFace(u"Mono 10", 10));
  Memo->getFont()->setName(u"Mono 10");
  Memo->getAltFont()->setName(u"Mono 10");
  Memo->UpdateFontDependantFields();
  ASSERT_EQ(Memo->Layout.SpaceWidth, 10);
  Memo->Layout.TabStops = 4;
  Memo->Layout.WordWrap = false;
  for (TAlignment a : {taLeftJustify, taRightJustify, taCenter}) {
    SCOPED_TRACE(int(a));
    Memo->Layout.Alignment = a;
    LoadText(u"ab\tc");
    Integer rsw = 0, kern = 0;
    const TReformatResult r =
        ReformatParP(*Memo, Memo->MeasureCanvas(), true, Memo->LayoutWidth(), nullptr, 0, 0, true,
                     rsw, kern);
    EXPECT_EQ(r.WidestLine, 50);
    TVexaNavigator* nav = NewNav(0);
    const Integer x0 = nav->getDisplayX();
    nav->setPos(4);
    EXPECT_EQ(nav->getDisplayX() - x0, 50);
  }
}

}  // namespace
