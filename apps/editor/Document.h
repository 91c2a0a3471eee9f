// A text file as the editor keeps it: which encoding and line break it was written with (found
// on load, kept on save), reading it into the control and writing the control's text back
// safely. No window involved.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

namespace vp {
class TVexapad;
}

namespace vexedit {

enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Latin1 };
enum class LineBreak { CRLF, LF, CR };

struct TextFormat {
  Encoding encoding = Encoding::Utf8;
  LineBreak lineBreak = LineBreak::LF;
  // The file held NUL characters: the control shows them as NulReplacement, and that is
  // written back as NUL.
  bool nul = false;
  bool operator==(const TextFormat&) const = default;
};

QString EncodingName(Encoding E);
QString LineBreakName(LineBreak B);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, so that a text read as
// UTF-8 is written back to the same bytes.
bool IsValidUtf8(const unsigned char* Data, std::size_t Size);
// A byte-order mark decides when the text after it fits it; else UTF-8 when the bytes are valid
// UTF-8, else one character per byte (Latin-1, which keeps every byte). The line break is the
// first one met (LF when none).
TextFormat DetectFormat(const unsigned char* Data, std::size_t Size);

struct LoadResult {
  bool ok = false;
  QString error;
  TextFormat format;
  // The read failed after the control's text went: the control is empty.
  bool cleared = false;
};
// Replaces the control's text by the file's and sets its line break; the text is unmodified
// afterwards. A file that cannot be read leaves the control as it was; Prepare runs once the
// file is known to be readable, before the control's text goes. A text the control cannot hold
// (too long) leaves it empty.
LoadResult LoadDocument(vp::TVexapad& Memo, const QString& Path,
                        const std::function<void()>& Prepare = {});

struct SaveResult {
  bool ok = false;
  QString error;
  // The format written: an 8-bit text holding wider characters is written as UTF-8.
  TextFormat format;
};
// The control's text in Format, with Format's line break.
QByteArray EncodeDocument(vp::TVexapad& Memo, TextFormat& Format);
// Writes to a temporary file beside Path, flushed, then renamed over it: a failure leaves the
// old file as it was. The control's modified flag is cleared only on success.
SaveResult SaveDocument(vp::TVexapad& Memo, const QString& Path, TextFormat Format);

// What the control shows for NUL.
inline constexpr char16_t NulReplacement = 0x2400;

}  // namespace vexedit
