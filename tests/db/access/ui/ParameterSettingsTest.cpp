// The CPT parameter settings over the database, and the map of CPT parameters to database
// parameters with its file, from the dialog to the program's start-up.
#include "ParameterSettings.h"
#include "CPTToBrevand.h"
#include "CPTToBrevandFile.h"
#include "ChannelSettings.h"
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

// Each test opens the module first and then works on the parameter list held by globals, so it
// changes the same objects the dialog edits. The class runs on both backends through the
// instantiation below the tests.
class ParameterSettingsTest : public EditorTest
{
protected:
  // The built-in CPT parameters come without limits; these make every row pass.
  static void validRows(S &dialog)
  {
    // The tests call this before spoiling one cell, so the message they then see can come from
    // that cell alone. Cells are filled as text, as if typed. A display unit is set just where a
    // row has none; rows that already have one keep it.
    for (int r = 0; r < dialog.grParameters->rowCount(); ++r) {
      dialog.grParameters->item(r, S::colMinimum)->setText("0");
      dialog.grParameters->item(r, S::colMaximum)->setText("10");
      dialog.grParameters->item(r, S::colLineWidth)->setText("0.2");
      if (!dialog.RowDefinition(r)->DisplayUnit())
        dialog.SetDisplayUnit(r, 0);
    }
  }
};

