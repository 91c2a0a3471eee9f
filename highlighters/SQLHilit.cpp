/*
 * Builds the word tables and looks that colour SQL text. The constructor fills one keyword list
 * with the built-in words, the operators and the corrected words, in that order, and then a list
 * of sections for strings and comments. The groups made afterwards tie index ranges of those lists
 * to the looks, so the order of the additions must agree with the constants and the enum in the
 * header. Later, ConfirmStart decides whether a section start counts, and the setters report a
 * changed design only when the value differs.
 */
#include "highlighters/SQLHilit.h"

namespace vp {

TConfirmFunc SQLConfirmFunc;
// $ and _ are left out, so RDB$DB_KEY and GEN_ID each stay one word.
TvpCharSet SQLDelimiters{9,   ' ', '"', '\'', '(', ')', ',', '-', '.', '/',
                         ':', ';', '<', '=', '>', '[', ']', '{', '}'};

namespace {

// Kept at their indices as stored data and designers number them. "ASCASCENDING", "DISTINCT
// DO", "ININT" and "RIGHT ROLLBACK" each joined two keywords; the single words follow the
// operators.
const std::vector<const char16_t*> SqlKeywords = {
    u"ACTIVE", u"ADD", u"ALL", u"AFTER", u"ALTER", u"AND", u"ANY", u"AS", u"ASCASCENDING",
    u"AT", u"AUTO", u"AUTOINC", u"AVG", u"BASE_NAME", u"BEFORE", u"BEGIN", u"BETWEEN",
    u"BLOB", u"BOOLEAN", u"BOTH", u"BY", u"BYTES", u"CACHE", u"CAST", u"CHAR", u"CHARACTER",
    u"CHECK", u"CHECK_POINT_LENGTH", u"COLLATE", u"COLUMN", u"COMMIT", u"COMMITTED",
    u"COMPUTED", u"CONDITIONAL", u"CONSTRAINT", u"CONTAINING", u"COUNT", u"CREATE",
    u"CSTRING", u"CURRENT", u"CURSOR", u"DATABASE", u"DATE", u"DAY", u"DEBUG", u"DEC",
    u"DECIMAL", u"DECLARE", u"DEFAULT", u"DELETE", u"DESC", u"DESCENDING", u"DISTINCT DO",
    u"DOMAIN", u"DOUBLE", u"DROP", u"ELSE", u"END", u"ENTRY_POINT", u"ESCAPE", u"EXCEPTION",
    u"EXECUTE", u"EXISTS", u"EXIT", u"EXTERNAL", u"EXTRACT", u"FILE", u"FILTER", u"FLOAT",
    u"FOR", u"FOREIGN", u"FROM", u"FULL", u"FUNCTION", u"GDSCODE", u"GENERATOR", u"GEN_ID",
    u"GRANT", u"GROUP", u"GROUP_COMMIT_WAIT_TIME", u"HAVING", u"HOUR", u"IF", u"ININT",
    u"INACTIVE", u"INDEX", u"INNER", u"INPUT_TYPE", u"INSERT", u"INTEGER", u"INTO", u"IS",
    u"ISOLATION", u"JOIN", u"KEY", u"LONG", u"LENGTH", u"LOGFILE", u"LOWER", u"LEADING",
    u"LEFT", u"LEVEL", u"LIKE", u"LOG_BUFFER_SIZE", u"MANUAL", u"MAX", u"MAXIMUM_SEGMENT",
    u"MERGE", u"MESSAGE", u"MIN", u"MINUTE", u"MODULE_NAME", u"MONEY", u"MONTH", u"NAMES",
    u"NATIONAL", u"NATURAL", u"NCHAR", u"NO", u"NOT", u"NULL", u"NUM_LOG_BUFFERS",
    u"NUMERIC", u"OF", u"ON", u"ONLY", u"OPTION", u"OR", u"ORDER", u"OUTER", u"OUTPUT_TYPE",
    u"OVERFLOW", u"PAGE_SIZE", u"PAGE", u"PAGES", u"PARAMETER", u"PASSWORD", u"PLAN",
    u"POSITION", u"POST_EVENT", u"PRECISION", u"PROCEDURE", u"PROTECTED", u"PRIMARY",
    u"PRIVILEGES", u"RAW_PARTITIONS", u"RDB$DB_KEY", u"READ", u"REAL", u"RECORD_VERSION",
    u"REFERENCES", u"RESERV", u"RESERVING", u"RETAIN", u"RETURNING_VALUES", u"RETURNS",
    u"REVOKE", u"RIGHT ROLLBACK", u"SCHEMA", u"SECOND", u"SEGMENT", u"SELECT", u"SET",
    u"SHADOW", u"SHARED", u"SHOW", u"SINGULAR", u"SIZE", u"SMALLINT", u"SNAPSHOT", u"SOME",
    u"SORT", u"SQLCODE", u"STABILITY", u"STARTING", u"STARTS", u"STATISTICS", u"SUB_TYPE",
    u"SUBSTRING", u"SUM", u"SUSPEND", u"TABLE", u"THEN", u"TIME", u"TIMESTAMP",
    u"TIMEZONE_HOUR", u"TIMEZONE_MINUTE", u"TO", u"TRAILING", u"TRANSACTION", u"TRIGGER",
    u"TRIM", u"UNCOMMITTED", u"UNION", u"UNIQUE", u"UPDATE", u"UPPER", u"USER", u"VALUE",
    u"VALUES", u"VARCHAR", u"VARIABLE", u"VARYING", u"VIEW", u"WAIT", u"WHEN", u"WHERE",
    u"WHILE", u"WITH", u"WORK", u"WRITE", u"YEAR"};
// The length must equal Operators in the header. With a ninth sign here and Operators still 8,
// that sign would land at index 220, which the constructor takes for the first correction and puts
// in the keyword group.
const std::vector<const char16_t*> SqlOperators = {u"(", u")", u"[", u"]",
                                                   u"/", u"-", u"^", u"+"};
// More words can be appended without touching a constant, because the keyword group ends at the
// list's last index; these eight take 220 to 227.
const std::vector<const char16_t*> SqlCorrections = {u"ASC", u"ASCENDING", u"DISTINCT", u"DO",
                                                     u"IN",  u"INT",       u"RIGHT",    u"ROLLBACK"};

}  // namespace

TSQLHighlighter::TSQLHighlighter(TComponent* AOwner) : TLanguageHighlighter(AOwner, SQLDelimiters) {
  // The address is kept, not the value, so a function assigned to SQLConfirmFunc after
  // construction is seen as well.
  fConfirm = &SQLConfirmFunc;
  const TWordOptions none;
  fSQLKeywords = MakeLook({fsBold}, -1, -1);
  fStrings = MakeLook({}, 0xC0C0C0, 0x000000);
  fComments = MakeLook({fsItalic}, -1, 0xFF0000);
  fNumbersLook = MakeLook({}, -1, 0x0000FF);
  fOperators = MakeLook({fsBold}, -1, 0x0000FF);

  const TWordOptions words{woWholeWordsOnly};
  AddKeywords(SqlKeywords, words, {vfsBold}, 1, 0, -1, -1);
  AddKeywords(SqlOperators, none, {vfsBold}, 4, 0, -1, 0x0000FF);
  AddKeywords(SqlCorrections, words, {vfsBold}, 1, 0, -1, -1);
  // 212 + 8 = 220, the index just past the last operator.
  const Integer corrections = FirstOperator + Operators;

  TExtStartStopList& s = *fStartStopKeys;
  // The sections are numbered by the order of these calls, and ConfirmStart and the section groups
  // use those numbers through the enum: double quote 0, quote 1, block comment 2, sharp 3, dash 4.
  // Only the block comment goes without ssoParStop, so it can run on over several paragraphs.
  s.AddExStartStopKey(u"\"", u"\"", none, {}, 3, 0, 0, 0, 0xC0C0C0, 0x000000, {ssoParStop});
  s.AddExStartStopKey(u"'", u"'", none, {}, 3, 0, 0, 0, 0xC0C0C0, 0x000000, {ssoParStop});
  s.AddExStartStopKey(u"/*", u"*/", none, {vfsItalic}, 2, 0, 0, 0, -1, 0x008000, {});
  s.AddExStartStopKey(u"#", u"", none, {vfsItalic}, 2, 0, 0, 0, -1, 0x008000, {ssoParStop});
  s.AddExStartStopKey(u"--", u"", none, {vfsItalic}, 2, 0, 0, 0, -1, 0x008000, {ssoParStop});

  // Two ranges, 0 to 211 and 220 to the end, leave out the operators between them, which get their
  // own look below.
  AddKeywordGroup(fSQLKeywords,
                  {{0, BuiltInKeywords - 1}, {corrections, fKeywords->getCount() - 1}}, words, 1);
  AddSymbolGroup(fOperators, {FirstOperator, FirstOperator + Operators - 1}, false);
  AddSectionGroup(fStrings, {ssDoubleQuote, ssQuote});
  AddSectionGroup(fComments, {ssBlockComment, ssSharpComment, ssDashComment});
  SetNumbersLook(fNumbersLook);
}

bool TSQLHighlighter::ConfirmStart(Integer Definition, const ParInfo&, Integer) {
  // The # section is always in the list and is turned down here while the option is off, so the
  // number of the dash section after it never shifts.
  return Definition != ssSharpComment || fUseSharpAsComment;
}

void TSQLHighlighter::setUseSharpAsComment(bool Value) {
  if (Value == fUseSharpAsComment) return;
  fUseSharpAsComment = Value;
  DesignChanged();
}

void TSQLHighlighter::setScope(Integer Value) {
  if (Value == fScope) return;
  fScope = Value;
  DesignChanged();
}

}  // namespace vp
