// Files keep their bytes: the encoding and line break found on load are the ones written back,
// and a save that fails leaves the old file as it was.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <csignal>
#include <sys/resource.h>

#include "apps/editor/Document.h"
#include "apps/support/AppFixture.h"
#include "editor/Vexapad.h"

namespace vexedit {
namespace {

// Gives each test a new editor. The editor is made after the base fixture is set up and destroyed
// before that is torn down, so it never outlives what the base provides.
class DocumentTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    memo = std::make_unique<vp::TVexapad>();
  }
  void TearDown() override {
    memo.reset();
    AppFixture::TearDown();
  }
  std::unique_ptr<vp::TVexapad> memo;
};

// Builds the expected bytes with Qt alone, so that Document's own encoder is not used to check
// itself. QStringEncoder writes no byte order mark unless asked to, which is why the UTF-16 cases
// put it in front by hand.
QByteArray encode(const QString& Text, Encoding E) {
  switch (E) {
    case Encoding::Utf8: return Text.toUtf8();
    case Encoding::Utf8Bom: return "\xEF\xBB\xBF" + Text.toUtf8();
    case Encoding::Latin1: return Text.toLatin1();
    case Encoding::Utf16LE: {
      QStringEncoder enc(QStringConverter::Utf16LE);
      return QByteArray("\xFF\xFE", 2) + QByteArray(enc(Text));
    }
    case Encoding::Utf16BE: {
      QStringEncoder enc(QStringConverter::Utf16BE);
      return QByteArray("\xFE\xFF", 2) + QByteArray(enc(Text));
    }
  }
  return {};
}

QString breakText(LineBreak B) {
  switch (B) {
    case LineBreak::CRLF: return "\r\n";
    case LineBreak::CR: return "\r";
    default: return "\n";
  }
}

// Runs 5 encodings, 3 line breaks and both endings, 30 files in all, through the same editor, so
// each load must also replace the text and clear what the previous round left.
TEST_F(DocumentTest, EveryEncodingAndLineBreakKeepsItsBytes) {
  for (Encoding e : {Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16LE, Encoding::Utf16BE, Encoding::Latin1}) {
    for (LineBreak b : {LineBreak::CRLF, LineBreak::LF, LineBreak::CR}) {
      for (bool trailingBreak : {false, true}) {
        const QString br = breakText(b);
        // Latin-1 is what bytes that are no UTF-8 read as: a lone é is one.
        const QString wide = e == Encoding::Latin1 ? QStringLiteral("caf\u00E9 \u00FF\u00A0")
                                                   : QStringLiteral("caf\u00E9 \u20AC \U0001F600");
        // Four paragraphs: "int a;", the wide text, an empty one between the two breaks, and the
        // tabbed last one. A trailing break adds an empty fifth.
        QString text = "int a;" + br + wide + br + br + "\tlast";
        if (trailingBreak) text += br;
        const QByteArray bytes = encode(text, e);
        SCOPED_TRACE((EncodingName(e) + " " + LineBreakName(b) + (trailingBreak ? " +break" : "")).toStdString());
        writeFile(path("in.txt"), bytes);

        const LoadResult r = LoadDocument(*memo, path("in.txt"));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.format, (TextFormat{e, b}));
        EXPECT_FALSE(memo->getModified());
        EXPECT_EQ(memo->getParagraphCount(), trailingBreak ? 5 : 4);
        EXPECT_EQ(memo->getParsArray(1), (e == Encoding::Latin1 ? u"caf\u00E9 \u00FF\u00A0" : u"caf\u00E9 \u20AC \U0001F600"));

        const SaveResult s = SaveDocument(*memo, path("out.txt"), r.format);
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        EXPECT_EQ(s.format, r.format);
        EXPECT_EQ(readFile(path("out.txt")), bytes);
      }
    }
  }
}

