/*
 * Converts between UTF-16 strings and bytes in UTF-8, UTF-16, ASCII and the code pages ICU knows.
 * Each encoding class supplies Encode and Decode, which append to the output they are given;
 * GetBytes and GetString are built on these two and skip them for empty input. The standard
 * encodings are function-level statics, while the others are made on demand by a registry that
 * owns them and shares one instance per ICU converter. GetBufferEncoding is a separate step that
 * tells a caller how many leading bytes are a mark, so that it can start decoding after them.
 */
#include "toolkit/rtl/Encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "toolkit/rtl/Utf8Decoder.h"

namespace tk {

namespace {

constexpr Char kReplacement = 0xFFFD;
constexpr Byte kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr Byte kUtf16LEMark[] = {0xFF, 0xFE};
constexpr Byte kUtf16BEMark[] = {0xFE, 0xFF};

constexpr Integer kCodePageUtf8 = 65001;
constexpr Integer kCodePageUtf16LE = 1200;
constexpr Integer kCodePageUtf16BE = 1201;
constexpr Integer kCodePageAscii = 20127;

bool isHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

template <std::size_t N>
bool startsWith(const Byte* p, std::size_t n, const Byte (&mark)[N]) {
  // The length is tested first, so a buffer shorter than the mark is not read past its end.
  return n >= N && std::memcmp(p, mark, N) == 0;
}

// --- UTF-8 -----------------------------------------------------------------------------------

class TUTF8Encoding final : public TEncoding {
 public:
  explicit TUTF8Encoding(bool withMark) : fWithMark(withMark) {}

  TBytes GetPreamble() const override {
    return fWithMark ? TBytes(std::begin(kUtf8Mark), std::end(kUtf8Mark)) : TBytes();
  }
  Integer getCodePage() const override { return kCodePageUtf8; }
  UnicodeString getEncodingName() const override { return u"UTF-8"; }
  bool getIsSingleByte() const override { return false; }
  Int64 GetMaxByteCount(Int64 CharCount) const override { return (CharCount + 1) * 3; }

  // Both directions write through a pointer into room for the longest result, then trim:
  // three bytes per code unit at most, and never more code units than bytes.
  void Encode(const Char* s, std::size_t n, TBytes& out) const override {
    std::size_t at = out.size();
    // Three bytes per unit also covers surrogate pairs, which take four bytes for two units.
    out.resize(at + n * 3);
    Byte* d = out.data() + at;
    for (std::size_t i = 0; i < n; ++i) {
      char32_t cp = s[i];
      if (cp < 0x80) {
        *d++ = Byte(cp);
        continue;
      }
      // The next unit is looked at only when there is one; a high surrogate at the end of the
      // input falls through to the lone surrogate case.
      if (isHighSurrogate(Char(cp)) && i + 1 < n && isLowSurrogate(s[i + 1])) {
        // Joins the pair and steps over its second half. D83D DE00 gives 10000 + F400 + 200 =
        // 1F600 in hexadecimal, which is written below as F0 9F 98 80.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
      } else if (cp >= 0xD800 && cp <= 0xDFFF) {
        // The replacement then takes the three-byte branch below and comes out as EF BF BD.
        cp = kReplacement;  // a lone surrogate has no UTF-8 form
      }
      if (cp < 0x800) {
        *d++ = Byte(0xC0 | (cp >> 6));
      } else if (cp < 0x10000) {
        *d++ = Byte(0xE0 | (cp >> 12));
        *d++ = Byte(0x80 | ((cp >> 6) & 0x3F));
      } else {
        *d++ = Byte(0xF0 | (cp >> 18));
        *d++ = Byte(0x80 | ((cp >> 12) & 0x3F));
        *d++ = Byte(0x80 | ((cp >> 6) & 0x3F));
      }
      *d++ = Byte(0x80 | (cp & 0x3F));
    }
    // Cuts off the unused part of the worst-case room; what was in out before the call stays.
    out.resize(std::size_t(d - out.data()));
  }

