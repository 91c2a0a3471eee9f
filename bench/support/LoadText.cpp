/*
 * Empties the host's paragraph list, fills it from a read-only stream over the caller's bytes, and
 * then puts each of the host's navigators at position 0.
 */
#include "support/LoadText.h"

#include "core/Navigator.h"
#include "core/ParagraphsList.h"
#include "toolkit/rtl/Stream.h"

namespace vpbench {

using namespace vp;

void LoadCorpus(TEngineHost& Host, const std::string& Bytes, bool Ascii) {
  TParagraphsList& list = *Host.getIParList();
  list.CleanUp();
  TReadOnlyMemoryStream stream(Bytes.data(), Bytes.size());
  TvpsLineBreak lineBreak = psbCRLF;
  list.LoadFromStream(&stream, Ascii, 0, false, lineBreak, nullptr, 0);
  for (TVexaNavigator* nav : *Host.getINavigators()) {
    // The navigators were placed in the old text, so they are invalidated before they get a
    // position in the new one.
    nav->Invalidate();
    nav->setPos(0);
  }
}

}  // namespace vpbench
