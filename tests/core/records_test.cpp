// Paragraph records and their accessors: which values keep a paragraph compact, and the
// sharing rules of attribute codes and carried-in attributes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "core/HighlightCodes.h"
#include "support/StoreTestSupport.h"

using namespace vp;

namespace {

// A paragraph record that frees what it owns, as the store would.
struct OwnedPar : ParInfo {
  // Build these in place and do not copy them: a copy would hold the same pointers and release
  // them a second time.
  ~OwnedPar() { ReleaseParagraph(*this); }
};

TEST(ParagraphRecordsTest, LayoutAndSets) {
  EXPECT_EQ(sizeof(ParInfo), 32u);
  // 32768 / 32 gives 1024 records in a default chunk, so a larger ParInfo would lower that number.
  EXPECT_EQ(TParagraphsList::DefaultParsPerChunk, 32768 / Integer(sizeof(ParInfo)));
  EXPECT_EQ(int(vppHasExtra), 0);
  // A set stores element n as bit n, so 0x80 pins vppHidden to position 7, just as 2 pins
  // vpdCollapsed to position 1 below.
  EXPECT_EQ(TParStates(vppHidden).toInt(), 0x80);
  EXPECT_EQ(TBlockStates(vpbStartBlock).toInt(), 0x80);
  EXPECT_EQ(dInfoCollpsStates(vpdCollapsed).toInt(), 2);
  const ParInfo empty;
  EXPECT_EQ(empty.ParText, nullptr);
  EXPECT_EQ(empty.ParExtra, nullptr);
  EXPECT_EQ(empty.ParLength, 0);
  // The values are joined with OR, so one comparison with 0 covers all four.
  EXPECT_EQ(empty.ParState.toInt() | empty.BlockState.toInt() | empty.StartOffset | empty.StartLine, 0);
}

// One setter call and whether it must give the paragraph an extra record; what names the case in a
// failure message.
struct CompactCase {
  const char* what;
  std::function<void(ParInfo&)> apply;
  bool extended;
};

TEST(ParagraphAccessTest, SettersExtendOnlyWhenTheCompactFormCannotHoldTheValue) {
  // Each of these lines departs in one property from a plain line, which reaches the paragraph
  // end, has no justified part and no style, and is at most 65535 wide.
  LineInfo justified;
  justified.Stop = 10;
  justified.JustifyStart = 3;
  LineInfo styled;
  styled.Stop = styled.JustifyStart = 10;
  styled.StartAttrib = TVexaFontStyles(vfsBold);
  LineInfo wide;
  wide.Stop = wide.JustifyStart = 10;
  wide.LineWidth = 65536;
  LineInfo shortStop;
  shortStop.Stop = shortStop.JustifyStart = 9;
  LineInfo plain;
  plain.Stop = plain.JustifyStart = 10;
  plain.LineWidth = 65535;
  DynInfoRec noAttribute;
  // A code with this bit alone carries no attribute, so copying it in must leave the paragraph as
  // if nothing had been set.
  noAttribute.DynStyle = DynContentBit;

  // The cases come in pairs around the limits. A length of 65534 still fits while 65535 does not,
  // although a line width of 65535 does. For the background both -1 and 0x1FFFFFFF mean no colour,
  // whereas foreground 0 is black, a real colour that has to be stored.
  const CompactCase cases[] = {
      {"length 65534", [](ParInfo& p) { SetParLength(p, 65534); }, false},
      {"length 65535", [](ParInfo& p) { SetParLength(p, 65535); }, true},
      {"empty start style", [](ParInfo& p) { SetStartAttrib(p, {}); }, false},
      {"bold start style", [](ParInfo& p) { SetStartAttrib(p, vfsBold); }, true},
      {"background -1", [](ParInfo& p) { vpsSetParBackgnd(p, -1); }, false},
      {"background none", [](ParInfo& p) { vpsSetParBackgnd(p, 0x1FFFFFFF); }, false},
      {"background red", [](ParInfo& p) { vpsSetParBackgnd(p, 0xFF); }, true},
      {"foreground none", [](ParInfo& p) { vpsSetParForegnd(p, -1); }, false},
      {"foreground black", [](ParInfo& p) { vpsSetParForegnd(p, 0); }, true},
      {"no codes", [](ParInfo& p) { SetDynCount(p, 0); }, false},
      {"one code (held in a code slot)", [](ParInfo& p) { SetDynCount(p, 1); }, false},
      {"empty code array", [](ParInfo& p) { SetParDyns(p, TDynInfoArray()); }, false},
      {"carried-in plain code",
       [&](ParInfo& p) { SetStartDynAttrib(p, &noAttribute, true); }, false},
      {"carried-in null", [](ParInfo& p) { SetStartDynAttrib(p, nullptr, false); }, false},
      {"first line plain", [&](ParInfo& p) { SetFirstLine(p, plain); }, false},
      {"first line justified", [&](ParInfo& p) { SetFirstLine(p, justified); }, true},
      {"first line styled", [&](ParInfo& p) { SetFirstLine(p, styled); }, true},
      {"first line wider than 16 bits", [&](ParInfo& p) { SetFirstLine(p, wide); }, true},
      {"first line short of the end", [&](ParInfo& p) { SetFirstLine(p, shortStop); }, true},
  };
  for (const auto& c : cases) {
    OwnedPar par;
    // The length has to be 10 before the setter runs, because the first-line cases count as plain
    // or short by comparing their Stop with it.
    SetParLength(par, 10);
    c.apply(par);
    EXPECT_EQ(HasExtra(par), c.extended) << c.what;
  }
}

TEST(ParagraphAccessTest, ExtraRecordStartsFromTheCompactFields) {
  OwnedPar par;
  SetParLength(par, 7);
  LineInfo line;
  line.Stop = line.JustifyStart = 7;
  line.LineWidth = 123;
  SetFirstLine(par, line);
  // The block flags are set while the paragraph is compact, so that SetParExtras has something to
  // turn into counts: vpbStartBlock and vpbEndBlock each become a count of 1.
  par.BlockState = TBlockStates{vpbLevel1, vpbStartBlock, vpbEndBlock};
  ASSERT_FALSE(HasExtra(par));
  // TotalWidth was not set on the line; a compact paragraph reports its line width here.
  EXPECT_EQ(GetFirstLine(par).TotalWidth, 123);

  SetParExtras(par);
  ASSERT_TRUE(HasExtra(par));
  // From here on the values are read from the extra record itself, to show that the change of form
  // loses nothing and fills the colours with -1.
  const ParExtraInfo& e = *par.ParExtra;
  EXPECT_EQ(e.ParLength, 7);
  EXPECT_EQ(e.Foregnd, -1);
  EXPECT_EQ(e.Backgnd, -1);
  EXPECT_EQ(e.FirstLine.Stop, 7);
  EXPECT_EQ(e.FirstLine.JustifyStart, 7);
  EXPECT_EQ(e.FirstLine.LineWidth, 123);
  EXPECT_EQ(e.FirstLine.TotalWidth, 123);
  EXPECT_TRUE(IsEmptyDynAttrib(GetStartDynAttrib(par)));
  EXPECT_EQ(e.StartBlockCount, 1);
  EXPECT_EQ(e.StopBlockCount, 1);
  EXPECT_EQ(GetParLength(par), 7);
  EXPECT_EQ(GetLineCount(par), 1);
  EXPECT_EQ(vpsGetParBackgnd(par), -1);

  SetParLength(par, 3);  // stays extended from now on
  EXPECT_TRUE(HasExtra(par));
  EXPECT_EQ(GetParLength(par), 3);
}

TEST(ParagraphAccessTest, OwnTextBufferCopiesTheCharactersOnce) {
  TParagraphsList list;
  // The trailing line break makes a second, empty paragraph, which the last part of the test uses.
  vptest::Load(list, u"hello\r\n");
  ParInfo* par = list.getParPointers(0);
  const PWideChar shared = par->ParText;
  // With a null paragraph pointer the paragraph is found through the list and the index.
  MakeOwnTextBuffer(&list, 0, nullptr);
  EXPECT_TRUE(par->ParState.contains(vppOwnTextBuffer));
  EXPECT_NE(par->ParText, shared);
  EXPECT_EQ(vptest::ParString(*par), u"hello");
  EXPECT_EQ(par->ParText[5], 0);
  // Five characters and the terminating zero make a buffer of 6.
  EXPECT_EQ(vpStrBufSize(par->ParText), 6);
  const PWideChar own = par->ParText;
  MakeOwnTextBuffer(&list, 0, par);
  EXPECT_EQ(par->ParText, own) << "a paragraph's own buffer is never replaced";

  ParInfo* empty = list.getParPointers(1);
  // An empty paragraph has no characters to copy: it gets the flag, its text stays null, and with
  // the paragraph passed in directly the list may be null.
  MakeOwnTextBuffer(nullptr, 1, empty);
  EXPECT_EQ(empty->ParText, nullptr);
  EXPECT_TRUE(empty->ParState.contains(vppOwnTextBuffer));
}

TEST(CarriedInAttributeTest, SharedRecordIsFreedExactlyOnce) {
  DynInfoRec look;
  look.DynStyle = DynStartBit | 1;
  look.Foregnd = 0xFF;
  DynInfoRec* shared = NewSharedDynAttrib(look);
  // In a shared record DynOffset serves as the reference count. It starts at 0 because no
  // paragraph holds the record yet.
  EXPECT_EQ(shared->DynOffset, 0);
  {
    // The inner scope ends the paragraphs' lives, and with them the last reference, before the
    // test returns.
    OwnedPar a, b;
    SetStartDynAttrib(a, shared, false);
    SetStartDynAttrib(b, shared, false);
    EXPECT_NE(a.CodeSlot, 0u) << "the carried-in attribute lives in the code slot";
    EXPECT_FALSE(HasExtra(a));
    EXPECT_EQ(GetStartDynAttrib(a), shared);
    // One reference for each of the two paragraphs.
    EXPECT_EQ(shared->DynOffset, 2);

    // Giving a paragraph the record it already holds keeps it alive.
    SetStartDynAttrib(a, shared, false);
    EXPECT_EQ(shared->DynOffset, 2);
    EXPECT_EQ(GetStartDynAttrib(a)->Foregnd, 0xFF);

    // Null takes the attribute away: the getter then returns the empty record, and b's reference
    // is the one left.
    SetStartDynAttrib(a, nullptr, false);
    EXPECT_TRUE(IsEmptyDynAttrib(GetStartDynAttrib(a)));
    EXPECT_EQ(shared->DynOffset, 1);
  }  // b releases the last reference; ASan reports a double free or a leak
}

TEST(CarriedInAttributeTest, CopyBelongsToOneParagraph) {
  DynInfoRec look;
  look.DynStyle = DynStartBit;
  look.Context = 42;
  // In the caller's record this is an ordinary offset. The copy must not take 17 over as its
  // reference count but start with 1, for the one paragraph that holds it.
  look.DynOffset = 17;
  OwnedPar par;
  SetStartDynAttrib(par, &look, true);
  DynInfoRec* copy = GetStartDynAttrib(par);
  EXPECT_NE(copy, &look);
  EXPECT_EQ(copy->DynOffset, 1);
  EXPECT_EQ(copy->Context, 42);
  // The source is the record about to be released, so its contents have to be copied before the
  // old reference is dropped.
  SetStartDynAttrib(par, copy, true);  // a copy of its own record: the old one goes
  EXPECT_EQ(GetStartDynAttrib(par)->Context, 42);
  EXPECT_EQ(look.DynOffset, 17);

  // Null and the common empty record are both accepted. The empty record is not counted, so its
  // DynOffset has to stay 0 however often it is released.
  RemoveRef(nullptr);
  RemoveRef(EmptyDynAttrib());
  EXPECT_EQ(EmptyDynAttrib()->DynOffset, 0);
}

TEST(DynInfoTest, DerivedValues) {
  DynInfoRec d;
  d.Level = 3;
  d.Context = 9;
  d.CollpsLevel = 2;
  struct Case { Byte style; Integer level, context, collapse; };
  // Bit 0x80 makes the context and the collapse level count, and the level needs 0x40 as well. So
  // 0x40 alone yields nothing, 0x80 gives context 9 but level -1, and 0xC0 gives all three; the
  // lower bits change nothing.
  for (const Case c : {Case{0x00, -1, 0, 0}, Case{0x40, -1, 0, 0}, Case{0x80, -1, 9, 2},
                       Case{0xC0, 3, 9, 2}, Case{0xFF, 3, 9, 2}}) {
    d.DynStyle = c.style;
    EXPECT_EQ(DynToLevel(d), c.level) << int(c.style);
    EXPECT_EQ(DynToContext(d), c.context) << int(c.style);
    EXPECT_EQ(DynToCollapseLevel(d), c.collapse) << int(c.style);
  }
  // The low half is StartKlen and the high half StopKLen, so 0x00050003 splits into 3 and 5.
  SetKlen(d, 0x00050003);
  EXPECT_EQ(d.StartKlen, 3);
  EXPECT_EQ(d.StopKLen, 5);
  EXPECT_EQ(GetKlen(d), 0x00050003u);
}

TEST(DynInfoTest, PackedFormIsFieldsInOrderLittleEndian) {
  DynInfoRec d;
  d.DynOffset = 0x01020304;
  d.DynStyle = 0xC5;
  d.Level = -1;
  d.CollpsLevel = 2;
  d.CollpsState = dInfoCollpsStates{vpdCollapsible, vpdCollapsed};
  d.Backgnd = 0x1FFFFFFF;
  d.Foregnd = -1;
  d.Context = 1024;
  d.Cursor = -21;
  // The values start at -32763, which is 0x8005 in 16 bits and ends the expected head as 05 80.
  // Every entry differs, so swapped ones would show.
  for (int k = 0; k < DynKeyLevels; ++k) d.KeyIndex[k] = SmallInt(k - 32768 + 5);
  d.StartKlen = 0x0A0B;
  d.StopKLen = 0x0C0D;

  Byte bytes[DynInfoRecPackedSize + 1];
  // A guard byte behind the buffer shows whether the writer goes past its 58 bytes.
  bytes[DynInfoRecPackedSize] = 0xEE;
  WriteDynInfoRec(d, bytes);
  EXPECT_EQ(bytes[DynInfoRecPackedSize], 0xEE) << "exactly 58 bytes";
  // Multi-byte fields go out low byte first: Context 1024 is 00 04 00 00 and Cursor -21 is EB FF.
  // CollpsState is 03 because both of its elements are set.
  const Byte head[] = {0x04, 0x03, 0x02, 0x01, 0xC5, 0xFF, 0x02, 0x03,
                       0xFF, 0xFF, 0xFF, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF,
                       0x00, 0x04, 0x00, 0x00, 0xEB, 0xFF, 0x05, 0x80};
  EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
  // The key indices begin at byte 22 and take two bytes each, so 16 of them end at 54, where
  // StartKlen begins. Byte 57 is the high half of StopKLen and the last byte of the form.
  EXPECT_EQ(bytes[54], 0x0B);
  EXPECT_EQ(bytes[57], 0x0C);

  const DynInfoRec back = ReadDynInfoRec(bytes);
  EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);
}

