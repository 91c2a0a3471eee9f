// The C++ highlighter: its vocabulary, strings with escapes, comments, directives and numbers
// in a table of coloured texts; group looks; individually formatted keywords in form files;
// and, for every highlighter, re-colouring after random edits against colouring a fresh copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "core/TextReplace.h"
#include "core/support/FormData.h"
#include "core/support/HighlightTestSupport.h"
#include "core/support/StoreTestSupport.h"
#include "highlighters/support/LanguageFixture.h"
#include "highlighters/CPPHilit.h"
#include "highlighters/EMailHilit.h"
#include "highlighters/OOPHilit.h"
#include "highlighters/SQLHilit.h"

namespace vptest {
namespace {

using CppFixture = LanguageFixture<TCPPHighlighter>;

// The number of values in the list that the form file stores as property Name; -1 when it
// does not store the property.
Integer ListValues(TMemoryStream& Stream, const UnicodeString& Name) {
  struct TCount : TPersistent {
    UnicodeString Name;
    Integer Values = -1;
    void DefineProperties(TFiler* Filer) override {
      Filer->DefineProperty(
          Name,
          [this](TReader* R) {
            Values = 0;
            R->ReadListBegin();
            while (!R->EndOfList()) {
              R->ReadInteger();
              ++Values;
            }
            R->ReadListEnd();
          },
          nullptr, false);
    }
  } count;
  count.Name = Name;
  testdata::Load(Stream, &count);
  return count.Values;
}

// Sections: S0 string, S1 line comment, S2 directive, S3 block comment. Keywords by list
// index (int 50, return 67, unsigned __int64 35, __int64 34, register 65, unsigned 87,
// __trhead 78, __rtti 97, __thread 98); numbers are keyword regions of the highlighter's first
// index, K0.
TEST_F(CppFixture, ColouredRanges) {
  struct Case {
    const char16_t* Text;
    const char* Codes;
  } cases[] = {
      {u"int x = 10;", "0:K50 3:. 8:K0 10:."},
      {u"return(x);", "0:K67 6:."},
      {u"s = \"a\\\"b\";", "4:S0 10:."},              // an escaped quote stays inside
      {u"s = \"\\\\\"; int", "4:S0 8:. 10:K50 13:."},  // an escaped backslash ends it
      {u"s = \"\\\\\\\"\" x", "4:S0 10:."},
      {u"x \"a\\\"", "2:S0 6:."},                      // backslash-quote at the end ends it
      {u"  #include <x> // y", "0:S2 19:."},
      {u"a # b", ""},
      {u"// int 1", "0:S1 8:."},
      {u"/* int\r\nx */ int", "0:S3 | [S3] 4:. 5:K50 8:."},
      {u"0x1F 12a 3 $A", "0:K0 4:. 9:K0 10:. 11:K0 13:."},
      {u"unsigned __int64 u;", "0:K35 16:."},
      {u"Int INT int_ _int", ""},
      {u"__thread __rtti __trhead", "0:K98 8:. 9:K97 15:. 16:K78 24:."},
      {u"\"1 int\" 2", "0:S0 7:. 8:K0 9:."},
      // A key that overlaps itself; a key of two words.
      {u"register registeregister register", "0:K65 8:. 25:K65 33:."},
      {u"unsigned __int64 unsigned  __int64", "0:K35 16:. 17:K87 25:. 27:K34 34:."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    EXPECT_EQ(Colour(c.Text), c.Codes);
  }
  Colour(u"   #define X");
  EXPECT_EQ(CodeAt(Par(0), 0).StartKlen, 4);
}

TEST_F(CppFixture, VocabularyKeepsItsNumberingAndAddsCorrections) {
  TExtKeywordList& k = *Hilit.getKeywords();
  ASSERT_EQ(k.getCount(), 99);
  EXPECT_EQ(StringToUtf8(k.getKeywords(0)), "__rrti");
  EXPECT_EQ(StringToUtf8(k.getKeywords(78)), "__trhead");
  EXPECT_EQ(StringToUtf8(k.getKeywords(96)), "__asm");
  EXPECT_EQ(StringToUtf8(k.getKeywords(97)), "__rtti");
  EXPECT_EQ(StringToUtf8(k.getKeywords(98)), "__thread");
  EXPECT_EQ(Hilit.getStartStopKeys()->getCount(), 4);
}

// Changing a group's look restyles its items only; keywords formatted one by one keep what
// the group did not change.
TEST_F(CppFixture, GroupLookRecoloursThatGroupOnly) {
  TExtKeywordList& k = *Hilit.getKeywords();
  TKeywordInfo own = k.getKeyInfos(50);
  own.Foregnd = 0x123456;
  k.getKeyList().getItems(50)->BasicPart = own;
  const UnicodeString text = u"int x = \"s\"; return 1; // c\r\n#if 2\r\n";
  Load(text);
  ParseAll();
  std::vector<std::vector<DynInfoRec>> before;
  for (Integer p = 0; p < Pars().getCount(); ++p) {
    before.emplace_back();
    for (Integer i = 0; i < GetDynCount(Par(p)); ++i) before.back().push_back(CodeAt(Par(p), i));
  }

  Hilit.getCPPKeywords()->setStyle({fsItalic});
  Hilit.ReApplyKeys();
  ParseAll();
  Integer keywords = 0;
  for (Integer p = 0; p < Pars().getCount(); ++p) {
    ASSERT_EQ(Integer(before[std::size_t(p)].size()), GetDynCount(Par(p)));
    for (Integer i = 0; i < GetDynCount(Par(p)); ++i) {
      const DynInfoRec& was = before[std::size_t(p)][std::size_t(i)];
      const DynInfoRec& now = CodeAt(Par(p), i);
      if (IsKeywordRegion(now) && now.Context == 1) {
        ++keywords;
        EXPECT_EQ(now.DynStyle & 0x3F, 1 << vfsItalic);
        EXPECT_EQ(now.Foregnd, was.Foregnd);
      } else {
        EXPECT_EQ(now.DynStyle, was.DynStyle) << CodesOf(p) << " code " << i;
        EXPECT_EQ(now.Foregnd, was.Foregnd);
      }
    }
  }
  EXPECT_EQ(keywords, 2);
  EXPECT_EQ(k.getKeyInfos(50).Foregnd, 0x123456);
  // A change of the group's colour reaches the individually coloured keyword too.
  Hilit.getCPPKeywords()->setForeground(0x00FF00);
  EXPECT_EQ(k.getKeyInfos(50).Foregnd, 0x00FF00);
  // Sections take their group's look.
  Hilit.getStrings()->setBackground(0x0000FF);
  EXPECT_EQ(Hilit.getStartStopKeys()->GetPointer(TCPPHighlighter::ssString)->Attributes.Backgnd,
            0x0000FF);
  Hilit.getNumbers()->setForeground(0x00AA00);
  EXPECT_EQ(Hilit.getNumberHighlighter()->getForeground(), 0x00AA00);
}

TEST_F(CppFixture, IndividualKeywordFormatsGoThroughFormFiles) {
  TExtKeywordList& k = *Hilit.getKeywords();
  TKeywordInfo own = k.getKeyInfos(12);
  own.Backgnd = 0x00FFFF;
  k.getKeyList().getItems(12)->BasicPart = own;
  Hilit.getStrings()->setForeground(0x654321);
  auto stream = testdata::Store(&Hilit);

  TCPPHighlighter loaded;
  loaded.getCPPKeywords()->setForeground(0x0000AA);  // what the form file would set
  testdata::Load(*stream, &loaded);
  EXPECT_EQ(loaded.getKeywords()->getKeyInfos(12).Backgnd, 0x00FFFF);
  EXPECT_EQ(loaded.getKeywords()->getKeyInfos(12).Style.toInt(), 1);
  EXPECT_EQ(loaded.getKeywords()->getKeyInfos(13).Foregnd, 0x0000AA);
  EXPECT_EQ(loaded.getKeywords()->getKeyInfos(12).Foregnd, -1);

  // One entry of seven integers for the one keyword that differs.
  EXPECT_EQ(ListValues(*stream, u"ModFormats"), 7);
}

// Pascal: the symbols are compared with their own group, so a highlighter left as built
// stores no entry; "Formats" of older files (one look per keyword, in list order) is read
// and kept like "ModFormats", and never written.
TEST(LanguageFormData, PascalFormatsOfOlderFilesAndModFormats) {
  TOOPHighlighter built;
  auto stream = testdata::Store(&built);
  EXPECT_EQ(ListValues(*stream, u"ModFormats"), 0);
  EXPECT_EQ(ListValues(*stream, u"KeywordsOvr.Formats"), -1);

  testdata::TRawProperty older(u"KeywordsOvr.Formats", [](TWriter* W) {
    const Integer whole = TWordOptions{woWholeWordsOnly}.toInt();
    W->WriteListBegin();
    for (Integer v : {whole, 0x02, 1, 0, 0x00FF00, 0x112233, whole, 0x21, 1, 0, -1, -1})
      W->WriteInteger(v);
    W->WriteListEnd();
  });
  auto file = testdata::Store(&older);
  TOOPHighlighter loaded;
  testdata::Load(*file, &loaded);
  const TExtKeywordList& k = *loaded.getKeywords();
  EXPECT_EQ(k.getKeyInfos(0).Style.toInt(), 0x02);  // the mark is gone, the look stays
  EXPECT_EQ(k.getKeyInfos(0).Backgnd, 0x00FF00);
  EXPECT_EQ(k.getKeyInfos(0).Foregnd, 0x112233);
  EXPECT_EQ(k.getKeyInfos(1).Style.toInt(), 0x21);
  EXPECT_EQ(k.getKeyInfos(2).Style.toInt(), 1);     // not in the file: the group's look
  EXPECT_EQ(k.getKeyInfos(2).Foregnd, -1);
  // Both stored again, individually, as "ModFormats".
  EXPECT_EQ(ListValues(*testdata::Store(&loaded), u"ModFormats"), 14);

  // More looks than keywords: the rest is read and ignored.
  testdata::TRawProperty tooMany(u"KeywordsOvr.Formats", [](TWriter* W) {
    W->WriteListBegin();
    for (Integer i = 0; i < 6 * (TOOPHighlighter::Keywords + 3); ++i) W->WriteInteger(0);
    W->WriteListEnd();
  });
  TOOPHighlighter full;
  testdata::Load(*testdata::Store(&tooMany), &full);
  EXPECT_EQ(full.getKeywords()->getCount(), TOOPHighlighter::Keywords);
  EXPECT_EQ(full.getKeywords()->getKeyInfos(TOOPHighlighter::Keywords - 1).ContextNumber, 0);
}

// KeywordsOvr takes looks, never words: the designer edits a plain copy of the list and hands
// it back, the vocabulary and its numbering stay.
TEST(LanguageFormData, KeywordsOvrTakesLooksOfAKeywordList) {
  TCPPHighlighter h;
  TKeywordList copy;
  copy.Assign(h.getKeywordsOvr());
  ASSERT_EQ(copy.getCount(), h.getKeywords()->getCount());
  TKeywordInfo look = copy.getKeyInfos(50);
  look.Style = TVexaFontStyles{vfsItalic};
  look.Foregnd = 0x0000AA;
  look.Cursor = 3;
  copy.setKeyInfos(50, look);
  copy.AddKeyWord(u"extra", {}, {}, 1, 0, -1, -1);
  h.getKeywords()->setScope(50, 4);

  h.getKeywordsOvr()->Assign(&copy);
  const TExtKeywordList& k = *h.getKeywords();
  EXPECT_EQ(k.getCount(), 99);
  EXPECT_EQ(StringToUtf8(k.getKeywords(50)), "int");
  EXPECT_EQ(k.getKeyInfos(50).Style, TVexaFontStyles{vfsItalic});
  EXPECT_EQ(k.getKeyInfos(50).Foregnd, 0x0000AA);
  EXPECT_EQ(k.getKeyInfos(50).Cursor, 3);
  EXPECT_EQ(k.getScope(50), 4);
  EXPECT_EQ(k.getKeyInfos(51).Foregnd, -1);

  // From another highlighter's KeywordsOvr the same; a shorter list changes its own part.
  TCPPHighlighter other;
  other.getKeywordsOvr()->Assign(h.getKeywordsOvr());
  EXPECT_EQ(other.getKeywords()->getKeyInfos(50).Foregnd, 0x0000AA);
  TKeywordList shorter;
  shorter.AddKeyWord(u"x", {woMatchCase}, {vfsUnderline}, 1, 0, -1, 0x00AA00);
  other.getKeywordsOvr()->Assign(&shorter);
  EXPECT_EQ(StringToUtf8(other.getKeywords()->getKeywords(0)), "__rrti");
  EXPECT_EQ(other.getKeywords()->getKeyInfos(0).Foregnd, 0x00AA00);
  EXPECT_EQ(other.getKeywords()->getKeyInfos(50).Foregnd, 0x0000AA);
  EXPECT_THROW(other.getKeywordsOvr()->Assign(other.getCPPKeywords()), EConvertError);
}

// The confirmation before a keyword group restyles every keyword: asked at design time only,
// with the message naming what changes; a refusal keeps the group's look and its keywords.
TEST(LanguageConfirmation, AskedAtDesignTimeAndRefusalKeepsTheLooks) {
  TCPPHighlighter cpp;
  TOOPHighlighter oop;
  TSQLHighlighter sql;
  struct Case {
    const char* Name;
    TLanguageHighlighter* Hilit;
    TConfirmFunc* Confirm;
    THighlightInfo* Look;
    Integer Keyword;
  } cases[] = {
      {"C++", &cpp, &CPPConfirmFunc, cpp.getCPPKeywords(), 50},
      {"Pascal", &oop, &OOPConfirmFunc, oop.getKeywordsOOP(), 4},
      {"Pascal asm", &oop, &OOPConfirmFunc, oop.getKeywordsASM(), TOOPHighlighter::FirstAsmKeyword},
      {"SQL", &sql, &SQLConfirmFunc, sql.getSQLKeywords(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> asked;
    bool answer = false;
    *c.Confirm = [&](const UnicodeString& Msg) {
      asked.push_back(StringToUtf8(Msg));
      return answer;
    };
    const TKeywordInfo was = c.Hilit->getKeywords()->getKeyInfos(c.Keyword);

    // Run time: not asked.
    c.Look->setForeground(0x000011);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(c.Hilit->getKeywords()->getKeyInfos(c.Keyword).Foregnd, 0x000011);

    c.Hilit->SetDesigning(true);
    c.Look->setStyle({fsItalic});  // refused
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Are you sure you want to change the style of all your keywords?");
    EXPECT_EQ(c.Look->getStyle(), TFontStyles{fsBold});
    EXPECT_EQ(c.Hilit->getKeywords()->getKeyInfos(c.Keyword).Style, was.Style);

    c.Look->setAltFont(true);  // the alternate font counts as style
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "Are you sure you want to change the style of all your keywords?");
    EXPECT_FALSE(c.Look->getAltFont());

    answer = true;
    c.Look->setBackground(0x00EE00);  // only a colour: accepted
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2], "Are you sure you want to change the color of all your keywords?");
    EXPECT_EQ(c.Look->getBackground(), 0x00EE00);
    EXPECT_EQ(c.Hilit->getKeywords()->getKeyInfos(c.Keyword).Backgnd, 0x00EE00);

    // Assigning the same look asks nothing.
    THighlightInfo same;
    same.Assign(c.Look);
    c.Look->Assign(&same);
    EXPECT_EQ(asked.size(), 3u);

    c.Hilit->SetDesigning(false);
    *c.Confirm = nullptr;
  }
}

// Random edits of source-like text, re-coloured as an editor's pipeline does it, against a
// fresh copy coloured from scratch that asks for sections everywhere; store invariants after
// every step. One run per highlighter, the tokens meeting each one's keys.
const char16_t* const DiffTokens[] = {
    u"/*", u"*/", u"//", u"\"", u"\\", u"\\\\", u"#", u"int", u"for", u" ", u" ", u"x",
    u"12", u"0x1F", u"\r\n", u"\r\n", u"\t", u".", u"*", u"/", u";", u"(", u")",
    u"unsigned", u"__int64", u"return", u"$", u"  #if", u"'", u"a1", u"3.5", u"} ", u"--",
    u"select", u"FROM", u"{", u"(*", u"*)", u"asm", u"end", u"mov", u"property", u"read",
    u"#13", u"> ", u">", u"|", u"begin"};

// A highlighter that never lets the editor pass over a stretch unasked: the oracle for the
// answers of MayStartSection.
template <class H>
struct TAsksAlways : H {
  bool MayStartSection(TEngineHost*, ParInfo&, Integer, Integer, Integer, Integer) override {
    return true;
  }
};

template <class H>
class Differential : public LanguageFixture<H> {
 public:
  using F = LanguageFixture<H>;
  UnicodeString RandomText(std::mt19937& Rng, int Count) {
    UnicodeString s;
    for (int i = 0; i < Count; ++i)
      s += DiffTokens[std::uniform_int_distribution<std::size_t>(0, std::size(DiffTokens) - 1)(Rng)];
    return s;
  }

