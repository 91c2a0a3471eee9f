/*
 * Holds the section definitions and prepares each one when it is added, so the parser can compare
 * keys directly. Adding by call, by copying, from form data or from ini text ends in add, which
 * checks the limits, translates the keys, updates the list-wide summaries and links the entry to
 * earlier ones. List order matters, because the links look only backwards and the parser tries
 * definitions from first to last. The delimiter flags are worked out separately: adding an entry
 * or changing the translation invalidates them, and CheckDelimiters must run before they are read.
 */
#include "core/StartStopKeyList.h"

#include "core/KeyListStorage.h"
#include "core/TextUtils.h"

namespace vp {

namespace {

// The last value of a current-version item: the section options in bits 0-3 and Extra above.
// Packed unsigned, so that no Extra overflows; unpacked with a sign-keeping shift.
Integer PackOptionsAndExtra(TssOptions Options, Integer Extra) {
  // Options 5 with Extra 3 pack to 3 * 16 + 5 = 53, and 53 >> 4 gives 3 back while 53 & 15 gives
  // 5. Extra -1 with no options packs to -16, which the signed shift turns back into -1.
  return Integer((Cardinal(Options.toInt()) & 0x0F) | (Cardinal(Extra) << 4));
}
Integer UnpackExtra(Integer Packed) { return Packed >> 4; }
TssOptions UnpackOptions(Integer Packed) { return TssOptions::fromInt(Byte(Packed & 0x0F)); }

// A string shorter than Prefix simply compares unequal, since compare cuts the range at the end of
// S.
bool StartsWith(const UnicodeString& S, const UnicodeString& Prefix) {
  return S.compare(0, Prefix.size(), Prefix) == 0;
}

}  // namespace

void TStartStopKeyList::Clear() {
  // woMatchCase stands for "all entries match case", which holds for an empty list; add takes it
  // away at the first entry that does not.
  fGWOpt = woMatchCase;
  fItems.clear();
}

pStartStopInfo TStartStopKeyList::GetPointer(Integer Index) {
  if (Index < 0 || Index >= getCount()) RaiseListIndexError();
  return &fItems[std::size_t(Index)];
}

const StartStopInfo* TStartStopKeyList::GetPointer(Integer Index) const {
  return const_cast<TStartStopKeyList*>(this)->GetPointer(Index);
}

void TStartStopKeyList::translate(StartStopInfo& Entry) const {
  // Starting from the supplied keys lets the translation be repeated with another routine;
  // upper-casing the previous result could not bring lost letters back.
  Entry.StartKey = Entry.StartKeyStr;
  Entry.StopKey = Entry.StopKeyStr;
  if (Entry.Attributes.Options.contains(woMatchCase)) return;
  UpperCaseInPlace(fUpperCaseType, Entry.StartKey);
  UpperCaseInPlace(fUpperCaseType, Entry.StopKey);
}

void TStartStopKeyList::link(std::size_t Index) {
  StartStopInfo& entry = fItems[Index];
  entry.Previous = -1;
  entry.StartCheckLen = entry.StartLen;
  for (std::size_t i = 0; i < Index; ++i) {
    const StartStopInfo& earlier = fItems[i];
    // The first match is kept: with the same key and options at 0, 1 and 2, both later entries get
    // Previous 0. FindStop takes the lowest entry that names the ended one, so 0 chains to 1 and
    // the chain ends there.
    if (entry.Previous < 0 && earlier.Attributes.Options == entry.Attributes.Options &&
        earlier.StartKey == entry.StartKey)
      entry.Previous = SmallInt(i);
    if (earlier.StartLen > entry.StartCheckLen && StartsWith(earlier.StartKey, entry.StartKey))
      entry.StartCheckLen = earlier.StartLen;
  }
}

Integer TStartStopKeyList::AddStartStopKey(const UnicodeString& StartKey,
                                           const UnicodeString& StopKey, TWordOptions Options,
                                           TVexaFontStyles Style, Integer ContextNumber,
                                           TCursor Cursor, TColor Backgnd, TColor Foregnd,
                                           bool EndAtPar) {
  return add(StartKey, StopKey, {Options, Style, ContextNumber, Cursor, Backgnd, Foregnd},
             EndAtPar);
}

Integer TStartStopKeyList::add(const UnicodeString& StartKey, const UnicodeString& StopKey,
                               const TKeywordInfo& Attributes, bool EndAtPar) {
  // Both limits are tested before anything is written, so a refused definition leaves the list as
  // it was, and the lengths and indexes narrowed to SmallInt below always fit.
  if (StartKey.size() > std::size_t(MaxSectionKeyLength) ||
      StopKey.size() > std::size_t(MaxSectionKeyLength))
    throw EStartStopKeyError(SSectionKeyTooLong);
  if (getCount() >= MaxStartStopKeys) throw EStartStopKeyError(STooManySectionKeys);

  StartStopInfo entry;
  entry.Attributes = Attributes;
  entry.StartKeyStr = StartKey;
  entry.StopKeyStr = StopKey;
  entry.StartLen = SmallInt(StartKey.size());
  entry.StopLen = SmallInt(StopKey.size());
  if (EndAtPar) entry.ssOptions = ssoParStop;
  translate(entry);

  // A list that was never cleared starts its summary here.
  if (fItems.empty()) fGWOpt = woMatchCase;
  TWordOptions options = Attributes.Options;
  // These two options gather up as soon as one entry has them, while woMatchCase below works the
  // other way and is lost with the first entry lacking it.
  fGWOpt += options * TWordOptions{woFirstParWord, woFirstNonBlank};
  if (!options.contains(woMatchCase)) fGWOpt -= woMatchCase;
  if (entry.StartLen > fLongestStartKey) fLongestStartKey = entry.StartLen;
  if (entry.StopLen > fLongestStopKey) fLongestStopKey = entry.StopLen;
  if (EndAtPar && fLongestStopKey < 2) fLongestStopKey = 2;

  fItems.push_back(std::move(entry));
  // Linking needs the entry in place and already translated, since it reads the entry by index and
  // compares translated start keys.
  link(fItems.size() - 1);
  fDelChecked = false;
  return getCount() - 1;
}

void TStartStopKeyList::setUpperCaseType(TvpUpperCase Value) {
  if (Value == fUpperCaseType) return;
  fUpperCaseType = Value;
  bool keysChanged = false;
  for (StartStopInfo& entry : fItems) {
    UnicodeString oldStart = entry.StartKey;
    translate(entry);
    // Only start keys are watched, because the links do not depend on stop keys.
    keysChanged = keysChanged || entry.StartKey != oldStart;
  }
  // The links compare translated start keys, so they follow the new translation.
  if (keysChanged)
    for (std::size_t i = 0; i < fItems.size(); ++i) link(i);
  // The flags were taken from the first and last translated characters, which may differ now.
  fDelChecked = false;
}

void TStartStopKeyList::CheckDelimiters(const std::function<bool(Byte C)>& IsDelimiter) {
  auto isDelimiter = [&](Char C) { return IsDelimiter(vpChar(C)); };
  for (StartStopInfo& e : fItems) {
    bool whole = e.Attributes.Options.contains(woWholeWordsOnly);
    bool start = whole && e.StartLen > 0;
    // A side needs checking only where the key's own outer character is not a delimiter. With "("
    // and "*" as delimiters, "(*" needs no check, while "begin" needs both. The length test comes
    // first so that front and back are not called on an empty key.
    e.StartLeftCheck = start && !isDelimiter(e.StartKey.front());
    e.StartRightCheck = start && !isDelimiter(e.StartKey.back());
    bool stop = whole && e.StopLen > 0;
    e.StopLeftCheck = stop && !isDelimiter(e.StopKey.front());
    e.StopRightCheck = stop && !isDelimiter(e.StopKey.back());
  }
  fDelChecked = true;
}

void TStartStopKeyList::Assign(TPersistent* Source) {
  // Without this test, Clear would empty the source before it is copied.
  if (Source == this) return;
  auto* source = dynamic_cast<TStartStopKeyList*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  Clear();
  for (const StartStopInfo& e : source->fItems) {
    // Only the supplied keys are passed on; lengths, translation and links are derived again for
    // this list.
    pStartStopInfo copy =
        GetPointer(add(e.StartKeyStr, e.StopKeyStr, e.Attributes, e.ssOptions.contains(ssoParStop)));
    copy->Scope = e.Scope;
    copy->Priority = e.Priority;
    copy->Extra = e.Extra;
    copy->ssOptions = e.ssOptions;
  }
}

// --- form-file data --------------------------------------------------------------------------

void TStartStopKeyList::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty(
      u"Keys", [this](TReader* Reader) { ReadData(Reader); },
      [this](TWriter* Writer) { WriteData(Writer); }, getCount() > 0);
}

