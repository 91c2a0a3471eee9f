// Highlighting after an edit must give what highlighting the edited text from scratch gives:
// small texts that once did not, and the bookkeeping that lets a paragraph re-coloured on the
// way be laid out again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/HighlightTestSupport.h"
#include "core/TextReplace.h"
#include "support/StoreTestSupport.h"

namespace vptest {
namespace {

// StartKlen of what the paragraph carries in and of each of its codes.
std::string KeyLengths(const ParInfo& Par) {
  std::string s = "[" + std::to_string(GetStartDynAttrib(Par)->StartKlen) + "]";
  for (Integer i = 0; i < GetDynCount(Par); ++i) s += " " + std::to_string(CodeAt(Par, i).StartKlen);
  return s;
}

class HighlightFaults : public HighlightFixture {
 public:
  using TConfigure = std::function<void(TTestHost&)>;

  // Loads Text, parses it, replaces Len characters at Pos by Insert as an edit does and parses
  // to the end; then every paragraph must have the codes, and the key lengths, of the edited
  // text parsed from scratch.
  void ExpectAsFromScratch(const TConfigure& Configure, const UnicodeString& Text, Integer Pos,
                           Integer Len, const UnicodeString& Insert) {
    Configure(*Memo);
    Load(Text);
    ParseAll();
    ReplaceAndReparse(*Memo, Pos, Len, Insert, 3);
    ParseStartStopNow(*Memo, Pars().getCount() - 1);
    ApplyMissingKeywords(*Memo, 0, Pars().getCount() - 1);
    Memo->CheckIntegrity();

    struct TFresh : HighlightFixture {
      void TestBody() override {}
    } fresh;
    fresh.SetUp();
    Configure(*fresh.Memo);
    UnicodeString edited;
    for (Integer i = 0; i < Pars().getCount(); ++i) {
      if (i > 0) edited += u"\r\n";
      edited += ParString(Pars(), i);
    }
    fresh.Load(edited);
    fresh.ParseAll();
    ASSERT_EQ(fresh.Pars().getCount(), Pars().getCount());
    for (Integer p = 0; p < Pars().getCount(); ++p) {
      SCOPED_TRACE("paragraph " + std::to_string(p));
      EXPECT_EQ(CodesOf(p), fresh.CodesOf(p));
      EXPECT_EQ(KeyLengths(Par(p)), KeyLengths(fresh.Par(p)));
    }
    fresh.TearDown();
  }

