#pragma once
// A browser window of the test's own: the program-wide objects as the browser sets them up, a data
// folder and a program folder in a temporary folder, scripted answers, and a wait for a scan's end.
#include "BrowserFixture.h"
#include "BrowserMainWindow.h"
#include "PageFonts.h"
#include "WidgetTestApp.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include "TestData.h"

class BrowserUiFixture : public BrowserFixture
{
protected:
  void SetUp() override
  {
    UsePageTestPlatform();
    WidgetTestApp();
    BrowserFixture::SetUp();
    // The interpretation program's settings the browser writes go to a folder of the test's own.
    previousProfile = qgetenv("ALLUSERSPROFILE");
    ASSERT_TRUE(QDir().mkpath(root.filePath("shared")));
    qputenv("ALLUSERSPROFILE", root.filePath("shared").toUtf8());
    ASSERT_TRUE(QDir().mkpath(data()));
    ASSERT_TRUE(QDir().mkpath(program()));
    ASSERT_TRUE(QDir().mkpath(tests()));
  }
  void TearDown() override
  {
    window.reset();
    qputenv("ALLUSERSPROFILE", previousProfile);
    BrowserFixture::TearDown();
  }

  QString data() const { return root.filePath("data/"); }
  QString program() const { return root.filePath("program/"); }
  QString tests() const { return root.filePath("tests/"); }

  TVistr &open(const QStringList &arguments = {})
  {
    TVistr::TOptions options;
    options.DataFolder = data();
    options.ProgramFolder = program();
    options.ListenForMessages = false;
    finished = false;
    window = std::make_unique<TVistr>(arguments, options);
    window->Scan().Hooks.Finished = [this](bool) { finished = true; };
    return *window;
  }
  // Scans the folder and waits for the scan to end.
  bool scan(const QString &folder)
  {
    finished = false;
    window->SetFolder(folder);
    return waitForScan();
  }
  bool waitForScan()
  {
    QDeadlineTimer deadline(60000);
    while (!finished && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return finished;
  }
  static bool copyReal(const QString &from, const QString &to)
  {
    return QFile::copy(testData(u"/real/") + from, to);
  }
  static QByteArray bytesOf(const QString &path)
  {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir root;
  QByteArray previousProfile;
  std::unique_ptr<TVistr> window;
  bool finished = false;
};
