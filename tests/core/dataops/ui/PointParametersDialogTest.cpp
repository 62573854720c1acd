/*
 * Drives the point parameter settings dialog and checks that edits stay in its table model until
 * OK. The fixture builds two groups of one parameter, measured in metres, and passes the
 * collection to the dialog; the tests then write cells through the model, switch groups with the
 * combo box, and compare the shown texts with the stored parameters. Cell writes use the edit role
 * for text, the user role for an index or number picked from a list, and the check state role for
 * a tick.
 */
#include "PointParametersDialog.h"

#include "UnitsOfMeasure.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QTableView>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

using M = TPointParametersModel;

class PointParametersDialog : public ::testing::Test
{
protected:
  // Looks up the unit indexes first, because the parameters are created with them. Finding "cm"
  // yields both the quantity and the centimetre index, and the metre is then looked up inside that
  // same quantity, so the two units can be converted into each other.
  void SetUp() override
  {
    WidgetTestApp();
    ASSERT_TRUE(FindUnitByShortcut("cm", length, centimetre));
    metre = FindUnitIndex(length, "m");
    for (int id : {1, 2}) {
      auto group = std::make_unique<TPointParameterGroup>(QStringLiteral("Group %1").arg(id), id);
      TPointParameterSettings *p = group->Append("Depth like", "D", 10 * id, length, metre);
      p->Minimum = 0.5;
      p->Maximum = 2.5;
      p->Step = 0.25;
      parameters.Add(std::move(group));
    }
  }

  static QString Text(TfrmPointParametersSettings &d, int row, int column)
  {
    return d.Model().index(row, column).data().toString();
  }

  TPointParameters parameters;
  int length = 0, metre = 0, centimetre = 0;
};

TEST_F(PointParametersDialog, UnitChangeScalesTheRangeAndBack)
{
  TfrmPointParametersSettings dialog(parameters, parameters.Get(0));
  EXPECT_EQ(dialog.Groups()->currentText(), "Group 1");
  ASSERT_EQ(dialog.Model().rowCount(), 1);
  // The start values are read from the cells, so the later comparisons are between shown texts.
  // From 0.5 m and 0.25 m the cells must go to 50 and 25 in centimetres, then back.
  const double min = Text(dialog, 0, M::colMinimum).toDouble();
  const double step = Text(dialog, 0, M::colStep).toDouble();
  EXPECT_EQ(Text(dialog, 0, M::colUnit), "m");
  ASSERT_TRUE(dialog.Model().setData(dialog.Model().index(0, M::colUnit), centimetre, Qt::UserRole));
  EXPECT_EQ(Text(dialog, 0, M::colUnit), "cm");
  EXPECT_DOUBLE_EQ(Text(dialog, 0, M::colMinimum).toDouble(), min * 100);
  EXPECT_DOUBLE_EQ(Text(dialog, 0, M::colStep).toDouble(), step * 100);
  ASSERT_TRUE(dialog.Model().setData(dialog.Model().index(0, M::colUnit), metre, Qt::UserRole));
  EXPECT_DOUBLE_EQ(Text(dialog, 0, M::colMinimum).toDouble(), min);
  EXPECT_DOUBLE_EQ(Text(dialog, 0, M::colStep).toDouble(), step);
}

TEST_F(PointParametersDialog, EditsSurviveSwitchingGroupsAndOkStoresThem)
{
  parameters.Get(1)->Get(0)->SystemChannel = true;
  // With no group given the dialog starts on the first one, which the edits below go to.
  TfrmPointParametersSettings dialog(parameters, nullptr);
  TPointParametersModel &model = dialog.Model();
  ASSERT_TRUE(model.setData(model.index(0, M::colName), QStringLiteral("Renamed"), Qt::EditRole));
  ASSERT_TRUE(model.setData(model.index(0, M::colStep), QString(), Qt::EditRole));
  ASSERT_TRUE(model.setData(model.index(0, M::colAltStyle), int(psDiamond), Qt::UserRole));
  dialog.Groups()->setCurrentIndex(1);
  EXPECT_EQ(Text(dialog, 0, M::colName), "Depth like");
  // A system parameter keeps its quantity.
  EXPECT_FALSE(model.flags(model.index(0, M::colQuantity)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.setData(model.index(0, M::colQuantity), 1, Qt::UserRole));
  dialog.Groups()->setCurrentIndex(0);
  EXPECT_EQ(Text(dialog, 0, M::colName), "Renamed");
  EXPECT_EQ(Text(dialog, 0, M::colStep), "");
  EXPECT_EQ(Text(dialog, 0, M::colAltStyle), "Diamond");
  EXPECT_EQ(parameters.Get(0)->Get(0)->Name, "Depth like") << "nothing before OK";
  dialog.btnOKClick();
  const TPointParameterSettings *stored = parameters.Get(0)->Get(0);
  EXPECT_EQ(stored->Name, "Renamed");
  EXPECT_TRUE(std::isnan(stored->Step)) << "a cleared step is none";
  EXPECT_EQ(stored->AltPoint.Symbol, psDiamond);
  EXPECT_EQ(parameters.Get(1)->Get(0)->UnitGroup(), length);
}

TEST_F(PointParametersDialog, ClosingWithoutOkChangesNothing)
{
  TfrmPointParametersSettings dialog(parameters, nullptr);
  TPointParametersModel &model = dialog.Model();
  ASSERT_TRUE(model.setData(model.index(0, M::colMinimum), QStringLiteral("7"), Qt::EditRole));
  ASSERT_TRUE(model.setData(model.index(0, M::colQuantity), 1, Qt::UserRole));
  ASSERT_TRUE(model.setData(model.index(0, M::colJoin), Qt::Checked, Qt::CheckStateRole));
  // Switching groups first makes sure that edits carried over a switch are dropped by reject as
  // well.
  dialog.Groups()->setCurrentIndex(1);
  dialog.reject();
  const TPointParameterSettings *p = parameters.Get(0)->Get(0);
  EXPECT_DOUBLE_EQ(p->Minimum, 0.5);
  EXPECT_EQ(p->UnitGroup(), length);
  EXPECT_FALSE(p->Point.Join);
}

} // namespace