  // The same on an editor made afresh, for one named case of a table.
  void ExpectCaseAsFromScratch(const char* Name, const TConfigure& Configure,
                               const UnicodeString& Text, Integer Pos, Integer Len,
                               const UnicodeString& Insert) {
    SCOPED_TRACE(Name);
    TearDown();
    SetUp();
    ExpectAsFromScratch(Configure, Text, Pos, Len, Insert);
  }
};

// --- Keywords after an edit ------------------------------------------------------------------------

TEST_F(HighlightFaults, KeywordsAfterAnEditAreThoseOfTheTextFromScratch) {
  // Occurrences of a keyword that may overlap hide one another, so where the search begins
  // decides what is found; with ResetKeywords it may begin inside a region looked at again.
  struct Case {
    const char* Name;
    const char16_t* Keyword;
    TWordOptions Options;
    bool Reset;
    const char16_t* Text;
    Integer Pos, Len;
    const char16_t* Insert;
  } cases[] = {
      {"search starting inside a match", u"<<", {woMatchCase, woWholeWordsOnly}, true,
       u"<<<<<<<<<<<<xx\t\t", 12, 0, u""},
      {"search starting inside a match next to a style code", u"##", {woMatchCase}, true,
       u"#######\u0002########", 8, 0, u""},
      {"a rejected occurrence hides the next", u"<<", {woMatchCase, woWholeWordsOnly}, false,
       u"##<<<", 5, 0, u"/*'"},
  };
  for (const Case& c : cases)
    ExpectCaseAsFromScratch(
        c.Name,
        [&](TTestHost& v) {
          v.getKeywords()->AddKeyWord(u"##", {woMatchCase}, {}, 2, 0, NoColour, NoColour);
          v.getKeywords()->AddKeyWord(c.Keyword, c.Options, {}, 1, 0, NoColour, NoColour);
          v.getKeywords()->setResetKeywords(c.Reset);
        },
        c.Text, c.Pos, c.Len, c.Insert);
}

TEST_F(HighlightFaults, ParsingAgainStopsAtTheApplicationRegionAfterTheCodesItRemoves) {
  // Parsing a stretch again removes what it parsed there before, up to the first region of
  // the application, and looks for the end of the section in effect only up to that region:
  // the region's offset must be read before the codes ahead of it go, else a later code's is
  // taken and a stop key inside the region ends the section.
  AddSection(u"\"", u"\"", 3);
  Load(u"\"ab\" qxr s");
  ParseAll();
  ParInfo& p = Par(0);
  ASSERT_EQ(GetDynCount(p), 2);  // the string 0..4 and the plain text after it
  InsertCode(p, 2, MakeCode(5, 1, 7));  // the application's region over q"r
  DynInfoRec plain;
  plain.DynOffset = 8;
  InsertCode(p, 3, plain);
  // The string's stop key went ("ab q"), and the region holds one now.
  MakeOwnTextBuffer(&Pars(), 0, nullptr);
  p.ParText[3] = u'q';
  p.ParText[6] = u'"';
  DynInfoRec oldFinal = AttrBefore(p, GetDynCount(p));
  ParseStretch(0, 1, GetParLength(p), oldFinal);
  Memo->CheckIntegrity();
  for (Integer i = 0; i < GetDynCount(p); ++i)
    EXPECT_FALSE(CodeOffset(p, i) > 5 && CodeOffset(p, i) < 8) << CodesOf(0);
}

TEST_F(HighlightFaults, AnEarlierKeywordIsNotHiddenByTheRegionOfALaterOne) {
  // From scratch the earlier keyword is searched for before the later one's region exists:
  // an occurrence overlapping the region takes its text, or, rejected as no whole word,
  // hides the next occurrence of its own keyword. The region stands outside the edit.
  struct Case {
    const char* Name;
    const char16_t* Earlier;
    TWordOptions Options;
    const char16_t* Later;
    const char16_t* Text;
    Integer Pos, Len;
    const char16_t* Insert;
  } cases[] = {
      {"an occurrence taking the region's text", u"abcd", {woMatchCase}, u"d", u"xbcd", 0, 1,
       u"a"},
      {"a rejected occurrence hiding the next", u"//", {woMatchCase, woWholeWordsOnly}, u"*/",
       u"/*//x//;", 4, 1, u""},
  };
  for (const Case& c : cases)
    for (const bool reset : {false, true})
      ExpectCaseAsFromScratch(
          c.Name,
          [&](TTestHost& v) {
            v.getKeywords()->AddKeyWord(c.Earlier, c.Options, {}, 1, 0, NoColour, NoColour);
            v.getKeywords()->AddKeyWord(c.Later, {woMatchCase}, {}, 2, 0, NoColour, NoColour);
            v.getKeywords()->setResetKeywords(reset);
          },
          c.Text, c.Pos, c.Len, c.Insert);
}

// --- Sections are parsed as if no keyword region stood -------------------------------------------

TEST_F(HighlightFaults, SectionKeyContainingAKeywordIsNotFoundInsideTheKeyword) {
  // The start key lies inside a section already, under a keyword region: parsed again after
  // an edit close by, it must not open a section there.
  // (Keywords shown upper case are the painter's business: the engine does not read it.)
  for (const bool reset : {false, true})
    for (const TvpUpperCase mode : {vpuAscii, vpuAnsi}) {
      SCOPED_TRACE(std::to_string(reset) + std::to_string(mode));
      TearDown();
      SetUp();
      ExpectAsFromScratch(
          [&](TTestHost& v) {
            v.getStartStopKeys()->AddStartStopKey(u"/*/*/*/*", u"", {}, {}, 0, 0, NoColour,
                                                  NoColour, false);
            v.getKeywords()->AddKeyWord(u"/*", {woWholeWordsOnly}, {}, 1, 0, NoColour, NoColour);
            v.getKeywords()->setResetKeywords(reset);
            v.setUpperCaseType(mode);
          },
          u"/*/*/*/*/*  /*/*/*/*/*./*/*/*/*  /*/*/*/*", 40, 0, u"");
      if (HasFailure()) return;
    }
}

TEST_F(HighlightFaults, ASectionThatEndedBeforeAnEditIsStartedAgainByAKeyReachingIt) {
  // An edit completes a key that begins where a section started and ended before the edit:
  // the key may now win over the one found there before, by its place in the list.
  struct Def {
    const char16_t* Start;
    const char16_t* Stop;
    TWordOptions Options;
  };
  struct Case {
    const char* Name;
    std::vector<Def> Defs;
    const char16_t* Text;
    Integer Pos;
    const char16_t* Insert;
    const char* Codes;  // after the edit
  } cases[] = {
      {"a longer key checked over the shorter one's length",
       {{u"/*/*/*/*", u"", {}}, {u"/*", u"*/", {woMatchCase}}},
       u"ab /*/*/*", 9, u"/*", "3:S0"},
      {"a longer key that only matches without case",
       {{u"/*X/*", u"", {}}, {u"/*x", u"/", {woMatchCase}}},
       u"/*x/", 4, u"*", "0:S0"},
      {"the shorter key first in the list keeps its start",
       {{u"/*", u"*/", {woMatchCase}}, {u"/*/*/*/*", u"", {}}},
       u"ab /*/*/*", 9, u"/*", "3:S0 8:. 9:S0"},
  };
  for (const Case& c : cases) {
    ExpectCaseAsFromScratch(
        c.Name,
        [&](TTestHost& v) {
          for (const Def& d : c.Defs)
            v.getStartStopKeys()->AddStartStopKey(d.Start, d.Stop, d.Options, {}, 0, 0,
                                                  NoColour, NoColour, false);
        },
        c.Text, c.Pos, 0, c.Insert);
    EXPECT_EQ(CodesOf(0), c.Codes) << c.Name;
  }
}

TEST_F(HighlightFaults, KeywordsAppliedAgainKeepASectionStartedAnewUnderThem) {
  // The section ends at */ and starts anew at /*, where the keyword /* lies over both: only the
  // key length of the code restoring the section after the keyword tells that it started
  // anew. Keywords looked at again whole (ResetKeywords) must not take it for the section
  // going on.
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset);
    TearDown();
    SetUp();
    AddSection(u"/*/*/*/*", u"", 0, false, {});
    AddSection(u"/*", u"*/", 0);
    AddKeyword(u"/*", 1, {woWholeWordsOnly});
    Memo->getKeywords()->setResetKeywords(reset);
    Load(u"/*abcdefgh*//*/x");
    ParseAll();
    ASSERT_EQ(CodesOf(0), "0:S1 12:K0^1 14:S1");
    ASSERT_EQ(KeyLengths(Par(0)), "[0] 8 2 6");
    Par(0).ParState -= vppKeywDone;
    ApplyMissingKeywords(*Memo, 0, 0);
    EXPECT_EQ(CodesOf(0), "0:S1 12:K0^1 14:S1");
    EXPECT_EQ(KeyLengths(Par(0)), "[0] 8 2 6");
  }
}

