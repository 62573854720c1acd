/*
 * Drives the CPT header dialog and its grid frame with key strokes and clicks and checks what
 * reaches the header. The fixture hands over a header that passes the checks made on OK and has no
 * favourites list, so all its fields have rows. An edit goes from a row's editor into the grid's
 * text, and from there into the header when the dialog or frame saves. A value that fails a check
 * keeps the dialog open with a message, which the tests read back from the scripted answers.
 */
#include "CPTHeaderDialogs.h"
#include "FormsFixture.h"

#include "CPT_Language.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "HeaderDictionaries.h"
#include "SharedTypes.h"
#include "TestHeader.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

namespace
{

// Top-level items are the group headings and their children are the fields, so headings are left
// out of the sum.
int FieldRowCount(const TframeCPTHeader &frame)
{
  int rows = 0;
  for (int g = 0; g < frame.Grid()->topLevelItemCount(); ++g)
    rows += frame.Grid()->topLevelItem(g)->childCount();
  return rows;
}

// Sums the fields of all groups without looking at the favourites list, so it can exceed
// FieldRowCount for the same header: with favourites 100 and 319 the grid has 2 rows while this
// still counts the whole header.
int FieldCount(const TTestHeader &header)
{
  int fields = 0;
  for (int g = 0; g < header.Count(); ++g)
    fields += header.Get(g)->Count();
  return fields;
}

// Opens the value editor of a field's row and returns it.
QWidget *OpenEditor(TframeCPTHeader &frame, int fieldID)
{
  QTreeWidgetItem *row = frame.RowOf(fieldID);
  // A field without a row gives null; the callers' qobject_cast passes it on and their ASSERT_NE
  // reports it.
  if (!row)
    return nullptr;
  frame.Grid()->setCurrentItem(row, TframeCPTHeader::colValue);
  frame.Grid()->editItem(row, TframeCPTHeader::colValue);
  return frame.Editor();
}

// Types a text into the value cell of a field as a user does: editor, text, Enter.
void Type(TframeCPTHeader &frame, int fieldID, const QString &text)
{
  // The cast fails for a dictionary field, whose editor is a QComboBox. The ASSERT leaves this
  // helper but not the test that called it, which then runs on with the cell unchanged.
  auto *edit = qobject_cast<QLineEdit *>(OpenEditor(frame, fieldID));
  ASSERT_NE(edit, nullptr) << fieldID;
  // Selecting and deleting first makes the typed text replace the old one: 60 typed over a shown
  // 50 must not join up with it.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  // Key clicks pass through any validator of the line edit as a user's typing does; setText would
  // bypass it.
  QTest::keyClicks(edit, text);
  frame.FinishEditing(); // as leaving the cell does
}

// Tests that put other values into the header do so before Open, or call UpdateHeader afterwards,
// because the grid holds a copy of the values as text.
class HeaderEditor : public FormsFixture
{
protected:
  void SetUp() override
  {
    FormsFixture::SetUp();
    // A failed ASSERT in the base's SetUp returns from that function alone, so without this check
    // the lines below could use a null header.
    if (HasFatalFailure())
      return;
    ApplyLanguageTexts(header, GlobalLanguage); // the built-in texts, as at the program's start
    // Every field in the grid, whatever the program's favourites are.
    favourites = header->Favorities;
    // A null list means no filter, which differs from an empty list: the empty one leaves the grid
    // without rows.
    header->Favorities = nullptr;
    // A header that passes every check: cone area factors as a rig writes them.
    GlobalTest->SetHeaderNative(319, 0.8);
    GlobalTest->SetHeaderNative(320, 0.0);
  }

  void TearDown() override
  {
    // The program's list goes back before the base tears its objects down. The header is still
    // null when the base's SetUp stopped early.
    if (header)
      header->Favorities = favourites;
    FormsFixture::TearDown();
  }

  // Shown without exec(), so the test keeps control and can click the buttons itself. Being
  // visible also matters for the checks: a refused OK is recognised by the dialog still being
  // visible.
  std::unique_ptr<TfrmCPTHeader> Open(bool print = true)
  {
    auto dialog = std::make_unique<TfrmCPTHeader>(header, print);
    dialog->show();
    return dialog;
  }

