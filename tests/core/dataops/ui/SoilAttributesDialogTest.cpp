// "Soil attributes" over the program's classifications, with scratch layer types, an images folder
// of the test's own and a small hatch list; and its picker "Select soil image".
#include "SoilAttributesDialog.h"
#include "DialogAnswers.h"
#include "ModalAnswer.h"

#include "Classification.h"
#include "Eval.h"
#include "EvalTestSupport.h"
#include "HatchList.h"
#include "LayerTypes.h"
#include "SharedTypes.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace evaltest;

namespace
{

// Drives the soil attributes dialog through its grid and method tree, then checks what ends up in
// the classifications and the layer styles. Before a test runs, the fixture points the
// program-wide image folder, layer types, hatch list and evaluation list at its own members, and
// it puts the old values back afterwards. Questions and messages go to a scripted interaction, so
// a test queues answers before the action that asks and reads the shown texts after it. Edits stay
// inside the dialog until accept() succeeds. The column constants are positions in the grid and
// have to match the dialog's column order.
enum {
  colName = 1,
  colType = 2,
  colImage = 3,
  colColor = 4,
  colHatch = 5,
  colScale = 6,
  colUnitWeight = 7,
  colNk = 8
};

class SoilAttributes : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    methods();
    ASSERT_TRUE(images.isValid());
    // The listing takes the 240 by 120 picture and leaves out the 100 by 50 one, so these sizes
    // matter to the image test.
    QImage red(240, 120, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(images.filePath("red.bmp")));
    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(images.filePath("small.bmp")));
    // ImagesFolder() returns a reference, so the same call reads the old folder here and replaces
    // it on the next step.
    savedFolder = sharedpaths::ImagesFolder();
    sharedpaths::ImagesFolder() = images.path();
    savedTypes = GlobalLayerTypes;
    GlobalLayerTypes = &types;
    // Every soil of every method has a style; the first soil of Robertson 1986 shows the red image.
    for (int i = 0; i < methods().Count(); ++i)
      for (int s = 0; s < methods().Get(i)->SoilCount(); ++s)
        types.AddExt(methods().Get(i)->Soils().Get(s)->ID, clLime, nullptr, QString(), QString(), -1);
    // The stored name is in capitals while the file on disk is red.bmp, which makes the dialog
    // match names regardless of case. Soil indexes start at 0, and soil 1 is shown in grid row 1.
    types.GetItemID(method(1)->Soils().Get(1)->ID)->BitmapPath = QStringLiteral("RED.bmp");
    types.GetItemID(method(1)->Soils().Get(1)->ID)->HatchID = 3;
    hatches.AppendHatch(0, QStringLiteral("SOLID"), QStringLiteral("Solid"));
    // AppendHatch returns the new entry, so the bitmap can be set on it directly.
    hatches.AppendHatch(3, QStringLiteral("H3"), QStringLiteral("Hatch 3"))->Bitmap = red;
    savedHatches = CPTHatchList;
    CPTHatchList = &hatches;
    evals.SetEvalList();
    savedEvals = ListaOcen;
    ListaOcen = &evals;
  }
  void TearDown() override
  {
    // The globals still point at members of this fixture, which are destroyed soon after TearDown.
    // Leaving one in place would hand the next test a dangling pointer.
    sharedpaths::ImagesFolder() = savedFolder;
    GlobalLayerTypes = savedTypes;
    CPTHatchList = savedHatches;
    ListaOcen = savedEvals;
  }
  static void setCell(TfrmSoilParameters &dialog, int row, int column, const QString &text)
  {
    // The cell must already have an item. Changing its text raises the table's change signal, much
    // as typing would.
    dialog.Grid()->item(row, column)->setText(text);
  }
  static void selectMethod(TfrmSoilParameters &dialog, int number)
  {
    // Finds the method by the number kept in the item's user data and makes it current, which is
    // what asks the dialog to switch. The dialog may refuse, so callers check Shown() afterwards.
    // A number that is not in the tree changes nothing.
    for (int i = 0; i < dialog.Tree()->topLevelItemCount(); ++i)
      if (dialog.Tree()->topLevelItem(i)->data(0, Qt::UserRole).toInt() == number)
        dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(i));
  }
  // Puts the soils' unit weights, types, parameters and styles into one text, a line for each
  // soil, so that two moments can be compared with a single equality. Every soil needs a style,
  // which SetUp provides, because the style is read without a null check.
  QByteArray snapshot(const TClassification &m) const
  {
    QByteArray out;
    for (int s = 0; s < m.SoilCount(); ++s) {
      const TClassificationSoil *soil = m.Soils().Get(s);
      // With 17 significant digits two different doubles never give the same text, so even a tiny
      // change shows up.
      out += QByteArray::number(soil->UnitWeight(), 'g', 17) + ' ' + QByteArray::number(int(soil->SoilType));
      for (int id = 0; id < 5; ++id)
        if (const TSoilParameter *p = soil->Parameters().GetByID(id))
          out += ' ' + QByteArray::number(p->Value(), 'g', 17);
      const TDELayerType *style = types.GetItemID(soil->ID);
      out += ' ' + QByteArray::number(int(style->Color)) + ' ' + style->BitmapPath.toUtf8() + ' ' +
             QByteArray::number(style->HatchID) + ' ' + QByteArray::number(style->Scale) + '\n';
    }
    return out;
  }

  QTemporaryDir images;
  QString savedFolder;
  TDELayerTypes types;
  TDELayerTypes *savedTypes = nullptr;
  TCPTHatchList hatches;
  TCPTHatchList *savedHatches = nullptr;
  TListaOcen evals;
  TListaOcen *savedEvals = nullptr;
  ui::ScriptedInteraction answers;
  // Holds a pointer to answers, so it is declared after it and destroyed before it.
  ui::ScopedInteraction scope{&answers};
};

