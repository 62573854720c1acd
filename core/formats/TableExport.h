#pragma once
// Exports one test as a table file (CSV, Excel 97-2003 or HTML). The test is first laid out in a
// table of cells, section by section (header, sounding data, classification, dissipation) in the
// order and selection the user chose; the table is then written in the chosen file type. The
// dialog "Export test" works on a TTestTableExport; without it the export runs as prefilled.
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <vector>

class TDaneSondowania;
class TFavoriteList;

enum TTableFileType { tftCSV = 0, tftExcel = 1, tftHTML = 2 };

// The table: cells of text, numbers shown with two decimals, and channel values shown as their
// formatted text (kept as numbers of that precision in a workbook).
class TExportTable
{
public:
  struct Cell {
    enum Kind { Empty, Text, Number, Value } kind = Empty;
    QString text;
    double number = std::numeric_limits<double>::quiet_NaN();
    int decimals = 2;
  };

  int RowCount = 0;
  int ColCount = 5;

  void Clear();
  void SetText(int row, int col, const QString &text);
  // Shown and written with two decimals.
  void SetNumber(int row, int col, double value);
  // A channel value: its text as the formatter gave it and the number behind it.
  void SetValue(int row, int col, const QString &text, double value, int decimals);
  const Cell &Get(int row, int col) const;
  // The text a cell shows ("%.2f" for numbers; empty for a missing number).
  QString Text(int row, int col) const;
  // Columns that hold a cell, whatever ColCount says.
  int UsedColumns() const;

  bool SaveToCSV(const QString &fileName, QChar delimiter, QString *error = nullptr) const;
  bool SaveToHTML(const QString &fileName, const QString &title, QString *error = nullptr) const;
  bool SaveToXLS(const QString &fileName, const QString &sheetName, QString *error = nullptr) const;

private:
  Cell &at(int row, int col);
  std::vector<std::vector<Cell>> m_rows;
};

// The separators offered: ",", ";", ":", "@", "#", "$", "%", "Tab".
const QStringList &CSVSeparatorItems();
// The item showing that separator (the tab character shows "Tab"); -1 when it is not offered.
int CSVSeparatorIndex(QChar separator);
// The character of an item ("Tab" is the tab character).
QChar CSVSeparatorOfItem(const QString &item);

class TTestTableExport
{
public:
  enum TSection { secHeader = 1, secData = 2, secClassification = 3, secDissipation = 4 };
  struct TSectionItem {
    QString Caption;
    TSection Section;
    bool Checked = true;
    bool Enabled = true;
  };

  // Sections in the initial order, all ticked; separator preselected from the CSV settings.
  explicit TTestTableExport(const TDaneSondowania *test);

  // Classification only while the soil column is shown, Dissipation only with dissipation tests.
  void SetAvailableItems();
  // Rebuilds the table from the enabled, ticked sections in list order.
  void FillData();
  int FillHeader(int r);
  int FillSounding(int r);
  int FillClassification(int r);
  int FillDissipation(int r);
  // Moves an enabled section one place up (-1) or down (+1) and rebuilds the table.
  bool MoveSection(int index, int delta);
  void SetChecked(int index, bool checked);

  // The OK of "Export test": false with "Select separator" when none is chosen; otherwise stores
  // the separator as the CSV export separator and, when the file type changed, takes it and
  // forgets the file name so that one is asked for.
  bool AcceptOptions(int fileTypeItem, QString *message = nullptr);
  // Writes the table in FFileType; with no file name asks for one (AskFileName), and nothing is
  // written when that is cancelled. False when nothing was written.
  bool SaveToFile(QString *error = nullptr);

  const TDaneSondowania *FDane;
  QString FFileName;
  int FFileType = tftCSV;
  int SeparatorItem = -1; // index into CSVSeparatorItems(); -1 none selected
  std::vector<TSectionItem> Sections;
  TExportTable Table;
  // The list the header section's fields come from: the program's, else the test's settings'.
  TFavoriteList *FavouriteHeaderFields() const;
  // The favourite header fields shown in the header section; the program's list unless set.
  std::vector<int> HeaderFields;
};

// What the program shell plugs in: the "Export test" dialog (false on Cancel) and the save-file
// question (false on Cancel). Unset, the export runs without dialog and needs a file name.
struct TTableExportHooks {
  std::function<bool(TTestTableExport &)> ShowDialog;
  std::function<bool(QString &fileName, const QString &filter, const QString &defaultExt)> AskFileName;
};
TTableExportHooks &TableExportHooks();

// Lays the test out and writes it, with the dialog when asked for. True when the file was written;
// false without a test, on Cancel, on a refused overwrite and when writing fails.
bool ExportTestTable(const TDaneSondowania *Test, bool ShowDialog, int FileType, const QString &FileName);
