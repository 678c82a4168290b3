#pragma once
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// Walks a vector of entity pointers (plain or owning) from the front,
// passing over the entries `Keep` turns down; yields plain pointers.
// `Keep` is called as Keep(entry, index) with the entry's plain pointer.
template <typename Entry, typename Keep>
class SkippingIterator {
 public:
  using value_type = decltype(std::to_address(std::declval<const Entry&>()));
  using iterator_category = std::forward_iterator_tag;
  using difference_type = std::ptrdiff_t;
  using pointer = const value_type*;
  using reference = value_type;

  SkippingIterator() = default;
  SkippingIterator(const std::vector<Entry>* all, size_t at) : all_(all), at_(at) { skip(); }
  value_type operator*() const { return std::to_address((*all_)[at_]); }
  SkippingIterator& operator++() {
    ++at_;
    skip();
    return *this;
  }
  SkippingIterator operator++(int) {
    SkippingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const SkippingIterator& other) const { return at_ == other.at_; }

 private:
  void skip() {
    while (at_ < all_->size() && !Keep{}(std::to_address((*all_)[at_]), at_)) ++at_;
  }
  const std::vector<Entry>* all_ = nullptr;
  size_t at_ = 0;
};
