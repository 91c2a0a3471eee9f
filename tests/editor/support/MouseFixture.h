// The editor on a live headless window, driven by mouse messages at the pixels where text
// positions are shown (the fixture's proportional face), without word wrap.
#pragma once

#include <gtest/gtest.h>

#include "editor/support/ViewFixture.h"
#include "toolkit/gui/Messages.h"

namespace vptest {

class MouseFixture : public ViewFixture {
 public:
  void SetUp() override {
    ViewFixture::SetUp();
    Memo->setWordWrap(false);
    Nav = new TVexaNavigator(Memo.get());
  }

  Integer Lh() const { return Memo->getLineHeightRT(); }
  // Client point inside the character cell just right of text position Pos, so that the
  // nearest character boundary is Pos.
  TPoint At(Integer Pos) {
    Nav->setPos(Pos);
    return {Nav->getDisplayX() + 1, Nav->getVisibleLineNumber() * Lh() - Memo->getTopOrigin() + Lh() / 2};
  }
  // A point in the line-selection margin beside visible line Line.
  TPoint Margin(Integer Line) { return {1, Line * Lh() - Memo->getTopOrigin() + Lh() / 2}; }

  void Send(Cardinal Msg, TPoint P, WPARAM Keys = 0) { Memo->Perform(Msg, Keys, MakeLParam(P.X, P.Y)); }
  void Hover(TPoint P, WPARAM Keys = 0) { Send(WM_MOUSEMOVE, P, Keys); }
  void Press(TPoint P, WPARAM Keys = 0) { Send(WM_LBUTTONDOWN, P, Keys | MK_LBUTTON); }
  void Drag(TPoint P, WPARAM Keys = 0) { Send(WM_MOUSEMOVE, P, Keys | MK_LBUTTON); }
  void Release(TPoint P, WPARAM Keys = 0) { Send(WM_LBUTTONUP, P, Keys); }
  void Click(TPoint P, WPARAM Keys = 0) {
    Hover(P, Keys);
    Press(P, Keys);
    Release(P, Keys);
  }
  void DoubleClick(TPoint P) {
    Click(P);
    Send(WM_LBUTTONDBLCLK, P, MK_LBUTTON);
    Release(P);
  }
  // Press at From, move to To with the button held, release there.
  void Sweep(TPoint From, TPoint To, WPARAM Keys = 0) {
    Hover(From, Keys);
    Press(From, Keys);
    Drag(To, Keys);
    Release(To, Keys);
  }

  TVexaNavigator* Nav = nullptr;
};

}  // namespace vptest
