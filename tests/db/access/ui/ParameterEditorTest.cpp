// The parameter editor over the seed's layer properties: the row rules, what built-in rows allow,
// deletion that reaches the database, and the favourite layer properties.
#include "ParameterEditor.h"
#include "EditorFixture.h"
#include "ModalAnswer.h"
#include "SharedTypes.h"
#include "UnitsOfMeasure.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cmath>

namespace
{

using E = TfrmLayerPropertiesEditor;

class ParameterEditorTest : public EditorTest
{
protected:
  // A new user row at the bottom of the editor, of type Number with a unit, usable for layers.
  int addNumberRow(E &editor, const QString &name)
  {
    // The button appends at the bottom, so the new row is the last one. Callers get a row that
    // passes the save rules as it stands, which lets a test spoil one cell and know that this cell
    // caused the refusal.
    QTest::mouseClick(editor.btnAdd, Qt::LeftButton);
    const int row = editor.grProperties->rowCount() - 1;
    editor.grProperties->item(row, E::colName)->setText(name);
    editor.SetType(row, lptNumber);
    editor.SetUnitGroup(row, 2);
    // The value is a set of bits, where 1 stands for layers.
    editor.SetUsableFor(row, 1);
    return row;
  }
  int firstBuiltInRow(const E &editor) const
  {
    // Both conditions matter: callers need a row that is locked as built-in and whose number
    // columns would be open if it were a user's row. The result is -1 when there is none.
    for (int row = E::FirstRow; row < editor.grProperties->rowCount(); ++row)
      if (editor.RowDefinition(row)->SystemProperty() &&
          editor.RowDefinition(row)->PropertyType() == lptNumber)
        return row;
    return -1;
  }
};

TEST_P(ParameterEditorTest, RowRulesStopOKWithTheirMessage)
{
  TdbModule &m = openModule();
  struct Case {
    const char *name;
    std::function<void(E &, int)> edit;
    QString message;
    int column;
  };
  // Each case changes one thing in a valid row named "P". The message is what the user must see,
  // and the column is where the cursor must land. An empty message means the row has to pass, and
  // then the column is not looked at.
  const Case cases[] = {
      {"equal limits",
       [](E &e, int r) {
         // Limits of 5 and 5 are refused because the maximum must be strictly greater. The next
         // case sets the minimum alone, which leaves nothing to compare and passes.
         e.grProperties->item(r, E::colMinimum)->setText("5");
         e.grProperties->item(r, E::colMaximum)->setText("5");
       },
       "Property P: maximum must be greater tham minimum", E::colMinimum},
      {"one limit only", [](E &e, int r) { e.grProperties->item(r, E::colMinimum)->setText("5"); }, QString(),
       -1},
      {"no unit group", [](E &e, int r) { e.SetUnitGroup(r, 0); },
       "Property P: please select physical quantity", E::colUnitGroup},
      {"negative precision", [](E &e, int r) { e.grProperties->item(r, E::colPrecision)->setText("-1"); },
       "Property P: precision cannot be negative", E::colPrecision},
      {"zero grid step", [](E &e, int r) { e.grProperties->item(r, E::colGridStep)->setText("0"); },
       "Property P: grid step must be greater than 0", E::colGridStep},
      {"negative line", [](E &e, int r) { e.grProperties->item(r, E::colLineWidth)->setText("-0.5"); },
       "Property P: line cannot be negative", E::colLineWidth},
      {"no data kinds", [](E &e, int r) { e.SetUsableFor(r, 0); },
       "Property P: please select the data types for which the property applies", E::colUsableFor},
      {"text for externals",
       [](E &e, int r) {
         // 4 | 1 means externals and layers together. Text is refused as soon as externals are
         // among them; the same bits on a number row pass in the next case.
         e.SetType(r, lptText);
         e.SetUsableFor(r, 4 | 1);
       },
       "Property P: Only numerical type is allowed for external parameters", E::colUsableFor},
      {"number for externals", [](E &e, int r) { e.SetUsableFor(r, 4 | 1); }, QString(), -1},
      {"empty name", [](E &e, int r) { e.grProperties->item(r, E::colName)->setText(""); },
       QString("Property name is empty. Row %1"), E::colName},
  };
  for (const Case &c : cases) {
    interaction.shown.clear();
    // Every case gets an editor of its own, so a row refused in one case cannot stop the save in
    // the next.
    E editor(m);
    editor.SetPropertyDefinitions(*globals->LayerProperties);
    const int row = addNumberRow(editor, "P");
    c.edit(editor, row);
    const bool passed = editor.SaveProperties();
    if (c.message.isEmpty()) {
      EXPECT_TRUE(passed) << c.name << ": " << shown().join('|').toStdString();
      continue;
    }
    EXPECT_FALSE(passed) << c.name;
    // Only the message for an empty name has a place for the row number, since there is no name to
    // quote. The number is the grid's own row index, with nothing added.
    EXPECT_EQ(shown(), QStringList{c.message.contains("%1") ? c.message.arg(row) : c.message}) << c.name;
    // A refused save also moves the cursor to the offending cell, so the user can correct it at
    // once.
    EXPECT_EQ(editor.grProperties->currentRow(), row) << c.name;
    EXPECT_EQ(editor.grProperties->currentColumn(), c.column) << c.name;
  }
}

TEST_P(ParameterEditorTest, ListTypeGreysTheNumberColumnsAndBuiltInRowsAreLocked)
{
  TdbModule &m = openModule();
  E editor(m);
  editor.SetPropertyDefinitions(*globals->LayerProperties);
  const int row = addNumberRow(editor, "Listed");
  // The loop relies on the columns from colUnitGroup to colLineVisible lying side by side; a
  // column put between them is tested here too.
  for (int c = E::colUnitGroup; c <= E::colLineVisible; ++c)
    EXPECT_TRUE(editor.CellEditable(row, c)) << c;
  editor.SetType(row, lptDictionary);
  EXPECT_EQ(editor.RowDefinition(row)->PropertyType(), lptDictionary);
  for (int c = E::colUnitGroup; c <= E::colLineVisible; ++c) {
    EXPECT_FALSE(editor.CellEditable(row, c)) << c;
    // The lock has to show in three places: the editor's own answer, the item flag that stops the
    // grid from opening a cell editor, and a background other than white.
    EXPECT_FALSE(editor.grProperties->item(row, c)->flags() & Qt::ItemIsEditable) << c;
    EXPECT_NE(editor.grProperties->item(row, c)->background().color(), QColor(Qt::white)) << c;
  }
  // The type itself stays open, so the user can turn the row back into a number.
  EXPECT_TRUE(editor.CellEditable(row, E::colType));

  const int builtIn = firstBuiltInRow(editor);
  ASSERT_GE(builtIn, E::FirstRow);
  // A built-in row allows a new name and display unit, while its type, physical quantity and data
  // kinds are fixed.
  EXPECT_TRUE(editor.CellEditable(builtIn, E::colName));
  EXPECT_FALSE(editor.CellEditable(builtIn, E::colType));
  EXPECT_FALSE(editor.CellEditable(builtIn, E::colUnitGroup));
  EXPECT_FALSE(editor.CellEditable(builtIn, E::colUsableFor));
  EXPECT_TRUE(editor.CellEditable(builtIn, E::colDisplayUnit));
  editor.grProperties->setCurrentCell(builtIn, E::colName);
  EXPECT_FALSE(editor.btnDelete->isEnabled());
  const int before = editor.grProperties->rowCount();
  // The button is already disabled, so the method is called directly to show that it refuses by
  // itself: it gives a message and the row count stays the same.
  editor.DeleteSelectedParameter();
  EXPECT_EQ(shown(), QStringList{"Selected parameter is build-in and cannot be deleted"});
  EXPECT_EQ(editor.grProperties->rowCount(), before);
  editor.grProperties->setCurrentCell(row, E::colName);
  EXPECT_TRUE(editor.btnDelete->isEnabled());
}

TEST_P(ParameterEditorTest, RenamedBuiltInAndNewDefinitionsAreStoredAndADeletedOneStaysDeleted)
{
  TdbModule &m = openModule();
  TPropertyDefinitions &shared = *globals->LayerProperties;
  int builtInID = -1;
  int newID = -1;
  // The IDs are copied out through references while the editor is open, because its rows are gone
  // once ShowParameterEditor returns. The callback has to be set first, as that call blocks until
  // the dialog closes.
  WhenModal([&](QDialog *dialog) {
    auto *editor = static_cast<E *>(dialog);
    const int builtIn = firstBuiltInRow(*editor);
    builtInID = editor->RowDefinition(builtIn)->PropertyID();
    editor->grProperties->item(builtIn, E::colName)->setText("Renamed built-in");
    const int row = addNumberRow(*editor, "Cone factor Nk");
    newID = editor->RowDefinition(row)->PropertyID();
    editor->grProperties->item(row, E::colMinimum)->setText("1");
    editor->grProperties->item(row, E::colMaximum)->setText("30");
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
  });
  ASSERT_TRUE(ShowParameterEditor(m, shared));
  // The new row already has its final ID inside the dialog, and a user's definition must be
  // numbered from 1000 up. The queries below find the stored row by that same ID.
  EXPECT_GE(newID, 1000);
  // ID, name and maximum are tested in one condition, so the count is 1 only if a single row holds
  // all three.
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM DictionaryList_Layer_Properties WHERE PropertyID = %1 AND "
                          "DisplayName = 'Cone factor Nk' AND Maximum = 30")
                      .arg(newID)),
            1);
  EXPECT_EQ(single(QString("SELECT DisplayName FROM DictionaryList_Layer_Properties WHERE PropertyID = %1")
                       .arg(builtInID))
                .toString(),
            "Renamed built-in");

  // Cancel keeps everything; nothing changed gives false.
  WhenModal([](QDialog *dialog) { QTest::mouseClick(static_cast<E *>(dialog)->btnCancel, Qt::LeftButton); });
  // Leaving by Cancel and leaving by OK without an edit must give the same false, so a caller can
  // take true to mean that something was changed.
  EXPECT_FALSE(ShowParameterEditor(m, shared));
  WhenModal([](QDialog *dialog) { QTest::mouseClick(static_cast<E *>(dialog)->btnOK, Qt::LeftButton); });
  EXPECT_FALSE(ShowParameterEditor(m, shared));

  // The new definition is deleted after Yes, and the next start does not bring it back.
  TdbModule &reopened = openModule();
  // openModule has replaced the module and the global objects, so m and shared are no longer
  // valid. From here on the test uses reopened and reads the list through globals.
  ASSERT_NE(globals->LayerProperties->GetPropertyByID(newID), nullptr);
  WhenModal([&](QDialog *dialog) {
    auto *editor = static_cast<E *>(dialog);
    // The row is looked up by its ID, since its position after loading need not be the one it had
    // when it was added.
    for (int row = E::FirstRow; row < editor->grProperties->rowCount(); ++row)
      if (editor->RowDefinition(row)->PropertyID() == newID)
        editor->grProperties->setCurrentCell(row, E::colName);
    // Delete works on the current row and asks first; with no answer queued, the scripted
    // interaction agrees. OK then carries the deletion into the database.
    QTest::mouseClick(editor->btnDelete, Qt::LeftButton);
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
  });
  // Earlier messages are dropped, so the list compared below holds the one question about the
  // deletion and nothing else.
  interaction.shown.clear();
  EXPECT_TRUE(ShowParameterEditor(reopened, *globals->LayerProperties));
  EXPECT_EQ(shown(), QStringList{"Are you sure to delete parameter \"Cone factor Nk\"?"});
  EXPECT_EQ(globals->LayerProperties->GetPropertyByID(newID), nullptr);
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM DictionaryList_Layer_Properties WHERE PropertyID = %1").arg(newID)),
      0);
  // The definition also has rows in a table of texts by language, and these must go with it, or
  // they would stay behind without an owner.
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM DictionaryList_Layer_Properties_Languages WHERE PropertyID = %1")
                .arg(newID)),
      0);
  openModule();
  // A fresh load is the real proof: neither the seed nor the program's own list may bring the
  // definition back, while the renamed built-in one must still be there.
  EXPECT_EQ(globals->LayerProperties->GetPropertyByID(newID), nullptr);
  ASSERT_NE(globals->LayerProperties->GetPropertyByID(builtInID), nullptr);
}

