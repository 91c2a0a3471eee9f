#include "highlighters/CPPHilit.h"

#include <algorithm>

#include "core/EngineHost.h"
#include "core/HighlightCodes.h"
#include "core/Navigator.h"
#include "core/ParagraphAccess.h"

namespace vp {

TConfirmFunc CPPConfirmFunc;
TvpCharSet CPPDelimiters{9,   ' ', '"', '\'', '(', ')', ',', '-', '.', '/',
                         ':', ';', '<', '=', '>', '[', ']', '{', '}'};

namespace {

// Kept at their indices as stored data and designers number them; "__rrti" and "__trhead"
// are misspelt and their corrections follow the original list.
const std::vector<const char16_t*> CppKeywords = {
    u"__rrti", u"__automated", u"auto", u"bool", u"break", u"case", u"catch", u"__cdecl",
    u"_cdecl", u"cdecl", u"char", u"class", u"__classid", u"__closure", u"const",
    u"const_cast", u"continue", u"__declspec", u"default", u"delete", u"__dispid", u"do",
    u"double", u"dynamic_cast", u"else", u"enum", u"__except", u"explicit", u"__export",
    u"_export", u"export", u"__int8", u"__int16", u"__int32", u"__int64",
    u"unsigned __int64", u"extern", u"false", u"__fastcall", u"_fastcall", u"__finally",
    u"float", u"for", u"friend", u"goto", u"if", u"__import", u"_import", u"__inline",
    u"inline", u"int", u"long", u"__msfastcall", u"__msreturn", u"mutable", u"namespace",
    u"new", u"operator", u"__pascal", u"_pascal", u"private", u"__property", u"protected",
    u"public", u"__published", u"register", u"reinterpret_cast", u"return", u"short",
    u"signed", u"sizeof", u"static_cast", u"__stdcall", u"_stdcall", u"struct", u"switch",
    u"template", u"this", u"__trhead", u"throw", u"true", u"__try", u"try", u"typedef",
    u"typeid", u"typename", u"union", u"unsigned", u"using", u"virtual", u"void",
    u"volatile", u"wchar_t", u"while", u"asm", u"_asm", u"__asm",
    // Corrections.
    u"__rtti", u"__thread"};

bool blanksBefore(const ParInfo& Par, Integer Offset) {
  return std::all_of(Par.ParText, Par.ParText + Offset,
                     [](Char c) { return c == u' ' || c == u'\t'; });
}

// Where a directive stands after the leading blanks that reach past Offset; -1 without one.
// Only blanks lie between, so no code is passed over when a stretch ending at Offset is
// widened to it.
Integer directiveAfterBlanks(const ParInfo& Par, Integer Offset) {
  const Integer len = GetParLength(Par);
  if (Par.ParText == nullptr || Offset < 0 || Offset >= len || !blanksBefore(Par, Offset))
    return -1;
  Integer i = Offset;
  while (i < len && (Par.ParText[i] == u' ' || Par.ParText[i] == u'\t')) ++i;
  return i < len && Par.ParText[i] == u'#' ? i : -1;
}

}  // namespace

TCPPHighlighter::TCPPHighlighter(TComponent* AOwner) : TLanguageHighlighter(AOwner, CPPDelimiters) {
  fConfirm = &CPPConfirmFunc;
  const TWordOptions none;
  fCPPKeywords = MakeLook({fsBold}, -1, -1);
  fStrings = MakeLook({fsItalic}, 0xC0C0C0, 0x000000);
  fCommentSingleLine = MakeLook({fsItalic}, -1, 0xFF0000);
  fDirectives = MakeLook({fsItalic}, 0x808000, 0xFFFFFF);
  fCommentMultiLine = MakeLook({fsItalic}, -1, 0x800000);
  fNumbersLook = MakeLook({}, -1, 0x0000FF);

  const TWordOptions keywordOptions{woMatchCase, woWholeWordsOnly};
  AddKeywords(CppKeywords, keywordOptions, {vfsBold}, 1, 0, -1, -1);
  TExtStartStopList& s = *fStartStopKeys;
  s.AddExStartStopKey(u"\"", u"\"", none, {vfsItalic}, 2, 0, 0, 0, 0xC0C0C0, 0x000000,
                      {ssoParStop});
  s.AddExStartStopKey(u"//", u"", none, {vfsItalic}, 3, 0, 0, 0, -1, 0xFF0000, {ssoParStop});
  s.AddExStartStopKey(u"#", u"", none, {vfsItalic}, 4, 0, 0, 0, 0x808000, 0xFFFFFF,
                      {ssoParStop});
  s.AddExStartStopKey(u"/*", u"*/", none, {vfsItalic}, 3, 0, 0, 0, -1, 0x008000, {});

  AddKeywordGroup(fCPPKeywords, {{0, fKeywords->getCount() - 1}}, keywordOptions, 1);
  AddSectionGroup(fStrings, {ssString});
  AddSectionGroup(fCommentSingleLine, {ssLineComment});
  AddSectionGroup(fDirectives, {ssDirective});
  AddSectionGroup(fCommentMultiLine, {ssBlockComment});
  SetNumbersLook(fNumbersLook);
  // 0x numbers are C's own.
  fNumHilit->setCTypeHex(true);
  fNumHilit->setOnQueryHilit([](TObject*, SmallInt Scope, bool& Ok) { Ok = Scope == 0; });
}

bool TCPPHighlighter::ConfirmStart(Integer Definition, const ParInfo& Par, Integer Offset) {
  return Definition != ssDirective || blanksBefore(Par, Offset);
}

bool TCPPHighlighter::ConfirmStop(Integer Definition, const ParInfo& Par, Integer KeyStart,
                                  Integer) {
  if (Definition != ssString) return true;
  // Escaped when an odd number of backslashes stands before the quote: "\\" ends the string.
  Integer backslashes = 0;
  for (Integer i = KeyStart - 1; i >= 0 && Par.ParText[i] == u'\\'; --i) ++backslashes;
  return backslashes % 2 == 0 || KeyStart + 1 >= GetParLength(Par);
}

bool TCPPHighlighter::FixRange(TVexaNavigator* Start, TVexaNavigator* Stop,
                               Integer KeywordBase, Integer SSBase) {
  bool moved = TLanguageHighlighter::FixRange(Start, Stop, KeywordBase, SSBase);
  ParInfo* par = Stop->getPar();
  const Integer len = GetParLength(*par);
  Integer i = Stop->getParOffset();
  if (par->ParText == nullptr || i >= len) return moved;
  while (i < len && par->ParText[i] == u'\\') ++i;
  // To the paragraph's end: the codes the quote ended or started must be parsed again, and
  // only there does the parser learn the old end attribute of what it re-parses.
  if (i < len && par->ParText[i] == u'"') {
    StandAt(Stop, Stop->getParNumber(), len, false);
    moved = true;
  }
  return moved;
}

bool TCPPHighlighter::FindStart(TVexaNavigator* From, TVexaNavigator* Limit, Integer SSBase) {
  ParInfo* par = From->getPar();
  const Integer parNb = From->getParNumber();
  if (DynToContext(From->getDynAttr()) == 0 && Limit->getParNumber() == parNb &&
      par->ParText != nullptr) {
    // A directive after leading blanks is found even when the stretch ends in the blanks.
    const Integer hash = directiveAfterBlanks(*par, Limit->getParOffset());
    if (hash >= 0) StandAt(Limit, parNb, hash, false);
  }
  if (!TLanguageHighlighter::FindStart(From, Limit, SSBase)) return false;
  // The directive's look covers the blanks before it, and an edit there checks it again.
  par = From->getPar();
  if (GetDynCount(*par) > 0) {
    DynInfoRec first = CodeAt(*par, 0);
    if (DynToContext(first) == 4 && first.DynOffset > 0 &&
        blanksBefore(*par, first.DynOffset)) {
      first.StartKlen = Word(first.DynOffset + 1);
      first.DynOffset = 0;
      SetCode(*par, 0, first);
      ForgetCodeIndex(From);
      ForgetCodeIndex(Limit);
    }
  }
  return true;
}

bool TCPPHighlighter::MayStartSection(TEngineHost* Host, ParInfo& Par, Integer ParNb,
                                      Integer From, Integer Limit, Integer SSBase) {
  // FindStart reaches past Limit for a directive after leading blanks.
  if (getActive() && directiveAfterBlanks(Par, Limit) >= 0) return true;
  return TLanguageHighlighter::MayStartSection(Host, Par, ParNb, From, Limit, SSBase);
}

}  // namespace vp
