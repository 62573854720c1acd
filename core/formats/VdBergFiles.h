#pragma once
// v.d. Berg test files in their two layouts: layout 1 (.ASC), a key: value header up to "Data:"
// and then one line per channel of each reading; layout 2, an INI-like [TEST] header under the
// mark "<GORILLA! header>" and a [DATA] section of "#"-separated readings with embedded
// dissipation tests.
#include <QString>
#include <QStringList>

class TDaneSondowania;

// Interactive reads show the header as an OK/Cancel question; Cancel empties the test and fails.
// False with the reason (when there is one) appended to aMessages.
bool ReadVanDenBerg1File(TDaneSondowania &aTest, bool aInteractive, QStringList &aMessages);
bool ReadVanDenBerg2File(TDaneSondowania &aTest, bool aInteractive, QStringList &aMessages);

// The channel of a layout-2 item number 0..31; -1 when it has none.
int GorillaChannel(int aNumber);
// One layout-2 reading; false when its depth item, a key or a value is not a number.
bool ReadGorillaDataLine(TDaneSondowania &aTest, const QString &aLine, double aOffset);
