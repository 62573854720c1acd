/*
 * Checks the dialog that previews a table export, where sections can be reordered and ticked,
 * header fields chosen, and separator and file type set. The fixture installs its own global
 * record context and CSV settings, fills a small sounding with one channel and one soil layer, and
 * puts the globals back afterwards. Some tests build an exporter and read the preview grid
 * directly; others call ExportTestTable with the dialog switched on and answer it from a callback.
 * The separator settings are shared by both dialogs that offer one.
 */
#include "TableExportDialog.h"

#include "CPTHeaderDialogs.h"
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DialogAnswers.h"
#include "Dissipation.h"
#include "ImportExportSettings.h"
#include "PageFonts.h"
#include "SoilBar.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace
{

// Flattens the grid to one text per row, cells joined by a bar, so that two layouts compare as
// plain lists. A cell without an item counts as empty text, which keeps the columns aligned.
QStringList cells(QTableWidget *grid)
{
  QStringList out;
  for (int r = 0; r < grid->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < grid->columnCount(); ++c)
      row << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    out << row.join(u'|');
  }
  return out;
}

class TableExportDialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    UsePageTestPlatform();
    WidgetTestApp();
    // The context only points at the configuration and the unit, so both members are declared
    // before it and outlive it.
    context.ChannelsSettings = &cfg.ChannelsSettings;
    context.JednostkaGlebokosci = &depthUnit;
    // Kept so that TearDown can restore whatever context was installed before the test.
    previous = GlobalTestRecordContext();
    SetGlobalTestRecordContext(&context);
    CSVSettings = std::make_unique<TCSVSettings>();
    ASSERT_TRUE(dir.isValid());
    test.SetCount(3);
    TKanal *qc = test.NewChannel(1);
    for (int i = 0; i < 3; ++i) {
      // Readings lie at 0.02, 0.04 and 0.06, so the layer of thickness 0.06 starting at 0 ends
      // exactly at the last one.
      test.Glebokosc()->SetValue(i, 0.02 * (i + 1));
      qc->SetValue(i, 1.25 + i);
    }
    test.GetHeaderField(1)->SetValue(QStringLiteral("Quay"));
    test.GetHeaderField(100)->SetValue(QStringLiteral("CPT-3"));
    test.FileName = dir.filePath(QStringLiteral("cpt3.xcpd"));
    test.SetMethodID(5);
    TClassificationLayer *layer = test.SoilBar()->AppendLayer(-1);
    layer->Top = 0;
    layer->Thickness = 0.06;
    layer->NrKlasy = 3;
    layer->Opis = QStringLiteral("sand");
    test.SlupekWidoczny = true;
    cfg.ChannelsSettings.GetByNumber(30)->Save = false;
  }
  void TearDown() override
  {
    // The global must stop pointing at this fixture's context before the member is destroyed, and
    // the hooks are emptied so the dialog switched on by one test does not open in the next.
    SetGlobalTestRecordContext(previous);
    CSVSettings.reset();
    TableExportHooks() = {};
  }
  // Prepares a filled exporter in the order used throughout: the header fields first, then the
  // available sections, then the cells. It refers to the fixture's sounding, which therefore has
  // to outlive it.
  TTestTableExport exporter()
  {
    TTestTableExport e(&test);
    e.HeaderFields = {1, 100};
    e.SetAvailableItems();
    e.FillData();
    return e;
  }

  TCPT_CFG cfg;
  TJednostka depthUnit = jMetr;
  TTestRecordContext context;
  TTestRecordContext *previous = nullptr;
  QTemporaryDir dir;
  // The sounding takes the address of the context, so it has to be declared after it; in the same
  // way the scope below needs the interaction to exist first.
  TDaneSondowania test{&context};
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scope{&user};
};

} // namespace

TEST_F(TableExportDialog, SectionsMoveAndTickWithTheTable)
{
  TTestTableExport e = exporter();
  TfrmCSVOut dialog(e);
  auto *sections = Child<QListWidget>(dialog, "lbSectionList");
  auto *grid = Child<QTableWidget>(dialog, "grCSVOut");
  const QStringList original = cells(grid);
  EXPECT_TRUE(grid->item(1, 0) && grid->item(1, 0)->text() == QLatin1String("[HEADER]"));
  // Dissipation is not offered: the test has none, and its item cannot be moved.
  EXPECT_FALSE(sections->item(3)->flags() & Qt::ItemIsEnabled);
  sections->setCurrentRow(3);
  EXPECT_FALSE(Child<QPushButton>(dialog, "btnUpDownUp")->isEnabled());

  sections->setCurrentRow(2);
  // Classification goes from position 2 to 1 and so passes the section that stood there.
  Child<QPushButton>(dialog, "btnUpDownUp")->click();
  EXPECT_EQ(sections->item(1)->text(), QStringLiteral("Classification"));
  // Header: an empty row, its title and two fields; the classification follows at once.
  ASSERT_NE(grid->item(3, 0), nullptr);
  EXPECT_EQ(grid->item(3, 0)->text(), test.GetHeaderField(100)->DisplayName());
  ASSERT_NE(grid->item(4, 0), nullptr);
  EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral("[CLASSIFICATION]"));
  const QStringList moved = cells(grid);

  // Position 2 now holds the section that was passed. Unticking it must change the table, and
  // ticking it again must bring back the moved order, not the initial one.
  sections->item(2)->setCheckState(Qt::Unchecked);
  EXPECT_NE(cells(grid), moved);
  sections->item(2)->setCheckState(Qt::Checked);
  EXPECT_EQ(cells(grid), moved);
  // The selection travelled with the moved section, so Down acts on Classification again and
  // undoes the move.
  ASSERT_EQ(sections->currentRow(), 1);
  Child<QPushButton>(dialog, "btnUpDownDown")->click();
  EXPECT_EQ(cells(grid), original) << "a reordered table holds no cells of the previous layout";
}

