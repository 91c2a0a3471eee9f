// TCanvas::DrawText: text laid out in a rectangle (line breaks, word breaking, tabs, "&").
#include <algorithm>
#include <vector>

#include "toolkit/gui/Canvas.h"

namespace tk {

namespace {

// Lays text out in a rectangle, then draws it or only reports its size. The input is cut into
// paragraphs, with tabs expanded on the way; each paragraph loses its "&" marks and is broken into
// TLayoutLine entries. That list either sizes Rect or goes line by line to ExtTextOut. Widths come
// from the canvas's own measuring calls, so breaks follow the selected font and justification.
// GetTextMetrics has to succeed first, because it realizes the font that the underline code reads
// directly.
struct TLayoutLine {
  UnicodeString Text;
  Integer Underlined = -1;  // unit marked by "&", or -1
};

// Strips "&" prefixes: "&&" is a literal "&", "&x" underlines x.
TLayoutLine stripPrefixes(const UnicodeString& S) {
  TLayoutLine l;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == u'&' && i + 1 < S.size()) {
      ++i;
      // The position counts units of the stripped text, not of S, and the first mark wins: "E&xit
      // &now" gives "Exit now" with Underlined 1.
      if (S[i] != u'&' && l.Underlined < 0) l.Underlined = Integer(l.Text.size());
    } else if (S[i] == u'&') {
      continue;
    }
    l.Text += S[i];
  }
  return l;
}

}  // namespace

