// The readers of stored data, on any bytes: the keyword and start-stop lists from form-file
// data and from ini text, the form-file filer itself, ini files, BMP and PNG images, and text
// encodings (byte-order mark detection and decoding). A reader may refuse with one of the
// toolkit's exceptions; it must not crash, trip a sanitizer, hang or allocate without bound.
// What a reader accepted must come back the same after writing it out and reading it again.
//
// Input: a byte choosing the reader, for some an option byte, then the reader's bytes.
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/KeyListStorage.h"
#include "core/KeywordList.h"
#include "core/StartStopKeyList.h"
#include "support/Check.h"
#include "support/FuzzInput.h"
#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/ImageCodecs.h"
#include "toolkit/gui/Picture.h"
#include "toolkit/rtl/Encoding.h"
#include "toolkit/rtl/Filer.h"
#include "toolkit/rtl/IniFile.h"
#include "toolkit/rtl/Stream.h"
#include "toolkit/rtl/Strings.h"

using namespace vp;
using namespace vpfuzz;

namespace {

// --- keyword and start-stop lists -------------------------------------------------------------

std::string KeywordRecords(const TKeywordList& L) {
  std::string out;
  for (Integer i = 0; i < L.getCount(); ++i) {
    const TKeyInfoLen& r = *L.getKeyList().getItems(i);
    const TKeywordInfo& b = r.BasicPart;
    out += Show(r.KeywordOrg) + "|" + std::to_string(b.Options.toInt()) + "," +
           std::to_string(b.Style.toInt()) + "," + std::to_string(b.ContextNumber) + "," +
           std::to_string(b.Cursor) + "," + std::to_string(b.Backgnd) + "," +
           std::to_string(b.Foregnd) + "," + std::to_string(r.Scope) + "," +
           std::to_string(r.Priority) + "," + std::to_string(r.Extra) + ";";
  }
  return out;
}

// The same flattening for start-stop entries, with both key strings and the section options added.
// A field left out of this text would not take part in the round-trip comparison.
std::string SectionRecords(const TStartStopKeyList& L) {
  std::string out;
  for (Integer i = 0; i < L.getCount(); ++i) {
    const StartStopInfo& r = *L.GetPointer(i);
    const TKeywordInfo& b = r.Attributes;
    out += Show(r.StartKeyStr) + "|" + Show(r.StopKeyStr) + "|" +
           std::to_string(b.Options.toInt()) + "," + std::to_string(b.Style.toInt()) + "," +
           std::to_string(b.ContextNumber) + "," + std::to_string(b.Cursor) + "," +
           std::to_string(b.Backgnd) + "," + std::to_string(b.Foregnd) + "," +
           std::to_string(r.ssOptions.toInt()) + "," + std::to_string(r.Scope) + "," +
           std::to_string(r.Priority) + "," + std::to_string(r.Extra) + ";";
  }
  return out;
}

// Form-file data into a fresh list; then what the list writes reads back the same.
template <class TList, class TRecords>
void FormData(const std::string& Bytes, TRecords Records, const char* What) {
  // Declared outside the try because the writing half below still needs it. Only this first read
  // may refuse: an exception from the later write or second read is not caught here and ends the
  // run as a failure.
  TList first;
  try {
    TReadOnlyMemoryStream in(Bytes.data(), Bytes.size());
    ReadObjectFromStream(&in, &first);
  } catch (const Exception&) {
    return;
  }
  TMemoryStream out;
  WriteObjectToStream(&out, &first);
  TList second;
  // Writing leaves the position behind the last byte, so the stream is rewound before the same
  // object data is read from it.
  out.setPosition(0);
  ReadObjectFromStream(&out, &second);
  FUZZ_CHECK(Records(first) == Records(second),
        std::string(What) + ": form data read back differs:\n" + Records(first) + "\n" + Records(second));
}

// Ini text (the encoding from its mark, else UTF-8) into a fresh list; then the same round.
template <class TList, class TRecords>
void IniText(const std::string& Bytes, TRecords Records, const char* What) {
  TStringList lines;
  TReadOnlyMemoryStream in(Bytes.data(), Bytes.size());
  // Stands before the try, so splitting and decoding the bytes into lines has to accept any input;
  // only the list's own parsing may refuse.
  lines.LoadFromStream(&in);
  TList first;
  try {
    first.LoadFromIniStrings(&lines);
  } catch (const Exception&) {
    return;
  }
  TStringList saved;
  // The round goes through lines in memory and not through bytes, so a difference found below
  // comes from the list's ini form and not from a text encoding.
  first.SaveToIniStrings(&saved);
  TList second;
  second.LoadFromIniStrings(&saved);
  FUZZ_CHECK(Records(first) == Records(second),
        std::string(What) + ": ini text read back differs:\n" + Records(first) + "\n" + Records(second));
}

// --- the filer ----------------------------------------------------------------------------------

// Reads whatever values its properties hold with the reader's typed calls, so that every value
// form and every nesting is met; a nested object takes "Sub.*".
class TProbe : public TPersistent {
 public:
  explicit TProbe(int Depth = 0) : fDepth(Depth) {}
  // All four names share one reader, so the value found under a name need not fit that name. The
  // null writers and the false flag fit a probe that is only read here.
  void DefineProperties(TFiler* Filer) override {
    for (const char16_t* name : {u"Strings", u"Keys", u"Value", u"Items"})
      Filer->DefineProperty(name, [this](TReader* R) { readAny(R, 0); }, nullptr, false);
    Filer->DefineBinaryProperty(
        u"Data",
        [this](TStream* S) {
          // Sized from what the stream really holds after its position. An empty block skips the
          // read, since an empty vector's data pointer may be null.
          std::vector<Byte> buf(std::size_t(S->getSize() - S->getPosition()));
          if (!buf.empty()) S->ReadBuffer(buf.data(), Int64(buf.size()));
          fRead += buf.size();
        },
        nullptr, false);
    // The root has depth 0 and the last probe depth 3, so Sub.Sub.Sub.Value still finds a reader
    // while a fourth Sub is not defined. An existing child is kept on a repeated call, so the
    // pointer handed out before stays valid.
    if (fDepth < 3) {
      if (!fSub) fSub = std::make_unique<TProbe>(fDepth + 1);
      Filer->DefinePersistent(u"Sub", fSub.get());
    }
  }

