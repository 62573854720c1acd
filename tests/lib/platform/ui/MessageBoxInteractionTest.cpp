#include "MessageBoxInteraction.h"

#include "WidgetTestApp.h"

#include <QApplication>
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
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
      return;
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
    EXPECT_EQ(title, "Sondrel");
  }
}

TEST(MessageBoxInteraction, ScriptedAnswersKeepTheirOwnDefaultButRecordTheNamedOne)
{
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped(&answers);
  EXPECT_EQ(ui::ask(QStringLiteral("Remove?"), ui::Yes | ui::No, ui::MessageKind::Confirmation, ui::No),
            ui::Yes);
  EXPECT_EQ(ui::ask(QStringLiteral("Save?"), ui::Yes | ui::No | ui::Cancel), ui::Yes);
  ASSERT_EQ(answers.shown.size(), 2u);
  EXPECT_EQ(answers.shown[0].defaultButton, ui::No);
  EXPECT_EQ(answers.shown[1].defaultButton, ui::NoButton);
}
