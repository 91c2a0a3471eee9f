/*
 * Owns at most one bitmap and passes that bitmap's change events on to the picture's OnChange.
 * Code that installs a bitmap must call hook() on it, or later edits made directly to the bitmap
 * go unreported. Replacing or clearing the graphic destroys the old bitmap, so pointers from
 * getGraphic and getBitmap are good only until then.
 */
#include "toolkit/gui/Picture.h"

namespace tk {

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Assign(TPersistent* Source) {
  if (Source == nullptr) {
    Clear();
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    // An empty source picture hands over nullptr, which clears this one.
    if (p != this) setGraphic(p->getGraphic());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    setGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

Integer TPicture::getWidth() const { return fGraphic ? fGraphic->getWidth() : 0; }
Integer TPicture::getHeight() const { return fGraphic ? fGraphic->getHeight() : 0; }

void TPicture::hook() {
  fGraphic->OnChange = [this](TObject*) { Changed(); };
}

void TPicture::setGraphic(TGraphic* Value) {
  if (Value == fGraphic.get()) return;
  if (Value == nullptr) {
    Clear();
    return;
  }
  auto copy = std::make_unique<TBitmap>();
  // The copy is filled before it is hooked, so the picture reports one change, and an exception
  // here leaves the old graphic in place.
  copy->Assign(Value);
  fGraphic = std::move(copy);
  hook();
  Changed();
}

TBitmap* TPicture::getBitmap() {
  // Creating the bitmap on demand does not call Changed(); only later changes to it do.
  if (!fGraphic) {
    fGraphic = std::make_unique<TBitmap>();
    hook();
  }
  return fGraphic.get();
}

void TPicture::Draw(TCanvas* ACanvas, Integer X, Integer Y) {
  if (fGraphic) fGraphic->Draw(ACanvas, X, Y);
}

void TPicture::DrawPart(TCanvas* ACanvas, Integer X, Integer Y, const TRect& Source) {
  if (!fGraphic || ACanvas == nullptr) return;
  TRect part;
  if (!IntersectRect(part, Source, {0, 0, getWidth(), getHeight()})) return;
  // Moves the target by whatever was clipped off the left: X = 10 with Source.Left = -5 and
  // part.Left = 0 gives 15. The sum is 64-bit so that it cannot overflow before clamping.
  const Integer x = ClampToInteger(Int64(X) + part.Left - Source.Left);
  const Integer y = ClampToInteger(Int64(Y) + part.Top - Source.Top);
  const Integer w = Integer(part.Width()), h = Integer(part.Height());
  if (fGraphic->getTransparent()) {
    ACanvas->TransparentBlt(x, y, w, h, fGraphic->getCanvas(), part.Left, part.Top,
                            fGraphic->getTransparentColor());
  } else {
    ACanvas->BitBlt(x, y, w, h, fGraphic->getCanvas(), part.Left, part.Top, SRCCOPY);
  }
}

void TPicture::LoadFromFile(const UnicodeString& FileName) {
  TFileStream s(FileName, fmOpenRead);
  LoadFromStream(&s);
}

void TPicture::LoadFromStream(TStream* Stream) {
  // Read into a new bitmap first: a damaged file leaves the picture as it was.
  auto next = std::make_unique<TBitmap>();
  next->LoadFromStream(Stream);
  fGraphic = std::move(next);
  hook();
  Changed();
}

void TPicture::SaveToFile(const UnicodeString& FileName) {
  // Tested before the stream is opened with fmCreate, so an empty picture touches no file.
  if (!fGraphic) throw EInvalidGraphic(SInvalidImage);
  TFileStream s(FileName, fmCreate);
  const std::string name = StringToUtf8(FileName);
  const bool png = name.size() >= 4 && (name.compare(name.size() - 4, 4, ".png") == 0 ||
                                        name.compare(name.size() - 4, 4, ".PNG") == 0);
  if (png) fGraphic->SaveToPngStream(&s);
  else fGraphic->SaveToStream(&s);
  s.Close();
}

void TPicture::Clear() {
  if (!fGraphic) return;
  fGraphic.reset();
  Changed();
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace tk
