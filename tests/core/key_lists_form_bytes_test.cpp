// The form-file data of both lists against hand-assembled bytes: what a writer and a reader
// agree on among themselves is not enough, the bytes must be the ones other programs read.
#include <gtest/gtest.h>

#include <vector>

#include "core/StartStopKeyList.h"
#include "support/FormData.h"

using namespace vp;

namespace {

using Bytes = std::vector<Byte>;

// Value tags, spelt out here rather than taken from the filer.
constexpr Byte End = 0, List = 1, I8 = 2, I16 = 3, I32 = 4, Str = 6, False = 8, True = 9,
               WStr = 18;

constexpr TColor NoColour = 0x1FFFFFFF;

Bytes Stored(TPersistent* Object) {
  auto stream = testdata::Store(Object);
  const Byte* p = static_cast<const Byte*>(stream->getMemory());
  return Bytes(p, p + stream->getSize());
}

void LoadBytes(const Bytes& Data, TPersistent* Object) {
  TMemoryStream stream;
  stream.WriteBuffer(Data.data(), Int64(Data.size()));
  testdata::Load(stream, Object);
}

const TKeyInfoLen& Rec(const TKeywordList& L, Integer i) { return *L.getKeyList().getItems(i); }
const StartStopInfo& At(const TStartStopKeyList& L, Integer i) { return *L.GetPointer(i); }

// --- keywords ----------------------------------------------------------------------------------

const Bytes KeywordsCurrent = {
    7, 'S', 't', 'r', 'i', 'n', 'g', 's', List,
    // begin: whole words, bold, context 1, default cursor, no colours
    Str, 5, 'b', 'e', 'g', 'i', 'n',
    I16, 0x82, 0x00,                 // options 2 with the version mark
    I8, 0x01, I8, 0x01, I8, 0x00,    // style, context, cursor
    I32, 0xFF, 0xFF, 0xFF, 0x1F,     // background
    I32, 0xFF, 0xFF, 0xFF, 0x1F,     // foreground
    I8, 0x00, I8, 0x00, I8, 0x00,    // scope, priority, extra
    // é:= matching case, first non-blank; every integer size and sign
    WStr, 3, 0, 0, 0, 0xE9, 0x00, ':', 0x00, '=', 0x00,
    I16, 0x89, 0x00,                 // options 9 with the mark
    I8, 0x3F,                        // all six styles
    I32, 0x90, 0xEE, 0xFE, 0xFF,     // context -70000
    I8, 0xFE,                        // cursor -2
    I32, 0x00, 0xFF, 0x00, 0x00,     // background 65280
    I16, 0x2C, 0x01,                 // foreground 300
    I16, 0x7F, 0xFF,                 // scope -129
    I16, 0x80, 0x00,                 // priority 128
    I32, 0x00, 0x00, 0x00, 0x80,     // extra MinInt
    End, End};

TEST(KeyListsFormBytesTest, KeywordsCurrentVersion) {
  TKeywordList L;
  L.AddKeyWord(u"begin", woWholeWordsOnly, vfsBold, 1, 0, NoColour, NoColour);
  L.AddKeyWord(u"é:=", TWordOptions{woMatchCase, woFirstNonBlank}, TVexaFontStyles::fromInt(0x3F),
               -70000, -2, 65280, 300);
  L.getKeyList().getItems(1)->Scope = -129;
  L.getKeyList().getItems(1)->Priority = 128;
  L.getKeyList().getItems(1)->Extra = MinInt;
  EXPECT_EQ(Stored(&L), KeywordsCurrent);

  TKeywordList back;
  LoadBytes(KeywordsCurrent, &back);
  ASSERT_EQ(back.getCount(), 2);
  EXPECT_EQ(Rec(back, 0).KeywordOrg, u"begin");
  EXPECT_EQ(Rec(back, 0).BasicPart, L.getKeyInfos(0));
  EXPECT_EQ(Rec(back, 1).KeywordOrg, u"é:=");
  EXPECT_EQ(Rec(back, 1).BasicPart, L.getKeyInfos(1));
  EXPECT_EQ(Rec(back, 1).Scope, -129);
  EXPECT_EQ(Rec(back, 1).Priority, 128);
  EXPECT_EQ(Rec(back, 1).Extra, MinInt);
  EXPECT_EQ(Rec(back, 0).KeywordTrans, u"BEGIN");
  EXPECT_EQ(back.getLongestKeyword(), 5);
  EXPECT_EQ(back.getGlobalWordOptions(), TWordOptions{woFirstNonBlank});
}

// Older writers: six integers per keyword, or eight with scope and priority, without the mark;
// told apart only by what follows. Any integer width reads.
TEST(KeyListsFormBytesTest, KeywordsOlderVersions) {
  const Bytes old = {
      7, 'S', 't', 'r', 'i', 'n', 'g', 's', List,
      Str, 3, 'o', 'n', 'e',  // six integers, a string follows
      I8, 0x02, I8, 0x01, I32, 0x05, 0x00, 0x00, 0x00, I8, 0x00, I8, 0x64, I16, 0xC8, 0x00,
      Str, 3, 't', 'w', 'o',  // eight integers
      I8, 0x01, I8, 0x00, I8, 0x06, I8, 0x02, I8, 0x00, I8, 0x00, I32, 0x40, 0x9C, 0x00, 0x00, I8, 0xFE,
      Str, 5, 't', 'h', 'r', 'e', 'e',  // six integers, the list ends
      I8, 0x7F, I8, 0x00, I8, 0x07, I8, 0x00, I8, 0x00, I8, 0x00,
      End, End};
  TKeywordList L;
  LoadBytes(old, &L);
  ASSERT_EQ(L.getCount(), 3);
  const TKeyInfoLen& one = Rec(L, 0);
  EXPECT_EQ(one.BasicPart, (TKeywordInfo{woWholeWordsOnly, vfsBold, 5, 0, 100, 200}));
  EXPECT_EQ(one.Scope, 0);
  EXPECT_EQ(one.Priority, 0);
  const TKeyInfoLen& two = Rec(L, 1);
  EXPECT_EQ(two.BasicPart, (TKeywordInfo{woMatchCase, {}, 6, 2, 0, 0}));
  EXPECT_EQ(two.Scope, 40000);
  EXPECT_EQ(two.Priority, -2);
  EXPECT_EQ(two.Extra, 0);
  EXPECT_EQ(Rec(L, 2).BasicPart.Options.toInt(), 0x7F);  // no mark: all seven bits are options
  EXPECT_EQ(Rec(L, 2).Scope, 0);
}

// --- start-stop keys -----------------------------------------------------------------------------

const Bytes SectionsCurrent = {
    4, 'K', 'e', 'y', 's', List,
    // //: to the end of the paragraph, italic, context 3
    Str, 2, '/', '/', Str, 0,
    I16, 0x80, 0x00,                 // no options, the version mark
    I8, 0x02, I8, 0x03, I8, 0x00,    // style, context, cursor
    I32, 0xFF, 0xFF, 0xFF, 0x1F, I32, 0xFF, 0xFF, 0xFF, 0x1F,
    True,                            // ends at the paragraph end
    I8, 0x00, I8, 0x00,              // scope, priority
    I8, 0x01,                        // packed: [ssoParStop], extra 0
    // <= … =>: whole words, the extremes of every field
    Str, 2, '<', '=', Str, 2, '=', '>',
    I16, 0x82, 0x00,
    I8, 0x21,                        // bold, alternate font
    I8, 0xF7,                        // context -9
    I16, 0x00, 0x80,                 // cursor -32768
    I32, 0xFF, 0xFF, 0xFF, 0x7F,     // background MaxInt
    I32, 0x00, 0x00, 0x00, 0x80,     // foreground MinInt
    True,
    I32, 0x40, 0x9C, 0x00, 0x00,     // scope 40000
    I8, 0xFF,                        // priority -1
    I8, 0x25,                        // packed 37: [ssoParStop, ssoCollapsible], extra 2
    // « … »: wide keys matching case; a negative extra
    WStr, 1, 0, 0, 0, 0xAB, 0x00, WStr, 1, 0, 0, 0, 0xBB, 0x00,
    I16, 0x81, 0x00,
    I8, 0x00,
    I32, 0x70, 0x11, 0x01, 0x00,     // context 70000
    I16, 0xFF, 0x7F,                 // cursor 32767
    I8, 0x00, I8, 0xFF,              // background 0, foreground -1
    False,
    I8, 0x00, I8, 0x00,
    I8, 0xF2,                        // packed -14: [ssoDelStop], extra -1
    End, End};

TEST(KeyListsFormBytesTest, SectionsCurrentVersion) {
  TStartStopKeyList L;
  L.AddStartStopKey(u"//", u"", {}, vfsItalic, 3, 0, NoColour, NoColour, true);
  L.AddStartStopKey(u"<=", u"=>", woWholeWordsOnly, TVexaFontStyles{vfsBold, vfsAltFont}, -9,
                    -32768, MaxInt, MinInt, true);
  L.AddStartStopKey(u"«", u"»", woMatchCase, {}, 70000, 32767, 0, -1, false);
  pStartStopInfo e = L.GetPointer(1);
  e->Scope = 40000;
  e->Priority = -1;
  e->Extra = 2;
  e->ssOptions = TssOptions{ssoParStop, ssoCollapsible};
  L.GetPointer(2)->Extra = -1;
  L.GetPointer(2)->ssOptions = ssoDelStop;
  EXPECT_EQ(Stored(&L), SectionsCurrent);

  TStartStopKeyList back;
  LoadBytes(SectionsCurrent, &back);
  ASSERT_EQ(back.getCount(), 3);
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(At(back, i).StartKeyStr, At(L, i).StartKeyStr) << i;
    EXPECT_EQ(At(back, i).StopKeyStr, At(L, i).StopKeyStr) << i;
    EXPECT_EQ(At(back, i).Attributes, At(L, i).Attributes) << i;
    EXPECT_EQ(At(back, i).Scope, At(L, i).Scope) << i;
    EXPECT_EQ(At(back, i).Priority, At(L, i).Priority) << i;
    EXPECT_EQ(At(back, i).Extra, At(L, i).Extra) << i;
    EXPECT_EQ(At(back, i).ssOptions, At(L, i).ssOptions) << i;
  }
  EXPECT_EQ(back.getLongestStartKey(), 2);
  EXPECT_EQ(back.getLongestStopKey(), 2);
}

