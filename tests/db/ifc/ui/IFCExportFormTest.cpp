/*
 * Opens the export window on a small project, checks what it offers, then clicks through a save as
 * a user would and examines the file. The holes come from a loader callback that fills each one
 * from its id, so the expected positions follow from the ids alone. The save test uses one form
 * twice, first cancelling the file dialog and then accepting it.
 */
#include "IFCExportForm.h"
#include "HoleFixture.h"
#include "IfcTestSupport.h"
#include "ModalAnswer.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct IFCExportFormTest : ::testing::Test {
  QApplication &app = WidgetTestApp();
  ui::ScriptedInteraction answers;
  // Keeps the address of answers, so it must be declared after it; members are destroyed in
  // reverse order.
  ui::ScopedInteraction scoped{&answers};
  HoleWorld world;
  TDatabaseProject project{1, nullptr, nullptr, nullptr};
  std::unique_ptr<THole> hole = world.EmptyHole();
  QTemporaryDir dir;

  TIFCHoleLoader loader()
  {
    // Id 2 gives X = 200, Y = 7 and Z = 12, with one layer from 0 to 3 below the top.
    return [](int aID, THole &aHole) {
      aHole.HoleName()->SetValue(QStringLiteral("B-%1").arg(aID));
      aHole.X()->SetFloatValue(100 * aID);
      aHole.Y()->SetFloatValue(7);
      aHole.Z()->SetFloatValue(12);
      TLayer *layer = aHole.Layers.AddLayer();
      layer->SetTop(0);
      layer->SetFloor(3);
      layer->SetSoilID(0, 101);
      return true;
    };
  }

  QStringList items(QComboBox *aBox)
  {
    QStringList texts;
    for (int i = 0; i < aBox->count(); ++i)
      texts << aBox->itemText(i);
    return texts;
  }
};

} // namespace

TEST_F(IFCExportFormTest, OpensOnTheNewestSchemaAndClosedShells)
{
  TfrmIFCExport form(&project, *hole, loader(), &world.DisplayStyles);
  EXPECT_EQ(form.windowTitle(), "IFC Export");
  EXPECT_EQ(items(form.cbFIleVersion), (QStringList{"Version 2x3", "Version 4", "Version 4x3_ADD2"}));
  EXPECT_EQ(items(form.cbGraphicsRepresentation),
            (QStringList{"Closed shell", "Extruded area", "Solid swept disc"}));
  EXPECT_EQ(form.cbFIleVersion->currentText(), "Version 4x3_ADD2");
  EXPECT_EQ(form.cbGraphicsRepresentation->currentText(), "Closed shell");
}

TEST_F(IFCExportFormTest, CancelledSaveWritesNothingAndChosenFileIsExported)
{
  project.ProjectName()->SetValue("Harbour");
  project.Tests.Append(1, "B-1");
  project.Tests.Append(2, "B-2");
  TfrmIFCExport form(&project, *hole, loader(), &world.DisplayStyles);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // The answer must be set up before the click, which does not return while the modal dialog is
  // open.
  WhenModal([](QDialog *aDialog) { aDialog->reject(); }, &form);
  QTest::mouseClick(form.btnClose, Qt::LeftButton);
  EXPECT_TRUE(form.isVisible()) << "the window stays open";
  // QDialog::Rejected is 0 as well, so only the visibility check tells an open window from a
  // closed one.
  EXPECT_EQ(form.result(), 0);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

  form.cbFIleVersion->setCurrentIndex(0);
  form.cbGraphicsRepresentation->setCurrentIndex(2);
  const QString path = dir.filePath("site A.ifc");
  WhenModal(
      [path](QDialog *aDialog) {
        auto *save = qobject_cast<QFileDialog *>(aDialog);
        ASSERT_NE(save, nullptr);
        // As a user does: the folder, then the name typed into the dialog's name box.
        save->setDirectory(QFileInfo(path).path());
        auto *name = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QFileInfo(path).fileName());
        // QFileDialog declares done as protected, so the call goes through QDialog, where it is
        // public; being virtual, it still runs the file dialog's own version.
        static_cast<QDialog *>(save)->done(QDialog::Accepted); // the Save button's result
      },
      &form);
  QTest::mouseClick(form.btnClose, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(file.readAll());
  EXPECT_TRUE(text.contains("FILE_NAME('site A.ifc', "));
  EXPECT_TRUE(text.contains("FILE_SCHEMA (('IFC2X3'));"));
  EXPECT_TRUE(text.contains("IFCSWEPTDISKSOLID("));
  EXPECT_TRUE(answers.shown.empty());
  // Two elements are expected per hole, at the same place: top 12 is Z, and bottom 9 is Z less the
  // layer's floor of 3.
  EXPECT_EQ(RunIfcChecker(path, {{100, 7, 12, 9}, {100, 7, 12, 9}, {200, 7, 12, 9}, {200, 7, 12, 9}}),
            QString());
}
