// A set of 8-bit characters: word delimiters and separators. Wide characters are tested
// through vpChar, so every code of 255 and above stands for character 255.
#pragma once

#include <bitset>
#include <initializer_list>
#include <string>

#include "toolkit/rtl/Types.h"

namespace vp {
using namespace tk;

class TvpCharSet {
 public:
  TvpCharSet() = default;
  TvpCharSet(std::initializer_list<Byte> Chars) {
    for (Byte c : Chars) fBits.set(c);
  }
  // The characters of S (each taken as its low 8 bits).
  static TvpCharSet FromString(const std::string& S) {
    TvpCharSet r;
    for (char c : S) r.include(Byte(c));
    return r;
  }

  bool contains(Byte C) const { return fBits.test(C); }
  void include(Byte C) { fBits.set(C); }
  void exclude(Byte C) { fBits.reset(C); }
  bool empty() const { return fBits.none(); }
  int count() const { return int(fBits.count()); }
  // The members in ascending code order.
  std::string toString() const {
    std::string r;
    for (int c = 0; c < 256; ++c)
      if (fBits.test(std::size_t(c))) r.push_back(char(c));
    return r;
  }

  TvpCharSet operator+(const TvpCharSet& O) const { return fromBits(fBits | O.fBits); }
  TvpCharSet operator-(const TvpCharSet& O) const { return fromBits(fBits & ~O.fBits); }
  bool operator==(const TvpCharSet&) const = default;

 private:
  static TvpCharSet fromBits(const std::bitset<256>& B) {
    TvpCharSet r;
    r.fBits = B;
    return r;
  }
  std::bitset<256> fBits;
};

// The word delimiters of a new editor.
inline TvpCharSet DefaultDelimiters() {
  return TvpCharSet{9, 10, 13, ' ', '$', '%', '&', ',', '.', '/', ':', ';', '<', '=', '>'};
}

}  // namespace vp