TEST(DynInfoArrayTest, CopiesShareUntilResized) {
  TDynInfoArray a;
  a.SetLength(2);
  DynInfoRec d;
  d.Context = 7;
  a.Set(1, d);
  // Copying the array shares its storage; the two part only when one of them is resized.
  TDynInfoArray b = a;
  EXPECT_TRUE(b.SharesWith(a));
  d.Context = 5;
  b.Set(0, d);
  EXPECT_EQ(a[0].Context, 5) << "an element write is seen by every sharer";

  // Resizing gives b storage of its own with the old codes carried over, so the write to b[1]
  // below cannot reach a.
  b.SetLength(3);
  EXPECT_FALSE(b.SharesWith(a));
  d.Context = 8;
  b.Set(1, d);
  EXPECT_EQ(a[1].Context, 7);
  EXPECT_EQ(b[0].Context, 5);
  EXPECT_EQ(b[2].Context, 0) << "new codes are zeroed";
  EXPECT_EQ(a.Length(), 2);

  OwnedPar p, q;
  SetParDyns(p, a);
  // Passing one paragraph's array to another shares it too. SetDynCount then has to separate q
  // first, or p would lose its second code.
  SetParDyns(q, GetDynArray(p));
  EXPECT_TRUE(GetDynArray(q).SharesWith(a));
  SetDynCount(q, 1);
  EXPECT_EQ(GetDynCount(q), 1);
  EXPECT_EQ(GetDynCount(p), 2);
  // A negative count is treated as 0.
  SetDynCount(q, -4);
  EXPECT_EQ(GetDynCount(q), 0);
}

