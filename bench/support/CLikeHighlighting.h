// The highlighting the C-like corpus is coloured with in the benchmarks: four sections
// (block and line comments, strings, characters) and Keywords whole-word keywords.
#pragma once

#include <cstddef>

#include "core/EngineHost.h"

namespace vpbench {

void AddCLikeHighlighting(vp::TEngineHost& Host, std::size_t Keywords);

}  // namespace vpbench