  // Never more code units than bytes; bad bytes become U+FFFD (TUtf8Decoder).
  void Decode(const Byte* p, std::size_t n, UnicodeString& out) const override {
    const std::size_t at = out.size();
    out.resize(at + n);
    TUtf8Decoder decoder;
    std::size_t used = 0;
    const std::size_t written = decoder.Decode(p, n, out.data() + at, n, true, used);
    out.resize(at + written);
  }

 private:
  bool fWithMark;
};

// --- UTF-16 ----------------------------------------------------------------------------------

// Code units pass unchanged both ways, lone surrogates included.
class TUTF16Encoding final : public TEncoding {
 public:
  explicit TUTF16Encoding(bool bigEndian) : fBigEndian(bigEndian) {}

  TBytes GetPreamble() const override {
    return fBigEndian ? TBytes(std::begin(kUtf16BEMark), std::end(kUtf16BEMark))
                      : TBytes(std::begin(kUtf16LEMark), std::end(kUtf16LEMark));
  }
  Integer getCodePage() const override { return fBigEndian ? kCodePageUtf16BE : kCodePageUtf16LE; }
  UnicodeString getEncodingName() const override { return fBigEndian ? u"UTF-16BE" : u"UTF-16LE"; }
  bool getIsSingleByte() const override { return false; }
  Int64 GetMaxByteCount(Int64 CharCount) const override { return (CharCount + 1) * 2; }

  void Encode(const Char* s, std::size_t n, TBytes& out) const override {
    std::size_t at = out.size();
    out.resize(at + n * 2);
    Byte* d = out.data() + at;
    // Index of the high byte within a pair; the low byte is at 1 - hi. In little endian U+20AC is
    // written as AC 20.
    const int hi = fBigEndian ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i, d += 2) {
      d[hi] = Byte(s[i] >> 8);
      d[1 - hi] = Byte(s[i]);
    }
  }

  void Decode(const Byte* p, std::size_t n, UnicodeString& out) const override {
    std::size_t units = n / 2;
    std::size_t at = out.size();
    // An odd byte count gets one more unit for the incomplete one: five bytes give two units and a
    // replacement.
    out.resize(at + units + (n & 1));
    Char* d = out.data() + at;
    const int hi = fBigEndian ? 0 : 1;
    for (std::size_t i = 0; i < units; ++i, p += 2) d[i] = Char((p[hi] << 8) | p[1 - hi]);
    if (n & 1) d[units] = kReplacement;  // half a code unit at the end
  }

 private:
  bool fBigEndian;
};

// --- ASCII -----------------------------------------------------------------------------------

class TASCIIEncoding final : public TEncoding {
 public:
  TBytes GetPreamble() const override { return {}; }
  Integer getCodePage() const override { return kCodePageAscii; }
  UnicodeString getEncodingName() const override { return u"US-ASCII"; }
  bool getIsSingleByte() const override { return true; }
  Int64 GetMaxByteCount(Int64 CharCount) const override { return CharCount + 1; }

  void Encode(const Char* s, std::size_t n, TBytes& out) const override {
    out.reserve(out.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
      Char c = s[i];
      if (c < 0x80) {
        out.push_back(Byte(c));
      } else {
        // One "?" per character: a surrogate pair is one.
        if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(s[i + 1])) ++i;
        out.push_back(Byte('?'));
      }
    }
  }

  void Decode(const Byte* p, std::size_t n, UnicodeString& out) const override {
    std::size_t at = out.size();
    out.resize(at + n);
    Char* d = out.data() + at;
    // One unit per byte, so positions in the text match positions in the input; each byte from
    // 0x80 up gives its own replacement.
    for (std::size_t i = 0; i < n; ++i) d[i] = p[i] < 0x80 ? Char(p[i]) : kReplacement;
  }
};

// --- code pages through ICU ------------------------------------------------------------------

struct ConverterCloser {
  // Lets unique_ptr close the converter on every way out, including an exception thrown by check.
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU substitutes U+001A for some single-byte tables; we want U+FFFD everywhere.
void toUnicodeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* err) {
  // The later reasons are reset, close and clone, which concern the converter and not a piece of
  // input, so nothing may be written for them.
  if (reason > UCNV_IRREGULAR) return;
  *err = U_ZERO_ERROR;
  // The error that led here has to be cleared before the write: ICU functions return at once when
  // they are handed a failure code, and the conversion would stop at the bad bytes.
  static const UChar replacement = kReplacement;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, err);
}

