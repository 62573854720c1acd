#pragma once
// The database program started as its user starts it, offscreen, in a configuration folder of the
// benchmark's own (its default database is made there), with its questions answered by the script.
#include "BrevandRun.h"
#include "OffscreenApplication.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

struct BenchBrevand {
  QTemporaryDir dir;
  QByteArray previous = qgetenv("ALLUSERSPROFILE");
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  std::unique_ptr<TBrevandRun> run;

  BenchBrevand()
  {
    StartOffscreenApplication<QApplication>("Brevand");
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    run = std::make_unique<TBrevandRun>(QStringList{"/opt/suite/Brevand"});
    if (!run->Started())
      qFatal("the program did not start");
  }
  ~BenchBrevand()
  {
    run.reset();
    qputenv("ALLUSERSPROFILE", previous);
  }
  BenchBrevand(const BenchBrevand &) = delete;
  BenchBrevand &operator=(const BenchBrevand &) = delete;
};
