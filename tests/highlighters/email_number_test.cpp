// The e-mail and number highlighters: quote levels with their looks, contexts and key lengths,
// unwrapped quotes, the application's say on quote levels; numbers by kind, by context and at
// the edges of the changed stretch.
#include <gtest/gtest.h>

#include "core/support/HighlightTestSupport.h"
#include "highlighters/support/LanguageFixture.h"
#include "highlighters/EMailHilit.h"
#include "highlighters/NbHilit.h"

namespace vptest {
namespace {

// Colours every paragraph of the text as it stands, without the trailing break the languages'
// fixture adds.
template <class H>
class HighlighterFixture : public LanguageFixture<H> {
 public:
  using LanguageFixture<H>::Load;
  using LanguageFixture<H>::Pars;
  using LanguageFixture<H>::CodesOf;
  std::string Colour(const UnicodeString& Text) {
    Load(Text);
    this->ParseAll();
    std::string s;
    for (Integer p = 0; p < Pars().getCount(); ++p) s += (p ? " | " : "") + CodesOf(p);
    return s;
  }
};

using EmailFixture = HighlighterFixture<TEmailHighlighter>;
using NumberFixture = HighlighterFixture<TNumberHighlighter>;

TEST_F(EmailFixture, QuoteLevelsTakeTheirLooksAndKeyLengths) {
  struct Case {
    const char16_t* Text;
    Integer Level;  // -1: not quoted
    Integer KeyLen;
  } cases[] = {
      {u">>a", 1, 2}, {u">> a", 1, 3}, {u"> > a", 1, 4}, {u"|> a", 1, 3},
      {u" > a", -1, 0}, {u">>>>>>x", 4, 6}, {u">", 0, 1}, {u"plain", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    Load(UnicodeString(c.Text) + u"\r\nnext");
    ParseAll();
    EXPECT_EQ(CodesOf(1), "");  // the next paragraph is plain
    if (c.Level < 0) {
      EXPECT_EQ(CodesOf(0), "");
      continue;
    }
    ASSERT_EQ(GetDynCount(Par(0)), 2);
    const DynInfoRec& q = CodeAt(Par(0), 0);
    EXPECT_EQ(q.DynOffset, 0);
    EXPECT_EQ(q.Context, 4096 + c.Level);
    EXPECT_EQ(q.StartKlen, c.KeyLen);
    EXPECT_EQ(q.Foregnd, Hilit.getQuoteLevel(c.Level)->getForeground());
    EXPECT_EQ(CodeAt(Par(0), 1).DynOffset, GetParLength(Par(0)));
  }
}

// A quote level whose section entry is 0 ("(SSBase + 0) - 32768") is still ended at its
// paragraph's end; a keyword region of index 0 is not taken for a quote level.
TEST_F(EmailFixture, QuoteEndsAtParagraphEndAndKeywordsInsideStayOwn) {
  Hilit.getKeywords()->AddExtKeyWord(u"re", {woMatchCase}, {}, 7, 0, 32767, 0, NoColour,
                                     NoColour);
  EXPECT_EQ(Colour(u"> re x\r\nre"), "0:S0 2:K0^1 4:S0 6:. | 0:K0");
  EXPECT_EQ(Colour(u"re\r\n> re"), "0:K0 2:. | 0:S0 2:K0^1 4:.");
  // Sections parsed again from inside the keyword: the keyword is not ended like a quote.
  Colour(u"re x\r\ny");
  DynInfoRec old = CodeAt(Par(0), 1);
  ParseStretch(0, 1, 4, old);
  EXPECT_EQ(CodesOf(0), "0:K0");
}

TEST_F(EmailFixture, ApplicationDecidesAndUnwrapFollowsQuoting) {
  Hilit.OnGetQuoteLevel = [](TObject*, const Char* Text, Integer& Level, Integer&) {
    if (Text[0] == u'|') Level = -1;
  };
  EXPECT_EQ(Colour(u"| x\r\n> y"), " | 0:S0 3:.");
  Hilit.OnGetQuoteLevel = nullptr;
  Hilit.setUnwrapQuotedText(true);
  Colour(u"> quoted\r\nplain");
  EXPECT_TRUE(Par(0).ParState.contains(vppNoWrap));
  EXPECT_FALSE(Par(1).ParState.contains(vppNoWrap));
  // Unquoted by an edit: wraps again once parsed.
  ReplaceAndReparse(*Memo, 0, 2, u"", 3);
  EXPECT_FALSE(Par(0).ParState.contains(vppNoWrap));
  EXPECT_EQ(CodesOf(0), "");
}

TEST_F(NumberFixture, KindsOfNumbers) {
  struct Case {
    const char16_t* Text;
    const char* Plain;
    const char* CHex;
  } cases[] = {
      {u"123 $1F", "0:K0 3:. 4:K0", "0:K0 3:. 4:K0"},
      {u"12a 0X1F -5", "", ""},
      {u"0x1F", "", "0:K0"},
      {u"3.14", "0:K0 1:. 2:K0", "0:K0 1:. 2:K0"},
      {u"$ 0x", "0:K0 1:.", "0:K0 1:. 2:K0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    Hilit.setCTypeHex(false);
    EXPECT_EQ(Colour(c.Text), c.Plain);
    Hilit.setCTypeHex(true);
    EXPECT_EQ(Colour(c.Text), c.CHex);
  }
  const UnicodeString huge(100000, u'7');
  EXPECT_EQ(Colour(huge + u" x"), "0:K0 100000:.");
  EXPECT_EQ(CodeAt(Par(0), 0).StartKlen, 0xFFFF);
}

TEST_F(NumberFixture, ContextsDecideWhereNumbersGo) {
  AddSection(u"/*", u"*/", 3);
  EXPECT_EQ(Colour(u"1 /* 2 */3 4"), "0:K0 1:. 2:S0 9:. 11:K0");
  Hilit.setPriority(1);
  EXPECT_EQ(Colour(u"/* 2 */"), "0:S0 3:K0^1 4:S0 7:.");
  Hilit.setPriority(0);
  Hilit.setOnQueryHilit([](TObject*, SmallInt Scope, bool& Ok) { Ok = Scope == 3; });
  EXPECT_EQ(Colour(u"1 /* 2 */"), "2:S0 5:K0^1 6:S0 9:.");
}

TEST_F(NumberFixture, NumberLongerThanTheChangedStretchIsColouredToItsEnd) {
  Load(u"a 12345 b");
  ParseAll();
  ReplaceAndReparse(*Memo, 3, 0, u"9", 3);  // "a 192345 b"
  EXPECT_EQ(CodesOf(0), "2:K0 8:.");
  EXPECT_EQ(CodeAt(Par(0), 0).StartKlen, 6);
}

}  // namespace
}  // namespace vptest
