// Integer text conversion. Accepted: an optional sign, then decimal digits or a hexadecimal
// number after "$" or "0x"; nothing else, no blanks around. Decimal text must fit the type; a
// hexadecimal number may use the type's whole bit width ("$FFFFFFFF" is -1 as an Integer), as
// colour values are commonly written that way.
#pragma once

#include "toolkit/rtl/Exceptions.h"
#include "toolkit/rtl/Types.h"

namespace tk {

// Raise EConvertError ("'abc' is not a valid integer value") on empty, malformed or
// out-of-range text.
Integer StrToInt(const UnicodeString& S);
Int64 StrToInt64(const UnicodeString& S);

Integer StrToIntDef(const UnicodeString& S, Integer Default);
Int64 StrToInt64Def(const UnicodeString& S, Int64 Default);
bool TryStrToInt(const UnicodeString& S, Integer& Value);
bool TryStrToInt64(const UnicodeString& S, Int64& Value);

// One form for every integer type, so that no argument type is ambiguous.
UnicodeString IntToStr(Int64 Value);
// Upper-case hexadecimal digits, at least Digits of them (zero-padded); a negative value is
// written as its bit pattern in the argument's width.
UnicodeString IntToHex(Integer Value, Integer Digits);
UnicodeString IntToHex(Cardinal Value, Integer Digits);
UnicodeString IntToHex(Int64 Value, Integer Digits);
UnicodeString IntToHex(UInt64 Value, Integer Digits);

}  // namespace tk
