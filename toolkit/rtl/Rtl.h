// The toolkit's runtime layer: types, sets, exceptions, objects and components, lists, streams,
// encodings, string lists, the form-file filer, ini text, threads, the clock, upper-casing and
// number conversion.
#pragma once

#include "toolkit/rtl/Types.h"
#include "toolkit/rtl/Set.h"
#include "toolkit/rtl/Exceptions.h"
#include "toolkit/rtl/Object.h"
#include "toolkit/rtl/Component.h"
#include "toolkit/rtl/List.h"
#include "toolkit/rtl/Stream.h"
#include "toolkit/rtl/Encoding.h"
#include "toolkit/rtl/Strings.h"
#include "toolkit/rtl/Filer.h"
#include "toolkit/rtl/IniFile.h"
#include "toolkit/rtl/Thread.h"
#include "toolkit/rtl/Clock.h"
#include "toolkit/rtl/UpperCase.h"
#include "toolkit/rtl/Convert.h"
