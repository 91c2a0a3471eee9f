// The upper-cased text of one stretch of a paragraph, for case-insensitive matching. The store
// holds one and forgets it whenever its text changes, so a match never reads text upper-cased
// before a load or an edit.
#pragma once

#include "core/ParagraphRecords.h"
#include "core/UpperCaseMode.h"

namespace vp {

class TUpperCaseText {
 public:
  // Characters Start..Start+Len of paragraph ParNb (Par), upper-cased the Kind way, followed
  // by a NUL. Start and Len are clamped to the paragraph. Valid until the next call or Forget.
  PWideChar Get(const ParInfo& Par, Integer ParNb, Integer Start, Integer Len, TvpUpperCase Kind);
  void Forget() { fParNb = -1; }

 private:
  UnicodeString fText;
  TvpUpperCase fKind = vpuAscii;
  Integer fParNb = -1;
  Integer fOffset = 0;
  Integer fLength = 0;
};

}  // namespace vp
