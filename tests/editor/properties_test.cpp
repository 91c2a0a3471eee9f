// The editor's properties: what setting each does to the lines, the window, the caret and the
// events; values outside their range; the indexed properties; re-reading the text when its
// interpretation changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/StyleCodes.h"
#include "editor/support/EditorFixture.h"
#include "toolkit/gui/Caret.h"
#include "toolkit/gui/WindowSystem.h"
#include "toolkit/headless/FakeFonts.h"

using namespace vp;
using vptest::EditorFixture;

namespace {

// Fixture for tests that call one setter and look at the result straight away. Three observations
// recur: the update region (Validate clears it, Invalid reads it), the line division (LineStops
// against FreshLineStops) and the stored text (Text).
class PropertiesTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Memo->setUpdateMode(umImmediate);
    // Window() looks the window up by handle, so the handle has to exist before a test body calls
    // Validate or Invalid.
    Memo->HandleNeeded();
  }

  TWindow* Window() { return FindWindowObject(Memo->getHandle()); }
  // Empties the update region, so that a later Invalid() reports what the calls in between have
  // invalidated.
  void Validate() { Window()->Validate(nullptr); }
  bool Invalid() { return !Window()->getUpdateRegion().Empty(); }

  // The lines of every paragraph as the editor has them.
  std::vector<Integer> LineStops() {
    // Flattens the division into one comparable vector: the line stops of a paragraph, then -1,
    // and so on, with the editor's own line count last. The -1 keeps equal stops that belong to
    // different paragraphs from comparing equal, and the last entry also catches a wrong total.
    std::vector<Integer> stops;
    for (Integer i = 0; i < Pars().getCount(); ++i) {
      TLinesList view;
      view.LLPar = &Par(i);
      for (Integer k = 0; k < view.getCount(); ++k) stops.push_back(view.getItems(k).Stop);
      stops.push_back(-1);
    }
    stops.push_back(Memo->getLineCount());
    return stops;
  }
  // The same text formatted from scratch under the current settings.
  std::vector<Integer> FreshLineStops() {
    // This formats Memo itself and not a copy, so the division that was there before the call is
    // replaced by the fresh one.
    Memo->FormatNow(0, Memo->getParagraphCount() - 1, false, true);
    return LineStops();
  }

  UnicodeString Text() {
    // GetTextBuf counts the terminator in the size it is given, hence one element more than the
    // character count. With an empty text the buffer still has its one element for the terminator.
    std::vector<Char> buf(std::size_t(Memo->getCharCount()) + 1);
    Memo->GetTextBuf(buf.data(), Integer(buf.size()));
    return UnicodeString(buf.data());
  }

  static constexpr const char16_t* Prose =
      u"The quick brown fox jumps over the lazy dog and keeps running far away\r\n"
      u"\tindented\twith\ttabs and more words to wrap around\r\n"
      u"short";
};

