#pragma once
// The channel-operation forms under test: a program-like setting, a loaded test at a 20 mm
// interval, answers to whichever form opens next, and serialised snapshots of the test and of the
// settings to show that Cancel changes nothing.
#include "ChannelOperationSwitches.h"
#include "DataOpsFixture.h"
#include "SettingsFile.h"
#include "DialogAnswers.h"
#include "WidgetTestApp.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

class DialogFixture : public DataOpsFixture
{
protected:
  void SetUp() override
  {
    WidgetTestApp();
    DataOpsFixture::SetUp();
    savedSwitches = ChannelOperationSwitches();
    for (int nr : {1, 2, 3, 201, 202, 203, 204, 205})
      cfg.ChannelsSettings.GetByNumber(nr)->Defined = true;
  }
  void TearDown() override
  {
    ChannelOperationSwitches() = savedSwitches;
    DataOpsFixture::TearDown();
  }

  // 3.5 m of qc, fs and u2 every 20 mm.
  std::unique_ptr<TDaneSondowania> loadedTest(int count = 176)
  {
    return makeTest(count, 0.02, {{1, ramp(count, 10)}, {2, ramp(count, 100)}, {3, ramp(count, 1000)}});
  }

  // Every reading of every channel, exactly, and every header text.
  static QByteArray testSnapshot(const TDaneSondowania &test)
  {
    QByteArray out = QByteArray::number(test.Count()) + (test.Macro4Ready ? " corrected\n" : "\n");
    for (int nr = 0; nr <= 500; ++nr)
      if (const TKanal *ch = test.GetChannel(nr)) {
        out += "channel " + QByteArray::number(nr) + ":";
        for (double v : ch->Values())
          out += ' ' + QByteArray::number(v, 'g', 17);
        out += '\n';
      }
    for (int id = 1; id <= 1000; ++id)
      out += test.HeaderText(id).toUtf8() + '\n';
    return out;
  }
  QByteArray settingsSnapshot()
  {
    const QString file = dir.filePath(QStringLiteral("settings.cfg"));
    EXPECT_TRUE(cfgfile::SaveToXML(cfg, file));
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const TChannelOperationSwitches &s = ChannelOperationSwitches();
    return f.readAll() + QByteArray::number(s.ShiftKan2, 'g', 17) + QByteArray::number(s.ShiftKan3, 'g', 17) +
           (s.CutUncompleted ? "cut" : "keep") + QByteArray::number(s.ReportInterval, 'g', 17);
  }

  QTemporaryDir dir;
  TChannelOperationSwitches savedSwitches;
};
