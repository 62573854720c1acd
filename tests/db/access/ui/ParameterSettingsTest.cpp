// The CPT parameter settings over the database, and the map of CPT parameters to database
// parameters with its file, from the dialog to the program's start-up.
#include "ParameterSettings.h"
#include "CPTToBrevand.h"
#include "CPTToBrevandFile.h"
#include "DictionaryListEditors.h"
#include "EditorFixture.h"
#include "ModalAnswer.h"
#include "ReferenceTableDialogs.h"
#include "SharedTypes.h"
#include "TabulonConfig.h"
#include "UnitsOfMeasure.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace
{

using S = TfrmParametersSettings;

class ParameterSettingsTest : public EditorTest
{
};

TEST_P(ParameterSettingsTest, RowChecksRefuseBeforeAnyDefinitionChanges)
{
  openModule();
  TPropertyDefinitions &cpt = *globals->CPTParameters;
  ASSERT_GT(cpt.Count(), 2);
  struct Case {
    const char *name;
    int column;
    QString text;
    QString message; // empty: passes
  };
  const Case cases[] = {
      {"min equals max", S::colMinimum, "@max",
       "Minimum and maximum settings for parameter \"%1\" are incorrect"},
      {"min not a number", S::colMinimum, "abc", "Minimum for parameter \"%1\" is incorrect"},
      {"max not a number", S::colMaximum, "", "Maximum for parameter \"%1\" is incorrect"},
      {"negative precision", S::colPrecision, "-1", "Precision for parameter \"%1\" is incorrect"},
      {"zero line width", S::colLineWidth, "0", "Line width for parameter \"%1\" is incorrect"},
      {"empty grid step", S::colGridStep, "", QString()},
  };
  for (const Case &c : cases) {
    interaction.shown.clear();
    S dialog;
    dialog.SetParameters(&cpt);
    // The built-in CPT parameters come without limits; every row gets valid ones first.
    for (int r = 0; r < dialog.grParameters->rowCount(); ++r) {
      dialog.grParameters->item(r, S::colMinimum)->setText("0");
      dialog.grParameters->item(r, S::colMaximum)->setText("10");
      dialog.grParameters->item(r, S::colLineWidth)->setText("0.2");
      if (!cpt.Get(r)->DisplayUnit())
        dialog.SetDisplayUnit(r, 0);
    }
    // The last row fails, so a failure must leave the first row's definition untouched.
    const int row = dialog.grParameters->rowCount() - 1;
    const QString firstName = cpt.Get(0)->DefaultName();
    dialog.grParameters->item(0, S::colName)->setText("Changed first");
    dialog.grParameters->item(row, S::colMinimum)->setText("1");
    dialog.grParameters->item(row, S::colMaximum)->setText("2");
    const QString text = c.text == "@max" ? dialog.grParameters->item(row, S::colMaximum)->text() : c.text;
    dialog.grParameters->item(row, c.column)->setText(text);
    const bool passed = dialog.SaveParameters();
    if (c.message.isEmpty()) {
      EXPECT_TRUE(passed) << c.name << shown().join('|').toStdString();
      EXPECT_TRUE(std::isnan(cpt.Get(row)->GridStep())) << c.name;
      EXPECT_EQ(cpt.Get(0)->DefaultName(), "Changed first");
      cpt.Get(0)->SetDefaultName(firstName);
      continue;
    }
    EXPECT_FALSE(passed) << c.name;
    EXPECT_EQ(shown(), QStringList{c.message.arg(dialog.grParameters->item(row, S::colName)->text())})
        << c.name;
    EXPECT_EQ(dialog.grParameters->currentColumn(), c.column) << c.name;
    EXPECT_EQ(cpt.Get(0)->DefaultName(), firstName) << c.name;
  }
}

TEST_P(ParameterSettingsTest, OKStoresTheListInTheDatabaseInBaseUnits)
{
  TdbModule &m = openModule();
  TPropertyDefinitions &cpt = *globals->CPTParameters;
  int row = -1;
  for (int i = 0; i < cpt.Count() && row < 0; ++i)
    if (cpt.Get(i)->UnitGroup() && cpt.Get(i)->UnitGroup()->Count() > 1)
      row = i;
  ASSERT_GE(row, 0) << "no CPT parameter with a choice of units";
  TPropertyDefinition *d = cpt.Get(row);
  const TUnitGroup *group = d->UnitGroup();
  const int other = group->Get(0) == d->DisplayUnit() ? 1 : 0;
  WhenModal([&](QDialog *dialog) {
    auto *s = static_cast<S *>(dialog);
    for (int r = 0; r < s->grParameters->rowCount(); ++r) {
      s->grParameters->item(r, S::colMinimum)->setText("0");
      s->grParameters->item(r, S::colMaximum)->setText("10");
      s->grParameters->item(r, S::colLineWidth)->setText("0.2");
    }
    s->SetDisplayUnit(row, other);
    s->grParameters->item(row, S::colMinimum)->setText("0");
    s->grParameters->item(row, S::colMaximum)->setText("5");
    s->grParameters->item(row, S::colName)->setText("Stored name");
    QTest::mouseClick(s->btnOK, Qt::LeftButton);
  });
  ASSERT_TRUE(ShowParametersSettings(m, &cpt));
  EXPECT_EQ(d->DisplayUnit(), group->Get(other));
  EXPECT_DOUBLE_EQ(d->Maximum(), group->Get(other)->GetBaseValue(5));
  QSqlQuery q(db);
  ASSERT_TRUE(
      q.exec(QString("SELECT Name, DisplayUnit FROM DictionaryList_CPTParameters WHERE ParameterID = %1")
                 .arg(d->PropertyID())));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "Stored name");
  EXPECT_FALSE(ShowParametersSettings(m, nullptr));
  WhenModal([](QDialog *dialog) { dialog->reject(); });
  EXPECT_FALSE(ShowParametersSettings(m, &cpt));
}

