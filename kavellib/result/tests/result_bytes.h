// kavelresult tests: job-file bytes written field by field (little-endian, as the test machine is),
// independently of the reader under test.
#pragma once

#include <cstdint>
#include <string>

struct Bytes {
  std::string b;
  Bytes& i(int32_t v) { return raw(&v, 4); }
  Bytes& d(double v) { return raw(&v, 8); }
  Bytes& raw(const void* p, size_t n) {
    b.append(static_cast<const char*>(p), n);
    return *this;
  }
  // One framed record holding r: 4-byte length, data, length.
  Bytes& rec(const Bytes& r) {
    i(static_cast<int32_t>(r.b.size()));
    b += r.b;
    return i(static_cast<int32_t>(r.b.size()));
  }
};

inline std::string framed(const Bytes& r) { return Bytes().rec(r).b; }
