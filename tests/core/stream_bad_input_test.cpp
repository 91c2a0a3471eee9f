// Hostile byte streams: random and adversarial input loaded in both forms, compared with a plain
// character-by-character reading of the load rules, checked for store invariants, then saved and
// loaded again.
#include <gtest/gtest.h>

#include <random>

#include "support/StoreTestSupport.h"

using namespace vp;
using vptest::LoadOptions;
using WideTexts = std::vector<UnicodeString>;

namespace {

constexpr int NoBreak = 99;

// What a load must give: paragraphs, their start styles, the last break and how many input
// characters were consumed before a NUL ended the text (-1 when none did).
struct Expected {
  WideTexts paragraphs;
  std::vector<TVexaFontStyles> startStyles;
  int lineBreak = NoBreak;
  Int64 endedAt = -1;
};

Expected ReadByTheRules(const UnicodeString& input, const LoadOptions& o) {
  Expected e;
  UnicodeString current;
  TVexaFontStyles style, startStyle;
  Char previousBreak = 0;
  auto close = [&] {
    if (o.DiscardTrailingSpaces)
      while (!current.empty() && (current.back() == u' ' || current.back() == u'\t')) current.pop_back();
    e.paragraphs.push_back(current);
    e.startStyles.push_back(startStyle);
    current.clear();
    startStyle = style;
  };
  for (std::size_t i = 0; i < input.size(); ++i) {
    Char c = input[i];
    if (c == 0) {
      if (o.NullReplacement == 0) {
        e.endedAt = Int64(i);
        break;
      }
      c = o.NullReplacement;
    }
    if (c == CR || c == LF) {
      if (previousBreak != 0 && previousBreak != c) {
        e.lineBreak = previousBreak == CR ? psbCRLF : psbLFCR;
        previousBreak = 0;
        continue;
      }
      e.lineBreak = c == LF ? psbLF : psbCR;
      close();
      previousBreak = c;
      continue;
    }
    if (o.StaticFormat) XORStyleCode(style, c);
    previousBreak = 0;
    current.push_back(c);
  }
  close();
  return e;
}

// The characters a stream of these bytes holds in the given form (an odd last byte is no
// character).
UnicodeString Characters(const std::string& bytes, bool ascii) {
  if (!ascii) return vptest::FromWideBytes(bytes);
  UnicodeString out;
  for (char b : bytes) out.push_back(Char(Byte(b)));
  return out;
}

UnicodeString Join(const WideTexts& paragraphs, const UnicodeString& lineBreak) {
  UnicodeString out;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) out += lineBreak;
    out += paragraphs[i];
  }
  return out;
}

// Loads Stream (its position is where the text starts) and checks the list against the rules
// and the store invariants.
void LoadAndCheck(TParagraphsList& list, TStream& stream, const UnicodeString& characters,
                  const LoadOptions& o, const std::string& what) {
  SCOPED_TRACE(what);
  const Int64 start = stream.getPosition();
  const Expected e = ReadByTheRules(characters, o);
  list.CleanUp();
  list.setStaticFormat(o.StaticFormat);
  auto lineBreak = TvpsLineBreak(NoBreak);
  list.LoadFromStream(&stream, o.Ascii, o.NullReplacement, o.DiscardTrailingSpaces, lineBreak,
                      nullptr, 0);
  ASSERT_NO_THROW(CheckStoreIntegrity(list));
  ASSERT_EQ(vptest::Paragraphs(list), e.paragraphs);
  EXPECT_EQ(int(lineBreak), e.lineBreak);
  if (e.endedAt >= 0) {
    EXPECT_EQ(stream.getPosition(), start + e.endedAt * (o.Ascii ? 1 : 2)) << "stands at the NUL";
  }
  for (Integer i = 0; i < list.getCount(); ++i) {
    const ParInfo& par = *list.getParPointers(i);
    ASSERT_EQ(GetStartAttrib(par), e.startStyles[std::size_t(i)]) << "paragraph " << i;
    ASSERT_EQ(HasExtra(par), GetParLength(par) > 65534 || !e.startStyles[std::size_t(i)].empty())
        << "paragraph " << i;
    ASSERT_FALSE(par.ParState.contains(vppOwnTextBuffer));
  }
  EXPECT_EQ(list.fTrueLineCount, list.getCount());
  EXPECT_EQ(list.fUpdateStopPar, list.getCount());
}

// Saves in both forms with the given break, loads each back in the same form and compares.
void SaveAndReload(TParagraphsList& list, TvpsLineBreak lineBreak, const std::string& what) {
  SCOPED_TRACE(what);
  static const UnicodeString breaks[] = {u"\r\n", u"\n\r", u"\r", u"\n"};
  const WideTexts paragraphs = vptest::Paragraphs(list);
  const UnicodeString joined = Join(paragraphs, breaks[lineBreak]);
  for (bool ascii : {false, true}) {
    const std::string saved = vptest::Save(list, ascii, lineBreak);
    ASSERT_EQ(saved, ascii ? vptest::NarrowBytes(joined) : vptest::WideBytes(joined));
    // A wide text saved as bytes keeps low bytes only, which may themselves be breaks or NULs.
    TReadOnlyMemoryStream stream(saved.data(), saved.size());
    TParagraphsList again;
    LoadOptions o;
    o.Ascii = ascii;
    LoadAndCheck(again, stream, Characters(saved, ascii), o, ascii ? "reloaded bytes" : "reloaded");
    if (!ascii) {
      EXPECT_EQ(vptest::Paragraphs(again), paragraphs);
    }
  }
}

