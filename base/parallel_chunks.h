#pragma once
// A loop over plan points spread across the machine's cores. The index range [0, n) is
// cut into contiguous chunks that never overlap; the calling thread takes the first
// chunk and waits for the others. fn(first, last) handles [first, last) and must not
// throw; it may run on several threads at once, so it writes only what belongs to its
// own indices. Short loops (fewer than minPerThread indices a thread) run inline, and so
// does every chunk for which no thread could be started.

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace vorn {

inline constexpr int kMaxLoopThreads = 8;

template <class Fn>
void ParallelChunks(int n, int minPerThread, Fn&& fn) {
  if (n <= 0) return;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = std::min({cores, kMaxLoopThreads, n / std::max(1, minPerThread)});
  if (threads <= 1) {
    fn(0, n);
    return;
  }
  const int per = n / threads, extra = n % threads;
  auto begin = [&](int t) { return t * per + std::min(t, extra); };
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (int t = 1; t < threads; ++t) {
    const int b = begin(t), e = begin(t + 1);
    try {
      pool.emplace_back([&fn, b, e] { fn(b, e); });
    } catch (const std::system_error&) {
      fn(b, e);
    }
  }
  fn(0, begin(1));
  for (std::thread& th : pool) th.join();
}

}  // namespace vorn
