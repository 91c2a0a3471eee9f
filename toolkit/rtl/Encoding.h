// Text encodings: UTF-16 text to bytes and back, with byte-order marks.
//
// Every instance is shared and lives as long as the process: the standard ones are reached
// through Default(), ASCII(), UTF8(), Unicode() and BigEndianUnicode(), code pages through
// GetEncoding. Never delete an encoding. All of them may be used from any thread.
//
// Decoding never fails: bytes that are not valid in the encoding become U+FFFD. Encoding never
// fails either: a character the encoding cannot hold becomes "?" (UTF-8 writes U+FFFD for a lone
// surrogate, which has no UTF-8 form; the UTF-16 encodings keep every code unit as it is).
#pragma once

#include <cstddef>
#include <vector>

#include "toolkit/rtl/Exceptions.h"
#include "toolkit/rtl/Types.h"

namespace tk {

using TBytes = std::vector<Byte>;

class EEncodingError : public Exception { using Exception::Exception; };

class TEncoding {
 public:
  TEncoding(const TEncoding&) = delete;
  TEncoding& operator=(const TEncoding&) = delete;

  // UTF-8 without a mark: what text files on this system are written in.
  static TEncoding* Default();
  // 7-bit ASCII; every code unit above 127 encodes as "?", every byte above 127 decodes to U+FFFD.
  static TEncoding* ASCII();
  // UTF-8 with the mark EF BB BF.
  static TEncoding* UTF8();
  // UTF-16 little endian, mark FF FE.
  static TEncoding* Unicode();
  // UTF-16 big endian, mark FE FF.
  static TEncoding* BigEndianUnicode();

  // The encoding of a code page: 0 the system's (Default), 65001 UTF-8 (with mark), 1200/1201
  // UTF-16 LE/BE, 20127 ASCII, anything else through the system's converters (1252, 1250, 437,
  // 932, ...). Raises
  // EEncodingError for a code page that no converter knows.
  static TEncoding* GetEncoding(Integer CodePage);
  // The same by name ("windows-1252", "ISO-8859-15", "UTF-8", ...).
  static TEncoding* GetEncoding(const UnicodeString& EncodingName);

  // Byte-order mark detection. With AEncoding null on entry, it is set to the encoding whose mark
  // starts the buffer (UTF-8, UTF-16 LE, UTF-16 BE), or to ADefaultEncoding when none does.
  // With AEncoding given, it stays. Returns the length of the mark found at the start of the
  // buffer for the resulting encoding (0 when there is none); a UTF-8 or UTF-16 mark is
  // recognised also for a given encoding of the same family that writes no mark itself, so that
  // it never reaches the text.
  static Integer GetBufferEncoding(const Byte* Buffer, std::size_t Size, TEncoding*& AEncoding,
                                   TEncoding* ADefaultEncoding = Default());
  static Integer GetBufferEncoding(const TBytes& Buffer, TEncoding*& AEncoding,
                                   TEncoding* ADefaultEncoding = Default());

  // Re-encodes bytes from one encoding to another.
  static TBytes Convert(TEncoding* Source, TEncoding* Destination, const TBytes& Bytes);

  // The mark this encoding writes before a text (empty when it writes none).
  virtual TBytes GetPreamble() const = 0;
  virtual Integer getCodePage() const = 0;
  virtual UnicodeString getEncodingName() const = 0;
  // True when every character is one byte (ASCII and the single-byte code pages).
  virtual bool getIsSingleByte() const = 0;
  // The longest byte sequence one UTF-16 code unit can become.
  virtual Int64 GetMaxByteCount(Int64 CharCount) const = 0;

  TBytes GetBytes(const UnicodeString& S) const;
  TBytes GetBytes(const Char* Chars, std::size_t CharCount) const;
  UnicodeString GetString(const TBytes& Bytes) const;
  UnicodeString GetString(const TBytes& Bytes, std::size_t ByteIndex, std::size_t ByteCount) const;
  UnicodeString GetString(const Byte* Bytes, std::size_t ByteCount) const;
  Int64 GetByteCount(const UnicodeString& S) const;
  Int64 GetCharCount(const TBytes& Bytes) const;

  // The primitives every encoding supplies: they append to Out.
  virtual void Encode(const Char* Chars, std::size_t CharCount, TBytes& Out) const = 0;
  virtual void Decode(const Byte* Bytes, std::size_t ByteCount, UnicodeString& Out) const = 0;

 protected:
  TEncoding() = default;
  virtual ~TEncoding() = default;
};

}  // namespace tk
