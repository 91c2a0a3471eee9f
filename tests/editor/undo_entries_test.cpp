// The undo list's entries: merging of typing, the level and space limits, exact restoring of
// styled text, the trimming of blanks before a break, and groups.
#include <gtest/gtest.h>

#include "editor/support/EditorFixture.h"

using namespace vp;
using vptest::EditorFixture;

namespace {

// Drives an editor through edits made by code and checks both its text and the counters of its
// undo list. A test loads its text through Start, which empties the list afterwards so that counts
// begin at zero, then changes the text through the selection and walks the list with Undo and
// Redo. The undo level divides the list: entries below it can be undone, and those from it up to
// the count can be redone. Undo therefore lowers the level and leaves the count alone, until a new
// change drops the redo part.
class UndoEntriesTest : public EditorFixture {
 protected:
  void Start(const UnicodeString& Text) {
    Memo->setText(Text);
    Memo->ClearUndo();
  }
  // One call per character, as from a keyboard, so that the list has separate changes to merge.
  void Type(const UnicodeString& Keys) {
    for (Char c : Keys) Memo->setSelText(UnicodeString(1, c));
  }
  UnicodeString EntryText(Integer i) { return Memo->getUndoList(i).UndoText; }
};

TEST_F(UndoEntriesTest, TypingMergesUntilTheCaretMovesAway) {
  Start(u"ab");
  Memo->setSelStart(1);
  Type(u"xyz");
  EXPECT_EQ(Memo->getUndoCount(), 1);
  EXPECT_EQ(Memo->getUndoList(0).UndoStart, 1);
  // The entry spans the new text: three characters typed at 1 end at 4.
  EXPECT_EQ(Memo->getUndoList(0).UndoStop, 4);
  Memo->setSelStart(0);
  // The caret is back where typing stopped, yet the move away has ended the run, so "w" gets an
  // entry of its own.
  Memo->setSelStart(4);
  Type(u"w");
  EXPECT_EQ(Memo->getUndoCount(), 2);
  Memo->Undo();
  EXPECT_EQ(Memo->getText(), u"axyzb");
  Memo->Undo();
  EXPECT_EQ(Memo->getText(), u"ab");
  EXPECT_FALSE(Memo->CanUndo());
  Memo->Redo();
  EXPECT_EQ(Memo->getText(), u"axyzb");
  EXPECT_TRUE(Memo->CanRedo());
  // A new change drops what could be redone, and is a step of its own.
  Type(u"!");
  EXPECT_FALSE(Memo->CanRedo());
  // One entry was left after the Redo and "!" adds the second; merged typing would give 1.
  EXPECT_EQ(Memo->getUndoCount(), 2);
  Memo->Undo();
  EXPECT_EQ(Memo->getText(), u"axyzb");
}

TEST_F(UndoEntriesTest, LimitsOfLevelsAndSpace) {
  Start(u"");
  Memo->setUndoMaxLevel(2);
  for (int i = 0; i < 5; ++i) {
    // Without the break the five letters would merge into one entry and never reach the limit.
    Memo->setUndoBreak(true);
    Type(u"a");
  }
  EXPECT_EQ(Memo->getUndoCount(), 2);
  Memo->Undo();
  Memo->Undo();
  // Five letters less the two that could be undone: the three oldest changes are now permanent.
  EXPECT_EQ(Memo->getText(), u"aaa");
  EXPECT_FALSE(Memo->CanUndo());

  // Lowering the limit below the redo entries drops them first, then the oldest.
  Memo->setUndoMaxLevel(-1);
  Start(u"");
  for (int i = 0; i < 4; ++i) {
    Memo->setUndoBreak(true);
    Type(u"b");
  }
  Memo->Undo();
  // Four entries with one undone give level 3. The redo entry goes first, then the oldest, which
  // leaves two entries, both undoable.
  Memo->setUndoMaxLevel(2);
  EXPECT_EQ(Memo->getUndoCount(), 2);
  EXPECT_EQ(Memo->getUndoLevel(), 2);
  EXPECT_FALSE(Memo->CanRedo());

  // Zero empties the list and also stops recording, as the next typed character shows.
  Memo->setUndoMaxLevel(0);
  EXPECT_EQ(Memo->getUndoCount(), 0);
  Type(u"c");
  EXPECT_EQ(Memo->getUndoCount(), 0);
  Memo->setUndoMaxLevel(65536);

  // A change bigger than the space is not kept, and the older ones go to make room.
  Start(u"0123456789");
  Memo->SelectRange(0, 2);
  Type(u"x");
  Memo->setUndoMaxSpace(20);
  EXPECT_EQ(Memo->getUndoCount(), 1);
  Memo->SelectRange(0, 10);
  Type(u"y");
  EXPECT_EQ(Memo->getUndoCount(), 0);
  EXPECT_FALSE(Memo->CanUndo());
  // The change itself is still made; only its undo is given up.
  EXPECT_EQ(Memo->getText(), u"y");
}

TEST_F(UndoEntriesTest, UndoPutsBackExactlyTheStyledTextItSaved) {
  struct Case {
    const char* Name;
    UnicodeString Text;
    // The range to select, which Insert then replaces. In the first case 0 and 2 take out the
    // opening code and "a", leaving "b", the closing code and "c".
    Integer Start, Length;
    UnicodeString Insert;
  };
  const UnicodeString b(1, BoldCode), i(1, ItalicCode);
  const Case cases[] = {
      {"opening code deleted", b + u"ab" + b + u"c", 0, 2, u""},
      {"closing code deleted", b + u"ab" + b + u"c", 3, 2, u""},
      {"code typed before its pair", u"x" + b + u"ab", 0, 1, b},
      {"pair inserted whole", u"xy", 1, 0, b + u"w" + b},
      {"crossing codes replaced", b + u"a" + i + u"b" + b + u"c" + i, 1, 3, u"Z" + i},
      {"blanks before a break", u"ab   cd", 3, 0, u"  \r\n  "},
  };
  for (bool trim : {false, true}) {
    TVexapadOptions options = Memo->getOptions();
    Memo->setOptions(trim ? options + vpoDiscardTrailingSpaces : options - vpoDiscardTrailingSpaces);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (trim ? ", trimming" : ""));
      Memo->setStaticFormat(true);
      Start(c.Text);
      // Read back from the editor, so the comparison does not depend on what loading made of the
      // text.
      const UnicodeString before = Memo->getText();
      Memo->SelectRange(c.Start, c.Length);
      Memo->setSelText(c.Insert);
      const UnicodeString after = Memo->getText();
      // A change that did nothing would let every check below pass without testing anything.
      ASSERT_NE(after, before);
      Memo->Undo();
      EXPECT_EQ(Memo->getText(), before);
      Memo->Redo();
      EXPECT_EQ(Memo->getText(), after);
      // The second Undo shows that Redo left an entry as exact as the first one.
      Memo->Undo();
      EXPECT_EQ(Memo->getText(), before);
      Memo->CheckIntegrity();
    }
  }
}

