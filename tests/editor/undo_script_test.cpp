// Scripts of every kind of change, each one undo step: after the script, Undo walks back through
// every state the script went through (text and attributes) to the start, and Redo forwards
// again to its end. Random scripts run longer with VEXAPAD_RANDOM_STEPS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "editor/support/MouseFixture.h"
#include "toolkit/gui/Clipboard.h"

using namespace vp;
using vptest::MouseFixture;

namespace {

// Runs lists of named editing steps and compares the editor with snapshots taken on the way.
// RunScript records a state before the first step and after each one, then expects Undo and Redo
// to pass through the same states in both directions. A state holds the attributes beside the
// plain text, so lost styling fails the comparison even where the characters agree. Steps work on
// the text their predecessors left, so their order matters, and the undo list must be empty when a
// script begins, which Start sees to.
struct TState {
  UnicodeString Text;
  UnicodeString Dyn;  // the whole text with its attributes
  bool operator==(const TState&) const = default;
  friend void PrintTo(const TState& S, std::ostream* Os) {
    *Os << ::testing::PrintToString(S.Text) << " with attributes " << ::testing::PrintToString(S.Dyn);
  }
};

class UndoScriptTest : public MouseFixture {
 protected:
  void SetUp() override {
    MouseFixture::SetUp();
    // A highlighted word gives the scripts text whose look depends on its spelling: typing "
    // betax" passes through "beta" and goes beyond it.
    Memo->getKeywords()->AddKeyWord(u"beta", {}, TVexaFontStyles{vfsBold}, 0, crDefault, clYellow,
                                    clBlue);
    Memo->setStaticFormat(true);
  }

  TState State() {
    const Integer n = Memo->getCharCount();
    return {Memo->getText(), n > 0 ? Memo->DynText(0, n) : UnicodeString()};
  }

  // Runs each step, then undoes to the bottom and redoes to the top, one step at a time.
  void RunScript(const std::vector<std::pair<const char*, std::function<void()>>>& Steps) {
    // One state more than there are steps: states[0] is the start and states[k] follows step k.
    std::vector<TState> states{State()};
    for (const auto& [name, step] : Steps) {
      SCOPED_TRACE(name);
      step();
      Memo->CheckIntegrity();
      states.push_back(State());
    }
    for (std::size_t k = Steps.size(); k > 0; --k) {
      SCOPED_TRACE(std::string("undo ") + Steps[k - 1].first);
      // Fails if some step recorded nothing; the loop takes exactly one Undo per step.
      ASSERT_TRUE(Memo->CanUndo());
      Memo->Undo();
      Memo->CheckIntegrity();
      EXPECT_EQ(State(), states[k - 1]);
    }
    // Fails if some step recorded more than one undo step, since entries would then be left over.
    EXPECT_FALSE(Memo->CanUndo());
    for (std::size_t k = 1; k <= Steps.size(); ++k) {
      SCOPED_TRACE(std::string("redo ") + Steps[k - 1].first);
      ASSERT_TRUE(Memo->CanRedo());
      Memo->Redo();
      Memo->CheckIntegrity();
      EXPECT_EQ(State(), states[k]);
    }
    EXPECT_FALSE(Memo->CanRedo());
  }

  // What the keyboard does for a typed character: replace the selection by it.
  void Type(const UnicodeString& Keys) {
    for (Char c : Keys) Memo->setSelText(UnicodeString(1, c));
  }

