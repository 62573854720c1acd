#pragma once
// What the readers of the three record formats share with the program: the switches they read and
// the splitting of a .gru file into tests and channels.
#include <QHash>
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

// The first value of each channel on each data line of a .gru file, read once for all its records:
// a record that scanned the lines itself would pass the items of every channel before its own, and
// a line of 10^5 channels would cost 10^10 steps over its records.
class TGRUItemIndex
{
public:
  explicit TGRUItemIndex(const QStringList &lines);
  // False when the line holds no item of the channel.
  bool Find(int line, int channel, double &value) const;

private:
  QHash<std::int64_t, double> m_values; // line << 32 | channel
};

// The lines of a record file, without their line ends: 0, or -1 when it cannot be read or holds
// more than 256 MiB.
std::int32_t ReadRecordFileLines(const QString &fileName, QStringList &lines);
