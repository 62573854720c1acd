#pragma once
#include "CPT_CFG.h"
#include "SettingsFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// The program's settings as it writes them to `file`, to compare before and after a change that
// must leave them alone.
inline QByteArray SettingsSnapshot(TCPT_CFG &cfg, const QString &file)
{
  EXPECT_TRUE(cfgfile::SaveToXML(cfg, file));
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}
