// Loading paragraphs from a byte stream into shared buffers, and saving them back.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"
#include "core/StyleCodes.h"
#include "core/TextUtils.h"
#include "core/Utf8Load.h"
#include "core/VPErrors.h"
#include "toolkit/rtl/Clock.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vp {

namespace {

constexpr Integer LoadBufferSize = 65500;  // characters read into a shared buffer at a time
constexpr Integer LoadProgressStep = 16;   // paragraphs between looks at the clock
constexpr std::size_t StagingBytes = 65536;

// The toolkit's clock, so that tests can drive progress reports with a manual one.
Int64 nowMs() { return Int64(GetTickCount64()); }

// First character at or after p that is 25 or below (a break, a NUL, a style code or another
// control character). The buffer holds such a character at its end, so the scan needs no bound.
PWideChar findControl(PWideChar p, PCWideChar end) {
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi16(25);
  const __m128i zero = _mm_setzero_si128();
  for (; p + 8 <= end; p += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Saturating subtraction leaves 0 exactly where the character is 25 or below.
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(v, limit), zero));
    if (mask) return p + (std::countr_zero(unsigned(mask)) >> 1);
  }
#else
  (void)end;
#endif
  while (*p > 25) ++p;
  return p;
}

bool isBlank(Char c) { return c == u' ' || c == u'\t'; }

}  // namespace

// One load: reads the stream in blocks into shared buffers and cuts them into paragraphs in
// place. A paragraph longer than a block grows its buffer geometrically, so a single huge
// paragraph loads in linear time.
class TParagraphLoader {
 public:
  TParagraphLoader(TParagraphsList& List, TStream* Stream, bool Ascii, Char NullReplacement,
                   bool DiscardTrailingSpaces, TvpsLineBreak& LineBreak,
                   const TNotifyEvent& OnProgress, Integer Interval)
      : fList(List), fStream(Stream), fAscii(Ascii), fNullReplacement(NullReplacement),
        fDiscard(DiscardTrailingSpaces), fLineBreak(LineBreak), fOnProgress(OnProgress),
        fInterval(Interval) {}

  void Run();
  // Characters come from Decoder instead of one of the two raw forms.
  void setDecoder(TStreamDecoder* Decoder) { fDecoder = Decoder; }
  // The bookkeeping that follows every load, also one that failed.
  void Finish(bool Interrupted);

 private:
  void newBuffer(Integer Capacity);
  Integer fill(PWideChar Dest, Integer Want);
  bool refill(Integer& j);
  void shrinkBuffer(std::size_t Record, Integer FirstPar, Integer Keep);
  Integer endParagraph(Integer Stop, bool BreakFollows);
  void reportProgress();

  TParagraphsList& fList;
  TStream* fStream;
  const bool fAscii;
  const Char fNullReplacement;
  const bool fDiscard;
  TvpsLineBreak& fLineBreak;
  const TNotifyEvent& fOnProgress;
  const Integer fInterval;
  TStreamDecoder* fDecoder = nullptr;

  Int64 fStartPos = 0;
  Int64 fUnread = 0;        // characters the stream still has to deliver
  Int64 fConsumed = 0;      // input characters that lie before fBuf[0]
  std::vector<Byte> fStaging;

  PWideChar fBuf = nullptr;  // the current shared buffer: fCapacity characters and one more
  Integer fCapacity = 0;
  Integer fFilled = 0;       // characters read into it
  Integer fParStart = 0;     // start of the current paragraph in it
  Integer fFirstPar = 0;     // first paragraph made from it
  std::size_t fRecord = 0;   // its entry in the buffer list

  TVexaFontStyles fStyle;       // running static style
  TVexaFontStyles fStartStyle;  // style at the current paragraph's start
  bool fComplete = false;       // the last paragraph has been appended
  Int64 fDeadline = 0;
};

