#pragma once
// The formula form tests: one application on the offscreen platform, the program's global objects
// started in a fresh configuration folder, scripted answers for the messages and a way to answer
// the nested modal dialogs from a timer.
#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "GlobalObjects.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

class FormulaForms : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    ASSERT_TRUE(dir.isValid());
    previousProfile = qgetenv("ALLUSERSPROFILE");
    qputenv("ALLUSERSPROFILE", dir.filePath(QStringLiteral("config")).toUtf8());
    ASSERT_TRUE(StartCPTProgram(QStringLiteral("/opt/suite/Sondrel")));
    ASSERT_NE(GlobalCFG, nullptr);
    ASSERT_NE(GlobalTest, nullptr);
    ASSERT_NE(GlobalFormulaList, nullptr);
  }
  void TearDown() override
  {
    StopCPTProgram(false);
    qputenv("ALLUSERSPROFILE", previousProfile);
  }

  QStringList shownTexts() const
  {
    QStringList texts;
    for (const auto &s : answers.shown)
      texts.append(s.text);
    return texts;
  }
  TCPTChannelSettings *Channel(int nr) const { return GlobalCFG->ChannelsSettings.GetByNumber(nr); }
  // A user channel of that quantity, defined as the channel dialogs leave it.
  TCPTChannelSettings *DefineUserChannel(int nr, int unitGroup)
  {
    TCPTChannelSettings *d = Channel(nr);
    d->Defined = true;
    d->SetUnitGroup(unitGroup);
    d->Name = QStringLiteral("User %1").arg(nr);
    d->Shortcut = QStringLiteral("u%1").arg(nr);
    return d;
  }

  QTemporaryDir dir;
  QByteArray previousProfile;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
};

// Runs action on the next modal dialog that opens (other than `outer`), from the event loop of its
// exec(). The timer stops once it has answered.
inline void WhenModal(std::function<void(QDialog *)> action, QWidget *outer = nullptr)
{
  auto *timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action, outer] {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || dialog == outer || !dialog->isVisible())
      return;
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
}
