// The new-hole wizard as a user walks through it in the started program: project, header, then the
// layers one by one, with the refusals a layer meets and the layers given up on the way back.
#include "NewHoleWizard.h"
#include "../BrevandFixture.h"
#include "BrevandHoleForm.h"
#include "BrevandMainForm.h"
#include "BrevandRun.h"
#include "CPTHeaderFrame.h"
#include "DbGrid.h"
#include "DictionaryListEditors.h"
#include "LayerPropertiesEditor.h"
#include "ModalAnswer.h"
#include "StartedBrevand.h"
#include "WidgetTestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

// Drives the wizard through its own widgets with clicks and keystrokes, then checks the page, the
// messages collected in user.shown and the layers of the THole it was given. SetUp prepares a
// stored project, a named hole and a wizard on both; toLayers and typeLayer bring that wizard to
// the state a test starts from, while texts and layers turn the outcome into strings to compare.
// Tests that open the wizard through RunHoleWizard or the main window's "actNew" block in a modal
// loop, so they queue their steps with a zero timer and start the watchdog before the call.
class NewHoleWizard : public StartedBrevandTest
{
protected:
  void SetUp() override
  {
    // A fatal assertion only leaves the function it stands in; the macro makes SetUp return as
    // well, so a failed start does not run on into the session.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // Stored before the wizard is built; toLayers finds it in the project list by this name.
    project = AddStoredProject(*session, "Harbour");
    hole = session->NewHole(-1);
    // The header page refuses a hole without a name, so toLayers could not pass it without this
    // value.
    hole->HoleName()->SetValue("W-1");
    // The wizard works on the hole through a raw pointer; the fixture stays the owner and has to
    // keep the hole alive as long as the wizard.
    wizard = std::make_unique<TfrmHoleWizard>(*session, hole.get());
    // A test never waits on a window for ever; the timer goes with the test.
    watchdog.setSingleShot(true);
    // Ten seconds, set here but not started. A test calls start() just before it opens a modal
    // window; when the time runs out, the rejected window ends the modal loop and the test fails
    // on its expectations instead of hanging.
    watchdog.setInterval(10000);
    // The modal window is looked up when the timer fires, not now. With no modal window, or one
    // that is not a dialog, the cast gives null and nothing happens.
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        modal->reject();
    });
  }
  void TearDown() override
  {
    // The order matters: the wizard points to the hole, so it goes first, and the hole made by the
    // session goes before the running program.
    wizard.reset();
    hole.reset();
    run.reset();
  }

  // Project and header pages passed, the first layer shown.
  void toLayers()
  {
    // Selected by text, since the list may hold other projects. Without a match nothing gets
    // selected, and the page check below fails with the wizard's own message in its output.
    for (int i = 0; i < wizard->ProjectList()->count(); ++i)
      if (wizard->ProjectList()->item(i)->text() == "Harbour")
        wizard->ProjectList()->setCurrentRow(i);
    QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
    ASSERT_EQ(wizard->Page(), TfrmHoleWizard::pgHeader) << texts().join('|').toStdString();
    QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
    ASSERT_EQ(wizard->Page(), TfrmHoleWizard::pgLayers) << texts().join('|').toStdString();
  }
  // Types a layer as a user does: roof (first layer only), floor and a soil in every standard.
  void typeLayer(const QString &roof, const QString &floor)
  {
    // A null string leaves the roof alone, an empty one clears it. Later layers have a read-only
    // roof and pass QString(); the case with a missing roof passes "", which is empty but not
    // null.
    if (!roof.isNull()) {
      wizard->RoofEdit()->clear();
      QTest::keyClicks(wizard->RoofEdit(), roof);
    }
    // Keystrokes are added to the text already there, so the field is emptied first. An empty
    // floor types nothing and leaves the field blank.
    wizard->FloorEdit()->clear();
    QTest::keyClicks(wizard->FloorEdit(), floor);
    // The cast relies on column 0 holding a combo box in each row; index 0 takes the first soil of
    // each list.
    for (int row = 0; row < wizard->SoilGrid()->rowCount(); ++row)
      static_cast<QComboBox *>(wizard->SoilGrid()->cellWidget(row, 0))->setCurrentIndex(0);
  }
  // Messages in the order they were shown, since the last user.shown.clear(). Tests compare the
  // whole list, its last entry or the part after a remembered count.
  QStringList texts() const
  {
    QStringList all;
    for (const auto &s : user.shown)
      all << s.text;
    return all;
  }
  // Gives the stored depths of the hole, not what the fields show, as in "0-1.5 1.5-3 3-4.5": a
  // floor and the next roof have to read the same.
  QString layers() const
  {
    QStringList out;
    for (int i = 0; i < hole->Layers.Count(); ++i)
      out << QString("%1-%2").arg(hole->Layers.Layer(i)->DepthFrom()).arg(hole->Layers.Layer(i)->DepthTo());
    return out.join(' ');
  }

  // Not owned by the fixture, unlike the two below; TearDown leaves it alone.
  TDatabaseProject *project = nullptr;
  // Declared before the wizard, so that destruction in reverse order also removes the wizard
  // first.
  std::unique_ptr<THole> hole;
  std::unique_ptr<TfrmHoleWizard> wizard;
  QTimer watchdog;
};