void TParagraphLoader::newBuffer(Integer Capacity) {
  fList.fBufferList.push_back(TBufferRecord{});
  fRecord = fList.fBufferList.size() - 1;
  fBuf = fList.fBufferList[fRecord].Buf = vpStrAlloc(Capacity + 1);
  fCapacity = Capacity;
  fFirstPar = fList.getCount();
}

// Reads up to Want characters; a stream that delivers less than it announced has ended.
Integer TParagraphLoader::fill(PWideChar Dest, Integer Want) {
  Int64 got = 0;
  if (fDecoder != nullptr) {
    got = fDecoder->Fill(fStream, Dest, Want);
  } else if (!fAscii) {
    const Int64 bytes = fStream->Read(Dest, Int64(Want) * 2);
    got = bytes / 2;
    if constexpr (std::endian::native == std::endian::big)
      for (Int64 k = 0; k < got; ++k) Dest[k] = Char((Dest[k] >> 8) | (Dest[k] << 8));
  } else {
    if (fStaging.empty()) fStaging.resize(StagingBytes);
    while (got < Want) {
      const Int64 ask = std::min<Int64>(Want - got, Int64(fStaging.size()));
      const Int64 bytes = fStream->Read(fStaging.data(), ask);
      for (Int64 k = 0; k < bytes; ++k) Dest[got + k] = fStaging[std::size_t(k)];
      got += bytes;
      if (bytes < ask) break;
    }
  }
  fUnread = got < Want ? 0 : fUnread - got;
  return Integer(got);
}

void TParagraphLoader::Run() {
  fStartPos = fStream->getPosition();
  const Int64 bytes = std::max<Int64>(0, fStream->getSize() - fStartPos);
  fUnread = fDecoder != nullptr ? fDecoder->MaxChars(bytes) : fAscii ? bytes : bytes / 2;
  if (fOnProgress) fDeadline = nowMs() + fInterval;

  newBuffer(Integer(std::min<Int64>(LoadBufferSize, fUnread)));
  fFilled = fill(fBuf, fCapacity);
  fBuf[fFilled] = 0;

  Char pendingBreak = 0;  // the break just met, whose partner would complete a pair
  Integer j = 0;
  bool endedByNul = false;
  for (;;) {
    PWideChar p = findControl(fBuf + j, fBuf + fFilled);
    if (p != fBuf + j) pendingBreak = 0;
    j = Integer(p - fBuf);
    if (j >= fFilled) {
      if (!refill(j)) break;
      continue;
    }
    Char c = *p;
    if (c == 0) {
      if (fNullReplacement == 0) {
        endedByNul = true;
        break;
      }
      *p = c = fNullReplacement;
      if (c > 25) {
        pendingBreak = 0;
        ++j;
        continue;
      }
    }
    if (c == CR || c == LF) {
      if (pendingBreak != 0 && c != pendingBreak) {
        // Second half of a CR LF or LF CR pair: skipped.
        fLineBreak = pendingBreak == CR ? psbCRLF : psbLFCR;
        pendingBreak = 0;
        fParStart = ++j;
        continue;
      }
      fLineBreak = c == LF ? psbLF : psbCR;
      endParagraph(j, true);
      pendingBreak = c;
      fParStart = ++j;
      if (fOnProgress && fList.getCount() % LoadProgressStep == 0) reportProgress();
      continue;
    }
    if (fList.fStaticFormat) XORStyleCode(fStyle, c);
    pendingBreak = 0;
    ++j;
  }

  const Integer stop = endedByNul ? j : fFilled;
  const Integer used = endParagraph(stop, false);
  fComplete = true;
  shrinkBuffer(fRecord, fFirstPar, used);
  if (endedByNul)
    fStream->setPosition(fDecoder != nullptr ? fDecoder->FirstNulPosition()
                                             : fStartPos + (fConsumed + stop) * (fAscii ? 1 : 2));
}

