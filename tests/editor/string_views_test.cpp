// The paragraph and line views of the editor's text: against a plain string list doing the
// same operations, their edge cases at the end of the text, files and streams in encodings
// with and without byte-order marks, bad bytes, and the form-file storage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "core/support/FormData.h"
#include "core/support/StoreTestSupport.h"
#include "editor/support/EditorFixture.h"

using namespace vp;
using vptest::EditorFixture;

namespace {

class StringViewsTest : public EditorFixture {
 public:
  UnicodeString Text() { return Memo->getText(); }
  static std::unique_ptr<TMemoryStream> Bytes(const std::string& B) {
    auto s = std::make_unique<TMemoryStream>();
    if (!B.empty()) s->WriteBuffer(B.data(), Int64(B.size()));
    s->setPosition(0);
    return s;
  }
  static std::string Contents(TMemoryStream& S) {
    return std::string(static_cast<const char*>(S.getMemory()), std::size_t(S.getSize()));
  }
};

int ScriptSteps(int Default) {
  const char* env = std::getenv("VEXAPAD_RANDOM_STEPS");
  return env != nullptr ? std::max(1, std::atoi(env)) : Default;
}

// The same random operations on a view and on a string list; both list the same strings after
// every step, and the editor's text is the string list's text.
void CompareWithStringList(TVexapad& Memo, TStrings& View, unsigned Seed, int Steps) {
  std::mt19937 rng(Seed);
  TStringList model;
  const UnicodeString words[] = {u"", u"a", u"bc", u"def", u"\x02x\x02", u"g h", u"\t"};
  auto word = [&] { return words[std::uniform_int_distribution<std::size_t>(0, 6)(rng)]; };
  for (int step = 0; step < Steps; ++step) {
    SCOPED_TRACE("seed " + std::to_string(Seed) + " step " + std::to_string(step));
    const Integer count = model.getCount();
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
      case 0:
      case 1: {
        const UnicodeString s = word();
        EXPECT_EQ(View.Add(s), model.Add(s));
        break;
      }
      case 2: {
        const Integer i = std::uniform_int_distribution<Integer>(0, count)(rng);
        const UnicodeString s = word();
        View.Insert(i, s);
        model.Insert(i, s);
        break;
      }
      case 3:
        if (count > 0) {
          const Integer i = std::uniform_int_distribution<Integer>(0, count - 1)(rng);
          View.Delete(i);
          model.Delete(i);
        }
        break;
      case 4:
        if (count > 0) {
          const Integer i = std::uniform_int_distribution<Integer>(0, count - 1)(rng);
          const UnicodeString s = word();
          View.setStrings(i, s);
          model.setStrings(i, s);
        }
        break;
      case 5:
        if (std::uniform_int_distribution<int>(0, 6)(rng) == 0) {
          View.Clear();
          model.Clear();
        }
        break;
    }
    Memo.CheckIntegrity();
    ASSERT_EQ(View.getCount(), model.getCount());
    for (Integer i = 0; i < model.getCount(); ++i) ASSERT_EQ(View[i], model[i]) << i;
    ASSERT_EQ(Memo.getText(), model.getCount() > 0 ? model.getText() : UnicodeString());
  }
}

TEST_F(StringViewsTest, BothViewsDoWhatAStringListDoes) {
  Memo->setStaticFormat(true);
  Memo->setStripStrayCtrlCodes(false);
  for (unsigned seed = 1; seed <= 2; ++seed) {
    Memo->Clear();
    CompareWithStringList(*Memo, *Memo->getParagraphs(), seed, ScriptSteps(50));
    if (HasFatalFailure()) return;
  }
  // Without wrapping every paragraph is one line.
  Memo->setWordWrap(false);
  for (unsigned seed = 11; seed <= 12; ++seed) {
    Memo->Clear();
    CompareWithStringList(*Memo, *Memo->getLines(), seed, ScriptSteps(50));
    if (HasFatalFailure()) return;
  }
}

TEST_F(StringViewsTest, TheEndOfTheTextBehavesLikeTheEndOfAList) {
  TVexaParaStrings& pars = *Memo->getParagraphs();
  EXPECT_EQ(pars.getCount(), 0);
  EXPECT_EQ(pars.Add(u"abc"), 0);
  EXPECT_EQ(Text(), u"abc\r\n");
  EXPECT_EQ(pars.getCount(), 1);
  pars.Insert(1, u"def");  // at the count: after the last string
  EXPECT_EQ(Text(), u"abc\r\ndef\r\n");
  pars.Delete(1);  // the text keeps ending with a break
  EXPECT_EQ(Text(), u"abc\r\n");
  EXPECT_THROW(pars.Insert(5, u"x"), EListError);
  EXPECT_THROW(pars.Delete(1), EListError);
  EXPECT_THROW(pars.getStrings(1), EListError);
  // A write beyond the end appends empty paragraphs first.
  pars.setStrings(3, u"z");
  EXPECT_EQ(Text(), u"abc\r\n\r\n\r\nz");
  EXPECT_EQ(pars.getCount(), 4);
  EXPECT_THROW(pars.setStrings(-1, u"z"), EListError);
  // Objects live in the paragraph records.
  TObject tag;
  pars.setObjects(2, &tag);
  EXPECT_EQ(pars.getObjects(2), &tag);
  EXPECT_EQ(pars.getObjects(0), nullptr);
}

