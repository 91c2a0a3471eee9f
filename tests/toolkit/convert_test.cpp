/*
 * Pins down how text becomes integers and back, in 32 and 64 bits. The raising, trying and
 * defaulting forms run over the same rejected texts, so they must agree on what is valid and leave
 * the caller's variable alone on failure.
 */
#include <gtest/gtest.h>

#include "toolkit/Toolkit.h"

using namespace tk;

namespace {

TEST(ConvertTest, AcceptedIntegerTexts) {
  struct Case {
    UnicodeString text;
    Integer value;
  };
  // Hexadecimal is written with $ or 0x and may use the full 32 bits as a pattern, so $FFFFFFFF is
  // -1. Decimal must fit the signed range.
  const Case cases[] = {
      {u"0", 0},           {u"42", 42},          {u"+7", 7},
      {u"-13", -13},       {u"007", 7},          {u"2147483647", MaxInt},
      {u"-2147483648", MinInt},                  {u"$1F", 31},
      {u"0x1f", 31},       {u"0XFF", 255},       {u"-$10", -16},
      {u"$FFFFFFFF", -1},  {u"$80000000", MinInt},
      {u"536870911", 0x1FFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.text));
    EXPECT_EQ(StrToInt(c.text), c.value);
    // Starts at 1, a value no case expects, so a success that failed to write would be noticed.
    Integer v = 1;
    EXPECT_TRUE(TryStrToInt(c.text, v));
    EXPECT_EQ(v, c.value);
  }
}

TEST(ConvertTest, RejectedIntegerTextsRaiseAndChangeNothing) {
  // Includes the nearest misses: 2147483648 is one past MaxInt, and $100000000 needs 33 bits.
  // Spaces are not trimmed.
  const UnicodeString bad[] = {
      u"",   u"-",   u"+",   u"$",     u"0x",          u"abc",         u"12a",
      u" 1", u"1 ",  u"1.5", u"--1",   u"2147483648",  u"-2147483649", u"$100000000",
      u"1e3", u"\uFF11" /* a fullwidth digit */,       u"99999999999999999999",
  };
  for (const auto& s : bad) {
    SCOPED_TRACE(StringToUtf8(s));
    EXPECT_THROW(StrToInt(s), EConvertError);
    Integer v = 5;
    EXPECT_FALSE(TryStrToInt(s, v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(StrToIntDef(s, -9), -9);
  }
  try {
    StrToInt(u"abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
}

TEST(ConvertTest, SixtyFourBitForms) {
  EXPECT_EQ(StrToInt64(u"9223372036854775807"), std::numeric_limits<Int64>::max());
  EXPECT_EQ(StrToInt64(u"-9223372036854775808"), std::numeric_limits<Int64>::min());
  EXPECT_EQ(StrToInt64(u"$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64(u"4294967296"), Int64(1) << 32);
  EXPECT_THROW(StrToInt64(u"9223372036854775808"), EConvertError);
  EXPECT_EQ(StrToInt64Def(u"x", 3), 3);
}

TEST(ConvertTest, IntegersToText) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-45), u"-45");
  EXPECT_EQ(IntToStr(MinInt), u"-2147483648");
  EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::min()), u"-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  EXPECT_EQ(IntToHex(0, 0), u"0");
  // The digit count is a minimum and does not cut: -1 shows all 8 digits of its type, and 16 as
  // Int64.
  EXPECT_EQ(IntToHex(-1, 2), u"FFFFFFFF");
  EXPECT_EQ(IntToHex(Int64(-1), 2), u"FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(Cardinal(0xFF00000Fu), 8), u"FF00000F");
  // The unsigned type must be kept; read as a signed 32-bit value this would come out negative.
  EXPECT_EQ(IntToStr(Cardinal(4000000000u)), u"4000000000");
  EXPECT_EQ(IntToStr(std::size_t(7)), u"7");
  // MinInt matters here because its magnitude does not fit a positive Integer.
  for (Integer v : {0, 1, -1, 12345, MaxInt, MinInt}) EXPECT_EQ(StrToInt(IntToStr(v)), v);
}

}  // namespace
