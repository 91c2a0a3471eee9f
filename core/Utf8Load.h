// Loading text streams the store does not read in its own two forms: the bytes are decoded
// into the store's shared buffers as they are read, in the same pass that cuts them into
// paragraphs, so that no second copy of the text is ever made.
#pragma once

#include <vector>

#include "core/ParagraphsList.h"
#include "toolkit/rtl/Utf8Decoder.h"

namespace vp {

// Characters decoded from a stream for the paragraph loader.
class TStreamDecoder {
 public:
  virtual ~TStreamDecoder() = default;
  // The most characters Bytes bytes can decode to.
  virtual Int64 MaxChars(Int64 Bytes) const = 0;
  // Reads from Stream and decodes up to Want characters into Dest; fewer only at its end.
  virtual Integer Fill(TStream* Stream, PWideChar Dest, Integer Want) = 0;
  // The stream position of the first NUL byte read, or -1: where a NUL ends the text.
  virtual Int64 FirstNulPosition() const = 0;
};

class TUtf8StreamDecoder final : public TStreamDecoder {
 public:
  Int64 MaxChars(Int64 Bytes) const override { return Bytes; }
  Integer Fill(TStream* Stream, PWideChar Dest, Integer Want) override;
  Int64 FirstNulPosition() const override { return fNulPosition; }

 private:
  tk::TUtf8Decoder fDecoder;
  std::vector<Byte> fBytes;
  std::size_t fHead = 0;
  std::size_t fTail = 0;
  bool fStarted = false;
  bool fEnded = false;
  Int64 fBlockStart = 0;  // stream position of fBytes[0]
  Int64 fNulPosition = -1;
};

// The store's LoadFromStream (wide form) for the characters Decoder makes of the stream's rest.
// Defined with the paragraph loader.
void LoadDecodedFromStream(TParagraphsList& List, TStream* Stream, TStreamDecoder& Decoder,
                           Char NullReplacement, bool DiscardTrailingSpaces,
                           TvpsLineBreak& LineBreak, const TNotifyEvent& OnProgress,
                           Integer Interval);

// The same for UTF-8 without a byte-order mark; bad bytes become U+FFFD.
void LoadUtf8FromStream(TParagraphsList& List, TStream* Stream, Char NullReplacement,
                        bool DiscardTrailingSpaces, TvpsLineBreak& LineBreak,
                        const TNotifyEvent& OnProgress, Integer Interval);

}  // namespace vp
