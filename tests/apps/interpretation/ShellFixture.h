#pragma once
// A program run in a fresh configuration folder: the global objects are started as the program
// starts them and stopped at the end, answers are scripted.
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "GlobalObjects.h"
#include "InterpretationShell.h"
#include "TestHeader.h"
#include "UserInteraction.h"
#include "XmlDom.h"
#include "XmlTestFileZip.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include "TestData.h"

class ProgramRun : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    previousProfile = qgetenv("ALLUSERSPROFILE");
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    StartCPTProgram(QStringLiteral("/opt/suite/Sondrel"));
  }
  void TearDown() override
  {
    StopCPTProgram(false);
    qputenv("ALLUSERSPROFILE", previousProfile);
  }

  QTemporaryDir dir;
  QByteArray previousProfile;
  ui::ScriptedInteraction answers;
  ui::ScopedInteraction scoped{&answers};
};

inline QString RealGefFile()
{
  return testData(u"/real/gef/cpt.gef");
}

// A program run with the interpretation shell made (not yet created: a fixture plugs in its hooks
// first) and a copy of a real GEF test in the run's folder, so that saving writes beside the copy.
class ShellRun : public ProgramRun
{
protected:
  void SetUp() override
  {
    ProgramRun::SetUp();
    shell = std::make_unique<TInterpretationShell>();
    gef = dir.filePath(QStringLiteral("cpt.gef"));
    ASSERT_TRUE(QFile::copy(RealGefFile(), gef));
  }
  void TearDown() override
  {
    shell.reset();
    ProgramRun::TearDown();
  }

  QString gef;
  std::unique_ptr<TInterpretationShell> shell;
};

// A container of three named copies ("T1", "T2", "T3") of the test in memory; false when it could
// not be written.
inline bool WriteThreeTestContainer(TDaneSondowania &test, const QString &fileName)
{
  xml::Document doc;
  xml::Element *root = doc.createRoot("PENTARACPDFileList");
  for (const char *name : {"T1", "T2", "T3"}) {
    test.Header->GetField(100)->SetValue(QString::fromLatin1(name));
    if (!TDaneSondowaniaInOut::SaveToXML(root->addChild(TDaneSondowaniaInOut::RootName), &test))
      return false;
  }
  QByteArray zip;
  if (!testzip::makeArchive(TDaneSondowaniaInOut::MultiEntryName, doc.saveToData(), zip))
    return false;
  QFile out(fileName);
  return out.open(QIODevice::WriteOnly) && out.write(zip) == zip.size();
}
