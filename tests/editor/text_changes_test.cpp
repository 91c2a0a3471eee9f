// Text changes through the editor: the order of events around an edit and a load, the
// selection and navigators after a replacement, stripping of cancelling style codes, style
// toggles, attribute regions, dynamic text and its bad forms, column blocks, and loads that
// fail halfway.
#include <gtest/gtest.h>

#include <string>

#include "core/support/StoreTestSupport.h"
#include "editor/support/EditorFixture.h"
#include "toolkit/gui/Window.h"

using namespace vp;
using vptest::EditorFixture;

namespace {

// Logs what the editor reports, in order: its events, the listeners' kinds and the
// text-changed message its message listeners see.
class EventLog : public IvpsNotify {
 public:
  explicit EventLog(TVexapad& Memo) : fMemo(Memo), fMessages(*this) {
    Memo.getNotifyList()->Add(this);
    Memo.getMsgList()->Add(&fMessages);
    Memo.OnBeforeChange = [this](TObject*, PWideChar&) { fLog += "OnBeforeChange "; };
    Memo.OnParse = [this](TObject*, Integer a, Integer b) {
      fLog += "OnParse(" + std::to_string(a) + "," + std::to_string(b) + ") ";
    };
    Memo.OnChange = [this](TObject*) { fLog += "OnChange "; };
  }
  ~EventLog() {
    fMemo.getNotifyList()->Remove(this);
    fMemo.getMsgList()->Remove(&fMessages);
    fMemo.OnBeforeChange = nullptr;
    fMemo.OnParse = nullptr;
    fMemo.OnChange = nullptr;
  }
  void Notify(TComponent*, TvpEvents Events) override {
    static const char* const names[] = {"Change",  "SelMove", "StyleChange", "Context",
                                        "RightContext", "Message", "AfterMessage", "VScroll",
                                        "HScroll", "FontChanged", "BeforeChange", "NewContent"};
    for (int e = vpeChange; e <= vpeNewContent; ++e)
      if (Events.contains(TvpEvent(e))) fLog += std::string("vpe") + names[e] + " ";
  }
  std::string Take() { return std::exchange(fLog, std::string()); }

