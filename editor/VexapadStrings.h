// The editor's text seen as lists of strings: one string per paragraph (Paragraphs) or per
// display line (Lines). The views hold no text of their own: reads go to the editor and every
// write is an edit through its SetSelTextBuf, so highlighting, formatting and events follow as
// for typing. Their common base loads and saves files with encodings and byte-order marks and
// keeps the text in form files.
//
// A text that ends with a paragraph break has an empty last paragraph, which the views do not
// count: a list of strings of n items reads and writes as n paragraphs with a break after the
// last, the way a plain string list saves them.
#pragma once

#include "toolkit/rtl/Strings.h"

namespace vp {
using namespace tk;

class TVexapad;

class TVexapadStrings : public TStrings {
 public:
  explicit TVexapadStrings(TVexapad* AMemo) : Memo(AMemo) {}

  // Another view's editor: its text in wide form, style codes included. Any other list: its
  // text, character for character.
  void Assign(TPersistent* Source) override;
  void Clear() override;

  using TStrings::LoadFromStream;
  using TStrings::SaveToStream;
  using TStrings::SaveToFile;
  // The byte-order mark, else Encoding, else the system's (UTF-8) decides. UTF-16LE and UTF-8
  // load straight into the editor; any other encoding is converted first. Bad bytes become
  // U+FFFD. The editor's Encoding remembers the one used.
  void LoadFromStream(TStream* Stream, TEncoding* Encoding) override;
  // In Encoding (null: the system's), its mark first when WriteBOM is set. A character the
  // encoding cannot hold becomes "?" (one-byte forms keep U+0000..U+00FF as their byte).
  void SaveToStream(TStream* Stream, TEncoding* Encoding) override;
  // With the editor's Encoding.
  void SaveToStream(TStream* Stream) override;
  void SaveToFile(const UnicodeString& FileName) override;

  // "Strings": every paragraph, the last (possibly empty) one included.
  void DefineProperties(TFiler* Filer) override;

  TVexapad* Memo;

 protected:
  // The whole text, paragraphs joined by CR LF.
  UnicodeString GetTextStr() const override;
  void SetTextStr(const UnicodeString& Value) override;
  // The editor's update lock.
  void SetUpdateState(bool Updating) override;
};

class TVexaParaStrings : public TVexapadStrings {
 public:
  using TVexapadStrings::TVexapadStrings;

  Integer Add(const UnicodeString& S) override;
  // Index up to the count; at the count the string goes after the last one.
  void Insert(Integer Index, const UnicodeString& S) override;
  void Delete(Integer Index) override;

 protected:
  UnicodeString Get(Integer Index) const override;
  Integer GetCount() const override;
  // Beyond the last paragraph, empty paragraphs are appended first.
  void Put(Integer Index, const UnicodeString& S) override;
  TObject* GetObject(Integer Index) const override;
  void PutObject(Integer Index, TObject* AObject) override;
};

// Display lines: with word wrap a paragraph has several. Counting and reading format the text
// first, so that the count does not change while the list is walked; a write replaces the
// characters of one line and the paragraph is wrapped again, which may change the count.
class TVexaLinesStrings : public TVexapadStrings {
 public:
  using TVexapadStrings::TVexapadStrings;

  Integer Add(const UnicodeString& S) override;
  // Nothing beyond the count; at the count the string goes after the last line.
  void Insert(Integer Index, const UnicodeString& S) override;
  // Nothing beyond the last line; a line that ends its paragraph goes with its break.
  void Delete(Integer Index) override;

 protected:
  UnicodeString Get(Integer Index) const override;
  Integer GetCount() const override;
  // Nothing beyond the last line.
  void Put(Integer Index, const UnicodeString& S) override;
};

}  // namespace vp
