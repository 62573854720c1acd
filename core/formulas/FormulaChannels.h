#pragma once
// The program's channel definitions and depth unit as the formulas reach them: through the test
// record context that the settings layer registers.
#include "ChannelSettings.h"

namespace formulas
{

// Null while no context or no channel list is registered.
TCPTChannelList *GlobalChannels();
TCPTChannelSettings *GlobalChannel(int channelNr);
bool DepthShownInFeet();

} // namespace formulas
