// Key-down handling: moves by character, word, line, page and text, with and without
// selection, virtual columns, column blocks, editing keys and hot keys, on wrapped and
// unwrapped texts with hidden paragraphs in the way.
#include <cstdlib>

#include "editor/support/KeyFixture.h"

namespace vptest {
namespace {

// Puts a text and a caret into the memo, sends it keys, and compares the text, the selection and
// the virtual columns with stated results. KeyCases holds the cases that need one key, and
// KeyTable runs them with and without word wrap. The separate tests cover what lasts over several
// keys, such as the pixel column, a column block or a persistent selection, and the modes that bar
// editing. Selections are given from the caret with a signed length, so a caret at the end of its
// selection has a negative one.
constexpr TShiftState None{};
const TShiftState Shift{ssShift};
const TShiftState Ctrl{ssCtrl};
const TShiftState CtrlShift{ssCtrl, ssShift};
const TShiftState ShiftAlt{ssShift, ssAlt};

// Caret with Len and WantCaret with WantLen are read the same way. ShiftRightExtends moves the
// caret from 1 to 2 and wants length -1, so the other end stays at 2 - 1 = 1.
struct KeyCase {
  const char* Name;
  const char16_t* Text;
  Integer Caret;
  Integer Len;
  // Added to the default options, from which KeyTable has first taken vpoWrapCaret.
  TVexapadOptions Add;
  Word Vk;
  TShiftState Mods;
  const char16_t* WantText;
  Integer WantCaret;
  Integer WantLen;
  // The virtual columns past the line's end as a string of blanks, empty where the caret stands on
  // real text. A value here also keeps the case out of the wrapped pass.
  const char16_t* WantExtra;
};

const TVexapadOptions NoOpts{};
// In DownVirtualColumns the caret goes from column 6 to the empty paragraph at 8, and six virtual
// blanks hold the column there.
const TVexapadOptions KeepCol{vpoKeepColumnPos};
// Blanks at a paragraph's end are no stops for the caret: in "ab  \r\nxyz" Left goes from 6 to 2
// and Right from 2 to 6, while the text keeps its blanks.
const TVexapadOptions Discard{vpoDiscardTrailingSpaces};
// Backspace in the indentation goes back to a smaller indentation above. In BackspaceBackIndent
// the second paragraph starts at 7 and is indented by 8; the one above has 4, so the caret goes
// from 15 to 11. In BackIndentPassesBlankLines the empty line and the equally indented "b" are
// passed over, and the 2 blanks before "a" decide: 18 becomes 16.
const TVexapadOptions BackIndent{vpoBackIndent};

// "ab cd" + CR LF + "xyz": the second paragraph starts at 7.
const KeyCase KeyCases[] = {
    {"LeftOneChar", u"ab cd\r\nxyz", 3, 0, NoOpts, VK_LEFT, None, u"ab cd\r\nxyz", 2, 0, u""},
    {"LeftOverBreak", u"ab cd\r\nxyz", 7, 0, NoOpts, VK_LEFT, None, u"ab cd\r\nxyz", 5, 0, u""},
    {"LeftDiscardsTrailingBlanks", u"ab  \r\nxyz", 6, 0, Discard, VK_LEFT, None, u"ab  \r\nxyz", 2, 0, u""},
    {"LeftCollapsesSelection", u"ab cd\r\nxyz", 3, 2, NoOpts, VK_LEFT, None, u"ab cd\r\nxyz", 2, 0, u""},
    {"ShiftLeftExtends", u"ab cd\r\nxyz", 3, 0, NoOpts, VK_LEFT, Shift, u"ab cd\r\nxyz", 2, 1, u""},
    {"CtrlLeftPreviousWord", u"ab cd\r\nxyz", 5, 0, NoOpts, VK_LEFT, Ctrl, u"ab cd\r\nxyz", 3, 0, u""},
    {"RightOneChar", u"ab cd\r\nxyz", 0, 0, NoOpts, VK_RIGHT, None, u"ab cd\r\nxyz", 1, 0, u""},
    {"RightOverBreak", u"ab cd\r\nxyz", 5, 0, NoOpts, VK_RIGHT, None, u"ab cd\r\nxyz", 7, 0, u""},
    {"RightAtTextEndStays", u"ab", 2, 0, NoOpts, VK_RIGHT, None, u"ab", 2, 0, u""},
    {"RightVirtualSpace", u"ab\r\nxyz", 2, 0, KeepCol, VK_RIGHT, None, u"ab\r\nxyz", 2, 0, u" "},
    {"RightOverTrailingBlanks", u"ab  \r\nxyz", 2, 0, Discard, VK_RIGHT, None, u"ab  \r\nxyz", 6, 0, u""},
    {"ShiftRightExtends", u"ab cd", 1, 0, NoOpts, VK_RIGHT, Shift, u"ab cd", 2, -1, u""},
    {"CtrlRightNextWord", u"ab cd", 0, 0, NoOpts, VK_RIGHT, Ctrl, u"ab cd", 3, 0, u""},
    {"CtrlShiftRightWordEnd", u"ab cd", 3, 0, NoOpts, VK_RIGHT, CtrlShift, u"ab cd", 5, -2, u""},
    {"CtrlShiftRightStopsAtParEnd", u"ab cd.\r\nxyz", 5, 0, NoOpts, VK_RIGHT, CtrlShift, u"ab cd.\r\nxyz", 6, -1, u""},
    {"HomeLineStart", u"ab cd", 4, 0, NoOpts, VK_HOME, None, u"ab cd", 0, 0, u""},
    {"EndLineEnd", u"ab cd\r\nxyz", 1, 0, NoOpts, VK_END, None, u"ab cd\r\nxyz", 5, 0, u""},
    {"ShiftEndSelects", u"ab cd\r\nxyz", 1, 0, NoOpts, VK_END, Shift, u"ab cd\r\nxyz", 5, -4, u""},
    {"CtrlHomeTextStart", u"ab cd\r\nxyz", 9, 0, NoOpts, VK_HOME, Ctrl, u"ab cd\r\nxyz", 0, 0, u""},
    {"CtrlEndTextEnd", u"ab cd\r\nxyz", 1, 0, NoOpts, VK_END, Ctrl, u"ab cd\r\nxyz", 10, 0, u""},
    {"DownSameColumn", u"abc\r\nabc", 2, 0, NoOpts, VK_DOWN, None, u"abc\r\nabc", 7, 0, u""},
    {"UpSameColumn", u"abc\r\nabc", 7, 0, NoOpts, VK_UP, None, u"abc\r\nabc", 2, 0, u""},
    {"DownOnLastLineStays", u"abc\r\nabc", 7, 0, NoOpts, VK_DOWN, None, u"abc\r\nabc", 7, 0, u""},
    {"ShiftDownSelects", u"abc\r\nabc", 1, 0, NoOpts, VK_DOWN, Shift, u"abc\r\nabc", 6, -5, u""},
    {"DownVirtualColumns", u"      \r\n\r\nx", 6, 0, KeepCol, VK_DOWN, None, u"      \r\n\r\nx", 8, 0, u"      "},
    {"PageDownToLastLine", u"a\r\nb\r\nc", 0, 0, NoOpts, VK_NEXT, None, u"a\r\nb\r\nc", 6, 0, u""},
    {"CtrlPageUpToFirstLine", u"a\r\nb\r\nc", 6, 0, NoOpts, VK_PRIOR, Ctrl, u"a\r\nb\r\nc", 0, 0, u""},
    {"BackspaceChar", u"abc", 2, 0, NoOpts, VK_BACK, None, u"ac", 1, 0, u""},
    {"BackspaceJoins", u"ab\r\ncd", 4, 0, NoOpts, VK_BACK, None, u"abcd", 2, 0, u""},
    {"BackspaceAtTextStart", u"ab", 0, 0, NoOpts, VK_BACK, None, u"ab", 0, 0, u""},
    {"BackspaceSelection", u"abcd", 1, 2, NoOpts, VK_BACK, None, u"ad", 1, 0, u""},
    {"CtrlBackspaceWord", u"ab cd", 5, 0, NoOpts, VK_BACK, Ctrl, u"ab ", 3, 0, u""},
    {"BackspaceBackIndent", u"    x\r\n        y", 15, 0, BackIndent, VK_BACK, None, u"    x\r\n    y", 11, 0, u""},
    {"BackIndentPassesBlankLines", u"  a\r\n    b\r\n\r\n    c", 18, 0, BackIndent, VK_BACK, None, u"  a\r\n    b\r\n\r\n  c", 16, 0, u""},
    {"BackIndentOnlyInTheIndentation", u"    x\r\n  ab", 11, 0, BackIndent, VK_BACK, None, u"    x\r\n  a", 10, 0, u""},
    {"DeleteChar", u"abc", 1, 0, NoOpts, VK_DELETE, None, u"ac", 1, 0, u""},
    {"DeleteJoins", u"ab\r\ncd", 2, 0, NoOpts, VK_DELETE, None, u"abcd", 2, 0, u""},
    {"DeleteAtTextEnd", u"ab", 2, 0, NoOpts, VK_DELETE, None, u"ab", 2, 0, u""},
    {"CtrlDeleteToLineEnd", u"ab cd\r\nx", 1, 0, NoOpts, VK_DELETE, Ctrl, u"a\r\nx", 1, 0, u""},
    {"ShiftDeleteSelectsBefore", u"abc", 2, 0, NoOpts, VK_DELETE, Shift, u"abc", 2, -1, u""},
    {"ShiftDeleteAtParStart", u"ab\r\ncd", 4, 0, NoOpts, VK_DELETE, Shift, u"ab\r\ncd", 4, -2, u""},
};

class KeyTable : public KeyFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, KeyGivesTextSelectionAndVirtualColumns) {
  const KeyCase& c = GetParam();
  // Virtual columns exist without word wrap only.
  const bool virtualCols = UnicodeString(c.WantExtra).size() > 0;
  // Both passes share the expected values, so a new case needs a text short enough not to wrap.
  for (bool wrap : {false, true}) {
    if (wrap && virtualCols) continue;
    SCOPED_TRACE(wrap ? "wrapped" : "unwrapped");
    Memo->setWordWrap(wrap);
    // Without caret wrapping, so that Right at a line end may go on into virtual columns.
    Memo->setOptions(DefaultVexapadOptions - vpoWrapCaret + c.Add);
    Start(c.Text, c.Caret, c.Len);
    Key(c.Vk, c.Mods);
    EXPECT_EQ(Memo->getText(), UnicodeString(c.WantText));
    EXPECT_EQ(Memo->getSelStart(), c.WantCaret);
    EXPECT_EQ(Memo->getSelLength(), c.WantLen);
    EXPECT_EQ(Memo->getExtraCols(), UnicodeString(c.WantExtra));
    Memo->CheckIntegrity();
    Memo->setOptions(DefaultVexapadOptions);
  }
}

// The name becomes part of the test's name, so gtest needs it unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(KeyCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// --- Vertical moves keep their pixel column ---------------------------------------------------

TEST_F(KeyFixture, DownThroughAShortLineKeepsTheColumn) {
  // With extra spaces put in but columns not kept, every vertical move takes the column anew.
  Memo->setOptions(Memo->getOptions() - vpoPutExtraSpaces);
  // The paragraphs start at 0, 8 and 12. Column 5 is cut to 8 + 2 = 10 on the short line and comes
  // back as 12 + 5 = 17 on the last.
  Start(u"abcdef\r\nab\r\nabcdef", 5);
  Key(VK_DOWN);
  EXPECT_EQ(Memo->getSelStart(), 10);  // the short line's end
  Key(VK_DOWN);
  EXPECT_EQ(Memo->getSelStart(), 17);
  Key(VK_RIGHT);  // a horizontal move forgets the column
  Key(VK_UP);
  Key(VK_UP);
  // Right went to 18, which is column 6, so the way up ends at 6. A column still held from before
  // would give 5.
  EXPECT_EQ(Memo->getSelStart(), 6);
}

TEST_F(KeyFixture, MovesPassOverCollapsedParagraphs) {
  Start(u"a\r\nb\r\nc\r\nd", 0);
  HideParagraphs(1, 2);
  Memo->Reformat();
  // The lines are made again after the hiding and before the first key, because Down and Up go by
  // display lines.
  Memo->FormatNow(0, Memo->getParagraphCount() - 1, false, true);
  Key(VK_DOWN);
  EXPECT_EQ(Memo->getSelPar(), 3);
  Key(VK_UP);
  EXPECT_EQ(Memo->getSelPar(), 0);
  Key(VK_END);
  Key(VK_RIGHT);
  EXPECT_EQ(Memo->getSelPar(), 3);
  Key(VK_LEFT);
  EXPECT_EQ(Memo->getSelStart(), 1);
  // A selection across the hidden block deleted by Backspace joins its ends.
  Memo->SelectRange(1, 8);
  // Positions 1 to 9 hold three breaks and the hidden "b" and "c", so only "a" and "d" are left.
  Key(VK_BACK);
  EXPECT_EQ(Memo->getText(), u"ad");
  Memo->CheckIntegrity();
}

TEST_F(KeyFixture, WrappedParagraphMovesByDisplayLine) {
  Memo->setWordWrap(true);
  UnicodeString par;
  for (int i = 0; i < 40; ++i) par += u"word ";
  Show(par + u"\r\nend");
  ASSERT_GT(Line(0, 0).Stop, 0);
  const LineInfo first = Line(0, 0);
  Memo->SelectRange(0, 0);
  Key(VK_END);
  // Stop is also where the second line begins, as the Down below shows. The position is therefore
  // only bounded here, and the line number tells that the caret still belongs to the first line.
  EXPECT_LE(Memo->getSelStart(), first.Stop);
  EXPECT_EQ(Memo->getSelLine(), 0);
  Key(VK_HOME);
  Key(VK_DOWN);
  EXPECT_EQ(Memo->getSelPar(), 0);
  EXPECT_EQ(Memo->getSelLine(), 1);
  EXPECT_EQ(Memo->getSelStart(), first.Stop);
  Key(VK_END, Ctrl);
  EXPECT_EQ(Memo->getSelStart(), Memo->getCharCount());
}

TEST_F(KeyFixture, StyleCodesArePassedOverAndGoWithTheirCharacter) {
  Memo->setStaticFormat(true);
  // "a", bold "bc", "d": the codes at 1 and 4.
  Start(u"a\x02" u"bc\x02" u"d", 1);
  Key(VK_RIGHT);
  EXPECT_EQ(Memo->getSelStart(), 3);  // over the code and "b"
  Key(VK_RIGHT);
  EXPECT_EQ(Memo->getSelStart(), 5);  // over "c" and the code after it
  Key(VK_LEFT);
  EXPECT_EQ(Memo->getSelStart(), 3);  // over the code and "c"
  Key(VK_LEFT);
  EXPECT_EQ(Memo->getSelStart(), 1);  // over "b" and the code before it
  // With codes no longer passed over, Right from 1 stops behind the code at 2, where it went to 3
  // before.
  Memo->setPassOverCodes(false);
  Key(VK_RIGHT);
  EXPECT_EQ(Memo->getSelStart(), 2);
  Memo->setPassOverCodes(true);
  // Delete before a code takes the code and the character after it; the store keeps the
  // closing code so that bold still ends where it did.
  Memo->SelectRange(4, 0);
  Key(VK_DELETE);
  EXPECT_EQ(Memo->getText(), UnicodeString(u"a\x02" u"bc\x02"));
  Memo->CheckIntegrity();
}

TEST_F(KeyFixture, BackspaceUnderNoOverwriteBlocksKeepsThePersistentSelection) {
  Memo->setOptions(Memo->getOptions() + vpoNoOverwriteBlocks + vpoPersistentBlocks);
  Start(u"abcdef", 4, -2);  // "cd" selected, caret at its end
  // The key takes the character before the caret, not the block. That is "d" at 3, inside the
  // selection, which shrinks from "cd" to "c".
  Key(VK_BACK);
  EXPECT_EQ(Memo->getText(), u"abcef");
  EXPECT_EQ(Memo->getSelText(), u"c");
  Memo->SelectRange(1, 2);  // "bc", caret at its start
  // Here the character after the caret goes, "b" at 1, so the block loses its first character and
  // keeps "c".
  Key(VK_DELETE);
  EXPECT_EQ(Memo->getText(), u"acef");
  EXPECT_EQ(Memo->getSelText(), u"c");
}

// --- Column blocks ---------------------------------------------------------------------------

TEST_F(KeyFixture, ShiftAltArrowsMakeAColumnBlock) {
  Memo->setOptions(Memo->getOptions() + vpoBlockSelection);
  Start(u"abc\r\nabc\r\nabc", 1);
  Key(VK_RIGHT, ShiftAlt);
  ASSERT_TRUE(Memo->getColumnBlockSelection());
  EXPECT_EQ(Memo->getColumnBlockXY(), Rect(1, 0, 2, 0));
  Key(VK_RIGHT, ShiftAlt);
  Key(VK_DOWN, ShiftAlt);
  EXPECT_EQ(Memo->getColumnBlockXY(), Rect(1, 0, 3, 1));
  // Each line of a block is followed by a break, the last one too.
  EXPECT_EQ(Memo->getSelText(), u"bc\r\nbc\r\n");
  // Past the line end the block grows by virtual columns.
  Key(VK_RIGHT, ShiftAlt);
  // "abc" ends at column 3, so one virtual blank carries the block's edge to column 4.
  EXPECT_EQ(Memo->getExtraCols(), u" ");
  EXPECT_EQ(Memo->getColumnBlockXY(), Rect(1, 0, 4, 1));
  // Shift+Alt types nothing.
  Memo->Perform(WM_CHAR, 'x', KeyData(ShiftAlt));
  EXPECT_EQ(Memo->getText(), u"abc\r\nabc\r\nabc");
  // A plain move ends the block.
  Key(VK_LEFT);
  EXPECT_FALSE(Memo->getColumnBlockSelection());
  EXPECT_EQ(Memo->getSelLength(), 0);
}

TEST_F(KeyFixture, KeyboardBlockColumnsCountTabsAsTheMouseDoes) {
  // A block started after a tab starts at the tab's stop, not at the tab's character offset.
  Memo->setOptions(Memo->getOptions() + vpoBlockSelection);
  Memo->setTabStops(4);
  Start(u"\tab\r\nxxxxyz", 1);
  Key(VK_RIGHT, ShiftAlt);
  Key(VK_DOWN, ShiftAlt);
  // The caret's offset 1 is column 4 behind the tab, and Right takes it to 5. Column 4 of the
  // second line is "y"; counting characters would have picked an "x".
  EXPECT_EQ(Memo->getColumnBlockXY(), Rect(4, 0, 5, 1));
  EXPECT_EQ(Memo->getSelText(), u"a\r\ny\r\n");
}

TEST_F(KeyFixture, BlockNeedsTheOptionAndNoWrap) {
  Start(u"abc\r\nabc", 0);
  Key(VK_RIGHT, ShiftAlt);
  EXPECT_FALSE(Memo->getColumnBlockSelection());
  Memo->setOptions(Memo->getOptions() + vpoBlockSelection);
  // The option is on from here, so word wrap alone keeps the block from starting.
  Memo->setWordWrap(true);
  Start(u"abc\r\nabc", 0);
  Key(VK_RIGHT, ShiftAlt);
  EXPECT_FALSE(Memo->getColumnBlockSelection());
}

// --- Persistent blocks -----------------------------------------------------------------------

TEST_F(KeyFixture, PersistentBlockStaysWhileTheCaretMoves) {
  Memo->setOptions(Memo->getOptions() + vpoPersistentBlocks);
  Start(u"abcdef", 1, 2);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(Memo->getSelStart(), 3);
  EXPECT_EQ(Memo->getSelText(), u"bc");
  // Shift from the caret standing apart starts a new selection there.
  Key(VK_RIGHT, Shift);
  // The caret at 3 touches the end of "bc", yet the old block is not carried on to "bcd".
  EXPECT_EQ(Memo->getSelText(), u"d");
}

// --- Hot keys, Insert and the inherited handling ---------------------------------------------

TEST_F(KeyFixture, CtrlHotKeysAreTheOnlyCtrlKeysConsumed) {
  Memo->setStaticFormat(true);
  Start(u"ab cd", 0, 2);
  Word seen = 0;
  Memo->OnKeyUp = [&](TObject*, Word& K, TShiftState) { seen = K; };
  Key('B', Ctrl);
  EXPECT_EQ(Memo->getText(), UnicodeString(u"\x02" u"ab\x02 cd"));
  Key(VK_END);
  Key(VK_LEFT, Ctrl);  // not a hot key: the word move still works
  // The two bold codes make the text 7 long, and "c" now stands at 5.
  EXPECT_EQ(Memo->getSelStart(), 5);
  Key('T', Ctrl);
  EXPECT_EQ(Memo->getText(), UnicodeString(u"\x02" u"ab\x02 \tcd"));
  Key('P', Ctrl);
  EXPECT_EQ(Memo->getText(), UnicodeString(u"\x02" u"ab\x02 \t\r\n\fcd"));
  const UnicodeString before = Memo->getText();
  // Each key meets one barrier only: B has hot keys off in an editable text, T has them on in a
  // read-only one.
  Memo->setEnableHotKeys(false);
  Key('B', Ctrl);
  Memo->setEnableHotKeys(true);
  Memo->setReadOnly(true);
  Key('T', Ctrl);
  EXPECT_EQ(Memo->getText(), before);
}

TEST_F(KeyFixture, InsertTogglesOverwriteAndReportsIt) {
  Start(u"ab", 0);
  int reports = 0;
  Memo->OnStyleChange = [&](TObject*) { ++reports; };
  Key(VK_INSERT);
  EXPECT_TRUE(Memo->getOverwrite());
  EXPECT_GE(reports, 1);
  // Overwrite is still on from the first press, so a toggle that should not happen would show as
  // false.
  Memo->setOptions(Memo->getOptions() - vpoInsertKeyActive);
  Key(VK_INSERT);
  EXPECT_TRUE(Memo->getOverwrite());
}

TEST_F(KeyFixture, LeftAtStartAndUpOnFirstLineReachTheHandlerTwice) {
  Start(u"ab\r\ncd", 0);
  int left = 0, up = 0;
  Memo->OnKeyDown = [&](TObject*, Word& K, TShiftState) {
    if (K == VK_LEFT) ++left;
    if (K == VK_UP) ++up;
  };
  // At position 0 neither key can move the caret. Each count of 2 comes from a single press, so a
  // handler must expect to run twice there.
  Key(VK_LEFT);
  Key(VK_UP);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(up, 2);
  // A handler that clears the key stops everything.
  Memo->OnKeyDown = [](TObject*, Word& K, TShiftState) { K = 0; };
  // The handler gets the key by reference, and its 0 stops the move that would have taken the
  // caret to 1.
  Key(VK_RIGHT);
  EXPECT_EQ(Memo->getSelStart(), 0);
}

TEST_F(KeyFixture, KeysNotHandledAreGivenBack) {
  Start(u"ab", 1);
  Word up = 0;
  Memo->OnKeyUp = [&](TObject*, Word& K, TShiftState) { up = K; };
  Memo->Perform(WM_KEYDOWN, VK_ESCAPE, 1);
  Word k = VK_TAB;
  Hold(TShiftState{ssAlt});
  // With Alt held, Tab arrives as a system key and must not type a tab into the text.
  Memo->Perform(WM_SYSKEYDOWN, k, KeyData(TShiftState{ssAlt}));
  Hold({});
  EXPECT_EQ(Memo->getText(), u"ab");
  EXPECT_EQ(Memo->getSelStart(), 1);
}

TEST_F(KeyFixture, ContextMenuKeyAsksForThePopupAtTheCaret) {
  Start(u"ab\r\ncd", 4);
  TPoint where{-1, -1};
  Memo->OnContextPopup = [&](TObject*, TPoint P, bool& Handled) {
    where = P;
    Handled = true;
  };
  Key(VK_APPS);
  // The caret is on the second line, whose lower edge is two line heights down, so the popup is
  // asked for below that line.
  EXPECT_EQ(where.Y, 2 * Memo->getLineHeightRT());
  EXPECT_EQ(where.X, Memo->getCaretX());
}

// --- Modes that must not change the text -----------------------------------------------------

TEST_F(KeyFixture, ReadOnlyKeysMoveButNeverEdit) {
  Start(u"ab\r\ncd", 1, 1);
  Memo->setReadOnly(true);
  // One character is selected, so either key would have something to remove if it could edit.
  for (Word k : {Word(VK_BACK), Word(VK_DELETE)}) Key(k);
  Key(VK_DELETE, Shift);
  Key(VK_INSERT, Shift);
  Key('Z', Ctrl);
  Type(u"xy\r\t");
  EXPECT_EQ(Memo->getText(), u"ab\r\ncd");
  Key(VK_DOWN);
  EXPECT_EQ(Memo->getSelPar(), 1);
}

TEST_F(KeyFixture, DisplayOnlyKeysScrollTheView) {
  Show(Numbered(100));
  Memo->SelectRange(3, 0);
  Memo->setDisplayOnly(true);
  const Integer perWindow = Memo->getClientHeight() / Memo->getLineHeightRT();
  Key(VK_DOWN);
  EXPECT_EQ(Memo->getFirstVisibleLine(), 1);
  Key(VK_NEXT);
  // Not an exact count: the bound leaves room for a page that keeps one line of the former view.
  EXPECT_GE(Memo->getFirstVisibleLine(), perWindow - 1);
  Key(VK_PRIOR, Ctrl);
  EXPECT_EQ(Memo->getFirstVisibleLine(), 0);
  Key(VK_NEXT, Ctrl);
  EXPECT_GT(Memo->getFirstVisibleLine(), 50);
  Key(VK_DELETE);
  Type(u"x");
  EXPECT_EQ(Memo->getText(), Numbered(100));
  // The caret is where it was put at the start, as the keys moved the view and not the selection.
  EXPECT_EQ(Memo->getSelStart(), 3);
}

TEST_F(KeyFixture, PageDownScrollsTheViewWithTheCaret) {
  Show(Numbered(100));
  Memo->SelectRange(0, 0);
  Key(VK_NEXT);
  EXPECT_EQ(Memo->getSelLine(), Memo->getDisplayLines() - 1);
  EXPECT_GT(Memo->getFirstVisibleLine(), 0);
  Key(VK_PRIOR);
  EXPECT_EQ(Memo->getSelLine(), 0);
  EXPECT_EQ(Memo->getFirstVisibleLine(), 0);
}

TEST_F(KeyFixture, KeysOnAnEmptyTextChangeNothing) {
  Start(u"", 0);
  // Ten keys, each plain, with Shift and with Ctrl, give thirty presses in a row on the same memo,
  // so state left by one press meets the next.
  for (Word k : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_BACK, VK_DELETE}) {
    Key(k);
    Key(k, Shift);
    Key(k, Ctrl);
  }
  EXPECT_EQ(Memo->getText(), u"");
  EXPECT_EQ(Memo->getSelStart(), 0);
  Memo->CheckIntegrity();
}

// VEXAPAD_KEY_BURST=10000 runs a longer burst.
int BurstLength() {
  const char* v = std::getenv("VEXAPAD_KEY_BURST");
  // Zero, negative values and text that is not a number fall back to 1000.
  return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 1000;
}

TEST_F(KeyFixture, ABurstOfKeysStaysSound) {
  // A small window: the burst is about the keys, not about painting.
  Memo->SetBounds(0, 0, 120, 40);
  Start(Numbered(30), 0);
  int moves = 0;
  Memo->OnSelMove = [&](TObject*) { ++moves; };
  const int n = BurstLength();
  for (int i = 0; i < n; ++i) Key(VK_RIGHT);
  // When the burst is longer than the text, Right stays at the end, and min gives the text's
  // length.
  EXPECT_EQ(Memo->getSelStart(), std::min(n, int(Memo->getCharCount())));
  EXPECT_LE(moves, n);  // one report a key at most
  // Starting from the text's end, the same number of presses empties it; those left over at
  // position 0 change nothing.
  for (int i = 0; i < n; ++i) Key(VK_BACK);
  EXPECT_EQ(Memo->getText(), u"");
  Memo->CheckIntegrity();
}

}  // namespace
}  // namespace vptest
