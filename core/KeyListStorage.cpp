/*
 * Converts keyword attributes to and from two stored forms, a binary stream and a text line of
 * decimal numbers. Both carry the same six values in one fixed order without field names, so a
 * writer and its reader must change together. For a text line the separator is found first; the
 * number reader then starts just after it and moves on one field per call.
 */
#include "core/KeyListStorage.h"

#include "toolkit/rtl/Convert.h"

namespace vp {

void WriteKeywordInfo(TWriter* Writer, const TKeywordInfo& Info) {
  // Options 0x05 are stored as 0x85; reading masks bit 7 off again, so an option using that bit
  // would be lost.
  Writer->WriteInteger(Integer(Info.Options.toInt()) | CurrentVersionMark);
  Writer->WriteInteger(Info.Style.toInt());
  Writer->WriteInteger(Info.ContextNumber);
  Writer->WriteInteger(Info.Cursor);
  Writer->WriteInteger(Info.Backgnd);
  Writer->WriteInteger(Info.Foregnd);
}

Integer ReadKeywordInfo(TReader* Reader, TKeywordInfo& Info) {
  Integer options = Reader->ReadInteger();
  Info.Options = TWordOptions::fromInt(Byte(options & 0x7F));
  Info.Style = TVexaFontStyles::fromInt(Byte(Reader->ReadInteger()));
  Info.ContextNumber = Reader->ReadInteger();
  Info.Cursor = TCursor(Reader->ReadInteger());
  Info.Backgnd = Reader->ReadInteger();
  Info.Foregnd = Reader->ReadInteger();
  return options;
}

bool NextIsInteger(TReader* Reader) {
  TValueType tag = Reader->NextValue();
  return tag == vaInt8 || tag == vaInt16 || tag == vaInt32;
}

Integer IniKeySeparator(const UnicodeString& Line) {
  std::size_t pos = Line.rfind(u'=');
  if (pos == UnicodeString::npos || pos == 0) return -1;
  return Integer(pos);
}

void AppendIniNumber(UnicodeString& Line, Integer Value) {
  Line += IntToStr(Value);
  Line += u',';
}

void AppendIniKeywordInfo(UnicodeString& Line, const TKeywordInfo& Info) {
  for (Integer n : {Integer(Info.Options.toInt()), Integer(Info.Style.toInt()), Info.ContextNumber,
                    Integer(Info.Cursor), Info.Backgnd, Info.Foregnd})
    AppendIniNumber(Line, n);
}

TIniNumberReader::TIniNumberReader(const UnicodeString& Line, Integer SeparatorPos)
    : fLine(Line), fPos(std::size_t(SeparatorPos) + 1) {}

Integer TIniNumberReader::Next() {
  std::size_t start = fPos < fLine.size() ? fPos : fLine.size();
  std::size_t comma = fLine.find(u',', start);
  std::size_t stop = comma == UnicodeString::npos ? fLine.size() : comma;
  // A final comma leaves the position at the line's length: after "7," AtEnd holds, and another
  // Next would convert an empty field.
  fPos = comma == UnicodeString::npos ? fLine.size() : comma + 1;
  return StrToInt(fLine.substr(start, stop - start));
}

TKeywordInfo TIniNumberReader::NextKeywordInfo() {
  TKeywordInfo info;
  // Separate statements fix the order, as each call consumes one field.
  info.Options = TWordOptions::fromInt(Byte(Next()));
  info.Style = TVexaFontStyles::fromInt(Byte(Next()));
  info.ContextNumber = Next();
  info.Cursor = TCursor(Next());
  info.Backgnd = Next();
  info.Foregnd = Next();
  return info;
}

}  // namespace vp
