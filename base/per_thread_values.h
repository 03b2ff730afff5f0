#pragma once
// Values an object keeps for each thread that calls it (the status of its latest call,
// the texts handed back to it), so that threads sharing the object never see each
// other's. A thread's value is freed when the thread ends, so that short-lived threads
// leave nothing behind and a new thread (which may get a dead thread's id) starts with
// a new value; the values of threads still running are freed with the object.
//
// Make the object with std::make_shared: a thread's end reaches the values through a
// weak reference and never keeps them alive. Only the thread a value belongs to reads or
// writes it; the map is shared under a lock, and elements keep their place when others
// come and go.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vorn {

namespace per_thread {

// What is told when a thread that used it ends.
class EndListener {
public:
  virtual void ThreadEnded(std::thread::id thread) = 0;

protected:
  ~EndListener() = default;
};

// Per thread: the listeners to tell when it ends.
class ThreadEnd {
public:
  ThreadEnd() = default;
  ThreadEnd(const ThreadEnd&) = delete;
  ThreadEnd& operator=(const ThreadEnd&) = delete;
  ~ThreadEnd() {
    Ended() = true;
    const std::thread::id me = std::this_thread::get_id();
    for (const std::weak_ptr<EndListener>& w : listeners_)
      if (const std::shared_ptr<EndListener> l = w.lock()) l->ThreadEnded(me);
  }
  void Add(std::weak_ptr<EndListener> listener) {
    // Listeners already gone are dropped here, so a long-lived thread that uses many
    // objects in turn keeps no more than those still alive.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const std::weak_ptr<EndListener>& w) { return w.expired(); }),
                     listeners_.end());
    listeners_.push_back(std::move(listener));
  }
  // True once the calling thread's record has ended (a call from a later destructor of
  // the same thread): nothing can be told any more.
  static bool& Ended() {
    thread_local bool ended = false;  // trivial: usable after the record has ended
    return ended;
  }
  static ThreadEnd* Mine() {
    if (Ended()) return nullptr;
    thread_local ThreadEnd end;
    return &end;
  }

private:
  std::vector<std::weak_ptr<EndListener>> listeners_;
};

}  // namespace per_thread

template <class T>
class PerThreadValues final : public per_thread::EndListener,
                              public std::enable_shared_from_this<PerThreadValues<T>> {
public:
  // The calling thread's value, made on its first use.
  T& Mine() {
    const std::thread::id me = std::this_thread::get_id();
    {
      std::lock_guard<std::mutex> hold(mutex_);
      const auto it = values_.find(me);
      if (it != values_.end()) return it->second;
    }
    // A new value for this thread, to be freed at its end.
    if (per_thread::ThreadEnd* end = per_thread::ThreadEnd::Mine()) end->Add(this->weak_from_this());
    std::lock_guard<std::mutex> hold(mutex_);
    return values_[me];
  }
  // The calling thread's value, null when it has none.
  const T* FindMine() const {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = values_.find(std::this_thread::get_id());
    return it == values_.end() ? nullptr : &it->second;
  }
  // How many threads hold a value.
  size_t Count() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return values_.size();
  }

  void ThreadEnded(std::thread::id thread) override {
    T last;  // freed outside the lock
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = values_.find(thread);
    if (it == values_.end()) return;
    last = std::move(it->second);
    values_.erase(it);
  }

private:
  mutable std::mutex mutex_;
  std::unordered_map<std::thread::id, T> values_;
};

}  // namespace vorn
