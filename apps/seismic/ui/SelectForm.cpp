/*
 * Lists record files by folder so that the user can tick those to load and choose how they are
 * analysed. Plain files load their headers at once, while a .gru file is read by a worker thread
 * whose headers the window takes over after joining it. The window owns the headers and the list
 * model only points to them, so rows must go before headers do. A changed choice marks the rows
 * again through one filter. OK waits for a running listing and then checks the ticked rows; the
 * destructor writes the choices back to the settings.
 */
#include "SelectForm.h"

#include "PelorUnitControls.h"
#include "SCIni.h"
#include "SCRecordFiles.h"
#include "SearchFiles.h"
#include "SeismicGlobals.h"
#include "SeismicMainForm.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>
#include <thread>

// The list over the headers the window holds: a group per folder (or the .gru file) and a row per
// record. Texts are made when the view asks for them, so a file of many items costs no item
// objects per row.
class TSelectListModel : public QAbstractItemModel
{
public:
  // Header is borrowed from the window's m_headers. A negative Result means that the record did
  // not load; a positive one leaves the row usable but is shown behind the file name.
  struct Row {
    TSCDataHeader *Header;
    std::int32_t Result;
    bool Used;    // what the row test said
    // Starts equal to Used and then follows the user's clicks, until the next row test sets both
    // again.
    bool Checked; // what the box shows
  };
  struct Group {
    QString Name;
    std::vector<Row> Rows;
  };
  // The window reads this directly, and its row test writes the marks here too; whoever does so
  // must call RowsChanged afterwards, or the view keeps showing the old marks.
  std::vector<Group> Groups;

  explicit TSelectListModel(QObject *parent) : QAbstractItemModel(parent) {}

  void Clear()
  {
    beginResetModel();
    Groups.clear();
    endResetModel();
  }
  // Groups are only appended until Clear empties them, so the returned number stays good until
  // then.
  int AddGroup(const QString &name)
  {
    const int g = int(Groups.size());
    beginInsertRows({}, g, g);
    Groups.push_back({name, {}});
    endInsertRows();
    return g;
  }
  void AddRows(int g, std::vector<Row> rows)
  {
    // Qt needs a last row not before the first: with no rows the range below would end at first -
    // 1.
    if (rows.empty())
      return;
    std::vector<Row> &target = Groups[std::size_t(g)].Rows;
    const int first = int(target.size());
    beginInsertRows(index(g, 0), first, first + int(rows.size()) - 1);
    target.insert(target.end(), rows.begin(), rows.end());
    endInsertRows();
    // The caption carries the number of rows, so it has to be painted again after each insertion.
    const QModelIndex caption = index(g, 0);
    emit dataChanged(caption, caption, {Qt::DisplayRole});
  }
  // After the row test marked the rows again.
  void RowsChanged()
  {
    // Only column 0 is announced, since the marks show nowhere else. A group without rows is
    // skipped because n - 1 would be -1, for which there is no index.
    for (int g = 0; g < int(Groups.size()); ++g)
      if (const int n = int(Groups[std::size_t(g)].Rows.size()); n > 0)
        emit dataChanged(index(0, 0, index(g, 0)), index(n - 1, 0, index(g, 0)),
                         {Qt::DisplayRole, Qt::CheckStateRole});
  }
  // Null for an invalid index and for a group caption, so callers can use it to tell records from
  // captions.
  const Row *RowAt(const QModelIndex &i) const
  {
    if (!i.isValid() || i.internalId() == 0)
      return nullptr;
    return &Groups[std::size_t(i.internalId() - 1)].Rows[std::size_t(i.row())];
  }
  // The texts of a row as the list shows them; the first is the row test's mark.
  static QString Text(const Row &row, int column)
  {
    const TSCDataHeader &header = *row.Header;
    if (column == 0)
      return row.Used ? QStringLiteral("1") : QStringLiteral("0");
    if (column == 5) {
      const QString file = header.FileName().isEmpty() ? header.LoadString : header.FileName();
      if (row.Result == 0)
        return file;
      // The cast to unsigned gives negative results their two's complement digits: "a.aci" with
      // result -2 reads "a.aci ($FFFFFFFE)", with result 5 "a.aci ($00000005)".
      const QString withResult =
          QStringLiteral("%1 ($%2)").arg(file).arg(quint32(row.Result), 8, 16, QLatin1Char('0')).toUpper();
      // Only the hexadecimal digits are upper case; the name keeps its own letters.
      return file + withResult.mid(file.size());
    }
    // A record that did not load has no header values to show; its mark and file name were
    // answered above.
    if (row.Result < 0)
      return {};
    switch (column) {
    case 1:
      return header.HoleName();
    case 2:
      return SelectDepthText(header.Depth());
    case 3:
      return WaveTypeToStr(header.WaveType());
    case 4:
      return PolarizationToStr(header.Polarization());
    }
    return {};
  }

