/*
 * Parses ini text into an ordered list of sections plus the lines before the first one, and turns
 * it back into text. Loading runs from the file through a string list into SetStrings, and saving
 * runs the other way through GetStrings. A lookup finds the section by a linear scan, then the
 * entry through a hash index that the section builds on demand. Both steps compare names in the
 * form keyOf gives. Code that adds, removes or reorders a section's lines without append must call
 * invalidate.
 */
#include "toolkit/rtl/IniFile.h"

#include <sys/stat.h>

#include <unordered_map>

#include "toolkit/rtl/Convert.h"
#include "toolkit/rtl/Encoding.h"
#include "toolkit/rtl/Stream.h"
#include "toolkit/rtl/Strings.h"
#include "toolkit/rtl/UpperCase.h"

namespace tk {

namespace {

bool isBlank(Char c) { return c <= u' '; }

UnicodeString trimmed(const UnicodeString& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool isComment(const UnicodeString& line) { return !line.empty() && line[0] == u';'; }

}  // namespace

// One section: its lines in file order, with an index from entry name to the first line of
// that name, rebuilt after lines were removed, so that writing a long section stays linear.
struct TMemIniFile::TSection {
  UnicodeString fName;
  std::vector<UnicodeString> fLines;

  // Position of the name=value separator, or npos for comments and lines without one.
  static std::size_t separator(const UnicodeString& line) {
    // A comment such as ;a=1 has to yield npos, or it would be indexed as an entry named ;a.
    return isComment(line) ? UnicodeString::npos : line.find(u'=');
  }

  // Returns a position in fLines, or -1. Even a read through a const ini can rebuild the index
  // here, so threads sharing one object need a lock for reading too.
  Integer find(const TMemIniFile& ini, const UnicodeString& ident) {
    if (!fIndexValid) rebuild(ini);
    auto it = fIndex.find(ini.keyOf(ident));
    return it == fIndex.end() ? -1 : it->second;
  }

  void append(const TMemIniFile& ini, UnicodeString line) {
    std::size_t p = separator(line);
    // A stale index is left alone, because the next find rebuilds it from fLines. emplace keeps an
    // existing key, so with a=1 at position 0 and a=2 added at 3 the index still says 0.
    if (fIndexValid && p != UnicodeString::npos) {
      fIndex.emplace(ini.keyOf(line.substr(0, p)), Integer(fLines.size()));
    }
    fLines.push_back(std::move(line));
  }

  void invalidate() { fIndexValid = false; }

 private:
  void rebuild(const TMemIniFile& ini) {
    fIndex.clear();
    for (std::size_t i = 0; i < fLines.size(); ++i) {
      std::size_t p = separator(fLines[i]);
      if (p != UnicodeString::npos) fIndex.emplace(ini.keyOf(fLines[i].substr(0, p)), Integer(i));
    }
    fIndexValid = true;
  }

  std::unordered_map<UnicodeString, Integer> fIndex;
  bool fIndexValid = false;
};

TMemIniFile::TMemIniFile() = default;

TMemIniFile::TMemIniFile(const UnicodeString& FileName, TEncoding* Encoding)
    : fFileName(FileName), fEncoding(Encoding) {
  load();
}

TMemIniFile::~TMemIniFile() = default;

UnicodeString TMemIniFile::keyOf(const UnicodeString& Name) const {
  return fCaseSensitive ? Name : UpperCase(Name);
}

void TMemIniFile::setCaseSensitive(bool Value) {
  if (Value == fCaseSensitive) return;
  fCaseSensitive = Value;
  // The stored keys were made under the old setting, so lookups would go wrong until they are
  // rebuilt. Sections merged while loading stay merged.
  for (auto& s : fSections) s->invalidate();
}

TMemIniFile::TSection* TMemIniFile::findSection(const UnicodeString& Name) const {
  UnicodeString key = keyOf(Name);
  for (const auto& s : fSections) {
    if (keyOf(s->fName) == key) return s.get();
  }
  return nullptr;
}

// The reference outlives later additions, because the vector holds owning pointers and its growth
// moves those, not the sections. A repeated heading in SetStrings continues the earlier section.
TMemIniFile::TSection& TMemIniFile::sectionFor(const UnicodeString& Name) {
  if (TSection* s = findSection(Name)) return *s;
  fSections.push_back(std::make_unique<TSection>());
  fSections.back()->fName = Name;
  return *fSections.back();
}

void TMemIniFile::Clear() {
  fPreamble.clear();
  fSections.clear();
}

void TMemIniFile::load() {
  // Emptied ahead of the early returns, so that switching to a missing file leaves none of the old
  // contents.
  Clear();
  if (fFileName.empty()) return;
  struct stat st;
  if (::stat(StringToUtf8(fFileName).c_str(), &st) != 0) return;  // created by UpdateFile
  TStringList lines;
  lines.setDefaultEncoding(fEncoding);  // a byte-order mark still wins
  lines.LoadFromFile(fFileName);
  fEncoding = lines.getEncoding();
  SetStrings(&lines);
}

void TMemIniFile::Rename(const UnicodeString& FileName, bool Reload) {
  fFileName = FileName;
  if (Reload) load();
}

// --- entries ---------------------------------------------------------------------------------

UnicodeString TMemIniFile::ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                                      const UnicodeString& Default) const {
  TSection* s = findSection(Section);
  if (s == nullptr) return Default;
  Integer i = s->find(*this, Ident);
  if (i < 0) return Default;
  const UnicodeString& line = s->fLines[std::size_t(i)];
  // Cuts at the first equals sign, so a=b=c yields b=c. The sign is present because find returns
  // indexed lines.
  return line.substr(line.find(u'=') + 1);
}

void TMemIniFile::WriteString(const UnicodeString& Section, const UnicodeString& Ident,
                              const UnicodeString& Value) {
  TSection& s = sectionFor(Section);
  UnicodeString line = Ident + u'=' + Value;
  Integer i = s.find(*this, Ident);
  if (i >= 0) {
    // The key and the position stay the same, so the index remains right; the name takes the
    // spelling of Ident.
    s.fLines[std::size_t(i)] = std::move(line);
  } else {
    s.append(*this, std::move(line));
  }
}

Integer TMemIniFile::ReadInteger(const UnicodeString& Section, const UnicodeString& Ident, Integer Default) const {
  return StrToIntDef(ReadString(Section, Ident, UnicodeString()), Default);
}

void TMemIniFile::WriteInteger(const UnicodeString& Section, const UnicodeString& Ident, Integer Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TMemIniFile::ReadBool(const UnicodeString& Section, const UnicodeString& Ident, bool Default) const {
  Integer v = 0;
  if (!TryStrToInt(ReadString(Section, Ident, UnicodeString()), v)) return Default;
  return v != 0;
}

void TMemIniFile::WriteBool(const UnicodeString& Section, const UnicodeString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? u"1" : u"0");
}

bool TMemIniFile::SectionExists(const UnicodeString& Section) const { return findSection(Section) != nullptr; }

bool TMemIniFile::ValueExists(const UnicodeString& Section, const UnicodeString& Ident) const {
  TSection* s = findSection(Section);
  return s != nullptr && s->find(*this, Ident) >= 0;
}

void TMemIniFile::EraseSection(const UnicodeString& Section) {
  UnicodeString key = keyOf(Section);
  for (auto it = fSections.begin(); it != fSections.end(); ++it) {
    if (keyOf((*it)->fName) == key) {
      fSections.erase(it);
      return;
    }
  }
}

void TMemIniFile::DeleteKey(const UnicodeString& Section, const UnicodeString& Ident) {
  TSection* s = findSection(Section);
  if (s == nullptr) return;
  UnicodeString key = keyOf(Ident);
  auto& lines = s->fLines;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t p = TSection::separator(lines[i]);
    if (p != UnicodeString::npos && keyOf(lines[i].substr(0, p)) == key) continue;
    if (kept != i) lines[kept] = std::move(lines[i]);
    ++kept;
  }
  if (kept != lines.size()) {
    lines.resize(kept);
    s->invalidate();
  }
}

