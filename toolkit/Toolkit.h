// The whole toolkit: the runtime layer and the GUI interfaces.
#pragma once

#include "toolkit/rtl/Rtl.h"
#include "toolkit/gui/Gui.h"