  // The internal id tells the two levels apart: 0 for a group, the group's number plus one for a
  // record. The fourth record of the third group has row 3 and id 3, from which parent() gets back
  // group row 2. Without the plus one, records of the first group would look like groups.
  QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
  {
    if (row < 0 || column < 0 || column >= 6)
      return {};
    if (!parent.isValid())
      return row < int(Groups.size()) ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || parent.column() != 0)
      return {};
    return row < int(Groups[std::size_t(parent.row())].Rows.size())
               ? createIndex(row, column, quintptr(parent.row() + 1))
               : QModelIndex();
  }
  QModelIndex parent(const QModelIndex &child) const override
  {
    if (!child.isValid() || child.internalId() == 0)
      return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
  }
  int rowCount(const QModelIndex &parent = {}) const override
  {
    if (!parent.isValid())
      return int(Groups.size());
    // Only column 0 of a group has children; records have none, which ends the tree at two levels.
    if (parent.internalId() != 0 || parent.column() != 0)
      return 0;
    return int(Groups[std::size_t(parent.row())].Rows.size());
  }
  int columnCount(const QModelIndex & = {}) const override { return 6; }
  QVariant data(const QModelIndex &i, int role) const override
  {
    if (!i.isValid())
      return {};
    if (i.internalId() == 0) {
      const Group &g = Groups[std::size_t(i.row())];
      if (role == Qt::DisplayRole && i.column() == 0)
        return QStringLiteral("%1 (%2)").arg(g.Name).arg(g.Rows.size());
      return {};
    }
    const Row &row = *RowAt(i);
    switch (role) {
    case Qt::DisplayRole:
      return Text(row, i.column());
    case Qt::CheckStateRole:
      return i.column() == 0 ? QVariant(row.Checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole:
      return i.column() == 2 && row.Result >= 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    return {};
  }
  bool setData(const QModelIndex &i, const QVariant &value, int role) override
  {
    // RowAt is null for captions, so only the box of a record can be changed. Used stays as the
    // row test left it; only Checked follows the click.
    if (role != Qt::CheckStateRole || i.column() != 0 || !RowAt(i))
      return false;
    Groups[std::size_t(i.internalId() - 1)].Rows[std::size_t(i.row())].Checked =
        value.toInt() == Qt::Checked;
    emit dataChanged(i, i, {Qt::CheckStateRole});
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex &i) const override
  {
    if (!i.isValid())
      return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (i.internalId() != 0)
      f |= Qt::ItemIsUserCheckable;
    return f;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override
  {
    static const char *const names[] = {"Used", "Hole Name", "Depth [m]", "Wave Type", "Polarization",
                                        "File Name"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 6)
      return QString::fromLatin1(names[section]);
    return {};
  }
};

// The marks of the row test, taken from the window's choices once per pass.
struct TfrmSelect::RowFilter {
  bool DirectoryMode;
  QString Hole; // empty: any
  // -1 takes any wave type; Polarization below works the same way.
  int Wave;
  int Polarization;
  bool CorrectFilesOnly;

  // The tests run from the cheapest exclusion on, and a row has to pass them all. The hole counts
  // in directory mode only, because a single file is listed whole whatever hole was chosen before.
  bool Used(const TSCDataHeader &header, std::int32_t result) const
  {
    if (result < 0)
      return false;
    if (DirectoryMode && !Hole.isEmpty() && header.HoleName() != Hole)
      return false;
    if (Wave >= 0 && header.WaveType() != Wave)
      return false;
    if (Polarization >= 0) {
      const bool leftRight = Polarization == scpLeft || Polarization == scpRight;
      // A P record is let through when left or right is chosen, whatever its own polarization, so
      // it can be picked together with the left and right records. With any other polarization
      // chosen it must match like the rest.
      if (!(header.WaveType() == scwtP && leftRight) && header.Polarization() != Polarization)
        return false;
    }
    return !(CorrectFilesOnly && std::isnan(header.Depth()));
  }
};

// The items of a .gru file read on a worker. The worker only touches what is here; the window
// takes the headers once it has joined the thread.
struct TfrmSelect::GruListing {
  // Compared with the id in the worker's closing call, so that a late call from an earlier listing
  // is recognised.
  int Id = 0;
  QString File;
  // Atomic because the window sets it while the worker reads it, once before each record.
  std::atomic<bool> Cancel{false};
  std::vector<std::unique_ptr<TSCDataHeader>> Headers;
  // Runs parallel to Headers: entry i is what loading header i returned. Failed records keep their
  // entry, so the two stay the same length.
  std::vector<std::int32_t> Results;
  // Must be joined before the listing is destroyed, since destroying a joinable std::thread ends
  // the program.
  std::thread Thread;
};

namespace
{

bool hasExtension(const QString &file, const char *ext)
{
  return QFileInfo(file).suffix().compare(QLatin1String(ext), Qt::CaseInsensitive) == 0;
}

// The first entry stands for any and carries -1. A saved value that is not in the list makes
// findData return -1, which leaves the combo without a current entry; chosen() reads that as -1
// too, so both mean no restriction.
void fillChoices(QComboBox *combo, const QList<TSCNamedValue> &values, std::int32_t saved)
{
  combo->addItem(QStringLiteral("..."), -1);
  for (const TSCNamedValue &v : values)
    combo->addItem(v.Text, v.Value);
  combo->setCurrentIndex(combo->findData(saved));
}

int chosen(const QComboBox *combo)
{
  return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

} // namespace

// Pads to six characters so that depths line up: 5.25 gets two spaces, 12.50 one and 123.45 none.
// NaN, a depth that is not known, gives an empty text.
QString SelectDepthText(double depth)
{
  if (std::isnan(depth))
    return {};
  const QString text = QString::number(depth, 'f', 2);
  if (text.size() == 4)
    return QStringLiteral("  ") + text;
  if (text.size() == 5)
    return QStringLiteral(" ") + text;
  return text;
}

QString SelectionWarning(const QList<const TSCDataHeader *> &chosen, TSCAnalysisType analysisType,
                         int cpuCount)
{
  QString text;
  if (chosen.isEmpty())
    return text;
  const TSCDataHeader *first = chosen.front();
  // Comparing with the first record is enough: if two records differ from each other, at least one
  // of them differs from the first. Letter case does not make a different hole.
  for (const TSCDataHeader *h : chosen)
    if (h->HoleName().compare(first->HoleName(), Qt::CaseInsensitive) != 0) {
      text = QStringLiteral("Different Holes");
      break;
    }
  for (const TSCDataHeader *h : chosen)
    if (h->WaveType() != first->WaveType()) {
      if (!text.isEmpty())
        text += QStringLiteral("\r\n");
      text += QStringLiteral("Different Wave Types");
      break;
    }
  if (!text.isEmpty() && analysisType != scaFFT && int(chosen.size()) / std::max(1, cpuCount) > 50)
    text += QStringLiteral("\r\nOver 50 Files per Processor");
  return text;
}

TfrmSelect::TfrmSelect(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Select Data"));
  setObjectName(QStringLiteral("frmSelect"));
  setMinimumSize(940, 600);
  auto *layout = new QVBoxLayout(this);

  grpDirectory = new QGroupBox(QStringLiteral("Directory"), this);
  auto *dl = new QGridLayout(grpDirectory);
  edDirectory = new QLineEdit(grpDirectory);
  auto *lblDir = new QLabel(QStringLiteral("&Directory:"), grpDirectory);
  lblDir->setBuddy(edDirectory);
  btnAddFile = new QPushButton(QStringLiteral("&Add File"), grpDirectory);
  cbxSubDirectories = new QCheckBox(QStringLiteral("Include &Subdirectories:"), grpDirectory);
  cbxCorrect = new QCheckBox(QStringLiteral("&Correct Files Only"), grpDirectory);
  cmbFileType = new QComboBox(grpDirectory);
  cmbFileType->addItems({QStringLiteral("All Supported Files"), QStringLiteral("Geotech Files"),
                         QStringLiteral("Gregg Files")});
  auto *lblType = new QLabel(QStringLiteral("File &Type:"), grpDirectory);
  lblType->setBuddy(cmbFileType);
  cmbDirectory = new QComboBox(grpDirectory);
  cmbHoles = new QComboBox(grpDirectory);
  auto *lblHole = new QLabel(QStringLiteral("&Hole:"), grpDirectory);
  lblHole->setBuddy(cmbHoles);
  btnRefreshDirectory = new QPushButton(QStringLiteral("&Refresh"), grpDirectory);
  dl->addWidget(lblDir, 0, 0);
  dl->addWidget(edDirectory, 0, 1, 1, 3);
  dl->addWidget(btnAddFile, 0, 4);
  dl->addWidget(cbxSubDirectories, 1, 0);
  dl->addWidget(cbxCorrect, 1, 1);
  dl->addWidget(lblType, 1, 2);
  dl->addWidget(cmbFileType, 1, 3);
  dl->addWidget(cmbDirectory, 2, 0, 1, 2);
  dl->addWidget(lblHole, 2, 2);
  dl->addWidget(cmbHoles, 2, 3);
  dl->addWidget(btnRefreshDirectory, 2, 4);
  layout->addWidget(grpDirectory);

  grpSingleFile = new QGroupBox(QStringLiteral("Single File"), this);
  auto *sl = new QHBoxLayout(grpSingleFile);
  edFile = new QLineEdit(grpSingleFile);
  auto *lblFile = new QLabel(QStringLiteral("&File:"), grpSingleFile);
  lblFile->setBuddy(edFile);
  btnRefreshFileName = new QPushButton(QStringLiteral("&Refresh"), grpSingleFile);
  sl->addWidget(lblFile);
  sl->addWidget(edFile, 1);
  sl->addWidget(btnRefreshFileName);
  layout->addWidget(grpSingleFile);

  auto *middle = new QHBoxLayout;
  auto *grpSelect = new QGroupBox(QStringLiteral("Select Data"), this);
  auto *fl = new QFormLayout(grpSelect);
  cmbWaveType = new QComboBox(grpSelect);
  cmbPolarization = new QComboBox(grpSelect);
  fl->addRow(QStringLiteral("&Wave Type:"), cmbWaveType);
  fl->addRow(QStringLiteral("&Polarization:"), cmbPolarization);
  middle->addWidget(grpSelect);
  auto *grpPerformance = new QGroupBox(QStringLiteral("Performance"), this);
  auto *pl = new QGridLayout(grpPerformance);
  cmbAnalysisType = new QComboBox(grpPerformance);
  auto *lblAnalysis = new QLabel(QStringLiteral("&Analysis Type:"), grpPerformance);
  lblAnalysis->setBuddy(cmbAnalysisType);
  edTime = new TPelorUnitEdit(grpPerformance);
  edFrequency = new TPelorUnitEdit(grpPerformance);
  auto *lblTime = new QLabel(grpPerformance);
  auto *lblFreq = new QLabel(grpPerformance);
  edTime->setToolTip(QStringLiteral("Examined time scope"));
  edFrequency->setToolTip(QStringLiteral("Examined frequency scope"));
  if (dmGlobals) {
    edTime->SetUnits(&dmGlobals->unitsTime);
    edFrequency->SetUnits(&dmGlobals->unitsFrequency);
  }
  // Both edits are set up alike; only the minimum and the spin step differ, 0.3 and 0.1 for time,
  // 100 and 100 for frequency, in base units.
  for (auto [edit, label, caption, minimum, step] :
       {std::tuple{edTime, lblTime, "Time", 0.3, 0.1},
        std::tuple{edFrequency, lblFreq, "Frequency", 100.0, 100.0}}) {
    edit->SetUnitValueStyle(uvsMain);
    edit->SetLabel(label, QString::fromLatin1(caption));
    edit->SetPrecision(15);
    edit->SetSpinVisible(true);
    edit->SetBaseMinValue(minimum);
    edit->SetCheckMinValue(true);
    edit->SetBaseIncrement(step);
  }
  pl->addWidget(lblAnalysis, 0, 0);
  pl->addWidget(cmbAnalysisType, 0, 1);
  pl->addWidget(lblTime, 1, 0);
  pl->addWidget(edTime, 1, 1);
  pl->addWidget(lblFreq, 2, 0);
  pl->addWidget(edFrequency, 2, 1);
  middle->addWidget(grpPerformance);
  layout->addLayout(middle);

  listFiles = new QTreeView(this);
  listFiles->setObjectName(QStringLiteral("listFiles"));
  m_model = new TSelectListModel(listFiles);
  listFiles->setModel(m_model);
  listFiles->setRootIsDecorated(false);
  listFiles->setItemsExpandable(false);
  // Every row is one line of text; the view need not measure 10^5 of them.
  listFiles->setUniformRowHeights(true);
  layout->addWidget(listFiles, 1);

  auto *bottom = new QHBoxLayout;
  auto *testType = new QGroupBox(QStringLiteral("Type od tests:"), this);
  auto *tl = new QHBoxLayout(testType);
  rbUniaxial = new QRadioButton(QStringLiteral("uniaxial"), testType);
  rbTriaxial = new QRadioButton(QStringLiteral("triaxial"), testType);
  tl->addWidget(rbUniaxial);
  tl->addWidget(rbTriaxial);
  bottom->addWidget(testType);
  bottom->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  layout->addLayout(bottom);

  // Settings ----------------------------------------------------------------------------------
  m_locked = true;
  // Only the texts and the remembered paths are restored here; nothing is listed. As SetDirectory
  // and SetFileName return early for the value they already hold, leaving an edit unchanged lists
  // nothing either, while the Refresh buttons do.
  if (SeismicIni) {
    const auto &s = SeismicIni->SelectForm;
    cbxSubDirectories->setChecked(s.IncludeSubDirectories);
    SetCorrectFilesOnly(s.CorrectFilesOnly);
    edDirectory->setText(s.Directory);
    m_directory = s.Directory;
    edFile->setText(s.FileName);
    m_fileName = s.FileName;
  }
  fillChoices(cmbWaveType, FillWaveTypes(),
              SeismicIni ? SeismicIni->SelectForm.SelectData.WaveType : SCIniNoChoice);
  fillChoices(cmbPolarization, FillPolarizations(),
              SeismicIni ? SeismicIni->SelectForm.SelectData.Polarization : SCIniNoChoice);
  for (const TSCNamedValue &v : FillAnalysisTypes())
    cmbAnalysisType->addItem(v.Text, v.Value);
  SetAnalysisType(SeismicIni ? SeismicIni->SelectForm.Performance.AnalysisType : scaFilter);
  // Called by hand because the combo's signal is not connected until further down.
  AnalysisTypeChanged();
  if (SeismicIni) {
    edTime->SetSafeBaseValue(SeismicIni->SelectForm.Performance.Time);
    edFrequency->SetSafeBaseValue(SeismicIni->SelectForm.Performance.Frequency);
  }
  m_locked = false;
  (UniaxialMode ? rbUniaxial : rbTriaxial)->setChecked(true);

  // Handlers -----------------------------------------------------------------------------------
  auto rowTest = [this] {
    if (!m_locked)
      RunRowTest();
  };
  connect(edDirectory, &QLineEdit::editingFinished, this, [this] {
    if (!m_locked)
      SetDirectory(edDirectory->text());
  });
  connect(edFile, &QLineEdit::editingFinished, this, [this] {
    if (!m_locked)
      SetFileName(edFile->text());
  });
  connect(cmbWaveType, &QComboBox::currentIndexChanged, this, rowTest);
  connect(cmbPolarization, &QComboBox::currentIndexChanged, this, rowTest);
  connect(cmbDirectory, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_locked && m_directoryMode)
      RunRowTest();
  });
  connect(cmbHoles, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_locked && m_directoryMode)
      RunRowTest();
  });
  // Outside directory mode this is ignored, as RefreshDirectory would switch the window back to
  // that mode and replace the single file's list.
  connect(cbxSubDirectories, &QCheckBox::toggled, this, [this] {
    if (!m_locked && m_directoryMode)
      RefreshDirectory();
  });
  connect(cmbFileType, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_locked && m_directoryMode)
      RefreshDirectory();
  });
  // Uses clicked rather than toggled, so SetCorrectFilesOnly can set the box without starting a
  // listing. The files are listed again, not just marked again, because records that failed to
  // load get no row at all while the choice is on.
  connect(cbxCorrect, &QCheckBox::clicked, this, [this](bool on) {
    if (m_locked)
      return;
    // The box sets the choice and lists again, in both modes.
    m_correctFilesOnly = on;
    if (m_directoryMode)
      RefreshDirectory();
    else
      RefreshFileName();
  });
  connect(cmbAnalysisType, &QComboBox::currentIndexChanged, this, [this] { AnalysisTypeChanged(); });
  connect(btnAddFile, &QPushButton::clicked, this, [this] {
    const QStringList files =
        ChooseAddFiles
            ? ChooseAddFiles()
            : QFileDialog::getOpenFileNames(
                  this, QString(), m_directory,
                  QStringLiteral(
                      "Geotech Files (%1);;Gregg Files (%2);;All supported files (%1 %2);;All Files (*)")
                      .arg(CaseBlindPattern(QStringLiteral("aci")), CaseBlindPattern(QStringLiteral("geo"))));
    AddFiles(files);
  });
  connect(btnRefreshDirectory, &QPushButton::clicked, this, [this] { RefreshDirectory(); });
  connect(btnRefreshFileName, &QPushButton::clicked, this, [this] { RefreshFileName(); });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // Rows still being read must take part in the check, so OK blocks until the worker has ended
    // and its rows are in the list.
    FinishListing();
    UniaxialMode = rbUniaxial->isChecked();
    if (CheckSelection())
      accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The worker holds this window's pointer, so it is stopped before anything else. The choices are
