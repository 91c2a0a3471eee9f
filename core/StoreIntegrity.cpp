/*
 * Recomputes, in one walk over the paragraphs, the running values the list reports (start line,
 * start offset, block level) and throws EIntegrityError at the first disagreement. Totals can only
 * be compared once the walk is over. With CheckRecords set, each paragraph's record and its slot
 * of codes are examined too, and one vector of flags lives through the whole walk to catch a slot
 * used twice.
 */
#include "core/StoreIntegrity.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/BlockStates.h"
#include "core/LinesList.h"
#include "core/ParagraphAccess.h"
#include "core/VPErrors.h"
#include "core/VPSupport.h"

namespace vp {

namespace {

// A ParNb of -1 marks a failure that belongs to the list as a whole.
[[noreturn]] void fail(const char* Check, Integer ParNb) {
  throw EIntegrityError(std::string(Check) + VexapadVersion, ParNb);
}

// Slot 0 means the paragraph has no codes, so many may have it; another slot may belong to one
// paragraph only.
void checkCodes(const ParInfo& Par, Integer ParNb, std::vector<bool>& SlotsSeen) {
  if (Par.CodeSlot == 0) return;
  if (Par.CodeSlot >= SlotsSeen.size() || SlotsSeen[Par.CodeSlot]) fail(SIntegrityCodeSlot, ParNb);
  SlotsSeen[Par.CodeSlot] = true;
  const TCodeSlot& slot = codeslots::Slot(Par.CodeSlot);
  if (!slot.StartDynAttrib) fail(SIntegrityCodeSlot, ParNb);
  // A shared record holds the count of the paragraphs that refer to it.
  if (!IsEmptyDynAttrib(slot.StartDynAttrib) && slot.StartDynAttrib->DynOffset < 1)
    fail(SIntegrityCarriedIn, ParNb);
  const TDynInfoArray& codes = slot.DynCodes;
  const Integer len = GetParLength(Par);
  Integer previous = 0;
  for (Integer k = 0; k < codes.Length(); ++k) {
    const Integer at = codes.Offset(k);
    if (at < 0 || at > len) fail(SIntegrityCodeOffset, ParNb);
    // Equal offsets pass: 0, 4, 4 is accepted, 0, 4, 3 is not. A code may also sit at len, after
    // the last character.
    if (at < previous) fail(SIntegrityCodeOrder, ParNb);
    if (!DynAttrInUse(codes.Attr(k))) fail(SIntegrityCodeValue, ParNb);
    previous = at;
  }
}

void checkRecord(const ParInfo& Par, Integer ParNb) {
  const Integer len = GetParLength(Par);
  // The order matters: a negative length or null text ends the test before ParText[len] is read
  // for its terminating zero.
  if (len < 0 || (!HasExtra(Par) && len > MaxCompactParLength) || (!Par.ParText && len > 0) ||
      (Par.ParText && Par.ParText[len] != 0))
    fail(SIntegrityText, ParNb);
  if (!HasExtra(Par) && GetParBlockLevel(Par) >= 2) fail(SIntegrityExtra, ParNb);
}

}  // namespace

void CheckStoreIntegrity(const TParagraphsList& List, Integer CharCount, Integer LineCount,
                         bool CheckRecords) {
  const Integer count = List.getCount();
  if (CheckRecords) {
    if (count == 0) fail(SIntegrityNoParagraph, -1);
    // Every compact paragraph reads it as "nothing carried in": a write through it changes all.
    Byte fields[DynInfoRecPackedSize];
    WriteDynInfoRec(*EmptyDynAttrib(), fields);
    if (std::any_of(std::begin(fields), std::end(fields), [](Byte b) { return b != 0; }))
      fail(SIntegrityEmptyAttrib, -1);
  }
  if (const char* what = List.CheckChunks())
    throw EIntegrityError(std::string(SIntegrityChunks) + what + " in " + VexapadVersion, -1);
  Integer expectedLine = 0;
  Int64 expectedOffset = 0;
  Integer expectedLevel = 0;
  Int64 totalLines = 0;
  TLinesList lines;
  std::vector<bool> slotsSeen(CheckRecords ? codeslots::SlotCount() : 0);
  for (Integer i = 0; i < count; ++i) {
    ParInfo& par = *List.getParPointers(i);
    if (List.getStartLine(i) != expectedLine) fail(SIntegrityStartLine, i);
    if (List.getStartOffset(i) != expectedOffset) fail(SIntegrityStartOffset, i);
    if (vpsGetParBlockStartLevel(par) != expectedLevel) fail(SIntegrityBlockLevel, i);
    lines.LLPar = &par;
    const Integer lineCount = lines.getCount();
    Integer stop = 0;
    for (Integer k = 0; k < lineCount; ++k) {
      const LineInfo& line = *lines.getLinePointers(k);
      // Lines must join without gaps from 0, so a paragraph with no lines passes only if its
      // length is 0.
      if (line.Start != stop) fail(SIntegrityLineStart, i);
      stop = line.Stop;
    }
    const Integer len = GetParLength(par);
    if (len != stop) fail(SIntegrityParLength, i);
    if (CheckRecords) {
      checkRecord(par, i);
      checkCodes(par, i, slotsSeen);
    }
    totalLines += lineCount;
    // Hidden paragraphs take up no visible line, yet still count in totalLines, the offset and the
    // level.
    if (!par.ParState.contains(vppHidden)) expectedLine += lineCount;
    expectedOffset += Int64(len) + 2;
    expectedLevel = vpsGetParBlockEndLevel(par);
  }
  // Each paragraph added 2 for its break, the last one included. Lengths 5 and 3 start at 0 and 7
  // and end at 12, so CharCount must be 10.
  if (expectedOffset != Int64(CharCount) + 2) fail(SIntegrityTextLength, -1);
  if (expectedLine != List.fVisibleLineCount) fail(SIntegrityVisibleLines, -1);
  if (totalLines != LineCount) fail(SIntegrityLineCount, -1);
}

void CheckStoreIntegrity(const TParagraphsList& List, bool CheckRecords) {
  CheckStoreIntegrity(List, List.fTextLen, List.fTrueLineCount, CheckRecords);
}

}  // namespace vp
