// The selection window: listing a folder or a file, the row test, and the checks of "&OK".
#include "SeismicFixture.h"

#include "PelorUnitControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <array>

namespace
{

class SelectWindow : public SeismicFixture
{
protected:
  void SetUp() override
  {
    SeismicFixture::SetUp();
    select = std::make_unique<TfrmSelect>();
    select->ShowHitOffsets = [this](double &, double &) { ++hitOffsetsShown; };
  }
  void TearDown() override
  {
    select.reset();
    SeismicFixture::TearDown();
  }
  // Every listed row's texts, group after group.
  QList<QStringList> Rows() const
  {
    QList<QStringList> rows;
    for (int g = 0; g < select->GroupCount(); ++g)
      for (int r = 0; r < select->RowCount(g); ++r)
        rows << select->RowTexts(g, r);
    return rows;
  }
  QStringList RowOf(const QString &fileEnd) const
  {
    for (const QStringList &row : Rows())
      if (row[5].contains(fileEnd))
        return row;
    return {};
  }
  void Choose(QComboBox *combo, int value) { combo->setCurrentIndex(combo->findData(value)); }
  // A .gru file's items are read on a worker; the rows come with the event that ends it.
  bool Listed() const
  {
    return QTest::qWaitFor([this] { return !select->Listing(); }, 60000);
  }

