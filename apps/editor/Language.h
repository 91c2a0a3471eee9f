// The highlighting a text gets: chosen from the file's extension, or from the menu.
#pragma once

#include <QString>

#include <memory>

#include "core/CharSet.h"

namespace vp {
class TVexaHighlighter;
}

namespace vexedit {

enum class Language { None, Cpp, Pascal, Sql, Email };

// By the extension, letter case aside: C/C++, Pascal, SQL or e-mail sources; anything else None.
Language LanguageForPath(const QString& Path);
QString LanguageName(Language L);
// A highlighter set up for L (word delimiters included), or null for None.
std::unique_ptr<vp::TVexaHighlighter> MakeHighlighter(Language L);
// The control's word delimiters under L. Source code breaks words at every ASCII punctuation
// mark and blank except the ones the language lets into names.
vp::TvpCharSet DelimitersFor(Language L);

}  // namespace vexedit
