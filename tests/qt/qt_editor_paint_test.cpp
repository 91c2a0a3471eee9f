// The editor on the Qt backend paints the layout the engine computes: a grab of its window
// shows each glyph inside the cell the caret positions bound, and nothing in the gaps.
#include <gtest/gtest.h>

#include <QApplication>

#include "editor/Vexapad.h"
#include "toolkit/Toolkit.h"
#include "toolkit/qt/QtBackend.h"

namespace {

using namespace vp;

TEST(QtEditorPaint, GlyphsLieInTheCellsTheLayoutPredicts) {
  qt::InstallQtBackend();
  {
    TForm form;
    form.SetBounds(0, 0, 420, 200);
    auto* memo = new TVexapad(&form);
    memo->SetBounds(0, 0, 400, 160);
    memo->setParent(&form);
    memo->getFont()->setName(u"Arial");
    memo->getFont()->setHeight(-20);
    memo->setColor(clWhite);
    memo->getFont()->setColor(clBlack);
    memo->setUpdateMode(umImmediate);
    form.Show();
    form.HandleNeeded();
    const UnicodeString line = u"HW  Mo ILL  wAV";
    memo->setParsArray(0, line);
    memo->setParsArray(1, u"second");
    memo->Invalidate();
    Application->ProcessMessages();

    TWindow* w = FindWindowObject(memo->getHandle());
    ASSERT_NE(w, nullptr);
    const TRasterImage img = w->Snapshot();
    const Integer top = 0;
    const Integer bottom = memo->getLineHeightRT();
    auto ink = [&](Integer x0, Integer x1) {
      Integer n = 0;
      for (Integer y = top; y < bottom; ++y)
        for (Integer x = std::max(x0, 0); x < std::min(x1, img.Width()); ++x) {
          const TColor c = ColorOfPixel(img.At(x, y));
          n += (c & 0xFF) < 128 && ((c >> 8) & 0xFF) < 128 && ((c >> 16) & 0xFF) < 128;
        }
      return n;
    };
    TVexaNavigator nav(memo);
    std::vector<Integer> xs;
    for (Integer i = 0; i <= Integer(line.size()); ++i) {
      nav.setPos(i);
      xs.push_back(nav.getDisplayX());
    }
    // Nothing left of the text, between the words, or right of it.
    EXPECT_EQ(ink(0, xs[0] - 1), 0);
    EXPECT_EQ(ink(xs.back() + 2, img.Width()), 0);
    for (std::size_t i = 0; i < line.size(); ++i) {
      SCOPED_TRACE(std::string(1, char(line[i])) + " at " + std::to_string(xs[i]));
      if (line[i] == u' ') {
        // A gap of two spaces: its middle holds no ink.
        if (i + 1 < line.size() && line[i + 1] == u' ') {
          EXPECT_EQ(ink(xs[i] + 2, xs[i + 2] - 2), 0);
        }
      } else {
        EXPECT_GT(ink(xs[i], xs[i + 1]), 0);
      }
    }
  }
  Application->ProcessMessages();
  qt::UninstallQtBackend();
}

}  // namespace
