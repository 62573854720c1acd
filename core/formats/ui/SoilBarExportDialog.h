#pragma once
// "Export soilbar": the hole's name, date, position, water level and comment, and the density
// channel to export, for the soil column of a classified test written as a hole file.
#include "SoilBarExport.h"

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmMarventoExport : public QDialog
{
public:
  explicit TfrmMarventoExport(const TDaneSondowania &test, QWidget *parent = nullptr);

  TSoilBarExportForm Form() const;
  // Checks, asks for the file and writes it; the dialog stays open on a failed check or a
  // cancelled save dialog.
  void btnOKClick();

  QString WrittenFile;

private:
  const TDaneSondowania &FDane;
  TSoilBarExportForm m_form;
  QLineEdit *edHoleN, *edShort, *edX, *edY, *edZ, *edWater;
  QDateTimeEdit *edDate;
  QPlainTextEdit *edComment;
  QComboBox *edID;
};

// Shows the dialog for the test; true when it was left with OK (the file written).
bool ShowSoilBarExport(const TDaneSondowania &test, QWidget *parent = nullptr);
