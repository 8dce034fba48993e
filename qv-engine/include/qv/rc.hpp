// A shared handle with a plain (non-atomic) count, for immutable data that lives on one thread.
#pragma once

#include <cstdint>
#include <utility>

namespace qv {

template <class T>
class Rc {
 public:
  Rc() = default;
  template <class... Args>
  static Rc make(Args&&... args) {
    Rc r;
    r.node_ = new Node{1, T(std::forward<Args>(args)...)};
    return r;
  }
  Rc(const Rc& o) noexcept : node_(o.node_) { if (node_) ++node_->refs; }
  Rc(Rc&& o) noexcept : node_(std::exchange(o.node_, nullptr)) {}
  Rc& operator=(Rc o) noexcept { std::swap(node_, o.node_); return *this; }
  ~Rc() { if (node_ && --node_->refs == 0) delete node_; }

  const T& operator*() const { return node_->value; }
  const T* operator->() const { return &node_->value; }
  explicit operator bool() const { return node_ != nullptr; }
  bool same(const Rc& o) const { return node_ == o.node_; }

 private:
  struct Node {
    std::uint64_t refs;
    T value;
  };
  Node* node_ = nullptr;
};

}  // namespace qv
