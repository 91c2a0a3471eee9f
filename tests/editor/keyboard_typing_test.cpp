// Typed characters: plain, overwrite, Enter with auto-indent, Tab with smart tabs, virtual
// columns put in before the character, control characters and kept blocks.
#include "editor/support/KeyFixture.h"

namespace vptest {
namespace {

// Drives the editor control with typed characters and keys, then compares its text, caret,
// selection and virtual columns with what each input should leave. Single typing steps are rows of
// a table: one parameterized test sets the options, loads the text with a selection, sets the
// overwrite mode, types the string and compares. Behaviour that needs several keys, a mode switch
// or an event handler has its own test on the same fixture.
struct TypeCase {
  const char* Name;
  const char16_t* Text;
  Integer Caret;
  Integer Len;
  TVexapadOptions Options;
  bool Overwrite;
  const char16_t* Typed;
  const char16_t* WantText;
  // Counts UTF-16 units, so a line break and a surrogate pair are two each: Enter at 1 in "ab"
  // leaves the caret at 3.
  Integer WantCaret;
  Integer WantLen;
  // Blanks between the line end and the caret that are not in the text yet; typing a visible
  // character puts them in.
  const char16_t* WantExtra;
};

const TVexapadOptions Defaults = DefaultVexapadOptions;
const TVexapadOptions Indent = DefaultVexapadOptions + vpoAutoIndent;
// Here the indent after Enter stays virtual: the text ends with the line break and the two blanks
// are expected in WantExtra.
const TVexapadOptions IndentDiscard = DefaultVexapadOptions + vpoAutoIndent + vpoDiscardTrailingSpaces;
const TVexapadOptions DiscardBlanks = DefaultVexapadOptions + vpoDiscardTrailingSpaces;
const TVexapadOptions Smart = DefaultVexapadOptions + vpoSmartTabs;
const TVexapadOptions KeepBlocks = DefaultVexapadOptions + vpoNoOverwriteBlocks + vpoPersistentBlocks;

// Smart tabs take their target from the line above. In "abc   def" the next word starts at column
// 6, so Tab at column 0 adds six spaces, 11 + 6 = 17. With no further word the line's end counts:
// from column 5 to 7 is two spaces. Enter inside an indent copies just the part before the caret:
// two of four blanks, giving 2 + 2 + 2 = 6.
const TypeCase TypeCases[] = {
    {"Insert", u"ab", 1, 0, Defaults, false, u"x", u"axb", 2, 0, u""},
    {"ReplaceSelection", u"abcd", 1, 2, Defaults, false, u"x", u"axd", 2, 0, u""},
    {"Overwrite", u"ab", 0, 0, Defaults, true, u"xyz", u"xyz", 3, 0, u""},
    {"OverwriteKeepsParagraphEnd", u"a\r\nb", 0, 0, Defaults, true, u"xy", u"xy\r\nb", 2, 0, u""},
    {"OverwriteSurrogatePairAsOne", u"\U0001F600b", 0, 0, Defaults, true, u"x", u"xb", 1, 0, u""},
    {"OutsideTheBasicPlane", u"ab", 1, 0, Defaults, false, u"\U0001F600", u"a\U0001F600b", 3, 0, u""},
    {"LoneLowHalfTypesNothing", u"ab", 1, 0, Defaults, false, u"\xDE00", u"ab", 1, 0, u""},
    {"Enter", u"ab", 1, 0, Defaults, false, u"\r", u"a\r\nb", 3, 0, u""},
    {"EnterReplacesSelection", u"abc", 1, 1, Indent, false, u"\r", u"a\r\nc", 3, 0, u""},
    {"AutoIndent", u"  ab", 4, 0, Indent, false, u"\r", u"  ab\r\n  ", 8, 0, u""},
    {"AutoIndentCappedInOwnIndent", u"    ab", 2, 0, Indent, false, u"\r", u"  \r\n    ab", 6, 0, u""},
    {"AutoIndentFromLineAbove", u"\tab\r\n", 5, 0, Indent, false, u"\r", u"\tab\r\n\r\n\t", 8, 0, u""},
    {"AutoIndentVirtual", u"  ab", 4, 0, IndentDiscard, false, u"\r", u"  ab\r\n", 6, 0, u"  "},
    {"OverwriteEnterMovesDown", u"ab\r\ncd", 1, 0, Defaults, true, u"\r", u"ab\r\ncd", 4, 0, u""},
    {"OverwriteEnterOnLastLineAppends", u"ab", 1, 0, Defaults, true, u"\r", u"ab\r\n", 4, 0, u""},
    {"Tab", u"ab", 1, 0, Defaults, false, u"\t", u"a\tb", 2, 0, u""},
    {"TabVirtualAtLineEnd", u"ab", 2, 0, DiscardBlanks, false, u"\t", u"ab", 2, 0, u"\t"},
    {"SpaceVirtualAtLineEnd", u"ab", 2, 0, DiscardBlanks, false, u" ", u"ab", 2, 0, u" "},
    {"VirtualSpacesThenChar", u"ab", 2, 0, DiscardBlanks, false, u"  x", u"ab  x", 5, 0, u""},
    {"SmartTab", u"abc   def\r\n", 11, 0, Smart, false, u"\t", u"abc   def\r\n      ", 17, 0, u""},
    {"SmartTabInFirstParagraph", u"abc", 0, 0, Smart, false, u"\t", u"abc", 0, 0, u""},
    {"SmartTabToLineEnd", u"abc def\r\nxxxxx", 14, 0, Smart, false, u"\t", u"abc def\r\nxxxxx  ", 16, 0, u""},
    {"SmartTabKeepsSelection", u"ab\r\ncd", 4, 1, Smart, false, u"\t", u"ab\r\nc  d", 7, 0, u""},
    {"NoOverwriteBlockKeepsSelection", u"abcd", 1, 2, KeepBlocks, false, u"x", u"axbcd", 2, 0, u""},
    {"IgnoredControlChars", u"ab", 1, 0, Defaults, false, u"\x02\x08\x1A\x1B\x7F", u"ab", 1, 0, u""},
};

class TypeTable : public KeyFixture, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TypeTable, TypingGivesTextSelectionAndVirtualColumns) {
  const TypeCase& c = GetParam();
  Memo->setOptions(c.Options);
  Start(c.Text, c.Caret, c.Len);
  Memo->setOverwrite(c.Overwrite);
  Type(c.Typed);
  EXPECT_EQ(Memo->getText(), UnicodeString(c.WantText));
  EXPECT_EQ(Memo->getSelStart(), c.WantCaret);
  // WantLen is not read for these rows. The block is compared with a literal, so another row with
  // this option must also leave "bc" selected.
  if (c.Options.contains(vpoNoOverwriteBlocks))
    EXPECT_EQ(Memo->getSelText(), u"bc");
  else
    EXPECT_EQ(Memo->getSelLength(), c.WantLen);
  EXPECT_EQ(Memo->getExtraCols(), UnicodeString(c.WantExtra));
  Memo->CheckIntegrity();
}

// The row names become part of the test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Typing, TypeTable, ::testing::ValuesIn(TypeCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(KeyFixture, RightIntoVirtualColumnsThenTypePutsTheSpacesIn) {
  Memo->setOptions(DefaultVexapadOptions - vpoWrapCaret + vpoKeepColumnPos);
  Start(u"ab\r\ncd", 2);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(Memo->getExtraCols(), u"  ");
  // Left takes back one virtual column and leaves the text alone.
  Key(VK_LEFT);
  EXPECT_EQ(Memo->getExtraCols(), u" ");
  Key(VK_RIGHT);
  Type(u"x");
  EXPECT_EQ(Memo->getText(), u"ab  x\r\ncd");
  EXPECT_EQ(Memo->getExtraCols(), u"");
}

