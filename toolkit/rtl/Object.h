// The roots of the class tree: TObject, and TPersistent for objects that can be assigned and
// stored in form files.
#pragma once

#include <functional>

#include "toolkit/rtl/Types.h"

namespace tk {

class TFiler;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// The common event: "something happened to Sender".
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
 public:
  // Copies Source into this object. The default asks Source to assign itself to this object
  // (AssignTo), and raises EConvertError when neither side knows the other.
  virtual void Assign(TPersistent* Source);

  // The object that owns this one for naming and form-file purposes.
  virtual TPersistent* GetOwner() { return nullptr; }

  // Lets a class store data that is not a plain property ("Strings", "Keys", ...).
  virtual void DefineProperties(TFiler* Filer) { (void)Filer; }

 protected:
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);
};

}  // namespace tk