  void Start(const UnicodeString& Text) {
    Show(Text);
    Memo->ClearUndo();
  }
};

TEST_F(UndoScriptTest, EveryKindOfChangeUndoesAndRedoesAsOneStep) {
  Start(u"alpha beta gamma\r\ndelta  \r\nepsilon\r\nzeta eta");
  Memo->setOptions(Memo->getOptions() + vpoDiscardTrailingSpaces + vpoBlockSelection);
  RunScript({
      {"typing", [&] {
         // Right after "alpha". The six characters that follow have to merge, or the script would
         // need more than one Undo here.
         Memo->setSelStart(5);
         Type(u" betax");
       }},
      {"typing over a selection",
       [&] {
         // The first letter replaces the selection and the others are inserted after it, yet all
         // three count as one step.
         Memo->SelectRange(0, 5);
         Type(u"ALP");
       }},
      {"Enter after blanks", [&] {
         // "delta" and its two blanks are seven characters, so this is the end of the paragraph,
         // where the break makes trimming act.
         Memo->setSelStart(Memo->getPargrphOffset(1) + 7);
         Type(u"\r\n");
       }},
      {"paste", [&] {
         Clipboard()->setAsText(u"one beta\r\ntwo");
         Memo->SelectRange(Memo->getPargrphOffset(3), 3);
         Memo->PasteFromClipboard();
       }},
      {"another paste at the same place", [&] { Memo->PasteFromClipboard(); }},
      {"column-block paste", [&] {
         Memo->SelectBlock(1, 0, 3, 2);
         // Copying changes no text, so only the paste below may add an undo step.
         Memo->CopyToClipboard();
         Memo->setSelStart(Memo->getPargrphOffset(4) + 2);
         Memo->PasteFromClipboard();
       }},
      {"drag-move", [&] {
         Memo->SelectRange(6, 4);
         Hover(At(7));
         // The press falls inside the selection of 6 to 10, which makes the drag move the text
         // instead of selecting anew.
         Press(At(7));
         Drag(At(8));
         Drag(At(1));
         Release(At(1));
       }},
      {"a second drag-move", [&] {
         Memo->SelectRange(0, 2);
         Hover(At(1));
         Press(At(1));
         Drag(At(2));
         // This time the target lies behind the moved text, so taking the text out shifts the
         // place where it goes in.
         Drag(At(12));
         Release(At(12));
       }},
      {"bold", [&] {
         Memo->SelectRange(2, 5);
         Memo->SetBold();
       }},
      {"italic on the same selection", [&] { Memo->SetItalic(); }},
      {"bold without a selection", [&] {
         // With nothing selected no character changes its style, but the command still has to be
         // one step.
         Memo->setSelStart(Memo->getCharCount());
         Memo->SetBold();
       }},
      {"dynamic text", [&] {
         const UnicodeString dyn = Memo->DynText(0, 4);
         Memo->SetDynText(8, 8, dyn);
       }},
      {"two changes under one lock", [&] {
         Memo->BeginUpdate();
         Memo->SelectRange(0, 1);
         Memo->setSelText(u"[");
         // The end is measured after "[" went in, so "]" lands behind the last character.
         Memo->SelectRange(Memo->getCharCount(), 0);
         Memo->setSelText(u"]");
         Memo->EndUpdate();
       }},
      {"deleting a column block", [&] {
         Memo->SelectBlock(0, 1, 2, 3);
         Memo->setSelText(UnicodeString());
       }},
      {"cut", [&] {
         Memo->SelectRange(3, 6);
         Memo->CutToClipboard();
       }},
  });
}

TEST_F(UndoScriptTest, KeptBlocksStillUndoEveryOperationApart) {
  Start(u"alpha beta gamma\r\ndelta");
  Memo->setOptions(Memo->getOptions() + vpoNoOverwriteBlocks + vpoPersistentBlocks);
  // "alpha " is six characters, so the kept block is "beta".
  Memo->SelectRange(6, 4);
  Clipboard()->setAsText(u"xy");
  RunScript({
      {"paste beside the kept block", [&] { Memo->PasteFromClipboard(); }},
      {"another paste", [&] { Memo->PasteFromClipboard(); }},
  });
}

TEST_F(UndoScriptTest, RandomReplacementsUndoToTheStartAndRedoToTheEnd) {
  const char* env = std::getenv("VEXAPAD_RANDOM_STEPS");
  // Text that is not a number makes atoi return 0, which is raised to 1 so that a script is never
  // empty.
  const int count = env != nullptr ? std::max(1, std::atoi(env)) : 25;
  const UnicodeString pieces[] = {u"a", u"bc ", u"  ", u"\r\n", u"beta", u"\x02", u"\x03", u"\t"};
  for (unsigned seed : {1u, 2u}) {
    for (bool trim : {false, true}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (trim ? ", trimming" : ""));
      // Seeded anew for each pass, so a failing pass can be repeated without running those before
      // it.
      std::mt19937 rng(seed);
      TVexapadOptions options = Memo->getOptions();
      Memo->setOptions(trim ? options + vpoDiscardTrailingSpaces : options - vpoDiscardTrailingSpaces);
      Start(u"alpha beta\r\ngamma  delta\r\n\r\nepsilon");
      std::vector<std::pair<const char*, std::function<void()>>> steps;
      for (int i = 0; i < count; ++i)
        steps.push_back({"random", [&] {
                           // The choices are made when the step runs, not when the list is built,
                           // because they depend on the length of the text at that moment.
                           for (;;) {
                             const Integer n = Memo->getCharCount();
                             Integer a = std::uniform_int_distribution<Integer>(0, n)(rng);
                             // Replaces at most five characters, cut off at the end of the text:
                             // with n = 10 and a = 8 the range stops at 10.
                             Integer b = std::min(n, a + Integer(rng() % 6));
                             UnicodeString t;
                             // Joins up to two pieces; with none, the replacement is a plain
                             // deletion.
                             for (unsigned k = rng() % 3; k > 0; --k) t += pieces[rng() % std::size(pieces)];
                             // Kept to tell whether the attempt records anything. An empty range
                             // replaced by empty text does not, and RunScript would then look for
                             // an undo step that is missing.
                             const Integer level = Memo->getUndoLevel();
                             // The selection properties end a run of typing.
                             Memo->setSelStart(a);
                             Memo->setSelLength(b - a);
                             if (rng() % 5 == 0) {
                               Memo->SetItalic();
                             } else {
                               Memo->setSelText(t);
                             }
                             // A pair of codes that cancels changes nothing but is still recorded.
                             if (Memo->getUndoLevel() != level) return;
                             // Nothing was done: another try.
                           }
                         }});
      // The steps hold references to rng and the other locals, so they have to run here, while
      // those still exist.
      RunScript(steps);
    }
  }
}

}  // namespace
