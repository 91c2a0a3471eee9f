// Reading and writing the optional parts of a paragraph. Getters work on the compact and the
// extended form alike; setters extend a paragraph only when the value does not fit the compact
// form, and a paragraph never returns to the compact form.
#pragma once

#include "core/ParagraphRecords.h"

namespace vp {

class TParagraphsList;

// Longest paragraph the 16-bit length of the compact form holds.
inline constexpr Integer MaxCompactParLength = 65534;

inline Integer GetParLength(const ParInfo& Par);
void SetParLength(ParInfo& Par, Integer Len);

// Gives the paragraph its extra record, filled from the compact fields.
void SetParExtras(ParInfo& Par);
// Frees what the paragraph owns (own text, extra record, its reference to the carried-in
// attribute) and leaves it an empty compact record with its offsets and states kept.
void ReleaseParagraph(ParInfo& Par);

// Gives paragraph ParNb of List (or Par, when not null) a copy of its characters of its own.
// Every operation that changes characters calls it first.
void MakeOwnTextBuffer(TParagraphsList* List, Integer ParNb, ParInfo* Par);

namespace codeslots {
inline constexpr Cardinal ChunkBits = 12;
inline constexpr Cardinal ChunkSize = Cardinal(1) << ChunkBits;
inline constexpr Cardinal MaxChunks = Cardinal(1) << 16;
// Chunks never move: a slot is read without a lock.
extern TCodeSlot* Chunks[MaxChunks];
inline TCodeSlot& Slot(Cardinal N) { return Chunks[N >> ChunkBits][N & (ChunkSize - 1)]; }
// Slots in use and the table's size, for the integrity check and the benchmarks.
Cardinal SlotsInUse();
Cardinal SlotCount();
}  // namespace codeslots

// The paragraph's codes: read through DynCodesOf (an empty array without a slot), written
// through OwnDynCodes (which gives the paragraph its slot).
inline const TDynInfoArray& DynCodesOf(const ParInfo& Par) {
  return codeslots::Slot(Par.CodeSlot).DynCodes;
}
TDynInfoArray& OwnDynCodes(ParInfo& Par);
inline Integer GetDynCount(const ParInfo& Par);
void SetDynCount(ParInfo& Par, Integer N);
TDynInfoArray GetDynArray(const ParInfo& Par);
void SetParDyns(ParInfo& Par, const TDynInfoArray& Codes);

inline DynInfoRec* GetStartDynAttrib(const ParInfo& Par);
// Dyn null means the empty attribute. With MakeCopy the paragraph gets a private copy of Dyn;
// otherwise it shares Dyn and counts one reference to it.
void SetStartDynAttrib(ParInfo& Par, DynInfoRec* Dyn, bool MakeCopy);

Integer GetLineCount(const ParInfo& Par);
LineInfo GetFirstLine(const ParInfo& Par);
void SetFirstLine(ParInfo& Par, const LineInfo& Line);
// The single line of a compact paragraph, as the extended form would hold it.
LineInfo CompactFirstLine(const ParInfo& Par);

TVexaFontStyles GetStartAttrib(const ParInfo& Par);
void SetStartAttrib(ParInfo& Par, TVexaFontStyles Styles);

TColor vpsGetParBackgnd(const ParInfo& Par);
TColor vpsGetParForegnd(const ParInfo& Par);
void vpsSetParBackgnd(ParInfo& Par, TColor C);
void vpsSetParForegnd(ParInfo& Par, TColor C);

inline bool HasExtra(const ParInfo& Par) { return Par.ParState.contains(vppHasExtra); }

// Read per character and per code by the parsers and the painter: inline.
inline Integer GetParLength(const ParInfo& Par) {
  return HasExtra(Par) ? Par.ParExtra->ParLength : Integer(Par.ParLength);
}
inline Integer GetDynCount(const ParInfo& Par) { return DynCodesOf(Par).Length(); }
inline DynInfoRec* GetStartDynAttrib(const ParInfo& Par) {
  return Par.CodeSlot != 0 ? codeslots::Slot(Par.CodeSlot).StartDynAttrib : EmptyDynAttrib();
}

}  // namespace vp