TEST_F(StringViewsTest, TheLineViewIgnoresWritesBeyondTheLastLine) {
  Memo->setText(u"one\r\ntwo");
  TVexaLinesStrings& lines = *Memo->getLines();
  EXPECT_EQ(lines.getCount(), 2);
  lines.setStrings(2, u"x");
  lines.Insert(3, u"x");
  lines.Delete(2);
  EXPECT_EQ(Text(), u"one\r\ntwo");
  lines.Delete(0);  // the line with its break
  EXPECT_EQ(Text(), u"two");
}

TEST_F(StringViewsTest, WritingAWrappedLineRewrapsItsParagraph) {
  // 400 pixels wide: a long paragraph takes several lines.
  UnicodeString longPar;
  for (int i = 0; i < 40; ++i) longPar += u"word ";
  Memo->setText(longPar + u"\r\nend");
  TVexaLinesStrings& lines = *Memo->getLines();
  const Integer before = lines.getCount();
  ASSERT_GT(before, 3);
  const UnicodeString second = lines[1];
  // The second line gives its characters to one short word: the paragraph has fewer lines,
  // the count says so at once, and the lines still cover the text.
  lines.setStrings(1, u"X");
  const Integer after = lines.getCount();
  EXPECT_LT(after, before);
  UnicodeString joined;
  for (Integer i = 0; i < after; ++i) joined += lines[i] + (i + 1 < after ? u"|" : u"");
  EXPECT_NE(joined.find(u"X"), UnicodeString::npos);
  EXPECT_EQ(lines[after - 1], u"end");
  EXPECT_EQ(Text().size(), longPar.size() - second.size() + 1 + 5);
  Memo->CheckIntegrity();
}

TEST_F(StringViewsTest, FilesCarryTheirEncodingAndMark) {
  TVexaParaStrings& pars = *Memo->getParagraphs();
  struct TCase {
    std::string Bytes;
    const char16_t* Text;
    TEncoding* Encoding;
  };
  const TCase cases[] = {
      {"\xEF\xBB\xBFh\xC3\xA9llo\r\n\xF0\x9F\x98\x80", u"h\u00E9llo\r\n\U0001F600", TEncoding::UTF8()},
      {"plain\nutf-8 \xE2\x82\xAC", u"plain\r\nutf-8 \u20AC", TEncoding::Default()},
      {std::string("\xFF\xFE" "a\0b\0", 6), u"ab", TEncoding::Unicode()},
      {std::string("\xFE\xFF\0a\0b", 6), u"ab", TEncoding::BigEndianUnicode()},
      // One bad byte costs one character, not the text.
      {"ok \xFF then more", u"ok \uFFFD then more", TEncoding::Default()},
      // A mark cut short is no mark: its bytes are bad bytes.
      {"\xEF\xBB" "ab", u"\uFFFD" u"ab", TEncoding::Default()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bytes);
    auto s = Bytes(c.Bytes);
    pars.LoadFromStream(s.get());
    EXPECT_EQ(Text(), c.Text);
    EXPECT_EQ(Memo->getEncoding(), c.Encoding);
    Memo->CheckIntegrity();
  }
  // Saved again the way it came: UTF-8 with its mark.
  auto in = Bytes(cases[0].Bytes);
  pars.LoadFromStream(in.get());
  TMemoryStream out;
  pars.SaveToStream(&out);
  EXPECT_EQ(Contents(out), cases[0].Bytes);
  pars.setWriteBOM(false);
  TMemoryStream bare;
  pars.SaveToStream(&bare);
  EXPECT_EQ(Contents(bare), cases[0].Bytes.substr(3));
}

TEST_F(StringViewsTest, ACodePageFileIsConvertedWithItsCodePage) {
  TVexaParaStrings& pars = *Memo->getParagraphs();
  TEncoding* cp1252 = TEncoding::GetEncoding(1252);
  auto s = Bytes("\x80 caf\xE9");
  pars.LoadFromStream(s.get(), cp1252);
  EXPECT_EQ(Text(), u"\u20AC caf\u00E9");
  TMemoryStream out;
  pars.SaveToStream(&out);
  EXPECT_EQ(Contents(out), "\x80 caf\xE9");
}

