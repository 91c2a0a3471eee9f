#include "toolkit/rtl/Thread.h"

#include <chrono>
#include <deque>
#include <memory>

namespace tk {

namespace {

const std::thread::id gMainThread = std::this_thread::get_id();
thread_local TThread* tCurrentThread = nullptr;

// A call waiting for the main thread.
struct TSyncCall {
  std::function<void()> Method;
  TThread* Owner = nullptr;  // its queued calls are dropped when it is destroyed
  bool Synchronous = false;
  bool Started = false;      // guarded by TSyncQueue::Mutex
  bool Done = false;
  std::exception_ptr Error;
};
using PSyncCall = std::shared_ptr<TSyncCall>;

// The main thread's queue. Never destroyed, so threads still running at exit cannot meet a
// dead mutex.
struct TSyncQueue {
  std::mutex Mutex;
  std::condition_variable Work;  // a call was queued, or a thread finished
  std::condition_variable Done;  // a synchronous call ran, or the application terminates
  std::deque<PSyncCall> Calls;
  // The wake callback is called under its own lock, so that once SetWakeMainThread returns no
  // thread is still inside the callback it replaced (its window system may go next).
  std::mutex WakeMutex;
  std::function<void()> Wake;
  bool Terminating = false;
};

TSyncQueue& SyncQueue() {
  static TSyncQueue* queue = new TSyncQueue;
  return *queue;
}

// Under the lock: whether the main thread has something to run. While the application
// terminates, synchronous calls are left for their callers to take back unrun.
bool Runnable(const TSyncCall& Call, const TSyncQueue& q) {
  return !(q.Terminating && Call.Synchronous);
}

bool HasRunnable(const TSyncQueue& q) {
  for (const auto& call : q.Calls) {
    if (Runnable(*call, q)) return true;
  }
  return false;
}

// Appends Call under the held lock.
void Enqueue(TSyncQueue& q, PSyncCall Call) {
  q.Calls.push_back(std::move(Call));
  q.Work.notify_all();
}

// Tells the main thread's window system that calls wait; outside the queue's lock.
void WakeMain(TSyncQueue& q) {
  std::lock_guard lock(q.WakeMutex);
  if (q.Wake) q.Wake();
}

void Post(TThread* Owner, std::function<void()> Method) {
  TSyncQueue& q = SyncQueue();
  auto call = std::make_shared<TSyncCall>();
  call->Method = std::move(Method);
  call->Owner = Owner;
  {
    std::lock_guard lock(q.Mutex);
    Enqueue(q, std::move(call));
  }
  WakeMain(q);
}

void SynchronizeFor(TThread* Owner, const std::function<void()>& Method) {
  TSyncQueue& q = SyncQueue();
  if (IsMainThread()) {
    if (!ApplicationTerminating()) Method();
    return;
  }
  auto call = std::make_shared<TSyncCall>();
  call->Method = Method;
  call->Owner = Owner;
  call->Synchronous = true;
  {
    std::lock_guard lock(q.Mutex);
    if (q.Terminating) return;
    Enqueue(q, call);
  }
  WakeMain(q);
  std::unique_lock lock(q.Mutex);
  q.Done.wait(lock, [&] { return call->Done || (q.Terminating && !call->Started); });
  if (!call->Done) {  // released unrun by the shutdown
    std::erase(q.Calls, call);
    return;
  }
  lock.unlock();
  if (call->Error) std::rethrow_exception(call->Error);
}

void RemoveQueuedCalls(TThread* Owner) {
  TSyncQueue& q = SyncQueue();
  std::lock_guard lock(q.Mutex);
  std::erase_if(q.Calls, [&](const PSyncCall& c) { return c->Owner == Owner && !c->Synchronous; });
}

}  // namespace

// --- TEvent ----------------------------------------------------------------------------------

TEvent::TEvent(bool ManualReset, bool InitialState)
    : fManualReset(ManualReset), fSignaled(InitialState) {}

TEvent::~TEvent() {
  std::unique_lock lock(fMutex);
  fAbandoned = true;
  fCond.notify_all();
  fCond.wait(lock, [&] { return fWaiters == 0; });
}

void TEvent::SetEvent() {
  std::lock_guard lock(fMutex);
  fSignaled = true;
  fCond.notify_all();
}

void TEvent::ResetEvent() {
  std::lock_guard lock(fMutex);
  fSignaled = false;
}

TWaitResult TEvent::WaitFor(Cardinal Timeout) {
  std::unique_lock lock(fMutex);
  if (fAbandoned) return wrAbandoned;
  ++fWaiters;
  auto ready = [&] { return fSignaled || fAbandoned; };
  if (Timeout == INFINITE) {
    fCond.wait(lock, ready);
  } else {
    fCond.wait_for(lock, std::chrono::milliseconds(Timeout), ready);
  }
  TWaitResult result = wrTimeout;
  if (fSignaled) {
    result = wrSignaled;
    if (!fManualReset) fSignaled = false;
  } else if (fAbandoned) {
    result = wrAbandoned;
  }
  --fWaiters;
  if (fAbandoned) fCond.notify_all();  // the destructor waits for the last waiter to leave
  return result;
}

// --- TThread ---------------------------------------------------------------------------------

TThread::TThread() = default;

TThread::~TThread() {
  {
    // Being deleted now: the thread must not also queue its own deletion.
    std::lock_guard lock(SyncQueue().Mutex);
    fFreeOnTerminate = false;
  }
  if (fStarted) {
    if (!fFinished) {
      Terminate();
      waitFinished();
    }
    join();
  }
  RemoveQueuedCalls(this);
}

void TThread::Start() {
  if (fStarted) throw EThread("Thread already started");
  fStarted = true;
  fThread = std::thread([this] { run(); });
  fThreadID = fThread.get_id();
}

void TThread::Terminate() {
  fTerminated = true;
  TerminatedSet();
}

bool TThread::getFreeOnTerminate() const {
  std::lock_guard lock(SyncQueue().Mutex);
  return fFreeOnTerminate;
}

void TThread::setFreeOnTerminate(bool Value) {
  TSyncQueue& q = SyncQueue();
  bool wake = false;
  {
    std::lock_guard lock(q.Mutex);
    fFreeOnTerminate = Value;
    if (Value && fFinished) wake = queueFree();
  }
  if (wake) WakeMain(q);
}

// Under the queue's lock: has the main thread delete this thread at its next turn.
bool TThread::queueFree() {
  if (fFreeQueued) return false;
  fFreeQueued = true;
  auto call = std::make_shared<TSyncCall>();
  call->Owner = this;
  call->Method = [this] {
    bool free;
    {
      std::lock_guard lock(SyncQueue().Mutex);
      free = fFreeOnTerminate;
      fFreeQueued = false;
    }
    if (free) delete this;
  };
  Enqueue(SyncQueue(), std::move(call));
  return true;
}

Integer TThread::WaitFor() {
  if (!fStarted) throw EThread("Thread not started");
  if (tCurrentThread == this) throw EThread("Thread cannot wait for itself");
  if (getFreeOnTerminate()) throw EThread("Cannot wait for a thread that frees itself");
  waitFinished();
  join();
  return fReturnValue;
}

void TThread::waitFinished() {
  TSyncQueue& q = SyncQueue();
  std::unique_lock lock(q.Mutex);
  while (!fFinished) {
    if (IsMainThread() && HasRunnable(q)) {
      // The thread may be waiting for the main thread: serve it, or both would wait for ever.
      lock.unlock();
      CheckSynchronize();
      lock.lock();
    } else {
      q.Work.wait(lock);
    }
  }
}

void TThread::join() {
  std::lock_guard lock(fJoinMutex);
  if (fThread.joinable()) fThread.join();
}

void TThread::Synchronize(const std::function<void()>& Method) { SynchronizeFor(this, Method); }

void TThread::Queue(std::function<void()> Method) { Post(this, std::move(Method)); }

void TThread::run() {
  tCurrentThread = this;
  try {
    Execute();
  } catch (...) {
    fFatalException = std::current_exception();
  }
  if (OnTerminate) {
    try {
      Synchronize([this] { OnTerminate(this); });
    } catch (...) {
      if (!fFatalException) fFatalException = std::current_exception();
    }
  }
  TSyncQueue& q = SyncQueue();
  bool wake = false;
  {
    std::lock_guard lock(q.Mutex);
    fFinished = true;
    if (fFreeOnTerminate) wake = queueFree();
    q.Work.notify_all();
  }
  // From here on the main thread may delete this object; touch nothing of it.
  if (wake) WakeMain(q);
}

// --- the main thread's queue -----------------------------------------------------------------

void Synchronize(const std::function<void()>& Method) { SynchronizeFor(nullptr, Method); }

bool CheckSynchronize(Cardinal Timeout) {
  if (!IsMainThread()) {
    throw EThread("CheckSynchronize called from a thread other than the main thread");
  }
  TSyncQueue& q = SyncQueue();
  std::deque<PSyncCall> batch;
  {
    std::unique_lock lock(q.Mutex);
    auto queued = [&] { return HasRunnable(q); };
    if (Timeout == INFINITE) {
      q.Work.wait(lock, queued);
    } else if (Timeout > 0) {
      q.Work.wait_for(lock, std::chrono::milliseconds(Timeout), queued);
    }
    // Calls queued while this batch runs wait for the next turn, so a thread that keeps
    // queueing cannot hold the main thread here.
    std::deque<PSyncCall> kept;
    for (auto& call : q.Calls) {
      if (Runnable(*call, q)) {
        call->Started = true;
        batch.push_back(std::move(call));
      } else {
        kept.push_back(std::move(call));
      }
    }
    q.Calls.swap(kept);
  }
  std::exception_ptr firstError;
  for (auto& call : batch) {
    std::exception_ptr error;
    try {
      call->Method();
    } catch (...) {
      error = std::current_exception();
    }
    if (call->Synchronous) {
      std::lock_guard lock(q.Mutex);
      call->Error = error;
      call->Done = true;
      q.Done.notify_all();
    } else if (error && !firstError) {
      firstError = error;  // a queued call has nobody waiting: its error surfaces here
    }
  }
  if (firstError) std::rethrow_exception(firstError);
  return !batch.empty();
}

bool IsMainThread() { return std::this_thread::get_id() == gMainThread; }

bool ApplicationTerminating() {
  TSyncQueue& q = SyncQueue();
  std::lock_guard lock(q.Mutex);
  return q.Terminating;
}

void SetApplicationTerminating(bool Value) {
  TSyncQueue& q = SyncQueue();
  std::lock_guard lock(q.Mutex);
  q.Terminating = Value;
  q.Done.notify_all();
}

void SetWakeMainThread(std::function<void()> Wake) {
  TSyncQueue& q = SyncQueue();
  std::lock_guard lock(q.WakeMutex);
  q.Wake = std::move(Wake);
}

}  // namespace tk