// The reset writes the built-in rows of the shared list at once and says so once.
TEST_P(ParameterEditorTest, ResetWritesTheBuiltInRowsAndReportsItOnce)
{
  TdbModule &m = openModule();
  const TPropertyDefinitions &shared = *globals->LayerProperties;
  const TPropertyDefinition *builtIn = nullptr;
  // The second loop condition stops the search at the first built-in number property.
  for (int i = 0; i < shared.Count() && !builtIn; ++i)
    if (shared.Get(i)->SystemProperty() && shared.Get(i)->PropertyType() == lptNumber)
      builtIn = shared.Get(i);
  ASSERT_NE(builtIn, nullptr);
  const QString stored =
      QString("SELECT COUNT(*) FROM DictionaryList_Layer_Properties WHERE PropertyID = %1 AND "
              "DisplayName = '%2'")
          .arg(builtIn->PropertyID())
          .arg(builtIn->DefaultName());
  // The row is removed behind the module's back while the shared list still has it. The reset
  // therefore has to insert a missing row; an update alone would touch nothing, and the count
  // below would be 0.
  fixture({QString("DELETE FROM DictionaryList_Layer_Properties WHERE PropertyID = %1")
               .arg(builtIn->PropertyID())});
  E editor(m);
  editor.SetPropertyDefinitions(shared);
  // Neither OK nor SaveProperties follows, so what the query finds was written by the reset
  // itself.
  QTest::mouseClick(editor.btnReset, Qt::LeftButton);
  EXPECT_EQ(shown(), QStringList{"Reset completed"});
  EXPECT_EQ(count(stored), 1);
}

