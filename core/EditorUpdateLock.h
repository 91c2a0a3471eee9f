// Runs a compound operation under a host's update lock, so that the text is reformatted and
// repainted once at the end. Releasing the lock runs that work, which may raise; a destructor
// must not, so the lock is held by a function around the operation rather than by an object.
#pragma once

#include <type_traits>

namespace vp {

// Takes Host's update lock, runs Body and releases the lock. An error of Body passes on (an
// error of the release is then dropped: one is on its way already); otherwise an error of the
// release passes on. Returns what Body returns.
template <class Host, class Body>
decltype(auto) UnderUpdateLock(Host& H, Body&& B) {
  H.BeginUpdate();
  auto releaseQuietly = [&H] {
    try {
      H.EndUpdate();
    } catch (...) {
    }
  };
  if constexpr (std::is_void_v<decltype(B())>) {
    try {
      B();
    } catch (...) {
      releaseQuietly();
      throw;
    }
    H.EndUpdate();
  } else {
    auto result = [&] {
      try {
        return B();
      } catch (...) {
        releaseQuietly();
        throw;
      }
    }();
    H.EndUpdate();
    return result;
  }
}

}  // namespace vp