// A code with every field of its value set, KeyIndex entries above its level included.
DynInfoRec FullCode(Integer Offset, Integer Context) {
  // Offset and Context are left to the caller: a different Context makes a different value, while
  // codes that differ only in Offset have the same look.
  DynInfoRec d;
  d.DynOffset = Offset;
  d.DynStyle = 0xC3;
  d.Level = 1;
  d.CollpsLevel = 2;
  d.CollpsState = dInfoCollpsStates{vpdCollapsible};
  d.Backgnd = 0x112233;
  d.Foregnd = -1;
  d.Context = Context;
  d.Cursor = -3;
  // The indices run from -40 in steps of 7, so each level holds a value that can be told apart.
  for (int k = 0; k < DynKeyLevels; ++k) d.KeyIndex[k] = SmallInt(k * 7 - 40);
  d.StartKlen = 2;
  d.StopKLen = 9;
  return d;
}

// Comparing the packed forms leaves out padding bytes, whose contents are not defined, but does
// include DynOffset.
bool SameRecord(const DynInfoRec& A, const DynInfoRec& B) {
  Byte a[DynInfoRecPackedSize], b[DynInfoRecPackedSize];
  WriteDynInfoRec(A, a);
  WriteDynInfoRec(B, b);
  return std::memcmp(a, b, sizeof a) == 0;
}

