// A launcher that records what it was asked to open instead of starting anything.
#pragma once

#include <vector>

#include "toolkit/gui/Launcher.h"

namespace tk::headless {

class TRecordingLauncher : public ILauncher {
 public:
  bool Launch(const UnicodeString& Target) override;
  const std::vector<UnicodeString>& getLaunched() const { return fLaunched; }
  void Clear() { fLaunched.clear(); }
  // What Launch answers (a failing opener can be simulated).
  void setResult(bool Value) { fResult = Value; }

 private:
  std::vector<UnicodeString> fLaunched;
  bool fResult = true;
};

TRecordingLauncher* RecordingLauncher();

}  // namespace tk::headless