TEST_F(StringViewsTest, OneByteFormsKeepWhatTheyCanAndMarkTheRest) {
  TVexaParaStrings& pars = *Memo->getParagraphs();
  Memo->setText(u"a\u00E9\u0141\U0001F600");
  TMemoryStream out;
  pars.SaveToStream(&out, TEncoding::ASCII());
  EXPECT_EQ(Contents(out), "a\xE9???");
  auto in = Bytes("a\xE9");
  pars.LoadFromStream(in.get(), TEncoding::ASCII());
  EXPECT_EQ(Text(), u"a\u00E9");
}

TEST_F(StringViewsTest, AssigningKeepsEveryCharacter) {
  TStringList list;
  list.Add(u"\u0141\u00F3d\u017A");
  list.Add(u"\U0001F600 \x02");
  Memo->getLines()->Assign(&list);
  EXPECT_EQ(Text(), u"\u0141\u00F3d\u017A\r\n\U0001F600 \x02\r\n");
  TVexapad other(nullptr);
  other.getParagraphs()->Assign(Memo->getParagraphs());
  EXPECT_EQ(other.getText(), Text());
}

TEST_F(StringViewsTest, TheFormFileKeepsLeadingEmptyParagraphs) {
  Memo->setText(u"\r\n\r\nthird\r\n");
  auto stored = testdata::Store(Memo->getParagraphs());
  TVexapad other(nullptr);
  testdata::Load(*stored, other.getParagraphs());
  EXPECT_EQ(other.getText(), u"\r\n\r\nthird\r\n");
  EXPECT_EQ(other.getParagraphCount(), 4);
}

// --- UTF-8 straight into the store ---------------------------------------------------------------

// Random bytes, mostly valid UTF-8 of every length with bad bytes, NUL-free, breaks of every
// kind: the one-pass load gives the text the toolkit's decoder gives.
TEST_F(StringViewsTest, Utf8LoadsAsTheEncodingDecodes) {
  std::mt19937 rng(5);
  const std::string pieces[] = {"a", "bc ", "\r\n", "\n", "\r", "\xC3\xA9", "\xE2\x82\xAC",
                                "\xF0\x9F\x98\x80", "\xFF", "\xE2\x82", "\xED\xA0\x80", "\t",
                                "\x02"};
  for (int round = 0; round < 3; ++round) {
    std::string bytes;
    // Past the 64 KB read blocks and the 65500-character buffers of the loader.
    const int n = round == 0 ? 50 : 40000;
    for (int i = 0; i < n; ++i)
      bytes += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(rng)];
    if (round == 2) bytes = std::string(65535, 'x') + "\xF0\x9F\x98\x80" + bytes;
    SCOPED_TRACE(round);
    auto utf8 = Bytes(bytes);
    Memo->LoadFromUtf8Stream(utf8.get());
    const UnicodeString expected = TEncoding::Default()->GetString(
        reinterpret_cast<const Byte*>(bytes.data()), bytes.size());
    TVexapad wide(nullptr);
    auto w = Bytes(vptest::WideBytes(expected));
    wide.LoadFromStream(w.get(), false);
    ASSERT_EQ(Memo->getCharCount(), wide.getCharCount());
    EXPECT_TRUE(Text() == wide.getText());
    Memo->CheckIntegrity();
  }
}

TEST_F(StringViewsTest, ANulEndsAUtf8TextWhereItStands) {
  auto s = Bytes(std::string("\xC3\xA9" "ab\0cd", 7));
  Memo->LoadFromUtf8Stream(s.get());
  EXPECT_EQ(Text(), u"\u00E9" u"ab");
  EXPECT_EQ(s->getPosition(), 4);
  Memo->setNullReplacement(u'?');
  s->setPosition(0);
  Memo->LoadFromUtf8Stream(s.get());
  EXPECT_EQ(Text(), u"\u00E9" u"ab?cd");
}

TEST_F(StringViewsTest, AUtf8StreamThatFailsLeavesAConsistentText) {
  std::string bytes;
  for (int i = 0; i < 30000; ++i) bytes += "\xC3\xA9\r\n";
  vptest::TFaultyStream stream(bytes);
  stream.FailAfterBytes = 70000;
  EXPECT_THROW(Memo->getParagraphs()->LoadFromStream(&stream, TEncoding::UTF8()), EReadError);
  Memo->CheckIntegrity();
  EXPECT_EQ(Memo->getSelStart(), 0);
}

}  // namespace