TEST_F(TableExportDialog, SeparatorIsRequiredAndTabIsKeptForTheNextExport)
{
  TTestTableExport e = exporter();
  TfrmCSVOut dialog(e);
  // Index -1 clears the combo box, which is the state that OK has to refuse.
  Child<QComboBox>(dialog, "cbSeparator")->setCurrentIndex(-1);
  Child<QPushButton>(dialog, "btnOK")->click();
  ASSERT_FALSE(user.shown.empty());
  EXPECT_EQ(user.shown.back().text, QStringLiteral("Select separator"));
  EXPECT_NE(dialog.result(), QDialog::Accepted);

  UseTableExportDialog();
  // Cancel writes nothing.
  WhenShown<TfrmCSVOut>([](TfrmCSVOut &d) { d.reject(); });
  const QString cancelled = dir.filePath(QStringLiteral("cancelled.csv"));
  EXPECT_FALSE(ExportTestTable(&test, true, tftCSV, cancelled));
  EXPECT_FALSE(QFile::exists(cancelled));

  WhenShown<TfrmCSVOut>([](TfrmCSVOut &d) {
    Child<QComboBox>(d, "cbSeparator")->setCurrentText(QStringLiteral("Tab"));
    Child<QPushButton>(d, "btnOK")->click();
  });
  const QString path = dir.filePath(QStringLiteral("out.csv"));
  ASSERT_TRUE(ExportTestTable(&test, true, tftCSV, path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_TRUE(written.contains("[SOUNDING DATA]\t")) << written.constData();

  // A fresh exporter and dialog hold nothing from the export above, so Tab can reach them only
  // through the stored settings.
  TTestTableExport next = exporter();
  TfrmCSVOut again(next);
  EXPECT_EQ(Child<QComboBox>(again, "cbSeparator")->currentText(), QStringLiteral("Tab"));
  TfrmCSVSeparator separator;
  EXPECT_EQ(Child<QComboBox>(separator, "cbSeparator")->currentText(), QStringLiteral("Tab"));
  // Confirming the small separator dialog writes to the same settings object, replacing Tab by a
  // semicolon.
  Child<QComboBox>(separator, "cbSeparator")->setCurrentText(QStringLiteral(";"));
  Child<QPushButton>(separator, "btnOK")->click();
  EXPECT_EQ(CSVSettings->CSVExportSeparator, QChar(u';'));
}

TEST_F(TableExportDialog, ChangedFileTypeAsksForANameWithItsExtension)
{
  UseTableExportDialog();
  WhenShown<TfrmCSVOut>([](TfrmCSVOut &d) {
    // Uses the enum value as a combo index, so the entries must stay in the order of the file
    // types.
    Child<QComboBox>(d, "cbFileType")->setCurrentIndex(tftHTML);
    Child<QPushButton>(d, "btnOK")->click();
  });
  QStringList filters;
  WhenShown<QFileDialog>([&filters](QFileDialog &d) {
    filters = d.nameFilters();
    d.reject();
  });
  // The path ends in .csv while the dialog switched to HTML, so a new name is asked for. Refusing
  // to give one ends the export, and nothing may appear under the old name.
  EXPECT_FALSE(ExportTestTable(&test, true, tftCSV, dir.filePath(QStringLiteral("out.csv"))));
  EXPECT_EQ(filters, QStringList{"HTML files (*.html)"});
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.csv"))));
}

TEST_F(TableExportDialog, SelectedHeaderElementsRebuildTheHeaderSection)
{
  TFavoriteList favourites;
  favourites.Add(1);
  favourites.Add(100);
  context.FavoriteHeaderFields = &favourites;
  // Built by hand because exporter() would preset HeaderFields, while here the fields are to come
  // from the favourites.
  TTestTableExport e(&test);
  e.SetAvailableItems();
  e.FillData();
  TfrmCSVOut dialog(e);
  auto *grid = Child<QTableWidget>(dialog, "grCSVOut");
  auto *select = Child<QPushButton>(dialog, "btnSelectHeaderElements");
  ASSERT_TRUE(select->isEnabled());
  const int rowsBefore = grid->rowCount();
  WhenShown<TfrmCPTHeaderFavorities>([](TfrmCPTHeaderFavorities &favouritesDialog) {
    favouritesDialog.SelectAll();
    favouritesDialog.Confirm();
  });
  select->click();
  EXPECT_GT(favourites.Count(), 2);
  // The choice has to arrive both in the favourites and in the exporter, whose rows are then
  // rebuilt.
  EXPECT_EQ(e.HeaderFields, favourites.Items());
  EXPECT_GT(grid->rowCount(), rowsBefore) << "every header field now has its row";
  // The list is local to this test while the context belongs to the fixture, so the pointer is
  // cleared before the list goes away.
  context.FavoriteHeaderFields = nullptr;
}
