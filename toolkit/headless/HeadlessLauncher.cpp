/*
 * Keeps non-empty targets in order and answers with the preset result; an empty one fails
 * unrecorded.
 */
#include "toolkit/headless/HeadlessLauncher.h"

namespace tk::headless {

bool TRecordingLauncher::Launch(const UnicodeString& Target) {
  if (Target.empty()) return false;
  fLaunched.push_back(Target);
  return fResult;
}

TRecordingLauncher* RecordingLauncher() { return dynamic_cast<TRecordingLauncher*>(&Launcher()); }

}  // namespace tk::headless
