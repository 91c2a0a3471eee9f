// The clipboard on the in-memory backend: styled and plain copies, column blocks with their
// marker, a clipboard another program holds, odd data, and the edit messages on controls the
// user may not change.
#include <gtest/gtest.h>

#include "editor/support/EditorFixture.h"
#include "toolkit/gui/Clipboard.h"
#include "toolkit/headless/HeadlessClipboard.h"

using namespace vp;
using vptest::EditorFixture;

namespace {

class ClipboardTest : public EditorFixture {
 protected:
  // The clipboard outlives a single test, so whatever an earlier one left there, a column marker
  // above all, is cleared before the next begins.
  void SetUp() override {
    EditorFixture::SetUp();
    Clipboard()->Clear();
  }
  // The hold is released here as well as in the test that sets it: a failed assertion or an
  // unexpected exception would otherwise leave the clipboard held for the tests that follow.
  void TearDown() override {
    tk::headless::HeadlessClipboard()->setHeldByOther(false);
    EditorFixture::TearDown();
  }
  // Clearing the undo list after setText makes undo counts start at zero, so a later Undo can only
  // reach what the test itself did.
  void Start(TVexapad& M, const UnicodeString& Text) {
    M.setText(Text);
    M.ClearUndo();
  }
  // Keeps an absent marker apart from an empty one: "none" means the format is not on the
  // clipboard, an empty string that it is there with no bytes.
  static std::string Marker() {
    auto data = Clipboard()->GetAsBytes(TVexapad::ColumnBlockFormat());
    return data ? *data : std::string("none");
  }
};

TEST_F(ClipboardTest, StyleCodesTravelUnlessThePlainOptionIsSet) {
  const UnicodeString bold = UnicodeString(1, BoldCode) + u"word" + UnicodeString(1, BoldCode);
  Memo->setStaticFormat(true);
  Start(*Memo, u"a " + bold + u" b");
  // The second argument is a length. The codes count as characters, so 2 and 6 take the opening
  // code at 2, the four letters and the closing code at 7.
  Memo->SelectRange(2, 6);
  Memo->CopyToClipboard();
  EXPECT_EQ(Clipboard()->getAsText(), bold);
  EXPECT_EQ(Marker(), "none");

  TVexapad other(nullptr);
  other.setStaticFormat(true);
  Start(other, u"xy");
  other.setSelStart(1);
  other.PasteFromClipboard();
  EXPECT_EQ(other.getText(), u"x" + bold + u"y");
  // Position 3 lies after x, the opening code and w, so the caret stands inside the pasted bold
  // word.
  other.setSelStart(3);
  EXPECT_TRUE(TVexaFontStyles::fromInt(other.getSelStyle()).contains(vfsBold));

  Memo->setOptions(Memo->getOptions() + vpoPlainClipboard);
  Memo->SelectRange(2, 6);
  Memo->CopyToClipboard();
  EXPECT_EQ(Clipboard()->getAsText(), u"word");
}

TEST_F(ClipboardTest, AColumnBlockCarriesItsMarkerAndPastesAsABlockOnlyWhereBlocksAre) {
  Memo->setWordWrap(false);
  Start(*Memo, u"abcdef\r\nghijkl\r\nmnopqr");
  Memo->SelectBlock(1, 0, 3, 2);
  Memo->CopyToClipboard();
  EXPECT_EQ(Clipboard()->getAsText(), u"bc\r\nhi\r\nno\r\n");
  EXPECT_EQ(Marker(), std::string(1, '\x02'));

  TVexapad blocks(nullptr);
  blocks.setWordWrap(false);
  blocks.setOptions(blocks.getOptions() + vpoBlockSelection);
  // Three paragraphs of 5, 1 and 0 characters. The block goes in at column 3 of each, so the
  // second is padded with two spaces and the third with three; the last row's line break adds no
  // paragraph. A single Undo takes back rows and padding together.
  Start(blocks, u"12345\r\n1\r\n");
  blocks.setSelStart(3);
  blocks.PasteFromClipboard();
  EXPECT_EQ(blocks.getText(), u"123bc45\r\n1  hi\r\n   no");
  blocks.Undo();
  EXPECT_EQ(blocks.getText(), u"12345\r\n1\r\n");

  // Without vpoBlockSelection the marker is ignored and the rows go in as ordinary text. The final
  // line break then counts, which puts 45 on a line of its own.
  TVexapad lines(nullptr);
  Start(lines, u"12345");
  lines.setSelStart(3);
  lines.PasteFromClipboard();
  EXPECT_EQ(lines.getText(), u"123bc\r\nhi\r\nno\r\n45");
}

TEST_F(ClipboardTest, TheMarkerDecidesByItsFirstByte) {
  struct Case {
    const char* Name;
    std::string Marker;
    bool Block;
  };
  const Case cases[] = {
      {"the byte 2", std::string(1, '\x02'), true},
      {"empty", std::string(), true},
      {"2 and more bytes", std::string("\x02\x00\x00\x00", 4), true},
      {"another value", std::string(1, '\x05'), false},
      {"a zero", std::string(1, '\x00'), false},
  };
  Memo->setWordWrap(false);
  Memo->setOptions(Memo->getOptions() + vpoBlockSelection);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Start(*Memo, u"12\r\n34");
    // Text and marker are set within one Open and Close, so both formats are present together when
    // the paste reads them.
    Clipboard()->Open();
    Clipboard()->setAsText(u"a\r\nb");
    Clipboard()->SetAsBytes(TVexapad::ColumnBlockFormat(), c.Marker);
    Clipboard()->Close();
    Memo->setSelStart(1);
    Memo->PasteFromClipboard();
    EXPECT_EQ(Memo->getText(), c.Block ? u"1a2\r\n3b4" : u"1a\r\nb2\r\n34");
  }
}

