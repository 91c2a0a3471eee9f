// A test fixture with a host of the engine on the headless backend: a fake face of known widths
// (with a kerning pair), a loaded text, and helpers that lay down display lines, hidden
// paragraphs and attribute codes the way the formatter and the highlighters would. The engine's
// tests use the test host (ControlFixture); the editor's tests the editor (EditorFixture in
// tests/editor/support). Header-only, so that every test program can use it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/VPSupport.h"
#include "core/support/TestHost.h"
#include "toolkit/headless/FakeFonts.h"
#include "toolkit/rtl/Stream.h"

namespace vptest {
using namespace vp;

// The face of the fixture: the proportional table with a 7-pixel space and the kerning pair
// "AV" (-3), at its reference em of 16 pixels so that widths are the table's.
inline constexpr const char16_t* FixtureFace = u"Vexa Test Sans";
inline constexpr Integer FixtureEm = 16;
inline constexpr Integer FixtureSpaceWidth = 7;
inline constexpr Integer FixtureKernAV = -3;

// A plain attribute code at Offset: starts an attribute with the given style bits and context.
inline DynInfoRec MakeCode(Integer Offset, Byte StyleBits = 0, Integer Context = 0) {
  DynInfoRec d;
  d.DynOffset = Offset;
  d.DynStyle = Byte(DynStartBit | StyleBits);
  d.Level = -1;
  d.Context = Context;
  return d;
}

// How a fixture gives its host a 400-pixel-wide area to lay lines out in.
template <class Host>
struct THostArea;
template <>
struct THostArea<TTestHost> {
  static void Prepare(TTestHost& H) { H.setLayoutWidth(400); }
};

template <class Host>
class HostFixture : public ::testing::Test {
 public:
  void SetUp() override {
    tk::headless::TFakeFace face = tk::headless::TFakeFace::ProportionalFace(FixtureFace);
    face.AsciiWidths[' '] = FixtureSpaceWidth;
    face.KerningPairs[{U'A', U'V'}] = FixtureKernAV;
    tk::headless::FakeFonts().RegisterFace(face);
    Memo = std::make_unique<Host>(nullptr);
    THostArea<Host>::Prepare(*Memo);
    Memo->getFont()->setName(FixtureFace);
    Memo->getFont()->setHeight(-FixtureEm);
    Memo->getAltFont()->setName(FixtureFace);
    Memo->getAltFont()->setHeight(-FixtureEm);
    Memo->UpdateFontDependantFields();
  }

  void TearDown() override {
    Memo.reset();
    tk::headless::FakeFonts().Reset();
  }

  TParagraphsList& Pars() const { return *Memo->getIParList(); }
  ParInfo& Par(Integer i) const { return *Pars().getParPointers(i); }

  // Replaces the text. CR, LF, CR LF and LF CR each break a paragraph; every paragraph is one
  // display line until SetLines says otherwise. The editor's navigators forget their caches.
  void LoadText(const UnicodeString& Text) {
    TMemoryStream stream;
    stream.Write(Text.data(), Int64(Text.size()) * 2);
    stream.setPosition(0);
    TParagraphsList& list = Pars();
    list.CleanUp();
    TvpsLineBreak lineBreak = psbCRLF;
    list.LoadFromStream(&stream, false, 0, false, lineBreak, nullptr, 0);
    for (TVexaNavigator* nav : *Memo->getINavigators()) {
      nav->Invalidate();
      nav->setPos(0);
    }
  }

  // Display lines of paragraph ParNb from the offsets at which lines 2.. start; the last line
  // ends the paragraph and keeps JustifyStart = Stop. Widths and justification data of the
  // lines are taken from Lines when given (Start and Stop there are ignored).
  void SetLines(Integer ParNb, const std::vector<Integer>& Starts,
                const std::vector<LineInfo>& Lines = {}) {
    ParInfo& par = Par(ParNb);
    const Integer len = GetParLength(par);
    TLinesList view;
    view.LLPar = &par;
    view.setCount(Integer(Starts.size()) + 1);
    SetParExtras(par);  // a single line given in full needs the extended form
    Integer start = 0;
    for (std::size_t i = 0; i <= Starts.size(); ++i) {
      LineInfo l = i < Lines.size() ? Lines[i] : LineInfo{};
      l.Start = start;
      l.Stop = i < Starts.size() ? Starts[i] : len;
      if (i >= Lines.size()) l.JustifyStart = l.Stop;
      l.StartDynNb = Cardinal(CodesBeforeOffset(par, l.Start));
      view.setItems(Integer(i), l);
      start = l.Stop;
    }
    RecountLines();
  }

  LineInfo Line(Integer ParNb, Integer Index) const {
    TLinesList view;
    view.LLPar = &Par(ParNb);
    return view.getItems(Index);
  }

  // Hides paragraphs From..To as a collapsed block would.
  void HideParagraphs(Integer From, Integer To) {
    for (Integer i = From; i <= To; ++i) Par(i).ParState.include(vppHidden);
    RecountLines();
  }

  // StartLine of every paragraph (hidden ones carry the next visible line) and both counts.
  void RecountLines() {
    TParagraphsList& list = Pars();
    Integer visible = 0;
    Integer total = 0;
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

  // Appends a code to paragraph ParNb (callers add them in offset order).
  void AddCode(Integer ParNb, const DynInfoRec& Code) {
    ParInfo& par = Par(ParNb);
    const Integer n = GetDynCount(par);
    SetDynCount(par, n + 1);
    OwnDynCodes(par).Set(n, Code);
  }

  // A navigator of the editor, owned by it.
  TVexaNavigator* NewNav(Integer Pos = 0) {
    auto* nav = new TVexaNavigator(Memo.get());
    nav->setPos(Pos);
    return nav;
  }

  static Integer CodesBeforeOffset(const ParInfo& Par, Integer Offset) {
    Integer n = 0;
    for (Integer i = 0; i < GetDynCount(Par); ++i)
      if (DynCodesOf(Par)[i].DynOffset < Offset) ++n;
    return n;
  }

  // Width of Text in the fixture's face with the given font styles, as the canvas measures it.
  Integer TextWidth(const UnicodeString& Text, TFontStyles Style = {}) {
    TCanvas* canvas = Memo->getCanvas();
    canvas->getFont()->Assign(Memo->getFont());
    canvas->getFont()->setStyle(Style);
    return canvas->TextWidth(Text);
  }

  std::unique_ptr<Host> Memo;
};

using ControlFixture = HostFixture<TTestHost>;

}  // namespace vptest
