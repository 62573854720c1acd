#pragma once
// A property a fuzz target checks: when it does not hold, the target says which and aborts, so the
// fuzzer keeps the input that broke it.
#include <cstdio>
#include <cstdlib>

namespace fuzzcheck
{

inline void check(bool ok, const char *what)
{
  if (!ok) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
  }
}

} // namespace fuzzcheck
