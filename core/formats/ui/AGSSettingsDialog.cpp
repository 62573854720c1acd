/*
 * Fills two tables with copies of the AGS tables, lets the user edit them and writes them back on
 * OK. The constructor copies the two global tables, builds the widgets, calls FillSettings and
 * then listens to the classification list. The soil table shows one classification at a time, so
 * its rows are stored into m_codes when another classification is chosen and again on OK.
 * ASelectedClass and m_shownIndex remember whose rows the table holds. The globals AGS31Columns
 * and AGSSoilCodes change after the soil rows and the channel rows have both been accepted.
 */
#include "AGSSettingsDialog.h"

#include "AGSSettingsEdit.h"
#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "Classification.h"
#include "FormControls.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmAGSSettings::TfrmAGSSettings(QWidget *parent)
    : QDialog(parent), m_columns(AGS31Columns), m_codes(AGSSoilCodes)
{
  setObjectName(QStringLiteral("frmAGSSettings"));
  setWindowTitle(QStringLiteral("AGS import/export settings"));
  auto *layout = new QVBoxLayout(this);
  auto *pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("PageControl1"));
  grChannels = new QTableWidget(0, 3, pages);
  grChannels->setObjectName(QStringLiteral("grChannels"));
  grChannels->setHorizontalHeaderLabels(
      {QStringLiteral("Channel name:"), QStringLiteral("Column name"), QStringLiteral("Export")});
  grChannels->verticalHeader()->hide();
  pages->addTab(grChannels, QStringLiteral("Channels settings"));
  auto *classPage = new QWidget(pages);
  auto *classLayout = new QVBoxLayout(classPage);
  auto *row = new QFormLayout;
  cbClassification = new QComboBox(classPage);
  cbClassification->setObjectName(QStringLiteral("cbClassification"));
  row->addRow(QStringLiteral("Classification:"), cbClassification);
  classLayout->addLayout(row);
  grSoils = new QTableWidget(0, 3, classPage);
  grSoils->setObjectName(QStringLiteral("grSoils"));
  grSoils->setHorizontalHeaderLabels(
      {QStringLiteral("Soil name:"), QStringLiteral("\"GEOL\" code"), QStringLiteral("\"LEG\" code")});
  grSoils->verticalHeader()->hide();
  classLayout->addWidget(grSoils);
  pages->addTab(classPage, QStringLiteral("Classification settings"));
  layout->addWidget(pages);
  layout->addWidget(OkCancelButtons(this, [this] { btnOKClick(); }));
  FillSettings();
  // Connected after FillSettings, which shows the first classification with a direct call.
  connect(cbClassification, &QComboBox::currentIndexChanged, this,
          [this](int index) { cbClassificationChange(index); });
  resize(640, 520);
}

// Channel 0 is the depth and is not looked up; other numbers are searched in the configuration.
// Without a configuration or a definition the name is empty.
QString TfrmAGSSettings::channelName(int channel) const
{
  if (channel == 0)
    return QStringLiteral("Depth");
  const TCPTChannelSettings *definition =
      GlobalCFG ? GlobalCFG->ChannelsSettings.GetByNumber(channel) : nullptr;
  return definition ? definition->Name : QString();
}

void TfrmAGSSettings::FillSettings()
{
  {
    // Filling the list moves its index from -1 to 0 and would call the change handler while names
    // and m_classifications do not match yet.
    const QSignalBlocker blocker(cbClassification);
    cbClassification->clear();
    m_classifications.clear();
    if (ListaKlasyfikacji) {
      QStringList names;
      // One call fills both lists, and the position in the combo box later serves as the index
      // into m_classifications.
      ListaKlasyfikacji->PodajListeNazw(names, &m_classifications);
      cbClassification->addItems(names);
    }
  }
  if (cbClassification->count() > 0) {
    // The handler is called by hand, because setCurrentIndex emits nothing when the index is 0
    // already, as it is after addItems.
    const QSignalBlocker blocker(cbClassification);
    cbClassification->setCurrentIndex(0);
    cbClassificationChange(0);
  }
  grChannels->setRowCount(AGSChannelCount);
  const QBrush fixed = QApplication::palette().brush(QPalette::Button);
  for (int channel = 0; channel < AGSChannelCount; ++channel) {
    // Row number, channel number and index into m_columns are the same value; btnOKClick relies on
    // this when it reads the rows back.
    const TAGSConversionColumn &entry = m_columns[size_t(channel)];
    auto *name = new QTableWidgetItem(channelName(channel));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto *column = new QTableWidgetItem(entry.ColumnName);
    auto *exported = new QTableWidgetItem;
    exported->setCheckState(entry.ExportChannel ? Qt::Checked : Qt::Unchecked);
    // A built-in column keeps its name and export flag: its cells lack the editable and checkable
    // flags and take the button colour to show it.
    if (entry.BuiltIn) {
      column->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      exported->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      for (QTableWidgetItem *item : {name, column, exported})
        item->setBackground(fixed);
    } else {
      column->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
      exported->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    }
    grChannels->setItem(channel, 0, name);
    grChannels->setItem(channel, 1, column);
    grChannels->setItem(channel, 2, exported);
  }
}

