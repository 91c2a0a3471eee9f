/*
 * Makes C-like text with a seeded generator that gives one line per call and remembers between
 * calls whether a block comment is open. CLikeCorpus and CLikeLines each start a generator of
 * their own, so a repeated call with the same arguments gives the same text; the first stops at a
 * size, the second at a line count. The keyword list begins with the table the generator draws its
 * words from, so those keywords can turn up in the text.
 */
#include "support/CLikeCorpus.h"

#include <random>

namespace vpbench {

namespace {

const char* const LanguageWords[] = {
    "auto",     "break",   "case",     "char",   "const",    "continue", "default",  "do",
    "double",   "else",    "enum",     "extern", "float",    "for",      "goto",     "if",
    "int",      "long",    "register", "return", "short",    "signed",   "sizeof",   "static",
    "struct",   "switch",  "typedef",  "union",  "unsigned", "void",     "volatile", "while",
    "inline",   "bool",    "true",     "false",  "NULL",     "size_t",   "uint8_t",  "uint16_t",
    "uint32_t", "int32_t", "int64_t",  "FILE",   "printf",   "malloc",   "free",     "memcpy"};

const char* const Identifiers[] = {
    "count", "buffer", "length", "index", "node",   "next",  "value", "result", "state",
    "flags", "offset", "limit",  "error", "status", "table", "entry", "key",    "data",
    "size",  "width",  "height", "left",  "right",  "first", "last",  "item",   "list"};

class TGenerator {
 public:
  explicit TGenerator(std::uint32_t Seed) : fRng(Seed) {}

  // One line of code (without its break).
  std::string Line() {
    // An open comment continues with plain words, and each further line closes it with a chance of
    // 1 in 3.
    if (fInComment) {
      if (pick(3) == 0) {
        fInComment = false;
        return "   " + words(3) + " */";
      }
      return "   " + words(6);
    }
    std::string indent(std::size_t(2 * (1 + pick(3))), ' ');
    // Cases 0 to 8 get one draw in 16 each; the seven values 9 to 15 fall to the default, so
    // declarations make up 7/16 of the lines outside comments.
    switch (pick(16)) {
      case 0:
        return "static " + type() + " " + ident() + "_" + std::to_string(pick(100)) + "(const " +
               type() + " *" + ident() + ", int " + ident() + ") {";
      case 1:
        return "}";
      case 2:
        // The following calls continue this comment, and a text may end before it is closed.
        fInComment = true;
        return "/* " + words(5);
      case 3:
        return indent + "// " + words(6);
      case 4:
        return indent + "printf(\"" + words(3) + " %d\\n\", " + ident() + ");";
      case 5:
        return indent + "if (" + ident() + " == '" + char('a' + pick(26)) + "') return " +
               ident() + ";";
      case 6:
        return indent + "for (int i = 0; i < " + ident() + "; ++i) " + ident() + "[i] = 0;";
      case 7:
        return indent + "while (" + ident() + "->next != NULL) " + ident() + " = " + ident() +
               "->next; /* " + words(2) + " */";
      case 8:
        return "";
      default:
        return indent + type() + " " + ident() + " = " + ident() + " + " +
               std::to_string(pick(4096)) + " * sizeof(" + type() + ");";
    }
  }

 private:
  // N must be at least 1, since N - 1 would wrap at 0. The standard leaves the distribution's
  // algorithm to the library, so another library may give another text for the same seed.
  std::uint32_t pick(std::uint32_t N) { return std::uniform_int_distribution<std::uint32_t>(0, N - 1)(fRng); }
  std::string type() {
    static const char* const types[] = {"int", "char", "size_t", "uint32_t", "double", "long"};
    return types[pick(6)];
  }
  std::string ident() { return Identifiers[pick(std::size(Identifiers))]; }
  std::string words(int Count) {
    std::string s;
    for (int i = 0; i < Count; ++i) {
      if (i > 0) s += ' ';
      // One word in four is a language word, so keywords also occur inside comments and string
      // literals.
      s += pick(4) == 0 ? LanguageWords[pick(std::size(LanguageWords))] : ident();
    }
    return s;
  }

  std::mt19937 fRng;
  bool fInComment = false;
};

}  // namespace

std::string CLikeCorpus(std::size_t Bytes, std::uint32_t Seed) {
  TGenerator g(Seed);
  std::string text;
  // Lines are added whole, so the text may end a little past Bytes; the extra 128 leaves room for
  // that.
  text.reserve(Bytes + 128);
  while (text.size() < Bytes) text += g.Line() + "\r\n";
  return text;
}

std::string CLikeLines(std::size_t Count, std::uint32_t Seed) {
  TGenerator g(Seed);
  std::string text;
  for (std::size_t i = 0; i < Count; ++i) {
    text += g.Line();
    // Breaks stand only between lines: 3 lines hold 2 breaks, and the last line has none.
    if (i + 1 < Count) text += "\r\n";
  }
  return text;
}

std::vector<std::string> CLikeKeywords(std::size_t Count) {
  std::vector<std::string> words;
  for (const char* w : LanguageWords) words.emplace_back(w);
  // The table holds 48 words, so a Count of 100 adds api_call_0 to api_call_51. Below 48 this loop
  // adds nothing and the resize cuts the table short.
  for (std::size_t i = 0; words.size() < Count; ++i) words.push_back("api_call_" + std::to_string(i));
  words.resize(Count);
  return words;
}

}  // namespace vpbench
