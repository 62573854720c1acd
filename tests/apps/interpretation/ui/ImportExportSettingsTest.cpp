/*
 * Tests the import and export settings dialog: which input it refuses, what OK and Cancel leave in
 * the global settings, and what survives a restart. Some tests open it from the menu through
 * RunModal, others build TfrmSettings directly and read its controls or call Store(). Snapshot()
 * saves the current settings to files and returns their bytes, so equal snapshots before and after
 * mean that nothing was stored. Restart tests end the program with program.reset() and call
 * Start() again before looking at the settings.
 */
#include "WindowFixture.h"

#include "ImportExportSettingsDialog.h"

#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "ListaKlasyfikacji.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>

namespace
{

class ImportExportSettingsForm : public SondrelWindowFixture
{
protected:
  // The import settings as the program writes them, with the Datem options.
  QByteArray Snapshot()
  {
    const QString file = dir.filePath(QStringLiteral("snapshot.cfg"));
    const QString ini = dir.filePath(QStringLiteral("snapshot.ini"));
    // Old files are removed because several savers write to the same file one after the other;
    // content from an earlier call could otherwise hide or fake a difference.
    QFile::remove(file);
    QFile::remove(ini);
    EXPECT_TRUE(SaveCommonSettings(file));
    EXPECT_TRUE(SaveCSVSettings(file));
    EXPECT_TRUE(SaveGEFSettings(file));
    EXPECT_TRUE(SaveAGS31Settings(file));
    EXPECT_TRUE(SaveDatemSettings(ini));
    // The bytes come from the stored settings and not from the dialog's controls, so this can also
    // be called while edits are pending in an open dialog.
    return ReadFile(file) + ReadFile(ini);
  }
  bool RunFromMenu(TSondrelMainWindow &window, const std::function<void(TfrmSettings &)> &work)
  {
    return RunModal(window.Action("ImportExportSettings"), work);
  }
  static void Click(const QWidget &dialog, const char *button)
  {
    dialog.findChild<QPushButton *>(QLatin1String(button))->click();
  }
  // What the channel list of the CSV table does when the user picks a value.
  static void Choose(QStandardItemModel *model, int row, int column, int value)
  {
    QStandardItem *item = model->item(row, column);
    // The item carries its allowed values in role UserRole + 3, their texts in + 2 and the chosen
    // value in + 1. Values and texts run in parallel: for values {-1, 1, 2}, choosing 2 gives
    // index 2 and so the third text.
    const QVariantList values = item->data(Qt::UserRole + 3).toList();
    const int at = values.indexOf(value);
    // indexOf() gives -1 for a value that is not offered, so a wrong choice fails here instead of
    // being written into the model.
    ASSERT_GE(at, 0) << value;
    item->setData(value, Qt::UserRole + 1);
    item->setText(item->data(Qt::UserRole + 2).toStringList().value(at));
  }
};

TEST_F(ImportExportSettingsForm, ARefusedDatemDistanceStoresNothingAndCancelKeepsEverything)
{
  TSondrelMainWindow &window = Start();
  const QByteArray before = Snapshot();
  EXPECT_TRUE(RunFromMenu(window, [&](TfrmSettings &dialog) {
    EXPECT_FALSE(dialog.Note()->isVisible());
    // Valid changes are made to other settings before the one bad value. If OK stored some of them
    // before reaching the Datem distance, the snapshot would differ.
    dialog.findChild<QComboBox *>(QStringLiteral("cbU2Method"))->setCurrentIndex(1);
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("edFirstLayer"))->setValue(21);
    dialog.CSVColumnCount()->setValue(2);
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("edDatemDistance"))->setValue(0);
    Click(dialog, "btnOK");
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, QStringLiteral("Datem settings: new distance must be greater than 0"));
    EXPECT_EQ(Snapshot(), before) << "a refused OK stores no page";
    Click(dialog, "btnCancel");
  }));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ImportExportSettingsForm, SeabedLeavesBoreholeBottomForOnLand)
{
  Start();
  OffShoreSettings.SeabedTestMode = 1;
  OffShoreSettings.BottomBoreholeTestZeroMode = oztOnBottomBorehole;
  TfrmSettings dialog(nullptr, true);
  // Uses isHidden() because the dialog is not shown in this test, and a child of an unshown window
  // is not visible whatever its own setting.
  EXPECT_FALSE(dialog.Note()->isHidden());
  auto *zero = dialog.findChild<QComboBox *>(QStringLiteral("cbZeroLocation"));
  // Index 2 is the borehole bottom set above. Switching to the seabed moves the list to index 0,
  // which Store() then saves as oztOnLand.
  EXPECT_EQ(zero->currentIndex(), 2);
  dialog.findChild<QRadioButton *>(QStringLiteral("rbFromSeabed"))->setChecked(true);
  EXPECT_EQ(zero->currentIndex(), 0);
  ASSERT_TRUE(dialog.Store()) << (answers.shown.empty() ? QString() : answers.shown[0].text).toStdString();
  EXPECT_EQ(OffShoreSettings.SeabedTestMode, 0);
  EXPECT_EQ(OffShoreSettings.SeabedTestZeroMode, oztOnLand);
  EXPECT_EQ(OffShoreSettings.BottomBoreholeTestZeroMode, oztOnBottomBorehole)
      << "the other mode's zero stays";
}

