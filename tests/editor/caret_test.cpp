// The caret: where it stands, the system caret that shows it, and the reports of its moves and
// of style changes under it, each once per change.
#include <gtest/gtest.h>

#include <vector>

#include "core/StyleCodes.h"
#include "editor/support/ViewFixture.h"
#include "toolkit/gui/Caret.h"

using namespace vp;
using vptest::ViewFixture;

namespace {

class TEventLog : public IvpsNotify {
 public:
  void Notify(TComponent*, TvpEvents Events) override { Seen.push_back(Events.toInt()); }
  Integer Count(TvpEvent E) const {
    Integer n = 0;
    for (auto s : Seen) n += (s >> E) & 1;
    return n;
  }
  std::vector<std::uint16_t> Seen;
};

class CaretTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    Memo->setWordWrap(false);
    Memo->setStaticFormat(true);
    Show(UnicodeString(u"plain ") + BoldCode + u"bold" + BoldCode + u"\r\nsecond line\r\nthird");
    SetFocus(Memo->getHandle());
  }
};

TEST_F(CaretTest, TheSystemCaretStandsAtTheCaretNavigator) {
  const Integer lh = Memo->getLineHeightRT();
  Memo->setSelLine(1);
  Memo->setSelCol(3);
  EXPECT_EQ(Memo->getSelLine(), 1);
  EXPECT_EQ(Memo->getSelCol(), 3);
  const TCaretState& caret = CaretState();
  EXPECT_EQ(caret.Owner, Memo->getHandle());
  EXPECT_TRUE(caret.Visible());
  EXPECT_EQ(caret.Pos.Y, lh);
  EXPECT_EQ(caret.Pos.X, Memo->getLeftMargin() + TextWidth(u"sec"));
  EXPECT_EQ(Memo->getCaretX(), caret.Pos.X);
  // Scrolling moves it with the text.
  Memo->SetTopLeft(5, 4, 0);
  EXPECT_EQ(CaretState().Pos.Y, lh - 5);
  EXPECT_EQ(CaretState().Pos.X, Memo->getLeftMargin() + TextWidth(u"sec") - 4);
  // Beyond the line end virtual columns count with vpoKeepColumnPos.
  Memo->SetTopLeft(0, 0, 0);
  Memo->setOptions(Memo->getOptions() + vpoKeepColumnPos);
  Memo->setSelCol(20);
  EXPECT_EQ(Memo->getSelCol(), 20);
  EXPECT_EQ(Memo->getCaretX(),
            Memo->getLeftMargin() + TextWidth(u"second line") + 9 * Memo->getSpaceWidth());
  // An automatic caret width follows the line height.
  Memo->setCaretWidth(0);
  EXPECT_EQ(CaretState().Width, lh / 14 + 1);
}

TEST_F(CaretTest, MovesAndStyleChangesAreReportedOncePerChange) {
  TEventLog log;
  Memo->getNotifyList()->Add(&log);
  int moves = 0, styles = 0;
  Memo->OnSelMove = [&](TObject*) { ++moves; };
  Memo->OnStyleChange = [&](TObject*) { ++styles; };
  Memo->setSelCol(2);  // still plain
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(styles, 0);
  EXPECT_EQ(log.Count(vpeSelMove), 1);
  Memo->setSelCol(2);  // the same place: nothing
  EXPECT_EQ(moves, 1);
  Memo->setSelCol(9);  // inside the bold word
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(styles, 1);
  EXPECT_EQ(log.Count(vpeStyleChange), 1);
  EXPECT_TRUE(Memo->getSelStyle() & (1 << vfsBold));
  Memo->SelectAll();  // a selection length change alone is a move for OnSelMove
  EXPECT_GE(moves, 3);
  Memo->getNotifyList()->Remove(&log);
}

TEST_F(CaretTest, NoCaretWithoutFocusOrInDisplayOnlyMode) {
  SetFocus(0);
  EXPECT_NE(CaretState().Owner, Memo->getHandle());
  SetFocus(Memo->getHandle());
  Memo->setDisplayOnly(true);
  EXPECT_NE(CaretState().Owner, Memo->getHandle());
  Memo->setDisplayOnly(false);
  EXPECT_EQ(CaretState().Owner, Memo->getHandle());
}

TEST_F(CaretTest, AWideOverwriteCaretCoversTheCharacter) {
  Memo->setOptions(Memo->getOptions() + vpoWideOverwriteCaret);
  Memo->setOverwrite(true);
  Memo->setSelLine(1);
  Memo->setSelCol(1);
  EXPECT_EQ(CaretState().Width, TextWidth(u"e"));
}

}  // namespace
