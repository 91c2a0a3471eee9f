// Draws one line of styled runs into an off-screen bitmap, the way an editor paints a line,
// and saves it as a PNG: once with the deterministic headless backend and, when built with Qt,
// once with real fonts. Needs no display: Qt runs offscreen unless QT_QPA_PLATFORM says
// otherwise.
//
//   draw_runs [output-directory]     writes runs-headless.png (and runs-qt.png) into the
//                                    directory, by default the folder the program is in
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "toolkit/Toolkit.h"
#ifdef VEXAPAD_EXAMPLE_WITH_QT
#include "toolkit/qt/QtBackend.h"
#endif

namespace {

struct TRun {
  const char16_t* Text;
  tk::TFontStyles Style;
  tk::TColor Color;
  tk::TColor Background;  // clNone: the line background shows
};

void DrawLine(const std::string& FileName) {
  using namespace tk;
  TBitmap line(560, 26);
  TCanvas* c = line.getCanvas();
  c->getBrush()->setColor(clWindow);
  c->FillRect(Rect(0, 0, 560, 26));

  c->getFont()->setName(u"Arial");
  c->getFont()->setSize(12);
  TTextMetric tm;
  c->GetTextMetrics(tm);
  const Integer baseline = 4 + tm.tmAscent;

  // Runs continue where the previous one stopped: base-line alignment with the current
  // position updated by each output.
  c->SetTextAlign(TA_BASELINE | TA_UPDATECP);
  c->MoveTo(6, baseline);
  const TRun runs[] = {
      {u"int ", {fsBold}, clNavy, clNone},
      {u"main", {}, clWindowText, clNone},
      {u"() { ", {}, clGray, clNone},
      {u"return ", {fsBold}, clNavy, clNone},
      {u"\"hello\"", {fsItalic}, clMaroon, clNone},
      {u"; ", {}, clGray, clNone},
      {u"// found", {fsItalic, fsUnderline}, clGreen, clYellow},
      {u" }", {}, clGray, clNone},
  };
  for (const TRun& r : runs) {
    c->getFont()->setStyle(r.Style);
    c->getFont()->setColor(r.Color);
    if (IsNoColor(r.Background)) {
      c->SetBkMode(TRANSPARENT);
    } else {
      c->SetBkMode(OPAQUE);
      c->SetBkColor(r.Background);
    }
    const UnicodeString text = r.Text;
    c->ExtTextOut(0, 0, 0, nullptr, text.data(), Integer(text.size()));
  }

  // A wavy underline under the end of the line, and a dotted right margin line in xor mode.
  TPoint end;
  c->GetCurrentPositionEx(&end);
  c->getPen()->setColor(clRed);
  const Integer y = baseline + 2;
  c->MoveTo(end.X - 20, y + 2);
  for (Integer x = end.X - 20; x < end.X; x += 2) c->LineTo(x + 2, (x / 2) % 2 ? y + 2 : y);
  c->getPen()->setStyle(psDot);
  c->getPen()->setMode(pmXor);
  c->getPen()->setColor(clSilver);
  c->MoveTo(520, 0);
  c->LineTo(520, 26);

  TPicture picture;
  picture.setGraphic(&line);
  picture.SaveToFile(Utf8ToString(FileName));
  std::printf("%s: %s, run ended at x = %d\n", FileName.c_str(), GraphicsBackend().Name(), end.X);
}

}  // namespace

int main(int argc, char** argv) {
  // Before Qt starts; a platform the user chose wins.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  try {
    // The program's own folder is a build folder; the working directory may be the sources.
    namespace fs = std::filesystem;
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::read_symlink("/proc/self/exe").parent_path();
    fs::create_directories(dir);
    DrawLine((dir / "runs-headless.png").string());
#ifdef VEXAPAD_EXAMPLE_WITH_QT
    tk::qt::InstallQtBackend();
    DrawLine((dir / "runs-qt.png").string());
    tk::qt::UninstallQtBackend();
#endif
  } catch (const std::exception& e) {
    std::fprintf(stderr, "draw_runs: %s\n", e.what());
    return 1;
  }
  return 0;
}
