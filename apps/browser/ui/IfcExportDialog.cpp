/*
 * Lets the user pick, per test, the soil column to export, and passes the choices to
 * ExportTestsToIfc. SetTestList has to run before an export: it fills the table so that row
 * numbers equal indexes in FTestList, and both the export loop and the project header combo look
 * tests up by that number. The layer settings live in Options, edited by a nested dialog that
 * changes them on OK alone. Tests are borrowed pointers and must outlive the dialog.
 */
#include "IfcExportDialog.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "FileWorksDialogs.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Table columns from left to right. The order has to match the header labels set in the
// TfrmTestIFCExport constructor, and ColInfo, being last, is the one that stretches.
enum { ColTest, ColName, ColClassification, ColInfo };

// The channel definitions of the program-wide record context, or null when there is no context;
// the settings dialog then shows an empty channel list.
const TCPTChannelList *programChannels()
{
  const TTestRecordContext *context = GlobalTestRecordContext();
  return context ? context->ChannelsSettings : nullptr;
}

} // namespace

// Shows the given options without changing them. Each entry carries its identity as item data (the
// method's enum value, the channel's number), so Options() can read the choices back without
// relying on positions or captions.
TfrmIFCExportCharacteristicValues::TfrmIFCExportCharacteristicValues(const TTestIfcOptions &aOptions,
                                                                     QWidget *aParent)
    : QDialog(aParent)
{
  setWindowTitle(QStringLiteral("Export layer values"));
  cbMethod = new QComboBox(this);
  for (const TIfcMethodEntry &entry : IfcCharacteristicMethods()) {
    cbMethod->addItem(QString::fromUtf8(entry.Name), int(entry.Method));
    // The entry was just added, so its index is count() - 1. If no entry matches, the combo stays
    // on the first one.
    if (entry.Method == aOptions.Method)
      cbMethod->setCurrentIndex(cbMethod->count() - 1);
  }
  cbSkipEmpty = new QCheckBox(QStringLiteral("Skip empty values"), this);
  // The box asks the opposite of the stored flag: ticked means ExportNaNValues is false. Options()
  // inverts it again.
  cbSkipEmpty->setChecked(!aOptions.ExportNaNValues);
  clbChannels = new QListWidget(this);
  if (const TCPTChannelList *channels = programChannels())
    for (int i = 0; i < channels->Count(); ++i) {
      const TCPTChannelSettings *channel = channels->Get(i);
      // Skipping entries makes list rows differ from channel indexes: if channel 0 is skipped, row
      // 0 shows channel 1. That is why the number is stored with the item below.
      if (!channel || !channel->Defined || channel->Number < 1)
        continue;
      auto *item = new QListWidgetItem(channel->GetDisplayString(cdName, udShort, false), clbChannels);
      item->setData(Qt::UserRole, channel->Number);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      const bool chosen = std::find(aOptions.Channels.begin(), aOptions.Channels.end(), channel->Number) !=
                          aOptions.Channels.end();
      item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Select characteristic method calculation:"), this));
  layout->addWidget(cbMethod);
  layout->addWidget(cbSkipEmpty);
  layout->addWidget(new QLabel(QStringLiteral("Select channels:"), this));
  layout->addWidget(clbChannels, 1);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Starts from default options, and Channels comes out in list order. A channel number that was
// chosen before but has no row in the list is therefore dropped.
TTestIfcOptions TfrmIFCExportCharacteristicValues::Options() const
{
  TTestIfcOptions options;
  for (int i = 0; i < clbChannels->count(); ++i)
    if (clbChannels->item(i)->checkState() == Qt::Checked)
      options.Channels.push_back(clbChannels->item(i)->data(Qt::UserRole).toInt());
  options.Method = TMeanCalculationMethod(cbMethod->currentData().toInt());
  options.ExportNaNValues = !cbSkipEmpty->isChecked();
  return options;
}

// On Cancel aOptions is left exactly as it was, since the dialog works on its own controls and the
// result is copied after OK.
bool ShowLayerValuesSettings(TTestIfcOptions &aOptions, QWidget *aParent)
{
  TfrmIFCExportCharacteristicValues dialog(aOptions, aParent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  aOptions = dialog.Options();
  return true;
}

// Builds an empty table; the rows come with SetTestList. The save dialog is created once as a
// child and reused for each export from this window.
TfrmTestIFCExport::TfrmTestIFCExport(QWidget *aParent) : QDialog(aParent)
{
  setWindowTitle(QStringLiteral("Export to IFC"));
  grTests = new QTableWidget(0, 4, this);
  grTests->setHorizontalHeaderLabels({QString(), QStringLiteral("Test name"),
                                      QStringLiteral("Classification"), QStringLiteral("Additional info")});
  grTests->setColumnWidth(ColTest, 16);
  grTests->horizontalHeader()->setStretchLastSection(true);
  cbProjectHeaderSource = new QComboBox(this);
  btnSettings = new QPushButton(QStringLiteral("Export layer characteristic values settings"), this);
  btnExport = new QPushButton(QStringLiteral("Export"), this);
  btnExport->setDefault(true);
  btnClose = new QPushButton(QStringLiteral("Close"), this);
  dlgSave = new QFileDialog(this, QStringLiteral("Export to IFC"));
  dlgSave->setOption(QFileDialog::DontUseNativeDialog);
  dlgSave->setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension, such as "site", is saved as "site.ifc".
  dlgSave->setDefaultSuffix(QStringLiteral("ifc"));
  dlgSave->setNameFilter(QStringLiteral("IFC files (*.ifc)"));

  auto *source = new QHBoxLayout;
  source->addWidget(new QLabel(QStringLiteral("Project header source test:"), this));
  source->addWidget(cbProjectHeaderSource, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btnSettings);
  buttons->addStretch();
  buttons->addWidget(btnExport);
  buttons->addWidget(btnClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(grTests, 1);
  layout->addLayout(source);
  layout->addLayout(buttons);
  resize(720, 420);

  connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
  connect(btnSettings, &QPushButton::clicked, this, [this] { btnSettingsClick(); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces the whole list and may be called again. Tests that fail the check stay visible with the
// reason in the last column, but get no classification combo and cannot be the project header
// source.
void TfrmTestIFCExport::SetTestList(const std::vector<TDaneSondowania *> &aTests)
{
  FTestList = aTests;
  // Going through zero rows removes the items and combos of an earlier list; setting the new count
  // alone would keep those in the rows that remain.
  grTests->setRowCount(0);
  cbProjectHeaderSource->clear();
  grTests->setRowCount(int(aTests.size()));
  for (int row = 0; row < int(aTests.size()); ++row) {
    TDaneSondowania *test = aTests[size_t(row)];
    const TIfcTestStatus status = CheckTestForIFC(*test);
    const QString name = IfcTestListName(*test);
    const auto cell = [&](int column, const QString &text) {
      auto *item = new QTableWidgetItem(text);
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grTests->setItem(row, column, item);
    };
    cell(ColTest, QString());
    cell(ColName, name);
    cell(ColInfo, IfcTestStatusText(status));
    // The empty cell is needed: the classification name is written later through item(), which
    // returns null where no item was set.
    cell(ColClassification, QString());
    if (status != itsExportable)
      continue;
    // The row is stored as data because combo positions skip the tests that cannot be exported.
    // With rows 0 and 2 exportable, the second entry has index 1 but data 2.
    cbProjectHeaderSource->addItem(name, row);
    // The choice selects the soil column that is exported.
    auto *choice = new QComboBox(grTests);
    for (int c = 0; c < test->SoilBarList.Count(); ++c)
      if (const TSoilBar *column = test->SoilBarList.Get(c))
        choice->addItem(column->GetDisplayName(), column->MethodID);
    // A method of -1 means the test has no classification chosen. The combo is then cleared
    // explicitly, because adding the first item to an empty combo selects it.
    if (test->MethodID() != -1) {
      const QString current =
          ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationName(test->MethodID()) : QString();
      const int index = choice->findData(test->MethodID());
      if (index >= 0)
        choice->setCurrentIndex(index);
      grTests->item(row, ColClassification)->setText(current);
    } else
      choice->setCurrentIndex(-1);
    grTests->setCellWidget(row, ColClassification, choice);
  }
  // Test names are the rows' one identification: long ones must not be cut to a few characters.
  grTests->resizeColumnToContents(ColName);
  // Keeps the name column between 100 and 300 pixels: contents needing 40 get 100, contents
  // needing 450 get 300.
  grTests->setColumnWidth(ColName, std::clamp(grTests->columnWidth(ColName), 100, 300));
  // The header source combo holds one entry per exportable test, so an empty combo means there is
  // nothing to export.
  btnExport->setEnabled(cbProjectHeaderSource->count() > 0);
  if (cbProjectHeaderSource->count() > 0)
    cbProjectHeaderSource->setCurrentIndex(0);
}

void TfrmTestIFCExport::btnSettingsClick()
{
  ShowLayerValuesSettings(Options, this);
}

// Asks for the file name, collects one entry per table row and exports. Cancelling the file dialog
// returns to this window with all choices kept.
void TfrmTestIFCExport::btnExportClick()
{
  if (cbProjectHeaderSource->currentIndex() < 0) {
    ui::showMessage(QStringLiteral("Select project header source test"));
    cbProjectHeaderSource->setFocus();
    return;
  }
  if (dlgSave->exec() != QDialog::Accepted || dlgSave->selectedFiles().isEmpty())
    return;
  std::vector<TIfcExportRow> rows;
  for (int row = 0; row < grTests->rowCount(); ++row) {
    TIfcExportRow entry;
    entry.Test = FTestList[size_t(row)];
    // Rows without a combo fail the cast and keep the entry's default MethodID; a combo with
    // nothing selected gives -1. Rows of both kinds are still passed on, so the entries stay
    // parallel to FTestList.
    if (auto *choice = qobject_cast<QComboBox *>(grTests->cellWidget(row, ColClassification)))
      entry.MethodID = choice->currentIndex() >= 0 ? choice->currentData().toInt() : -1;
    rows.push_back(entry);
  }
  // The combo's data is the table row, not the combo position, and so indexes FTestList directly.
  const TDaneSondowania *source = FTestList[size_t(cbProjectHeaderSource->currentData().toInt())];
  // The dialog closes only when the export reports success; otherwise it stays open so the user
  // can try again.
  if (ExportTestsToIfc(dlgSave->selectedFiles().constFirst(), rows, source, Options))
    accept();
}

// The result is true only after a successful export, because accept() is called from nowhere else
// here; Close gives false.
bool ShowTestIfcExportDialog(QWidget *aParent, const std::vector<TDaneSondowania *> &aTests)
{
  TfrmTestIFCExport dialog(aParent);
  dialog.SetTestList(aTests);
  return dialog.exec() == QDialog::Accepted;
}
