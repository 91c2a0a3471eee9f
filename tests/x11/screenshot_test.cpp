// The screenshot mode needs no X server: the window rendered offscreen on the shipped sample
// shows coloured, highlighted text.
#include <gtest/gtest.h>

#include <QImage>

#include <map>

#include "x11/support/EditorApp.h"

namespace {

using namespace x11test;

TEST(EditorScreenshot, SampleRendersHighlightedText) {
  TScratchDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::filesystem::path shot = dir / "shot.png";
  TEditorApp app("", dir,
                 {"--geometry", "800x600", "--screenshot", shot.string(), VEXAPAD_SAMPLE_PATH});
  ASSERT_EQ(app.Process().Wait(30s), std::optional<int>(0));

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(shot.string()))) << "no picture in " << shot;
  EXPECT_EQ(image.size(), QSize(800, 600));
  image = image.convertToFormat(QImage::Format_RGB32);

  // The background is the commonest colour; text is everything that differs from it. Glyph
  // edges blend with the background, so colours are told apart by hue, in twelve families,
  // among pixels saturated enough to have one.
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  QRgb background = counts.begin()->first;
  for (const auto& [c, n] : counts)
    if (n > counts[background]) background = c;
  long ink = 0;
  std::map<int, int> hues;
  for (const auto& [c, n] : counts) {
    if (c == background) continue;
    ink += n;
    const QColor colour(c);
    if (colour.hsvSaturation() > 100 && colour.value() > 60) hues[colour.hsvHue() / 30] += n;
  }
  EXPECT_GT(ink, image.width() * image.height() / 50) << "hardly any text drawn";
  int families = 0;
  for (const auto& [hue, n] : hues) families += n >= 40;
  EXPECT_GE(families, 2) << "the sample's text is not highlighted in several colours";
}

}  // namespace
