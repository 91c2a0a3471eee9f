// Surrogate pairs under measuring in pieces: with a font so large that one character is measured
// at a time, a pair is still one character to the formatter's breaking and to the output
// primitives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FormatterFixture.h"
#include "toolkit/headless/HeadlessDevice.h"

using namespace vp;
using namespace vptest;

namespace {

// a, an emoji, b, two emoji.
const UnicodeString Text = u"a\xD83D\xDE00" u"b\xD83D\xDE00\xD83D\xDE00";

class HugeFontTest : public FormatterTest {
 protected:
  // The text of each line converted whole, so that a split pair shows as two replacement
  // characters.
  Texts WholeLineTexts(Integer ParNb) const {
    Texts out;
    const ParInfo& p = Par(ParNb);
    for (const LineInfo& l : Lines(ParNb))
      out.push_back(
          StringToUtf8(UnicodeString(p.ParText + l.Start, std::size_t(l.Stop - l.Start))));
    return out;
  }

  void SetUp() override {
    FormatterTest::SetUp();
    Memo->getFont()->setHeight(-16000);  // 10 000 pixels a character
    Memo->getAltFont()->setHeight(-16000);
    Memo->UpdateFontDependantFields();
  }
};

TEST_F(HugeFontTest, APairIsNeverSplitAcrossLines) {
  ASSERT_EQ(Memo->Layout.MaxOneShotChars, 1);
  LoadText(Text);
  struct Case {
    Integer Width;
    Integer ColumnWrap;
    Texts Lines;
  } cases[] = {
      {1, 0, {"a", "😀", "b", "😀", "😀"}},
      {122, 0, {"a", "😀", "b", "😀", "😀"}},
      {20000, 0, {"a😀", "b😀", "😀"}},
      {1000000, 0, {"a😀b😀😀"}},
      {400, 1, {"a", "😀", "b", "😀", "😀"}},  // a pair is two columns, but one character
      {400, 3, {"a😀", "b😀", "😀"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.Width << " columns " << c.ColumnWrap);
    Memo->Layout.ColumnWrap = c.ColumnWrap;
    Format(0, c.Width);
    EXPECT_EQ(WholeLineTexts(0), c.Lines);
    ExpectConsistent(0);
  }
}

TEST_F(HugeFontTest, OutputPrimitivesMeasureAndDrawAPairWhole) {
  tk::headless::THeadlessDevice device(TDeviceCaps{400, 40});
  device.SetRecording(true);
  TCanvas canvas;
  canvas.setHandle(&device);
  canvas.getFont()->setName(MonoFace);
  canvas.getFont()->setHeight(-16);
  canvas.SetTextAlign(TA_BASELINE | TA_UPDATECP);

  const Integer whole = GetTextWidth(&canvas, Text.data(), Integer(Text.size()), 100);
  EXPECT_EQ(GetTextWidth(&canvas, Text.data(), Integer(Text.size()), 1), whole);
  TPoint pt{0, 20};
  PutText(&canvas, pt, Text.data(), Integer(Text.size()), 1, 100000, false, 0, false);
  std::vector<UnicodeString> pieces;
  for (const auto& call : device.Calls())
    if (call.Kind == tk::headless::dcGlyphs) pieces.push_back(call.Text);
  EXPECT_EQ(pieces, (std::vector<UnicodeString>{u"a", u"\xD83D\xDE00", u"b", u"\xD83D\xDE00",
                                                u"\xD83D\xDE00"}));
  EXPECT_EQ(pt.X, whole);

  // Far left of the view, a pair that reaches into it is drawn, not skipped, however large.
  tk::headless::FakeFonts().RegisterFace(
      tk::headless::TFakeFace::FixedPitchFace(u"Vexa Wide", 255));
  canvas.getFont()->setName(u"Vexa Wide");
  canvas.getFont()->setHeight(-1600);  // 25 500 pixels a character
  device.ClearCalls();
  pt = {-20000, 20};
  PutText(&canvas, pt, Text.data() + 1, 4, 1, 400, false, 0, false);
  pieces.clear();
  for (const auto& call : device.Calls())
    if (call.Kind == tk::headless::dcGlyphs) pieces.push_back(call.Text);
  EXPECT_EQ(pieces, (std::vector<UnicodeString>{u"\xD83D\xDE00"}));
  EXPECT_EQ(pt.X, 5500);
  canvas.setHandle(nullptr);
}

}  // namespace
