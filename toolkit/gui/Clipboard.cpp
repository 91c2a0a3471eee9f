/*
 * Moves data between the program and the clipboard service as byte blocks, and hands out ids for
 * named formats. Reads and writes of data pass through Open and Close, which count nesting so that
 * only the outermost pair reaches the service. Within such a session Adding empties the clipboard
 * before the first write only. Text is stored as little-endian UTF-16, and the 8-bit text format
 * is converted when the wanted one is absent. The format names live in one registry guarded by a
 * mutex.
 */
#include "toolkit/gui/Clipboard.h"

#include <algorithm>
#include <mutex>


namespace tk {

namespace {

struct FormatRegistry {
  std::mutex mutex;
  std::vector<UnicodeString> names;  // index i is format CF_FIRSTREGISTERED + i
};

FormatRegistry& registry() {
  static FormatRegistry r;
  return r;
}

char16_t asciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

bool sameName(const UnicodeString& a, const UnicodeString& b) {
  // Only ASCII letters are folded, so accented letters that differ in case count as different
  // names.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return asciiUpper(x) == asciiUpper(y); });
}

bool isTextFormat(Word f) { return f == CF_TEXT || f == CF_UNICODETEXT || f == CF_OEMTEXT; }

}  // namespace

Word RegisterClipboardFormat(const UnicodeString& Name) {
  if (Name.empty()) return 0;
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (std::size_t i = 0; i < r.names.size(); ++i) {
    if (sameName(r.names[i], Name)) return Word(CF_FIRSTREGISTERED + i);
  }
  // Names get ids 0xC000 to 0xFFFE, because the last one accepted has index 0x3FFE. Entries are
  // never removed, which keeps each id valid for the life of the process.
  if (r.names.size() >= 0x3FFF) return 0;  // the id range is exhausted
  r.names.push_back(Name);
  return Word(CF_FIRSTREGISTERED + r.names.size() - 1);
}

UnicodeString GetClipboardFormatName(Word Format) {
  if (Format < CF_FIRSTREGISTERED) return {};
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::size_t i = Format - CF_FIRSTREGISTERED;
  return i < r.names.size() ? r.names[i] : UnicodeString();
}

UnicodeString ClipboardBytesToText(const std::string& Bytes) {
  UnicodeString text;
  text.reserve(Bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2) {
    // The low byte comes first: bytes 41 00 give 0x0041. Going through uint8_t keeps a byte of
    // 0x80 or more from being sign-extended into the high half.
    char16_t c = char16_t(std::uint8_t(Bytes[i]) | (std::uint16_t(std::uint8_t(Bytes[i + 1])) << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

std::string TextToClipboardBytes(const UnicodeString& Text) {
  std::string bytes;
  bytes.reserve((Text.size() + 1) * 2);
  for (char16_t c : Text) {
    bytes.push_back(char(c & 0xFF));
    bytes.push_back(char(c >> 8));
  }
  bytes.push_back('\0');
  bytes.push_back('\0');
  return bytes;
}

void TClipboard::Open() {
  if (fOpenRefCount == 0) {
    if (!ClipboardService().Open(0)) throw EClipboardException();
    // Only the outermost Open starts a new session, so a nested one must not reset this flag or
    // the next write would wipe the formats already added.
    fEmptied = false;
  }
  ++fOpenRefCount;
}

void TClipboard::Close() {
  if (fOpenRefCount == 0) return;
  if (--fOpenRefCount == 0) ClipboardService().Close();
}

void TClipboard::Adding() {
  if (!fEmptied) {
    ClipboardService().Empty();
    fEmptied = true;
  }
}

void TClipboard::Clear() {
  Open();
  try {
    ClipboardService().Empty();
    // Marks the session as emptied, so a write that follows in the same outer session does not
    // empty the clipboard again.
    fEmptied = true;
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

bool TClipboard::HasFormat(Word Format) {
  auto formats = ClipboardService().GetFormats();
  auto has = [&](Word f) { return std::find(formats.begin(), formats.end(), f) != formats.end(); };
  if (isTextFormat(Format)) return has(CF_UNICODETEXT) || has(CF_TEXT) || has(CF_OEMTEXT);
  return has(Format);
}

Integer TClipboard::getFormatCount() { return Integer(ClipboardService().GetFormats().size()); }

Word TClipboard::getFormats(Integer Index) {
  auto formats = ClipboardService().GetFormats();
  if (Index < 0 || std::size_t(Index) >= formats.size()) RaiseListIndexError();
  return formats[std::size_t(Index)];
}

UnicodeString TClipboard::getAsText() {
  Open();
  UnicodeString text;
  try {
    auto& s = ClipboardService();
    if (auto wide = s.GetData(CF_UNICODETEXT)) {
      text = ClipboardBytesToText(*wide);
    } else if (auto narrow = s.GetData(CF_TEXT)) {
      // 8-bit text is UTF-8 here; stop at its terminator.
      std::string bytes = *narrow;
      // When there is no NUL, find returns npos, the largest size_t, and min then keeps the full
      // length.
      bytes.resize(std::min(bytes.size(), bytes.find('\0')));
      text = Utf8ToString(bytes);
    }
  } catch (...) {
    Close();
    throw;
  }
  Close();
  return text;
}

void TClipboard::setAsText(const UnicodeString& Value) {
  SetAsBytes(CF_UNICODETEXT, TextToClipboardBytes(Value));
}

void TClipboard::SetBuffer(Word Format, const void* Buffer, std::size_t Size) {
  Open();
  try {
    Adding();
    // With Size 0 the buffer pointer is not looked at, so it may be null.
    ClipboardService().SetData(
        Format, Size == 0 ? std::string() : std::string(static_cast<const char*>(Buffer), Size));
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

std::optional<std::string> TClipboard::GetAsBytes(Word Format) {
  Open();
  std::optional<std::string> data;
  try {
    auto& s = ClipboardService();
    data = s.GetData(Format);
    // A missing text format is built from the other one, and the result carries a terminator just
    // as a stored block would. CF_OEMTEXT gets no such conversion, although HasFormat reports it
    // whenever some text format is there.
    if (!data && Format == CF_TEXT) {
      if (auto wide = s.GetData(CF_UNICODETEXT)) data = StringToUtf8(ClipboardBytesToText(*wide)) + '\0';
    } else if (!data && Format == CF_UNICODETEXT) {
      if (auto narrow = s.GetData(CF_TEXT)) {
        std::string bytes = *narrow;
        bytes.resize(std::min(bytes.size(), bytes.find('\0')));
        data = TextToClipboardBytes(Utf8ToString(bytes));
      }
    }
  } catch (...) {
    Close();
    throw;
  }
  Close();
  return data;
}

std::size_t TClipboard::GetBuffer(Word Format, void* Buffer, std::size_t Size) {
  auto data = GetAsBytes(Format);
  // A result of 0 can mean no data, a null Buffer, a Size of 0 or an empty block; GetAsBytes tells
  // the first and last apart.
  if (!data || Buffer == nullptr) return 0;
  std::size_t n = std::min(Size, data->size());
  std::copy_n(data->data(), n, static_cast<char*>(Buffer));
  return n;
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

}  // namespace tk