 private:
  struct TMessages : IvpsNotify {
    explicit TMessages(EventLog& L) : Log(L) {}
    EventLog& Log;
    void Notify(TComponent*, TvpEvents Events) override {
      if (Events.contains(vpeMessage) && Log.fMemo.WinMsg.Msg == CM_TEXTCHANGED)
        Log.fLog += "CM_TEXTCHANGED ";
    }
  };
  TVexapad& fMemo;
  TMessages fMessages;
  std::string fLog;
};

class TextChangesTest : public EditorFixture {
 public:
  UnicodeString Text() { return Memo->getText(); }
  void Replace(Integer Pos, Integer Len, const UnicodeString& By) {
    Memo->SelectRange(Pos, Len);
    Memo->setSelText(By);
    Memo->CheckIntegrity();
  }
  // The store has nothing left to format or report.
  void ExpectNoPendingChange() {
    EXPECT_EQ(Pars().fModStopPar, -1);
    EXPECT_FALSE(Pars().fModified);
  }
};

TEST_F(TextChangesTest, EventsOfTypingEnterPastingDeletingAndLoadingComeInTheirOrder) {
  Memo->HandleNeeded();
  Memo->setText(u"abc\r\ndef\r\nghi\r\njkl\r\nmno");
  Memo->MakeCollapsibleBlock(1, 3);
  ASSERT_TRUE(Memo->CollapseBlock(1, 1));
  EventLog log(*Memo);
  // The selection is placed first (its own report is not the edit's), then replaced.
  auto replace = [&](Integer Pos, Integer Len, const UnicodeString& By) {
    Memo->SelectRange(Pos, Len);
    log.Take();
    Memo->setSelText(By);
    Memo->CheckIntegrity();
    return log.Take();
  };
  const std::string edit = "OnBeforeChange vpeBeforeChange ";
  const std::string done = "vpeChange CM_TEXTCHANGED OnChange ";
  const std::string caretMoved = "vpeSelMove ";
  EXPECT_EQ(replace(1, 0, u"x"), edit + "OnParse(1,2) " + done + caretMoved);  // typing
  EXPECT_EQ(replace(2, 0, u"\r\n"), edit + "OnParse(2,4) " + done + caretMoved);  // Enter
  // A paste over several paragraphs.
  EXPECT_EQ(replace(1, 8, u"P\r\nQ\r\nR"), edit + "OnParse(1,8) " + done + caretMoved);
  const Integer lastPar = Memo->getPargrphOffset(Memo->getParagraphCount() - 1);
  // A deletion across the collapsed block: the caret stays where the selection began.
  EXPECT_EQ(replace(1, lastPar - 1, u""), edit + "OnParse(1,1) " + done);
  EXPECT_EQ(Text(), u"amno");
  TMemoryStream stream;
  const std::string bytes = vptest::WideBytes(u"one\r\ntwo");
  stream.Write(bytes.data(), Int64(bytes.size()));
  stream.setPosition(0);
  Memo->LoadFromStream(&stream, false);
  // The caret goes back to the start before the change is reported.
  EXPECT_EQ(log.Take(), "OnParse(0,8) " + caretMoved + done + "vpeNewContent ");
  ExpectNoPendingChange();
  // Nothing to insert over an empty selection: only the announcement.
  EXPECT_EQ(replace(2, 0, u""), edit);
}

TEST_F(TextChangesTest, UnderTheLockEventsWaitForTheLastUnlock) {
  EventLog log(*Memo);
  Memo->BeginUpdate();
  Replace(0, 0, u"a");
  Replace(1, 0, u"b");
  EXPECT_EQ(log.Take(), "OnBeforeChange vpeBeforeChange OnParse(0,1) "
                        "OnBeforeChange vpeBeforeChange OnParse(1,2) ");
  Memo->EndUpdate();
  EXPECT_EQ(log.Take(), "vpeChange CM_TEXTCHANGED OnChange ");
  EXPECT_EQ(Text(), u"ab");
}

TEST_F(TextChangesTest, OnBeforeChangeMaySubstituteTheText) {
  Memo->OnBeforeChange = [](TObject*, PWideChar& T) {
    static Char other[] = u"zz";
    T = other;
  };
  Replace(0, 0, u"a");
  EXPECT_EQ(Text(), u"zz");
}

TEST_F(TextChangesTest, ASelectionEndBetweenCrAndLfCountsAsTheParagraphEnd) {
  Memo->setText(u"ab\r\ncd");
  Replace(1, 2, u"X");  // 3 lies between CR and LF
  EXPECT_EQ(Text(), u"aX\r\ncd");
  Replace(3, -1, u"Y");  // the caret's end there: an empty selection at the paragraph end
  EXPECT_EQ(Text(), u"aXY\r\ncd");
}

TEST_F(TextChangesTest, TheSelectionCollapsesToTheEndOfTheInsertedText) {
  Memo->setText(u"abcdef");
  Replace(4, -3, u"XY");
  EXPECT_EQ(Text(), u"aXYef");
  EXPECT_EQ(Memo->getSelStart(), 3);
  EXPECT_EQ(Memo->getSelLength(), 0);
  EXPECT_TRUE(Memo->getModified());
}

TEST_F(TextChangesTest, NavigatorsMoveWithTheTextAndFreeOnDeleteOnesGo) {
  Memo->setText(u"abcdef\r\nghij");
  struct TCase {
    Integer Pos;
    bool AdjustRight;
    bool FreeOnDelete;
    Integer After;  // -1: freed
  };
  // The edit replaces 2..5 ("cde") by "XY".
  const TCase cases[] = {
      {1, false, false, 1}, {2, false, true, 2},  {2, true, false, 4}, {3, false, true, -1},
      {3, true, true, -1},  {5, true, false, 4},  {5, false, true, -1}, {5, true, true, 4},
      {6, false, false, 5}, {9, false, false, 8}, {12, true, true, 11},
  };
  std::vector<TVexaNavigator*> navs;
  std::vector<bool> freed(std::size(cases), false);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TVexaNavigator* nav = NewNav(cases[i].Pos);
    nav->getParNumber();  // with a cached paragraph, as navigators usually have
    nav->setAdjustRight(cases[i].AdjustRight);
    nav->setFreeOnDelete(cases[i].FreeOnDelete);
    nav->setOnFree([&freed, i](TObject*) { freed[i] = true; });
    navs.push_back(nav);
  }
  Replace(2, 3, u"XY");
  ASSERT_EQ(Text(), u"abXYf\r\nghij");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_EQ(freed[i], cases[i].After < 0);
    if (cases[i].After < 0) continue;
    EXPECT_EQ(navs[i]->getPos(), cases[i].After);
    // Whatever it cached agrees with its position.
    TVexaNavigator fresh(Memo.get());
    fresh.setPos(navs[i]->getPos());
    EXPECT_EQ(navs[i]->getParNumber(), fresh.getParNumber());
    EXPECT_EQ(navs[i]->getParOffset(), fresh.getParOffset());
    EXPECT_EQ(navs[i]->getDynNb(), fresh.getDynNb());
    navs[i]->setOnFree(nullptr);  // the editor frees it after this test's locals
  }
}

