/*
 * Converts between the bytes on disk and the control's text. Loading detects the format from the
 * raw bytes, hands the control UTF-16, UTF-8 or Latin-1 through a memory stream and returns the
 * format; the caller keeps it and passes it back on saving. Saving takes the control's text as
 * UTF-16, encodes it in memory, and only then opens the target. NUL is shown as NulReplacement in
 * between, which is why TextFormat carries the nul flag from load to save.
 */
#include "apps/editor/Document.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "editor/Vexapad.h"
#include "toolkit/rtl/Stream.h"

namespace vexedit {

namespace {

vp::TVexaLineBreak toControl(LineBreak B) {
  switch (B) {
    case LineBreak::CRLF: return vp::pbCRLF;
    case LineBreak::CR: return vp::pbCR;
    default: return vp::pbLF;
  }
}

std::size_t bomLength(Encoding E) {
  switch (E) {
    case Encoding::Utf8Bom: return 3;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: return 2;
    default: return 0;
  }
}

// The first break among code units read by Unit(i), i < Count.
template <class UnitAt>
LineBreak firstBreak(std::size_t Count, UnitAt Unit) {
  // Units are compared whole, so in UTF-16 the character U+0D0A is not taken for a break. Only the
  // first break counts: "a\r\nb\n" gives CRLF.
  for (std::size_t i = 0; i < Count; ++i) {
    const auto c = Unit(i);
    if (c == '\n') return LineBreak::LF;
    if (c == '\r') return i + 1 < Count && Unit(i + 1) == '\n' ? LineBreak::CRLF : LineBreak::CR;
  }
  return LineBreak::LF;
}

// Serves both directions, big-endian file to control and back: 00 41 becomes 41 00. An odd last
// byte is copied unswapped.
QByteArray swapped16(const char* Data, std::size_t Size) {
  QByteArray out(qsizetype(Size), Qt::Uninitialized);
  for (std::size_t i = 0; i + 1 < Size; i += 2) {
    out[qsizetype(i)] = Data[i + 1];
    out[qsizetype(i + 1)] = Data[i];
  }
  if (Size % 2 != 0) out[qsizetype(Size - 1)] = Data[Size - 1];
  return out;
}

}  // namespace

QString EncodingName(Encoding E) {
  switch (E) {
    case Encoding::Utf8: return QStringLiteral("UTF-8");
    case Encoding::Utf8Bom: return QStringLiteral("UTF-8 BOM");
    case Encoding::Utf16LE: return QStringLiteral("UTF-16 LE");
    case Encoding::Utf16BE: return QStringLiteral("UTF-16 BE");
    case Encoding::Latin1: return QStringLiteral("Latin-1");
  }
  return {};
}

QString LineBreakName(LineBreak B) {
  switch (B) {
    case LineBreak::CRLF: return QStringLiteral("CRLF");
    case LineBreak::LF: return QStringLiteral("LF");
    case LineBreak::CR: return QStringLiteral("CR");
  }
  return {};
}

bool IsValidUtf8(const unsigned char* Data, std::size_t Size) {
  std::size_t i = 0;
  while (i < Size) {
    // Plain ASCII eight bytes at a time.
    if (i + 8 <= Size) {
      // memcpy reads the eight bytes at any alignment. A top bit left by the mask means a
      // non-ASCII byte among them, and the character at i is then checked alone.
      std::uint64_t w;
      std::memcpy(&w, Data + i, 8);
      if ((w & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = Data[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    // C0 and C1 could only begin overlong forms, and 80 to BF are continuation bytes, so all of
    // them fall through to the final return false.
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      // F0 followed by less than 90 would be overlong; F4 followed by more than 8F would pass
      // U+10FFFF.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // n counts the bytes after the lead. E2 82 at the very end has Size - i = 2 and n = 2, one
    // byte short, and is refused before Data[i + 2] is read.
    if (Size - i <= n) return false;  // cut short
    if (Data[i + 1] < lo || Data[i + 1] > hi) return false;
    for (std::size_t k = 2; k <= n; ++k)
      if ((Data[i + k] & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

TextFormat DetectFormat(const unsigned char* Data, std::size_t Size) {
  TextFormat f;
  // A mark whose text does not fit it (bad UTF-8, an odd count of UTF-16 bytes) is no mark:
  // the bytes are kept as they are.
  if (Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF && IsValidUtf8(Data + 3, Size - 3)) {
    f.encoding = Encoding::Utf8Bom;
  } else if (Size >= 2 && Size % 2 == 0 && Data[0] == 0xFF && Data[1] == 0xFE) {
    f.encoding = Encoding::Utf16LE;
  } else if (Size >= 2 && Size % 2 == 0 && Data[0] == 0xFE && Data[1] == 0xFF) {
    f.encoding = Encoding::Utf16BE;
  } else {
    // FF FE 41 has an odd length, so the UTF-16 branches pass it over; FF is not valid UTF-8
    // either, and it becomes Latin-1 with all three bytes as text. Empty input is UTF-8, since
    // IsValidUtf8 accepts zero bytes.
    f.encoding = IsValidUtf8(Data, Size) ? Encoding::Utf8 : Encoding::Latin1;
  }
  const std::size_t skip = bomLength(f.encoding);
  const unsigned char* text = Data + skip;
  const std::size_t bytes = Size - skip;
  switch (f.encoding) {
    case Encoding::Utf16LE:
      f.lineBreak = firstBreak(bytes / 2, [&](std::size_t i) { return text[2 * i] | text[2 * i + 1] << 8; });
      break;
    case Encoding::Utf16BE:
      f.lineBreak = firstBreak(bytes / 2, [&](std::size_t i) { return text[2 * i] << 8 | text[2 * i + 1]; });
      break;
    default:
      f.lineBreak = firstBreak(bytes, [&](std::size_t i) { return text[i]; });
      break;
  }
  return f;
}

LoadResult LoadDocument(vp::TVexapad& Memo, const QString& Path, const std::function<void()>& Prepare) {
  LoadResult r;
  QFile file(Path);
  if (!file.open(QIODevice::ReadOnly)) {
    r.error = file.errorString();
    return r;
  }
  qint64 size = file.size();
  QByteArray held;
  // The mapping lasts until file is destroyed at the end of this function, so the streams below
  // can read straight from it. Size 0 is not mapped and takes the readAll path.
  const unsigned char* data = size > 0 ? file.map(0, size) : nullptr;
  if (data == nullptr) {
    // Not mappable: a pipe, or a file whose size shows only when read (/proc).
    held = file.readAll();
    if (file.error() != QFileDevice::NoError) {
      r.error = file.errorString();
      return r;
    }
    size = held.size();
    data = reinterpret_cast<const unsigned char*>(held.constData());
  }

  r.format = DetectFormat(data, std::size_t(size));
  const std::size_t skip = bomLength(r.format.encoding);
  const char* text = reinterpret_cast<const char*>(data) + skip;
  const std::size_t bytes = std::size_t(size) - skip;
  const bool wide = r.format.encoding == Encoding::Utf16LE || r.format.encoding == Encoding::Utf16BE;
  if (wide) {
    // Both bytes of a unit must be zero: in UTF-16 every ASCII letter has one zero byte.
    for (std::size_t i = 0; i + 1 < bytes && !r.format.nul; i += 2) r.format.nul = text[i] == 0 && text[i + 1] == 0;
  } else {
    r.format.nul = std::memchr(text, 0, bytes) != nullptr;
  }

  if (Prepare) Prepare();
  Memo.setNullReplacement(NulReplacement);
  try {
    if (r.format.encoding == Encoding::Utf16BE) {
      // The control is given little-endian units for both UTF-16 forms. le is declared first so
      // that it outlives the stream over it.
      const QByteArray le = swapped16(text, bytes);
      tk::TReadOnlyMemoryStream stream(le.constData(), std::size_t(le.size()));
      Memo.LoadFromStream(&stream, false);
    } else {
      tk::TReadOnlyMemoryStream stream(text, bytes);
      if (r.format.encoding == Encoding::Latin1)
        Memo.LoadFromStream(&stream, true);
      else if (wide)
        Memo.LoadFromStream(&stream, false);
      else
        Memo.LoadFromUtf8Stream(&stream);
    }
  } catch (const std::exception& e) {
    // Part of a file is no file to save over the whole one.
    r.error = QString::fromUtf8(e.what());
    Memo.Clear();
    Memo.setModified(false);
    // Tells openFile to drop the path, so that a later save asks for a name instead of writing the
    // empty text over the file.
    r.cleared = true;
    return r;
  }
  Memo.setLineBreak(toControl(r.format.lineBreak));
  Memo.setModified(false);
  r.ok = true;
  return r;
}

QByteArray EncodeDocument(vp::TVexapad& Memo, TextFormat& Format) {
  // Has to precede SaveToStream, which writes the breaks. A choice in the window's menu changes
  // only its stored format and reaches the control here.
  Memo.setLineBreak(toControl(Format.lineBreak));
  tk::TMemoryStream wide;
  Memo.SaveToStream(&wide, false);
  auto* units = static_cast<char16_t*>(wide.getMemory());
  const qsizetype count = qsizetype(wide.getSize() / 2);
  // Comes before the Latin-1 check: left as 0x2400, a NUL would exceed 0xFF and turn the file into
  // UTF-8.
  if (Format.nul) std::replace(units, units + count, NulReplacement, u'\0');
  if (Format.encoding == Encoding::Latin1) {
    bool fits = true;
    for (qsizetype i = 0; i < count && fits; ++i) fits = units[i] <= 0xFF;
    if (!fits) Format.encoding = Encoding::Utf8;
  }
  const QStringView view(units, count);
  switch (Format.encoding) {
    case Encoding::Latin1: return view.toLatin1();
    case Encoding::Utf8: return view.toUtf8();
    case Encoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + view.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
      const char* raw = static_cast<const char*>(wide.getMemory());
      const std::size_t size = std::size_t(count) * 2;
      if (Format.encoding == Encoding::Utf16LE)
        return QByteArray("\xFF\xFE", 2) + QByteArray(raw, qsizetype(size));
      return QByteArray("\xFE\xFF", 2) + swapped16(raw, size);
    }
  }
  return {};
}

SaveResult SaveDocument(vp::TVexapad& Memo, const QString& Path, TextFormat Format) {
  SaveResult r;
  const QByteArray bytes = EncodeDocument(Memo, Format);
  r.format = Format;
  QSaveFile file(Path);
  // Unbuffered: a buffered write that fails when flushed at commit time still lets the commit
  // rename the cut-short file over the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    r.error = file.errorString();
    return r;
  }
  // The write goes straight to the file, so a full disk shows here as a short count. errno stands
  // in when the file object itself reports no error.
  if (file.write(bytes) != bytes.size() || file.size() != bytes.size()) {
    r.error = file.error() != QFileDevice::NoError ? file.errorString() : QString::fromLocal8Bit(std::strerror(errno));
    file.cancelWriting();
    return r;
  }
  if (!file.commit()) {
    r.error = file.errorString();
    return r;
  }
  Memo.setModified(false);
  r.ok = true;
  return r;
}

}  // namespace vexedit