// Clicks "Next" three times: refused without a project, then on to the header, then on to the
// layers. The layer count is read on both sides of the last click to show that this click creates
// the first layer.
TEST_F(NewHoleWizard, NoLayerExistsBeforeTheHeaderPageIsPassed)
{
  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  EXPECT_EQ(texts(), QStringList{"You must select project to continue"});
  EXPECT_EQ(wizard->Page(), TfrmHoleWizard::pgProject);
  // Takes the last row, which has to be the project added in SetUp for the ID check below to hold.
  wizard->ProjectList()->setCurrentRow(wizard->ProjectList()->count() - 1);
  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  ASSERT_EQ(wizard->Page(), TfrmHoleWizard::pgHeader);
  // The project is written into the hole as soon as its page is left, not only when the wizard
  // finishes.
  EXPECT_EQ(hole->ProjectID, project->ID);
  EXPECT_EQ(hole->Layers.Count(), 0);

  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  ASSERT_EQ(wizard->Page(), TfrmHoleWizard::pgLayers);
  ASSERT_EQ(hole->Layers.Count(), 1);
  // NaN stands for a depth not yet given. It compares unequal even to itself, so the test needs
  // isnan rather than ==.
  EXPECT_TRUE(std::isnan(hole->Layers.Layer(0)->DepthFrom())) << "the first layer has no roof yet";
  // Only the first layer has a roof to type; a later one takes the floor of the layer above.
  EXPECT_FALSE(wizard->RoofEdit()->isReadOnly());
  EXPECT_EQ(wizard->NextButton()->text(), "Add layer");
}

TEST_F(NewHoleWizard, AnEmptyFloorIsReportedOnlyOnceTheUserTouchedIt)
{
  toLayers();
  // A complete first layer lets "Next" append a second one, whose roof is this floor: 2, shown as
  // "2.00".
  typeLayer("0", "2");
  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  ASSERT_EQ(hole->Layers.Count(), 2);
  EXPECT_EQ(wizard->RoofEdit()->text(), "2.00");
  EXPECT_TRUE(wizard->RoofEdit()->isReadOnly());

  // The count is remembered so that texts().mid(shown) further down holds only the messages that
  // came after this point.
  const int shown = int(user.shown.size());
  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  EXPECT_EQ(int(user.shown.size()), shown) << "an untouched new layer refuses silently";
  EXPECT_EQ(hole->Layers.Count(), 2);

  // One key typed and deleted again leaves the field as empty as before, but now the user has
  // touched it, and the same click gives a message.
  QTest::keyClicks(wizard->FloorEdit(), "3");
  QTest::keyClick(wizard->FloorEdit(), Qt::Key_Backspace);
  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  EXPECT_EQ(texts().mid(shown), QStringList{"Floor position must be filled."});
  EXPECT_EQ(hole->Layers.Count(), 2);
}

