// Where the editor's lines are laid out: the width of the area and the canvas text is measured
// on. The rules that place a line in that area are the engine's (core/LineLayout.h), shared by
// the formatter, the navigators and painting.
#include "editor/Vexapad.h"

namespace vp {

Integer TVexapad::LayoutWidth() {
  if (fCanvas != nullptr) return fW;
  if (fLineBmp) return fLineWidth;
  return getClientWidth();
}

TCanvas* TVexapad::MeasureCanvas() { return fCanvas != nullptr ? fCanvas : getCanvas(); }

}  // namespace vp
