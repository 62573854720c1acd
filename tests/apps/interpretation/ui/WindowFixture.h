#pragma once
// The interpretation program's window under test: one QApplication for the suite, a fresh
// configuration folder per test, scripted answers, and the program started as main starts it.
#include "SondrelMainWindow.h"
#include "SondrelProgram.h"

#include "CPT_CFG.h"
#include "GlobalObjects.h"
#include "SettingsFile.h"
#include "SettingsSnapshot.h"
#include "UserInteraction.h"
#include "WidgetTestApp.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include "TestData.h"

class SondrelWindowFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    ASSERT_TRUE(dir.isValid());
    previousProfile = qgetenv("ALLUSERSPROFILE");
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
  }
  void TearDown() override
  {
    program.reset();
    qputenv("ALLUSERSPROFILE", previousProfile);
  }
  TSondrelMainWindow &Start(const QStringList &parameters = {})
  {
    program =
        std::make_unique<TSondrelProgram>(QStringList{QStringLiteral("/opt/suite/Sondrel")} + parameters);
    // The graph layout dialog would wait for an answer on every load; the tests of that dialog turn it on.
    if (GlobalCFG)
      GlobalCFG->ShowGraphLayoutOnFileLoad = false;
    program->Window()->show();
    QCoreApplication::processEvents();
    // The command line is handled once the window is on screen, a turn or two of the event loop later.
    QDeadlineTimer deadline(60000);
    while (!program->Window()->Shell().ParametersHandled && !deadline.hasExpired())
      QCoreApplication::processEvents();
    EXPECT_TRUE(program->Window()->Shell().ParametersHandled);
    return *program->Window();
  }
  // A copy of a real field file in the test's folder.
  QString CopyReal(const QString &relative, const QString &name)
  {
    const QString target = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(testData(u"/real/") + relative, target))
        << name.toStdString();
    return target;
  }

  // Triggers the action and lets work act on the modal dialog of that type it opens; false when
  // no such dialog came up.
  template <class Dialog> static bool RunModal(QAction *action, const std::function<void(Dialog &)> &work)
  {
    bool shown = false;
    // A timer of this call's own: when the action opens no dialog, it goes with the call instead of
    // firing later into a dialog of another call.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto *dialog = dynamic_cast<Dialog *>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      shown = true;
      work(*dialog);
    });
    timer.start(0);
    action->trigger();
    return shown;
  }
  static QByteArray ReadFile(const QString &fileName)
  {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The program's settings as it writes them, to compare before and after.
  QByteArray SettingsBytes()
  {
    return SettingsSnapshot(*GlobalCFG, dir.filePath(QStringLiteral("snapshot.cfg")));
  }

  QTemporaryDir dir;
  QByteArray previousProfile;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
  std::unique_ptr<TSondrelProgram> program;
};