// A refusal adds no layer and stays on the same one, so a single wizard can run through all the
// cases without being set up anew.
TEST_F(NewHoleWizard, TheChecksOfALayerRefuseWithTheirMessages)
{
  toLayers();
  const struct {
    const char *roof, *floor;
    bool soil;
    // Compared as a beginning only, because the soil message goes on after its last space.
    const char *message;
  } cases[] = {
      {"", "2", true, "Roof position must be filled."},
      {"3", "2", true, "Layer thickness is negative. Please check roof and floor values."},
      {"0", "2", false, "Select soil type for soil standard "},
  };
  for (const auto &c : cases) {
    // Fills in everything first, so that the case's own fault is the one left: roof 3 over floor
    // 2, for example, gives a thickness of 2 - 3 = -1.
    typeLayer(c.roof, c.floor);
    // Index -1 takes the selection out of the combo box again. It has to come after typeLayer,
    // which selects a soil in each row.
    if (!c.soil)
      static_cast<QComboBox *>(wizard->SoilGrid()->cellWidget(0, 0))->setCurrentIndex(-1);
    // Cleared after the typing, so that the count below covers the click alone.
    user.shown.clear();
    QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
    // One refusal gives one message. The assertion also protects front(), which must not be called
    // on an empty list.
    ASSERT_EQ(texts().size(), 1) << c.message;
    EXPECT_TRUE(texts().front().startsWith(c.message)) << texts().front().toStdString();
    EXPECT_EQ(hole->Layers.Count(), 1);
  }
}

// The second layer has a roof taken over from the first but nothing entered by the user, so "Back"
// drops it without a question and shows the first layer again, with its stored floor.
TEST_F(NewHoleWizard, BackOnANewEmptyLastLayerDiscardsIt)
{
  toLayers();
  typeLayer("0", "2");
  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  ASSERT_EQ(hole->Layers.Count(), 2);
  EXPECT_EQ(wizard->BackButton()->text(), "Previous layer");
  QTest::mouseClick(wizard->BackButton(), Qt::LeftButton);
  EXPECT_EQ(hole->Layers.Count(), 1);
  EXPECT_EQ(wizard->LayerList()->count(), 1);
  EXPECT_EQ(wizard->CurrentLayer(), hole->Layers.Layer(0));
  EXPECT_EQ(wizard->FloorEdit()->text(), "2.00");
  // Covers confirmations as well as errors, as both would be recorded here.
  EXPECT_TRUE(user.shown.empty()) << texts().join('|').toStdString();
  // Back from the first layer goes to the header page.
  QTest::mouseClick(wizard->BackButton(), Qt::LeftButton);
  EXPECT_EQ(wizard->Page(), TfrmHoleWizard::pgHeader);
}

// Builds three adjoining layers, tries a floor on the first that would swallow the second, then
// deletes the middle one and looks at how the gap is closed.
TEST_F(NewHoleWizard, DeletingTheMiddleLayerExtendsTheOneAbove)
{
  toLayers();
  typeLayer("0", "1.5");
  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  typeLayer(QString(), "3");
  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  typeLayer(QString(), "4.5");
  // Stored directly, because "Next" would also append a fourth layer.
  ASSERT_TRUE(wizard->StoreLayer());
  ASSERT_EQ(layers(), "0-1.5 1.5-3 3-4.5");

  // A floor below the next layer's floor is refused and changes neither layer.
  wizard->LayerList()->setCurrentRow(0);
  // Checked before typing, since typeLayer writes into the fields of whichever layer is current.
  ASSERT_EQ(wizard->CurrentLayer(), hole->Layers.Layer(0));
  // The next layer reaches from 1.5 to 3, so a floor of 4 would lie below its floor.
  typeLayer(QString(), "4");
  user.shown.clear();
  EXPECT_FALSE(wizard->StoreLayer());
  EXPECT_EQ(texts(), QStringList{"Floor position - 4.00 - cannot be lower than floor position of next layer - 3.00."});
  // Goes back to the old floor and stores it, so that the deletion below starts from the same
  // three layers as before.
  typeLayer(QString(), "1.5");
  ASSERT_TRUE(wizard->StoreLayer());
  ASSERT_EQ(layers(), "0-1.5 1.5-3 3-4.5");

  wizard->LayerList()->setCurrentRow(1);
  ASSERT_EQ(wizard->CurrentLayer(), hole->Layers.Layer(1));
  // The answer has to wait in the queue before the click, as the question is asked while the click
  // is still being handled.
  user.queueAnswer(ui::Yes);
  QTest::mouseClick(wizard->DeleteLayerButton(), Qt::LeftButton);
  EXPECT_TRUE(texts().last().startsWith("Are you sure to delete layer: ")) << texts().last().toStdString();
  // The deleted layer was 1.5-3. The one above takes over its floor, going from 0-1.5 to 0-3, so
  // it still meets the last layer, which keeps its depths.
  EXPECT_EQ(layers(), "0-3 3-4.5");
  EXPECT_EQ(wizard->CurrentLayer(), hole->Layers.Layer(0));
  EXPECT_EQ(wizard->LayerList()->count(), 2);
}

