// A test host with a language highlighter attached, and the codes it lays on a text.
#pragma once

#include <string>

#include "core/support/HighlightTestSupport.h"

namespace vptest {

template <class H>
class LanguageFixture : public HighlightFixture {
 public:
  H Hilit;
  void SetUp() override {
    HighlightFixture::SetUp();
    Memo->setHighlighter(&Hilit);
  }
  void TearDown() override {
    Memo->setHighlighter(nullptr);
    HighlightFixture::TearDown();
  }
  // The codes of every paragraph of Text; a last empty paragraph keeps the end codes of the
  // others.
  std::string Colour(const UnicodeString& Text) {
    Load(Text + u"\r\n");
    ParseAll();
    std::string s;
    for (Integer p = 0; p + 1 < Pars().getCount(); ++p) s += (p ? " | " : "") + CodesOf(p);
    return s;
  }
};

}  // namespace vptest