 private:
  void readAny(TReader* R, int Nesting) {
    // NextValue only looks at the kind; the chosen case must then consume the whole value. The
    // list loop relies on this, because a case that consumed nothing would never reach the end of
    // the list.
    switch (R->NextValue()) {
      case vaList:
        R->ReadListBegin();
        while (!R->EndOfList()) {
          // Bounds the probe's own recursion: the outermost value has nesting 0, and inside a list
          // met at nesting 50 the elements are skipped instead of entered.
          if (Nesting < 50) readAny(R, Nesting + 1);
          else R->SkipValue();
        }
        R->ReadListEnd();
        break;
      case vaInt8:
      case vaInt16:
      case vaInt32:
        R->ReadInteger();
        break;
      case vaInt64:
        R->ReadInt64();
        break;
      case vaString:
      case vaLString:
      case vaWString:
      case vaUTF8String:
        fRead += R->ReadString().size();
        break;
      case vaIdent:
      case vaNil:
      case vaNull:
        fRead += R->ReadIdent().size();
        break;
      case vaFalse:
      case vaTrue:
        R->ReadBoolean();
        break;
      case vaBinary:
        fRead += R->ReadBinary().size();
        break;
      default:
        R->SkipValue();
        break;
    }
  }

  int fDepth;
  std::unique_ptr<TProbe> fSub;
  std::size_t fRead = 0;
};

// No second round here, as the probe keeps no values to write. The run passes if reading ends
// normally or with a toolkit exception.
void Filer(const std::string& Bytes) {
  TReadOnlyMemoryStream in(Bytes.data(), Bytes.size());
  TProbe probe;
  try {
    ReadObjectFromStream(&in, &probe);
  } catch (const Exception&) {
  }
}

// --- ini files ----------------------------------------------------------------------------------

std::string IniLines(const TMemIniFile& Ini) {
  TStringList lines;
  Ini.GetStrings(&lines);
  return StringToUtf8(lines.getText());
}

void Ini(const std::string& Bytes, bool FromFile) {
  std::unique_ptr<TMemIniFile> ini;
  if (FromFile) {
    // The process id keeps fuzzing processes that run side by side off each other's file. The name
    // is built once per process, and each run overwrites the file.
    static const std::string path = "/tmp/vexapad-fuzz-" + std::to_string(::getpid()) + ".ini";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(Bytes.data(), 1, Bytes.size(), f);
      // Closing flushes the buffered bytes, so it has to come before the ini object opens the same
      // path.
      std::fclose(f);
    }
    try {
      ini = std::make_unique<TMemIniFile>(Utf8ToString(path));
    } catch (const Exception&) {
      return;
    }
  } else {
    TStringList lines;
    TReadOnlyMemoryStream in(Bytes.data(), Bytes.size());
    lines.LoadFromStream(&in);
    ini = std::make_unique<TMemIniFile>();
    ini->SetStrings(&lines);
  }
  TStringList sections, names, values;
  ini->ReadSections(&sections);
  // The caps bound the time of one run: at most 64 sections with 64 names each, so 4096 entries
  // are looked up however large the input is.
  for (Integer s = 0; s < sections.getCount() && s < 64; ++s) {
    const UnicodeString section = sections.getStrings(s);
    FUZZ_CHECK(ini->SectionExists(section), "ini: a listed section does not exist");
    ini->ReadSection(section, &names);
    ini->ReadSectionValues(section, &values);
    for (Integer n = 0; n < names.getCount() && n < 64; ++n) {
      const UnicodeString name = names.getStrings(n);
      FUZZ_CHECK(ini->ValueExists(section, name), "ini: a listed entry does not exist");
      // The results are dropped on purpose of the test: text that is no number or boolean has to
      // be handled without an exception, since nothing here catches one.
      ini->ReadString(section, name, u"");
      ini->ReadInteger(section, name, 0);
      ini->ReadBool(section, name, false);
    }
  }
  // What it writes reads back as the same text.
  TStringList text;
  // Taken before the write and erase below, so the comparison sees the file just as it was read.
  ini->GetStrings(&text);
  TMemIniFile again;
  again.SetStrings(&text);
  FUZZ_CHECK(IniLines(*ini) == IniLines(again), "ini: text read back differs:\n" + IniLines(*ini) +
                                               "\n---\n" + IniLines(again));
  if (sections.getCount() > 0) {
    // The added entry makes sure the section holds something when it is erased. The name comes
    // from the list filled earlier, so it is still there for the last check.
    ini->WriteString(sections.getStrings(0), u"fuzz", u"1");
    ini->EraseSection(sections.getStrings(0));
    FUZZ_CHECK(!ini->SectionExists(sections.getStrings(0)), "ini: an erased section stays");
  }
}