// Each case starts from the same baseline, applies one setter and compares three divisions:
// before, after, and formatted from scratch. Equality with the last shows that the setter
// reformatted completely; inequality with the first shows that the case really exercises it.
TEST_F(PropertiesTest, LayoutSettersDivideTheLinesAgain) {
  struct Case {
    const char* Name;
    std::function<void(TVexapad&)> Set;
    UnicodeString Text = Prose;
  } cases[] = {
      {"WordWrap off", [](TVexapad& m) { m.setWordWrap(false); }},
      {"LeftMargin", [](TVexapad& m) { m.setLeftMargin(150); }},
      {"RightMargin", [](TVexapad& m) { m.setRightMargin(150); }},
      {"TabStops", [](TVexapad& m) { m.setTabStops(-150); }},
      {"ColumnWrap", [](TVexapad& m) { m.setColumnWrap(12); }},
      {"WordWrapChars", [](TVexapad& m) { m.setWordWrapChars(u"-"); },
       u"abcdefgh-abcdefgh-abcdefgh-abcdefgh-abcdefgh-abcdefgh-abcdefgh-abcdefgh-abcdefgh"},
      {"Alignment without wrap", [](TVexapad& m) { m.setAlignment(taCenter); }},
      {"AltFont", [](TVexapad& m) {
         TFont f;
         f.setName(vptest::FixtureFace);
         f.setHeight(-40);
         m.setAltFont(&f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The baseline depends on the case's name: this one case runs with wrapping off, the others
    // with it on. Renaming the case without changing this string would silently test alignment
    // with wrapping on.
    Memo->setWordWrap(std::string(c.Name) != "Alignment without wrap");
    Memo->setAlignment(taLeftJustify);
    Memo->setLeftMargin(8);
    Memo->setRightMargin(8);
    Memo->setTabStops(8);
    Memo->setColumnWrap(0);
    Memo->setWordWrapChars(u"");
    // The first paragraph in the alternate font, which then grows.
    Memo->setStaticFormat(true);
    // The code goes in front of the text so that the AltFont case has something to act on. It
    // takes effect because StaticFormat was switched on just before the load.
    LoadText(UnicodeString(1, AltFontCode) + c.Text);
    Memo->Reformat();
    const std::vector<Integer> before = LineStops();
    // Formatting and loading invalidate the window too, so the region is emptied here to make the
    // check after the setter speak for the setter alone.
    Validate();
    c.Set(*Memo);
    EXPECT_TRUE(Invalid());
    // Captured before FreshLineStops runs, since that call reformats the same editor and would
    // hide lines the setter had left stale.
    const std::vector<Integer> after = LineStops();
    EXPECT_EQ(after, FreshLineStops());
    Memo->CheckIntegrity();
    // A setter that did nothing would still pass the comparison with the fresh division, so the
    // case must also show a change.
    EXPECT_NE(after, before);
  }
}

// Two editors get the same font, one with a window and one without, and must report the same
// metrics. This covers both ways of measuring, as a control may be given its font long before its
// window is created.
TEST_F(PropertiesTest, AFontChangeRenewsEveryMetricWithOrWithoutAWindow) {
  tk::headless::TFakeFace wide = tk::headless::TFakeFace::UniformFace(u"Vexa Wide", 12);
  // The face is registered before either font names it, so that both editors measure this face,
  // whose characters share one known width.
  tk::headless::FakeFonts().RegisterFace(wide);
  TVexapad windowless(nullptr);
  windowless.getFont()->setName(u"Vexa Wide");
  windowless.getFont()->setHeight(-32);
  Memo->getFont()->setName(u"Vexa Wide");
  Memo->getFont()->setHeight(-32);
  EXPECT_FALSE(windowless.HandleAllocated());
  // A height of -32 asks for an em of 32, twice the reference, so the width doubles: 12 * 32 / 16
  // = 24.
  EXPECT_EQ(windowless.getSpaceWidth(), 24);  // 12 at the reference em of 16
  EXPECT_EQ(windowless.getSpaceWidth(), Memo->getSpaceWidth());
  // The automatic height is the same whichever path measured it last.
  EXPECT_EQ(windowless.getLineHeightRT(), Memo->getLineHeightRT());
  EXPECT_EQ(windowless.getLineBase(), Memo->getLineBase());
  EXPECT_EQ(windowless.getMaxOneShotChars(), Memo->getMaxOneShotChars());
  // Creating the window afterwards must not alter a height that was measured without one.
  windowless.HandleNeeded();
  EXPECT_EQ(windowless.getLineHeightRT(), Memo->getLineHeightRT());
}

TEST_F(PropertiesTest, LineHeightKeepsTheTopLineAndTellsOnVScroll) {
  UnicodeString text;
  for (int i = 0; i < 100; ++i) text += u"line\r\n";
  LoadText(text);
  Memo->Reformat();
  Memo->setLineHeight(20);
  Memo->setTopOrigin(20 * 10 + 7);
  int vscroll = 0;
  // Hooked up after the origin is set, so that the scroll made by the preparation isn't counted.
  Memo->OnVScroll = [&](TObject*) { ++vscroll; };
  Validate();
  Memo->setLineHeight(30);
  EXPECT_EQ(Memo->getTopOrigin(), 30 * 10 + 7);
  EXPECT_EQ(vscroll, 1);
  EXPECT_TRUE(Invalid());
  TScrollInfo si;
  si.fMask = SIF_ALL;
  GetScrollInfo(Memo->getHandle(), SB_VERT, si);
  EXPECT_EQ(si.nPos, Memo->getTopOrigin());
  // The range is the height of the text in pixels. Some 100 lines of 30 pixels stay far below the
  // size at which the bar is scaled, so position and range can be compared with pixels directly.
  EXPECT_EQ(si.nMax, Memo->getLineCount() * 30);
  Memo->setLineHeight(30);  // unchanged: nothing
  EXPECT_EQ(vscroll, 1);
}

TEST_F(PropertiesTest, TheCaretFollowsWidthModesAndOverwrite) {
  Memo->SetFocus();
  ASSERT_TRUE(Memo->getFocused());
  // CaretState takes no window, so the owner is checked first; otherwise the widths and heights
  // below might describe the caret of some other window.
  ASSERT_EQ(CaretState().Owner, Memo->getHandle());
  Memo->setLineHeight(28);
  Memo->setCaretWidth(0);  // automatic: 28 div 14 + 1
  // The property keeps the 0 it was given, while the caret itself gets the computed width.
  // Returning 3 here would turn the automatic setting into a fixed one.
  EXPECT_EQ(Memo->getCaretWidth(), 0);
  EXPECT_EQ(CaretState().Width, 3);
  EXPECT_EQ(CaretState().Height, 27);
  Memo->setCaretWidth(5);
  EXPECT_EQ(CaretState().Width, 5);
  Memo->setCaretWidth(-7);  // counts as automatic
  EXPECT_EQ(CaretState().Width, 3);
  Memo->setDisplayOnly(true);
  // Display-only mode removes the caret altogether instead of hiding it, so leaving the mode has
  // to create it again, show it and give it the same owner.
  EXPECT_FALSE(CaretState().Exists);
  Memo->setDisplayOnly(false);
  EXPECT_TRUE(CaretState().Visible());
  EXPECT_EQ(CaretState().Height, 28);
  EXPECT_EQ(CaretState().Owner, Memo->getHandle());
}

// Each setter runs twice with the same value. The first call has to invalidate the window, the
// second in general must not. The cases share one editor and are not undone, which works because
// each of them changes a different setting.
TEST_F(PropertiesTest, RepaintingSettersInvalidateOnlyWhenTheirValueChanges) {
  struct Case {
    const char* Name;
    std::function<void(TVexapad&)> Set;
  } cases[] = {
      {"HighlightColor", [](TVexapad& m) { m.setHighlightColor(clBlue); }},
      {"HighlightBackgnd", [](TVexapad& m) { m.setHighlightBackgnd(clYellow); }},
      {"RightLinePos", [](TVexapad& m) { m.setRightLinePos(40); }},
      {"ShowNonPrintChars", [](TVexapad& m) { m.setShowNonPrintChars(TvpNonPrintChars{vpNPTab}); }},
      {"Justified", [](TVexapad& m) { m.setJustified(true); }},
      {"EndOfTextMark", [](TVexapad& m) { m.getEndOfTextMark()->setColor(clBlue); }},
      {"KeepParBackgnd option",
       [](TVexapad& m) { m.setOptions(m.getOptions() + vpoKeepParBackgnd); }},
      {"Background picture", [](TVexapad& m) {
         // A new picture is built on each call, so the second call does not pass the same object
         // as the first.
         TPicture p;
         p.getBitmap()->SetSize(4, 4);
         m.setBackgroundBmp(&p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Validate();
    c.Set(*Memo);
    EXPECT_TRUE(Invalid());
    Validate();
    c.Set(*Memo);
    // For these two cases only the first call is checked; a repaint on the second is accepted.
    if (std::string(c.Name) != "Justified" && std::string(c.Name) != "Background picture") {
      EXPECT_FALSE(Invalid());
    }
  }
  // The same option set does nothing.
  Validate();
  Memo->setOptions(Memo->getOptions());
  EXPECT_FALSE(Invalid());
}

// The cases share one editor and their settings pile up, so later ones run with margins, tab stops
// and a column wrap already at their limits. The order matters as well: the negative line height
// comes after the huge one, so its bound of 100 shows that 65535 was really replaced.
TEST_F(PropertiesTest, ValuesOutOfRangeAreClampedAndLeaveAConsistentStore) {
  LoadText(Prose);
  Memo->Reformat();
  struct Case {
    const char* Name;
    std::function<void(TVexapad&)> Set;
    std::function<bool(TVexapad&)> Holds;
  } cases[] = {
      {"negative left margin", [](TVexapad& m) { m.setLeftMargin(-50); },
       [](TVexapad& m) { return m.getLeftMargin() == 0; }},
      {"huge right margin", [](TVexapad& m) { m.setRightMargin(MaxInt); },
       [](TVexapad& m) { return m.getRightMargin() == 65535; }},
      {"huge tab stops", [](TVexapad& m) { m.setTabStops(MaxInt); },
       [](TVexapad& m) { return m.getTabStops() == 65535; }},
      {"pixel tab stops", [](TVexapad& m) { m.setTabStops(MinInt); },
       [](TVexapad& m) { return m.getTabStops() == -65535; }},
      {"huge column wrap", [](TVexapad& m) { m.setColumnWrap(MaxInt); },
       [](TVexapad& m) { return m.getColumnWrap() == 65535; }},
      {"huge line height", [](TVexapad& m) { m.setLineHeight(100000); },
       [](TVexapad& m) { return m.getLineHeightRT() == 65535; }},
      {"negative line height", [](TVexapad& m) { m.setLineHeight(-3); },
       [](TVexapad& m) { return m.getLineHeightRT() > 0 && m.getLineHeightRT() < 100; }},
      {"huge font", [](TVexapad& m) { m.getFont()->setHeight(-1000000); },
       [](TVexapad& m) { return m.getLineHeightRT() > 0 && m.getLineHeightRT() <= 65535; }},
      {"zero font", [](TVexapad& m) { m.getFont()->setHeight(0); },
       [](TVexapad& m) { return m.getLineHeightRT() > 0; }},
      {"empty font name", [](TVexapad& m) { m.getFont()->setName(u""); },
       [](TVexapad& m) { return m.getLineHeightRT() > 0 && m.getSpaceWidth() > 0; }},
      {"negative scroll time (constant speed)", [](TVexapad& m) { m.setScrollTime(-1); },
       [](TVexapad& m) { return m.getScrollTime() == -1; }},
      {"negative right line", [](TVexapad& m) { m.setRightLinePos(-4); },
       [](TVexapad& m) { return m.getRightLinePos() == 0; }},
      {"wheel factor", [](TVexapad& m) { m.setMouseWheelFactor(-9); },
       [](TVexapad& m) { return m.getMouseWheelFactor() == -1; }},
      // Negative limits mean no limit and are kept as they are.
      {"undo limits", [](TVexapad& m) {
         m.setUndoMaxLevel(-1);
         m.setUndoMaxSpace(-1);
       },
       [](TVexapad& m) { return m.getUndoMaxLevel() == -1 && m.getUndoMaxSpace() == -1; }},
      {"alignment out of its range", [](TVexapad& m) { m.setAlignment(TAlignment(9)); },
       [](TVexapad& m) { return m.getAlignment() == taLeftJustify; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set(*Memo);
    EXPECT_TRUE(c.Holds(*Memo));
    EXPECT_NO_THROW(Memo->CheckIntegrity());
    // These settings concern layout, scrolling and undo, so none of them may touch the stored
    // characters, however extreme the value.
    EXPECT_EQ(Text(), Prose);
    // Nothing is asserted about the picture; the paint has to get through the extreme metrics
    // without an exception.
    Memo->Perform(WM_PAINT);
  }
}

// Loading must be all or nothing: the old picture stays in place when the new data turns out to be
// unusable. Width and height differ (3 and 2), so each failed load is followed by a check of a
// distinct value.
TEST_F(PropertiesTest, ABackgroundThatFailsToLoadLeavesThePictureAsItWas) {
  TPicture small;
  small.getBitmap()->SetSize(3, 2);
  Memo->setBackgroundBmp(&small);
  Memo->setOptions(Memo->getOptions() + vpoFixedBackground);
  TMemoryStream junk;
  junk.Write("not a picture at all", 20);
  // Rewinds to the junk. Without this the load would start at the end of the stream and fail for
  // lack of data instead of for bad data.
  junk.setPosition(0);
  EXPECT_ANY_THROW(Memo->getBackgroundBmp()->LoadFromStream(&junk));
  EXPECT_EQ(Memo->getBackgroundBmp()->getWidth(), 3);
  EXPECT_ANY_THROW(Memo->getBackgroundBmp()->LoadFromFile(u"/nonexistent/picture.png"));
  EXPECT_EQ(Memo->getBackgroundBmp()->getHeight(), 2);
  // Paints after both failures, to show that the picture left in place can still be drawn.
  Memo->Perform(WM_PAINT);
  Memo->CheckIntegrity();
}

// The text has six characters and two paragraphs, so paragraph indexes run from 0 to 1 and 2 is
// the first one out of range. The cases cover reads and writes, below and above the range.
TEST_F(PropertiesTest, IndexedPropertiesCheckTheirIndex) {
  LoadText(u"ab\r\ncd");
  struct Case {
    const char* Name;
    std::function<void(TVexapad&)> Call;
  } cases[] = {
      {"Chars -1", [](TVexapad& m) { m.getChars(-1); }},
      {"Chars CharCount", [](TVexapad& m) { m.getChars(m.getCharCount()); }},
      {"PargrphBuf", [](TVexapad& m) { m.getPargrphBuf(2); }},
      {"PargrphBuf write -1", [](TVexapad& m) { m.setPargrphBuf(-1, u"x"); }},
      {"PargrphOffset", [](TVexapad& m) { m.getPargrphOffset(-1); }},
      {"PargrphNumber", [](TVexapad& m) { m.getPargrphNumber(m.getCharCount() + 1); }},
      {"ParBuffers", [](TVexapad& m) { m.getParBuffers(2); }},
      {"ParsArray", [](TVexapad& m) { m.getParsArray(5); }},
      {"ParagraphsBackground write", [](TVexapad& m) { m.setParagraphsBackground(2, clRed); }},
      {"ParagraphsForeground", [](TVexapad& m) { m.getParagraphsForeground(-1); }},
      {"ParagraphsWrapable write", [](TVexapad& m) { m.setParagraphsWrapable(9, false); }},
      {"SelPar -1", [](TVexapad& m) { m.setSelPar(-1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Caught by hand rather than with a throw macro because the message is checked too. An
    // exception of another type escapes this handler and fails the test.
    try {
      c.Call(*Memo);
      ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
      EXPECT_STREQ(e.what(), "List index out of bounds");
    }
  }
  // In range.
  EXPECT_EQ(Memo->getChars(1), u'b');
  // The line break counts as two characters, so the offsets are a 0, b 1, CR 2, LF 3, c 4, d 5.
  // That is why paragraph 1 starts at 4 below, and offset 3 still belongs to paragraph 0.
  EXPECT_EQ(Memo->getChars(2), 13);
  EXPECT_EQ(Memo->getChars(3), 10);
  EXPECT_EQ(Memo->getPargrphNumber(3), 0);
  EXPECT_EQ(Memo->getPargrphNumber(4), 1);
  EXPECT_EQ(Memo->getPargrphOffset(1), 4);
  EXPECT_EQ(UnicodeString(Memo->getPargrphBuf(1).get()), u"cd");
  EXPECT_EQ(Memo->getParBuffers(1)[1], u'd');
  EXPECT_EQ(Memo->getLinesArray(1), u"cd");
  // The line accessors are lenient where the properties above throw: one past the last line reads
  // as an empty string, and a negative index gives a null buffer.
  EXPECT_EQ(Memo->getLinesArray(2), u"");
  EXPECT_EQ(Memo->getLinesBuf(-1), nullptr);
  Memo->setParagraphsBackground(1, clYellow);
  EXPECT_EQ(Memo->getParagraphsBackground(1), clYellow);
}

TEST_F(PropertiesTest, TextBuffersOfNoSizeGetNothing) {
  LoadText(u"abc\r\ndef");
  // Filled with a marker so that a stray write shows, even if it is just a terminator.
  Char buf[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(Memo->GetTextBuf(buf, 0), 0);
  EXPECT_EQ(Memo->GetTextBuf(buf, -5), 0);
  EXPECT_EQ(buf[0], u'x');
  EXPECT_EQ(Memo->GetSelTextBuf(buf, 0), 0);
  EXPECT_EQ(buf[0], u'x');
  // The size includes the terminator: 4 leaves room for 3 characters, and 1 leaves room for the
  // terminator alone, which is written while the result is 0.
  EXPECT_EQ(Memo->GetTextBuf(buf, 4), 3);
  EXPECT_EQ(UnicodeString(buf), u"abc");
  EXPECT_EQ(Memo->GetTextBuf(buf, 1), 0);
  EXPECT_EQ(buf[0], 0);
  Memo->SelectAll();
  Char all[16];
  // Three letters, the two characters of the line break and three letters make 8; the terminator
  // isn't counted in the result.
  EXPECT_EQ(Memo->GetSelTextBuf(all, 16), 8);
  EXPECT_EQ(UnicodeString(all), u"abc\r\ndef");
}

TEST_F(PropertiesTest, WritingAParagraphPastTheEndAppendsAndKeepsTheSelection) {
  LoadText(u"abc\r\ndef");
  TVexaNavigator* bookmark = NewNav(6);  // the "e"
  Memo->setSelPar(1);
  // Only paragraphs 0 and 1 exist, so writing number 3 also has to create an empty paragraph 2.
  // This gives two breaks in a row before the new text.
  Memo->setPargrphBuf(3, u"xyz");
  EXPECT_EQ(Text(), u"abc\r\ndef\r\n\r\nxyz");
  EXPECT_EQ(Memo->getSelStart(), 5);
  // Shortening "abc" to "a" removes two characters ahead of both positions, so the selection goes
  // from 5 to 3 and the bookmark from 6 to 4.
  Memo->setParsArray(0, u"a");  // before the caret: the caret moves with its text
  EXPECT_EQ(Text(), u"a\r\ndef\r\n\r\nxyz");
  EXPECT_EQ(Memo->getSelStart(), 3);
  EXPECT_EQ(bookmark->getPos(), 4);  // still the "e"
  EXPECT_TRUE(Memo->getModified());
  Memo->CheckIntegrity();
  EXPECT_EQ(LineStops(), FreshLineStops());
}

// Switching the interpretation reads the same characters again, so text, positions, paragraph
// colours and blocks have to be carried across. The literal is split after \x01 because b and c
// are hex digits and would otherwise be taken into the escape.
TEST_F(PropertiesTest, StaticFormatReReadsTheTextAndKeepsWhatItCan) {
  // Bold on and off, an italic pair, an underline code left open: as plain characters first.
  const UnicodeString text = u"a\x01" u"b\x01" u"c\r\n\x02xy\x02\r\nz\x03 end";
  LoadText(text);
  Memo->Reformat();
  Memo->setParagraphsBackground(1, clYellow);
  TVexaNavigator* bookmark = NewNav(8);  // inside the second paragraph
  Memo->setSelPar(2);
  // Cleared so that the check after the switch can tell whether re-reading counts as an edit; it
  // must not.
  Memo->setModified(false);
  Memo->setStaticFormat(true);
  EXPECT_TRUE(Memo->getStaticFormat());
  EXPECT_EQ(Text(), text);  // no pair stripped
  EXPECT_EQ(bookmark->getPos(), 8);
  EXPECT_EQ(Memo->getSelPar(), 2);
  EXPECT_EQ(Memo->getParagraphsBackground(1), clYellow);
  EXPECT_FALSE(Memo->getModified());
  Memo->CheckIntegrity();
  EXPECT_EQ(LineStops(), FreshLineStops());
  // The way back matters too: codes read as formatting have to come out again as the same
  // characters at the same offsets.
  Memo->setStaticFormat(false);
  EXPECT_EQ(Text(), text);
  EXPECT_EQ(bookmark->getPos(), 8);

  // Blocks survive, a collapsed one collapsed; listeners hear of the new content.
  Memo->MakeCollapsibleBlock(0, 1);
  Memo->CollapseBlock(0, 1);
  const Integer lines = Memo->getLineCount();
  const std::vector<bool> states = Memo->GetBlocksStates(0);
  ASSERT_EQ(states, std::vector<bool>{true});
  const Integer visible = Pars().fVisibleLineCount;
  // Makes sure that the collapsed block really hides lines; if it didn't, comparing the visible
  // count later would prove nothing.
  ASSERT_LT(visible, lines);
  int changes = 0;
  // Attached after the block has been made and collapsed, so the single change expected belongs to
  // the switch below.
  Memo->OnChange = [&](TObject*) { ++changes; };
  Memo->setStaticFormat(true);
  EXPECT_EQ(Memo->GetBlocksStates(0), states);
  EXPECT_EQ(Memo->getLineCount(), lines);
  EXPECT_EQ(Pars().fVisibleLineCount, visible);
  EXPECT_EQ(changes, 1);
  Memo->CheckIntegrity();
}

// Three blanks go, two from the first paragraph and one from the second. A position inside removed
// blanks moves to the end of its paragraph, 3 to 2, and one behind them shifts by the number
// removed, 12 to 9.
TEST_F(PropertiesTest, DiscardingTrailingSpacesKeepsModifiedAndMapsPositions) {
  LoadText(u"ab  \r\ncd \r\nef");
  TVexaNavigator* atEnd = NewNav(3);  // in the blanks of the first paragraph
  TVexaNavigator* inLast = NewNav(12);
  Memo->setModified(true);
  Memo->setOptions(Memo->getOptions() + vpoDiscardTrailingSpaces);
  EXPECT_EQ(Text(), u"ab\r\ncd\r\nef");
  EXPECT_TRUE(Memo->getModified());
  EXPECT_EQ(atEnd->getPos(), 2);   // the end of its paragraph
  EXPECT_EQ(inLast->getPos(), 9);  // the same character
  Memo->CheckIntegrity();
  // The reverse case: with nothing left to strip, switching the option off and on again must not
  // mark the text as modified.
  Memo->setModified(false);
  Memo->setOptions(Memo->getOptions() - vpoDiscardTrailingSpaces);
  Memo->setOptions(Memo->getOptions() + vpoDiscardTrailingSpaces);
  EXPECT_FALSE(Memo->getModified());

  // Texts of blanks only.
  for (const char16_t* blanks : {u"   ", u"  \r\n \t"}) {
    // Switched off before loading so that the blanks are in the text when the option comes on; the
    // test is about removing them from existing text.
    Memo->setOptions(Memo->getOptions() - vpoDiscardTrailingSpaces);
    LoadText(blanks);
    Memo->setOptions(Memo->getOptions() + vpoDiscardTrailingSpaces);
    // Stripping removes blanks and tabs but no paragraph. A single paragraph becomes empty, and
    // two leave the break between them.
    EXPECT_EQ(Text(), UnicodeString(blanks).find(u'\r') == UnicodeString::npos ? u"" : u"\r\n");
    EXPECT_GE(Memo->getParagraphCount(), 1);
    Memo->CheckIntegrity();
    Memo->Perform(WM_PAINT);
  }
}

TEST_F(PropertiesTest, ResizingTheWindowDividesWrappedLinesForTheNewWidth) {
  LoadText(Prose);
  Memo->Reformat();
  const std::vector<Integer> wide = LineStops();
  Memo->SetBounds(0, 0, 200, 300);
  // Read before anything else formats the text, so it shows what the resize alone has done.
  const std::vector<Integer> narrow = LineStops();
  EXPECT_NE(narrow, wide);
  EXPECT_EQ(narrow, FreshLineStops());
  Memo->CheckIntegrity();
}

TEST_F(PropertiesTest, SettingsReadFromAFormTakeEffectOnceLoaded) {
  LoadText(Prose);
  Memo->Reformat();
  const std::vector<Integer> wrapped = LineStops();
  // Between BeginLoading and EndLoading the setters store their values without acting on the text.
  // The old division must therefore still stand after both calls and change once loading ends.
  Memo->BeginLoading();
  Memo->setWordWrap(false);
  Memo->setStaticFormat(true);  // while reading: stored only
  EXPECT_EQ(LineStops(), wrapped);
  Memo->EndLoading();
  EXPECT_NE(LineStops(), wrapped);
  EXPECT_EQ(LineStops(), FreshLineStops());
  EXPECT_EQ(Text(), Prose);
  Memo->CheckIntegrity();
}

TEST_F(PropertiesTest, ParagraphWrapStateReformatsThatParagraph) {
  LoadText(Prose);
  Memo->Reformat();
  // The paragraph must wrap to begin with, or finding it on one line afterwards would say nothing
  // about the setter.
  ASSERT_GT(GetLineCount(Par(0)), 1);
  Memo->setParagraphsWrapable(0, false);
  EXPECT_FALSE(Memo->getParagraphsWrapable(0));
  EXPECT_EQ(GetLineCount(Par(0)), 1);
  Memo->CheckIntegrity();
  EXPECT_EQ(LineStops(), FreshLineStops());
}

}  // namespace