// stored whichever way the window was closed, which needs SeismicIni to be still alive: the
// program's end destroys the windows before the settings.
TfrmSelect::~TfrmSelect()
{
  CancelListing();
  if (!SeismicIni)
    return;
  auto &s = SeismicIni->SelectForm;
  s.IncludeSubDirectories = cbxSubDirectories->isChecked();
  s.CorrectFilesOnly = m_correctFilesOnly;
  s.Directory = edDirectory->text();
  s.FileName = edFile->text();
  s.SelectData.WaveType = chosen(cmbWaveType);
  s.SelectData.Polarization = chosen(cmbPolarization);
  s.Performance.AnalysisType = AnalysisType();
  // NaN stands for an empty edit, so that no limit given differs from a limit of zero.
  s.Performance.Time = edTime->text().trimmed().isEmpty() ? NAN : edTime->BaseValue();
  s.Performance.Frequency = edFrequency->text().trimmed().isEmpty() ? NAN : edFrequency->BaseValue();
}

void TfrmSelect::SetCorrectFilesOnly(bool value)
{
  m_correctFilesOnly = value;
  cbxCorrect->setChecked(value);
}

// Falls back to scaFilter when the combo has no current entry, which also happens after
// SetAnalysisType got a value the list does not hold.
TSCAnalysisType TfrmSelect::AnalysisType() const
{
  const int type = ChosenAnalysisType();
  return type < 0 ? scaFilter : TSCAnalysisType(type);
}

