#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "toolkit/Toolkit.h"

using namespace tk;

namespace {

TEST(UpperCaseTest, AsciiAndFullMappingPerCodeUnit) {
  struct Case {
    const char* name;
    UnicodeString text, ascii, full;
  };
  const Case cases[] = {
      {"ascii letters", u"az AZ 09 {}`@", u"AZ AZ 09 {}`@", u"AZ AZ 09 {}`@"},
      {"latin-1", u"\u00e9\u00ff\u00b5", u"\u00e9\u00ff\u00b5", u"\u00c9\u0178\u039c"},
      {"greek cyrillic", u"\u03b1\u03c2\u0436", u"\u03b1\u03c2\u0436", u"\u0391\u03a3\u0416"},
      // No one-unit upper case: the sharp s and the ligature stay, the length never changes.
      {"sharp s", u"stra\u00dfe\ufb01", u"STRA\u00dfE\ufb01", u"STRA\u00dfE\ufb01"},
      // Locale-independent: the dotless i becomes I, a plain i never becomes the dotted capital.
      {"turkish i", u"i\u0131", u"I\u0131", u"II"},
      {"titlecase digraph", u"\u01c5\u01c6", u"\u01c5\u01c6", u"\u01c4\u01c4"},
      // Surrogate units map on their own, so supplementary letters stay unchanged.
      {"surrogates", u"\U00010428x\xD800", u"\U00010428X\xD800", u"\U00010428X\xD800"},
      {"nul inside", UnicodeString(u"a\0b", 3), UnicodeString(u"A\0B", 3), UnicodeString(u"A\0B", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UpperCase(c.text), c.ascii);
    EXPECT_EQ(AnsiUpperCase(c.text), c.full);
    UnicodeString a = c.text, f = c.text;
    UpperCaseAsciiBuff(a.data(), a.size());
    UpperCaseUnicodeBuff(f.data(), f.size());
    EXPECT_EQ(a, c.ascii);
    EXPECT_EQ(f, c.full);
  }
}

TEST(UpperCaseTest, ZeroTerminatedFormsStopAtTheZeroAndAcceptNull) {
  Char buf[] = u"ab\u00e9\0cd";
  CharUpperW(buf);
  EXPECT_EQ(UnicodeString(buf, 6), UnicodeString(u"AB\u00c9\0cd", 6));
  Char buf2[] = u"ab\u00e9\0cd";
  UpperCaseAsciiZ(buf2);
  EXPECT_EQ(UnicodeString(buf2, 6), UnicodeString(u"AB\u00e9\0cd", 6));
  CharUpperW(nullptr);
  UpperCaseAsciiZ(nullptr);
}

// The table against the character database it was built from, for the whole BMP.
TEST(UpperCaseTest, TableAgreesWithTheCharacterDatabase) {
  UnicodeString all(0x10000, u'\0');
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = Char(i);
  UnicodeString up = AnsiUpperCase(all);
  for (UChar32 c = 0; c < 0x10000; ++c) {
    UChar32 expected = (c >= 0xD800 && c <= 0xDFFF) || u_toupper(c) > 0xFFFF ? c : u_toupper(c);
    ASSERT_EQ(up[std::size_t(c)], Char(expected)) << c;
    ASSERT_EQ(UpCaseUnicode(Char(c)), Char(expected)) << c;
  }
}

TEST(UpperCaseTest, CaseInsensitiveComparisons) {
  EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
  EXPECT_LT(CompareText(u"abc", u"ABD"), 0);
  EXPECT_GT(CompareText(u"abcd", u"ABC"), 0);
  EXPECT_NE(CompareText(u"\u00e9", u"\u00c9"), 0);  // ASCII only
  EXPECT_EQ(AnsiCompareText(u"\u00e9t\u00e9", u"\u00c9T\u00c9"), 0);
  EXPECT_TRUE(SameText(u"Keywords", u"KEYWORDS"));
  EXPECT_FALSE(SameText(u"Keyword", u"KEYWORDS"));
  EXPECT_TRUE(AnsiSameText(u"\u0436", u"\u0416"));
  EXPECT_LT(CompareStr(u"B", u"a"), 0);
}

}  // namespace