void TStartStopKeyList::WriteData(TWriter* Writer) {
  Writer->WriteListBegin();
  for (const StartStopInfo& e : fItems) {
    Writer->WriteString(e.StartKeyStr);
    Writer->WriteString(e.StopKeyStr);
    WriteKeywordInfo(Writer, e.Attributes);
    // The same flag is also among the packed options below, but ReadData expects it here in each
    // version, so the order of these values must not change.
    Writer->WriteBoolean(e.ssOptions.contains(ssoParStop));
    Writer->WriteInteger(e.Scope);
    Writer->WriteInteger(e.Priority);
    Writer->WriteInteger(PackOptionsAndExtra(e.ssOptions, e.Extra));
  }
  Writer->WriteListEnd();
}

// Three versions: six integers and the end-at-paragraph flag; the same with scope and priority
// before the flag; the current one with the version mark and scope, priority and the packed
// options after it.
void TStartStopKeyList::ReadData(TReader* Reader) {
  Clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) {
    UnicodeString startKey = Reader->ReadString();
    UnicodeString stopKey = Reader->ReadString();
    TKeywordInfo a;
    Integer options = ReadKeywordInfo(Reader, a);
    bool extended = false;
    Integer scope = 0, priority = 0, packed = 0;
    // The oldest form has the Boolean flag here, so an integer can only be the scope of the second
    // form.
    if (NextIsInteger(Reader)) {
      scope = Reader->ReadInteger();
      priority = Reader->ReadInteger();
      extended = true;
    }
    bool endAtPar = Reader->ReadBoolean();
    if ((options & CurrentVersionMark) != 0) {
      scope = Reader->ReadInteger();
      priority = Reader->ReadInteger();
      packed = Reader->ReadInteger();
      extended = true;
    }
    pStartStopInfo e;
    try {
      e = GetPointer(add(startKey, stopKey, a, endAtPar));
    } catch (const EStartStopKeyError& error) {
      throw EReadError(error.Message());  // to the reader, overlong keys are bad data
    }
    if (extended) {
      e->Scope = scope;
      e->Priority = priority;
      e->Extra = UnpackExtra(packed);
      e->ssOptions = UnpackOptions(packed);
      // In the second form packed stays 0, so the assignment above has just wiped the option that
      // add set from the flag.
      if (endAtPar) e->ssOptions += ssoParStop;
    }
  }
  Reader->ReadListEnd();
  fDelChecked = false;
}