TEST_F(ImportExportSettingsForm, GeneralOptionsStandInCaptionedGroups)
{
  Start();
  TfrmSettings dialog(nullptr, false);
  struct Case {
    const char *control;
    const char *caption;
  };
  const Case cases[] = {{"cbUnitWeightMethod", "Unit weight:"},
                        {"cbU2Add", "Missing u2 parameter:"},
                        {"edFirstLayer", "First layer density:"},
                        {"cbNegativeAsk", "Negative values management:"},
                        {"cbNegativeQC", "Set zero for negative values:"},
                        {"cbNegativeFS", "Set zero for negative values:"},
                        {"rbFromSeabed", "Default offshore test options:"},
                        {"cbZeroLocation", "Offshore options:"}};
  for (const Case &c : cases) {
    const QWidget *control = dialog.findChild<QWidget *>(QLatin1String(c.control));
    ASSERT_NE(control, nullptr) << c.control;
    // Looks at the direct parent, so a control placed in another container inside the right group
    // gives null and fails.
    const auto *group = qobject_cast<const QGroupBox *>(control->parentWidget());
    ASSERT_NE(group, nullptr) << c.control;
    EXPECT_EQ(group->title(), QLatin1String(c.caption)) << c.control;
  }
  const QWidget *zero = dialog.findChild<QWidget *>(QStringLiteral("gbNegativeZero"));
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->parentWidget()->objectName(), QStringLiteral("gbNegative"))
      << "within its management group";
}

TEST_F(ImportExportSettingsForm, AnEmptyLegCodeKeepsTheClassificationAndCancelKeepsTheCodes)
{
  TSondrelMainWindow &window = Start();
  ASSERT_NE(ListaKlasyfikacji, nullptr);
  ASSERT_GE(ListaKlasyfikacji->Count(), 2);
  const QByteArray before = Snapshot();
  EXPECT_TRUE(RunFromMenu(window, [&](TfrmSettings &dialog) {
    QComboBox *methods = dialog.AGSClassification();
    QStandardItemModel *codes = dialog.AGSCodes();
    ASSERT_GT(codes->rowCount(), 0);
    const QString first = methods->currentText();
    const QString soil = codes->item(0, 0)->text();
    // Leaves the row half filled, with one code set and the LEG code empty; this is the state the
    // dialog must refuse to save.
    codes->item(0, 1)->setText(QStringLiteral("G1"));
    codes->item(0, 2)->setText({});
    // Changing the method first saves the codes of the current one. That fails here, so the list
    // must return to the old method and keep the typed G1.
    methods->setCurrentIndex(1);
    EXPECT_EQ(methods->currentText(), first);
    EXPECT_EQ(codes->item(0, 1)->text(), QStringLiteral("G1")) << "grid not refilled";
    // Two messages belong to one refusal: first the reason, naming the soil, then the
    // classification that could not be saved.
    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_EQ(answers.shown[0].text, QStringLiteral("LEG code for soil \"%1\" is not completed").arg(soil));
    EXPECT_EQ(answers.shown[1].text,
              QStringLiteral("Error saving settings for classification %1").arg(first));

    codes->item(0, 2)->setText(QStringLiteral("L1"));
    methods->setCurrentIndex(1);
    EXPECT_EQ(methods->currentIndex(), 1);
    Click(dialog, "btnCancel");
  }));
  EXPECT_EQ(Snapshot(), before) << "codes of a switch are kept only by OK";
}

