/*
 * Keeps clipboard contents in memory, as bytes by format plus a list of the order in which formats
 * first arrived.
 */
#include "toolkit/headless/HeadlessClipboard.h"

#include <algorithm>

namespace tk::headless {

bool THeadlessClipboard::Open(HWND) {
  // A second Open fails until Close, even from the same owner, since the handle is not looked at.
  if (fHeldByOther || fOpen) return false;
  fOpen = true;
  return true;
}

void THeadlessClipboard::Close() { fOpen = false; }

void THeadlessClipboard::Empty() {
  fData.clear();
  fOrder.clear();
  ++fEmptyCount;
}

void THeadlessClipboard::SetData(Word Format, const std::string& Bytes) {
  // A format already present keeps its place and only its bytes change, so fOrder never lists one
  // twice.
  if (fData.find(Format) == fData.end()) fOrder.push_back(Format);
  fData[Format] = Bytes;
}

std::optional<std::string> THeadlessClipboard::GetData(Word Format) {
  auto it = fData.find(Format);
  if (it == fData.end()) return std::nullopt;
  return it->second;
}

std::vector<Word> THeadlessClipboard::GetFormats() { return fOrder; }

THeadlessClipboard* HeadlessClipboard() {
  return dynamic_cast<THeadlessClipboard*>(&ClipboardService());
}

}  // namespace tk::headless
