#include "core/Highlighter.h"

#include "core/EngineHost.h"

namespace vp {

TVexaHighlighter::TVexaHighlighter(TComponent* AOwner) : TComponent(AOwner) {}

TVexaHighlighter::~TVexaHighlighter() {
  // Each editor leaves the list itself; one that is being destroyed is only forgotten (what
  // is left of it must not be called).
  while (MemoList.getCount() > 0) {
    TEngineHost* memo = MemoList.Last();
    if (memo != nullptr && !memo->getHostDestroying()) memo->setHighlighter(nullptr);
    MemoList.Remove(memo);
  }
}

void TVexaHighlighter::ApplyKeywordsList(TVexaNavigator*, TVexaNavigator*, Integer) {}

bool TVexaHighlighter::FindStart(TVexaNavigator*, TVexaNavigator*, Integer) { return false; }

bool TVexaHighlighter::FindStop(TVexaNavigator*, TVexaNavigator*, Integer) { return false; }

bool TVexaHighlighter::MayStartSection(TEngineHost*, ParInfo&, Integer, Integer, Integer,
                                       Integer) {
  return true;
}

void TVexaHighlighter::Notify(TComponent*, TvpEvents) {}

bool TVexaHighlighter::FixRange(TVexaNavigator*, TVexaNavigator*, Integer, Integer) {
  return false;
}

void TVexaHighlighter::ReApplyMemos() {
  for (TEngineHost* memo : MemoList.Snapshot())
    if (memo != nullptr) memo->ReApplyKeywords();
}

}  // namespace vp
