// The editor's enumerations, option set, event types and listener interface.
#pragma once

#include <functional>

#include "core/StyleCodes.h"
#include "toolkit/rtl/Component.h"
#include "toolkit/rtl/Set.h"

namespace vp {
using namespace tk;

enum TVexapadOption : Byte {
  vpoKeepColumnPos,
  vpoPutExtraSpaces,
  vpoWrapCaret,
  vpoInsertKeyActive,
  vpoWideOverwriteCaret,
  vpoLargeWordSelect,
  vpoAutoScrollBars,
  vpoNoDragnDrop,
  vpoAutoIndent,
  vpoBackIndent,
  vpoWindowsSelColors,
  vpoFullLineSelect,
  vpoDiscardTrailingSpaces,
  vpoNoFineScroll,
  vpoNoLineSelection,
  vpoNoDefaultPopup,
  vpoBlockSelection,
  vpoAutoLineBreak,
  vpoPlainClipboard,
  vpoPersistentBlocks,
  vpoNoOverwriteBlocks,
  vpoSmartTabs,
  vpoKeepParBackgnd,
  vpoFixedBackground,
};
using TVexapadOptions = Set<TVexapadOption, std::uint32_t>;

inline constexpr TVexapadOptions DefaultVexapadOptions{
    vpoPutExtraSpaces, vpoWrapCaret, vpoInsertKeyActive, vpoWideOverwriteCaret, vpoAutoScrollBars};

enum TvpUpdateMode : Byte { umImmediate, umOnNeed, umBackground };

enum TvpNonPrintChar : Byte { vpNPSpace, vpNPTab, vpNPReturn };
using TvpNonPrintChars = Set<TvpNonPrintChar, Byte>;

// Same order as the store's paragraph breaks (TvpsLineBreak): passed through by ordinal.
enum TVexaLineBreak : Byte { pbCRLF, pbLFCR, pbCR, pbLF };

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

using TParseEvent = std::function<void(TObject* Sender, Integer StartOffset, Integer StopOffset)>;
using TContextEvent =
    std::function<void(TObject* Sender, Integer Context, Integer StartOffset, Integer StopOffset)>;
using TvpBeforeChangeEvent = std::function<void(TObject* Sender, PWideChar& Txt)>;

}  // namespace vp
