/*
 * Checks the encodings that turn UTF-16 text into bytes and back. Instances are shared and found
 * by function, number or name, so they are compared by address. The tables run through valid text,
 * malformed bytes, characters an encoding cannot hold, and byte order marks, and the last test
 * uses one instance from several threads at once.
 */
#include <gtest/gtest.h>

#include <thread>

#include "toolkit/Toolkit.h"

using namespace tk;

namespace {

// Builds bytes from ints, so that test data can mix character literals and values above 127
// without narrowing errors in the braces.
TBytes B(std::initializer_list<int> v) {
  TBytes r;
  for (int b : v) r.push_back(Byte(b));
  return r;
}

TEST(EncodingTest, StandardInstancesAreSharedAndDescribeThemselves) {
  EXPECT_EQ(TEncoding::Default(), TEncoding::Default());
  // Both are UTF-8 with code page 65001; they differ in the preamble, which is empty for Default
  // and EF BB BF for UTF8.
  EXPECT_NE(TEncoding::Default(), TEncoding::UTF8());
  EXPECT_EQ(TEncoding::Default()->getCodePage(), 65001);
  EXPECT_TRUE(TEncoding::Default()->GetPreamble().empty());
  EXPECT_EQ(TEncoding::UTF8()->GetPreamble(), B({0xEF, 0xBB, 0xBF}));
  EXPECT_EQ(TEncoding::Unicode()->GetPreamble(), B({0xFF, 0xFE}));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetPreamble(), B({0xFE, 0xFF}));
  EXPECT_TRUE(TEncoding::ASCII()->GetPreamble().empty());
  EXPECT_TRUE(TEncoding::ASCII()->getIsSingleByte());
  // The number 65001 finds the instance with the mark, while 0 below finds the default one without
  // it.
  EXPECT_EQ(TEncoding::GetEncoding(65001), TEncoding::UTF8());
  EXPECT_EQ(TEncoding::GetEncoding(1200), TEncoding::Unicode());
  EXPECT_EQ(TEncoding::GetEncoding(u"utf-16be"), TEncoding::BigEndianUnicode());
  // The name without a byte order means little-endian, the same instance as code page 1200.
  EXPECT_EQ(TEncoding::GetEncoding(u"UTF-16"), TEncoding::Unicode());
  EXPECT_EQ(TEncoding::GetEncoding(0), TEncoding::Default());
}

// A pair that must convert both ways without loss; malformed input has its own table further down.
struct EncodeCase {
  const char* name;
  TEncoding* encoding;
  UnicodeString text;
  TBytes bytes;
};

