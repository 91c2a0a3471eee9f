// A canvas on a headless framebuffer, with two test faces registered in the fake font engine:
// "Test Mono" (every character 8 pixels at height -16) and "Test Prop" (the built-in
// proportional table). The engine is reset afterwards.
#pragma once

#include <gtest/gtest.h>

#include "toolkit/gui/Graphics.h"
#include "toolkit/headless/FakeFonts.h"
#include "toolkit/headless/HeadlessDevice.h"

namespace tk::testing {

class GraphicsFixture : public ::testing::Test {
 protected:
  explicit GraphicsFixture(Integer Width = 200, Integer Height = 40) : device(Width, Height) {
    headless::FakeFonts().RegisterFace(headless::TFakeFace::FixedPitchFace(u"Test Mono", 8));
    headless::FakeFonts().RegisterFace(headless::TFakeFace::ProportionalFace(u"Test Prop"));
    canvas.setHandle(&device);
    UseFont(u"Test Mono");
  }
  ~GraphicsFixture() override {
    canvas.setHandle(nullptr);
    headless::FakeFonts().Reset();
    ResetSysColors();
  }

  void UseFont(const UnicodeString& Name, Integer Height = -16, TFontStyles Style = {}) {
    canvas.getFont()->setName(Name);
    canvas.getFont()->setHeight(Height);
    canvas.getFont()->setStyle(Style);
  }
  TColor Pixel(Integer X, Integer Y) const { return ColorOfPixel(device.Framebuffer()->At(X, Y)); }
  // How many pixels of a row (or of the whole framebuffer) have the colour.
  Integer CountInRow(Integer Y, TColor C) const {
    Integer n = 0;
    for (Integer x = 0; x < device.Framebuffer()->Width(); ++x) n += Pixel(x, Y) == C;
    return n;
  }
  Integer Count(TColor C) const {
    Integer n = 0;
    for (Integer y = 0; y < device.Framebuffer()->Height(); ++y) n += CountInRow(y, C);
    return n;
  }
  Integer Width(const UnicodeString& S) { return canvas.TextWidth(S); }

  headless::THeadlessDevice device;
  TCanvas canvas;
};

}  // namespace tk::testing
