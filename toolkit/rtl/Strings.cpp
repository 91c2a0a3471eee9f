/*
 * Keeps a list of strings, each with an optional object pointer, and converts it to and from line
 * text, delimited text, name=value entries, encoded streams and form files. The base class does
 * this through a few virtual item calls, so results depend on the overrides beneath. Loading goes
 * from stream bytes through decoding to SetTextStr, which clears the list and adds line by line;
 * saving starts from GetTextStr. The vector-backed class funnels additions through InsertItem and
 * reports changes through Changing and Changed. A counted update bracket holds those reports back
 * until the outermost bracket closes.
 */
#include "toolkit/rtl/Strings.h"

#include <exception>

#include "toolkit/rtl/Encoding.h"
#include "toolkit/rtl/Filer.h"
#include "toolkit/rtl/Stream.h"
#include "toolkit/rtl/UpperCase.h"

namespace tk {

// --- the contract's defaults -----------------------------------------------------------------

Integer TStrings::Add(const UnicodeString& S) {
  Integer index = GetCount();
  Insert(index, S);
  return index;
}

Integer TStrings::AddObject(const UnicodeString& S, TObject* AObject) {
  Integer index = Add(S);
  // Uses the index Add returned, not the old count, because an override of Add may place the
  // string elsewhere.
  PutObject(index, AObject);
  return index;
}

TObject* TStrings::GetObject(Integer Index) const {
  (void)Index;
  return nullptr;
}

void TStrings::Put(Integer Index, const UnicodeString& S) {
  // Fetched before Delete, which removes the entry and its object reference together.
  TObject* object = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, object);
}

void TStrings::PutObject(Integer Index, TObject* AObject) {
  (void)Index;
  (void)AObject;
}

void TStrings::SetUpdateState(bool Updating) { (void)Updating; }

Integer TStrings::CompareStrings(const UnicodeString& S1, const UnicodeString& S2) const {
  return AnsiCompareText(S1, S2);
}

void TStrings::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseListIndexError();
}

// --- items -----------------------------------------------------------------------------------

