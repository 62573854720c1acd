/*
 * Tests the forms that let the user pick one sounding out of a file holding several, for the
 * program's own container, Tekla, Envi and AGS files. Each test writes or opens such a file,
 * starts the real reader and answers the form from a timer while the reader waits for it. What the
 * form lists is compared with the file, and what ends up in the loaded sounding is compared with
 * the chosen row. Cancelling has to make the reader report failure, which the first three tests
 * check as well.
 */
#include "TestChoiceForms.h"
#include "FormsFixture.h"

#include "AGSFile.h"
#include "AGSReader.h"
#include "Classification.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "EnviDatemFiles.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "ImportExportSettings.h"
#include "Kanal.h"
#include "ListaKlasyfikacji.h"
#include "TeklaFiles.h"
#include "XmlDom.h"
#include "XmlTestFileZip.h"

#include <QApplication>
#include <QButtonGroup>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include "TestData.h"

namespace
{

class TestChoiceForms : public FormsFixture
{
protected:
  // Runs `form` on the choice form once it opens while `load` runs; whether it opened.
  template <typename Form>
  bool Answer(const std::function<void(Form &)> &form, const std::function<void()> &load)
  {
    bool shown = false;
    // Has to be armed before load() runs: the reader blocks inside the modal form, and it is that
    // form's event loop that fires the timer. If another widget or none is active, the cast gives
    // null and shown stays false, so the caller sees that the expected form did not open.
    QTimer::singleShot(0, [&] {
      if (auto *dialog = dynamic_cast<Form *>(QApplication::activeModalWidget())) {
        shown = true;
        form(*dialog);
      }
    });
    load();
    return shown;
  }