  void CompareWithScratch() {
    ParseStartStopNow(*this->Memo, this->Pars().getCount() - 1);
    ApplyMissingKeywords(*this->Memo, 0, this->Pars().getCount() - 1);
    this->Memo->CheckIntegrity();
    UnicodeString text;
    for (Integer i = 0; i < this->Pars().getCount(); ++i)
      text += (i ? u"\r\n" : u"") + ParString(this->Pars(), i);
    struct TFresh : LanguageFixture<TAsksAlways<H>> {
      void TestBody() override {}
    } fresh;
    fresh.SetUp();
    if (Configure) Configure(fresh.Hilit);
    fresh.Load(text);
    fresh.ParseAll();
    ASSERT_EQ(fresh.Pars().getCount(), this->Pars().getCount());
    for (Integer p = 0; p < this->Pars().getCount(); ++p) {
      SCOPED_TRACE("paragraph " + std::to_string(p) + ": " +
                   StringToUtf8(ParString(this->Pars(), p)));
      ASSERT_EQ(this->CodesOf(p), fresh.CodesOf(p));
      for (Integer i = 0; i < GetDynCount(this->Par(p)); ++i) {
        const DynInfoRec& a = CodeAt(this->Par(p), i);
        const DynInfoRec& b = CodeAt(fresh.Par(p), i);
        EXPECT_EQ(a.DynStyle, b.DynStyle);
        EXPECT_EQ(a.Context, b.Context);
        EXPECT_EQ(a.Foregnd, b.Foregnd);
        EXPECT_EQ(a.Level, b.Level);
        // StartKlen is left out: a code restoring a section carried into the paragraph copies
        // the carried attribute's, and the engine hands a paragraph a new carried attribute
        // only when the old one differs in a way that matters to parsing.
      }
    }
    fresh.TearDown();
  }

