// The one primitive that changes the characters of the text: replacing everything between two
// navigators with a NUL-terminated text that may hold paragraph breaks.
#pragma once

#include "core/ParagraphsList.h"

namespace vp {

class TVexaNavigator;

// Replaces the text between Nav1 and Nav2 (both of the editor owning List, Nav1 not after
// Nav2) with t, null to delete only; CR, LF, CR LF and LF CR each make one paragraph break.
// Afterwards Nav1 stands at the start and Nav2 at the end of the inserted text.
//
// TrimSpaces drops the trailing blanks of every line the insertion ends (Nav1 may move left
// over blanks it would leave at a line end). CheckFormat appends style codes after the text so
// that the static style of what follows keeps its state.
//
// Outputs: LengthChange in whole-text positions (a break counts 2), LinesChange of the display
// lines hidden ones included, and RemovedDyn when attribute codes inside the range were
// dropped. Paragraph offsets and start lines, the store's counters, the modified and waiting
// ranges, block levels and collapse states are kept consistent; the caller reformats, re-parses
// and moves the other navigators. Raises ETextTooLong, before anything changes, when a
// paragraph or the text would grow past the 32-bit limits.
void InsertBuf(TParagraphsList& List, PCWideChar t, TVexaNavigator& Nav1, TVexaNavigator& Nav2,
               bool TrimSpaces, bool CheckFormat, Integer& LengthChange, Integer& LinesChange,
               bool& RemovedDyn);

}  // namespace vp