// Random text made of pieces that hit the loader's seams: breaks in every combination, NULs,
// style and other control codes, lone surrogates, blanks, and runs that end at, near or far past
// the edge of the 65500-character load block.
UnicodeString HostileText(std::mt19937& rng, bool ascii) {
  static const Char wideAlphabet[] = {CR, LF, 1, 2, 3, 4, 21, 5, 9, 27, 127, u' ', u'a',
                                      0xFF, 0x100, 0x0D0A, 0xD800, 0xDBFF, 0xDC00, 0xDFFF,
                                      0xFEFF, 0xFFFE, 0xFFFF};
  static const Char byteAlphabet[] = {CR, LF, 1, 2, 3, 4, 21, 5, 9, 27, 127, u' ', u'a', 0x80, 0xFF};
  const Char* alphabet = ascii ? byteAlphabet : wideAlphabet;
  const std::size_t size = ascii ? std::size(byteAlphabet) : std::size(wideAlphabet);
  auto run = [&](std::size_t n) { return UnicodeString(n, rng() % 2 ? u'x' : u' '); };
  UnicodeString s;
  for (int pieces = int(rng() % 12); pieces > 0; --pieces) {
    switch (rng() % 16) {
      case 0:
      case 1:
        s += run(65490 + rng() % 20);
        break;
      case 2:  // a line that needs several refills
        if (rng() % 3 == 0) s += run(100000 + rng() % 100000);
        break;
      case 3:
        s.push_back(0);
        break;
      default:
        for (int n = int(rng() % 40); n > 0; --n) s.push_back(alphabet[rng() % size]);
    }
  }
  return s;
}

TEST(StreamBadInputTest, HostileTextsLoadByTheRulesAndRoundTrip) {
  std::mt19937 rng(20240611);
  const Char replacements[] = {0, 0, u'?', CR, LF, 2, u' '};
  for (int round = 0; round < 40; ++round) {
    LoadOptions o;
    o.Ascii = rng() % 2;
    o.NullReplacement = replacements[rng() % std::size(replacements)];
    o.DiscardTrailingSpaces = rng() % 2;
    o.StaticFormat = rng() % 2;
    const UnicodeString text = HostileText(rng, o.Ascii);
    std::string bytes = o.Ascii ? vptest::NarrowBytes(text) : vptest::WideBytes(text);
    if (!o.Ascii && rng() % 3 == 0) bytes.push_back(char(rng()));  // an odd byte count
    const std::string what = "round " + std::to_string(round);

    // Read from a position inside the stream: what lies before it is no part of the text.
    const std::string prefix(std::size_t(rng() % 3), '\x0A');
    const std::string all = prefix + bytes;
    TReadOnlyMemoryStream stream(all.data(), all.size());
    stream.setPosition(Int64(prefix.size()));
    TParagraphsList list;
    LoadAndCheck(list, stream, Characters(bytes, o.Ascii), o, what);
    if (HasFailure()) return;
    SaveAndReload(list, TvpsLineBreak(rng() % 4), what);
    if (HasFailure()) return;
  }
}

TEST(StreamBadInputTest, BreaksAndNulsAtTheEdgeOfTheFirstBlock) {
  // The first block holds 65500 characters: these land on both sides of its end, then the
  // paragraph after them is short or needs a refill of its own.
  const UnicodeString seams[] = {u"\r\n", u"\n\r", u"\r\r", UnicodeString(u"\r\0\n", 3),
                                 UnicodeString(u"\0\n", 2)};
  for (Integer before : {65498, 65499, 65500})
    for (const UnicodeString& seam : seams)
      for (std::size_t after : {1, 70000})
        for (bool ascii : {false, true})
          for (Char replacement : {Char(0), LF}) {
            const UnicodeString text =
                UnicodeString(std::size_t(before), u'a') + seam + UnicodeString(after, u'z');
            LoadOptions o;
            o.Ascii = ascii;
            o.NullReplacement = replacement;
            const std::string bytes = ascii ? vptest::NarrowBytes(text) : vptest::WideBytes(text);
            TReadOnlyMemoryStream stream(bytes.data(), bytes.size());
            TParagraphsList list;
            LoadAndCheck(list, stream, text, o,
                         std::to_string(before) + " then seam " + std::to_string(&seam - seams) +
                             ", " + std::to_string(after) + (ascii ? " bytes" : " wide") +
                             (replacement ? ", NUL is LF" : ""));
            if (HasFailure()) return;
          }
}

TEST(StreamBadInputTest, RandomBytesAndShortStreams) {
  // Arbitrary bytes, and streams that stop delivering before their announced size: the text is
  // what was delivered (in wide form, whole characters of it).
  std::mt19937 rng(977);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(std::size_t(rng() % 300), '\0');
    for (char& b : bytes) b = char(rng() % 4 == 0 ? "\0\r\n\x02"[rng() % 4] : rng());
    LoadOptions o;
    o.Ascii = rng() % 2;
    o.NullReplacement = rng() % 2 ? Char(0) : Char(u'\xFFFD');
    o.StaticFormat = true;
    vptest::TFaultyStream stream(bytes);
    stream.DeliverBytes = rng() % 2 ? Int64(rng() % (bytes.size() + 1)) : -1;
    const std::string delivered =
        stream.DeliverBytes < 0 ? bytes : bytes.substr(0, std::size_t(stream.DeliverBytes));
    TParagraphsList list;
    LoadAndCheck(list, stream, Characters(delivered, o.Ascii), o, "round " + std::to_string(round));
    if (HasFailure()) return;
    SaveAndReload(list, TvpsLineBreak(rng() % 4), "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

}  // namespace
