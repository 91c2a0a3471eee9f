// The editor on a live headless window with a manual clock: its client area's pixels, what a
// full repaint of the same state gives, and a few texts to paint.
#pragma once

#include <gtest/gtest.h>

#include "editor/support/EditorFixture.h"
#include "toolkit/gui/Backend.h"
#include "toolkit/gui/Window.h"
#include "toolkit/rtl/Clock.h"

namespace vptest {

class ViewFixture : public EditorFixture {
 public:
  void SetUp() override {
    EditorFixture::SetUp();
    Memo->setUpdateMode(umImmediate);
    Memo->setScrollTime(0);
    Memo->HandleNeeded();
    Settle();
  }

  TWindow* Window() const { return FindWindowObject(Memo->getHandle()); }
  // Paints what is invalid, as the message loop would (painting may format lines, which
  // invalidates what moved).
  void Settle() {
    for (int round = 0; round < 8 && HasPendingPaints(); ++round) DispatchPendingPaints();
  }
  TRasterImage Pixels() const { return Window()->Snapshot(); }
  // The pixels a repaint of the whole window gives for the current state.
  TRasterImage FreshPixels() {
    Memo->Invalidate();
    Memo->Update();
    return Pixels();
  }
  TColor PixelAt(Integer X, Integer Y) const { return ColorOfPixel(Pixels().At(X, Y)); }
  bool Invalid() const { return !Window()->getUpdateRegion().Empty(); }

  // Text laid out anew and shown from the top, every paragraph formatted.
  void Show(const UnicodeString& Text) {
    LoadText(Text);
    Memo->Reformat();
    Memo->FormatNow(0, Memo->getParagraphCount() - 1, false, true);
    Memo->setTopOrigin(0);
    Memo->setLeftOrigin(0);
    Memo->Invalidate();
    Settle();
  }

  // Numbered lines of words, Count paragraphs.
  static UnicodeString Numbered(Integer Count, const UnicodeString& Words = u"alpha beta gamma") {
    UnicodeString s;
    for (Integer i = 0; i < Count; ++i) {
      if (i > 0) s += u"\r\n";
      std::string n = std::to_string(i);
      s += UnicodeString(n.begin(), n.end()) + u" " + Words;
    }
    return s;
  }

  TManualClock Clock{1000};
  TClockOverride ClockScope{&Clock};
};

}  // namespace vptest
