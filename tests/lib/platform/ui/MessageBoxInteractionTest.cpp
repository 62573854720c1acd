/*
 * Runs modal question and input boxes to their end without a user. A modal call does not return
 * until its box closes, so the tests with real boxes first queue a zero-delay timer; its callback
 * runs inside the box's own event loop, reads the active modal widget and closes it, and the
 * blocked call then returns the answer to check. A ScopedInteraction makes the given object the
 * one that ui::ask goes to. The scripted test takes the same route but needs no timer.
 */
#include "MessageBoxInteraction.h"

#include "WidgetTestApp.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Asks through a real message box and presses Enter on it, as a user who only confirms does.
ui::Button answerWithEnter(ui::Buttons buttons, ui::Button defaultButton, QString *title = nullptr)
{
  TMessageBoxInteraction boxes(QStringLiteral("Sondrel"));
  ui::ScopedInteraction scoped(&boxes);
  // A local timer dies with this frame. If ask returned without running an event loop, the
  // callback, which captures by reference, could then not fire later.
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
      return;
    // The title is read before the key press, because Return closes the box.
    if (title)
      *title = box->windowTitle();
    QTest::keyClick(box, Qt::Key_Return);
  });
  timer.start(0);
  return ui::ask(QStringLiteral("Remove?"), buttons, ui::MessageKind::Confirmation, defaultButton);
}

} // namespace

TEST(MessageBoxInteraction, EnterChoosesTheDefaultTheQuestionNames)
{
  WidgetTestApp();
  const struct {
    ui::Buttons buttons;
    ui::Button defaultButton;
    ui::Button enter;
  } cases[] = {
      {ui::Yes | ui::No, ui::No, ui::No},
      {ui::Yes | ui::No, ui::Yes, ui::Yes},
      {ui::Yes | ui::No | ui::Cancel, ui::Cancel, ui::Cancel},
      {ui::Ok | ui::Cancel, ui::Cancel, ui::Cancel},
      // Without a default, or with one the box does not offer, the accepting button stays the default.
      {ui::Yes | ui::No, ui::NoButton, ui::Yes},
      {ui::Yes | ui::No, ui::Cancel, ui::Yes},
  };
  for (const auto &c : cases) {
    QString title;
    EXPECT_EQ(answerWithEnter(c.buttons, c.defaultButton, &title), c.enter)
        << "buttons " << c.buttons << " default " << c.defaultButton;
    // The title is the name the interaction was constructed with, not the text of the question.
    EXPECT_EQ(title, "Sondrel");
  }
}

TEST(MessageBoxInteraction, ScriptedAnswersKeepTheirOwnDefaultButRecordTheNamedOne)
{
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped(&answers);
  // The call names No, yet the scripted answer is Yes: the named default is only recorded in
  // shown, it does not steer the answer.
  EXPECT_EQ(ui::ask(QStringLiteral("Remove?"), ui::Yes | ui::No, ui::MessageKind::Confirmation, ui::No),
            ui::Yes);
  EXPECT_EQ(ui::ask(QStringLiteral("Save?"), ui::Yes | ui::No | ui::Cancel), ui::Yes);
  ASSERT_EQ(answers.shown.size(), 2u);
  EXPECT_EQ(answers.shown[0].defaultButton, ui::No);
  EXPECT_EQ(answers.shown[1].defaultButton, ui::NoButton);
}

TEST(MessageBoxInteraction, InputBoxesAreWideEnoughForTheirTitles)
{
  WidgetTestApp();
  TMessageBoxInteraction boxes(QStringLiteral("Kartolo"));
  ui::ScopedInteraction scoped(&boxes);
  const struct {
    const char *caption, *prompt;
  } cases[] = {{"Single line text", "Text:"}, {"Name of the new layout of the printed section", "Name:"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.caption);
    int width = 0, needed = 0, shownWidth = 0;
    QTimer::singleShot(0, [&] {
      auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
      // A fatal assertion leaves only this lambda, not the test, but it does keep the lines below
      // from using a null dialog.
      ASSERT_NE(dialog, nullptr);
      width = dialog->width();
      needed = TitleNeedsWidth(dialog->windowTitle(), dialog->font());
      shownWidth = QFontMetrics(dialog->font()).horizontalAdvance(dialog->windowTitle());
      dialog->setTextValue(QStringLiteral("typed"));
      dialog->accept();
    });
    // A starting text other than "typed" shows that the accepted text is written back into the
    // variable.
    QString value = QStringLiteral("given");
    ASSERT_TRUE(boxes.inputText(QString::fromLatin1(c.caption), QString::fromLatin1(c.prompt), value));
    EXPECT_EQ(value, "typed");
    EXPECT_GT(needed, shownWidth) << "the title bar's icon and buttons take room beside the title";
    // The second caption is far longer than its prompt "Name:", so the width has to take account
    // of the title.
    EXPECT_GE(width, needed);
  }
  // A choice among items as well; Cancel chooses none.
  for (const bool accept : {true, false}) {
    int width = 0, needed = 0;
    QTimer::singleShot(0, [&] {
      auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      width = dialog->width();
      needed = TitleNeedsWidth(dialog->windowTitle(), dialog->font());
      if (accept)
        dialog->accept();
      else
        dialog->reject();
    });
    // Index 1 is "Borings", the starting choice. Accepting unchanged returns it, and rejecting
    // returns -1, which is no valid index.
    EXPECT_EQ(boxes.chooseItem(QStringLiteral("Choose the layer for the imported drawing"),
                               {QStringLiteral("0"), QStringLiteral("Borings")}, 1),
              accept ? 1 : -1);
    EXPECT_GE(width, needed);
  }
}
