// The baseline every benchmark figure is divided by: a memcpy of the same bytes, measured in
// the same run.
#pragma once

#include <cstddef>

namespace vpbench {

// Seconds of the best of a few memcpy runs of Bytes bytes into memory already in use.
double MemcpySeconds(std::size_t Bytes);

}  // namespace vpbench
