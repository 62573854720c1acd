/*
 * Drives TfrmAGSSettings through its grids and buttons and checks what OK, a refused OK and Cancel
 * leave in the global tables AGS31Columns and AGSSoilCodes. The fixture saves both tables, loads
 * defaults and puts its own classification list behind the global pointer; the tests then edit
 * cells and compare the globals once the dialog is answered. The last test follows the values into
 * the configuration file, which needs InitImportExportSettings before the dialogs and
 * DoneImportExportSettings before the file is read.
 */
#include "AGSSettingsDialog.h"

#include "Classification.h"
#include "DialogAnswers.h"
#include "ImportExportSettings.h"
#include "ListaKlasyfikacji.h"
#include "PageFonts.h"
#include "ProgramLikeFixture.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Keeps the saved globals next to the data the dialog works on, so a test may change the tables
// freely and the next one starts again from defaults.
class AGSSettingsDialog : public ProgramLikeFixture
{
protected:
  void SetUp() override
  {
    UsePageTestPlatform();
    WidgetTestApp();
    ProgramLikeFixture::SetUp();
    // These copies must be taken before the default calls below overwrite the globals; TearDown
    // writes them back.
    savedColumns = AGS31Columns;
    savedCodes = AGSSoilCodes;
    SetDefaultAGS31Columns(AGS31Columns);
    methods.InitMethods();
    previousMethods = ListaKlasyfikacji;
    ListaKlasyfikacji = &methods;
    for (int i = 0; i < methods.Count(); ++i) {
      TAGSClassificationInfo info{methods.Get(i)->Number(), {}};
      // Soil IDs count from 1 while s counts from 0, so a method with three soils gets 1, 2, 3.
      for (int s = 0; s < methods.Get(i)->SoilCount(); ++s)
        info.SoilIDs.push_back(s + 1);
      infos.push_back(info);
    }
    SetDefaultAGSSoilCodes(infos);
    // Two channels the user may name (the built-in names take "STCN_RES" and the like).
    for (int channel = 1; channel < AGSChannelCount && free.size() < 2; ++channel)
      if (!AGS31Columns[size_t(channel)].BuiltIn && cfg.ChannelsSettings.GetByNumber(channel))
        free.push_back(channel);
    // The tests index free[0] and free[1] without checking, so setup stops here when fewer than
    // two channels qualify.
    ASSERT_EQ(free.size(), 2u);
    for (int channel = 0; channel < AGSChannelCount && fixedChannel < 0; ++channel)
      if (AGS31Columns[size_t(channel)].BuiltIn)
        fixedChannel = channel;
    ASSERT_GE(fixedChannel, 0);
  }
  void TearDown() override
  {
    // The list is a member and dies with the fixture, so the global pointer has to stop referring
    // to it here.
    ListaKlasyfikacji = previousMethods;
    AGS31Columns = savedColumns;
    AGSSoilCodes = savedCodes;
    ProgramLikeFixture::TearDown();
  }
  // Fills one channel row as a user would: the row index equals the channel number, column 1 holds
  // the name and column 2 the export tick.
  static void name(QTableWidget *grid, int channel, const QString &text, bool exported)
  {
    grid->item(channel, 1)->setText(text);
    grid->item(channel, 2)->setCheckState(exported ? Qt::Checked : Qt::Unchecked);
  }
  QString channelName(int channel) const { return cfg.ChannelsSettings.GetByNumber(channel)->Name; }

  TListaKlasyfikacji methods;
  TListaKlasyfikacji *previousMethods = nullptr;
  std::vector<TAGSClassificationInfo> infos;
  TAGSConversionTable savedColumns;
  std::vector<TAGSSoilCodes> savedCodes;
  std::vector<int> free;
  int fixedChannel = -1;
};

} // namespace

