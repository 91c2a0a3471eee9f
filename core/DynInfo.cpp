#include "core/DynInfo.h"

#include <algorithm>
#include <cstring>

namespace vp {

namespace {

struct LittleEndianWriter {
  Byte* p;
  void u8(unsigned v) { *p++ = Byte(v); }
  void u16(unsigned v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); }
  void u32(Cardinal v) { u16(v & 0xFFFF); u16(v >> 16); }
};

struct LittleEndianReader {
  const Byte* p;
  Byte u8() { return *p++; }
  Word u16() { Word lo = u8(); return Word(lo | (Word(u8()) << 8)); }
  Cardinal u32() { Cardinal lo = u16(); return lo | (Cardinal(u16()) << 16); }
};

DynInfoRec gEmptyDynAttrib;

}  // namespace

void WriteDynInfoRec(const DynInfoRec& Dyn, Byte* Out) {
  LittleEndianWriter w{Out};
  w.u32(Cardinal(Dyn.DynOffset));
  w.u8(Dyn.DynStyle);
  w.u8(Byte(Dyn.Level));
  w.u8(Byte(Dyn.CollpsLevel));
  w.u8(Dyn.CollpsState.toInt());
  w.u32(Cardinal(Dyn.Backgnd));
  w.u32(Cardinal(Dyn.Foregnd));
  w.u32(Cardinal(Dyn.Context));
  w.u16(Word(Dyn.Cursor));
  for (SmallInt k : Dyn.KeyIndex) w.u16(Word(k));
  w.u16(Dyn.StartKlen);
  w.u16(Dyn.StopKLen);
}

DynInfoRec ReadDynInfoRec(const Byte* In) {
  LittleEndianReader r{In};
  DynInfoRec d;
  d.DynOffset = Integer(r.u32());
  d.DynStyle = r.u8();
  d.Level = ShortInt(r.u8());
  d.CollpsLevel = ShortInt(r.u8());
  d.CollpsState = dInfoCollpsStates::fromInt(r.u8());
  d.Backgnd = TColor(r.u32());
  d.Foregnd = TColor(r.u32());
  d.Context = Integer(r.u32());
  d.Cursor = SmallInt(r.u16());
  for (SmallInt& k : d.KeyIndex) k = SmallInt(r.u16());
  d.StartKlen = r.u16();
  d.StopKLen = r.u16();
  return d;
}

DynInfoRec* EmptyDynAttrib() { return &gEmptyDynAttrib; }

DynInfoRec* NewSharedDynAttrib(const DynInfoRec& Source) {
  auto* d = new DynInfoRec(Source);
  d->DynOffset = 0;
  return d;
}

void RemoveRef(DynInfoRec* Dyn) {
  if (!Dyn || IsEmptyDynAttrib(Dyn)) return;
  if (Dyn->DynOffset == 1)
    delete Dyn;
  else
    --Dyn->DynOffset;
}

void TDynInfoArray::SetLength(Integer N) {
  if (N <= 0) {
    fCodes.reset();
    return;
  }
  if (!fCodes || fCodes.use_count() > 1) {
    auto own = std::make_shared<std::vector<DynInfoRec>>(std::size_t(N));
    if (fCodes) {
      std::size_t keep = std::min(fCodes->size(), std::size_t(N));
      std::copy_n(fCodes->begin(), keep, own->begin());
    }
    fCodes = std::move(own);
  } else {
    fCodes->resize(std::size_t(N));
  }
}

}  // namespace vp
