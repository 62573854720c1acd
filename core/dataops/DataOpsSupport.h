#pragma once
// Small helpers the channel operations share: the program's channel table as a test sees it, the
// reading interval and the rounding of distances to whole readings.
#include <QString>

class TCPTChannelList;
class TCPTChannelSettings;
class TDaneSondowania;

namespace dataops
{
// The channel definitions the test converts with; nullptr when the program has none.
TCPTChannelList *ChannelTable(const TDaneSondowania &test);
TCPTChannelSettings *ChannelDefinition(const TDaneSondowania &test, int channel);
// "[n] shortcut" (with " [unit]" when asked); "[n]" without a definition.
QString ChannelCaption(const TDaneSondowania &test, int channel, bool withUnit);
// Header field 359 in metres; NaN when the field is empty, missing or not above 0.
double ReadingInterval(const TDaneSondowania &test);
// Nearest whole number, a half to the even one; a ratio a hair off a half (0.03 / 0.02) counts as
// the half it stands for.
long RoundHalfEven(double value);
// The depth channel continued to `count` readings at the interval from the last known depth.
void ExtendReadings(TDaneSondowania &test, int count, double interval);
} // namespace dataops
