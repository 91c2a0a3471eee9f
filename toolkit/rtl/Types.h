// Basic scalar and string types shared by the toolkit and the library.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace tk {

using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using Word = std::uint16_t;
using SmallInt = std::int16_t;
using Byte = std::uint8_t;
using ShortInt = std::int8_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using Boolean = bool;
using Char = char16_t;
using WideChar = char16_t;
using PWideChar = char16_t*;
using PCWideChar = const char16_t*;
using AnsiChar = char;
using UnicodeString = std::u16string;
using RawByteString = std::string;
using TColor = std::int32_t;
using TCursor = std::int16_t;
using NativeInt = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr Integer MaxInt = std::numeric_limits<Integer>::max();
inline constexpr Integer MinInt = std::numeric_limits<Integer>::min();
inline constexpr SmallInt MaxSmallInt = std::numeric_limits<SmallInt>::max();

// UTF-8 <-> UTF-16 for messages, file names and literals (invalid input becomes U+FFFD).
UnicodeString Utf8ToString(const std::string& s);
std::string StringToUtf8(const UnicodeString& s);

}  // namespace tk
