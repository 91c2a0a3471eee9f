// Update locks released around compound operations and engine calls: every lock taken is
// released, the operation's own error passes on before any error of the releases, and an error
// of a release passes on when the operation itself succeeded.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/EditorUpdateLock.h"
#include "core/HighlightCodes.h"
#include "core/support/TestHost.h"

using namespace vp;
using namespace vptest;

namespace {

struct ReleaseError : std::runtime_error {
  ReleaseError() : std::runtime_error("release") {}
};
struct BodyError : std::runtime_error {
  BodyError() : std::runtime_error("body") {}
};

void FailReleases(TTestHost& Host) {
  Host.OnEndModifications = [] { throw ReleaseError(); };
}

TEST(UpdateLock, AnOperationsErrorPassesBeforeTheReleasesAndEveryLockGoes) {
  TTestHost host;
  EXPECT_EQ(UnderUpdateLock(host, [&] { return host.getLockedCount(); }), 1);
  EXPECT_EQ(host.getLockedCount(), 0);

  FailReleases(host);
  EXPECT_THROW(UnderUpdateLock(host, [] {}), ReleaseError);
  EXPECT_EQ(host.getLockedCount(), 0);
  EXPECT_THROW(UnderUpdateLock(host, [] { throw BodyError(); }), BodyError);
  EXPECT_EQ(host.getLockedCount(), 0);
  EXPECT_EQ(host.EndModificationsCount, 3);
}

TEST(UpdateLock, AnEngineCallReleasesEveryLockItHeldOnceItIsDone) {
  TTestHost a, b;
  // Locks taken in nested calls are held until the outermost one ends.
  TEngineCall::Run([&] {
    TEngineCall::Run([&] {
      TEngineCall::HoldUpdates(&a);
      TEngineCall::HoldUpdates(&b);
      TEngineCall::HoldUpdates(&a);
    });
    EXPECT_EQ(a.getLockedCount(), 1);
    EXPECT_EQ(b.getLockedCount(), 1);
  });
  EXPECT_EQ(a.getLockedCount(), 0);
  EXPECT_EQ(b.getLockedCount(), 0);
  // Outside a call there is nothing to hold a lock for.
  TEngineCall::HoldUpdates(&a);
  EXPECT_EQ(a.getLockedCount(), 0);

  FailReleases(a);
  FailReleases(b);
  const Cardinal before = TEngineCall::Current();
  EXPECT_THROW(TEngineCall::Run([&] {
                 TEngineCall::HoldUpdates(&a);
                 TEngineCall::HoldUpdates(&b);
               }),
               ReleaseError);
  EXPECT_EQ(a.getLockedCount(), 0);
  EXPECT_EQ(b.getLockedCount(), 0);
  EXPECT_THROW(TEngineCall::Run([&] {
                 TEngineCall::HoldUpdates(&a);
                 throw BodyError();
               }),
               BodyError);
  EXPECT_EQ(a.getLockedCount(), 0);
  // Each outermost call is numbered anew, the failed ones too.
  EXPECT_EQ(TEngineCall::Current(), before + 2);
}

}  // namespace
