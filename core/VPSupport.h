// The support unit: text store, highlighting engine and formatting.
#pragma once

#include "toolkit/Toolkit.h"

#include "core/VPErrors.h"
#include "core/StyleCodes.h"
#include "core/TextUtils.h"
#include "core/DynInfo.h"
#include "core/ParagraphRecords.h"
#include "core/ParagraphAccess.h"
#include "core/BlockStates.h"
#include "core/DynArray2.h"
#include "core/ParagraphsList.h"
#include "core/LinesList.h"
#include "core/StoreIntegrity.h"
#include "core/UpperCaseMode.h"
#include "core/UpperCaseText.h"
#include "core/EngineEvents.h"
#include "core/LineLayout.h"
#include "core/EngineHost.h"
#include "core/KeywordInfo.h"
#include "core/KeywordList.h"
#include "core/StartStopKeyList.h"
#include "core/CharSet.h"
#include "core/Navigator.h"
#include "core/VisibleLineChanges.h"
#include "core/CollapsibleBlocks.h"
#include "core/InsertBuf.h"
#include "core/DynamicSections.h"
#include "core/EditorUpdateLock.h"
#include "core/HighlightCodes.h"
#include "core/KeywordApply.h"
#include "core/StartStopParse.h"
#include "core/Highlighter.h"
#include "core/ParseDriver.h"
#include "core/TextReplace.h"
#include "core/Formatter.h"
#include "core/FormatThread.h"

namespace vp {
using namespace tk;

// Informational product text; it also ends every integrity-check message.
extern const char* const VexapadVersion;
}  // namespace vp