TEST(DynInfoArrayTest, CodesSharingAValueChangeAlone) {
  // The pool belongs to the whole process and may hold values from elsewhere, so the test compares
  // with the count it started from.
  const std::size_t valuesBefore = DynAttrPoolStats().Values;
  {
    OwnedPar p, q;
    const DynInfoRec look = FullCode(0, 77001);
    DynInfoRec codes[3] = {look, look, look};
    // Only the offsets differ. They are kept with the code and not in the shared value, so all
    // three codes can refer to one value.
    codes[1].DynOffset = 4;
    codes[2].DynOffset = 6;
    SetCodes(p, codes, 3);
    InsertCode(q, 0, look);
    ASSERT_EQ(DynCodesOf(p).Attr(0), DynCodesOf(p).Attr(1)) << "one value for equal looks";
    ASSERT_EQ(DynCodesOf(q).Attr(0), DynCodesOf(p).Attr(0)) << "shared across paragraphs";
    // Four codes in two paragraphs add a single value.
    EXPECT_EQ(DynAttrPoolStats().Values, valuesBefore + 1);

    // A write changes that code only: not the code before or after it, nor the other paragraph.
    EditCode(p, 1, [](DynInfoRec& d) { d.StopKLen = 0; });
    EXPECT_EQ(CodeAt(p, 1).StopKLen, 0);
    EXPECT_EQ(CodeAt(p, 1).DynOffset, 4);
    EXPECT_TRUE(SameRecord(CodeAt(p, 0), look));
    EXPECT_TRUE(SameRecord(CodeAt(p, 2), codes[2]));
    EXPECT_TRUE(SameRecord(CodeAt(q, 0), look));
    // So does an offset, and a write back to the shared look finds its value again.
    OwnDynCodes(p).SetOffset(2, 7);
    EXPECT_EQ(CodeOffset(p, 2), 7);
    EXPECT_EQ(CodeOffset(q, 0), 0);
    // This look is still held by the other codes, so the write finds that value again, and the
    // edited one, now without a code, leaves the pool.
    SetCode(p, 1, codes[1]);
    EXPECT_EQ(DynCodesOf(p).Attr(1), DynCodesOf(q).Attr(0));
    EXPECT_EQ(DynAttrPoolStats().Values, valuesBefore + 1) << "the changed value went with its code";

    // Erasing and inserting keep the neighbours' values.
    EraseCodes(p, 0, 1);
    EXPECT_TRUE(SameRecord(CodeAt(p, 0), codes[1]));
    EXPECT_EQ(GetDynCount(p), 2);
    EXPECT_FALSE(HasExtra(p)) << "codes alone keep a paragraph compact";
  }
  EXPECT_EQ(DynAttrPoolStats().Values, valuesBefore) << "values go with their last code";
}