// The translations dialog opened from the settings: a name typed into a translation cell and left
// in its open editor reaches the database when the dialog is closed.
TEST_P(ParameterSettingsTest, ATranslationTypedBeforeCloseIsStored)
{
  TdbModule &m = openModule();
  TPropertyDefinitions &cpt = *globals->CPTParameters;
  const int firstID = count("SELECT MIN(ID) FROM DictionaryList_CPTParameters");
  ASSERT_GT(
      count(QString("SELECT COUNT(*) FROM DictionaryList_CPTParameters_Languages WHERE ParameterID = %1")
                .arg(firstID)),
      0);
  bool translated = false;
  WhenModal([&](QDialog *settings) {
    WhenModal(
        [&](QDialog *dialog) {
          auto *t = dynamic_cast<TfrmParameterTranslations *>(dialog);
          // Every way out of this answer closes the dialog: a dialog left open would hold the test.
          if (!t) {
            ADD_FAILURE() << "not the translations";
            dialog->reject();
            return;
          }
          EXPECT_EQ(t->ParameterTable, "DictionaryList_CPTParameters");
          const QModelIndex name =
              t->Translations->index(0, t->Translations->fieldIndex(BackendName(m, "Name")));
          t->grTranslations->setCurrentIndex(name);
          t->grTranslations->edit(name);
          auto *editor = t->grTranslations->viewport()->findChild<QLineEdit *>();
          if (t->Translations->rowCount() == 0 || !editor) {
            ADD_FAILURE() << "no translation row to type into";
            dialog->reject();
            return;
          }
          editor->selectAll();
          QTest::keyClicks(editor, "Typed name");
          QTest::mouseClick(t->btnClose, Qt::LeftButton);
          if (t->isVisible()) {
            ADD_FAILURE() << "Close kept the dialog open: " << shown().join('|').toStdString();
            t->reject();
          }
          translated = t->result() == QDialog::Accepted;
        },
        settings);
    QTest::mouseClick(static_cast<S *>(settings)->btnEditTranslations, Qt::LeftButton);
    settings->reject();
  });
  EXPECT_FALSE(ShowParametersSettings(m, &cpt));
  EXPECT_TRUE(translated);
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM DictionaryList_CPTParameters_Languages WHERE ParameterID = %1 "
                    "AND Name = 'Typed name'")
                .arg(firstID)),
      1);

  // A list for dynamic probing switches the dialog to its own tables; no list keeps the CPT ones.
  TfrmParameterTranslations dialog(m);
  dialog.SetParameters(nullptr);
  EXPECT_EQ(dialog.ParameterTable, "DictionaryList_CPTParameters");
  dialog.SetParameters(globals->DPTParameters.get());
  EXPECT_EQ(dialog.ParameterTable, "DictionaryList_DPTParameters");
  EXPECT_EQ(dialog.Parameters->rowCount(), count("SELECT COUNT(*) FROM DictionaryList_DPTParameters"));
}