// Roof 2 and floor 1 give a thickness of -1. The message is shown, but the dialog still ends as
// accepted; a fresh QDialog has the result Rejected, so the value must come from this click.
TEST_F(NewHoleWizard, FinishClosesWithOkEvenWhenTheLayerFails)
{
  toLayers();
  typeLayer("2", "1");
  QTest::mouseClick(wizard->FinishButton(), Qt::LeftButton);
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  EXPECT_EQ(texts().last(), "Layer thickness is negative. Please check roof and floor values.");
}

TEST_F(NewHoleWizard, QuickCreateAsksUntilANameIsGivenAndSelectsTheStoredProject)
{
  // Counts in the database itself, so that a project which was only added to the list on screen
  // would be noticed.
  auto projectsNamed = [this](const QString &name) {
    QSqlQuery q(session->Module().Connection());
    q.prepare("SELECT COUNT(*) FROM Projects_Header WHERE HeaderID = 1 AND StringValue = ?");
    q.addBindValue(name);
    // A COUNT query gives one row even when nothing matches, so a false next() means a failed
    // query and not a missing project.
    EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
    return q.value(0).toInt();
  };
  const int listed = wizard->ProjectList()->count();
  // No text is queued, so the prompt counts as cancelled.
  wizard->QuickCreateProject();
  EXPECT_EQ(wizard->ProjectList()->count(), listed) << "a cancelled name creates nothing";

  // Two spaces count as an empty name. The prompt comes again and takes the second queued text.
  user.queueText("  ");
  user.queueText("Quay wall");
  // Drops what the cancelled call recorded, so that the list below shows the prompts of the next
  // call alone.
  user.prompts.clear();
  wizard->QuickCreateProject();
  EXPECT_EQ(user.prompts, QStringList({"Create project", "Create project"})) << "an empty name is asked again";
  ASSERT_EQ(wizard->ProjectList()->count(), listed + 1);
  ASSERT_NE(wizard->ProjectList()->currentItem(), nullptr);
  EXPECT_EQ(wizard->ProjectList()->currentItem()->text(), "Quay wall");
  EXPECT_EQ(projectsNamed("Quay wall"), 1);

  // No row is chosen here: the project just created must already be selected for "Next" to leave
  // the page.
  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  EXPECT_EQ(wizard->Page(), TfrmHoleWizard::pgHeader);
  // The hole keeps only the project's ID. Looking it up in the model shows that the new project
  // was added there too, not just to the database and the list.
  const TDatabaseProject *created = session->Model().Projects->GetProjectByID(hole->ProjectID);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->ProjectName()->AsString(), "Quay wall");
}

