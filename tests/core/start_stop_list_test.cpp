/*
 * Tests the list of section definitions, pairs of a start and a stop key with attributes, and the
 * values it derives from them. The first group adds definitions and checks those derived values:
 * translated keys, links to earlier entries, longest key lengths, summarised options and delimiter
 * flags. The later groups send lists through form data and ini text, including older layouts,
 * truncated streams and bad numbers. Derived values are not stored in either format, so loading
 * has to work them out again, and the order of the entries matters because an entry looks back at
 * those before it.
 */
#include <gtest/gtest.h>

#include "core/StartStopKeyList.h"
#include "support/FormData.h"
#include "toolkit/rtl/Convert.h"

using namespace vp;
using testdata::TRawProperty;

namespace {

// Appears as 536870911 in the ini lines below.
constexpr TColor NoColour = 0x1FFFFFFF;

// Fills in what most tests do not care about: no style, context 1, cursor 0 and no colours.
Integer AddSection(TStartStopKeyList& L, const UnicodeString& Start, const UnicodeString& Stop,
                   TWordOptions Options = woMatchCase, bool EndAtPar = false) {
  return L.AddStartStopKey(Start, Stop, Options, {}, 1, 0, NoColour, NoColour, EndAtPar);
}

// Throws EListError for a bad index, as GetPointer does.
const StartStopInfo& At(const TStartStopKeyList& L, Integer i) { return *L.GetPointer(i); }

TEST(StartStopListTest, PreviousAndStartCheckLenLookAtEarlierEntries) {
  TStartStopKeyList L;
  AddSection(L, u"/*", u"*/");
  AddSection(L, u"/**", u"*/");
  EXPECT_EQ(At(L, 1).Previous, -1);
  // The entry's own key has 3 characters, and no earlier key is longer.
  EXPECT_EQ(At(L, 1).StartCheckLen, 3);
  EXPECT_EQ(At(L, 0).StartCheckLen, 2);  // later entries do not update earlier ones
  AddSection(L, u"/", u"");
  EXPECT_EQ(At(L, 2).StartCheckLen, 3);
  AddSection(L, u"/*", u";");  // same start key and options: continues entry 0
  EXPECT_EQ(At(L, 3).Previous, 0);
  // The options are part of the comparison, so the same start key with other options begins a
  // section of its own.
  AddSection(L, u"/*", u";", {});  // other options
  EXPECT_EQ(At(L, 4).Previous, -1);
  EXPECT_EQ(At(L, 4).StartLen, 2);
  EXPECT_EQ(At(L, 4).StopLen, 1);
  EXPECT_EQ(L.getCount(), 5);
  EXPECT_THROW(L.GetPointer(5), EListError);
  EXPECT_THROW(L.GetPointer(-1), EListError);
}

TEST(StartStopListTest, LongestKeysAreNeverLowered) {
  TStartStopKeyList L;
  AddSection(L, u"'", u"'", woMatchCase, true);
  EXPECT_EQ(L.getLongestStartKey(), 1);
  EXPECT_EQ(L.getLongestStopKey(), 2);  // ends at the paragraph end: counts as 2
  // The start length rises from 1 to 4 and the stop length from 2 to 3.
  AddSection(L, u"<!--", u"-->");
  EXPECT_EQ(L.getLongestStartKey(), 4);
  EXPECT_EQ(L.getLongestStopKey(), 3);
  // Clear empties the list but keeps both lengths, so they are upper bounds and not the lengths of
  // the present keys.
  L.Clear();
  EXPECT_EQ(L.getCount(), 0);
  EXPECT_EQ(L.getLongestStartKey(), 4);
  EXPECT_EQ(L.getLongestStopKey(), 3);
}

TEST(StartStopListTest, GlobalWordOptionsSummariseEveryDefinition) {
  TStartStopKeyList L;
  AddSection(L, u"{", u"}");  // a fresh list summarises from its first definition
  EXPECT_EQ(L.getGlobalWordOptions(), TWordOptions{woMatchCase});
  // One definition with woFirstNonBlank is enough to bring that option into the summary.
  AddSection(L, u"#", u"", TWordOptions{woMatchCase, woFirstNonBlank});
  EXPECT_EQ(L.getGlobalWordOptions(), (TWordOptions{woMatchCase, woFirstNonBlank}));
  // woMatchCase holds only as long as every definition has it, so this one removes it. Its own
  // woStartPar does not enter the summary.
  AddSection(L, u"rem", u"", woStartPar);
  EXPECT_EQ(L.getGlobalWordOptions(), TWordOptions{woFirstNonBlank});
  // An empty list goes back to woMatchCase, the same state from which the first definition
  // started.
  L.Clear();
  EXPECT_EQ(L.getGlobalWordOptions(), TWordOptions{woMatchCase});
}

TEST(StartStopListTest, KeysAreTranslatedUnlessTheyMatchCase) {
  TStartStopKeyList L;
  AddSection(L, u"Rem", u"End", {});
  AddSection(L, u"Rem", u"End", woMatchCase);
  // StartKey and StopKey are the translated forms used for comparing, while StartKeyStr keeps the
  // text as it was given.
  EXPECT_EQ(At(L, 0).StartKey, u"REM");
  EXPECT_EQ(At(L, 0).StopKey, u"END");
  EXPECT_EQ(At(L, 0).StartKeyStr, u"Rem");
  EXPECT_EQ(At(L, 1).StartKey, u"Rem");
  EXPECT_EQ(At(L, 1).Previous, -1);  // other options

  // A new case type translates the stored keys again; entry 1 matches case and stays as it is.
  L.setUpperCaseType(vpuAnsi);
  EXPECT_EQ(At(L, 1).StartKey, u"Rem");
  EXPECT_EQ(At(L, 1).StopKey, u"End");

  TStringList ini;
  L.SaveToIniStrings(&ini);
  // The line is written from the text as given, "Rem" and not "REM", so saving does not lose the
  // spelling.
  EXPECT_EQ(ini[0], u"Rem|End=0,0,1,0,536870911,536870911,0,0,0,");
}

TEST(StartStopListTest, RetranslationRelinksEntries) {
  TStartStopKeyList L;
  AddSection(L, u"«ä", u"»", {});
  AddSection(L, u"«Ä", u";", {});
  AddSection(L, u"«Äx", u";", {});
  EXPECT_EQ(At(L, 1).Previous, -1);  // ASCII upper-casing leaves ä alone
  EXPECT_EQ(At(L, 1).StartCheckLen, 2);
  // Set by hand, so that the reset by the new case type can be seen.
  L.setDelChecked(true);

  L.setUpperCaseType(vpuAnsi);
  EXPECT_EQ(At(L, 0).StartKey, u"«Ä");
  // The second type turns ä into Ä, which makes the start keys of entries 0 and 1 equal, and the
  // link has to be found anew.
  EXPECT_EQ(At(L, 1).Previous, 0);  // now the same start key: a chained section
  EXPECT_EQ(At(L, 0).StartCheckLen, 2);
  // The third key has one more character and so stays a section of its own.
  EXPECT_EQ(At(L, 2).Previous, -1);
  EXPECT_FALSE(L.getDelChecked());

  // The link disappears again because the translation starts from the original text and not from
  // the keys translated last.
  L.setUpperCaseType(vpuAscii);
  EXPECT_EQ(At(L, 1).Previous, -1);
}

TEST(StartStopListTest, DelimiterChecks) {
  TStartStopKeyList L;
  AddSection(L, u"begin", u"end", woWholeWordsOnly);
  AddSection(L, u"(*", u"*)", woWholeWordsOnly);  // ( and ) are delimiters
  AddSection(L, u"rem", u"", woWholeWordsOnly);
  AddSection(L, u"begin", u"end", {});
  AddSection(L, u"", u"x", woWholeWordsOnly);  // empty start key: nothing to check
  AddSection(L, u"\u4e00", u"\u4e8c", woWholeWordsOnly);  // tested as character 255
  EXPECT_FALSE(L.getDelChecked());
  // Stands in for the control's delimiter test. 255 counts as a delimiter here, which decides the
  // result for the keys outside the byte range.
  auto delimiter = [](Byte C) { return C == ' ' || C == '(' || C == ')' || C == 255; };
  L.CheckDelimiters(delimiter);
  EXPECT_TRUE(L.getDelChecked());
  struct Flags {
    bool startLeft, startRight, stopLeft, stopRight;
  };
  // A side is checked when the entry asks for whole words and the key's character on that side is
  // not a delimiter. For "(*" the left side is "(" and needs no check, while "*" on the right
  // does. An empty key has no sides to check, and the entry without the option has no flag set.
  const Flags expected[] = {
      {true, true, true, true},   {false, true, true, false},  {true, true, false, false},
      {false, false, false, false}, {false, false, true, true}, {false, false, false, false},
  };
  for (Integer i = 0; i < L.getCount(); ++i) {
    const StartStopInfo& e = At(L, i);
    EXPECT_EQ(e.StartLeftCheck, expected[i].startLeft) << i;
    EXPECT_EQ(e.StartRightCheck, expected[i].startRight) << i;
    EXPECT_EQ(e.StopLeftCheck, expected[i].stopLeft) << i;
    EXPECT_EQ(e.StopRightCheck, expected[i].stopRight) << i;
  }
  // A new definition has no flags yet, so the list as a whole counts as unchecked again.
  AddSection(L, u"x", u"y");
  EXPECT_FALSE(L.getDelChecked());
}

TEST(StartStopListTest, OverlongKeysAreRefused) {
  TStartStopKeyList L;
  // The longest length allowed is accepted for both keys; one character more is refused below.
  UnicodeString longest(std::size_t(MaxSectionKeyLength), u'k');
  AddSection(L, longest, longest);
  EXPECT_EQ(At(L, 0).StartLen, MaxSectionKeyLength);
  EXPECT_EQ(L.getLongestStopKey(), MaxSectionKeyLength);
  UnicodeString tooLong(std::size_t(32768), u'k');
  EXPECT_THROW(AddSection(L, tooLong, u"x"), EStartStopKeyError);
  EXPECT_THROW(AddSection(L, u"x", longest + u"k"), EStartStopKeyError);
  // A refused definition leaves neither an entry nor a raised key length behind.
  EXPECT_EQ(L.getCount(), 1);
  EXPECT_EQ(L.getLongestStartKey(), MaxSectionKeyLength);

  // The same from ini text, and as a read error from form data; the entries before stay.
  TStringList ini;
  ini.Add(u"a|b=0,0,1,0,0,0,0,");
  ini.Add(tooLong + u"|=0,0,1,0,0,0,0,");
  EXPECT_THROW(L.LoadFromIniStrings(&ini), EStartStopKeyError);
  // The one entry is "a": loading dropped the earlier definition, kept the good line and stopped
  // at the overlong one.
  ASSERT_EQ(L.getCount(), 1);
  EXPECT_EQ(At(L, 0).StartKeyStr, u"a");
  // The raw data follows the oldest layout: two strings, six integers and a flag. The overlong key
  // is the stop key this time.
  TRawProperty raw(u"Keys", [&](TWriter* W) {
    W->WriteListBegin();
    W->WriteString(u"");
    W->WriteString(tooLong);
    for (Integer v : {0, 0, 1, 0, 0, 0}) W->WriteInteger(v);
    W->WriteBoolean(false);
    W->WriteListEnd();
  });
  auto stream = testdata::Store(&raw);
  EXPECT_THROW(testdata::Load(*stream, &L), EReadError);
  // Loading had emptied the list before it met the bad entry, and that entry was not added.
  EXPECT_EQ(L.getCount(), 0);
}

TEST(StartStopListTest, AssignCopiesDefinitionsAndTranslatesThemAgain) {
  TStartStopKeyList src;
  AddSection(src, u"rem", u"", {}, true);
  AddSection(src, u"rem", u";", {});
  // Points at the entry inside the list, so these writes set fields that AddStartStopKey takes no
  // argument for.
  pStartStopInfo e = src.GetPointer(1);
  e->Scope = 5;
  e->Priority = -6;
  e->Extra = 7;
  e->ssOptions = TssOptions{ssoDelStop, ssoCollapsible};

  TStartStopKeyList dst;
  // The target keeps its own case type and translates the copied keys with it, so "rem" becomes
  // "REM" here.
  dst.setUpperCaseType(vpuAnsi);
  AddSection(dst, u"old", u"");
  dst.Assign(&src);
  ASSERT_EQ(dst.getCount(), 2);
  // The flag passed to AddStartStopKey is stored as ssoParStop.
  EXPECT_EQ(At(dst, 0).ssOptions, TssOptions{ssoParStop});
  EXPECT_EQ(At(dst, 1).Previous, 0);
  EXPECT_EQ(At(dst, 1).StartKey, u"REM");
  EXPECT_EQ(At(dst, 1).Scope, 5);
  EXPECT_EQ(At(dst, 1).Priority, -6);
  EXPECT_EQ(At(dst, 1).Extra, 7);
  EXPECT_EQ(At(dst, 1).ssOptions, (TssOptions{ssoDelStop, ssoCollapsible}));
  EXPECT_EQ(dst.getUpperCaseType(), vpuAnsi);

  // Assigning a list to itself must not clear it before its entries are copied.
  dst.Assign(&dst);
  EXPECT_EQ(dst.getCount(), 2);
  TStringList other;
  EXPECT_THROW(dst.Assign(&other), EConvertError);
}

// --- form-file data ----------------------------------------------------------------------------

void ExpectSameEntries(const TStartStopKeyList& A, const TStartStopKeyList& B) {
  // ASSERT_EQ leaves only this helper when the counts differ, which keeps the loop from asking B
  // for entries it does not have; the calling test goes on.
  ASSERT_EQ(A.getCount(), B.getCount());
  for (Integer i = 0; i < A.getCount(); ++i) {
    const StartStopInfo& a = At(A, i);
    const StartStopInfo& b = At(B, i);
    EXPECT_EQ(a.StartKeyStr, b.StartKeyStr) << i;
    EXPECT_EQ(a.StopKeyStr, b.StopKeyStr) << i;
    EXPECT_EQ(a.StartKey, b.StartKey) << i;
    EXPECT_EQ(a.StopKey, b.StopKey) << i;
    EXPECT_EQ(a.Attributes, b.Attributes) << i;
    EXPECT_EQ(a.ssOptions, b.ssOptions) << i;
    EXPECT_EQ(a.Scope, b.Scope) << i;
    EXPECT_EQ(a.Priority, b.Priority) << i;
    EXPECT_EQ(a.Extra, b.Extra) << i;
    EXPECT_EQ(a.Previous, b.Previous) << i;
    EXPECT_EQ(a.StartCheckLen, b.StartCheckLen) << i;
  }
}

void FillVaried(TStartStopKeyList& L) {
  L.AddStartStopKey(u"//", u"", {}, vfsItalic, 3, 0, NoColour, NoColour, true);
  // The values reach the limits of their types, so a field stored too narrowly would come back
  // changed.
  L.AddStartStopKey(u"<=", u"=>", woWholeWordsOnly, TVexaFontStyles::fromInt(0x21), -9, -32768,
                    MaxInt, MinInt, false);
  // Start key and options equal those of the entry before, so this one is chained to it. The
  // control character in the stop key has to survive the form data and the ini text.
  L.AddStartStopKey(u"<=", u"|\u0001", woWholeWordsOnly, {}, 70000, 32767, 0, -1, false);
  L.GetPointer(1)->Scope = 40000;
  L.GetPointer(1)->Priority = -1;
  L.GetPointer(1)->Extra = -5;
  L.GetPointer(1)->ssOptions = TssOptions{ssoDelStop, ssoCollapsible};
  L.GetPointer(2)->Extra = 0x07FFFFFF;  // the largest the packed value holds
}

TEST(StartStopListFormDataTest, RoundTripKeepsEveryField) {
  TStartStopKeyList L;
  FillVaried(L);
  auto stream = testdata::Store(&L);
  TStartStopKeyList back;
  // The target holds an entry and a set flag beforehand, because loading has to replace the one
  // and reset the other.
  AddSection(back, u"replaced", u"");
  back.setDelChecked(true);
  testdata::Load(*stream, &back);
  ExpectSameEntries(L, back);
  EXPECT_FALSE(back.getDelChecked());
  EXPECT_EQ(At(back, 2).Previous, 1);
}

TEST(StartStopListFormDataTest, PackedOptionsAndExtra) {
  struct Case {
    TssOptions options;
    Integer extra;
    Integer packed;
    Integer extraBack;
  };
  // The packed value is Extra * 16 plus the option bits, where ssoParStop is 1, ssoDelStop 2 and
  // ssoCollapsible 4. So 2 * 16 + 5 = 37 and -1 * 16 + 2 = -14. MaxInt loses its top four bits and
  // leaves -16, which reads back as -1, and MinInt leaves 0 plus the option bit.
  const Case cases[] = {
      {TssOptions{ssoParStop, ssoCollapsible}, 2, 37, 2},
      {TssOptions{ssoDelStop}, -1, -14, -1},
      {{}, 0x07FFFFFF, 0x7FFFFFF0, 0x07FFFFFF},
      {{}, MaxInt, -16, -1},     // only 28 bits of Extra fit; no overflow on the way
      {ssoParStop, MinInt, 1, 0},
  };
  for (const Case& c : cases) {
    TStartStopKeyList L;
    AddSection(L, u"a", u"b", {}, c.options.contains(ssoParStop));
    L.GetPointer(0)->ssOptions = c.options;
    L.GetPointer(0)->Extra = c.extra;
    auto stream = testdata::Store(&L);
    // Reads the stored property value by value, which pins down the order of the fields and not
    // just that the list can read its own output.
    TReader r(stream.get());
    EXPECT_EQ(r.ReadStr(), u"Keys");
    r.ReadListBegin();
    r.ReadString();
    r.ReadString();
    // The options are empty, so 0x80 is the mark added on writing; it tells the reader that scope,
    // priority and the packed value follow the flag.
    EXPECT_EQ(r.ReadInteger(), 0x80);
    for (int i = 0; i < 5; ++i) r.ReadInteger();
    EXPECT_EQ(r.ReadBoolean(), c.options.contains(ssoParStop));
    r.ReadInteger();
    r.ReadInteger();
    EXPECT_EQ(r.ReadInteger(), c.packed) << c.extra;

    TStartStopKeyList back;
    testdata::Load(*stream, &back);
    EXPECT_EQ(At(back, 0).Extra, c.extraBack) << c.extra;
    EXPECT_EQ(At(back, 0).ssOptions, c.options) << c.extra;
  }
}

TEST(StartStopListFormDataTest, ReadsEveryOlderVersion) {
  TRawProperty old(u"Keys", [](TWriter* W) {
    W->WriteListBegin();
    W->WriteString(u"{");  // first version: six integers and the flag
    W->WriteString(u"}");
    // The integers are options, style, context, cursor, background and foreground, so the 6 has to
    // arrive as Foregnd.
    for (Integer v : {1, 2, 3, 4, 5, 6}) W->WriteInteger(v);
    W->WriteBoolean(true);
    W->WriteString(u"(*");  // second version: scope and priority before the flag
    W->WriteString(u"*)");
    // Eight integers come before the flag here, which is how this layout differs from the first;
    // 300 and -4 are scope and priority.
    for (Integer v : {0, 0, 7, 0, 0, 0, 300, -4}) W->WriteInteger(v);
    W->WriteBoolean(false);
    W->WriteString(u"(*");  // current version
    W->WriteString(u";");
    // The 0x80 marks the current layout and is not kept as an option, so this entry still matches
    // the one before and is chained to it.
    for (Integer v : {0x80, 0, 8, 0, 0, 0}) W->WriteInteger(v);
    W->WriteBoolean(true);
    // 0x34 is 3 * 16 + 4, which gives Extra 3 and ssoCollapsible; ssoParStop comes from the flag
    // before it.
    for (Integer v : {1, 2, 0x34}) W->WriteInteger(v);
    W->WriteListEnd();
  });
  auto stream = testdata::Store(&old);
  TStartStopKeyList L;
  testdata::Load(*stream, &L);
  ASSERT_EQ(L.getCount(), 3);
  EXPECT_EQ(At(L, 0).Attributes.Options, TWordOptions{woMatchCase});
  EXPECT_EQ(At(L, 0).Attributes.Foregnd, 6);
  EXPECT_EQ(At(L, 0).ssOptions, TssOptions{ssoParStop});
  EXPECT_EQ(At(L, 0).Scope, 0);
  EXPECT_EQ(At(L, 1).Scope, 300);
  EXPECT_EQ(At(L, 1).Priority, -4);
  EXPECT_EQ(At(L, 1).Extra, 0);
  EXPECT_TRUE(At(L, 1).ssOptions.empty());
  EXPECT_EQ(At(L, 2).Previous, 1);
  EXPECT_EQ(At(L, 2).Extra, 3);
  EXPECT_EQ(At(L, 2).ssOptions, (TssOptions{ssoParStop, ssoCollapsible}));
  EXPECT_EQ(L.getLongestStopKey(), 2);
}

TEST(StartStopListFormDataTest, BadDataRaisesReadErrorAndLeavesListConsistent) {
  TStartStopKeyList L;
  FillVaried(L);
  auto good = testdata::Store(&L);
  // The stream is cut at every length short of the full one, so each field is met half written at
  // some point.
  for (Int64 size = 0; size < good->getSize(); ++size) {
    auto cut = testdata::Truncated(*good, size);
    TStartStopKeyList back;
    EXPECT_THROW(testdata::Load(*cut, &back), EReadError) << size;
    EXPECT_LE(back.getCount(), 3);
    // Entries read before the cut may stay, but each has to be complete, with a length that fits
    // its key.
    for (Integer i = 0; i < back.getCount(); ++i)
      EXPECT_EQ(At(back, i).StartLen, Integer(At(back, i).StartKeyStr.size()));
  }
  TStartStopKeyList none;
  EXPECT_EQ(testdata::Store(&none)->getSize(), 1);  // no "Keys" without definitions
}

// --- ini text ----------------------------------------------------------------------------------

TEST(StartStopListIniTest, LinesAndKeys) {
  struct Case {
    const char16_t* line;
    // Null marks a line that is to be skipped, which differs from an empty start key.
    const char16_t* start;  // null: the line is skipped
    const char16_t* stop;
    bool parStop;
    Integer context;
  };
  // The numbers follow the last "=", since a key may contain that character: "<=|>==1" has the
  // stop key ">=". The first "|" separates the keys, so "a|b|c" gives "b|c" as the stop key. A
  // line with nothing before its "=" is skipped, but "|x" has an empty start key and is kept.
  const Case cases[] = {
      {u"//|=0,0,3,0,536870911,536870911,1,0,0,", u"//", u"", true, 3},
      {u"rem=0,0,4,0,0,0,2", u"rem", u"", false, 4},  // no "|": no stop key; bit 0 only
      {u"<=|>==1,0,5,0,0,0,0,", u"<=", u">=", false, 5},
      {u"a|b|c=1,0,6,0,0,0,0,", u"a", u"b|c", false, 6},
      {u"|x=1,0,7,0,0,0,0,", u"", u"x", false, 7},
      {u"no separator", nullptr, nullptr, false, 0},
      {u"=0,0,1,0,0,0,0,", nullptr, nullptr, false, 0},
  };
  for (const Case& c : cases) {
    TStringList ini;
    ini.Add(c.line);
    TStartStopKeyList L;
    L.LoadFromIniStrings(&ini);
    if (c.start == nullptr) {
      EXPECT_EQ(L.getCount(), 0) << StringToUtf8(c.line);
      continue;
    }
    ASSERT_EQ(L.getCount(), 1) << StringToUtf8(c.line);
    const StartStopInfo& e = At(L, 0);
    EXPECT_EQ(e.StartKeyStr, c.start);
    EXPECT_EQ(e.StopKeyStr, c.stop);
    EXPECT_EQ(e.ssOptions.contains(ssoParStop), c.parStop);
    EXPECT_EQ(e.Attributes.ContextNumber, c.context);
  }
}

TEST(StartStopListIniTest, RoundTripAndSaveForms) {
  TStartStopKeyList L;
  FillVaried(L);
  TStringList ini;
  // Saving has to replace what the string list held before.
  ini.Add(u"stale");
  L.SaveToIniStrings(&ini);
  ASSERT_EQ(ini.getCount(), 3);
  EXPECT_EQ(ini[0], u"//|=0,2,3,0,536870911,536870911,1,0,0,");
  // After the keys come options, style, context, cursor, the two colours, the section options,
  // scope and priority. The 6 is ssoDelStop plus ssoCollapsible, and Extra, -5 here, is not
  // written at all.
  EXPECT_EQ(ini[1], u"<=|=>=2,33,-9,-32768,2147483647,-2147483648,6,40000,-1,");

  TStartStopKeyList back;
  back.LoadFromIniStrings(&ini);
  ASSERT_EQ(back.getCount(), 3);
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(At(back, i).StartKeyStr, At(L, i).StartKeyStr);
    EXPECT_EQ(At(back, i).StopKeyStr, At(L, i).StopKeyStr);
    EXPECT_EQ(At(back, i).Attributes, At(L, i).Attributes);
  }
  EXPECT_EQ(At(back, 1).ssOptions, TssOptions{});  // the base reads bit 0 only