// --- Key lengths ---------------------------------------------------------------------------------

TEST_F(HighlightFaults, ParagraphsCarryInNoStartKeyLength) {
  // No character of a paragraph belongs to the start key of what it carries in, however the
  // attribute came to be carried: by parsing, by a break typed at a paragraph's end, or by a
  // region laid over paragraphs.
  auto configure = [](TTestHost& v) {
    v.getStartStopKeys()->AddStartStopKey(u"/*", u"", {woMatchCase}, {}, 0, 0, NoColour, NoColour,
                                          false);
    v.getStartStopKeys()->AddStartStopKey(u"\"", u"", {woMatchCase}, {}, 0, 0, NoColour,
                                          NoColour, false);
    v.getKeywords()->AddKeyWord(u"in", {woMatchCase}, {}, 1, 0, NoColour, NoColour);
  };
  ExpectAsFromScratch(configure, u"\"/*/*in\t/*\r\n/*\t/*", 10, 0, u"\r\n");
  EXPECT_EQ(GetStartDynAttrib(Par(1))->StartKlen, 0);
  EXPECT_EQ(GetStartDynAttrib(Par(2))->StartKlen, 0);

  TVexaNavigator* a = NewNav(0);
  TVexaNavigator* b = NewNav(14);
  DynInfoRec c = MakeCode(0, 0, 4);
  c.StartKlen = 3;
  SetDynStyleP(&Pars(), a, b, c, true, false);
  EXPECT_EQ(CodeAt(Par(0), 0).StartKlen, 3);
  EXPECT_EQ(GetStartDynAttrib(Par(1))->StartKlen, 0);
  EXPECT_EQ(GetStartDynAttrib(Par(2))->StartKlen, 0);
  delete a;
  delete b;
}