  // Borrowed from the header for the length of a test; nothing here deletes it.
  TFavoriteList *favourites = nullptr;
};

TEST_F(HeaderEditor, FavouriteListDecidesTheRows)
{
  TCPTHeader all(nullptr);
  TframeCPTHeader frame;
  ASSERT_TRUE(frame.SetHeader(&all, false));
  EXPECT_EQ(FieldRowCount(frame), FieldCount(all));
  EXPECT_EQ(frame.Grid()->topLevelItemCount(), all.Count());

  TFavoriteList none;
  // An empty list is a valid filter that matches nothing, so UpdateHeader succeeds and the rows of
  // the header before it must go.
  TCPTHeader empty(&none);
  ASSERT_TRUE(frame.UpdateHeader(&empty));
  EXPECT_EQ(FieldRowCount(frame), 0);

  TFavoriteList two;
  two.Add(100);
  two.Add(319);
  TCPTHeader some(&two);
  ASSERT_TRUE(frame.UpdateHeader(&some));
  EXPECT_EQ(FieldRowCount(frame), 2);
  EXPECT_EQ(frame.Grid()->topLevelItemCount(), 2); // one heading per group with a favourite
  // A null header is refused with false, unlike a header that has no rows to show.
  EXPECT_FALSE(frame.UpdateHeader(nullptr));
}

TEST_F(HeaderEditor, ReadOnlyValuesAreCheckedAsTheHeaderHoldsThem)
{
  // The values go straight into the header, because the row of field 104 cannot be edited. The
  // message expected on OK therefore has to come from what the header holds and not from typed
  // text.
  struct Case {
    std::vector<std::pair<int, double>> values;
    QString message;
  };
  const Case cases[] = {
      {{{104, -1.0}}, QStringLiteral("Value Pre-excavation depth cannot be negative")},
      {{{107, 12.5}, {106, 1.5}},
       QStringLiteral(
           "Values \"Water depth (for offshore activities)\" and \"Stabilized ground water level\" are "
           "in conflict. Only one of them can be set")},
  };
  for (const Case &c : cases) {
    answers.shown.clear();
    // Cleaning drops the values of the previous case, and with them the two cone factors from
    // SetUp. They are written again so that the case's own values are what OK complains about.
    header->CleanHeader();
    GlobalTest->SetHeaderNative(319, 0.8);
    GlobalTest->SetHeaderNative(320, 0.0);
    for (const auto &[id, value] : c.values)
      GlobalTest->SetHeaderNative(id, value);
    auto dialog = Open();
    EXPECT_FALSE(dialog->Frame()->IsEditable(dialog->Frame()->RowOf(104)));
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << c.message.toStdString();
    // Joining the texts makes the comparison cover their number too: a second message would give
    // "first|second" and fail.
    EXPECT_EQ(shownTexts().join(u'|').toStdString(), c.message.toStdString());
  }
}

TEST_F(HeaderEditor, UnreadableNumberAndNoneStoreMissingValues)
{
  THeaderFieldDictionaryItems dictionary(301, QStringLiteral("Cone types"));
  dictionary.AddItem(7, QStringLiteral("Piezocone"), QStringLiteral("P"), 0);
  THeaderField *coneType = header->GetField(301);
  coneType->SetDictionary(&dictionary);
  // 7 is the ID given to AddItem, not a position in the list; the row shows the matching name,
  // "Piezocone".
  coneType->SetDictionaryDBIndex(7);
  GlobalTest->SetHeaderNative(305, 50.0);

  auto dialog = Open();
  TframeCPTHeader &frame = *dialog->Frame();
  ASSERT_EQ(frame.RowOf(301)->text(TframeCPTHeader::colValue), QStringLiteral("Piezocone"));
  // The comma makes this no readable number. The cell keeps the text as typed, and the conversion
  // to a missing value, NaN, comes with OK.
  Type(frame, 305, QStringLiteral("1,5"));
  EXPECT_EQ(frame.RowOf(305)->text(TframeCPTHeader::colValue), QStringLiteral("1,5"));

  auto *list = qobject_cast<QComboBox *>(OpenEditor(frame, 301));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->itemText(0), QStringLiteral("None"));
  // Entry 0 stands before the dictionary's own items and carries the ID -1, meaning nothing
  // chosen.
  list->setCurrentIndex(0);
  frame.FinishEditing();
  EXPECT_EQ(TframeCPTHeader::DictionaryIDOf(frame.RowOf(301)), -1);

  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  // Missing values are no error: OK closes with its normal result although both fields end up
  // empty.
  EXPECT_EQ(dialog->Result(), ui::Ok);
  EXPECT_TRUE(std::isnan(GlobalTest->HeaderNative(305)));
  EXPECT_EQ(coneType->DictionaryDBIndex(), -1);
  EXPECT_TRUE(coneType->Value().isEmpty());
  // The dictionary is a local of this test while the header lives on into TearDown, so the field
  // must let go of it here.
  coneType->SetDictionary(nullptr);
}

