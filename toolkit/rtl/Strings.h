// String lists. TStrings is the abstract list of strings, each with an optional object
// reference; a derived class stores the strings its own way (a paragraph store, keyword records,
// a vector) by overriding a few virtual methods, and every other operation is built on those:
//
//   must override:  Get, GetCount, Insert, Delete, Clear
//   may override:   Put (default: delete, then insert with the old object),
//                   GetObject/PutObject (default: no objects), SetUpdateState,
//                   GetTextStr/SetTextStr, CompareStrings, GetCapacity/SetCapacity
//
// Index checks belong to the overrides (a view may give an out-of-range index a meaning); the
// helpers that combine several calls (Move, Exchange) check first, so that an index error
// raises EListError and changes nothing.
//
// A class that overrides one of an overloaded set (LoadFromStream, SaveToFile, ...) brings the
// others back into scope with `using TStrings::LoadFromStream;`.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "toolkit/rtl/Object.h"

namespace tk {

class TEncoding;
class TFiler;
class TReader;
class TStream;
class TWriter;

class TStrings : public TPersistent {
 public:
  TStrings() = default;
  ~TStrings() override = default;

  // --- the contract -----------------------------------------------------------------------
  virtual void Insert(Integer Index, const UnicodeString& S) = 0;
  virtual void Delete(Integer Index) = 0;
  virtual void Clear() = 0;
  // Both go through Insert (at the count); they return the index of the new string.
  virtual Integer Add(const UnicodeString& S);
  virtual Integer AddObject(const UnicodeString& S, TObject* AObject);

  // --- items ------------------------------------------------------------------------------
  Integer getCount() const { return GetCount(); }
  UnicodeString getStrings(Integer Index) const { return Get(Index); }
  void setStrings(Integer Index, const UnicodeString& S) { Put(Index, S); }
  TObject* getObjects(Integer Index) const { return GetObject(Index); }
  void setObjects(Integer Index, TObject* AObject) { PutObject(Index, AObject); }
  UnicodeString operator[](Integer Index) const { return Get(Index); }
  Integer getCapacity() const { return GetCapacity(); }
  void setCapacity(Integer NewCapacity) { SetCapacity(NewCapacity); }

  void InsertObject(Integer Index, const UnicodeString& S, TObject* AObject);
  void Append(const UnicodeString& S) { Add(S); }
  // Adds every string of Strings with its object (Strings may be this list).
  virtual void AddStrings(TStrings* Strings);
  void AddStrings(std::initializer_list<UnicodeString> Strings);
  void AddStrings(const std::vector<UnicodeString>& Strings);
  std::vector<UnicodeString> ToStringArray() const;

  // Another TStrings: its strings and objects replace this list's, and its separators and
  // file settings are taken over. Anything else: the persistent assignment.
  void Assign(TPersistent* Source) override;
  // Same strings in the same order (objects are not compared).
  virtual bool Equals(TStrings* Strings) const;

  virtual void Exchange(Integer Index1, Integer Index2);
  // Moves the string at CurIndex (with its object) so that it ends up at NewIndex.
  virtual void Move(Integer CurIndex, Integer NewIndex);

  // Searches compare with CompareStrings (case-insensitive unless a class says otherwise).
  virtual Integer IndexOf(const UnicodeString& S) const;
  virtual Integer IndexOfName(const UnicodeString& Name) const;
  virtual Integer IndexOfObject(TObject* AObject) const;

  // --- update bracket ---------------------------------------------------------------------
  // Counted: SetUpdateState(true) at the first BeginUpdate, SetUpdateState(false) at the last
  // EndUpdate. An EndUpdate without a BeginUpdate does nothing.
  void BeginUpdate();
  void EndUpdate();
  Integer getUpdateCount() const { return fUpdateCount; }

  // Holds an update bracket for a scope; the bracket is closed also when an exception leaves.
  class TUpdateScope {
   public:
    explicit TUpdateScope(TStrings* Strings);
    ~TUpdateScope() noexcept(false);
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

   private:
    TStrings* fStrings;
    int fExceptions;
  };

