// Character classes of the C locale (the analyzer never sets another one),
// inline: the reader and the lexer ask them for every byte of the sources,
// where a library call each would cost more than the work around it.
#pragma once

namespace quarl::ascii {

inline bool isAlpha(char c) { return static_cast<unsigned char>((c | 0x20) - 'a') < 26; }
inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
inline bool isAlnum(char c) { return isAlpha(c) || isDigit(c); }
inline char toUpper(char c) { return static_cast<unsigned char>(c - 'a') < 26 ? static_cast<char>(c - 32) : c; }

}  // namespace quarl::ascii