TEST_F(HeaderEditor, GoodNumbersAreTakenInTheDisplayUnitAndUntouchedOnesKeepTheirDigits)
{
  // The cell shows fewer digits than the header holds. If saving read the text back, 1.23456 would
  // return rounded, which the last check of this test would catch.
  GlobalTest->SetHeaderNative(104, 1.23456); // shown rounded
  GlobalTest->SetHeaderNative(105, 18.0);
  auto dialog = Open();
  Type(*dialog->Frame(), 305, QStringLiteral("75.5"));
  QTest::mouseClick(dialog->OkPrintButton(), Qt::LeftButton);
  // The two accepting buttons differ in their result: this one gives Yes, the plain OK gives Ok.
  EXPECT_EQ(dialog->Result(), ui::Yes);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_DOUBLE_EQ(header->GetField(305)->FloatValue(), 75.5);
  EXPECT_DOUBLE_EQ(GlobalTest->HeaderNative(104), 1.23456);
}

TEST_F(HeaderEditor, CancelAfterARefusedOkLeavesTheHeaderAsItWas)
{
  GlobalTest->SetHeaderNative(305, 50.0);
  // Resets the flag that SetHeaderNative may have raised, so the check of Changed() at the end
  // speaks for the dialog alone.
  header->SetChanged(false);
  auto dialog = Open();
  Type(*dialog->Frame(), 319, QStringLiteral("0"));
  // A good value next to the bad one: the refusal of field 319 must keep this 60 out of the header
  // as well, which is why 305 is expected to be 50 again after Cancel.
  Type(*dialog->Frame(), 305, QStringLiteral("60"));
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  ASSERT_TRUE(dialog->isVisible());
  ASSERT_EQ(shownTexts().size(), 1);
  // Start and end are compared separately because the field's caption stands between them.
  EXPECT_TRUE(shownTexts().first().startsWith(QStringLiteral("Value ")));
  EXPECT_TRUE(shownTexts().first().endsWith(QStringLiteral(" must be greater than 0")));

  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->Result(), ui::Cancel);
  EXPECT_DOUBLE_EQ(GlobalTest->HeaderNative(319), 0.8);
  EXPECT_DOUBLE_EQ(GlobalTest->HeaderNative(305), 50.0);
  EXPECT_FALSE(header->Changed());
}

TEST_F(HeaderEditor, DeleteEmptiesTheValueCell)
{
  GlobalTest->SetHeaderNative(305, 50.0);
  auto dialog = Open();
  TframeCPTHeader &frame = *dialog->Frame();
  frame.Grid()->setCurrentItem(frame.RowOf(305), TframeCPTHeader::colValue);
  // The key goes to the grid itself with no editor open, so the grid has to clear the current cell
  // on its own.
  QTest::keyClick(frame.Grid(), Qt::Key_Delete);
  EXPECT_TRUE(frame.RowOf(305)->text(TframeCPTHeader::colValue).isEmpty());
  // Read-only fields keep theirs.
  GlobalTest->SetHeaderNative(108, 20.0);
  // The value was set after the dialog had filled its grid, so the rows must be reloaded before 20
  // can be seen in the cell.
  frame.UpdateHeader(header);
  frame.Grid()->setCurrentItem(frame.RowOf(108), TframeCPTHeader::colValue);
  QTest::keyClick(frame.Grid(), Qt::Key_Delete);
  EXPECT_FALSE(frame.RowOf(108)->text(TframeCPTHeader::colValue).isEmpty());
}