  // --- name=value access ------------------------------------------------------------------
  Char getNameValueSeparator() const { return fNameValueSeparator; }
  void setNameValueSeparator(Char C) { fNameValueSeparator = C; }
  // The text before the first separator; empty when the string has none.
  UnicodeString getNames(Integer Index) const;
  // The text after the first separator of the first string whose name is Name; empty if none.
  UnicodeString getValues(const UnicodeString& Name) const;
  // Replaces (or adds) Name=Value; an empty Value deletes the entry.
  void setValues(const UnicodeString& Name, const UnicodeString& Value);
  // The text after the first separator of string Index; empty when it has no separator.
  UnicodeString getValueFromIndex(Integer Index) const;
  void setValueFromIndex(Integer Index, const UnicodeString& Value);

  // --- whole text -------------------------------------------------------------------------
  // Every string followed by CR LF (the last one too, unless TrailingLineBreak is off).
  UnicodeString getText() const { return GetTextStr(); }
  // Splits at CR LF, LF and CR; a break at the very end does not start another string.
  void setText(const UnicodeString& Value) { SetTextStr(Value); }
  bool getTrailingLineBreak() const { return fTrailingLineBreak; }
  void setTrailingLineBreak(bool Value) { fTrailingLineBreak = Value; }

  // Delimited text: items separated by Delimiter; an item that holds the delimiter, the quote
  // character, a blank or a control character is quoted, with inner quotes doubled. Reading
  // also separates at blanks unless StrictDelimiter is set.
  Char getDelimiter() const { return fDelimiter; }
  void setDelimiter(Char C) { fDelimiter = C; }
  Char getQuoteChar() const { return fQuoteChar; }
  void setQuoteChar(Char C) { fQuoteChar = C; }
  bool getStrictDelimiter() const { return fStrictDelimiter; }
  void setStrictDelimiter(bool Value) { fStrictDelimiter = Value; }
  UnicodeString getDelimitedText() const;
  void setDelimitedText(const UnicodeString& Value);
  // Delimited text with "," and '"', not strict.
  UnicodeString getCommaText() const;
  void setCommaText(const UnicodeString& Value);

  // --- streams and files ------------------------------------------------------------------
  // Loading reads from the current position to the end. Without an encoding the byte-order
  // mark decides, else DefaultEncoding (UTF-8); a mark of the given encoding is skipped. The
  // encoding used is remembered (getEncoding) and the one-argument saves use it again.
  virtual void LoadFromStream(TStream* Stream);
  virtual void LoadFromStream(TStream* Stream, TEncoding* Encoding);
  virtual void LoadFromFile(const UnicodeString& FileName);
  virtual void LoadFromFile(const UnicodeString& FileName, TEncoding* Encoding);
  // Saving writes the text (getText) in the encoding (null: the remembered one, else
  // DefaultEncoding), preceded by its byte-order mark when WriteBOM is set.
  virtual void SaveToStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream, TEncoding* Encoding);
  virtual void SaveToFile(const UnicodeString& FileName);
  virtual void SaveToFile(const UnicodeString& FileName, TEncoding* Encoding);

  TEncoding* getEncoding() const { return fEncoding; }
  TEncoding* getDefaultEncoding() const;
  void setDefaultEncoding(TEncoding* Value) { fDefaultEncoding = Value; }
  bool getWriteBOM() const { return fWriteBOM; }
  void setWriteBOM(bool Value) { fWriteBOM = Value; }

  // Form files hold the lines as a "Strings" list of string values.
  void DefineProperties(TFiler* Filer) override;

 protected:
  virtual UnicodeString Get(Integer Index) const = 0;
  virtual Integer GetCount() const = 0;
  virtual TObject* GetObject(Integer Index) const;
  virtual void Put(Integer Index, const UnicodeString& S);
  virtual void PutObject(Integer Index, TObject* AObject);
  virtual void SetUpdateState(bool Updating);
  virtual UnicodeString GetTextStr() const;
  virtual void SetTextStr(const UnicodeString& Value);
  virtual Integer GetCapacity() const { return GetCount(); }
  virtual void SetCapacity(Integer NewCapacity) { (void)NewCapacity; }
  // 0 when equal, negative when S1 sorts first. The default ignores letter case.
  virtual Integer CompareStrings(const UnicodeString& S1, const UnicodeString& S2) const;

