#pragma once
// A loop over plan points spread across the machine's cores, checked before it runs.
// The index range [0, n) is cut into contiguous chunks that never overlap; the calling
// thread takes the first chunk and waits for the others. fn(first, last) handles
// [first, last) and must not throw; it may run on several threads at once, so it writes
// only what belongs to its own indices. Short loops (fewer than minPerThread indices a
// thread) run inline, and so does every chunk for which no thread could be started.

#include <algorithm>
#include <atomic>
#include <latch>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace vorn {

inline constexpr int kMaxLoopThreads = 8;

// How many chunks a loop of n indices is cut into.
inline int LoopThreads(int n, int minPerThread) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::min({cores, kMaxLoopThreads, n / std::max(1, minPerThread)});
}

// The first index of chunk t of threads chunks over [0, n).
inline int ChunkBegin(int n, int threads, int t) {
  const int per = n / threads, extra = n % threads;
  return t * per + std::min(t, extra);
}

// The loop in two phases: check(first, last) on every chunk, all at once, and then, only
// when every chunk's check passed, fn(first, last) on every chunk, each on the thread
// that checked it. When a check fails, fn runs on no index at all. Returns whether fn
// ran. Neither may throw.
template <class Check, class Fn>
bool ParallelChunksIfAll(int n, int minPerThread, Check&& check, Fn&& fn) {
  if (n <= 0) return true;
  const int threads = LoopThreads(n, minPerThread);
  if (threads <= 1) {
    if (!check(0, n)) return false;
    fn(0, n);
    return true;
  }
  std::atomic<bool> passed{true};
  // Every chunk arrives once its check is done; the latch orders each check's verdict
  // before any chunk's reading of it.
  std::latch checked(threads);
  auto chunk = [&](int b, int e) {
    if (!check(b, e)) passed.store(false, std::memory_order_relaxed);
    checked.arrive_and_wait();
    if (passed.load(std::memory_order_relaxed)) fn(b, e);
  };
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  // The chunks no thread could take: checked here at once, computed after the verdict.
  std::vector<std::pair<int, int>> here;
  here.reserve(threads - 1);
  for (int t = 1; t < threads; ++t) {
    const int b = ChunkBegin(n, threads, t), e = ChunkBegin(n, threads, t + 1);
    try {
      pool.emplace_back([&chunk, b, e] { chunk(b, e); });
    } catch (const std::system_error&) {
      if (!check(b, e)) passed.store(false, std::memory_order_relaxed);
      checked.count_down();
      here.emplace_back(b, e);
    }
  }
  chunk(0, ChunkBegin(n, threads, 1));
  const bool ran = passed.load(std::memory_order_relaxed);
  if (ran)
    for (const auto& [b, e] : here) fn(b, e);
  for (std::thread& th : pool) th.join();
  return ran;
}

}  // namespace vorn
