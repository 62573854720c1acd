#pragma once
// What the units of the own test files share among themselves.
#include <QString>

class TCPTChannelList;
class TDaneSondowania;
class TTransitionZonesSettings;

namespace xmltest
{

// The channel table that decides what is written and holds the user channel definitions: the
// registered settings object's, else the one of the test's context.
TCPTChannelList *channelTable(const TDaneSondowania *aDane);
// The test's own copy of the transition-zone calculation settings.
TTransitionZonesSettings &transitionZoneSettings(TDaneSondowania *aDane);
const TTransitionZonesSettings &transitionZoneSettings(const TDaneSondowania *aDane);

void setLastError(const QString &text);

} // namespace xmltest
