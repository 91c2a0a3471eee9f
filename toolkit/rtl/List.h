// A list of pointers. Walking it by index stays safe while entries are removed or set to null
// during the walk: every access checks against the current count, and Pack drops null entries.
#pragma once

#include <algorithm>
#include <vector>

#include "toolkit/rtl/Exceptions.h"

namespace tk {

template <class T = void>
class TList {
 public:
  using Pointer = T*;

  Integer getCount() const { return Integer(items_.size()); }
  void setCount(Integer n) {
    if (n < 0) RaiseListIndexError();
    items_.resize(std::size_t(n), nullptr);
  }
  Integer getCapacity() const { return Integer(items_.capacity()); }
  void setCapacity(Integer n) {
    if (n < getCount()) RaiseListIndexError();
    items_.reserve(std::size_t(n));
  }

  Pointer getItems(Integer i) const { check(i); return items_[std::size_t(i)]; }
  void setItems(Integer i, Pointer p) { check(i); items_[std::size_t(i)] = p; }
  Pointer operator[](Integer i) const { return getItems(i); }

  Integer Add(Pointer p) { items_.push_back(p); return getCount() - 1; }
  void Insert(Integer i, Pointer p) {
    if (i < 0 || i > getCount()) RaiseListIndexError();
    items_.insert(items_.begin() + i, p);
  }
  void Delete(Integer i) { check(i); items_.erase(items_.begin() + i); }
  Integer IndexOf(const T* p) const {
    auto it = std::find(items_.begin(), items_.end(), p);
    return it == items_.end() ? -1 : Integer(it - items_.begin());
  }
  // Removes the first occurrence; returns its former index or -1.
  Integer Remove(const T* p) {
    Integer i = IndexOf(p);
    if (i >= 0) Delete(i);
    return i;
  }
  Pointer Extract(const T* p) {
    Integer i = IndexOf(p);
    if (i < 0) return nullptr;
    Pointer r = items_[std::size_t(i)];
    Delete(i);
    return r;
  }
  void Exchange(Integer a, Integer b) { check(a); check(b); std::swap(items_[a], items_[b]); }
  void Move(Integer from, Integer to) {
    if (from == to) return;
    check(from); check(to);
    Pointer p = items_[std::size_t(from)];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, p);
  }
  Pointer First() const { return getItems(0); }
  Pointer Last() const { return getItems(getCount() - 1); }
  void Pack() { items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end()); }
  void Clear() { items_.clear(); }
  bool Contains(const T* p) const { return IndexOf(p) >= 0; }

  // Snapshot for range-for where the body may change the list.
  std::vector<Pointer> Snapshot() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  void check(Integer i) const {
    if (i < 0 || i >= getCount()) RaiseListIndexError();
  }
  std::vector<Pointer> items_;
};

}  // namespace tk
