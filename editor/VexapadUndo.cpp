// The undo list: entries recorded by the modification pipeline, merged while typing, grouped by
// operation, swapped with the text by Undo and Redo, bounded by level and size, and saved to and
// loaded from a little-endian stream.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/EditorUpdateLock.h"
#include "editor/Vexapad.h"
#include "editor/VexapadScopes.h"
#include "toolkit/rtl/Stream.h"

namespace vp {

namespace {

// An entry's header: 12 characters, each 32-bit field as its low then its high half, so that
// the characters written little-endian give the fields little-endian.
constexpr Integer HeaderChars = 12;
constexpr Integer MinEntrySize = HeaderChars + 1;
constexpr Integer StartAt = 0;
constexpr Integer StopAt = 2;
constexpr Integer LockAt = 4;
constexpr Integer GroupAt = 6;  // in the header's unused part: 0 = none (lists saved without)

Integer ReadField(const Char* B, Integer At) {
  return Integer(Cardinal(B[At]) | (Cardinal(B[At + 1]) << 16));
}

void WriteField(Char* B, Integer At, Integer V) {
  B[At] = Char(Cardinal(V) & 0xFFFF);
  B[At + 1] = Char(Cardinal(V) >> 16);
}

bool IsBlank(Char C) { return C == u' ' || C == u'\t'; }

void WriteInt32(TStream& S, Integer V) {
  const Cardinal u = Cardinal(V);
  const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                              static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
  S.WriteBuffer(b, 4);
}

Integer ReadInt32(TStream& S) {
  unsigned char b[4];
  S.ReadBuffer(b, 4);
  return Integer(Cardinal(b[0]) | (Cardinal(b[1]) << 8) | (Cardinal(b[2]) << 16) | (Cardinal(b[3]) << 24));
}

}  // namespace

// --- Entries -----------------------------------------------------------------------------------

namespace {
struct TEntryFields {
  Integer Start;
  Integer Stop;
  Integer Lock;
  Integer Group;
};

std::unique_ptr<Char[]> MakeEntryBuffer(const TEntryFields& F, const UnicodeString& Text) {
  const std::size_t n = Text.size();
  auto buf = std::make_unique<Char[]>(n + MinEntrySize);
  std::fill_n(buf.get(), HeaderChars, Char(0));
  WriteField(buf.get(), StartAt, F.Start);
  WriteField(buf.get(), StopAt, F.Stop);
  WriteField(buf.get(), LockAt, F.Lock);
  WriteField(buf.get(), GroupAt, F.Group);
  if (n > 0) std::memcpy(buf.get() + HeaderChars, Text.data(), n * sizeof(Char));
  buf[n + HeaderChars] = 0;
  return buf;
}
}  // namespace

void TVexapad::RemoveUndoEntry(Integer i) {
  fUndoTotalSize -= fUndoList[std::size_t(i)].Size;
  fUndoList.erase(fUndoList.begin() + i);
  if (i < fUndoLevel) --fUndoLevel;
}

void TVexapad::AppendUndoEntry(TUndoEntry Entry) {
  fUndoTotalSize += Entry.Size;
  fUndoList.push_back(std::move(Entry));
  ++fUndoLevel;
}

Integer TVexapad::CurrentUndoGroup() {
  if (fUndoGroup == 0) {
    if (fUndoGroupSeq == MaxInt) fUndoGroupSeq = 0;
    fUndoGroup = ++fUndoGroupSeq;
  }
  return fUndoGroup;
}

bool TVexapad::SameUndoGroup(Integer i, Integer j) const {
  const Char* a = fUndoList[std::size_t(i)].Buf.get();
  const Char* b = fUndoList[std::size_t(j)].Buf.get();
  const Integer ga = ReadField(a, GroupAt);
  const Integer gb = ReadField(b, GroupAt);
  if (ga != 0 || gb != 0) return ga == gb;
  // A list saved without groups: runs of one non-zero lock count.
  const Integer la = ReadField(a, LockAt);
  return la != 0 && la == ReadField(b, LockAt);
}

// --- Recording ---------------------------------------------------------------------------------

void TVexapad::RecordUndo(Integer Start, Integer Stop) {
  fPendingUndo = TPendingUndo{};
  if (fInUndo || isLoading() || isDesigning() || fUndoMaxLevel == 0) return;
  bool fresh = Start != Stop || fUndoLevel == 0 || fUndoBreak;
  if (!fresh) {
    const Char* e = fUndoList[std::size_t(fUndoLevel - 1)].Buf.get();
    fresh = Start != ReadField(e, StopAt) || Start == ReadField(e, StartAt) ||
            fLockedCount != ReadField(e, LockAt);
  }
  fUndoBreak = false;
  TPendingUndo& p = fPendingUndo;
  p.Active = true;
  p.Merge = !fresh;
  p.Start = Start;
  if (fresh) p.Text = GetTextPart(Start, Stop);
  if (fOptions.contains(vpoDiscardTrailingSpaces)) {
    // Trimming may take the blanks before the start along: they are saved with the entry then.
    const ParInfo& par = *fSelStart->getPar();
    const Integer off = std::min(fSelStart->getParOffset(), GetParLength(par));
    Integer o = off;
    while (o > 0 && IsBlank(par.ParText[o - 1])) --o;
    if (o < off) p.Blanks.assign(par.ParText + o, par.ParText + off);
  }
}

void TVexapad::CommitUndo(Integer NewStart, Integer NewStop) {
  if (!fPendingUndo.Active) return;
  TPendingUndo p = std::move(fPendingUndo);
  fPendingUndo = TPendingUndo{};
  // The redo entries go only now, so that a change the store refused keeps them.
  while (Integer(fUndoList.size()) > fUndoLevel) RemoveUndoEntry(Integer(fUndoList.size()) - 1);
  const Integer group = CurrentUndoGroup();
  // The blanks trimming took before the entry's start: [NewStart, EntryStart) of the text
  // before the change, the end of the blanks saved before p.Start.
  auto trimmedBefore = [&](Integer EntryStart) {
    const Integer blanksStart = p.Start - Integer(p.Blanks.size());
    const Integer from = std::max(NewStart, blanksStart);
    const Integer to = std::min(EntryStart, p.Start);
    if (to <= from) return UnicodeString();
    return p.Blanks.substr(std::size_t(from - blanksStart), std::size_t(to - from));
  };

  if (p.Merge) {
    TUndoEntry& e = fUndoList[std::size_t(fUndoLevel - 1)];
    const Integer start = ReadField(e.Buf.get(), StartAt);
    if (NewStart < start) {
      const UnicodeString text =
          trimmedBefore(start) + UnicodeString(e.Buf.get() + HeaderChars, std::size_t(e.Size - MinEntrySize));
      const TEntryFields f{NewStart, NewStop, ReadField(e.Buf.get(), LockAt), group};
      fUndoTotalSize -= e.Size;
      e.Buf = MakeEntryBuffer(f, text);
      e.Size = Integer(text.size()) + MinEntrySize;
      fUndoTotalSize += e.Size;
    } else {
      WriteField(e.Buf.get(), StopAt, NewStop);
      WriteField(e.Buf.get(), GroupAt, group);
    }
    return;
  }

  Integer start = p.Start;
  UnicodeString text = std::move(p.Text);
  if (NewStart < start) {
    text = trimmedBefore(start) + text;
    start = NewStart;
  }
  if (fUndoMaxLevel > 0)
    while (fUndoLevel > 0 && fUndoLevel >= fUndoMaxLevel) RemoveUndoEntry(0);
  TUndoEntry entry;
  entry.Buf = MakeEntryBuffer({start, NewStop, fLockedCount, group}, text);
  entry.Size = Integer(text.size()) + MinEntrySize;
  AppendUndoEntry(std::move(entry));
  if (fUndoMaxSpace > 0) {
    while (fUndoTotalSize > fUndoMaxSpace && Integer(fUndoList.size()) > fUndoLevel)
      RemoveUndoEntry(Integer(fUndoList.size()) - 1);
    while (fUndoTotalSize > fUndoMaxSpace && fUndoLevel > 0) RemoveUndoEntry(0);
  }
}

// --- Undo and redo -----------------------------------------------------------------------------

void TVexapad::SwapUndoEntry(Integer i) {
  const Char* b = fUndoList[std::size_t(i)].Buf.get();
  const Integer start = ReadField(b, StartAt);
  const Integer stop = ReadField(b, StopAt);
  const Integer lock = ReadField(b, LockAt);
  const Integer group = ReadField(b, GroupAt);
  const UnicodeString text(b + HeaderChars, std::size_t(fUndoList[std::size_t(i)].Size - MinEntrySize));
  fBlockSelection = false;
  fExtraCols.clear();
  PlaceSelection(start, Integer(std::clamp<Int64>(Int64(stop) - start, MinInt, MaxInt)));
  const Integer from = fSelStart->getPos();
  const UnicodeString removed = GetTextPart(from, fSelStop->getPos());
  TLifeToken life = LifeToken();
  SetSelTextBuf(text.empty() ? nullptr : text.c_str());
  if (!life.Alive() || i >= Integer(fUndoList.size())) return;
  // The inverse: what was in the range, over the text now put there.
  TUndoEntry& e = fUndoList[std::size_t(i)];
  fUndoTotalSize -= e.Size;
  e.Buf = MakeEntryBuffer({from, fcp->getPos(), lock, group}, removed);
  e.Size = Integer(removed.size()) + MinEntrySize;
  fUndoTotalSize += e.Size;
}

void TVexapad::Undo() {
  RunUndoSteps([this](const TLifeToken& Life) {
    while (fUndoLevel > 0) {
      const Integer i = fUndoLevel - 1;
      // A change that fails leaves the entry untouched, still to be undone.
      SwapUndoEntry(i);
      if (!Life.Alive()) return;
      // A handler of the change may have cleared the list.
      fUndoLevel = std::min(i, Integer(fUndoList.size()));
      if (fUndoLevel == 0 || i >= Integer(fUndoList.size()) || !SameUndoGroup(i, i - 1)) break;
    }
  });
}

void TVexapad::Redo() {
  RunUndoSteps([this](const TLifeToken& Life) {
    while (fUndoLevel < Integer(fUndoList.size())) {
      const Integer i = fUndoLevel;
      SwapUndoEntry(i);
      if (!Life.Alive()) return;
      fUndoLevel = std::min(i + 1, Integer(fUndoList.size()));
      if (fUndoLevel >= Integer(fUndoList.size()) || !SameUndoGroup(i, fUndoLevel)) break;
    }
  });
}

void TVexapad::RunUndoSteps(const std::function<void(const TLifeToken&)>& Steps) {
  TLifeToken life = LifeToken();
  {
    TFlagScope undoing(fInUndo, life);
    UnderUpdateLock(*this, [&] { Steps(life); });
  }
  // What is typed next does not merge into the entry just swapped.
  if (life.Alive()) fUndoBreak = true;
}

bool TVexapad::CanUndo() { return fUndoLevel >= (fInUndo ? 2 : 1); }

bool TVexapad::CanRedo() {
  const Integer count = Integer(fUndoList.size());
  return fInUndo ? count >= fUndoLevel : fUndoLevel < count;
}

void TVexapad::ClearUndo() {
  fUndoList.clear();
  fUndoLevel = 0;
  fUndoTotalSize = 0;
  fPendingUndo = TPendingUndo{};
}

TUndoRecord TVexapad::getUndoList(Integer i) const {
  if (i < 0 || i >= Integer(fUndoList.size())) RaiseListIndexError();
  Char* b = fUndoList[std::size_t(i)].Buf.get();
  return TUndoRecord{ReadField(b, StartAt), ReadField(b, StopAt), ReadField(b, LockAt), b + HeaderChars};
}

// --- Limits ------------------------------------------------------------------------------------

void TVexapad::setUndoMaxLevel(Integer Value) {
  if (Value >= 0) {
    while (Integer(fUndoList.size()) > std::max(fUndoLevel, Value))
      RemoveUndoEntry(Integer(fUndoList.size()) - 1);
    while (fUndoLevel > Value) RemoveUndoEntry(0);
  }
  fUndoMaxLevel = Value;
}

void TVexapad::setUndoMaxSpace(Integer Value) {
  if (Value > 0) {
    while (fUndoTotalSize > Value && Integer(fUndoList.size()) > fUndoLevel)
      RemoveUndoEntry(Integer(fUndoList.size()) - 1);
    while (fUndoTotalSize > Value && !fUndoList.empty()) RemoveUndoEntry(0);
  }
  fUndoMaxSpace = Value;
}

// --- The undo stream ---------------------------------------------------------------------------

void TVexapad::SaveUndo(TStream* Stream) {
  WriteInt32(*Stream, fUndoLevel);
  WriteInt32(*Stream, Integer(fUndoList.size()));
  std::string bytes;
  for (const TUndoEntry& e : fUndoList) {
    WriteInt32(*Stream, e.Size);
    bytes.resize(std::size_t(e.Size) * 2);
    for (Integer k = 0; k < e.Size; ++k) {
      bytes[std::size_t(k) * 2] = char(e.Buf[std::size_t(k)] & 0xFF);
      bytes[std::size_t(k) * 2 + 1] = char(e.Buf[std::size_t(k)] >> 8);
    }
    Stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
  }
}

void TVexapad::LoadUndo(TStream* Stream) {
  // Read whole into a list of its own first: the current one stays unless the stream is sound.
  const Integer level = ReadInt32(*Stream);
  const Integer count = ReadInt32(*Stream);
  const Int64 left = Stream->getSize() - Stream->getPosition();
  // Every entry takes at least its size field and a header with terminator.
  constexpr Int64 smallestEntry = 4 + 2 * Int64(MinEntrySize);
  if (count < 0 || level < 0 || level > count || Int64(count) * smallestEntry > left)
    throw EUndoStreamError();
  std::deque<TUndoEntry> list;
  Int64 total = 0;
  Integer maxGroup = 0;
  std::string bytes;
  for (Integer i = 0; i < count; ++i) {
    const Integer size = ReadInt32(*Stream);
    if (size < MinEntrySize || 2 * Int64(size) > Stream->getSize() - Stream->getPosition())
      throw EUndoStreamError();
    bytes.resize(std::size_t(size) * 2);
    Stream->ReadBuffer(bytes.data(), Int64(bytes.size()));
    TUndoEntry e;
    e.Buf = std::make_unique<Char[]>(std::size_t(size));
    for (Integer k = 0; k < size; ++k)
      e.Buf[std::size_t(k)] = Char(std::uint8_t(bytes[std::size_t(k) * 2]) |
                                   (std::uint16_t(std::uint8_t(bytes[std::size_t(k) * 2 + 1])) << 8));
    e.Size = size;
    const Integer start = ReadField(e.Buf.get(), StartAt);
    const Integer stop = ReadField(e.Buf.get(), StopAt);
    if (e.Buf[std::size_t(size) - 1] != 0 || start < 0 || stop < start) throw EUndoStreamError();
    total += size;
    if (total > MaxInt) throw EUndoStreamError();
    maxGroup = std::max(maxGroup, ReadField(e.Buf.get(), GroupAt));
    list.push_back(std::move(e));
  }
  fUndoList = std::move(list);
  fUndoLevel = level;
  fUndoTotalSize = Integer(total);
  fPendingUndo = TPendingUndo{};
  // Groups drawn from here on differ from the loaded ones.
  fUndoGroupSeq = std::max(fUndoGroupSeq, maxGroup);
  fUndoGroup = 0;
}

}  // namespace vp
