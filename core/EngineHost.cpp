/*
 * Numbers hosts as they are constructed and passes upper-case text requests on to the paragraph
 * list.
 */
#include "core/EngineHost.h"

#include <atomic>

#include "core/ParagraphsList.h"

namespace vp {

namespace {
// Atomic, so hosts constructed on different threads still draw different numbers, the first being
// 1.
std::atomic<std::uint64_t> gNextEngineSerial{1};
}  // namespace

TEngineHost::TEngineHost() : fEngineSerial(gNextEngineSerial.fetch_add(1)) {}

PWideChar TEngineHost::GetUpText(ParInfo* Par, Integer ParNb, Integer Start, Integer Len) {
  return getIParList()->GetUpText(Par, ParNb, Start, Len, getUpperCaseType());
}

}  // namespace vp
