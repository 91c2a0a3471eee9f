// The kinds of change an editor reports to its listeners, and the listener interface. The
// engine's highlighters listen too, so both live with the engine.
#pragma once

#include "toolkit/rtl/Component.h"
#include "toolkit/rtl/Set.h"

namespace vp {
using namespace tk;

enum TvpEvent : Byte {
  vpeChange,
  vpeSelMove,
  vpeStyleChange,
  vpeContext,
  vpeRightContext,
  vpeMessage,
  vpeAfterMessage,
  vpeVScroll,
  vpeHScroll,
  vpeFontChanged,
  vpeBeforeChange,
  vpeNewContent,
};
using TvpEvents = Set<TvpEvent, std::uint16_t>;

// What listeners of an editor implement (gutter, collapse handler, highlighters, printer).
class IvpsNotify {
 public:
  virtual void Notify(TComponent* Sender, TvpEvents Events) = 0;

 protected:
  ~IvpsNotify() = default;
};

}  // namespace vp
