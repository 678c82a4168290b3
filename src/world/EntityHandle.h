#pragma once
#include <memory>

// A handle on an entity the sprite manager owns: it reads as the entity until
// the entity is removed (marked for the end-of-frame sweep), and as null from
// then on, so a stale handle never reaches a freed entity. The guard is what
// the scheduler takes to drop calls that outlive their entity.
template <typename T>
class EntityHandle {
 public:
  EntityHandle() = default;
  EntityHandle(std::nullptr_t) {}
  EntityHandle(T* entity) : entity_(entity) {
    if (entity) token_ = entity->liveToken();
  }

  T* get() const { return token_.expired() ? nullptr : entity_; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool expired() const { return token_.expired(); }
  void reset() { *this = EntityHandle(); }
  std::weak_ptr<const void> guard() const { return token_; }

 private:
  T* entity_ = nullptr;
  std::weak_ptr<const void> token_;
};
