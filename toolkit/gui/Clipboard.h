// The system clipboard. Work happens in sessions: Open/Close nest, and within one session the
// first write empties the clipboard while later writes add formats beside it, so that one copy
// can offer the same data in several formats. A single write outside an explicit session is a
// session of its own. Data are byte blocks per format; text is UTF-16.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/gui/Messages.h"
#include "toolkit/rtl/Exceptions.h"
#include "toolkit/rtl/Object.h"

namespace tk {

// Standard formats. Registered formats get ids from 0xC000 on.
inline constexpr Word CF_TEXT = 1;
inline constexpr Word CF_BITMAP = 2;
inline constexpr Word CF_OEMTEXT = 7;
inline constexpr Word CF_UNICODETEXT = 13;
inline constexpr Word CF_FIRSTREGISTERED = 0xC000;

inline constexpr const char* SCannotOpenClipboard = "Cannot open clipboard";

class EClipboardException : public Exception {
 public:
  EClipboardException() : Exception(SCannotOpenClipboard) {}
};

// Gives the process-wide id of a named format, the same id for the same name (compared without
// regard to ASCII case) however often it is asked; 0 for an empty name.
Word RegisterClipboardFormat(const UnicodeString& Name);
// The name of a registered format, or empty for standard and unknown ids.
UnicodeString GetClipboardFormatName(Word Format);

// What a backend offers: one clipboard shared with other programs.
class IClipboardService {
 public:
  virtual ~IClipboardService() = default;
  // False when another owner holds the clipboard open.
  virtual bool Open(HWND Owner) = 0;
  virtual void Close() = 0;
  virtual void Empty() = 0;
  virtual void SetData(Word Format, const std::string& Bytes) = 0;
  virtual std::optional<std::string> GetData(Word Format) = 0;
  virtual std::vector<Word> GetFormats() = 0;
};

// The installed backend's clipboard (toolkit/gui/Backend.h).
IClipboardService& ClipboardService();

class TClipboard : public TPersistent {
 public:
  // Raises EClipboardException when the clipboard cannot be opened.
  void Open();
  void Close();
  // Empties the clipboard (within a session of its own when none is open).
  void Clear();

  // The text formats stand in for each other, as they do for every program.
  bool HasFormat(Word Format);
  Integer getFormatCount();
  Word getFormats(Integer Index);

  UnicodeString getAsText();
  void setAsText(const UnicodeString& Value);

  // Puts a block under a format. A block of any size is accepted, an empty one included.
  void SetBuffer(Word Format, const void* Buffer, std::size_t Size);
  void SetAsBytes(Word Format, const std::string& Bytes) { SetBuffer(Format, Bytes.data(), Bytes.size()); }
  // The block under a format, or nullopt when the clipboard has none.
  std::optional<std::string> GetAsBytes(Word Format);
  // Copies at most Size bytes of the block into Buffer; returns the bytes copied.
  std::size_t GetBuffer(Word Format, void* Buffer, std::size_t Size);

 private:
  void Adding();
  Integer fOpenRefCount = 0;
  bool fEmptied = false;
};

// The process's clipboard object.
TClipboard* Clipboard();

// Reads a UTF-16 block: up to the first NUL unit; an odd last byte is dropped.
UnicodeString ClipboardBytesToText(const std::string& Bytes);
// Writes text as a UTF-16 block with its NUL terminator.
std::string TextToClipboardBytes(const UnicodeString& Text);

}  // namespace tk