// RunHoleWizard opens a wizard of its own and returns when that one closes, so the steps reach it
// through the active modal window and not through the fixture's member.
TEST_F(NewHoleWizard, RunningStoresDontShowAgainAndSkipGivesIgnore)
{
  TTabulonConfig &config = *session->Model().Config;
  // Switched on first, so that the value false afterwards can only come from the ticked box.
  config.UseHoleWizard = true;
  // A zero timer fires once an event loop runs, here the loop of the modal wizard, which by then
  // is the active window.
  QTimer::singleShot(0, [] {
    auto *shown = dynamic_cast<TfrmHoleWizard *>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    // Ticked before Skip(), because skipping closes the wizard.
    shown->DontShowAgainBox()->setChecked(true);
    shown->Skip();
  });
  watchdog.start();
  EXPECT_EQ(RunHoleWizard(*session, hole.get()), TfrmHoleWizard::Ignored);
  EXPECT_FALSE(config.UseHoleWizard);
  // A null hole gives Rejected; no steps are queued for this call.
  EXPECT_EQ(RunHoleWizard(*session, nullptr), QDialog::Rejected);
}

// The property grid below the layer: its rows reach the layer only when the layer passes its
// checks, its floor row is the floor field, and it lets go of a layer the wizard deletes.
TEST_F(NewHoleWizard, PropertiesTypedInTheGridReachTheLayerThatFinishHandsOver)
{
  constexpr int kComment = 4, kLiquidLimit = 43, kFloor = 3;
  // The grid takes its rows from this list, so it is set first and the wizard from SetUp is
  // replaced by a new one.
  session->Model().Config->LayerPropertiesFavoritiesList.SetItems({kComment, kLiquidLimit, kFloor});
  wizard = std::make_unique<TfrmHoleWizard>(*session, hole.get());
  toLayers();
  TframeLayerProperties *grid = wizard->LayerProperties();
  ASSERT_EQ(grid->Grid()->rowCount(), 3);
  // The addresses are compared: the grid points at the layer's own properties, which is why it
  // must let go when that layer is deleted.
  ASSERT_EQ(grid->LayerProperties(), &hole->Layers.Layer(0)->LayerProperites());
  // Finds the row by property ID, so the tests do not depend on the order of the rows. Setting the
  // item's text raises the table's change signal, as an edit would.
  auto type = [grid](int id, const QString &text) {
    grid->Grid()->item(grid->RowOf(id), TframeLayerProperties::colValue)->setText(text);
  };
  auto shownValue = [grid](int id) {
    return grid->Grid()->item(grid->RowOf(id), TframeLayerProperties::colValue)->text();
  };

  // The floor stays blank, because it is entered through its grid row below.
  typeLayer("0", "");
  type(kComment, "wet");
  type(kLiquidLimit, "31");
  // Text that is no number is copied to the floor field as it stands, and the check then treats
  // the floor as not filled in.
  type(kFloor, "deep");
  EXPECT_EQ(wizard->FloorEdit()->text(), "deep");
  user.shown.clear();
  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  EXPECT_EQ(texts(), QStringList{"Floor position must be filled."});
  EXPECT_EQ(wizard->Page(), TfrmHoleWizard::pgLayers);
  ASSERT_EQ(hole->Layers.Count(), 1);
  // Null means the layer has no such property: "wet" and "31" are still only text in the grid.
  EXPECT_EQ(hole->Layers.Layer(0)->LayerProperites().GetByPropertyID(kComment), nullptr)
      << "a refused layer takes none of its rows";

  // Only the floor is corrected, giving a thickness of 2.5 - 0 = 2.50. The other two rows kept
  // their text through the refusal and are stored by the next click.
  type(kFloor, "2.5");
  EXPECT_EQ(wizard->ThicknessEdit()->text(), "2.50");
  QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
  ASSERT_EQ(hole->Layers.Count(), 2) << texts().join('|').toStdString();
  const TLayer *first = hole->Layers.Layer(0);
  // Only the first entry is compared, as the layer just appended has no floor yet.
  EXPECT_EQ(layers().section(' ', 0, 0), "0-2.5");
  ASSERT_NE(first->LayerProperites().GetByPropertyID(kComment), nullptr);
  EXPECT_EQ(first->LayerProperites().GetByPropertyID(kComment)->TextValue, "wet");
  ASSERT_NE(first->LayerProperites().GetByPropertyID(kLiquidLimit), nullptr);
  EXPECT_DOUBLE_EQ(first->LayerProperites().GetByPropertyID(kLiquidLimit)->FloatValue(), 31);
  EXPECT_TRUE(shownValue(kComment).isEmpty()) << "the new layer shows its own rows";
  EXPECT_EQ(grid->LayerProperties(), &hole->Layers.Layer(1)->LayerProperites());

  // The floor typed in the field, not the row: the row must not put back its old text.
  typeLayer(QString(), "4");
  // Editing another row after the floor field gives the floor row a chance to overwrite the 4; the
  // depths after "Finish" show that it does not.
  type(kComment, "dry");
  QTest::mouseClick(wizard->FinishButton(), Qt::LeftButton);
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  EXPECT_EQ(layers(), "0-2.5 2.5-4");
  ASSERT_NE(hole->Layers.Layer(1)->LayerProperites().GetByPropertyID(kComment), nullptr);
  EXPECT_EQ(hole->Layers.Layer(1)->LayerProperites().GetByPropertyID(kComment)->TextValue, "dry");

  // Two layers exist, so the counts after the deletions are 1 and 0. Each deletion asks and needs
  // its own answer.
  for (int left : {1, 0}) {
    user.queueAnswer(ui::Yes);
    wizard->DeleteSelectedLayer();
    EXPECT_EQ(hole->Layers.Count(), left);
  }
  // With the last layer gone, both pointers have to be null, or they would refer to a deleted
  // object.
  EXPECT_EQ(wizard->CurrentLayer(), nullptr);
  EXPECT_EQ(grid->LayerProperties(), nullptr) << "no layer left to show";
}

