// The framework's handle maps: the wrappers that own handles, and per thread the temporary
// wrappers that FromHandle makes for handles nobody in the framework owns.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

namespace vyn {

template <class Wrapper, class Handle>
class HandleMap {
 public:
  void Add(Handle h, Wrapper* w) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_permanent[h] = w;
  }
  void Remove(Handle h) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_permanent.erase(h);
  }
  // The wrapper that owns the handle, or null.
  Wrapper* Permanent(Handle h) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_permanent.find(h);
    return it == m_permanent.end() ? nullptr : it->second;
  }
  // The owner of the handle, or a temporary wrapper made by `make` and kept for the thread.
  template <class Make, class Valid>
  Wrapper* Find(Handle h, Make make, Valid valid) {
    if (!h) return nullptr;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      auto it = m_permanent.find(h);
      if (it != m_permanent.end()) return it->second;
    }
    Temporaries& temporaries = ThreadTemporaries();
    auto& map = temporaries.objects;
    auto it = map.find(h);
    if (it != map.end()) return it->second.get();
    if (map.size() >= kPruneAt) temporaries.Prune(valid);
    std::unique_ptr<Wrapper> w = make(h);
    Wrapper* raw = w.get();
    map.emplace(h, std::move(w));
    return raw;
  }

 private:
  static constexpr size_t kPruneAt = 256;
  struct Temporaries {
    std::unordered_map<Handle, std::unique_ptr<Wrapper>> objects;
    // Temporary wrappers never free their handles.
    ~Temporaries() {
      for (auto& [h, w] : objects) w->Detach();
    }
    template <class Valid>
    void Prune(Valid valid) {
      for (auto it = objects.begin(); it != objects.end();)
        if (valid(it->first)) {
          ++it;
        } else {
          it->second->Detach();
          it = objects.erase(it);
        }
    }
  };
  static Temporaries& ThreadTemporaries() {
    thread_local Temporaries temporaries;
    return temporaries;
  }
  std::mutex m_lock;
  std::unordered_map<Handle, Wrapper*> m_permanent;
};

}  // namespace vyn
