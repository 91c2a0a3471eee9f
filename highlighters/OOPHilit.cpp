/*
 * Sets up Pascal highlighting with embedded assembler and settles the cases that word tables alone
 * cannot. The constructor fills the keyword and section lists and ties index ranges in them to
 * shared looks, so the order of the tables, the constants in the header and the section enum must
 * agree. Contexts and scopes link the parts: an asm block gives its content context 6, and the
 * assembler words and the second set of strings and comments have scope 6. While text is scanned,
 * ConfirmKeyword can refuse a matched word, and FindStop ends character constants, which have no
 * closing text.
 */
#include "highlighters/OOPHilit.h"

#include "core/EngineHost.h"
#include "core/HighlightCodes.h"
#include "core/KeywordApply.h"
#include "core/Navigator.h"
#include "core/ParagraphAccess.h"
#include "core/ParagraphsList.h"
#include "core/VPErrors.h"

namespace vp {

TConfirmFunc OOPConfirmFunc;
// Neither # nor $ is a delimiter, so $1F stays one word and the number highlighter finds the $ at
// its start. The dot is one, so 3.14 is seen as two numbers, 3 and 14.
TvpCharSet OOPDelimiters{9,   ' ', '"', '\'', '(', ')', '*', '+', ',', '-', '.',
                         '/', ':', ';', '<', '=', '>', '[', ']', '^', '{', '}'};

namespace {

// A word's position is its keyword index. These 85 words take 0 to 84, so adding or removing one
// means changing FirstAsmKeyword, FirstSymbol, Keywords and the property word bounds as well.
const std::vector<const char16_t*> PascalKeywords = {
    u"and", u"array", u"as", u"automated", u"begin", u"case", u"class", u"const",
    u"constructor", u"default", u"destructor", u"dispinterface", u"div", u"do", u"downto",
    u"dynamic", u"else", u"end", u"except", u"exports", u"far", u"file", u"finalization",
    u"finally", u"for", u"function", u"goto", u"if", u"implementation", u"in", u"inherited",
    u"initialization", u"inline", u"interface", u"is", u"label", u"library", u"mod",
    u"message", u"nil", u"not", u"object", u"of", u"on", u"or", u"out", u"overload",
    u"override", u"packed", u"private", u"procedure", u"program", u"property", u"protected",
    u"public", u"published", u"raise", u"record", u"register", u"repeat", u"resourcestring",
    u"set", u"shl", u"shr", u"string", u"then", u"threadvar", u"to", u"try", u"type", u"unit",
    u"until", u"uses", u"var", u"virtual", u"while", u"with", u"xor", u"absolute",
    u"implements", u"index", u"nodefault", u"read", u"stored", u"write"};
// Indices 85 to 250. Words such as AND, SHL and END are also in the Pascal list; the scope passed
// to AddKeywords tells the two apart.
const std::vector<const char16_t*> AsmKeywords = {
    u"ASM", u"END", u"AAA", u"AAS", u"AAD", u"AAM", u"ADC", u"ADD", u"AND", u"BOUND", u"BSF",
    u"BSR", u"BT", u"BTC", u"BTR", u"BTS", u"CALL", u"CMP", u"CBW", u"CWD", u"CDQ", u"CWDE",
    u"CLC", u"CLD", u"CLI", u"CMC", u"CMPSB", u"CMPSD", u"CMPSW", u"DAA", u"DAS", u"DEC",
    u"DIV", u"ENTER", u"HLT", u"IDIV", u"IMUL", u"IN", u"INC", u"INSB", u"INSW", u"INSD",
    u"INT", u"INTO", u"IRET", u"IRETD", u"JA", u"JAE", u"JBE", u"JC", u"JE", u"JCXZ", u"JG",
    u"JGE", u"JMP", u"JO", u"JNA", u"JNO", u"JB", u"JNAE", u"JNB", u"JNC", u"JZ", u"JNE",
    u"JNZ", u"JNBE", u"JS", u"JNS", u"JP", u"JPE", u"JNP", u"JPO", u"JL", u"JNGE", u"JNL",
    u"JLE", u"JNG", u"JNLE", u"JECXZ", u"LAHF", u"LEA", u"LEAVE", u"LDS", u"LES", u"LFS",
    u"LGS", u"LODSB", u"LODSW", u"LODSD", u"LOOP", u"LOCK", u"REP", u"REPE", u"REPZ",
    u"REPNE", u"REPNZ", u"SEGES", u"SEGCS", u"SEGSS", u"SEGDS", u"SEGFS", u"SEGGS", u"LOOPE",
    u"LOOPZ", u"LOOPNE", u"LOOPNZ", u"LOOPD", u"LOOPDE", u"LOOPDZ", u"LOOPDNE", u"LOOPDNZ",
    u"MOV", u"MOVSX", u"MOVZX", u"MOVSB", u"MOVSW", u"MOVSD", u"MUL", u"NEG", u"NOP", u"NOT",
    u"OR", u"OUT", u"OUTSB", u"OUTSW", u"OUTSD", u"POP", u"POPF", u"POPA", u"POPAD",
    u"POPFD", u"PUSH", u"PUSHF", u"PUSHA", u"PUSHAD", u"PUSHFD", u"RET", u"RETN", u"RETF",
    u"SUB", u"SBB", u"RCL", u"RCR", u"ROL", u"ROR", u"SAL", u"SHL", u"SAR", u"SHR", u"SHLD",
    u"SHRD", u"SAHF", u"SCASB", u"SCASW", u"SCASD", u"STC", u"STD", u"STI", u"STOSB",
    u"STOSW", u"STOSD", u"TEST", u"WAIT", u"XCHG", u"XLAT", u"XOR"};
const std::vector<const char16_t*> Symbols = {u"(", u")", u",", u".", u";", u":", u"=", u"[",
                                              u"]", u"<", u">", u"+", u"-", u"*", u"^"};

// The property directives implements .. write.
constexpr Integer FirstPropertyWord = 79;
// Both bounds count from 0 in PascalKeywords: absolute, at 78, is just outside, and write, at 84,
// is the last word before the assembler ones.
constexpr Integer LastPropertyWord = 84;

}  // namespace

TOOPHighlighter::TOOPHighlighter(TComponent* AOwner) : TLanguageHighlighter(AOwner, OOPDelimiters) {
  // Holds the address of the global, not a copy, so a function assigned to it later also reaches
  // highlighters that already exist.
  fConfirm = &OOPConfirmFunc;
  ReadOldFormats();
  const TWordOptions none;
  const TWordOptions words{woWholeWordsOnly};
  fKeywordsOOP = MakeLook({fsBold}, -1, -1);
  fKeywordsASM = MakeLook({fsBold}, 0x00FFFF, -1);
  fASMHighlight = MakeLook({}, -1, 0x800080);
  fStrings = MakeLook({fsItalic}, 0xC0C0C0, 0x000000);
  fCommentSingleLine = MakeLook({fsItalic}, -1, 0xFF0000);
  fDirectives = MakeLook({fsItalic}, 0x808000, 0xFFFFFF);
  fCommentBrace = MakeLook({fsItalic}, -1, 0x800000);
  fCommentParAst = MakeLook({fsItalic}, -1, 0x008000);
  fNumbersLook = MakeLook({}, -1, 0x0000FF);
  fProperties = MakeLook({}, -1, -1);
  fSymbols = MakeLook({}, -1, -1);

  AddKeywords(PascalKeywords, words, {vfsBold}, 1, 0, -1, -1);
  AddKeywords(AsmKeywords, words, {vfsBold}, 7, 6, 0x00FFFF, -1);
  AddKeywords(Symbols, none, {}, 9, 0, -1, -1);

  // Sections are numbered in the order they are added, and that must be the order of the enum:
  // property is 0, # is 2, asm is 12. The groups below and FindStop rely on these numbers.
  TExtStartStopList& s = *fStartStopKeys;
  const TVexaFontStyles italic{vfsItalic};
  s.AddExStartStopKey(u"property", u";", words, {}, 0, 0, 0, 0, -1, -1, {});
  s.AddExStartStopKey(u"'", u"'", none, italic, 2, 0, 0, 0, 0xC0C0C0, 0x000000, {ssoParStop});
  s.AddExStartStopKey(u"#", u"", none, italic, 2, 0, 0, 0, 0xC0C0C0, 0x000000, {ssoParStop});
  s.AddExStartStopKey(u"//", u"", none, italic, 3, 0, 0, 0, -1, 0xFF0000, {ssoParStop});
  s.AddExStartStopKey(u"{$", u"}", none, italic, 4, 0, 0, 0, 0x808000, 0xFFFFFF, {});
  s.AddExStartStopKey(u"{", u"}", none, italic, 3, 0, 0, 0, -1, 0x800000, {});
  s.AddExStartStopKey(u"(*", u"*)", none, italic, 3, 0, 0, 0, -1, 0x008000, {});
  // The same five forms again with scope 6, for use inside asm blocks; strings there get context 8
  // instead of 2.
  s.AddExStartStopKey(u"'", u"'", none, italic, 8, 6, 0, 0, 0xC0C0C0, 0x000000, {ssoParStop});
  s.AddExStartStopKey(u"//", u"", none, italic, 3, 6, 0, 0, -1, 0xFF0000, {ssoParStop});
  s.AddExStartStopKey(u"{$", u"}", none, italic, 4, 6, 0, 0, 0x808000, 0xFFFFFF, {});
  s.AddExStartStopKey(u"{", u"}", none, italic, 3, 6, 0, 0, -1, 0x800000, {});
  s.AddExStartStopKey(u"(*", u"*)", none, italic, 3, 6, 0, 0, -1, 0x008000, {});
  s.AddExStartStopKey(u"asm", u"end", words, {vfsUnderline}, 6, 0, 0, 0, -1, 0x800080, {});

  AddKeywordGroup(fKeywordsOOP, {{0, FirstAsmKeyword - 1}}, words, 1);
  AddKeywordGroup(fKeywordsASM, {{FirstAsmKeyword, FirstSymbol - 1}}, words, 7);
  AddSymbolGroup(fSymbols, {FirstSymbol, Keywords - 1}, true);
  AddSectionGroup(fProperties, {ssProperty});
  AddSectionGroup(fStrings, {ssString, ssCharConstant, ssAsmString});
  AddSectionGroup(fCommentSingleLine, {ssLineComment, ssAsmLineComment});
  AddSectionGroup(fDirectives, {ssDirective, ssAsmDirective});
  AddSectionGroup(fCommentBrace, {ssBraceComment, ssAsmBraceComment});
  AddSectionGroup(fCommentParAst, {ssParAstComment, ssAsmParAstComment});
  AddSectionGroup(fASMHighlight, {ssAsm});
  SetNumbersLook(fNumbersLook);
  // Replaces the number highlighter's own scope test. Context 0 covers plain code and property
  // declarations, 6 the asm block; digits in strings (2) or comments (3) stay uncoloured.
  fNumHilit->setOnQueryHilit([](TObject*, SmallInt Scope, bool& Ok) {
    Ok = Scope == 0 || Scope == 6;
  });
}

bool TOOPHighlighter::ConfirmKeyword(Integer Keyword, const ParInfo&, Integer Offset,
                                     const DynInfoRec& Attr, Integer InEffectAt) {
  // Words such as read and index are ordinary identifiers elsewhere, so they count only where the
  // attribute passes IsLevelDyn.
  if (Keyword >= FirstPropertyWord && Keyword <= LastPropertyWord) return IsLevelDyn(Attr);
  // The word asm counts only where InEffectAt is its own offset, so a second asm further into the
  // block is refused.
  if (Keyword == FirstAsmKeyword) return InEffectAt == Offset;
  return true;
}

bool TOOPHighlighter::FindStop(TVexaNavigator* From, TVexaNavigator* Limit, Integer SSBase) {
  const DynInfoRec attr = From->getDynAttr();
  // SSBase is taken off first because the enum counts from 0, while the key's section number
  // starts at the base given by the caller.
  if (!fActive || !IsSectionDyn(attr) || SectionOfKey(LevelKey(attr)) - SSBase != ssCharConstant)
    return TLanguageHighlighter::FindStop(From, Limit, SSBase);
  TEngineHost* host = From->getHost();
  if (host == nullptr) throw EVexapadError(SInternalError);
  TParagraphsList& pars = *host->getIParList();
  const Integer parNb = From->getParNumber();
  ParInfo* par = From->getPar();
  const Integer len = GetParLength(*par);
  const Integer fromOff = std::min(From->getParOffset(), len);
  const Integer limitOff = Limit->getParNumber() == parNb ? Limit->getParOffset() : len;
  Integer i = fromOff;
  while (i < len && par->ParText[i] >= u'0' && par->ParText[i] <= u'9') ++i;
  // The digits run past the range being searched, so no stop is reported. With #13 and a limit
  // after the 1, i is 3 and limitOff 2.
  if (i > limitOff) return false;  // the paragraph end, too, ends a constant
  TEngineCall::Run([&] {
    // What the constant interrupted.
    DynInfoRec code = EnclosingAttr(pars, parNb, From->getDynNb(), attr.Level);
    // No stop text belongs to this code: the constant ends before the character at i, not after a
    // closing key.
    code.StartKlen = 0;
    code.DynOffset = i;
    // From first up to last are the codes standing exactly at i. They are erased so that the new
    // code is the only one at that offset.
    const Integer first = FirstCodeAfter(*par, i - 1, From->getDynNb());
    const Integer last = FirstCodeAfter(*par, i, first);
    EraseCodes(*par, first, last);
    InsertCode(*par, first, code);
    // Erasing and inserting shift the code numbers, so an index remembered by From could now point
    // at the wrong code.
    ForgetCodeIndex(From);
    // Limit is moved to the stop, which is how the caller learns where the constant ended.
    StandAt(Limit, parNb, i, false);
  });
  return true;
}

}  // namespace vp
