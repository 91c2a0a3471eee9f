// The editor's update lock held for the length of one operation and released also when it
// raises, so that the text is reformatted and repainted once at the end.
#pragma once

namespace vp {

template <class Editor>
class TUpdateLock {
 public:
  explicit TUpdateLock(Editor& Vpad) : fVpad(Vpad) { fVpad.BeginUpdate(); }
  ~TUpdateLock() { fVpad.EndUpdate(); }
  TUpdateLock(const TUpdateLock&) = delete;
  TUpdateLock& operator=(const TUpdateLock&) = delete;

 private:
  Editor& fVpad;
};

}  // namespace vp
