#include "core/VPSupport.h"

namespace vp {
const char* const VexapadVersion = "Vexapad 0.1";
}  // namespace vp
