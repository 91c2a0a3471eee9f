// Helpers shared by the store tests: texts in and out of a paragraph list, and streams that
// misbehave on purpose.
#pragma once

#include <string>
#include <vector>

#include "core/VPSupport.h"

namespace vptest {
using namespace vp;

// The state a new editor leaves its store in: one empty paragraph, one line.
void InitEmpty(TParagraphsList& List);

UnicodeString ParString(const ParInfo& Par);
UnicodeString ParString(const TParagraphsList& List, Integer i);
std::vector<UnicodeString> Paragraphs(const TParagraphsList& List);

// UTF-16LE bytes of a text, and a text from such bytes.
std::string WideBytes(const UnicodeString& Text);
UnicodeString FromWideBytes(const std::string& Bytes);
std::string NarrowBytes(const UnicodeString& Text);  // low byte of each unit

struct LoadOptions {
  bool Ascii = false;
  Char NullReplacement = 0;
  bool DiscardTrailingSpaces = false;
  bool StaticFormat = false;
};

// Loads Text (in the form Options.Ascii asks) into a fresh list; returns the break met, or
// the sentinel value 99 when none was.
int Load(TParagraphsList& List, const UnicodeString& Text, const LoadOptions& Options = {});
int LoadBytes(TParagraphsList& List, const std::string& Bytes, const LoadOptions& Options = {});

// Saves the list and returns the bytes written.
std::string Save(TParagraphsList& List, bool Ascii, TvpsLineBreak LineBreak,
                 bool StripCodes = false, bool DiscardTrailingSpaces = false);

// A clock that moves Step milliseconds each time it is read: time passes as an operation looks.
class TTickingClock : public IClock {
 public:
  explicit TTickingClock(UInt64 Step) : fStep(Step) {}
  UInt64 NowMs() override { return fNow += fStep; }
  void Sleep(Cardinal Milliseconds) override { fNow += Milliseconds; }

 private:
  UInt64 fStep;
  UInt64 fNow = 1000;
};

// A stream over fixed bytes that announces their full size but delivers only the first
// DeliverBytes of them (then reads return 0), or raises EReadError once FailAfterBytes were
// read. Writes succeed up to WriteLimit bytes and are short after that.
class TFaultyStream : public TStream {
 public:
  explicit TFaultyStream(std::string Bytes) : fBytes(std::move(Bytes)) {}
  Int64 DeliverBytes = -1;
  Int64 FailAfterBytes = -1;
  Int64 WriteLimit = -1;
  std::string Written;

  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 getSize() override { return Int64(fBytes.size()); }

 private:
  std::string fBytes;
  Int64 fPos = 0;
};

}  // namespace vptest
