// Byte streams with 64-bit positions. Read and Write return what they moved; ReadBuffer and
// WriteBuffer raise on a short transfer, so a truncated input or a full disk never passes as
// success.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/rtl/Exceptions.h"
#include "toolkit/rtl/Object.h"

namespace tk {

enum TSeekOrigin : std::uint8_t { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  virtual Int64 Read(void* Buffer, Int64 Count) = 0;
  virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

  Int64 getPosition() { return Seek(0, soCurrent); }
  void setPosition(Int64 Pos) { Seek(Pos, soBeginning); }
  virtual Int64 getSize();
  virtual void setSize(Int64 NewSize);

  void ReadBuffer(void* Buffer, Int64 Count);
  void WriteBuffer(const void* Buffer, Int64 Count);
  // Copies Count bytes (all from the start when Count is 0) from Source; returns the count.
  Int64 CopyFrom(TStream* Source, Int64 Count);
};

class TCustomMemoryStream : public TStream {
 public:
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 getSize() override { return Int64(fSize); }
  const void* getMemory() const { return fData; }
  void* getMemory() { return fData; }
  void SaveToStream(TStream* Stream);
  void SaveToFile(const UnicodeString& FileName);

 protected:
  void SetPointer(void* Data, std::size_t Size) { fData = static_cast<Byte*>(Data); fSize = Size; }
  Byte* fData = nullptr;
  std::size_t fSize = 0;
  std::size_t fPosition = 0;
};

class TMemoryStream : public TCustomMemoryStream {
 public:
  Int64 Write(const void* Buffer, Int64 Count) override;
  void setSize(Int64 NewSize) override;
  void Clear();
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const UnicodeString& FileName);

 private:
  void reserve(std::size_t n);
  std::vector<Byte> fStorage;
};

// A read-only view of bytes owned elsewhere (a resource, a string literal).
class TReadOnlyMemoryStream : public TCustomMemoryStream {
 public:
  TReadOnlyMemoryStream(const void* Data, std::size_t Size) {
    SetPointer(const_cast<void*>(Data), Size);
  }
  Int64 Write(const void*, Int64) override;
};

enum : Word {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,
};

// A buffered file stream. Errors while writing, flushing or closing raise EWriteError; the
// destructor flushes too but cannot report, so callers that must know call Close().
class TFileStream : public TStream {
 public:
  TFileStream(const UnicodeString& FileName, Word Mode);
  ~TFileStream() override;

  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  void setSize(Int64 NewSize) override;
  void Flush();
  void Close();
  const UnicodeString& getFileName() const { return fFileName; }

 private:
  void flushWrite();
  void dropReadAhead();

  UnicodeString fFileName;
  int fFd = -1;
  bool fWritable = false;
  std::vector<Byte> fBuf;
  std::size_t fBufPos = 0;   // next byte in fBuf
  std::size_t fBufLen = 0;   // valid bytes in fBuf (read-ahead) or pending bytes (write)
  bool fWriting = false;     // fBuf holds pending writes rather than read-ahead
  Int64 fFilePos = 0;        // position of the descriptor
};

}  // namespace tk
