// gbk: the one place where GBK bytes and UTF-8 / UTF-32 meet (backend, paths, fonts).
#pragma once
#include <string>

// Invalid input bytes become U+FFFD (to UTF-8) or '?' (to GBK); never throws.
std::string GbkToUtf8(const std::string& gbk);
std::string Utf8ToGbk(const std::string& utf8);
std::u32string GbkToUtf32(const std::string& gbk);
