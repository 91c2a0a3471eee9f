// The fixture of tests/core/support/ControlFixture.h with the editor control as the host.
#pragma once

#include "core/support/ControlFixture.h"
#include "editor/Vexapad.h"

namespace vptest {

template <>
struct THostArea<TVexapad> {
  static void Prepare(TVexapad& M) { M.SetBounds(0, 0, 400, 300); }
};

using EditorFixture = HostFixture<TVexapad>;

}  // namespace vptest
