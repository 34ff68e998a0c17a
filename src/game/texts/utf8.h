// UTF-8 decoding and encoding for the game's texts and its developer tools.
#pragma once

#include <string>
#include <string_view>

// The character that stands in for every ill-formed byte sequence.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes UTF-8 into code points. Every ill-formed sequence (overlong forms, encoded surrogates,
// values above U+10FFFF, stray continuation bytes, a sequence cut short) becomes one
// kReplacementCharacter per maximal ill-formed subpart, so the bytes that follow still decode.
// A byte-order mark is kept as U+FEFF; callers that read files drop a leading one themselves.
std::u32string decodeUtf8(std::string_view utf8);

// Encodes code points as UTF-8. Values that are surrogates or above U+10FFFF are written as
// kReplacementCharacter, so the output is always well-formed.
std::string encodeUtf8(std::u32string_view text);

// True when the bytes start with the UTF-8 byte-order mark EF BB BF.
bool startsWithUtf8Bom(std::string_view bytes);
