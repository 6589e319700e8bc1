#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Qirvo {

/// A sequence of pointers, any of which may be null, that deletes what they point to.
template <class T>
class OwningVector {
 public:
  using const_iterator = typename std::vector<T*>::const_iterator;

  OwningVector() = default;
  OwningVector(OwningVector&&) noexcept = default;
  ~OwningVector() {
    for (T* item : m_Items) delete item;
  }

  /// Takes ownership, also when it fails.
  void push_back(T* item) { push_back(std::unique_ptr<T>{item}); }
  template <class Derived>
  void push_back(std::unique_ptr<Derived> item) {
    T*& slot = m_Items.emplace_back();
    slot = item.release();
  }

  std::size_t size() const { return m_Items.size(); }
  bool empty() const { return m_Items.empty(); }
  T* operator[](std::size_t index) const { return m_Items[index]; }
  T* at(std::size_t index) const { return m_Items.at(index); }
  const_iterator begin() const { return m_Items.begin(); }
  const_iterator end() const { return m_Items.end(); }

 private:
  std::vector<T*> m_Items;
};

}  // namespace Qirvo