void TfrmSelect::SetAnalysisType(TSCAnalysisType value)
{
  cmbAnalysisType->setCurrentIndex(cmbAnalysisType->findData(int(value)));
}

int TfrmSelect::ChosenAnalysisType() const
{
  return cmbAnalysisType->currentIndex() < 0 ? -1 : cmbAnalysisType->currentData().toInt();
}

// The full analysis uses both limits, the FFT neither, and the others only the time. A disabled
// edit keeps its value, and the value is still stored in the settings.
void TfrmSelect::AnalysisTypeChanged()
{
  edFrequency->setEnabled(AnalysisType() == scaFull);
  edTime->setEnabled(AnalysisType() != scaFFT);
}

double TfrmSelect::TimeValue() const
{
  return edTime->text().trimmed().isEmpty() ? NAN : edTime->BaseValue();
}

double TfrmSelect::FrequencyValue() const
{
  return edFrequency->text().trimmed().isEmpty() ? NAN : edFrequency->BaseValue();
}

// Listing ------------------------------------------------------------------------------------------

void TfrmSelect::ClearList()
{
  // The order matters: the worker is stopped first so that it cannot deliver into the new list,
  // and the rows go before the headers they point to.
  CancelListing();
  m_model->Clear();
  m_headers.clear();
}

