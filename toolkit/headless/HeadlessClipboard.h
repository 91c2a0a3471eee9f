// The in-memory clipboard: byte blocks per format, with a switch that makes it look held by
// another program so that tests can see a failed open.
#pragma once

#include <map>

#include "toolkit/gui/Clipboard.h"

namespace tk::headless {

class THeadlessClipboard : public IClipboardService {
 public:
  bool Open(HWND Owner) override;
  void Close() override;
  void Empty() override;
  void SetData(Word Format, const std::string& Bytes) override;
  std::optional<std::string> GetData(Word Format) override;
  std::vector<Word> GetFormats() override;

  // While set, every Open fails, as when another program holds the clipboard.
  void setHeldByOther(bool Value) { fHeldByOther = Value; }
  bool isOpen() const { return fOpen; }
  // How many times the clipboard was emptied, for tests of the session rule.
  Integer getEmptyCount() const { return fEmptyCount; }

 private:
  std::map<Word, std::string> fData;
  std::vector<Word> fOrder;  // formats in the order they were put
  bool fOpen = false;
  bool fHeldByOther = false;
  Integer fEmptyCount = 0;
};

// The installed clipboard when it is the headless one, else nullptr.
THeadlessClipboard* HeadlessClipboard();

}  // namespace tk::headless
