/*
 * Drives the real IFC export form and its layer value settings, and compares what their widgets
 * show and return with known input. Tests made by own() carry the format, name, position and layer
 * that an export needs, while plain makeTest() ones lack them and are refused. In the export run
 * the answer to the file dialog is registered first, then the button is clicked, and the written
 * file goes to RunIfcChecker. The settings dialog needs no file: options go in, choices are
 * changed, and Options() is read back.
 */
#include "IfcExportDialog.h"
#include "ClassifiedTest.h"
#include "FileWorksUiFixture.h"
#include "IfcTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class IfcExportDialogTest : public FileWorksUiFixture
{
protected:
  void SetUp() override
  {
    FileWorksUiFixture::SetUp();
    classifiedtest::methods();
  }
  void TearDown() override
  {
    // Reset here so that a later test does not find the pointer still set by this one.
    ListaKlasyfikacji = nullptr;
    FileWorksUiFixture::TearDown();
  }
  // The single layer runs from 0 to 10 below z, so a test placed at 10, 20, 5 is expected in the
  // export between heights 5 and 5 - 10 = -5.
  std::shared_ptr<TDaneSondowania> own(const QString &name, double x, double y, double z)
  {
    auto t = makeTest(std::vector<double>(11, 1.0));
    t->FileFormat = ffCPD;
    t->FileName = "/d/" + name + ".cpd";
    t->SetHeaderText(100, name);
    place(*t, x, y, z);
    t->SetHeaderNative(108, 10);
    classifiedtest::classify(*t, 1, {{0, 10, 1}});
    return t;
  }
  FixedIfcSources sources;
};

TEST_F(IfcExportDialogTest, ForeignTestsOnlyLeaveExportDisabled)
{
  auto a = makeTest(), b = makeTest();
  TfrmTestIFCExport form;
  form.SetTestList({a.get(), b.get()});
  EXPECT_EQ(form.windowTitle(), "Export to IFC");
  EXPECT_FALSE(form.btnExport->isEnabled());
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(form.grTests->item(row, 3)->text(), "Not a CPD test file");
}

TEST_F(IfcExportDialogTest, ALongTestNameIsShownWhole)
{
  auto a = own("CPT000000063044_IMBRO_A", 10, 20, 5);
  TfrmTestIFCExport form;
  form.SetTestList({a.get()});
  // Measured with the table's own font, so the needed width follows whatever font the machine has.
  const int needed = form.grTests->fontMetrics().horizontalAdvance(form.grTests->item(0, 1)->text());
  EXPECT_GE(form.grTests->columnWidth(1), needed);
}

TEST_F(IfcExportDialogTest, ListedTestsAreExportedFromTheChosenFile)
{
  auto a = own("A", 10, 20, 5), noY = own("N", 1, 1, 1);
  // One missing coordinate is enough: the row stays in the table with its reason, but the test is
  // not offered as a project header source. The other test alone keeps the export enabled.
  noY->SetHeaderNative(209, NAN);
  TfrmTestIFCExport form;
  form.SetTestList({a.get(), noY.get()});
  EXPECT_TRUE(form.btnExport->isEnabled());
  ASSERT_EQ(form.cbProjectHeaderSource->count(), 1);
  EXPECT_EQ(form.cbProjectHeaderSource->currentText(), "A");
  EXPECT_EQ(form.grTests->item(1, 3)->text(), "Missing or Invalid coordinates in test header");
  EXPECT_EQ(form.grTests->item(0, 2)->text(), classifiedtest::method(1)->ClassificationName());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // The name is typed without a suffix, and the file is looked for as out.ifc further down.
  answerFileDialog(dir.path(), {"out"}, &form);
  QTest::mouseClick(form.btnExport, Qt::LeftButton);
  EXPECT_EQ(shownTexts(), QStringList{"Export finished"});
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(RunIfcChecker(dir.filePath("out.ifc"), {{10, 20, 5, -5}, {10, 20, 5, -5}}), QString());

  // With no source chosen the handler stops at its message before a file dialog opens, so no
  // answer is registered for one.
  form.cbProjectHeaderSource->setCurrentIndex(-1);
  user.shown.clear();
  form.btnExportClick();
  EXPECT_EQ(shownTexts(), QStringList{"Select project header source test"});
}

TEST_F(IfcExportDialogTest, LayerValueSettingsShowAndReturnTheChoices)
{
  TTestIfcOptions options;
  options.Channels = {2};
  TfrmIFCExportCharacteristicValues dialog(options);
  EXPECT_EQ(dialog.windowTitle(), "Export layer values");
  ASSERT_EQ(dialog.cbMethod->count(), 11);
  EXPECT_EQ(dialog.cbMethod->currentData().toInt(), int(mvMeanSchneiderMinus));
  EXPECT_EQ(dialog.cbMethod->itemText(3), "Mean minus deviation (\u03bc-s)");
  EXPECT_TRUE(dialog.cbSkipEmpty->isChecked());
  // The count is taken before channel 1 is ticked below, so it stays at the one channel given in
  // the options.
  int checked = 0;
  for (int i = 0; i < dialog.clbChannels->count(); ++i) {
    QListWidgetItem *item = dialog.clbChannels->item(i);
    if (item->checkState() == Qt::Checked) {
      ++checked;
      EXPECT_EQ(item->data(Qt::UserRole).toInt(), 2);
    }
    if (item->data(Qt::UserRole).toInt() == 1)
      item->setCheckState(Qt::Checked);
  }
  EXPECT_EQ(checked, 1);
  dialog.cbSkipEmpty->setChecked(false);
  dialog.cbMethod->setCurrentIndex(0);
  const TTestIfcOptions chosen = dialog.Options();
  EXPECT_EQ(chosen.Channels, (std::vector<int>{1, 2}));
  // The option is the reverse of the check box: unticking the skipping of empty values turns their
  // export on.
  EXPECT_TRUE(chosen.ExportNaNValues);
  EXPECT_EQ(chosen.Method, mvMean);
}

} // namespace