  std::unique_ptr<TfrmSelect> select;
  int hitOffsetsShown = 0;
};

TEST_F(SelectWindow, DepthsAlignRightInSixCharacters)
{
  EXPECT_EQ(SelectDepthText(1.5), "  1.50");
  EXPECT_EQ(SelectDepthText(12.5), " 12.50");
  EXPECT_EQ(SelectDepthText(123.5), "123.50");
  EXPECT_EQ(SelectDepthText(NAN), "");
}

TEST_F(SelectWindow, AFolderListsItsRecordsAndAFailedOneUnmarkedWithItsResult)
{
  select->SetDirectory(records.path());
  EXPECT_TRUE(select->DirectoryMode());
  EXPECT_EQ(select->GroupCount(), 1);
  // Five .aci and two .geo files; the .gru file of the subfolder is not searched.
  EXPECT_EQ(Rows().size(), 7);
  EXPECT_TRUE(select->listFiles->isExpanded(select->listFiles->model()->index(0, 0)));
  const QStringList failed = RowOf("P12_5.aci");
  ASSERT_FALSE(failed.isEmpty());
  EXPECT_EQ(failed[0], "0");
  EXPECT_TRUE(failed[5].endsWith("P12_5.aci ($81FFFFFC)")) << failed[5].toStdString();
  const QStringList p2 = RowOf("HOLE1_P2N.aci");
  EXPECT_EQ(p2[0], "1");
  EXPECT_EQ(p2[1], "HOLE1");
  EXPECT_EQ(p2[2], "  2.00");
  EXPECT_EQ(p2[3], "P");
  // Typing the same folder again lists nothing new; Refresh lists it again.
  select->SetDirectory(records.path());
  EXPECT_EQ(Rows().size(), 7);
  recordfiles::writeAci(records, "HOLE1_P7N.aci", "0.2 10 7 0.5 0", seismicSamples(64, true));
  select->SetDirectory(records.path());
  EXPECT_EQ(Rows().size(), 7);
  select->edDirectory->setText(records.path());
  select->RefreshDirectory();
  EXPECT_EQ(Rows().size(), 8);
}

TEST_F(SelectWindow, PolarizationLeftKeepsPRowsAndUnmarksRightSRows)
{
  recordfiles::writeAci(records, "HOLE1_S3_5R.aci", "0.2 10 3.5 0.5 0", seismicSamples(64, true));
  select->SetDirectory(records.path());
  Choose(select->cmbPolarization, scpLeft);
  EXPECT_EQ(RowOf("HOLE1_P2N.aci")[0], "1");
  EXPECT_EQ(RowOf("HOLE1_S2_5L.aci")[0], "1");
  EXPECT_EQ(RowOf("HOLE1_S3_5R.aci")[0], "0");
  Choose(select->cmbWaveType, scwtS);
  EXPECT_EQ(RowOf("HOLE1_P2N.aci")[0], "0");
  EXPECT_EQ(RowOf("HOLE1_S2_5L.aci")[0], "1");
}

TEST_F(SelectWindow, GreggFilesListsOnlyGeoAndAddFileTakesNoGru)
{
  select->SetDirectory(records.path());
  select->cmbFileType->setCurrentIndex(2);
  ASSERT_EQ(Rows().size(), 2);
  for (const QStringList &row : Rows())
    EXPECT_TRUE(row[5].endsWith(".geo"));
  select->AddFiles({records.filePath("gru/HOLE2.gru"), records.filePath("HOLE1_P2N.aci")});
  EXPECT_EQ(Rows().size(), 3);
}

TEST_F(SelectWindow, AGruFileListsOneRowPerChannelOfEachSection)
{
  select->SetFileName(records.filePath("gru/HOLE2.gru"));
  ASSERT_TRUE(Listed());
  EXPECT_FALSE(select->DirectoryMode());
  EXPECT_FALSE(select->btnAddFile->isEnabled());
  ASSERT_EQ(select->GroupCount(), 1);
  EXPECT_EQ(select->RowCount(0), 5);
  // A missing file lists nothing and keeps the file listed before.
  select->SetFileName(records.filePath("gone.aci"));
  EXPECT_EQ(select->GroupCount(), 0);
  EXPECT_EQ(select->FileName(), records.filePath("gru/HOLE2.gru"));
}

// A test of one line of many "#k:1" items: a record per item.
QString writeManyItemGru(const QDir &dir, const QString &name, int items)
{
  QByteArray text = "[TEST]\r\ntest number = MANY\r\n[DATA]\r\n[SEISMIC TEST = 1 DEPTH = 1.00]\r\n";
  for (int k = 1; k <= items; ++k)
    text += "#" + QByteArray::number(k) + ":1";
  text += "!\r\n#1:2!\r\n[SEISMIC TEST END]\r\n[END OF DATA]\r\n";
  return recordfiles::write(dir, name, text);
}

TEST_F(SelectWindow, AFileOfManyItemsIsReadBehindTheWindowAndListsEveryItem)
{
  constexpr int items = 20000;
  const QString file = writeManyItemGru(QDir(folder.path()), "many.gru", items);
  select->SetFileName(file);
  // The window is back before the items are read; its group is there, the rows follow.
  EXPECT_TRUE(select->Listing());
  ASSERT_EQ(select->GroupCount(), 1);
  EXPECT_EQ(select->RowCount(0), 0);
  ASSERT_TRUE(Listed());
  ASSERT_EQ(select->GroupCount(), 1);
  ASSERT_EQ(select->RowCount(0), items);
  // The view shows what the window holds: the caption counts the rows, each row its record.
  QAbstractItemModel *list = select->listFiles->model();
  const QModelIndex group = list->index(0, 0);
  EXPECT_EQ(list->data(group).toString(), QStringLiteral("%1 (%2)").arg(file).arg(items));
  ASSERT_EQ(list->rowCount(group), items);
  // The group is open and spans the row, as the folder groups: its rows are what the view shows.
  EXPECT_TRUE(select->listFiles->isExpanded(group));
  EXPECT_TRUE(select->listFiles->isFirstColumnSpanned(0, {}));
  select->show();
  EXPECT_TRUE(select->listFiles->visualRect(list->index(0, 5, group)).isValid());
  select->hide();
  for (int r : {0, items / 2, items - 1}) {
    const QStringList texts = select->RowTexts(0, r);
    EXPECT_TRUE(texts[5].startsWith(file)) << texts[5].toStdString();
    for (int c = 1; c < 6; ++c)
      EXPECT_EQ(list->data(list->index(r, c, group)).toString(), texts[c]) << r << " " << c;
    EXPECT_EQ(list->data(list->index(r, 0, group), Qt::CheckStateRole).toInt(),
              texts[0] == "1" ? Qt::Checked : Qt::Unchecked);
  }
  // What is ticked in the view is what OK hands on.
  for (int r = 0; r < items; ++r)
    list->setData(list->index(r, 0, group), Qt::Unchecked, Qt::CheckStateRole);
  for (int r : {3, 4000, items - 1})
    ASSERT_TRUE(list->setData(list->index(r, 0, group), Qt::Checked, Qt::CheckStateRole));
  ASSERT_TRUE(select->CheckSelection());
  ASSERT_EQ(select->ResultList().size(), 3);
  for (int i : {0, 1, 2}) {
    const TSCLoadItem &chosen = select->ResultList()[i];
    const int channel = std::array{4, 4001, items}[std::size_t(i)];
    EXPECT_EQ(chosen.Header->ChannelNo(), channel);
    EXPECT_TRUE(chosen.LoadString.startsWith(file + "|")) << chosen.LoadString.toStdString();
    EXPECT_TRUE(chosen.LoadString.endsWith(QStringLiteral("|%1").arg(channel))) << chosen.LoadString.toStdString();
  }
}

TEST_F(SelectWindow, OkWhileTheItemsAreReadConfirmsTheWholeList)
{
  constexpr int items = 5000;
  const QString file = writeManyItemGru(QDir(folder.path()), "many.gru", items);
  select->SetFileName(file);
  ASSERT_TRUE(select->Listing());
  select->btnOK->click();
  EXPECT_FALSE(select->Listing());
  ASSERT_EQ(select->RowCount(0), items);
  int marked = 0;
  for (int r = 0; r < items; ++r)
    marked += select->RowTexts(0, r)[0] == "1";
  EXPECT_GT(marked, 0);
  EXPECT_EQ(select->ResultList().size(), marked);
  // The worker's own end, coming after, lists nothing twice.
  QCoreApplication::processEvents();
  EXPECT_EQ(select->RowCount(0), items);
}

TEST_F(SelectWindow, ListingAgainOrClosingWhileTheItemsAreReadDropsThatReading)
{
  const QString file = writeManyItemGru(QDir(folder.path()), "many.gru", 50000);
  // Another file chosen mid-read: only its rows come, also once the first reading's end is due.
  select->SetFileName(file);
  select->SetFileName(records.filePath("gru/HOLE2.gru"));
  ASSERT_TRUE(Listed());
  QCoreApplication::processEvents();
  ASSERT_EQ(select->GroupCount(), 1);
  EXPECT_EQ(select->RowCount(0), 5);
  // A folder chosen mid-read.
  select->SetFileName(file);
  ASSERT_TRUE(select->Listing());
  select->SetDirectory(records.path());
  EXPECT_FALSE(select->Listing());
  QCoreApplication::processEvents();
  EXPECT_EQ(Rows().size(), 7);
  // Cancel mid-read hides the window; the reading ends and the list is there when it shows again.
  select->RefreshFileName();
  ASSERT_TRUE(select->Listing());
  select->show();
  select->btnCancel->click();
  EXPECT_FALSE(select->isVisible());
  ASSERT_TRUE(Listed());
  EXPECT_EQ(select->RowCount(0), 50000);
  // The window destroyed mid-read: the worker stops and its end goes nowhere.
  select->RefreshFileName();
  ASSERT_TRUE(select->Listing());
  select.reset();
  QCoreApplication::processEvents();
  select = std::make_unique<TfrmSelect>();
}

TEST_F(SelectWindow, OkWithNothingMarkedRefusesAndStaysOpen)
{
  select->SetDirectory(records.path());
  Choose(select->cmbWaveType, scwtOther);
  EXPECT_FALSE(select->CheckSelection());
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, "No selected correct data");
  EXPECT_EQ(interaction.shown[0].kind, ui::MessageKind::Error);
}

