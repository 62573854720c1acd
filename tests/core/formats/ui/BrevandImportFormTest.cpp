/*
 * Runs the modal Brevand import dialog on hole files derived from one fixture file and checks what
 * reaches GlobalTest. Hole writes a variant of the file, Run opens the dialog on it and lets a
 * callback answer it, and the tests then read depths, header fields and the imported soil column.
 * The cases hinge on the level difference between a test at Z 10 and a hole at Z 12, and on
 * whether the hole's Z is ticked for import.
 */
#include "BrevandImportForm.h"
#include "FormsFixture.h"

#include "BrevandHoleImport.h"
#include "DaneSondowania.h"
#include "HeaderField.h"
#include "Kanal.h"
#include "SoilBar.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include "TestData.h"

namespace
{

class BrevandImportForm : public FormsFixture
{
protected:
  void SetUp() override
  {
    FormsFixture::SetUp();
    // A fatal assertion in the base SetUp leaves just that function, so it is checked here before
    // GlobalTest is used.
    if (HasFatalFailure())
      return;
    // A test at Z 10 m reaching 15 m.
    GlobalTest->SetCount(4);
    const double depths[] = {0, 5, 10, 15};
    for (int i = 0; i < 4; ++i)
      GlobalTest->Glebokosc()->SetValue(i, depths[i]);
    GlobalTest->GetHeaderField(204)->SetNativeValue(10.0);
  }

