#include "PelorUnitControls.h"
#include "PelorUnitsEditor.h"
#include "UserInteraction.h"

#include "WidgetTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// The order of the members matters: the editor works on the set and the scope points at the
// recorder, so both are declared after what they use and destroyed before it.
class UnitsEditor : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallPelorUnitsUi();
    m = units.Add(QStringLiteral("Meters"), QStringLiteral("m"), 1);
    cm = units.Add(QStringLiteral("Centimeters"), QStringLiteral("cm"), 100);
    mm = units.Add(QStringLiteral("Millimeters"), QStringLiteral("mm"), 1000);
    editor = std::make_unique<TfrmPelorUnitsEditor>(units);
  }

  // A cell without an item counts as empty text, so an emptied grid can be compared like a filled
  // one.
  QStringList Column(int c) const
  {
    QStringList cells;
    for (int r = 0; r < editor->grdUnits->rowCount(); ++r) {
      const QTableWidgetItem *item = editor->grdUnits->item(r, c);
      cells << (item ? item->text() : QString());
    }
    return cells;
  }
  void Select(int row) { editor->grdUnits->setCurrentCell(row, 1); }
  void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

  QApplication &app = WidgetTestApp();
  ui::ScriptedInteraction said;
  ui::ScopedInteraction scope{&said};
  TPelorUnits units;
  std::int32_t m = 0, cm = 0, mm = 0;
  std::unique_ptr<TfrmPelorUnitsEditor> editor;
};

TEST_F(UnitsEditor, GridShowsTheUnitsAndMarksTheMainOne)
{
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("Units Editor"));
  QStringList header;
  for (int c = 0; c < editor->grdUnits->columnCount(); ++c)
    header << editor->grdUnits->horizontalHeaderItem(c)->text();
  EXPECT_EQ(header, QStringList({"Identity", "Name", "Shortcut", "Coefficient", "Main"}));
  EXPECT_EQ(Column(1), QStringList({"Meters", "Centimeters", "Millimeters"}));
  EXPECT_EQ(Column(3), QStringList({"1", "100", "1000"}));
  EXPECT_EQ(Column(4), QStringList({QStringLiteral("\u2297"), "", ""}));
  EXPECT_EQ(editor->grdUnits->currentRow(), 0);
  EXPECT_EQ(editor->edName->text(), QStringLiteral("Meters"));
  EXPECT_TRUE(editor->cbxMainUnit->isChecked());

  // Row 2 holds mm; moving the current cell is enough to load its unit into the fields.
  Select(2);
  EXPECT_EQ(editor->edID->text(), QString::number(mm));
  EXPECT_EQ(editor->edShortcut->text(), QStringLiteral("mm"));
  EXPECT_EQ(editor->edCoefficient->Value(), 1000.0);
  EXPECT_FALSE(editor->cbxMainUnit->isChecked());
  EXPECT_TRUE(editor->edCoefficient->SpinVisible());
  EXPECT_TRUE(editor->edCoefficient->CalcVisible());
}

// The mark is drawn, not typed: the main unit's cell holds ink, the others none.
TEST_F(UnitsEditor, MainMarkIsDrawnInTheMainRowAlone)
{
  editor->resize(640, 480);
  editor->grdUnits->clearSelection();
  // With no current cell or selection there is no highlight or focus frame that could be counted
  // as ink.
  editor->grdUnits->setCurrentCell(-1, -1);
  const QImage grid = editor->grdUnits->viewport()->grab().toImage();
  auto ink = [&](int row) {
    const QRect cell = editor->grdUnits->visualRect(editor->grdUnits->model()->index(row, 4));
    // Each cell is compared with a pixel from its own corner. Only pixels that differ from it and
    // are darker than mid grey count, and the loops stay off the cell's edges.
    const QRgb background = grid.pixel(cell.topLeft() + QPoint(1, 1));
    int dark = 0;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
      for (int x = cell.left() + 1; x < cell.right(); ++x)
        dark += grid.pixel(x, y) != background && qGray(grid.pixel(x, y)) < 128;
    return dark;
  };
  EXPECT_GT(ink(0), 10);
  EXPECT_EQ(ink(1), 0);
  EXPECT_EQ(ink(2), 0);
}

TEST_F(UnitsEditor, PostMakesTheUnitMainWhereverItMoves)
{
  Select(1);
  editor->edName->setText(QStringLiteral("Decimetres"));
  editor->edCoefficient->SetValue(10000);
  QTest::mouseClick(editor->cbxMainUnit, Qt::LeftButton);
  ASSERT_TRUE(editor->cbxMainUnit->isChecked());
  // With 10000 the unit sorts behind mm, so its mark moves to row 2. The current row stays at 1,
  // which now shows mm, and the main unit has to be selected again below.
  Click(editor->btnPost);
  EXPECT_EQ(units.MainUnitID(), cm);
  EXPECT_EQ(units.Units().back().UnitName, QStringLiteral("Decimetres"));
  EXPECT_EQ(Column(4), QStringList({"", "", QStringLiteral("\u2297")}));
  EXPECT_EQ(editor->grdUnits->currentRow(), 1);

  // Clicking the box of the main unit never clears it.
  Select(2);
  ASSERT_TRUE(editor->cbxMainUnit->isChecked());
  QTest::mouseClick(editor->cbxMainUnit, Qt::LeftButton);
  EXPECT_TRUE(editor->cbxMainUnit->isChecked());
}

