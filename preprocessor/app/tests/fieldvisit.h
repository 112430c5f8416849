// fieldvisit: the members of an aggregate, counted and visited in declaration order (C++20
// aggregate initialisation and structured bindings), so a test can look at every member of a
// hook struct without a list that a new member could slip past.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace fieldvisit {

// Converts to any member type, so brace-initialising an aggregate with n of them compiles exactly
// when it has at least n members.
struct Any {
  template <class T>
  operator T() const;
};

template <class T, class... A>
constexpr size_t Count() {
  if constexpr (requires { T{A{}..., Any{}}; })
    return Count<T, A..., Any>();
  else
    return sizeof...(A);
}

}  // namespace fieldvisit

// The number of members of the aggregate T.
template <class T>
constexpr size_t FieldCount() {
  return fieldvisit::Count<T>();
}

// Calls f(member) for each member of t in declaration order (at most 12 members).
template <class T, class F>
void ForEachField(T& t, F&& f) {
  constexpr size_t n = FieldCount<T>();
  static_assert(n >= 1 && n <= 12, "extend ForEachField");
  if constexpr (n == 1) {
    auto& [a] = t;
    f(a);
  } else if constexpr (n == 2) {
    auto& [a, b] = t;
    f(a), f(b);
  } else if constexpr (n == 3) {
    auto& [a, b, c] = t;
    f(a), f(b), f(c);
  } else if constexpr (n == 4) {
    auto& [a, b, c, d] = t;
    f(a), f(b), f(c), f(d);
  } else if constexpr (n == 5) {
    auto& [a, b, c, d, e] = t;
    f(a), f(b), f(c), f(d), f(e);
  } else if constexpr (n == 6) {
    auto& [a, b, c, d, e, g] = t;
    f(a), f(b), f(c), f(d), f(e), f(g);
  } else if constexpr (n == 7) {
    auto& [a, b, c, d, e, g, h] = t;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h);
  } else if constexpr (n == 8) {
    auto& [a, b, c, d, e, g, h, i] = t;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i);
  } else if constexpr (n == 9) {
    auto& [a, b, c, d, e, g, h, i, j] = t;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i), f(j);
  } else if constexpr (n == 10) {
    auto& [a, b, c, d, e, g, h, i, j, k] = t;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i), f(j), f(k);
  } else if constexpr (n == 11) {
    auto& [a, b, c, d, e, g, h, i, j, k, l] = t;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i), f(j), f(k), f(l);
  } else {
    auto& [a, b, c, d, e, g, h, i, j, k, l, m] = t;
    f(a), f(b), f(c), f(d), f(e), f(g), f(h), f(i), f(j), f(k), f(l), f(m);
  }
}

// Whether a hook member is set: a function object or pointer that holds a target. Members that
// are no hooks (values such as a capability switch) count as set.
template <class M>
bool HookIsSet(const M& m) {
  if constexpr (std::is_pointer_v<M>)
    return m != nullptr;
  else if constexpr (
      requires { static_cast<bool>(m); } && requires { m.target_type(); })
    return static_cast<bool>(m);
  else
    return true;
}
