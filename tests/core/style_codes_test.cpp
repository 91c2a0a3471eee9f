// Style codes and the small text helpers.
#include <gtest/gtest.h>

#include "support/StoreTestSupport.h"

using namespace vp;

namespace {

TEST(StyleCodesTest, EachCodeTogglesItsBitAndNothingElseDoes) {
  struct Case { Char c; TVexaFontStyle bit; };
  for (const Case k : {Case{1, vfsItalic}, Case{2, vfsBold}, Case{3, vfsHighlight},
                       Case{4, vfsAltFont}, Case{21, vfsUnderline}}) {
    // None of the five codes stands for strike-out, so it must survive both calls while the code's
    // own bit comes and goes.
    TVexaFontStyles s(vfsStrikeOut);
    EXPECT_TRUE(XORStyleCode(s, k.c));
    EXPECT_EQ(s, (TVexaFontStyles{vfsStrikeOut, k.bit})) << int(k.c);
    EXPECT_TRUE(XORStyleCode(s, k.c));
    EXPECT_EQ(s, TVexaFontStyles(vfsStrikeOut)) << "twice cancels, code " << int(k.c);
  }
  // 5, 20 and 22 sit next to real codes, and 0x102 has the low byte of the bold code, so comparing
  // only a byte would toggle bold.
  for (Char other : {Char(0), Char(5), Char(13), Char(20), Char(22), Char(26), Char(u'B'), Char(0x102)}) {
    TVexaFontStyles s(vfsBold);
    EXPECT_FALSE(XORStyleCode(s, other)) << int(other);
    EXPECT_EQ(s, TVexaFontStyles(vfsBold));
  }
}

TEST(StyleCodesTest, StripCodesRemovesExactlyTheFiveCodes) {
  EXPECT_EQ(StripCodes(u"\x01\x02\x03\x04\x15"), u"");
  // The length is explicit because the text holds a NUL. The literals are split before b and c,
  // which as hex digits would join the escape. Only \x02 goes, so 8 characters become 7.
  EXPECT_EQ(StripCodes(UnicodeString(u"a\x02" u"b\0\x1A\x05\x16" u"c", 8)),
            UnicodeString(u"ab\0\x1A\x05\x16" u"c", 7));
  EXPECT_EQ(StripCodes(u"plain"), u"plain");
  EXPECT_EQ(StripCodes(u""), u"");
}

TEST(StyleCodesTest, AttrToExtFontStyles) {
  const TVexaFontStyles none;
  const TVexaFontStyles bold(vfsBold);
  struct Case {
    const char* what;
    TVexaFontStyles statics;
    Word dyn;
    TVexaFontStyles font;
    Byte expected;
  };
  // Without 0x80 the dynamic bits are ignored: 0x3F adds nothing in the second case, and 0x12
  // comes from the static styles. With it the static styles and the font drop out, as bold does in
  // the third case. In the fourth, 0xFB loses 0x40, 0x10 and 0x08 to give 0xA3.
  const Case cases[] = {
      {"a bold code on a bold font turns bold off", bold, 0x00, bold, 0x00},
      {"a code on a plain font", TVexaFontStyles{vfsItalic, vfsHighlight}, 0x3F, none, 0x12},
      {"attribute bits rule inside an attribute", bold, 0x80 | 0x06, bold, 0x06},
      {"strike-out with highlight is the special underline", none, 0x80 | 0x40 | 0x18 | 0x23,
       bold, 0xA3},
      {"only the low byte counts", none, 0x0100 | 0x80 | 0x08, none, 0x08},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AttrToExtFontStyles(c.statics, c.dyn, c.font), c.expected) << c.what;
}

TEST(TextUtilsTest, CharactersAndNumbers) {
  EXPECT_EQ(vpChar(u'a'), 'a');
  EXPECT_EQ(vpChar(254), 254);
  EXPECT_EQ(vpChar(255), 255);
  // Cutting 1000 to a byte would give 232, so 255 proves clamping.
  EXPECT_EQ(vpChar(1000), 255);
  EXPECT_EQ(vpMaxOf(-3, 2), 2);
  EXPECT_EQ(vpMinOf(-3, 2), -3);
  EXPECT_EQ(vpMinOf(MinInt, MaxInt), MinInt);

  Char text[] = u"abcabc";
  EXPECT_EQ(vpStrScan(text, u'c'), text + 2);
  EXPECT_EQ(vpStrScan(text, u'z'), nullptr);
  // Unlike wcschr, a search for the terminator finds nothing.
  EXPECT_EQ(vpStrScan(text, 0), nullptr);
  EXPECT_EQ(vpStrScan(static_cast<PWideChar>(nullptr), u'a'), nullptr);

  struct Rect { Integer Left, Top, Right, Bottom; };
  // Only the horizontal sides are clamped to 16 bits; the vertical ones must come back unchanged.
  Rect r{-40000, -40000, 40000, 40000};
  vpRect16(r);
  EXPECT_EQ(r.Left, -32768);
  EXPECT_EQ(r.Right, 32767);
  EXPECT_EQ(r.Top, -40000);
  EXPECT_EQ(r.Bottom, 40000);
  Rect inside{-5, 0, 5, 0};
  vpRect16(inside);
  EXPECT_EQ(inside.Left, -5);
  EXPECT_EQ(inside.Right, 5);
}

TEST(TextUtilsTest, AllocatorRemembersCapacity) {
  EXPECT_EQ(vpStrAlloc(0), nullptr);
  EXPECT_EQ(vpStrBufSize(nullptr), 0);
  PWideChar s = vpStrAlloc(5);
  EXPECT_EQ(vpStrBufSize(s), 5);
  for (int i = 0; i < 5; ++i) s[i] = Char(u'a' + i);
  s = vpStrRealloc(s, 100000);
  EXPECT_EQ(vpStrBufSize(s), 100000);
  EXPECT_EQ(UnicodeString(s, 5), u"abcde");
  s = vpStrRealloc(s, 2);
  EXPECT_EQ(vpStrBufSize(s), 2);
  EXPECT_EQ(UnicodeString(s, 2), u"ab");
  EXPECT_EQ(vpStrRealloc(s, 0), nullptr);
  vpStrFree(nullptr);
}

TEST(TextUtilsTest, CharUpperWorksInPlaceUpToTheTerminator) {
  // The sharp s and the lone surrogate must stay as they are. Comparing 9 characters reaches past
  // the NUL, so a changed q would show.
  Char text[] = {u'a', u'b', 0xE9, 0x3B1, 0xDF, 0xD801, u'z', 0, u'q', 0};
  vpCharUpper(text);
  const Char upper[] = {u'A', u'B', 0xC9, 0x391, 0xDF, 0xD801, u'Z', 0, u'q', 0};
  EXPECT_EQ(UnicodeString(text, 9), UnicodeString(upper, 9));
  vpCharUpper(nullptr);
}

}  // namespace
