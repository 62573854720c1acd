#pragma once
// Palette indices of the chart zones in every classification chart bitmap: zone k is painted with
// entry k - 1. A chart of n zones uses the first n entries; any other index is outside the chart.
#include <cstdint>

inline constexpr std::uint8_t ZoneIndexSequence[14] = {164, 1,   79, 103, 251, 113, 232,
                                                       210, 213, 7,  102, 239, 55,  8};

// The index painted outside a chart's outline.
inline constexpr std::uint8_t ChartOutsideIndex = 255;
