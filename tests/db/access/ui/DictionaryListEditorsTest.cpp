// The editors of the layer properties' value lists and of the header fields' dictionaries, straight
// in their tables on both backends.
#include "DictionaryListEditors.h"
#include "DbGrid.h"
#include "Dictionaries.h"
#include "EditorFixture.h"
#include "HeaderDictionaries.h"
#include "ModalAnswer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace
{

class DictionaryListEditorsTest : public EditorTest
{
protected:
  // Four properties of our own: text, a list with unset permissions, a list array whose values may be
  // neither added nor deleted, and a list array that may only be added to.
  void addProperties()
  {
    fixture({"INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName, Shortcut, Type) "
             "VALUES (9001, 'Colour note', 'cn', 0)",
             "INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName, Shortcut, Type) "
             "VALUES (9002, 'Moisture', 'mo', 2)",
             "INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName, Shortcut, Type, "
             "CanAddDictionaryValues, CanDeleteDictionaryValues) VALUES (9003, 'Admixtures', 'ad', 3, "
             "false, false)",
             "INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName, Shortcut, Type, "
             "CanAddDictionaryValues, CanDeleteDictionaryValues) VALUES (9004, 'Odour', 'od', 3, true, "
             "false)",
             "UPDATE DictionaryList_Layer_Properties SET Type = 2 WHERE PropertyID = 1"});
  }
  // Types into the open editor of the grid's current cell.
  static QLineEdit *typeInto(TDbGrid *grid, const QString &text)
  {
    auto *editor = grid->View()->viewport()->findChild<QLineEdit *>();
    if (!editor)
      return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
  }
  // Types into the open editor and clicks Close, leaving the text in the editor; the dialog is
  // closed whatever happens. True when Close accepted it.
  static bool typeAndClose(QDialog *dialog, TDbGrid *grid, const QString &text, QPushButton *close)
  {
    if (!typeInto(grid, text)) {
      ADD_FAILURE() << "no editor";
      dialog->reject();
      return false;
    }
    QTest::mouseClick(close, Qt::LeftButton);
    if (dialog->result() == QDialog::Accepted)
      return true;
    dialog->reject();
    return false;
  }
  static void setCurrentColumn(TDbGrid *grid, const char *column)
  {
    grid->View()->setCurrentIndex(
        grid->Model()->index(grid->CurrentRow(), grid->Model()->fieldIndex(column)));
  }
  int languages() { return count("SELECT COUNT(*) FROM Dictionary_Languages"); }
};

using PropertyEditor = TfrmLayerPropertyDictionariesEdit;

TEST_P(DictionaryListEditorsTest, ValuesPanelFollowsThePropertyTypeAndItsPermissions)
{
  TdbModule &m = openModule();
  addProperties();
  fixture({"INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName, Shortcut, Type) "
           "VALUES (9005, 'Water content', 'wc', 1)"});
  const struct Case {
    int property;
    bool admin, panel, canAdd, canDelete;
  } cases[] = {
      {9001, false, false, false, false},                                 // text
      {9005, false, false, false, false},                                 // number
      {1, false, false, false, false},                                    // property 1, even as a list
      {9002, false, true, true, true},                                    // unset permissions allow
      {9003, false, true, false, false},                                  // forbidden
      {9004, false, true, true, false},   {9003, true, true, true, true}, // the administrator may always
  };
  for (const Case &c : cases) {
    m.AdminMode = c.admin;
    PropertyEditor dialog(m);
    dialog.show();
    dialog.SelectProperty(c.property);
    ASSERT_EQ(dialog.grProperties->CurrentValue("PropertyID").toInt(), c.property);
    EXPECT_EQ(dialog.pnlValues->isVisible(), c.panel) << c.property;
    if (!c.panel)
      continue;
    EXPECT_EQ(dialog.grValues->btnInsert->isVisible(), c.canAdd) << c.property << c.admin;
    EXPECT_EQ(dialog.grValues->btnDelete->isVisible(), c.canDelete) << c.property << c.admin;
    // The keys add no row where the button is hidden.
    dialog.grValues->View()->setFocus();
    QTest::keyClick(dialog.grValues->View(), Qt::Key_Insert);
    EXPECT_EQ(dialog.grValues->Model()->rowCount(), c.canAdd ? 1 : 0) << c.property << c.admin;
    EXPECT_EQ(dialog.grProperties->View()->isColumnHidden(
                  dialog.grProperties->Model()->fieldIndex("CanAddDictionaryValues")),
              !c.admin);
  }
  // Moving from a list to a text property hides the values again.
  m.AdminMode = false;
  PropertyEditor dialog(m);
  dialog.show();
  dialog.SelectProperty(9002);
  EXPECT_TRUE(dialog.pnlValues->isVisible());
  dialog.SelectProperty(9001);
  EXPECT_FALSE(dialog.pnlValues->isVisible());
  // The list of properties is only read.
  dialog.grProperties->View()->setFocus();
  QTest::keyClick(dialog.grProperties->View(), Qt::Key_Return);
  EXPECT_FALSE(dialog.grProperties->Editing());
}

// A value typed into a new row and left in its editor is stored on Close with a translation row per
// language; Enter twice in a translation grid edits and then posts.
TEST_P(DictionaryListEditorsTest, ValuesAndTranslationsReachTheDatabase)
{
  TdbModule &m = openModule();
  addProperties();
  globals->DBDictionaries->Changed = false;
  bool closed = false;
  WhenModal([&](QDialog *d) {
    auto *dialog = dynamic_cast<PropertyEditor *>(d);
    if (!dialog) {
      d->reject();
      return;
    }
    EXPECT_EQ(dialog->grProperties->CurrentValue("PropertyID").toInt(), 9002);
    EXPECT_TRUE(dialog->grValues->Insert());
    setCurrentColumn(dialog->grValues, "Name");
    dialog->grValues->Edit();
    closed = typeAndClose(d, dialog->grValues, "Damp", dialog->btnClose);
  });
  EXPECT_TRUE(ShowLayerPropertyDictionariesEditor(m, 9002));
  EXPECT_TRUE(closed) << shown().join('|').toStdString();
  const int value =
      count("SELECT ID FROM DictionaryList_Layer_Properties_DictionaryValues WHERE PropertyID = "
            "9002 AND Name = 'Damp'");
  ASSERT_GT(value, 0);
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM DictionaryList_Layer_Properties_DictionaryValues_Languages "
                          "WHERE LayerPropertyValueID = %1")
                      .arg(value)),
            languages());

  PropertyEditor dialog(m);
  dialog.show();
  dialog.SelectProperty(9002);
  ASSERT_EQ(dialog.grValues->CurrentValue("ID").toInt(), value);
  TDbGrid *translations = dialog.grValueTranslations;
  ASSERT_GT(translations->Model()->rowCount(), 0);
  // The language is shown by name and cannot be typed over.
  const int language = translations->Model()->fieldIndex("LangID");
  EXPECT_FALSE(translations->View()->isColumnHidden(language));
  translations->View()->setCurrentIndex(translations->Model()->index(0, language));
  QTest::keyClick(translations->View(), Qt::Key_Return);
  EXPECT_FALSE(translations->Editing());
  setCurrentColumn(translations, "Name");
  translations->View()->setFocus();
  QTest::keyClick(translations->View(), Qt::Key_Return);
  ASSERT_TRUE(translations->Editing());
  QLineEdit *editor = typeInto(translations, "Wilgotny");
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(count(QString("SELECT COUNT(*) FROM DictionaryList_Layer_Properties_DictionaryValues_Languages "
                          "WHERE LayerPropertyValueID = %1 AND Name = 'Wilgotny'")
                      .arg(value)),
            1);
  EXPECT_FALSE(translations->Model()->isDirty());
}

