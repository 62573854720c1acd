// Build-time tool: the sample tests of the "Demodata" folder beside the programs. Each test file is
// read as the program reads it and saved with the program's own writer, so that the samples open
// as files this build wrote; files of any other kind are copied as they are.
//
//   make_demodata <output folder> <test file to save>... [--copy <file>...]
#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace
{

bool saveAsOwnFile(const QString &source, const QDir &out, ui::ScriptedInteraction &user)
{
  TDaneSondowania test;
  QString folder;
  if (!LoadTestFile(test, ffNone, source, false, folder)) {
    std::fprintf(stderr, "make_demodata: cannot read %s\n", qPrintable(source));
    return false;
  }
  // The writer names the saved file after the test's file, with its own extension.
  test.FileName = out.filePath(QFileInfo(source).fileName());
  if (!SaveTestFile(test, cpdXML)) {
    std::fprintf(stderr, "make_demodata: cannot write %s\n", qPrintable(test.FileName));
    return false;
  }
  for (const auto &shown : user.shown)
    std::fprintf(stderr, "make_demodata: %s: %s\n", qPrintable(source), qPrintable(shown.text));
  user.shown.clear();
  return true;
}

bool copyAsItIs(const QString &source, const QDir &out)
{
  const QString target = out.filePath(QFileInfo(source).fileName());
  QFile::remove(target);
  if (QFile::copy(source, target))
    return true;
  std::fprintf(stderr, "make_demodata: cannot copy %s\n", qPrintable(source));
  return false;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.isEmpty()) {
    std::fprintf(stderr, "usage: make_demodata <output folder> <test file>... [--copy <file>...]\n");
    return 1;
  }
  const QDir out(arguments.first());
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "make_demodata: cannot create %s\n", qPrintable(arguments.first()));
    return 1;
  }

  // What the program sets up before it reads a test; no question is asked of anyone.
  TCPT_CFG cfg;
  TTestRecordContext context;
  context.ChannelsSettings = &cfg.ChannelsSettings;
  SetGlobalTestRecordContext(&context);
  GlobalCFG = &cfg;
  TDaneSondowaniaInOut::SetSettings(&cfg);
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scope(&user);

  bool ok = true;
  bool copying = false;
  for (const QString &argument : arguments.mid(1)) {
    if (argument == QStringLiteral("--copy"))
      copying = true;
    else
      ok = (copying ? copyAsItIs(argument, out) : saveAsOwnFile(argument, out, user)) && ok;
  }
  TDaneSondowaniaInOut::SetSettings(nullptr);
  GlobalCFG = nullptr;
  SetGlobalTestRecordContext(nullptr);
  return ok ? 0 : 1;
}
