/*
 * Copies between objects by double dispatch: the target hands itself to the source's AssignTo,
 * whose default throws EConvertError, as does a null source.
 */
#include "toolkit/rtl/Object.h"

#include "toolkit/rtl/Exceptions.h"

namespace tk {

void TPersistent::Assign(TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
  } else {
    AssignError(nullptr);
  }
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  throw EConvertError(Source == nullptr ? "Cannot assign nil to this object"
                                        : "Cannot assign between these objects");
}

}  // namespace tk
