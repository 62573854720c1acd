#pragma once
// The delimited text file the CSV benchmarks read: depth and four channels, ';' between fields,
// one header line, and the layout that maps its columns onto channels 0-3 and 6.
#include "ImportExportSettings.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

inline void SetBenchCsvLayout(TCSVSettings &layout)
{
  layout.Separator = u';';
  layout.DecimalSeparator = u'.';
  layout.SkipFirst = 1;
  layout.SkipLast = 0;
  layout.SetColCount(5);
  for (int i = 0; i < 5; ++i)
    layout.Columns[size_t(i)] = {i == 4 ? 6 : i, 0};
}

inline void WriteBenchCsvFile(const QString &path, int rows)
{
  QByteArray text = "depth;qc;fs;u2;incl\r\n";
  char line[128];
  for (int i = 0; i < rows; ++i) {
    const int n = std::snprintf(line, sizeof line, "%.3f;%.3f;%.4f;%.4f;%.2f\r\n", 0.02 * (i + 1),
                                5 + (i % 97) * 0.131, 0.01 + (i % 13) * 0.003, 0.1 + (i % 31) * 0.01,
                                (i % 7) * 0.1);
    text.append(line, n);
  }
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(text);
}
