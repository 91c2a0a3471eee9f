// Random scripts of edits through the editor's public operations (replacements through
// SelText, style toggles, attribute regions laid and cleared, dynamic text moved around)
// against a plain model of the text; the store's invariants after every step. Longer runs:
// VEXAPAD_RANDOM_STEPS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "core/support/TextModel.h"
#include "editor/support/EditorFixture.h"

using namespace vp;
using vptest::EditorFixture;

namespace {

// Drives the memo and fModel in lockstep: for each step Run draws a range and a case, applies the
// edit to the memo, and gives the model the text that edit should leave. Cases that only lay or
// clear attributes leave the model alone. Positions drawn for one side are used on the other,
// which works only because each step ends by asserting equal length and text. The generator starts
// from the caller's seed, so the seed and step in the trace lead back to a failure.
class EditScriptTest : public EditorFixture {
 public:
  // atoi gives 0 for text that is not a number, and max lifts that and negative values to 1, so a
  // set variable never makes an empty run.
  static int Steps(int Default) {
    const char* env = std::getenv("VEXAPAD_RANDOM_STEPS");
    return env != nullptr ? std::max(1, std::atoi(env)) : Default;
  }

  // A position that is not between the CR and the LF of a break.
  Integer At(std::mt19937& Rng) {
    Integer p = std::uniform_int_distribution<Integer>(0, Memo->getCharCount())(Rng);
    // In "a\r\nb" a draw of 2 becomes 1, while a lone LF stays a valid position. The size check
    // keeps the end position, which is a legal draw, from being used as an index.
    if (p > 0 && p < Integer(fModel.Text.size()) && fModel.Text[std::size_t(p)] == 10 &&
        fModel.Text[std::size_t(p - 1)] == 13)
      --p;
    return p;
  }

  void Run(unsigned Seed, int Count, bool Trim) {
    std::mt19937 rng(Seed);
    Memo->setStaticFormat(true);
    Memo->setStripStrayCtrlCodes(false);
    TVexapadOptions options = Memo->getOptions();
    if (Trim) options += vpoDiscardTrailingSpaces;
    Memo->setOptions(options);
    // The lone CR and LF can meet, within one text or across the edge of an edit, and form a break
    // that no single piece held.
    const UnicodeString pieces[] = {u"a", u"bc", u" ", u"\t", u"\r\n", u"\n", u"\x02", u"\x15",
                                    u"xy ", u"\r"};
    auto randomText = [&] {
      UnicodeString t;
      const int n = std::uniform_int_distribution<int>(0, 4)(rng);
      for (int i = 0; i < n; ++i)
        t += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(rng)];
      return t;
    };
    fModel = {};
    Memo->Clear();
    for (int step = 0; step < Count; ++step) {
      SCOPED_TRACE("seed " + std::to_string(Seed) + " step " + std::to_string(step));
      Integer a = At(rng);
      Integer b = At(rng);
      if (b < a) std::swap(a, b);
      // Long ranges collapse to an insertion point: a = 3 and b = 20 become 3 and 3, so at most 12
      // characters are replaced in a step.
      if (b - a > 12) b = a;
      switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
        case 0:
        case 1:
        case 2: {
          const UnicodeString t = randomText();
          // Either end may be the caret.
          if (rng() % 2)
            Memo->SelectRange(a, b - a);
          else
            Memo->SelectRange(b, a - b);
          Memo->setSelText(t);
          fModel.Replace(a, b, t, Trim, true, true);
          break;
        }
        case 3: {
          static const Char codes[] = {BoldCode, ItalicCode, UnderlineCode, HighlightCode,
                                       AltFontCode};
          const Char code = codes[rng() % 5];
          Memo->SelectRange(a, b - a);
          UnicodeString wrapped(1, code);
          wrapped += fModel.Text.substr(std::size_t(a), std::size_t(b - a));
          wrapped += code;
          switch (code) {
            case BoldCode: Memo->SetBold(); break;
            case ItalicCode: Memo->SetItalic(); break;
            case UnderlineCode: Memo->SetUnderline(); break;
            case HighlightCode: Memo->SetHighlight(); break;
            default: Memo->SetAltFont(); break;
          }
          fModel.Replace(a, b, wrapped, Trim, false, true);
          break;
        }
        case 4:
          Memo->SetDynStyle(a, b, TVexaFontStyles{vfsItalic}, rng() % 2 == 0, Integer(rng() % 9),
                            0, clRed, clBlue, false);
          break;
        case 5:
          Memo->ClearStyleRange(a, b);
          break;
        case 6: {
          // A stretch moved elsewhere with its attributes.
          Integer c = At(rng);
          Integer d = std::min(c + Integer(rng() % 10), Memo->getCharCount());
          // d cannot fall below c here: At never returns a place between CR and LF, so d stands on
          // one only when it is already past c.
          if (d < Integer(fModel.Text.size()) && d > 0 && fModel.Text[std::size_t(d)] == 10 &&
              fModel.Text[std::size_t(d - 1)] == 13)
            --d;
          // Both copies are taken before SetDynText, because a..b may overlap c..d or shift it.
          const UnicodeString dyn = Memo->DynText(c, d);
          const UnicodeString chars = fModel.Text.substr(std::size_t(c), std::size_t(d - c));
          Memo->SetDynText(a, b, dyn);
          // For an empty stretch the model stays as it is, so SetDynText is expected to keep a..b
          // then, not delete it.
          if (!dyn.empty()) fModel.Replace(a, b, chars, Trim, true, true);
          break;
        }
        case 7: {
          // The same stretch in its own place: nothing changes.
          const UnicodeString dyn = Memo->DynText(a, b);
          Memo->SetDynText(a, b, dyn);
          if (!dyn.empty())
            fModel.Replace(a, b, fModel.Text.substr(std::size_t(a), std::size_t(b - a)), Trim,
                           true, true);
          break;
        }
      }
      Memo->CheckIntegrity();
      ASSERT_EQ(Memo->getCharCount(), Integer(fModel.Text.size()));
      ASSERT_TRUE(Memo->getText() == fModel.Text);
    }
  }

 private:
  vptest::TTextModel fModel;
};

TEST_F(EditScriptTest, EditsKeepTheTextAndTheStoreSound) {
  for (unsigned seed = 1; seed <= 2; ++seed) {
    Run(seed, Steps(150), false);
    // A failed ASSERT returns from Run only, so the loop has to stop itself before the next seed.
    if (HasFatalFailure()) return;
  }
}

TEST_F(EditScriptTest, EditsWithTrailingBlanksDiscarded) {
  Run(7, Steps(150), true);
}

}  // namespace
