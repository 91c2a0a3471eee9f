/*
 * Checks the string list classes in two layers. MinimalStrings supplies just the storage
 * operations, so tests on it exercise the shared TStrings helpers for names and values, text,
 * delimiters, updates and streams; TStringList tests then cover what it adds, such as sorting,
 * duplicates, events and object ownership. Results are mostly compared as whole arrays through
 * Items, so lost or reordered strings show up. The last tests send a list through the property
 * writer and reader, which needs the stream rewound in between.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "toolkit/Toolkit.h"

using namespace tk;

namespace {

// Overrides only what a string list must, so every helper below runs on the virtual contract.
class MinimalStrings : public TStrings {
 public:
  std::vector<std::pair<UnicodeString, TObject*>> items;
  int inserts = 0;

  void Insert(Integer Index, const UnicodeString& S) override {
    // An index equal to the count is allowed and appends; Delete and the accessors accept only
    // existing positions.
    if (Index < 0 || Index > GetCount()) RaiseListIndexError();
    // The object slot starts empty, so AddObject and InsertObject have to attach the object
    // through PutObject afterwards.
    items.insert(items.begin() + Index, {S, nullptr});
    ++inserts;
  }
  void Delete(Integer Index) override {
    CheckIndex(Index);
    items.erase(items.begin() + Index);
  }
  void Clear() override { items.clear(); }

 protected:
  UnicodeString Get(Integer Index) const override {
    CheckIndex(Index);
    return items[std::size_t(Index)].first;
  }
  Integer GetCount() const override { return Integer(items.size()); }
  TObject* GetObject(Integer Index) const override {
    CheckIndex(Index);
    return items[std::size_t(Index)].second;
  }
  void PutObject(Integer Index, TObject* AObject) override {
    CheckIndex(Index);
    items[std::size_t(Index)].second = AObject;
  }
};

// Records the update bracket's calls.
class BracketStrings : public MinimalStrings {
 public:
  std::vector<bool> states;

 protected:
  // Keeps the sequence of calls, so tests can tell one outer bracket from several small ones.
  void SetUpdateState(bool Updating) override { states.push_back(Updating); }
};

// Counts destructions, to see which list deletes which object.
struct Tracked : TObject {
  explicit Tracked(int* deaths) : fDeaths(deaths) {}
  // The counter lives outside the object, so it can still be read after the object is gone.
  ~Tracked() override { ++*fDeaths; }
  int* fDeaths;
};

std::vector<UnicodeString> Items(const TStrings& s) { return s.ToStringArray(); }

// Made-up addresses used purely for pointer comparison. They must not be dereferenced or put into
// a list that owns its objects.
TObject* const kA = reinterpret_cast<TObject*>(0x10);
TObject* const kB = reinterpret_cast<TObject*>(0x20);

TEST(StringsTest, HelpersWorkThroughTheMinimalContract) {
  MinimalStrings s;
  EXPECT_EQ(s.Add(u"one"), 0);
  EXPECT_EQ(s.AddObject(u"two", kA), 1);
  s.Append(u"three");
  // Inserting in front shifts the later entries together with their objects, so kA moves from
  // index 1 to 2.
  s.InsertObject(0, u"zero", kB);
  EXPECT_EQ(s.inserts, 4);  // Add, AddObject and Append all went through Insert
  EXPECT_EQ(Items(s), (std::vector<UnicodeString>{u"zero", u"one", u"two", u"three"}));
  EXPECT_EQ(s.getCount(), 4);
  EXPECT_EQ(s.getObjects(2), kA);
  EXPECT_EQ(s.IndexOfObject(kB), 0);
  EXPECT_EQ(s.IndexOf(u"TWO"), 2);  // case-insensitive by default
  EXPECT_EQ(s.IndexOf(u"four"), -1);

  // Put defaults to delete-then-insert and keeps the object.
  s.setStrings(2, u"deux");
  EXPECT_EQ(s.getStrings(2), u"deux");
  EXPECT_EQ(s.getObjects(2), kA);

  s.Exchange(0, 2);
  EXPECT_EQ(Items(s), (std::vector<UnicodeString>{u"deux", u"one", u"zero", u"three"}));
  EXPECT_EQ(s.getObjects(0), kA);
  EXPECT_EQ(s.getObjects(2), kB);
  // The target is the final index once the string has been taken out: moving 0 to 3 puts "deux"
  // last and shifts the other three down by one. The object has to travel with it.
  s.Move(0, 3);
  EXPECT_EQ(Items(s), (std::vector<UnicodeString>{u"one", u"zero", u"three", u"deux"}));
  EXPECT_EQ(s.getObjects(3), kA);
  s.Move(3, 0);
  EXPECT_EQ(s.getStrings(0), u"deux");
  EXPECT_EQ(s.getObjects(0), kA);
}

TEST(StringsTest, IndexErrorsRaiseAndChangeNothing) {
  MinimalStrings m;
  TStringList l;
  // Runs the same checks on the bare contract and on the real list, since the two may implement
  // these operations differently.
  for (TStrings* s : std::initializer_list<TStrings*>{&m, &l}) {
    s->AddStrings({u"a", u"b", u"c"});
    const auto before = Items(*s);
    // Index 0 is valid and 3 is not. Both must be checked before anything is removed, or the
    // failed move would lose "a"; the comparison at the end of the loop would catch that.
    EXPECT_THROW(s->Move(0, 3), EListError);
    EXPECT_THROW(s->Move(-1, 0), EListError);
    EXPECT_THROW(s->Exchange(1, 3), EListError);
    EXPECT_THROW(s->Exchange(-1, 1), EListError);
    EXPECT_THROW(s->getStrings(3), EListError);
    EXPECT_THROW(s->setStrings(3, u"x"), EListError);
    EXPECT_THROW(s->Delete(-1), EListError);
    // With three strings, 3 would still be a legal append position, so 4 is the first bad index.
    EXPECT_THROW(s->Insert(4, u"x"), EListError);
    EXPECT_THROW(s->getValueFromIndex(5), EListError);
    EXPECT_EQ(Items(*s), before);
  }
  try {
    l.getStrings(7);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds");
  }
}

TEST(StringsTest, NameValueAccess) {
  MinimalStrings s;
  s.AddStrings({u"Color=red", u"size=10", u"plain", u"empty=", u"=anon", u"eq=a=b"});
  struct Case {
    Integer index;
    UnicodeString name, value;
  };
  // The first "=" splits the line, so "eq=a=b" gives the value "a=b". "plain" has neither name nor
  // value, while "=anon" has an empty name but a real value.
  const Case cases[] = {{0, u"Color", u"red"}, {1, u"size", u"10"}, {2, u"", u""},
                        {3, u"empty", u""},    {4, u"", u"anon"},   {5, u"eq", u"a=b"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(s.getNames(c.index), c.name);
    EXPECT_EQ(s.getValueFromIndex(c.index), c.value);
  }
  EXPECT_EQ(s.IndexOfName(u"COLOR"), 0);
  EXPECT_EQ(s.IndexOfName(u"plain"), -1);  // a line without "=" has no name
  EXPECT_EQ(s.getValues(u"eq"), u"a=b");
  EXPECT_EQ(s.getValues(u"missing"), u"");

  s.setValues(u"size", u"12");  // replaces in place
  EXPECT_EQ(s.getStrings(1), u"size=12");
  s.setValues(u"new", u"1");  // appends
  EXPECT_EQ(s.getStrings(6), u"new=1");
  // Assigning an empty value removes the line instead of storing "color=". The count drops from 7
  // to 6 and "size" moves to index 0.
  s.setValues(u"color", u"");  // deletes
  EXPECT_EQ(s.IndexOfName(u"Color"), -1);
  EXPECT_EQ(s.getCount(), 6);
  // The name is kept and only the part after the separator changes.
  s.setValueFromIndex(0, u"11");
  EXPECT_EQ(s.getStrings(0), u"size=11");

  // Once ":" separates names from values, "=" is an ordinary character inside the value.
  s.setNameValueSeparator(u':');
  s.Clear();
  s.Add(u"k:v=w");
  EXPECT_EQ(s.getValues(u"k"), u"v=w");
}

TEST(StringsTest, TextJoinsWithCrLfAndSplitsAtEveryBreak) {
  struct Case {
    const char* name;
    UnicodeString text;
    std::vector<UnicodeString> lines;
  };
  // A break ends a line rather than starting another, so "a\r\nb\r\n" gives two lines. "\r\n"
  // counts as one break but "\n\r" as two, which leaves an empty line between. The last case
  // passes an explicit length of 4 because the text contains a NUL, and its literal is split so
  // that "b" is not read as part of the hexadecimal escape.
  const Case cases[] = {
      {"empty", u"", {}},
      {"one line", u"abc", {u"abc"}},
      {"trailing break adds no line", u"a\r\nb\r\n", {u"a", u"b"}},
      {"lone break", u"\r\n", {u""}},
      {"lf and cr", u"a\nb\rc", {u"a", u"b", u"c"}},
      {"lf cr is two breaks", u"a\n\rb", {u"a", u"", u"b"}},
      {"empty lines kept", u"\r\n\r\nx\r\n\r\n", {u"", u"", u"x", u""}},
      {"nul and controls kept", UnicodeString(u"a\0\x02" u"b", 4), {UnicodeString(u"a\0\x02" u"b", 4)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MinimalStrings s;
    s.setText(c.text);
    EXPECT_EQ(Items(s), c.lines);
  }
  MinimalStrings s;
  s.AddStrings({u"a", u"", u"b"});
  // By default the last string gets a line break too; turning TrailingLineBreak off drops just
  // that final one.
  EXPECT_EQ(s.getText(), u"a\r\n\r\nb\r\n");
  s.setTrailingLineBreak(false);
  EXPECT_EQ(s.getText(), u"a\r\n\r\nb");
  s.Clear();
  EXPECT_EQ(s.getText(), u"");
}

TEST(StringsTest, CommaTextQuotesWhatNeedsIt) {
  MinimalStrings s;
  s.AddStrings({u"plain", u"with space", u"a,b", u"say \"hi\"", u""});
  // Quotes inside a string are doubled. The comma at the very end stands for the empty last
  // string, which must come back when the text is parsed.
  const UnicodeString text = u"plain,\"with space\",\"a,b\",\"say \"\"hi\"\"\",";
  EXPECT_EQ(s.getCommaText(), text);
  MinimalStrings back;
  back.setCommaText(text);
  EXPECT_EQ(Items(back), Items(s));
  back.setCommaText(u" x  y ,z");  // blanks separate when not strict
  EXPECT_EQ(Items(back), (std::vector<UnicodeString>{u"x", u"y", u"z"}));
  back.setDelimiter(u';');
  // In strict mode the delimiter alone splits, so the blank in "a b" stays part of the string.
  back.setStrictDelimiter(true);
  back.setDelimitedText(u"a b;c");
  EXPECT_EQ(Items(back), (std::vector<UnicodeString>{u"a b", u"c"}));
}

TEST(StringsTest, UpdateBracketIsCountedAndClosedOnErrors) {
  BracketStrings s;
  s.BeginUpdate();
  s.BeginUpdate();
  s.EndUpdate();
  // Two begins and one end have produced a single call: the inner pair changes the count and
  // nothing else.
  EXPECT_EQ(s.states, (std::vector<bool>{true}));
  s.EndUpdate();
  // If the extra end drove the count below zero, a later BeginUpdate would not open a bracket
  // properly.
  s.EndUpdate();  // unmatched: ignored
  EXPECT_EQ(s.states, (std::vector<bool>{true, false}));
  EXPECT_EQ(s.getUpdateCount(), 0);

  s.states.clear();
  // The delete fails while the scope is open. Unwinding destroys the scope, and that must close
  // the bracket, or the list would stay in its updating state.
  EXPECT_THROW(
      {
        TStrings::TUpdateScope scope(&s);
        s.Delete(5);
      },
      EListError);
  EXPECT_EQ(s.states, (std::vector<bool>{true, false}));

  // Compound helpers hold one bracket.
  s.states.clear();
  s.setText(u"a\r\nb\r\nc");
  s.Move(0, 2);
  // Setting three lines and moving one string both take several steps inside, yet each gives a
  // single true and false pair.
  EXPECT_EQ(s.states, (std::vector<bool>{true, false, true, false}));
}

TEST(StringsTest, AssignAddStringsAndEquals) {
  MinimalStrings a;
  a.AddObject(u"x", kA);
  a.Add(u"y");
  a.setNameValueSeparator(u':');
  TStringList b;
  b.Add(u"old");
  // Assign replaces the old contents and also takes over the objects and the name separator.
  b.Assign(&a);
  EXPECT_EQ(Items(b), Items(a));
  EXPECT_EQ(b.getObjects(0), kA);
  EXPECT_EQ(b.getNameValueSeparator(), u':');
  EXPECT_TRUE(b.Equals(&a));
  b.setStrings(1, u"Y");
  EXPECT_FALSE(b.Equals(&a));  // exact comparison

  // Clearing the target before copying would empty the source as well, since they are the same
  // list.
  b.Assign(&b);  // assigning a list to itself keeps it
  EXPECT_EQ(Items(b), (std::vector<UnicodeString>{u"x", u"Y"}));
  // The source grows while it is being read, so the number of strings to copy has to be fixed
  // beforehand. Two strings become four and the copying ends.
  b.AddStrings(&b);
  EXPECT_EQ(Items(b), (std::vector<UnicodeString>{u"x", u"Y", u"x", u"Y"}));

  EXPECT_THROW(b.Assign(nullptr), EConvertError);
}

// --- streams and files -----------------------------------------------------------------------

TBytes StreamBytes(TMemoryStream& m) {
  // Takes the whole buffer from its start, whatever the stream's current position is.
  const auto* p = static_cast<const Byte*>(m.getMemory());
  return TBytes(p, p + m.getSize());
}

void SetBytes(TMemoryStream& m, const TBytes& bytes) {
  m.Clear();
  // An empty vector may have a null data pointer, so the write is skipped for it.
  if (!bytes.empty()) m.WriteBuffer(bytes.data(), Int64(bytes.size()));
  // Loading starts at the current position, so without this step it would find nothing left to
  // read.
  m.setPosition(0);
}

TEST(StringsTest, LoadingDetectsTheByteOrderMarkAndRemembersTheEncoding) {
  struct Case {
    const char* name;
    TBytes bytes;
    TEncoding* given;
    TEncoding* used;
    std::vector<UnicodeString> lines;
  };
  TEncoding* cp1252 = TEncoding::GetEncoding(1252);
  // The marks are EF BB BF for UTF-8, FF FE for little-endian and FE FF for big-endian UTF-16, and
  // they do not appear in the text. Without a mark or a given encoding the default is used and C3
  // A9 decodes as one accented letter. An invalid byte such as FF turns into the replacement
  // character U+FFFD instead of emptying the list.
  const Case cases[] = {
      {"utf8 mark", {0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9, '\r', '\n', 'b'}, nullptr, TEncoding::UTF8(), {u"a\u00e9", u"b"}},
      {"utf16le mark", {0xFF, 0xFE, 'h', 0, '\n', 0, 'i', 0}, nullptr, TEncoding::Unicode(), {u"h", u"i"}},
      {"utf16be mark", {0xFE, 0xFF, 0, 'h', 0, '\r', 0, 'i'}, nullptr, TEncoding::BigEndianUnicode(), {u"h", u"i"}},
      {"no mark", {'x', 0xC3, 0xA9}, nullptr, TEncoding::Default(), {u"x\u00e9"}},
      {"given code page", {'x', 0xE9}, cp1252, cp1252, {u"x\u00e9"}},
      {"invalid utf8 is not dropped", {'o', 'k', 0xFF}, nullptr, TEncoding::Default(), {u"ok\uFFFD"}},
      {"empty", {}, nullptr, TEncoding::Default(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream m;
    SetBytes(m, c.bytes);
    TStringList s;
    // Must vanish on loading, even for the empty stream.
    s.Add(u"previous");
    s.LoadFromStream(&m, c.given);
    EXPECT_EQ(Items(s), c.lines);
    EXPECT_EQ(s.getEncoding(), c.used);
  }
}

TEST(StringsTest, LoadingStartsAtTheStreamPosition) {
  TMemoryStream m;
  SetBytes(m, {'s', 'k', 'i', 'p', 0xEF, 0xBB, 0xBF, 'r', 'e', 's', 't'});
  // The mark sits at offset 4, so detection has to look at the current position and not at the
  // start of the stream. The skipped bytes must not reach the text.
  m.setPosition(4);
  MinimalStrings s;
  s.LoadFromStream(&m);
  EXPECT_EQ(Items(s), (std::vector<UnicodeString>{u"rest"}));
  EXPECT_EQ(s.getEncoding(), TEncoding::UTF8());
}

TEST(StringsTest, SavingWritesTheMarkWhenAskedAndReusesTheLoadedEncoding) {
  MinimalStrings s;
  s.AddStrings({u"\u00e9", u"b"});
  TMemoryStream m;
  s.SaveToStream(&m);  // nothing loaded: UTF-8 without a mark
  EXPECT_EQ(StreamBytes(m), (TBytes{0xC3, 0xA9, '\r', '\n', 'b', '\r', '\n'}));

  TMemoryStream m2;
  s.SaveToStream(&m2, TEncoding::Unicode());
  // Two bytes per character, low byte first, after the FF FE mark: U+00E9 becomes E9 00.
  EXPECT_EQ(StreamBytes(m2), (TBytes{0xFF, 0xFE, 0xE9, 0, '\r', 0, '\n', 0, 'b', 0, '\r', 0, '\n', 0}));

  // Without the mark, the output begins directly with C3, the first byte of the accented letter.
  s.setWriteBOM(false);
  TMemoryStream m3;
  s.SaveToStream(&m3, TEncoding::UTF8());
  EXPECT_EQ(StreamBytes(m3)[0], 0xC3);

  // A list loaded from UTF-16 saves as UTF-16 again.
  TStringList l;
  // The earlier save left the position at the end, so it must go back to the start for loading.
  m2.setPosition(0);
  l.LoadFromStream(&m2);
  TMemoryStream m4;
  l.SaveToStream(&m4);
  EXPECT_EQ(StreamBytes(m4), StreamBytes(m2));

  TMemoryStream m5;
  s.SaveToStream(&m5, TEncoding::GetEncoding(1252));
  s.Clear();
  s.Add(u"\u4e2d");
  TMemoryStream m6;
  s.SaveToStream(&m6, TEncoding::GetEncoding(1252));
  EXPECT_EQ(StreamBytes(m5), (TBytes{0xE9, '\r', '\n', 'b', '\r', '\n'}));
  // U+4E2D has no place in code page 1252 and is written as a question mark, while the accented
  // letter above fits in the single byte E9.
  EXPECT_EQ(StreamBytes(m6), (TBytes{'?', '\r', '\n'}));
}

TEST(StringsTest, FilesRoundTripAndMissingFilesRaise) {
  auto path = std::filesystem::temp_directory_path() / "vexapad_strings_test.txt";
  UnicodeString name = Utf8ToString(path.string());
  TStringList s;
  // U+1F600 lies outside the basic plane and takes two UTF-16 units, which must be joined into one
  // character when encoding to UTF-8.
  s.AddStrings({u"line \U0001F600", u"", u"last"});
  s.SaveToFile(name, TEncoding::UTF8());
  TStringList back;
  back.LoadFromFile(name);
  EXPECT_TRUE(back.Equals(&s));
  EXPECT_EQ(back.getEncoding(), TEncoding::UTF8());
  std::filesystem::remove(path);
  EXPECT_THROW(back.LoadFromFile(name), EFOpenError);
  // The file has to be opened before the old contents are cleared, or the error would cost the
  // caller the list.
  EXPECT_EQ(back.getCount(), 3);  // a failed load leaves the list
}

// --- TStringList -----------------------------------------------------------------------------

TEST(StringListTest, SortedListsKeepOrderAndHandleDuplicates) {
  struct Case {
    TDuplicates duplicates;
    Integer index;
    std::vector<UnicodeString> expected;
  };
  // Comparison ignores case, so "b" equals the stored "B". With dupIgnore nothing is added and 1
  // is returned; with dupAccept the string goes in at 2, between "B" and "c".
  const Case cases[] = {
      {dupIgnore, 1, {u"a", u"B", u"c"}},  // the index of the equal string already there
      {dupAccept, 2, {u"a", u"B", u"b", u"c"}},  // after its equals
  };
  for (const auto& c : cases) {
    TStringList s;
    s.setSorted(true);
    s.setDuplicates(c.duplicates);
    s.Add(u"c");
    s.Add(u"B");
    s.Add(u"a");
    EXPECT_EQ(s.Add(u"b"), c.index);
    EXPECT_EQ(Items(s), c.expected);
  }
  TStringList s;
  s.setSorted(true);
  s.setDuplicates(dupError);
  s.Add(u"x");
  try {
    s.Add(u"X");
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "String list does not allow duplicates");
  }
  // The rejected string must not have been added before the error was raised.
  EXPECT_EQ(s.getCount(), 1);
}

TEST(StringListTest, FindAndCaseSensitivity) {
  TStringList s;
  s.AddStrings({u"delta", u"Alpha", u"charlie", u"bravo"});
  // Turning sorting on orders the strings that are already there, not just later additions.
  s.setSorted(true);
  EXPECT_EQ(Items(s), (std::vector<UnicodeString>{u"Alpha", u"bravo", u"charlie", u"delta"}));
  Integer i = -1;
  EXPECT_TRUE(s.Find(u"CHARLIE", i));
  EXPECT_EQ(i, 2);
  // A prefix is not a match: "b" sorts after "Alpha" and before "bravo", which gives position 1.
  // "zulu" sorts after everything, so its position equals the count.
  EXPECT_FALSE(s.Find(u"b", i));
  EXPECT_EQ(i, 1);  // where it would go
  EXPECT_FALSE(s.Find(u"zulu", i));
  EXPECT_EQ(i, 4);
  EXPECT_EQ(s.IndexOf(u"ALPHA"), 0);

  s.setCaseSensitive(true);  // re-sorts by code unit: capitals first
  EXPECT_EQ(s.getStrings(0), u"Alpha");
  s.Add(u"Zulu");
  // "Z" is 0x5A and "b" is 0x62, so in code unit order "Zulu" comes right after "Alpha".
  EXPECT_EQ(s.getStrings(1), u"Zulu");
  EXPECT_EQ(s.IndexOf(u"ALPHA"), -1);

  TStringList unsorted;
  unsorted.AddStrings({u"b", u"a"});
  // Without sorting, a binary search could not be relied on, so Find must still locate the string
  // where it actually stands.
  EXPECT_TRUE(unsorted.Find(u"A", i));
  EXPECT_EQ(i, 1);
}

TEST(StringListTest, PositionalChangesRaiseOnASortedList) {
  TStringList s;
  s.AddStrings({u"b", u"a"});
  s.setSorted(true);
  // Placing a string by position could break the order that Find depends on, so these four calls
  // raise and leave the list as it was.
  EXPECT_THROW(s.Insert(0, u"z"), EListError);
  EXPECT_THROW(s.setStrings(0, u"z"), EListError);
  EXPECT_THROW(s.Exchange(0, 1), EListError);
  EXPECT_THROW(s.Move(0, 1), EListError);
  EXPECT_EQ(Items(s), (std::vector<UnicodeString>{u"a", u"b"}));
  s.setObjects(0, kA);  // objects may still change
  EXPECT_EQ(s.getObjects(0), kA);
}

TEST(StringListTest, CustomSortIsStableAndSurvivesAnInconsistentComparison) {
  TStringList s;
  s.AddStrings({u"b1", u"a1", u"b2", u"a2", u"c1", u"a3"});
  // The callback receives indexes into the list, not strings, so the list must not be rearranged
  // in a way that changes what they refer to while comparing. Equal first letters return 0, and
  // stability then keeps b1 before b2.
  s.CustomSort([](TStringList* l, Integer x, Integer y) {
    return Integer(l->getStrings(x)[0]) - Integer(l->getStrings(y)[0]);  // by first letter only
  });
  EXPECT_EQ(Items(s), (std::vector<UnicodeString>{u"a1", u"a2", u"a3", u"b1", u"b2", u"c1"}));

  TStringList big;
  for (int i = 0; i < 500; ++i) big.Add(IntToStr(i));
  int calls = 0;
  // The answers cycle through 0, 1 and -1 whatever is compared, so no order can satisfy them. The
  // sort must still finish without reading out of range or losing strings.
  big.CustomSort([&calls](TStringList*, Integer, Integer) { return ++calls % 3 - 1; });
  EXPECT_EQ(big.getCount(), 500);
  TStringList check;
  check.Assign(&big);
  check.setSorted(true);
  // Finding all 500 distinct numbers in a list of 500 proves that none was dropped or doubled. The
  // sorted copy makes the lookups quick.
  for (int i = 0; i < 500; ++i) EXPECT_GE(check.IndexOf(IntToStr(i)), 0);
}

TEST(StringListTest, ChangeEventsFireOutsideUpdatesAndOnceForABracket) {
  TStringList s;
  std::vector<char> events;
  s.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &s);
    events.push_back('<');
  };
  s.OnChange = [&](TObject*) { events.push_back('>'); };
  s.Add(u"a");
  s.setStrings(0, u"b");
  // Outside a bracket, each single change gives its own pair, with OnChanging before the change
  // and OnChange after it.
  EXPECT_EQ(events, (std::vector<char>{'<', '>', '<', '>'}));
  events.clear();
  s.setText(u"x\r\ny\r\nz");
  EXPECT_EQ(events, (std::vector<char>{'<', '>'}));
  events.clear();
  // The index is checked before OnChanging fires, so a failed call announces nothing.
  EXPECT_THROW(s.Delete(9), EListError);
  EXPECT_TRUE(events.empty());
}

TEST(StringListTest, OwnedObjectsAreDeletedWithTheirStrings) {
  int deaths = 0;
  {
    // Passing true makes the list own its objects and delete them along with their strings.
    TStringList s(true);
    s.AddObject(u"a", new Tracked(&deaths));
    s.AddObject(u"b", new Tracked(&deaths));
    s.AddObject(u"c", new Tracked(&deaths));
    s.AddObject(u"d", new Tracked(&deaths));
    s.Delete(0);
    EXPECT_EQ(deaths, 1);
    s.Move(0, 2);  // moving keeps the object alive
    // The objects left are those of b, c and d. The move gives c, d, b and the exchange d, c, b,
    // so index 0 now holds the object of d.
    s.Exchange(0, 1);
    EXPECT_EQ(deaths, 1);
    TObject* taken = s.getObjects(0);
    // Clearing the slot hands ownership to the test, which must delete the object itself. Had the
    // list deleted it too, it would be freed twice.
    s.setObjects(0, nullptr);  // taking an object out does not delete it
    delete taken;
    EXPECT_EQ(deaths, 2);
    s.Clear();
    // The two remaining objects go here, and the slot emptied above adds nothing to the count.
    EXPECT_EQ(deaths, 4);
    // Left in the list on purpose, so that the fifth deletion comes from the list's destructor.
    s.AddObject(u"e", new Tracked(&deaths));
  }
  EXPECT_EQ(deaths, 5);
  TStringList notOwning;
  // This object lives on the stack, so a list that deleted it would corrupt memory. It is
  // destroyed before the counter it points to, since the counter was declared earlier.
  Tracked t(&deaths);
  notOwning.AddObject(u"t", &t);
  notOwning.Clear();
  EXPECT_EQ(deaths, 5);
}

}  // namespace

namespace {

TEST(StringsFormFileTest, StringsPropertyRoundTrip) {
  tk::TStringList source;
  source.Add(u"first");
  source.Add(u"sty\x01led \xD800");  // style code and a lone surrogate survive
  source.Add(u"");
  tk::TMemoryStream stream;
  // The writer is a temporary that is gone at the end of the statement, before the stream is
  // rewound for reading.
  tk::TWriter(&stream).WriteProperties(&source);
  stream.setPosition(0);
  tk::TStringList target;
  // Reading the property must replace this line, or the lists would differ.
  target.Add(u"old line");
  tk::TReader(&stream).ReadProperties(&target);
  EXPECT_TRUE(target.Equals(&source));
}

TEST(StringsFormFileTest, EmptyListStoresNothing) {
  tk::TStringList empty;
  tk::TMemoryStream stream;
  // An empty list is skipped as a property, so not even its name is written.
  tk::TWriter(&stream).WriteProperties(&empty);
  EXPECT_EQ(stream.getSize(), 1);  // only the end of the property block
}

}  // namespace
