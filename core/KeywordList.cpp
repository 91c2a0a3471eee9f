/*
 * Keeps the keywords as heap records owned by fKeyList, together with the data the matcher derives
 * from them. The editing methods store their change first and then call Changed, which rebuilds
 * the derived data at once, or leaves that to SetUpdateState while an update bracket is open. Bulk
 * loads open such a bracket, clear the list and append record by record, so the rebuild runs once
 * at the end. The same records are streamed to form files as typed values and to ini text as one
 * line per keyword.
 */
#include "core/KeywordList.h"

#include <memory>

#include "core/KeyListStorage.h"

namespace vp {

namespace {

// The toolkit's value for "no colour" (clNone).
constexpr TColor NoColour = 0x1FFFFFFF;

}  // namespace

TKeywordList::~TKeywordList() { disposeAll(); }

void TKeywordList::disposeAll() {
  for (pKeyInfoLen p : fKeyList) delete p;
  fKeyList.Clear();
}

// Does not call Changed, so callers must do so or hold an update bracket open. Index may equal the
// count, which appends.
void TKeywordList::insertRecord(Integer Index, const TKeyInfoLen& Record) {
  if (Index < 0 || Index > fKeyList.getCount()) RaiseListIndexError();
  // The unique_ptr owns the copy until the list holds it, so an Insert that throws leaks nothing.
  auto owned = std::make_unique<TKeyInfoLen>(Record);
  fKeyList.Insert(Index, owned.get());
  owned.release();
}

Integer TKeywordList::AddRecord(const TKeyInfoLen& Record) {
  Integer index = fKeyList.getCount();
  insertRecord(index, Record);
  Changed();
  return index;
}

void TKeywordList::Changed() {
  if (!fUpdating) RecomputeDerived();
}

void TKeywordList::RecomputeDerived() {
  // Starts from "all match case" and drops the flag at the first keyword that does not, while the
  // two position options are collected from every keyword. Keywords with {woMatchCase,
  // woFirstParWord} and {} give {woFirstParWord}; an empty list gives {woMatchCase}.
  fGWOptions = woMatchCase;
  fLongestKeyword = 0;
  TvpUpperCaseProc upperCase = GetUpperCaseProc(fUpperCaseType);
  for (pKeyInfoLen p : fKeyList) {
    p->KeyLen = Integer(p->KeywordOrg.size());
    if (p->KeyLen > fLongestKeyword) fLongestKeyword = p->KeyLen;
    p->KeywordTrans = p->KeywordOrg;
    TWordOptions options = p->BasicPart.Options;
    fGWOptions += options * TWordOptions{woFirstParWord, woFirstNonBlank};
    if (!options.contains(woMatchCase)) {
      fGWOptions -= woMatchCase;
      // Converts the copy in place, leaving KeywordOrg as supplied; keywords that match case keep
      // their original spelling in KeywordTrans.
      if (!p->KeywordTrans.empty()) upperCase(p->KeywordTrans.data());
    }
  }
}

void TKeywordList::SetUpdateState(bool Updating) {
  fUpdating = Updating;
  if (!Updating) RecomputeDerived();
}

void TKeywordList::Clear() {
  disposeAll();
  Changed();
}

void TKeywordList::Delete(Integer Index) {
  // The pointer is fetched before its slot goes, and the record is freed only after the list has
  // let go of it.
  pKeyInfoLen p = record(Index);
  fKeyList.Delete(Index);
  delete p;
  Changed();
}

void TKeywordList::Insert(Integer Index, const UnicodeString& S) {
  TKeyInfoLen r;
  // The field default of 0 would count as a colour, so both are set explicitly.
  r.BasicPart.Backgnd = NoColour;
  r.BasicPart.Foregnd = NoColour;
  r.KeywordOrg = S;
  insertRecord(Index, r);
  Changed();
}

Integer TKeywordList::AddKeyWord(const UnicodeString& KeyWord, TWordOptions Options,
                                 TVexaFontStyles Style, Integer ContextNumber, TCursor Cursor,
                                 TColor Backgnd, TColor Foregnd) {
  TKeyInfoLen r;
  // The values follow the declaration order of TKeywordInfo. Duplicate keywords are not looked
  // for; each call adds a record.
  r.BasicPart = {Options, Style, ContextNumber, Cursor, Backgnd, Foregnd};
  r.KeywordOrg = KeyWord;
  return AddRecord(r);
}

void TKeywordList::setKeyInfos(Integer Index, const TKeywordInfo& Info) {
  pKeyInfoLen p = record(Index);
  p->BasicPart = Info;
  p->Scope = 0;
  p->Priority = 0;
  p->Extra = 0;
  Changed();
}

void TKeywordList::setKeywords(Integer Index, const UnicodeString& S) {
  record(Index)->KeywordOrg = S;
  Changed();
}

void TKeywordList::setUpperCaseType(TvpUpperCase Value) {
  if (Value == fUpperCaseType) return;
  fUpperCaseType = Value;
  Changed();
}

void TKeywordList::Assign(TPersistent* Source) {
  // Must come first: Clear would otherwise free the very records about to be copied.
  if (Source == this) return;
  auto* source = dynamic_cast<TKeywordList*>(Source);
  if (source == nullptr) {
    TStrings::Assign(Source);
    return;
  }
  TUpdateScope update(this);
  Clear();
  for (pKeyInfoLen p : source->fKeyList) insertRecord(fKeyList.getCount(), *p);
}

// --- form-file data --------------------------------------------------------------------------

void TKeywordList::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty(
      u"Strings", [this](TReader* Reader) { ReadData(Reader); },
      [this](TWriter* Writer) { WriteData(Writer); }, getCount() > 0);
}