  // A row that does not exist gives an empty list, since topLevelItem returns null and the loop
  // condition stops at once.
  static QStringList Row(const QTreeWidget *list, int row)
  {
    QStringList cells;
    const QTreeWidgetItem *item = list->topLevelItem(row);
    for (int c = 0; item && c < list->columnCount(); ++c)
      cells << item->text(c);
    return cells;
  }
  static QStringList Columns(const QTreeWidget *list)
  {
    QStringList names;
    for (int c = 0; c < list->columnCount(); ++c)
      names << list->headerItem()->text(c);
    return names;
  }
  static void ClickRow(QTreeWidget *list, int row) { list->setCurrentItem(list->topLevelItem(row)); }
  // OK, or Cancel when OK leaves the form open, so a failing check never hangs the test.
  static void PressOk(TTestChoiceForm &form)
  {
    form.Ok()->click();
    if (form.isVisible())
      form.reject();
  }
};

// Own container ------------------------------------------------------------------------------------

TEST_F(TestChoiceForms, ContainerListsItsTestsAndLoadsTheChosenOne)
{
  // The list of methods is global, and the expected classification name below is taken from its
  // first entry, so it has to be loaded and filled.
  ASSERT_TRUE(ListaKlasyfikacji && ListaKlasyfikacji->Count() > 0);
  const TClassification *method = ListaKlasyfikacji->Get(0);
  xml::Document doc;
  xml::Element *root = doc.createRoot(QStringLiteral("PENTARACPDFileList"));
  const char *names[] = {"A", "B", "C"};
  // Builds soundings A, B and C. B is left without field 208, to show what the X column holds when
  // the file has no value; A gets 100.5 and C gets 102.5.
  for (int i = 0; i < 3; ++i) {
    TDaneSondowania t;
    t.Header->GetField(100)->SetValue(QString::fromLatin1(names[i]));
    if (i != 1)
      t.Header->GetField(208)->SetNativeValue(100.5 + i);
    t.Header->GetField(209)->SetNativeValue(200.25);
    t.Header->GetField(204)->SetNativeValue(3.5);
    t.SetMethodID(method->Number());
    t.NewChannel(0)->SetValues({1.0, 1.02});
    t.NewChannel(1)->SetValues({5.0 + i, 6.0});
    // Each sounding gets its own child element under the common root, which is what makes the file
    // a container of three.
    TDaneSondowaniaInOut::SaveToXML(root->addChild(QStringLiteral("CPDDataFile")), &t);
  }
  QByteArray zip;
  ASSERT_TRUE(testzip::makeArchive(QStringLiteral("CPDData"), doc.saveToData(), zip));
  const QString file = Write(QStringLiteral("three.xcpdx"), zip);

  TDaneSondowania loaded;
  const bool shown = Answer<TfrmSelectTest>(
      [&](TfrmSelectTest &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Select test"));
        EXPECT_EQ(Columns(form.Tests()), (QStringList{"Test name", "X", "Y", "Z", "Classification"}));
        ASSERT_EQ(form.Tests()->topLevelItemCount(), 3);
        EXPECT_EQ(Row(form.Tests(), 0),
                  (QStringList{"A", "100.5", "200.25", "3.5", method->ClassificationName()}));
        EXPECT_EQ(Row(form.Tests(), 1)[1], QStringLiteral("0")); // a summary's X starts at 0
        // Nothing is preselected among several tests, so OK stays disabled until a row is clicked.
        EXPECT_FALSE(form.Ok()->isEnabled());
        ClickRow(form.Tests(), 2);
        EXPECT_TRUE(form.Ok()->isEnabled());
        // Must come last in the callback, since it closes the form and lets the reader go on.
        PressOk(form);
      },
      [&] { ASSERT_TRUE(TDaneSondowaniaInOut::LoadFromFile(file, &loaded, -1)); });
  EXPECT_TRUE(shown);
  EXPECT_EQ(loaded.Header->GetField(100)->AsString(), QStringLiteral("C"));
  // The index counts from 0, so the third row, C, is kept as 2.
  EXPECT_EQ(loaded.MultiFileNodeIndex, 2);

  // Cancel loads nothing.
  TDaneSondowania cancelled;
  EXPECT_TRUE(Answer<TfrmSelectTest>(
      [](TfrmSelectTest &form) { form.reject(); },
      [&] { EXPECT_FALSE(TDaneSondowaniaInOut::LoadFromFile(file, &cancelled, -1)); }));
}

// Tekla --------------------------------------------------------------------------------------------

TEST_F(TestChoiceForms, TeklaFileListsWorkNumberCodeDateAndPredrilling)
{
  QByteArray bytes;
  const char *names[] = {"W1", "W2", "W3"};
  // Writes three blocks that differ in name, year and AL value. For i = 0 this gives W1, the date
  // 17.3.2020, the code CW1 and 0.4; for i = 2 it gives W3, 17.3.2022, CW3 and 0.6. Distinct
  // values show that a row takes all its cells from its own block.
  for (int i = 0; i < 3; ++i)
    bytes += QByteArray("TY ") + names[i] + "\r\nXY 100.5 200.5 3.25 17.3.202" + QByteArray::number(i) +
             " C" + names[i] + "\r\nAL 0." + QByteArray::number(i + 4) +
             "\r\n1 7 40 5.5 9999\r\n1.02 8 41 5 9999\r\nMS -1\r\n";
  // The Tekla reader is given no path of its own, so the sounding's FileName has to be set first.
  GlobalTest->FileName = Write(QStringLiteral("three.txt"), bytes);
  const bool shown = Answer<TfrmSelectTekla>(
      [&](TfrmSelectTekla &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Select test to open"));
        ASSERT_EQ(form.Tests()->topLevelItemCount(), 3);
        EXPECT_EQ(Row(form.Tests(), 0), (QStringList{"W1", "CW1", "17.3.2020", "0.4"}));
        EXPECT_EQ(Row(form.Tests(), 2), (QStringList{"W3", "CW3", "17.3.2022", "0.6"}));
        EXPECT_FALSE(form.Ok()->isEnabled());
        ClickRow(form.Tests(), 1);
        PressOk(form);
      },
      [&] { ASSERT_TRUE(ReadTeklaFile(*GlobalTest, true)); });
  EXPECT_TRUE(shown);
  EXPECT_EQ(GlobalTest->TeklaTests.CurrentTest, 1);
  EXPECT_EQ(GlobalTest->HEADER_TEST_NAME()->AsString(), QStringLiteral("W2"));

  // Reading the same sounding again opens the form anew even though a test was chosen before, and
  // cancelling makes the read fail.
  EXPECT_TRUE(Answer<TfrmSelectTekla>([](TfrmSelectTekla &form) { form.reject(); },
                                      [&] { EXPECT_FALSE(ReadTeklaFile(*GlobalTest, true)); }));
}

// Envi ---------------------------------------------------------------------------------------------

TEST_F(TestChoiceForms, EnviSingleTestIsSelectedAndTheChosenUnitsReachTheReadAndTheNextOpening)
{
  // The options are global, so they are reset to keep choices of earlier tests from deciding what
  // the form shows first.
  EnviOptions = TEnviOptions{};
  QByteArray bytes = "$\r\nHB=S1,HA=7,HO=10\r\n#\r\n";
  // Five data lines at D = 1 to 5, all with U = 200, the value behind the pressure check further
  // down.
  for (int i = 0; i < 5; ++i)
    bytes += "D=" + QByteArray::number(1 + i) + ",Q=1,U=200\r\n";
  bytes += "#$\r\n";
  GlobalTest->FileName = Write(QStringLiteral("one.std"), bytes);
  auto choose = [](TfrmEnviSelect &form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Select test"));
    EXPECT_EQ(Columns(form.Tests()),
              (QStringList{"Designation", "Number", "Date", "Time", "Predrilling", "Data lines count"}));
    // With a single test its row is already selected, so OK is enabled without a click.
    EXPECT_EQ(form.SelectedRow(), 0);
    EXPECT_TRUE(form.Ok()->isEnabled());
    EXPECT_EQ(form.Unit()->checkedId(), 0);
    EXPECT_EQ(form.U2Setting()->checkedId(), 0);
    // The unit is switched before the caption of the second u2 button is read, and both choices
    // are made before OK.
    form.Unit()->button(1)->click();
    EXPECT_EQ(form.U2Setting()->button(1)->text(), QStringLiteral("Correct u2 (subtract 100 kPa)"));
    form.U2Setting()->button(1)->click();
    PressOk(form);
  };
  EXPECT_TRUE(
      Answer<TfrmEnviSelect>(choose, [&] { ASSERT_TRUE(ReadEnviFile(*GlobalTest, true, EnviOptions)); }));
  // HO=10 was read as feet, the unit chosen in the form: 10 * 0.3048 = 3.048 m.
  EXPECT_NEAR(GlobalTest->GetHeaderField(104)->NativeValue(), 3.048, 1e-9);
  ASSERT_TRUE(GlobalTest->GetChannel(3));
  // U=200 kPa less the 100 kPa correction leaves 100 kPa, which the channel holds as 0.1 MPa.
  EXPECT_NEAR(GlobalTest->GetChannel(3)->Get(0), 0.1, 1e-12);
  EXPECT_EQ(EnviOptions.EnviHeaderUnits, 1);
  EXPECT_TRUE(EnviOptions.EnviCorrectU2);

  // Saved: a fresh load of the settings file gives them back, and the next opening shows them.
  EnviOptions = TEnviOptions{};
  LoadEnviSettings(ProgramIniFilePath());
  EXPECT_TRUE(Answer<TfrmEnviSelect>(
      [](TfrmEnviSelect &form) {
        EXPECT_EQ(form.Unit()->checkedId(), 1);
        EXPECT_EQ(form.U2Setting()->checkedId(), 1);
        // Changes the unit back before cancelling, so the check after the read can tell a
        // discarded choice from a saved one.
        form.Unit()->button(0)->click();
        form.reject();
      },
      [&] { EXPECT_FALSE(ReadEnviFile(*GlobalTest, true, EnviOptions)); }));
  EXPECT_EQ(EnviOptions.EnviHeaderUnits, 1); // Cancel leaves the options unsaved
}

// AGS ----------------------------------------------------------------------------------------------

TEST_F(TestChoiceForms, AGSListsOnlyTheConeHolesWithTheirGroupsAndLoadsTheChosenHole)
{
  TAGSFile file;
  const bool shown = Answer<TfrmSelectAGSHole>(
      [&](TfrmSelectAGSHole &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Select hole to load"));
        QStringList holes;
        for (int i = 0; i < form.Tests()->topLevelItemCount(); ++i)
          holes << form.Tests()->topLevelItem(i)->text(0);
        QStringList expected;
        // Pads the number to two digits, giving CPT 01 up to CPT 10 in this order; a hole without
        // cone data would break the equality.
        for (int i = 1; i <= 10; ++i)
          expected << QStringLiteral("CPT %1").arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(holes, expected);
        EXPECT_FALSE(form.Ok()->isEnabled());
        // The groups are read only after the click, as they belong to the chosen hole. The third
        // row is CPT 03, the name expected after loading.
        ClickRow(form.Tests(), 2);
        QStringList groups;
        for (int i = 0; i < form.HeaderInfo()->count(); ++i)
          groups << form.HeaderInfo()->item(i)->text();
        EXPECT_EQ(groups, (QStringList{"DETL", "GEOL", "STCN"}));
        // Choosing a hole alone fills the list of groups but no data rows.
        EXPECT_EQ(form.HoleData()->rowCount(), 0);
        PressOk(form);
      },
      [&] {
        ASSERT_TRUE(
            ReadAGSFile(testData(u"/real/ags/C6048_ags3.ags"), &file, GlobalTest, true))
            << AGSLastError().toStdString();
      });
  EXPECT_TRUE(shown);
  EXPECT_EQ(GlobalTest->HEADER_TEST_NAME()->AsString(), QStringLiteral("CPT 03"));
  ASSERT_TRUE(GlobalTest->GetChannel(1));
  EXPECT_GT(GlobalTest->GetChannel(1)->Count(), 10);
}

} // namespace