TEST_F(UndoEntriesTest, EnterAfterBlanksSavesTheBlanksTrimmingTook) {
  struct Case {
    const char* Name;
    UnicodeString Typed;  // typed after the blanks of "ab  cd", then Enter
    UnicodeString After;
  };
  const Case cases[] = {
      {"Enter at once", u"", u"ab\r\ncd"},
      {"a blank, then Enter", u" ", u"ab\r\ncd"},
      {"a word, then Enter", u"x ", u"ab  x\r\ncd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Memo->setOptions(Memo->getOptions() + vpoDiscardTrailingSpaces);
    Start(u"ab  cd");
    // Between the two blanks and "cd", so Enter finds blanks in front of it that were not typed in
    // this run.
    Memo->setSelStart(4);
    Type(c.Typed);
    Memo->setSelText(u"\r\n");
    EXPECT_EQ(Memo->getText(), c.After);
    Memo->Undo();
    EXPECT_EQ(Memo->getText(), u"ab  cd");
    // The typed characters, the break and the trimmed blanks must all have gone back in that
    // single Undo.
    EXPECT_FALSE(Memo->CanUndo());
    Memo->Redo();
    EXPECT_EQ(Memo->getText(), c.After);
  }
}

TEST_F(UndoEntriesTest, ChangesUnderOneLockAreOneStepAndLockedOperationsStayApart) {
  Start(u"abc");
  for (int k = 0; k < 2; ++k) {
    Memo->BeginUpdate();
    Memo->SelectRange(0, 0);
    Memo->setSelText(u"<");
    // The count is read after the first insertion, so the range is the end of the longer text: 4
    // for "<abc" in the first pass.
    Memo->SelectRange(Memo->getCharCount(), 0);
    Memo->setSelText(u">");
    Memo->EndUpdate();
  }
  EXPECT_EQ(Memo->getText(), u"<<abc>>");
  Memo->Undo();
  EXPECT_EQ(Memo->getText(), u"<abc>");
  Memo->Undo();
  EXPECT_EQ(Memo->getText(), u"abc");
  Memo->Redo();
  EXPECT_EQ(Memo->getText(), u"<abc>");
}

TEST_F(UndoEntriesTest, AHandlerThatClearsTheListDuringUndoEndsIt) {
  for (bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    Start(u"abc");
    // The lock joins two changes, so the Undo or Redo below still has one to go when the handler
    // empties the list.
    Memo->BeginUpdate();
    Memo->SelectRange(0, 0);
    Memo->setSelText(u"<");
    Memo->SelectRange(Memo->getCharCount(), 0);
    Memo->setSelText(u">");
    Memo->EndUpdate();
    // Redo needs something undone first, and this has to happen before the handler is set.
    if (redo) Memo->Undo();
    Memo->OnBeforeChange = [&](TObject*, PWideChar&) { Memo->ClearUndo(); };
    redo ? Memo->Redo() : Memo->Undo();
    Memo->OnBeforeChange = nullptr;
    EXPECT_EQ(Memo->getUndoCount(), 0);
    EXPECT_EQ(Memo->getUndoLevel(), 0);
    Memo->CheckIntegrity();
  }
}

TEST_F(UndoEntriesTest, UndoListReportsEntriesAndRejectsBadIndexes) {
  Start(u"hello");
  Memo->SelectRange(1, 3);
  Type(u"X");
  const TUndoRecord r = Memo->getUndoList(0);
  EXPECT_EQ(r.UndoStart, 1);
  // Start and stop bound the "X" now in the text, while UndoText holds the three characters it
  // replaced.
  EXPECT_EQ(r.UndoStop, 2);
  EXPECT_EQ(r.LockCount, 0);
  EXPECT_EQ(UnicodeString(r.UndoText), u"ell");
  EXPECT_THROW(Memo->getUndoList(1), EListError);
  EXPECT_THROW(Memo->getUndoList(-1), EListError);
  // Loading a text clears the list.
  Memo->Clear();
  EXPECT_EQ(Memo->getUndoCount(), 0);
  EXPECT_EQ(Memo->getUndoLevel(), 0);
}

}  // namespace