// At the end of the buffer: moves the unfinished paragraph to the start of a larger buffer
// and reads on after it; j follows the move. False at the end of the input.
bool TParagraphLoader::refill(Integer& j) {
  if (fUnread <= 0) return false;
  const Integer m = fFilled - fParStart;
  if (Int64(fList.fTextLen) + m + 1 >= MaxInt) throw ETextTooLong();
  // Grow by at least the paragraph's own length, never past what the stream still holds.
  const Int64 want = std::min<Int64>({fUnread, std::max<Int64>(LoadBufferSize, m), Int64(MaxInt) - 1 - m});
  const Integer capacity = Integer(m + want);
  if (fFirstPar == fList.getCount()) {
    // No paragraph points into this buffer: grow it, in place when the allocator can.
    if (fParStart > 0) std::memmove(fBuf, fBuf + fParStart, std::size_t(m) * sizeof(Char));
    fBuf = fList.fBufferList[fRecord].Buf = vpStrRealloc(fBuf, capacity + 1);
    fCapacity = capacity;
  } else {
    const PWideChar old = fBuf;
    const std::size_t oldRecord = fRecord;
    const Integer oldFirstPar = fFirstPar;
    newBuffer(capacity);
    std::memcpy(fBuf, old + fParStart, std::size_t(m) * sizeof(Char));
    // The old buffer keeps its complete paragraphs only.
    shrinkBuffer(oldRecord, oldFirstPar, fParStart);
  }
  fConsumed += fParStart;
  fParStart = 0;
  j = m;
  fFilled = m + fill(fBuf + m, Integer(want));
  fBuf[fFilled] = 0;
  return true;
}

// Gives buffer Record exactly Keep characters; the allocator shrinks in place as a rule, and
// when it moves the block the paragraphs made from it (FirstPar to the last) follow.
void TParagraphLoader::shrinkBuffer(std::size_t Record, Integer FirstPar, Integer Keep) {
  TBufferRecord& rec = fList.fBufferList[Record];
  if (Keep >= vpStrBufSize(rec.Buf)) return;
  const auto oldAddress = reinterpret_cast<std::uintptr_t>(rec.Buf);
  const PWideChar moved = vpStrRealloc(rec.Buf, Keep);
  rec.Buf = moved;
  if (Record == fRecord) fBuf = moved;
  if (reinterpret_cast<std::uintptr_t>(moved) == oldAddress) return;
  for (Integer i = FirstPar; i < fList.getCount(); ++i) {
    ParInfo& par = *fList.getParPointers(i);
    par.ParText = moved + (reinterpret_cast<std::uintptr_t>(par.ParText) - oldAddress) / sizeof(Char);
  }
}

// Appends the paragraph from fParStart to Stop; returns the buffer index just past its NUL.
Integer TParagraphLoader::endParagraph(Integer Stop, bool BreakFollows) {
  Integer len = Stop - fParStart;
  PWideChar text = fBuf + fParStart;
  if (fDiscard)
    while (len > 0 && isBlank(text[len - 1])) --len;
  const Int64 textLen = Int64(fList.fTextLen) + len + (BreakFollows ? 2 : 0);
  if (textLen > MaxInt) throw ETextTooLong();
  text[len] = 0;

  ParInfo par;
  par.ParText = text;
  par.StartOffset = fList.fTextLen;
  par.StartLine = fList.getCount();
  if (len <= MaxCompactParLength && fStartStyle.empty()) {
    par.ParLength = Word(len);  // the common case: compact, one line 0..len
  } else {
    SetParLength(par, len);
    LineInfo line;
    line.Stop = line.JustifyStart = len;
    line.StartAttrib = fStartStyle;
    SetFirstLine(par, line);
  }
  try {
    fList.appendPar(par);
  } catch (...) {
    ReleaseParagraph(par);
    throw;
  }
  fList.fTextLen = Integer(textLen);
  fStartStyle = fStyle;
  return fParStart + len + 1;
}

