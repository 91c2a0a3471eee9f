// An editor holding a generated text for the editing benchmarks, with the two navigators that
// replacements through the store's insertion take (the editor's pipeline above it is not run).
#pragma once

#include <memory>

#include "editor/Vexapad.h"

namespace vpbench {

struct TEditedText {
  // Count lines of 40 characters.
  explicit TEditedText(vp::Integer Count);
  ~TEditedText();

  vp::TParagraphsList& Pars() { return *Memo->getIParList(); }
  // Replaces positions From..To by T (null: deletes); returns the microseconds it took.
  double Replace(vp::Integer From, vp::Integer To, vp::PCWideChar T);

  std::unique_ptr<vp::TVexapad> Memo;
  std::unique_ptr<vp::TVexaNavigator> Nav1, Nav2;
};

}  // namespace vpbench
