// Loading bytes into the store against a plain model of the load rules, the store's invariants
// after it, and saving against a model of the bytes a save writes; reloading what was saved
// gives the paragraphs back.
//
// Input: a flag byte (byte form, trailing blanks dropped, static styles, long repeated runs,
// progress reports, and the save's byte form, blank dropping and code stripping), a byte of
// NUL replacement, line break and stream prefix, then the stream's bytes (or runs of them).
#include <cstdint>
#include <string>
#include <vector>

#include "support/Editor.h"
#include "support/FuzzInput.h"

using namespace vp;
using namespace vpfuzz;

namespace {

constexpr int NoBreak = 99;

struct TLoadOptions {
  bool Ascii = false;
  Char NullReplacement = 0;
  bool DiscardTrailingSpaces = false;
  bool StaticFormat = false;
};

struct TModelLoad {
  std::vector<UnicodeString> Pars;
  std::vector<TVexaFontStyles> StartStyles;
  int LineBreak = NoBreak;
  bool EndedAtNul = false;
  std::size_t Consumed = 0;  // characters before the NUL that ended the text
};

bool IsBlank(Char c) { return c == u' ' || c == u'\t'; }

void TrimBlanks(UnicodeString& s) {
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
}

TModelLoad ModelLoad(const std::string& Bytes, const TLoadOptions& O) {
  std::vector<Char> units;
  if (O.Ascii) {
    for (unsigned char b : Bytes) units.push_back(b);
  } else {
    for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2)
      units.push_back(Char(std::uint8_t(Bytes[i]) | (std::uint8_t(Bytes[i + 1]) << 8)));
  }
  TModelLoad m;
  UnicodeString cur;
  TVexaFontStyles style, startStyle;
  Char previous = 0;  // the break character the current paragraph directly follows
  auto finish = [&] {
    if (O.DiscardTrailingSpaces) TrimBlanks(cur);
    m.Pars.push_back(cur);
    m.StartStyles.push_back(startStyle);
    cur.clear();
    startStyle = style;
  };
  for (std::size_t i = 0; i < units.size(); ++i) {
    Char c = units[i];
    if (c == 0) {
      if (O.NullReplacement == 0) {
        m.EndedAtNul = true;
        m.Consumed = i;
        break;
      }
      c = O.NullReplacement;
    }
    if (c == 13 || c == 10) {
      if (cur.empty() && previous != 0 && previous != c) {
        m.LineBreak = c == 10 ? psbCRLF : psbLFCR;
        previous = 0;
        continue;
      }
      m.LineBreak = c == 10 ? psbLF : psbCR;
      previous = c;
      finish();
      continue;
    }
    previous = 0;
    if (O.StaticFormat) XORStyleCode(style, c);
    cur += c;
  }
  finish();
  return m;
}

// Cancelling pairs of style codes removed, as a save with code stripping does.
UnicodeString StripPairs(UnicodeString s) {
  std::size_t j = 0;
  while (j < s.size()) {
    const Char c = s[j];
    if (!IsStyleCode(c)) {
      ++j;
      continue;
    }
    std::size_t k = j + 1;
    while (k < s.size() && IsStyleCode(s[k]) && s[k] != c) ++k;
    if (k < s.size() && s[k] == c) {
      s.erase(k, 1);
      s.erase(j, 1);
    } else {
      ++j;
    }
  }
  return s;
}

struct TSaveOptions {
  bool Ascii = false;
  bool StripCodes = false;
  bool DiscardTrailingSpaces = false;
  TvpsLineBreak LineBreak = psbCRLF;
};

std::string ModelSave(const std::vector<UnicodeString>& Pars, const TSaveOptions& O,
                      bool StaticFormat) {
  static const char16_t* const breaks[] = {u"\r\n", u"\n\r", u"\r", u"\n"};
  std::string out;
  auto put = [&](const UnicodeString& s) {
    for (Char c : s) {
      out.push_back(char(c & 0xFF));
      if (!O.Ascii) out.push_back(char(c >> 8));
    }
  };
  for (std::size_t i = 0; i < Pars.size(); ++i) {
    UnicodeString s = Pars[i];
    if (O.StripCodes && StaticFormat) s = StripPairs(s);
    if (O.DiscardTrailingSpaces) TrimBlanks(s);
    put(s);
    if (i + 1 < Pars.size()) put(breaks[O.LineBreak]);
  }
  return out;
}

