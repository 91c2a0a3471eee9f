#include "core/FormatThread.h"


namespace vp {

TvpFormatThread::TvpFormatThread(std::function<void()> RequestSlice)
    : fRequestSlice(std::move(RequestSlice)), fFormatEvent(std::make_shared<TEvent>(false, false)) {
  Start();
}

TvpFormatThread::~TvpFormatThread() {
  // Deleted while it still runs: it waits without limit, so wake it, and let it finish before
  // its members go.
  if (getStarted() && !getFinished()) {
    setFreeOnTerminate(false);
    Terminate();
    WaitFor();
  }
}

void TvpFormatThread::Execute() {
  // A copy of our own: the event stays alive until the loop has left it.
  const std::shared_ptr<TEvent> event = fFormatEvent;
  TWaitResult result;
  do {
    result = event->WaitFor(INFINITE);
    if (result == wrSignaled && !getTerminated()) Synchronize([this] { UpdateChunck(); });
  } while (!getTerminated() && result == wrSignaled);
}

void TvpFormatThread::TerminatedSet() { fFormatEvent->SetEvent(); }

void TvpFormatThread::UpdateChunck() {
  if (fRequestSlice) fRequestSlice();
}

void TvpFormatThread::PutToEnd(bool Final) {
  fRequestSlice = nullptr;
  const bool wait = Final || ApplicationTerminating();
  if (!wait) setFreeOnTerminate(true);
  Terminate();
  fFormatEvent->SetEvent();
  if (wait) {
    WaitFor();
    delete this;
  }
}

}  // namespace vp
