/*
 * Writes and reads tagged little-endian values, and the name/value blocks that objects define for
 * themselves. Both directions run through the object's DefineProperties: a TWriter emits the
 * properties that have data, while a TReader first reads a name and then lets the definition with
 * that full name consume the value. fPropPath carries the prefix of nested objects, and fPropName
 * with fPropFound link the reader's loop to the definitions. A TReader works through a buffer, so
 * its stream may stand ahead of the logical position until FlushBuffer runs.
 */
#include "toolkit/rtl/Filer.h"

#include <algorithm>

#include "toolkit/rtl/Component.h"

namespace tk {

namespace {

// Restores a filer's nesting state when a nested definition or read ends, also by exception.
template <class T>
class TRestore {
 public:
  // Copies instead of moving, because DefinePersistent in TWriter still builds the new path from
  // the old one after this.
  explicit TRestore(T& Ref) : fRef(Ref), fSaved(Ref) {}
  ~TRestore() { fRef = std::move(fSaved); }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& fRef;
  T fSaved;
};

[[noreturn]] void RaiseFormat() { throw EReadError(SInvalidStreamFormat); }
[[noreturn]] void RaiseValue() { throw EReadError(SInvalidPropertyValue); }

bool IsIntegerValue(TValueType Type) {
  return Type == vaInt8 || Type == vaInt16 || Type == vaInt32 || Type == vaInt64;
}

bool IsAscii(const UnicodeString& S) {
  // An empty string passes, so WriteString stores it as vaString with length 0.
  return std::all_of(S.begin(), S.end(), [](char16_t c) { return c < 0x80; });
}

// Folds just a-z, so the result does not depend on the locale. Both texts must end together: "Tru"
// against "True" stops at index 3 with a letter left over and does not match.
bool SameTextAscii(const UnicodeString& A, const char* B) {
  std::size_t i = 0;
  for (; i < A.size() && B[i] != 0; ++i) {
    char16_t a = A[i];
    char16_t b = char16_t(B[i]);
    if (a >= u'a' && a <= u'z') a = char16_t(a - 32);
    if (b >= u'a' && b <= u'z') b = char16_t(b - 32);
    if (a != b) return false;
  }
  return i == A.size() && B[i] == 0;
}

// Lengths of the 32-bit forms are signed on disk; keep what we write readable everywhere.
Cardinal CheckedLength(UInt64 Count) {
  if (Count > UInt64(MaxInt)) throw EWriteError(SStringTooLong);
  return Cardinal(Count);
}

}  // namespace

// --- TWriter ---------------------------------------------------------------------------------

void TWriter::DefineProperty(const UnicodeString& Name, TReaderProc, TWriterProc WriteData,
                             bool HasData) {
  if (!HasData || !WriteData) return;
  // WriteData must follow the name with exactly one value, because a reader that does not know the
  // name skips exactly one.
  WriteStr(qualified(Name));
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const UnicodeString& Name, TStreamProc, TStreamProc WriteData,
                                   bool HasData) {
  if (!HasData || !WriteData) return;
  TMemoryStream block;
  // The block is built in memory first: its length has to precede its bytes, and a WriteData that
  // throws leaves neither name nor value in the stream.
  WriteData(&block);
  WriteStr(qualified(Name));
  WriteBinary(block.getMemory(), CheckedLength(UInt64(block.getSize())));
}

void TWriter::DefinePersistent(const UnicodeString& Name, TPersistent* Object) {
  if (Object == nullptr) return;
  TRestore<UnicodeString> path(fPropPath);
  // Inside path "A.", the name "B" makes the path "A.B.", and a property "C" defined there is
  // written as "A.B.C".
  fPropPath = qualified(Name) + u'.';
  Object->DefineProperties(this);
}

// Shifts the value out lowest byte first, whatever the byte order of the machine. Bytes may be at
// most 8, the size of buf.
void TWriter::writeLE(UInt64 Value, int Bytes) {
  Byte buf[8];
  for (int i = 0; i < Bytes; ++i) buf[i] = Byte(Value >> (8 * i));
  write(buf, Bytes);
}

void TWriter::WriteValue(TValueType Value) { writeLE(Value, 1); }

// Negative values keep their low two's complement bytes: -1 becomes vaInt8 and FF, which
// readIntegerBody turns back into -1. 300 is above 127, so it becomes vaInt16 and the bytes 2C 01.
void TWriter::WriteInteger(Integer Value) {
  if (Value >= -128 && Value <= 127) {
    WriteValue(vaInt8);
    writeLE(UInt64(Value), 1);
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(vaInt16);
    writeLE(UInt64(Value), 2);
  } else {
    WriteValue(vaInt32);
    writeLE(UInt64(Value), 4);
  }
}

void TWriter::WriteInt64(Int64 Value) {
  if (Value >= MinInt && Value <= MaxInt) {
    WriteInteger(Integer(Value));
  } else {
    WriteValue(vaInt64);
    writeLE(UInt64(Value), 8);
  }
}

void TWriter::WriteString(const UnicodeString& Value) {
  if (!IsAscii(Value)) {
    WriteWideString(Value);
    return;
  }
  // Each code unit is below 0x80 here, so narrowing it to one byte loses nothing.
  std::string bytes(Value.begin(), Value.end());
  if (bytes.size() <= 255) {
    WriteValue(vaString);
    writeLE(bytes.size(), 1);
  } else {
    WriteValue(vaLString);
    writeLE(CheckedLength(bytes.size()), 4);
  }
  write(bytes.data(), Int64(bytes.size()));
}

void TWriter::WriteWideString(const UnicodeString& Value) {
  // The byte length must stay within MaxInt, but the count on disk is in code units; hence the
  // doubling before the check and the halving after it.
  Cardinal count = CheckedLength(UInt64(Value.size()) * 2) / 2;
  std::string bytes(std::size_t(count) * 2, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    bytes[2 * i] = char(Value[i] & 0xFF);
    bytes[2 * i + 1] = char(Value[i] >> 8);
  }
  WriteValue(vaWString);
  writeLE(count, 4);
  write(bytes.data(), Int64(bytes.size()));
}

void TWriter::WriteUTF8Str(const UnicodeString& Value) {
  std::string bytes = StringToUtf8(Value);
  WriteValue(vaUTF8String);
  writeLE(CheckedLength(bytes.size()), 4);
  write(bytes.data(), Int64(bytes.size()));
}

void TWriter::WriteIdent(const UnicodeString& Ident) {
  // The spelling is not kept for these four words: "TRUE" is stored as a bare tag and ReadIdent
  // returns "True".
  if (SameTextAscii(Ident, "False")) {
    WriteValue(vaFalse);
  } else if (SameTextAscii(Ident, "True")) {
    WriteValue(vaTrue);
  } else if (SameTextAscii(Ident, "nil")) {
    WriteValue(vaNil);
  } else if (SameTextAscii(Ident, "Null")) {
    WriteValue(vaNull);
  } else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteBinary(const void* Buffer, Cardinal Count) {
  WriteValue(vaBinary);
  writeLE(CheckedLength(Count), 4);
  write(Buffer, Count);
}

void TWriter::WriteStr(const UnicodeString& Value) {
  std::string bytes = StringToUtf8(Value);
  // The limit applies to the encoded bytes, since the length is one byte: 100 characters of three
  // bytes each make 300 and raise before anything is written.
  if (bytes.size() > 255) throw EWriteError(SStringTooLong);
  writeLE(bytes.size(), 1);
  write(bytes.data(), Int64(bytes.size()));
}

void TWriter::WriteProperties(TPersistent* Object) {
  // A null object gives an empty block, which is just the end mark.
  if (Object != nullptr) Object->DefineProperties(this);
  WriteListEnd();
}

// --- TReader ---------------------------------------------------------------------------------

void TReader::DefineProperty(const UnicodeString& Name, TReaderProc ReadData, TWriterProc,
                             bool) {
  // The first matching definition wins. ReadData must consume the whole value, because
  // ReadProperties expects the next name right behind it.
  if (fPropFound || !ReadData || qualified(Name) != fPropName) return;
  fPropFound = true;
  ReadData(this);
}

void TReader::DefineBinaryProperty(const UnicodeString& Name, TStreamProc ReadData, TStreamProc,
                                   bool) {
  if (fPropFound || !ReadData || qualified(Name) != fPropName) return;
  fPropFound = true;
  // The whole block is taken from the reader before ReadData sees it, so a callback that stops
  // early does not shift the values that follow.
  std::vector<Byte> block = ReadBinary();
  TReadOnlyMemoryStream stream(block.data(), block.size());
  ReadData(&stream);
}

void TReader::DefinePersistent(const UnicodeString& Name, TPersistent* Object) {
  if (fPropFound || Object == nullptr) return;
  // The dot is part of the prefix, so "Lines." matches "Lines.Strings" but not "LinesMore".
  UnicodeString prefix = qualified(Name) + u'.';
  if (fPropName.compare(0, prefix.size(), prefix) != 0) return;
  TRestore<UnicodeString> path(fPropPath);
  fPropPath = std::move(prefix);
  Object->DefineProperties(this);
}

// The buffer has at least 16 bytes, so a zero or negative BufSize still leaves fill room to read
// into.
TReader::TReader(TStream* Stream, Integer BufSize)
    : TFiler(Stream), fBuffer(std::size_t(std::max<Integer>(BufSize, 16))) {}

TReader::~TReader() {
  try {
    FlushBuffer();
  } catch (...) {  // a destructor cannot report; callers that must know call FlushBuffer
  }
}

void TReader::FlushBuffer() {
  // The stream stands behind the last buffered byte: with 100 loaded and 40 used, it goes back 60.
  // The buffer is then emptied, or those 60 would be read twice.
  if (fBufPos < fBufEnd) fStream->Seek(-Int64(fBufEnd - fBufPos), soCurrent);
  fBufPos = fBufEnd = 0;
}

Int64 TReader::getPosition() { return fStream->getPosition() - Int64(fBufEnd - fBufPos); }

// Overwrites the buffer, so call it only when all buffered bytes have been used.
bool TReader::fill() {
  fBufPos = 0;
  fBufEnd = std::size_t(fStream->Read(fBuffer.data(), Int64(fBuffer.size())));
  return fBufEnd > 0;
}

void TReader::read(void* Buffer, Int64 Count) {
  auto* out = static_cast<Byte*>(Buffer);
  while (Count > 0) {
    // The stream can be read directly only once the buffer is drained. With a 4096-byte buffer
    // holding 100 unused bytes, a read of 5000 copies those 100 and then takes 4900 straight from
    // the stream.
    if (fBufPos == fBufEnd) {
      if (Count >= Int64(fBuffer.size())) {  // large blocks go straight to the caller
        fStream->ReadBuffer(out, Count);
        return;
      }
      if (!fill()) throw EReadError(SReadError);
    }
    std::size_t n = std::min<std::size_t>(fBufEnd - fBufPos, std::size_t(Count));
    std::copy_n(fBuffer.data() + fBufPos, n, out);
    fBufPos += n;
    out += n;
    Count -= Int64(n);
  }
}

Byte TReader::readByte() {
  Byte b;
  read(&b, 1);
  return b;
}

Byte TReader::peekByte() {
  if (fBufPos == fBufEnd && !fill()) throw EReadError(SReadError);
  return fBuffer[fBufPos];
}

UInt64 TReader::readLE(int Bytes) {
  Byte buf[8];
  read(buf, Bytes);
  UInt64 v = 0;
  // Starts at the highest byte: 2C 01 gives 1, then 1 * 256 + 44 = 300. The sign is left to the
  // caller.
  for (int i = Bytes - 1; i >= 0; --i) v = (v << 8) | buf[i];
  return v;
}

void TReader::requireRemaining(Int64 Count) {
  // The size is asked for once, so the stream must keep its length while this reader is in use.
  if (fStreamEnd < 0) fStreamEnd = fStream->getSize();
  // Buffered bytes still count although the stream is already past them: 60 unused ones plus 200
  // from the stream position to its end allow 260.
  Int64 remaining = Int64(fBufEnd - fBufPos) + (fStreamEnd - fStream->getPosition());
  if (Count < 0 || Count > remaining) throw EReadError(SReadError);
}

std::string TReader::readBytes(Int64 Count) {
  // Checked before the allocation: a damaged 32-bit length can claim almost 4 GB, which would
  // otherwise be reserved before the read fails.
  requireRemaining(Count);
  std::string bytes(std::size_t(Count), '\0');
  read(bytes.data(), Count);
  return bytes;
}

void TReader::skipBytes(Int64 Count) {
  requireRemaining(Count);
  // Buffered bytes go first because the seek starts from a stream already past them: skipping 100
  // with 60 buffered seeks 40.
  std::size_t inBuffer = std::min<std::size_t>(fBufEnd - fBufPos, std::size_t(Count));
  fBufPos += inBuffer;
  if (Int64 rest = Count - Int64(inBuffer); rest > 0) fStream->Seek(rest, soCurrent);
}

UnicodeString TReader::readNarrow(Int64 Count) {
  std::string bytes = readBytes(Count);
  // 8-bit forms come from older writers; each byte is taken as its Latin-1 character.
  UnicodeString s(bytes.size(), u'\0');
  std::transform(bytes.begin(), bytes.end(), s.begin(), [](char c) { return char16_t(Byte(c)); });
  return s;
}

UnicodeString TReader::readWide(Int64 Count) {
  // Count is in code units; a 32-bit count doubled still fits in Int64, so it reaches the length
  // check without wrapping.
  std::string bytes = readBytes(Count * 2);
  UnicodeString s(std::size_t(Count), u'\0');
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = char16_t(Byte(bytes[2 * i]) | (Byte(bytes[2 * i + 1]) << 8));
  }
  return s;
}

TValueType TReader::ReadValue() {
  Byte b = readByte();
  // vaDouble is the last tag, so a higher byte has no meaning as a value type.
  if (b > vaDouble) RaiseFormat();
  return TValueType(b);
}

TValueType TReader::NextValue() {
  Byte b = peekByte();
  if (b > vaDouble) RaiseFormat();
  return TValueType(b);
}

// At the physical end of the data this raises instead of returning true; a list must be closed by
// its own vaNull.
bool TReader::EndOfList() { return peekByte() == vaNull; }

void TReader::CheckValue(TValueType Expected) {
  // The tag is consumed even when it does not match.
  if (ReadValue() != Expected) RaiseValue();
}

// The cast to a signed type of the same width restores the sign: FF is read as 255 and becomes -1.
Int64 TReader::readIntegerBody(TValueType Type) {
  switch (Type) {
    case vaInt8: return Int64(ShortInt(readLE(1)));
    case vaInt16: return Int64(SmallInt(readLE(2)));
    case vaInt32: return Int64(Integer(readLE(4)));
    case vaInt64: return Int64(readLE(8));
    default: RaiseValue();
  }
}

Integer TReader::ReadInteger() {
  Int64 v = readIntegerBody(ReadValue());
  if (v < MinInt || v > MaxInt) RaiseValue();
  return Integer(v);
}

Int64 TReader::ReadInt64() { return readIntegerBody(ReadValue()); }

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: RaiseValue();
  }
}