// --- images -------------------------------------------------------------------------------------

// The PNG chunk checksums made right, so that mutated chunks reach the decoder instead of its
// checksum test.
std::string FixPngChecksums(std::string Bytes) {
  static const char signature[] = "\x89PNG\r\n\x1a\n";
  // Input shorter than eight bytes also compares unequal and is returned unchanged, so the walk
  // below can start at offset 8.
  if (Bytes.compare(0, 8, signature, 8) != 0) return Bytes;
  std::size_t at = 8;
  // A chunk is four bytes of length, four of type, the data and four of checksum, so 12 bytes is
  // the smallest one.
  while (at + 12 <= Bytes.size()) {
    // Going through uint8_t matters where char is signed: 0x89 would otherwise widen to 0xFFFFFF89
    // and spoil the length.
    const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(Bytes[i])); };
    const std::size_t len = (byte(at) << 24) | (byte(at + 1) << 16) | (byte(at + 2) << 8) | byte(at + 3);
    // The loop condition keeps this subtraction from going below zero, and no sum with an untested
    // length is formed. A chunk that claims more than is left ends the walk, and the rest stays as
    // it came.
    if (len > Bytes.size() - at - 12) break;
    // The checksum covers type and data but not the length. For a first chunk at 8 with 13 data
    // bytes it runs over bytes 12 to 28, is stored at 29 to 32, and the next chunk starts at 33.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(Bytes.data() + at + 4), uInt(len + 4));
    for (int k = 0; k < 4; ++k) Bytes[at + 8 + len + std::size_t(k)] = char((crc >> (24 - 8 * k)) & 0xFF);
    at += len + 12;
  }
  return Bytes;
}

void Images(const std::string& Raw, int Way) {
  // Way holds two choices: 0 and 1 take the raw bytes, 2 and 3 the corrected ones, while even goes
  // to the picture and odd to the bitmap.
  const std::string Bytes = Way >= 2 ? FixPngChecksums(Raw) : Raw;
  TReadOnlyMemoryStream in(Bytes.data(), Bytes.size());
  try {
    if (Way % 2 == 0) {
      TPicture picture;
      picture.LoadFromStream(&in);
      if (!picture.getEmpty()) {
        TBitmap target(8, 8);
        // The offset of -1 puts the first row and column outside the target, and an image over 9
        // pixels wide or high also runs past the far edge, so clipping is exercised on both sides.
        picture.Draw(target.getCanvas(), -1, -1);
      }
      return;
    }
    TBitmap bitmap;
    bitmap.LoadFromStream(&in);
    const TRasterImage image = bitmap.GetImage();
    // A failed check aborts and does not throw, so the catch around this block cannot hide it.
    FUZZ_CHECK(image.Width() == bitmap.getWidth(), "image: bitmap and its pixels disagree on the width");
    // An image read comes back the same through both writers (BMP keeps no alpha: compare
    // dimensions there, pixels through PNG).
    TMemoryStream png;
    WritePng(&png, image);
    png.setPosition(0);
    FUZZ_CHECK(ReadPng(&png) == image, "image: pixels differ after a PNG round");
    TMemoryStream bmp;
    WriteBmp(&bmp, image);
    bmp.setPosition(0);
    const TRasterImage back = ReadBmp(&bmp);
    FUZZ_CHECK(back.Width() == image.Width() && back.Height() == image.Height(),
          "image: size differs after a BMP round");
  } catch (const Exception&) {
  }
}