TEST_F(DocumentTest, DetectionTable) {
  struct Case {
    QByteArray bytes;
    TextFormat format;
  };
  // Entries that hold a zero byte state their length, since a QByteArray made from a bare literal
  // ends at the first zero. Where a mark is followed by the letter a, the literal is split,
  // because \xFE would otherwise take the a as another hex digit.
  const Case cases[] = {
      {"", {Encoding::Utf8, LineBreak::LF}},                           // nothing to go by
      {"one line", {Encoding::Utf8, LineBreak::LF}},
      {"a\r\nb\nc", {Encoding::Utf8, LineBreak::CRLF}},                // the first break decides
      {"a\nb\r\nc", {Encoding::Utf8, LineBreak::LF}},
      {"a\rb\r\n", {Encoding::Utf8, LineBreak::CR}},
      {"a\r", {Encoding::Utf8, LineBreak::CR}},                        // a CR at the very end
      {"\xEF\xBB\xBF", {Encoding::Utf8Bom, LineBreak::LF}},
      {"\xC3\xA9\r\n", {Encoding::Utf8, LineBreak::CRLF}},
      {"\xE9\r\n", {Encoding::Latin1, LineBreak::CRLF}},               // a lone lead byte
      {"\xC0\xAF", {Encoding::Latin1, LineBreak::LF}},                 // overlong '/'
      {"\xED\xA0\x80", {Encoding::Latin1, LineBreak::LF}},             // a surrogate
      {"\xF4\x90\x80\x80", {Encoding::Latin1, LineBreak::LF}},         // past U+10FFFF
      {"abc\xE2\x82", {Encoding::Latin1, LineBreak::LF}},              // cut short
      {"\xF0\x9F\x98\x80", {Encoding::Utf8, LineBreak::LF}},
      {QByteArray("\xFF\xFE\r\0\n\0", 6), {Encoding::Utf16LE, LineBreak::CRLF}},
      {QByteArray("\xFE\xFF\0\r\0x", 6), {Encoding::Utf16BE, LineBreak::CR}},
      {QByteArray("\xFF\xFE\n\r", 4), {Encoding::Utf16LE, LineBreak::LF}},  // U+0D0A is no break
      // Marks the rest does not fit: the bytes are kept one by one.
      {QByteArray("\xFF\xFE" "a\0\n", 5), {Encoding::Latin1, LineBreak::LF}},
      {"\xEF\xBB\xBF\xFF\r", {Encoding::Latin1, LineBreak::CR}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    EXPECT_EQ(DetectFormat(reinterpret_cast<const unsigned char*>(c.bytes.constData()), std::size_t(c.bytes.size())),
              c.format);
  }
}

// Each of the three kinds of break ends a paragraph on load, which gives a, b, c, d and an empty
// last one. Only the first kind is remembered, so saving turns the lone LF and CR into CRLF: the
// bytes are not kept for a file with mixed breaks.
TEST_F(DocumentTest, MixedBreaksAreWrittenAsTheFirstOne) {
  writeFile(path("mixed.txt"), "a\r\nb\nc\rd\n");
  const LoadResult r = LoadDocument(*memo, path("mixed.txt"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.format.lineBreak, LineBreak::CRLF);
  EXPECT_EQ(memo->getParagraphCount(), 5);
  ASSERT_TRUE(SaveDocument(*memo, path("mixed.txt"), r.format).ok);
  EXPECT_EQ(readFile(path("mixed.txt")), "a\r\nb\r\nc\r\nd\r\n");
}

TEST_F(DocumentTest, EditedTextKeepsTheFileBreak) {
  writeFile(path("lf.txt"), "one\ntwo\n");
  const LoadResult r = LoadDocument(*memo, path("lf.txt"));
  ASSERT_TRUE(r.ok);
  // Offset 3 is just behind "one". The inserted text uses CRLF although the file uses LF; the
  // format from the load decides what is written, so the new break comes out as a plain \n.
  memo->setSelStart(3);
  memo->SetSelTextBuf(u"\r\nnew");
  EXPECT_TRUE(memo->getModified());
  ASSERT_TRUE(SaveDocument(*memo, path("lf.txt"), r.format).ok);
  EXPECT_FALSE(memo->getModified());
  EXPECT_EQ(readFile(path("lf.txt")), "one\nnew\ntwo\n");
}

// The euro sign has no Latin-1 code, so the save moves to UTF-8 and the é changes from one byte,
// E9, to two, C3 A9. The format really used comes back in the result, and a caller has to go on
// with that one instead of the format it passed in.
TEST_F(DocumentTest, EightBitTextWithWiderCharactersIsWrittenAsUtf8) {
  writeFile(path("latin.txt"), "caf\xE9");
  const LoadResult r = LoadDocument(*memo, path("latin.txt"));
  ASSERT_EQ(r.format.encoding, Encoding::Latin1);
  memo->setSelStart(memo->getCharCount());
  memo->SetSelTextBuf(u" \u20AC");
  const SaveResult s = SaveDocument(*memo, path("latin.txt"), r.format);
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.format.encoding, Encoding::Utf8);
  EXPECT_EQ(readFile(path("latin.txt")), "caf\xC3\xA9 \xE2\x82\xAC");
}

// A NUL is held in the editor as U+2400, and the nul flag of the format tells the save to turn it
// back. The last entry holds that symbol itself: with the flag off it must be written as its own
// three bytes.
TEST_F(DocumentTest, OddFilesKeepTheirBytes) {
  const QByteArray files[] = {
      QByteArray("a\0b\nc\0", 6),                 // NUL: shown as a symbol, written back
      QByteArray("caf\xE9\0\r\n", 7),            // NUL in an 8-bit text
      QByteArray("\xFF\xFE" "a\0\0\0\n\0", 8),   // NUL in UTF-16
      QByteArray("\xFF\xFE" "a\0\n", 5),            // odd UTF-16
      "\xEF\xBB\xBF\xFF\r",                      // a mark before bytes that are no UTF-8
      "\r\n\r\n",                                  // breaks alone
      "\xE2\x90\x80 stays",                         // the symbol itself, without NUL
  };
  for (const QByteArray& bytes : files) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    writeFile(path("odd"), bytes);
    const LoadResult r = LoadDocument(*memo, path("odd"));
    ASSERT_TRUE(r.ok);
    // Looking for a zero byte works only because of how the files are chosen. Plain letters in
    // UTF-16 have zero bytes without any NUL character; the UTF-16 entry here holds a real NUL,
    // and the odd-length one is read byte by byte.
    EXPECT_EQ(r.format.nul, bytes.contains('\0'));
    ASSERT_TRUE(SaveDocument(*memo, path("odd"), r.format).ok);
    EXPECT_EQ(readFile(path("odd")), bytes);
  }
  writeFile(path("nul"), QByteArray("a\0b\nc", 5));
  ASSERT_TRUE(LoadDocument(*memo, path("nul")).ok);
  EXPECT_EQ(memo->getParsArray(0), u"a\u2400b");
  EXPECT_EQ(memo->getParsArray(1), u"c");
}