UnicodeString TReader::ReadString() {
  switch (ReadValue()) {
    case vaString: return readNarrow(readByte());
    // Identifiers are decoded as UTF-8, matching WriteIdent, which writes them through WriteStr.
    case vaIdent: return ReadStr();
    case vaLString: return readNarrow(Int64(readLE(4)));
    case vaWString: return readWide(Int64(readLE(4)));
    case vaUTF8String: return Utf8ToString(readBytes(Int64(readLE(4))));
    default: RaiseValue();
  }
}

UnicodeString TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return u"False";
    case vaTrue: return u"True";
    case vaNil: return u"nil";
    case vaNull: return u"Null";
    default: RaiseValue();
  }
}

std::vector<Byte> TReader::ReadBinary() {
  CheckValue(vaBinary);
  Int64 count = Int64(readLE(4));
  requireRemaining(count);
  std::vector<Byte> bytes(static_cast<std::size_t>(count));
  read(bytes.data(), count);
  return bytes;
}

UnicodeString TReader::ReadStr() { return Utf8ToString(readBytes(readByte())); }

void TReader::skipScalar(TValueType Type) {
  switch (Type) {
    case vaFalse:
    case vaTrue:
    case vaNil:
      return;
    case vaInt8: return skipBytes(1);
    case vaInt16: return skipBytes(2);
    case vaInt32:
    case vaSingle: return skipBytes(4);
    case vaInt64:
    case vaCurrency:
    case vaDate:
    case vaDouble: return skipBytes(8);
    case vaExtended: return skipBytes(10);
    case vaString:
    case vaIdent: return skipBytes(readByte());
    case vaLString:
    case vaBinary:
    case vaUTF8String: return skipBytes(Int64(readLE(4)));
    case vaWString: return skipBytes(Int64(readLE(4)) * 2);
    case vaSet:
      // The zero length that ends the set is consumed with it.
      for (Byte len = readByte(); len != 0; len = readByte()) skipBytes(len);
      return;
    default: RaiseFormat();  // vaNull outside a list, or a container
  }
}