INSTANTIATE_ON_BOTH_BACKENDS(ParameterSettingsTest);

// The map file ------------------------------------------------------------------------------------------

void writeFile(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class CPTMapTest : public testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    ASSERT_TRUE(dir.isValid());
    configFile = dir.filePath("Brevand.cfg");
    mapFile = CPTToBrevandMapFile(configFile);
  }
  QTemporaryDir dir;
  QString configFile, mapFile;
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
};

TEST_F(CPTMapTest, FileLinesApplyOnlyWhenBothPartsAreNumbers)
{
  TTabulonGlobals globals{TTabulonStartup{}};
  TCPTToBrevandList map;
  ASSERT_NE(map.FindByCPTID(12), nullptr);
  map.FindByCPTID(12)->BrevandID = 77;
  EXPECT_EQ(mapFile, dir.filePath("CPTToBrevand.cfg"));
  EXPECT_TRUE(LoadCPTToBrevandMap(map, mapFile)); // a missing file is no error
  writeFile(mapFile, "12;x\r\n12\r\n;5\r\n 1;83 \r\n3;4;5\r\n9999;150\r\n");
  ASSERT_TRUE(LoadCPTToBrevandMap(map, mapFile));
  EXPECT_EQ(map.FindByCPTID(12)->BrevandID, 77);
  EXPECT_EQ(map.FindByCPTID(1)->BrevandID, 83);
  EXPECT_EQ(map.FindByCPTID(3)->BrevandID, 85);
  ASSERT_NE(map.FindByCPTID(9999), nullptr);
  EXPECT_EQ(map.FindByCPTID(9999)->BrevandID, 150);

  writeFile(mapFile, "12;-1\r\n");
  ASSERT_TRUE(LoadCPTToBrevandMap(map, mapFile));
  EXPECT_EQ(map.FindByCPTID(12)->BrevandID, -1);
  ASSERT_TRUE(SaveCPTToBrevandMap(map, mapFile));
  QFile f(mapFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray written = f.readAll();
  EXPECT_FALSE(written.contains("\n12;")) << written.constData();
  EXPECT_TRUE(written.startsWith("1;83\r\n")) << written.constData();
  // A cleared built-in pair is written as cleared.
  map.FindByCPTID(2)->BrevandID = -1;
  ASSERT_TRUE(SaveCPTToBrevandMap(map, mapFile));
  TCPTToBrevandList reread;
  ASSERT_TRUE(LoadCPTToBrevandMap(reread, mapFile));
  EXPECT_EQ(reread.FindByCPTID(2)->BrevandID, -1);
  EXPECT_EQ(reread.FindByCPTID(1)->BrevandID, 83);
  EXPECT_TRUE(written.contains("\r\n9999;150\r\n"));
}

TEST_F(CPTMapTest, TenMegabytesOfJunkLoadWhatIsValid)
{
  TTabulonGlobals globals{TTabulonStartup{}};
  QByteArray junk;
  junk.reserve(10 * 1024 * 1024 + 100);
  junk += "1;999\r\n";
  const QByteArray longLine(5 * 1024 * 1024, '7');
  junk += longLine + ";1\r\n"; // one huge number
  while (junk.size() < 10 * 1024 * 1024)
    junk += "garbage;;\x01\xff line\r\n";
  junk += "2;998\r\n";
  writeFile(mapFile, junk);
  TCPTToBrevandList map;
  ASSERT_TRUE(LoadCPTToBrevandMap(map, mapFile));
  EXPECT_EQ(map.FindByCPTID(1)->BrevandID, 999);
  EXPECT_EQ(map.FindByCPTID(2)->BrevandID, 998);
}

TEST_F(CPTMapTest, DialogChoicesSurviveTheFilterAndReachTheStartUpMap)
{
  TTabulonGlobals globals{TTabulonStartup{configFile}};
  TPropertyDefinitions &layers = *globals.LayerProperties;
  TFavoriteList favourites;
  std::vector<int> offeredIDs;
  for (int i = 0; i < layers.Count(); ++i) {
    const TPropertyDefinition *d = layers.Get(i);
    favourites.Add(d->PropertyID());
    if (d->PropertyType() == lptNumber && d->ValidFor().Contains(dtLayers) && d->PropertyID() > 3)
      offeredIDs.push_back(d->PropertyID());
  }
  ASSERT_GE(offeredIDs.size(), 2u);
  const int chosen = offeredIDs[1];

  TfrmCPTToBrevand dialog(layers, favourites, mapFile);
  const int rows = dialog.grMap->rowCount();
  ASSERT_GT(rows, 2);
  auto *first = qobject_cast<QComboBox *>(dialog.grMap->cellWidget(0, 1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->itemText(0), QString()); // the empty choice first
  EXPECT_EQ(first->count(), int(offeredIDs.size()) + 1);
  const QString firstLabel = dialog.grMap->item(0, 0)->text();
  dialog.Choose(0, chosen);
  // The Delete key clears the second row's choice.
  dialog.grMap->setCurrentCell(1, 1);
  auto *entry1 = static_cast<TCPTToBrevand *>(dialog.grMap->item(1, 0)->data(Qt::UserRole).value<void *>());
  QTest::keyClick(&dialog, Qt::Key_Delete);
  EXPECT_EQ(entry1->BrevandID, -1);

  dialog.edFilter->setText("no parameter is called like this");
  EXPECT_EQ(dialog.grMap->rowCount(), 0);
  dialog.edFilter->setText(firstLabel.toLower());
  ASSERT_GE(dialog.grMap->rowCount(), 1);
  dialog.edFilter->clear();
  EXPECT_EQ(dialog.grMap->rowCount(), rows);
  EXPECT_EQ(qobject_cast<QComboBox *>(dialog.grMap->cellWidget(0, 1))->currentData().toInt(), chosen);

  const int cptID =
      static_cast<TCPTToBrevand *>(dialog.grMap->item(0, 0)->data(Qt::UserRole).value<void *>())->CPTID();
  const int clearedID = entry1->CPTID();
  QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  ASSERT_EQ(dialog.result(), QDialog::Accepted);

  // The next start of the program reads the stored map into the configuration's map.
  TTabulonGlobals restarted{TTabulonStartup{configFile}};
  EXPECT_EQ(restarted.Config->CPTToBrevandDef.FindByCPTID(cptID)->BrevandID, chosen);
  EXPECT_EQ(restarted.Config->CPTToBrevandDef.FindByCPTID(clearedID)->BrevandID, -1);
  // Without the file the built-in map applies.
  QFile::remove(mapFile);
  TTabulonGlobals builtIn{TTabulonStartup{configFile}};
  EXPECT_EQ(builtIn.Config->CPTToBrevandDef.FindByCPTID(1)->BrevandID, 82);
}

} // namespace