// Files whose size shows only as they are read (here one of /proc): not mapped, read.
TEST_F(DocumentTest, AFileWithoutASizeIsRead) {
  // Makes sure that the file really reports size 0; otherwise the load below would not exercise
  // this case.
  ASSERT_EQ(QFileInfo("/proc/self/status").size(), 0);
  const LoadResult r = LoadDocument(*memo, "/proc/self/status");
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_GT(memo->getParagraphCount(), 5);
  EXPECT_EQ(memo->getParsArray(0).substr(0, 5), u"Name:");
}

TEST_F(DocumentTest, AFileThatCannotBeReadLeavesTheText) {
  memo->setText(u"kept");
  memo->setModified(true);
  QDir(dir.path()).mkdir("folder");
  for (const QString name : {"missing.txt", "folder"}) {
    bool prepared = false;
    // The callback only records that it ran. On a failed load it must not run, and both the text
    // and the modified flag stay as they were.
    const LoadResult r = LoadDocument(*memo, path(name), [&] { prepared = true; });
    EXPECT_FALSE(r.ok) << name.toStdString();
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(prepared);
    EXPECT_EQ(memo->getText(), u"kept");
    EXPECT_TRUE(memo->getModified());
  }
}

TEST_F(DocumentTest, SavingKeepsTheFilePermissions) {
  writeFile(path("run.sh"), "#!/bin/sh\n");
  // This is mode 0750. A newly created file would not normally have the execute bits, so they show
  // whether a save carries the old permissions over.
  const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
  ASSERT_TRUE(QFile::setPermissions(path("run.sh"), mode));
  const LoadResult r = LoadDocument(*memo, path("run.sh"));
  ASSERT_TRUE(r.ok);
  memo->setSelStart(memo->getCharCount());
  memo->SetSelTextBuf(u"exit 0\r\n");
  ASSERT_TRUE(SaveDocument(*memo, path("run.sh"), r.format).ok);
  EXPECT_EQ(readFile(path("run.sh")), "#!/bin/sh\nexit 0\n");
  // Qt also reports what the current user may do, in the bits 0x0700, which mode does not contain.
  // The mask drops them, and 0x7050 is left to compare.
  EXPECT_EQ(QFile::permissions(path("run.sh")) & 0x7077, mode);  // owner, group, others
}

// The parent of the target is a regular file, so the open fails even for root, which a test based
// on missing permissions could not rely on.
TEST_F(DocumentTest, SaveIntoAFolderThatIsAFileFails) {
  writeFile(path("plain"), "not a folder");
  memo->setText(u"text");
  memo->setModified(true);
  const SaveResult s = SaveDocument(*memo, path("plain/new.txt"), {});
  EXPECT_FALSE(s.ok);
  EXPECT_FALSE(s.error.isEmpty());
  EXPECT_TRUE(memo->getModified());
  EXPECT_EQ(readFile(path("plain")), "not a folder");
}

// A write that fails half-way (here: the file size limit, which binds root too) leaves the
// old file byte for byte and no temporary file behind: a text that fits a write buffer, whose
// failure shows only when the buffer is flushed, and a larger one.
TEST_F(DocumentTest, AWriteThatFailsLeavesTheOldFile) {
  const QByteArray old = "the old contents\r\n";
  // At 80 characters a line even the short text is over 8000 bytes, well past the limit of 4096
  // set below, so both sizes must fail.
  for (int lines : {100, 2000}) {
    SCOPED_TRACE(lines);
    writeFile(path("keep.txt"), old);
    vp::UnicodeString text;
    for (int i = 0; i < lines; ++i) text += vp::UnicodeString(80, u'x') + u"\r\n";
    memo->setText(text);
    memo->setModified(true);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that SaveDocument can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveResult s = SaveDocument(*memo, path("keep.txt"), {});
    // The limit holds for the whole process, so it is put back before the checks and before the
    // next round writes its file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(s.ok);
    EXPECT_FALSE(s.error.isEmpty());
    EXPECT_TRUE(memo->getModified());
    EXPECT_EQ(readFile(path("keep.txt")), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.txt"});
  }
}

}  // namespace
}  // namespace vexedit
