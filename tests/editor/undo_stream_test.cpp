// The undo stream: its bytes, a round trip into another editor, and streams that cannot be a
// saved list (truncated, impossible counts and sizes), which leave the list as it was.
#include <gtest/gtest.h>

#include <string>

#include "editor/support/EditorFixture.h"

using namespace vp;
using vptest::EditorFixture;

namespace {

std::string Bytes(TVexapad& M) {
  TMemoryStream s;
  M.SaveUndo(&s);
  return std::string(static_cast<const char*>(s.getMemory()), std::size_t(s.getSize()));
}

void Load(TVexapad& M, const std::string& B) {
  TMemoryStream s;
  s.Write(B.data(), Int64(B.size()));
  s.setPosition(0);
  M.LoadUndo(&s);
}

std::string Le32(std::uint32_t v) {
  return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

class UndoStreamTest : public EditorFixture {
 protected:
  // "hello" with "ell" replaced by "X", then "!" typed at the end: two entries, the second undone.
  void MakeList() {
    Memo->setText(u"hello");
    Memo->ClearUndo();
    Memo->SelectRange(1, 3);
    Memo->setSelText(u"X");
    Memo->setSelStart(3);
    Memo->setSelText(u"!");
    Memo->Undo();
  }
};

TEST_F(UndoStreamTest, TheStreamHoldsLevelCountAndEachEntryLittleEndian) {
  MakeList();
  // Start, stop, lock count, then the group (setText drew group 1) in the unused part.
  const std::string header0 = Le32(1) + Le32(2) + Le32(0) + Le32(2) + std::string(8, '\0');
  const std::string header1 = Le32(3) + Le32(3) + Le32(0) + Le32(3) + std::string(8, '\0');
  const std::string expected = Le32(1) + Le32(2) +                            // level, count
                               Le32(16) + header0 + std::string("e\0l\0l\0\0\0", 8) +  // "ell"
                               Le32(14) + header1 + std::string("!\0\0\0", 4);        // "!" to redo
  EXPECT_EQ(Bytes(*Memo), expected);
}

TEST_F(UndoStreamTest, ARoundTripRestoresTheListByteForByte) {
  MakeList();
  const std::string saved = Bytes(*Memo);
  TVexapad other(nullptr);
  other.setText(Memo->getText());
  other.ClearUndo();
  Load(other, saved);
  EXPECT_EQ(other.getUndoLevel(), 1);
  EXPECT_EQ(other.getUndoCount(), 2);
  EXPECT_EQ(Bytes(other), saved);
  other.Redo();
  EXPECT_EQ(other.getText(), u"hXo!");
  other.Undo();
  other.Undo();
  EXPECT_EQ(other.getText(), u"hello");
  // A loaded list goes on with groups of its own: a new change is undone alone.
  other.Redo();
  other.setSelStart(0);
  other.setSelText(u"<");
  other.Undo();
  EXPECT_EQ(other.getText(), u"hXo");
}

TEST_F(UndoStreamTest, BadStreamsRaiseAndLeaveTheListAsItWas) {
  MakeList();
  const std::string good = Bytes(*Memo);
  const std::string entry = Le32(14) + Le32(0) + Le32(1) + std::string(16, '\0') + std::string("a\0\0\0", 4);
  struct Case {
    std::string Name;
    std::string Stream;
  };
  std::vector<Case> cases = {
      {"level above the count", Le32(2) + Le32(1) + entry},
      {"negative level", Le32(0xFFFFFFFF) + Le32(1) + entry},
      {"2^31 entries", Le32(0) + Le32(0x80000000u) + entry},
      {"more entries than bytes", Le32(0) + Le32(0x7FFFFFFF) + entry},
      {"size below the header", Le32(1) + Le32(1) + Le32(12) + std::string(24, '\0')},
      {"size that overflows", Le32(1) + Le32(1) + Le32(0x7FFFFFFF) + entry},
      {"negative size", Le32(1) + Le32(1) + Le32(0x80000001u) + entry},
      {"no terminator", Le32(1) + Le32(1) + Le32(14) + std::string(24, '\0') + "ab"},
      {"stop before start", Le32(1) + Le32(1) + Le32(14) + Le32(5) + Le32(1) + std::string(16, '\0') +
                                std::string("a\0\0\0", 4)},
  };
  for (std::size_t n = 0; n < good.size(); ++n)
    cases.push_back({"truncated at " + std::to_string(n), good.substr(0, n)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_ANY_THROW(Load(*Memo, c.Stream));
    EXPECT_EQ(Bytes(*Memo), good);
  }
  EXPECT_THROW(Load(*Memo, Le32(2) + Le32(1) + entry), EUndoStreamError);
  // The list still works.
  Memo->Redo();
  EXPECT_EQ(Memo->getText(), u"hXo!");
}

TEST_F(UndoStreamTest, EntriesOutsideTheTextAreClampedToIt) {
  Memo->setText(u"abc");
  Memo->ClearUndo();
  // One entry that puts "xyz" over 100..200 of a text of three characters.
  const std::string far = Le32(1) + Le32(1) + Le32(16) + Le32(100) + Le32(200) + std::string(16, '\0') +
                          std::string("x\0y\0z\0\0\0", 8);
  Load(*Memo, far);
  Memo->Undo();
  EXPECT_EQ(Memo->getText(), u"abcxyz");
  Memo->CheckIntegrity();
  Memo->Redo();
  EXPECT_EQ(Memo->getText(), u"abc");
}

}  // namespace
