// The records of the paragraph store. A plain paragraph costs one compact ParInfo and its
// characters; everything else lives in a ParExtraInfo allocated when the paragraph first needs it.
#pragma once

#include <type_traits>
#include <vector>

#include "core/DynInfo.h"
#include "core/StyleCodes.h"
#include "toolkit/rtl/Object.h"
#include "toolkit/rtl/Set.h"

namespace vp {
using namespace tk;

enum TParState : Byte {
  vppHasExtra,       // ParExtra is valid (the 16-bit ParLength/LineWidth pair is not)
  vppOwnTextBuffer,  // ParText belongs to this paragraph alone and is freed with it
  vppFormatted,      // display lines are up to date
  vppSSDone,         // start-stop parsing has processed the paragraph
  vppKeywDone,       // keywords have been applied
  vppParseAll,       // the next parse after a change here covers the whole paragraph
  vppNoWrap,         // never word-wrapped
  vppHidden,         // inside a collapsed block: no visible line
};
using TParStates = tk::Set<TParState, Byte>;

// The five low bits form the block level 0..31 (number of static blocks around the paragraph).
enum TBlockState : Byte {
  vpbLevel1,
  vpbLevel2,
  vpbLevel4,
  vpbLevel8,
  vpbLevel16,
  vpbCollapsed,   // the level-1 block containing the paragraph is collapsed
  vpbEndBlock,    // one or more blocks end here
  vpbStartBlock,  // one or more blocks begin here
};
using TBlockStates = tk::Set<TBlockState, Byte>;
inline constexpr Byte BlockLevelMask = 0x1F;

// One display line of a paragraph.
struct LineInfo {
  Integer Start = 0;         // in-paragraph offset of the first character
  Integer Stop = 0;          // just past the last character; the next line's Start
  Integer LineWidth = 0;     // without the blanks at which the line wraps
  Integer TotalWidth = 0;    // with them
  Integer TotalColumns = 0;  // reserved, 0
  Integer Spaces = 0;        // stretchable spaces for justification
  Integer JustifyStart = 0;  // spaces stretch from here; >= Stop: not justified
  TVexaFontStyles StartAttrib;  // static style at Start
  Cardinal StartDynNb = 0;   // codes of the paragraph lying before Start
  Boolean Hidden = false;    // reserved, false
};
static_assert(std::is_trivially_copyable_v<LineInfo>);

// The highlighting of a paragraph: its codes and what it carries in. Most coloured paragraphs
// need nothing else, so this lives apart from the extra record, in a slot of a process-wide
// table that the paragraph names by number (0: no codes, nothing carried in).
struct TCodeSlot {
  TDynInfoArray DynCodes;                // ordered by DynOffset
  DynInfoRec* StartDynAttrib = nullptr;  // shared carried-in record, or the empty attribute;
                                         // null while the slot is free
};
static_assert(sizeof(void*) != 8 || sizeof(TCodeSlot) == 16);

// The extended part of a paragraph, for what the compact record cannot hold (long text,
// several lines, colours, object, nested blocks); owned by it.
struct ParExtraInfo {
  TColor Foregnd = -1;
  TColor Backgnd = -1;
  Integer ParLength = 0;
  LineInfo FirstLine;
  std::vector<LineInfo> Lines;           // display lines 2..n
  Cardinal BlocksCollapsed = 0;          // bit L-2: the block of level L (2..33) is collapsed
  TObject* pObject = nullptr;            // not owned
  Byte StartBlockCount = 0;
  Byte StopBlockCount = 0;
  Integer HiddenLinesBefore = 0;         // reserved, 0
};

// One paragraph. In the compact form (vppHasExtra clear) it has exactly one display line
// 0..ParLength of pixel width LineWidth and nothing else.
struct ParInfo {
  PWideChar ParText = nullptr;  // ParLength characters and a NUL; may be null when empty
  // Whole-text position of the first character, and index of the first display line among
  // the visible ones. Absolute in a copy (TParagraphsList::getItems); in the store's own
  // record relative to its chunk, read and written through the list's accessors.
  Integer StartOffset = 0;
  Integer StartLine = 0;
  TParStates ParState;
  TBlockStates BlockState;
  Cardinal CodeSlot = 0;  // the paragraph's TCodeSlot (in what padding would take), 0: none
  union {
    struct {
      Word ParLength;
      Word LineWidth;
    };
    ParExtraInfo* ParExtra = nullptr;
  };
};
static_assert(std::is_trivially_copyable_v<ParInfo>);
// Natural alignment puts the pointer variant at offset 24: 32 bytes is the least these fields
// allow on a 64-bit machine, the code slot's number included.
static_assert(sizeof(void*) != 8 || sizeof(ParInfo) == 32, "compact paragraph record");

// A shared text buffer made by stream loading; paragraphs without vppOwnTextBuffer point into it.
struct TBufferRecord {
  PWideChar Buf = nullptr;  // owned by the store (vpStrAlloc)
  Integer FreeSpace = 0;    // reserved, 0
  Integer StopIndex = 0;    // reserved, 0
};
static_assert(std::is_trivially_copyable_v<TBufferRecord>);

}  // namespace vp
