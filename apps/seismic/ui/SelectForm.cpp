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
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{
constexpr int kHeaderRole = Qt::UserRole + 1;
constexpr int kResultRole = Qt::UserRole + 2;

bool hasExtension(const QString &file, const char *ext)
{
  return QFileInfo(file).suffix().compare(QLatin1String(ext), Qt::CaseInsensitive) == 0;
}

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

  listFiles = new QTreeWidget(this);
  listFiles->setObjectName(QStringLiteral("listFiles"));
  listFiles->setHeaderLabels({QStringLiteral("Used"), QStringLiteral("Hole Name"),
                              QStringLiteral("Depth [m]"), QStringLiteral("Wave Type"),
                              QStringLiteral("Polarization"), QStringLiteral("File Name")});
  listFiles->setRootIsDecorated(false);
  listFiles->setItemsExpandable(false);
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
  connect(cbxSubDirectories, &QCheckBox::toggled, this, [this] {
    if (!m_locked && m_directoryMode)
      RefreshDirectory();
  });
  connect(cmbFileType, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_locked && m_directoryMode)
      RefreshDirectory();
  });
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
    UniaxialMode = rbUniaxial->isChecked();
    if (CheckSelection())
      accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSelect::~TfrmSelect()
{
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
  s.Performance.Time = edTime->text().trimmed().isEmpty() ? NAN : edTime->BaseValue();
  s.Performance.Frequency = edFrequency->text().trimmed().isEmpty() ? NAN : edFrequency->BaseValue();
}

void TfrmSelect::SetCorrectFilesOnly(bool value)
{
  m_correctFilesOnly = value;
  cbxCorrect->setChecked(value);
}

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
  listFiles->clear();
  m_groups.clear();
  m_headers.clear();
}

void TfrmSelect::SetDirectory(const QString &value)
{
  if (value.isEmpty() || value == m_directory)
    return;
  m_locked = true;
  m_directoryMode = true;
  btnAddFile->setEnabled(true);
  m_directory = value;
  if (edDirectory->text() != value)
    edDirectory->setText(value);
  const bool recursive = cbxSubDirectories->isChecked();
  QStringList files;
  const int type = cmbFileType->currentIndex();
  if (type <= 0 || type == 1)
    files += FindFiles(value, QStringLiteral(".aci"), recursive);
  if (type <= 0 || type == 2)
    files += FindFiles(value, QStringLiteral(".geo"), recursive);
  cmbDirectory->clear();
  cmbDirectory->addItem(QStringLiteral("..."));
  cmbHoles->clear();
  cmbHoles->addItem(QStringLiteral("..."));
  ClearList();
  files.sort();
  for (const QString &file : files)
    if (hasExtension(file, "aci") || hasExtension(file, "geo"))
      AddFile(file);
  m_locked = false;
}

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
    auto *group = new QTreeWidgetItem(listFiles);
    group->setFirstColumnSpanned(true);
    group->setData(0, kHeaderRole, value);
    m_groups.push_back({value, group});
    QStringList lines;
    if (ReadRecordFileLines(value, lines) == 0) {
      TSCGRGUSections sections;
      ParseGRUSections(lines, sections);
      for (const TSCGRGUSection &section : sections)
        for (int channel : section.ChannelNumbers) {
          auto header = std::make_unique<TSCDataHeader>();
          const std::int32_t r = header->LoadFile(QStringLiteral("%1|%2|%3|%4")
                                                      .arg(value)
                                                      .arg(section.StartLine)
                                                      .arg(section.EndLine)
                                                      .arg(channel),
                                                  &lines);
          AddRow(group, header.get(), r);
          m_headers.push_back(std::move(header));
        }
    }
    UpdateGroupCaption(group);
    group->setExpanded(true);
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

QTreeWidgetItem *TfrmSelect::GroupFor(const QString &folder)
{
  for (const Group &g : m_groups)
    if (g.Name.compare(folder, Qt::CaseInsensitive) == 0)
      return g.Item;
  auto *item = new QTreeWidgetItem(listFiles);
  item->setFirstColumnSpanned(true);
  m_groups.push_back({folder, item});
  item->setExpanded(true);
  return item;
}

void TfrmSelect::AddUnique(QComboBox *combo, const QString &text)
{
  for (int i = 1; i < combo->count(); ++i)
    if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
      return;
  combo->addItem(text);
}

void TfrmSelect::AddFile(const QString &fileName)
{
  auto header = std::make_unique<TSCDataHeader>();
  const std::int32_t r = header->LoadFile(fileName, nullptr);
  if (r < 0 && m_correctFilesOnly)
    return;
  const QString folder = QFileInfo(fileName).absolutePath();
  QTreeWidgetItem *group = GroupFor(folder);
  AddRow(group, header.get(), r);
  UpdateGroupCaption(group);
  group->setExpanded(true);
  if (cmbHoles->count() == 0)
    cmbHoles->addItem(QStringLiteral("..."));
  if (cmbDirectory->count() == 0)
    cmbDirectory->addItem(QStringLiteral("..."));
  if (r >= 0)
    AddUnique(cmbHoles, header->HoleName());
  AddUnique(cmbDirectory, folder);
  m_headers.push_back(std::move(header));
}

