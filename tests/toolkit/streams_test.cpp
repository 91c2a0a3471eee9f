/*
 * Checks the memory and file streams at their edges: short reads, shrinking, reads past the end,
 * failed opens and copying between streams. Read reports how many bytes it got, while ReadBuffer
 * raises if it cannot get the full amount. File writes are buffered, so a device error may surface
 * as late as Close.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "toolkit/Toolkit.h"

using namespace tk;

namespace {

UnicodeString TempPath(const char* name) {
  auto p = std::filesystem::temp_directory_path() / (std::string("vexapad_") + name);
  return Utf8ToString(p.string());
}

TEST(MemoryStreamTest, ReadWriteSeekAndShortReads) {
  TMemoryStream m;
  m.WriteBuffer("hello", 5);
  EXPECT_EQ(m.getSize(), 5);
  EXPECT_EQ(m.getPosition(), 5);
  m.setPosition(1);
  char buf[8] = {};
  // Four of the five bytes remain after position 1, so asking for eight is a short read and not an
  // error.
  EXPECT_EQ(m.Read(buf, 8), 4);
  EXPECT_STREQ(buf, "ello");
  m.setPosition(3);
  EXPECT_THROW(m.ReadBuffer(buf, 3), EReadError);
  // Shrinking below the current position pulls the position back to the new end.
  m.setSize(2);
  EXPECT_EQ(m.getPosition(), 2);
  m.Seek(0, soEnd);
  m.WriteBuffer("!", 1);
  EXPECT_EQ(std::string(static_cast<char*>(m.getMemory()), 3), "he!");
}

TEST(FileStreamTest, BufferedRoundTripAcrossBufferSize) {
  auto path = TempPath("roundtrip.bin");
  std::vector<Byte> data(200'003);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = Byte(i * 7);
  {
    TFileStream f(path, fmCreate);
    f.WriteBuffer(data.data(), 10);
    // The small write followed by a very large one makes the data cross the stream's buffer, and
    // getPosition must count bytes still held there.
    f.WriteBuffer(data.data() + 10, Int64(data.size()) - 10);
    EXPECT_EQ(f.getPosition(), Int64(data.size()));
    f.Close();
  }
  TFileStream f(path, fmOpenRead);
  EXPECT_EQ(f.getSize(), Int64(data.size()));
  std::vector<Byte> back(data.size());
  f.ReadBuffer(back.data(), 3);
  EXPECT_EQ(f.getPosition(), 3);
  f.ReadBuffer(back.data() + 3, Int64(back.size()) - 3);
  EXPECT_EQ(back, data);
  Byte extra;
  EXPECT_EQ(f.Read(&extra, 1), 0);
  // Seeking back after reading to the end must not return stale buffered bytes.
  f.setPosition(100'000);
  f.ReadBuffer(&extra, 1);
  EXPECT_EQ(extra, data[100'000]);
  std::remove(StringToUtf8(path).c_str());
}

TEST(FileStreamTest, OpenErrorsAndReadOnlyWrites) {
  EXPECT_THROW(TFileStream(u"/nonexistent/dir/file", fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(u"/nonexistent/dir/file", fmCreate), EFCreateError);
  auto path = TempPath("ro.bin");
  { TFileStream f(path, fmCreate); f.Close(); }
  TFileStream f(path, fmOpenRead);
  EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
  std::remove(StringToUtf8(path).c_str());
}

TEST(FileStreamTest, FullDiskRaisesInsteadOfSucceeding) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TFileStream f(u"/dev/full", fmOpenWrite);
  f.WriteBuffer("abc", 3);  // buffered
  EXPECT_THROW(f.Close(), EWriteError);
}

TEST(StreamTest, CopyFrom) {
  TMemoryStream a, b;
  a.WriteBuffer("abcdef", 6);
  // A count of 0 copies the whole source from its start, although its position is at the end after
  // the write.
  EXPECT_EQ(b.CopyFrom(&a, 0), 6);
  a.setPosition(2);
  EXPECT_EQ(b.CopyFrom(&a, 2), 2);
  EXPECT_EQ(std::string(static_cast<char*>(b.getMemory()), 8), "abcdefcd");
  a.setPosition(5);
  // One byte is left after position 5, so four cannot be delivered.
  EXPECT_THROW(b.CopyFrom(&a, 4), EReadError);
}

}  // namespace