// --- ini text --------------------------------------------------------------------------------

void TStartStopKeyList::SaveToIniStrings(TStrings* IniStrings) {
  if (IniStrings == nullptr) return;
  // The lines are complete before the target is cleared.
  std::vector<UnicodeString> lines;
  lines.reserve(fItems.size());
  for (const StartStopInfo& e : fItems) {
    UnicodeString line = e.StartKeyStr + u'|' + e.StopKeyStr + u'=';
    AppendIniKeywordInfo(line, e.Attributes);
    for (Integer n : {Integer(e.ssOptions.toInt()), e.Scope, e.Priority}) AppendIniNumber(line, n);
    lines.push_back(std::move(line));
  }
  TStrings::TUpdateScope update(IniStrings);
  IniStrings->Clear();
  IniStrings->AddStrings(lines);
}

void TStartStopKeyList::LoadFromIniStrings(TStrings* IniStrings) {
  Clear();
  if (IniStrings == nullptr) return;
  for (const UnicodeString& line : IniStrings->ToStringArray()) {
    Integer separator = IniKeySeparator(line);
    // A line without a separator is skipped and loading goes on.
    if (separator < 0) continue;
    TIniNumberReader numbers(line, separator);
    LoadIniEntry(line.substr(0, std::size_t(separator)), numbers);
  }
}

void TStartStopKeyList::SplitIniKeys(const UnicodeString& Keys, UnicodeString& StartKey,
                                     UnicodeString& StopKey) {
  std::size_t bar = Keys.find(u'|');
  StartKey = Keys.substr(0, bar);
  // npos must be tested first, as npos + 1 wraps to 0 and would return the whole text as stop key.
  // "a|b|c" splits into "a" and "b|c".
  StopKey = bar == UnicodeString::npos ? UnicodeString() : Keys.substr(bar + 1);
}

void TStartStopKeyList::LoadIniEntry(const UnicodeString& Keys, TIniNumberReader& Numbers) {
  TKeywordInfo a = Numbers.NextKeywordInfo();
  // The reader hands out numbers in sequence, so the attributes must be taken first; the next
  // number holds the section options, with ssoParStop in bit 0.
  bool endAtPar = (Numbers.Next() & 1) != 0;
  UnicodeString startKey, stopKey;
  SplitIniKeys(Keys, startKey, stopKey);
  add(startKey, stopKey, a, endAtPar);
}

}  // namespace vp