TEST_F(HighlightFaults, RestoredAttributesKeepWhatIsLeftOfTheirStartKey) {
  // The start key of /* is checked over 8 characters (/*/*/*/* begins with it): a keyword
  // inside that reach leaves the rest of it to the code restoring the section, also once an
  // edit before the keyword has moved it closer.
  auto configure = [](TTestHost& v) {
    v.getStartStopKeys()->AddStartStopKey(u"/*/*/*/*", u"", {}, {}, 0, 0, NoColour, NoColour,
                                          false);
    v.getStartStopKeys()->AddStartStopKey(u"/*", u"*/", {woMatchCase}, {}, 0, 0, NoColour,
                                          NoColour, false);
    v.getKeywords()->AddKeyWord(u"in", {woMatchCase}, {}, 1, 0, NoColour, NoColour);
  };
  ExpectAsFromScratch(configure, u"x /*ab<|intfor", 4, 3, u"||");
  ASSERT_EQ(CodesOf(0), "2:S1 7:K0^1 9:S1");
  EXPECT_EQ(CodeAt(Par(0), 2).StartKlen, 1);
  // The section went on from an earlier start key, whose rest no longer reaches the keyword.
  TearDown();
  SetUp();
  ExpectAsFromScratch(configure, u"/*x*//*xin x", 3, 4, u"yyyy");
  ASSERT_EQ(CodesOf(0), "0:S1 8:K0^1 10:S1");
  EXPECT_EQ(CodeAt(Par(0), 2).StartKlen, 0);
}

TEST_F(HighlightFaults, StopKeyFoundBeforeAnEditIsLookedForAgain) {
  // After the edit a section starts on the characters of the old stop key: parsing goes on
  // past the stretch until the old section end is gone.
  ExpectAsFromScratch(
      [](TTestHost& v) {
        v.getStartStopKeys()->AddStartStopKey(u"/*", u"*/", {woMatchCase}, {}, 0, 0, NoColour,
                                              NoColour, false);
        v.getKeywords()->AddKeyWord(u"##", {woMatchCase}, {}, 2, 0, NoColour, NoColour);
        v.getKeywords()->AddKeyWord(u"/*", {woWholeWordsOnly}, {}, 1, 0, NoColour, NoColour);
        v.getKeywords()->setResetKeywords(true);
      },
      u"/*\r\nendab*be\u0002##if<<</*/gifoR.", 4 + 14, 2, u"/*/*");
}

}  // namespace
}  // namespace vptest
