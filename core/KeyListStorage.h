// What the keyword and start-stop lists share of their stored forms: the attribute values of
// the form-file data, and the ini text lines "<keys>=<n>,<n>,...," with every number in decimal
// and followed by a comma.
#pragma once

#include <cstddef>

#include "core/KeywordInfo.h"
#include "toolkit/rtl/Filer.h"

namespace vp {
using namespace tk;

// --- form-file data ----------------------------------------------------------------------

// Set in the options value by the current version, which writes scope, priority and the extra
// value too.
inline constexpr Integer CurrentVersionMark = 0x80;

// Options (with the version mark), style, context, cursor and both colours.
void WriteKeywordInfo(TWriter* Writer, const TKeywordInfo& Info);
// Reads what WriteKeywordInfo writes; the options keep their low 7 bits. Returns the options
// value as stored, with its version mark.
Integer ReadKeywordInfo(TReader* Reader, TKeywordInfo& Info);
// The older versions are told apart by whether an integer follows.
bool NextIsInteger(TReader* Reader);

// --- ini text ----------------------------------------------------------------------------

// Position of the "=" that ends the keys of Line, or -1 when the line has none and is skipped.
// It is the last "=": numbers never contain one, so keys may (":=", "<=", "=="). A line whose
// only "=" is its first character has no keys.
Integer IniKeySeparator(const UnicodeString& Line);

// Appends Value in decimal and its comma.
void AppendIniNumber(UnicodeString& Line, Integer Value);
// Appends options, style, context, cursor and both colours.
void AppendIniKeywordInfo(UnicodeString& Line, const TKeywordInfo& Info);

// The numbers after the separator, read left to right.
class TIniNumberReader {
 public:
  // Numbers start right after the separator at SeparatorPos; Line must outlive the reader.
  TIniNumberReader(const UnicodeString& Line, Integer SeparatorPos);

  // The text up to the next comma (or the end of the line) as a signed 32-bit integer; an
  // empty or malformed field (also a field past the end) raises EConvertError.
  Integer Next();
  // Options (low byte), style (low byte), context, cursor (low 16 bits) and both colours.
  TKeywordInfo NextKeywordInfo();
  // True when no text follows the numbers read so far.
  bool AtEnd() const { return fPos >= fLine.size(); }

 private:
  const UnicodeString& fLine;
  std::size_t fPos;
};

}  // namespace vp
