/*
 * Throws EListError with its default message, outside the header.
 */
#include "toolkit/rtl/Exceptions.h"

namespace tk {

void RaiseListIndexError() { throw EListError(); }

}  // namespace tk
