/*
 * Moves values between the page setup dialogs and the settings. The Load functions fill a plain
 * value struct, the dialog edits it, and the Accept functions write it back. Lengths are kept in
 * metric units; feet exist only in the scale dialog's depth range. AcceptScaleDialog finishes its
 * checks before it stores anything, so a refusal leaves the settings as they were.
 */
#include "PageSetup.h"

#include "CPT_CFG.h"
#include "DisplaySettings.h"
#include "PaperList.h"
#include "UserInteraction.h"

#include <cmath>

const QString ScaleConflictMessage =
    QStringLiteral("Available area and number of meters/feet per page are in conflict.");

const QString ScaleNotPositiveMessage = QStringLiteral("The scale must be greater than 0.");
const QString DepthRangeNotPositiveMessage =
    QStringLiteral("The depth range per page must be greater than 0.");

namespace
{
constexpr double kFoot = 0.3048;
}

int SelectPaperIndex(const TPaperList &papers, int paperID)
{
  if (papers.Count() == 0)
    return -1;
  // The outer loop runs over the IDs, so the wanted paper wins even when the default paper stands
  // earlier in the list.
  for (int wanted : {paperID, TPaperList::DefaultPaperID})
    for (int i = 0; i < papers.Count(); ++i)
      if (papers.Get(i)->PaperID == wanted)
        return i;
  return 0;
}

TPageSizeDialogValues LoadPageSizeDialog(const TPageSettings &settings, const TPaperList &papers)
{
  TPageSizeDialogValues values;
  values.Orientation = settings.Orientation;
  values.PaperIndex = SelectPaperIndex(papers, settings.PaperID);
  for (int i = 0; i < 4; ++i)
    values.Margins[i] = settings.Margin(i);
  return values;
}

bool ShownPaperSize(const TPageSizeDialogValues &values, TPaperList &papers, double &width, double &height)
{
  TPrinterPaper *paper = papers.Get(values.PaperIndex);
  if (!paper)
    return false;
  // The orientation goes into the list's own entry before the size is read from it.
  paper->Orientation = values.Orientation;
  width = paper->Width();
  height = paper->Height();
  return true;
}

void AcceptPageSizeDialog(const TPageSizeDialogValues &values, const TPaperList &papers,
                          TPageSettings &settings)
{
  settings.Orientation = values.Orientation;
  // With no paper at that index the settings keep their old paper ID, while orientation and
  // margins are still stored.
  if (const TPrinterPaper *paper = papers.Get(values.PaperIndex))
    settings.PaperID = paper->PaperID;
  for (int i = 0; i < 4; ++i)
    settings.SetMargin(i, values.Margins[i]);
}

// The rows point at the list's own papers, so they are valid only as long as the list keeps those
// entries.
std::vector<TUserPaperRow> UserPaperRows(const TPaperList &papers)
{
  std::vector<TUserPaperRow> rows;
  for (int i = 0; i < papers.Count(); ++i) {
    TPrinterPaper *paper = papers.Get(i);
    if (paper->PaperID < 500)
      continue;
    rows.push_back({paper, paper->Name, QString::asprintf("%.1f", paper->Width()),
                    QString::asprintf("%.1f", paper->Height())});
  }
  return rows;
}

TMarginsMM MarginsFromPrinter(const TPrinterDescription &printer)
{
  // Turned once here; PrinterLeftOffset10 turns it again without effect, because Oriented clears
  // Landscape.
  const TPrinterDescription p = printer.Oriented();
  TMarginsMM m;
  // The left margin passes through whole tenths, the others are not rounded: 100 pixels at 600 dpi
  // give 4.2 mm on the left but 4.233 mm on the right.
  m.Left = PrinterLeftOffset10(p) / 10.0;
  m.Right = double(p.PhysicalWidth - p.OffsetLeft - p.PrintableWidth) / p.DpiX * 25.4;
  m.Top = std::abs(p.OffsetTop) / double(p.DpiY) * 25.4;
  m.Bottom = double(p.PhysicalHeight - p.OffsetTop - p.PrintableHeight) / p.DpiY * 25.4;
  return m;
}

std::unique_ptr<TPrinterPaper> NewUserPaper(const TPaperList &papers)
{
  const int id = papers.GetNewUserID();
  int position = 0;
  // One past the highest position, not the number of papers: positions 0, 1 and 5 give 6, an empty
  // list gives 0.
  for (int i = 0; i < papers.Count(); ++i)
    position = std::max(position, papers.Get(i)->ListPosition + 1);
  auto paper =
      std::make_unique<TPrinterPaper>(id, QStringLiteral("User%1").arg(id - 500), position, 0.0, 0.0);
  paper->Orientation = poPortrait;
  return paper;
}

bool PaperFormAcceptable(const QString &name, double width, double height)
{
  return !name.isEmpty() && width > 0 && height > 0;
}

TScaleDialogValues LoadScaleDialog(const TCPT_CFG &cfg, TJednostka depthUnit)
{
  TScaleDialogValues values;
  values.Scale = cfg.DepthAxisScale;
  values.Autoscale = cfg.AutoCalculateScale;
  values.AutoDepth = cfg.AutoMeterPerPage;
  values.DepthRange = depthUnit == jStopa ? cfg.SelectedMetersPerPage / kFoot : cfg.SelectedMetersPerPage;
  return values;
}

bool AcceptScaleDialog(const TScaleDialogValues &values, TCPT_CFG &cfg, TJednostka depthUnit, bool verify,
                       const TPageLayout &lastLayout)
{
  // The settings hold metres whatever the dialog shows: 10 feet become 3.048.
  const double metres = depthUnit == jStopa ? values.DepthRange * kFoot : values.DepthRange;
  // A scale or range of 0 would leave the page layout nothing to divide by.
  if (!values.AutoDepth && !(metres > 0)) {
    ui::showMessage(DepthRangeNotPositiveMessage);
    return false;
  }
  // The scale goes unchecked only with a selected range and autoscale, where 100 replaces it
  // below.
  if (values.ScaleEditEnabled() && values.Scale <= 0) {
    ui::showMessage(ScaleNotPositiveMessage);
    return false;
  }
  if (verify && !values.AutoDepth && !values.Autoscale) {
    // What the graphs of the last layout hold at the scale entered.
    const double span = lastLayout.GraphHeight * values.Scale / 1000.0;
    // A graph height of 200 mm at 1 : 100 holds 200 * 100 / 1000 = 20 m, so 20 passes and 21 is
    // refused. The small tolerance lets through a range that only exceeds the span by rounding, as
    // after conversion from feet.
    if (metres > span + 1e-9) {
      ui::showMessage(ScaleConflictMessage);
      return false;
    }
  }
  cfg.DepthAxisScale = values.Scale;
  cfg.AutoMeterPerPage = values.AutoDepth;
  // The autoscale choice applies only to a selected range, so an automatic range stores it as
  // false.
  cfg.AutoCalculateScale = values.AutoDepth ? false : values.Autoscale;
  cfg.SelectedMetersPerPage = metres;
  if (!values.AutoDepth && values.Autoscale)
    cfg.DepthAxisScale = 100;
  return true;
}
