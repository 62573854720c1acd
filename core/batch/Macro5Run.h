#pragma once
// The run of the batch macro: every selected file is loaded into the current test, put through a
// fixed order of steps and saved in the destination folder in one output format, leaving a few
// lines in the run log. A failing file is logged and the run goes on with the next one.
#include "Macro5Settings.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDaneSondowania;

// The channel-operation routines the program plugs in; a step whose routine is missing logs that
// it is not available and the file goes on.
struct TMacro5Services {
  std::function<void(TDaneSondowania &)> ReduceZeroSpikes;
  std::function<bool(double &value)> AskFirstLayerDensity; // kN/m³; false when refused
  std::function<void(TDaneSondowania &)> CopyRawChannels;
  std::function<void(TDaneSondowania &)> SmoothConeAndFriction;
  std::function<void(TDaneSondowania &)> ApplyDepthCorrection;
  std::function<bool(TDaneSondowania &)> RunSelectedEvaluations;
  std::function<void(TDaneSondowania &, const std::vector<int> &channels)> CalculateCharacteristicValues;
  // The run's questions; unset, they go through the user-interaction layer. ChooseVerticalAxis
  // gives 0 for length, 1 for depth; AskSaveName gets the save filter ("name (mask)|mask") and the
  // proposed name, false when cancelled; ShowErrorList shows the log of a run in which a file failed.
  std::function<int(const QString &fileName)> ChooseVerticalAxis;
  std::function<bool(const QString &filter, QString &fileName)> AskSaveName;
  std::function<void(const QStringList &log)> ShowErrorList;
};

// Removes the dissipation tests that lie too shallow or ran too short; the number removed.
int RemoveDissipations(TDaneSondowania *test, const TMacro5DissipationDelete &conditions);

// A GeoMil file "A12.001" is saved as "A12_001" + extension, in the file's folder.
QString Macro5GeoMilName(const QString &fileName);

// Multiplies channels 71..99 by the coefficients given; false with a "!" line in the log for a
// coefficient that is not a number (only when the test has that channel).
bool MultiplyChannels(TDaneSondowania &test, const std::array<QString, 29> &coefficients, QStringList &log);

// Fills a missing u2 channel (3) by the "If u2 does not exist:" option; the log line, empty when
// the test has u2. u2isUh is set when the hydrostatic pressure was used.
QString FillMissingU2(TDaneSondowania &test, int option, bool &u2isUh);

class TMacro5Run
{
public:
  TMacro5Run(TMacro5Form &form, TMacro5Settings &settings, TMacro5IniSettings &ini, TDaneSondowania &test);

  // The whole run; shows the log as an error list when a file failed, then "Macro M5 finished".
  void Execute();
  // One file; true when it was processed and saved.
  bool ExecuteFile(const QString &fileName, int index, QStringList &log);

  TMacro5Services Services;
  QStringList Log;     // the run log
  QString LastDataDir; // the program's last data folder ([Path] "CPTDataDir")
  bool Failed = false;

private:
  bool process(const QString &fileName, QStringList &log);
  void setVerticalAxis(const QString &fileName);
  void predrilling(QStringList &log);
  void u2(QStringList &log);
  void classify(QStringList &log);
  bool destination(QStringList &log);
  bool save(QStringList &log);

  TMacro5Form &m_form;
  TMacro5Settings &m_settings;
  TMacro5IniSettings &m_ini;
  TDaneSondowania &m_test;
};
