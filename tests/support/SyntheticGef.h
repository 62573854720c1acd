#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdio>

// A GEF file of depth, qc, fs and u2 at 8 mm steps, for tests and benchmarks of long tests: the
// curves vary smoothly so that every page draws something. Returns whether the file was written.
inline bool WriteSyntheticGef(const QString &path, int readings)
{
  QByteArray text =
      "#GEFID= 1, 1, 0\r\n#COLUMN= 4\r\n#COLUMNINFO= 1, m, length, 1\r\n"
      "#COLUMNINFO= 2, MPa, qc, 2\r\n#COLUMNINFO= 3, MPa, fs, 3\r\n#COLUMNINFO= 4, MPa, u2, 6\r\n"
      "#COLUMNSEPARATOR= ;\r\n#RECORDSEPARATOR= !\r\n#EOH=\r\n";
  char line[128];
  for (int i = 0; i < readings; ++i) {
    const double z = 0.008 * (i + 1);
    const int n = std::snprintf(line, sizeof line, "%.3f;%.3f;%.4f;%.4f;!\r\n", z, 6 + 5 * std::sin(z / 3),
                                0.05 + 0.04 * std::cos(z / 2), 0.01 * z);
    text.append(line, n);
  }
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}