TEST_F(TextChangesTest, NavigatorsAfterAJoinOfParagraphsKeepTheirText) {
  Memo->setText(u"ab\r\ncd\r\nef\r\ngh");
  TVexaNavigator* atEnd = NewNav(8);  // "e", where the deleted range ends
  TVexaNavigator* later = NewNav(13);  // "h"
  atEnd->getParOffset();
  later->getParOffset();
  Replace(1, 7, u"");
  EXPECT_EQ(Text(), u"aef\r\ngh");
  EXPECT_EQ(Memo->GetTextPart(atEnd->getPos(), atEnd->getPos() + 1), u"e");
  EXPECT_EQ(later->getPos(), 6);
  EXPECT_EQ(later->getParNumber(), 1);
  EXPECT_EQ(later->getParOffset(), 1);
  EXPECT_EQ(later->getText(), u'h');
}

TEST_F(TextChangesTest, CancellingStyleCodePairsAreStrippedAfterAnEdit) {
  Memo->setStaticFormat(true);
  // The pair after x cancels; the code the insertion adds so that the text after it keeps
  // its style closes the bold x.
  Replace(0, 0, u"\x02x\x02\x02");
  EXPECT_EQ(Text(), u"\x02x\x02");
  Replace(3, 0, u"y\x01\x03\x01z");
  EXPECT_EQ(Text(), u"\x02x\x02y\x03z\x03");
  Memo->setStripStrayCtrlCodes(false);
  Replace(0, 0, u"\x01\x01");
  EXPECT_EQ(Text(), u"\x01\x01\x02x\x02y\x03z\x03");
}

TEST_F(TextChangesTest, StyleTogglesWrapTheSelectionAndKeepTheCaretSide) {
  Memo->setText(u"abcd");
  Memo->SetBold();  // without static format nothing happens
  EXPECT_EQ(Text(), u"abcd");
  Memo->setStaticFormat(true);
  Memo->SelectRange(1, 0);
  Memo->SetBold();
  EXPECT_EQ(Text(), u"a\x02\x02" u"bcd");  // the empty pair survives
  EXPECT_EQ(Memo->getSelStart(), 2);
  EXPECT_EQ(Memo->getSelLength(), 0);

  Memo->setText(u"abcd");
  Memo->SelectRange(1, 2);  // made backwards: the caret at its start
  Memo->SetItalic();
  EXPECT_EQ(Text(), u"a\x01" u"bc\x01" u"d");
  EXPECT_EQ(Memo->getSelStart(), 1);
  EXPECT_EQ(Memo->getSelLength(), 4);

  Memo->setText(u"abcd");
  Memo->SelectRange(3, -2);  // made forwards: the caret at its end
  Memo->SetUnderline();
  EXPECT_EQ(Text(), u"a\x15" u"bc\x15" u"d");
  EXPECT_EQ(Memo->getSelStart(), 5);
  EXPECT_EQ(Memo->getSelLength(), -4);
  Memo->SetHighlight();
  EXPECT_EQ(Text(), u"a\x03\x15" u"bc\x15\x03" u"d");
  Memo->SetAltFont();
  EXPECT_EQ(Text(), u"a\x04\x03\x15" u"bc\x15\x03\x04" u"d");
}

