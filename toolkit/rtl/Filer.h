// The form-file filer: typed values on a byte stream in the common tagged binary layout, and the
// defined properties through which persistent objects store data of their own ("Strings",
// "Keys", ...). Readers check every tag and length against the data that is really there:
// malformed or truncated input raises EReadError and is never read past its end.
#pragma once

#include <functional>
#include <vector>

#include "toolkit/rtl/Exceptions.h"
#include "toolkit/rtl/Object.h"
#include "toolkit/rtl/Stream.h"

namespace tk {

class TReader;
class TWriter;

// The tag byte in front of every value.
enum TValueType : Byte {
  vaNull,        // end of a list
  vaList,        // values up to vaNull
  vaInt8,
  vaInt16,
  vaInt32,
  vaExtended,    // 10-byte float
  vaString,      // length byte + 8-bit characters
  vaIdent,       // as vaString
  vaFalse,
  vaTrue,
  vaBinary,      // 32-bit length + bytes
  vaSet,         // short strings up to an empty one
  vaLString,     // 32-bit length + 8-bit characters
  vaNil,
  vaCollection,  // items (optional order integer + property list) up to vaNull
  vaSingle,
  vaCurrency,
  vaDate,
  vaWString,     // 32-bit count + UTF-16LE code units
  vaInt64,
  vaUTF8String,  // 32-bit byte length + UTF-8
  vaDouble,
};

inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SInvalidStreamFormat = "Invalid stream format";
inline constexpr const char* SInvalidPropertyValue = "Invalid property value";
inline constexpr const char* SStringTooLong = "String too long";

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

class TFiler : public TObject {
 public:
  explicit TFiler(TStream* Stream) : fStream(Stream) {}
  TStream* getStream() const { return fStream; }

  // Called from TPersistent::DefineProperties. The writer stores the property when HasData
  // and WriteData is set; the reader calls ReadData when it meets the property's name.
  virtual void DefineProperty(const UnicodeString& Name, TReaderProc ReadData,
                              TWriterProc WriteData, bool HasData) = 0;
  // A property whose value is a block of bytes; the procs see a stream holding only that block.
  virtual void DefineBinaryProperty(const UnicodeString& Name, TStreamProc ReadData,
                                    TStreamProc WriteData, bool HasData) = 0;
  // The defined properties of an object held by this one, stored as "Name.Property".
  virtual void DefinePersistent(const UnicodeString& Name, TPersistent* Object) = 0;

 protected:
  // Full name of a property defined at the current nesting ("Lines.Strings").
  UnicodeString qualified(const UnicodeString& Name) const { return fPropPath + Name; }

  TStream* fStream;
  UnicodeString fPropPath;
};

class TWriter : public TFiler {
 public:
  explicit TWriter(TStream* Stream) : TFiler(Stream) {}

  void DefineProperty(const UnicodeString& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const UnicodeString& Name, TStreamProc ReadData,
                            TStreamProc WriteData, bool HasData) override;
  void DefinePersistent(const UnicodeString& Name, TPersistent* Object) override;

  void WriteValue(TValueType Value);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  // The smallest of the 8-, 16- and 32-bit forms that holds Value.
  void WriteInteger(Integer Value);
  // As WriteInteger when Value fits in 32 bits, else the 64-bit form.
  void WriteInt64(Int64 Value);
  void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
  // Pure ASCII as a short or long 8-bit string; anything else as UTF-16 so that every code
  // unit (controls, style codes, lone surrogates) comes back unchanged.
  void WriteString(const UnicodeString& Value);
  void WriteWideString(const UnicodeString& Value);
  // UTF-8 form; lone surrogates cannot be held and become U+FFFD.
  void WriteUTF8Str(const UnicodeString& Value);
  // An identifier; "False", "True", "nil" and "Null" (any case) are written as their own tags.
  void WriteIdent(const UnicodeString& Ident);
  void WriteBinary(const void* Buffer, Cardinal Count);
  // An untagged short string (property names), UTF-8, at most 255 bytes; longer raises
  // EWriteError, as does any value longer than MaxInt bytes.
  void WriteStr(const UnicodeString& Value);

  // Every defined property of Object that has data, then the end of the list.
  void WriteProperties(TPersistent* Object);

 private:
  void write(const void* Buffer, Int64 Count) { fStream->WriteBuffer(Buffer, Count); }
  void writeLE(UInt64 Value, int Bytes);
};

// Reads through a buffer of its own (peeks cost no seek); the bytes it has taken from the stream
// but not used go back with FlushBuffer, which the destructor also does.
class TReader : public TFiler {
 public:
  explicit TReader(TStream* Stream, Integer BufSize = 4096);
  ~TReader() override;

  void DefineProperty(const UnicodeString& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const UnicodeString& Name, TStreamProc ReadData,
                            TStreamProc WriteData, bool HasData) override;
  void DefinePersistent(const UnicodeString& Name, TPersistent* Object) override;

  // The tag of the next value, left unread.
  TValueType NextValue();
  // True when the next byte ends a list (or a property block); consumes nothing.
  bool EndOfList();
  TValueType ReadValue();
  void ReadListBegin() { CheckValue(vaList); }
  void ReadListEnd() { CheckValue(vaNull); }
  // Any integer form, sign-extended; a 64-bit value must fit in 32 bits.
  Integer ReadInteger();
  Int64 ReadInt64();
  bool ReadBoolean();
  // Any string form and identifiers; the 8-bit forms of older writers byte by byte (Latin-1).
  UnicodeString ReadString();
  // An identifier; the False, True, nil and Null tags read as those words.
  UnicodeString ReadIdent();
  std::vector<Byte> ReadBinary();
  UnicodeString ReadStr();
  // Skips one value of any kind, lists and collections included.
  void SkipValue();

  // Puts the stream at the end of what was read, for whoever reads it next.
  void FlushBuffer();
  // The position of the next value in the stream.
  Int64 getPosition();

  // Reads name/value pairs up to the end of the list, handing each to the matching defined
  // property of Object and skipping the values of names it does not define.
  void ReadProperties(TPersistent* Object);

 private:
  void CheckValue(TValueType Expected);
  void read(void* Buffer, Int64 Count);
  bool fill();
  Byte readByte();
  Byte peekByte();
  UInt64 readLE(int Bytes);
  // Raises unless Count bytes remain in the stream; guards every length read from the data.
  void requireRemaining(Int64 Count);
  std::string readBytes(Int64 Count);
  void skipBytes(Int64 Count);
  Int64 readIntegerBody(TValueType Type);
  UnicodeString readNarrow(Int64 Count);
  UnicodeString readWide(Int64 Count);
  void skipScalar(TValueType Type);

  std::vector<Byte> fBuffer;
  std::size_t fBufPos = 0;
  std::size_t fBufEnd = 0;
  Int64 fStreamEnd = -1;    // the stream's size, taken when first needed
  UnicodeString fPropName;  // name being dispatched by ReadProperties
  bool fPropFound = false;
};

// The defined properties of Object as a property block (what WriteProperties writes). A
// component is read inside BeginLoading/EndLoading, so its Loaded runs afterwards.
void WriteObjectToStream(TStream* Stream, TPersistent* Object);
void ReadObjectFromStream(TStream* Stream, TPersistent* Object);

}  // namespace tk
