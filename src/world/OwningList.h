#pragma once
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "world/SkippingIterator.h"

// The one owner of a kind of thing made and ended during play (the
// entities, the bullets, the floating texts, the tooltips). A piece that ends
// marks itself removed(); from then on it is neither updated nor counted nor
// walked, and the sweep at the end of the frame frees it. Entries never move
// in between, so a piece may end, or new ones start, while the list is walked.
template <typename T>
class OwningList {
 public:
  // The pieces that have not ended.
  struct Live {
    bool operator()(const T* piece, size_t) const { return !piece->removed(); }
  };
  using iterator = SkippingIterator<std::unique_ptr<T>, Live>;

  OwningList() = default;
  OwningList(const OwningList&) = delete;
  OwningList& operator=(const OwningList&) = delete;

  // Makes a piece (of T or a kind of T) that the list owns from then on.
  template <typename U = T, typename... Args>
  U* make(Args&&... args) {
    auto made = std::make_unique<U>(std::forward<Args>(args)...);
    U* piece = made.get();
    owned_.push_back(std::move(made));
    return piece;
  }

  iterator begin() const { return iterator(&owned_, 0); }
  iterator end() const { return iterator(&owned_, owned_.size()); }
  bool empty() const { return begin() == end(); }
  size_t size() const { return static_cast<size_t>(std::distance(begin(), end())); }
  // The live piece made last; null when none is.
  T* back() const {
    for (size_t i = owned_.size(); i-- > 0;) {
      if (!owned_[i]->removed()) return owned_[i].get();
    }
    return nullptr;
  }

  // Calls f on every live piece from the last to the first; pieces started
  // meanwhile wait for the next walk.
  template <typename F>
  void walkBackwards(F&& f) const {
    for (size_t i = owned_.size(); i-- > 0;) {
      if (!owned_[i]->removed()) f(*owned_[i]);
    }
  }
  void updateBackwards() {
    walkBackwards([](T& piece) { piece.update(); });
  }

  // Frees every piece now, ended or not (a world taken down outside a frame).
  void clear() { owned_.clear(); }

  // Frees the pieces that ended; the others keep their order.
  void sweep() {
    std::vector<std::unique_ptr<T>> gone;
    size_t kept = 0;
    for (auto& piece : owned_) {
      if (piece->removed()) {
        gone.push_back(std::move(piece));
      } else {
        owned_[kept++] = std::move(piece);
      }
    }
    owned_.resize(kept);
  }

 private:
  std::vector<std::unique_ptr<T>> owned_;
};