TEST_F(AGSSettingsDialog, ChannelNamesAreCorrectedAndADuplicateStoresNothing)
{
  const TAGSConversionTable before = AGS31Columns;
  {
    TfrmAGSSettings dialog;
    auto *grid = Child<QTableWidget>(dialog, "grChannels");
    // A built-in channel offers neither an editable name nor a tick the user can change, unlike
    // the free channel checked below.
    EXPECT_FALSE(grid->item(fixedChannel, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->item(fixedChannel, 2)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(grid->item(free[0], 1)->flags() & Qt::ItemIsEditable);
    // Typed names are put in upper case behind STCN_, so "qx" and "Qx" both become STCN_QX and the
    // second row collides with the first.
    name(grid, free[0], QStringLiteral("qx"), true);
    name(grid, free[1], QStringLiteral("Qx"), true);
    Child<QPushButton>(dialog, "btnOK")->click();
    EXPECT_EQ(ShownTexts(user),
              (QStringList{
                  QStringLiteral("Cannot correct column name for channel \"%1\".").arg(channelName(free[1])),
                  QStringLiteral("Error during saving channels settings")}))
        << ShownTexts(user).join(u'\n').toStdString();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.reject();
  }
  // Cancel after the refused OK: not even the first channel was stored.
  EXPECT_EQ(AGS31Columns[size_t(free[0])].ColumnName, before[size_t(free[0])].ColumnName);
  EXPECT_EQ(AGS31Columns[size_t(free[0])].ExportChannel, before[size_t(free[0])].ExportChannel);

  TfrmAGSSettings dialog;
  auto *grid = Child<QTableWidget>(dialog, "grChannels");
  name(grid, free[0], QStringLiteral("qx"), true);
  // Too long on purpose: STCN_ takes five characters and four of the typed ones are kept, which
  // gives the nine characters of STCN_TWEL.
  name(grid, free[1], QStringLiteral("twelve chars"), true);
  Child<QPushButton>(dialog, "btnOK")->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted) << ShownTexts(user).join(u'\n').toStdString();
  EXPECT_EQ(AGS31Columns[size_t(free[0])].ColumnName, QStringLiteral("STCN_QX"));
  EXPECT_TRUE(AGS31Columns[size_t(free[0])].ExportChannel);
  EXPECT_EQ(AGS31Columns[size_t(free[1])].ColumnName, QStringLiteral("STCN_TWEL"));
}

TEST_F(AGSSettingsDialog, AnIncompleteClassificationStaysSelectedAndCancelKeepsTheCodes)
{
  ASSERT_GE(methods.Count(), 2);
  const std::vector<TAGSSoilCodes> before = AGSSoilCodes;
  {
    TfrmAGSSettings dialog;
    auto *classes = Child<QComboBox>(dialog, "cbClassification");
    auto *soils = Child<QTableWidget>(dialog, "grSoils");
    ASSERT_EQ(classes->currentIndex(), 0);
    ASSERT_GT(soils->rowCount(), 0);
    const QString soil = soils->item(0, 0)->text();
    // An empty LEG cell in column 2 leaves the first soil incomplete, so the switch to index 1 is
    // refused and the combo box returns to 0.
    soils->item(0, 2)->setText(QString());
    classes->setCurrentIndex(1);
    EXPECT_EQ(ShownTexts(user),
              (QStringList{QStringLiteral("LEG code for soil \"%1\" is not completed").arg(soil),
                           QStringLiteral("Error saving settings for classification %1")
                               .arg(methods.Get(0)->ClassificationName())}));
    EXPECT_EQ(classes->currentIndex(), 0);

    // Completed, the switch stores the codes in the dialog's copy only.
    soils->item(0, 2)->setText(QStringLiteral("LX"));
    soils->item(0, 1)->setText(QStringLiteral("GX"));
    classes->setCurrentIndex(1);
    EXPECT_EQ(classes->currentIndex(), 1);
    dialog.reject();
  }
  EXPECT_EQ(AGSSoilCodes[0].ASoilCodes[0].AAGSGEOLCode, before[0].ASoilCodes[0].AAGSGEOLCode);
  EXPECT_EQ(AGSSoilCodes[0].ASoilCodes[0].AAGSLEGCode, before[0].ASoilCodes[0].AAGSLEGCode);

  TfrmAGSSettings dialog;
  auto *soils = Child<QTableWidget>(dialog, "grSoils");
  soils->item(0, 1)->setText(QStringLiteral("GX"));
  // Moving to another classification before OK checks that the edit made under index 0 is kept by
  // the dialog and still reaches the global table.
  Child<QComboBox>(dialog, "cbClassification")->setCurrentIndex(1);
  Child<QPushButton>(dialog, "btnOK")->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(AGSSoilCodes[0].ASoilCodes[0].AAGSGEOLCode, QStringLiteral("GX"));
}

TEST_F(AGSSettingsDialog, ConfirmedSettingsReachTheConfigurationFileAtTheEndAndCancelledOnesDoNot)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString ini = folder.filePath(QStringLiteral("sondrel.ini"));
  InitImportExportSettings(folder.path(), ini, infos);
  {
    // The cancelled dialog uses free[0] with "qy" and "GY", the confirmed one free[1] with "qx"
    // and "GX", so the text of the file tells which of the two was stored.
    TfrmAGSSettings dialog;
    name(Child<QTableWidget>(dialog, "grChannels"), free[0], QStringLiteral("qy"), true);
    Child<QTableWidget>(dialog, "grSoils")->item(0, 1)->setText(QStringLiteral("GY"));
    dialog.reject();
  }
  {
    TfrmAGSSettings dialog;
    name(Child<QTableWidget>(dialog, "grChannels"), free[1], QStringLiteral("qx"), true);
    Child<QTableWidget>(dialog, "grSoils")->item(0, 1)->setText(QStringLiteral("GX"));
    Child<QPushButton>(dialog, "btnOK")->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << ShownTexts(user).join(u'\n').toStdString();
  }
  // The file is read after this call and not right after OK, because the settings are expected on
  // disk at the end of the session; an empty list is the successful result.
  ASSERT_EQ(DoneImportExportSettings(folder.path()), QStringList());
  const QByteArray text = FileBytes(InOutConfigFileName(folder.path()));
  EXPECT_TRUE(text.contains("Column_Name=\"STCN_QX\"")) << text.constData();
  EXPECT_TRUE(text.contains("GEOLCode=\"GX\"")) << text.constData();
  EXPECT_FALSE(text.contains("STCN_QY"));
  EXPECT_FALSE(text.contains("GEOLCode=\"GY\""));

  // The next start reads them back over the defaults.
  InitImportExportSettings(folder.path(), ini, infos);
  EXPECT_EQ(AGS31Columns[size_t(free[1])].ColumnName, QStringLiteral("STCN_QX"));
  EXPECT_TRUE(AGS31Columns[size_t(free[1])].ExportChannel);
  // Both levels are checked for emptiness first, since the comparison below indexes element 0 of
  // each.
  ASSERT_FALSE(AGSSoilCodes.empty());
  ASSERT_FALSE(AGSSoilCodes[0].ASoilCodes.empty());
  EXPECT_EQ(AGSSoilCodes[0].ASoilCodes[0].AAGSGEOLCode, QStringLiteral("GX"));
  // Closes the second Init while the temporary directory still exists; folder removes it when the
  // test body ends.
  DoneImportExportSettings(folder.path());
}
