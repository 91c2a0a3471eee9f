// The start-stop key list: definitions of sections (comments, strings, directives) that run from
// a start key to a stop key, possibly over many paragraphs. Everything the section parser needs
// is prepared when a definition is added, so that parsing compares raw buffers only.
#pragma once

#include <deque>
#include <functional>

#include "core/KeywordList.h"

namespace vp {
using namespace tk;

enum TssOption : Byte { ssoParStop, ssoDelStop, ssoCollapsible };
using TssOptions = Set<TssOption, Byte>;

// Longest start or stop key: section codes keep a key length + 1 in a signed 16-bit field.
inline constexpr Integer MaxSectionKeyLength = 32766;
// Most definitions in one list: a section code names definition i as i - 32768 in a signed
// 16-bit field, where -1 means "no section", so the last usable index is 32766.
inline constexpr Integer MaxStartStopKeys = 32767;

inline constexpr const char* SSectionKeyTooLong = "Start or stop key too long";
inline constexpr const char* STooManySectionKeys = "Too many start-stop keys";

class EStartStopKeyError : public Exception {
  using Exception::Exception;
};

// One definition. The four check flags are valid only while the list's DelChecked is true.
struct StartStopInfo {
  TKeywordInfo Attributes;
  UnicodeString StartKey;  // as searched: upper-cased by the list's routine unless woMatchCase
  UnicodeString StopKey;   // as searched; empty when the section has no stop key
  SmallInt StartLen = 0;   // 0: the definition never starts a section
  SmallInt StopLen = 0;
  // Characters from a section start that belong to its start key, for re-checking after
  // edits: the longest start key, among this and the earlier definitions, that begins with
  // this one's.
  SmallInt StartCheckLen = 0;
  UnicodeString StartKeyStr;  // as supplied
  UnicodeString StopKeyStr;
  Integer Scope = 0;
  Integer Priority = 0;
  Integer Extra = 0;  // kept and streamed, never interpreted
  // The first earlier definition with the same options and translated start key, or -1: a
  // section of that one continues as a section of this one after its stop key.
  SmallInt Previous = -1;
  TssOptions ssOptions;
  bool StartRightCheck = false;
  bool StartLeftCheck = false;
  bool StopRightCheck = false;
  bool StopLeftCheck = false;
};
using pStartStopInfo = StartStopInfo*;

class TStartStopKeyList : public TPersistent {
 public:
  TStartStopKeyList() = default;
  ~TStartStopKeyList() override = default;

  // Form-file data: the property "Keys", stored when the list has a definition.
  void DefineProperties(TFiler* Filer) override;
  void ReadData(TReader* Reader);
  void WriteData(TWriter* Writer);

  // From another start-stop list: every definition with its scope, priority, extra value and
  // section options, translated with this list's UpperCaseType.
  void Assign(TPersistent* Source) override;

  void Clear();
  // Raises EStartStopKeyError, changing nothing, for a key longer than MaxSectionKeyLength or
  // when the list is full.
  Integer AddStartStopKey(const UnicodeString& StartKey, const UnicodeString& StopKey,
                          TWordOptions Options, TVexaFontStyles Style, Integer ContextNumber,
                          TCursor Cursor, TColor Backgnd, TColor Foregnd, bool EndAtPar);

  // Ini text: one "start|stop=options,style,context,cursor,backgnd,foregnd,ssoptions,scope,
  // priority," line per definition. Loading replaces the list (a null list just empties it); a
  // malformed number raises EConvertError and keeps the definitions of the lines before it.
  virtual void LoadFromIniStrings(TStrings* IniStrings);
  virtual void SaveToIniStrings(TStrings* IniStrings);

  // Sets the four check flags of every definition for the delimiter set IsDelimiter tests
  // (characters above 255 are tested as 255), then DelChecked.
  void CheckDelimiters(const std::function<bool(Byte C)>& IsDelimiter);

  Integer getCount() const { return Integer(fItems.size()); }
  // The definition at Index; addresses stay valid while the list only grows.
  pStartStopInfo GetPointer(Integer Index);
  const StartStopInfo* GetPointer(Integer Index) const;

  // The longest keys ever added (Clear does not lower them); a definition that ends at its
  // paragraph's end counts as a stop key of at least 2.
  SmallInt getLongestStartKey() const { return fLongestStartKey; }
  SmallInt getLongestStopKey() const { return fLongestStopKey; }
  bool getDelChecked() const { return fDelChecked; }
  void setDelChecked(bool Value) { fDelChecked = Value; }
  // Contains woMatchCase when every definition matches case, and woFirstParWord /
  // woFirstNonBlank when some definition uses them.
  TWordOptions getGlobalWordOptions() const { return fGWOpt; }
  TvpUpperCase getUpperCaseType() const { return fUpperCaseType; }
  // Translates the keys again with the new routine.
  void setUpperCaseType(TvpUpperCase Value);

 protected:
  // Adds the definition of one ini line: Keys is the text before the separator, Numbers stand
  // after it.
  virtual void LoadIniEntry(const UnicodeString& Keys, TIniNumberReader& Numbers);
  // Splits the keys of an ini line at the first "|" (no "|": no stop key).
  static void SplitIniKeys(const UnicodeString& Keys, UnicodeString& StartKey,
                           UnicodeString& StopKey);

 private:
  Integer add(const UnicodeString& StartKey, const UnicodeString& StopKey,
              const TKeywordInfo& Attributes, bool EndAtPar);
  void translate(StartStopInfo& Entry) const;
  // Previous and StartCheckLen of the entry at Index, from the entries before it.
  void link(std::size_t Index);

  std::deque<StartStopInfo> fItems;  // a deque never moves its elements when it grows
  TvpUpperCase fUpperCaseType = vpuAscii;
  TWordOptions fGWOpt;
  SmallInt fLongestStartKey = 0;
  SmallInt fLongestStopKey = 0;
  bool fDelChecked = false;
};

}  // namespace vp