  // Applied to the highlighter under test and to every fresh copy's.
  std::function<void(H&)> Configure;

  // Seeds 1..Seeds, then each of Regressions. VEXAPAD_RANDOM_SEEDS=n runs n seeds instead, for a
  // longer search, from VEXAPAD_RANDOM_SEED_FROM=k on (set alone, it runs seed k only).
  void Run(unsigned Seeds, int Steps, std::initializer_list<unsigned> Regressions = {}) {
    std::vector<unsigned> seeds;
    const char* count = std::getenv("VEXAPAD_RANDOM_SEEDS");
    const char* from = std::getenv("VEXAPAD_RANDOM_SEED_FROM");
    const unsigned first = from ? unsigned(std::max(1, std::atoi(from))) : 1;
    if (count || from) Seeds = count ? unsigned(std::max(1, std::atoi(count))) : 1;
    for (unsigned seed = first; seed < first + Seeds; ++seed) seeds.push_back(seed);
    if (!count && !from) seeds.insert(seeds.end(), Regressions);
    if (Configure) Configure(this->Hilit);
    for (unsigned seed : seeds) {
      std::mt19937 rng(seed);
      this->Load(RandomText(rng, 200));
      this->ParseAll();
      for (int step = 0; step < Steps; ++step) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
        const Integer textLen = this->Pars().fTextLen;
        Integer pos = std::uniform_int_distribution<Integer>(0, textLen)(rng);
        Integer len = std::min(std::uniform_int_distribution<Integer>(0, 5)(rng), textLen - pos);
        TVexaNavigator* probe = this->NewNav(pos);
        if (probe->getParOffset() > GetParLength(*probe->getPar())) --pos;
        probe->setPos(pos + len);
        if (probe->getParOffset() > GetParLength(*probe->getPar())) --len;
        delete probe;
        ReplaceAndReparse(*this->Memo, pos, std::max(len, 0),
                          RandomText(rng, std::uniform_int_distribution<int>(0, 3)(rng)), 3);
        this->Memo->CheckIntegrity();
        if (this->HasFatalFailure()) return;
        if (step % 5 == 4 || step == Steps - 1) {
          CompareWithScratch();
          if (this->HasFailure()) return;
        }
      }
    }
  }
};

using CppDifferential = Differential<TCPPHighlighter>;
using SqlDifferential = Differential<TSQLHighlighter>;
using OopDifferential = Differential<TOOPHighlighter>;
using EmailDifferential = Differential<TEmailHighlighter>;

// Regression seeds: a directive sought past non-blanks (458), a start key's tail hiding a stop
// after the change (506), a stop past the stretch left behind a new start before it (51), an
// old stop within reach of that tail (949), a section ended in a paragraph edited ahead of the
// parse (1382), a keyword of the highest priority applied again over its own region (6007), a
// word's kept region in the way of the two-word keyword it now begins (7364).
TEST_F(CppDifferential, RandomEditsMatchColouringFromScratch) { Run(3, 200, {458, 7364}); }
TEST_F(SqlDifferential, RandomEditsMatchColouringFromScratch) { Run(3, 200, {506}); }
TEST_F(OopDifferential, RandomEditsMatchColouringFromScratch) { Run(3, 200, {51, 949, 1382}); }
TEST_F(EmailDifferential, RandomEditsMatchColouringFromScratch) {
  Configure = [](TEmailHighlighter& H) {
    H.getKeywords()->AddExtKeyWord(u"int", {woMatchCase}, {}, 7, 0, 32767, 0, NoColour,
                                   NoColour);
    H.getStartStopKeys()->AddExStartStopKey(u"(", u")", {}, {}, 3, 0, 0, 0, NoColour, NoColour,
                                            {});
  };
  Run(3, 200, {6007});
}

// Keywords applied again where a word stood coloured alone: the two-word keyword it now begins
// takes its place, as from scratch.
TEST_F(CppFixture, AWordColouredBeforeGivesWayToATwoWordKeyword) {
  EXPECT_EQ(Colour(u"a unsigned x"), "2:K87 10:.");
  ReplaceAndReparse(*Memo, 11, 1, u"__int64", 3);
  EXPECT_EQ(CodesOf(0), "2:K35 18:.");
}

// Two highlighters on one text: C++ first, then quote levels of an e-mail highlighter for what
// the C++ one leaves (its sections numbered after the C++ ones).
TEST_F(CppFixture, ChainOfTwoHighlighters) {
  TEmailHighlighter mail;
  Hilit.setSubHighlighter(&mail);
  // Inside a quote (context 4096) C++ items do not apply; the quote's section is number 4.
  EXPECT_EQ(Colour(u"> int 1\r\nint"), "0:S4 7:. | 0:K50 3:.");
  Hilit.setSubHighlighter(nullptr);
}

}  // namespace
}  // namespace vptest
