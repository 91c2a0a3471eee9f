/*
 * Stores paragraph data in the smallest form that holds it. A plain paragraph keeps its length and
 * line width in the record itself, and a setter given a value that does not fit moves the record
 * to a separate ParExtraInfo, after which readers and setters use that instead. Attribute codes
 * and the carried-in attribute live in a shared pool of slots, where slot number 0 means the
 * paragraph has none. ReleaseParagraph gives back the text, the extra record and the slot
 * together.
 */
#include "core/ParagraphAccess.h"

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "core/ParagraphsList.h"
#include "core/TextUtils.h"
#include "toolkit/gui/Color.h"

namespace vp {

namespace {

// Like -1, the toolkit's "no colour" needs no extra record to be stored.
bool isNoColour(TColor C) { return C == -1 || C == clNone; }

ParExtraInfo& extra(ParInfo& Par) {
  SetParExtras(Par);
  return *Par.ParExtra;
}

}  // namespace

// Once a record has its extra part, even a short length goes there. The extra part's FirstLine is
// not adjusted, whereas a compact record's line follows the length by itself.
void SetParLength(ParInfo& Par, Integer Len) {
  if (!HasExtra(Par) && Len <= MaxCompactParLength)
    Par.ParLength = Word(Len);
  else
    extra(Par).ParLength = Len;
}

// The single line spans the whole paragraph; JustifyStart at its end means no space in it is
// stretched.
LineInfo CompactFirstLine(const ParInfo& Par) {
  LineInfo l;
  l.Stop = Par.ParLength;
  l.LineWidth = l.TotalWidth = Par.LineWidth;
  l.JustifyStart = Par.ParLength;
  return l;
}

namespace codeslots {
namespace {
TCodeSlot gFirstChunk[ChunkSize];
// Guards the counters, the free list and the growth of the chunk table, not the contents of a
// slot, which belong to the paragraph holding its number.
std::mutex gSlotLock;
Cardinal gSlotCount = 1;  // slot 0 is the empty one
Cardinal gInUse = 0;
std::vector<Cardinal> gFreeSlots;
}  // namespace

// Growth fills the next entry and leaves existing chunks where they are, so a reference to a
// slot's codes stays valid while other paragraphs take slots.
TCodeSlot* Chunks[MaxChunks] = {gFirstChunk};

Cardinal SlotsInUse() {
  std::lock_guard<std::mutex> lock(gSlotLock);
  return gInUse;
}
Cardinal SlotCount() {
  std::lock_guard<std::mutex> lock(gSlotLock);
  return gSlotCount;
}

namespace {
Cardinal takeSlot() {
  std::lock_guard<std::mutex> lock(gSlotLock);
  Cardinal n;
  if (!gFreeSlots.empty()) {
    n = gFreeSlots.back();
    gFreeSlots.pop_back();
  } else {
    n = gSlotCount;
    const Cardinal chunk = n >> ChunkBits;
    if (chunk >= MaxChunks) throw std::length_error("Too many coloured paragraphs");
    if (!Chunks[chunk]) Chunks[chunk] = new TCodeSlot[ChunkSize];
    // Counted only once the chunk exists, so a failed allocation leaves the numbering unchanged.
    ++gSlotCount;
  }
  ++gInUse;
  Slot(n).StartDynAttrib = EmptyDynAttrib();
  return n;
}

// The contents are cleared before the number is listed as free, because from then on another
// thread may take the slot.
void giveBack(Cardinal N) {
  TCodeSlot& s = Slot(N);
  RemoveRef(s.StartDynAttrib);
  s.StartDynAttrib = nullptr;
  s.DynCodes = TDynInfoArray();
  std::lock_guard<std::mutex> lock(gSlotLock);
  gFreeSlots.push_back(N);
  --gInUse;
}
}  // namespace
}  // namespace codeslots

TDynInfoArray& OwnDynCodes(ParInfo& Par) {
  if (Par.CodeSlot == 0) Par.CodeSlot = codeslots::takeSlot();
  return codeslots::Slot(Par.CodeSlot).DynCodes;
}

// The compact fields are copied into the new record before ParExtra and its flag are set. A
// compact record knows only whether a block starts or ends in it, so each flag becomes a count of
// 1.
void SetParExtras(ParInfo& Par) {
  if (HasExtra(Par)) return;
  auto* e = new ParExtraInfo;
  e->ParLength = Par.ParLength;
  e->FirstLine = CompactFirstLine(Par);
  e->StartBlockCount = Par.BlockState.contains(vpbStartBlock) ? 1 : 0;
  e->StopBlockCount = Par.BlockState.contains(vpbEndBlock) ? 1 : 0;
  Par.ParExtra = e;
  Par.ParState.include(vppHasExtra);
}

// Text is freed only when the paragraph owns its buffer. Pointers, slot and flags are reset, so a
// second call finds nothing to free, but a compact length keeps its old value.
void ReleaseParagraph(ParInfo& Par) {
  if (Par.ParState.contains(vppOwnTextBuffer)) vpStrFree(Par.ParText);
  if (HasExtra(Par)) delete Par.ParExtra;
  if (Par.CodeSlot != 0) codeslots::giveBack(Par.CodeSlot);
  Par.CodeSlot = 0;
  Par.ParText = nullptr;
  Par.ParExtra = nullptr;
  Par.ParState -= TParStates{vppHasExtra, vppOwnTextBuffer};
}

void MakeOwnTextBuffer(TParagraphsList* List, Integer ParNb, ParInfo* Par) {
  if (!Par) Par = List->getParPointers(ParNb);
  if (Par->ParState.contains(vppOwnTextBuffer)) return;
  const Integer n = GetParLength(*Par);
  PWideChar own = nullptr;
  if (n > 0) {
    own = vpStrAlloc(n + 1);
    std::memcpy(own, Par->ParText, std::size_t(n) * sizeof(Char));
    own[n] = 0;
  }
  Par->ParText = own;
  // Set for an empty paragraph too, whose owned buffer is null.
  Par->ParState.include(vppOwnTextBuffer);
}

void SetDynCount(ParInfo& Par, Integer N) {
  // Avoids taking a slot merely to store zero codes.
  if (Par.CodeSlot == 0 && N <= 0) return;
  OwnDynCodes(Par).SetLength(N);
}

TDynInfoArray GetDynArray(const ParInfo& Par) { return DynCodesOf(Par); }

void SetParDyns(ParInfo& Par, const TDynInfoArray& Codes) {
  if (Par.CodeSlot == 0 && Codes.empty()) return;
  OwnDynCodes(Par) = Codes;
}

// A null attribute, or one without DynStartBit, means none is carried in, and that alone takes no
// slot.
void SetStartDynAttrib(ParInfo& Par, DynInfoRec* Dyn, bool MakeCopy) {
  if (!Dyn) Dyn = EmptyDynAttrib();
  if (!(Dyn->DynStyle & DynStartBit)) {
    if (Par.CodeSlot != 0) {
      TCodeSlot& s = codeslots::Slot(Par.CodeSlot);
      RemoveRef(s.StartDynAttrib);
      s.StartDynAttrib = EmptyDynAttrib();
    }
    return;
  }
  OwnDynCodes(Par);
  TCodeSlot& e = codeslots::Slot(Par.CodeSlot);
  // Take the new reference before dropping the old one: the two may be the same record.
  DynInfoRec* taken;
  if (MakeCopy) {
    taken = new DynInfoRec(*Dyn);
    // In a start attribute DynOffset counts references, so the copy begins with this paragraph's
    // one.
    taken->DynOffset = 1;
  } else {
    taken = Dyn;
    // Shares the caller's record: a paragraph given its own record again at count 1 goes to 2 here
    // and back to 1 below.
    ++taken->DynOffset;
  }
  RemoveRef(e.StartDynAttrib);
  e.StartDynAttrib = taken;
}

Integer GetLineCount(const ParInfo& Par) {
  return HasExtra(Par) ? 1 + Integer(Par.ParExtra->Lines.size()) : 1;
}

LineInfo GetFirstLine(const ParInfo& Par) {
  return HasExtra(Par) ? Par.ParExtra->FirstLine : CompactFirstLine(Par);
}

// Stays compact only if the record's fields can express the line: at length 20, a plain line
// stopping at 20 with width 300 fits, while width 70000 needs the extra part. The paragraph length
// must be set first, as Stop is compared with it.
void SetFirstLine(ParInfo& Par, const LineInfo& Line) {
  if (!HasExtra(Par) && Line.Stop == Integer(Par.ParLength) && Line.LineWidth >= 0 &&
      Line.LineWidth <= 65535 && Line.JustifyStart >= Line.Stop && Line.StartAttrib.empty()) {
    Par.LineWidth = Word(Line.LineWidth);
    return;
  }
  extra(Par).FirstLine = Line;
}

TVexaFontStyles GetStartAttrib(const ParInfo& Par) {
  return HasExtra(Par) ? Par.ParExtra->FirstLine.StartAttrib : TVexaFontStyles();
}

void SetStartAttrib(ParInfo& Par, TVexaFontStyles Styles) {
  if (!HasExtra(Par) && Styles.empty()) return;
  extra(Par).FirstLine.StartAttrib = Styles;
}

TColor vpsGetParBackgnd(const ParInfo& Par) { return HasExtra(Par) ? Par.ParExtra->Backgnd : -1; }
TColor vpsGetParForegnd(const ParInfo& Par) { return HasExtra(Par) ? Par.ParExtra->Foregnd : -1; }

// On a compact record clNone is not stored and reads back as -1.
void vpsSetParBackgnd(ParInfo& Par, TColor C) {
  if (!HasExtra(Par) && isNoColour(C)) return;
  extra(Par).Backgnd = C;
}

void vpsSetParForegnd(ParInfo& Par, TColor C) {
  if (!HasExtra(Par) && isNoColour(C)) return;
  extra(Par).Foregnd = C;
}

}  // namespace vp
