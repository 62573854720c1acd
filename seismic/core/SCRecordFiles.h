#pragma once
// What the readers of the three record formats share with the program: the switches they read and
// the splitting of a .gru file into tests and channels.
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// .aci files hold one value per sample (true) or a triplet per sample (false).
extern bool UniaxialMode;
// The source offsets given to every .geo record, metres.
extern double GEOOffsetX;
extern double GEOOffsetY;

// The common header of the .gru file parsed last.
struct TGRUFileHeader {
  double X = 0.0;
  double Y = 0.0;
  double DateTime = 0.0; // days since 1899-12-30, NaN unknown
  QString HoleName;
};
extern TGRUFileHeader GRUFileHeader;

// One test of a .gru file: the index of its header line, of the next bracketed line, and the
// channels of its first data line.
struct TSCGRGUSection {
  int StartLine = 0;
  int EndLine = 0;
  QList<int> ChannelNumbers;
};
using TSCGRGUSections = QList<TSCGRGUSection>;

// Fills GRUFileHeader and the sections from the lines of a .gru file.
void ParseGRUSections(const QStringList &lines, TSCGRGUSections &sections);

// The lines of a record file, without their line ends: 0, or -1 when it cannot be read or holds
// more than 256 MiB.
std::int32_t ReadRecordFileLines(const QString &fileName, QStringList &lines);