TEST_F(KeyFixture, BackspaceTakesTheClosingCodeWithTheLastLetter) {
  Memo->setStaticFormat(true);
  Start(u"a", 1);
  Memo->SetBold();
  Type(u"bc");
  Key(VK_END);
  // The literals are split because b and c are hex digits and would otherwise be read as part of
  // the \x02 escape.
  ASSERT_EQ(Memo->getText(), UnicodeString(u"a\x02" u"bc\x02"));
  Key(VK_BACK);
  EXPECT_EQ(Memo->getText(), UnicodeString(u"a\x02" u"b\x02"));
  Memo->CheckIntegrity();
}

TEST_F(KeyFixture, WithoutWantTabsTheTabIsGivenBack) {
  Start(u"ab", 1);
  Memo->setWantTabs(false);
  // Without this flag a dialog keeps Tab for moving the focus.
  EXPECT_EQ(Memo->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0);
  Type(u"\t");
  EXPECT_EQ(Memo->getText(), u"ab");
  Memo->setWantTabs(true);
  Type(u"\t");
  EXPECT_EQ(Memo->getText(), u"a\tb");
}

TEST_F(KeyFixture, CtrlLettersTypeTheirCommands) {
  Start(u"ab\r\ncd", 1);
  Type(u"\x01");  // select all
  EXPECT_EQ(Memo->getSelText(), u"ab\r\ncd");
  // Everything is still selected, so a character typed as text would replace it all.
  Type(u"\x05");  // repaint and check the store
  EXPECT_EQ(Memo->getText(), u"ab\r\ncd");
}

TEST_F(KeyFixture, ShiftAltCharactersAndReadOnlyTypeNothing) {
  Start(u"ab", 1);
  Hold(TShiftState{ssShift, ssAlt});
  Memo->Perform(WM_SYSKEYDOWN, 'X', KeyData(TShiftState{ssShift, ssAlt}));
  Memo->Perform(WM_CHAR, 'X', KeyData(TShiftState{ssShift, ssAlt}));
  // Let go first, or the held keys could hide whether read-only itself blocks the typing.
  Hold({});
  EXPECT_EQ(Memo->getText(), u"ab");
  Memo->setReadOnly(true);
  Type(u"xyz\r\t");
  EXPECT_EQ(Memo->getText(), u"ab");
}

TEST_F(KeyFixture, TypingReportsOneSelMoveAndKeepsTheCaretInView) {
  Show(Numbered(200));
  Key(VK_END, TShiftState{ssCtrl});
  EXPECT_GT(Memo->getFirstVisibleLine(), 100);
  EXPECT_GE(Memo->getCaretY(), 0);
  EXPECT_LT(Memo->getCaretY(), Memo->getClientHeight());
  int moves = 0;
  // Attached after Ctrl+End, so the count covers the single Left key.
  Memo->OnSelMove = [&](TObject*) { ++moves; };
  Key(VK_LEFT);
  EXPECT_EQ(moves, 1);
}

}  // namespace
}  // namespace vptest
