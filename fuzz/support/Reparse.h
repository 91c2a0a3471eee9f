// The re-parse steps of the text-change pipeline (Replace, Reparse, ReplaceAndReparse,
// ApplyMissingKeywords). They come in through this one include: when they move into the
// library, the include below is the only line to change.
#pragma once

#include "tests/core/support/ReparsePipeline.h"

// Whichever of the two namespaces holds them, the fuzz targets find them.
namespace vptest {}
namespace vp {}
namespace vpfuzz {
using namespace vptest;
using namespace vp;
}  // namespace vpfuzz