// The stack holds the open containers, and the loop ends when it is empty. For the bytes 14, 2, 0,
// 1, 1, 65, 9, 0, 0: 14 opens a collection, 2 and 0 are an order value, 1 opens the item's
// properties, 1 and 65 are the name "A", 9 is its value True, and the two zeros close the
// properties and the collection.
void TReader::SkipValue() {
  // Iterative, so that deeply nested input cannot exhaust the stack.
  enum TFrame : Byte { fValues, fProperties, fItems };
  std::vector<TFrame> open;
  do {
    if (!open.empty()) {
      if (peekByte() == vaNull) {
        readByte();
        open.pop_back();
        // In a do-while, continue goes on to the condition, so closing the outermost container
        // ends the loop.
        continue;
      }
      if (open.back() == fItems) {
        TValueType t = ReadValue();
        if (IsIntegerValue(t)) {  // the item's order value
          skipScalar(t);
          t = ReadValue();
        }
        if (t != vaList) RaiseFormat();
        // The vaList tag is already consumed, so the item goes on as a property list whose vaNull
        // pops this frame.
        open.push_back(fProperties);
        continue;
      }
      if (open.back() == fProperties) skipBytes(readByte());  // the property name
    }
    TValueType t = ReadValue();
    if (t == vaList) {
      open.push_back(fValues);
    } else if (t == vaCollection) {
      open.push_back(fItems);
    } else {
      skipScalar(t);
    }
  } while (!open.empty());
}

