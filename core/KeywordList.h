// The keyword list: a string list of the words the highlighting engine colours, each with its
// attributes, plus the data the matcher derives from them (upper-case forms, lengths, the
// longest keyword and a summary of the options).
#pragma once

#include "core/KeywordInfo.h"
#include "core/UpperCaseMode.h"
#include "toolkit/rtl/Filer.h"
#include "toolkit/rtl/List.h"
#include "toolkit/rtl/Strings.h"

namespace vp {
using namespace tk;

class TIniNumberReader;

// What the list keeps per keyword. KeywordTrans and KeyLen are derived: valid outside an update
// bracket only.
struct TKeyInfoLen {
  TKeywordInfo BasicPart;
  UnicodeString KeywordOrg;    // as supplied: the list's string
  UnicodeString KeywordTrans;  // what the matcher searches for
  Integer KeyLen = 0;
  Integer Scope = 0;
  Integer Priority = 0;
  Integer Extra = 0;  // kept and streamed, never interpreted
};
using pKeyInfoLen = TKeyInfoLen*;

class TKeywordList : public TStrings {
 public:
  TKeywordList() = default;
  ~TKeywordList() override;

  // Form-file data: the property "Strings", stored when the list has a keyword.
  void DefineProperties(TFiler* Filer) override;
  void ReadData(TReader* Reader);
  void WriteData(TWriter* Writer);

  // From another keyword list: a full copy of its records (this list's UpperCaseType and
  // ResetKeywords stay). Any other source: its strings, with default attributes.
  void Assign(TPersistent* Source) override;

  void Clear() override;
  void Delete(Integer Index) override;
  // A keyword with default attributes: no options or style, context 0, no colours.
  void Insert(Integer Index, const UnicodeString& S) override;
  Integer AddKeyWord(const UnicodeString& KeyWord, TWordOptions Options, TVexaFontStyles Style,
                     Integer ContextNumber, TCursor Cursor, TColor Backgnd, TColor Foregnd);

  // Ini text: one "keyword=options,style,context,cursor,backgnd,foregnd,scope,priority," line
  // per keyword. Loading replaces the list; a malformed number raises EConvertError and keeps
  // the keywords of the lines before it.
  virtual void LoadFromIniStrings(TStrings* IniStrings);
  virtual void SaveToIniStrings(TStrings* IniStrings);

  // The records themselves (writable in place; the list owns them).
  const TList<TKeyInfoLen>& getKeyList() const { return fKeyList; }
  // Writing the attributes also resets Scope, Priority and Extra.
  TKeywordInfo getKeyInfos(Integer Index) const { return record(Index)->BasicPart; }
  void setKeyInfos(Integer Index, const TKeywordInfo& Info);
  // Writing the text keeps the attributes (unlike setStrings, which re-inserts the keyword).
  UnicodeString getKeywords(Integer Index) const { return record(Index)->KeywordOrg; }
  void setKeywords(Integer Index, const UnicodeString& S);

  TvpUpperCase getUpperCaseType() const { return fUpperCaseType; }
  void setUpperCaseType(TvpUpperCase Value);
  // Contains woMatchCase when every keyword matches case, and woFirstParWord/woFirstNonBlank
  // when some keyword uses them.
  TWordOptions getGlobalWordOptions() const { return fGWOptions; }
  bool getResetKeywords() const { return fResetKeywords; }
  void setResetKeywords(bool Value) { fResetKeywords = Value; }
  Integer getLongestKeyword() const { return fLongestKeyword; }

 protected:
  UnicodeString Get(Integer Index) const override { return record(Index)->KeywordOrg; }
  Integer GetCount() const override { return fKeyList.getCount(); }
  void SetUpdateState(bool Updating) override;

  // Adds the keyword of one ini line; Numbers stand after its separator.
  virtual void LoadIniEntry(const UnicodeString& KeyWord, TIniNumberReader& Numbers);
  // Appends a record and returns its index; derived data follows unless an update is open.
  Integer AddRecord(const TKeyInfoLen& Record);
  pKeyInfoLen record(Integer Index) const { return fKeyList.getItems(Index); }
  // Recomputes the derived data now, or at the end of the open update bracket.
  void Changed();
  void RecomputeDerived();

  Integer fLongestKeyword = 0;

 private:
  void insertRecord(Integer Index, const TKeyInfoLen& Record);
  void disposeAll();

  TList<TKeyInfoLen> fKeyList;  // owns its records
  TWordOptions fGWOptions;
  bool fUpdating = false;
  TvpUpperCase fUpperCaseType = vpuAscii;
  bool fResetKeywords = false;
};

}  // namespace vp