// The attribute in force at each position of the text, as painting sees it.
std::vector<std::tuple<int, Integer, TColor>> Looks(TVexapad& Memo) {
  std::vector<std::tuple<int, Integer, TColor>> looks;
  TVexaNavigator nav(&Memo);
  for (Integer p = 0; p < Memo.getCharCount(); ++p) {
    nav.setPos(p);
    nav.RightOfDyn();
    const DynInfoRec d = nav.getDynAttr();
    const bool on = (d.DynStyle & DynStartBit) != 0;
    looks.emplace_back(d.DynStyle & 0xBF, on ? d.Context : 0, on ? d.Backgnd : 0);
  }
  return looks;
}

TEST_F(TextChangesTest, UserAttributesAreLaidAndClearedOverRanges) {
  Memo->setText(u"abcdefghij\r\nklmnop");
  Memo->SetDynStyle(2, 5, TVexaFontStyles{vfsBold}, false, 7, 0, clRed, clBlue, false);
  Memo->SetDynStyle(8, 14, TVexaFontStyles{vfsItalic}, false, 9, 0, clGreen, clBlue, false);
  Memo->CheckIntegrity();
  auto context = [&](Integer Pos) { return std::get<1>(Looks(*Memo)[std::size_t(Pos)]); };
  EXPECT_EQ(context(1), 0);
  EXPECT_EQ(context(2), 7);
  EXPECT_EQ(context(4), 7);
  EXPECT_EQ(context(5), 0);
  EXPECT_EQ(context(13), 9);
  EXPECT_EQ(context(14), 0);
  // Typing inside a region takes its attribute.
  Replace(3, 0, u"x");
  EXPECT_EQ(context(3), 7);
  Memo->ClearStyle(3);
  EXPECT_EQ(context(3), 0);
  EXPECT_EQ(context(2), 0);
  EXPECT_EQ(context(14), 9);
  Memo->ClearStyleRange(0, 10);
  for (const auto& look : Looks(*Memo)) EXPECT_EQ(std::get<1>(look), 0);
  Memo->CheckIntegrity();
}

TEST_F(TextChangesTest, DynamicTextCarriesARangeWithItsAttributes) {
  Memo->setText(u"abcdefghij\r\nklmnop\r\nqrs");
  Memo->SetDynStyle(3, 6, TVexaFontStyles{vfsBold}, false, 7, 0, clRed, clBlue, false);
  Memo->SetDynStyle(11, 15, TVexaFontStyles{vfsItalic}, true, 8, 0, clGreen, clBlue, false);
  EXPECT_TRUE(Memo->DynText(5, 5).empty());
  EXPECT_EQ(Memo->DynText(16, 4), Memo->DynText(4, 16));
  const UnicodeString d = Memo->DynText(2, 17);
  ASSERT_GE(d.size(), 4u);
  const Integer n = Integer(d[0]) | (Integer(d[1]) << 16);
  EXPECT_EQ(Integer(d.size()), 15 + 62 * n + 4);
  EXPECT_EQ(d.substr(d.size() - 15), Memo->GetTextPart(2, 17));

  const auto looks = Looks(*Memo);
  const UnicodeString text = Text();
  Memo->SelectRange(9, -4);
  Memo->SetDynText(2, 17, d);
  EXPECT_EQ(Text(), text);
  EXPECT_EQ(Looks(*Memo), looks);
  EXPECT_EQ(Memo->getSelStart(), 9);
  EXPECT_EQ(Memo->getSelLength(), -4);
  Memo->CheckIntegrity();

  // Elsewhere the range arrives with the same looks.
  Memo->SetDynText(0, 0, d);
  const auto moved = Looks(*Memo);
  for (Integer i = 0; i < 15; ++i) EXPECT_EQ(moved[std::size_t(i)], looks[std::size_t(2 + i)]) << i;
}

