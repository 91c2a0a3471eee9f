// Form-file data for the list tests: storing and reading back an object's defined properties,
// and a stand-in object that writes a property the way an older version (or a damaged file)
// did.
#pragma once

#include <memory>

#include "toolkit/rtl/Filer.h"
#include "toolkit/rtl/Stream.h"

namespace testdata {

using namespace tk;

// Defines one property whose data is written by a test routine.
class TRawProperty : public TPersistent {
 public:
  TRawProperty(UnicodeString Name, TWriterProc Write) : fName(std::move(Name)), fWrite(std::move(Write)) {}
  void DefineProperties(TFiler* Filer) override { Filer->DefineProperty(fName, nullptr, fWrite, true); }

 private:
  UnicodeString fName;
  TWriterProc fWrite;
};

inline std::unique_ptr<TMemoryStream> Store(TPersistent* Object) {
  auto stream = std::make_unique<TMemoryStream>();
  WriteObjectToStream(stream.get(), Object);
  stream->setPosition(0);
  return stream;
}

inline void Load(TMemoryStream& Stream, TPersistent* Object) {
  Stream.setPosition(0);
  ReadObjectFromStream(&Stream, Object);
}

// The same stream cut to its first Size bytes.
inline std::unique_ptr<TMemoryStream> Truncated(TMemoryStream& Stream, Int64 Size) {
  auto cut = std::make_unique<TMemoryStream>();
  cut->WriteBuffer(Stream.getMemory(), Size);
  cut->setPosition(0);
  return cut;
}

}  // namespace testdata