TEST_F(UnitsEditor, AddRemoveAndRenumber)
{
  editor->edName->setText(QStringLiteral("Kilometers"));
  editor->edShortcut->setText(QStringLiteral("km"));
  // The typed 0.001 is smaller than the 1 of Meters, so the new unit goes to the top and becomes
  // the current row.
  editor->edCoefficient->SetValue(0.001);
  Click(editor->btnAdd);
  EXPECT_EQ(units.Count(), 4);
  EXPECT_EQ(editor->grdUnits->currentRow(), 0); // sorted first
  EXPECT_EQ(editor->edShortcut->text(), QStringLiteral("km"));

  Select(1);
  Click(editor->btnRefreshID);
  EXPECT_EQ(editor->grdUnits->currentRow(), 1);
  // The button toggles: the first click makes the IDs negative, and the second one below switches
  // back.
  Click(editor->btnSpecial);
  EXPECT_EQ(editor->grdUnits->currentRow(), 1);
  EXPECT_LT(units.GetUnitIDByIndex(1), 0);
  Click(editor->btnSpecial);

  Select(3);
  // Removing the last row moves the selection up to row 2. Removing row 1 keeps it there, on the
  // unit that moved up.
  Click(editor->btnRemove);
  EXPECT_EQ(units.Count(), 3);
  EXPECT_EQ(editor->grdUnits->currentRow(), 2);
  Select(1);
  Click(editor->btnRemove);
  EXPECT_EQ(editor->grdUnits->currentRow(), 1);

  while (!units.Empty())
    Click(editor->btnRemove);
  // An empty set still leaves one blank row, with the coefficient field at its default of 1.
  EXPECT_EQ(editor->grdUnits->rowCount(), 1);
  EXPECT_EQ(Column(1), QStringList({""}));
  EXPECT_TRUE(editor->edID->text().isEmpty());
  EXPECT_TRUE(editor->edName->text().isEmpty());
  EXPECT_EQ(editor->edCoefficient->Value(), 1.0);
  EXPECT_TRUE(said.shown.empty());
}

TEST_F(UnitsEditor, RemoveOfABadIDChangesNothing)
{
  const QByteArray before = units.UnitsData();
  const std::pair<QString, QString> cases[] = {
      {"abc", "'abc' is not a valid integer value"},
      {"9", "Unit ID (9) not found"},
  };
  for (const auto &[typed, message] : cases) {
    // Remove goes by the ID typed in the field, not by the selected row, so a bad text and an
    // unknown number each give their own message.
    editor->edID->setText(typed);
    Click(editor->btnRemove);
    // Stops the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(said.shown.empty());
    EXPECT_EQ(said.shown.back().kind, ui::MessageKind::Error);
    EXPECT_EQ(said.shown.back().text, message);
    EXPECT_EQ(units.UnitsData(), before);
  }
}

TEST_F(UnitsEditor, ControlsPageAndEscape)
{
  QWidget form;
  form.setObjectName(QStringLiteral("Form"));
  QWidget panel(&form);
  panel.setObjectName(QStringLiteral("Panel"));
  TPelorUnitComboBox box(&panel);
  box.setObjectName(QStringLiteral("cbxDepth"));
  box.SetUnits(&units);
  // Built after the combo box joined the set, so that its controls page lists the box with the
  // path made from the object names.
  TfrmPelorUnitsEditor shown(units);
  EXPECT_EQ(shown.memoControls->toPlainText(), QStringLiteral("cbxDepth (Form.Panel.cbxDepth)"));
  EXPECT_EQ(shown.pgUnits->tabText(1), QStringLiteral("Controls"));

  bool closed = false;
  // Runs once exec() has started its event loop. The key goes to the grid, which must let Escape
  // through to the window; if it does not, reject() ends the loop and the test fails instead of
  // hanging.
  QTimer::singleShot(0, &shown, [&] {
    QTest::keyClick(shown.grdUnits, Qt::Key_Escape);
    closed = !shown.isVisible();
    if (!closed)
      shown.reject();
  });
  shown.exec();
  EXPECT_TRUE(closed);
}

TEST_F(UnitsEditor, RunEditorOpensTheWindow)
{
  bool opened = false;
  // RunEditor blocks until its window closes, so the check is queued beforehand and closes the
  // window itself. The result is true even though the window was rejected.
  QTimer::singleShot(0, &app, [&] {
    auto *window = dynamic_cast<TfrmPelorUnitsEditor *>(QApplication::activeModalWidget());
    opened = window != nullptr;
    if (window)
      window->reject();
  });
  EXPECT_TRUE(units.RunEditor());
  EXPECT_TRUE(opened);
}

} // namespace