TEST_F(TextChangesTest, MalformedDynamicTextIsRejectedWithNothingChanged) {
  Memo->setText(u"abcdef");
  Memo->SetDynStyle(1, 3, TVexaFontStyles{vfsBold}, false, 7, 0, clRed, clBlue, false);
  const UnicodeString good = Memo->DynText(0, 4);  // two records, four characters
  auto withCount = [&](Cardinal N) {
    UnicodeString s = good;
    s[0] = Char(N & 0xFFFF);
    s[1] = Char(N >> 16);
    return s;
  };
  auto withOffset = [&](std::size_t Record, Cardinal Offset) {
    UnicodeString s = good;
    s[62 * Record + 62] = Char(Offset & 0xFFFF);
    s[62 * Record + 63] = Char(Offset >> 16);
    return s;
  };
  UnicodeString nul = good;
  nul.back() = 0;
  const UnicodeString bad[] = {
      good.substr(0, 3),                    // no room for the count
      withCount(0),                         // no record
      withCount(1000000),                   // claims a million records
      good.substr(0, 4 + 62 * 2 - 1),       // the last record cut off
      withOffset(1, 5),                     // beyond the four characters
      withOffset(0, 3),                     // out of order
      nul,                                  // a NUL cannot be text
  };
  Memo->SelectRange(5, -2);
  const UnicodeString text = Text();
  const auto looks = Looks(*Memo);
  for (const UnicodeString& s : bad) {
    EXPECT_THROW(Memo->SetDynText(1, 5, s), EDynTextError);
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(Looks(*Memo), looks);
    EXPECT_EQ(Memo->getSelStart(), 5);
    EXPECT_EQ(Memo->getSelLength(), -2);
  }
  Memo->SetDynText(1, 5, u"");  // nothing
  EXPECT_EQ(Text(), text);
}

TEST_F(TextChangesTest, TextPartsAreClampedToTheText) {
  Memo->setText(u"ab\r\ncd");
  struct TCase {
    Integer Start, Stop;
    const char16_t* Part;
    bool Null;
  };
  const TCase cases[] = {{-5, 3, u"ab\r", false}, {2, 100, u"\r\ncd", false},
                         {3, 3, u"", false},       {5, 2, u"", true},
                         {-3, -1, u"", true},      {7, 9, u"", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Start) + ".." + std::to_string(c.Stop));
    EXPECT_EQ(Memo->GetTextPart(c.Start, c.Stop), c.Part);
    auto buf = Memo->GetTextPartBuf(c.Start, c.Stop);
    EXPECT_EQ(buf == nullptr, c.Null);
    if (buf) {
      EXPECT_EQ(UnicodeString(buf.get()), c.Part);
    }
  }
  EXPECT_EQ(Memo->GetTextLen(), 6);
  Char out[4];
  EXPECT_EQ(Memo->GetTextBuf(out, 4), 3);
  EXPECT_EQ(UnicodeString(out), u"ab\r");
  Memo->SelectRange(5, -3);
  EXPECT_EQ(Memo->getSelText(), u"\r\nc");
  EXPECT_EQ(Memo->GetSelTextBuf(out, 4), 3);
}