TEST_F(HeaderEditor, ShowTestHeaderRunsModally)
{
  // ShowTestHeader blocks in its own event loop until the dialog closes. The timer is therefore
  // set beforehand, and its handler runs inside that loop, where the dialog is the active modal
  // widget.
  QTimer::singleShot(0, [] {
    auto *dialog = dynamic_cast<TfrmCPTHeader *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->OkPrintButton()->isVisible());
    dialog->OkPrintButton()->click();
  });
  EXPECT_EQ(ShowTestHeader(*GlobalTest, true), ui::Yes);

  QTimer::singleShot(0, [] {
    auto *dialog = dynamic_cast<TfrmCPTHeader *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->OkPrintButton()->isVisible());
    dialog->reject();
  });
  EXPECT_EQ(ShowTestHeader(*GlobalTest, false), ui::Cancel);
}

TEST_F(HeaderEditor, FavouritesDialogWritesTheTickedFieldsInGridOrder)
{
  // Hides the fixture's member of the same name, so the dialog writes into this local list and the
  // program's favourites stay out of it.
  TFavoriteList favourites;
  favourites.Add(319);
  favourites.Add(100);
  TCPTHeader cpt(&favourites);
  {
    TfrmCPTHeaderFavorities dialog(&cpt, &favourites);
    int ticked = 0;
    for (int g = 0; g < dialog.Grid()->topLevelItemCount(); ++g)
      for (int i = 0; i < dialog.Grid()->topLevelItem(g)->childCount(); ++i)
        ticked += dialog.Grid()->topLevelItem(g)->child(i)->checkState(1) == Qt::Checked;
    EXPECT_EQ(ticked, 2);
    dialog.reject();
    // The list keeps the order of adding, 319 before 100, until Confirm rewrites it by walking the
    // grid. Closing with reject must not touch it.
    EXPECT_EQ(favourites.Items(), (std::vector<int>{319, 100}));
    dialog.Confirm();
    EXPECT_EQ(favourites.Items(), (std::vector<int>{100, 319})); // header order
  }
  TfrmCPTHeaderFavorities dialog(&cpt, &favourites);
  QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnSelectAll")), Qt::LeftButton);
  QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
  // The grid offers the whole header and not just the two favourites it started with, so ticking
  // all gives the full field count.
  EXPECT_EQ(favourites.Count(), FieldCount(cpt));
}

TEST_F(HeaderEditor, ChoosingFieldsAfterARefusedSaveChangesNothing)
{
  GlobalTest->SetHeaderNative(305, 50.0);
  auto dialog = Open();
  Type(*dialog->Frame(), 319, QStringLiteral("0"));
  // One queued answer covers the question asked on the way; the other shown texts need no choice.
  // The third and last text tells that the save was refused, and the header keeps 0.8.
  answers.queueAnswer(ui::Yes);
  QTest::mouseClick(dialog->SelectFieldsButton(), Qt::LeftButton);
  ASSERT_EQ(shownTexts().size(), 3);
  EXPECT_EQ(shownTexts().last(), QStringLiteral("There is an error. Please correct it before continue"));
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(GlobalTest->HeaderNative(319), 0.8);
}

