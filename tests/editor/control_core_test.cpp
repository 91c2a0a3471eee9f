/*
 * Checks the editor control's state and bookkeeping rather than its painting: defaults, shared
 * cursors, separators, line height, the update lock, listeners, navigators and style bits. These
 * construction tests build a TVexapad of their own with no owner and no window, and let it go at
 * the end of its scope, since some of them check what its destruction does. Expected font metrics
 * are not fixed numbers but are measured again from the same font through MeasuredMetrics. The
 * last two tests use the fixture's Memo instead, loading text and altering its paragraph records
 * directly to see what CheckIntegrity reports or accepts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/VexapadCursors.h"
#include "editor/support/EditorFixture.h"

using namespace vp;
using vptest::EditorFixture;

namespace {

class ControlCoreTest : public EditorFixture {};

// The metrics a font gives on a memory bitmap, the way an editor without a window measures.
TLayoutSettings MeasuredMetrics(TFont* Font) {
  TBitmap bmp;
  // The bitmap is there to supply a canvas to measure on, so one pixel is enough.
  bmp.SetSize(1, 1);
  TLayoutSettings l;
  MeasureLayoutMetrics(*bmp.getCanvas(), Font, true, 1, l);
  return l;
}

TEST(ControlConstructionTest, ANewEditorHasItsDocumentedDefaults) {
  TVexapad memo(nullptr);
  EXPECT_EQ(memo.getAlignment(), taLeftJustify);
  EXPECT_TRUE(memo.getWordWrap());
  EXPECT_FALSE(memo.getJustified());
  EXPECT_TRUE(memo.getHideSelection());
  EXPECT_TRUE(memo.getWantTabs());
  EXPECT_TRUE(memo.getShowEndParSelected());
  EXPECT_TRUE(memo.getEnableHotKeys());
  EXPECT_TRUE(memo.getPassOverCodes());
  EXPECT_TRUE(memo.getStripStrayCtrlCodes());
  EXPECT_TRUE(memo.getApplyKeyWords());
  EXPECT_TRUE(memo.getApplyStartStopKeys());
  EXPECT_FALSE(memo.getReadOnly());
  EXPECT_FALSE(memo.getDisplayOnly());
  EXPECT_FALSE(memo.getOverwrite());
  EXPECT_FALSE(memo.getStaticFormat());
  EXPECT_FALSE(memo.getModified());
  EXPECT_EQ(memo.getLeftMargin(), 8);
  EXPECT_EQ(memo.getRightMargin(), 8);
  EXPECT_EQ(memo.getTabStops(), 8);
  EXPECT_EQ(memo.getColumnWrap(), 0);
  EXPECT_EQ(memo.getCaretWidth(), 1);
  EXPECT_EQ(memo.getRightLinePos(), 0);
  EXPECT_EQ(memo.getScrollTime(), 300);
  EXPECT_EQ(memo.getProgressInterval(), 300u);
  EXPECT_EQ(memo.getMouseWheelFactor(), -1);
  EXPECT_EQ(memo.getUndoMaxSpace(), 4194304);
  EXPECT_EQ(memo.getUndoMaxLevel(), 65536);
  EXPECT_EQ(memo.getNullReplacement(), 0);
  EXPECT_EQ(memo.getLineBreak(), pbCRLF);
  EXPECT_EQ(memo.getUpdateMode(), umBackground);
  EXPECT_EQ(memo.getUpperCaseType(), vpuAscii);
  EXPECT_EQ(memo.getBorderStyle(), bsSingle);
  EXPECT_EQ(memo.getOptions(), (TVexapadOptions{vpoPutExtraSpaces, vpoWrapCaret, vpoInsertKeyActive,
                                                 vpoWideOverwriteCaret, vpoAutoScrollBars}));
  // Each option is the bit of its position in the enumeration: the five defaults are bits 1, 2, 3,
  // 4 and 6, which gives 0x5E. Together with the two checks below this pins the order, so an
  // option inserted in the middle would shift the values and fail here.
  EXPECT_EQ(memo.getOptions().toInt(), 0x5Eu);
  EXPECT_EQ(TVexapadOptions{vpoFixedBackground}.toInt(), 1u << 23);  // the last of 24 options
  EXPECT_EQ(TVexapadOptions{vpoDiscardTrailingSpaces}.toInt(), 1u << 12);
  EXPECT_EQ(memo.getScrollBars(), ssVertical);
  EXPECT_EQ(memo.getCollapseHandler(), nullptr);
  EXPECT_EQ(memo.getKeywordsUpperCase(), false);
  EXPECT_EQ(memo.getSelStart(), 0);
  EXPECT_EQ(memo.getSelLength(), 0);
  EXPECT_FALSE(memo.CanSelectAll());
  EXPECT_FALSE(memo.CanCopy());
  EXPECT_FALSE(memo.HandleAllocated());  // no window yet
  EXPECT_EQ(memo.getFirstVisibleLine(), 0);
  EXPECT_EQ(memo.getSelLine(), 0);
  EXPECT_EQ(memo.getSelCol(), 0);
  EXPECT_EQ(memo.getSelPar(), 0);
  EXPECT_TRUE(memo.getExtraCols().empty());
  EXPECT_FALSE(memo.getColumnBlockSelection());
  EXPECT_EQ(memo.getColumnBlockXY(), TRect{});
  EXPECT_FALSE(memo.getDraggingSelection());
  EXPECT_FALSE(memo.getMouseIsDown());
  EXPECT_EQ(memo.getUndoLevel(), 0);
  EXPECT_FALSE(memo.getUndoBreak());
  EXPECT_EQ(memo.getLeftOrigin(), 0);
  EXPECT_EQ(memo.getTopOrigin(), 0);
  EXPECT_EQ(memo.getCaretX(), 0);
  EXPECT_EQ(memo.getCurrentWord(), u"");
  EXPECT_EQ(memo.getFormatCompleted(), 0);
  EXPECT_TRUE(memo.getShowNonPrintChars().empty());
  EXPECT_EQ(memo.getHighlightColor(), 0x0000FF);
  EXPECT_EQ(memo.getHighlightBackgnd(), clWindow);
  EXPECT_EQ(memo.getSelBackColor(), clHighlight);
  EXPECT_EQ(memo.getSelTextColor(), clHighlightText);
  EXPECT_EQ(memo.getEndOfTextMark()->getColor(), clRed);
  EXPECT_EQ(memo.getRightLinePen()->getColor(), 0x808080);
  EXPECT_EQ(memo.getSpecUnderline()->getColor(), clRed);
  EXPECT_TRUE(memo.getBackgroundBmp()->getEmpty());
  EXPECT_EQ(memo.getKeywords()->getCount(), 0);
  EXPECT_EQ(memo.getStartStopKeys()->getCount(), 0);
  EXPECT_EQ(memo.getHighlighter(), nullptr);
  // The font name set by the constructor is a font change: every metric follows the font.
  const TLayoutSettings metrics = MeasuredMetrics(memo.getFont());
  EXPECT_EQ(memo.getMaxOneShotChars(), metrics.MaxOneShotChars);
  EXPECT_EQ(memo.getSpaceWidth(), metrics.SpaceWidth);
  EXPECT_EQ(memo.getLineHeightRT(), metrics.LineHeight);
  EXPECT_EQ(memo.getLineBase(), metrics.LineBase);
  EXPECT_EQ(memo.fMaxLineNumber, -1);
  // The separators are kept as a set and read back in character code order, not in the order they
  // were given.
  EXPECT_EQ(memo.getSeparators(), std::string("\t\n\r $%&,./:;<=>"));

  // The inherited look.
  EXPECT_EQ(memo.getWidth(), 100);
  EXPECT_EQ(memo.getHeight(), 60);
  EXPECT_EQ(memo.getCursor(), crIBeam);
  EXPECT_EQ(memo.getFont()->getName(), u"Arial");
  EXPECT_EQ(memo.getColor(), clWindow);
  EXPECT_FALSE(memo.getParentFont());
  EXPECT_FALSE(memo.getParentColor());
  EXPECT_TRUE(memo.getTabStop());

  // The store: one empty paragraph of one line.
  const TParagraphsList& list = *memo.getIParList();
  ASSERT_EQ(list.getCount(), 1);
  EXPECT_EQ(GetParLength(list.getItems(0)), 0);
  // An empty paragraph has no text buffer at all, so code that reads ParText has to expect null.
  // It still counts as one line, both true and visible.
  EXPECT_EQ(list.getItems(0).ParText, nullptr);
  EXPECT_EQ(list.fTextLen, 0);
  EXPECT_EQ(list.fTrueLineCount, 1);
  EXPECT_EQ(list.fVisibleLineCount, 1);
  EXPECT_EQ(memo.getCharCount(), 0);
  EXPECT_EQ(memo.getLineCount(), 1);
  EXPECT_EQ(memo.getParagraphCount(), 1);
  EXPECT_NO_THROW(memo.CheckIntegrity());

  // Its own navigators, attached, the caret being the selection start.
  EXPECT_EQ(memo.getINavigators()->getCount(), 9);
  // Both getters return the same navigator, so moving the selection start moves the caret.
  EXPECT_EQ(memo.getCurrentPosNav(), memo.getSelStartNav());
  // The navigators know the editor as a TEngineHost, a base whose address may differ from that of
  // the whole object, hence the cast before comparing.
  for (TVexaNavigator* nav : *memo.getINavigators()) EXPECT_EQ(nav->getHost(), static_cast<TEngineHost*>(&memo));
}

TEST(ControlConstructionTest, TheEditorsCursorsLiveWhileAnEditorDoes) {
  {
    TVexapad a(nullptr);
    const HCURSOR arrow = RightArrowCursor();
    ASSERT_NE(arrow, 0u);
    ASSERT_NE(DragCopyCursor(), 0u);
    {
      TVexapad b(nullptr);
      EXPECT_EQ(RightArrowCursor(), arrow);  // made once
    }
    // The second editor is gone by now and the cursor still has its image: only the last editor to
    // go may destroy the cursors.
    const TCursorImage* image = CursorImageOf(arrow);
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->Width, 0);
    // The arrow points right: its hot spot is in its right half, the copy arrow's at the left.
    EXPECT_GT(image->HotX, image->Width / 2);
    const TCursorImage* copy = CursorImageOf(DragCopyCursor());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->HotX, 0);
  }
  // Holds only while no other editor is alive in the program, which is why this test does without
  // the fixture and its Memo.
  EXPECT_EQ(RightArrowCursor(), 0u);
}

TEST(ControlConstructionTest, DelimitersAlwaysHoldTheLineBreaks) {
  TVexapad memo(nullptr);
  memo.setSeparators("");
  EXPECT_EQ(memo.getSeparators(), std::string("\n\r"));
  memo.setSeparators("-+");
  // Plus has code 43 and minus 45, so the two come back swapped, after the line breaks that were
  // added.
  EXPECT_EQ(memo.getSeparators(), std::string("\n\r+-"));
  memo.getStartStopKeys()->setDelChecked(true);
  // A change of delimiters withdraws the checked mark, because the keys were checked against the
  // old set. The set given here has no line break, yet 13 is found in it afterwards.
  memo.setDelimiters(TvpCharSet{' '});
  EXPECT_FALSE(memo.getStartStopKeys()->getDelChecked());  // to be checked again
  EXPECT_TRUE(memo.getDelimiters().contains(13));
}

TEST(ControlConstructionTest, LineHeightIsAutomaticOrClampedTo16Bits) {
  TVexapad memo(nullptr);
  memo.setLineHeight(100000);
  EXPECT_EQ(memo.getLineHeightRT(), 65535);
  memo.setLineHeight(20);
  EXPECT_EQ(memo.getLineHeight(), 20);
  memo.getFont()->setHeight(-30);
  EXPECT_EQ(memo.getLineHeightRT(), 20);  // fixed: the font does not change it
  memo.setLineHeight(0);
  // The font was changed while the height was fixed, so the automatic height must come from the
  // present font and not from the one the editor started with.
  const Integer automatic = MeasuredMetrics(memo.getFont()).LineHeight;
  EXPECT_EQ(memo.getLineHeightRT(), automatic);
  memo.SetDesigning(true);
  EXPECT_EQ(memo.getLineHeight(), 0);  // automatic reads 0 at design time, so it is not stored
  // A negative height means automatic, just as 0 does. The value is read after design mode is
  // left, since it would read 0 there.
  memo.setLineHeight(-5);
  memo.SetDesigning(false);
  EXPECT_EQ(memo.getLineHeight(), automatic);
}

TEST(ControlConstructionTest, TheUpdateLockIsCountedAndNeverNegative) {
  TVexapad memo(nullptr);
  // An end without a begin is ignored. Were the count to reach -1, the next BeginUpdate would only
  // bring it to 0 and lock nothing.
  memo.EndUpdate();
  EXPECT_EQ(memo.getLockedCount(), 0);
  memo.BeginUpdate();
  memo.BeginUpdate();
  memo.EndUpdate();
  EXPECT_EQ(memo.getLockedCount(), 1);
  memo.EndUpdate();
  memo.EndUpdate();
  EXPECT_EQ(memo.getLockedCount(), 0);
}

// Writes its name and the event set as a number into a log shared by several listeners, so one
// string shows who was told what and in which order.
struct TRecordingListener : IvpsNotify {
  std::string Name;
  std::string* Log = nullptr;
  std::function<void()> OnNotify;
  void Notify(TComponent* Sender, TvpEvents Events) override {
    (void)Sender;
    *Log += Name + std::to_string(Events.toInt()) + " ";
    // Runs in the middle of the notification, which lets a test change the listener list while it
    // is being walked.
    if (OnNotify) OnNotify();
  }
};

TEST(ControlConstructionTest, ListenersThatLeaveDuringANotificationAreSkippedAndPacked) {
  TVexapad memo(nullptr);
  std::string log;
  TRecordingListener a, b, c;
  a.Name = "a";
  b.Name = "b";
  c.Name = "c";
  a.Log = b.Log = c.Log = &log;
  TList<IvpsNotify>& list = *memo.getNotifyList();
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  // Leaving means setting the slot to null, not deleting it: c keeps index 2 and is still reached.
  // The null slot is removed once the round is over, so the count falls from 3 to 2.
  a.OnNotify = [&] { list.setItems(1, nullptr); };  // b leaves while a is told
  // The two events are bits 0 and 1, hence the 3 in the log.
  memo.NotifyListeners(list, TvpEvents{vpeChange, vpeSelMove});
  EXPECT_EQ(log, "a3 c3 ");
  EXPECT_EQ(list.getCount(), 2);

  log.clear();
  // The list is packed now and index 1 is c, so running the callback again would remove the wrong
  // listener.
  a.OnNotify = nullptr;
  memo.getFont()->setName(u"Courier New");
  EXPECT_EQ(log, "a512 c512 ");  // a font change tells the listeners
}

TEST(ControlConstructionTest, AttachedNavigatorsAreDestroyedWithTheEditor) {
  int freed = 0;
  TVexaNavigator* outside = nullptr;
  {
    TVexapad memo(nullptr);
    // Attaching to the editor hands over ownership: there is no delete here, and the pointer
    // dangles once the scope ends. The count of 2 is this navigator and the editor's own selection
    // start.
    outside = new TVexaNavigator(&memo);
    outside->setOnFree([&](TObject*) { ++freed; });
    memo.getSelStartNav()->setOnFree([&](TObject*) { ++freed; });
  }
  EXPECT_EQ(freed, 2);
}

TEST(ControlConstructionTest, StylesCombineWithTheEditorsFont) {
  TVexapad memo(nullptr);
  memo.getFont()->setStyle(TFontStyles{fsBold});
  // A static bold code on bold text turns bold off; under an attribute the attribute rules.
  EXPECT_EQ(memo.AttrToExtFontStyles(TVexaFontStyles{vfsBold}, 0), 0);
  // With no code and no attribute the font's own bold comes through as 0x01.
  EXPECT_EQ(memo.AttrToExtFontStyles(TVexaFontStyles{}, 0), 0x01);
  // 0x80 marks the attribute as present. Only its italic bit 0x02 is returned; the flag, the
  // font's bold and the static bold code all drop out.
  EXPECT_EQ(memo.AttrToExtFontStyles(TVexaFontStyles{vfsBold}, 0x80 | 0x02), 0x02);
  // Bits 0x08 and 0x10 set together come back as the single bit 0x80, next to 0x01 for bold. That
  // 0x80 is not the attribute's flag, which the call above shows is not passed on.
  EXPECT_EQ(memo.AttrToExtFontStyles(TVexaFontStyles{}, 0x80 | 0x18 | 0x01), 0x81);

  memo.getAltFont()->setName(u"Courier New");
  TFont target;
  // 0x20 selects the alternative font and 0x02 is italic.
  memo.SetupFont(&target, 0x20 | 0x02 | 0x10);
  EXPECT_EQ(target.getName(), u"Courier New");
  EXPECT_EQ(target.getStyle(), TFontStyles{fsItalic});  // highlight is the painter's
  // Without 0x20 the main font is used. The styles are replaced rather than added to: the italic
  // of the call before is gone, and the main font's bold is not taken over, as 0x01 is not set.
  memo.SetupFont(&target, 0x04 | 0x08);
  EXPECT_EQ(target.getName(), u"Arial");
  EXPECT_EQ(target.getStyle(), (TFontStyles{fsUnderline, fsStrikeOut}));
}

// --- Integrity ---------------------------------------------------------------------------------

TEST_F(ControlCoreTest, IntegrityCheckNamesTheFirstBrokenRule) {
  struct Case {
    const char* Message;
    std::function<void(ControlCoreTest&)> Corrupt;
  } cases[] = {
      {"Error 1", [](ControlCoreTest& t) { t.Pars().setStartLine(1, 5); }},
      {"Error 2 in ", [](ControlCoreTest& t) { t.Pars().setStartOffset(2, t.Pars().getStartOffset(2) + 1); }},
      {"Error 7 in ",
       [](ControlCoreTest& t) { t.Par(1).BlockState = TBlockStates::fromInt(1); }},
      {"Error 3 in ",
       [](ControlCoreTest& t) {
         // A proper break at 2 comes first, so that the line start moved below is what the check
         // finds wrong.
         t.SetLines(1, {2});
         t.Par(1).ParExtra->Lines[0].Start = 1;
       }},
      {"Error 4 in ",
       [](ControlCoreTest& t) {
         SetParExtras(t.Par(0));
         SetParLength(t.Par(0), 2);
       }},
      {"Error 5 in ", [](ControlCoreTest& t) { t.Pars().fTextLen += 2; }},
      {"Error 6 in ", [](ControlCoreTest& t) { t.Pars().fVisibleLineCount = 7; }},
      {"Error 6.01 in ", [](ControlCoreTest& t) { t.Pars().fTrueLineCount = 7; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    // Reloading gives each case sound text again after the damage done by the one before, and the
    // check that follows proves it before anything is altered.
    LoadText(u"abc\r\ndefg\r\nhi");
    ASSERT_NO_THROW(Memo->CheckIntegrity());
    c.Corrupt(*this);
    try {
      Memo->CheckIntegrity();
      // Records the failure and carries on, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const EIntegrityError& e) {
      // The version follows the case's text directly. Comparing the whole message keeps error 6
      // and error 6.01 apart, which a comparison of the beginning alone might not.
      EXPECT_EQ(std::string(e.what()), std::string(c.Message) + Memo->getVersion());
    }
  }
}

TEST_F(ControlCoreTest, IntegrityCheckAcceptsWrappedAndCollapsedText) {
  LoadText(u"one two three\r\nfour\r\nfive\r\nsix");
  // Breaks at 4 and 8 make three lines: "one ", "two " and "three". With the other three
  // paragraphs that is 6, so getLineCount includes the two lines hidden below.
  SetLines(0, {4, 8});
  HideParagraphs(1, 2);
  EXPECT_NO_THROW(Memo->CheckIntegrity());
  EXPECT_EQ(Memo->getLineCount(), 6);
}

}  // namespace