ConverterPtr openConverter(const std::string& name) {
  UErrorCode err = U_ZERO_ERROR;
  ConverterPtr c(ucnv_open(name.c_str(), &err));
  // Returns null instead of throwing, because byCodePage tries several names in turn and a miss is
  // normal there. ICU's warnings do not count as failures.
  if (U_FAILURE(err)) return nullptr;
  return c;
}

// A converter is opened per call: ICU shares the tables, and a converter's state is not shared
// between threads.
class TCodePageEncoding final : public TEncoding {
 public:
  // The registry passes ICU's canonical name here. The code page may be 0, when byName finds no
  // number for the converter.
  TCodePageEncoding(std::string icuName, Integer codePage, bool singleByte, int maxCharSize)
      : fIcuName(std::move(icuName)), fCodePage(codePage), fSingleByte(singleByte), fMaxCharSize(maxCharSize) {}

  TBytes GetPreamble() const override { return {}; }
  Integer getCodePage() const override { return fCodePage; }
  UnicodeString getEncodingName() const override { return Utf8ToString(fIcuName); }
  bool getIsSingleByte() const override { return fSingleByte; }
  Int64 GetMaxByteCount(Int64 CharCount) const override { return (CharCount + 1) * fMaxCharSize; }

  void Encode(const Char* s, std::size_t n, TBytes& out) const override {
    ConverterPtr c = open();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setSubstChars(c.get(), "?", 1, &err);
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &err);
    ucnv_setFallback(c.get(), false);  // "?" rather than a look-alike
    // One check is enough for the setup calls above, since an ICU call given a failure code does
    // nothing and leaves the code in place.
    check(err);
    // Declared outside the lambda because ICU advances src: when the room runs out, the next round
    // goes on from the first unit not yet consumed instead of starting again.
    const UChar* src = reinterpret_cast<const UChar*>(s);
    const UChar* const srcEnd = src + n;
    convertInto(out, n * std::size_t(fMaxCharSize), [&](Byte*& dst, Byte* end, UErrorCode& e) {
      char* d = reinterpret_cast<char*>(dst);
      // The flush argument is true since the whole input is at hand, so an incomplete character at
      // the end is dealt with now and not kept in the converter for a later call.
      ucnv_fromUnicode(c.get(), &d, reinterpret_cast<char*>(end), &src, srcEnd, nullptr, true, &e);
      dst = reinterpret_cast<Byte*>(d);
    });
  }

  void Decode(const Byte* p, std::size_t n, UnicodeString& out) const override {
    ConverterPtr c = open();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_setToUCallBack(c.get(), toUnicodeReplacement, nullptr, nullptr, nullptr, &err);
    check(err);
    const char* src = reinterpret_cast<const char*>(p);
    const char* const srcEnd = src + n;
    // One unit per byte is a first guess at the room; convertInto enlarges it if a converter
    // produces more.
    convertInto(out, n, [&](Char*& dst, Char* end, UErrorCode& e) {
      UChar* d = reinterpret_cast<UChar*>(dst);
      ucnv_toUnicode(c.get(), &d, reinterpret_cast<UChar*>(end), &src, srcEnd, nullptr, true, &e);
      dst = reinterpret_cast<Char*>(d);
    });
  }

 private:
  ConverterPtr open() const {
    ConverterPtr c = openConverter(fIcuName);
    if (!c) throw EEncodingError("Cannot open the converter of this encoding");
    return c;
  }
  static void check(UErrorCode err) {
    if (U_FAILURE(err)) throw EEncodingError("Text conversion failed");
  }

  // Runs one ICU conversion (which advances dst) into the room after Out's end, giving it more
  // room until the whole input fits.
  template <class Out, class Convert>
  static void convertInto(Out& out, std::size_t room, Convert convert) {
    using Unit = typename Out::value_type;
    // First the old end of out, then after each round the position just behind the last unit
    // written.
    std::size_t at = out.size();
    // The minimum of 16 keeps the size above zero, so the doubling below always adds room.
    out.resize(at + std::max<std::size_t>(room, 16));
    UErrorCode err;
    for (;;) {
      // Taken anew in each round, because the resize at the end of the last one may have moved the
      // storage.
      Unit* dst = out.data() + at;
      // The overflow code of the previous round would make ICU return without converting anything.
      err = U_ZERO_ERROR;
      convert(dst, out.data() + out.size(), err);
      at = std::size_t(dst - out.data());
      if (err != U_BUFFER_OVERFLOW_ERROR) break;
      // Enlarges the whole vector or string, not just the new part. If 16 units were full from an
      // empty start, the next round writes from 16 up to 32.
      out.resize(out.size() * 2);
    }
    check(err);
    // Drops the room that was not used.
    out.resize(at);
  }

  std::string fIcuName;
  Integer fCodePage;
  bool fSingleByte;
  int fMaxCharSize;
};