TEST_F(SoilAttributes, ImagesAreTheBitmapsOfExactSizeAndHatchesFollowTheList)
{
  const std::vector<TSoilPicture> listed = ListSoilImages(images.path());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].Name, "red.bmp");
  // Both sizes keep the 2:1 shape of the file: 240 by 120 becomes 50 by 25 for the thumbnail and
  // 120 by 60 for the picture.
  EXPECT_EQ(listed[0].Thumbnail.size(), QSize(50, 25));
  EXPECT_EQ(listed[0].Picture.size(), QSize(120, 60));
  // A damaged file of the right name is skipped, not a crash.
  QFile damaged(images.filePath("bad.bmp"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // The bytes start with the BM signature of a bitmap, but no valid header follows.
  damaged.write("BM not a bitmap");
  damaged.close();
  EXPECT_EQ(ListSoilImages(images.path()).size(), 1u);
  const std::vector<TSoilPicture> listedHatches = ListSoilHatches();
  ASSERT_EQ(listedHatches.size(), 2u);
  // The list position and the hatch ID differ: position 1 carries ID 3.
  EXPECT_EQ(listedHatches[1].HatchID, 3);
}

TEST_F(SoilAttributes, OpensOnTheFirstClassificationWithItsStyles)
{
  TfrmSoilParameters dialog;
  ASSERT_EQ(dialog.Shown(), method(1));
  for (int i = 0; i < dialog.Tree()->topLevelItemCount(); ++i)
    EXPECT_NE(dialog.Tree()->topLevelItem(i)->data(0, Qt::UserRole).toInt(), 99);
  QTableWidget *grid = dialog.Grid();
  ASSERT_EQ(grid->rowCount(), method(1)->SoilCount());
  EXPECT_EQ(grid->item(1, colName)->text(), method(1)->Soils().Get(1)->Name);
  EXPECT_EQ(grid->item(1, colUnitWeight)->text(),
            QString::number(method(1)->Soils().Get(1)->UnitWeight(), 'f', 2));
  // The listed image is found ignoring case; a style without one shows an empty cell.
  EXPECT_EQ(grid->item(1, colImage)->data(Qt::UserRole).toString(), "red.bmp");
  EXPECT_FALSE(grid->item(1, colImage)->data(Qt::DecorationRole).isNull());
  EXPECT_TRUE(grid->item(2, colImage)->data(Qt::DecorationRole).isNull());
  EXPECT_FALSE(grid->item(1, colHatch)->data(Qt::DecorationRole).isNull());
  EXPECT_TRUE(grid->item(2, colHatch)->data(Qt::DecorationRole).isNull());
  EXPECT_EQ(grid->item(1, colColor)->background().color(), QColor(Qt::green));
  // The type column holds a combo box as a cell widget, not an item with text, and the combo's
  // data is the soil type as an integer.
  const auto *type = qobject_cast<QComboBox *>(grid->cellWidget(1, colType));
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->currentData().toInt(), int(method(1)->Soils().Get(1)->SoilType));

  EXPECT_FALSE(dialog.HeaderMenuItems(colNk).isEmpty());
  EXPECT_TRUE(dialog.HeaderMenuItems(colNk + 4).isEmpty()); // the friction angle has no menu
}

TEST_F(SoilAttributes, EmptyUnitWeightKeepsTheClassificationShown)
{
  TfrmSoilParameters dialog;
  const QString name = dialog.Grid()->item(2, colName)->text();
  setCell(dialog, 2, colUnitWeight, "");
  // Leaving a method first checks the values on the page. The empty unit weight fails that check,
  // so the switch is undone and the tree goes back to method 1.
  selectMethod(dialog, 2);
  EXPECT_EQ(dialog.Shown(), method(1));
  EXPECT_EQ(dialog.Tree()->currentItem()->data(0, Qt::UserRole).toInt(), 1);
  // A refusal shows two messages: one naming the soil and the value, then a general one.
  ASSERT_EQ(answers.shown.size(), 2u);
  EXPECT_EQ(answers.shown[0].text, QStringLiteral("Unit weight for soil \"%1\" must be set").arg(name));
  EXPECT_EQ(answers.shown[1].text, "Error seting parameters.");
}

