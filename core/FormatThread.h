// The background formatting thread of an editor. It never touches the text: it waits for its
// event and then asks the editor's thread, through a synchronized call, to format one slice
// (the message WM_USER + 1). The editor signals the event again while paragraphs wait.
#pragma once

#include <functional>
#include <memory>

#include "toolkit/gui/Messages.h"
#include "toolkit/rtl/Thread.h"

namespace vp {
using namespace tk;

// The message that carries a formatting slice to the editor.
inline constexpr Cardinal VP_UPDATEBKG = WM_USER + 1;

class TvpFormatThread : public TThread {
 public:
  // Starts running at once, waiting for the first signal. RequestSlice runs on the editor's
  // thread for each signal and asks the editor for one slice (it sends the editor's window
  // VP_UPDATEBKG); it may be empty.
  explicit TvpFormatThread(std::function<void()> RequestSlice);
  ~TvpFormatThread() override;

  // Shared, so that the event outlives every use of it by either thread.
  const std::shared_ptr<TEvent>& getFormatEvent() const { return fFormatEvent; }
  // Whether the thread still serves an editor.
  bool getServing() const { return static_cast<bool>(fRequestSlice); }

  // Releases the editor and ends the thread. With Final (or while the application terminates)
  // the caller waits for the thread and it is deleted here; otherwise it deletes itself once
  // it has ended. Either way the object must not be used afterwards.
  void PutToEnd(bool Final);

  // On the editor's thread: asks for a slice while the thread serves an editor.
  void UpdateChunck();

  // A holder that releases the thread with PutToEnd(false), for owners that let it go
  // without waiting.
  struct TReleaser {
    void operator()(TvpFormatThread* Thread) const { Thread->PutToEnd(false); }
  };

 protected:
  void Execute() override;
  void TerminatedSet() override;

 private:
  std::function<void()> fRequestSlice;  // read and written on the editor's thread only
  std::shared_ptr<TEvent> fFormatEvent;
};

}  // namespace vp
