// Highlighting after edits against highlighting from scratch: keywords and sections decoded
// from the bytes, a text of their keys, and edits parsed again the way the text-change pipeline
// does it, the rest left to the lazy drivers. At the moments the bytes choose, and at the end,
// the text is parsed to its end and every paragraph's codes must equal those of a fresh editor
// that loaded the same text and parsed it whole. The store's invariants hold after every edit.
//
// Input: a flag byte, the section and keyword definitions, the text, then the edits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Editor.h"
#include "support/FuzzInput.h"
#include "support/HighlightCodes.h"
#include "core/TextReplace.h"

using namespace vp;
using namespace vpfuzz;

namespace {

constexpr TColor NoColour = 0x1FFFFFFF;

const char16_t LoneSurrogate[] = {0xD800, 0};
// Keys and text are made of the same pieces, so that keys are met everywhere.
const char16_t* const Keys[] = {u"/*", u"*/", u"//", u"\"", u"'", u"<<", u"|", u";", u"int",
                                u"for", u"if", u"in", u"begin", u"end", u"x", u"ab", u"a",
                                u"b", u" ", u".", u"*", u"/", u"<", u"intfor", u"e"};
const char16_t* const Tokens[] = {u"/*",  u"*/",   u"//",  u"\"",   u"'",      u"<<",    u"|",
                                  u";",   u"int",  u"for", u"FoR",  u"if",     u"in",    u"begin",
                                  u"END", u"end",  u" ",   u" ",    u"x",      u"ab",    u"\r\n",
                                  u"\r\n", u"\t",  u".",   u"*",    u"/",      u"<",     u"Begin",
                                  u"\x02", LoneSurrogate, u"intfor", u"\r",    u"\n",    u"a",
                                  u"b",   u"e"};

UnicodeString Key(TFuzzInput& In) {
  const std::uint8_t b = In.Byte();
  if (b & 0x80) return In.Pick(Keys);
  UnicodeString k;  // a few pieces run together, or nothing at all
  for (int n = b % 4; n > 0; --n) k += In.Pick(Keys);
  return k;
}

struct TSection {
  UnicodeString Start, Stop;
  TWordOptions Options;
  TVexaFontStyles Style;
  Integer Context;
  bool EndAtPar;
};
struct TKeyword {
  UnicodeString Word;
  TWordOptions Options;
  TVexaFontStyles Style;
  Integer Context;
};

struct TConfig {
  std::vector<TSection> Sections;
  std::vector<TKeyword> Keywords;
  bool ResetKeywords = false;
  TvpUpperCase UpperCase = vpuAscii;

