// The editor's collapse operations: static blocks of the store and dynamic sections through
// navigators, each under the update lock.
#include "core/CollapsibleBlocks.h"
#include "core/DynamicSections.h"
#include "core/EditorUpdateLock.h"
#include "editor/Vexapad.h"

namespace vp {

// Wraps the free collapse functions of the paragraph store in an update lock and passes their
// results back to the caller. Block calls name a paragraph and a level; the selection variants
// take these from the navigators and then follow the same path. Where the caret's paragraph has no
// block level, the caret navigator collapses or expands instead.
void TVexapad::MakeCollapsibleBlock(Integer StartPar, Integer StopPar) {
  // The vp:: prefix is required: unqualified, the name would find this member, which hides the
  // three-argument free function.
  UnderUpdateLock(*this, [&] { vp::MakeCollapsibleBlock(*fParagraphs, StartPar, StopPar); });
}

void TVexapad::MakeSelCollapsible() {
  MakeCollapsibleBlock(fSelStart->getParNumber(), fSelStop->getParNumber());
}

void TVexapad::RemoveCollapsibleBlock(Integer ParNumber) {
  UnderUpdateLock(*this, [&] { vp::RemoveCollapsibleBlock(*fParagraphs, ParNumber); });
}

// The paragraph is the caret's, not the selection's start; the lock is taken in the method called.
void TVexapad::RemoveSelCollapsible() { RemoveCollapsibleBlock(fcp->getParNumber()); }

bool TVexapad::CollapseBlock(Integer ParNumber, Integer Level) {
  return UnderUpdateLock(
      *this, [&] { return CollapseExpandPar(*fParagraphs, ParNumber, Level, Level, true); });
}

bool TVexapad::ExpandBlock(Integer ParNumber, Integer Level) {
  return UnderUpdateLock(
      *this, [&] { return CollapseExpandPar(*fParagraphs, ParNumber, Level, Level, false); });
}

bool TVexapad::CollapseSel() {
  return UnderUpdateLock(*this, [&] {
    const Integer level = GetParBlockLevel(*fcp->getPar());
    // A level above 0 means the paragraph lies in a static block, so that level is collapsed; at 0
    // the navigator handles it.
    if (level > 0) return CollapseExpandPar(*fParagraphs, fcp->getParNumber(), level, level, true);
    return fcp->Collapse(true);
  });
}

bool TVexapad::ExpandSel() {
  return UnderUpdateLock(*this, [&] {
    const Integer level = GetParBlockLevel(*fcp->getPar());
    if (level > 0) return CollapseExpandPar(*fParagraphs, fcp->getParNumber(), level, level, false);
    return fcp->Expand(true);
  });
}

void TVexapad::CollapseAll(bool CollapseInners, bool StaticBlocks, bool DynamicBlocks) {
  UnderUpdateLock(*this, [&] {
    // The two kinds are independent: with both flags false nothing changes, though the lock is
    // still taken.
    if (StaticBlocks) CollapseExpandAllBlocks(*fParagraphs, CollapseInners, true);
    if (DynamicBlocks) CollapseExpandAllSections(*this, CollapseInners, true);
  });
}

void TVexapad::ExpandAll(bool ExpandInners, bool StaticBlocks, bool DynamicBlocks) {
  UnderUpdateLock(*this, [&] {
    if (StaticBlocks) CollapseExpandAllBlocks(*fParagraphs, ExpandInners, false);
    if (DynamicBlocks) CollapseExpandAllSections(*this, ExpandInners, false);
  });
}

std::vector<bool> TVexapad::GetBlocksStates(Integer ParNumber) {
  // Takes no update lock. The paragraph pointer is dereferenced directly, so ParNumber must name
  // an existing paragraph.
  return vp::GetBlocksStates(*fParagraphs->getParPointers(ParNumber));
}

}  // namespace vp
