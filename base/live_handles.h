#pragma once
// The objects a C interface has handed out, by handle. A handle is a number that is
// never given twice and never null, so a released, never-created or garbage handle is
// simply not found, whatever memory it points at, and a released handle never reaches
// a newer object. An object found is held while it is used: releasing it on another
// thread meanwhile ends it only after that use.
//
// The handles of one table are addresses inside blocks of memory that the table holds
// and never touches (so they cost address space, not memory). No other table in the
// process, of the same library, of another build of it or of another library, can hand
// out the same number, and no small integer is a handle: a handle is live only in the
// table that made it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vorn {

template <class T>
class LiveHandles {
public:
  // A new handle for the object.
  void* Add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (blocks_.empty() || used_ == kPerBlock) {
      blocks_.emplace_back(new unsigned char[kPerBlock * kStep]);  // left uninitialised
      used_ = 0;
    }
    const uintptr_t handle = reinterpret_cast<uintptr_t>(blocks_.back().get()) + used_ * kStep;
    live_.emplace(handle, std::move(object));
    ++used_;
    return reinterpret_cast<void*>(handle);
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
  static constexpr size_t kStep = 16;
  static constexpr size_t kPerBlock = 65536;  // handles per block of 1 MiB
  mutable std::mutex mutex_;
  std::unordered_map<uintptr_t, std::shared_ptr<T>> live_;
  // Held for the table's lifetime, so that their addresses are never another table's.
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  size_t used_ = 0;
};

}  // namespace vorn
