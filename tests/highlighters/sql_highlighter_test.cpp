// The SQL highlighter: case-insensitive keywords, operators, both string quotes, the three
// comment forms and numbers; the vocabulary's numbering with the corrected entries after it.
#include <gtest/gtest.h>

#include "core/support/HighlightTestSupport.h"
#include "highlighters/support/LanguageFixture.h"
#include "highlighters/SQLHilit.h"

namespace vptest {
namespace {

using SqlFixture = LanguageFixture<TSQLHighlighter>;

// Keywords SELECT 161, FROM 71, WHERE 206, corrections from 220 (ASC 220 ... ROLLBACK 227);
// operators 212 "(" to 219 "+"; sections S0 ", S1 ', S2 /*, S3 #, S4 --; numbers K0.
TEST_F(SqlFixture, ColouredRanges) {
  struct Case {
    const char16_t* Text;
    const char* Codes;
  } cases[] = {
      {u"select a from t", "0:K161 6:. 9:K71 13:."},
      {u"WHERE x = 'it''s'", "0:K206 5:. 10:S1 14:S1 17:."},
      {u"x = 1", "4:K0 5:."},
      // Right after an operator's region a word is not a number (as after any region closed
      // to numbers).
      {u"f(1)", "1:K212 2:. 3:K213 4:."},
      {u"a -- select", "2:S4 11:."},
      {u"a # select", "4:K161 10:."},
      {u"/* from\r\n*/ from", "0:S2 | [S2] 2:. 3:K71 7:."},
      {u"\"select 1\"", "0:S0 10:."},
      {u"order by x asc, y distinct", "0:K128 5:. 6:K20 8:. 11:K220 14:. 18:K222 26:."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    EXPECT_EQ(Colour(c.Text), c.Codes);
  }
  Hilit.setUseSharpAsComment(true);
  EXPECT_EQ(Colour(u"a # select"), "2:S3 10:.");
}

TEST_F(SqlFixture, VocabularyKeepsItsNumberingAndAddsCorrections) {
  TExtKeywordList& k = *Hilit.getKeywords();
  ASSERT_EQ(k.getCount(), 228);
  EXPECT_EQ(StringToUtf8(k.getKeywords(8)), "ASCASCENDING");
  EXPECT_EQ(StringToUtf8(k.getKeywords(52)), "DISTINCT DO");
  EXPECT_EQ(StringToUtf8(k.getKeywords(83)), "ININT");
  EXPECT_EQ(StringToUtf8(k.getKeywords(157)), "RIGHT ROLLBACK");
  EXPECT_EQ(StringToUtf8(k.getKeywords(212)), "(");
  EXPECT_EQ(StringToUtf8(k.getKeywords(219)), "+");
  const char* fixes[] = {"ASC", "ASCENDING", "DISTINCT", "DO", "IN", "INT", "RIGHT", "ROLLBACK"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(StringToUtf8(k.getKeywords(220 + i)), fixes[i]);
  // The corrections belong to the keyword group.
  Hilit.getSQLKeywords()->setForeground(0x00AA00);
  EXPECT_EQ(k.getKeyInfos(227).Foregnd, 0x00AA00);
  EXPECT_EQ(k.getKeyInfos(215).Foregnd, 0x0000FF);
  Hilit.getOperators()->setStyle({fsItalic});
  EXPECT_EQ(k.getKeyInfos(215).Style, TVexaFontStyles{vfsItalic});
}

}  // namespace
}  // namespace vptest