// The worker looks at Cancel between records, so the join waits at most for the file to be read
// and split or for one record to load. What it has read so far is thrown away.
void TfrmSelect::CancelListing()
{
  if (!m_listing)
    return;
  m_listing->Cancel = true;
  m_listing->Thread.join();
  m_listing.reset();
}

// Runs in the window's thread through a queued call. If listing 3 was cancelled and its call
// arrives while listing 4 runs, the ids differ and nothing happens; without the test FinishListing
// would block the window until listing 4 ended.
void TfrmSelect::ListingDone(int id)
{
  // A listing cancelled or finished by OK has gone already.
  if (m_listing && m_listing->Id == id)
    FinishListing();
}

void TfrmSelect::FinishListing()
{
  if (!m_listing)
    return;
  // After the join the worker's lists can be read without a lock. Called from ListingDone the wait
  // is short, as the worker has only its last steps left; called from OK it can last for the whole
  // file.
  m_listing->Thread.join();
  const std::unique_ptr<GruListing> done = std::move(m_listing);
  const int group = GroupFor(done->File);
  // Taken now and not when the reading began, so choices changed in the meantime count.
  const RowFilter filter = CurrentFilter();
  std::vector<TSelectListModel::Row> rows;
  rows.reserve(done->Headers.size());
  for (std::size_t i = 0; i < done->Headers.size(); ++i) {
    TSCDataHeader *header = done->Headers[i].get();
    const std::int32_t r = done->Results[i];
    // Moving the pointer leaves the header at its address, so the row made below can keep it.
    // Headers of failed records are kept as well, even when they get no row.
    m_headers.push_back(std::move(done->Headers[i]));
    if (r < 0 && m_correctFilesOnly)
      continue;
    const bool used = filter.Used(*header, r);
    rows.push_back({header, r, used, used});
  }
  // One insertion for the whole file: the view is told once, not per record.
  m_model->AddRows(group, std::move(rows));
}