// Code pages whose ICU name is not simply "windows-N", "cpN" or "ibm-N".
const char* knownCodePageName(Integer codePage) {
  // The name returned here is tried before the generated ones; nullptr leaves the choice to those.
  switch (codePage) {
    case 932: return "windows-31j";
    case 12000: return "UTF-32LE";
    case 12001: return "UTF-32BE";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    case 54936: return "GB18030";
    case 65000: return "UTF-7";
    default: return nullptr;
  }
}

// The shared instances made from code pages and names, for the life of the process.
class EncodingRegistry {
 public:
  static EncodingRegistry& instance() {
    // Made on first use, and the language guarantees that threads arriving together get the same
    // finished object.
    static EncodingRegistry r;
    return r;
  }

  TEncoding* byCodePage(Integer codePage) {
    // These pages have their own classes and are answered without the lock. Without this switch,
    // 65001 and the others would be looked up in ICU and get second instances that write no
    // preamble.
    switch (codePage) {
      case 0: return TEncoding::Default();  // "the system's code page"
      case kCodePageUtf8: return TEncoding::UTF8();
      case kCodePageUtf16LE: return TEncoding::Unicode();
      case kCodePageUtf16BE: return TEncoding::BigEndianUnicode();
      case kCodePageAscii: return TEncoding::ASCII();
      default: break;
    }
    // Held from the lookup to the insertion, so two threads asking for the same page cannot both
    // create it.
    std::lock_guard<std::mutex> lock(fMutex);
    auto it = fByCodePage.find(codePage);
    if (it != fByCodePage.end()) return it->second;
    std::string candidates[4];
    // The first slot stays empty for pages without a special name and is skipped. For 1251 the
    // names tried are therefore "windows-1251", "cp1251" and "ibm-1251", and the first that ICU
    // can open wins.
    if (const char* known = knownCodePageName(codePage)) candidates[0] = known;
    candidates[1] = "windows-" + std::to_string(codePage);
    candidates[2] = "cp" + std::to_string(codePage);
    candidates[3] = "ibm-" + std::to_string(codePage);
    for (const std::string& name : candidates) {
      if (name.empty()) continue;
      if (TEncoding* e = makeLocked(name, codePage)) {
        // Remembers the number asked for, so the names are not tried again. A failed search is not
        // remembered and runs again on the next request.
        fByCodePage[codePage] = e;
        return e;
      }
    }
    throw EEncodingError("No converter for code page " + std::to_string(codePage));
  }

