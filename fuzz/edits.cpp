// Edit sequences on the store against a plain string model: replacements through the store's
// insertion (breaks of every kind, style codes, surrogates, blank trimming, style balancing),
// attribute codes laid on the text, wrapped paragraphs, and collapsible blocks made, collapsed,
// expanded and removed. After every step the text, the codes, the two navigators of the edit
// and every invariant of the store must hold.
//
// Input: a flag byte (static styles, start text, word wrap, small chunks), then one operation
// per few bytes.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/Editor.h"
#include "tests/core/support/TextModel.h"
#include "support/FuzzInput.h"

using namespace vp;
using namespace vpfuzz;

namespace {


// Codes at one position may come in either order.
using TCodeSet = std::multiset<std::pair<Integer, Integer>>;

// Each code is keyed by its offset in the whole text, the paragraph's start plus its offset
// inside, so the set compares directly with the model's codes. A code at offset 2 of a paragraph
// that starts at 9 comes out as 11.
TCodeSet CodesOf(const TParagraphsList& List) {
  TCodeSet out;
  for (Integer i = 0; i < List.getCount(); ++i) {
    const ParInfo& p = *List.getParPointers(i);
    for (Integer k = 0; k < GetDynCount(p); ++k) {
      const DynInfoRec& code = DynCodesOf(p)[k];
      out.emplace(List.getStartOffset(i) + code.DynOffset, code.Context);
    }
  }
  return out;
}

// Empty when every paragraph is hidden exactly when a block that began before it is collapsed.
std::string BlockVisibilityFault(const TParagraphsList& List) {
  for (Integer i = 0; i < List.getCount(); ++i) {
    const ParInfo& p = *List.getParPointers(i);
    const bool hidden = p.ParState.contains(vppHidden);
    if (hidden != ParCollapsedUpTo(p, vpsGetParBlockStartLevel(p)))
      return "paragraph " + std::to_string(i) + (hidden ? " hidden" : " visible") +
             " while a collapsed block around it says otherwise";
  }
  return {};
}

// The position is not set here: the caller moves a navigator to the place, adds the code there and
// records that navigator's position in the model.
DynInfoRec MakeCode(Integer Context) {
  DynInfoRec d;
  d.DynStyle = DynStartBit;
  d.Level = -1;
  d.Context = Context;
  return d;
}

// The caches of Nav agree with a fresh lookup of its position.
void CheckCaches(TEditorHost& Host, TVexaNavigator& Nav, const std::string& Where) {
  TVexaNavigator fresh(Host.Memo.get());
  fresh.setPos(Nav.getPos());
  const TVexaNavigator::TCache c = Nav.getCache();
  FUZZ_CHECK(c.Par == fresh.getPar() && c.ParNb == fresh.getParNumber() &&
            c.Offset == fresh.getParOffset(),
        Where + ": navigator at " + std::to_string(Nav.getPos()) + " caches paragraph " +
            std::to_string(c.ParNb) + " offset " + std::to_string(c.Offset) +
            ", a lookup gives " + std::to_string(fresh.getParNumber()) + " offset " +
            std::to_string(fresh.getParOffset()));
  // A negative index is taken as nothing cached and passes. Otherwise every index from the fresh
  // one to just past the last code at this offset is accepted, since codes may share an offset.
  // With codes at 2, 5, 5, 8, position 5 and a fresh index of 1, the indices 1 to 3 pass.
  if (c.DynNb >= 0) {
    Integer right = fresh.getDynNb();
    while (right < GetDynCount(*fresh.getPar()) &&
           DynCodesOf(*fresh.getPar())[right].DynOffset == fresh.getParOffset())
      ++right;
    FUZZ_CHECK(c.DynNb >= fresh.getDynNb() && c.DynNb <= right,
          Where + ": navigator code index " + std::to_string(c.DynNb));
  }
  if (c.ParLine >= 0) {
    TLinesList lines;
    lines.LLPar = fresh.getPar();
    FUZZ_CHECK(c.ParLine < lines.getCount(), Where + ": navigator line past the paragraph's lines");
    const LineInfo l = lines.getItems(c.ParLine);
    // Both ends are inclusive, because an offset on a line boundary may be cached with the line
    // that stops there or with the one that starts there.
    FUZZ_CHECK(l.Start <= c.Offset && c.Offset <= l.Stop, Where + ": navigator line misses it");
  }
}

// Display lines of a paragraph from the offsets where lines 2.. start, as a formatter leaves
// them; then every start line is renumbered.
void SetLines(TEditorHost& Host, Integer ParNb, const std::vector<Integer>& Starts) {
  ParInfo& par = Host.Par(ParNb);
  const Integer len = GetParLength(par);
  TLinesList view;
  view.LLPar = &par;
  view.setCount(Integer(Starts.size()) + 1);
  SetParExtras(par);
  Integer start = 0;
  for (std::size_t i = 0; i <= Starts.size(); ++i) {
    LineInfo l{};
    l.Start = start;
    l.Stop = l.JustifyStart = i < Starts.size() ? Starts[i] : len;
    // Only codes strictly before the line are counted; one exactly at its start belongs to the
    // line. Codes at 2, 4 and 6 give 1 for a line that starts at 4.
    Cardinal before = 0;
    for (Integer k = 0; k < GetDynCount(par); ++k)
      if (DynCodesOf(par)[k].DynOffset < l.Start) ++before;
    l.StartDynNb = before;
    view.setItems(Integer(i), l);
    start = l.Stop;
  }
  Host.RecountLines();
}

// Pieces are joined freely, so a CR and an LF drawn one after the other also make a break. One
// piece is a low surrogate without its partner.
const char16_t* const Pieces[] = {u"a", u"b", u" ", u"\t", u"\r", u"\n", u"\r\n", u"\n\r",
                                  u"\x01", u"\x02", u"\x15", u"\x03", u"\x04",
                                  u"\xD83D\xDE00", u"\xDC00", u"word ", u"\r\r"};

UnicodeString RandomText(TFuzzInput& In, int MaxPieces) {
  UnicodeString t;
  for (int k = In.Int(0, MaxPieces); k > 0; --k) t += In.Pick(Pieces);
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // The host outlives a single input, so the chunk size, text, wrapping and static styles are all
  // set again below.
  static TEditorHost host;
  TFuzzInput in(Data, Size);
  // Bit 0 turns static styles on, bits 1 and 2 pick the start text, bit 3 sets word wrap and bit 4
  // small chunks. 0x15 gives static styles, start text 2, no wrap and chunks of eight.
  const std::uint8_t flags = in.Byte();
  const bool staticFormat = (flags & 1) != 0;
  // The last literal is split after its first code because a hex escape takes in every hex digit
  // that follows, and b is one.
  static const char16_t* const starts[] = {u"one two\r\nthree\r\n\r\nfour five six\r\nseven", u"",
                                           u"x\r\ny\r\nz\r\n\r\n\r\nw", (u"a\x02" u"b\r\nc\x02")};
  // Small chunks, so that short edit sequences split, merge and rebase them.
  host.Pars().setParsPerChunk((flags & 16) != 0 ? 8 : TParagraphsList::DefaultParsPerChunk);
  host.LoadText(starts[(flags >> 1) & 3]);
  host.RecountLines();
  host.Memo->setWordWrap((flags & 8) != 0);
  TParagraphsList& pars = host.Pars();
  pars.setStaticFormat(staticFormat);
  TVexaNavigator* nav1 = new TVexaNavigator(host.Memo.get());
  TVexaNavigator* nav2 = new TVexaNavigator(host.Memo.get());
  // The model starts from the text the store gives back, not from the literal, and with no codes.
  vptest::TTextModel model{WholeText(pars), {}};
  // Each code gets a context of its own, so that codes at the same position can still be told
  // apart.
  Integer nextContext = 1;
  // A position just before an LF steps back by one, so an edit never splits a CR LF pair: in
  // "x\r\ny" 2 becomes 1. The end of the text has no character to look at and is left alone.
  auto position = [&]() {
    Integer p = in.Int(0, Integer(model.Text.size()));
    if (p > 0 && p < Integer(model.Text.size()) && model.Text[std::size_t(p)] == 10) --p;
    return p;
  };
  host.CheckIntegrity("start");

  for (int step = 0; step < 400 && !in.Empty(); ++step) {
    const std::string where = "step " + std::to_string(step);
    // Values 0 to 12 replace text, 13 and 14 add a code, 15 lays out lines, 16 makes a block, 17
    // and 18 collapse or expand, and 19 removes a block.
    const int op = in.Int(0, 19);
    if (op < 13) {
      Integer a = position(), b = position();
      if (a > b) std::swap(a, b);
      if (op < 6) b = a;  // typing
      const UnicodeString t = RandomText(in, op < 6 ? 2 : 6);
      const std::uint8_t how = in.Byte();
      const bool trim = (how & 1) != 0, checkFormat = (how & 2) != 0;
      // An empty insertion is sometimes passed as a null pointer. The model sees an empty text in
      // both cases, so both must give the same result.
      const bool null = t.empty() && (how & 4) != 0;
      // Taken before the model makes the replacement, as the length change is checked against it
      // afterwards.
      const Integer before = Integer(model.Text.size());
      const auto [start, length] = model.Replace(a, b, t, trim, checkFormat, staticFormat);
      nav1->setPos(a);
      nav2->setPos(b);
      Integer lengthChange = 0, linesChange = 0;
      bool removed = false;
      host.Memo->BeginUpdate();
      InsertBuf(pars, null ? nullptr : t.c_str(), *nav1, *nav2, trim, checkFormat, lengthChange,
                linesChange, removed);
      host.Memo->EndUpdate();
      // The other navigators may hold caches from before the edit, so they are invalidated first
      // and then moved, no further than the new end of the text. nav1 and nav2 are left out:
      // InsertBuf must leave them right itself, and refreshing them would hide a stale cache from
      // CheckCaches.
      for (TVexaNavigator* nav : *host.Memo->getINavigators()) {
        if (nav == nav1 || nav == nav2) continue;
        nav->Invalidate();
        nav->setPos(std::min(nav->getPos(), pars.fTextLen));
      }
      const std::string what = where + ": replacing " + std::to_string(a) + ".." +
                               std::to_string(b) + " by \"" + Show(t) + "\"";
      const UnicodeString text = WholeText(pars);
      FUZZ_CHECK(text == model.Text, what + ": text \"" + Show(text) + "\", expected \"" +
                                    Show(model.Text) + "\"");
      FUZZ_CHECK(lengthChange == Integer(model.Text.size()) - before,
            what + ": length change " + std::to_string(lengthChange));
      FUZZ_CHECK(nav1->getPos() == start && nav2->getPos() == start + length,
            what + ": navigators at " + std::to_string(nav1->getPos()) + ", " +
                std::to_string(nav2->getPos()) + ", expected " + std::to_string(start) + ", " +
                std::to_string(start + length));
      CheckCaches(host, *nav1, what);
      CheckCaches(host, *nav2, what);
      FUZZ_CHECK(removed == (model.Dropped > 0), what + ": removed-codes flag");
    } else if (op < 15) {
      TVexaNavigator nav(host.Memo.get());
      nav.setPos(position());
      nav.AddDyn(MakeCode(nextContext));
      model.Codes.emplace(nav.getPos(), nextContext++);
    } else if (op < 16) {
      const Integer i = in.Int(0, pars.getCount() - 1);
      const Integer len = GetParLength(host.Par(i));
      // A later line must start at 1 to len - 1, which needs two characters. At most four starts
      // are drawn: in a paragraph of 20, a first start of 3 with steps of 8 gives 3, 11 and 19.
      if (len >= 2) {
        std::vector<Integer> starts2;
        for (Integer at = in.Int(1, len - 1); at < len && starts2.size() < 4; at += in.Int(1, 8))
          starts2.push_back(at);
        SetLines(host, i, starts2);
      }
    } else if (op < 17) {
      const Integer a = in.Int(0, pars.getCount() - 1);
      // The block's end is clipped to the last paragraph, so a block begun there covers that
      // paragraph alone.
      host.Memo->MakeCollapsibleBlock(a, std::min(pars.getCount() - 1, a + in.Int(1, 6)));
    } else if (op < 19) {
      const Integer a = in.Int(0, pars.getCount() - 1);
      const Integer level = in.Int(1, 4);
      const std::uint8_t how = in.Byte();
      // Bit 2 turns to the calls for all blocks, where the paragraph and level drawn above go
      // unused; bit 0 chooses collapsing over expanding. So 5 collapses all, and 1 collapses at
      // one paragraph.
      if (how & 4) {
        if (how & 1)
          host.Memo->CollapseAll((how & 2) != 0, true, false);
        else
          host.Memo->ExpandAll((how & 2) != 0, true, false);
      } else if (how & 1) {
        host.Memo->CollapseBlock(a, level);
      } else {
        host.Memo->ExpandBlock(a, level);
      }
    } else {
      host.Memo->RemoveCollapsibleBlock(in.Int(0, pars.getCount() - 1));
    }
    host.CheckIntegrity(where);
    const std::string fault = BlockVisibilityFault(pars);
    FUZZ_CHECK(fault.empty(), where + ": " + fault);
    // Compared after every operation, so a code lost or moved by block or line changes shows up as
    // well as one mishandled by an edit.
    const TCodeSet codes(model.Codes.begin(), model.Codes.end());
    FUZZ_CHECK(CodesOf(pars) == codes, where + ": attribute codes differ from the model");
  }
  // The host lives on after this call, so navigators made on it for this input must not stay
  // behind.
  delete nav1;
  delete nav2;
  return 0;
}
