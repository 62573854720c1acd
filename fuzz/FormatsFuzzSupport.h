#pragma once
// What the reader fuzz targets share: a settings object, a folder for the input file, and a check
// that a test the reader filled is consistent (every channel as long as the depth channel).
#include "FuzzCheck.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "UserInteraction.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport
{

using fuzzcheck::check;

struct Environment {
  Environment()
  {
    context.ChannelsSettings = &cfg.ChannelsSettings;
    SetGlobalTestRecordContext(&context);
    GlobalCFG = &cfg;
    ui::setCurrent(&user);
  }
  QString write(const char *name, const uint8_t *data, size_t size) const
  {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
  }
  QTemporaryDir dir;
  TCPT_CFG cfg;
  TTestRecordContext context;
  ui::ScriptedInteraction user;
};

inline void checkConsistent(const TDaneSondowania &test)
{
  for (int channel = 1; channel <= MaxChannelNumber; ++channel)
    if (const TKanal *c = test.GetChannel(channel))
      check(c->Count() == test.Count(), "a channel differs in length from the depth channel");
}

} // namespace fuzzsupport
