#pragma once
// "Edit file": a delimited text file as a grid of cells that the user cleans up (delete and restore
// lines, replace text, fill invalid cells, copy a cell into the header, save the text) and maps to
// channels before its lines become the readings of the test. The grid is a model over the lines:
// a cell is cut from its line when it is shown, so a huge line costs nothing until it is looked at.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QDialog>

#include <functional>
#include <set>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableView;
class QTableWidget;
class QToolButton;
class TDaneSondowania;

// One line of the file as edited: its 8-bit text and the cells the user filled (column indexes
// from 0). A filled cell shows and saves as "9999" but reads as a missing value.
struct TCSVEditLine {
  QByteArray Text;
  std::set<int> Filled;
};

class TCSVLinesModel : public QAbstractTableModel
{
public:
  TCSVLinesModel(std::vector<TCSVEditLine> &lines, QObject *parent = nullptr);

  // After the lines or the separator changed.
  void Rebuild(char separator);
  char Separator() const { return m_separator; }
  bool Editable = false;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;

  // The text of a cell as the grid shows it ("9999" for a filled one).
  QString CellText(int row, int column) const;
  // Replaces a cell's text and writes its line anew from its cells.
  void SetCellText(int row, int column, const QString &text);

private:
  std::vector<TCSVEditLine> &m_lines;
  char m_separator = ',';
  int m_columns = 0;
};

class TfrmEditCSV : public QDialog
{
public:
  // Items of "Insert selected field into header as ...".
  enum THeaderItem {
    hiProjectName,
    hiProjectID,
    hiTestNo,
    hiDate,
    hiPreDrilling,
    hiOperator,
    hiFirstLayer,
    hiLocation,
    hiClient,
    hiWaterTable,
    hiComments,
    hiX,
    hiY,
    hiZ
  };

  TfrmEditCSV(TDaneSondowania &test, bool showMessages, QWidget *parent = nullptr);

  // Loads the file into the lines and shows the stored layout; false (with the message set) when
  // the file cannot be read.
  bool LoadFile(const QString &fileName, QString *message = nullptr);
  // The lines between the skipped ones become readings; the first refused cell ends it with false.
  bool ReadFile(bool showMessages);
  // The dialog's layout into the program's CSV settings; false when no separator is chosen.
  bool SaveCSVSettings();
  // OK: the layout stored, the lines read; the dialog stays open when either fails.
  void Confirm();

  // Editing the lines; the selection of the data grid says where.
  void DeleteSelectedRows();
  void Undo();
  void FillSelected();
  void ReplaceInSelected(const QString &find, const QString &replace);
  void InsertIntoHeader(THeaderItem item);
  bool SaveAsText(const QString &fileName) const;
  void SetEditMode(bool on);
  // Columns of the layout, lines between the skipped ones.
  void SelectReadableFields();

  QTableView *DataGrid() const { return m_data; }
  TCSVLinesModel *Lines() const { return m_model; }
  QTableWidget *MappingGrid() const { return m_mapping; }
  QComboBox *SeparatorBox() const { return m_separator; }
  QComboBox *DecimalBox() const { return m_decimal; }
  QSpinBox *SkipFirst() const { return m_skipFirst; }
  QSpinBox *SkipLast() const { return m_skipLast; }
  QSpinBox *ColCountEdit() const { return m_colCount; }
  QAction *UndoAction() const { return m_undo; }
  int ColCount() const { return m_colCountValue; }
  // Chooses a channel for a CSV column (-1 "Skip column") and a unit of its group by index.
  void ChooseChannel(int column, int channel);
  void ChooseUnit(int column, int unitIndex);

  // The save dialog of "Save as text file"; a test may replace it. Empty: cancelled.
  static std::function<QString(const QString &proposed)> &SaveFileChooser();

private:
  void buildChannelList();
  void fillMapping();
  void setMappingRows(int rows);
  void channelChosen(int row);
  void askAndReplace();
  void rebuildGrid();
  void separatorChanged();
  std::vector<int> selectedRows() const;
  char separator() const;
  QChar decimalSeparator() const;

  TDaneSondowania &m_test;
  bool m_showMessages;
  QString m_fileName;
  std::vector<TCSVEditLine> m_lines;
  std::vector<std::pair<TCSVEditLine, int>> m_deleted; // the undo stack
  int m_colCountValue = 0;
  std::vector<std::pair<QString, int>> m_channels; // caption, channel number
  TCSVLinesModel *m_model = nullptr;
  QTableView *m_data = nullptr;
  QTableWidget *m_mapping = nullptr;
  QComboBox *m_separator = nullptr;
  QComboBox *m_decimal = nullptr;
  QSpinBox *m_skipFirst = nullptr;
  QSpinBox *m_skipLast = nullptr;
  QSpinBox *m_colCount = nullptr;
  QAction *m_undo = nullptr;
  QToolButton *m_editButton = nullptr;
};

// "Replace": the texts to find and to put in their place; true on OK with both given.
class TZamienF : public QDialog
{
public:
  explicit TZamienF(QWidget *parent = nullptr);
  QLineEdit *FindE = nullptr;
  QLineEdit *ReplE = nullptr;
  void Confirm();
};
bool ShowReplaceDialog(QString &find, QString &replace, QWidget *parent = nullptr);

// The reader's form: "Edit file" for the test's file; true when the test was read with OK.
bool EditCSVFile(const QString &fileName, TDaneSondowania &test, QString *message, QWidget *parent = nullptr);
