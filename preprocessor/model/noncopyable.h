// noncopyable: the base of the scope objects whose constructor takes something (a lock, a
// pause, a search grid, a store) and whose destructor gives it back; a copy would give it back
// twice.
#pragma once

class NonCopyable {
 public:
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;

 protected:
  NonCopyable() = default;
  ~NonCopyable() = default;
};