void TParagraphLoader::reportProgress() {
  const Int64 now = nowMs();
  if (now <= fDeadline) return;
  fList.fLoadPosition = fStream->getPosition();
  fDeadline = now + fInterval;
  fOnProgress(&fList);
}

void TParagraphLoader::Finish(bool Interrupted) {
  if (Interrupted && !fComplete) {
    // The text read so far ends with a break: close it with an empty paragraph, so that the
    // list keeps at least one paragraph and its length matches its paragraphs.
    ParInfo par;
    par.StartOffset = fList.fTextLen;
    par.StartLine = fList.getCount();
    try {
      fList.Add(par);
    } catch (...) {
      // Out of memory on top of the first failure; the first one is reported.
    }
  }
  const Integer count = fList.getCount();
  fList.fModified = false;
  fList.fModStartPar = 0;
  fList.fModStartLine = 0;
  fList.fModStopPar = count - 1;
  fList.fModLinesOffset = 0;
  fList.fLastStartStopParsed = -1;
  fList.fUpdateStartPar = 0;
  fList.fUpdateStopPar = count;
  fList.fTrueLineCount = count;
  fList.fVisibleLineCount = count;
}

namespace {

void loadParagraphs(TParagraphsList& List, TStream* Stream, TStreamDecoder* Decoder, bool Ascii,
                    Char NullReplacement, bool DiscardTrailingSpaces, TvpsLineBreak& LineBreak,
                    const TNotifyEvent& OnProgress, Integer Interval) {
  List.TextChanged();
  TParagraphLoader loader(List, Stream, Ascii, NullReplacement, DiscardTrailingSpaces, LineBreak,
                          OnProgress, Interval);
  loader.setDecoder(Decoder);
  try {
    loader.Run();
  } catch (...) {
    loader.Finish(true);
    throw;
  }
  loader.Finish(false);
}

}  // namespace

void TParagraphsList::LoadFromStream(TStream* Stream, bool Ascii, Char NullReplacement,
                                     bool DiscardTrailingSpaces, TvpsLineBreak& LineBreak,
                                     const TNotifyEvent& OnProgress, Integer Interval) {
  loadParagraphs(*this, Stream, nullptr, Ascii, NullReplacement, DiscardTrailingSpaces, LineBreak,
                 OnProgress, Interval);
}

void LoadDecodedFromStream(TParagraphsList& List, TStream* Stream, TStreamDecoder& Decoder,
                           Char NullReplacement, bool DiscardTrailingSpaces,
                           TvpsLineBreak& LineBreak, const TNotifyEvent& OnProgress,
                           Integer Interval) {
  loadParagraphs(List, Stream, &Decoder, false, NullReplacement, DiscardTrailingSpaces, LineBreak,
                 OnProgress, Interval);
}

namespace {

// Collects small writes into blocks; every block is written whole, and a short write raises.
class TBlockWriter {
 public:
  TBlockWriter(TStream* Stream, bool Ascii) : fStream(Stream), fAscii(Ascii), fBlock(StagingBytes) {}

  void Chars(PCWideChar Text, Integer Count) {
    if (Count <= 0) return;  // an empty paragraph may have no text pointer at all
    const std::size_t n = std::size_t(Count);
    if (!fAscii && std::endian::native == std::endian::little) {
      // The characters are already the stream form: copy them, or write a large run at once.
      const std::size_t bytes = n * 2;
      if (fUsed + bytes > fBlock.size()) Flush();
      if (bytes >= fBlock.size()) {
        fStream->WriteBuffer(Text, Int64(bytes));
      } else {
        std::memcpy(fBlock.data() + fUsed, Text, bytes);
        fUsed += bytes;
      }
      return;
    }
    const std::size_t width = fAscii ? 1 : 2;
    for (std::size_t done = 0; done < n;) {
      if (fUsed + width > fBlock.size()) Flush();
      const std::size_t k = std::min(n - done, (fBlock.size() - fUsed) / width);
      Byte* out = fBlock.data() + fUsed;
      if (fAscii) {
        for (std::size_t i = 0; i < k; ++i) out[i] = Byte(Text[done + i]);
      } else {
        for (std::size_t i = 0; i < k; ++i) {
          out[2 * i] = Byte(Text[done + i]);
          out[2 * i + 1] = Byte(Text[done + i] >> 8);
        }
      }
      fUsed += k * width;
      done += k;
    }
  }

