// Ini text held in memory: sections ("[name]") of name=value lines. Loading trims blanks around
// lines, names and values and skips blank lines; comment lines (";...") and lines without "="
// stay where they are and are written back, but are not entries. Section names and entry names
// compare ignoring ASCII letter case unless CaseSensitive is set. A section that occurs twice in
// a file is read as one. Nothing touches the file until UpdateFile.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/rtl/Object.h"

namespace tk {

class TEncoding;
class TStrings;

class TMemIniFile : public TObject {
 public:
  // Empty, with no file.
  TMemIniFile();
  // Reads FileName when it exists (the byte-order mark decides the encoding, else the given
  // one, else UTF-8); a missing file gives an empty ini that UpdateFile will create.
  explicit TMemIniFile(const UnicodeString& FileName, TEncoding* Encoding = nullptr);
  ~TMemIniFile() override;

  const UnicodeString& getFileName() const { return fFileName; }
  // Switches to another file; with Reload the contents are read from it (or emptied when it
  // does not exist).
  void Rename(const UnicodeString& FileName, bool Reload);
  // The encoding UpdateFile writes (the one the file was read in, by default).
  TEncoding* getEncoding() const { return fEncoding; }
  void setEncoding(TEncoding* Value) { fEncoding = Value; }
  bool getCaseSensitive() const { return fCaseSensitive; }
  void setCaseSensitive(bool Value);

  UnicodeString ReadString(const UnicodeString& Section, const UnicodeString& Ident,
                           const UnicodeString& Default) const;
  // Replaces the first entry named Ident, or appends one (creating the section at the end).
  void WriteString(const UnicodeString& Section, const UnicodeString& Ident, const UnicodeString& Value);
  // A value that is not an integer (decimal, "$" or "0x" hex) gives Default.
  Integer ReadInteger(const UnicodeString& Section, const UnicodeString& Ident, Integer Default) const;
  void WriteInteger(const UnicodeString& Section, const UnicodeString& Ident, Integer Value);
  // "0" is false, any other integer true; anything else gives Default. Written as "1" / "0".
  bool ReadBool(const UnicodeString& Section, const UnicodeString& Ident, bool Default) const;
  void WriteBool(const UnicodeString& Section, const UnicodeString& Ident, bool Value);

  // Each fills Strings afresh: the entry names of a section, the section names in file order,
  // the section's lines as they stand (name=value lines and other non-comment lines, in order).
  void ReadSection(const UnicodeString& Section, TStrings* Strings) const;
  void ReadSections(TStrings* Strings) const;
  void ReadSectionValues(const UnicodeString& Section, TStrings* Strings) const;
  // Replaces the section's lines by Strings (name=value lines), keeping its place in the file.
  void WriteSectionValues(const UnicodeString& Section, TStrings* Strings);

  bool SectionExists(const UnicodeString& Section) const;
  bool ValueExists(const UnicodeString& Section, const UnicodeString& Ident) const;
  // Removes the section and everything in it; the others stay.
  void EraseSection(const UnicodeString& Section);
  // Removes every entry named Ident from the section.
  void DeleteKey(const UnicodeString& Section, const UnicodeString& Ident);
  void Clear();

  // The whole ini text as lines, and back.
  void GetStrings(TStrings* List) const;
  void SetStrings(TStrings* List);

  // Writes the ini text to the file in Encoding (with its byte-order mark, if it has one).
  // Raises the stream's errors; without a file name there is nothing to write.
  void UpdateFile();

 private:
  struct TSection;
  TSection* findSection(const UnicodeString& Name) const;
  TSection& sectionFor(const UnicodeString& Name);
  // The form of a name that equal names share.
  UnicodeString keyOf(const UnicodeString& Name) const;
  void load();

  UnicodeString fFileName;
  TEncoding* fEncoding = nullptr;
  bool fCaseSensitive = false;
  std::vector<UnicodeString> fPreamble;  // comment lines before the first section
  std::vector<std::unique_ptr<TSection>> fSections;
};

}  // namespace tk
