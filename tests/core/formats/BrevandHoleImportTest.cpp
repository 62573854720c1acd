/*
 * Checks the import of a Brevand hole into a CPT test, from reading the file to lining up the two
 * by ground level. SetFileName loads the hole and its header rows, then Execute compares the Z
 * values, asks its questions and changes the test. Answers are queued in the fixture's user object
 * beforehand, and the messages shown are read back from it. The refusal cases check that a stopped
 * import reports why, and that a declined one can be run again.
 */
#include "BrevandHoleImport.h"
#include "FormatsFixture.h"
#include "HeaderField.h"
#include "Kanal.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "TestData.h"

namespace
{
const QString utf8Hole = testData(u"/bvd/hole-utf8.bvd");
const QString utf16Hole = testData(u"/bvd/hole-utf16.bvd");

class BrevandImport : public FormatsFixture
{
protected:
  void SetUp() override
  {
    FormatsFixture::SetUp();
    methods.InitMethods();
    // These globals point at members of the fixture, so TearDown clears them before the members
    // are destroyed.
    ListaKlasyfikacji = &methods;
    GlobalLayerTypes = &layerTypes;
    // A test at Z 10 m reaching 15 m.
    test.SetCount(4);
    const double depths[] = {0, 5, 10, 15};
    for (int i = 0; i < 4; ++i)
      test.Glebokosc()->SetValue(i, depths[i]);
    test.GetHeaderField(204)->SetNativeValue(10.0);
  }
  void TearDown() override
  {
    ListaKlasyfikacji = nullptr;
    GlobalLayerTypes = nullptr;
    FormatsFixture::TearDown();
  }
  // The hole file with its Z replaced.
  QString holeAt(double z)
  {
    QFile f(utf8Hole);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    bytes.replace("ID=\"204\" Value=\"12\"", "ID=\"204\" Value=\"" + QByteArray::number(z) + "\"");
    return write(QStringLiteral("hole.bvd"), bytes);
  }
  double lastDepth() const { return test.Glebokosc()->Get(test.Count() - 1); }

  TListaKlasyfikacji methods;
  TDELayerTypes layerTypes;
  TDaneSondowania test;
};
} // namespace

TEST_F(BrevandImport, ReadsTheHeaderRowsFromUtf16AndUtf8Files)
{
  for (const QString &file : {utf8Hole, utf16Hole}) {
    TBrevandHoleImport import(&test);
    QString message;
    ASSERT_TRUE(import.SetFileName(file, &message)) << message.toStdString();
    EXPECT_EQ(import.Hole().SoilBar.Count(), 2);
    ASSERT_EQ(import.Rows().size(), 4u) << file.toStdString();
    EXPECT_EQ(import.Rows()[0].HoleValue(), QStringLiteral("Żerań harbour"));
    // FindHeader gives the row index of a header field, or -1 when the hole has no such field, so
    // its result is cast to an index below only for fields that are present.
    EXPECT_EQ(import.FindHeader(100), 1);
    EXPECT_EQ(import.FindHeader(209), -1);
    import.SelectCoordinates();
    EXPECT_TRUE(import.Rows()[size_t(import.FindHeader(204))].Import);
    EXPECT_TRUE(import.Rows()[size_t(import.FindHeader(208))].Import);
    EXPECT_FALSE(import.Rows()[size_t(import.FindHeader(100))].Import);
    import.SearchEmptyValues();
    // Field 100 has no value in the test, so the search for empty values selects it, after the
    // choice of coordinates had left it out.
    EXPECT_TRUE(import.Rows()[size_t(import.FindHeader(100))].Import);
  }
}