TEST_F(HeaderEditor, SwitchingHeadersShowsExactlyEachHeadersFields)
{
  // Declared ahead of the headers that point to it: locals are destroyed in reverse order, so it
  // outlives them.
  THeaderFieldDictionaryItems dictionary(301, QStringLiteral("Cone types"));
  dictionary.AddItem(7, QStringLiteral("Piezocone"), QStringLiteral("P"), 0);
  // Two headers of the same fields in three groups, then one of two fields: the frame shows each
  // as a frame built for it alone would, down to the row height of a value that wraps and the cell
  // of a read-only field.
  TFavoriteList some;
  for (int id : {100, 104, 108, 301, 305, 319, 320})
    some.Add(id);
  TFavoriteList two;
  two.Add(100);
  two.Add(319);
  TCPTHeader first(&some), second(&some), few(&two);
  for (TCPTHeader *cpt : {&first, &second}) {
    ApplyLanguageTexts(cpt, GlobalLanguage);
    cpt->GetField(301)->SetDictionary(&dictionary);
  }
  ApplyLanguageTexts(&few, GlobalLanguage);
  first.GetField(100)->SetValue(QStringLiteral("P-1"));
  first.GetField(305)->SetNativeValue(50.0);
  first.GetField(301)->SetDictionaryDBIndex(7);
  second.GetField(100)->SetValue(QStringLiteral("A test name long enough to wrap in its value cell"));
  second.GetField(319)->SetNativeValue(0.8);
  // Field 305 can be edited in the first header but not in the second, so the row they share must
  // change its state on each switch between them.
  second.GetField(305)->ReadOnlyField = true;
  few.GetField(319)->SetNativeValue(0.75);

  const auto look = [](TframeCPTHeader &frame) {
    // A window that shows makes a row current and scrolls to the widget it focuses: the window's
    // doing, not the frame's, so both are put back before they are compared.
    if (QWidget *focused = QApplication::focusWidget())
      focused->clearFocus();
    frame.Grid()->selectionModel()->clear();
    frame.Grid()->scrollToTop();
    // Lets pending layout and paint events finish, so the picture shows the settled state.
    QApplication::processEvents();
    return frame.grab().toImage().convertToFormat(QImage::Format_RGB32); // a window's grab has no alpha
  };
  // Checks the rows against the header's fields first, then the picture against a fresh frame that
  // has shown no other header. The pictures catch what the item data does not tell, such as a
  // stale row height.
  const auto expectShown = [&](TframeCPTHeader &frame, TTestHeader &shown, const char *which) {
    SCOPED_TRACE(which);
    int rows = 0;
    for (int g = 0; g < shown.Count(); ++g)
      for (int i = 0; i < shown.Get(g)->Count(); ++i) {
        THeaderField *field = shown.Get(g)->Get(i);
        if (!shown.IsFavorite(field->ID))
          continue;
        ++rows;
        const QTreeWidgetItem *row = frame.RowOf(field->ID);
        ASSERT_NE(row, nullptr) << field->ID;
        EXPECT_EQ(TframeCPTHeader::FieldOf(row), field) << field->ID;
        EXPECT_EQ(row->text(TframeCPTHeader::colValue), field->AsString()) << field->ID;
        EXPECT_EQ(TframeCPTHeader::DictionaryIDOf(row),
                  field->Dictionary() ? field->DictionaryDBIndex() : -1);
        EXPECT_EQ(frame.IsEditable(row), !field->ReadOnlyField) << field->ID;
      }
    // The loop above looks up expected fields and would miss a row left over from the previous
    // header; the count finds it.
    EXPECT_EQ(FieldRowCount(frame), rows);
    TframeCPTHeader fresh;
    // Wrapping depends on the width, so both frames need the same size before their pictures can
    // be compared.
    fresh.resize(frame.size());
    fresh.show();
    fresh.SetHeader(&shown, false);
    const QImage shownImage = look(frame);
    EXPECT_TRUE(shownImage == look(fresh));
  };

  TframeCPTHeader frame;
  frame.resize(420, 600);
  frame.show();
  ASSERT_TRUE(frame.SetHeader(&first, false));
  expectShown(frame, first, "first");

  // An edit left open on one header, a collapsed group and a scrolled grid are not carried over.
  QTreeWidgetItem *shownBefore = frame.RowOf(305);
  auto *edit = qobject_cast<QLineEdit *>(OpenEditor(frame, 305));
  ASSERT_NE(edit, nullptr);
  // Put into the editor but not finished. The 9 must reach neither header: after the save the
  // first still holds 50 and field 305 of the second is still missing.
  edit->setText(QStringLiteral("9"));
  frame.Grid()->topLevelItem(0)->setExpanded(false);
  frame.Grid()->scrollToBottom();
  ASSERT_TRUE(frame.UpdateHeader(&second));
  EXPECT_EQ(frame.RowOf(305), shownBefore); // the same fields keep their rows
  EXPECT_EQ(frame.Editor(), nullptr);
  EXPECT_EQ(frame.Grid()->currentItem(), nullptr);
  EXPECT_EQ(frame.Grid()->verticalScrollBar()->value(), 0);
  expectShown(frame, second, "second");
  ASSERT_TRUE(frame.SaveHeader(false));
  EXPECT_DOUBLE_EQ(first.GetField(305)->NativeValue(), 50.0);
  EXPECT_TRUE(std::isnan(second.GetField(305)->NativeValue()));

  // Goes from seven rows down to two and back to seven, so rows have to be removed and then built
  // again, with the values of the right header.
  ASSERT_TRUE(frame.UpdateHeader(&few));
  expectShown(frame, few, "few");
  ASSERT_TRUE(frame.UpdateHeader(&first));
  expectShown(frame, first, "first again");
  ASSERT_TRUE(frame.UpdateHeader(&second));
  expectShown(frame, second, "second again");
}

} // namespace