TEST_F(SelectWindow, MixedHolesAndWaveTypesAskAndCancelIsTheDefault)
{
  select->SetDirectory(records.path());
  interaction.queueAnswer(ui::No);
  EXPECT_FALSE(select->CheckSelection());
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, "Different Wave Types\r\n\r\nContinue anyway?");
  EXPECT_EQ(interaction.shown[0].buttons, ui::Yes | ui::No | ui::Cancel);
  EXPECT_EQ(interaction.shown[0].defaultButton, ui::Cancel);
  EXPECT_EQ(hitOffsetsShown, 0);
  interaction.queueAnswer(ui::Yes);
  EXPECT_TRUE(select->CheckSelection());
  // A .geo record is listed: the hit offsets are asked once.
  EXPECT_EQ(hitOffsetsShown, 1);
  EXPECT_EQ(select->ResultList().size(), 6);
}

TEST_F(SelectWindow, TheWarningCountsFilesPerProcessorOnlyBesideAnotherWarning)
{
  std::vector<std::unique_ptr<TestRecord>> owned;
  auto headers = [&](int n, bool twoHoles, bool twoTypes) {
    QList<const TSCDataHeader *> list;
    for (int i = 0; i < n; ++i) {
      auto r = std::make_unique<TestRecord>();
      r->SetHoleName(twoHoles && i == n - 1 ? "B" : "A");
      r->SetKind(twoTypes && i == n - 1 ? scwtS : scwtP, scpNo);
      list << r.get();
      owned.push_back(std::move(r));
    }
    return list;
  };
  EXPECT_EQ(SelectionWarning(headers(204, true, false), scaFull, 4),
            "Different Holes\r\nOver 50 Files per Processor");
  EXPECT_EQ(SelectionWarning(headers(203, true, false), scaFull, 4), "Different Holes");
  EXPECT_EQ(SelectionWarning(headers(204, true, false), scaFFT, 4), "Different Holes");
  EXPECT_EQ(SelectionWarning(headers(204, false, false), scaFull, 4), "");
  EXPECT_EQ(SelectionWarning(headers(3, true, true), scaFull, 4), "Different Holes\r\nDifferent Wave Types");
}

