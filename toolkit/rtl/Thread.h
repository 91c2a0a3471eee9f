// Threads, events and the main thread's queue of synchronized calls.
//
// Everything that touches the text or a window runs on the main thread; another thread asks it
// to run a piece of work with Synchronize (waits) or Queue (does not wait). The main thread
// serves the queue from its message processing (CheckSynchronize), and a WaitFor on the main
// thread serves it too, so a thread that waits in Synchronize can always finish.
//
// A thread that frees itself on termination is deleted on the main thread, through the queue,
// never on its own: whatever the main thread does with it in one go (set free-on-terminate,
// terminate, signal its event) stays valid until the main thread next serves the queue.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "toolkit/rtl/Exceptions.h"
#include "toolkit/rtl/Object.h"

namespace tk {

inline constexpr Cardinal INFINITE = 0xFFFFFFFFu;

enum TWaitResult : Byte { wrSignaled, wrTimeout, wrAbandoned, wrError };

// A waitable flag. Auto-reset by default: a wait that sees the signal consumes it. Destroying
// an event releases its waiters with wrAbandoned; hold it in a std::shared_ptr when both sides
// must be sure it outlives their use.
class TEvent : public TObject {
 public:
  explicit TEvent(bool ManualReset = false, bool InitialState = false);
  ~TEvent() override;

  void SetEvent();
  void ResetEvent();
  // Timeout in milliseconds of real time; INFINITE waits for the signal.
  TWaitResult WaitFor(Cardinal Timeout = INFINITE);

 private:
  std::mutex fMutex;
  std::condition_variable fCond;
  bool fManualReset;
  bool fSignaled;
  bool fAbandoned = false;
  int fWaiters = 0;
};

class TThread : public TObject {
 public:
  // Created suspended: a thread never runs before its most-derived constructor has finished.
  // A class that runs at once calls Start() as the last step of its constructor.
  TThread();
  // Terminates a running thread and waits for it; derived classes whose members Execute uses
  // must end the thread first (Terminate + WaitFor), since they are destroyed before this runs.
  ~TThread() override;

  void Start();
  // Sets the terminated flag; Execute polls it. TerminatedSet lets a class wake its thread.
  void Terminate();
  bool getTerminated() const { return fTerminated.load(); }
  bool getStarted() const { return fStarted; }
  bool getFinished() const { return fFinished.load(); }

  bool getFreeOnTerminate() const;
  // A finished thread that is set to free itself is deleted at the main thread's next turn.
  void setFreeOnTerminate(bool Value);

  // Waits for the thread to end and returns its ReturnValue. Raises EThread for a thread not
  // started, one that frees itself, or a wait on itself.
  Integer WaitFor();

  Integer getReturnValue() const { return fReturnValue.load(); }
  // The exception that escaped Execute, if any.
  std::exception_ptr getFatalException() const { return fFatalException; }
  std::thread::id getThreadID() const { return fThreadID; }

  // Runs Method on the main thread and waits for it; an exception it raises is raised again
  // here. Runs at once on the main thread; returns without running while the application
  // terminates.
  void Synchronize(const std::function<void()>& Method);
  // Queues Method for the main thread without waiting (dropped if this thread is destroyed first).
  void Queue(std::function<void()> Method);

  // Called on the main thread, through Synchronize, after Execute has returned (not while the
  // application terminates).
  std::function<void(TObject* Sender)> OnTerminate;

 protected:
  virtual void Execute() = 0;
  virtual void TerminatedSet() {}
  void setReturnValue(Integer Value) { fReturnValue.store(Value); }

 private:
  void run();
  void waitFinished();
  void join();
  bool queueFree();

  std::thread fThread;
  std::thread::id fThreadID;
  bool fStarted = false;
  std::atomic<bool> fTerminated{false};
  std::atomic<bool> fFinished{false};
  bool fFreeOnTerminate = false;  // these two are guarded by the main queue's lock
  bool fFreeQueued = false;
  std::mutex fJoinMutex;
  std::atomic<Integer> fReturnValue{0};
  std::exception_ptr fFatalException;
};

// Runs Method on the main thread and waits (at once when called there). For callers that are
// not TThreads; same rules as TThread::Synchronize.
void Synchronize(const std::function<void()>& Method);

// On the main thread: runs every queued call; when none is queued, first waits up to Timeout
// milliseconds for one. Returns whether anything ran. Raises EThread on another thread.
bool CheckSynchronize(Cardinal Timeout = 0);

bool IsMainThread();

// Set while the application shuts down: Synchronize then returns without running, and calls
// already waiting in the queue are released unrun.
bool ApplicationTerminating();
void SetApplicationTerminating(bool Value);

// Called (on the queuing thread) whenever a call is queued for the main thread, so that an
// event loop asleep in the backend wakes up and calls CheckSynchronize. Installing a backend
// with another window system sets it to that system's Wake (toolkit/gui/Backend.h).
void SetWakeMainThread(std::function<void()> Wake);

}  // namespace tk
