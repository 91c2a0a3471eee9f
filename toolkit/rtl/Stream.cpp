/*
 * Implements byte streams over memory and over POSIX file descriptors, with shared helpers built
 * on the virtual Read, Write and Seek. A file stream has one buffer that serves either read-ahead
 * or pending writes, and fWriting tells which. Switching direction, seeking or resizing therefore
 * first settles the buffer through flushWrite or dropReadAhead. fFilePos follows the descriptor,
 * so the logical position is derived from it and the buffer. Call Close to learn of late write
 * errors, since the destructor swallows them.
 */
#include "toolkit/rtl/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tk {

// --- TStream ---------------------------------------------------------------------------------

Int64 TStream::getSize() {
  Int64 pos = Seek(0, soCurrent);
  Int64 size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::setSize(Int64) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
  if (Count < 0) throw EReadError("Stream read error");
  // A short read counts as failure here, unlike in Read, and the bytes already taken stay
  // consumed.
  if (Count > 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
  if (Count < 0) throw EWriteError("Stream write error");
  if (Count > 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  // Zero means the whole source from its start; a positive count copies from the source's current
  // position. With 150000 bytes the loop moves 65536, 65536 and then 18928.
  if (Count == 0) {
    Source->setPosition(0);
    Count = Source->getSize();
  }
  constexpr Int64 kChunk = 1 << 16;
  std::vector<Byte> buf(std::size_t(std::min(Count, kChunk)));
  Int64 done = 0;
  while (done < Count) {
    Int64 n = std::min(Count - done, kChunk);
    Source->ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    done += n;
  }
  return done;
}

// --- memory streams --------------------------------------------------------------------------

Int64 TCustomMemoryStream::Read(void* Buffer, Int64 Count) {
  // Seek may leave the position beyond the end, and without this test the unsigned subtraction
  // below would wrap.
  if (Count <= 0 || fPosition >= fSize) return 0;
  std::size_t n = std::min<std::size_t>(std::size_t(Count), fSize - fPosition);
  std::memcpy(Buffer, fData + fPosition, n);
  fPosition += n;
  return Int64(n);
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? Int64(fPosition) : Int64(fSize);
  Int64 pos = base + Offset;
  if (pos < 0) pos = 0;
  fPosition = std::size_t(pos);
  return pos;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  if (fSize > 0) Stream->WriteBuffer(fData, Int64(fSize));
}

void TCustomMemoryStream::SaveToFile(const UnicodeString& FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
  // Closing explicitly lets a failure of the final flush reach the caller.
  f.Close();
}

// The size of fStorage is the capacity, while fSize is the length in use. Growth is by at least
// half: needing 1001 bytes with 1000 stored allocates 1500. fData is refreshed because resizing
// may move the block.
void TMemoryStream::reserve(std::size_t n) {
  if (n > fStorage.size()) {
    std::size_t cap = std::max<std::size_t>(n, fStorage.size() + fStorage.size() / 2);
    fStorage.resize(cap);
  }
  fData = fStorage.data();
}

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  std::size_t end = fPosition + std::size_t(Count);
  reserve(end);
  std::memcpy(fData + fPosition, Buffer, std::size_t(Count));
  fPosition = end;
  fSize = std::max(fSize, end);
  return Count;
}

void TMemoryStream::setSize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError("Stream size cannot be negative");
  std::size_t n = std::size_t(NewSize);
  reserve(n);
  // After an earlier shrink the storage can still hold old bytes above fSize, so the regrown part
  // is cleared.
  if (n > fSize) std::memset(fData + fSize, 0, n - fSize);
  fSize = n;
  fPosition = std::min(fPosition, fSize);
}

void TMemoryStream::Clear() {
  fStorage.clear();
  fStorage.shrink_to_fit();
  fData = nullptr;
  fSize = fPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->setPosition(0);
  Int64 n = Stream->getSize();
  setSize(n);
  fPosition = 0;
  if (n > 0) Stream->ReadBuffer(fData, n);
}

void TMemoryStream::LoadFromFile(const UnicodeString& FileName) {
  TFileStream f(FileName, fmOpenRead);
  LoadFromStream(&f);
}

Int64 TReadOnlyMemoryStream::Write(const void*, Int64) {
  throw EStreamError("Stream is read-only");
}

// --- TFileStream -----------------------------------------------------------------------------

namespace {
constexpr std::size_t kFileBuffer = 1 << 16;

// Call it directly after the failing system call, because it reads errno.
std::string errnoText(const char* what, const UnicodeString& name) {
  return std::string(what) + " \"" + StringToUtf8(name) + "\": " + std::strerror(errno);
}
}  // namespace

TFileStream::TFileStream(const UnicodeString& FileName, Word Mode) : fFileName(FileName) {
  std::string path = StringToUtf8(FileName);
  if (Mode == fmCreate) {
    fFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fFd < 0) throw EFCreateError(errnoText("Cannot create file", FileName));
    fWritable = true;
  } else {
    // The low two bits of Mode select the access; other bits are ignored here, and unmatched
    // values open for reading.
    int access = (Mode & 3) == fmOpenWrite ? O_WRONLY : (Mode & 3) == fmOpenReadWrite ? O_RDWR : O_RDONLY;
    fFd = ::open(path.c_str(), access | O_CLOEXEC);
    if (fFd < 0) throw EFOpenError(errnoText("Cannot open file", FileName));
    fWritable = access != O_RDONLY;
  }
  fBuf.resize(kFileBuffer);
}