// All cases share one list but build a fresh dialog on it, so a refused save must leave the list
// as it was for the next case.
TEST_P(ParameterSettingsTest, RowChecksRefuseBeforeAnyDefinitionChanges)
{
  openModule();
  TPropertyDefinitions &cpt = *globals->CPTParameters;
  // With more than two parameters the first and the last row are different ones, which the check
  // for partial saving depends on.
  ASSERT_GT(cpt.Count(), 2);
  struct Case {
    const char *name;
    int column;
    QString text;
    QString message; // empty: passes
  };
  // The message takes the parameter name in place of %1. An empty maximum is refused while an
  // empty grid step is accepted, so not all empty cells are treated alike. "@max" stands for the
  // text in the row's own maximum cell and is resolved once that cell is filled.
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
    validRows(dialog);
    // The last row fails, so a failure must leave the first row's definition untouched.
    const int row = dialog.grParameters->rowCount() - 1;
    // The name is read from the definition before the cell is changed. Typing in the grid does not
    // touch the definition; that happens on saving.
    const QString firstName = cpt.Get(0)->DefaultName();
    dialog.grParameters->item(0, S::colName)->setText("Changed first");
    // The row first gets the known range 1 to 2, and the text of the case goes in last, because it
    // may replace one of these two cells. For "@max" the minimum becomes "2" against a maximum of
    // "2", which shows that equal limits are refused and not just reversed ones.
    dialog.grParameters->item(row, S::colMinimum)->setText("1");
    dialog.grParameters->item(row, S::colMaximum)->setText("2");
    const QString text = c.text == "@max" ? dialog.grParameters->item(row, S::colMaximum)->text() : c.text;
    dialog.grParameters->item(row, c.column)->setText(text);
    const bool passed = dialog.SaveParameters();
    if (c.message.isEmpty()) {
      EXPECT_TRUE(passed) << c.name << shown().join('|').toStdString();
      // A grid step left empty is kept as NaN, so code that reads GridStep has to test for it
      // before calculating. The grid row serves as the list index here, since the dialog shows the
      // list in its own order.
      EXPECT_TRUE(std::isnan(cpt.Get(row)->GridStep())) << c.name;
      EXPECT_EQ(cpt.Get(0)->DefaultName(), "Changed first");
      // This case did change the shared list. Without putting the name back, a case added after it
      // would read "Changed first" as the original name, and its check for an untouched first row
      // would prove nothing.
      cpt.Get(0)->SetDefaultName(firstName);
      continue;
    }
    EXPECT_FALSE(passed) << c.name;
    // Exactly one message is expected, naming the last row. The current cell then moves to the
    // refused column, so the user lands where the correction is needed.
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
  // Picks the first parameter whose unit group has at least two units, as the test has to switch
  // to a different one. The row < 0 condition ends the search at the first hit.
  for (int i = 0; i < cpt.Count() && row < 0; ++i)
    if (cpt.Get(i)->UnitGroup() && cpt.Get(i)->UnitGroup()->Count() > 1)
      row = i;
  ASSERT_GE(row, 0) << "no CPT parameter with a choice of units";
  TPropertyDefinition *d = cpt.Get(row);
  const TUnitGroup *group = d->UnitGroup();
  // Index of a unit other than the current one: if the unit at 0 is in use this gives 1, otherwise
  // 0.
  const int other = group->Get(0) == d->DisplayUnit() ? 1 : 0;
  // The handler is registered before the dialog is shown, because ShowParametersSettings does not
  // return until the dialog is closed.
  WhenModal([&](QDialog *dialog) {
    auto *s = static_cast<S *>(dialog);
    validRows(*s);
    // The unit is switched before the limits are typed, so the 5 counts in the new unit. The
    // definition must then hold GetBaseValue(5) of that unit, not the plain 5, unless both are the
    // same.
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
  // Without a list the call returns false and opens no dialog; no handler is registered for one
  // here. The next call does open it, and rejecting gives false as well.
  EXPECT_FALSE(ShowParametersSettings(m, nullptr));
  WhenModal([](QDialog *dialog) { dialog->reject(); });
  EXPECT_FALSE(ShowParametersSettings(m, &cpt));
}

// The translations dialog opened from the settings: it opens only after the question and after the
// grid has passed its checks and is stored; a name typed into a translation cell and left in its
// open editor reaches the database when the dialog is closed, and the list reads it back.
TEST_P(ParameterSettingsTest, ATranslationTypedBeforeCloseIsStored)
{
  TdbModule &m = openModule();
  TPropertyDefinitions &cpt = *globals->CPTParameters;
  // Two kinds of ID are in play. The ParameterID of the languages table refers to the ID column of
  // the parameters table and matches ID() of a definition, whereas the ParameterID of the
  // parameters table itself matches PropertyID().
  const int firstID = count("SELECT MIN(ID) FROM DictionaryList_CPTParameters");
  ASSERT_GT(
      count(QString("SELECT COUNT(*) FROM DictionaryList_CPTParameters_Languages WHERE ParameterID = %1")
                .arg(firstID)),
      0);
  // Counted twice: it must give 0 after the two refused attempts and 1 when the translations open,
  // which pins down the moment the grid is stored.
  const QString renamed =
      QString("SELECT COUNT(*) FROM DictionaryList_CPTParameters WHERE ID = %1 AND Name = 'Renamed'")
          .arg(firstID);
  const QString question = "To continue parameters must be saved into database";
  bool translated = false;
  int renamedWhenOpened = -1;
  WhenModal([&](QDialog *settings) {
    auto *s = static_cast<S *>(settings);
    validRows(*s);
    int row = -1;
    for (int r = 0; r < s->grParameters->rowCount(); ++r)
      if (s->RowDefinition(r)->ID() == firstID)
        row = r;
    // An ASSERT would just leave this lambda with the dialog still open, and
    // ShowParametersSettings would not return. So the failure is recorded and the dialog rejected
    // by hand.
    if (row < 0) {
      ADD_FAILURE() << "no row of the first stored parameter";
      settings->reject();
      return;
    }
    s->grParameters->item(row, S::colName)->setText("Renamed");
    // A translations dialog opened by either of these would be left open and fail the test.
    interaction.queueAnswer(ui::Cancel);
    QTest::mouseClick(s->btnEditTranslations, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{question});
    // No answer is queued for the second click, so the scripted default agrees to the question and
    // the click gets as far as the row checks. The zero width stops it there, which gives the
    // question twice and then one refusal.
    s->grParameters->item(row, S::colLineWidth)->setText("0");
    QTest::mouseClick(s->btnEditTranslations, Qt::LeftButton);
    EXPECT_EQ(shown(),
              (QStringList{question, question, "Line width for parameter \"Renamed\" is incorrect"}));
    EXPECT_EQ(count(renamed), 0);
    s->grParameters->item(row, S::colLineWidth)->setText("0.2");
    // Registered from inside the outer handler, while the settings dialog is still open, and
    // before the click that opens the second dialog on top of it.
    WhenModal(
        [&](QDialog *dialog) {
          // The cast is checked, unlike the others, because a wrong dialog could turn up here and
          // has to be closed rather than used.
          auto *t = dynamic_cast<TfrmParameterTranslations *>(dialog);
          // Every way out of this answer closes the dialog: a dialog left open would hold the test.
          if (!t) {
            ADD_FAILURE() << "not the translations";
            dialog->reject();
            return;
          }
          EXPECT_EQ(t->ParameterTable, "DictionaryList_CPTParameters");
          renamedWhenOpened = count(renamed);
          const QModelIndex name =
              t->Translations->index(0, t->Translations->fieldIndex(BackendName(m, "Name")));
          t->grTranslations->setCurrentIndex(name);
          // Opening the editor by hand creates a line edit as a child of the grid's viewport,
          // where the next line finds it. With no translation row the index is invalid and no
          // editor appears, which the check below catches.
          t->grTranslations->edit(name);
          auto *editor = t->grTranslations->viewport()->findChild<QLineEdit *>();
          if (t->Translations->rowCount() == 0 || !editor) {
            ADD_FAILURE() << "no translation row to type into";
            dialog->reject();
            return;
          }
          editor->selectAll();
          // No Enter and no change of cell follows, so the text exists just in the open editor
          // when Close is clicked. Closing has to commit the editor before it posts the table.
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
  // The settings end with a rejection, so the result is false, although the renamed parameter and
  // the translation are already stored. Cancel does not take back what was saved on the way to the
  // translations.
  EXPECT_FALSE(ShowParametersSettings(m, &cpt));
  EXPECT_TRUE(translated);
  EXPECT_EQ(renamedWhenOpened, 1);
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM DictionaryList_CPTParameters_Languages WHERE ParameterID = %1 "
                    "AND Name = 'Typed name'")
                .arg(firstID)),
      1);
  // The list was read back from the database after the translations closed.
  const TPropertyDefinition *first = nullptr;
  // The definition is looked up by its ID in the list as it stands now; a pointer taken before the
  // list was read back is not relied on.
  for (int i = 0; i < cpt.Count(); ++i)
    if (cpt.Get(i)->ID() == firstID)
      first = cpt.Get(i);
  ASSERT_NE(first, nullptr);
  bool reloaded = false;
  for (int i = 0; i < first->Languages().Count(); ++i)
    reloaded = reloaded || first->Languages().Get(i)->Name() == "Typed name";
  EXPECT_TRUE(reloaded);

  // A list for dynamic probing switches the dialog to its own tables; no list keeps the CPT ones.
  TfrmParameterTranslations dialog(m);
  dialog.SetParameters(nullptr);
  EXPECT_EQ(dialog.ParameterTable, "DictionaryList_CPTParameters");
  dialog.SetParameters(globals->DPTParameters.get());
  EXPECT_EQ(dialog.ParameterTable, "DictionaryList_DPTParameters");
  EXPECT_EQ(dialog.Parameters->rowCount(), count("SELECT COUNT(*) FROM DictionaryList_DPTParameters"));
}

// The update from the interpretation program's channels: every definition without a channel is
// named, with the tests that still use it, and kept; each defined channel overwrites its definition
// in place or is appended, in the list and in the grid; Cancel keeps the updated list.
TEST_P(ParameterSettingsTest, UpdateFromTheChannelsNamesButKeepsDefinitionsWithoutAChannel)
{
  TdbModule &m = openModule();
  TPropertyDefinitions &cpt = *globals->CPTParameters;
  ASSERT_GT(cpt.Count(), 2);
  TPropertyDefinition *kept = cpt.Get(0);
  const TPropertyDefinition *used = cpt.Get(1);
  // One stored value that refers to the second definition is enough to make it count as in use.
  // The rows go in from parent to child, so that each reference finds its target.
  fixture({"INSERT INTO Projects (ID, Archive) VALUES (100, FALSE)",
           "INSERT INTO Tests_CPT (ID, ProjectID) VALUES (100, 100)",
           "INSERT INTO Tests_CPT_Header (CPTTestID, CPTHeaderID, TextValue) VALUES (100, 100, 'CPT-1')",
           QString("INSERT INTO Tests_CPT_Values (CPTTestID, CPTParameterID, Value) VALUES (100, %1, 2)")
               .arg(used->PropertyID())});
  // Finds a group with at least two units, so that display unit 1, the second of the group, exists
  // for the channels built below.
  int groupNumber = 1;
  while (UnitGroup(groupNumber)->Count() < 2)
    ++groupNumber;
  const TUnitGroup *group = UnitGroup(groupNumber);

  TCPTChannelList channels;
  // The channel number plays the part of the property ID. The three channels cover the outcomes:
  // the number of an existing definition overwrites it, 9000 is new and gets appended, and 9001 is
  // not defined and is passed over.
  const auto channel = [&](int number, const QString &name, bool defined) {
    auto c = std::make_unique<TCPTChannelSettings>(number);
    c->Name = name;
    c->Shortcut = name.left(2);
    c->Defined = defined;
    c->SetUnitGroup(groupNumber);
    c->SetDisplayUnit(1);
    c->Minimum = 1;
    c->Maximum = 40;
    c->Step = 5;
    c->Precision = 3;
    c->Line = TLineSettings(RGBColor(10, 20, 30), true, 0.7);
    channels.Add(std::move(c));
  };
  channel(kept->PropertyID(), "Cone resistance", true);
  channel(9000, "New channel", true);
  channel(9001, "Undefined channel", false);

  QStringList expected;
  // The messages come from the end of the list to the front and skip index 0, which has a channel.
  // The in-use message follows directly on the removal message of the same definition. With five
  // definitions that makes the messages for 4, 3, 2 and 1, then the in-use one for 1: five in all.
  for (int i = cpt.Count() - 1; i > 0; --i) {
    expected << QString("Definition of parameter \"%1\" should be removed because is not defined in Pentara "
                        "config file")
                    .arg(cpt.Get(i)->DefaultName());
    if (cpt.Get(i) == used)
      expected << QString("Definition of parameter \"%1\" cannot be removed because is in use")
                      .arg(used->DefaultName());
  }
  const int before = cpt.Count();
  int rows = 0;
  WhenModal([&](QDialog *dialog) {
    auto *s = static_cast<S *>(dialog);
    EXPECT_TRUE(s->btnUpdateFromCPTConfig->isVisibleTo(s));
    QTest::mouseClick(s->btnUpdateFromCPTConfig, Qt::LeftButton);
    rows = s->grParameters->rowCount();
    // The row is found through the old pointer, which works because the definition is overwritten
    // in place and not replaced by a new object.
    EXPECT_EQ(s->grParameters->item(s->FindRow(kept), S::colName)->text(), "Cone resistance");
    EXPECT_EQ(s->grParameters->item(rows - 1, S::colName)->text(), "New channel");
    EXPECT_EQ(s->grParameters->item(rows - 1, S::colDisplayUnit)->text(), group->Get(1)->Shortcut);
    QTest::mouseClick(s->btnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(ShowParametersSettings(m, &cpt, {}, &channels));
  EXPECT_EQ(shown(), expected);
  // Nothing was removed and just channel 9000 was added, so a list of five would now hold six, in
  // the grid as well as in memory.
  EXPECT_EQ(cpt.Count(), before + 1);
  EXPECT_EQ(rows, before + 1);
  EXPECT_EQ(cpt.Get(0), kept);
  EXPECT_EQ(cpt.GetPropertyByID(used->PropertyID()), used);
  EXPECT_EQ(cpt.GetPropertyByID(9001), nullptr);
  const TPropertyDefinition *added = cpt.GetPropertyByID(9000);
  ASSERT_NE(added, nullptr);
  // Overwritten and appended definitions must end up with the same settings, so one set of checks
  // serves both.
  for (const TPropertyDefinition *d : {static_cast<const TPropertyDefinition *>(kept), added}) {
    EXPECT_EQ(d->PropertyType(), lptNumber);
    EXPECT_TRUE(d->SystemProperty());
    EXPECT_TRUE(d->ValidFor() == TDBDataTypes{dtCPT});
    EXPECT_EQ(d->UnitGroup(), group);
    EXPECT_EQ(d->DisplayUnit(), group->Get(1));
    // The limits of a channel are taken over as they stand. The 40 is expected unchanged although
    // the display unit is the second of the group, unlike a maximum typed into the grid, which is
    // converted.
    EXPECT_DOUBLE_EQ(d->Maximum(), 40);
    EXPECT_DOUBLE_EQ(d->GridStep(), 5);
    EXPECT_EQ(d->Precision(), 3);
    // Symbol 6 and the unfilled state are not set on the channel above; the update supplies them.
    // The line colour of the channel is used for the symbol and the line alike.
    EXPECT_EQ(d->DisplaySymbol(), 6);
    EXPECT_EQ(d->SymbolColor(), RGBColor(10, 20, 30));
    EXPECT_FALSE(d->SymbolFilled());
    EXPECT_EQ(d->LineSettings().Color(), RGBColor(10, 20, 30));
    EXPECT_DOUBLE_EQ(d->LineSettings().Width(), 0.7);
  }
  EXPECT_EQ(kept->DefaultName(), "Cone resistance");
  // Cancel stored nothing.
  EXPECT_EQ(count("SELECT COUNT(*) FROM DictionaryList_CPTParameters WHERE ParameterID = 9000"), 0);

  // Only CPT lists are updated from the channels.
  S dpt;
  dpt.SetParameters(globals->DPTParameters.get());
  EXPECT_FALSE(dpt.btnUpdateFromCPTConfig->isVisibleTo(&dpt));
}

INSTANTIATE_ON_BOTH_BACKENDS(ParameterSettingsTest);

// The map file ------------------------------------------------------------------------------------------

void writeFile(const QString &path, const QByteArray &bytes)
{
  // Opening for writing empties the file, so each call replaces the whole content. Without the
  // Text flag the line ends and odd bytes arrive unchanged, and the file is closed on return,
  // before the loader reads it.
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
    // The map's path is derived from the configuration file's path and lies in the same directory,
    // so the temporary directory isolates both from other tests.
    mapFile = CPTToBrevandMapFile(configFile);
  }
  QTemporaryDir dir;
  QString configFile, mapFile;
  ui::ScriptedInteraction interaction;
  // Has to stay below interaction: members are built in order of declaration and destroyed in
  // reverse, so the scope ends while the object it points to still exists.
  ui::ScopedInteraction scoped{&interaction};
};

TEST_F(CPTMapTest, FileLinesApplyOnlyWhenBothPartsAreNumbers)
{
  TTabulonGlobals globals{TTabulonStartup{}};
  TCPTToBrevandList map;
  ASSERT_NE(map.FindByCPTID(12), nullptr);
  // 77 is a marker: if one of the broken lines for 12 were applied, the value would change.
  map.FindByCPTID(12)->BrevandID = 77;
  EXPECT_EQ(mapFile, dir.filePath("CPTToBrevand.cfg"));
  EXPECT_TRUE(LoadCPTToBrevandMap(map, mapFile)); // a missing file is no error
  // "12;x", "12" and ";5" lack a number on one side and are skipped. Blanks around " 1;83 " do no
  // harm. "3;4;5" is skipped too, so 3 keeps its built-in 85. The unknown 9999 gets a new entry.
  writeFile(mapFile, "12;x\r\n12\r\n;5\r\n 1;83 \r\n3;4;5\r\n9999;150\r\n");
  ASSERT_TRUE(LoadCPTToBrevandMap(map, mapFile));
  EXPECT_EQ(map.FindByCPTID(12)->BrevandID, 77);
  EXPECT_EQ(map.FindByCPTID(1)->BrevandID, 83);
  EXPECT_EQ(map.FindByCPTID(3)->BrevandID, 85);
  ASSERT_NE(map.FindByCPTID(9999), nullptr);
  EXPECT_EQ(map.FindByCPTID(9999)->BrevandID, 150);

  // -1 means no counterpart and is accepted from the file. Loading changes just the entries the
  // file names, so 9999 from the previous file is still in the map when it is saved.
  writeFile(mapFile, "12;-1\r\n");
  ASSERT_TRUE(LoadCPTToBrevandMap(map, mapFile));
  EXPECT_EQ(map.FindByCPTID(12)->BrevandID, -1);
  ASSERT_TRUE(SaveCPTToBrevandMap(map, mapFile));
  QFile f(mapFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray written = f.readAll();
  // The leading line break keeps an ID that merely ends in 12 from matching; the next check rules
  // out 12 as the first line.
  EXPECT_FALSE(written.contains("\n12;")) << written.constData();
  EXPECT_TRUE(written.startsWith("1;83\r\n")) << written.constData();
  // A cleared built-in pair is written as cleared.
  map.FindByCPTID(2)->BrevandID = -1;
  ASSERT_TRUE(SaveCPTToBrevandMap(map, mapFile));
  // A fresh list starts with the built-in pairs. Had the cleared 2 been left out of the file, its
  // built-in value would show up again here.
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
  // One valid line stands at the very start and one at the very end, so the loader has to get
  // through everything between them without stopping.
  junk += "1;999\r\n";
  const QByteArray longLine(5 * 1024 * 1024, '7');
  // Five million digits do not fit an int, so the line has to be skipped like any other that is
  // not a number. The garbage lines of 18 bytes fill up the rest, about 291,000 of them.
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
  // All layer properties are made favourites, so the favourites do not narrow the choice. The
  // condition repeats what the dialog is expected to offer: numbers valid for layers with an ID
  // above 3. The combo box must hold that many entries plus the empty one.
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
  // The grid item carries a pointer to the map entry. It is taken before the filter rebuilds the
  // rows and stays usable afterwards, because the entry belongs to the map and not to the grid.
  auto *entry1 = static_cast<TCPTToBrevand *>(dialog.grMap->item(1, 0)->data(Qt::UserRole).value<void *>());
  QTest::keyClick(&dialog, Qt::Key_Delete);
  EXPECT_EQ(entry1->BrevandID, -1);

  // Filtering rebuilds the rows, so the combo box found earlier is not used again. The lower-case
  // label shows that case is ignored; other labels may contain it too, hence at least one row. The
  // choice survives because it is kept in the entry, not in the combo box.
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