  // The hole file of the fixtures with its Z replaced, its layers when given, and more header
  // elements before its X when given.
  QString Hole(double z, const QByteArray &layers = {}, const QByteArray &headers = {})
  {
    QFile f(testData(u"/bvd/hole-utf8.bvd"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    // Works by exact text match: Hole(12) puts the same "12" back, as QByteArray::number prints
    // 12.0 without decimals.
    bytes.replace("ID=\"204\" Value=\"12\"", "ID=\"204\" Value=\"" + QByteArray::number(z) + "\"");
    bytes.replace("<Header ID=\"208\"", headers + "<Header ID=\"208\"");
    // A null array, the default, keeps the file's own layers; an empty but non-null one would
    // replace them.
    if (!layers.isNull()) {
      // The 9 is the length of "</Layers>", so the replaced range includes the closing tag.
      const qsizetype from = bytes.indexOf("<Layers>"), to = bytes.indexOf("</Layers>") + 9;
      bytes.replace(from, to - from, layers);
    }
    return Write(QStringLiteral("hole.bvd"), bytes);
  }

  // Shows the dialog over the file; `form` answers it.
  bool Run(const QString &file, const std::function<void(TfrmImportBrevand &)> &form)
  {
    TBrevandHoleImport holeImport(GlobalTest);
    EXPECT_TRUE(holeImport.SetFileName(file));
    // ShowImportBrevandForm blocks in a modal loop, so the answer is queued beforehand and runs
    // once that loop handles events. Capturing by reference works because the call returns before
    // these locals go.
    QTimer::singleShot(0, [&] {
      if (auto *dialog = dynamic_cast<TfrmImportBrevand *>(QApplication::activeModalWidget())) {
        form(*dialog);
        // A callback that leaves the dialog open, or returns early from a failed ASSERT, would
        // otherwise keep the modal loop running.
        if (dialog->isVisible())
          dialog->reject();
      }
    });
    return ShowImportBrevandForm(holeImport);
  }

  // The row whose hole value reads so, numbers compared as numbers (the grid shows display decimals).
  static int RowOf(const QTableWidget *grid, const QString &holeValue)
  {
    bool number = false;
    const double wanted = holeValue.toDouble(&number);
    for (int r = 0; r < grid->rowCount(); ++r) {
      const QString text = grid->item(r, 3)->text();
      bool ok = false;
      if (text == holeValue || (number && text.toDouble(&ok) == wanted && ok))
        return r;
    }
    return -1;
  }
  static bool Ticked(const QTableWidget *grid, int row)
  {
    return grid->item(row, 5)->checkState() == Qt::Checked;
  }

  double LastDepth() const { return GlobalTest->Glebokosc()->Get(GlobalTest->Count() - 1); }
  // Null until a hole has been imported, which the tests use as the sign that nothing was stored.
  const TSoilBar *HoleColumn() const { return GlobalTest->SoilBarList.GetByMethodID(99, false); }
};

TEST_F(BrevandImportForm, SelectCoordinatesTicksTheLevelsAndATickedZAlignsNothing)
{
  EXPECT_TRUE(Run(Hole(12, {}, "<Header ID=\"209\" Value=\"6789.4\"/>"), [](TfrmImportBrevand &form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Import hole from Brevand"));
    QTableWidget *grid = form.Headers();
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Brevand hole value"));
    const int z = RowOf(grid, QStringLiteral("12")), x = RowOf(grid, QStringLiteral("5432.1"));
    const int y = RowOf(grid, QStringLiteral("6789.4")), name = RowOf(grid, QStringLiteral("B-7"));
    ASSERT_GE(z, 0);
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    for (int r = 0; r < grid->rowCount(); ++r)
      EXPECT_FALSE(Ticked(grid, r));
    form.SelectCoordinates()->click();
    EXPECT_TRUE(Ticked(grid, z));
    EXPECT_TRUE(Ticked(grid, x));
    EXPECT_TRUE(Ticked(grid, y));
    EXPECT_FALSE(Ticked(grid, name));
    form.Ok()->click();
  }));
  // With Z ticked the test takes over the hole's 12 m, so no level difference is left to turn into
  // predrilling.
  EXPECT_DOUBLE_EQ(LastDepth(), 15); // no predrilling
  EXPECT_DOUBLE_EQ(GlobalTest->GetHeaderField(204)->NativeValue(), 12);
  EXPECT_DOUBLE_EQ(GlobalTest->GetHeaderField(209)->NativeValue(), 6789.4);
  ASSERT_TRUE(HoleColumn());
  EXPECT_DOUBLE_EQ(HoleColumn()->Get(0)->Top, 0); // layers not moved
  EXPECT_EQ(GlobalTest->MethodID(), 99);
  EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(BrevandImportForm, AHigherHoleSetsThePredrillingAndOkCopiesTheTickedValues)
{
  // Queued before Run because the question comes up while the dialog is being answered.
  answers.queueText(QStringLiteral("18.5")); // the first-layer density asked for
  EXPECT_TRUE(Run(Hole(12), [](TfrmImportBrevand &form) {
    QTableWidget *grid = form.Headers();
    grid->item(RowOf(grid, QStringLiteral("B-7")), 5)->setCheckState(Qt::Checked);
    form.Ok()->click();
  }));
  ASSERT_FALSE(shownTexts().isEmpty());
  EXPECT_TRUE(shownTexts().front().contains(QStringLiteral("predrilling value to 2.00 [m]")))
      << shownTexts().front().toStdString();
  // The hole lies 12 - 10 = 2 m higher, so the last depth moves from 15 to 17 and field 104
  // receives the 2.
  EXPECT_DOUBLE_EQ(LastDepth(), 17);
  EXPECT_DOUBLE_EQ(GlobalTest->GetHeaderField(104)->NativeValue(), 2);
  EXPECT_EQ(GlobalTest->GetHeaderField(100)->AsString(), QStringLiteral("B-7"));
  EXPECT_DOUBLE_EQ(GlobalTest->GetHeaderField(204)->NativeValue(), 10); // Z not ticked
}

TEST_F(BrevandImportForm, AHoleWithoutLayersKeepsTheDialogOpenAndCancelImportsNothing)
{
  bool stayed = false;
  EXPECT_FALSE(Run(Hole(12, "<Layers></Layers>"), [&](TfrmImportBrevand &form) {
    form.Ok()->click();
    // Visibility has to be recorded inside the callback, since Run rejects a dialog that is still
    // open afterwards.
    stayed = form.isVisible();
  }));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Cannot import hole without layers")});
  EXPECT_FALSE(HoleColumn());

  // Ticks are set before cancelling, to show that they change neither Z nor the soil column
  // without OK.
  EXPECT_FALSE(Run(Hole(12), [](TfrmImportBrevand &form) {
    form.SelectCoordinates()->click();
    form.reject();
  }));
  EXPECT_FALSE(HoleColumn());
  EXPECT_DOUBLE_EQ(GlobalTest->GetHeaderField(204)->NativeValue(), 10);
}

} // namespace