// --- encodings ----------------------------------------------------------------------------------

void Encodings(const std::string& Bytes, std::uint8_t How) {
  const Byte* data = reinterpret_cast<const Byte*>(Bytes.data());
  TEncoding* found = nullptr;
  const Integer mark = TEncoding::GetBufferEncoding(data, Bytes.size(), found);
  // Must come before the mark is used: a negative or too large value would move the pointer
  // outside the data and make the remaining size wrap.
  FUZZ_CHECK(found != nullptr && mark >= 0 && std::size_t(mark) <= Bytes.size(),
        "encoding: mark length " + std::to_string(mark) + " of " + std::to_string(Bytes.size()));
  const UnicodeString text = found->GetString(data + mark, Bytes.size() - std::size_t(mark));

  TEncoding* const fixed[] = {TEncoding::Default(), TEncoding::ASCII(), TEncoding::UTF8(),
                              TEncoding::Unicode(), TEncoding::BigEndianUnicode()};
  static const Integer pages[] = {1252, 1250, 437, 932, 936, 949, 950, 28591, 20127, 65001, 1200,
                                  1201, 866, 10000};
  TEncoding* e = nullptr;
  // Bit 0x10 picks the table and the low four bits the entry: 0x07 gives 7 % 5 = 2, UTF-8, and
  // 0x17 gives 7 % 14 = 7, code page 28591.
  if ((How & 0x10) == 0) {
    e = fixed[(How & 0x0F) % 5];
  } else {
    try {
      e = TEncoding::GetEncoding(pages[(How & 0x0F) % 14]);
    } catch (const Exception&) {
      return;
    }
  }
  // Decodes all the bytes, a mark included, unlike the text above that starts behind it.
  const UnicodeString decoded = e->GetString(data, Bytes.size());
  FUZZ_CHECK(Int64(decoded.size()) == e->GetCharCount(TBytes(Bytes.begin(), Bytes.end())),
        "encoding " + StringToUtf8(e->getEncodingName()) + ": character count differs from decoding");
  const TBytes encoded = e->GetBytes(decoded);
  FUZZ_CHECK(Int64(encoded.size()) <= e->GetMaxByteCount(Int64(decoded.size())),
        "encoding " + StringToUtf8(e->getEncodingName()) + ": more bytes than the maximum");
  // Decoding what encoding made is stable: once decoded, a text stays itself.
  const UnicodeString again = e->GetString(encoded);
  const TBytes encodedAgain = e->GetBytes(again);
  // Compared with the first encoding and not with the input, because malformed input may already
  // change when it is first decoded.
  FUZZ_CHECK(encodedAgain == encoded, "encoding " + StringToUtf8(e->getEncodingName()) +
                                     ": a second round changes the bytes");
  // The UTF-16 forms keep every code unit.
  if (e == TEncoding::Unicode() && Bytes.size() % 2 == 0)
    FUZZ_CHECK(encoded == TBytes(Bytes.begin(), Bytes.end()), "encoding UTF-16: bytes not kept");
  // Only has to finish without failing; the mark is left out so that it is not converted as text.
  TBytes converted = TEncoding::Convert(found, e, TBytes(Bytes.begin() + mark, Bytes.end()));
  (void)converted;
  (void)text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput in(Data, Size);
  const std::uint8_t which = in.Byte();
  // Remainder 7 has no case of its own and joins 6 + 1 in the default branch. Empty input reads as
  // 0 and so runs the keyword reader on an empty string.
  switch (which % 8) {
    case 0:
      FormData<TKeywordList>(in.Rest(), KeywordRecords, "keywords");
      break;
    case 1:
      FormData<TStartStopKeyList>(in.Rest(), SectionRecords, "start-stop keys");
      break;
    case 2:
      IniText<TKeywordList>(in.Rest(), KeywordRecords, "keywords");
      break;
    case 3:
      IniText<TStartStopKeyList>(in.Rest(), SectionRecords, "start-stop keys");
      break;
    case 4:
      Filer(in.Rest());
      break;
    case 5: {
      // Read in its own statement because Rest takes everything left, and the order in which call
      // arguments are evaluated is not fixed.
      const bool fromFile = in.Bool();
      Ini(in.Rest(), fromFile);
      break;
    }
    case 6: {
      const int way = in.Int(0, 3);  // picture or bitmap, raw or with PNG checksums made right
      Images(in.Rest(), way);
      break;
    }
    default: {
      const std::uint8_t how = in.Byte();
      Encodings(in.Rest(), how);
      break;
    }
  }
  return 0;
}