// The button beside the admixtures edits their dictionary; the value added there is listed at once
// and what was ticked stays ticked.
TEST_F(NewHoleWizard, TheAdmixtureButtonAddsAValueAndKeepsTheTicks)
{
  toLayers();
  // The list widget stays the same while its contents are refilled, so the pointer is kept but
  // items are looked up anew each time.
  QListWidget *list = wizard->Admixtures();
  // Types a new value into the dictionary editor the button opens and closes it.
  auto addAdmixture = [this](const QString &name) {
    // Written by the handler and read after the click on the button, which returns only when the
    // dialog is closed; the captured reference is therefore still valid.
    bool closed = false;
    WhenModal([&](QDialog *d) {
      auto *dialog = dynamic_cast<TfrmLayerPropertyDictionariesEdit *>(d);
      // ADD_FAILURE does not leave the lambda. The dialog has to be rejected as well, or the click
      // that opened it would not return.
      if (!dialog) {
        ADD_FAILURE() << "not the dictionary editor";
        d->reject();
        return;
      }
      // The editor has to open on the property of the admixtures, or the new value would go into
      // another dictionary.
      EXPECT_EQ(dialog->grProperties->CurrentValue("PropertyID").toInt(), 39);
      TDbGrid *values = dialog->grValues;
      QLineEdit *editor = nullptr;
      // Adds a row, moves to its "Name" cell and opens that cell for typing. If any of this fails,
      // the editor stays null and is reported below.
      if (values->Insert()) {
        values->View()->setCurrentIndex(
            values->Model()->index(values->CurrentRow(), values->Model()->fieldIndex("Name")));
        values->Edit();
        // Qt makes the in-place editor of an item view a child of its viewport, so it can be found
        // there by type.
        editor = values->View()->viewport()->findChild<QLineEdit *>();
      }
      if (!editor) {
        ADD_FAILURE() << "no editor for a new value";
        d->reject();
        return;
      }
      editor->selectAll();
      QTest::keyClicks(editor, name);
      // Clicked while the cell is still being edited, so closing has to take over the typed text
      // too.
      QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
      // A dialog that did not accept would keep the modal loop running, so it is rejected and the
      // caller learns of it through the false result.
      closed = d->result() == QDialog::Accepted;
      if (!closed)
        d->reject();
    });
    watchdog.start();
    QTest::mouseClick(wizard->AdmixturesButton(), Qt::LeftButton);
    watchdog.stop();
    return closed;
  };
  // PartiallyChecked serves as "any state" here and lists all the names; the items themselves are
  // only ticked or unticked in this test.
  auto shown = [list](Qt::CheckState state) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
      if (state == Qt::PartiallyChecked || list->item(i)->checkState() == state)
        names << list->item(i)->text();
    return names.join('|');
  };

  const int before = list->count();
  ASSERT_TRUE(addAdmixture("Clay lumps")) << texts().join('|').toStdString();
  ASSERT_EQ(list->count(), before + 1) << shown(Qt::PartiallyChecked).toStdString();
  // Sets each item explicitly, so that exactly one tick is there to survive the next refill.
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setCheckState(list->item(i)->text() == "Clay lumps" ? Qt::Checked : Qt::Unchecked);

  ASSERT_TRUE(addAdmixture("Shell grit")) << texts().join('|').toStdString();
  ASSERT_EQ(list->count(), before + 2);
  EXPECT_TRUE(shown(Qt::PartiallyChecked).contains("Shell grit"))
      << shown(Qt::PartiallyChecked).toStdString();
  // The whole string is compared, so this also shows that the value just added arrives without a
  // tick.
  EXPECT_EQ(shown(Qt::Checked), "Clay lumps") << "the tick survives the refill";

  // Both can be ticked and are stored with the layer.
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == "Shell grit")
      list->item(i)->setCheckState(Qt::Checked);
  // Depths and soils are needed as well, since StoreLayer refuses a layer without them.
  typeLayer("0", "1");
  ASSERT_TRUE(wizard->StoreLayer()) << texts().join('|').toStdString();
  EXPECT_EQ(hole->Layers.Layer(0)->LayerAdmixtures().size(), 2u);
}

} // namespace