// KeywordTrans and KeyLen are not written, as loading recomputes them. The order of the values
// must match ReadData.
void TKeywordList::WriteData(TWriter* Writer) {
  Writer->WriteListBegin();
  for (pKeyInfoLen p : fKeyList) {
    Writer->WriteString(p->KeywordOrg);
    WriteKeywordInfo(Writer, p->BasicPart);
    Writer->WriteInteger(p->Scope);
    Writer->WriteInteger(p->Priority);
    Writer->WriteInteger(p->Extra);
  }
  Writer->WriteListEnd();
}

// Three versions: six integers per keyword, eight (with scope and priority), or the current
// nine, told apart by the version mark and by the kind of the value after the sixth.
void TKeywordList::ReadData(TReader* Reader) {
  TUpdateScope update(this);
  Clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) {
    TKeyInfoLen r;
    r.KeywordOrg = Reader->ReadString();
    Integer options = ReadKeywordInfo(Reader, r.BasicPart);
    if ((options & CurrentVersionMark) != 0) {
      r.Scope = Reader->ReadInteger();
      r.Priority = Reader->ReadInteger();
      r.Extra = Reader->ReadInteger();
    } else if (NextIsInteger(Reader)) {
      r.Scope = Reader->ReadInteger();
      r.Priority = Reader->ReadInteger();
    }
    insertRecord(fKeyList.getCount(), r);
  }
  Reader->ReadListEnd();
}

// --- ini text --------------------------------------------------------------------------------

void TKeywordList::SaveToIniStrings(TStrings* IniStrings) {
  if (IniStrings == nullptr) return;
  // All lines are built before IniStrings is cleared, since it may be this list, whose records are
  // still being read.
  std::vector<UnicodeString> lines;
  lines.reserve(std::size_t(fKeyList.getCount()));
  for (pKeyInfoLen p : fKeyList) {
    UnicodeString line = p->KeywordOrg + u'=';
    AppendIniKeywordInfo(line, p->BasicPart);
    AppendIniNumber(line, p->Scope);
    AppendIniNumber(line, p->Priority);
    lines.push_back(std::move(line));
  }
  TUpdateScope update(IniStrings);
  IniStrings->Clear();
  IniStrings->AddStrings(lines);
}

void TKeywordList::LoadFromIniStrings(TStrings* IniStrings) {
  // A copy of the lines first: IniStrings may be this very list.
  std::vector<UnicodeString> lines;
  if (IniStrings != nullptr) lines = IniStrings->ToStringArray();
  TUpdateScope update(this);
  // Runs for a null IniStrings too, which therefore empties the list.
  Clear();
  for (const UnicodeString& line : lines) {
    Integer separator = IniKeySeparator(line);
    if (separator < 0) continue;
    TIniNumberReader numbers(line, separator);
    LoadIniEntry(line.substr(0, std::size_t(separator)), numbers);
  }
}

void TKeywordList::LoadIniEntry(const UnicodeString& KeyWord, TIniNumberReader& Numbers) {
  TKeyInfoLen r;
  // Parsing comes before AddRecord, so a number that raises leaves no half-filled keyword behind.
  r.BasicPart = Numbers.NextKeywordInfo();
  r.KeywordOrg = KeyWord;
  AddRecord(r);
}

}  // namespace vp