// Switches to directory mode and lists the folder anew. An empty path or the one already held does
// nothing; RefreshDirectory gets round the second test by clearing m_directory first.
void TfrmSelect::SetDirectory(const QString &value)
{
  if (value.isEmpty() || value == m_directory)
    return;
  // Emptying and refilling the combos below changes their current entries; the lock keeps those
  // signals from running the row test on a half-built list.
  m_locked = true;
  m_directoryMode = true;
  btnAddFile->setEnabled(true);
  m_directory = value;
  if (edDirectory->text() != value)
    edDirectory->setText(value);
  const bool recursive = cbxSubDirectories->isChecked();
  QStringList files;
  const int type = cmbFileType->currentIndex();
  // Entry 0, or no entry at all, looks for both kinds; 1 takes .aci only and 2 .geo only.
  if (type <= 0 || type == 1)
    files += FindFiles(value, QStringLiteral(".aci"), recursive);
  if (type <= 0 || type == 2)
    files += FindFiles(value, QStringLiteral(".geo"), recursive);
  cmbDirectory->clear();
  cmbDirectory->addItem(QStringLiteral("..."));
  cmbHoles->clear();
  cmbHoles->addItem(QStringLiteral("..."));
  ClearList();
  // The two searches were appended one after the other; sorting brings the files of one folder
  // together whatever their extension.
  files.sort();
  for (const QString &file : files)
    if (hasExtension(file, "aci") || hasExtension(file, "geo"))
      AddFile(file);
  m_locked = false;
}

