#pragma once
// Writes the loaded test as a GEF CPT report (GEF 1.1.3 or 1.1.2). The options the format needs
// (company, project, coordinates, height system, cone) are completed in "GEF export options"; the
// program shell plugs that dialog in, a batch run exports with what the test and the stored GEF
// settings give.
#include <QDate>
#include <QString>

#include <functional>

class TDaneSondowania;

// What "GEF export options" shows and edits.
struct TGefExportOptions {
  // General
  QString TestID, FileOwner, ProjectID;
  QDate FileDate;
  int SeparatorItem = 0; // into GefSeparatorItems()
  bool ExportDiss = false, ExportDissEnabled = false;
  int Version = 113; // 113 or 112
  // Coordinates (numbers as typed; the codes as the five-digit mask gives them)
  QString ZSys = QStringLiteral("00000"), Z, DeltaZ, ZSysDesc, ReferenceLevel;
  QString CoordSys = QStringLiteral("00000"), X, Y, DeltaX, DeltaY, CoordSysDesc;
  // Cone
  QString ConeNumber, CTA, AFA, Mass, Standard;
  int PenetrationType = -1; // into GefPenetrationTypes()
  // Company
  QString CompanyName, CompanyNr;
  int CountryCode = 0;
};

// " ", ";", ":".
const QStringList &GefSeparatorItems();
// "Electronic penetration test", "Mechanical discontinue", "Mechanical continue".
const QStringList &GefPenetrationTypes();

// The dialog's prefill from the test and the stored GEF settings.
void FillGefExportOptions(const TDaneSondowania &Test, TGefExportOptions &Options);
// Checks the options in the dialog's order and stores them in the GEF settings, the test header
// and "InOutConfig.cfg"; false with the first failure's message.
bool SaveGefExportOptions(TDaneSondowania &Test, const TGefExportOptions &Options, QString &Message);

// Writes the file (Windows-1252, CR LF) through a temporary file beside it.
bool WriteGEFCPTReport(const TDaneSondowania &Test, const QString &FileName, int Version,
                       QString *error = nullptr);

// The dialog: false on Cancel. It must keep itself open until SaveGefExportOptions accepts.
using TGefExportDialog = std::function<bool(TDaneSondowania &, TGefExportOptions &)>;
TGefExportDialog &GefExportDialog();

// With ShowDialog the dialog decides; without it the prefilled options are stored and the dialog
// is shown only when they do not pass. True when the export was confirmed.
bool ExportGEF(TDaneSondowania *Test, const QString &FileName, bool ShowDialog, QString *error = nullptr);
