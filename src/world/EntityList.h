#pragma once
#include <cstddef>
#include <iterator>
#include <vector>

#include "world/SkippingIterator.h"

// A list of entities the sprite manager owns, in the order they joined it.
// Leaving marks the entity (its `Keep` test fails from then on) and the walk
// skips it at once; the manager compacts the list in its end-of-frame sweep.
// Entries never move in between, so an entity's update may add or remove
// entries while the list is walked, and no copy is needed before a walk.
// `Keep` is called as Keep(entity, index).
template <typename T, typename Keep>
class EntityList {
 public:
  using iterator = SkippingIterator<T*, Keep>;

  iterator begin() const { return iterator(&all_, 0); }
  iterator end() const { return iterator(&all_, all_.size()); }
  bool empty() const { return begin() == end(); }
  size_t size() const { return static_cast<size_t>(std::distance(begin(), end())); }
  T* front() const { return *begin(); }
  T* back() const {
    for (size_t i = all_.size(); i-- > 0;) {
      if (Keep{}(all_[i], i)) return all_[i];
    }
    return nullptr;
  }
  // The entries kept, from the last to the first, added meanwhile excluded.
  template <typename F>
  void walkBackwards(F&& f) const {
    for (size_t i = all_.size(); i-- > 0;) {
      if (i < all_.size() && Keep{}(all_[i], i)) f(all_[i], i);
    }
  }

  // The raw entries, the ones left included (for the manager).
  std::vector<T*>& entries() { return all_; }
  const std::vector<T*>& entries() const { return all_; }
  void add(T* entity) { all_.push_back(entity); }
  // Drops the entries whose test fails; the others keep their order.
  void compact() {
    size_t to = 0;
    for (size_t i = 0; i < all_.size(); ++i) {
      if (Keep{}(all_[i], i)) all_[to++] = all_[i];
    }
    all_.resize(to);
  }

 private:
  std::vector<T*> all_;
};