void TStrings::InsertObject(Integer Index, const UnicodeString& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::AddStrings(TStrings* Strings) {
  TUpdateScope update(this);
  Integer n = Strings->GetCount();  // fixed first: Strings may be this list
  for (Integer i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::AddStrings(std::initializer_list<UnicodeString> Strings) {
  TUpdateScope update(this);
  for (const UnicodeString& s : Strings) Add(s);
}

void TStrings::AddStrings(const std::vector<UnicodeString>& Strings) {
  TUpdateScope update(this);
  for (const UnicodeString& s : Strings) Add(s);
}

// Returns copies, so later changes to the list do not affect the result.
std::vector<UnicodeString> TStrings::ToStringArray() const {
  std::vector<UnicodeString> r;
  Integer n = GetCount();
  r.reserve(std::size_t(n));
  for (Integer i = 0; i < n; ++i) r.push_back(Get(i));
  return r;
}

void TStrings::Assign(TPersistent* Source) {
  // The cast also gives null for a null Source, so that case goes to the persistent assignment
  // too.
  auto* source = dynamic_cast<TStrings*>(Source);
  if (source == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  // Without this, Clear below would empty the very list that is about to be copied.
  if (source == this) return;
  TUpdateScope update(this);
  Clear();
  // The settings are copied field by field. fUpdateCount is left out, since it counts the brackets
  // open on this list, including the one just opened.
  fNameValueSeparator = source->fNameValueSeparator;
  fDelimiter = source->fDelimiter;
  fQuoteChar = source->fQuoteChar;
  fStrictDelimiter = source->fStrictDelimiter;
  fTrailingLineBreak = source->fTrailingLineBreak;
  fWriteBOM = source->fWriteBOM;
  fDefaultEncoding = source->fDefaultEncoding;
  fEncoding = source->fEncoding;
  AddStrings(source);
}

// Compares with the string operator, not CompareStrings: "A" and "a" differ here even where
// IndexOf would treat them as equal.
bool TStrings::Equals(TStrings* Strings) const {
  if (Strings == nullptr) return false;
  Integer n = GetCount();
  if (n != Strings->GetCount()) return false;
  for (Integer i = 0; i < n; ++i) {
    if (Get(i) != Strings->Get(i)) return false;
  }
  return true;
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  if (Index1 == Index2) return;
  TUpdateScope update(this);
  // The first string and object are saved before Put overwrites them. Put leaves the count
  // unchanged, so Index2 still names the same entry afterwards.
  UnicodeString s1 = Get(Index1);
  TObject* o1 = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s1);
  PutObject(Index2, o1);
}

void TStrings::Move(Integer CurIndex, Integer NewIndex) {
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  TUpdateScope update(this);
  UnicodeString s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  Delete(CurIndex);
  // NewIndex is applied after the removal, which makes it the final position. Moving 0 to 2 in a,
  // b, c, d gives b, c, d and then b, c, a, d.
  InsertObject(NewIndex, s, o);
}

Integer TStrings::IndexOf(const UnicodeString& S) const {
  Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) {
    if (CompareStrings(Get(i), S) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfName(const UnicodeString& Name) const {
  Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) {
    UnicodeString s = Get(i);
    std::size_t p = separatorPos(s);
    // Strings without a separator have no name and are passed over, even when the whole string
    // equals Name.
    if (p != UnicodeString::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) const {
  Integer n = GetCount();
  for (Integer i = 0; i < n; ++i) {
    if (GetObject(i) == AObject) return i;
  }
  return -1;
}

// --- update bracket --------------------------------------------------------------------------

void TStrings::BeginUpdate() {
  // Called while the count is still 0, because TStringList::Changing fires its event only at a
  // count of 0.
  if (fUpdateCount == 0) SetUpdateState(true);
  ++fUpdateCount;
}

void TStrings::EndUpdate() {
  if (fUpdateCount == 0) return;
  // The count drops first, so that Changed, reached through SetUpdateState(false), sees 0 and
  // fires.
  if (--fUpdateCount == 0) SetUpdateState(false);
}

// Records how many exceptions are in flight now. The destructor compares against this number
// instead of testing for nonzero, so a scope opened during someone else's unwinding still counts
// as leaving normally.
TStrings::TUpdateScope::TUpdateScope(TStrings* Strings)
    : fStrings(Strings), fExceptions(std::uncaught_exceptions()) {
  fStrings->BeginUpdate();
}

TStrings::TUpdateScope::~TUpdateScope() noexcept(false) {
  if (std::uncaught_exceptions() > fExceptions) {
    // Unwinding already: the first error is the one to report.
    try {
      fStrings->EndUpdate();
    } catch (...) {
    }
  } else {
    // On a normal exit an error from EndUpdate, such as one thrown by a change handler, goes on to
    // the caller; this is why the destructor is noexcept(false).
    fStrings->EndUpdate();
  }
}

// --- name=value ------------------------------------------------------------------------------

std::size_t TStrings::separatorPos(const UnicodeString& S) const { return S.find(fNameValueSeparator); }

UnicodeString TStrings::getNames(Integer Index) const {
  UnicodeString s = Get(Index);
  std::size_t p = separatorPos(s);
  return p == UnicodeString::npos ? UnicodeString() : s.substr(0, p);
}

UnicodeString TStrings::getValues(const UnicodeString& Name) const {
  Integer i = IndexOfName(Name);
  return i < 0 ? UnicodeString() : getValueFromIndex(i);
}

void TStrings::setValues(const UnicodeString& Name, const UnicodeString& Value) {
  Integer i = IndexOfName(Name);
  if (Value.empty()) {
    // An empty Value for a name that is not in the list changes nothing.
    if (i >= 0) Delete(i);
    return;
  }
  UnicodeString line = Name + fNameValueSeparator + Value;
  if (i < 0) {
    Add(line);
  } else {
    // Put replaces the text and keeps the entry's object. A sorted TStringList refuses it with
    // EListError, although the Add branch above works there.
    Put(i, line);
  }
}

UnicodeString TStrings::getValueFromIndex(Integer Index) const {
  UnicodeString s = Get(Index);
  std::size_t p = separatorPos(s);
  // Splits at the first separator only, so "a=b=c" gives "b=c". With the separator last, p + 1
  // equals the length and the result is empty.
  return p == UnicodeString::npos ? UnicodeString() : s.substr(p + 1);
}

void TStrings::setValueFromIndex(Integer Index, const UnicodeString& Value) {
  if (Value.empty()) {
    Delete(Index);
    return;
  }
  Put(Index, getNames(Index) + fNameValueSeparator + Value);
}

// --- whole text ------------------------------------------------------------------------------

UnicodeString TStrings::GetTextStr() const {
  Integer n = GetCount();
  // Each string is fetched once and kept, so the exact length can be reserved before joining
  // without calling Get twice.
  std::vector<UnicodeString> lines;
  lines.reserve(std::size_t(n));
  std::size_t total = 0;
  for (Integer i = 0; i < n; ++i) {
    lines.push_back(Get(i));
    total += lines.back().size() + 2;
  }
  UnicodeString text;
  text.reserve(total);
  for (Integer i = 0; i < n; ++i) {
    text += lines[std::size_t(i)];
    // The strings a and b give "a", CR LF, "b", CR LF; with fTrailingLineBreak off, the last CR LF
    // is left out.
    if (fTrailingLineBreak || i + 1 < n) text += u"\r\n";
  }
  return text;
}

namespace {
// Calls add(begin, end) for each line of text; a break at the very end starts no line.
template <class Add>
void splitLines(const UnicodeString& text, Add add) {
  // For "a", CR LF, CR LF, "b" the ranges are 0-1, 3-3 and 5-6, so the blank line comes out as an
  // empty range. A CR directly followed by LF is stepped over as one break. Text without a final
  // break ends the loop with start at n + 1.
  std::size_t start = 0, n = text.size();
  while (start < n) {
    std::size_t end = start;
    while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
    add(start, end);
    if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
}
}  // namespace

void TStrings::SetTextStr(const UnicodeString& Value) {
  TUpdateScope update(this);
  Clear();
  splitLines(Value, [&](std::size_t b, std::size_t e) { Add(Value.substr(b, e - b)); });
}

UnicodeString TStrings::delimitedText(Char Delimiter, Char QuoteChar, bool Strict) const {
  Integer n = GetCount();
  // Without the quotes this list would give an empty text, which reads back as no items at all.
  // Two empty items need no such help: they give a lone delimiter, which reads back as two.
  if (n == 1 && Get(0).empty()) return UnicodeString(2, QuoteChar);  // one empty item stays visible
  UnicodeString r;
  for (Integer i = 0; i < n; ++i) {
    if (i > 0) r += Delimiter;
    UnicodeString s = Get(i);
    bool quote = false;
    for (Char c : s) {
      if (c == Delimiter || c == QuoteChar || (!Strict && c <= u' ')) {
        quote = true;
        break;
      }
    }
    if (!quote) {
      r += s;
      continue;
    }
    // The item a"b is written as "a""b" when the quote character is a double quote; setDelimited
    // turns the doubled quote back into one.
    r += QuoteChar;
    for (Char c : s) {
      if (c == QuoteChar) r += QuoteChar;
      r += c;
    }
    r += QuoteChar;
  }
  return r;
}

void TStrings::setDelimited(const UnicodeString& Value, Char Delimiter, Char QuoteChar, bool Strict) {
  TUpdateScope update(this);
  Clear();
  const std::size_t n = Value.size();
  // Blanks are the characters 1 to 32. A zero character is not skipped as a blank, though
  // delimitedText does quote an item that holds one when not strict.
  auto isBlank = [Strict](Char c) { return !Strict && c > 0 && c <= u' '; };
  std::size_t i = 0;
  while (i < n && isBlank(Value[i])) ++i;
  while (i < n) {
    UnicodeString item;
    if (Value[i] == QuoteChar) {
      ++i;
      // A doubled quote adds one quote character, a single one ends the item. If the closing quote
      // is absent, the item runs to the end of Value.
      while (i < n) {
        if (Value[i] == QuoteChar) {
          if (i + 1 < n && Value[i + 1] == QuoteChar) {
            item += QuoteChar;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += Value[i++];
      }
    } else {
      while (i < n && Value[i] != Delimiter && !isBlank(Value[i])) item += Value[i++];
    }
    // Reached for empty items as well: "a,,b" gives a, an empty string and b. No delimiter is
    // required before the next round, so "a b" read without Strict gives two items.
    Add(item);
    while (i < n && isBlank(Value[i])) ++i;
    if (i < n && Value[i] == Delimiter) {
      ++i;
      while (i < n && isBlank(Value[i])) ++i;
      if (i == n) Add(UnicodeString());  // a delimiter at the end leaves an empty last item
    }
  }
}

UnicodeString TStrings::getDelimitedText() const { return delimitedText(fDelimiter, fQuoteChar, fStrictDelimiter); }
void TStrings::setDelimitedText(const UnicodeString& Value) {
  setDelimited(Value, fDelimiter, fQuoteChar, fStrictDelimiter);
}
// Uses fixed characters, so the list's own delimiter, quote and strict settings have no effect on
// comma text.
UnicodeString TStrings::getCommaText() const { return delimitedText(u',', u'"', false); }
void TStrings::setCommaText(const UnicodeString& Value) { setDelimited(Value, u',', u'"', false); }

// --- streams and files -----------------------------------------------------------------------

TEncoding* TStrings::getDefaultEncoding() const {
  return fDefaultEncoding != nullptr ? fDefaultEncoding : TEncoding::Default();
}

void TStrings::LoadFromStream(TStream* Stream) { LoadFromStream(Stream, nullptr); }

void TStrings::LoadFromStream(TStream* Stream, TEncoding* Encoding) {
  Int64 size = Stream->getSize() - Stream->getPosition();
  // A position beyond the end gives a negative size, which is treated as nothing to read.
  TBytes bytes(std::size_t(size > 0 ? size : 0));
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), Int64(bytes.size()));
  // Encoding may be null up to here. The next line depends on this call having set it, and on mark
  // being the number of leading bytes to skip.
  Integer mark = TEncoding::GetBufferEncoding(bytes, Encoding, getDefaultEncoding());
  UnicodeString text = Encoding->GetString(bytes.data() + mark, bytes.size() - std::size_t(mark));
  // By now the bytes are read and decoded, so a failure in either leaves the old strings and the
  // remembered encoding as they were.
  fEncoding = Encoding;
  SetTextStr(text);
}

void TStrings::LoadFromFile(const UnicodeString& FileName) { LoadFromFile(FileName, nullptr); }

void TStrings::LoadFromFile(const UnicodeString& FileName, TEncoding* Encoding) {
  TFileStream stream(FileName, fmOpenRead);
  LoadFromStream(&stream, Encoding);
}

void TStrings::SaveToStream(TStream* Stream) { SaveToStream(Stream, fEncoding); }

void TStrings::SaveToStream(TStream* Stream, TEncoding* Encoding) {
  // The fallback is local: saving does not change the encoding remembered in fEncoding.
  if (Encoding == nullptr) Encoding = getDefaultEncoding();
  TBytes bytes;
  if (fWriteBOM) bytes = Encoding->GetPreamble();
  UnicodeString text = GetTextStr();
  // The byte-order mark is already in bytes, so this relies on Encode appending to the buffer and
  // not replacing it.
  Encoding->Encode(text.data(), text.size(), bytes);
  if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

void TStrings::SaveToFile(const UnicodeString& FileName) { SaveToFile(FileName, fEncoding); }

void TStrings::SaveToFile(const UnicodeString& FileName, TEncoding* Encoding) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream, Encoding);
  // Closed explicitly so that a failed final flush raises out of SaveToFile; left to the
  // destructor, the error would go unreported.
  stream.Close();
}

// --- TStringList -----------------------------------------------------------------------------

TStringList::~TStringList() {
  if (fOwnsObjects) {
    for (Item& item : fItems) delete item.fObject;
  }
}

// Silent inside a bracket. SetUpdateState calls it once the count is back at 0, so closing the
// outermost bracket fires OnChange once, even if nothing was altered.
void TStringList::Changed() {
  if (getUpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (getUpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) {
    Changing();
  } else {
    Changed();
  }
}

void TStringList::checkNotSorted() const {
  if (fSorted) throw EListError(SSortedListError);
}

UnicodeString TStringList::Get(Integer Index) const {
  CheckIndex(Index);
  return fItems[std::size_t(Index)].fString;
}

TObject* TStringList::GetObject(Integer Index) const {
  CheckIndex(Index);
  return fItems[std::size_t(Index)].fObject;
}

void TStringList::Put(Integer Index, const UnicodeString& S) {
  // Both checks come before Changing, so a refused call fires no event and leaves the item alone.
  checkNotSorted();
  CheckIndex(Index);
  Changing();
  fItems[std::size_t(Index)].fString = S;
  Changed();
}

// Allowed on a sorted list, since the order depends on the strings alone.
void TStringList::PutObject(Integer Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  fItems[std::size_t(Index)].fObject = AObject;
  Changed();
}

void TStringList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < GetCount()) RaiseListIndexError();
  // Reserving can only grow the vector: a value between the count and the current capacity has no
  // effect.
  fItems.reserve(std::size_t(NewCapacity));
}

Integer TStringList::CompareStrings(const UnicodeString& S1, const UnicodeString& S2) const {
  return fCaseSensitive ? CompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

// Does not check Index; callers must pass 0 to the count, and in a sorted list the place that
// keeps the order.
void TStringList::InsertItem(Integer Index, const UnicodeString& S, TObject* AObject) {
  Changing();
  fItems.insert(fItems.begin() + Index, Item{S, AObject});
  Changed();
}

Integer TStringList::addItem(const UnicodeString& S, TObject* AObject) {
  Integer index = GetCount();
  // In a sorted list Find sets index to the insertion place even when it returns false; unsorted,
  // index stays at the count and duplicates are not looked for. Adding b to a, b, b, c with
  // dupAccept finds 1, steps past the equals and inserts at 3.
  if (fSorted && Find(S, index)) {
    // AObject is not stored in this case; the entry already there keeps its own object.
    if (fDuplicates == dupIgnore) return index;
    if (fDuplicates == dupError) throw EListError(SDuplicateString);
    // After its equals, so that equal strings stay in the order they came, as Sort keeps them.
    while (index < GetCount() && CompareStrings(fItems[std::size_t(index)].fString, S) == 0) ++index;
  }
  InsertItem(index, S, AObject);
  return index;
}

Integer TStringList::Add(const UnicodeString& S) { return addItem(S, nullptr); }

// Direct, so that the object arrives with the string (one change, and no Put on a sorted list).
Integer TStringList::AddObject(const UnicodeString& S, TObject* AObject) { return addItem(S, AObject); }

void TStringList::Insert(Integer Index, const UnicodeString& S) {
  checkNotSorted();
  // Index may equal the count, which appends.
  if (Index < 0 || Index > GetCount()) RaiseListIndexError();
  InsertItem(Index, S, nullptr);
}

void TStringList::Delete(Integer Index) {
  CheckIndex(Index);
  Changing();
  TObject* object = fItems[std::size_t(Index)].fObject;
  fItems.erase(fItems.begin() + Index);
  if (fOwnsObjects) delete object;  // after removal: its destructor sees a consistent list
  Changed();
}

void TStringList::Clear() {
  if (fItems.empty()) return;
  Changing();
  // Swapping the items out first means the list is already empty when the destructors of owned
  // objects run.
  std::vector<Item> old;
  old.swap(fItems);
  if (fOwnsObjects) {
    for (Item& item : old) delete item.fObject;
  }
  Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
  checkNotSorted();
  CheckIndex(Index1);
  CheckIndex(Index2);
  if (Index1 == Index2) return;
  Changing();
  // Swaps string and object together, so ownership is undisturbed and one pair of events covers
  // the change.
  std::swap(fItems[std::size_t(Index1)], fItems[std::size_t(Index2)]);
  Changed();
}

void TStringList::Move(Integer CurIndex, Integer NewIndex) {
  checkNotSorted();
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  Changing();
  // Works on the vector instead of using Delete as the base version does, because Delete would
  // destroy an owned object that is only changing places.
  Item item = std::move(fItems[std::size_t(CurIndex)]);
  fItems.erase(fItems.begin() + CurIndex);
  fItems.insert(fItems.begin() + NewIndex, std::move(item));
  Changed();
}

bool TStringList::Find(const UnicodeString& S, Integer& Index) const {
  // Not sorted: a linear search whose failure leaves Index at the count, the place where Add would
  // append.
  if (!fSorted) {
    Integer n = GetCount();
    for (Integer i = 0; i < n; ++i) {
      if (CompareStrings(fItems[std::size_t(i)].fString, S) == 0) {
        Index = i;
        return true;
      }
    }
    Index = n;
    return false;
  }
  // Lower bound: the first string not below S.
  Integer lo = 0, hi = GetCount();
  // Strings before lo are below S, those from hi on are not. Searching c in a, c, c, e narrows 0-4
  // to 0-2, 0-1 and 1-1, giving the first c at index 1. Searching d ends at 3 and returns false.
  while (lo < hi) {
    Integer mid = lo + (hi - lo) / 2;
    if (CompareStrings(fItems[std::size_t(mid)].fString, S) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  Index = lo;
  return lo < GetCount() && CompareStrings(fItems[std::size_t(lo)].fString, S) == 0;
}

Integer TStringList::IndexOf(const UnicodeString& S) const {
  if (!fSorted) return TStrings::IndexOf(S);
  Integer index = -1;
  return Find(S, index) ? index : -1;
}

void TStringList::setSorted(bool Value) {
  if (Value == fSorted) return;
  // Must run before fSorted is set, because CustomSort returns at once on a sorted list. Equal
  // strings already present stay, whatever fDuplicates says.
  if (Value) Sort();
  fSorted = Value;
}

void TStringList::setCaseSensitive(bool Value) {
  if (Value == fCaseSensitive) return;
  // Set before sorting, since CompareStrings reads it and the new order has to follow the new
  // rule.
  fCaseSensitive = Value;
  if (fSorted) {
    fSorted = false;  // so that Sort runs
    Sort();
    fSorted = true;
  }
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, Integer a, Integer b) {
    return list->CompareStrings(list->fItems[std::size_t(a)].fString, list->fItems[std::size_t(b)].fString);
  });
}

// A bottom-up merge sort of the indexes: stable, and safe with any comparison, since it only
// ever asks about two indexes of the unchanged list.
void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  // A list marked sorted is left alone, as another order would break the binary search in Find.
  if (fSorted || fItems.size() < 2) return;
  const std::size_t n = fItems.size();
  std::vector<Integer> order(n), scratch(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = Integer(i);
  // Each pass merges neighbouring sorted runs of width indexes into runs twice as long. Five items
  // take three passes, with widths 1, 2 and 4.
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      // Both ends are clamped to n. With five items and width 2, the run at 4 gets mid and hi of
      // 5, so it has no partner and is simply copied.
      std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) {
        // The right run wins only when strictly smaller; on a tie the left index goes first, which
        // is what keeps the sort stable.
        scratch[out++] = Compare(this, order[b], order[a]) < 0 ? order[b++] : order[a++];
      }
      while (a < mid) scratch[out++] = order[a++];
      while (b < hi) scratch[out++] = order[b++];
    }
    order.swap(scratch);
  }
  // Comparing is finished before the first event and the first move, so an exception from Compare
  // leaves the list untouched.
  Changing();
  std::vector<Item> sorted;
  sorted.reserve(n);
  // Each index occurs once in order, so each item is moved exactly once. Order 2, 0, 1 turns b, c,
  // a into a, b, c.
  for (Integer i : order) sorted.push_back(std::move(fItems[std::size_t(i)]));
  fItems.swap(sorted);
  Changed();
}

// --- form files ------------------------------------------------------------------------------

void TStrings::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty(
      u"Strings",
      [this](TReader* Reader) {
        // The bracket makes the whole load count as one change, and strings already in the list
        // are replaced, not added to.
        TUpdateScope scope(this);
        Clear();
        Reader->ReadListBegin();
        while (!Reader->EndOfList()) Add(Reader->ReadString());
        Reader->ReadListEnd();
      },
      [this](TWriter* Writer) {
        // Writes the strings alone; their objects are not part of the form file.
        Writer->WriteListBegin();
        for (Integer i = 0; i < getCount(); ++i) Writer->WriteString(Get(i));
        Writer->WriteListEnd();
      },
      getCount() > 0);
}

}  // namespace tk
