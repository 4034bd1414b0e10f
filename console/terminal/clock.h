// Time as the session's parts read it: milliseconds on a monotonic clock,
// passed in as a function so that tests can set the time.
#pragma once

#include <time.h>

#include <functional>

namespace console {

using Clock = std::function<long long()>;

inline long long monotonic_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace console