// --- sections as lists -----------------------------------------------------------------------

void TMemIniFile::ReadSection(const UnicodeString& Section, TStrings* Strings) const {
  TStrings::TUpdateScope update(Strings);
  Strings->Clear();
  if (TSection* s = findSection(Section)) {
    for (const UnicodeString& line : s->fLines) {
      std::size_t p = TSection::separator(line);
      if (p != UnicodeString::npos) Strings->Add(line.substr(0, p));
    }
  }
}

void TMemIniFile::ReadSections(TStrings* Strings) const {
  TStrings::TUpdateScope update(Strings);
  Strings->Clear();
  for (const auto& s : fSections) Strings->Add(s->fName);
}

void TMemIniFile::ReadSectionValues(const UnicodeString& Section, TStrings* Strings) const {
  TStrings::TUpdateScope update(Strings);
  Strings->Clear();
  if (TSection* s = findSection(Section)) {
    for (const UnicodeString& line : s->fLines) {
      if (!isComment(line)) Strings->Add(line);
    }
  }
}

void TMemIniFile::WriteSectionValues(const UnicodeString& Section, TStrings* Strings) {
  TSection& s = sectionFor(Section);
  s.fLines.clear();
  // The lines added below bypass append, so the next find has to rebuild the index.
  s.invalidate();
  Integer n = Strings->getCount();
  for (Integer i = 0; i < n; ++i) s.fLines.push_back(Strings->getStrings(i));
}

// --- whole text ------------------------------------------------------------------------------

void TMemIniFile::GetStrings(TStrings* List) const {
  TStrings::TUpdateScope update(List);
  List->Clear();
  for (const UnicodeString& line : fPreamble) List->Add(line);
  for (std::size_t i = 0; i < fSections.size(); ++i) {
    // One blank line goes between blocks and none at the top. SetStrings drops blank lines, so
    // repeated saving and loading does not pile them up.
    if (i > 0 || !fPreamble.empty()) List->Add(UnicodeString());
    List->Add(u"[" + fSections[i]->fName + u"]");
    for (const UnicodeString& line : fSections[i]->fLines) List->Add(line);
  }
}

void TMemIniFile::SetStrings(TStrings* List) {
  Clear();
  TSection* current = nullptr;
  Integer n = List->getCount();
  for (Integer i = 0; i < n; ++i) {
    UnicodeString line = trimmed(List->getStrings(i));
    if (line.empty()) continue;
    // With both brackets required the line has at least two characters, so the length below cannot
    // wrap. The heading [ Main ] gives the name Main.
    if (line.front() == u'[' && line.back() == u']') {
      current = &sectionFor(trimmed(line.substr(1, line.size() - 2)));
      continue;
    }
    std::size_t p = TSection::separator(line);
    // Splits at the first equals sign, so "a = b = c" is stored as "a=b = c".
    if (p != UnicodeString::npos) line = trimmed(line.substr(0, p)) + u'=' + trimmed(line.substr(p + 1));
    if (current != nullptr) {
      current->append(*this, std::move(line));
    } else {
      // A name=value line ahead of any heading lands here too. It is written back, but lookups
      // search sections and do not find it.
      fPreamble.push_back(std::move(line));
    }
  }
}

void TMemIniFile::UpdateFile() {
  if (fFileName.empty()) return;
  TStringList lines;
  GetStrings(&lines);
  lines.SaveToFile(fFileName, fEncoding);
}

}  // namespace tk
