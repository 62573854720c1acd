// The window that takes characteristic values back from a test file, as its user drives it: the
// heads of the grid, the rows that can be ticked, the method drop-downs and what OK stores.
#include "ImportParametersFromCPT.h"
#include "../CharacteristicTestFile.h"
#include "CharacteristicImport.h"
#include "DatabaseModule.h"
#include "Layers.h"
#include "PropertyDefinitions.h"
#include "StartedBrevand.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace
{

// Point resistance goes to a database property by the built-in map; the inclination has no
// database property, and 9999 is no CPT parameter at all.
constexpr int cptQc = 1, cptInclination = 6, cptUnknown = 9999, qcProperty = 82;
constexpr int firstRow = TfrmImportParametersFromCPT::FirstDataRow;

class ImportParametersFromCPT : public StartedBrevandTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    project = AddStoredProject(*session, "Quay");
    holeID = AddStoredHole(*session, project, "B-7", {{0, 2}, {2, 4.5}});
    auto hole = load();
    ASSERT_TRUE(session->Module().LoadHoleFromDatabase(hole.get(), holeID, true, false));
    hole->Layers.Layer(1)->SetNumber(qcProperty, 12); // a value the user already has
    ASSERT_TRUE(session->Module().SaveHoleToDatabase(hole.get()));
    session->Module().ClearHoleEditFlag(hole.get());
    for (int i = 0; i < hole->Layers.Count(); ++i)
      layerIDs.push_back(hole->Layers.Layer(i)->LayerID);
  }
  void TearDown() override { run.reset(); }

  std::unique_ptr<THole> load()
  {
    auto hole = session->NewHole(project->ID);
    EXPECT_TRUE(session->Module().LoadHoleFromDatabase(hole.get(), holeID, false, true));
    return hole;
  }
  double stored(int layer)
  {
    const TLayerProperty *property = load()->Layers.Layer(layer)->GetPropertyByID(qcProperty);
    return property ? property->NativeValue : std::nan("");
  }
  // The first layer has every parameter; the second has the point resistance only.
  QString testFile()
  {
    const QString name = dir.filePath("profile.xcpd");
    WriteCharacteristicTestFile(name, session->Module().DatabaseID(), holeID,
                                {{layerIDs[0], 0, 2, {{cptQc, 2.5}, {cptInclination, 3}, {cptUnknown, 4}}},
                                 {layerIDs[1], 2, 4.5, {{cptQc, 3.5}}}});
    return name;
  }
  static QString text(const QTableWidget *grid, int row, int column)
  {
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
  }
  static bool checkable(const QTableWidget *grid, int row, int column)
  {
    const QTableWidgetItem *item = grid->item(row, column);
    return item && (item->flags() & Qt::ItemIsUserCheckable);
  }
  static bool editable(const QTableWidget *grid, int row, int column)
  {
    const QTableWidgetItem *item = grid->item(row, column);
    return item && (item->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
  }
  static Qt::CheckState tick(const QTableWidget *grid, int row, int column)
  {
    return grid->item(row, column)->checkState();
  }

  QTemporaryDir dir;
  TDatabaseProject *project = nullptr;
  int holeID = -1;
  std::vector<int> layerIDs;
};