  // A null target is accepted and ignored.
  L.SaveToIniStrings(nullptr);
  TStartStopKeyList empty;
  empty.SaveToIniStrings(&ini);
  // A list without definitions still clears the target.
  EXPECT_EQ(ini.getCount(), 0);
  // Loading from null leaves the list empty instead of keeping its old entries.
  back.LoadFromIniStrings(nullptr);
  EXPECT_EQ(back.getCount(), 0);
}

TEST(StartStopListIniTest, BadNumberKeepsTheDefinitionsBefore) {
  // The first line has six numbers where seven are needed, the second has a letter in the seventh
  // place, and the third has nothing in the first.
  for (const char16_t* bad : {u"c|d=0,0,1,0,0,0", u"c|d=0,0,1,0,0,0,x,", u"c|d=,0,1,0,0,0,0"}) {
    TStringList ini;
    ini.Add(u"a|b=0,0,1,0,0,0,0,");
    ini.Add(bad);
    // This line is valid but comes after the bad one, where reading has already stopped, so it
    // must not appear in the list.
    ini.Add(u"e|f=0,0,1,0,0,0,0,");
    TStartStopKeyList L;
    EXPECT_THROW(L.LoadFromIniStrings(&ini), EConvertError) << StringToUtf8(bad);
    ASSERT_EQ(L.getCount(), 1);
    EXPECT_EQ(At(L, 0).StartKeyStr, u"a");
  }
}

}  // namespace
