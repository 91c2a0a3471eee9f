// The editor on a live headless window driven by key messages, the modifier keys held as a
// real keyboard would hold them.
#pragma once

#include <gtest/gtest.h>

#include "editor/support/ViewFixture.h"
#include "toolkit/gui/KeyCodes.h"
#include "toolkit/gui/Messages.h"
#include "toolkit/gui/Window.h"

namespace vptest {

class KeyFixture : public ViewFixture {
 public:
  void SetUp() override {
    ViewFixture::SetUp();
    Memo->setWordWrap(false);
  }
  void TearDown() override {
    Hold({});
    ViewFixture::TearDown();
  }

  static void Hold(TShiftState S) {
    SetKeyDown(VK_SHIFT, S.contains(ssShift));
    SetKeyDown(VK_CONTROL, S.contains(ssCtrl));
    SetKeyDown(VK_MENU, S.contains(ssAlt));
  }
  static LPARAM KeyData(TShiftState S) { return S.contains(ssAlt) ? LPARAM(1) | KF_ALTDOWN_BIT : LPARAM(1); }
  static bool Sys(TShiftState S) { return S.contains(ssAlt) && !S.contains(ssCtrl); }

  // A key pressed and released with modifiers S held; Ch, when given, is the character the
  // key types between the two.
  void Key(Word Vk, TShiftState S = {}, Char Ch = 0) {
    Hold(S);
    Memo->Perform(Sys(S) ? WM_SYSKEYDOWN : WM_KEYDOWN, Vk, KeyData(S));
    if (Ch != 0) Memo->Perform(WM_CHAR, Ch, KeyData(S));
    Memo->Perform(Sys(S) ? WM_SYSKEYUP : WM_KEYUP, Vk, KeyData(S) | KF_UP_BIT);
    Hold({});
  }
  // Characters typed without modifiers.
  void Type(const UnicodeString& Text) {
    for (Char c : Text) Memo->Perform(WM_CHAR, c, 1);
  }

  // Text with the caret at Caret and Len characters selected from it.
  void Start(const UnicodeString& Text, Integer Caret, Integer Len = 0) {
    Show(Text);
    Memo->SelectRange(Caret, Len);
  }
};

}  // namespace vptest
