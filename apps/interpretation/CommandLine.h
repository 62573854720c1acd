#pragma once
// The program's command line: "-f <file>" names a test file to open at the first show, "-t <n>" the
// test inside a container. Only "-" marks a switch, since every absolute path here begins with "/".
#include <QString>
#include <QStringList>

// Looks for the switch among the parameters (the program name not included), without regard to
// letter case. Its value is appended to the switch (an optional ":" skipped) or is the next parameter
// when that is no switch itself. True when the switch is present, even without a value.
bool FindCommandLineSwitch(const QStringList &parameters, QStringView name, QString &value);

struct TCommandLineRequest {
  QString FileName;   // empty: nothing to open
  int TestIndex = -1; // -1: the loader lets the user choose
};
TCommandLineRequest ParseCommandLine(const QStringList &parameters);