// A clock that moves on each time it is read, so that load progress reports come due.
class TTickingClock : public IClock {
 public:
  UInt64 NowMs() override { return fNow += 7; }
  void Sleep(Cardinal Milliseconds) override { fNow += Milliseconds; }

 private:
  UInt64 fNow = 1000;
};

// Loads Bytes (after Prefix bytes the load must not read) into List and checks it against the
// model; returns the model.
TModelLoad LoadAndCheck(TParagraphsList& List, const std::string& Prefix, const std::string& Bytes,
                        const TLoadOptions& O, bool Progress, const char* Step) {
  const std::string where = Step;
  const std::string all = Prefix + Bytes;
  TReadOnlyMemoryStream stream(all.data(), all.size());
  stream.setPosition(Int64(Prefix.size()));
  List.CleanUp();
  List.setStaticFormat(O.StaticFormat);
  auto lineBreak = TvpsLineBreak(NoBreak);
  TNotifyEvent onProgress;
  Integer reports = 0;
  if (Progress)
    onProgress = [&](TObject* Sender) {
      FUZZ_CHECK(Sender == &List, where + ": progress sender is not the list");
      FUZZ_CHECK(List.fLoadPosition >= Int64(Prefix.size()) && List.fLoadPosition <= Int64(all.size()),
            where + ": load position " + std::to_string(List.fLoadPosition) + " outside the stream");
      FUZZ_CHECK(List.getCount() % 16 == 0, where + ": progress after " +
                                           std::to_string(List.getCount()) + " paragraphs");
      ++reports;
    };
  List.LoadFromStream(&stream, O.Ascii, O.NullReplacement, O.DiscardTrailingSpaces, lineBreak,
                      onProgress, 5);

  const TModelLoad m = ModelLoad(Bytes, O);
  const std::vector<UnicodeString> got = Paragraphs(List);
  const std::string diff = FirstDifference(got, m.Pars);
  FUZZ_CHECK(diff.empty(), where + ": " + diff);
  FUZZ_CHECK(int(lineBreak) == m.LineBreak, where + ": line break " + std::to_string(int(lineBreak)) +
                                           ", expected " + std::to_string(m.LineBreak));
  Int64 textLen = 2 * (Int64(m.Pars.size()) - 1);
  for (const UnicodeString& p : m.Pars) textLen += Int64(p.size());
  FUZZ_CHECK(List.fTextLen == textLen, where + ": text length " + std::to_string(List.fTextLen) +
                                      ", expected " + std::to_string(textLen));
  const Integer count = List.getCount();
  Integer offset = 0;
  for (Integer i = 0; i < count; ++i) {
    const ParInfo& par = *List.getParPointers(i);
    const std::string at = where + ": paragraph " + std::to_string(i);
    FUZZ_CHECK(List.getStartLine(i) == i, at + " starts at line " + std::to_string(List.getStartLine(i)));
    FUZZ_CHECK(List.getStartOffset(i) == offset,
               at + " starts at offset " + std::to_string(List.getStartOffset(i)));
    FUZZ_CHECK(!par.ParState.contains(vppOwnTextBuffer), at + " has a buffer of its own");
    FUZZ_CHECK(GetStartAttrib(par) == m.StartStyles[std::size_t(i)],
          at + " starts with style " + std::to_string(GetStartAttrib(par).toInt()) + ", expected " +
              std::to_string(m.StartStyles[std::size_t(i)].toInt()));
    const LineInfo line = GetFirstLine(par);
    const Integer len = GetParLength(par);
    FUZZ_CHECK(GetLineCount(par) == 1 && line.Start == 0 && line.Stop == len && line.JustifyStart == len,
          at + ": its one line does not span it");
    offset += len + 2;
  }
  FUZZ_CHECK(!List.fModified && List.fModStartPar == 0 && List.fModStartLine == 0 &&
            List.fModStopPar == count - 1 && List.fModLinesOffset == 0 &&
            List.fLastStartStopParsed == -1 && List.fUpdateStartPar == 0 &&
            List.fUpdateStopPar == count && List.fTrueLineCount == count &&
            List.fVisibleLineCount == count,
        where + ": bookkeeping after the load");
  if (m.EndedAtNul) {
    const Int64 at = Int64(Prefix.size()) + Int64(m.Consumed) * (O.Ascii ? 1 : 2);
    FUZZ_CHECK(stream.getPosition() == at, where + ": stream at " + std::to_string(stream.getPosition()) +
                                          " after a NUL, expected " + std::to_string(at));
  }
  if (Progress && count >= 16 * 40) FUZZ_CHECK(reports > 0, where + ": no progress report");
  CheckStore(List, where);
  return m;
}