Integer TCanvas::DrawText(const UnicodeString& Text, TRect& Rect, Cardinal Format) {
  TTextMetric tm;
  if (!GetTextMetrics(tm)) return 0;
  const bool single = (Format & DT_SINGLELINE) != 0;
  const bool wordBreak = !single && (Format & DT_WORDBREAK) != 0;
  const Integer lineHeight = std::max<Integer>(1, tm.tmHeight);

  // Paragraphs at line breaks; tabs expanded to stops of eight average characters.
  std::vector<UnicodeString> paragraphs(1);
  const Integer tabStop = std::max<Integer>(1, tm.tmAveCharWidth * 8);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    if (!single && (c == u'\r' || c == u'\n')) {
      if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
      paragraphs.emplace_back();
    } else if (c == u'\t' && (Format & DT_EXPANDTABS) != 0) {
      UnicodeString& p = paragraphs.back();
      const Integer w = TextWidth(p);
      const Integer spaceWidth = std::max<Integer>(1, TextWidth(u" "));
      // Always moves to the next stop, even from exactly on one. With stops every 48 pixels, a
      // width of 20 and spaces of 7, the target is 48 and four spaces are added.
      const Int64 target = (Int64(w) / tabStop + 1) * tabStop;
      for (Int64 x = w; x < target; x += spaceWidth) p += u' ';
    } else {
      paragraphs.back() += c;
    }
  }

  // Lines: a paragraph is broken before the word that would pass the right edge; a word
  // wider than the rectangle keeps a line of its own.
  const Int64 maxWidth = std::max<Int64>(0, Rect.Width());
  std::vector<TLayoutLine> lines;
  for (const UnicodeString& p : paragraphs) {
    const TLayoutLine whole = (Format & DT_NOPREFIX) ? TLayoutLine{p, -1} : stripPrefixes(p);
    if (!wordBreak) {
      lines.push_back(whole);
      continue;
    }
    std::size_t start = 0;
    const UnicodeString& s = whole.Text;
    // Widths of every prefix, measured once: breaking a long paragraph stays linear.
    std::vector<Integer> adv(s.size());
    GetCharAdvances(s.data(), Integer(s.size()), adv.data());
    std::vector<Int64> prefix(s.size() + 1, 0);
    for (std::size_t k = 0; k < s.size(); ++k) prefix[k + 1] = prefix[k] + adv[k];
    // Runs at least once, so an empty paragraph still yields an empty line and keeps its height.
    do {
      std::size_t end = start, lastFit = start;
      while (end < s.size()) {
        std::size_t wordEnd = end;
        while (wordEnd < s.size() && s[wordEnd] == u' ') ++wordEnd;
        while (wordEnd < s.size() && s[wordEnd] != u' ') ++wordEnd;
        // The lastFit test lets the first word through at any width, which guarantees progress.
        // With 10 pixels per unit and maxWidth 60, "ab cde fgh" takes "ab cde" (60), stops at 100,
        // and "fgh" starts the next line.
        if (prefix[wordEnd] - prefix[start] > maxWidth && lastFit > start) break;
        end = lastFit = wordEnd;
      }
      if (lastFit == start) lastFit = end;
      TLayoutLine line{s.substr(start, lastFit - start), -1};
      // Rebases the mark from the paragraph to the line; marks outside start..lastFit belong to
      // another line.
      if (whole.Underlined >= Integer(start) && whole.Underlined < Integer(lastFit))
        line.Underlined = whole.Underlined - Integer(start);
      lines.push_back(line);
      start = lastFit;
      while (start < s.size() && s[start] == u' ') ++start;
    } while (start < s.size());
  }

  const Int64 height = Int64(lines.size()) * lineHeight;
  Int64 top = Rect.Top;
  // Vertical placement applies to single-line text only: a height of 30 with 16-pixel lines starts
  // 7 below Rect.Top.
  if (single && (Format & DT_VCENTER)) top = Rect.Top + (Rect.Height() - lineHeight) / 2;
  else if (single && (Format & DT_BOTTOM)) top = Int64(Rect.Bottom) - lineHeight;

  if (Format & DT_CALCRECT) {
    Int64 widest = 0;
    for (const TLayoutLine& l : lines) widest = std::max<Int64>(widest, TextWidth(l.Text));
    // Wrapped text that fits keeps the caller's right edge; an overlong word widens it. Without
    // word breaking the width always becomes that of the widest line.
    if (!wordBreak || widest > maxWidth) Rect.Right = ClampToInteger(Int64(Rect.Left) + widest);
    Rect.Bottom = ClampToInteger(Int64(Rect.Top) + height);
    return ClampToInteger(height);
  }

  // ExtTextOut obeys the canvas alignment, and TA_UPDATECP would make it ignore x and y, so a
  // plain top-left alignment is set here and the caller's is put back after the loop.
  const Integer savedAlign = Integer(SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP));
  const Cardinal options = (Format & DT_NOCLIP) ? Cardinal(0) : Cardinal(ETO_CLIPPED);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TLayoutLine& l = lines[i];
    const Integer w = TextWidth(l.Text);
    Int64 x = Rect.Left;
    if (Format & DT_CENTER) x = Rect.Left + (Rect.Width() - w) / 2;
    else if (Format & DT_RIGHT) x = Int64(Rect.Right) - w;
    const Int64 y = top + Int64(i) * lineHeight;
    ExtTextOut(ClampToInteger(x), ClampToInteger(y), options, &Rect, l.Text.data(),
               Integer(l.Text.size()), nullptr);
    if (l.Underlined >= 0 && !IsNoColor(fState.TextColor)) {
      const Int64 ux = x + TextWidth(l.Text.substr(0, std::size_t(l.Underlined)));
      const Int64 uw = TextWidth(l.Text.substr(std::size_t(l.Underlined), 1));
      const Int64 uy = y + tm.tmAscent + fRealized->UnderlinePosition();
      TRect u{ClampToInteger(ux), ClampToInteger(uy), ClampToInteger(ux + uw),
              ClampToInteger(uy + fRealized->UnderlineThickness())};
      // ExtTextOut has already restored the clip when it returns, so the bar must be cut to Rect
      // by hand.
      if (!(Format & DT_NOCLIP)) IntersectRect(u, u, Rect);
      fillColor(u.Left, u.Top, u.Right, u.Bottom, fState.TextColor);
    }
  }
  SetTextAlign(Cardinal(savedAlign));
  return ClampToInteger(height);
}

}  // namespace tk