// Switches to single-file mode. The old list goes even when the new file does not exist, in which
// case the method ends with an empty list and keeps the earlier m_fileName.
void TfrmSelect::SetFileName(const QString &value)
{
  if (value == m_fileName)
    return;
  m_locked = true;
  m_directoryMode = false;
  btnAddFile->setEnabled(false);
  ClearList();
  cmbDirectory->clear();
  cmbHoles->clear();
  if (!QFileInfo::exists(value)) {
    m_locked = false;
    return;
  }
  m_fileName = value;
  if (edFile->text() != value)
    edFile->setText(value);
  if (hasExtension(value, "aci") || hasExtension(value, "geo"))
    AddFile(value);
  else if (hasExtension(value, "gru")) {
    // Shows the caption with a count of 0 at once; FinishListing finds this group by its name and
    // fills it.
    AddGroup(value);
    auto job = std::make_unique<GruListing>();
    job->Id = ++m_listingId;
    job->File = value;
    // The worker gets the plain pointer because the owning one moves into m_listing below; the
    // move does not change the object's address.
    GruListing *j = job.get();
    j->Thread = std::thread([this, j] {
      QStringList lines;
      if (ReadRecordFileLines(j->File, lines) == 0) {
        TSCGRGUSections sections;
        ParseGRUSections(lines, sections);
        for (const TSCGRGUSection &section : sections)
          for (int channel : section.ChannelNumbers) {
            if (j->Cancel)
              return;
            auto header = std::make_unique<TSCDataHeader>();
            j->Results.push_back(header->LoadFile(QStringLiteral("%1|%2|%3|%4")
                                                      .arg(j->File)
                                                      .arg(section.StartLine)
                                                      .arg(section.EndLine)
                                                      .arg(channel),
                                                  &lines));
            j->Headers.push_back(std::move(header));
          }
      }
      // Queued to the window: dropped with it should it go first (it joins this thread before).
      QMetaObject::invokeMethod(this, [this, id = j->Id] { ListingDone(id); }, Qt::QueuedConnection);
    });
    // Can safely follow the start of the thread: the closing call is queued to the window's own
    // thread and cannot run before this method has returned.
    m_listing = std::move(job);
  }
  m_locked = false;
}

void TfrmSelect::RefreshDirectory()
{
  m_directory.clear();
  SetDirectory(edDirectory->text());
}

void TfrmSelect::RefreshFileName()
{
  m_fileName.clear();
  SetFileName(edFile->text());
}

void TfrmSelect::AddFiles(const QStringList &files)
{
  if (!m_directoryMode)
    return;
  for (const QString &file : files)
    if (hasExtension(file, "aci") || hasExtension(file, "geo"))
      AddFile(file);
}

// Folder names are compared without letter case, so files of one folder share a group however its
// path was typed.
int TfrmSelect::GroupFor(const QString &folder)
{
  for (std::size_t g = 0; g < m_model->Groups.size(); ++g)
    if (m_model->Groups[g].Name.compare(folder, Qt::CaseInsensitive) == 0)
      return int(g);
  return AddGroup(folder);
}

// The caption spans all columns and the group is expanded here, because the list lets the user
// neither open nor close groups.
int TfrmSelect::AddGroup(const QString &name)
{
  const int g = m_model->AddGroup(name);
  listFiles->setFirstColumnSpanned(g, {}, true);
  listFiles->expand(m_model->index(g, 0));
  return g;
}

void TfrmSelect::AddUnique(QComboBox *combo, const QString &text)
{
  // Starts at 1 to pass over the "..." entry, which stands for any.
  for (int i = 1; i < combo->count(); ++i)
    if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
      return;
  combo->addItem(text);
}

// Loads one header and gives it a row under its folder's group. A file that fails is left out when
// only correct files are wanted; otherwise it shows with its error code, and its folder is offered
// in the combo but no hole.
void TfrmSelect::AddFile(const QString &fileName)
{
  auto header = std::make_unique<TSCDataHeader>();
  const std::int32_t r = header->LoadFile(fileName, nullptr);
  if (r < 0 && m_correctFilesOnly)
    return;
  const QString folder = QFileInfo(fileName).absolutePath();
  const int group = GroupFor(folder);
  const bool used = CurrentFilter().Used(*header, r);
  m_model->AddRows(group, {{header.get(), r, used, used}});
  // Single-file mode empties both combos without putting the first entry back, so it is added here
  // before any name.
  if (cmbHoles->count() == 0)
    cmbHoles->addItem(QStringLiteral("..."));
  if (cmbDirectory->count() == 0)
    cmbDirectory->addItem(QStringLiteral("..."));
  if (r >= 0)
    AddUnique(cmbHoles, header->HoleName());
  AddUnique(cmbDirectory, folder);
  // The row already points to this header; handing over ownership does not move the object, and it
  // now lives until ClearList.
  m_headers.push_back(std::move(header));
}

