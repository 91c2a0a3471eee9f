/*
 * Exercises a keyword list through its own methods, its string-list interface, its binary form
 * data and its ini text. The tests change or load a list, then compare the stored fields and the
 * values derived from them: translated text, key length, longest keyword and summary of word
 * options. Derived values follow each change at once unless an update bracket is open, in which
 * case closing it brings them up to date. The storage tests reload what was saved and also feed in
 * older, truncated and malformed input, checking what survives a failure.
 */
#include <gtest/gtest.h>

#include "core/KeywordList.h"
#include "support/FormData.h"
#include "toolkit/rtl/Convert.h"

using namespace vp;
using testdata::TRawProperty;

namespace {

// Colour of entries added without attributes. It appears in the ini lines below in decimal, as
// 536870911.
constexpr TColor NoKeyColour = 0x1FFFFFFF;

// Refers to the record held by the list, not to a copy, so fetch it again after a change that may
// replace or delete the entry.
const TKeyInfoLen& KeyRec(const TKeywordList& L, Integer i) { return *L.getKeyList().getItems(i); }

// Fixes style, context, cursor and colours, so that a test varies just the text and the word
// options.
Integer AddWord(TKeywordList& L, const UnicodeString& S, TWordOptions Options = {}) {
  return L.AddKeyWord(S, Options, vfsBold, 1, 0, NoKeyColour, NoKeyColour);
}

TEST(KeywordListTest, DerivedDataFollowsEveryChange) {
  TKeywordList L;
  AddWord(L, u"begin", woMatchCase);
  AddWord(L, u"End", TWordOptions{woMatchCase, woFirstParWord});
  // The summary is not a plain union: woMatchCase must be set on both words, while woFirstParWord
  // on "End" alone is enough.
  EXPECT_EQ(L.getGlobalWordOptions(), (TWordOptions{woMatchCase, woFirstParWord}));
  EXPECT_EQ(L.getLongestKeyword(), 5);
  EXPECT_EQ(KeyRec(L, 1).KeywordTrans, u"End");

  L.Insert(1, u"Procedure");  // no woMatchCase: the summary loses it, the word is translated
  EXPECT_EQ(L.getGlobalWordOptions(), TWordOptions{woFirstParWord});
  EXPECT_EQ(KeyRec(L, 1).KeywordTrans, u"PROCEDURE");
  EXPECT_EQ(KeyRec(L, 1).KeyLen, 9);
  EXPECT_EQ(L.getLongestKeyword(), 9);

  // Both values must return to what they were, so they have to be derived from the remaining
  // entries; a running maximum would stay at 9.
  L.Delete(1);
  EXPECT_EQ(L.getGlobalWordOptions(), (TWordOptions{woMatchCase, woFirstParWord}));
  EXPECT_EQ(L.getLongestKeyword(), 5);

  L.setKeywords(0, u"initialization");
  EXPECT_EQ(L.getLongestKeyword(), 14);
  L.Clear();
  EXPECT_EQ(L.getCount(), 0);
  // With no entries nothing has cleared woMatchCase, so the summary of an empty list holds that
  // option rather than being empty.
  EXPECT_EQ(L.getGlobalWordOptions(), TWordOptions{woMatchCase});
  EXPECT_EQ(L.getLongestKeyword(), 0);
}

TEST(KeywordListTest, StringListInterfaceGivesDefaultAttributes) {
  TKeywordList L;
  L.Add(u"if");
  const TKeyInfoLen& r = KeyRec(L, 0);
  EXPECT_TRUE(r.BasicPart.Options.empty());
  EXPECT_TRUE(r.BasicPart.Style.empty());
  EXPECT_EQ(r.BasicPart.ContextNumber, 0);
  EXPECT_EQ(r.BasicPart.Cursor, 0);
  EXPECT_EQ(r.BasicPart.Backgnd, NoKeyColour);
  EXPECT_EQ(r.BasicPart.Foregnd, NoKeyColour);
  EXPECT_EQ(L.getObjects(0), nullptr);
  // Index 5 lies past the one entry present. The calls below also try the index equal to the count
  // and a negative one; the final count shows that the failed calls changed nothing.
  EXPECT_THROW(L.Insert(5, u"x"), EListError);
  EXPECT_THROW(L.Delete(1), EListError);
  EXPECT_THROW(L.getKeywords(-1), EListError);
  EXPECT_THROW(L.getStrings(1), EListError);
  EXPECT_EQ(L.getCount(), 1);
}

TEST(KeywordListTest, WritingTextOrAttributesKeepsOrResetsTheRest) {
  TKeywordList L;
  // The last four arguments are context number, cursor, background and foreground, in that order.
  L.AddKeyWord(u"then", woWholeWordsOnly, vfsItalic, 7, 3, 10, 20);
  // AddKeyWord has no parameters for these three fields, so the test writes them straight into the
  // record.
  auto extend = [&] {
    L.getKeyList().getItems(0)->Scope = 4;
    L.getKeyList().getItems(0)->Priority = 5;
    L.getKeyList().getItems(0)->Extra = 6;
  };
  extend();
  L.setKeywords(0, u"else");  // keeps everything
  EXPECT_EQ(KeyRec(L, 0).KeywordOrg, u"else");
  EXPECT_EQ(KeyRec(L, 0).BasicPart.ContextNumber, 7);
  EXPECT_EQ(KeyRec(L, 0).Extra, 6);

  TKeywordInfo info = L.getKeyInfos(0);
  info.ContextNumber = 8;
  L.setKeyInfos(0, info);  // resets scope, priority and extra
  EXPECT_EQ(L.getKeyInfos(0).ContextNumber, 8);
  EXPECT_EQ(KeyRec(L, 0).Scope, 0);
  EXPECT_EQ(KeyRec(L, 0).Priority, 0);
  EXPECT_EQ(KeyRec(L, 0).Extra, 0);

  // setKeyInfos has just zeroed these fields; without setting them again, the check of Scope after
  // setStrings would pass whatever setStrings did.
  extend();
  L.setStrings(0, u"elif");  // the string list's way: delete, then insert with defaults
  EXPECT_EQ(L.getKeywords(0), u"elif");
  EXPECT_EQ(KeyRec(L, 0).BasicPart.ContextNumber, 0);
  EXPECT_EQ(KeyRec(L, 0).Scope, 0);
}

TEST(KeywordListTest, UpdateBracketDefersRecomputation) {
  TKeywordList L;
  L.BeginUpdate();
  AddWord(L, u"while");
  AddWord(L, u"do", woMatchCase);
  // Still the value of the empty list, although two words are already stored.
  EXPECT_EQ(L.getLongestKeyword(), 0);  // not yet derived
  L.EndUpdate();
  EXPECT_EQ(L.getLongestKeyword(), 5);
  EXPECT_EQ(KeyRec(L, 0).KeywordTrans, u"WHILE");
  EXPECT_EQ(KeyRec(L, 1).KeywordTrans, u"do");
  // "while" lacks woMatchCase, so the option that "do" has does not reach the summary.
  EXPECT_EQ(L.getGlobalWordOptions(), TWordOptions{});
}

// Overwrites the text in place up to its terminating zero. The length stays the same, and the
// result cannot be mistaken for a real upper-casing.
void HashUpperCase(PWideChar Buffer) {
  for (; *Buffer != 0; ++Buffer) *Buffer = u'#';
}

// Installs the application's upper-casing for one test.
struct TUserUpperCase {
  explicit TUserUpperCase(TvpUpperCaseProc Proc) { UserUpperCaseProc = Proc; }
  // Runs even when an ASSERT leaves the test early, so the routine does not leak into later tests.
  // It sets null rather than the previous routine, so two of these must not be nested.
  ~TUserUpperCase() { UserUpperCaseProc = nullptr; }
};

TEST(KeywordListTest, UpperCaseTypeChoosesTheTranslation) {
  TKeywordList L;
  AddWord(L, u"straße");
  AddWord(L, u"élan", woMatchCase);
  EXPECT_EQ(KeyRec(L, 0).KeywordTrans, u"STRAßE");  // ASCII letters only

  // Changing the type translates the stored words again; no word has to be rewritten for it.
  L.setUpperCaseType(vpuAnsi);
  EXPECT_EQ(KeyRec(L, 0).KeywordTrans, u"STRAßE");  // one unit per unit: ß has no such upper case
  L.setKeywords(0, u"élan");
  EXPECT_EQ(KeyRec(L, 0).KeywordTrans, u"ÉLAN");
  EXPECT_EQ(KeyRec(L, 1).KeywordTrans, u"élan");  // matches case: untouched

  L.setUpperCaseType(vpuUserDefined);  // no routine assigned: ASCII
  EXPECT_EQ(KeyRec(L, 0).KeywordTrans, u"éLAN");

  TUserUpperCase hash(&HashUpperCase);
  // Assigning the routine does not touch the list, whose type is already vpuUserDefined. Going
  // through vpuAscii makes the next call a real change of type, which translates the words anew.
  L.setUpperCaseType(vpuAscii);
  L.setUpperCaseType(vpuUserDefined);
  EXPECT_EQ(KeyRec(L, 0).KeywordTrans, u"####");
  EXPECT_EQ(KeyRec(L, 0).KeyLen, 4);
}

TEST(KeywordListTest, AssignCopiesRecordsButKeepsOwnSettings) {
  TKeywordList src;
  src.AddKeyWord(u"case", woWholeWordsOnly, vfsUnderline, 2, 5, 100, 200);
  src.getKeyList().getItems(0)->Scope = -3;
  src.getKeyList().getItems(0)->Priority = 9;
  src.getKeyList().getItems(0)->Extra = 77;
  // Set on the source so that the check on the target can show that this setting is not copied.
  src.setResetKeywords(true);

  TKeywordList dst;
  dst.setUpperCaseType(vpuUserDefined);
  TUserUpperCase hash(&HashUpperCase);
  // Must be gone after Assign, which replaces the contents instead of appending to them.
  AddWord(dst, u"old");
  dst.Assign(&src);
  ASSERT_EQ(dst.getCount(), 1);
  const TKeyInfoLen& r = KeyRec(dst, 0);
  EXPECT_EQ(r.KeywordOrg, u"case");
  EXPECT_EQ(r.KeywordTrans, u"####");  // translated with the target's own routine
  EXPECT_EQ(r.BasicPart.Cursor, 5);
  EXPECT_EQ(r.BasicPart.Foregnd, 200);
  EXPECT_EQ(r.Scope, -3);
  EXPECT_EQ(r.Priority, 9);
  EXPECT_EQ(r.Extra, 77);
  EXPECT_EQ(dst.getUpperCaseType(), vpuUserDefined);
  EXPECT_FALSE(dst.getResetKeywords());

  dst.Assign(&dst);  // not emptied by its own Clear
  EXPECT_EQ(dst.getCount(), 1);
  EXPECT_EQ(dst.getKeywords(0), u"case");

  // A plain string list carries no keyword attributes, so its entries arrive with the defaults.
  TStringList plain;
  plain.Add(u"repeat");
  plain.Add(u"until");
  dst.Assign(&plain);
  ASSERT_EQ(dst.getCount(), 2);
  EXPECT_EQ(dst.getKeywords(1), u"until");
  EXPECT_EQ(dst.getKeyInfos(1).Backgnd, NoKeyColour);
  EXPECT_EQ(KeyRec(dst, 1).Extra, 0);
}

// --- form-file data ----------------------------------------------------------------------------

void ExpectSameRecords(const TKeywordList& A, const TKeywordList& B) {
  // Keeps the loop from indexing past the end of B. A failure here leaves this helper only; the
  // calling test goes on.
  ASSERT_EQ(A.getCount(), B.getCount());
  for (Integer i = 0; i < A.getCount(); ++i) {
    const TKeyInfoLen& a = KeyRec(A, i);
    const TKeyInfoLen& b = KeyRec(B, i);
    EXPECT_EQ(a.KeywordOrg, b.KeywordOrg) << i;
    EXPECT_EQ(a.BasicPart, b.BasicPart) << i;
    EXPECT_EQ(a.Scope, b.Scope) << i;
    EXPECT_EQ(a.Priority, b.Priority) << i;
    EXPECT_EQ(a.Extra, b.Extra) << i;
    // Translations are derived, so they can be compared only between lists with the same
    // upper-case type.
    EXPECT_EQ(a.KeywordTrans, b.KeywordTrans) << i;
  }
}

// Keywords whose values need every integer size, and texts the ini and stream forms must keep.
void FillVaried(TKeywordList& L) {
  L.AddKeyWord(u"begin", TWordOptions{woMatchCase, woWholeWordsOnly}, vfsBold, 1, 0, NoKeyColour, -1);
  // The cursors in these entries stay within signed 16 bits, because the ini reader keeps no more
  // than that and the round trip would otherwise fail.
  L.AddKeyWord(u":=", woStartPar, TVexaFontStyles::fromInt(0x3F), 300, -21, 0xFFFFFF, 0);
  L.AddKeyWord(u"ünïcode\u0002", {}, {}, MinInt, 32767, MaxInt, 1);
  L.AddKeyWord(u"==", woFirstNonBlank, vfsHighlight, -70000, -32768, 0x7F, 0x80);
  // Values just outside the signed 16-bit and 8-bit ranges: 65536 needs more than two bytes, and
  // -129 more than one.
  L.getKeyList().getItems(1)->Scope = 65536;
  L.getKeyList().getItems(1)->Priority = -129;
  L.getKeyList().getItems(1)->Extra = MinInt;
  L.getKeyList().getItems(3)->Extra = 0x8000;
}

TEST(KeywordListFormDataTest, RoundTripKeepsEveryField) {
  TKeywordList L;
  FillVaried(L);
  auto stream = testdata::Store(&L);
  TKeywordList back;
  AddWord(back, u"replaced");
  testdata::Load(*stream, &back);
  ExpectSameRecords(L, back);
  // The longest text is "ünïcode" plus its control character, 7 + 1 = 8 units.
  EXPECT_EQ(back.getLongestKeyword(), 8);
  EXPECT_EQ(back.getUpdateCount(), 0);
}

TEST(KeywordListFormDataTest, CurrentVersionMarksTheOptions) {
  TKeywordList L;
  L.AddKeyWord(u"x", TWordOptions::fromInt(3), {}, 1, 0, 0, 0);
  auto stream = testdata::Store(&L);
  TReader r(stream.get());
  EXPECT_EQ(r.ReadStr(), u"Strings");
  r.ReadListBegin();
  EXPECT_EQ(r.ReadString(), u"x");
  // The stored options carry an added mark: 0x80 + 3 = 131. Loading must strip it again, which the
  // last check confirms.
  EXPECT_EQ(r.ReadInteger(), 131);

  TKeywordList back;
  testdata::Load(*stream, &back);
  EXPECT_EQ(back.getKeyInfos(0).Options.toInt(), 3);
}

TEST(KeywordListFormDataTest, EmptyListStoresNothing) {
  TKeywordList L;
  auto stream = testdata::Store(&L);
  EXPECT_EQ(stream->getSize(), 1);  // just the end of the property block
}

// One item of each older version and one of the current, in one list.
TEST(KeywordListFormDataTest, ReadsEveryOlderVersion) {
  // Writes the values by hand, since a list stores just the current version. The first two items
  // both lack the 0x80 mark and differ only in whether more integers follow the sixth.
  TRawProperty old(u"Strings", [](TWriter* W) {
    W->WriteListBegin();
    W->WriteString(u"six");  // first version: six integers
    for (Integer v : {2, 1, 5, 0, 100, 200}) W->WriteInteger(v);
    W->WriteString(u"eight");  // second version: scope and priority follow
    for (Integer v : {1, 0, 6, 2, 0, 0, 40000, -2}) W->WriteInteger(v);
    W->WriteString(u"nine");  // current version
    for (Integer v : {0x80 | 4, 0, 7, 0, 0, 0, 1, 2, 3}) W->WriteInteger(v);
    W->WriteListEnd();
  });
  auto stream = testdata::Store(&old);
  TKeywordList L;
  testdata::Load(*stream, &L);
  ASSERT_EQ(L.getCount(), 3);
  EXPECT_EQ(KeyRec(L, 0).BasicPart.Options, TWordOptions{woWholeWordsOnly});
  EXPECT_EQ(KeyRec(L, 0).BasicPart.Foregnd, 200);
  EXPECT_EQ(KeyRec(L, 0).Scope, 0);
  EXPECT_EQ(KeyRec(L, 0).Priority, 0);
  EXPECT_EQ(KeyRec(L, 1).BasicPart.ContextNumber, 6);
  EXPECT_EQ(KeyRec(L, 1).Scope, 40000);
  EXPECT_EQ(KeyRec(L, 1).Priority, -2);
  // This item has no ninth integer, so the field must come out as 0.
  EXPECT_EQ(KeyRec(L, 1).Extra, 0);
  EXPECT_EQ(KeyRec(L, 2).BasicPart.Options, TWordOptions{woFirstParWord});
  EXPECT_EQ(KeyRec(L, 2).Extra, 3);
  // "six" and "nine" lack woMatchCase, which removes it; woFirstParWord on "nine" alone is kept,
  // while woWholeWordsOnly on "six" alone is not.
  EXPECT_EQ(L.getGlobalWordOptions(), TWordOptions{woFirstParWord});
}

TEST(KeywordListFormDataTest, BadDataRaisesReadErrorAndLeavesListConsistent) {
  TKeywordList L;
  FillVaried(L);
  auto good = testdata::Store(&L);
  // Every cut of the data fails cleanly; the keywords read before the cut stay, derived.
  for (Int64 size = 0; size < good->getSize(); ++size) {
    auto cut = testdata::Truncated(*good, size);
    TKeywordList back;
    EXPECT_THROW(testdata::Load(*cut, &back), EReadError) << size;
    // The update bracket must be closed on the error path too, or the list would stop deriving its
    // data.
    EXPECT_EQ(back.getUpdateCount(), 0);
    // How many keywords precede the cut depends on its place; all four may be there when only the
    // closing marks are missing.
    EXPECT_LE(back.getCount(), 4);
    for (Integer i = 0; i < back.getCount(); ++i)
      EXPECT_EQ(KeyRec(back, i).KeyLen, Integer(KeyRec(back, i).KeywordOrg.size()));
  }

  TRawProperty wrongKind(u"Strings", [](TWriter* W) {
    W->WriteListBegin();
    W->WriteString(u"a");
    // Stands where the options integer belongs. The keyword "a" has been read by then but must not
    // be added without its attributes.
    W->WriteString(u"not a number");
    W->WriteListEnd();
  });
  auto bad = testdata::Store(&wrongKind);
  TKeywordList back;
  EXPECT_THROW(testdata::Load(*bad, &back), EReadError);
  EXPECT_EQ(back.getCount(), 0);
}

// --- ini text ----------------------------------------------------------------------------------

TEST(KeywordListIniTest, SavesOneLinePerKeyword) {
  TKeywordList L;
  L.AddKeyWord(u"begin", woWholeWordsOnly, vfsBold, 1, 0, NoKeyColour, NoKeyColour);
  L.AddKeyWord(u"x", woMatchCase, {}, -5, -2, -1, 0);
  L.getKeyList().getItems(1)->Scope = 3;
  L.getKeyList().getItems(1)->Priority = 4;
  L.getKeyList().getItems(1)->Extra = 99;  // not written
  TStringList ini;
  ini.Add(u"stale");
  L.SaveToIniStrings(&ini);
  ASSERT_EQ(ini.getCount(), 2);
  // After the separator come options, style, context, cursor, background, foreground, scope and
  // priority, each followed by a comma. Here 2 is woWholeWordsOnly and the first 1 is bold.
  EXPECT_EQ(ini[0], u"begin=2,1,1,0,536870911,536870911,0,0,");
  EXPECT_EQ(ini[1], u"x=1,0,-5,-2,-1,0,3,4,");

  L.SaveToIniStrings(nullptr);  // nothing to do
  TKeywordList empty;
  // An empty list still clears the target, unlike a null target, which is simply ignored.
  empty.SaveToIniStrings(&ini);
  EXPECT_EQ(ini.getCount(), 0);
}

TEST(KeywordListIniTest, RoundTripKeepsKeywordsWithEqualsSigns) {
  TKeywordList L;
  FillVaried(L);
  TStringList ini;
  L.SaveToIniStrings(&ini);
  TKeywordList back;
  back.LoadFromIniStrings(&ini);
  ASSERT_EQ(back.getCount(), 4);
  for (Integer i = 0; i < 4; ++i) {
    EXPECT_EQ(back.getKeywords(i), L.getKeywords(i));
    // Compares the basic attributes alone; scope, priority and extra do not survive this form.
    EXPECT_EQ(back.getKeyInfos(i), L.getKeyInfos(i));
    EXPECT_EQ(KeyRec(back, i).Scope, 0);  // read only by the extended lists
  }
}

TEST(KeywordListIniTest, SeparatorAndFields) {
  struct Case {
    const char16_t* line;
    const char16_t* keyword;  // null: the line is skipped
    Integer options, context, cursor;
  };
  // The last equals sign separates keyword and numbers, as the numbers never contain one:
  // "a=b=1,..." gives "a=b". Six numbers suffice, the trailing comma is optional and further
  // fields are ignored. Options keep their low byte, so 257 becomes 1, and cursor 70000 becomes
  // 4464. A line with no separator or an empty keyword adds nothing and raises no error.
  const Case cases[] = {
      {u"==2,0,1,0,0,0", u"=", 2, 1, 0},
      {u":==0,0,4,0,0,0,", u":=", 0, 4, 0},
      {u"a=b=1,0,2,70000,0,0", u"a=b", 1, 2, 70000 - 65536},  // cursor: low 16 bits
      {u" sp ace =257,0,3,0,0,0,9,9,", u" sp ace ", 1, 3, 0},  // no trimming, low byte
      {u"no separator", nullptr, 0, 0, 0},
      {u"=1,2,3,4,5,6", nullptr, 0, 0, 0},
      {u"", nullptr, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TStringList ini;
    ini.Add(c.line);
    TKeywordList L;
    L.LoadFromIniStrings(&ini);
    if (c.keyword == nullptr) {
      EXPECT_EQ(L.getCount(), 0) << StringToUtf8(c.line);
      continue;
    }
    ASSERT_EQ(L.getCount(), 1) << StringToUtf8(c.line);
    EXPECT_EQ(L.getKeywords(0), c.keyword);
    EXPECT_EQ(L.getKeyInfos(0).Options.toInt(), c.options);
    EXPECT_EQ(L.getKeyInfos(0).ContextNumber, c.context);
    EXPECT_EQ(L.getKeyInfos(0).Cursor, c.cursor);
  }
}

TEST(KeywordListIniTest, BadNumberKeepsTheLinesBefore) {
  // In turn: too few fields, a field that is no number, an empty field, and a number too large for
  // 32 bits.
  for (const char16_t* bad : {u"c=1,2,3", u"c=1,2,x,0,0,0", u"c=1,,3,0,0,0", u"c=1,2,3,0,0,99999999999"}) {
    TStringList ini;
    ini.Add(u"a=0,0,1,0,0,0");
    ini.Add(u"skipped");
    ini.Add(u"bb=1,0,1,0,0,0");
    ini.Add(bad);
    // Valid, but after the bad line, so it must not be loaded. With "skipped" adding nothing
    // either, two keywords remain.
    ini.Add(u"d=0,0,1,0,0,0");
    TKeywordList L;
    EXPECT_THROW(L.LoadFromIniStrings(&ini), EConvertError) << StringToUtf8(bad);
    ASSERT_EQ(L.getCount(), 2);
    EXPECT_EQ(L.getKeywords(1), u"bb");
    EXPECT_EQ(L.getUpdateCount(), 0);
    EXPECT_EQ(L.getLongestKeyword(), 2);  // the closed bracket derived the data
  }
}

TEST(KeywordListIniTest, LoadingNullEmptiesAndLoadingItselfWorks) {
  TKeywordList L;
  FillVaried(L);
  L.LoadFromIniStrings(nullptr);
  EXPECT_EQ(L.getCount(), 0);

  FillVaried(L);
  // Source and target are the same object, so the lines must be built before the old keywords are
  // cleared.
  L.SaveToIniStrings(&L);  // the list now holds its own ini lines as keywords
  EXPECT_EQ(L.getKeywords(0), u"begin=3,1,1,0,536870911,-1,0,0,");
  // The lines being parsed are the list's own entries and must outlive the clearing that loading
  // begins with.
  L.LoadFromIniStrings(&L);
  ASSERT_EQ(L.getCount(), 4);
  EXPECT_EQ(L.getKeywords(1), u":=");
  EXPECT_EQ(L.getKeyInfos(1).ContextNumber, 300);
}

}  // namespace
