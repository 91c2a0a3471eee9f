// Scopes the control's handlers hold state in, also when an error leaves them; a control
// destroyed meanwhile (its life token gone) is not touched.
#pragma once

#include "toolkit/gui/Controls.h"
#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

// Raises a flag for the scope and puts its old value back afterwards.
class TFlagScope {
 public:
  TFlagScope(bool& Flag, const TLifeToken& Life) : fFlag(Flag), fOld(Flag), fLife(Life) { fFlag = true; }
  ~TFlagScope() {
    if (fLife.Alive()) fFlag = fOld;
  }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& fFlag;
  bool fOld;
  TLifeToken fLife;
};

// Counts a hold (of OnSelMove reports, say) for the scope.
class TCountScope {
 public:
  TCountScope(Integer& Count, const TLifeToken& Life) : fCount(Count), fLife(Life) { ++fCount; }
  ~TCountScope() {
    if (fLife.Alive()) --fCount;
  }
  TCountScope(const TCountScope&) = delete;
  TCountScope& operator=(const TCountScope&) = delete;

 private:
  Integer& fCount;
  TLifeToken fLife;
};

}  // namespace vp