TEST(EncodingTest, EncodesAndDecodesEachStandardEncoding) {
  const EncodeCase cases[] = {
      {"utf8 ascii", TEncoding::UTF8(), u"abc", B({'a', 'b', 'c'})},
      {"utf8 2-3-4 bytes", TEncoding::Default(), u"\u00e9\u20ac\U0001F600",
       B({0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80})},
      {"utf16le", TEncoding::Unicode(), u"A\u20ac", B({'A', 0, 0xAC, 0x20})},
      {"utf16be", TEncoding::BigEndianUnicode(), u"A\u20ac", B({0, 'A', 0x20, 0xAC})},
      {"ascii", TEncoding::ASCII(), u"Az~", B({'A', 'z', '~'})},
      {"cp1252", TEncoding::GetEncoding(1252), u"\u00e9\u20ac\u201c", B({0xE9, 0x80, 0x93})},
      {"cp1250", TEncoding::GetEncoding(1250), u"\u0160\u0165", B({0x8A, 0x9D})},
      {"empty", TEncoding::GetEncoding(1252), u"", B({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.encoding->GetBytes(c.text), c.bytes);
    EXPECT_EQ(c.encoding->GetString(c.bytes), c.text);
    EXPECT_EQ(c.encoding->GetByteCount(c.text), Int64(c.bytes.size()));
    // Characters are counted in UTF-16 units. The second case has three characters but four units,
    // as the emoji takes two, and 2 + 3 + 4 = 9 bytes.
    EXPECT_EQ(c.encoding->GetCharCount(c.bytes), Int64(c.text.size()));
  }
}

TEST(EncodingTest, InvalidInputDecodesToReplacementCharacters) {
  struct Case {
    const char* name;
    TEncoding* encoding;
    TBytes bytes;
    UnicodeString text;
  };
  // E2 82 is the start of a possible sequence, so the two bytes share one replacement. C0 can
  // start nothing, and A0 cannot follow ED, so there each byte gets its own.
  const Case cases[] = {
      // One U+FFFD per maximal ill-formed part; the valid text around it survives.
      {"stray continuation", TEncoding::Default(), B({'a', 0x80, 'b'}), u"a\uFFFDb"},
      {"truncated at end", TEncoding::Default(), B({'a', 0xE2, 0x82}), u"a\uFFFD"},
      {"truncated before ascii", TEncoding::Default(), B({0xE2, 0x82, 'x'}), u"\uFFFDx"},
      {"overlong", TEncoding::Default(), B({0xC0, 0x80}), u"\uFFFD\uFFFD"},
      {"encoded surrogate", TEncoding::Default(), B({0xED, 0xA0, 0x80}), u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", TEncoding::Default(), B({0xF4, 0x90, 0x80, 0x80}), u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead", TEncoding::Default(), B({0xFF, 'z'}), u"\uFFFDz"},
      {"ascii high byte", TEncoding::ASCII(), B({'a', 0xE9}), u"a\uFFFD"},
      {"utf16 odd length", TEncoding::Unicode(), B({'a', 0, 'b'}), u"a\uFFFD"},
      {"cp1253 undefined byte", TEncoding::GetEncoding(1253), B({'a', 0xD2, 'b'}), u"a\uFFFDb"},
      {"shift-jis truncated", TEncoding::GetEncoding(932), B({'a', 0x82}), u"a\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.encoding->GetString(c.bytes), c.text);
  }
}

TEST(EncodingTest, CharactersAnEncodingCannotHoldBecomeQuestionMarks) {
  TEncoding* cp1252 = TEncoding::GetEncoding(1252);
  // No look-alike fallback: the A with macron is not written as a plain A.
  EXPECT_EQ(cp1252->GetBytes(u"x\u0100\u4e2d\U0001F600y"), B({'x', '?', '?', '?', 'y'}));
  // A lone surrogate is no character, so it is replaced as well.
  EXPECT_EQ(cp1252->GetBytes(u"\xD800"), B({'?'}));
  // The emoji is two units but one character and gives one question mark. With the accented letter
  // and the lone surrogate that makes three before the exclamation mark.
  EXPECT_EQ(TEncoding::ASCII()->GetBytes(u"\u00e9\U0001F600\xDC00!"), B({'?', '?', '?', '!'}));
  // UTF-8 has no form for a lone surrogate and writes the replacement character.
  EXPECT_EQ(TEncoding::UTF8()->GetBytes(u"\xDC00"), B({0xEF, 0xBF, 0xBD}));
}

TEST(EncodingTest, LoneSurrogatesSurviveUtf16Unchanged) {
  // The literal is split after D800 because the letter b would otherwise be read as a further hex
  // digit. It ends in a low and a high surrogate in the wrong order, so they form no pair.
  const UnicodeString text = u"a\xD800" u"b\xDC00\xDBFF";
  for (TEncoding* e : {TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
    EXPECT_EQ(e->GetString(e->GetBytes(text)), text);
  }
}

TEST(EncodingTest, CodePagesAndNamesShareOneInstance) {
  TEncoding* byNumber = TEncoding::GetEncoding(1252);
  // Asking again returns the same pointer, whether by number or by name, so callers can compare
  // encodings by address.
  EXPECT_EQ(byNumber, TEncoding::GetEncoding(1252));
  EXPECT_EQ(byNumber, TEncoding::GetEncoding(u"windows-1252"));
  EXPECT_EQ(byNumber->getCodePage(), 1252);
  EXPECT_TRUE(byNumber->getIsSingleByte());
  // Code page 932 mixes one-byte and two-byte characters.
  EXPECT_FALSE(TEncoding::GetEncoding(932)->getIsSingleByte());
  EXPECT_EQ(TEncoding::GetEncoding(28605)->GetBytes(u"\u20ac"), B({0xA4}));  // ISO-8859-15
  EXPECT_THROW(TEncoding::GetEncoding(99999), EEncodingError);
  EXPECT_THROW(TEncoding::GetEncoding(u"no-such-encoding"), EEncodingError);
  EXPECT_THROW(TEncoding::GetEncoding(u""), EEncodingError);
}

TEST(EncodingTest, ByteOrderMarkDetection) {
  // The given encoding goes in by reference and comes back as expected; markLength is the number
  // of leading bytes to skip before decoding.
  struct Case {
    const char* name;
    TBytes bytes;
    TEncoding* given;
    TEncoding* expected;
    Integer markLength;
  };
  TEncoding* cp1252 = TEncoding::GetEncoding(1252);
  // With no encoding given the mark decides, and without a complete mark the default is used. A
  // given encoding stays, and a mark is skipped only if it belongs to it: FF FE counts 0 under
  // code page 1252 but 2 under Unicode.
  const Case cases[] = {
      {"utf8 mark", B({0xEF, 0xBB, 0xBF, 'a'}), nullptr, TEncoding::UTF8(), 3},
      {"utf16le mark", B({0xFF, 0xFE, 'a', 0}), nullptr, TEncoding::Unicode(), 2},
      {"utf16be mark", B({0xFE, 0xFF, 0, 'a'}), nullptr, TEncoding::BigEndianUnicode(), 2},
      {"no mark: default", B({'a', 'b'}), nullptr, TEncoding::Default(), 0},
      {"partial mark", B({0xEF, 0xBB}), nullptr, TEncoding::Default(), 0},
      {"empty", B({}), nullptr, TEncoding::Default(), 0},
      {"given wins over a mark", B({0xFF, 0xFE, 'a', 0}), cp1252, cp1252, 0},
      {"given with its own mark", B({0xFF, 0xFE, 'a', 0}), TEncoding::Unicode(), TEncoding::Unicode(), 2},
      // The mark of a markless UTF-8 never reaches the text.
      {"markless utf8 given", B({0xEF, 0xBB, 0xBF, 'a'}), TEncoding::Default(), TEncoding::Default(), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the call may replace it.
    TEncoding* e = c.given;
    EXPECT_EQ(TEncoding::GetBufferEncoding(c.bytes, e), c.markLength);
    EXPECT_EQ(e, c.expected);
  }
  // The optional last argument is the fallback when neither an encoding nor a mark is there.
  TEncoding* e = nullptr;
  EXPECT_EQ(TEncoding::GetBufferEncoding(B({'a'}), e, cp1252), 0);
  EXPECT_EQ(e, cp1252);
}

TEST(EncodingTest, ConvertAndSubranges) {
  TBytes utf8 = TEncoding::UTF8()->GetBytes(u"h\u00e9!");
  EXPECT_EQ(TEncoding::Convert(TEncoding::UTF8(), TEncoding::GetEncoding(1252), utf8), B({'h', 0xE9, '!'}));
  // The arguments are a start and a count in bytes. The text is four bytes, 68 C3 A9 21, so 1 and
  // 2 pick out the accented letter.
  EXPECT_EQ(TEncoding::UTF8()->GetString(utf8, 1, 2), u"\u00e9");
  // Start 2 plus count 5 reaches 7, past the four bytes, and raises instead of being cut short.
  EXPECT_THROW(TEncoding::UTF8()->GetString(utf8, 2, 5), EEncodingError);
}

TEST(EncodingTest, CodePageConversionFromSeveralThreads) {
  TEncoding* cp1252 = TEncoding::GetEncoding(1252);
  const UnicodeString text(5000, u'\u00e9');
  std::vector<std::thread> threads;
  std::vector<int> ok(4, 0);  // one int each: vector<bool> packs bits that threads would share
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value, since the loop goes on changing it while the thread starts.
    // The rest is shared by reference and outlives the threads because they are joined below.
    threads.emplace_back([&, t] {
      bool good = true;
      // The result is collected in a local and stored once; the assertions run on the main thread.
      for (int i = 0; i < 20; ++i) good = good && cp1252->GetString(cp1252->GetBytes(text)) == text;
      ok[std::size_t(t)] = good;
    });
  }
  // The join must come before the results are read, as it is what makes the threads' writes
  // visible here.
  for (auto& th : threads) th.join();
  for (int b : ok) EXPECT_TRUE(b);
}

}  // namespace