TEST_F(ImportParametersFromCPT, TheGridNamesEachParameterAndOffersOnlyWhatCanBeImported)
{
  TfrmImportParametersFromCPT window(*session);
  window.show();
  ASSERT_TRUE(window.LoadFile(testFile()));
  const QTableWidget *grid = window.Grid();
  ASSERT_EQ(grid->columnCount(), 9) << "three parameters, from column 3 on";
  ASSERT_EQ(grid->rowCount(), firstRow + 2);
  EXPECT_EQ(text(grid, 0, 0), "CPT profile");
  EXPECT_EQ(grid->columnSpan(0, 0), 3);
  EXPECT_EQ(text(grid, 2, 1), "Bottom [m]");

  // Columns 3, 5 and 7 in the order the file names the parameters.
  EXPECT_EQ(text(grid, 0, 3), "Point resistance [MPa]") << "the CPT parameter";
  EXPECT_EQ(text(grid, 2, 4), "Cone resistance [MPa]") << "the database property it goes to";
  EXPECT_EQ(text(grid, 2, 6), "Contact with Kestrand to convert this CPT parameter to Brevand parameter");
  EXPECT_EQ(text(grid, 0, 7), "Parameter not found in Brevand");
  EXPECT_EQ(text(grid, 2, 8), "Contact with Kestrand to convert this CPT parameter to Brevand parameter");
  for (int c : {3, 5, 7}) {
    EXPECT_EQ(grid->columnSpan(0, c), 2);
    EXPECT_EQ(text(grid, 1, c), "Method:");
    EXPECT_EQ(text(grid, 3, c), "Value");
    EXPECT_EQ(text(grid, 3, c + 1), "Import");
    const auto *methods = qobject_cast<QComboBox *>(grid->cellWidget(1, c + 1));
    ASSERT_TRUE(methods) << c;
    EXPECT_EQ(methods->count(), 15);
    EXPECT_EQ(methods->currentText(), "Mean value μ");
    for (int row = 0; row < 4; ++row)
      EXPECT_FALSE(editable(grid, row, c)) << row << " " << c;
  }

  // Data rows: depths, then a tick where a value has somewhere to go.
  EXPECT_EQ(text(grid, firstRow + 1, 0), "2.00");
  EXPECT_EQ(text(grid, firstRow + 1, 1), "4.50");
  EXPECT_EQ(text(grid, firstRow, 3), "2.50") << "the mean the file gives the first layer";
  EXPECT_EQ(text(grid, firstRow + 1, 3), "3.50");
  EXPECT_TRUE(checkable(grid, firstRow, 4));
  EXPECT_EQ(tick(grid, firstRow, 4), Qt::Checked) << "the layer has no value yet";
  EXPECT_TRUE(checkable(grid, firstRow + 1, 4));
  EXPECT_EQ(tick(grid, firstRow + 1, 4), Qt::Unchecked) << "the layer has one already";
  // Without a database property, or without a value, the cells stay empty and cannot be ticked.
  for (const auto &[row, column] :
       std::vector<std::pair<int, int>>{{firstRow, 5}, {firstRow, 7}, {firstRow + 1, 5}, {firstRow + 1, 7}}) {
    EXPECT_TRUE(text(grid, row, column).isEmpty()) << row << " " << column;
    EXPECT_FALSE(checkable(grid, row, column + 1)) << row << " " << column;
    EXPECT_FALSE(editable(grid, row, column)) << row << " " << column;
    EXPECT_FALSE(editable(grid, row, column + 1)) << row << " " << column;
  }
}

TEST_F(ImportParametersFromCPT, AnotherMethodRewritesItsColumnAndOkStoresTheTickedRowsByIt)
{
  TfrmImportParametersFromCPT window(*session);
  window.show();
  ASSERT_TRUE(window.LoadFile(testFile()));
  QTableWidget *grid = window.Grid();
  const QString meanFirst = text(grid, firstRow, 3), meanSecond = text(grid, firstRow + 1, 3);
  // The user unticks the first layer and ticks the second, then changes the method.
  grid->item(firstRow, 4)->setCheckState(Qt::Unchecked);
  grid->item(firstRow + 1, 4)->setCheckState(Qt::Checked);
  auto *methods = qobject_cast<QComboBox *>(grid->cellWidget(1, 4));
  methods->setCurrentIndex(methods->findData(int(mvMeanEC7Minus)));
  EXPECT_NE(text(grid, firstRow, 3), meanFirst);
  EXPECT_NE(text(grid, firstRow + 1, 3), meanSecond);
  EXPECT_EQ(tick(grid, firstRow, 4), Qt::Unchecked) << "the method leaves the ticks alone";
  EXPECT_EQ(tick(grid, firstRow + 1, 4), Qt::Checked);
  EXPECT_EQ(window.Import().Parameters()[0].SelectedMethod, mvMeanEC7Minus);

  // The inclination has no database property: its read-only cells stay empty whatever the method.
  auto *unmapped = qobject_cast<QComboBox *>(grid->cellWidget(1, 6));
  unmapped->setCurrentIndex(unmapped->findData(int(mvMeanEC7Minus)));
  EXPECT_TRUE(text(grid, firstRow, 5).isEmpty());
  EXPECT_FALSE(checkable(grid, firstRow, 6));

  user.queueAnswer(ui::Yes); // replace the second layer's 12
  QTest::mouseClick(window.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_TRUE(std::isnan(stored(0))) << "an unticked row keeps its value";
  const auto hole = load();
  const TLayerProperty *written = hole->Layers.Layer(1)->GetPropertyByID(qcProperty);
  ASSERT_TRUE(written);
  EXPECT_DOUBLE_EQ(written->NativeValue, 1.75) << "half the mean, by the method chosen";
  EXPECT_EQ(written->CharacteristicValueCalculationMethod, mvMeanEC7Minus);
  EXPECT_EQ(written->CharacteristicValueMode, csFromCPTByGeoTech);
  QStringList asked;
  for (const auto &s : user.shown)
    asked << s.text;
  EXPECT_EQ(asked.size(), 3) << asked.join("\n").toStdString();
  EXPECT_EQ(asked.filter("couldn't be imported").size(), 2) << asked.join("\n").toStdString();
  EXPECT_EQ(asked.filter("Would you like to replace this value?").size(), 1);
}

} // namespace
