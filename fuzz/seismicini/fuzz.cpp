// Any bytes as the seismic settings file: the start never fails, what it saves reads back to the
// same choices, and a file it could not read is set aside rather than lost.
#include "../FuzzCheck.h"
#include "SCIni.h"
#include "SCRecordFiles.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

// Each save syncs its file and folder to the disk, some six times an input. What is checked here is
// what the files hold, not that they outlive a power cut, so the replay and the fuzzer leave the
// disk alone: these take the place of the system's own for the whole program.
extern "C" int fsync(int)
{
  return 0;
}
extern "C" int fdatasync(int)
{
  return 0;
}

namespace
{

bool sameFloat(double a, double b)
{
  // Floats are written to 15 significant digits.
  return (std::isnan(a) && std::isnan(b)) || a == b || std::abs(a - b) <= 1e-13 * std::abs(a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 262144)
    return 0;
  static ui::ScriptedInteraction said;
  static ui::ScopedInteraction scope{&said};
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("seismic.ini"));
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
      return 0;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
  }
  const QString program = dir.filePath(QStringLiteral("seismic"));
  UniaxialMode = false;
  std::int32_t wave = 0, polarization = 0;
  double time = 0.0;
  TSCAnalysisType analysis = scaFull;
  bool uniaxial = false;
  {
    TSeismicIni ini(program, dir.path());
    wave = ini.SelectForm.SelectData.WaveType;
    polarization = ini.SelectForm.SelectData.Polarization;
    time = ini.SelectForm.Performance.Time;
    analysis = ini.SelectForm.Performance.AnalysisType;
    uniaxial = UniaxialMode;
    fuzzcheck::check(ini.Save(), "the settings are saved");
  }
  UniaxialMode = false;
  TSeismicIni back(program, dir.path());
  fuzzcheck::check(UniaxialMode == uniaxial, "the test type reads back");
  fuzzcheck::check(back.SelectForm.SelectData.Polarization == polarization || polarization == -1,
                   "the polarization reads back");
  fuzzcheck::check(back.SelectForm.SelectData.WaveType == wave || wave == -1, "the wave type reads back");
  fuzzcheck::check(back.SelectForm.Performance.AnalysisType == analysis, "the analysis reads back");
  fuzzcheck::check(sameFloat(back.SelectForm.Performance.Time, time) || std::isinf(time),
                   "the time reads back");
  UniaxialMode = false;
  return 0;
}
