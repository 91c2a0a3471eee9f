// The editor's enumerations, option set, event types and listener interface.
#pragma once

#include <functional>

#include "core/EngineEvents.h"
#include "core/ParagraphRecords.h"
#include "core/StyleCodes.h"
#include "toolkit/gui/Window.h"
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

// What the edit actions drive on the control that has the focus. The control's lifetime is the
// component's: the interface manages none.
class IvpEditAction {
 public:
  virtual bool CanCut() = 0;
  virtual bool CanCopy() = 0;
  virtual bool CanPaste() = 0;
  virtual bool CanSelectAll() = 0;
  virtual bool CanDelete() = 0;
  virtual bool CanRedo() = 0;
  virtual bool CanUndo() = 0;
  virtual void CutToClipboard() = 0;
  virtual void CopyToClipboard() = 0;
  virtual void PasteFromClipboard() = 0;
  virtual void SelectAll() = 0;
  virtual void ClearSelection() = 0;
  virtual void ScrollInView() = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;

 protected:
  ~IvpEditAction() = default;
};

// A collapse handler as the control sees it: linked and unlinked by the control's
// CollapseHandler property, asked to draw its marks into each painted line.
class IvpCollapseHandler {
 public:
  virtual void LinkMemo(TComponent* Memo, bool Link) = 0;
  // Draws into DC (the line bitmap, y = 0 at the line's top); XOrigin is the LeftOrigin.
  virtual void PaintLine(TComponent* Memo, HDC DC, Integer XOrigin, Integer LineHeight,
                         ParInfo* Par, const LineInfo& Line) = 0;

 protected:
  ~IvpCollapseHandler() = default;
};

// The component type of the control's CollapseHandler property; collapse handlers derive
// from it and implement IvpCollapseHandler.
class TvpsCollapseHandler : public TComponent {
 public:
  using TComponent::TComponent;
};

}  // namespace vp