namespace
{

// Runs "New" three times, with the wizard closed, skipped and finished, and counts the editors
// after each. The wizard is the one the main window opens, not the fixture's.
TEST_F(NewHoleWizard, NewInTheMainWindowOpensWhatTheWizardBuilt)
{
  TfrmBrevandMain *window = run->Window();
  TTabulonConfig &config = *session->Model().Config;
  config.UseHoleWizard = true;
  // Counts the windows in the MDI area, where each open editor is one.
  auto editors = [window] { return int(window->MdiArea()->subWindowList().size()); };

  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  watchdog.start();
  // Returns only when the wizard is closed, so the editors can be counted right away.
  window->Action("actNew")->trigger();
  EXPECT_EQ(editors(), 0) << "a cancelled wizard opens nothing";

  // Skipping asks for the project; cancelling that too leaves no editor either.
  QTimer::singleShot(0, [] {
    auto *shown = dynamic_cast<TfrmHoleWizard *>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    // Set up before Skip(), which leads to the question for a project; that question would
    // otherwise wait for an answer.
    WhenModal([](QDialog *d) { d->reject(); }, shown);
    shown->Skip();
  });
  watchdog.start();
  window->Action("actNew")->trigger();
  EXPECT_EQ(editors(), 0) << "a skipped wizard without a project opens nothing";

  const int projectID = project->ID;
  QTimer::singleShot(0, [] {
    auto *shown = dynamic_cast<TfrmHoleWizard *>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    for (int i = 0; i < shown->ProjectList()->count(); ++i)
      if (shown->ProjectList()->item(i)->text() == "Harbour")
        shown->ProjectList()->setCurrentRow(i);
    shown->Next();
    // Finishing from the header page is allowed: the hole is handed over with its project but
    // without any layer.
    shown->Finish();
  });
  watchdog.start();
  window->Action("actNew")->trigger();
  ASSERT_EQ(editors(), 1);
  EXPECT_EQ(window->GetActiveHoleForm()->Hole()->ProjectID, projectID);
  EXPECT_EQ(config.LastProjectID, projectID);
}

// A layer the wizard refused is handed over as the user left it; the editor's save is what stops
// such a profile from reaching the database.
TEST_F(NewHoleWizard, AProfileFinishedOnAFailingLayerIsRefusedByTheEditorsSave)
{
  TfrmBrevandMain *window = run->Window();
  session->Model().Config->UseHoleWizard = true;
  // Counts rows in the table itself, so the check does not depend on what the session holds in
  // memory.
  auto holes = [this] {
    QSqlQuery q(session->Module().Connection());
    EXPECT_TRUE(q.exec("SELECT COUNT(*) FROM Holes") && q.next());
    return q.value(0).toInt();
  };
  const int before = holes();

  // Captures the fixture for its messages, which is fine as trigger() below does not return before
  // these steps have run.
  QTimer::singleShot(0, [this] {
    auto *shown = dynamic_cast<TfrmHoleWizard *>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    for (int i = 0; i < shown->ProjectList()->count(); ++i)
      if (shown->ProjectList()->item(i)->text() == "Harbour")
        shown->ProjectList()->setCurrentRow(i);
    QTest::mouseClick(shown->NextButton(), Qt::LeftButton);
    ASSERT_EQ(shown->Page(), TfrmHoleWizard::pgHeader);
    user.shown.clear();
    // The hole made by "New" has no name yet, unlike the one from SetUp, so this first click must
    // stay on the header page.
    QTest::mouseClick(shown->NextButton(), Qt::LeftButton);
    EXPECT_EQ(shown->Page(), TfrmHoleWizard::pgHeader) << "a hole without a name gets no layers";
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().front().endsWith("\" must be provided")) << texts().front().toStdString();
    // The hole's name, typed into its row of the header grid.
    TframeCPTHeader *header = shown->HeaderFrame();
    QTreeWidgetItem *row = header->RowOf(100);
    ASSERT_NE(row, nullptr);
    header->Grid()->editItem(row, TframeCPTHeader::colValue);
    auto *edit = qobject_cast<QLineEdit *>(header->Editor());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "W-9");
    // Until now the name is only in the open cell editor; this hands it on, so that the next click
    // finds it.
    header->FinishEditing();
    QTest::mouseClick(shown->NextButton(), Qt::LeftButton);
    ASSERT_EQ(shown->Page(), TfrmHoleWizard::pgLayers) << texts().join('|').toStdString();
    // The first layer, its floor above its roof.
    shown->RoofEdit()->clear();
    // Typed by hand because typeLayer works on the fixture's own wizard. With a soil chosen in
    // each row, the thickness of 1 - 2 = -1 is the fault that remains.
    QTest::keyClicks(shown->RoofEdit(), "2");
    shown->FloorEdit()->clear();
    QTest::keyClicks(shown->FloorEdit(), "1");
    for (int r = 0; r < shown->SoilGrid()->rowCount(); ++r)
      static_cast<QComboBox *>(shown->SoilGrid()->cellWidget(r, 0))->setCurrentIndex(0);
    QTest::mouseClick(shown->FinishButton(), Qt::LeftButton);
  });
  watchdog.start();
  window->Action("actNew")->trigger();
  ASSERT_EQ(int(window->MdiArea()->subWindowList().size()), 1) << texts().join('|').toStdString();
  EXPECT_EQ(texts().last(), "Layer thickness is negative. Please check roof and floor values.")
      << "the wizard closes with OK after naming what is wrong";

  TfrmBrevandHoleForm *editor = window->GetActiveHoleForm();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Hole()->HoleName()->AsString(), "W-9");
  // Messages from the wizard are already recorded, so the save is judged by the growth of the
  // list.
  const qsizetype shownBefore = user.shown.size();
  EXPECT_FALSE(editor->SaveHole(true));
  ASSERT_GT(user.shown.size(), shownBefore) << "a refused save says why";
  // The wizard objected to the thickness, the save objects to a missing roof: 2 and 1 were only in
  // the wizard's fields and never reached the layer.
  EXPECT_EQ(texts().last(), "Roof position must be filled.") << "the refused layer kept none of its depths";
  EXPECT_EQ(holes(), before) << "nothing of the refused profile is stored";
}

} // namespace
