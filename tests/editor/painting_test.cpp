// Painting on the headless framebuffer: what the window shows after edits, selections, scrolls,
// focus changes and option toggles equals a full repaint of the same state; which colour wins
// where; the marks; painting under the lock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "core/StyleCodes.h"
#include "editor/support/ViewFixture.h"
#include "toolkit/gui/Messages.h"

using namespace vp;
using vptest::ViewFixture;

namespace {

class PaintingTest : public ViewFixture {
 protected:
  // The client rows of visible line Line.
  Integer LineTop(Integer Line) const {
    return Line * Memo->getLineHeightRT() - Memo->getTopOrigin();
  }
  Integer Baseline(Integer Line) const { return LineTop(Line) + Memo->getLineBase(); }
  // A picture of Width x Height whose pixel (x, y) is a colour made from x and y.
  static void MakePicture(TPicture& Picture, Integer Width, Integer Height) {
    TBitmap bmp(Width, Height);
    for (Integer y = 0; y < Height; ++y)
      for (Integer x = 0; x < Width; ++x) bmp.getCanvas()->setPixels(x, y, RGB(x * 9 % 256, y * 7 % 256, 77));
    Picture.setGraphic(&bmp);
  }
  static TColor RGB(Integer R, Integer G, Integer B) { return TColor(R | (G << 8) | (B << 16)); }
  // The box of the pixels that differ, empty when none do.
  static std::string Difference(const TRasterImage& A, const TRasterImage& B) {
    if (A.Width() != B.Width() || A.Height() != B.Height()) return "sizes differ";
    Integer l = MaxInt, t = MaxInt, r = -1, b = -1;
    for (Integer y = 0; y < A.Height(); ++y)
      for (Integer x = 0; x < A.Width(); ++x)
        if (A.At(x, y) != B.At(x, y)) {
          l = std::min(l, x);
          t = std::min(t, y);
          r = std::max(r, x);
          b = std::max(b, y);
        }
    if (r < 0) return "";
    return "pixels differ in x " + std::to_string(l) + ".." + std::to_string(r) + ", y " +
           std::to_string(t) + ".." + std::to_string(b);
  }
};

// A random script: every step changes the state the way the library's own entry points do and
// lets the window repaint what they invalidated; the pixels must then be those of a full repaint.
// With and without word wrap, with and without a scrolling background picture.
class PaintingScript : public PaintingTest, public ::testing::WithParamInterface<int> {};

TEST_P(PaintingScript, IncrementalPaintsMatchAFullRepaint) {
  const char* env = std::getenv("VEXAPAD_PAINT_STEPS");
  const int steps = env != nullptr ? std::max(1, std::atoi(env)) : 16;
  TVexapad other(nullptr);  // takes the focus away
  other.SetBounds(500, 0, 50, 50);
  other.HandleNeeded();
  Memo->getKeywords()->AddKeyWord(u"beta", {}, TVexaFontStyles{vfsBold}, 0, crDefault, clYellow,
                                  clBlue);
  Memo->getKeywords()->AddKeyWord(u"gamma", {}, TVexaFontStyles{vfsItalic}, 0, crDefault,
                                  clNone, clRed);
  {
    const int config = GetParam();
    const bool wrap = config % 2 == 0;
    std::mt19937 rng(1234u + unsigned(config));
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    Memo->setWordWrap(wrap);
    Memo->setScrollBars(wrap ? ssVertical : ssBoth);
    Memo->setUpdateMode(umImmediate);
    TPicture picture;
    if (config >= 2) MakePicture(picture, 37, 23);
    Memo->setBackgroundBmp(&picture);
    Memo->ReApplyKeywords();
    Show(Numbered(60, u"alpha beta\tgamma delta epsilon zeta eta theta iota kappa lambda mu nu xi"));
    for (int step = 0; step < steps; ++step) {
      const int what = pick(12);
      SCOPED_TRACE("step " + std::to_string(step) + " kind " + std::to_string(what));
      const Integer pars = Memo->getParagraphCount();
      switch (what) {
        case 0:
          Memo->setParsArray(pick(pars), pick(2) ? u"short beta" : u"x\tgamma beta longer line of words to wrap around once more");
          // What an edit repaints is the modification pipeline's; the view is repainted whole
          // here, and what follows works on the edited lines.
          Memo->Invalidate();
          break;
        case 1:
          Memo->SelectAll();
          break;
        case 2:
          Memo->setSelPar(pick(pars));
          break;
        case 3:
          Memo->setScrollTime(0);
          Memo->setTopOrigin(pick(1500));
          break;
        case 4:
          Memo->setScrollTime(pick(2) ? 30 : -20);
          if (pick(2))
            Memo->setTopOrigin(Memo->getTopOrigin() + pick(200) - 100);
          else
            Memo->setLeftOrigin(pick(60));
          Memo->setScrollTime(0);
          break;
        case 5: {
          static const Word codes[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_TOP, SB_BOTTOM};
          Memo->Perform(pick(3) ? WM_VSCROLL : WM_HSCROLL, codes[pick(6)]);
          break;
        }
        case 6:
          SetFocus(pick(2) ? Memo->getHandle() : other.getHandle());
          break;
        case 7: {
          TVexapadOptions o = Memo->getOptions();
          const TVexapadOption flip = pick(2) ? vpoWindowsSelColors : vpoFullLineSelect;
          o = o.contains(flip) ? o - flip : o + flip;
          Memo->setOptions(o);
          break;
        }
        case 8:
          Memo->setParagraphsBackground(pick(pars), pick(2) ? clNone : clAqua);
          break;
        case 9:
          Memo->setSelBackColor(pick(2) ? clNavy : clGreen);
          break;
        case 10:
          Memo->setHideSelection(pick(2) != 0);
          break;
        case 11:
          Memo->setSelLine(pick(Memo->getLineCount()));
          Memo->ScrollInView();
          break;
      }
      Settle();
      const TRasterImage shown = Pixels();
      ASSERT_EQ(Difference(shown, FreshPixels()), "");
      Memo->CheckIntegrity();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WrapAndPicture, PaintingScript, ::testing::Values(0, 1, 2, 3));

// Which colour a run's text and background get, strongest first: the selection (colour mode,
// focused), the attribute's own colours (the paragraph's foreground and, with
// vpoKeepParBackgnd, its background above them), highlight, the paragraph's colours, the
// background picture, the control's colour.
TEST_F(PaintingTest, RunColoursFollowTheirPrecedence) {
  struct Case {
    const char* Name;
    std::function<void(PaintingTest&)> Setup;
    TColor Text;  // -1: the font's colour
    TColor Back;  // -1: the control's colour; -2: the picture
  } cases[] = {
      {"plain", [](PaintingTest&) {}, -1, -1},
      {"paragraph colours",
       [](PaintingTest& t) {
         t.Memo->setParagraphsForeground(0, clRed);
         t.Memo->setParagraphsBackground(0, clLime);
       },
       clRed, clLime},
      {"attribute colours",
       [](PaintingTest& t) {
         DynInfoRec d = vptest::MakeCode(0);
         d.Foregnd = clBlue;
         d.Backgnd = clYellow;
         t.AddCode(0, d);
       },
       clBlue, clYellow},
      {"attribute under paragraph colours",
       [](PaintingTest& t) {
         DynInfoRec d = vptest::MakeCode(0);
         d.Foregnd = clBlue;
         d.Backgnd = clYellow;
         t.AddCode(0, d);
         t.Memo->setParagraphsForeground(0, clRed);
         t.Memo->setParagraphsBackground(0, clLime);
       },
       clRed, clYellow},
      {"paragraph background kept",
       [](PaintingTest& t) {
         DynInfoRec d = vptest::MakeCode(0);
         d.Backgnd = clYellow;
         d.Foregnd = clNone;
         t.AddCode(0, d);
         t.Memo->setParagraphsBackground(0, clLime);
         t.Memo->setOptions(t.Memo->getOptions() + vpoKeepParBackgnd);
       },
       -1, clLime},
      {"attribute colours both 0 change nothing",
       [](PaintingTest& t) { t.AddCode(0, vptest::MakeCode(0)); }, -1, -1},
      {"highlight",
       [](PaintingTest& t) {
         t.Memo->setHighlightColor(clMaroon);
         t.Memo->setHighlightBackgnd(clSilver);
         t.AddCode(0, vptest::MakeCode(0, 1 << vfsHighlight));
       },
       clMaroon, clSilver},
      {"highlight over the paragraph",
       [](PaintingTest& t) {
         t.AddCode(0, vptest::MakeCode(0, 1 << vfsHighlight));
         t.Memo->setParagraphsForeground(0, clGreen);
         t.Memo->setHighlightColor(clMaroon);
         t.Memo->setHighlightBackgnd(clSilver);
       },
       clMaroon, clSilver},
      {"selection over everything",
       [](PaintingTest& t) {
         DynInfoRec d = vptest::MakeCode(0, 1 << vfsHighlight);
         d.Foregnd = clBlue;
         d.Backgnd = clYellow;
         t.AddCode(0, d);
         t.Memo->setParagraphsBackground(0, clLime);
         t.Memo->setOptions(t.Memo->getOptions() + vpoWindowsSelColors);
         t.Memo->setSelBackColor(clNavy);
         t.Memo->setSelTextColor(clWhite);
         SetFocus(t.Memo->getHandle());
         t.Memo->SelectAll();
       },
       clWhite, clNavy},
      {"hidden selection unfocused",
       [](PaintingTest& t) {
         t.Memo->setOptions(t.Memo->getOptions() + vpoWindowsSelColors);
         t.Memo->setSelBackColor(clNavy);
         SetFocus(0);
         t.Memo->SelectAll();
       },
       -1, -1},
      {"picture",
       [](PaintingTest& t) {
         TPicture p;
         MakePicture(p, 64, 64);
         t.Memo->setBackgroundBmp(&p);
       },
       -1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->setOptions(DefaultVexapadOptions);
    Memo->getFont()->setColor(clBlack);
    Memo->setColor(clWhite);
    TPicture none;
    Memo->setBackgroundBmp(&none);
    Show(u"HHHH HHHH\r\nnext");
    c.Setup(*this);
    Memo->Invalidate();
    Settle();
    const Integer x = Memo->getLeftMargin() + 2;
    const Integer text = ColorOfPixel(Pixels().At(x, Baseline(0) - 2));
    const Integer back = ColorOfPixel(Pixels().At(x, LineTop(0)));
    const TColor wantText = c.Text == -1 ? ResolveRgb(clBlack) : ResolveRgb(c.Text);
    EXPECT_EQ(text, wantText);
    if (c.Back == -2) {
      // The picture moves with the text: pixel (x, y) of the window shows (x, y) of the tile.
      EXPECT_EQ(back, ResolveRgb(RGB(x * 9 % 256, LineTop(0) * 7 % 256, 77)));
    } else {
      EXPECT_EQ(back, c.Back == -1 ? ResolveRgb(clWhite) : ResolveRgb(c.Back));
    }
  }
}

TEST_F(PaintingTest, MarksAndLines) {
  Memo->setColor(clWhite);
  Memo->setTabStops(-40);
  Show(u"\tHH\r\nlast");
  const Integer lh = Memo->getLineHeightRT();
  const Integer lm = Memo->getLeftMargin();
  // A tab ends at the next multiple of 40 pixels from the text's start.
  EXPECT_EQ(PixelAt(lm + 39, Baseline(0) - 2), ResolveRgb(clWhite));
  EXPECT_NE(PixelAt(lm + 40, Baseline(0) - 2), ResolveRgb(clWhite));
  // The end-of-text mark below the last line, in its pen's colour; none for a pen of -1.
  const Integer markY = Memo->getEndOfTextMark()->getWidth() / 2 + 2 * lh;
  EXPECT_EQ(PixelAt(100, markY), ResolveRgb(clRed));
  Memo->getEndOfTextMark()->setColor(-1);
  Settle();
  EXPECT_EQ(PixelAt(100, markY), ResolveRgb(clWhite));
  // The right line at 20 space widths, scrolled with the text.
  Memo->setRightLinePos(20);
  Settle();
  const Integer rx = lm + 20 * Memo->getSpaceWidth();
  EXPECT_EQ(PixelAt(rx, 200), ResolveRgb(clGray));
  EXPECT_EQ(PixelAt(rx + 1, 200), ResolveRgb(clWhite));
}

TEST_F(PaintingTest, StyleCodesAloneDrawOnlyTheBackground) {
  Memo->setStaticFormat(true);
  Memo->setColor(clWhite);
  Memo->getEndOfTextMark()->setColor(-1);
  Show(UnicodeString{BoldCode, ItalicCode, UnderlineCode, BoldCode});
  const TRasterImage img = Pixels();
  for (Integer y = 0; y < img.Height(); ++y)
    for (Integer x = 0; x < img.Width(); ++x)
      ASSERT_EQ(ColorOfPixel(img.At(x, y)), ResolveRgb(clWhite)) << x << "," << y;
}

TEST_F(PaintingTest, StrikeOutWithHighlightDrawsTheWavyUnderline) {
  Memo->setColor(clWhite);
  Show(u"HHHHHHHH");
  AddCode(0, vptest::MakeCode(0, (1 << vfsStrikeOut) | (1 << vfsHighlight)));
  Memo->Invalidate();
  Settle();
  // Rows of the wavy line hold pen pixels at different heights; no straight strike-out line.
  const Integer top = LineTop(0);
  const Integer lh = Memo->getLineHeightRT();
  std::vector<Integer> rows;
  for (Integer x = Memo->getLeftMargin(); x < Memo->getLeftMargin() + 20; ++x)
    for (Integer y = top; y < top + lh; ++y)
      if (PixelAt(x, y) == ResolveRgb(clRed)) {
        rows.push_back(y);
        break;
      }
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(*std::min_element(rows.begin(), rows.end()), *std::max_element(rows.begin(), rows.end()));
}

TEST_F(PaintingTest, UnderTheLockNothingIsDrawnAndNothingStaysInvalid) {
  Memo->setColor(clWhite);
  Show(u"HHHH");
  const TRasterImage before = Pixels();
  Memo->BeginUpdate();
  Memo->setColor(clBlack);
  Memo->Invalidate();
  Settle();
  EXPECT_FALSE(Invalid());
  EXPECT_TRUE(Pixels() == before);
  Memo->EndUpdate();
}

// The window shows each line once: long lines, far-left text, zero-size and tiny windows, a
// line taller than the window and huge pictures leave a consistent state.
TEST_F(PaintingTest, BadInputStaysBounded) {
  UnicodeString longLine(200000, u'w');
  Memo->setWordWrap(false);
  Memo->setScrollBars(ssBoth);
  Show(longLine);
  Memo->setLeftOrigin(150000);
  Settle();
  EXPECT_TRUE(Pixels() == FreshPixels());
  for (Integer size : {0, 1, 3}) {
    Memo->SetBounds(0, 0, size, size);
    Memo->Invalidate();
    Settle();
    Memo->CheckIntegrity();
  }
  Memo->SetBounds(0, 0, 200, 100);
  Memo->setLineHeight(500);
  Memo->Invalidate();
  Settle();
  TPicture tiny;
  MakePicture(tiny, 1, 1);
  Memo->setBackgroundBmp(&tiny);
  Settle();
  EXPECT_TRUE(Pixels() == FreshPixels());
  Memo->CheckIntegrity();
}

}  // namespace