TfrmSelect::RowFilter TfrmSelect::CurrentFilter() const
{
  return {m_directoryMode, cmbHoles->currentIndex() > 0 ? cmbHoles->currentText() : QString(),
          chosen(cmbWaveType), chosen(cmbPolarization), m_correctFilesOnly};
}

// Sets both marks of every row from the current choices, so ticks made by hand are replaced by the
// test's answer.
void TfrmSelect::RunRowTest()
{
  const RowFilter filter = CurrentFilter();
  for (TSelectListModel::Group &group : m_model->Groups)
    for (TSelectListModel::Row &row : group.Rows)
      row.Checked = row.Used = filter.Used(*row.Header, row.Result);
  m_model->RowsChanged();
  listFiles->setFocus();
}

int TfrmSelect::GroupCount() const
{
  return int(m_model->Groups.size());
}

int TfrmSelect::RowCount(int group) const
{
  return int(m_model->Groups[std::size_t(group)].Rows.size());
}

QStringList TfrmSelect::RowTexts(int group, int row) const
{
  // The numbers are not checked here; they must lie below GroupCount and RowCount.
  const TSelectListModel::Row &r = m_model->Groups[std::size_t(group)].Rows[std::size_t(row)];
  QStringList texts;
  for (int c = 0; c < 6; ++c)
    texts << TSelectListModel::Text(r, c);
  // The box is what the user ticks; its state is the row's first text.
  texts[0] = r.Checked ? QStringLiteral("1") : QStringLiteral("0");
  return texts;
}

// Confirmation ---------------------------------------------------------------------------------------

bool TfrmSelect::CheckSelection()
{
  // Starts empty on each try, so an earlier OK that was turned down leaves nothing behind.
  m_result.clear();
  QList<const TSCDataHeader *> chosenHeaders;
  bool anyGeo = false;
  // The records of a .gru file share its name: the name is looked at once, not per record.
  QString lastFile;
  for (const TSelectListModel::Group &group : m_model->Groups)
    for (const TSelectListModel::Row &row : group.Rows) {
      TSCDataHeader *header = row.Header;
      if (!anyGeo && (lastFile.isNull() || header->FileName() != lastFile)) {
        lastFile = header->FileName();
        anyGeo = hasExtension(lastFile, "geo");
      }
      if (!row.Checked)
        continue;
      m_result.append({header->LoadString.isEmpty() ? header->FileName() : header->LoadString, header});
      chosenHeaders << header;
    }
  if (m_result.isEmpty()) {
    QApplication::beep();
    ui::showError(QStringLiteral("No selected correct data"));
    return false;
  }
  const QString warning =
      SelectionWarning(chosenHeaders, AnalysisType(), dmGlobals ? dmGlobals->CPUCount : 1);
  if (!warning.isEmpty()) {
    QApplication::beep();
    // Only Yes goes on. Cancel is the default button, so a hasty Enter returns to the selection.
    if (ui::ask(warning + QStringLiteral("\r\n\r\nContinue anyway?"), ui::Yes | ui::No | ui::Cancel,
                ui::MessageKind::Warning, ui::Cancel) != ui::Yes)
      return false;
  }
  if (anyGeo) {
    if (ShowHitOffsets)
      ShowHitOffsets(GEOOffsetX, GEOOffsetY);
    else
      ShowHitOffsetsDialog(this, GEOOffsetX, GEOOffsetY);
  }
  return true;
}

// x and y are both the starting values and the result. An edit left empty keeps the caller's
// value.
void ShowHitOffsetsDialog(QWidget *parent, double &x, double &y)
{
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Specify Hit Offsets"));
  dialog.setObjectName(QStringLiteral("frmXY"));
  auto *layout = new QGridLayout(&dialog);
  auto *edX = new TPelorUnitEdit(&dialog);
  auto *edY = new TPelorUnitEdit(&dialog);
  auto *lblX = new QLabel(&dialog);
  auto *lblY = new QLabel(&dialog);
  int row = 0;
  for (auto [edit, label, caption, value] :
       {std::tuple{edX, lblX, "X Offset", x}, std::tuple{edY, lblY, "Y Offset", y}}) {
    if (dmGlobals)
      edit->SetUnits(&dmGlobals->unitsDistance);
    edit->SetUnitValueStyle(uvsMain);
    edit->SetLabel(label, QString::fromLatin1(caption));
    edit->SetPrecision(14);
    edit->SetBaseIncrement(1);
    edit->SetSafeBaseValue(value);
    layout->addWidget(label, row, 0);
    // The row advances only after label and edit have both used it, so the edits take rows 0 and 1
    // and the button lands in row 2.
    layout->addWidget(edit, row++, 1);
  }
  auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(ok, row, 1);
  dialog.exec();
  if (!edX->text().trimmed().isEmpty())
    x = edX->BaseValue();
  if (!edY->text().trimmed().isEmpty())
    y = edY->BaseValue();
}
