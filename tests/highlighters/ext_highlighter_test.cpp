// The extended highlighter on the engine's test host: scope and priority of keywords and
// sections, nesting, equal keys, delimiter stops, collapsible sections, the chain of
// sub-highlighters, veto events, delimiters and ini text.
#include <gtest/gtest.h>

#include "core/support/HighlightTestSupport.h"
#include "highlighters/ExtHilit.h"
#include "toolkit/rtl/Strings.h"

namespace vptest {
namespace {

class ExtFixture : public HighlightFixture {
 public:
  TExtHighlighter H;
  void SetUp() override {
    HighlightFixture::SetUp();
    Memo->setHighlighter(&H);
  }
  void TearDown() override {
    Memo->setHighlighter(nullptr);
    HighlightFixture::TearDown();
  }
  Integer Keyword(const UnicodeString& W, SmallInt Context, SmallInt Scope, SmallInt Priority,
                  TWordOptions Options = {woMatchCase, woWholeWordsOnly}) {
    return H.getKeywords()->AddExtKeyWord(W, Options, {}, Context, Scope, Priority, 0, NoColour,
                                          NoColour);
  }
  Integer Section(const UnicodeString& A, const UnicodeString& B, SmallInt Context,
                  SmallInt Scope = 0, SmallInt Priority = 0, TssOptions Options = {},
                  TWordOptions Word = {woMatchCase}) {
    return H.getStartStopKeys()->AddExStartStopKey(A, B, Word, {}, Context, Scope, Priority, 0,
                                                   NoColour, NoColour, Options);
  }
  std::string Colour(const UnicodeString& Text) {
    Load(Text);
    ParseAll();
    std::string s;
    for (Integer p = 0; p < Pars().getCount(); ++p) s += (p ? " | " : "") + CodesOf(p);
    return s;
  }
};

// Sections: 0 "(" ")" context 3 priority 0; 1 "[" "]" context 6 priority 2.
// Keywords: 0 "k3" scope 3; 1 "p1" scope 0 priority 1; 2 "top" priority 32767.
TEST_F(ExtFixture, ScopeAndPriorityDecideWhereKeywordsApply) {
  Section(u"(", u")", 3, 0, 0);
  Section(u"[", u"]", 6, 0, 2);
  Keyword(u"k3", 5, 3, 0, {woMatchCase});
  Keyword(u"p1", 5, 0, 1, {woMatchCase});
  Keyword(u"top", 5, 0, 32767, {woMatchCase});
  struct Case {
    const char16_t* Text;
    const char* Codes;
  } cases[] = {
      {u"k3 (k3)", "3:S0 4:K0^1 6:S0 7:."},  // only inside context 3
            {u"p1 (p1) [p1]", "0:K1 2:. 3:S0 4:K1^1 6:S0 7:. 8:S1 12:."},
      {u"top (top) [top]", "0:K2 3:. 4:S0 5:K2^1 8:S0 9:. 10:S1 11:K2^1 14:S1 15:."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    EXPECT_EQ(Colour(c.Text), c.Codes);
  }
  // Without a keyword of the highest priority none applies inside another's region, and text
  // where none may apply is passed over. "k6" (now keyword 2) applies by its scope alone.
  Keyword(u"k6", 5, 6, 0, {woMatchCase});
  H.getKeywords()->Delete(2);
  const Case passedOver[] = {cases[0], cases[1], {u"[k6] k6", "0:S1 1:K2^1 3:S1 4:."}};
  for (const Case& c : passedOver) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    EXPECT_EQ(Colour(c.Text), c.Codes);
  }
}

// Joined paragraphs keep their codes and take their keywords again: an occurrence laid before
// stays as it was, not nested in its own region (a keyword of the highest priority applies
// inside regions).
TEST_F(ExtFixture, KeywordsAppliedAgainLeaveTheirOwnRegionsAsTheyWere) {
  Keyword(u"int", 5, 0, 32767, {woMatchCase});
  EXPECT_EQ(Colour(u"a int\r\nb int"), "2:K0 5:. | 2:K0");
  // The second paragraph's keywords wait (as past the screen): the joined one takes them anew.
  Pars().getParPointers(1)->ParState -= vppKeywDone;
  ReplaceAndReparse(*Memo, 5, 2, u" ", 3);
  EXPECT_EQ(CodesOf(0), "2:K0 5:. 8:K0");
}

TEST_F(ExtFixture, SectionsNestAndEqualKeysStopInsteadOfNesting) {
  Section(u"{", u"}", 3, 0, 0);
  Section(u"'", u"'", 4, 3, 0, {ssoParStop});  // strings only inside braces
  Section(u"<", u">", 5, 0, 5);                  // above the braces' priority: nests
  EXPECT_EQ(Colour(u"a{'x'}b"), "1:S0 2:S1^1 5:S0 6:.");
  EXPECT_EQ(Colour(u"'x' {<y>}"), "4:S0 5:S2^1 8:S0 9:.");
  // A section's own start key inside it is its stop, not a nested start.
  EXPECT_EQ(Colour(u"{'a''b'}"), "0:S0 1:S1^1 4:S1^1 7:S0 8:.");
}

TEST_F(ExtFixture, DelimiterStopAndCollapsibleSections) {
  Section(u"@", u"", 6, 0, 0, {ssoDelStop});
  Section(u"begin", u"end", 7, 0, 0, {ssoCollapsible}, {woMatchCase, woWholeWordsOnly});
  EXPECT_EQ(Colour(u"x @name, y"), "2:S0 7:.");  // the comma is not part of it
  Load(u"begin\r\nx\r\nend");
  ParseAll();
  const DynInfoRec& start = CodeAt(Par(0), 0);
  EXPECT_EQ(start.CollpsLevel, 1);
  EXPECT_TRUE(start.CollpsState.contains(vpdCollapsible));
  EXPECT_EQ(CodesOf(2), "[S1] 3:.");
}

TEST_F(ExtFixture, KeywordMayHoldWholeRegionsButNeverCutOne) {
  Keyword(u"ab", 5, 0, 0, {woMatchCase});
  Keyword(u"xaby", 6, 0, 0, {woMatchCase});
  Keyword(u"bz", 7, 0, 0, {woMatchCase});
  EXPECT_EQ(Colour(u"xaby"), "0:K1");  // its region replaces the one inside
  EXPECT_EQ(Colour(u"abz"), "0:K0 2:.");  // bz would cut ab
}

TEST_F(ExtFixture, PositionalOptions) {
  Keyword(u"go", 5, 0, 0, {woMatchCase, woFirstNonBlank});
  Keyword(u"at", 5, 0, 0, {woMatchCase, woStartPar});
  EXPECT_EQ(Colour(u"  go go"), "2:K0 4:.");
  EXPECT_EQ(Colour(u"at at"), "0:K1 2:.");
}

TEST_F(ExtFixture, SubHighlighterChainNumbersAfterTheFirst) {
  TExtHighlighter second;
  second.getKeywords()->AddExtKeyWord(u"two", {woMatchCase}, {}, 5, 0, 0, 0, NoColour, NoColour);
  second.getStartStopKeys()->AddExStartStopKey(u"<", u">", {woMatchCase}, {}, 3, 0, 0, 0,
                                               NoColour, NoColour, {});
  Keyword(u"one", 5, 0, 0);
  Section(u"(", u")", 3);
  H.setSubHighlighter(&second);
  AddKeyword(u"own");  // the host's own keyword comes first
  EXPECT_EQ(Colour(u"own one two (a) <b>"), "0:K0 3:. 4:K1 7:. 8:K2 11:. 12:S0 15:. 16:S1 19:.");
  // Inactive, the first still hands everything on with its counts added.
  H.setActive(false);
  EXPECT_EQ(Colour(u"one two <b>"), "4:K2 7:. 8:S1 11:.");
  EXPECT_THROW(second.setSubHighlighter(&H), Exception);
  EXPECT_EQ(second.getSubHighlighter(), nullptr);
  try {
    second.setSubHighlighter(&H);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Circular highlighting references");
  }
  // Destroying the sub-highlighter clears the reference.
  {
    TExtHighlighter third;
    second.setSubHighlighter(&third);
  }
  EXPECT_EQ(second.getSubHighlighter(), nullptr);
  H.setSubHighlighter(nullptr);
}

TEST_F(ExtFixture, VetoesAndErrorsInEvents) {
  Section(u"\"", u"\"", 2, 0, 0, {ssoParStop});
  Keyword(u"if", 5, 0, 0);
  Integer stops = 0;
  H.setOnStop([&](TObject*, TVexaNavigator*, TVexaNavigator*, Integer, bool& Accept) {
    Accept = ++stops > 1;
  });
  EXPECT_EQ(Colour(u"\"a\"b\" if"), "0:S0 5:. 6:K0");
  H.setOnStop(nullptr);
  H.setOnStart([](TObject*, TVexaNavigator*, TVexaNavigator*, Integer, bool& Accept) {
    Accept = false;
  });
  H.setOnKeyword([](TObject*, TVexaNavigator* A, TVexaNavigator*, Integer, bool& Accept) {
    Accept = A->getParOffset() > 0;
  });
  EXPECT_EQ(Colour(u"if \"x\" if"), "7:K0");
  // An error in a handler passes on and leaves no work navigator with the host.
  struct TProbe : TExtHighlighter {
    bool Attached() const {
      return fNav1->getHost() != nullptr || fNav2->getHost() != nullptr ||
             fNav3->getHost() != nullptr;
    }
  } probe;
  probe.getKeywords()->AddExtKeyWord(u"if", {woMatchCase}, {}, 5, 0, 0, 0, NoColour, NoColour);
  probe.getStartStopKeys()->AddExStartStopKey(u"'", u"'", {woMatchCase}, {}, 2, 0, 0, 0,
                                              NoColour, NoColour, {});
  auto thrower = [](TObject*, TVexaNavigator*, TVexaNavigator*, Integer, bool&) {
    throw Exception("handler failed");
  };
  probe.setOnKeyword(thrower);
  probe.setOnStart(thrower);
  Memo->setHighlighter(&probe);
  Load(u"if");
  EXPECT_THROW(ParseAll(), Exception);
  EXPECT_FALSE(probe.Attached());
  Load(u"'a'");
  EXPECT_THROW(ParseAll(), Exception);
  EXPECT_FALSE(probe.Attached());
  Memo->setHighlighter(&H);
}

TEST_F(ExtFixture, SeparatorsAndIniText) {
  EXPECT_EQ(StringToUtf8(H.getSeparators()), " ,.;");
  H.setSeparators(u";:");
  EXPECT_EQ(StringToUtf8(H.getSeparators()), ":;");
  for (int c = 0; c <= 26; ++c) EXPECT_TRUE(H.getDelimiters().contains(Byte(c)));
  EXPECT_FALSE(H.getDelimiters().contains(' '));

  Keyword(u"kw", 5, 3, 7);
  Section(u"<", u">", 4, 6, 9, {ssoDelStop, ssoCollapsible});
  TStringList ini;
  H.getKeywords()->SaveToIniStrings(&ini);
  H.getStartStopKeys()->SaveToIniStrings(&ini);  // replaces: the sections' lines
  TExtStartStopList sections;
  sections.LoadFromIniStrings(&ini);
  ASSERT_EQ(sections.getCount(), 1);
  EXPECT_EQ(sections.getScope(0), 6);
  EXPECT_EQ(sections.getPriority(0), 9);
  EXPECT_EQ(sections.GetPointer(0)->ssOptions, (TssOptions{ssoDelStop, ssoCollapsible}));
  H.getKeywords()->SaveToIniStrings(&ini);
  TExtKeywordList keywords;
  keywords.LoadFromIniStrings(&ini);
  ASSERT_EQ(keywords.getCount(), 1);
  EXPECT_EQ(keywords.getScope(0), 3);
  EXPECT_EQ(keywords.getPriority(0), 7);
  // Older lines without scope and priority: a non-zero seventh number ends at the paragraph.
  ini.Clear();
  ini.Add(u"a|b=0,0,3,0,-1,-1,1,");
  sections.LoadFromIniStrings(&ini);
  EXPECT_EQ(sections.GetPointer(0)->ssOptions, TssOptions{ssoParStop});
  EXPECT_EQ(sections.getScope(0), 0);
}

TEST_F(ExtFixture, THighlightInfoAssignsLookAndReports) {
  THighlightInfo a, b(TFontStyles{fsBold}, 0x10, 0x20);
  b.setCursor(5);
  Integer changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  a.setForeground(0x20);
  a.setForeground(0x20);
  EXPECT_EQ(changes, 1);
  a.Assign(&b);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(a.SameLook(b));
  EXPECT_EQ(a.getCursor(), 0);
}

// Deep nesting stops at the last level; long paragraphs and long lists are handled in one
// pass each.
TEST_F(ExtFixture, BadInputStaysBounded) {
  Section(u"(", u")", 0, 0, 1);  // nests in itself: priority above its own
  UnicodeString deep(40, u'(');
  deep += UnicodeString(40, u')');
  Colour(deep);
  for (Integer i = 0; i < GetDynCount(Par(0)); ++i) EXPECT_LE(CodeAt(Par(0), i).Level, 15);
  Memo->CheckIntegrity();

  H.getKeywords()->BeginUpdate();
  for (int i = 0; i < 10000; ++i) Keyword(Utf8ToString("w" + std::to_string(i)), 5, 0, 0);
  H.getKeywords()->EndUpdate();
  UnicodeString big;
  for (int i = 0; i < 100000; ++i) big += i % 7 ? u"w12 xx " : u"(w9999) ";
  big.resize(1000000, u'x');
  Load(big);
  ParseAll();
  Memo->CheckIntegrity();
  EXPECT_GT(GetDynCount(Par(0)), 100000);
}

}  // namespace
}  // namespace vptest
