// number_words: reads text, finds the numbers in it and prints each one spelled out in English
// words, then a short table of what it saw (how many, the smallest, the largest, the sum, and
// how often each leading digit came first).
//
// This file is the sample text the demo editor opens; it builds on its own as well:
//   c++ -std=c++20 -O2 -o number_words number_words.cpp
//   echo "It cost 1'250 coins, 3 times 0x1F, and 2.5 percent more." | ./number_words
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace words {

constexpr std::array<std::string_view, 20> Small = {
    "zero",    "one",     "two",       "three",    "four",     "five",    "six",
    "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};

constexpr std::array<std::string_view, 10> Tens = {
    "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Short scale: each step is a thousand times the one before.
constexpr std::array<std::string_view, 7> Scales = {
    "", "thousand", "million", "billion", "trillion", "quadrillion", "quintillion"};

// 0..999 without "and": "three hundred forty-two".
std::string BelowThousand(unsigned N) {
  std::string out;
  if (N >= 100) {
    out += Small[N / 100];
    out += " hundred";
    N %= 100;
    if (N == 0) return out;
    out += ' ';
  }
  if (N < 20) {
    out += Small[N];
  } else {
    out += Tens[N / 10];
    if (N % 10 != 0) {
      out += '-';
      out += Small[N % 10];
    }
  }
  return out;
}

std::string Spell(std::uint64_t N) {
  if (N == 0) return std::string(Small[0]);
  std::vector<std::string> groups;
  for (std::size_t scale = 0; N > 0; ++scale, N /= 1000) {
    const auto group = unsigned(N % 1000);
    if (group == 0) continue;
    std::string g = BelowThousand(group);
    if (!Scales[scale].empty()) {
      g += ' ';
      g += Scales[scale];
    }
    groups.push_back(std::move(g));
  }
  std::string out;
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
    if (!out.empty()) out += ", ";
    out += *it;
  }
  return out;
}

std::string Spell(std::int64_t N) {
  if (N >= 0) return Spell(std::uint64_t(N));
  // The negation of the smallest value does not fit: go through the unsigned type.
  return "minus " + Spell(std::uint64_t(0) - std::uint64_t(N));
}

// Digits after the point are read one by one, as people say them: "two point five".
std::string SpellFraction(std::string_view Digits) {
  std::string out = " point";
  for (const char c : Digits) {
    out += ' ';
    out += Small[unsigned(c - '0')];
  }
  return out;
}

}  // namespace words

namespace scan {

enum class Base : std::uint8_t { Decimal = 10, Hex = 16, Binary = 2, Octal = 8 };

struct Number {
  std::int64_t Whole = 0;
  std::string Fraction;  // decimal digits after the point, as written
  Base Radix = Base::Decimal;
  std::size_t Offset = 0;  // where it starts in the input
  std::string Text;        // as written
};

bool IsDigitOf(char C, Base B) {
  switch (B) {
    case Base::Binary:
      return C == '0' || C == '1';
    case Base::Octal:
      return C >= '0' && C <= '7';
    case Base::Hex:
      return std::isxdigit(static_cast<unsigned char>(C)) != 0;
    case Base::Decimal:
    default:
      return std::isdigit(static_cast<unsigned char>(C)) != 0;
  }
}

// Finds numbers the way a C++ reader writes them: 42, -7, 1'000'000, 0x1F, 0b1010, 017, 2.5.
// A digit glued to a letter ("mp3", "x86") is part of a word, not a number.
class Scanner {
 public:
  explicit Scanner(std::string_view Text) : fText(Text) {}

  std::optional<Number> Next() {
    while (fPos < fText.size()) {
      const char c = fText[fPos];
      const bool signedStart = c == '-' && fPos + 1 < fText.size() && IsDigit(fText[fPos + 1]);
      if ((IsDigit(c) || signedStart) && !GluedToWord()) {
        if (auto n = Read()) return n;
        continue;
      }
      ++fPos;
    }
    return std::nullopt;
  }

 private:
  static bool IsDigit(char C) { return std::isdigit(static_cast<unsigned char>(C)) != 0; }
  static bool IsLetter(char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; }

  bool GluedToWord() const { return fPos > 0 && (IsLetter(fText[fPos - 1]) || fText[fPos - 1] == '_'); }

  std::optional<Number> Read() {
    Number n;
    n.Offset = fPos;
    const bool negative = fText[fPos] == '-';
    if (negative) ++fPos;
    n.Radix = PrefixAt(fPos);
    std::size_t p = fPos + (n.Radix == Base::Hex || n.Radix == Base::Binary ? 2 : 0);

    std::string digits;
    while (p < fText.size() && (IsDigitOf(fText[p], n.Radix) || (fText[p] == '\'' && !digits.empty())))
      if (fText[p++] != '\'') digits += fText[p - 1];

    if (p < fText.size() && fText[p] == '.' && n.Radix == Base::Decimal && p + 1 < fText.size() &&
        IsDigit(fText[p + 1])) {
      for (++p; p < fText.size() && IsDigit(fText[p]); ++p) n.Fraction += fText[p];
    }
    if (digits.empty() || (p < fText.size() && (IsLetter(fText[p]) || fText[p] == '_'))) {
      // "0x" alone, or "12px": skip the whole word.
      while (p < fText.size() && (std::isalnum(static_cast<unsigned char>(fText[p])) || fText[p] == '_')) ++p;
      fPos = p;
      return std::nullopt;
    }

    std::uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, int(n.Radix));
    (void)end;
    fPos = p;
    if (error != std::errc() || value > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;  // too large to say in our scales
    n.Whole = negative ? -std::int64_t(value) : std::int64_t(value);
    n.Text = std::string(fText.substr(n.Offset, p - n.Offset));
    return n;
  }

  Base PrefixAt(std::size_t P) const {
    if (fText[P] != '0' || P + 1 >= fText.size()) return Base::Decimal;
    const char x = char(std::tolower(static_cast<unsigned char>(fText[P + 1])));
    if (x == 'x') return Base::Hex;
    if (x == 'b') return Base::Binary;
    if (IsDigit(fText[P + 1])) return Base::Octal;
    return Base::Decimal;
  }

  std::string_view fText;
  std::size_t fPos = 0;
};

}  // namespace scan

namespace stats {

// Running figures over the whole numbers seen.
class Summary {
 public:
  void Add(const scan::Number& N) {
    ++fCount;
    fSmallest = std::min(fSmallest, N.Whole);
    fLargest = std::max(fLargest, N.Whole);
    // The sum saturates rather than wraps: a wrong total is worse than a capped one.
    if (__builtin_add_overflow(fSum, N.Whole, &fSum)) {
      fSum = N.Whole > 0 ? std::numeric_limits<std::int64_t>::max()
                         : std::numeric_limits<std::int64_t>::min();
      fSaturated = true;
    }
    ++fByRadix[N.Radix];
    const std::uint64_t magnitude =
        N.Whole < 0 ? std::uint64_t(0) - std::uint64_t(N.Whole) : std::uint64_t(N.Whole);
    ++fLeading[LeadingDigit(magnitude)];
  }

  void Print(std::ostream& Out) const {
    if (fCount == 0) {
      Out << "no numbers found\n";
      return;
    }
    Out << "numbers:  " << fCount << '\n'
        << "smallest: " << fSmallest << '\n'
        << "largest:  " << fLargest << '\n'
        << "sum:      " << fSum << (fSaturated ? " (capped)" : "") << '\n';
    for (const auto& [radix, count] : fByRadix)
      Out << "base " << std::setw(2) << int(radix) << ":  " << count << '\n';
    Out << "leading digit:\n";
    for (unsigned d = 1; d <= 9; ++d) {
      const double share = double(fLeading[d]) / double(fCount);
      Out << "  " << d << ' ' << std::fixed << std::setprecision(3) << share << ' '
          << std::string(std::size_t(share * 40.0 + 0.5), '#') << '\n';
    }
  }

 private:
  static unsigned LeadingDigit(std::uint64_t N) {
    while (N >= 10) N /= 10;
    return unsigned(N);
  }

  std::size_t fCount = 0;
  std::int64_t fSmallest = std::numeric_limits<std::int64_t>::max();
  std::int64_t fLargest = std::numeric_limits<std::int64_t>::min();
  std::int64_t fSum = 0;
  bool fSaturated = false;
  std::map<scan::Base, std::size_t> fByRadix;
  std::array<std::size_t, 10> fLeading{};
};

}  // namespace stats

namespace {

/* A few checks the program makes of itself before it reads anything: if one of them fails
   the spelling tables above are wrong, and every line the program prints would be too. */
struct SelfCheck {
  std::uint64_t Value;
  std::string_view Words;
};

constexpr SelfCheck Checks[] = {
    {0, "zero"},
    {13, "thirteen"},
    {40, "forty"},
    {342, "three hundred forty-two"},
    {1'000, "one thousand"},
    {1'001, "one thousand, one"},
    {90'210, "ninety thousand, two hundred ten"},
    {7'000'000'000ULL, "seven billion"},
};

bool CheckSelf() {
  bool ok = true;
  for (const SelfCheck& c : Checks) {
    const std::string got = words::Spell(c.Value);
    if (got != c.Words) {
      std::cerr << "self-check: " << c.Value << " gave \"" << got << "\", expected \"" << c.Words
                << "\"\n";
      ok = false;
    }
  }
  return ok;
}

void Usage(std::ostream& Out) {
  Out << "usage: number_words [--quiet] [--help] < text\n"
         "  prints every number of the text in words, then a summary\n"
         "  --quiet   the summary only\n";
}

}  // namespace

int main(int argc, char** argv) {
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--quiet" || arg == "-q") {
      quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else {
      std::cerr << "number_words: unknown option '" << arg << "'\n";
      Usage(std::cerr);
      return 2;
    }
  }
  if (!CheckSelf()) return 1;

  std::ostringstream buffer;
  buffer << std::cin.rdbuf();
  const std::string text = buffer.str();

  stats::Summary summary;
  scan::Scanner scanner(text);
  std::size_t line = 1, counted = 0;
  while (const std::optional<scan::Number> n = scanner.Next()) {
    // Lines are counted lazily, up to the number just found.
    line += std::size_t(std::count(text.begin() + std::ptrdiff_t(counted),
                                   text.begin() + std::ptrdiff_t(n->Offset), '\n'));
    counted = n->Offset;
    summary.Add(*n);
    if (quiet) continue;
    std::string said = words::Spell(n->Whole);
    if (!n->Fraction.empty()) said += words::SpellFraction(n->Fraction);
    std::cout << std::setw(5) << line << ": " << std::left << std::setw(14) << n->Text
              << std::right << ' ' << said << '\n';
  }
  if (!quiet) std::cout << '\n';
  summary.Print(std::cout);
  return 0;
}
