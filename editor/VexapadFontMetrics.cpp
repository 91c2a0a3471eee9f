// The editor's metrics of its main font: line height, base line, space width and the place of
// the wavy underline.
#include "editor/Vexapad.h"

namespace vp {

void TVexapad::UpdateFontDependantFields() {
  TCanvas* canvas = MeasureCanvas();
  if (canvas == nullptr) return;
  canvas->setFont(getFont());
  TTextMetric tm;
  if (!canvas->GetTextMetrics(tm)) return;
  const Integer h = tm.tmHeight;
  const Integer descent = tm.tmDescent;
  const Integer leading = std::max(tm.tmInternalLeading, 0);
  if (fAutoLineHeight) {
    Integer lh = h + 1;
    // Keep the height of all lines within 32 bits.
    const Integer lines = fParagraphs->fVisibleLineCount;
    if (lines > 65535) lh = std::min(lh, std::max(MaxInt / lines, 1));
    fLineHeight = lh;
  }
  const Integer lh = fLineHeight;
  fLineBase = lh - descent - (lh - h + 1) / 2;
  if (fLineBase < h - leading - descent) {
    fLineBase = lh - leading;
    if (fLineBase < h - descent - leading) fLineBase = lh;
  }
  fLineDescent = fLineBase + descent;
  if (fLineBmp) {
    fDisplayLines = getClientHeight() / std::max(lh, 1) + 1;
    fLineBmp->setHeight(lh);
  }
  fSpaceWidth = canvas->TextWidth(u" ");
  fMaxOneShotChars = tm.tmMaxCharWidth > 0 ? 16384 / tm.tmMaxCharWidth : 256;
  fWavyLineAmplitude = fSpecUnderlinePen->getWidth() * 3 / 2 + 1;
  fWavyLinePos = fLineDescent;
  if (lh - fWavyLineAmplitude <= fWavyLinePos) fWavyLinePos = lh - fWavyLineAmplitude - 1;
}

}  // namespace vp
