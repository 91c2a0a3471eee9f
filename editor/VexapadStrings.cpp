/*
 * Presents the editor's text as string lists, one string per paragraph or one per display line.
 * The lists hold no text of their own: reads ask the editor, and most changes select a range and
 * then replace or clear it, so they move the caret and selection as well. Whole texts pass through
 * the common base, which finds the encoding of a stream, strips its mark and hands the editor
 * UTF-16, UTF-8 or single bytes; saving goes the other way. Display lines depend on wrapping, so
 * their list formats the paragraphs before it counts or locates a line. The editor creates each
 * list on first request and owns it.
 */
#include "editor/VexapadStrings.h"

#include <algorithm>

#include "core/ParagraphAccess.h"
#include "editor/Vexapad.h"
#include "toolkit/rtl/Encoding.h"
#include "toolkit/rtl/Filer.h"
#include "toolkit/rtl/Stream.h"

namespace vp {

namespace {

// Compared by object, not by kind: another encoding object for the same format takes the general
// conversion path. UTF-8 is known by its code page, so each object for it matches.
bool IsUtf16LE(TEncoding* E) { return E == TEncoding::Unicode(); }
bool IsUtf8(TEncoding* E) { return E->getCodePage() == 65001; }
bool IsAscii(TEncoding* E) { return E == TEncoding::ASCII(); }

// Takes the stream's bytes as 16-bit characters from its beginning, wherever it stood. An odd last
// byte is dropped: 7 bytes give 3 characters.
UnicodeString FromWide(TMemoryStream& Stream) {
  UnicodeString text(std::size_t(Stream.getSize() / 2), Char(0));
  Stream.setPosition(0);
  if (!text.empty()) Stream.ReadBuffer(text.data(), Int64(text.size()) * 2);
  return text;
}

}  // namespace

// --- The common base -------------------------------------------------------------------------

void TVexapadStrings::Assign(TPersistent* Source) {
  if (auto* view = dynamic_cast<TVexapadStrings*>(Source)) {
    // Both lists of one editor show the same text, so there is nothing to copy.
    if (view->Memo == Memo) return;
    // Between two editors the text travels in its 16-bit form, so no character is lost on the way.
    TMemoryStream stream;
    view->Memo->SaveToStream(&stream, false);
    stream.setPosition(0);
    Memo->LoadFromStream(&stream, false);
    return;
  }
  if (auto* strings = dynamic_cast<TStrings*>(Source)) {
    // Through the text rather than through bytes: no encoding can lose a character.
    Memo->setText(strings->getText());
    return;
  }
  TStrings::Assign(Source);
}

void TVexapadStrings::Clear() { Memo->Clear(); }

UnicodeString TVexapadStrings::GetTextStr() const { return Memo->getText(); }

void TVexapadStrings::SetTextStr(const UnicodeString& Value) { Memo->setText(Value); }

// Updates begun on the list lock the editor itself, so a series of changes is held together there.
void TVexapadStrings::SetUpdateState(bool Updating) {
  if (Updating)
    Memo->BeginUpdate();
  else
    Memo->EndUpdate();
}

void TVexapadStrings::LoadFromStream(TStream* Stream, TEncoding* Encoding) {
  // The text begins where the stream stands, not at 0. The first bytes are read only to look for a
  // mark and then read again, so the stream must be able to seek.
  const Int64 start = Stream->getPosition();
  Byte head[16] = {};
  const Int64 got = Stream->Read(head, sizeof head);
  const Integer mark =
      TEncoding::GetBufferEncoding(head, std::size_t(std::max<Int64>(got, 0)), Encoding,
                                   getDefaultEncoding());
  Memo->setEncoding(Encoding);
  setEncodingUsed(Encoding);
  // Goes back to just behind the mark: a UTF-8 mark of 3 bytes puts the text at start + 3, and
  // without a mark it begins at start.
  Stream->setPosition(start + mark);
  if (IsUtf16LE(Encoding)) {
    Memo->LoadFromStream(Stream, false);
  } else if (IsUtf8(Encoding)) {
    Memo->LoadFromUtf8Stream(Stream);
  } else if (IsAscii(Encoding)) {
    // One character per byte: every byte keeps its value.
    Memo->LoadFromStream(Stream, true);
  } else {
    const Int64 size = std::max<Int64>(Stream->getSize() - Stream->getPosition(), 0);
    TBytes bytes(std::size_t(size), 0);
    // Read may deliver less than asked for; the buffer is cut to what came, so no zero bytes are
    // decoded as text.
    if (size > 0) bytes.resize(std::size_t(Stream->Read(bytes.data(), size)));
    const UnicodeString text = Encoding->GetString(bytes);
    // Other encodings are decoded first and then take the same 16-bit way into the editor as a
    // UTF-16 stream.
    TMemoryStream wide;
    if (!text.empty()) wide.WriteBuffer(text.data(), Int64(text.size()) * 2);
    wide.setPosition(0);
    Memo->LoadFromStream(&wide, false);
  }
}

void TVexapadStrings::SaveToStream(TStream* Stream, TEncoding* Encoding) {
  if (Encoding == nullptr) Encoding = getDefaultEncoding();
  const TBytes mark = Encoding->GetPreamble();
  // The mark goes out ahead of the text, and only if the list is set to write one and the encoding
  // has one.
  if (getWriteBOM() && !mark.empty()) Stream->WriteBuffer(mark.data(), Int64(mark.size()));
  if (IsUtf16LE(Encoding)) {
    Memo->SaveToStream(Stream, false);
  } else {
    TMemoryStream wide;
    Memo->SaveToStream(&wide, false);
    const UnicodeString text = FromWide(wide);
    TBytes bytes;
    if (IsAscii(Encoding)) {
      // What a byte-form load reads back; anything wider cannot be kept.
      bytes.resize(text.size());
      // Characters up to 0xFF keep their value, so é (0xE9) survives, while € (0x20AC) becomes a
      // question mark.
      for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = text[i] <= 0xFF ? Byte(text[i]) : Byte('?');
    } else {
      bytes = Encoding->GetBytes(text);
    }
    if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
  }
  // The encoding is noted after the writing, so an error on the way leaves the former one in
  // place.
  Memo->setEncoding(Encoding);
  setEncodingUsed(Encoding);
}

void TVexapadStrings::SaveToStream(TStream* Stream) { SaveToStream(Stream, Memo->getEncoding()); }

// Saves in the encoding the editor holds, which the last load or save through the list has set.
void TVexapadStrings::SaveToFile(const UnicodeString& FileName) {
  TStrings::SaveToFile(FileName, Memo->getEncoding());
}

void TVexapadStrings::DefineProperties(TFiler* Filer) {
  Filer->DefineProperty(
      u"Strings",
      [this](TReader* Reader) {
        Reader->ReadListBegin();
        UnicodeString text;
        bool first = true;
        while (!Reader->EndOfList()) {
          // The break goes between strings, not after the last: "a", "b" and an empty string give
          // a text that ends with a break after b.
          if (!first) text += u"\r\n";
          text += Reader->ReadString();
          first = false;
        }
        Reader->ReadListEnd();
        // The text is set in one piece under a lock, which has to be released on an error as well.
        Memo->BeginUpdate();
        try {
          Memo->setText(text);
        } catch (...) {
          Memo->EndUpdate();
          throw;
        }
        Memo->EndUpdate();
      },
      [this](TWriter* Writer) {
        // Every paragraph is written, also an empty last one that GetCount leaves out; without it
        // a final break would be lost when reading back.
        Writer->WriteListBegin();
        for (Integer i = 0; i < Memo->getParagraphCount(); ++i)
          Writer->WriteString(Memo->getParsArray(i));
        Writer->WriteListEnd();
      },
      Memo->getCharCount() > 0);
}

// --- One string per paragraph ------------------------------------------------------------------

Integer TVexaParaStrings::GetCount() const {
  // An empty last paragraph is only the place behind a final break and is not counted: "a" with a
  // break after it is one string, and an empty text has none. There must be at least one
  // paragraph.
  const Integer count = Memo->getParagraphCount();
  const ParInfo& last = *Memo->getIParList()->getParPointers(count - 1);
  return GetParLength(last) == 0 ? count - 1 : count;
}

UnicodeString TVexaParaStrings::Get(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseListIndexError();
  return Memo->getParsArray(Index);
}

void TVexaParaStrings::Put(Integer Index, const UnicodeString& S) {
  if (Index < 0) RaiseListIndexError();
  Memo->setParsArray(Index, S);
}

TObject* TVexaParaStrings::GetObject(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseListIndexError();
  const ParInfo& par = *Memo->getIParList()->getParPointers(Index);
  // A paragraph has its extra record only once it is needed. Reading does not create one and gives
  // null instead; PutObject creates it.
  return HasExtra(par) ? par.ParExtra->pObject : nullptr;
}

void TVexaParaStrings::PutObject(Integer Index, TObject* AObject) {
  if (Index < 0 || Index >= GetCount()) RaiseListIndexError();
  ParInfo& par = *Memo->getIParList()->getParPointers(Index);
  if (!HasExtra(par)) SetParExtras(par);
  par.ParExtra->pObject = AObject;
}

Integer TVexaParaStrings::Add(const UnicodeString& S) {
  const Integer count = Memo->getParagraphCount();
  const ParInfo& last = *Memo->getIParList()->getParPointers(count - 1);
  const Integer end = Memo->getCharCount();
  // The text keeps ending as it did: with a break after the new string when it had one.
  Memo->PlaceSelection(end, 0);
  // "a" becomes "a", break, "b". If "a" already ended with a break, the string fills the empty
  // last paragraph and a new break follows it.
  Memo->setSelText(GetParLength(last) > 0 ? u"\r\n" + S : S + u"\r\n");
  return GetCount() - 1;
}

void TVexaParaStrings::Insert(Integer Index, const UnicodeString& S) {
  if (Index < 0 || Index > GetCount()) RaiseListIndexError();
  // With an empty last paragraph, an index equal to GetCount still names a paragraph, and the
  // string goes in front of it. Otherwise it is appended, with the break before it.
  if (Index < Memo->getParagraphCount()) {
    Memo->PlaceSelection(Memo->getPargrphOffset(Index), 0);
    Memo->setSelText(S + u"\r\n");
  } else {
    Memo->PlaceSelection(Memo->getCharCount(), 0);
    Memo->setSelText(u"\r\n" + S);
  }
}

void TVexaParaStrings::Delete(Integer Index) {
  if (Index < 0 || Index >= GetCount()) RaiseListIndexError();
  const Integer start = Memo->getPargrphOffset(Index);
  // The range runs to the start of the next paragraph and so includes the break. The last
  // paragraph has none: deleting "b" from "a", break, "b" leaves the break, and the empty
  // paragraph behind it is not counted.
  const Integer stop = Index + 1 < Memo->getParagraphCount() ? Memo->getPargrphOffset(Index + 1)
                                                            : Memo->getCharCount();
  Memo->PlaceSelection(start, stop - start);
  Memo->ClearSelection();
}

// --- One string per display line ---------------------------------------------------------------

namespace {

// Display line Index of Memo as a text range, its paragraph formatted.
struct TLineRange {
  // Both ends are offsets in the whole text, and the paragraph's break lies outside them.
  Integer Start;
  Integer Stop;
  bool EndsParagraph;
  bool LastParagraph;
};

TLineRange LineRange(TVexapad& Memo, Integer Index) {
  const Integer parNb = Memo.FormatUpToLine(Index);
  ParInfo* par = Memo.getIParList()->getParPointers(parNb);
  TLinesList view;
  view.LLPar = par;
  const Integer lineNb =
      std::clamp(Index - Memo.getIParList()->getStartLine(parNb), Integer(0), view.getCount() - 1);
  const LineInfo line = view.getItems(lineNb);
  const Integer len = GetParLength(*par);
  const Integer start = Memo.getPargrphOffset(parNb);
  return {start + std::clamp(line.Start, Integer(0), len),
          start + std::clamp(line.Stop, Integer(0), len),
          lineNb == view.getCount() - 1, parNb == Memo.getParagraphCount() - 1};
}

}  // namespace

Integer TVexaLinesStrings::GetCount() const {
  TParagraphsList& pars = *Memo->getIParList();
  // The number of lines is known only when all paragraphs are wrapped, so asking for it formats
  // the whole text. The index checks below do this too.
  Memo->FormatUpToPar(pars.getCount() - 1);
  const Integer count = pars.fVisibleLineCount;
  ParInfo* last = pars.getParPointers(pars.getCount() - 1);
  TLinesList view;
  view.LLPar = last;
  const LineInfo line = view.getItems(view.getCount() - 1);
  // An empty last line is not counted, just as the paragraph list leaves out an empty last
  // paragraph.
  return line.Stop <= line.Start ? count - 1 : count;
}

UnicodeString TVexaLinesStrings::Get(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseListIndexError();
  return Memo->getLinesArray(Index);
}

void TVexaLinesStrings::Put(Integer Index, const UnicodeString& S) {
  // An index out of range is ignored here, while Get raises an error for it.
  if (Index < 0 || Index >= GetCount()) return;
  // Only the text of this one line is replaced and a break behind it stays. The paragraph is then
  // wrapped anew, so later lines can get other numbers.
  const TLineRange r = LineRange(*Memo, Index);
  Memo->PlaceSelection(r.Start, r.Stop - r.Start);
  Memo->setSelText(S);
  Memo->ScrollInView();
}

Integer TVexaLinesStrings::Add(const UnicodeString& S) {
  const Integer count = Memo->getParagraphCount();
  const ParInfo& last = *Memo->getIParList()->getParPointers(count - 1);
  Memo->PlaceSelection(Memo->getCharCount(), 0);
  Memo->setSelText(GetParLength(last) > 0 ? u"\r\n" + S : S + u"\r\n");
  Memo->PlaceSelection(Memo->getCharCount(), 0);
  Memo->ScrollInView();
  // The index of the last counted display line; for a string that wraps, this is its last line,
  // not its first.
  return GetCount() - 1;
}

void TVexaLinesStrings::Insert(Integer Index, const UnicodeString& S) {
  const Integer count = GetCount();
  if (Index < 0 || Index > count) return;
  if (Index < count) {
    const TLineRange r = LineRange(*Memo, Index);
    // Inserting at a wrapped line within a paragraph splits the paragraph there, as the string
    // brings its own break.
    Memo->PlaceSelection(r.Start, 0);
    Memo->setSelText(S + u"\r\n");
  } else {
    Add(S);
    return;
  }
  Memo->ScrollInView();
}

void TVexaLinesStrings::Delete(Integer Index) {
  if (Index < 0 || Index >= GetCount()) return;
  const TLineRange r = LineRange(*Memo, Index);
  // Only the last line of a paragraph takes the break with it, 2 characters for CR and LF. A line
  // wrapped in the middle has none, nor has the last paragraph, where adding 2 would reach past
  // the text.
  const Integer stop = r.EndsParagraph && !r.LastParagraph ? r.Stop + 2 : r.Stop;
  Memo->PlaceSelection(r.Start, stop - r.Start);
  Memo->ClearSelection();
  Memo->ScrollInView();
}

// --- The editor's side -----------------------------------------------------------------------

TVexaLinesStrings* TVexapad::getLines() {
  if (!fLines) fLines = std::make_unique<TVexaLinesStrings>(this);
  return fLines.get();
}

// Copies the contents of the given list; the caller keeps the object.
void TVexapad::setLines(TStrings* Value) { getLines()->Assign(Value); }

TVexaParaStrings* TVexapad::getParagraphs() {
  if (!fPars) fPars = std::make_unique<TVexaParaStrings>(this);
  return fPars.get();
}

}  // namespace vp
