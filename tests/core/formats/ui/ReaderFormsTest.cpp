/*
 * Checks the forms that file readers open in the middle of a load, for mechanical cone, Geomil,
 * Hogentogler, van den Berg and Datem data. Typically a test writes a tiny file, queues a
 * zero-delay timer that will answer the form inside its modal loop, and then calls the loader,
 * which returns once the form is closed. The general import questions are turned off in SetUp, so
 * that the timer meets the reader's own form. Some choices, such as feet or metres and the Datem
 * options, are held outside the test being loaded and affect later loads.
 */
#include "ReaderForms.h"
#include "FormsFixture.h"

#include "DaneSondowania.h"
#include "EnviDatemFiles.h"
#include "GeomilFile.h"
#include "HeaderField.h"
#include "HogentoglerFile.h"
#include "ImportExportSettings.h"
#include "MechanicalCPTFile.h"
#include "TestFileLoader.h"
#include "TestSideRecords.h"
#include "TextFileLines.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace
{

class ReaderForms : public FormsFixture
{
protected:
  void SetUp() override
  {
    FormsFixture::SetUp();
    // The import settings ask nothing: only the reader's own form opens.
    UnitWeightOptions.AlwaysAsk = false;
    U2Options.AlwaysSelect = false;
    FirstLayerOptions.AlwaysEnter = false;
    NegativeValueOptions.AlwaysSelect = false;
    UnknownOffShoreSettings = 1;
  }
  void TearDown() override
  {
    // The unit is remembered outside the fixture, so metres chosen in one test would otherwise be
    // preselected in the next.
    SetHogentoglerDepthInFeet(true);
    FormsFixture::TearDown();
  }

  // Loads the file interactively; `form` runs on the reader's form when it opens.
  template <typename Form>
  bool Load(const QString &fileName, const std::function<void(Form &)> &form, bool *shown = nullptr)
  {
    bool handled = false;
    // A single shot is enough because one form is expected. If another widget, or none, is modal
    // when it fires, the lambda does not run and handled stays false.
    QTimer::singleShot(0, [&] {
      if (auto *dialog = dynamic_cast<Form *>(QApplication::activeModalWidget())) {
        handled = true;
        form(*dialog);
      }
    });
    QString folder;
    const bool loaded = LoadTestFile(*GlobalTest, ffNone, fileName, true, folder);
    if (shown)
      *shown = handled;
    return loaded;
  }
};

// Readings 0.02 m apart, a cycle start at the first; forces repeat so every cycle has values.
QByteArray MechanicalFile(int readings)
{
  QByteArray text = "$\r\nHA=1,HK=T1,MC=10,MD=150\r\n#\r\n";
  // The pattern repeats every 8 readings, so a force follows from the index: for reading 61, 61 %
  // 8 = 5 and the force is 8.
  const double forces[] = {0, 5, 5, 0, 8, 8, 8, 0};
  // Reading 0 becomes D=0.00,MC=0,B=20,F=17 and reading 1 becomes D=0.02,MC=5,B=20; F=17 is
  // written on the first line alone.
  for (int i = 0; i < readings; ++i)
    text += QStringLiteral("D=%1,MC=%2,B=20%3\r\n")
                .arg(i * 0.02, 0, 'f', 2)
                .arg(forces[i % 8])
                .arg(i == 0 ? ",F=17" : "")
                .toLatin1();
  return text;
}

TEST_F(ReaderForms, MechanicalConeChecksStrokesAndCyclesAndFlagsTheStarts)
{
  const QString file = Write(QStringLiteral("t.mcpt"), MechanicalFile(80));
  bool shown = false;
  ASSERT_TRUE(Load<TfrmMechanicalCPT>(
      file,
      [this](TfrmMechanicalCPT &form) {
        EXPECT_EQ(form.Grid()->rowCount(), 80);
        EXPECT_EQ(form.Tip()->text(), QStringLiteral("3.5"));
        EXPECT_EQ(form.TipArea()->text(), QStringLiteral("10.00"));
        // A tip stroke below the reading interval.
        form.Tip()->setText(QStringLiteral("1"));
        form.Confirm();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Cone parameters are incorrect.")});
        form.Tip()->setText(QStringLiteral("3.5"));

        // Row 0 already starts a cycle through its F=17, so it can be removed as a start but not
        // added again.
        form.Grid()->setCurrentCell(0, 0);
        EXPECT_TRUE(form.RemoveStart()->isEnabled());
        EXPECT_FALSE(form.AddStart()->isEnabled());
        // Starts at rows 60 and 62 enclose a drive from 60 x 0.02 = 1.20 m to 1.24 m, just two
        // readings, which Confirm has to report as too short.
        for (int row : {60, 62}) {
          form.Grid()->setCurrentCell(row, 0);
          ASSERT_TRUE(form.AddStart()->isEnabled());
          form.AddStart()->click();
        }
        EXPECT_EQ(form.Grid()->item(62, 0)->background().color(), QColor(Qt::red));
        // The message about the cone is still in the list and would spoil the next comparison.
        answers.shown.clear();
        form.Confirm();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Too short drive from depth: 1.20 m.")});
        // This leaves starts at rows 0 and 60, which are the two flags counted after the load.
        form.Grid()->setCurrentCell(62, 0);
        form.RemoveStart()->click();
        form.Confirm();
        EXPECT_FALSE(form.isVisible());
      },
      &shown));
  ASSERT_TRUE(shown);
  ASSERT_EQ(GlobalTest->Count(), 80);
  ASSERT_EQ(GlobalTest->Flagi.Count(), 2);
  EXPECT_NEAR(GlobalTest->Flagi.Get(1)->Depth, 1.2, 1e-12);
  EXPECT_EQ(GlobalTest->Flagi.Get(1)->Get(0)->Description, QStringLiteral("Begin derive cycle"));
  EXPECT_NEAR(GlobalTest->GetChannel(1)->Get(61), 8.0, 1e-12); // the new cycle: tip force 8, not 5

  // The same file has just loaded, so the failure here comes from cancelling the form.
  EXPECT_FALSE(Load<TfrmMechanicalCPT>(file, [](TfrmMechanicalCPT &form) { form.reject(); }));
}

TEST_F(ReaderForms, GeomilProbeFromTheConeNameAndRefusedWithoutTipArea)
{
  // The two files belong together: the loader is given a.001 alone, and the two readings it ends
  // up with are the lines of a.101.
  Write(QStringLiteral("a.001"), "Client Name: ACME\r\nConeNumber: C10CFP.7\r\nConeType: C\r\n"
                                 "Cal Factor. 1: 1\r\nCal Factor. 2: 0.1\r\nCal. factor 3: 2\r\n");
  Write(QStringLiteral("a.101"), "100|20|30|5|5|\r\n110|20|30|5|5|\r\n");
  const QString file = dir.filePath(QStringLiteral("a.001"));
  QString folder;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto *form = dynamic_cast<TFormImpGME *>(QApplication::activeModalWidget());
    if (!form)
      return;
    shown = true;
    // The file has no line for the tip area; the 10 appears inside the cone number C10CFP.7.
    EXPECT_EQ(form->TipArea()->text(), QStringLiteral("10.0000"));
    EXPECT_EQ(form->SleeveArea()->text(), QStringLiteral("150.0000"));
    EXPECT_EQ(form->HeaderList()->count(), 3); // client, cone number and cone type
    // A tip area of 0 is refused with a message and the form stays open. The same form then
    // accepts 15, while the sleeve area keeps the 150 it was offered with.
    form->TipArea()->setText(QStringLiteral("0"));
    form->Confirm();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Enter probe characteristics")});
    form->TipArea()->setText(QStringLiteral("15"));
    form->Confirm();
  });
  ASSERT_TRUE(LoadTestFile(*GlobalTest, ffGME, file, true, folder)) << shownTexts().join(u'|').toStdString();
  ASSERT_TRUE(shown);
  EXPECT_DOUBLE_EQ(GlobalTest->GetHeaderField(317)->FloatValue(), 15);
  EXPECT_DOUBLE_EQ(GlobalTest->GetHeaderField(318)->FloatValue(), 150);
  EXPECT_EQ(GlobalTest->Count(), 2);

  // The file loaded a moment ago, so the false result shows that the form opened again and that
  // cancelling it ends the load.
  QTimer::singleShot(0, [] {
    if (auto *form = dynamic_cast<TFormImpGME *>(QApplication::activeModalWidget()))
      form->reject();
  });
  EXPECT_FALSE(LoadTestFile(*GlobalTest, ffGME, file, true, folder));
}

