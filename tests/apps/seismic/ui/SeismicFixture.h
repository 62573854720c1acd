#pragma once
// The seismic program started in-process for one test, with a settings folder of its own, over a
// folder of generated records: HOLE1's P records at 2 and 3 m (X offset 0.5 m), a triaxial S .aci
// at 2.5 m, .geo records at 4 and 5 m, an .aci at 6 m whose third line is empty, P12_5.aci (no
// polarization in its name), and a .gru file in a folder apart.
#include "ModalAnswer.h"
#include "RecordFiles.h"
#include "SCData.h"
#include "SCRecordFiles.h"
#include "SeismicGlobals.h"
#include "SeismicMainForm.h"
#include "SeismicRun.h"
#include "SelectForm.h"
#include "UserInteraction.h"
#include "VelocityRun.h"
#include "WidgetTestApp.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// Copies of the program's own plug-in, whole ("libwhole.so") and damaged so that the system's
// loader would map pages past their end.
inline QMap<QString, QByteArray> damagedPlugins()
{
  QFile plugin(QStringLiteral(SUITE_PROGRAM_DIR "/SeismicAnalyses.so"));
  if (!plugin.open(QIODevice::ReadOnly))
    return {};
  const QByteArray whole = plugin.readAll();
  // Past the first pages, before the section table at the end.
  const QByteArray cut = whole.left(std::min<qsizetype>(100000, whole.size() / 2));
  // The ELF header is 64 bytes; the program headers follow it.
  const QByteArray inHeaders = whole.left(64 + 20);
  return {{"libtrunc.so", cut}, {"libzero.so", QByteArray(whole.size(), '\0')}, {"libphdr.so", inHeaders},
          {"libwhole.so", whole}};
}

inline QByteArray seismicSamples(int n, bool triplets)
{
  QByteArray t;
  for (const double v : waveSamples(n)) {
    t += QByteArray::number(v, 'g', 6) + ' ';
    if (triplets)
      t += QByteArray::number(-v, 'g', 6) + ' ' + QByteArray::number(v * 0.5, 'g', 6) + ' ';
  }
  return t;
}

// Writes the fixture folder; the .gru file goes to its own subfolder "gru".
inline void writeSeismicFolder(const QDir &dir, bool upperCaseOne = false)
{
  using namespace recordfiles;
  writeAci(dir, QStringLiteral("HOLE1_P2N.aci"), "0.2 10 2 0.5 0", seismicSamples(512, true));
  writeAci(dir, upperCaseOne ? QStringLiteral("HOLE1_P3N.ACI") : QStringLiteral("HOLE1_P3N.aci"),
           "0.2 10 3 0.5 0", seismicSamples(512, true));
  writeAci(dir, QStringLiteral("HOLE1_S2_5L.aci"), "0.2 10 2.5 0.5 0", seismicSamples(512, true));
  writeAci(dir, QStringLiteral("HOLE1_P6N.aci"), "0.2 10 6 0.5 0", "");
  writeAci(dir, QStringLiteral("P12_5.aci"), "0.2 10 12.5 0.5 0", seismicSamples(64, true));
  for (const char *depth : {"4", "5"}) {
    GeoFile g;
    g.location = "\"HOLE1\"";
    g.depth = depth;
    for (int i = 0; i < 256; ++i)
      g.samples.append(std::sin(i * 0.3));
    write(dir, QStringLiteral("HOLE1_%1.geo").arg(depth), geoText(g));
  }
  dir.mkpath(QStringLiteral("gru"));
  const QStringList lines = gruLines(QStringLiteral("HOLE2"), {{QStringLiteral("1"), 1.5, {1, 2}, 64},
                                                               {QStringLiteral("2"), 12.5, {1, 2, 3}, 64}});
  write(QDir(dir.filePath(QStringLiteral("gru"))), QStringLiteral("HOLE2.gru"),
        lines.join("\r\n").toLatin1() + "\r\n");
}

class SeismicFixture : public SeismicRunTest
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    UniaxialMode = false;
    GEOOffsetX = 0.509016;
    GEOOffsetY = 0;
    records = QDir(folder.filePath(QStringLiteral("records")));
    records.mkpath(QStringLiteral("."));
    writeSeismicFolder(records);
    Start();
  }

  // Shows the selection window, lets action fill it and presses OK; true when it closed with OK.
  bool Select(std::function<void(TfrmSelect &)> action)
  {
    WhenModal([action](QDialog *dialog) {
      auto *select = static_cast<TfrmSelect *>(dialog);
      action(*select);
      select->btnOK->click();
      if (select->isVisible())
        select->reject();
    });
    return Main().ShowSelectData();
  }
  // Lists the fixture folder, keeps what the row test marks, and loads it to "Done".
  void LoadFolder(bool correctFilesOnly = false)
  {
    ASSERT_TRUE(Select([&](TfrmSelect &s) {
      s.SetCorrectFilesOnly(correctFilesOnly);
      s.SetDirectory(records.path());
      s.ShowHitOffsets = [](double &, double &) {};
    }));
    Main().ReloadData();
    WaitDone();
    // The selection's own questions (mixed wave types) are not what the tests look at.
    interaction.shown.clear();
  }
  // The nth loaded record at a depth, in the manager's order.
  TSCData *at(double depth, int nth = 0)
  {
    for (int i = 0; i < Main().Manager().Count(); ++i)
      if (TSCData *r = Main().Manager().GetData(i); r->Depth() == depth && nth-- == 0)
        return r;
    ADD_FAILURE() << "no record " << nth << " at " << depth;
    return nullptr;
  }
  void WaitDone()
  {
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().OperationText() == QLatin1String("Done"); }, 30000))
        << Main().OperationText().toStdString();
  }

  QDir records;
};
