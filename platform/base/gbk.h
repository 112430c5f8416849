// gbk: the one place where GBK bytes and UTF-8 / UTF-32 meet (backend, paths, fonts).
#pragma once
#include <cstddef>
#include <string>

// Invalid input bytes become U+FFFD (to UTF-8) or '?' (to GBK); never throws.
std::string GbkToUtf8(const std::string& gbk);
std::string Utf8ToGbk(const std::string& utf8);
std::u32string GbkToUtf32(const std::string& gbk);
// A command-line argument, in the terminal's UTF-8, as the system's GBK text: the one conversion of
// the programs' command lines (the window programs and their headless tools alike).
inline std::string CommandLineText(const std::string& argument) { return Utf8ToGbk(argument); }

// The longest prefix of s of at most maxBytes bytes that ends on a character boundary: a
// GBK double-byte character (lead byte 0x81-0xFE) is never cut in half.
size_t GbkFit(const char* s, size_t maxBytes);