TEST(DynInfoArrayTest, StoredCodesRoundTripThroughThePackedForm) {
  // What leaves the process (dynamic text, clipboard, undo) is the 58-byte form of each code.
  OwnedPar p, back;
  std::vector<DynInfoRec> codes;
  for (Integer i = 0; i < 12; ++i) {
    DynInfoRec d = FullCode(i * 3, i % 4);
    d.DynStyle = Byte(i % 3 == 0 ? 0 : 0xC0 | i);  // plain ends among the attribute starts
    // Every third code is zero apart from its offset. The others have both high style bits set and
    // i in the low ones, as in 0xC1 for i = 1.
    if (i % 3 == 0) d = DynInfoRec{}, d.DynOffset = i * 3;
    codes.push_back(d);
  }
  SetCodes(p, codes.data(), Integer(codes.size()));
  std::vector<Byte> bytes(codes.size() * DynInfoRecPackedSize);
  for (Integer i = 0; i < GetDynCount(p); ++i)
    WriteDynInfoRec(CodeAt(p, i), bytes.data() + i * DynInfoRecPackedSize);
  // The codes are inserted one at a time at the end, in their old order.
  for (std::size_t i = 0; i < codes.size(); ++i)
    InsertCode(back, Integer(i), ReadDynInfoRec(bytes.data() + i * DynInfoRecPackedSize));
  ASSERT_EQ(GetDynCount(back), Integer(codes.size()));
  for (Integer i = 0; i < GetDynCount(back); ++i) {
    EXPECT_TRUE(SameRecord(CodeAt(back, i), codes[std::size_t(i)])) << i;
    // Equal looks must lead to the very value that p uses, so the trip through bytes creates no
    // duplicates.
    EXPECT_EQ(DynCodesOf(back).Attr(i), DynCodesOf(p).Attr(i)) << i;
  }
}

