/*
 * Checks TMemIniFile from parsing through editing to saving. Most tests feed text straight into
 * memory through SetText and read results back as string arrays through Lines, so no disk is
 * involved. The file tests use the fixture instead: it gives them a temporary path named after the
 * running test, and raw byte helpers that bypass the INI class so encoding marks and line ends can
 * be compared exactly. Edits stay in memory until UpdateFile, which is why those tests call it
 * before reading the file again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "toolkit/Toolkit.h"

using namespace tk;

namespace {

std::vector<UnicodeString> Lines(TStrings& s) { return s.ToStringArray(); }

// Goes through a string list so that setText does the line splitting. SetStrings replaces what the
// object held before, which lets one test load a second text into the same object.
void SetText(TMemIniFile& ini, const UnicodeString& text) {
  TStringList lines;
  lines.setText(text);
  ini.SetStrings(&lines);
}

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the file name, so tests in this fixture do not meet in
    // one file even when they run at the same time.
    path = std::filesystem::temp_directory_path() /
           (std::string("vexapad_ini_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
    name = Utf8ToString(path.string());
    // A run that was cut short may have left the file behind, and the missing-file test depends on
    // it being absent.
    std::filesystem::remove(path);
  }
  void TearDown() override { std::filesystem::remove(path); }

  void WriteFile(const TBytes& bytes) {
    TFileStream f(name, fmCreate);
    f.WriteBuffer(bytes.data(), Int64(bytes.size()));
    // Writes are buffered, so closing here brings out a write error inside the test and puts the
    // bytes on disk before the INI object opens the file.
    f.Close();
  }
  // Returns the bytes undecoded, so a leading mark stays visible to the caller.
  TBytes ReadFile() {
    TMemoryStream m;
    m.LoadFromFile(name);
    const auto* p = static_cast<const Byte*>(m.getMemory());
    return TBytes(p, p + m.getSize());
  }

  std::filesystem::path path;
  UnicodeString name;
};

TEST_F(IniFileTest, ReadsTypedValuesWithDefaults) {
  TMemIniFile ini;
  SetText(ini, 
      u"; a comment\r\n"
      u"[Main]\r\n"
      u"  Name = Some Value  \r\n"
      u"Count=42\r\n"
      u"Hex=$1F\r\n"
      u"Bad=4x\r\n"
      u"On=1\r\n"
      u"Off=0\r\n"
      u"Empty=\r\n"
      u"[ Other ]\r\n"
      u"Name=other\r\n");
  struct Case {
    UnicodeString section, ident, expected;
  };
  const Case strings[] = {
      {u"Main", u"Name", u"Some Value"},  // blanks around names and values are trimmed
      {u"MAIN", u"name", u"Some Value"},  // names ignore ASCII case
      {u"Other", u"Name", u"other"},
      {u"Main", u"Empty", u""},
      {u"Main", u"Missing", u"dflt"},
      {u"Nowhere", u"Name", u"dflt"},
      {u"Main", u"; a comment", u"dflt"},
  };
  for (const auto& c : strings) {
    SCOPED_TRACE(StringToUtf8(c.section + u"/" + c.ident));
    EXPECT_EQ(ini.ReadString(c.section, c.ident, u"dflt"), c.expected);
  }
  // Integer parsing is all or nothing: "$1F" is hexadecimal, 1 * 16 + 15 = 31, while "4x" does not
  // yield 4 but falls back to the default of -1.
  EXPECT_EQ(ini.ReadInteger(u"Main", u"Count", -1), 42);
  EXPECT_EQ(ini.ReadInteger(u"Main", u"Hex", -1), 31);
  EXPECT_EQ(ini.ReadInteger(u"Main", u"Bad", -1), -1);
  // An empty value counts as present for ReadString and ValueExists, yet it is no number, so
  // ReadInteger gives the default.
  EXPECT_EQ(ini.ReadInteger(u"Main", u"Empty", -1), -1);
  EXPECT_TRUE(ini.ReadBool(u"Main", u"On", false));
  EXPECT_FALSE(ini.ReadBool(u"Main", u"Off", true));
  // "Some Value" is not numeric, so the default decides. Passing true here tells the fallback
  // apart from a plain false.
  EXPECT_TRUE(ini.ReadBool(u"Main", u"Name", true));
  EXPECT_TRUE(ini.ValueExists(u"main", u"EMPTY"));
  EXPECT_FALSE(ini.ValueExists(u"Main", u"Missing"));
  EXPECT_TRUE(ini.SectionExists(u"other"));
  EXPECT_FALSE(ini.SectionExists(u"Name"));

  // Changing the flag has to affect lookups in content that is already loaded: "MAIN" stops
  // matching while the exact spelling still does.
  ini.setCaseSensitive(true);
  EXPECT_EQ(ini.ReadString(u"MAIN", u"Name", u"dflt"), u"dflt");
  EXPECT_EQ(ini.ReadString(u"Main", u"Name", u"dflt"), u"Some Value");
}

TEST_F(IniFileTest, WritingReplacesInPlaceOrAppends) {
  TMemIniFile ini;
  ini.WriteString(u"Keywords", u"begin", u"2,1,1,0,");
  ini.WriteString(u"Keywords", u"end", u"0,0,1,0,");
  ini.WriteInteger(u"Numbers", u"n", -5);
  ini.WriteBool(u"Numbers", u"flag", true);
  ini.WriteString(u"keywords", u"BEGIN", u"3,");  // one entry per distinct name
  TStringList values;
  ini.ReadSectionValues(u"Keywords", &values);
  // The rewritten entry keeps its first position but takes the new spelling "BEGIN". The section,
  // found as "keywords", keeps its old header, as the ReadSections check below shows.
  EXPECT_EQ(Lines(values), (std::vector<UnicodeString>{u"BEGIN=3,", u"end=0,0,1,0,"}));
  // ReadSection gives names without values, and it replaces the list's contents, so the same list
  // can be reused without clearing it.
  ini.ReadSection(u"Numbers", &values);
  EXPECT_EQ(Lines(values), (std::vector<UnicodeString>{u"n", u"flag"}));
  ini.ReadSections(&values);
  EXPECT_EQ(Lines(values), (std::vector<UnicodeString>{u"Keywords", u"Numbers"}));
  EXPECT_EQ(ini.ReadInteger(u"Numbers", u"n", 0), -5);
  EXPECT_TRUE(ini.ReadBool(u"Numbers", u"flag", false));

  // Many entries: each write finds its line through the index.
  for (int i = 0; i < 3000; ++i) ini.WriteString(u"Big", IntToStr(i), IntToStr(i));
  // Overwrites 0, 7, 14 and so on up to 2996. The neighbour 2995 is 7 * 427 + 6, so it must keep
  // its own number, and the count must stay at 3000 because nothing is appended.
  for (int i = 0; i < 3000; i += 7) ini.WriteString(u"Big", IntToStr(i), u"x");
  EXPECT_EQ(ini.ReadString(u"Big", u"2996", u""), u"x");  // 7 * 428
  EXPECT_EQ(ini.ReadString(u"Big", u"2995", u""), u"2995");
  ini.ReadSection(u"Big", &values);
  EXPECT_EQ(values.getCount(), 3000);
}

TEST_F(IniFileTest, SectionLinesKeepTheirOrderAndKeywordSeparators) {
  // Lines as a keyword list writes them: the keyword "=" and a line without a value.
  TMemIniFile ini;
  SetText(ini, 
      u"[Keywords]\r\n"
      u"begin=2,1,1,0,536870911,536870911,0,0,\r\n"
      u"==2,0,1,0,0,0\r\n"
      u"no separator here\r\n"
      u";comment\r\n"
      u"end=0,0,1,0,0,0\r\n");
  TStringList values;
  // This line must be gone afterwards, which shows that ReadSectionValues clears its target first.
  values.Add(u"stale");
  ini.ReadSectionValues(u"Keywords", &values);
  // The comment line is left out, but the line without a separator is kept as it stands and in its
  // place.
  EXPECT_EQ(Lines(values), (std::vector<UnicodeString>{u"begin=2,1,1,0,536870911,536870911,0,0,",
                                                       u"==2,0,1,0,0,0", u"no separator here",
                                                       u"end=0,0,1,0,0,0"}));
  // The first "=" is the separator, so "==2,0,1,0,0,0" has an empty name and a value that itself
  // starts with "=".
  EXPECT_EQ(ini.ReadString(u"Keywords", u"", u"?"), u"=2,0,1,0,0,0");
  ini.ReadSection(u"Keywords", &values);
  // A line without a separator has no name to list, whereas the empty name before "==" is listed
  // as an empty string.
  EXPECT_EQ(Lines(values), (std::vector<UnicodeString>{u"begin", u"", u"end"}));

  TStringList replacement;
  replacement.AddStrings({u"x=1", u"y=2"});
  // The given lines replace the whole section instead of merging into it, so "begin" disappears.
  ini.WriteSectionValues(u"Keywords", &replacement);
  EXPECT_EQ(ini.ReadString(u"Keywords", u"y", u""), u"2");
  EXPECT_FALSE(ini.ValueExists(u"Keywords", u"begin"));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKeyKeepTheRest) {
  TMemIniFile ini;
  SetText(ini, u"[A]\r\nk=1\r\n[B]\r\nk=2\r\nj=3\r\nk=4\r\n[C]\r\nk=5\r\n");
  // Section names match without regard to case here too, and erasing a section that does not exist
  // does nothing.
  ini.EraseSection(u"b");
  ini.EraseSection(u"missing");
  TStringList names;
  ini.ReadSections(&names);
  EXPECT_EQ(Lines(names), (std::vector<UnicodeString>{u"A", u"C"}));
  EXPECT_EQ(ini.ReadString(u"C", u"k", u""), u"5");

  SetText(ini, u"[B]\r\nk=2\r\nj=3\r\nK=4\r\n");
  ini.DeleteKey(u"B", u"k");  // every entry of that name goes
  EXPECT_FALSE(ini.ValueExists(u"B", u"k"));
  EXPECT_EQ(ini.ReadString(u"B", u"j", u""), u"3");
  // With both old entries gone there is no place to reuse, so the new one goes to the end, after
  // "j".
  ini.WriteString(u"B", u"k", u"again");
  TStringList values;
  ini.ReadSectionValues(u"B", &values);
  EXPECT_EQ(Lines(values), (std::vector<UnicodeString>{u"j=3", u"k=again"}));
}

TEST_F(IniFileTest, TextRoundTripKeepsCommentsAndMergesRepeatedSections) {
  TMemIniFile ini;
  SetText(ini, 
      u"; file header\r\n"
      u"[A]\r\n"
      u"x=1\r\n"
      u"\r\n"
      u"; about B\r\n"
      u"[B]\r\n"
      u"y=2\r\n"
      u"[a]\r\n"
      u"z=3\r\n");
  // "[a]" names the same section as "[A]", so its entry is reachable through the first spelling.
  EXPECT_EQ(ini.ReadString(u"A", u"z", u""), u"3");
  TStringList out;
  ini.GetStrings(&out);
  // The merged "z=3" lands after "; about B" because a comment belongs to the section above it,
  // not to the header below. Blank input lines are not kept as such: one blank line is put before
  // a header that follows other output.
  EXPECT_EQ(Lines(out), (std::vector<UnicodeString>{u"; file header", u"", u"[A]", u"x=1", u"; about B",
                                                    u"z=3", u"", u"[B]", u"y=2"}));
}

TEST_F(IniFileTest, FileRoundTripKeepsOtherSectionsAndTheEncoding) {
  // A UTF-16 file with a mark: read in UTF-16, written back the same way.
  TBytes bytes = TEncoding::Unicode()->GetPreamble();
  // GetBytes encodes the text alone, so the mark has to be put in front by hand.
  TBytes body = TEncoding::Unicode()->GetBytes(u"[Colors]\r\nred=255\r\n[Keywords]\r\nold=1\r\n");
  bytes.insert(bytes.end(), body.begin(), body.end());
  WriteFile(bytes);
  {
    TMemIniFile ini(name);
    // Compares pointers, so the file object must report the shared encoding instance and not an
    // equal copy.
    EXPECT_EQ(ini.getEncoding(), TEncoding::Unicode());
    ini.EraseSection(u"Keywords");
    // The accented name is outside ASCII, so it survives the trip only if reading and writing
    // agree on the encoding.
    ini.WriteString(u"Keywords", u"\u00e9t\u00e9", u"2,");
    ini.UpdateFile();
  }
  TMemIniFile back(name);
  EXPECT_EQ(back.ReadInteger(u"Colors", u"red", 0), 255);
  EXPECT_EQ(back.ReadString(u"Keywords", u"\u00e9t\u00e9", u""), u"2,");
  EXPECT_FALSE(back.ValueExists(u"Keywords", u"old"));
  TBytes written = ReadFile();
  ASSERT_GE(written.size(), 2u);
  // FF FE is the little-endian UTF-16 mark. The size assertion before it stops the test rather
  // than reading past a short file.
  EXPECT_EQ(written[0], 0xFF);
  EXPECT_EQ(written[1], 0xFE);
}

TEST_F(IniFileTest, MissingFileStartsEmptyAndUpdateFileCreatesIt) {
  // A missing file is not an error when constructing; the object starts with no sections.
  TMemIniFile ini(name);
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.getCount(), 0);
  ini.WriteString(u"S", u"k", u"v");
  ini.UpdateFile();
  EXPECT_EQ(ReadFile(), (TBytes{'[', 'S', ']', '\r', '\n', 'k', '=', 'v', '\r', '\n'}));  // UTF-8, no mark

  ini.Rename(name, true);
  EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"v");
  // The parent directory does not exist. Construction and writing in memory still succeed, and the
  // failure appears at UpdateFile, which does not create directories.
  TMemIniFile nowhere(Utf8ToString((path.parent_path() / "no_such_dir" / "x.ini").string()));
  nowhere.WriteString(u"S", u"k", u"v");
  EXPECT_THROW(nowhere.UpdateFile(), EFCreateError);
}

}  // namespace