TEST_F(ReaderForms, HogentoglerMetresChosenStayForTheNextFile)
{
  // A width of -16 pads each text on the right to 16 characters, so the line has three fixed
  // columns and is 48 characters long.
  const QByteArray second =
      QStringLiteral("%1%2%3").arg("Site A", -16).arg("Cone 7", -16).arg("Job 9", -16).toLatin1();
  const QString file = Write(QStringLiteral("T12.CPT"), "T12   12-01-99 X Joe Operator    \r\n" + second +
                                                            " A 10 0.1 B 1\r\n10 100\r\n");
  std::vector<bool> feetShown;
  const auto answer = [&](bool metres) {
    // answer returns before the timer fires, so metres is captured by value; feetShown lives to
    // the end of the test and can be captured by reference.
    QTimer::singleShot(0, [&feetShown, metres] {
      auto *form = dynamic_cast<THeaderForm *>(QApplication::activeModalWidget());
      // The same form class serves files without a choice of depth unit, and then Feet() is null,
      // as the van den Berg test below checks.
      if (!form || !form->Feet())
        return;
      // Records what was preselected, so it has to come before the click that changes it.
      feetShown.push_back(form->Feet()->isChecked());
      EXPECT_EQ(form->Lines()->item(0)->text(), QStringLiteral("File: T12"));
      (metres ? form->Metres() : form->Feet())->click();
      form->accept();
    });
  };
  QString folder;
  // One call answers one form, so it is repeated before each load.
  answer(true);
  ASSERT_TRUE(LoadTestFile(*GlobalTest, ffHogentogler, file, true, folder))
      << shownTexts().join(u'|').toStdString();
  EXPECT_DOUBLE_EQ(GlobalTest->Glebokosc()->Get(0), 10.0); // metres
  answer(false);
  ASSERT_TRUE(LoadTestFile(*GlobalTest, ffHogentogler, file, true, folder));
  // The depth of 10 is now taken as feet: 10 x 0.3048 = 3.048 m.
  EXPECT_NEAR(GlobalTest->Glebokosc()->Get(0), 3.048, 1e-12);
  EXPECT_EQ(feetShown, (std::vector<bool>{true, false})); // the second form preselected metres
}

