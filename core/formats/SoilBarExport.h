#pragma once
// Turns the soil column of a classified test into one hole of the hole-file model, as the
// "Export soilbar" dialog does: the prefill from the test, the checks of OK, the zones as soil type
// codes and, optionally, each layer's mean relative density. The dialog itself holds a
// TSoilBarExportForm; the file name comes through the user-interaction layer.
#include "MarventoHole.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDaneSondowania;

constexpr int DontExportChannel = -2;

struct TSoilBarExportForm {
  QString HoleName, ShortName;
  QDateTime StartDate;
  QString X, Y, Z; // texts of the number edits, two decimals
  QString Comment; // at most MaxCommentLength characters
  QString Water;   // initial water level as a depth below the ground
  QStringList DensityItems;
  std::vector<int> DensityChannels; // the channel of each item; DontExportChannel for the first
  int DensityIndex = 0;
  static constexpr int MaxCommentLength = 1000;
};

// The name of the evaluation whose output channel this is (empty when none); without one, the
// last evaluation of the program's evaluation list with that output channel names it.
using TEvaluationNameOfChannel = std::function<QString(int channel)>;

void SetSoilBarExportSettings(TSoilBarExportForm &form, const TDaneSondowania &test,
                              const TEvaluationNameOfChannel &evaluationName = {});

// The soil type code of a class number in the soil column of a method; 0 (no soil type) for other
// methods and for class numbers beyond the method's table.
int SoilBarSoilTypeCode(int methodNumber, int classNumber);

// Mean of a channel's non-missing values over the samples from the first at or below top to the
// first at or below bottom, both included; NaN when either sample does not exist.
double SoilBarLayerMean(const TDaneSondowania &test, int channel, double top, double bottom);

// The checks and the building of OK. On failure: false, the message and the name of the control to
// focus ("edHoleN", "edX", "edY", "edZ"); the hole is left cleared. classificationPosition is the
// selected classification's position in the classification list.
bool BuildSoilBarHole(const TSoilBarExportForm &form, const TDaneSondowania &test, int classificationPosition,
                      TMarventoHole &hole, QString &message, QString &focus);

// OK of the dialog with the save-as step: builds the hole (showing a failed check), asks for the
// file name (".khf" added when missing, a question before overwriting) and writes the file. True
// when written; false leaves the dialog open. askFileName is the save dialog (false on cancel);
// without it the name is asked through the user-interaction layer.
bool ExportSoilBarToFile(const TSoilBarExportForm &form, const TDaneSondowania &test,
                         int classificationPosition, QString *writtenFile = nullptr,
                         const std::function<bool(QString &fileName)> &askFileName = {});