void TfrmSelect::UpdateGroupCaption(QTreeWidgetItem *group)
{
  QString name;
  for (const Group &g : m_groups)
    if (g.Item == group)
      name = g.Name;
  group->setText(0, QStringLiteral("%1 (%2)").arg(name).arg(group->childCount()));
}

void TfrmSelect::AddRow(QTreeWidgetItem *group, TSCDataHeader *header, std::int32_t result)
{
  if (result < 0 && m_correctFilesOnly)
    return;
  auto *row = new QTreeWidgetItem(group);
  row->setData(0, kHeaderRole, QVariant::fromValue(static_cast<void *>(header)));
  row->setData(0, kResultRole, result);
  const QString file = header->FileName().isEmpty() ? header->LoadString : header->FileName();
  const QString withResult =
      QStringLiteral("%1 ($%2)").arg(file).arg(quint32(result), 8, 16, QLatin1Char('0')).toUpper();
  // Only the hexadecimal digits are upper case; the name keeps its own letters.
  const QString fileText = result == 0 ? file : file + withResult.mid(file.size());
  if (result < 0) {
    row->setText(0, QStringLiteral("0"));
    row->setText(5, fileText);
  } else {
    row->setText(0, RowTest(*header, result));
    row->setText(1, header->HoleName());
    row->setText(2, SelectDepthText(header->Depth()));
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    row->setText(3, WaveTypeToStr(header->WaveType()));
    row->setText(4, PolarizationToStr(header->Polarization()));
    row->setText(5, fileText);
  }
  row->setCheckState(0, row->text(0) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
}

QString TfrmSelect::RowTest(const TSCDataHeader &header, std::int32_t result) const
{
  auto fail = QStringLiteral("0");
  if (m_directoryMode && cmbHoles->currentIndex() > 0 && header.HoleName() != cmbHoles->currentText())
    return fail;
  const int wave = chosen(cmbWaveType);
  if (wave >= 0 && header.WaveType() != wave)
    return fail;
  const int polarization = chosen(cmbPolarization);
  if (polarization >= 0) {
    const bool leftRight = polarization == scpLeft || polarization == scpRight;
    if (!(header.WaveType() == scwtP && leftRight) && header.Polarization() != polarization)
      return fail;
  }
  if (m_correctFilesOnly && (std::isnan(header.Depth()) || result < 0))
    return fail;
  return QStringLiteral("1");
}

void TfrmSelect::RunRowTest()
{
  listFiles->setUpdatesEnabled(false);
  for (int g = 0; g < listFiles->topLevelItemCount(); ++g) {
    QTreeWidgetItem *group = listFiles->topLevelItem(g);
    for (int r = 0; r < group->childCount(); ++r) {
      QTreeWidgetItem *row = group->child(r);
      auto *header = static_cast<TSCDataHeader *>(row->data(0, kHeaderRole).value<void *>());
      const std::int32_t result = row->data(0, kResultRole).toInt();
      const QString used = result < 0 ? QStringLiteral("0") : RowTest(*header, result);
      row->setText(0, used);
      row->setCheckState(0, used == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
    }
  }
  listFiles->setUpdatesEnabled(true);
  listFiles->setFocus();
}

int TfrmSelect::GroupCount() const
{
  return listFiles->topLevelItemCount();
}

int TfrmSelect::RowCount(int group) const
{
  return listFiles->topLevelItem(group)->childCount();
}

QStringList TfrmSelect::RowTexts(int group, int row) const
{
  QStringList texts;
  QTreeWidgetItem *item = listFiles->topLevelItem(group)->child(row);
  for (int c = 0; c < 6; ++c)
    texts << item->text(c);
  // The box is what the user ticks; its state is the row's first text.
  texts[0] = item->checkState(0) == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
  return texts;
}

// Confirmation ---------------------------------------------------------------------------------------

bool TfrmSelect::CheckSelection()
{
  m_result.clear();
  QList<const TSCDataHeader *> chosenHeaders;
  bool anyGeo = false;
  for (int g = 0; g < listFiles->topLevelItemCount(); ++g) {
    QTreeWidgetItem *group = listFiles->topLevelItem(g);
    for (int r = 0; r < group->childCount(); ++r) {
      QTreeWidgetItem *row = group->child(r);
      auto *header = static_cast<TSCDataHeader *>(row->data(0, kHeaderRole).value<void *>());
      anyGeo = anyGeo || hasExtension(header->FileName(), "geo");
      if (row->checkState(0) != Qt::Checked)
        continue;
      m_result.append({header->LoadString.isEmpty() ? header->FileName() : header->LoadString, header});
      chosenHeaders << header;
    }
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