  void setEncodingUsed(TEncoding* Value) { fEncoding = Value; }
  // Raises EListError unless 0 <= Index < Count (the helpers' common check).
  void CheckIndex(Integer Index) const;

 private:
  // Position of the separator in S, or npos.
  std::size_t separatorPos(const UnicodeString& S) const;
  UnicodeString delimitedText(Char Delimiter, Char QuoteChar, bool Strict) const;
  void setDelimited(const UnicodeString& Value, Char Delimiter, Char QuoteChar, bool Strict);

  Integer fUpdateCount = 0;
  Char fNameValueSeparator = u'=';
  Char fDelimiter = u',';
  Char fQuoteChar = u'"';
  bool fStrictDelimiter = false;
  bool fTrailingLineBreak = true;
  bool fWriteBOM = true;
  TEncoding* fEncoding = nullptr;
  TEncoding* fDefaultEncoding = nullptr;
};

enum TDuplicates : std::uint8_t { dupIgnore, dupAccept, dupError };

class TStringList;
// Compares the strings at two indexes of List: negative, 0 or positive.
using TStringListSortCompare = std::function<Integer(TStringList* List, Integer Index1, Integer Index2)>;

inline constexpr const char* SSortedListError = "Operation not allowed on sorted list";
inline constexpr const char* SDuplicateString = "String list does not allow duplicates";

// A string list held in memory. When Sorted, strings are kept in CompareStrings order, Add
// finds their place (Duplicates says what an equal string does: dupIgnore returns the index of
// the one there, dupAccept goes after its equals, dupError raises EListError) and Find searches
// in logarithmic time; Insert, Put, Exchange and Move then raise EListError. With OwnsObjects the list deletes the objects of the strings it deletes
// (PutObject only replaces the reference, so an object can be taken out of the list).
class TStringList : public TStrings {
 public:
  TStringList() = default;
  explicit TStringList(bool OwnsObjects) : fOwnsObjects(OwnsObjects) {}
  ~TStringList() override;

  Integer Add(const UnicodeString& S) override;
  Integer AddObject(const UnicodeString& S, TObject* AObject) override;
  void Insert(Integer Index, const UnicodeString& S) override;
  void Delete(Integer Index) override;
  void Clear() override;
  void Exchange(Integer Index1, Integer Index2) override;
  void Move(Integer CurIndex, Integer NewIndex) override;
  Integer IndexOf(const UnicodeString& S) const override;

  // In a sorted list: true when S is present, Index its first occurrence; otherwise Index is
  // where S would be inserted. An unsorted list is searched from the start.
  virtual bool Find(const UnicodeString& S, Integer& Index) const;
  // Stable sorts; a comparison that is not a consistent order gives some order, never harm.
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& Compare);

  bool getSorted() const { return fSorted; }
  void setSorted(bool Value);
  TDuplicates getDuplicates() const { return fDuplicates; }
  void setDuplicates(TDuplicates Value) { fDuplicates = Value; }
  bool getCaseSensitive() const { return fCaseSensitive; }
  void setCaseSensitive(bool Value);
  bool getOwnsObjects() const { return fOwnsObjects; }
  void setOwnsObjects(bool Value) { fOwnsObjects = Value; }

  // Fired before and after every change made outside an update bracket, and when the bracket
  // opens and closes.
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  UnicodeString Get(Integer Index) const override;
  Integer GetCount() const override { return Integer(fItems.size()); }
  TObject* GetObject(Integer Index) const override;
  void Put(Integer Index, const UnicodeString& S) override;
  void PutObject(Integer Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  Integer GetCapacity() const override { return Integer(fItems.capacity()); }
  void SetCapacity(Integer NewCapacity) override;
  Integer CompareStrings(const UnicodeString& S1, const UnicodeString& S2) const override;

  virtual void Changed();
  virtual void Changing();
  virtual void InsertItem(Integer Index, const UnicodeString& S, TObject* AObject);

 private:
  struct Item {
    UnicodeString fString;
    TObject* fObject = nullptr;
  };
  void checkNotSorted() const;
  Integer addItem(const UnicodeString& S, TObject* AObject);

  std::vector<Item> fItems;
  TDuplicates fDuplicates = dupIgnore;
  bool fSorted = false;
  bool fCaseSensitive = false;
  bool fOwnsObjects = false;
};

}  // namespace tk
