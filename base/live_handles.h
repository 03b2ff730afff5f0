#pragma once
// The objects a C interface has handed out, by handle. A handle is a number that is
// never given twice and never null, so a released, never-created or garbage handle is
// simply not found, whatever memory it points at, and a released handle never reaches
// a newer object. An object found is held while it is used: releasing it on another
// thread meanwhile ends it only after that use.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace vorn {

template <class T>
class LiveHandles {
public:
  // A new handle for the object.
  void* Add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> hold(mutex_);
    next_ += kStep;
    live_.emplace(next_, std::move(object));
    return reinterpret_cast<void*>(next_);
  }
  // The object of a live handle, else null.
  std::shared_ptr<T> Find(const void* handle) const {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = live_.find(reinterpret_cast<uintptr_t>(handle));
    return it == live_.end() ? nullptr : it->second;
  }
  // False when the handle was not live.
  bool Remove(const void* handle) {
    std::shared_ptr<T> last;  // ends the object outside the lock
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = live_.find(reinterpret_cast<uintptr_t>(handle));
    if (it == live_.end()) return false;
    last = std::move(it->second);
    live_.erase(it);
    return true;
  }

private:
  static constexpr uintptr_t kStep = 16;
  mutable std::mutex mutex_;
  std::unordered_map<uintptr_t, std::shared_ptr<T>> live_;
  uintptr_t next_ = 0;
};

}  // namespace vorn