TEST(KeyListsFormBytesTest, SectionsOlderVersions) {
  const Bytes old = {
      4, 'K', 'e', 'y', 's', List,
      Str, 1, '{', Str, 1, '}',  // six integers and the flag
      I8, 0x01, I8, 0x02, I8, 0x03, I8, 0x04, I8, 0x05, I8, 0x06, True,
      Str, 2, '(', '*', Str, 2, '*', ')',  // scope and priority before the flag
      I8, 0x00, I8, 0x00, I8, 0x07, I8, 0x00, I8, 0x00, I8, 0x00, I16, 0x2C, 0x01, I8, 0xFC, False,
      Str, 2, '(', '*', Str, 1, ';',  // six integers again
      I8, 0x00, I8, 0x00, I8, 0x08, I8, 0x00, I8, 0x00, I8, 0x00, False,
      End, End};
  TStartStopKeyList L;
  LoadBytes(old, &L);
  ASSERT_EQ(L.getCount(), 3);
  EXPECT_EQ(At(L, 0).Attributes, (TKeywordInfo{woMatchCase, vfsItalic, 3, 4, 5, 6}));
  EXPECT_EQ(At(L, 0).ssOptions, TssOptions{ssoParStop});
  EXPECT_EQ(At(L, 0).Scope, 0);
  EXPECT_EQ(At(L, 1).Attributes.ContextNumber, 7);
  EXPECT_EQ(At(L, 1).Scope, 300);
  EXPECT_EQ(At(L, 1).Priority, -4);
  EXPECT_EQ(At(L, 1).Extra, 0);
  EXPECT_TRUE(At(L, 1).ssOptions.empty());
  EXPECT_EQ(At(L, 2).Previous, 1);
  EXPECT_EQ(L.getLongestStopKey(), 2);
}

}  // namespace
