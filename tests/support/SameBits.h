#pragma once
#include <cstring>

// Two doubles of the very same bits: NaN equals NaN, and 0 and -0 differ.
inline bool sameBits(double a, double b)
{
  return std::memcmp(&a, &b, sizeof a) == 0;
}
