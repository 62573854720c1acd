#pragma once
// The hole-log print window: one hole of the database as paged logs in a preview, with the layout,
// paper, margins, header table and depth scale to choose, and printing of the pages. The same
// window, never shown, prints a list of holes with a list of layouts in one run. The window draws
// nothing itself: every page comes from the layout, and every setting it changes is a setting of a
// layout or table of the global lists, so it is saved with them.
#include "PageDevice.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPrinter;
class QPushButton;
class TGraphicsWindow;
class THole;
class THoleLogLayout;
class THoleLogList;
class THolesDBInfoList;
class TBrevandProgram;
class TdbModule;
class TDatabaseProjectGroups;
class TPagePreview;
class TPaperList;
class TTable;
class TTableField;
class TTableList;
class TTabulonConfig;

// What the print windows work on and the doors through which they reach the user and the printer.
// The program sets it up at start; tests set their own. Unset doors use the ordinary dialogs.
struct THoleLogPrintContext {
  THoleLogList *Layouts = nullptr;
  TTableList *Tables = nullptr;
  TPaperList *Papers = nullptr;
  TTabulonConfig *Config = nullptr;
  TDatabaseProjectGroups *Projects = nullptr; // the serial printing dialog's projects

  // Serial printing: a new empty hole, and loading a hole of the database into it by its ID
  // (read-only, without taking the edit lock); false when it cannot be loaded.
  std::function<std::unique_ptr<THole>()> NewHole;
  std::function<bool(THole *hole, int holeID)> LoadHole;

  // The print dialog on the printer: pageCount 0 disables the page range. True when confirmed;
  // a chosen range is left in the printer's from and to pages.
  std::function<bool(QPrinter &printer, int pageCount, QWidget *parent)> PrintDialog;
  // Called before each print job starts, so that each job can get a target of its own.
  std::function<void(QPrinter &printer, const QString &title)> BeforeJob;
  // The dialogs the window opens on a double click and from its "Layout manager" button.
  std::function<bool(TGraphicsWindow *column, THoleLogLayout *layout, QWidget *parent)> ColumnSettings;
  std::function<bool(TTableField *field, QWidget *parent)> TableField;
  std::function<bool(QWidget *parent)> LayoutManager;
};
THoleLogPrintContext &HoleLogPrintContext();
// The context of the running database program: its lists and configuration, and holes loaded by
// its data module (read-only, never taking the edit lock).
void ConnectHoleLogPrinting(TBrevandProgram &program, TdbModule *module);

// The depth scales offered by the window, in order.
const std::vector<int> &HoleLogScales();

class TfrmPrint : public QDialog
{
public:
  explicit TfrmPrint(QWidget *parent = nullptr);
  ~TfrmPrint() override;

  // Lends the window the hole shown; it stays the caller's.
  void SetHole(THole *hole);
  THole *Hole() const { return FHole; }
  THoleLogLayout *Layout() const { return FLayout; }
  // The layout given; else the configuration's selected one; else the first of the list.
  void SetLayout(THoleLogLayout *layout);
  // Shows and applies the layout without rebuilding the preview: serial printing draws each layout
  // straight onto the printer.
  void SelectLayout(THoleLogLayout *layout);
  // One job of every page of the applied layout, drawn straight onto the printer; as PrintPages.
  int PrintLayout(QPrinter &printer);

  void ShowLayoutSettings(THoleLogLayout *layout);
  void ApplySettingsToLayout(THoleLogLayout *layout);
  void UpdateDrawing();
  // "Apply settings".
  void ApplyClicked();
  void LayoutChosen();
  void LayoutManagerClicked();
  void RenameTableClicked();
  // "Print": the print dialog once, then one job of the chosen pages; the number of sheets.
  int PrintWithDialog();
  // One job of pages first to last (from 0); -1 when the printer refused, with the reason shown.
  int PrintPages(QPrinter &printer, int first, int last);

  // What a mouse release at a canvas point hits; and what a double click then opens.
  void MouseReleasedAt(QPoint canvasPoint);
  void DoubleClicked();
  TGraphicsWindow *ClickedGraphWindow = nullptr;
  TTableField *ClickedTableField = nullptr;

  TPagePreview *Preview() const { return prvHole; }
  const TPreviewDevice &Device() const { return m_device; }
  QComboBox *cbPageSize = nullptr;
  QDoubleSpinBox *edMarginTop = nullptr;
  QDoubleSpinBox *edMarginBottom = nullptr;
  QDoubleSpinBox *edMarginLeft = nullptr;
  QDoubleSpinBox *edMarginRight = nullptr;
  QPushButton *btnApply = nullptr;
  QPushButton *btnPrint = nullptr;
  QComboBox *cbTable = nullptr;
  QPushButton *btnRenameTable = nullptr;
  QCheckBox *cbDrawTableOnEachPage = nullptr;
  QComboBox *cbLayouts = nullptr;
  QPushButton *btnLayoutsManager = nullptr;
  QComboBox *cbScale = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void fillLayouts();
  void selectLayoutEntry(const THoleLogLayout *layout);
  THoleLogLayout *selectedLayout() const;
  TTable *selectedTable() const;

  THoleLogPrintContext &m_context;
  TPagePreview *prvHole = nullptr;
  TPreviewDevice m_device;
  THoleLogLayout *FLayout = nullptr; // an entry of the global list, not owned
  THole *FHole = nullptr;            // not owned
};

// The print dialog of the context over the preview's pages (a range when there are pages), then one
// job of the chosen pages; the number of sheets, 0 when cancelled or nothing to print, -1 when the
// job failed (the reason is shown and no partial file is left).
int PrintPreviewWithDialog(const TPagePreview &preview, const QString &title, QWidget *parent);
// One job of pages first to last (from 0) through the context's job door; as above.
int PrintPreviewJob(QPrinter &printer, const TPagePreview &preview, const QString &title, int first,
                    int last);

// "Log": the hole in the print window, shown modally.
void ShowHolePrint(THole *hole, QWidget *parent = nullptr);
// Every hole with every layout, grouped by hole (0) or by layout (1); each pair one print job
// titled with the hole name. Returns the number of jobs printed.
int PrintHoleLogs(const THolesDBInfoList *holes, const std::vector<THoleLogLayout *> *layouts, int groupBy,
                  QWidget *parent = nullptr);