TEST_P(DictionaryListEditorsTest, ARefusedValueKeepsTheEditorOpenWithTheReason)
{
  TdbModule &m = openModule();
  addProperties();
  PropertyEditor dialog(m);
  dialog.SelectProperty(9002);
  ASSERT_TRUE(dialog.grValues->Insert());
  // A value of no property is refused by the foreign key on both backends.
  QSqlTableModel *values = dialog.grValues->Model();
  values->setData(values->index(0, values->fieldIndex("Name")), "Refused");
  values->setData(values->index(0, values->fieldIndex("PropertyID")), 123456);
  EXPECT_FALSE(dialog.PostPending());
  ASSERT_EQ(shown().size(), 1);
  EXPECT_FALSE(shown().front().isEmpty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM DictionaryList_Layer_Properties_DictionaryValues WHERE Name = "
                  "'Refused'"),
            0);
}

// Header dictionaries ------------------------------------------------------------------------------------

TEST_P(DictionaryListEditorsTest, HeaderEditorStartsAtTheAskedFieldAndShowsValuesOfDictionaryFields)
{
  TdbModule &m = openModule();
  THeaderDictionaries &dictionaries = *globals->HoleHeaderDictionaries;
  THeaderFieldsTranslation &translations = *globals->HoleHeaderTranslations;
  const int dictionaryField = count("SELECT MIN(HeaderID) FROM DictionaryList_HoleHeader WHERE Type >= 200");
  const int plainField = count("SELECT MIN(HeaderID) FROM DictionaryList_HoleHeader WHERE Type < 200");
  ASSERT_GT(dictionaryField, 0);
  ASSERT_GT(plainField, 0);

  // Nothing opens without both objects.
  EXPECT_FALSE(ShowHeaderDictionaryEditor(m, nullptr, &translations, THeaderKind::Hole, -1));
  EXPECT_FALSE(ShowHeaderDictionaryEditor(m, &dictionaries, nullptr, THeaderKind::Hole, -1));

  const struct Case {
    int field;
    int row; // -1: the row of the field
    bool values;
  } cases[] = {{-1, 0, false}, {dictionaryField, -1, true}, {plainField, -1, false}};
  for (const Case &c : cases) {
    int row = -2, field = 0;
    bool values = !c.values;
    WhenModal([&](QDialog *d) {
      if (auto *dialog = dynamic_cast<TfrmHeaderDictionaryEditor *>(d)) {
        row = dialog->grFields->CurrentRow();
        field = dialog->grFields->CurrentValue("HeaderID").toInt();
        values = dialog->pnlValues->isVisible();
        QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
      }
      d->reject();
    });
    EXPECT_FALSE(ShowHeaderDictionaryEditor(m, &dictionaries, &translations, THeaderKind::Hole, c.field));
    if (c.row >= 0)
      EXPECT_EQ(row, c.row);
    else
      EXPECT_EQ(field, c.field);
    if (c.field != -1)
      EXPECT_EQ(values, c.values) << c.field;
  }
}

