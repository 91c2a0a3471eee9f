// The block scans that pass over text four or eight characters at a time: against a plain
// search, at every start and end, with characters above 0x7FFF and at the ranges' edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "highlighters/CharScan.h"

namespace vptest {
namespace {

using tk::Char;
using namespace vp::charscan;

template <class B>
void ExpectPlainResults() {
  const Char pool[] = {u'0', u'9', u'/', u':', u'$', u'#', u'%', u'"', u'a', u' ',
                       0x8030, 0xFF24, 0x7F30, 0x0130, 0x0024, 0x2F00, 0xD800, 0xFFFF};
  const Char set[] = {u'"', u'/', u'#'};
  std::mt19937 rng(5);
  for (int round = 0; round < 80; ++round) {
    std::vector<Char> text(std::uniform_int_distribution<std::size_t>(0, 40)(rng));
    for (Char& c : text) {
      // Mostly characters that never match, so that whole blocks are passed over.
      c = std::uniform_int_distribution<int>(0, 3)(rng) == 0
              ? pool[std::uniform_int_distribution<std::size_t>(0, std::size(pool) - 1)(rng)]
              : u'x';
    }
    for (std::size_t from = 0; from <= text.size(); ++from) {
      for (std::size_t to = from; to <= text.size(); ++to) {
        const Char* p = text.data() + from;
        const Char* e = text.data() + to;
        auto digitOrDollar = [](Char c) { return (c >= u'0' && c <= u'9') || c == u'$'; };
        ASSERT_EQ(FindDigitOrDollar<B>(p, e), std::find_if(p, e, digitOrDollar));
        for (int n = 1; n <= 3; ++n) {
          auto inSet = [&](Char c) { return std::find(set, set + n, c) != set + n; };
          ASSERT_EQ(FindOneOf<B>(p, e, set, n), std::find_if(p, e, inSet));
        }
      }
    }
  }
}

TEST(CharScan, BlocksFindWhatAPlainSearchFinds) {
  ExpectPlainResults<TWordBlocks>();
  ExpectPlainResults<TBlocks>();
}

}  // namespace
}  // namespace vptest