std::string Body(TFuzzInput& In, bool Runs) {
  if (!Runs) return In.Rest();
  // Runs of repeated bytes reach the long paragraphs and buffer refills from small inputs.
  constexpr std::size_t Cap = 300000;
  std::string out;
  while (!In.Empty() && out.size() < Cap) {
    const std::size_t len = In.Byte();
    const std::size_t repeat = 1 + In.Word() % 512;
    const std::string piece = In.Bytes(len);
    for (std::size_t r = 0; r < repeat && out.size() < Cap; ++r) out += piece;
  }
  if (out.size() > Cap) out.resize(Cap);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TEditorHost host;
  static TTickingClock clock;
  TClockOverride useClock(&clock);
  TFuzzInput in(Data, Size);
  const std::uint8_t flags = in.Byte();
  const std::uint8_t more = in.Byte();
  static const Char replacements[] = {0, u'?', u' ', u'\t', 0xFFFD, u'x'};
  TLoadOptions load;
  load.Ascii = (flags & 1) != 0;
  load.DiscardTrailingSpaces = (flags & 2) != 0;
  load.StaticFormat = (flags & 4) != 0;
  load.NullReplacement = replacements[(more & 7) % 6];
  const bool progress = (flags & 16) != 0;
  TSaveOptions save;
  save.Ascii = (flags & 32) != 0;
  save.DiscardTrailingSpaces = (flags & 64) != 0;
  save.StripCodes = (flags & 128) != 0;
  save.LineBreak = TvpsLineBreak((more >> 3) & 3);
  const std::string prefix((more >> 5) & 3, '\r');
  const std::string body = Body(in, (flags & 8) != 0);

  // Into the editor's own store, so that its check runs on what a load leaves.
  TParagraphsList& list = host.Pars();
  const TModelLoad m = LoadAndCheck(list, prefix, body, load, progress, "load");
  host.ForgetNavigators();
  host.CheckIntegrity("load");

  TMemoryStream out;
  list.SaveToStream(&out, save.Ascii, save.StripCodes, save.DiscardTrailingSpaces, save.LineBreak,
                    nullptr, 0);
  const std::string saved(static_cast<const char*>(out.getMemory()), std::size_t(out.getSize()));
  const std::string expected = ModelSave(m.Pars, save, load.StaticFormat);
  if (saved != expected) {
    std::size_t at = 0;
    while (at < saved.size() && at < expected.size() && saved[at] == expected[at]) ++at;
    Fail("save: " + std::to_string(saved.size()) + " bytes, expected " +
         std::to_string(expected.size()) + ", first difference at byte " + std::to_string(at));
  }
  FUZZ_CHECK(list.fSavePosition == list.getCount(), "save: save position at the end");
  CheckStore(list, "after the save");

  // What was saved loads back as the model says; in the wide form without stripping that is
  // the paragraphs themselves.
  TParagraphsList again;
  TLoadOptions back;
  back.Ascii = save.Ascii;
  back.StaticFormat = load.StaticFormat;
  const TModelLoad reloaded = LoadAndCheck(again, "", saved, back, false, "reload");
  if (!save.Ascii && !(save.StripCodes && load.StaticFormat)) {
    std::vector<UnicodeString> want = m.Pars;
    if (save.DiscardTrailingSpaces)
      for (UnicodeString& p : want) TrimBlanks(p);
    const std::string diff = FirstDifference(reloaded.Pars, want);
    FUZZ_CHECK(diff.empty(), "reload: " + diff);
  }
  return 0;
}