TEST_F(ImportExportSettingsForm, ColumnCountAndAnEditedColumnSurviveOkAndARestart)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(CSVSettings);
  // Set outside the dialog to a recognisable value, so that OK resetting it while storing the
  // columns would show.
  CSVSettings->SkipLast = 4;
  int chosen = -1;
  EXPECT_TRUE(RunFromMenu(window, [&](TfrmSettings &dialog) {
    QStandardItemModel *rows = dialog.CSVColumns();
    // Grows the table to 7 rows and shrinks it to 3, to check that the rows left are exactly 1 to
    // 3 and still numbered in order.
    dialog.CSVColumnCount()->setValue(7);
    dialog.CSVColumnCount()->setValue(3);
    ASSERT_EQ(rows->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(rows->item(row, 0)->text(), QString::number(row + 1));
    const QVariantList values = rows->item(1, 1)->data(Qt::UserRole + 3).toList();
    ASSERT_GT(values.size(), 3);
    EXPECT_EQ(values.front().toInt(), -1);
    // The list begins with -1, the entry for no channel, so index 2 is taken to get a real one.
    chosen = values[2].toInt();
    Choose(rows, 1, 1, chosen);
    EXPECT_TRUE(rows->item(1, 2)->isEditable());
    // The column after the channel must not be editable while the row has no channel (-1). If row
    // 2 came with a channel, the condition is false and the check passes.
    EXPECT_FALSE(rows->item(2, 2)->isEditable() && rows->item(2, 1)->data(Qt::UserRole + 1).toInt() == -1);
    Click(dialog, "btnOK");
    if (dialog.isVisible())
      dialog.reject();
  }));
  EXPECT_TRUE(answers.shown.empty());
  ASSERT_EQ(CSVSettings->ColCount(), 3);
  EXPECT_EQ(CSVSettings->Columns[1].ChannelNr, chosen);
  EXPECT_EQ(CSVSettings->SkipLast, 4) << "skip counts are not written over";

  program.reset();
  Start();
  ASSERT_TRUE(CSVSettings);
  ASSERT_EQ(CSVSettings->ColCount(), 3);
  EXPECT_EQ(CSVSettings->Columns[1].ChannelNr, chosen);
  // A new dialog is read as well, to show that the restored column also reaches the table and not
  // just CSVSettings.
  TfrmSettings dialog(nullptr, false);
  EXPECT_EQ(dialog.CSVColumns()->item(1, 1)->data(Qt::UserRole + 1).toInt(), chosen);
}