// Reads the soil table into rows and passes them with m_codes to SaveAGSSoilRows, under the number
// and name of ASelectedClass. With no classification shown there is nothing to store, which counts
// as success. A refusal is shown here, and false tells the caller to stay where it is.
bool TfrmAGSSettings::SaveClassificationSettings()
{
  if (!ASelectedClass)
    return true;
  std::vector<TAGSSoilRow> rows;
  for (int r = 0; r < grSoils->rowCount(); ++r) {
    const auto text = [this, r](int c) {
      return grSoils->item(r, c) ? grSoils->item(r, c)->text() : QString();
    };
    rows.push_back({text(0), text(1), text(2)});
  }
  QString message;
  if (!SaveAGSSoilRows(m_codes, ASelectedClass->Number(), ASelectedClass->ClassificationName(), rows,
                       message)) {
    ui::showError(message);
    return false;
  }
  return true;
}

void TfrmAGSSettings::cbClassificationChange(int index)
{
  // The table still holds the rows of the classification shown before, so they are stored before
  // it is emptied. On the first call ASelectedClass is null and this step is skipped.
  if (ASelectedClass && !SaveClassificationSettings()) {
    ui::showError(QStringLiteral("Error saving settings for classification %1")
                      .arg(ASelectedClass->ClassificationName()));
    // Puts the list back on the classification whose rows are still in the table. Without the
    // blocker this would call the handler again and repeat the refused save.
    const QSignalBlocker blocker(cbClassification);
    cbClassification->setCurrentIndex(m_shownIndex);
    return;
  }
  grSoils->setRowCount(0);
  // An index of -1, which an empty list has, gives no method, and then no entry is found below.
  TClassification *method =
      index >= 0 && index < int(m_classifications.size()) ? m_classifications[size_t(index)] : nullptr;
  const TAGSSoilCodes *entry = nullptr;
  for (const TAGSSoilCodes &c : m_codes)
    if (method && c.AClassID == method->Number())
      entry = &c;
  if (!entry)
    return;
  grSoils->setRowCount(int(entry->ASoilCodes.size()));
  for (int r = 0; r < int(entry->ASoilCodes.size()); ++r) {
    // The codes decide the number of rows and the soils are matched by position: with 12 codes and
    // 10 soils the last two rows get an empty name.
    const TClassificationSoil *soil = r < method->SoilCount() ? method->Soils().Get(r) : nullptr;
    auto *name = new QTableWidgetItem(soil ? soil->Name : QString());
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grSoils->setItem(r, 0, name);
    grSoils->setItem(r, 1, new QTableWidgetItem(entry->ASoilCodes[size_t(r)].AAGSGEOLCode));
    grSoils->setItem(r, 2, new QTableWidgetItem(entry->ASoilCodes[size_t(r)].AAGSLEGCode));
  }
  ASelectedClass = method;
  m_shownIndex = index;
}

void TfrmAGSSettings::btnOKClick()
{
  // The soil rows on screen are not in m_codes yet, since they are otherwise stored on a change of
  // classification.
  if (ASelectedClass && !SaveClassificationSettings()) {
    ui::showError(QStringLiteral("Error saving settings for classification %1")
                      .arg(ASelectedClass->ClassificationName()));
    return;
  }
  std::vector<TAGSChannelRow> rows(AGSChannelCount);
  for (int channel = 0; channel < AGSChannelCount; ++channel)
    rows[size_t(channel)] = {grChannels->item(channel, 1)->text(),
                             grChannels->item(channel, 2)->checkState() == Qt::Checked};
  // A working copy, so that a refused save leaves m_columns as it was for the next try.
  TAGSConversionTable columns = m_columns;
  QString message;
  if (!SaveAGSChannelRows(
          columns, rows, [this](int channel) { return channelName(channel); }, message)) {
    ui::showError(message);
    ui::showError(QStringLiteral("Error during saving channels settings"));
    return;
  }
  AGS31Columns = columns;
  AGSSoilCodes = m_codes;
  accept();
}

bool ShowAGSSettings(QWidget *parent)
{
  TfrmAGSSettings dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}