// A value's translations wait until the value is stored; once stored, the value and its
// translations are in the database and in the reloaded dictionaries.
TEST_P(DictionaryListEditorsTest, HeaderValueTranslationsWaitForTheValue)
{
  TdbModule &m = openModule();
  THeaderDictionaries &dictionaries = *globals->ProjectHeaderDictionaries;
  THeaderFieldsTranslation &translations = *globals->ProjectHeaderTranslations;
  const int field = count("SELECT MIN(HeaderID) FROM DictionaryList_ProjectHeader WHERE Type >= 200");
  ASSERT_GT(field, 0);
  ASSERT_NE(dictionaries.GetByHeaderID(field), nullptr);
  const int before = dictionaries.GetByHeaderID(field)->Count();
  bool refused = false, closed = false;
  WhenModal([&](QDialog *d) {
    auto *dialog = dynamic_cast<TfrmHeaderDictionaryEditor *>(d);
    if (!dialog) {
      d->reject();
      return;
    }
    TDbGrid *values = dialog->grValues, *valueNames = dialog->grValueTranslations;
    EXPECT_TRUE(dialog->pnlValues->isVisible());
    values->View()->setFocus();
    values->Insert();
    QSqlTableModel *model = values->Model();
    const QModelIndex name = model->index(values->CurrentRow(), model->fieldIndex("Name"));
    model->setData(name, "Riverbank");
    QTest::keyClick(values->View(), Qt::Key_Return); // posts the new value
    // Enter on a value that is only browsed does nothing here.
    QTest::keyClick(values->View(), Qt::Key_Return);
    EXPECT_FALSE(values->Editing());
    EXPECT_FALSE(model->isDirty());
    // Editing the stored value again: its translations wait until it is posted.
    model->setData(name, "Riverbank quay");
    valueNames->View()->edit(valueNames->Model()->index(0, valueNames->Model()->fieldIndex("Name")));
    QApplication::processEvents();
    refused = valueNames->Model()->rowCount() > 0 && !valueNames->Editing() &&
              shown().contains("Please save first edited value");
    QTest::keyClick(values->View(), Qt::Key_Return); // posts the edit
    if (valueNames->Model()->rowCount() == 0) {
      ADD_FAILURE() << "no translation rows";
      d->reject();
      return;
    }
    valueNames->View()->setCurrentIndex(
        valueNames->Model()->index(0, valueNames->Model()->fieldIndex("Name")));
    valueNames->Edit();
    closed = typeAndClose(d, valueNames, "Nabrzeze", dialog->btnClose);
  });
  EXPECT_TRUE(ShowHeaderDictionaryEditor(m, &dictionaries, &translations, THeaderKind::Project, field));
  EXPECT_TRUE(refused);
  EXPECT_TRUE(closed);
  const int value =
      count(QString("SELECT ID FROM DictionaryList_ProjectHeader_DictionaryValues WHERE HeaderID "
                    "= %1 AND Name = 'Riverbank quay'")
                .arg(field));
  ASSERT_GT(value, 0);
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM DictionaryList_ProjectHeader_DictionaryValues_Languages WHERE "
                    "HeaderValueID = %1")
                .arg(value)),
      languages());
  EXPECT_EQ(
      count(QString("SELECT COUNT(*) FROM DictionaryList_ProjectHeader_DictionaryValues_Languages WHERE "
                    "HeaderValueID = %1 AND Name = 'Nabrzeze'")
                .arg(value)),
      1);
  // Reloaded: the new value is in the field's dictionary, and the flag is cleared.
  EXPECT_EQ(dictionaries.GetByHeaderID(field)->Count(), before + 1);
  EXPECT_NE(dictionaries.GetByHeaderID(field)->GetItemByID(value), nullptr);
  EXPECT_FALSE(dictionaries.Changed);
}

INSTANTIATE_ON_BOTH_BACKENDS(DictionaryListEditorsTest);

} // namespace