TEST_F(ImportExportSettingsForm, OkStoresTheGefDestinationsAndTheAgsColumnNamesByTheirRules)
{
  TSondrelMainWindow &window = Start();
  ASSERT_TRUE(GEFToCPDList);
  // A mapping an import added, which the user may point elsewhere.
  GEFToCPDList->Add(std::make_unique<TGEFToCPD>(1001, 1, QStringLiteral("cone resistance 2"), false));
  const int gefRow = GEFToCPDList->Count() - 1;
  // Collects the first three channels from number 1 up that are not built in. The number serves
  // both as index into AGS31Columns and as row of the dialog's AGS table.
  std::vector<int> free;
  for (int nr = 1; nr < AGSChannelCount && free.size() < 3; ++nr)
    if (!AGS31Columns[size_t(nr)].BuiltIn)
      free.push_back(nr);
  ASSERT_EQ(free.size(), 3u);
  const int a = free[0], b = free[1], c = free[2];
  // Taken after the mapping was added, so that the addition itself does not count as a change.
  const QByteArray before = Snapshot();
  EXPECT_TRUE(RunFromMenu(window, [&](TfrmSettings &dialog) {
    QStandardItemModel *gef = dialog.GEFRows();
    ASSERT_EQ(gef->rowCount(), GEFToCPDList->Count());
    EXPECT_FALSE(gef->item(0, 2)->isEditable()) << "a built-in mapping";
    EXPECT_TRUE(gef->item(gefRow, 2)->isEditable());
    // This choice stays pending through the three refusals below and is stored by the last OK.
    Choose(gef, gefRow, 2, 2);
    QStandardItemModel *ags = dialog.AGSChannels();
    const auto column = [&](int nr, const QString &name, bool exported) {
      ags->item(nr, 1)->setText(name);
      ags->item(nr, 2)->setCheckState(exported ? Qt::Checked : Qt::Unchecked);
    };
    const QString nameA = ags->item(a, 0)->text();
    // In each case channel a is exported and b is not, yet a clash with b is still refused. "qc2"
    // gains the prefix and meets "stcn_qc2"; both LONGNAME entries shorten to STCN_LONG.
    struct Refusal {
      QString a, b;
      QString message;
    };
    // Names are cut to nine characters after the prefix, so two long names can meet.
    for (const Refusal &r :
         {Refusal{"", "",
                  QStringLiteral("Channel \"%1\" is selected to export but column name is not defined")},
          Refusal{"qc2", "stcn_qc2", QStringLiteral("Cannot correct column name for channel \"%1\".")},
          Refusal{"LONGNAME1", "LONGNAME2",
                  QStringLiteral("Cannot correct column name for channel \"%1\".")}}) {
      SCOPED_TRACE(r.a.toStdString());
      // Cleared for each case, so that the count of two covers this refusal alone: the reason
      // naming channel a, then the summary for the AGS page.
      answers.shown.clear();
      column(a, r.a, true);
      column(b, r.b, false);
      Click(dialog, "btnOK");
      EXPECT_TRUE(dialog.isVisible());
      ASSERT_EQ(answers.shown.size(), 2u);
      EXPECT_EQ(answers.shown[0].text, r.message.arg(nameA));
      EXPECT_EQ(answers.shown[1].text, QStringLiteral("AGS settings: error during saving channels settings"));
      EXPECT_EQ(Snapshot(), before) << "a refused OK stores no page";
    }
    answers.shown.clear();
    // The three names cover the clean-up rules: " qcx " is trimmed, put in upper case and prefixed
    // to STCN_QCX; "averylongname" is cut to STCN_AVER, nine characters with the prefix; "stcn_z"
    // does not get a second prefix.
    column(a, QStringLiteral(" qcx "), true);
    column(b, QStringLiteral("averylongname"), false);
    column(c, QStringLiteral("stcn_z"), true);
    Click(dialog, "btnOK");
    if (dialog.isVisible())
      dialog.reject();
  }));
  EXPECT_TRUE(answers.shown.empty());
  EXPECT_EQ(GEFToCPDList->Get(gefRow)->CPD_ChannelNr, 2);
  EXPECT_EQ(AGS31Columns[size_t(a)].ColumnName, QStringLiteral("STCN_QCX"));
  EXPECT_TRUE(AGS31Columns[size_t(a)].ExportChannel);
  EXPECT_EQ(AGS31Columns[size_t(b)].ColumnName, QStringLiteral("STCN_AVER"));
  EXPECT_FALSE(AGS31Columns[size_t(b)].ExportChannel);
  EXPECT_EQ(AGS31Columns[size_t(c)].ColumnName, QStringLiteral("STCN_Z"));

  // Both come back after a restart.
  program.reset();
  Start();
  ASSERT_TRUE(GEFToCPDList);
  // Looked up by the column ID 1001 given when it was added, so the check does not depend on the
  // row order after loading.
  const TGEFToCPD *mapping = GEFToCPDList->GetByColumnID(1001);
  ASSERT_NE(mapping, nullptr) << "the destination chosen in the dialog is kept";
  EXPECT_EQ(mapping->CPD_ChannelNr, 2);
  EXPECT_EQ(AGS31Columns[size_t(a)].ColumnName, QStringLiteral("STCN_QCX"));
}

} // namespace
