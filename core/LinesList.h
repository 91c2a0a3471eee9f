// A view of the display lines of one paragraph, whatever the paragraph's form.
#pragma once

#include "core/ParagraphRecords.h"

namespace vp {

class TLinesList {
 public:
  ParInfo* LLPar = nullptr;  // the paragraph viewed; set by the owner before use

  Integer getCount() const;
  // n <= 0 is taken as 1; a compact paragraph stays compact for 1; new lines are zeroed.
  void setCount(Integer n);

  LineInfo getItems(Integer i) const { return *getLinePointers(i); }
  // Line 0 goes through SetFirstLine, so that a compact paragraph keeps what is written.
  void setItems(Integer i, const LineInfo& Line);
  // Line 0 of a compact paragraph is a scratch copy: writes through it are not kept.
  LineInfo* getLinePointers(Integer i) const;

  Integer Add(const LineInfo& Line);

 private:
  mutable LineInfo fFirstLine;
};

}  // namespace vp
