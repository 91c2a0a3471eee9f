// An editor on the headless backend for the fuzz targets: fake faces of known widths, a loaded
// text with one display line per paragraph, and the control's own integrity check.
#pragma once

#include <memory>

#include "editor/Vexapad.h"
#include "support/Store.h"
#include "toolkit/headless/FakeFonts.h"

namespace vpfuzz {

inline constexpr const char16_t* PropFace = u"Vexa Fuzz Sans";
inline constexpr const char16_t* MonoFace = u"Vexa Fuzz Mono";

inline void RegisterFaces() {
  static const bool done = [] {
    tk::headless::TFakeFace prop = tk::headless::TFakeFace::ProportionalFace(PropFace);
    prop.AsciiWidths[' '] = 7;
    prop.KerningPairs[{U'A', U'V'}] = -3;
    tk::headless::FakeFonts().RegisterFace(prop);
    tk::headless::FakeFonts().RegisterFace(tk::headless::TFakeFace::FixedPitchFace(MonoFace, 10));
    return true;
  }();
  (void)done;
}

class TEditorHost {
 public:
  explicit TEditorHost(const char16_t* Face = PropFace) {
    RegisterFaces();
    Memo = std::make_unique<TVexapad>(nullptr);
    Memo->SetBounds(0, 0, 400, 300);
    Memo->getFont()->setName(Face);
    Memo->getFont()->setHeight(-16);
    Memo->getAltFont()->setName(Face);
    Memo->getAltFont()->setHeight(-16);
    Memo->UpdateFontDependantFields();
  }

  TParagraphsList& Pars() const { return *Memo->getIParList(); }
  ParInfo& Par(Integer i) const { return *Pars().getParPointers(i); }

  // Replaces the text (UTF-16 form, no NUL replacement); the editor's navigators forget where
  // they were.
  void LoadText(const UnicodeString& Text) {
    TReadOnlyMemoryStream stream(Text.data(), Text.size() * 2);
    TParagraphsList& list = Pars();
    list.CleanUp();
    TvpsLineBreak lineBreak = psbCRLF;
    list.LoadFromStream(&stream, false, 0, false, lineBreak, nullptr, 0);
    ForgetNavigators();
  }

  void ForgetNavigators() {
    for (TVexaNavigator* nav : *Memo->getINavigators()) {
      nav->Invalidate();
      nav->setPos(0);
    }
  }

  // StartLine of every paragraph (hidden ones carry the next visible line) and both counts.
  void RecountLines() {
    TParagraphsList& list = Pars();
    Integer visible = 0, total = 0;
    for (Integer i = 0; i < list.getCount(); ++i) {
      ParInfo& par = Par(i);
      list.setStartLine(i, visible);
      const Integer lines = GetLineCount(par);
      total += lines;
      if (!par.ParState.contains(vppHidden)) visible += lines;
    }
    list.fTrueLineCount = total;
    list.fVisibleLineCount = visible;
    for (TVexaNavigator* nav : *Memo->getINavigators()) nav->Invalidate();
  }

  void CheckIntegrity(const std::string& Where) {
    try {
      Memo->CheckIntegrity();
    } catch (const EIntegrityError& e) {
      Fail(Where + ": integrity check: " + e.Message() + " (paragraph " + std::to_string(e.ParNb) + ")");
    }
  }

  std::unique_ptr<TVexapad> Memo;
};

}  // namespace vpfuzz