TEST_F(SoilAttributes, CancelKeepsEveryEditAndTheResetOfStyles)
{
  const QByteArray before1 = snapshot(*method(1)), before2 = snapshot(*method(2));
  {
    TfrmSoilParameters dialog;
    setCell(dialog, 1, colUnitWeight, "21.5");
    setCell(dialog, 1, colNk, "17");
    // Switching keeps the edits of method 1 in the dialog's own data; the classification itself is
    // not touched yet.
    selectMethod(dialog, 2);
    ASSERT_EQ(dialog.Shown(), method(2));
    setCell(dialog, 1, colScale, "3");
    answers.queueAnswer(ui::Yes);
    dialog.ResetDisplaySettings();
    EXPECT_EQ(answers.shown.back().text,
              "Images and colors for all soils and all classifications will be set to "
              "default. Do you want to continue?");
    // The shown rows take the built-in colours at once.
    EXPECT_NE(dialog.Grid()->item(1, colColor)->background().color(), QColor(Qt::green));
    selectMethod(dialog, 1);
    EXPECT_EQ(dialog.Grid()->item(1, colUnitWeight)->text(), "21.5"); // the edit was kept in the dialog
    // The reset also reached method 1, which was not on screen at the time, while the edited unit
    // weight survived it.
    EXPECT_NE(dialog.Grid()->item(1, colImage)->data(Qt::UserRole).toString(), "red.bmp");
    dialog.reject();
  }
  // Compared after the dialog has been destroyed, so a store made while closing would be caught as
  // well.
  EXPECT_EQ(snapshot(*method(1)), before1);
  EXPECT_EQ(snapshot(*method(2)), before2);
}

TEST_F(SoilAttributes, OkStoresEveryEditedClassificationAndRefusesAZeroScale)
{
  TClassification &first = *method(3), &second = *method(4);
  // Gives the soil an image before the dialog is built, so that the picker has something to remove
  // later.
  types.GetItemID(second.Soils().Get(1)->ID)->BitmapPath = QStringLiteral("red.bmp");
  TfrmSoilParameters dialog;
  selectMethod(dialog, 3);
  ASSERT_EQ(dialog.Shown(), &first);
  setCell(dialog, 1, colUnitWeight, "18.25");
  // Text that is not a number is not refused: after OK the parameter with ID 0 is empty.
  setCell(dialog, 1, colNk, "abc");
  setCell(dialog, 2, colNk, "14");
  selectMethod(dialog, 4);
  ASSERT_EQ(dialog.Shown(), &second);
  const QString name = dialog.Grid()->item(1, colName)->text();
  setCell(dialog, 1, colScale, "0");
  dialog.accept();
  // accept() was called, yet the result is still the initial Rejected, because the zero scale
  // stopped it.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_GE(answers.shown.size(), 2u);
  EXPECT_EQ(answers.shown[0].text, QStringLiteral("Scale for soil \"%1\" is invalid").arg(name));
  EXPECT_EQ(answers.shown[1].text, "Error seting parameters.");
  // Nothing was stored by the refused OK.
  EXPECT_NE(first.Soils().Get(1)->UnitWeight(), 18.25);

  setCell(dialog, 1, colScale, "2.5");
  // The picker removes the image of the soil.
  dialog.Grid()->setCurrentCell(1, colImage);
  // Must be set up before EditCell, which does not return until the picker is closed.
  WhenModal([](QDialog *picker) {
    ASSERT_EQ(picker->objectName(), "frmSelectImage");
    picker->findChild<QPushButton *>("btnRemove")->click();
  });
  dialog.EditCell(1, colImage);
  // With the scale corrected, the same dialog stores both methods, including the edits of method 3
  // made before the switch.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(first.Soils().Get(1)->UnitWeight(), 18.25);
  EXPECT_TRUE(first.Soils().Get(1)->Parameters().GetByID(0)->Empty());
  EXPECT_DOUBLE_EQ(first.Soils().Get(2)->Parameters().GetByID(0)->Value(), 14);
  EXPECT_DOUBLE_EQ(types.GetItemID(second.Soils().Get(1)->ID)->Scale, 2.5);
  EXPECT_TRUE(types.GetItemID(second.Soils().Get(1)->ID)->BitmapPath.isEmpty());
}

TEST_F(SoilAttributes, PickerReturnsTheChosenPictureOrNothingOnCancel)
{
  const std::vector<TSoilPicture> pictures = ListSoilHatches();
  // Starts at 0 so that the 1 read back can only come from the picker. On cancel the variable
  // keeps the value it had.
  int index = 0;
  WhenModal([](QDialog *picker) {
    auto *list = picker->findChild<QListWidget *>("lvImages");
    list->setCurrentRow(1);
    picker->accept();
  });
  EXPECT_TRUE(SelectSoilImage(pictures, index, "Select hatch"));
  EXPECT_EQ(index, 1);
  WhenModal([](QDialog *picker) { picker->reject(); });
  EXPECT_FALSE(SelectSoilImage(pictures, index, "Select hatch"));
  EXPECT_EQ(index, 1);
}

} // namespace
