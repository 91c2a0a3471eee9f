/*
 * Converts between strings, raw bytes and a paragraph list, so that a store test can load bytes,
 * look at the paragraphs and compare what is saved. Load encodes its text and passes it to
 * LoadBytes, which runs the list's own stream reader; Save runs the list's writer into memory. In
 * the faulty stream reads and seeks share one position, while writes only append to Written.
 */
#include "StoreTestSupport.h"

#include <algorithm>
#include <cstring>

namespace {

// Every list of the tests holds 16 paragraphs a chunk: a text of a few dozen paragraphs spans
// chunks, so that code reading a record's position past the list's accessors fails here.
const bool SmallChunks = (vp::TParagraphsList::SetInitialParsPerChunk(16), true);

}  // namespace

namespace vptest {

// Both line counts are set by hand to match the single paragraph added.
void InitEmpty(TParagraphsList& List) {
  List.CleanUp();
  List.Add(ParInfo{});
  List.fTrueLineCount = List.fVisibleLineCount = 1;
}

UnicodeString ParString(const ParInfo& Par) {
  const Integer len = GetParLength(Par);
  return len > 0 ? UnicodeString(Par.ParText, std::size_t(len)) : UnicodeString();
}

UnicodeString ParString(const TParagraphsList& List, Integer i) {
  return ParString(*List.getParPointers(i));
}

std::vector<UnicodeString> Paragraphs(const TParagraphsList& List) {
  std::vector<UnicodeString> out;
  for (Integer i = 0; i < List.getCount(); ++i) out.push_back(ParString(List, i));
  return out;
}

// Low byte first: U+20AC becomes AC 20.
std::string WideBytes(const UnicodeString& Text) {
  std::string out;
  for (Char c : Text) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
  return out;
}

UnicodeString FromWideBytes(const std::string& Bytes) {
  UnicodeString out;
  // An odd last byte is dropped, so 5 bytes give 2 units. The Byte casts keep a negative char from
  // spreading its sign into the high byte.
  for (std::size_t i = 0; i + 1 < Bytes.size(); i += 2)
    out.push_back(Char(Byte(Bytes[i]) | (Byte(Bytes[i + 1]) << 8)));
  return out;
}

std::string NarrowBytes(const UnicodeString& Text) {
  std::string out;
  for (Char c : Text) out.push_back(char(c & 0xFF));
  return out;
}

int LoadBytes(TParagraphsList& List, const std::string& Bytes, const LoadOptions& Options) {
  List.CleanUp();
  List.setStaticFormat(Options.StaticFormat);
  TReadOnlyMemoryStream stream(Bytes.data(), Bytes.size());
  auto lineBreak = TvpsLineBreak(99);
  List.LoadFromStream(&stream, Options.Ascii, Options.NullReplacement,
                      Options.DiscardTrailingSpaces, lineBreak, nullptr, 0);
  return int(lineBreak);
}

int Load(TParagraphsList& List, const UnicodeString& Text, const LoadOptions& Options) {
  return LoadBytes(List, Options.Ascii ? NarrowBytes(Text) : WideBytes(Text), Options);
}

std::string Save(TParagraphsList& List, bool Ascii, TvpsLineBreak LineBreak, bool StripCodes,
                 bool DiscardTrailingSpaces) {
  TMemoryStream out;
  List.SaveToStream(&out, Ascii, StripCodes, DiscardTrailingSpaces, LineBreak, nullptr, 0);
  // The size is passed explicitly because UTF-16 bytes contain zeros, which would otherwise end
  // the string early.
  return std::string(static_cast<const char*>(out.getMemory()), std::size_t(out.getSize()));
}

// A limit of -1 is off. With 10 bytes and DeliverBytes 4, a read of 8 returns 4 and the next
// returns 0. With FailAfterBytes 4, a read of 8 from the start throws before copying or moving.
Int64 TFaultyStream::Read(void* Buffer, Int64 Count) {
  Int64 end = Int64(fBytes.size());
  if (DeliverBytes >= 0) end = std::min(end, DeliverBytes);
  if (FailAfterBytes >= 0 && fPos + Count > FailAfterBytes) throw EReadError("Stream read error");
  const Int64 n = std::max<Int64>(0, std::min(Count, end - fPos));
  if (n > 0) std::memcpy(Buffer, fBytes.data() + fPos, std::size_t(n));
  fPos += n;
  return n;
}

Int64 TFaultyStream::Write(const void* Buffer, Int64 Count) {
  Int64 n = Count;
  // With WriteLimit 10 and 8 bytes written, a write of 5 takes 2.
  if (WriteLimit >= 0) n = std::max<Int64>(0, std::min(Count, WriteLimit - Int64(Written.size())));
  Written.append(static_cast<const char*>(Buffer), std::size_t(n));
  return n;
}

Int64 TFaultyStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  const Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? fPos : Int64(fBytes.size());
  // Clamped at the start only; a read from past the end returns 0.
  fPos = std::max<Int64>(0, base + Offset);
  return fPos;
}

}  // namespace vptest