  TEncoding* byName(const UnicodeString& name) {
    std::string n = StringToUtf8(name);
    ConverterPtr c = n.empty() ? nullptr : openConverter(n);  // "" would open the locale's
    if (!c) throw EEncodingError("No converter for the encoding \"" + n + "\"");
    UErrorCode err = U_ZERO_ERROR;
    // ICU accepts many aliases for a converter; the canonical name brings them together, so the
    // comparisons below need one spelling each.
    std::string canonical = ucnv_getName(c.get(), &err);
    if (canonical == "UTF-8") return TEncoding::UTF8();
    // Plain "UTF-16" means little endian here, as the files this library meets are.
    if (canonical == "UTF-16LE" || canonical == "UTF-16") return TEncoding::Unicode();
    if (canonical == "UTF-16BE") return TEncoding::BigEndianUnicode();
    if (canonical == "US-ASCII") return TEncoding::ASCII();
    // Taken only now because the work above touches no member; makeLocked needs it held.
    std::lock_guard<std::mutex> lock(fMutex);
    Integer codePage = 0;
    err = U_ZERO_ERROR;
    // The Windows name is preferred as the source of the number: "windows-1252" is read from its
    // ninth character on and gives 1252.
    const char* windowsName = ucnv_getStandardName(canonical.c_str(), "WINDOWS", &err);
    if (U_SUCCESS(err) && windowsName != nullptr && std::strncmp(windowsName, "windows-", 8) == 0) {
      codePage = Integer(std::atoi(windowsName + 8));
    }
    if (codePage == 0) {
      err = U_ZERO_ERROR;
      // Otherwise the IBM number that ICU knows for the converter is used; 0 remains when there is
      // none.
      codePage = Integer(ucnv_getCCSID(c.get(), &err));
      if (U_FAILURE(err)) codePage = 0;
    }
    // This does not fill fByCodePage. A later request by number goes through the candidate names
    // and reaches the same instance if ICU gives the same canonical name.
    TEncoding* e = makeLocked(canonical, codePage);
    if (e == nullptr) throw EEncodingError("No converter for the encoding \"" + n + "\"");
    return e;
  }

 private:
  // One instance per ICU converter, whichever way it was asked for.
  TEncoding* makeLocked(const std::string& name, Integer codePage) {
    // The caller must hold fMutex; it is not recursive, so it cannot be locked again here.
    ConverterPtr c = openConverter(name);
    if (!c) return nullptr;
    UErrorCode err = U_ZERO_ERROR;
    std::string canonical = ucnv_getName(c.get(), &err);
    if (U_FAILURE(err)) return nullptr;
    auto it = fByName.find(canonical);
    // An existing instance keeps the code page it was created with, and the codePage passed this
    // time is ignored.
    if (it != fByName.end()) return it->second.get();
    int maxSize = ucnv_getMaxCharSize(c.get());
    auto e = std::make_unique<TCodePageEncoding>(canonical, codePage, maxSize == 1, maxSize);
    // Read before the move, which leaves e empty. The map owns the object and nothing is erased
    // from it, so the pointer handed out stays valid while the registry lives.
    TEncoding* raw = e.get();
    fByName.emplace(canonical, std::move(e));
    return raw;
  }

  std::mutex fMutex;
  // Plain references into fByName or, for several numbers, to the same instance; it owns nothing.
  std::map<Integer, TEncoding*> fByCodePage;
  std::map<std::string, std::unique_ptr<TCodePageEncoding>> fByName;
};

// The mark that a UTF encoding's text may start with, whether or not the encoding writes it.
std::pair<const Byte*, std::size_t> markOfFamily(const TEncoding* e) {
  // Chosen by code page, not by instance, so Default() and UTF8() share the UTF-8 mark although
  // just one of them writes it.
  switch (e->getCodePage()) {
    case kCodePageUtf8: return {kUtf8Mark, sizeof kUtf8Mark};
    case kCodePageUtf16LE: return {kUtf16LEMark, sizeof kUtf16LEMark};
    case kCodePageUtf16BE: return {kUtf16BEMark, sizeof kUtf16BEMark};
    default: return {nullptr, 0};
  }
}

}  // namespace

// --- the standard instances ------------------------------------------------------------------

TEncoding* TEncoding::Default() {
  // A separate object from UTF8(): both report code page 65001, but this one has an empty
  // preamble. Comparing pointers therefore tells them apart, while comparing code pages does not.
  static TUTF8Encoding e(false);
  return &e;
}

TEncoding* TEncoding::ASCII() {
  static TASCIIEncoding e;
  return &e;
}

TEncoding* TEncoding::UTF8() {
  static TUTF8Encoding e(true);
  return &e;
}

TEncoding* TEncoding::Unicode() {
  static TUTF16Encoding e(false);
  return &e;
}

TEncoding* TEncoding::BigEndianUnicode() {
  static TUTF16Encoding e(true);
  return &e;
}

TEncoding* TEncoding::GetEncoding(Integer CodePage) { return EncodingRegistry::instance().byCodePage(CodePage); }