TEST_F(ClipboardTest, OddTextDataPastesWhatItHolds) {
  struct Case {
    const char* Name;
    std::string Bytes;
    UnicodeString Pasted;
  };
  // The bytes are UTF-16 with the low byte first. A leftover odd byte is dropped, the data's
  // length ends text that has no terminator, and a zero character ends it early, so b after the
  // terminator is not pasted.
  const Case cases[] = {
      {"odd length", std::string("a\0b\0c", 5), u"ab"},
      {"no terminator", std::string("a\0b\0", 4), u"ab"},
      {"terminator inside", std::string("a\0\0\0b\0", 6), u"a"},
      {"empty", std::string(), u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Start(*Memo, u"xy");
    Clipboard()->SetAsBytes(CF_UNICODETEXT, c.Bytes);
    Memo->setSelStart(1);
    Memo->PasteFromClipboard();
    EXPECT_EQ(Memo->getText(), u"x" + c.Pasted + u"y");
    Memo->CheckIntegrity();
  }
  // Nothing on the clipboard: nothing happens.
  Clipboard()->Clear();
  Start(*Memo, u"xy");
  Memo->PasteFromClipboard();
  EXPECT_EQ(Memo->getText(), u"xy");
  EXPECT_EQ(Memo->getUndoCount(), 0);
}

TEST_F(ClipboardTest, AClipboardHeldElsewhereRaisesBeforeAnythingChanges) {
  Start(*Memo, u"alpha beta");
  Memo->setSelStart(0);
  // Leaves one undo entry and the text 1alpha beta, so the checks below can tell that the failed
  // calls neither added an entry nor used one up.
  Memo->setSelText(u"1");
  Memo->SelectRange(0, 5);
  Clipboard()->setAsText(u"old");
  tk::headless::HeadlessClipboard()->setHeldByOther(true);
  EXPECT_THROW(Memo->CopyToClipboard(), EClipboardException);
  EXPECT_THROW(Memo->CutToClipboard(), EClipboardException);
  EXPECT_THROW(Memo->PasteFromClipboard(), EClipboardException);
  // The exception also passes through the message dispatch to the caller.
  EXPECT_THROW(Memo->Perform(WM_CUT, 0, 0), EClipboardException);
  EXPECT_EQ(Memo->getText(), u"1alpha beta");
  EXPECT_EQ(Memo->getSelLength(), 5);
  EXPECT_EQ(Memo->getUndoCount(), 1);
  tk::headless::HeadlessClipboard()->setHeldByOther(false);
  EXPECT_EQ(Clipboard()->getAsText(), u"old");
}

TEST_F(ClipboardTest, EditMessagesChangeOnlyAControlTheUserMayChange) {
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode == 0 ? "editable" : mode == 1 ? "read-only" : "display-only");
    Memo->setReadOnly(mode == 1);
    Memo->setDisplayOnly(mode == 2);
    Start(*Memo, u"alpha beta");
    Memo->setSelStart(0);
    // Setting the text from code works in the read-only and display-only modes too. It leaves an
    // entry that WM_UNDO could take back, so the unchanged text in those modes shows that undo was
    // refused as well.
    Memo->setSelText(u"1");
    Memo->SelectRange(1, 5);
    Clipboard()->setAsText(u"old");
    Memo->Perform(WM_COPY, 0, 0);
    EXPECT_EQ(Clipboard()->getAsText(), u"alpha");
    // Put back so that the cut can be told from the copy before it, which stored the same word.
    Clipboard()->setAsText(u"old");
    Memo->Perform(WM_CUT, 0, 0);
    Memo->Perform(WM_PASTE, 0, 0);
    Memo->Perform(WM_UNDO, 0, 0);
    if (mode == 0) {
      // Cut, then paste put "alpha" back and undo took the paste away again.
      EXPECT_EQ(Clipboard()->getAsText(), u"alpha");
      EXPECT_EQ(Memo->getText(), u"1 beta");
    } else {
      EXPECT_EQ(Clipboard()->getAsText(), u"old");
      EXPECT_EQ(Memo->getText(), u"1alpha beta");
    }
  }
}

}  // namespace
