// The formatting queue of the editor: every paragraph that loses its lines ends up among the
// paragraphs waiting to be formatted, and the drivers format it.
#include <gtest/gtest.h>

#include "core/support/HighlightTestSupport.h"
#include "editor/support/EditorFixture.h"

using namespace vp;
using namespace vptest;

namespace {

class EditorFormattingQueue : public EditorFixture {};

TEST_F(EditorFormattingQueue, ParagraphReparsedByPropagationIsFormattedAgain) {
  Memo->getStartStopKeys()->AddStartStopKey(u"/*", u"*/", {woMatchCase}, {}, 1, 0, NoColour,
                                             NoColour, false);
  LoadText(u"ab\r\ncd\r\nef");
  RecountLines();
  Pars().fUpdateStartPar = 0;
  Memo->DoDynParse(0, Pars().getCount() - 1, false);
  Memo->FormatNow(0, 2, false, false);
  ASSERT_TRUE(Par(1).ParState.contains(vppFormatted));
  Pars().fModStartPar = Pars().getCount();
  Pars().fModStopPar = -1;

  TVexaNavigator* a = NewNav(2);
  TVexaNavigator* b = NewNav(2);
  Integer lengthChange = 0, linesChange = 0;
  bool removed = false;
  InsertBuf(Pars(), u"/*", *a, *b, false, false, lengthChange, linesChange, removed);
  Par(0).ParState -= vppSSDone;
  Memo->ParseStartStopNow(0);
  ASSERT_EQ(Codes(Par(1)), "[S0]");
  ASSERT_FALSE(Par(1).ParState.contains(vppFormatted));
  EXPECT_LE(Pars().fUpdateStartPar, 1);
  EXPECT_GE(Pars().fUpdateStopPar, 1);

  Memo->FormatUpToPar(2);
  EXPECT_TRUE(Par(1).ParState.contains(vppFormatted));
  delete a;
  delete b;
}

}  // namespace
