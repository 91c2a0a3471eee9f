/*
 * Converts integers to and from text. The StrToInt family ends in parseInteger, which takes the
 * bit width and reports failure by its result; the callers turn that into an exception, a default
 * or false. Formatting works on unsigned magnitudes or bit patterns, producing digits from the
 * lowest up.
 */
#include "toolkit/rtl/Convert.h"

#include <limits>

namespace tk {

namespace {

int digitValue(Char c, bool hex) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (!hex) return -1;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Parses into a value of Bits width. Decimal must fit the signed range; hexadecimal may use
// all Bits bits and is read as their two's-complement pattern.
bool parseInteger(const UnicodeString& s, int bits, Int64& value) {
  std::size_t i = 0, n = s.size();
  bool negative = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  bool hex = false;
  if (i < n && s[i] == u'$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // Rejects empty text and also a bare sign or prefix, such as "-" or "$".
  if (i == n) return false;
  const UInt64 base = hex ? 16 : 10;
  // The largest magnitude allowed. For 32 bits that is 2147483647, or 2147483648 after a minus
  // sign, and 4294967295 in hexadecimal. The 64-bit case is separate because shifting by the full
  // width is undefined.
  const UInt64 limit = hex ? (bits == 64 ? std::numeric_limits<UInt64>::max() : (UInt64(1) << bits) - 1)
                           : (UInt64(1) << (bits - 1)) - (negative ? 0 : 1);
  UInt64 magnitude = 0;
  for (; i < n; ++i) {
    int d = digitValue(s[i], hex);
    if (d < 0) return false;
    // Tested before multiplying, so magnitude cannot wrap. With the limit 2147483647 and magnitude
    // 214748364, a next digit 7 gives 2147483640 / 10 = 214748364 and passes; 8 gives 214748363
    // and fails.
    if (magnitude > (limit - UInt64(d)) / base) return false;
    magnitude = magnitude * base + UInt64(d);
  }
  if (hex && bits < 64 && magnitude >= (UInt64(1) << (bits - 1))) {
    // The top bit set: the pattern of a negative number of that width.
    magnitude |= ~((UInt64(1) << bits) - 1);
  }
  // A sign also applies to hexadecimal, so "-$FF" gives -255.
  UInt64 bitsValue = negative ? UInt64(0) - magnitude : magnitude;
  value = Int64(bitsValue);
  return true;
}

[[noreturn]] void raiseConvert(const UnicodeString& s) {
  throw EConvertError("'" + StringToUtf8(s) + "' is not a valid integer value");
}

}  // namespace

bool TryStrToInt64(const UnicodeString& S, Int64& Value) { return parseInteger(S, 64, Value); }

bool TryStrToInt(const UnicodeString& S, Integer& Value) {
  Int64 v = 0;
  if (!parseInteger(S, 32, v)) return false;
  Value = Integer(v);
  return true;
}

Integer StrToInt(const UnicodeString& S) {
  Integer v = 0;
  if (!TryStrToInt(S, v)) raiseConvert(S);
  return v;
}

Int64 StrToInt64(const UnicodeString& S) {
  Int64 v = 0;
  if (!TryStrToInt64(S, v)) raiseConvert(S);
  return v;
}

Integer StrToIntDef(const UnicodeString& S, Integer Default) {
  Integer v = 0;
  return TryStrToInt(S, v) ? v : Default;
}

Int64 StrToInt64Def(const UnicodeString& S, Int64 Default) {
  Int64 v = 0;
  return TryStrToInt64(S, v) ? v : Default;
}

UnicodeString IntToStr(Int64 Value) {
  Char buf[24];
  Char* end = buf + 24;
  Char* p = end;
  // Negated as unsigned, since the lowest Int64 has no positive counterpart.
  UInt64 m = Value < 0 ? UInt64(0) - UInt64(Value) : UInt64(Value);
  do {
    *--p = Char(u'0' + m % 10);
    m /= 10;
  } while (m != 0);
  if (Value < 0) *--p = u'-';
  return UnicodeString(p, end);
}


namespace {
UnicodeString hexDigits(UInt64 m, Integer Digits) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  UnicodeString r;
  // Runs at least once, so zero gives "0" even when Digits is 0.
  do {
    r.push_back(kDigits[m & 15]);
    m >>= 4;
  } while (m != 0);
  while (Integer(r.size()) < Digits) r.push_back(u'0');
  return UnicodeString(r.rbegin(), r.rend());
}
}  // namespace

// Going through Cardinal stops sign extension to 64 bits: -1 gives "FFFFFFFF", not sixteen digits.
UnicodeString IntToHex(Integer Value, Integer Digits) { return hexDigits(Cardinal(Value), Digits); }
UnicodeString IntToHex(Cardinal Value, Integer Digits) { return hexDigits(Value, Digits); }
UnicodeString IntToHex(Int64 Value, Integer Digits) { return hexDigits(UInt64(Value), Digits); }
UnicodeString IntToHex(UInt64 Value, Integer Digits) { return hexDigits(Value, Digits); }

}  // namespace tk