// Names the user gave a built-in property are loaded into the shared list; the reset still
// brings back the program's own, in the database and in the running program.
TEST_P(ParameterEditorTest, ResetRestoresTheProgramsTextsOverTheLoadedOnes)
{
  // This list is built without the database, so its texts are the program's own and serve as the
  // measure for everything below.
  const TPropertyDefinitions program(true);
  const TPropertyDefinition *builtIn = nullptr;
  for (int i = 0; i < program.Count() && !builtIn; ++i)
    if (program.Get(i)->SystemProperty() && program.Get(i)->PropertyType() == lptNumber)
      builtIn = program.Get(i);
  ASSERT_NE(builtIn, nullptr);
  const int id = builtIn->PropertyID();
  // The row is changed before the module opens, so that the loader carries the user's texts into
  // the shared list.
  fixture({QString("UPDATE DictionaryList_Layer_Properties SET DisplayName = 'User text', Shortcut = 'UT', "
                   "Precision = 7 WHERE PropertyID = %1")
               .arg(id)});
  TdbModule &m = openModule();
  const TPropertyDefinition *shared = globals->LayerProperties->GetPropertyByID(id);
  ASSERT_NE(shared, nullptr);
  // Without this check the test could pass for the wrong reason: had the user's text not been
  // loaded, there would be nothing for the reset to undo.
  ASSERT_EQ(shared->DefaultName(), "User text");

  E editor(m);
  editor.SetPropertyDefinitions(*globals->LayerProperties);
  QTest::mouseClick(editor.btnReset, Qt::LeftButton);
  EXPECT_EQ(shown(), QStringList{"Reset completed"});
  // A single arg call fills the lowest marker left. The ID goes into %1 here and %2 stays open, so
  // each row.arg below puts in a column name.
  const QString row = QString("SELECT %2 FROM DictionaryList_Layer_Properties WHERE PropertyID = %1").arg(id);
  EXPECT_EQ(single(row.arg("DisplayName")).toString(), builtIn->DefaultName());
  EXPECT_EQ(single(row.arg("Shortcut")).toString(), builtIn->DefaultShortcut());
  EXPECT_EQ(single(row.arg("Precision")).toInt(), builtIn->Precision());
  // The reset must overwrite the existing row and not add a second one with the same ID.
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM DictionaryList_Layer_Properties WHERE PropertyID = %1").arg(id)),
            1);
  // The pointer was taken before the reset and is read again after it, so the reset has to change
  // the definition in place and not swap it for a new object.
  EXPECT_EQ(shared->DefaultName(), builtIn->DefaultName());
  EXPECT_EQ(shared->DefaultShortcut(), builtIn->DefaultShortcut());
  EXPECT_EQ(shared->Precision(), builtIn->Precision());
  // The values are already stored, so the definition must not be marked as waiting for a save.
  EXPECT_FALSE(shared->Changed());
}