TEST_F(TextChangesTest, ABlockOfLinesGoesInAtTheCaretsColumn) {
  Memo->setText(u"ab\r\ncdef");
  Memo->SelectRange(1, 0);
  Memo->InsertBlock(u"X\r\nY\r\nZ");
  EXPECT_EQ(Text(), u"aXb\r\ncYdef\r\n Z");
  Memo->CheckIntegrity();
}

TEST_F(TextChangesTest, MoveCpShowsTheCaretElsewhereAndKeepsTheSelection) {
  Memo->setText(u"abcdef");
  Memo->SelectRange(1, 2);
  Memo->MoveCp(5);
  EXPECT_EQ(Memo->getCurrentPosNav()->getPos(), 5);
  EXPECT_EQ(Memo->getSelStartNav()->getPos(), 1);
  EXPECT_EQ(Memo->getSelStopNav()->getPos(), 3);
  EXPECT_EQ(Memo->getSelText(), u"bc");
}

TEST_F(TextChangesTest, ALoadThatFailsLeavesAConsistentTextAndReportsNothing) {
  Memo->HandleNeeded();
  Memo->setText(u"old text");
  Memo->SelectRange(2, 3);
  EventLog log(*Memo);
  const std::string bytes = vptest::WideBytes(UnicodeString(70000, u'a') + u"\r\nmore\r\nlines");
  for (const Int64 failAfter : {Int64(0), Int64(140010)}) {
    SCOPED_TRACE(failAfter);
    vptest::TFaultyStream stream(bytes);
    stream.FailAfterBytes = failAfter;
    EXPECT_THROW(Memo->LoadFromStream(&stream, false), EReadError);
    Memo->CheckIntegrity();
    EXPECT_EQ(Memo->getSelLength(), 0);
    EXPECT_EQ(Memo->getSelStart(), 0);
    EXPECT_EQ(Memo->getLockedCount(), 0);
    ExpectNoPendingChange();
    EXPECT_EQ(log.Take().find("Change"), std::string::npos);
  }
  // Editing goes on as usual.
  Replace(0, 0, u"x");
  EXPECT_EQ(Memo->GetTextPart(0, 1), u"x");
}

TEST_F(TextChangesTest, ClearEmptiesTheTextAndReportsNewContent) {
  Memo->setText(u"abc\r\ndef");
  EventLog log(*Memo);
  Memo->Clear();
  EXPECT_EQ(Text(), u"");
  EXPECT_EQ(Memo->getParagraphCount(), 1);
  EXPECT_NE(log.Take().find("vpeNewContent"), std::string::npos);
}

TEST_F(TextChangesTest, SavingWritesTheLineBreakAndStripsStrayPairs) {
  Memo->setStaticFormat(true);
  Memo->setStripStrayCtrlCodes(false);
  Memo->setText(u"a\x02\x02" u"b\r\nc");
  Memo->setStripStrayCtrlCodes(true);
  Memo->setLineBreak(pbLF);
  TMemoryStream stream;
  Memo->SaveToStream(&stream, true);
  EXPECT_EQ(std::string(static_cast<const char*>(stream.getMemory()), std::size_t(stream.getSize())),
            "ab\nc");
}

TEST_F(TextChangesTest, ReloadingForAnOptionKeepsCodesTextAndUserAttributes) {
  Memo->setText(u"a\x02\x02" u"b  \r\ncd");
  Memo->SetDynStyle(0, 4, TVexaFontStyles{vfsBold}, false, 7, 0, clRed, clBlue, false);
  Memo->setStaticFormat(true);
  // Read again as style codes, none stripped.
  EXPECT_EQ(Text(), u"a\x02\x02" u"b  \r\ncd");
  EXPECT_EQ(std::get<1>(Looks(*Memo)[1]), 7);
  Memo->setOptions(Memo->getOptions() + vpoDiscardTrailingSpaces);
  EXPECT_EQ(Text(), u"a\x02\x02" u"b\r\ncd");
  EXPECT_EQ(std::get<1>(Looks(*Memo)[3]), 7);
  EXPECT_EQ(std::get<1>(Looks(*Memo)[4]), 0);
  Memo->CheckIntegrity();
}

