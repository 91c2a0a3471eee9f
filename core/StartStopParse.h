// Start-stop parsing: sections (comments, strings, directives) that run from a start key to a
// stop key, possibly over many paragraphs. The attribute in effect at a paragraph's end is
// carried into the next one; when re-parsing changes it in a way that matters, the next
// paragraph is marked for parsing, so a change travels only as far as it makes a difference.
#pragma once

#include "core/DynInfo.h"

namespace vp {
using namespace tk;

class TVexaNavigator;

// Parses the stretch Start..Stop of one paragraph P of an editor: the editor's own sections,
// then its highlighter's. OldFinal holds, on entry, the attribute in effect at the end of the
// stretch before the change that asks for the parse; when the new one is not equivalent, the
// rest of P is parsed too and, at P's end, the next paragraph is handed the new attribute and
// marked unparsed. Marks P parsed and moves Stop to the end of what was parsed.
void ApplyStartStopKeyListP(TVexaNavigator* Start, TVexaNavigator* Stop, DynInfoRec& OldFinal);

// The first section start whose key ends after From and begins at or before Limit (one
// paragraph): writes its start code and moves Limit right after the key. From is moved right of
// its codes.
bool FindStart(TVexaNavigator* From, TVexaNavigator* Limit);
// The stop key of the section in effect at From, up to Limit: writes the code after it (the
// enclosing attribute again, or the section that continues this one) and moves Limit there.
bool FindStop(TVexaNavigator* From, TVexaNavigator* Limit);

// Whether two attributes at a paragraph end lead to the same parse of what follows: the same
// kind and, for attribute starts, the same level, context and nesting keys. Looks and key
// lengths do not matter.
bool EquivalentEndAttributes(const DynInfoRec& A, const DynInfoRec& B);

}  // namespace vp