TEST_P(ParameterEditorTest, FavouritesOfferLayerPropertiesButNotRoofFloorOrListArrays)
{
  openModule();
  TPropertyDefinitions &shared = *globals->LayerProperties;
  // Two definitions are added that the dialog must leave out for different reasons: 2000 applies
  // to layers but is a list array, and 2001 is plain text but applies to samples only.
  shared.Append(std::make_unique<TPropertyDefinition>(2000, "Array", "Ar", lptDictionaryArray, nullptr,
                                                      nullptr, NAN, NAN, NAN, 0, false,
                                                      TDBDataTypes{dtLayers}));
  shared.Append(std::make_unique<TPropertyDefinition>(2001, "Samples only", "So", lptText, nullptr, nullptr,
                                                      NAN, NAN, NAN, 0, false, TDBDataTypes{dtSamples}));
  TFavoriteList favourites;
  favourites.Add(1);
  TfrmLayerPropertiesFavorities dialog(shared, favourites);
  // The IDs are kept in the order of the dialog's rows. Later checks use this list to turn a row
  // number into the ID expected among the favourites.
  std::vector<int> offered;
  for (int i = 0; i < dialog.clbProperties->count(); ++i)
    offered.push_back(dialog.clbProperties->item(i)->data(Qt::UserRole).toInt());
  ASSERT_FALSE(offered.empty());
  for (int id : {2, 3, 2000, 2001})
    EXPECT_EQ(std::count(offered.begin(), offered.end(), id), 0) << id;
  // A box starts checked exactly when its property is a favourite, and ID 1 is the only one.
  // Either answer is accepted here, depending on whether the first row is that property.
  EXPECT_EQ(dialog.clbProperties->item(0)->checkState(), offered[0] == 1 ? Qt::Checked : Qt::Unchecked);

  // Cancel keeps the list; OK takes the checked ones in list order.
  WhenModal([](QDialog *d) {
    // The user's change is made before leaving, so the check after it shows that Cancel throws
    // away an edit and not merely that nothing happened.
    static_cast<TfrmLayerPropertiesFavorities *>(d)->clbProperties->item(0)->setCheckState(Qt::Unchecked);
    d->reject();
  });
  EXPECT_FALSE(SelectLayerPropertiesFavorites(shared, favourites));
  EXPECT_EQ(favourites.Items(), std::vector<int>{1});
  WhenModal([&](QDialog *d) {
    auto *list = static_cast<TfrmLayerPropertiesFavorities *>(d)->clbProperties;
    // Every box is set, not just the two wanted ones, so a favourite checked at the start cannot
    // slip into the result. Rows 1 and 2 must come back as offered[1] and offered[2], in that
    // order.
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setCheckState(i == 1 || i == 2 ? Qt::Checked : Qt::Unchecked);
    d->accept();
  });
  EXPECT_TRUE(SelectLayerPropertiesFavorites(shared, favourites));
  EXPECT_EQ(favourites.Items(), (std::vector<int>{offered[1], offered[2]}));
}