  void Flush() {
    if (fUsed > 0) fStream->WriteBuffer(fBlock.data(), Int64(fUsed));
    fUsed = 0;
  }

 private:
  TStream* fStream;
  const bool fAscii;
  std::vector<Byte> fBlock;
  std::size_t fUsed = 0;
};

// Index 0..4 of a style code, for counting the codes of a run.
int codeSlot(Char c) { return c == UnderlineCode ? 4 : int(c) - 1; }

// Drops cancelling pairs of style codes: inside each run of consecutive codes, two codes of one
// kind cancel, so a kind survives only when it occurs an odd number of times, as its last
// occurrence. Returns the text to write: Text itself when nothing cancels, else Scratch.
PCWideChar dropCancellingPairs(PCWideChar Text, Integer& Len, UnicodeString& Scratch) {
  bool copying = false;
  for (Integer i = 0; i < Len;) {
    if (!IsStyleCode(Text[i])) {
      if (copying) Scratch.push_back(Text[i]);
      ++i;
      continue;
    }
    Integer end = i;
    int count[5] = {};
    Integer last[5] = {};
    for (; end < Len && IsStyleCode(Text[end]); ++end) {
      const int slot = codeSlot(Text[end]);
      ++count[slot];
      last[slot] = end;
    }
    const bool cancels = std::any_of(std::begin(count), std::end(count), [](int n) { return n > 1; });
    if (cancels && !copying) {
      Scratch.assign(Text, std::size_t(i));
      copying = true;
    }
    if (copying)
      for (Integer k = i; k < end; ++k) {
        const int slot = codeSlot(Text[k]);
        if (count[slot] % 2 == 1 && last[slot] == k) Scratch.push_back(Text[k]);
      }
    i = end;
  }
  if (!copying) return Text;
  Len = Integer(Scratch.size());
  return Scratch.data();
}

}  // namespace

void TParagraphsList::SaveToStream(TStream* Stream, bool Ascii, bool StripCodes,
                                   bool DiscardTrailingSpaces, TvpsLineBreak LineBreak,
                                   const TNotifyEvent& OnProgress, Integer Interval) {
  static constexpr Char breaks[4][2] = {{CR, LF}, {LF, CR}, {CR, 0}, {LF, 0}};
  const PCWideChar breakChars = breaks[LineBreak <= psbLF ? LineBreak : psbCRLF];
  const Integer breakLen = LineBreak <= psbLFCR ? 2 : 1;
  const bool strip = StripCodes && fStaticFormat;

  TBlockWriter out(Stream, Ascii);
  UnicodeString scratch;
  Int64 lastReport = OnProgress ? nowMs() : 0;
  Integer i = 0;
  walkFrom(0, [&](const ParInfo& par) {
    Integer len = GetParLength(par);
    PCWideChar text = par.ParText;
    if (strip && len > 0) text = dropCancellingPairs(text, len, scratch);
    if (DiscardTrailingSpaces)
      while (len > 0 && isBlank(text[len - 1])) --len;
    out.Chars(text, len);
    if (i + 1 < fCount) out.Chars(breakChars, breakLen);
    if (OnProgress) {
      const Int64 now = nowMs();
      if (now - lastReport > Interval) {
        out.Flush();
        fSavePosition = i;
        OnProgress(this);
        // The interval runs from the end of the report: a slow handler is not called again
        // for the very next paragraph.
        lastReport = nowMs();
      }
    }
    ++i;
  });
  out.Flush();
  fSavePosition = fCount;
  if (OnProgress) OnProgress(this);
}

}  // namespace vp
