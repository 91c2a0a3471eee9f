// A set of enumeration values stored as bits: member n is bit n of Storage, in memory, in form
// files and in ini text alike.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace tk {

template <class Enum, class Storage = std::uint32_t>
class Set {
  static_assert(std::is_unsigned_v<Storage>, "set storage must be an unsigned integer");

 public:
  using value_type = Enum;
  using storage_type = Storage;
  static constexpr int Capacity = int(sizeof(Storage) * 8);

  constexpr Set() = default;
  constexpr Set(Enum e) : bits_(bit(e)) {}  // NOLINT: a single member converts to its set
  constexpr Set(std::initializer_list<Enum> items) {
    for (Enum e : items) bits_ |= bit(e);
  }

  static constexpr Set fromInt(Storage v) {
    Set s;
    s.bits_ = v;
    return s;
  }
  constexpr Storage toInt() const { return bits_; }

  constexpr bool contains(Enum e) const { return (bits_ & bit(e)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr int count() const {
    int n = 0;
    for (Storage b = bits_; b; b &= Storage(b - 1)) ++n;
    return n;
  }

  constexpr Set operator+(Set o) const { return fromInt(Storage(bits_ | o.bits_)); }
  constexpr Set operator-(Set o) const { return fromInt(Storage(bits_ & ~o.bits_)); }
  constexpr Set operator*(Set o) const { return fromInt(Storage(bits_ & o.bits_)); }
  constexpr Set& operator+=(Set o) { bits_ = Storage(bits_ | o.bits_); return *this; }
  constexpr Set& operator-=(Set o) { bits_ = Storage(bits_ & ~o.bits_); return *this; }
  constexpr Set& operator*=(Set o) { bits_ = Storage(bits_ & o.bits_); return *this; }
  constexpr bool operator==(const Set&) const = default;
  // Subset and superset tests, as the set operators <= and >= of the original toolkit.
  constexpr bool operator<=(Set o) const { return (bits_ & ~o.bits_) == 0; }
  constexpr bool operator>=(Set o) const { return o <= *this; }

  constexpr void include(Enum e) { bits_ = Storage(bits_ | bit(e)); }
  constexpr void exclude(Enum e) { bits_ = Storage(bits_ & ~bit(e)); }
  constexpr void set(Enum e, bool on) { on ? include(e) : exclude(e); }

 private:
  static constexpr Storage bit(Enum e) {
    return Storage(Storage(1) << static_cast<unsigned>(static_cast<std::underlying_type_t<Enum>>(e)));
  }
  Storage bits_ = 0;
};

}  // namespace tk