TEST(ParameterEditorCells, UsableForTextAndPenPictures)
{
  // The bits are 1 for layers, 2 for samples and 4 for externals, so 7 names all three. The names
  // always come in this order, joined by a comma without a space, and no bits give an empty text.
  EXPECT_EQ(UsableForText(1 | 4), "Layers,Externals");
  EXPECT_EQ(UsableForText(7), "Layers,Samples,Externals");
  EXPECT_EQ(UsableForText(0), "");
  EXPECT_EQ(PenStyleImageIndex(psSolid), 0);
  // A pen style is mapped to a picture and not used as the index itself: solid and inside frame
  // share picture 0, the indexes have gaps, and a clear pen gives -1 for no picture.
  EXPECT_EQ(PenStyleImageIndex(psInsideFrame), 0);
  EXPECT_EQ(PenStyleImageIndex(psDot), 1);
  EXPECT_EQ(PenStyleImageIndex(psDash), 3);
  EXPECT_EQ(PenStyleImageIndex(psDashDot), 4);
  EXPECT_EQ(PenStyleImageIndex(psDashDotDot), 7);
  EXPECT_EQ(PenStyleImageIndex(psClear), -1);
}

INSTANTIATE_ON_BOTH_BACKENDS(ParameterEditorTest);

} // namespace