  void Apply(TVexapad& Vpad) const {
    Vpad.setUpperCaseType(UpperCase);
    TStartStopKeyList& s = *Vpad.getStartStopKeys();
    for (const TSection& d : Sections)
      s.AddStartStopKey(d.Start, d.Stop, d.Options, d.Style, d.Context, 0, NoColour, NoColour,
                        d.EndAtPar);
    TKeywordList& k = *Vpad.getKeywords();
    for (const TKeyword& w : Keywords)
      k.AddKeyWord(w.Word, w.Options, w.Style, w.Context, 0, NoColour, NoColour);
    k.setResetKeywords(ResetKeywords);
  }
};

TConfig Decode(TFuzzInput& In) {
  TConfig c;
  const std::uint8_t flags = In.Byte();
  c.ResetKeywords = (flags & 1) != 0;
  c.UpperCase = (flags & 2) != 0 ? vpuAnsi : vpuAscii;
  for (int n = In.Int(0, 7); n > 0; --n) {
    TSection d;
    d.Start = Key(In);
    d.Stop = Key(In);
    const std::uint8_t o = In.Byte();
    d.Options = TWordOptions::fromInt(o & 0x1F);
    d.EndAtPar = (o & 0x20) != 0;
    d.Style = TVexaFontStyles::fromInt(In.Byte() & 0x3F);
    d.Context = In.Int(0, 9);
    c.Sections.push_back(d);
  }
  for (int n = In.Int(0, 9); n > 0; --n) {
    TKeyword w;
    w.Word = Key(In);
    w.Options = TWordOptions::fromInt(In.Byte() & 0x1F);
    w.Style = TVexaFontStyles::fromInt(In.Byte() & 0x3F);
    w.Context = In.Int(0, 9);
    c.Keywords.push_back(w);
  }
  return c;
}

UnicodeString RandomText(TFuzzInput& In, int TokenCount) {
  UnicodeString text;
  for (int i = 0; i < TokenCount; ++i) text += In.Pick(Tokens);
  return text;
}

class THighlightHost : public TEditorHost {
 public:
  explicit THighlightHost(const TConfig& Config) { Config.Apply(*Memo); }
  // The text unparsed, one display line per paragraph.
  void Load(const UnicodeString& Text) {
    LoadText(Text);
    RecountLines();
  }
  // Sections of every paragraph in order, then keywords of every paragraph.
  void ParseAll() {
    Pars().fUpdateStartPar = 0;
    Memo->DoDynParse(0, Pars().getCount() - 1, false);
  }
};

// With VEXAPAD_FUZZ_SKIP_STARTKLEN set the start key lengths are not compared: a way to look
// past differences in key lengths for others.
std::string Difference(const DynInfoRec& A, const DynInfoRec& B, bool WithOffset) {
  static const bool skip = std::getenv("VEXAPAD_FUZZ_SKIP_STARTKLEN") != nullptr;
  if (!skip) return CodeDifference(A, B, WithOffset);
  DynInfoRec a = A, b = B;
  a.StartKlen = b.StartKlen = 0;
  return CodeDifference(a, b, WithOffset);
}

// Fresh is an editor of the same definitions that has only ever loaded texts and parsed them
// whole.
void CompareWithScratch(THighlightHost& Host, THighlightHost& Fresh, const std::string& Where) {
  TParagraphsList& pars = Host.Pars();
  Host.Memo->ParseStartStopNow(pars.getCount() - 1);
  ApplyMissingKeywords(*Host.Memo, 0, pars.getCount() - 1);
  Host.CheckIntegrity(Where + ", parsed to the end");

  THighlightHost& fresh = Fresh;
  fresh.Load(WholeText(pars));
  fresh.ParseAll();
  FUZZ_CHECK(fresh.Pars().getCount() == pars.getCount(), Where + ": paragraph counts differ");
  for (Integer p = 0; p < pars.getCount(); ++p) {
    const ParInfo& a = Host.Par(p);
    const ParInfo& b = fresh.Par(p);
    const std::string at = Where + ": paragraph " + std::to_string(p) + " \"" +
                           Show(ParString(a)) + "\"";
    FUZZ_CHECK(Codes(a) == Codes(b), at + ": codes " + Codes(a) + ", from scratch " + Codes(b));
    for (Integer i = 0; i < GetDynCount(a); ++i) {
      const std::string field = Difference(CodeAt(a, i), CodeAt(b, i), true);
      FUZZ_CHECK(field.empty(), at + ": code " + std::to_string(i) + " of " + Codes(a) +
                                    " differs in " + field);
    }
    const std::string field = Difference(*GetStartDynAttrib(a), *GetStartDynAttrib(b), false);
    FUZZ_CHECK(field.empty(), at + ": carried-in attribute differs in " + field);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput in(Data, Size);
  const TConfig config = Decode(in);
  if (Tracing()) {
    Trace("upper case " + std::to_string(config.UpperCase) + ", reset keywords " +
          std::to_string(config.ResetKeywords));
    for (const TSection& d : config.Sections)
      Trace("section \"" + Show(d.Start) + "\" .. \"" + Show(d.Stop) + "\" options " +
            std::to_string(d.Options.toInt()) + " style " + std::to_string(d.Style.toInt()) +
            " context " + std::to_string(d.Context) + (d.EndAtPar ? " ends at paragraph" : ""));
    for (const TKeyword& w : config.Keywords)
      Trace("keyword \"" + Show(w.Word) + "\" options " + std::to_string(w.Options.toInt()) +
            " style " + std::to_string(w.Style.toInt()) + " context " + std::to_string(w.Context));
  }
  THighlightHost host(config);
  THighlightHost fresh(config);
  const Integer visible = in.Int(0, 4);  // paragraphs after the edited one on screen
  const UnicodeString start = RandomText(in, in.Int(0, 200));
  Trace("visible " + std::to_string(visible) + ", text \"" + Show(start, 100000) + "\"");
  host.Load(start);
  host.ParseAll();
  host.CheckIntegrity("parsed");
  TParagraphsList& pars = host.Pars();
  for (int step = 0; step < 120 && !in.Empty(); ++step) {
    const std::string where = "step " + std::to_string(step);
    const Integer textLen = pars.fTextLen;
    Integer pos = in.Int(0, textLen);
    Integer len = std::min<Integer>(in.Int(0, 8), textLen - pos);
    {
      // A selection never ends between the CR and the LF of a break.
      TVexaNavigator probe(host.Memo.get());
      probe.setPos(pos);
      if (probe.getParOffset() > GetParLength(*probe.getPar())) --pos;
      probe.setPos(pos + len);
      if (probe.getParOffset() > GetParLength(*probe.getPar())) --len;
    }
    const std::uint8_t how = in.Byte();
    const UnicodeString text = RandomText(in, how & 3);
    Trace(where + ": replace " + std::to_string(pos) + "+" + std::to_string(std::max<Integer>(len, 0)) +
          " by \"" + Show(text) + "\"" + ((how & 4) ? " locked" : "") +
          ((how & 0x18) == 0x18 ? ", then compare" : ""));
    ReplaceAndReparse(*host.Memo, pos, std::max<Integer>(len, 0), text, visible, (how & 4) != 0);
    host.CheckIntegrity(where + ": replacing " + std::to_string(pos) + "+" + std::to_string(len) +
                        " by \"" + Show(text) + "\"");
    if ((how & 0x18) == 0x18) CompareWithScratch(host, fresh, where);
  }
  CompareWithScratch(host, fresh, "at the end");
  return 0;
}
