// The formatter test fixtures: an editor on a fixed-pitch fake face whose widths can be worked
// out by hand, formatting one paragraph and reading its lines back, and edits through the
// store's insertion rebuilt from the edited line as the modification pipeline rebuilds them.
#pragma once

#include <string>
#include <vector>

#include "core/Formatter.h"
#include "core/InsertBuf.h"
#include "ControlFixture.h"

namespace vptest {
using namespace vp;

// Every character 10 pixels wide (11 in bold), so widths can be worked out by hand.
inline constexpr const char16_t* MonoFace = u"Vexa Test Mono";

// The characters of each line of a paragraph.
using Texts = std::vector<std::string>;

struct TFormatResult {
  Integer StartLine = 0;
  Integer StopLine = 0;
  Integer LinesChange = 0;
  Integer LineCount = 0;
  Integer WidestLine = 0;
};

class FormatterTest : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    tk::headless::FakeFonts().RegisterFace(tk::headless::TFakeFace::FixedPitchFace(MonoFace, 10));
    Memo->getFont()->setName(MonoFace);
    Memo->getAltFont()->setName(MonoFace);
    Memo->Layout.LeftMargin = 0;
    Memo->Layout.RightMargin = 0;
    Memo->Layout.TabStops = 4;
    Memo->UpdateFontDependantFields();
  }

  TFormatResult Format(Integer ParNb, Integer Width, Integer StartLine = 0, bool Complete = true,
                       TCanvas* Canvas = nullptr) {
    TFormatResult r;
    r.StartLine = StartLine;
    Integer rsw = 0, kern = 0;
    const TReformatResult f =
        ReformatParP(*Memo, Canvas != nullptr ? Canvas : Memo->getCanvas(), true, Width, nullptr,
                     ParNb, StartLine, Complete, rsw, kern);
    r.StartLine = f.FirstChanged;
    r.StopLine = f.LastWritten;
    r.LinesChange = f.LinesChange;
    r.LineCount = f.LineCount;
    r.WidestLine = f.WidestLine;
    return r;
  }

  std::vector<LineInfo> Lines(Integer ParNb) const {
    TLinesList view;
    view.LLPar = &Par(ParNb);
    std::vector<LineInfo> out;
    for (Integer i = 0; i < view.getCount(); ++i) out.push_back(view.getItems(i));
    return out;
  }

  // The characters of each line, style codes shown as ^B and so on.
  std::vector<std::string> LineTexts(Integer ParNb) const {
    std::vector<std::string> out;
    const ParInfo& p = Par(ParNb);
    for (const LineInfo& l : Lines(ParNb)) {
      std::string s;
      for (Integer i = l.Start; i < l.Stop; ++i) {
        const Char c = p.ParText[i];
        if (c < 32 && c != 9)
          s += std::string("^") + char('@' + c);
        else
          s += StringToUtf8(UnicodeString(1, c));
      }
      out.push_back(s);
    }
    return out;
  }

  // Lines chain from 0 to the paragraph's end, none empty unless it is the only one.
  void ExpectConsistent(Integer ParNb) const {
    const std::vector<LineInfo> lines = Lines(ParNb);
    const Integer len = GetParLength(Par(ParNb));
    ASSERT_FALSE(lines.empty());
    Integer at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].Start, at) << "line " << i;
      if (lines.size() > 1) {
        EXPECT_GT(lines[i].Stop, lines[i].Start) << "line " << i;
      }
      EXPECT_GE(lines[i].TotalWidth, lines[i].LineWidth) << "line " << i;
      at = lines[i].Stop;
    }
    EXPECT_EQ(at, len);
    EXPECT_EQ(lines.back().JustifyStart, len);
  }
};

class PartialFormatTest : public FormatterTest {
 protected:
  void SetUp() override {
    FormatterTest::SetUp();
    Nav1 = NewNav();
    Nav2 = NewNav();
  }

  // Replaces From..To of paragraph 0 (in-paragraph offsets) through the store's insertion, as
  // an edit does, and rebuilds from the edited line as the modification pipeline does.
  TFormatResult Edit(Integer From, Integer To, const UnicodeString& Text, Integer Width) {
    TParagraphsList& list = Pars();
    list.fModStartLine = list.fTrueLineCount;
    list.fModStartPar = list.getCount();
    list.fModStopPar = -1;
    // Formatting left the navigators' line indexes stale, as the driver tells them.
    Nav1->Invalidate();
    Nav2->Invalidate();
    Nav1->setPos(From);
    Nav2->setPos(To);
    Integer lengthChange = 0, linesChange = 0;
    bool removedDyn = false;
    InsertBuf(list, Text.c_str(), *Nav1, *Nav2, false, false, lengthChange, linesChange,
              removedDyn);
    const Integer line = list.fModStartLine - list.getStartLine(0);
    return Format(0, Width, line, !list.fNoCompleteFormat);
  }

  TVexaNavigator* Nav1 = nullptr;
  TVexaNavigator* Nav2 = nullptr;
};

}  // namespace vptest
