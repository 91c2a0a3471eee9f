/*
 * Feeds the paragraph loader with characters decoded from blocks of UTF-8 bytes. Bytes between
 * fHead and fTail are read but not yet decoded and wait for the next Fill, so one decoder object
 * must serve the whole load.
 */
#include "core/Utf8Load.h"

#include <cstring>

namespace vp {

namespace {
constexpr std::size_t BlockBytes = 65536;
}  // namespace

Integer TUtf8StreamDecoder::Fill(TStream* Stream, PWideChar Dest, Integer Want) {
  if (!fStarted) {
    fStarted = true;
    fBytes.resize(BlockBytes);
    fBlockStart = Stream->getPosition();
  }
  Integer got = 0;
  while (got < Want) {
    std::size_t used = 0;
    const std::size_t n = fDecoder.Decode(fBytes.data() + fHead, fTail - fHead, Dest + got,
                                          std::size_t(Want - got), fEnded, used);
    fHead += used;
    got += Integer(n);
    // More bytes are read only when the decoder neither produced nor consumed anything; after the
    // end of the stream, that same state ends the loop.
    if (got >= Want || n > 0 || used > 0) continue;
    if (fEnded) break;
    // Out of bytes (or holding only the start of a sequence): the rest moves to the front and
    // the next block follows it.
    const std::size_t rest = fTail - fHead;
    std::memmove(fBytes.data(), fBytes.data() + fHead, rest);
    // Keeps fBlockStart the stream position of fBytes[0] after the move, which the NUL position
    // below relies on.
    fBlockStart += Int64(fHead);
    fHead = 0;
    fTail = rest;
    const Int64 ask = Int64(fBytes.size() - rest);
    const Int64 read = Stream->Read(fBytes.data() + rest, ask);
    // A short read counts as the end. The loop still runs again, so the decoder sees the remaining
    // bytes with fEnded set.
    if (read < ask) fEnded = true;
    if (read > 0 && fNulPosition < 0) {
      const void* nul = std::memchr(fBytes.data() + rest, 0, std::size_t(read));
      if (nul != nullptr)
        fNulPosition = fBlockStart + (static_cast<const Byte*>(nul) - fBytes.data());
    }
    fTail = rest + std::size_t(std::max<Int64>(read, 0));
  }
  return got;
}

void LoadUtf8FromStream(TParagraphsList& List, TStream* Stream, Char NullReplacement,
                        bool DiscardTrailingSpaces, TvpsLineBreak& LineBreak,
                        const TNotifyEvent& OnProgress, Integer Interval) {
  TUtf8StreamDecoder decoder;
  LoadDecodedFromStream(List, Stream, decoder, NullReplacement, DiscardTrailingSpaces, LineBreak,
                        OnProgress, Interval);
}

}  // namespace vp
