/*
 * Writes two bytes to a memory stream and exits 0 only if its size is 2.
 */
#include "core/VPSupport.h"

#include <cstdio>

int main() {
  vp::TMemoryStream stream;
  stream.WriteBuffer("ok", 2);
  std::printf("%s %lld\n", vp::VexapadVersion, static_cast<long long>(stream.getSize()));
  return stream.getSize() == 2 ? 0 : 1;
}
