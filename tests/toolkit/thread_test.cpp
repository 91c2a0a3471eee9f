#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "toolkit/Toolkit.h"

using namespace tk;

namespace {

// A thread whose body is given by the test. Tests hand-shake through events, never sleeps.
class LambdaThread : public TThread {
 public:
  explicit LambdaThread(std::function<void(LambdaThread&)> body, bool* destroyed = nullptr,
                        std::thread::id* destroyedOn = nullptr)
      : body_(std::move(body)), destroyed_(destroyed), destroyedOn_(destroyedOn) {}
  ~LambdaThread() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
    if (destroyedOn_ != nullptr) *destroyedOn_ = std::this_thread::get_id();
  }
  using TThread::setReturnValue;
  std::function<void()> onTerminatedSet;

 protected:
  void Execute() override { body_(*this); }
  void TerminatedSet() override {
    if (onTerminatedSet) onTerminatedSet();
  }

 private:
  std::function<void(LambdaThread&)> body_;
  bool* destroyed_;
  std::thread::id* destroyedOn_;
};

// Leaves no state behind for the next test.
class SynchronizeFixture : public testing::Test {
 protected:
  void TearDown() override {
    SetApplicationTerminating(false);
    SetWakeMainThread(nullptr);
    while (CheckSynchronize()) {
    }
  }
};

TEST(EventTest, AutoResetAndManualReset) {
  TEvent autoReset;
  EXPECT_EQ(autoReset.WaitFor(0), wrTimeout);  // starts unsignalled
  autoReset.SetEvent();
  EXPECT_EQ(autoReset.WaitFor(0), wrSignaled);
  EXPECT_EQ(autoReset.WaitFor(0), wrTimeout);  // the wait consumed the signal
  autoReset.SetEvent();
  autoReset.ResetEvent();
  EXPECT_EQ(autoReset.WaitFor(0), wrTimeout);

  TEvent manual(true, true);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(1), wrTimeout);
}

TEST(EventTest, WakesAWaiterOnAnotherThread) {
  auto ev = std::make_shared<TEvent>();
  TWaitResult result = wrError;
  std::thread waiter([ev, &result] { result = ev->WaitFor(); });
  ev->SetEvent();
  waiter.join();
  EXPECT_EQ(result, wrSignaled);
  EXPECT_EQ(ev->WaitFor(0), wrTimeout);
}

TEST_F(SynchronizeFixture, ThreadRunsOnlyWhenStartedAndReturnsItsExitCode) {
  std::atomic<bool> ran{false};
  {
    LambdaThread never([&](LambdaThread&) { ran = true; });
    EXPECT_FALSE(never.getStarted());
    EXPECT_THROW(never.WaitFor(), EThread);
  }
  EXPECT_FALSE(ran);

  LambdaThread t([&](LambdaThread& self) {
    ran = true;
    self.setReturnValue(42);
  });
  t.Start();
  EXPECT_THROW(t.Start(), EThread);
  EXPECT_EQ(t.WaitFor(), 42);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(t.getFinished());
  EXPECT_EQ(t.WaitFor(), 42);  // again, on an ended thread
}

TEST_F(SynchronizeFixture, ThreadEndsWhenTerminatedAndKeepsItsException) {
  TEvent wake;
  LambdaThread t([&](LambdaThread& self) {
    while (!self.getTerminated()) wake.WaitFor();
    throw EConvertError("late");
  });
  t.onTerminatedSet = [&] { wake.SetEvent(); };
  t.Start();
  t.Terminate();
  t.WaitFor();
  EXPECT_TRUE(t.getTerminated());
  ASSERT_TRUE(t.getFatalException());
  EXPECT_THROW(std::rethrow_exception(t.getFatalException()), EConvertError);
}

TEST_F(SynchronizeFixture, SynchronizeRunsOnTheMainThreadWhenPumped) {
  std::thread::id ranOn;
  LambdaThread t([&](LambdaThread& self) {
    self.Synchronize([&] { ranOn = std::this_thread::get_id(); });
  });
  t.Start();
  EXPECT_TRUE(CheckSynchronize(INFINITE));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  t.WaitFor();
}

TEST_F(SynchronizeFixture, WaitForOnTheMainThreadServesSynchronizeAndOnTerminate) {
  int calls = 0;
  std::thread::id terminatedOn;
  LambdaThread t([&](LambdaThread& self) {
    for (int i = 0; i < 3; ++i) self.Synchronize([&] { ++calls; });
  });
  t.OnTerminate = [&](TObject* sender) {
    EXPECT_EQ(sender, &t);
    terminatedOn = std::this_thread::get_id();
  };
  t.Start();
  t.WaitFor();  // would deadlock if it did not run the queued calls
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(terminatedOn, std::this_thread::get_id());
}

TEST_F(SynchronizeFixture, SynchronizeOnTheMainThreadRunsAtOnceAndRaisesInTheCaller) {
  bool ran = false;
  Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);

  bool caught = false;
  LambdaThread t([&](LambdaThread& self) {
    try {
      self.Synchronize([] { throw EConvertError("bad"); });
    } catch (const EConvertError&) {
      caught = true;
    }
  });
  t.Start();
  t.WaitFor();
  EXPECT_TRUE(caught);
}

