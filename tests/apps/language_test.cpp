// The highlighting a file gets from its name, and the word delimiters that go with it.
#include <gtest/gtest.h>

#include "apps/editor/Language.h"
#include "highlighters/CPPHilit.h"
#include "highlighters/ExtHilit.h"

namespace vexedit {
namespace {

TEST(Language, ByExtension) {
  struct Case {
    const char* path;
    Language language;
  };
  // The case of the extension does not matter (A.CPP), only the last one counts (archive.tar.c),
  // and a dot in a folder name is not an extension (dir.cpp/readme).
  const Case cases[] = {
      {"a.c", Language::Cpp},      {"a.cc", Language::Cpp},       {"a.cpp", Language::Cpp},
      {"a.cxx", Language::Cpp},    {"a.h", Language::Cpp},        {"a.hh", Language::Cpp},
      {"a.hpp", Language::Cpp},    {"a.hxx", Language::Cpp},      {"/x/y.inl", Language::Cpp},
      {"A.CPP", Language::Cpp},    {"unit.pas", Language::Pascal}, {"a.pp", Language::Pascal},
      {"p.dpr", Language::Pascal}, {"defs.inc", Language::Pascal}, {"q.sql", Language::Sql},
      {"m.eml", Language::Email},  {"notes.txt", Language::None},  {"Makefile", Language::None},
      {"archive.tar.c", Language::Cpp}, {"dir.cpp/readme", Language::None}
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageForPath(c.path), c.language) << c.path;
}

TEST(Language, SourceCodeBreaksWordsAtEveryPunctuationMark) {
  const vp::TvpCharSet cpp = DelimitersFor(Language::Cpp);
  for (char c : std::string(" \t()[]{}<>*&|!~^%+-=/?:;,.'\"#\\@$`"))
    EXPECT_TRUE(cpp.contains(vp::Byte(c))) << c;
  // Letters, digits and the underscore make up identifiers; as delimiters they would cut a name
  // such as my_int apart and let the keyword in it match.
  for (char c : std::string("_azAZ09")) EXPECT_FALSE(cpp.contains(vp::Byte(c))) << c;
  const vp::TvpCharSet sql = DelimitersFor(Language::Sql);
  // For SQL, @ # and $ stay inside words, although the C++ set above breaks at all three.
  for (char c : std::string("_@#$")) EXPECT_FALSE(sql.contains(vp::Byte(c))) << c;
  EXPECT_TRUE(sql.contains('('));
  EXPECT_EQ(DelimitersFor(Language::None), vp::DefaultDelimiters());

  // The highlighter gets the same set: its own one misses the operators.
  EXPECT_FALSE(vp::CPPDelimiters.contains('*'));
  auto h = MakeHighlighter(Language::Cpp);
  auto* ext = dynamic_cast<vp::TCustomExtHighlighter*>(h.get());
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->getDelimiters(), cpp);
  // No language means no highlighter at all, so a caller must be ready for a null pointer.
  EXPECT_EQ(MakeHighlighter(Language::None), nullptr);
  for (Language l : {Language::Pascal, Language::Sql, Language::Email}) EXPECT_NE(MakeHighlighter(l), nullptr);
}

}  // namespace
}  // namespace vexedit