TFileStream::~TFileStream() {
  try {
    Close();
  } catch (...) {
    // Nothing can be reported from a destructor; Close() is the checked path.
  }
}

void TFileStream::flushWrite() {
  if (!fWriting) return;
  std::size_t done = 0;
  // write may accept fewer bytes than asked, so the loop goes on from done, and an interrupted
  // call is retried. On failure the buffer is discarded, so a later Close does not send it again.
  while (done < fBufLen) {
    ssize_t n = ::write(fFd, fBuf.data() + done, fBufLen - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fBufLen = 0;
      fWriting = false;
      throw EWriteError(errnoText("Cannot write file", fFileName));
    }
    done += std::size_t(n);
  }
  fFilePos += Int64(fBufLen);
  fBufLen = 0;
  fWriting = false;
}

void TFileStream::dropReadAhead() {
  if (fWriting || fBufLen == 0) return;
  // The descriptor is ahead of the logical position by the unread part of the buffer.
  Int64 logical = fFilePos - Int64(fBufLen - fBufPos);
  ::lseek(fFd, logical, SEEK_SET);
  fFilePos = logical;
  fBufLen = fBufPos = 0;
}

Int64 TFileStream::Read(void* Buffer, Int64 Count) {
  if (fFd < 0 || Count <= 0) return 0;
  flushWrite();
  auto* out = static_cast<Byte*>(Buffer);
  Int64 total = 0;
  while (total < Count) {
    if (fBufPos < fBufLen) {
      std::size_t n = std::min<std::size_t>(fBufLen - fBufPos, std::size_t(Count - total));
      std::memcpy(out + total, fBuf.data() + fBufPos, n);
      fBufPos += n;
      total += Int64(n);
      continue;
    }
    Int64 want = Count - total;
    // The buffer is used up at this point, so a large request can go straight to the caller's
    // memory without upsetting the byte order.
    if (want >= Int64(kFileBuffer)) {
      ssize_t n = ::read(fFd, out + total, std::size_t(want));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw EReadError(errnoText("Cannot read file", fFileName));
      if (n == 0) break;
      fFilePos += n;
      total += n;
      continue;
    }
    ssize_t n = ::read(fFd, fBuf.data(), kFileBuffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError(errnoText("Cannot read file", fFileName));
    if (n == 0) break;
    fFilePos += n;
    fBufLen = std::size_t(n);
    fBufPos = 0;
  }
  return total;
}

Int64 TFileStream::Write(const void* Buffer, Int64 Count) {
  if (fFd < 0 || Count <= 0) return 0;
  if (!fWritable) throw EWriteError("Cannot write file \"" + StringToUtf8(fFileName) + "\": opened for reading");
  // Must come before fWriting is set, since it returns at once in write mode and the data would
  // land at the read-ahead position.
  dropReadAhead();
  fWriting = true;
  const auto* in = static_cast<const Byte*>(Buffer);
  Int64 total = 0;
  while (total < Count) {
    std::size_t n = std::min<std::size_t>(kFileBuffer - fBufLen, std::size_t(Count - total));
    std::memcpy(fBuf.data() + fBufLen, in + total, n);
    fBufLen += n;
    total += Int64(n);
    if (fBufLen == kFileBuffer) {
      flushWrite();
      // flushWrite cleared the flag; without setting it again, bytes buffered by the next round
      // would not be flushed.
      fWriting = true;
    }
  }
  return total;
}

Int64 TFileStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (fFd < 0) return 0;
  // A plain position query is answered from the counters, so it costs no system call and keeps the
  // buffer.
  if (Origin == soCurrent && Offset == 0) {
    if (fWriting) return fFilePos + Int64(fBufLen);
    return fFilePos - Int64(fBufLen - fBufPos);
  }
  flushWrite();
  // A seek relative to the current position needs the descriptor at the logical position, not at
  // the end of the read-ahead.
  dropReadAhead();
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(fFd, off_t(Offset), whence);
  if (r < 0) throw EStreamError(errnoText("Cannot seek in file", fFileName));
  fFilePos = r;
  return r;
}

void TFileStream::setSize(Int64 NewSize) {
  flushWrite();
  dropReadAhead();
  if (::ftruncate(fFd, off_t(NewSize)) != 0) throw EWriteError(errnoText("Cannot resize file", fFileName));
  if (fFilePos > NewSize) Seek(NewSize, soBeginning);
}

void TFileStream::Flush() {
  flushWrite();
}

void TFileStream::Close() {
  if (fFd < 0) return;
  int fd = fFd;
  try {
    flushWrite();
  } catch (...) {
    ::close(fd);
    // The descriptor is released even when flushing fails, and -1 makes a second Close, such as
    // the destructor's, do nothing.
    fFd = -1;
    throw;
  }
  fFd = -1;
  if (::close(fd) != 0 && fWritable) throw EWriteError(errnoText("Cannot close file", fFileName));
}

}  // namespace tk