TEST_F(BrevandImport, AlignsByGroundLevel)
{
  // Hole Z 12 against test Z 10: the test is told to start 2 m deeper.
  {
    TBrevandHoleImport import(&test);
    ASSERT_TRUE(import.SetFileName(holeAt(12)));
    user.queueText(QStringLiteral("18.5")); // the first-layer density asked for
    ASSERT_TRUE(import.Execute());
    // Stops here if nothing was shown, as the next checks read the first message.
    ASSERT_FALSE(user.shown.empty());
    EXPECT_TRUE(user.shown[0].text.startsWith(
        QStringLiteral("To set correct CPT test and Brevand hole it is neccessary to set CPT test "
                       "predrilling value to 2.00 [m]")));
    EXPECT_TRUE(
        user.shown[0].text.endsWith(QStringLiteral("\n\rYou have to provide first layer density value")));
    // The shift is 12 - 10 = 2 m, which moves the last depth from 15 to 17 and is also stored as
    // predrilling in field 104. The layers stay where they were, with the first top at 0.
    EXPECT_DOUBLE_EQ(lastDepth(), 17.0);
    EXPECT_DOUBLE_EQ(test.GetHeaderField(105)->NativeValue(), 18.5);
    EXPECT_DOUBLE_EQ(test.GetHeaderField(104)->NativeValue(), 2.0);
    EXPECT_EQ(test.MethodID(), 99);
    EXPECT_DOUBLE_EQ(test.SoilBar()->Get(0)->Top, 0.0);
  }
  // Hole Z 8 against test Z 10: the layers move 2 m down; the test's depths stay.
  TDaneSondowania other;
  other.SetCount(2);
  other.Glebokosc()->SetValue(1, 15);
  other.GetHeaderField(204)->SetNativeValue(10.0);
  TBrevandHoleImport import(&other);
  ASSERT_TRUE(import.SetFileName(holeAt(8)));
  // No density is queued here and the import still succeeds, so it is not asked for when the hole
  // starts below the test's ground level.
  ASSERT_TRUE(import.Execute());
  // The shift is 10 - 8 = 2 m, added to both top and bottom of the layers: a bottom at 20 in the
  // hole becomes 22.
  EXPECT_DOUBLE_EQ(other.SoilBar()->Get(0)->Top, 2.0);
  EXPECT_DOUBLE_EQ(other.SoilBar()->Get(1)->Bottom(), 22.0);
  EXPECT_DOUBLE_EQ(other.Glebokosc()->Get(1), 15.0);
}

TEST_F(BrevandImport, RefusalsLeaveTheTestUntouched)
{
  // A hole wholly below the test.
  {
    TBrevandHoleImport import(&test);
    // The test reaches down to level 10 - 15 = -5, and the hole starts at -6, so they miss each
    // other by 1 m.
    ASSERT_TRUE(import.SetFileName(holeAt(-6)));
    EXPECT_FALSE(import.Execute());
    EXPECT_EQ(user.shown.back().text,
              QStringLiteral("Imported Brevand hole and CPT test don't have any common part"));
  }
  // The density refused.
  {
    TBrevandHoleImport import(&test);
    ASSERT_TRUE(import.SetFileName(holeAt(12)));
    EXPECT_FALSE(import.Execute()); // no text queued: the input is cancelled
    EXPECT_EQ(user.shown.back().text, QStringLiteral("First layer density must be provided to continue"));
  }
  // The last question answered No: no shift, no predrilling, no second move on the next OK.
  TSoilBar *existing = test.SoilBarList.GetByMethodID(99, true);
  existing->AppendLayer(-1)->Thickness = 1;
  {
    TBrevandHoleImport import(&test);
    ASSERT_TRUE(import.SetFileName(holeAt(12)));
    user.queueText(QStringLiteral("18"));
    user.queueAnswer(ui::Ok);
    user.queueAnswer(ui::No);
    EXPECT_FALSE(import.Execute());
    EXPECT_EQ(user.shown.back().text,
              QStringLiteral("Do you want to replace existing classification from Brevand?"));
    EXPECT_DOUBLE_EQ(lastDepth(), 15.0);
    // The density 18 was typed in before the No, yet neither header field has been written: values
    // are applied only after the last question.
    EXPECT_TRUE(std::isnan(test.GetHeaderField(104)->NativeValue()));
    EXPECT_TRUE(std::isnan(test.GetHeaderField(105)->NativeValue()));
    EXPECT_EQ(existing->Count(), 1);
    // The same import object runs again. A last depth of 17, not 19, shows that the refused run
    // left no shift behind.
    user.queueText(QStringLiteral("18"));
    EXPECT_TRUE(import.Execute()); // default answers: Ok, then Yes
    EXPECT_DOUBLE_EQ(lastDepth(), 17.0);
    // The two layers of the hole have replaced the single existing one, not been added to it.
    EXPECT_EQ(test.SoilBar()->Count(), 2);
    EXPECT_DOUBLE_EQ(test.SoilBar()->Get(0)->Top, 0.0);
  }
  // A damaged file names itself.
  TBrevandHoleImport import(&test);
  QString message;
  // The XML breaks off inside a tag, so loading fails and no header rows are offered.
  EXPECT_FALSE(import.SetFileName(
      write(QStringLiteral("cut.bvd"), "<?xml version=\"1.0\"?><BrevandHole><Lay"), &message));
  EXPECT_TRUE(message.contains(QStringLiteral("cut.bvd")));
  EXPECT_TRUE(import.Rows().empty());
}
