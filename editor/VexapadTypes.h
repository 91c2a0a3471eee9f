// The editor's enumerations, option set, event types and listener interface.
#pragma once

#include <functional>

#include "core/EngineEvents.h"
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

using TParseEvent = std::function<void(TObject* Sender, Integer StartOffset, Integer StopOffset)>;
using TContextEvent =
    std::function<void(TObject* Sender, Integer Context, Integer StartOffset, Integer StopOffset)>;
using TvpBeforeChangeEvent = std::function<void(TObject* Sender, PWideChar& Txt)>;

}  // namespace vp
