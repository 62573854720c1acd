#pragma once
// The options of the live processing of the acquisition program's readings. They last for one run
// of the program: nothing stores them.
#include <QString>

class TDaneSondowania;

struct TOnlineSettings {
  bool DontClassify = false;
  bool RunMacro1 = false;
  bool RunMacro2 = false;
  bool RunMacro4 = false;
  bool ThinLayersFirst = false;
  double FirstLayerDensity = 0; // "Predrilled soil density", kN/m³
  int U2Mode = 0;               // channel u2 missing: 0 "Skip", 1 "u2 = 0", 2 "u2 = Uh"
  double MinLayerThickness = 0; // m
};

// The program's options; zeroed at start.
TOnlineSettings &OnlineSettings();
// Whether the user has confirmed the options at least once in this run.
bool &OnlineSettingsConfirmed();

// OK of "Interpretation online settings": the refusal text (the dialog stays open), or an empty
// text once the options are stored. The evaluation parameters are checked on the test.
QString OnlineSettingsOK(const TOnlineSettings &proposed, TDaneSondowania *test);
