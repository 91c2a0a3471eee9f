// Loading paragraphs from streams and saving them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <random>

#include "support/StoreTestSupport.h"

using namespace vp;
using vptest::LoadOptions;
using Texts = std::vector<UnicodeString>;

namespace {

// Expected value for a text that holds no break at all. Tests that call LoadFromStream directly
// also pass it in, because the load writes this argument only when it meets a break.
constexpr int NoBreak = 99;

UnicodeString Repeat(Char c, std::size_t n) { return UnicodeString(n, c); }

struct LoadCase {
  const char* what;
  UnicodeString input;
  Texts paragraphs;
  // Kind of the last break in the input, or NoBreak. It is an int so that it can hold both.
  int lineBreak;
};

// Pairs are formed greedily from the left, and only from two different characters. In LF CR LF the
// first two make one break and the last LF stands alone, giving a, empty, b and psbLF. In CR CR LF
// the first CR cannot pair with its equal, so it is a break of its own and CR LF is the second.
TEST(LoadTest, BreaksAndParagraphs) {
  const LoadCase cases[] = {
      {"empty stream", u"", {u""}, NoBreak},
      {"no break", u"abc", {u"abc"}, NoBreak},
      {"CR LF", u"a\r\nb", {u"a", u"b"}, psbCRLF},
      {"LF CR", u"a\n\rb", {u"a", u"b"}, psbLFCR},
      {"CR alone", u"a\rb", {u"a", u"b"}, psbCR},
      {"LF alone", u"a\nb", {u"a", u"b"}, psbLF},
      {"CR then CR LF", u"a\r\r\nb", {u"a", u"", u"b"}, psbCRLF},
      {"two LFs", u"a\n\n", {u"a", u"", u""}, psbLF},
      {"trailing break", u"a\r\n", {u"a", u""}, psbCRLF},
      {"CR LF CR LF", u"\r\n\r\n", {u"", u"", u""}, psbCRLF},
      {"LF CR LF", u"a\n\r\nb", {u"a", u"", u"b"}, psbLF},
      {"mixed: the last one counts", u"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}, psbCR},
      {"pair broken by a code", u"a\r\x02\nb", {u"a", u"\x02", u"b"}, psbLF},
      {"controls stay", u"\t\x01\x1b\x7f", {u"\t\x01\x1b\x7f"}, NoBreak},
      {"lone surrogates stay", u"\xD800x\xDC00", {u"\xD800x\xDC00"}, NoBreak},
  };
  for (const auto& c : cases) {
    for (bool ascii : {false, true}) {
      // The byte form keeps only the low byte of a character. U+D800 and U+DC00 would both become
      // 0, which ends the text, so this case makes sense only in wide form.
      if (ascii && c.input.find_first_of(u"\xD800\xDC00") != UnicodeString::npos) continue;
      TParagraphsList list;
      LoadOptions o;
      o.Ascii = ascii;
      EXPECT_EQ(vptest::Load(list, c.input, o), c.lineBreak) << c.what;
      EXPECT_EQ(vptest::Paragraphs(list), c.paragraphs) << c.what << (ascii ? " (bytes)" : "");
      EXPECT_NO_THROW(CheckStoreIntegrity(list)) << c.what;
    }
  }
}

TEST(LoadTest, RecordsAndBookkeeping) {
  TParagraphsList list;
  // Set beforehand so that the check further down proves that loading clears the flag.
  list.fModified = true;
  vptest::Load(list, u"ab\r\n\r\ncde");
  ASSERT_EQ(list.getCount(), 3);
  // Each start is the previous start plus the text length plus 2 for the break: 0, then 0+2+2=4
  // and 4+0+2=6. The last paragraph has no break, so the text length is 6+3=9.
  const Integer offsets[] = {0, 4, 6};
  for (Integer i = 0; i < 3; ++i) {
    const ParInfo& p = *list.getParPointers(i);
    EXPECT_EQ(list.getStartOffset(i), offsets[i]);
    EXPECT_EQ(list.getStartLine(i), i);
    EXPECT_FALSE(HasExtra(p));
    // Loaded paragraphs point into the list's shared buffers instead of owning their text. Even
    // the empty one has a non-null pointer, and each is closed by a zero right after its last
    // character.
    EXPECT_FALSE(p.ParState.contains(vppOwnTextBuffer));
    EXPECT_NE(p.ParText, nullptr);
    EXPECT_EQ(p.ParText[GetParLength(p)], 0);
  }
  EXPECT_EQ(list.fTextLen, 9);
  EXPECT_FALSE(list.fModified);
  EXPECT_EQ(list.fModStartPar, 0);
  EXPECT_EQ(list.fModStartLine, 0);
  // fModStopPar is the index of the last paragraph, while fUpdateStopPar below equals the
  // paragraph count. Mixing up the two conventions shifts a range by one.
  EXPECT_EQ(list.fModStopPar, 2);
  EXPECT_EQ(list.fModLinesOffset, 0);
  EXPECT_EQ(list.fLastStartStopParsed, -1);
  EXPECT_EQ(list.fUpdateStartPar, 0);
  EXPECT_EQ(list.fUpdateStopPar, 3);
  EXPECT_EQ(list.fTrueLineCount, 3);
  EXPECT_EQ(list.fVisibleLineCount, 3);
  EXPECT_EQ(list.getBufferList().size(), 1u);

  vptest::Load(list, u"\n\n");
  EXPECT_EQ(list.fTextLen, 4) << "three empty paragraphs";
  EXPECT_EQ(list.getStartOffset(2), 4);
}

TEST(LoadTest, NulEndsTheTextOrIsReplaced) {
  // The explicit length is needed because the constructor would otherwise stop at the embedded
  // zero.
  const UnicodeString text(u"ab\0cd\r\nef", 9);
  for (bool ascii : {false, true}) {
    const std::string bytes = ascii ? vptest::NarrowBytes(text) : vptest::WideBytes(text);
    TReadOnlyMemoryStream stream(bytes.data(), bytes.size());
    TParagraphsList list;
    auto lineBreak = TvpsLineBreak(NoBreak);
    list.LoadFromStream(&stream, ascii, 0, false, lineBreak, nullptr, 0);
    EXPECT_EQ(vptest::Paragraphs(list), Texts{u"ab"});
    EXPECT_EQ(list.fTextLen, 2);
    EXPECT_EQ(stream.getPosition(), ascii ? 2 : 4) << "the stream stands at the NUL";

    LoadOptions o;
    o.Ascii = ascii;
    // With a replacement set, the zero is an ordinary character and loading goes on to the real
    // end, so the second paragraph appears.
    o.NullReplacement = u'?';
    vptest::Load(list, text, o);
    EXPECT_EQ(vptest::Paragraphs(list), (Texts{u"ab?cd", u"ef"}));
  }
  TParagraphsList list;
  LoadOptions breakForNul;
  // Replacement comes before break detection: the zero turned into LF splits the text and is
  // reported as psbLF.
  breakForNul.NullReplacement = u'\n';
  EXPECT_EQ(vptest::Load(list, UnicodeString(u"a\0b", 3), breakForNul), psbLF);
  EXPECT_EQ(vptest::Paragraphs(list), (Texts{u"a", u"b"}));
}

TEST(LoadTest, DiscardTrailingSpaces) {
  TParagraphsList list;
  LoadOptions o;
  o.DiscardTrailingSpaces = true;
  // Spaces and tabs go only from the end of each paragraph. The middle one consists of nothing
  // else and becomes empty, while the leading space of the last one stays.
  vptest::Load(list, u"a \t \r\n \t\r\n b\t", o);
  EXPECT_EQ(vptest::Paragraphs(list), (Texts{u"a", u"", u" b"}));
  EXPECT_EQ(list.fTextLen, 1 + 2 + 0 + 2 + 2);
  // The closing zero has to follow the trimmed text at index 1, not sit where the break was found.
  EXPECT_EQ(list.getParPointers(0)->ParText[1], 0);
  EXPECT_NO_THROW(CheckStoreIntegrity(list));
}

TEST(LoadTest, StaticStyleRunsAcrossParagraphs) {
  TParagraphsList list;
  LoadOptions o;
  o.StaticFormat = true;
  // Code 2 toggles bold and code 1 toggles italic. Bold is switched on in the first paragraph,
  // italic joins it in the second, and the third switches both off, so the fourth starts plain
  // again. The literal is split after the first code because b would otherwise be read as another
  // hex digit.
  vptest::Load(list, u"a\x02" u"b\r\nc\x01\r\nd\x02\x01\r\ne", o);
  const TVexaFontStyles expected[] = {{}, {vfsBold}, {vfsBold, vfsItalic}, {}};
  for (Integer i = 0; i < 4; ++i) {
    EXPECT_EQ(GetStartAttrib(*list.getParPointers(i)), expected[i]) << i;
    // For these short paragraphs the extra record exists only where the starting style is not
    // empty.
    EXPECT_EQ(HasExtra(*list.getParPointers(i)), !expected[i].empty()) << i;
  }
  // Style codes count as characters of the line: c plus one code makes 2.
  EXPECT_EQ(GetFirstLine(*list.getParPointers(1)).Stop, 2);
  EXPECT_NO_THROW(CheckStoreIntegrity(list));

  // Without static format the bold left on by the first paragraph does not carry over to the next.
  o.StaticFormat = false;
  vptest::Load(list, u"a\x02\r\nb", o);
  EXPECT_TRUE(GetStartAttrib(*list.getParPointers(1)).empty());
}

TEST(LoadTest, LongParagraphsSpanBufferRefills) {
  // 200000 characters without a break, then paragraphs around the buffer boundaries.
  UnicodeString text = Repeat(u'x', 200000) + u"\r\n";
  for (int i = 0; i < 3000; ++i) text += Repeat(Char(u'a' + i % 26), std::size_t(i % 97)) + u"\r\n";
  text += Repeat(u'y', 65535) + u"\n" + Repeat(u'z', 65534);
  for (bool ascii : {false, true}) {
    TParagraphsList list;
    LoadOptions o;
    o.Ascii = ascii;
    vptest::Load(list, text, o);
    // One long paragraph, 3000 short ones and the two at the end. Whenever i is a multiple of 97
    // the short paragraph is empty.
    ASSERT_EQ(list.getCount(), 3003);
    EXPECT_EQ(vptest::ParString(list, 0), Repeat(u'x', 200000));
    EXPECT_TRUE(HasExtra(*list.getParPointers(0)));
    EXPECT_EQ(GetFirstLine(*list.getParPointers(0)).Stop, 200000);
    for (int i = 0; i < 3000; ++i)
      ASSERT_EQ(vptest::ParString(list, i + 1), Repeat(Char(u'a' + i % 26), std::size_t(i % 97))) << i;
    // These two lengths sit on either side of the limit: 65534 characters still do without the
    // extra record, one more needs it.
    EXPECT_TRUE(HasExtra(*list.getParPointers(3001))) << "65535 characters";
    EXPECT_FALSE(HasExtra(*list.getParPointers(3002))) << "65534 characters";
    EXPECT_EQ(list.fTextLen, Integer(text.size()) + 1) << "a lone LF counts 2 like CR LF";
    EXPECT_NO_THROW(CheckStoreIntegrity(list));
    EXPECT_GT(list.getBufferList().size(), 2u);
  }
}

TEST(LoadTest, BreakPairsAcrossABufferBoundary) {
  // The first buffer holds 65500 characters: put the CR last in it and the LF first in the next.
  for (Integer before : {65498, 65499, 65500}) {
    UnicodeString text = Repeat(u'a', std::size_t(before)) + u"\r\nb\n\r";
    TParagraphsList list;
    EXPECT_EQ(vptest::Load(list, text), psbLFCR) << before;
    EXPECT_EQ(vptest::Paragraphs(list), (Texts{Repeat(u'a', std::size_t(before)), u"b", u""}));
    EXPECT_NO_THROW(CheckStoreIntegrity(list));
  }
}

TEST(LoadTest, BadStreams) {
  const UnicodeString text = u"one\r\ntwo\r\nthree";
  TParagraphsList list;
  auto lineBreak = TvpsLineBreak(NoBreak);

  // Odd byte count: the last byte is ignored.
  std::string odd = vptest::WideBytes(u"ab") + "c";
  TReadOnlyMemoryStream oddStream(odd.data(), odd.size());
  list.LoadFromStream(&oddStream, false, 0, false, lineBreak, nullptr, 0);
  EXPECT_EQ(vptest::Paragraphs(list), Texts{u"ab"});

  // A stream that delivers less than its size: the text ends where the data does.
  for (bool ascii : {false, true}) {
    const std::string bytes = ascii ? vptest::NarrowBytes(text) : vptest::WideBytes(text);
    vptest::TFaultyStream shortStream(bytes);
    shortStream.DeliverBytes = ascii ? 7 : 15;  // "one", CR, LF, "tw" and a half character
    // A direct load continues from what the list already holds, so the list is emptied before each
    // round.
    list.CleanUp();
    list.LoadFromStream(&shortStream, ascii, 0, false, lineBreak, nullptr, 0);
    EXPECT_EQ(vptest::Paragraphs(list), (Texts{u"one", u"tw"})) << ascii;
    EXPECT_NO_THROW(CheckStoreIntegrity(list));
  }

  // A read error: the error propagates, the list stays usable with at least one paragraph.
  vptest::TFaultyStream failing(vptest::WideBytes(text));
  // The very first read fails, so no text arrives at all. The single paragraph expected below is
  // the one that closes the empty text.
  failing.FailAfterBytes = 0;
  list.CleanUp();
  EXPECT_THROW(list.LoadFromStream(&failing, false, 0, false, lineBreak, nullptr, 0), EReadError);
  EXPECT_EQ(list.getCount(), 1);
  EXPECT_FALSE(list.fModified);
  EXPECT_EQ(list.fTrueLineCount, 1);
  EXPECT_NO_THROW(CheckStoreIntegrity(list));
}

TEST(LoadTest, AFailureAfterSomeParagraphsKeepsThemAndStaysConsistent) {
  // Paragraphs of the first buffer are kept; the read of the second buffer fails.
  UnicodeString text;
  for (int i = 0; i < 10000; ++i) text += u"paragraph\r\n";
  vptest::TFaultyStream failing(vptest::WideBytes(text));
  // Enough for the first buffer of 65500 two-byte characters, so the error can only come from a
  // later read.
  failing.FailAfterBytes = 65500 * 2 + 1;
  TParagraphsList list;
  auto lineBreak = TvpsLineBreak(NoBreak);
  EXPECT_THROW(list.LoadFromStream(&failing, false, 0, false, lineBreak, nullptr, 0), EReadError);
  // Each paragraph takes 9 characters plus 2 for its break. 65500 / 11 gives 5954 complete ones,
  // and the 6 characters left over from the cut paragraph are dropped. The extra 1 is the empty
  // paragraph that closes the text.
  EXPECT_EQ(list.getCount(), 65500 / 11 + 1);
  EXPECT_EQ(vptest::ParString(list, 0), u"paragraph");
  EXPECT_EQ(vptest::ParString(list, list.getCount() - 1), u"");
  EXPECT_EQ(list.fModStopPar, list.getCount() - 1);
  EXPECT_EQ(list.fTrueLineCount, list.getCount());
  EXPECT_NO_THROW(CheckStoreIntegrity(list));
}

TEST(LoadTest, TextTooLongStopsBeforePositionsWrap) {
  // Positions start from the list's text length: start the load just short of the limit.
  TParagraphsList list;
  // The first paragraph and its break take 10+2=12 positions, so the second starts exactly at
  // MaxInt, which is still valid. Any character of the second would go beyond it.
  list.fTextLen = MaxInt - 12;
  const std::string bytes = vptest::WideBytes(u"0123456789\r\nmore");
  TReadOnlyMemoryStream stream(bytes.data(), bytes.size());
  auto lineBreak = TvpsLineBreak(NoBreak);
  // Caught by hand because the message is checked as well as the type.
  try {
    list.LoadFromStream(&stream, false, 0, false, lineBreak, nullptr, 0);
    FAIL() << "no error";
  } catch (const ETextTooLong& e) {
    EXPECT_STREQ(e.what(), "Text too long");
  }
  // The paragraph that fits is kept, then the text is closed where it stopped.
  ASSERT_EQ(list.getCount(), 2);
  EXPECT_EQ(list.getStartOffset(0), MaxInt - 12);
  EXPECT_EQ(list.getStartOffset(1), MaxInt);
  EXPECT_EQ(list.fTextLen, MaxInt);
  EXPECT_EQ(list.fTrueLineCount, 2);
}

TEST(LoadTest, ProgressIsReportedEverySixteenParagraphsOnceTheDeadlinePassed) {
  UnicodeString text;
  // The last LF opens one more empty paragraph, 201 in all. A third report would fall due at 240,
  // past the end.
  for (int i = 0; i < 200; ++i) text += u"x\n";
  const std::string bytes = vptest::WideBytes(text);
  TReadOnlyMemoryStream stream(bytes.data(), bytes.size());
  TParagraphsList list;
  std::vector<Integer> counts;
  TNotifyEvent onProgress = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    // All 800 bytes fit into the first buffer, so the stream already stands at its end at the
    // first report, although only 80 paragraphs exist by then.
    EXPECT_EQ(list.fLoadPosition, Int64(bytes.size())) << "the stream position at the report";
    counts.push_back(list.getCount());
  };
  auto lineBreak = TvpsLineBreak(NoBreak);
  // 11 ms pass per look at the clock, looks come every 16 paragraphs: the deadline (start + 50)
  // passes at the fifth look, the next one (+50 from there) at the tenth.
  vptest::TTickingClock clock(11);
  TClockOverride useClock(&clock);
  list.LoadFromStream(&stream, false, 0, false, lineBreak, onProgress, 50);
  EXPECT_EQ(counts, (std::vector<Integer>{80, 160}));
}

// --- saving ---------------------------------------------------------------------------------

TEST(SaveTest, BreakStringsAndForms) {
  TParagraphsList list;
  vptest::Load(list, u"a\r\n\r\nb\x0141");
  struct Case { TvpsLineBreak lb; UnicodeString expected; };
  // The break kind is chosen by the caller at each save; the CR LF the text was loaded with plays
  // no part.
  for (const Case& c : {Case{psbCRLF, u"a\r\n\r\nb\x0141"}, Case{psbLFCR, u"a\n\r\n\rb\x0141"},
                       Case{psbCR, u"a\r\rb\x0141"}, Case{psbLF, u"a\n\nb\x0141"}}) {
    EXPECT_EQ(vptest::FromWideBytes(vptest::Save(list, false, c.lb)), c.expected) << int(c.lb);
    EXPECT_EQ(vptest::Save(list, true, c.lb), vptest::NarrowBytes(c.expected)) << int(c.lb);
  }
  EXPECT_EQ(vptest::Save(list, true, psbLF).back(), '\x41') << "U+0141 saves as its low byte";

  // Breaks are written between paragraphs, not after the last one. The empty last paragraph
  // therefore gives back the one trailing break and adds none.
  vptest::Load(list, u"end\r\n");
  EXPECT_EQ(vptest::FromWideBytes(vptest::Save(list, false, psbCRLF)), u"end\r\n");
}

// Two equal codes with only other codes between them cancel out before any visible character. In 2
// 1 2 x the two 2s go and 1 x remains; in 2 x 2 the x lies between them, so both stay.
TEST(SaveTest, StripCodesDropsCancellingPairsOnlyWithStaticFormat) {
  struct Case { UnicodeString text, saved; };
  const Case cases[] = {
      {u"\x02\x01\x02x", u"\x01x"},
      {u"\x02x\x02", u"\x02x\x02"},
      {u"\x02\x02", u""},
      {u"\x01\x02\x03\x01", u"\x02\x03"},
      {u"\x01\x02\x01\x02\x01y", u"\x01y"},
      {u"a\x15\x04\x15\x04\x15" u"b", u"a\x15" u"b"},
      {u"plain", u"plain"},
  };
  for (const auto& c : cases) {
    TParagraphsList list;
    LoadOptions o;
    o.StaticFormat = true;
    vptest::Load(list, c.text, o);
    EXPECT_EQ(vptest::FromWideBytes(vptest::Save(list, false, psbCRLF, true)), c.saved);
    EXPECT_EQ(vptest::ParString(list, 0), c.text) << "the paragraph itself is unchanged";
    // Now the codes are plain text, so the same save with stripping requested must return them
    // all.
    list.setStaticFormat(false);
    EXPECT_EQ(vptest::FromWideBytes(vptest::Save(list, false, psbCRLF, true)), c.text);
  }
}

TEST(SaveTest, StripMatchesPairByPairRemoval) {
  // The straightforward rule: at a code, look past other codes for the same code; remove both.
  auto reference = [](UnicodeString s) {
    for (std::size_t j = 0; j < s.size();) {
      if (!IsStyleCode(s[j])) { ++j; continue; }
      std::size_t k = j + 1;
      while (k < s.size() && IsStyleCode(s[k]) && s[k] != s[j]) ++k;
      if (k < s.size() && s[k] == s[j]) {
        // The later one is erased first so that j stays valid. j does not advance afterwards,
        // because the next character has moved into its place and may start another pair.
        s.erase(k, 1);
        s.erase(j, 1);
      } else {
        ++j;
      }
    }
    return s;
  };
  std::mt19937 rng(7);
  // No CR, LF or zero here, so each text loads as exactly one paragraph and the saved text can be
  // compared as a whole. The x and the space both end a run of codes.
  const Char alphabet[] = {1, 2, 3, 4, 21, u'x', u' '};
  TParagraphsList list;
  list.setStaticFormat(true);
  for (int round = 0; round < 300; ++round) {
    UnicodeString s;
    for (int n = int(rng() % 24); n > 0; --n) s.push_back(alphabet[rng() % 7]);
    LoadOptions o;
    o.StaticFormat = true;
    vptest::Load(list, s, o);
    ASSERT_EQ(vptest::FromWideBytes(vptest::Save(list, false, psbCRLF, true)), reference(s));
  }
}

TEST(SaveTest, DiscardTrailingSpacesAndProgress) {
  TParagraphsList list;
  vptest::Load(list, u"a \t\r\n \r\nb");
  EXPECT_EQ(vptest::FromWideBytes(vptest::Save(list, false, psbLF, false, true)), u"a\n\nb");

  // A report comes once more than the interval passed, after the paragraph and its break are
  // in the stream; the last one when all is written.
  std::vector<std::pair<Integer, Int64>> reports;
  TMemoryStream out;
  auto save = [&](Integer Interval) {
    reports.clear();
    out.Clear();
    list.SaveToStream(&out, false, false, false, psbLF,
                      [&](TObject* sender) {
                        EXPECT_EQ(sender, &list);
                        reports.emplace_back(list.fSavePosition, out.getSize());
                      },
                      Interval);
  };
  vptest::TTickingClock clock(11);
  TClockOverride useClock(&clock);
  save(10);
  // In wide form the paragraphs with their LF end at 8 and 12 bytes and the last one, without a
  // break, at 14. The position is the index of the paragraph just written, and the final report
  // gives the count, 3.
  EXPECT_EQ(reports, (std::vector<std::pair<Integer, Int64>>{{0, 8}, {1, 12}, {2, 14}, {3, 14}}));
  save(11);  // exactly the interval is not more than it
  // After the first paragraph 11 ms have passed, which is not enough; after the second it is 22.
  // Counting then starts anew, so the third is not due, but the final report comes regardless of
  // the time.
  EXPECT_EQ(reports, (std::vector<std::pair<Integer, Int64>>{{1, 12}, {3, 14}}));
}

TEST(SaveTest, AShortWriteRaises) {
  TParagraphsList list;
  vptest::Load(list, u"abcdef\r\nghi");
  for (bool ascii : {false, true}) {
    vptest::TFaultyStream sink("");
    // Less than even the byte form needs, which is 11 bytes.
    sink.WriteLimit = 5;
    EXPECT_THROW(list.SaveToStream(&sink, ascii, false, false, psbCRLF, nullptr, 0), EWriteError);
  }
}

TEST(LoadSaveTest, RandomTextsRoundTrip) {
  std::mt19937 rng(11);
  // No zero, as it would end the text early. The unpaired surrogate and U+4E2D do not survive the
  // byte form, so the round trip uses wide bytes only.
  const Char alphabet[] = {u'a', u'b', u' ', u'\t', 13, 10, 2, 0x4E2D, 0xD83D};
  for (int round = 0; round < 200; ++round) {
    UnicodeString s;
    for (int n = int(rng() % 200); n > 0; --n) s.push_back(alphabet[rng() % 9]);
    TParagraphsList list;
    vptest::Load(list, s);
    CheckStoreIntegrity(list);
    // Paragraphs are compared instead of raw text, because the random input mixes break kinds
    // while a save writes a single kind.
    const auto paragraphs = vptest::Paragraphs(list);
    TParagraphsList again;
    vptest::LoadBytes(again, vptest::Save(list, false, psbCRLF));
    ASSERT_EQ(vptest::Paragraphs(again), paragraphs);
    vptest::LoadBytes(again, vptest::Save(list, false, psbLF));
    ASSERT_EQ(vptest::Paragraphs(again), paragraphs);
  }
}

TEST(SaveTest, SavesParagraphsThatHaveNoText) {
  // A new editor's paragraph and an emptied paragraph with its own buffer hold no text pointer
  // at all; saving them writes just the breaks.
  TParagraphsList list;
  vptest::InitEmpty(list);
  list.Add(ParInfo{});
  MakeOwnTextBuffer(&list, 1, nullptr);
  // The bookkeeping is filled in by hand as a load of a single break would leave it: two empty
  // paragraphs, the second starting at 2, one line each. The integrity check below depends on
  // these values agreeing.
  list.fTextLen = 2;
  list.fTrueLineCount = list.fVisibleLineCount = 2;
  list.setStartOffset(1, 2);
  list.setStartLine(1, 1);
  ASSERT_NO_THROW(CheckStoreIntegrity(list));
  EXPECT_EQ(vptest::Save(list, false, psbLFCR), vptest::WideBytes(u"\n\r"));
  EXPECT_EQ(vptest::Save(list, true, psbCR), "\r");
}

TEST(SaveTest, SaveProgressSpacingCountsFromTheEndOfTheHandler) {
  // A handler slower than the interval must not be called again for the very next paragraph.
  TParagraphsList list;
  UnicodeString text;
  for (int i = 0; i < 200; ++i) text += u"x\n";
  vptest::Load(list, text);
  vptest::TTickingClock clock(1);
  TClockOverride useClock(&clock);
  std::vector<Integer> reports;
  TMemoryStream out;
  list.SaveToStream(&out, false, false, false, psbLF,
                    [&](TObject*) {
                      reports.push_back(list.fSavePosition);
                      // The handler takes 100 ms against an interval of 25. If time were counted
                      // from before the call, the next paragraph would already be due.
                      clock.Sleep(100);
                    },
                    25);
  // At least three are needed so that the loop below has one gap to compare.
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.back(), list.getCount());
  Integer closest = MaxInt;
  // The last report is left out because it comes when all is written, however soon after the one
  // before.
  for (std::size_t k = 1; k + 1 < reports.size(); ++k)
    closest = std::min(closest, reports[k] - reports[k - 1]);
  EXPECT_GE(closest, 2) << "paragraphs between two reports";
}

}  // namespace
