// A navigator's position is valid as soon as it is set, before any lookup: positions outside
// the text stand at its nearer end, whether the navigator knew its paragraph or not.
#include <gtest/gtest.h>

#include "support/ControlFixture.h"

using namespace vp;
using vptest::ControlFixture;

namespace {

class NavigatorClampTest : public ControlFixture {};

TEST_F(NavigatorClampTest, SetPosClampsToTheTextAtOnce) {
  LoadText(u"ab\r\ncd");  // length 6
  struct Case {
    Integer Pos, Clamped;
  } cases[] = {{7, 6}, {100, 6}, {MaxInt, 6}, {-5, 0}, {MinInt, 0}, {6, 6}, {3, 3}, {0, 0}};
  TVexaNavigator* nav = NewNav();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pos);
    // From an unknown paragraph, from the first and from the last one.
    for (Integer from : {-1, 1, 5}) {
      if (from >= 0) {
        nav->setPos(from);
        nav->getParNumber();
      } else {
        nav->Invalidate();
      }
      nav->setPos(c.Pos);
      EXPECT_EQ(nav->getPos(), c.Clamped) << "from " << from;
      EXPECT_EQ(nav->getParOffset() + Pars().getStartOffset(nav->getParNumber()), c.Clamped)
          << "from " << from;
    }
  }
  // Between the CR and the LF is a position of the text.
  nav->setPos(2);
  nav->getParNumber();
  nav->setPos(3);
  EXPECT_EQ(nav->getPos(), 3);
  EXPECT_EQ(nav->getParOffset(), 3);
}

}  // namespace
