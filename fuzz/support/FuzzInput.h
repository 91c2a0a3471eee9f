// The fuzz bytes read as a stream of decisions. Every read is defined on every input: past the
// end each read yields its smallest value, so a short input is a short run, never a refusal,
// and the same bytes always make the same operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vpfuzz {

class TFuzzInput {
 public:
  TFuzzInput(const std::uint8_t* Data, std::size_t Size) : fData(Data), fSize(Size) {}

  bool Empty() const { return fPos >= fSize; }
  std::size_t Remaining() const { return fSize - fPos; }

  std::uint8_t Byte() { return fPos < fSize ? fData[fPos++] : 0; }
  std::uint16_t Word() { return std::uint16_t(Byte() | (Byte() << 8)); }
  std::uint32_t Dword() { return std::uint32_t(Word()) | (std::uint32_t(Word()) << 16); }
  bool Bool() { return (Byte() & 1) != 0; }

  // Lo..Hi inclusive from as few bytes as the span needs.
  int Int(int Lo, int Hi) {
    if (Hi <= Lo) return Lo;
    const std::uint32_t span = std::uint32_t(Hi - Lo) + 1;
    const std::uint32_t raw = span <= 0x100 ? Byte() : span <= 0x10000 ? Word() : Dword();
    return Lo + int(raw % span);
  }
  // One of the N entries of a table.
  template <class T, std::size_t N>
  const T& Pick(const T (&Table)[N]) {
    return Table[std::size_t(Int(0, int(N) - 1))];
  }

  // The next Count bytes (fewer at the end).
  std::string Bytes(std::size_t Count) {
    if (Count > Remaining()) Count = Remaining();
    std::string out(reinterpret_cast<const char*>(fData + fPos), Count);
    fPos += Count;
    return out;
  }
  std::string Rest() { return Bytes(Remaining()); }

 private:
  const std::uint8_t* fData;
  std::size_t fSize;
  std::size_t fPos = 0;
};

}  // namespace vpfuzz
