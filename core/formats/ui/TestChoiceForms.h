#pragma once
// The forms that pick one test of a file holding several: "Select test" of an own container,
// "Select test to open" of a Tekla multi-test file, "Select test" of an Envi file (with the unit of
// its header depths and the u2 correction) and "Select hole to load" of an AGS file. Each keeps OK
// off until a row is selected.
#include <QDialog>

class QButtonGroup;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class TAGSFile;
class TAGSHole;
class TDaneSondowania;
class TDaneSondowaniaFilesInfo;
struct TEnviOptions;

// A dialog with a report list of rows over OK and Cancel; OK follows the selection.
class TTestChoiceForm : public QDialog
{
public:
  TTestChoiceForm(const QString &caption, const QStringList &columns, QWidget *parent);

  QTreeWidget *Tests() const { return m_tests; }
  QPushButton *Ok() const { return m_ok; }
  // The selected row, -1 for none.
  int SelectedRow() const;
  void SelectRow(int row);

protected:
  void AddRow(const QStringList &cells);
  // A double click on a row then presses OK.
  void ConfirmOnDoubleClick();
  // Room for a form's own controls between the list and the buttons.
  void AddBelowList(QWidget *widget);
  // Runs on OK before the dialog closes.
  virtual void Confirm() { accept(); }

private:
  QTreeWidget *m_tests = nullptr;
  QPushButton *m_ok = nullptr;
};

class TfrmSelectTest : public TTestChoiceForm
{
public:
  explicit TfrmSelectTest(const TDaneSondowaniaFilesInfo &list, QWidget *parent = nullptr);
};

int ShowSelectTestForm(const TDaneSondowaniaFilesInfo &list, QWidget *parent = nullptr);

class TfrmSelectTekla : public TTestChoiceForm
{
public:
  explicit TfrmSelectTekla(const TDaneSondowania &test, QWidget *parent = nullptr);
};

int ShowSelectTeklaForm(const TDaneSondowania &test, QWidget *parent = nullptr);

class TfrmEnviSelect : public TTestChoiceForm
{
public:
  TfrmEnviSelect(const TDaneSondowania &test, const TEnviOptions &options, QWidget *parent = nullptr);

  QButtonGroup *Unit() const { return m_unit; }
  QButtonGroup *U2Setting() const { return m_u2; }
  // The choices as options: the header depth unit (0 metre, 1 feet) and the u2 correction.
  void ReadOptions(TEnviOptions &options) const;

private:
  QButtonGroup *m_unit = nullptr;
  QButtonGroup *m_u2 = nullptr;
};

// On OK the choices become the program's Envi options, which are saved, and are copied into options.
int ShowEnviSelectForm(const TDaneSondowania &test, TEnviOptions &options, QWidget *parent = nullptr);

class TfrmSelectAGSHole : public TTestChoiceForm
{
public:
  explicit TfrmSelectAGSHole(const TAGSFile &file, QWidget *parent = nullptr);

  QListWidget *HeaderInfo() const { return m_headerInfo; }
  QTableWidget *HoleData() const { return m_holeData; }
  TAGSHole *SelectedHole() const;

private:
  void showGroups();

  std::vector<TAGSHole *> m_holes;
  QListWidget *m_headerInfo = nullptr;
  QTableWidget *m_holeData = nullptr;
};

TAGSHole *ShowSelectAGSHoleForm(const TAGSFile &file, QWidget *parent = nullptr);