void TReader::ReadProperties(TPersistent* Object) {
  // Saved because a ReadData callback may call ReadProperties itself. If the inner loop left
  // fPropFound false, the outer one would skip a value after the one already read.
  TRestore<UnicodeString> name(fPropName);
  TRestore<bool> found(fPropFound);
  TRestore<UnicodeString> path(fPropPath);
  fPropPath.clear();
  while (!EndOfList()) {
    fPropName = ReadStr();
    fPropFound = false;
    // All definitions are offered each name, so the stored order need not match the order of
    // definition.
    if (Object != nullptr) Object->DefineProperties(this);
    // An unclaimed name still has its value in the stream; skipping it puts the next ReadStr on a
    // name.
    if (!fPropFound) SkipValue();
  }
  // EndOfList only peeked, so the end mark still has to be consumed.
  ReadListEnd();
}

// --- whole objects ---------------------------------------------------------------------------

void WriteObjectToStream(TStream* Stream, TPersistent* Object) {
  TWriter writer(Stream);
  writer.WriteProperties(Object);
}

void ReadObjectFromStream(TStream* Stream, TPersistent* Object) {
  TReader reader(Stream);
  auto* component = dynamic_cast<TComponent*>(Object);
  // A null Object also lands here; its block is then read through and skipped.
  if (component == nullptr) {
    reader.ReadProperties(Object);
    return;
  }
  // The loading state is closed even when the data is bad, so the component works on.
  component->BeginLoading();
  try {
    reader.ReadProperties(Object);
  } catch (...) {
    component->EndLoading();
    throw;
  }
  // Kept outside the try, so that an exception from EndLoading does not make the handler call it
  // again.
  component->EndLoading();
}

}  // namespace tk
