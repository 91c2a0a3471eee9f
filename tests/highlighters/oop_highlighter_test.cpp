// The Pascal highlighter: keywords, property directives inside property declarations only,
// strings and character constants, comments, asm blocks with their keywords and numbers.
#include <gtest/gtest.h>

#include "core/support/HighlightTestSupport.h"
#include "highlighters/support/LanguageFixture.h"
#include "highlighters/OOPHilit.h"

namespace vptest {
namespace {

using OopFixture = LanguageFixture<TOOPHighlighter>;

// Keywords begin 4, end 17, read 82; ASM 85, END 86, MOV 196; symbols ":" 256, ";" 255,
// "=" 257. Sections S0 property, S1 string, S2 #constant, S3 //, S5 {, S12 asm. A keyword
// at a section's start nests in the section, whose code stays.
TEST_F(OopFixture, ColouredRanges) {
  struct Case {
    const char16_t* Text;
    const char* Codes;
  } cases[] = {
      {u"Begin x; END", "0:K4 5:. 7:K255 8:. 9:K17 12:."},
      {u"x read y", ""},
      {u"property X read FX;", "0:S0 0:K52^1 8:S0 11:K82^1 15:S0 18:K255^1 19:."},
      {u"s := #13#10;", "2:K256 3:K257 4:. 5:S2 8:S2 11:K255 12:."},
      {u"{ begin } 'end' // x", "0:S5 9:. 10:S1 15:. 16:S3 20:."},
      {u"asm mov eax, 1 end", "0:S12 0:K85^1 3:S12 4:K196^1 7:S12 13:K0^1 14:S12 15:K86^1 18:."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Text));
    EXPECT_EQ(Colour(c.Text), c.Codes);
  }
}

// A paragraph edited while the ones before it still wait for their sections: where a comment
// nested in asm ends, asm resumes, whatever the waiting paragraphs held before.
TEST_F(OopFixture, ASectionEndedAheadOfTheParseRestoresWhatEnclosesItOnceReached) {
  const UnicodeString text = u"asm {\r\n\r\n\r\n} x";
  Load(text);
  ParseAll();
  ASSERT_EQ(CodesOf(3), "[S10^1] 1:S12");
  // Without asm the paragraph after the first is parsed, the next one only marked.
  ReplaceAndReparse(*Memo, 0, 4, u"", 1);
  ASSERT_EQ(CodesOf(2), "[S5]");
  // Back again, parsing the first paragraph only; then an edit in the last one.
  ReplaceAndReparse(*Memo, 0, 0, u"asm ", 0);
  ReplaceAndReparse(*Memo, Integer(text.size()) - 3, 0, u"y", 0);
  ParseStartStopNow(*Memo, Pars().getCount() - 1);
  ApplyMissingKeywords(*Memo, 0, Pars().getCount() - 1);
  EXPECT_EQ(CodesOf(3), "[S10^1] 2:S12");
}

TEST_F(OopFixture, VocabularyNumbering) {
  TExtKeywordList& k = *Hilit.getKeywords();
  ASSERT_EQ(k.getCount(), 266);
  EXPECT_EQ(StringToUtf8(k.getKeywords(79)), "implements");
  EXPECT_EQ(StringToUtf8(k.getKeywords(85)), "ASM");
  EXPECT_EQ(StringToUtf8(k.getKeywords(250)), "XOR");
  EXPECT_EQ(StringToUtf8(k.getKeywords(265)), "^");
  EXPECT_EQ(Hilit.getStartStopKeys()->getCount(), 13);
}

}  // namespace
}  // namespace vptest