TEST_F(ReaderForms, VanDenBergHeaderFormHasNoDepthChoiceAndCancels)
{
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto *form = dynamic_cast<THeaderForm *>(QApplication::activeModalWidget());
    if (!form)
      return;
    shown = true;
    EXPECT_EQ(form->Feet(), nullptr);
    EXPECT_EQ(form->Lines()->count(), 2);
    form->reject();
  });
  // Called directly, without a file; the two strings are the header lines that the form has to
  // list.
  EXPECT_FALSE(textfiles::confirmHeader({QStringLiteral("Date: 1"), QStringLiteral("Test Nr.: 2")}));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(answers.shown.empty()); // the form, not a question
}

TEST_F(ReaderForms, DatemDistanceInTheIntervalsDisplayUnitAndCancelEndsTheRead)
{
  // The distance is stored in metres and shown in millimetres, so 0.1 appears as 100.0 and the 200
  // entered below comes back as 0.2.
  DatemOptions.ReduceToDistance = 0.1;
  DatemOptions.ShowDialog = true;
  {
    TfrmDatemSettings form(*GlobalTest);
    EXPECT_EQ(form.NewDistance()->text(), QStringLiteral("100.0"));
    EXPECT_EQ(form.DistanceUnit()->text(), QStringLiteral("[mm]"));
    form.NewDistance()->setText(QStringLiteral("200"));
    // The list index and the button id are stored as they stand: 1 for the separator here and 0
    // for the method below.
    form.Separator()->setCurrentIndex(1);
    form.Reduce()->setChecked(true);
    form.Method()->button(0)->click();
    form.Confirm();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  EXPECT_DOUBLE_EQ(DatemOptions.ReduceToDistance, 0.2);
  EXPECT_EQ(DatemOptions.Separator, 1);
  EXPECT_TRUE(DatemOptions.ReduceMeasurements);
  EXPECT_EQ(DatemOptions.ReductionMethod, 0);

  // One line is enough, because the form is cancelled before the contents matter.
  const QString file = Write(QStringLiteral("t.cdf"), "\"SOFTWARE VERSION\"\r\n");
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto *form = dynamic_cast<TfrmDatemSettings *>(QApplication::activeModalWidget())) {
      shown = true;
      // Without an edit the check after Cancel would prove nothing; 500 would have been stored as
      // 0.5.
      form->NewDistance()->setText(QStringLiteral("500"));
      form->reject();
    }
  });
  // ReadDatemFile is given no path of its own, so the file name has to be set in the test first.
  GlobalTest->FileName = file;
  EXPECT_FALSE(ReadDatemFile(*GlobalTest, true));
  EXPECT_TRUE(shown);
  EXPECT_DOUBLE_EQ(DatemOptions.ReduceToDistance, 0.2); // Cancel changes nothing
  EXPECT_TRUE(answers.shown.empty());                   // no read was tried
}

} // namespace
