/*
 * Maps a path to a Language, and a Language to its display name, word delimiters and highlighter.
 * The window gives DelimitersFor to the control while MakeHighlighter gives the same set to the
 * C/C++, Pascal and SQL highlighters, so both split words alike; change the sets in DelimitersFor
 * only.
 */
#include "apps/editor/Language.h"

#include <QFileInfo>
#include <QStringList>

#include <cstring>

#include "highlighters/CPPHilit.h"
#include "highlighters/EMailHilit.h"
#include "highlighters/OOPHilit.h"
#include "highlighters/SQLHilit.h"

namespace vexedit {

namespace {

// Blanks, breaks and every ASCII punctuation mark not in NamePart.
vp::TvpCharSet sourceDelimiters(const char* NamePart) {
  vp::TvpCharSet s{9, 10, 13, ' '};
  // 0 is outside the range, which matters because strchr would find the terminator of NamePart for
  // it.
  for (int c = 0x21; c < 0x7F; ++c) {
    const bool punct = !(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z');
    // With "_@#$" as NamePart "#tmp" stays one word; with "_" the '#' is split off.
    if (punct && std::strchr(NamePart, c) == nullptr) s.include(vp::Byte(c));
  }
  return s;
}

}  // namespace

Language LanguageForPath(const QString& Path) {
  // Only the part after the last dot counts: "a.b.SQL" is SQL, and a path without a suffix, or an
  // empty one, is None.
  const QString ext = QFileInfo(Path).suffix().toLower();
  static const QStringList cpp{"c", "cc", "cpp", "cxx", "h", "hh", "hpp", "hxx", "inl"};
  static const QStringList pascal{"pas", "pp", "dpr", "inc"};
  if (cpp.contains(ext)) return Language::Cpp;
  if (pascal.contains(ext)) return Language::Pascal;
  if (ext == "sql") return Language::Sql;
  if (ext == "eml") return Language::Email;
  return Language::None;
}

QString LanguageName(Language L) {
  switch (L) {
    case Language::None: return QStringLiteral("None");
    case Language::Cpp: return QStringLiteral("C/C++");
    case Language::Pascal: return QStringLiteral("Pascal");
    case Language::Sql: return QStringLiteral("SQL");
    case Language::Email: return QStringLiteral("E-mail");
  }
  return {};
}

vp::TvpCharSet DelimitersFor(Language L) {
  switch (L) {
    case Language::Cpp:
    case Language::Pascal: return sourceDelimiters("_");
    // Dialects put these into names: @variables, #temporary tables, $ in identifiers.
    case Language::Sql: return sourceDelimiters("_@#$");
    default: return vp::DefaultDelimiters();
  }
}

std::unique_ptr<vp::TVexaHighlighter> MakeHighlighter(Language L) {
  std::unique_ptr<vp::TCustomExtHighlighter> h;
  switch (L) {
    case Language::None: return nullptr;
    case Language::Cpp: h = std::make_unique<vp::TCPPHighlighter>(); break;
    case Language::Pascal: h = std::make_unique<vp::TOOPHighlighter>(); break;
    case Language::Sql: h = std::make_unique<vp::TSQLHighlighter>(); break;
    // Returned early, so this one keeps its own delimiters.
    case Language::Email: return std::make_unique<vp::TEmailHighlighter>();
  }
  // The highlighters' own sets miss operators: keywords after * ! & | ~ stayed plain.
  h->setDelimiters(DelimitersFor(L));
  return h;
}

}  // namespace vexedit