// The undo list names positions of the text it was recorded on: it stays while a reload reads
// the same characters again and goes when the reload took some away.
TEST_F(TextChangesTest, AReloadKeepsTheUndoListOnlyWhileTheTextStaysTheSame) {
  Memo->setText(u"ab  \r\ncd");
  Memo->setUndoBreak(true);
  Replace(8, 0, u"e");
  ASSERT_TRUE(Memo->CanUndo());
  Memo->setStaticFormat(true);
  ASSERT_TRUE(Memo->CanUndo());
  Memo->Undo();
  EXPECT_EQ(Text(), u"ab  \r\ncd");
  Memo->Redo();
  Memo->setOptions(Memo->getOptions() + vpoDiscardTrailingSpaces);
  EXPECT_EQ(Text(), u"ab\r\ncde");
  EXPECT_FALSE(Memo->CanUndo());
  Memo->Undo();
  EXPECT_EQ(Text(), u"ab\r\ncde");
  Memo->CheckIntegrity();
}

TEST_F(TextChangesTest, TypingRepaintsItsLineAndEnterMovesTheLinesBelow) {
  Memo->setWordWrap(false);
  Memo->HandleNeeded();
  UnicodeString text;
  for (int i = 0; i < 30; ++i) text += u"line\r\n";
  Memo->setText(text);
  const HWND h = Memo->getHandle();
  const Integer lh = Memo->getLineHeightRT();
  ValidateRect(h, nullptr);
  Replace(Memo->getPargrphOffset(2) + 1, 0, u"x");
  TRect r;
  ASSERT_TRUE(GetUpdateRect(h, &r, false));
  EXPECT_EQ(r.Top, 2 * lh);
  EXPECT_EQ(r.Bottom, 3 * lh);  // that line alone
  ValidateRect(h, nullptr);
  Replace(Memo->getPargrphOffset(2) + 1, 0, u"\r\n");
  ASSERT_TRUE(GetUpdateRect(h, &r, false));
  EXPECT_EQ(r.Top, 2 * lh);  // the two lines of the split, and the strip the move uncovered
  EXPECT_GE(r.Bottom, 4 * lh);
  EXPECT_LT(r.Bottom, Memo->getClientHeight());
  EXPECT_EQ(Memo->getLineCount(), 32);
}

TEST_F(TextChangesTest, BadTextsGiveSoundResults) {
  // A NUL ends a text unless it has a replacement, as in a load.
  Memo->setText(UnicodeString(u"ab\0cd", 5));
  EXPECT_EQ(Text(), u"ab");
  Memo->setNullReplacement(u'?');
  Memo->setText(UnicodeString(u"ab\0cd", 5));
  EXPECT_EQ(Text(), u"ab?cd");
  // Lone breaks of both kinds, lone surrogates and every style code are text like any other.
  Memo->setStaticFormat(true);
  const UnicodeString odd = u"a\rb\nc\n\rd\x01\x02\x03\x04\x15" + UnicodeString(1, Char(0xDC00)) +
                            UnicodeString(1, Char(0xD800));
  Replace(0, Memo->getCharCount(), odd);
  EXPECT_EQ(Memo->getParagraphCount(), 4);
  // The style codes toggled every style on: closing codes follow, so that nothing after it
  // changes style.
  EXPECT_EQ(Memo->getParsArray(3), odd.substr(7) + u"\x15\x01\x02\x03\x04");
  // One paragraph longer than the compact form holds, edited in its middle.
  Memo->setWordWrap(false);
  const UnicodeString huge(70'000, u'z');
  Memo->setText(huge);
  Replace(35'000, 3, u"\r\nab");
  EXPECT_EQ(Memo->getParagraphCount(), 2);
  EXPECT_EQ(Memo->getCharCount(), 70'001);
  Memo->CheckIntegrity();
}

}  // namespace
