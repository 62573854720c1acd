#pragma once
// What the page setup dialogs decide, without the dialogs: the paper a "Page size" dialog shows,
// the margins taken from a printer, new user papers, the paper form's OK rule and the "Scale"
// dialog's values with their check.
#include "PageLayout.h"
#include "PaperSize.h"
#include "PrinterMetrics.h"
#include "TestHeader.h" // TJednostka

#include <QString>
#include <memory>
#include <vector>

class TCPT_CFG;
class TPageSettings;
class TPaperList;
class TPrinterPaper;

// Index in the paper list of the settings' paper, else of A4 (ID 9), else 0; -1 for an empty list.
int SelectPaperIndex(const TPaperList &papers, int paperID);

// The "Page size" dialog's controls: orientation, the selected paper (index in the list, -1 none)
// and the four margin edits (left, right, top, bottom).
struct TPageSizeDialogValues {
  TPrinterOrientation Orientation = poPortrait;
  int PaperIndex = -1;
  double Margins[4] = {10, 10, 10, 10};
};
TPageSizeDialogValues LoadPageSizeDialog(const TPageSettings &settings, const TPaperList &papers);
// The size shown for the selected paper in the chosen orientation (the entry keeps the orientation).
bool ShownPaperSize(const TPageSizeDialogValues &values, TPaperList &papers, double &width, double &height);
// OK: the orientation, the selected paper's ID and the margins go into the settings.
void AcceptPageSizeDialog(const TPageSizeDialogValues &values, const TPaperList &papers,
                          TPageSettings &settings);

// The rows of "User defined pages": every paper with an ID of 500 and above, name, width, height
// ("%.1f").
struct TUserPaperRow {
  TPrinterPaper *Paper = nullptr;
  QString Caption, Width, Height;
};
std::vector<TUserPaperRow> UserPaperRows(const TPaperList &papers);

// The four margins in mm (left, right, top, bottom) from the printer's unprintable strips.
struct TMarginsMM {
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
};
TMarginsMM MarginsFromPrinter(const TPrinterDescription &printer);

// A new user paper: the next user ID, the name "User%d" with ID - 500, the next list position,
// portrait 0 x 0. Not yet in the list.
std::unique_ptr<TPrinterPaper> NewUserPaper(const TPaperList &papers);

// The paper form accepts a name that is not empty and a width and height above 0.
bool PaperFormAcceptable(const QString &name, double width, double height);

extern const QString
    ScaleConflictMessage; // "Available area and number of meters/feet per page are in conflict."
extern const QString ScaleNotPositiveMessage;
extern const QString DepthRangeNotPositiveMessage;

// The "Scale" dialog's controls.
struct TScaleDialogValues {
  int Scale = 100;         // "Scale 1 : "
  bool Autoscale = true;   // rgScale: "Autoscale" (true) or "Keep scale"
  bool AutoDepth = true;   // "Autocalculate" (true) or "Selected"
  double DepthRange = 0.0; // per page, metres or feet as the dialog shows
  bool DepthRangeEnabled() const { return !AutoDepth; }
  bool ScaleRadioEnabled() const { return !AutoDepth; }
  bool ScaleEditEnabled() const { return AutoDepth || !Autoscale; }
};

TScaleDialogValues LoadScaleDialog(const TCPT_CFG &cfg, TJednostka depthUnit);
// Checks first and stores only on acceptance: with verify, a selected range that does not fit the
// graph height of the last layout at the kept scale is refused with ScaleConflictMessage (through
// the user-interaction layer) and nothing changes.
bool AcceptScaleDialog(const TScaleDialogValues &values, TCPT_CFG &cfg, TJednostka depthUnit, bool verify,
                       const TPageLayout &lastLayout);