TEST(DynInfoArrayTest, ResizingAnArraySharedByTwoParagraphsLeavesTheOtherAlone) {
  OwnedPar p, q;
  DynInfoRec codes[2] = {FullCode(1, 5), FullCode(3, 6)};
  SetCodes(p, codes, 2);
  SetParDyns(q, GetDynArray(p));
  ASSERT_TRUE(DynCodesOf(q).SharesWith(DynCodesOf(p)));
  // After the insertion q holds contexts 9, 5, 6, and erasing the last leaves 9 and 5. Both calls
  // have to work on storage of q's own, since p still uses the array they began with.
  InsertCode(q, 0, FullCode(0, 9));
  EraseCodes(q, 2, 3);
  EXPECT_EQ(GetDynCount(p), 2);
  EXPECT_TRUE(SameRecord(CodeAt(p, 1), codes[1]));
  EXPECT_EQ(CodeAt(q, 0).Context, 9);
  EXPECT_EQ(CodeAt(q, 1).Context, 5);
  EXPECT_EQ(GetDynCount(q), 2);
}

TEST(DynInfoArrayTest, ThreadsWritingCodesShareThePoolSafely) {
  // Values, code blocks and code slots are process-wide: controls on two threads colour their
  // own paragraphs at once, with looks of their own and looks they both use.
  auto work = [](Integer Seed) {
    // The paragraphs belong to this thread, so whatever the threads share lies behind the calls on
    // them.
    std::vector<OwnedPar> pars(16);
    for (Integer step = 0; step < 400; ++step) {
      // 7 and 16 have no common factor, so sixteen steps in a row visit each paragraph once.
      OwnedPar& p = pars[std::size_t((step * 7 + Seed) % 16)];
      const Integer n = GetDynCount(p);
      // Every fifth step uses a context that belongs to this thread, 90001 or 90002. The rest use
      // 0 to 2, which both threads take up and let go at the same time.
      const DynInfoRec look = FullCode(n, step % 5 == 0 ? 90000 + Seed : step % 3);
      if (n < 6) {
        InsertCode(p, n, look);
      } else {
        // At six codes one is overwritten and the first two are erased, so a paragraph falls back
        // to four and values keep being released.
        SetCode(p, step % n, look);
        EraseCodes(p, 0, 2);
      }
      // A value freed while a code still refers to it would be reported as not in use here.
      for (Integer i = 0; i < GetDynCount(p); ++i)
        if (!DynAttrInUse(DynCodesOf(p).Attr(i))) return false;
    }
    return true;
  };
  bool first = false, second = false;
  std::thread a([&] { first = work(1); });
  std::thread b([&] { second = work(2); });
  // The results are read after both joins, which makes the threads' writes visible to this one.
  a.join();
  b.join();
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
}