TEST_F(SynchronizeFixture, SynchronizeWakesTheMainLoopAndQueueDoesNotWait) {
  TEvent woken;
  SetWakeMainThread([&] { woken.SetEvent(); });
  TEvent go;
  bool queuedRan = false;
  LambdaThread t([&](LambdaThread& self) {
    self.Queue([&] { queuedRan = true; });
    go.WaitFor();  // the queued call has not run, yet this thread goes on
  });
  t.Start();
  EXPECT_EQ(woken.WaitFor(), wrSignaled);
  EXPECT_FALSE(queuedRan);
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_TRUE(queuedRan);
  go.SetEvent();
  t.WaitFor();
}

// A window system goes after its wake callback is replaced: replacing it must wait for a
// thread that is still inside the old one.
TEST_F(SynchronizeFixture, ReplacingTheWakeWaitsForAThreadInsideTheOldOne) {
  TEvent entered, release, replaced;
  std::atomic<bool> oldLeft{false}, oldLeftBeforeReplaced{false};
  SetWakeMainThread([&] {
    entered.SetEvent();
    release.WaitFor(5000);
    oldLeft = true;
  });
  LambdaThread poster([&](LambdaThread& self) { self.Queue([] {}); });
  poster.Start();
  ASSERT_EQ(entered.WaitFor(5000), wrSignaled);
  LambdaThread replacer([&](LambdaThread&) {
    SetWakeMainThread([] {});
    oldLeftBeforeReplaced = oldLeft.load();
    replaced.SetEvent();
  });
  replacer.Start();
  // The replacement may not finish while the old callback runs; give it the chance to.
  replaced.WaitFor(100);
  release.SetEvent();
  EXPECT_EQ(replaced.WaitFor(5000), wrSignaled);
  replacer.WaitFor();
  poster.WaitFor();
  EXPECT_TRUE(oldLeftBeforeReplaced);
}

TEST_F(SynchronizeFixture, ApplicationTerminatingReleasesSynchronizeUnrun) {
  TEvent queued;
  SetWakeMainThread([&] { queued.SetEvent(); });
  bool ran = false;
  LambdaThread t([&](LambdaThread& self) { self.Synchronize([&] { ran = true; }); });
  t.Start();
  EXPECT_EQ(queued.WaitFor(), wrSignaled);
  SetApplicationTerminating(true);
  EXPECT_TRUE(ApplicationTerminating());
  t.WaitFor();
  EXPECT_FALSE(ran);
  Synchronize([&] { ran = true; });  // on the main thread too
  EXPECT_FALSE(ran);
}

TEST_F(SynchronizeFixture, FreeOnTerminateThreadIsDeletedOnTheMainThread) {
  bool destroyed = false;
  std::thread::id destroyedOn;
  auto* t = new LambdaThread([](LambdaThread&) {}, &destroyed, &destroyedOn);
  t->setFreeOnTerminate(true);
  EXPECT_THROW(t->WaitFor(), EThread);
  t->Start();
  while (!destroyed) CheckSynchronize(INFINITE);
  EXPECT_EQ(destroyedOn, std::this_thread::get_id());
}

TEST_F(SynchronizeFixture, FreeOnTerminateSetAfterTheThreadEnded) {
  bool destroyed = false;
  auto* t = new LambdaThread([](LambdaThread&) {}, &destroyed);
  t->Start();
  t->WaitFor();
  t->setFreeOnTerminate(true);
  EXPECT_FALSE(destroyed);  // not under the caller's feet
  while (!destroyed) CheckSynchronize(INFINITE);
}

// The order a worker's owner uses to let it go: free-on-terminate, terminate, then signal its
// event. The thread may end at any point of that; the object and its event must stay valid.
TEST_F(SynchronizeFixture, ThreadReleasedByFreeTerminateSignalStaysValid) {
  for (int round = 0; round < 50; ++round) {
    bool destroyed = false;
    auto event = std::make_shared<TEvent>();
    auto* t = new LambdaThread(
        [event](LambdaThread& self) {
          while (!self.getTerminated() && event->WaitFor() == wrSignaled) {
          }
        },
        &destroyed);
    t->Start();
    event->SetEvent();  // the thread may be awake when it is told to end
    t->setFreeOnTerminate(true);
    t->Terminate();
    event->SetEvent();
    EXPECT_FALSE(destroyed);
    while (!destroyed) CheckSynchronize(INFINITE);
  }
}

TEST_F(SynchronizeFixture, DeletingARunningThreadTerminatesAndServesItsCalls) {
  int calls = 0;
  TEvent started;
  auto* t = new LambdaThread([&](LambdaThread& self) {
    started.SetEvent();
    // Waits in Synchronize until the main thread serves the call: here, its delete.
    self.Synchronize([&] { ++calls; });
    while (!self.getTerminated()) self.Synchronize([&] { ++calls; });
  });
  t->Start();
  started.WaitFor();
  delete t;  // the thread is waiting in Synchronize: the destructor must serve it
  EXPECT_GE(calls, 1);
}

TEST_F(SynchronizeFixture, CheckSynchronizeBelongsToTheMainThread) {
  bool raised = false;
  std::thread other([&] {
    try {
      CheckSynchronize();
    } catch (const EThread&) {
      raised = true;
    }
  });
  other.join();
  EXPECT_TRUE(raised);
  EXPECT_TRUE(IsMainThread());
  EXPECT_FALSE(CheckSynchronize());  // nothing queued, no wait
}

TEST_F(SynchronizeFixture, ThreadCannotWaitForItself) {
  bool raised = false;
  LambdaThread t([&](LambdaThread& self) {
    try {
      self.WaitFor();
    } catch (const EThread&) {
      raised = true;
    }
  });
  t.Start();
  t.WaitFor();
  EXPECT_TRUE(raised);
}

}  // namespace
