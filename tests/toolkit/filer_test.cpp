/*
 * Checks the tagged binary format that TWriter produces and TReader consumes, first value by value
 * against literal byte tables, then for whole objects. Written captures what a writer emits, and
 * ExactStream feeds bytes to a reader from a block that ends where the data ends. Sample declares
 * its properties once in DefineProperties, and WriteObjectToStream and ReadObjectFromStream both
 * go through that declaration. The later tests feed in unknown properties, cut data, oversized
 * lengths and very deep nesting, and check that several readers can take turns on one stream.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <functional>
#include <memory>

#include "toolkit/Toolkit.h"

using namespace tk;

namespace {

using Bytes = std::vector<Byte>;

// Copies the bytes while the writer is still alive and without flushing it, so the callers'
// expected tables hold only if the output has already reached the stream.
Bytes Written(const std::function<void(TWriter&)>& write) {
  TMemoryStream m;
  TWriter w(&m);
  write(w);
  auto* p = static_cast<const Byte*>(m.getMemory());
  return Bytes(p, p + m.getSize());
}

// A stream over exactly these bytes, in a heap block of that size, so that reading one byte
// too far is caught by the address sanitizer.
class ExactStream {
 public:
  // The comma expression fills the block before the stream is built over it. n may be smaller than
  // b.size(), which gives a truncated stream, but must not be larger, because copy_n would then
  // read past the end of b.
  explicit ExactStream(const Bytes& b, std::size_t n)
      : data_(new Byte[n]), stream_((std::copy_n(b.begin(), n, data_.get()), data_.get()), n) {}
  explicit ExactStream(const Bytes& b) : ExactStream(b, b.size()) {}
  // The stream stays owned by this object, which therefore has to outlive a reader built on the
  // pointer.
  TStream* get() { return &stream_; }

 private:
  // Must stay declared before stream_: members are initialised in declaration order, and the
  // initialiser of stream_ writes through data_.
  std::unique_ptr<Byte[]> data_;
  TReadOnlyMemoryStream stream_;
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

// Builds a property name as it stands in object data: a length byte and the characters, with no
// tag in front. "Count" becomes 5, 'C', 'o', 'u', 'n', 't'. The length has to fit one byte, so 255
// characters is the limit.
Bytes Name(const std::string& s) {
  Bytes r(s.size() + 1);
  r[0] = Byte(s.size());
  std::copy(s.begin(), s.end(), r.begin() + 1);
  return r;
}

// The first byte is the tag, and numbers follow low byte first. An integer takes the narrowest
// form that holds it: 127 fits one signed byte (tag 2), 128 needs two (tag 3), 32768 needs four
// (tag 4), and 2^40 needs the eight-byte tag 19. WriteInt64 narrows too, so -5 is again tag 2.
TEST(FilerTest, WritesTheTaggedLayout) {
  struct Case {
    const char* what;
    std::function<void(TWriter&)> write;
    Bytes bytes;
  };
  // Text picks its form by content. ASCII gets tag 6 and a one-byte length, while other text gets
  // tag 18 and a four-byte count of 16-bit units, so two characters give a count of 2 followed by
  // four bytes. Tag 20 counts UTF-8 bytes instead. Identifiers that name a constant, such as TRUE
  // or nil, shrink to a bare tag.
  const Case cases[] = {
      {"int 0", [](TWriter& w) { w.WriteInteger(0); }, {2, 0}},
      {"int 127", [](TWriter& w) { w.WriteInteger(127); }, {2, 0x7F}},
      {"int -128", [](TWriter& w) { w.WriteInteger(-128); }, {2, 0x80}},
      {"int 128", [](TWriter& w) { w.WriteInteger(128); }, {3, 0x80, 0}},
      {"int -129", [](TWriter& w) { w.WriteInteger(-129); }, {3, 0x7F, 0xFF}},
      {"int 32767", [](TWriter& w) { w.WriteInteger(32767); }, {3, 0xFF, 0x7F}},
      {"int -32768", [](TWriter& w) { w.WriteInteger(-32768); }, {3, 0x00, 0x80}},
      {"int 32768", [](TWriter& w) { w.WriteInteger(32768); }, {4, 0, 0x80, 0, 0}},
      {"int 0x1FFFFFFF", [](TWriter& w) { w.WriteInteger(0x1FFFFFFF); },
       {4, 0xFF, 0xFF, 0xFF, 0x1F}},
      {"int min", [](TWriter& w) { w.WriteInteger(MinInt); }, {4, 0, 0, 0, 0x80}},
      {"int64 small", [](TWriter& w) { w.WriteInt64(-5); }, {2, 0xFB}},
      {"int64 2^40", [](TWriter& w) { w.WriteInt64(Int64(1) << 40); },
       {19, 0, 0, 0, 0, 0, 1, 0, 0}},
      {"false", [](TWriter& w) { w.WriteBoolean(false); }, {8}},
      {"true", [](TWriter& w) { w.WriteBoolean(true); }, {9}},
      {"list", [](TWriter& w) { w.WriteListBegin(); w.WriteListEnd(); }, {1, 0}},
      {"ascii", [](TWriter& w) { w.WriteString(u"ab"); }, {6, 2, 'a', 'b'}},
      {"empty", [](TWriter& w) { w.WriteString(u""); }, {6, 0}},
      {"non-ascii", [](TWriter& w) { w.WriteString(u"\u00E9\u20AC"); },
       {18, 2, 0, 0, 0, 0xE9, 0x00, 0xAC, 0x20}},
      {"utf-8", [](TWriter& w) { w.WriteUTF8Str(u"\u00E9"); }, {20, 2, 0, 0, 0, 0xC3, 0xA9}},
      {"ident", [](TWriter& w) { w.WriteIdent(u"clRed"); }, {7, 5, 'c', 'l', 'R', 'e', 'd'}},
      {"ident true", [](TWriter& w) { w.WriteIdent(u"TRUE"); }, {9}},
      {"ident nil", [](TWriter& w) { w.WriteIdent(u"nil"); }, {13}},
      {"binary", [](TWriter& w) { Byte b[] = {1, 2, 3}; w.WriteBinary(b, 3); },
       {10, 3, 0, 0, 0, 1, 2, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.write), c.bytes) << c.what;

  Bytes longAscii = Written([](TWriter& w) { w.WriteString(UnicodeString(300, u'x')); });
  // An assertion rather than an expectation, since the next line forms an iterator five elements
  // in.
  ASSERT_EQ(longAscii.size(), 5u + 300u);
  // 300 no longer fits a one-byte length, so the tag becomes 12 with a four-byte one: 300 is
  // 0x012C, stored as 2C 01 00 00.
  EXPECT_EQ(Bytes(longAscii.begin(), longAscii.begin() + 5), (Bytes{12, 0x2C, 0x01, 0, 0}));
}

// Reading is more liberal than writing: a value may arrive in a wider form than the writer would
// choose. -1 is accepted in one, two or four bytes, and ReadInteger takes even the eight-byte form
// when the value fits 32 bits, as -2 does.
TEST(FilerTest, ReadsEveryFormBackAndSignExtends) {
  struct Case {
    Bytes bytes;
    std::function<void(TReader&)> check;
  };
  // ReadString accepts the short, long, wide, UTF-8 and identifier tags. In the short form a byte
  // maps straight to one code unit, so 0xE9 becomes U+00E9 and is not decoded as UTF-8.
  const Case cases[] = {
      {{2, 0xFF}, [](TReader& r) { EXPECT_EQ(r.ReadInteger(), -1); }},
      {{3, 0xFF, 0xFF}, [](TReader& r) { EXPECT_EQ(r.ReadInteger(), -1); }},
      {{3, 0x00, 0x80}, [](TReader& r) { EXPECT_EQ(r.ReadInteger(), -32768); }},
      {{4, 0xFF, 0xFF, 0xFF, 0xFF}, [](TReader& r) { EXPECT_EQ(r.ReadInteger(), -1); }},
      {{4, 0x00, 0x00, 0x00, 0x80}, [](TReader& r) { EXPECT_EQ(r.ReadInteger(), MinInt); }},
      {{19, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       [](TReader& r) { EXPECT_EQ(r.ReadInteger(), -2); }},
      {{19, 0, 0, 0, 0, 0, 1, 0, 0},
       [](TReader& r) { EXPECT_EQ(r.ReadInt64(), Int64(1) << 40); }},
      {{2, 0x80}, [](TReader& r) { EXPECT_EQ(r.ReadInt64(), -128); }},
      {{8}, [](TReader& r) { EXPECT_FALSE(r.ReadBoolean()); }},
      {{9}, [](TReader& r) { EXPECT_TRUE(r.ReadBoolean()); }},
      {{6, 2, 'h', 0xE9}, [](TReader& r) { EXPECT_EQ(r.ReadString(), u"h\u00E9"); }},
      {{12, 1, 0, 0, 0, 'z'}, [](TReader& r) { EXPECT_EQ(r.ReadString(), u"z"); }},
      {{18, 1, 0, 0, 0, 0x00, 0xD8}, [](TReader& r) { EXPECT_EQ(r.ReadString(), u"\xD800"); }},
      {{20, 3, 0, 0, 0, 0xE2, 0x82, 0xAC},
       [](TReader& r) { EXPECT_EQ(r.ReadString(), u"\u20AC"); }},
      {{7, 2, 'o', 'k'}, [](TReader& r) { EXPECT_EQ(r.ReadString(), u"ok"); }},
      {{7, 2, 'o', 'k'}, [](TReader& r) { EXPECT_EQ(r.ReadIdent(), u"ok"); }},
      {{8}, [](TReader& r) { EXPECT_EQ(r.ReadIdent(), u"False"); }},
      {{13}, [](TReader& r) { EXPECT_EQ(r.ReadIdent(), u"nil"); }},
      {{10, 2, 0, 0, 0, 7, 8}, [](TReader& r) { EXPECT_EQ(r.ReadBinary(), (Bytes{7, 8})); }},
      {{1, 0}, [](TReader& r) { r.ReadListBegin(); EXPECT_TRUE(r.EndOfList()); r.ReadListEnd(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    ExactStream s(c.bytes);
    TReader r(s.get());
    c.check(r);
    // The reader's position counts the bytes consumed, so a read that stops short of its value or
    // runs beyond it shows up here.
    EXPECT_EQ(r.getPosition(), Int64(c.bytes.size()));
  }
}

TEST(FilerTest, ReadOfTheWrongKindRaises) {
  struct Case {
    Bytes bytes;
    std::function<void(TReader&)> read;
  };
  // The eight-byte case holds 2^32, the smallest positive number that needs a 33rd bit. It has to
  // raise instead of being cut down to 0.
  const Case cases[] = {
      {{6, 1, 'a'}, [](TReader& r) { r.ReadInteger(); }},
      {{19, 0, 0, 0, 0, 1, 0, 0, 0}, [](TReader& r) { r.ReadInteger(); }},  // beyond 32 bits
      {{2, 1}, [](TReader& r) { r.ReadString(); }},
      {{2, 1}, [](TReader& r) { r.ReadBoolean(); }},
      {{6, 1, 'a'}, [](TReader& r) { r.ReadIdent(); }},
      {{2, 1}, [](TReader& r) { r.ReadListBegin(); }},
      {{2, 1}, [](TReader& r) { r.ReadListEnd(); }},
      {{6, 0}, [](TReader& r) { r.ReadBinary(); }},
      {{0x30}, [](TReader& r) { r.NextValue(); }},  // no such tag
      {{0x30}, [](TReader& r) { r.SkipValue(); }},
      {{0}, [](TReader& r) { r.SkipValue(); }},  // a list end is not a value
  };
  // A new stream and reader per case keep a failed read from shifting the start of the next one.
  for (const auto& c : cases) {
    ExactStream s(c.bytes);
    TReader r(s.get());
    EXPECT_THROW(c.read(r), EReadError) << testing::PrintToString(c.bytes);
  }
}

TEST(FilerTest, StringsKeepEveryCodeUnit) {
  // The explicit length 3 keeps the zero unit inside the text. 256 letters are one more than a
  // one-byte length can hold, and 70000 units exceed a 16-bit count. Unpaired surrogates have no
  // valid UTF-8 form, so they survive only if units are stored as they are.
  const UnicodeString texts[] = {
      UnicodeString(u"a\0b", 3),
      u"\x01\x02\x03\x04\x05\x06 style codes\x1F\x7F",
      u"lone high \xD800 and low \xDC00, reversed \xDC00\xD800",
      u"pair \xD83D\xDE00 and \xFFFF",
      UnicodeString(70000, u'\xD800'),
      UnicodeString(256, u'a'),
      u"",
  };
  for (const auto& text : texts) {
    TMemoryStream m;
    TWriter w(&m);
    w.WriteString(text);
    w.WriteWideString(text);
    m.setPosition(0);
    TReader r(&m);
    EXPECT_EQ(r.ReadString(), text);
    // The second string was written by WriteWideString, and the same read call has to cope with
    // either form.
    EXPECT_EQ(r.ReadString(), text);
    EXPECT_EQ(r.getPosition(), m.getSize());
  }
}

TEST(FilerTest, NextValuePeeksWithoutConsuming) {
  // The shape keyword lists rely on: after the known values, an integer tag means more values
  // of a later version follow, a string or the list end means they do not.
  Bytes data = Written([](TWriter& w) {
    w.WriteListBegin();
    w.WriteString(u"begin");
    // 5, 300 and 100000 are picked to land in the one-, two- and four-byte forms, which the loop
    // below expects in that order.
    w.WriteInteger(5);
    w.WriteInteger(300);
    w.WriteInteger(100000);
    w.WriteString(u"\u00E9nd");
    w.WriteListEnd();
  });
  ExactStream s(data);
  TReader r(s.get());
  EXPECT_EQ(r.NextValue(), vaList);
  r.ReadListBegin();
  EXPECT_FALSE(r.EndOfList());
  EXPECT_EQ(r.NextValue(), vaString);
  EXPECT_EQ(r.ReadString(), u"begin");
  for (TValueType expected : {vaInt8, vaInt16, vaInt32}) {
    EXPECT_EQ(r.NextValue(), expected);
    // Asked twice on purpose: a peek that consumed the tag would give a different answer the
    // second time.
    EXPECT_EQ(r.NextValue(), expected);
    r.ReadInteger();
  }
  EXPECT_EQ(r.NextValue(), vaWString);
  EXPECT_EQ(r.ReadString(), u"\u00E9nd");
  EXPECT_TRUE(r.EndOfList());
  // The list end can be peeked at as vaNull without an error, although SkipValue refuses it as a
  // value.
  EXPECT_EQ(r.NextValue(), vaNull);
  r.ReadListEnd();
  EXPECT_THROW(r.NextValue(), EReadError);  // nothing left
}

// A persistent object with every kind of defined property.
class Sample : public TPersistent {
 public:
  std::vector<UnicodeString> strings;
  Integer count = 0;
  Int64 big = 0;
  bool flag = false;
  Bytes blob;
  // Has a read handler but no write handler, so a value set here is lost when the object is
  // written.
  Integer legacy = 0;
  struct Inner : TPersistent {
    UnicodeString value;
    void DefineProperties(TFiler* f) override {
      // The last argument says whether there is anything to write. An empty value leaves no trace
      // in the data, and a reading object then keeps what it already has.
      f->DefineProperty(
          u"Value", [this](TReader* r) { value = r->ReadString(); },
          [this](TWriter* w) { w->WriteString(value); }, !value.empty());
    }
  } inner;

  // Serves both directions: a reader runs the first handler of a property when its name turns up
  // in the data, a writer runs the second when the last argument is true. A handler pair must
  // therefore agree on the value's form, and the read handler has to consume the whole value so
  // that the next name is found.
  void DefineProperties(TFiler* f) override {
    f->DefineProperty(
        u"Strings",
        [this](TReader* r) {
          // Without this, reading into an object that already has strings would append to them.
          strings.clear();
          r->ReadListBegin();
          while (!r->EndOfList()) strings.push_back(r->ReadString());
          r->ReadListEnd();
        },
        [this](TWriter* w) {
          w->WriteListBegin();
          for (const auto& s : strings) w->WriteString(s);
          w->WriteListEnd();
        },
        !strings.empty());
    f->DefineProperty(
        u"Count", [this](TReader* r) { count = r->ReadInteger(); },
        [this](TWriter* w) { w->WriteInteger(count); }, count != 0);
    f->DefineProperty(
        u"Big", [this](TReader* r) { big = r->ReadInt64(); },
        [this](TWriter* w) { w->WriteInt64(big); }, big != 0);
    f->DefineProperty(
        u"Flag", [this](TReader* r) { flag = r->ReadBoolean(); },
        [this](TWriter* w) { w->WriteBoolean(flag); }, flag);
    f->DefineBinaryProperty(
        u"Blob",
        [this](TStream* s) {
          // The stream passed in spans just this property's bytes, so its size is the size of the
          // blob.
          blob.resize(std::size_t(s->getSize()));
          s->ReadBuffer(blob.data(), Int64(blob.size()));
        },
        [this](TStream* s) { s->WriteBuffer(blob.data(), Int64(blob.size())); }, !blob.empty());
    // Read from older data, never written.
    f->DefineProperty(u"Legacy", [this](TReader* r) { legacy = r->ReadInteger(); }, nullptr, true);
    // The nested object's properties go into the same flat list under a dotted name, such as
    // "Inner.Value".
    f->DefinePersistent(u"Inner", &inner);
  }
};

// Values chosen to need the harder forms: -40000 is too small for 16 bits, -2^40 too small for 32,
// and the strings hold control characters and an unpaired surrogate. legacy is set so that its
// absence after a round trip means something.
void Fill(Sample& s) {
  s.strings = {u"if", u"\x02then\x02", u"\xD800"};
  s.count = -40000;
  s.big = Int64(-1) << 40;
  s.flag = true;
  s.blob = {0, 1, 2, 0xFF};
  s.legacy = 9;
  s.inner.value = u"nested";
}

Bytes SampleBytes(Sample& s) {
  TMemoryStream m;
  WriteObjectToStream(&m, &s);
  auto* p = static_cast<const Byte*>(m.getMemory());
  return Bytes(p, p + m.getSize());
}

TEST(FilerTest, DefinedPropertiesRoundTripByName) {
  Sample in;
  Fill(in);
  Bytes data = SampleBytes(in);
  Sample out;
  ExactStream s(data);
  ReadObjectFromStream(s.get(), &out);
  EXPECT_EQ(out.strings, in.strings);
  EXPECT_EQ(out.count, in.count);
  EXPECT_EQ(out.big, in.big);
  EXPECT_TRUE(out.flag);
  EXPECT_EQ(out.blob, in.blob);
  EXPECT_EQ(out.legacy, 0);  // not written
  EXPECT_EQ(out.inner.value, u"nested");
  EXPECT_EQ(s.get()->getPosition(), Int64(data.size()));

  Sample empty;
  // Also shows that Legacy writes nothing even though its last argument is true.
  EXPECT_EQ(SampleBytes(empty), Bytes{0});  // nothing has data: just the end of the list
}

// Property data as another writer may have left it: unknown names with values of every kind,
// among them the forms our writer never produces, and a property only older data holds.
Bytes ForeignBlock() {
  // The set ends at an empty name. In the collection, 1 opens an item and 0 closes it: the first
  // holds PA = 3, the second has the order number 5 in front and holds Q = true, and the last 0
  // ends the collection.
  Bytes everyKind = Cat({
      {1},                                                  // list
      {5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F},           // extended 1.0
      {15, 0, 0, 0x80, 0x3F},                               // single
      {16, 1, 2, 3, 4, 5, 6, 7, 8},                         // currency
      {17, 1, 2, 3, 4, 5, 6, 7, 8},                         // date
      {21, 1, 2, 3, 4, 5, 6, 7, 8},                         // double
      {11, 4, 'f', 's', 'B', 'd', 2, 'f', 'x', 0},          // set
      {14, 1, 2, 'P', 'A', 2, 3, 0, 2, 5, 1, 1, 'Q', 9, 0, 0},  // two items, one ordered
      {13, 7, 2, 'i', 'd', 12, 1, 0, 0, 0, 'L'},            // nil, ident, long string
      {18, 1, 0, 0, 0, 0x41, 0}, {20, 1, 0, 0, 0, 'u'},     // wide, utf-8
      {10, 1, 0, 0, 0, 0xAA}, {19, 1, 2, 3, 4, 5, 6, 7, 8}, // binary, int64
      {1, 1, 1, 0, 0, 0},                                   // nested lists
      {0},
  });
  // Known names sit between unknown ones, so a skip that is off by one byte spoils the next known
  // value. 0x2710 is 10000 and 0x7B is 123. "Inner.Unknown" has a known prefix only, and
  // "Other.Value" must not be taken for "Inner.Value".
  return Cat({Name("Unknown"), everyKind,
              Name("Count"), {3, 0x10, 0x27},
              Name("Inner.Unknown"), {9},
              Name("Legacy"), {2, 0x7B},
              Name("Inner.Value"), {6, 2, 'o', 'k'},
              Name("Other.Value"), {6, 0},
              {0}});
}

TEST(FilerTest, UnknownPropertiesAreSkipped) {
  Bytes data = ForeignBlock();
  Sample out;
  ExactStream s(data);
  ReadObjectFromStream(s.get(), &out);
  EXPECT_EQ(out.count, 10000);
  EXPECT_EQ(out.legacy, 123);
  EXPECT_EQ(out.inner.value, u"ok");
  EXPECT_EQ(s.get()->getPosition(), Int64(data.size()));
}

TEST(FilerTest, TruncatedDataRaisesAtEveryLength) {
  Sample full;
  Fill(full);
  for (const Bytes& data : {SampleBytes(full), ForeignBlock()}) {
    // The longest cut drops just the closing zero, so even data whose values are complete must
    // raise when the end mark is absent.
    for (std::size_t n = 0; n < data.size(); ++n) {
      Sample out;
      ExactStream s(data, n);
      EXPECT_THROW(ReadObjectFromStream(s.get(), &out), EReadError) << "length " << n;
    }
  }
}

TEST(FilerTest, LengthsBeyondTheDataRaiseBeforeReading) {
  const Bytes cases[] = {
      {12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},   // long string
      {18, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},   // wide string: count * 2 needs 33 bits
      {20, 0x00, 0x00, 0x00, 0x40},        // UTF-8
      {10, 0xFF, 0xFF, 0xFF, 0xFF},        // binary
      {6, 200, 'a'},                       // short string
  };
  // Reading and skipping both have to check the length, and each gets its own stream because the
  // failed first attempt has already moved the other.
  for (const auto& c : cases) {
    ExactStream s1(c);
    TReader r1(s1.get());
    // Tag 10 marks binary data, which has its own read call; the casts give both arms of the
    // conditional the same type.
    EXPECT_THROW(c[0] == 10 ? (void)r1.ReadBinary() : (void)r1.ReadString(), EReadError);
    ExactStream s2(c);
    TReader r2(s2.get());
    EXPECT_THROW(r2.SkipValue(), EReadError);
  }
}

// 200000 list starts, one value and 200000 list ends make 400001 bytes. A skip that called itself
// per level would risk exhausting the stack, so open lists have to be tracked another way.
TEST(FilerTest, SkipsDeepNestingWithoutRecursion) {
  constexpr int depth = 200000;
  Bytes data(depth, vaList);
  data.push_back(vaTrue);
  data.insert(data.end(), depth, vaNull);
  ExactStream s(data);
  TReader r(s.get());
  r.SkipValue();
  EXPECT_EQ(r.getPosition(), Int64(data.size()));
}

TEST(FilerTest, ReadersHandTheStreamOnWhereTheyStopped) {
  // A keyword file's shape: a signature string, then an object's data, then more; each part
  // read by its own reader from a file.
  auto path = std::filesystem::temp_directory_path() / "vexapad_filer_test.bin";
  UnicodeString file = Utf8ToString(path.string());
  Sample in;
  Fill(in);
  {
    TFileStream f(file, fmCreate);
    TWriter w(&f);
    w.WriteString(u"Extended keywords");
    // Writes to the file while w is still in use, so the parts keep their order only if w holds
    // nothing back at this point.
    WriteObjectToStream(&f, &in);
    w.WriteString(u"tail");
    f.Close();
  }
  TFileStream f(file, fmOpenRead);
  {
    // The inner scope ends this reader before the next one starts. Whatever it fetched ahead must
    // be given back by then, or the object's first bytes would be missing.
    TReader r(&f);
    EXPECT_EQ(r.ReadString(), u"Extended keywords");
  }
  Sample out;
  ReadObjectFromStream(&f, &out);
  EXPECT_EQ(out.strings, in.strings);
  EXPECT_EQ(out.inner.value, in.inner.value);
  TReader r(&f);
  EXPECT_EQ(r.ReadString(), u"tail");
  // This reader is still alive when the file position is checked, so it is flushed by hand.
  r.FlushBuffer();
  EXPECT_EQ(f.getPosition(), f.getSize());
  std::filesystem::remove(path);
}

// Both kinds of name have a one-byte length, so 255 bytes is the most they can hold. For
// identifiers the limit applies to the encoded bytes, not the characters.
TEST(FilerTest, WriterRejectsNamesItCannotHold) {
  TMemoryStream m;
  TWriter w(&m);
  EXPECT_THROW(w.WriteStr(UnicodeString(256, u'n')), EWriteError);
  EXPECT_THROW(w.WriteIdent(UnicodeString(128, u'\u00E9')), EWriteError);  // 256 UTF-8 bytes
  EXPECT_NO_THROW(w.WriteStr(UnicodeString(255, u'n')));
}

class LoadedProbe : public TComponent {
 public:
  using TComponent::TComponent;
  int loadedCalls = 0;
  bool loadingWhileRead = false;
  void DefineProperties(TFiler* f) override {
    // The state is sampled inside the handler, the one moment when reading is under way. The
    // integer is read and dropped so that the reader moves on to the end mark.
    f->DefineProperty(
        u"Count", [this](TReader* r) { loadingWhileRead = isLoading(); r->ReadInteger(); },
        [](TWriter* w) { w->WriteInteger(1); }, true);
  }
  void Loaded() override {
    TComponent::Loaded();
    ++loadedCalls;
  }
};

TEST(FilerTest, ComponentIsLoadedAfterReadingEvenWhenDataIsBad) {
  LoadedProbe writer;
  TMemoryStream m;
  WriteObjectToStream(&m, &writer);
  Bytes good(static_cast<const Byte*>(m.getMemory()),
             static_cast<const Byte*>(m.getMemory()) + m.getSize());

  LoadedProbe probe;
  ExactStream s(good);
  ReadObjectFromStream(s.get(), &probe);
  EXPECT_TRUE(probe.loadingWhileRead);
  EXPECT_EQ(probe.loadedCalls, 1);
  EXPECT_FALSE(probe.isLoading());

  LoadedProbe bad;
  // The data is nine bytes: six for the name, two for the value and the end mark. Cutting the last
  // one lets Count be read and then makes the read fail, yet Loaded must still run once and the
  // loading state must be cleared.
  ExactStream t(good, good.size() - 1);
  EXPECT_THROW(ReadObjectFromStream(t.get(), &bad), EReadError);
  EXPECT_EQ(bad.loadedCalls, 1);
  EXPECT_FALSE(bad.isLoading());
}

}  // namespace
