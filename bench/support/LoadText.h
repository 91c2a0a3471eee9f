// Loading a corpus into a host of the engine for a benchmark: the store emptied, the bytes
// loaded, the host's navigators back at the start.
#pragma once

#include <string>

#include "core/EngineHost.h"

namespace vpbench {

// Ascii: one byte per character, else UTF-16LE.
void LoadCorpus(vp::TEngineHost& Host, const std::string& Bytes, bool Ascii);

}  // namespace vpbench
