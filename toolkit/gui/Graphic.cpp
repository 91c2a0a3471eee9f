/*
 * Setters report only real changes through OnChange, and the file helpers wrap an open stream
 * around the virtual stream methods.
 */
#include "toolkit/gui/Graphic.h"

namespace tk {

void TGraphic::setTransparent(bool Value) {
  if (Value == fTransparent) return;
  fTransparent = Value;
  Changed();
}

void TGraphic::setTransparentColor(TColor Value) {
  if (Value == fTransparentColor) return;
  fTransparentColor = Value;
  Changed();
}

void TGraphic::LoadFromFile(const UnicodeString& FileName) {
  TFileStream s(FileName, fmOpenRead);
  LoadFromStream(&s);
}

void TGraphic::SaveToFile(const UnicodeString& FileName) {
  TFileStream s(FileName, fmCreate);
  SaveToStream(&s);
  // Reached only on success; if SaveToStream throws, only the stream's destructor runs.
  s.Close();
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace tk
