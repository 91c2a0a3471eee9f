// The store's invariant checker: the oracle of every randomized edit test, and the body of the
// editor's own integrity check.
#pragma once

#include "core/ParagraphsList.h"

namespace vp {

// The failed checks' messages; each is followed by the version text.
inline constexpr const char* SIntegrityStartLine = "Error 1";
inline constexpr const char* SIntegrityStartOffset = "Error 2 in ";
inline constexpr const char* SIntegrityLineStart = "Error 3 in ";
inline constexpr const char* SIntegrityParLength = "Error 4 in ";
inline constexpr const char* SIntegrityTextLength = "Error 5 in ";
inline constexpr const char* SIntegrityVisibleLines = "Error 6 in ";
inline constexpr const char* SIntegrityLineCount = "Error 6.01 in ";
inline constexpr const char* SIntegrityBlockLevel = "Error 7 in ";
// Record checks beyond those.
inline constexpr const char* SIntegrityNoParagraph = "No paragraph in ";
inline constexpr const char* SIntegrityText = "Paragraph text without terminator in ";
inline constexpr const char* SIntegrityCodeOffset = "Attribute code outside its paragraph in ";
inline constexpr const char* SIntegrityCodeOrder = "Attribute codes out of order in ";
inline constexpr const char* SIntegrityExtra = "Paragraph without its extra record in ";
inline constexpr const char* SIntegrityCarriedIn = "Carried-in attribute without a reference in ";
inline constexpr const char* SIntegrityEmptyAttrib = "Empty attribute written in ";
inline constexpr const char* SIntegrityCodeSlot = "Attribute code slot free or shared in ";
inline constexpr const char* SIntegrityCodeValue = "Attribute code without its value in ";
// The chunk index of the records (followed by what is wrong in it).
inline constexpr const char* SIntegrityChunks = "Paragraph chunks out of step: ";

// Walks every paragraph and raises EIntegrityError at the first failed check; changes nothing.
// CharCount and LineCount are the text length and the display-line count (hidden lines
// included) that the owner believes in; the visible line count is the list's own. The first
// checks, in order per paragraph: start line, start offset, block level, line chain, length;
// then the totals. With CheckRecords, each paragraph's record invariants are checked as well:
// text present and terminated, codes sorted and inside the paragraph, an extra record where
// the compact form cannot hold the paragraph, a counted reference to a shared carried-in
// attribute, a code slot in use and named by no other paragraph, every code's value still
// referenced, and at least one paragraph; and the empty attribute must still be all zeros.
// The chunk keys (first indexes, sizes, bases, the block index) are checked first, always.
void CheckStoreIntegrity(const TParagraphsList& List, Integer CharCount, Integer LineCount,
                         bool CheckRecords = true);
// The same against the list's own totals (fTextLen, fTrueLineCount).
void CheckStoreIntegrity(const TParagraphsList& List, bool CheckRecords = true);

}  // namespace vp