TEST_F(SelectWindow, TheHitOffsetsDialogStartsAtTheGeoOffsets)
{
  double x = 0.509016, y = 0;
  QStringList shown;
  WhenModal([&](QDialog *dialog) {
    shown << dialog->windowTitle();
    for (auto *edit : dialog->findChildren<TPelorUnitEdit *>())
      shown << QString::number(edit->BaseValue(), 'g', 10);
    dialog->findChildren<TPelorUnitEdit *>().at(0)->setText("1.25");
    dialog->accept();
  });
  ShowHitOffsetsDialog(nullptr, x, y);
  EXPECT_EQ(shown, (QStringList{"Specify Hit Offsets", "0.509016", "0"}));
  EXPECT_DOUBLE_EQ(x, 1.25);
  EXPECT_DOUBLE_EQ(y, 0);
}

TEST_F(SelectWindow, AnalysisTypeEnablesTheScopesAndTheChoicesComeBackNextTime)
{
  select->SetAnalysisType(scaFull);
  EXPECT_TRUE(select->edFrequency->isEnabled());
  EXPECT_TRUE(select->edTime->isEnabled());
  select->SetAnalysisType(scaFilter);
  EXPECT_FALSE(select->edFrequency->isEnabled());
  select->SetAnalysisType(scaFFT);
  EXPECT_FALSE(select->edTime->isEnabled());

  select->edDirectory->setText(records.path());
  select->cbxSubDirectories->setChecked(true);
  Choose(select->cmbWaveType, scwtS);
  select->edTime->SetBaseValue(0.5);
  select->edFrequency->setText("");
  select.reset();
  // A whole start later: the settings file was written and read again.
  run.reset();
  Start();
  TfrmSelect again;
  EXPECT_EQ(again.edDirectory->text(), records.path());
  EXPECT_TRUE(again.cbxSubDirectories->isChecked());
  EXPECT_EQ(again.cmbWaveType->currentData().toInt(), int(scwtS));
  EXPECT_EQ(again.AnalysisType(), scaFFT);
  EXPECT_DOUBLE_EQ(again.TimeValue(), 0.5);
  EXPECT_TRUE(std::isnan(again.FrequencyValue()));
  // Nothing is listed until asked.
  EXPECT_EQ(again.GroupCount(), 0);
}

TEST_F(SelectWindow, CorrectFilesOnlyLeavesOutWhatFailedAndListsAgain)
{
  select->SetDirectory(records.path());
  ASSERT_FALSE(RowOf("P12_5.aci").isEmpty());
  select->cbxCorrect->click();
  EXPECT_TRUE(select->CorrectFilesOnly());
  EXPECT_TRUE(RowOf("P12_5.aci").isEmpty());
}

} // namespace

namespace
{

using DamagedRecords = SeismicFixture;

TEST_F(DamagedRecords, ListWithTheirResultCodesAndLoadingThemAllEndsDone)
{
  QDir damaged(folder.filePath("damaged"));
  damaged.mkpath(".");
  using namespace recordfiles;
  write(damaged, "HOLE9_P1N.aci", "");                                         // empty
  write(damaged, "HOLE9_P2N.aci", "x y z\r\nASCII\r\n1 2 3\r\n");              // no numbers
  write(damaged, "HOLE9_P3N.aci", QByteArray("\0\1\2\3\xff\xfe", 6));          // binary
  writeAci(damaged, "HOLE9_P4N.aci", "0.2 10 4 0.5 0", "1 2 x 4");             // cut samples
  write(damaged, "HOLE9_5.geo", "[LOCATION] \"HOLE9\"\r\n[Depth m] five\r\n"); // no samples
  TfrmSelect select;
  select.ShowHitOffsets = [](double &, double &) {};
  select.SetDirectory(damaged.path());
  ASSERT_EQ(select.GroupCount(), 1);
  ASSERT_EQ(select.RowCount(0), 5);
  int failed = 0;
  for (int r = 0; r < 5; ++r) {
    const QStringList row = select.RowTexts(0, r);
    // Each file that did not load clean names its result behind its name.
    if (row[5].contains(" ($"))
      ++failed;
    if (row[0] == "0")
      EXPECT_TRUE(row[5].contains(" ($")) << row[5].toStdString();
  }
  EXPECT_GE(failed, 4);
  // Whatever the row test marked loads to the end.
  QAbstractItemModel *list = select.listFiles->model();
  for (int r = 0; r < 5; ++r)
    list->setData(list->index(r, 0, list->index(0, 0)), Qt::Checked, Qt::CheckStateRole);
  interaction.queueAnswer(ui::Yes);
  ASSERT_TRUE(select.CheckSelection());
  TSCManager &manager = Main().Manager();
  manager.LoadFiles(select.ResultList(), false, {}, MakeReloadInfo(NAN, NAN, scaFull, false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager.Operation() == scoNone; }, 30000));
  manager.Analyze({});
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager.Operation() == scoNone; }, 30000));
}

} // namespace
