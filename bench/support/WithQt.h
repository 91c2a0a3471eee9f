// Running a benchmark on the Qt drawing backend: the bitmaps and windows' pixels are made by
// Qt and text is measured with real fonts, for the length of the benchmark.
#pragma once

#if defined(QT_GUI_LIB)
#include <benchmark/benchmark.h>

#include "toolkit/gui/Backend.h"
#include "toolkit/qt/QtGraphics.h"

namespace vpbench {

inline void WithQt(benchmark::State& State, void (*Body)(benchmark::State&)) {
  tk::TBackend qt = tk::CurrentBackend();
  qt.Graphics = &tk::qt::QtGraphics();
  tk::TBackendScope scope(qt);
  Body(State);
}

}  // namespace vpbench
#endif