TEST(LinesListTest, ViewsCompactAndExtendedParagraphs) {
  OwnedPar par;
  SetParLength(par, 12);
  TLinesList lines;
  // The list is a view on this paragraph and keeps no lines of its own.
  lines.LLPar = &par;
  // A compact paragraph has one line that ends at the paragraph end, here 12.
  EXPECT_EQ(lines.getCount(), 1);
  EXPECT_EQ(lines.getItems(0).Stop, 12);
  lines.getLinePointers(0)->LineWidth = 99;  // scratch: not kept
  EXPECT_EQ(lines.getItems(0).LineWidth, 0);
  // A change to the line of a compact paragraph has to go through setItems; this width fits the
  // compact form, so no extra record appears.
  LineInfo first = lines.getItems(0);
  first.LineWidth = 40;
  lines.setItems(0, first);
  EXPECT_FALSE(HasExtra(par));
  EXPECT_EQ(lines.getItems(0).LineWidth, 40);

  lines.setCount(1);
  EXPECT_FALSE(HasExtra(par));
  // A paragraph has at least one line, so a count of 0 is taken as 1.
  lines.setCount(0);
  EXPECT_EQ(lines.getCount(), 1);

  // The first line now stops short of the paragraph end, which the compact form cannot express.
  first.Stop = 5;
  lines.setItems(0, first);
  LineInfo second;
  second.Start = 5;
  second.Stop = 12;
  EXPECT_EQ(lines.Add(second), 1);
  EXPECT_TRUE(HasExtra(par));
  EXPECT_EQ(lines.getCount(), 2);
  EXPECT_EQ(lines.getItems(0).Stop, 5);
  EXPECT_EQ(lines.getLinePointers(1)->Start, 5);
  // Lines added by a larger count are zeroed until they are set.
  lines.setCount(4);
  EXPECT_EQ(lines.getItems(3).Stop, 0);

  for (Integer bad : {-1, 4})
    EXPECT_THROW(lines.getItems(bad), EListError) << bad;
  EXPECT_THROW(lines.setItems(4, second), EListError);
  EXPECT_EQ(lines.getCount(), 4);
}

}  // namespace
