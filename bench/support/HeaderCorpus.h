// Real C++ for the benchmarks: the machine's libstdc++ headers concatenated in path order,
// CR LF line ends, repeated until the size asked for (a generated C-like text where the
// headers are missing). Made once per size.
#pragma once

#include <cstddef>
#include <string>

namespace vpbench {

const std::string& HeaderCorpus(std::size_t Megabytes);

}  // namespace vpbench