TEncoding* TEncoding::GetEncoding(const UnicodeString& EncodingName) {
  return EncodingRegistry::instance().byName(EncodingName);
}

Integer TEncoding::GetBufferEncoding(const Byte* Buffer, std::size_t Size, TEncoding*& AEncoding,
                                     TEncoding* ADefaultEncoding) {
  // A null AEncoding asks for detection and is filled in; one that is already set is kept, and
  // only its mark is looked for. The result is the number of bytes to skip before decoding, 0 when
  // there is no mark.
  if (AEncoding == nullptr) {
    if (startsWith(Buffer, Size, kUtf8Mark)) {
      AEncoding = UTF8();
      return Integer(sizeof kUtf8Mark);
    }
    if (startsWith(Buffer, Size, kUtf16LEMark)) {
      AEncoding = Unicode();
      return Integer(sizeof kUtf16LEMark);
    }
    if (startsWith(Buffer, Size, kUtf16BEMark)) {
      AEncoding = BigEndianUnicode();
      return Integer(sizeof kUtf16BEMark);
    }
    AEncoding = ADefaultEncoding != nullptr ? ADefaultEncoding : Default();
    return 0;
  }
  // The encoding's own preamble decides when it has one. An empty preamble leads on to the
  // family's mark, so text starting with EF BB BF gives 3 for Default() too.
  TBytes own = AEncoding->GetPreamble();
  if (!own.empty()) {
    return Size >= own.size() && std::memcmp(Buffer, own.data(), own.size()) == 0 ? Integer(own.size()) : 0;
  }
  auto [mark, length] = markOfFamily(AEncoding);
  return mark != nullptr && Size >= length && std::memcmp(Buffer, mark, length) == 0 ? Integer(length) : 0;
}

Integer TEncoding::GetBufferEncoding(const TBytes& Buffer, TEncoding*& AEncoding, TEncoding* ADefaultEncoding) {
  return GetBufferEncoding(Buffer.data(), Buffer.size(), AEncoding, ADefaultEncoding);
}

TBytes TEncoding::Convert(TEncoding* Source, TEncoding* Destination, const TBytes& Bytes) {
  // Goes through a UTF-16 string, so characters the destination cannot hold are replaced as its
  // Encode does. No preamble is added to the result.
  return Destination->GetBytes(Source->GetString(Bytes));
}

// --- helpers on the primitives ---------------------------------------------------------------

TBytes TEncoding::GetBytes(const UnicodeString& S) const { return GetBytes(S.data(), S.size()); }

TBytes TEncoding::GetBytes(const Char* Chars, std::size_t CharCount) const {
  TBytes out;
  // Empty input gives an empty result without reaching Encode, so Chars may be null when CharCount
  // is 0, and no ICU converter is opened for nothing.
  if (CharCount > 0) Encode(Chars, CharCount, out);
  return out;
}

UnicodeString TEncoding::GetString(const TBytes& Bytes) const { return GetString(Bytes.data(), Bytes.size()); }

UnicodeString TEncoding::GetString(const TBytes& Bytes, std::size_t ByteIndex, std::size_t ByteCount) const {
  // Subtracting after the first test avoids an overflow that adding the two could cause. With 10
  // bytes, index 8 and count 3 throws since only 2 remain; index 10 with count 0 is accepted and
  // gives an empty string.
  if (ByteIndex > Bytes.size() || ByteCount > Bytes.size() - ByteIndex) {
    throw EEncodingError("Byte index out of bounds");
  }
  return GetString(Bytes.data() + ByteIndex, ByteCount);
}

UnicodeString TEncoding::GetString(const Byte* Bytes, std::size_t ByteCount) const {
  UnicodeString out;
  if (ByteCount > 0) Decode(Bytes, ByteCount, out);
  return out;
}

// Does the full conversion and measures the result, so it costs as much as GetBytes. The count
// leaves out the preamble and is exact, unlike the upper bound from GetMaxByteCount.
Int64 TEncoding::GetByteCount(const UnicodeString& S) const { return Int64(GetBytes(S).size()); }

Int64 TEncoding::GetCharCount(const TBytes& Bytes) const { return Int64(GetString(Bytes).size()); }

}  // namespace tk
