/*
 * Answers a numeric metric id from the installed settings, read anew on each call; the two border
 * ids share one width, the two edge ids another, and an unknown id gives 0.
 */
#include "toolkit/gui/SystemSettings.h"

namespace tk {

Integer GetSystemMetrics(Integer Index) {
  const TSystemSettings& s = SystemSettings();
  switch (Index) {
    case SM_CXSCREEN: return s.ScreenWidth;
    case SM_CYSCREEN: return s.ScreenHeight;
    case SM_CXVSCROLL: return s.VScrollWidth;
    case SM_CYHSCROLL: return s.HScrollHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return s.BorderWidth;
    case SM_CXEDGE:
    case SM_CYEDGE: return s.EdgeWidth;
    case SM_CXDOUBLECLK: return s.DoubleClickWidth;
    case SM_CYDOUBLECLK: return s.DoubleClickHeight;
    default: return 0;
  }
}

}  // namespace tk
