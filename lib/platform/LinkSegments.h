#pragma once
// The three segments in which the acquisition program hands its readings to the interpretation
// program: their names, their layouts and the checks a copy passes before anything of it is used.
// Little-endian throughout.
#include <QtEndian>
#include <QByteArray>
#include <QString>

#include <array>

namespace linkshm
{

inline const QString ChannelsSegment = QStringLiteral("Strakon to Pentara channels");
inline const QString HeaderSegment = QStringLiteral("Strakon to Pentara data header");
inline const QString DataSegment = QStringLiteral("Strakon to Pentara share data file");

constexpr int ChannelCount = 7;
constexpr int MaxReadings = 10000;
// Channel number of each position of the flags and of the data blocks.
constexpr std::array<int, ChannelCount> ChannelTable = {1, 2, 3, 4, 10, 9, 13};

// Smallest sizes that hold what is read: the flags; the header up to the length byte of the water
// table; the readings up to the reading count.
constexpr qsizetype ChannelsSize = ChannelCount;
constexpr qsizetype OperatorOffset = 120;
constexpr qsizetype WaterTableOffset = 200;
constexpr qsizetype HeaderSize = WaterTableOffset + 1;
constexpr qsizetype DepthOffset = 280000;
constexpr qsizetype CountOffset = 320000;
constexpr qsizetype DataSize = CountOffset + 4;
// A short string field: its length byte and at most 79 characters.
constexpr qsizetype ShortStringField = 80;

struct LinkHeader {
  QString Operator;   // converted from the 8-bit code page
  QString WaterTable; // the text as written
};

// A view of the readings in a copy of the data segment, valid while the copy is.
class LinkReadings
{
public:
  int Count = 0;
  // Reading i of the channel at position k of the channel table, and its depth (i < Count).
  float Channel(int k, int i) const { return at(qsizetype(k) * MaxReadings + i); }
  float Depth(int i) const { return at(DepthOffset / 4 + i); }

private:
  friend bool ParseReadings(const QByteArray &copy, LinkReadings &readings);
  float at(qsizetype floatIndex) const { return qFromLittleEndian<float>(m_data + 4 * floatIndex); }
  const uchar *m_data = nullptr;
};

// False when the copy is too small. flags[k]: the channel of position k is recorded.
bool ParseChannelFlags(const QByteArray &copy, std::array<bool, ChannelCount> &flags);
// False when the copy is too small; each text is clamped to its field and to the copy.
bool ParseHeader(const QByteArray &copy, LinkHeader &header);
// Out of the data segment's bytes into copy (laid out as the segment): the reading count and, for
// that many readings, the depths and the blocks of the positions wanted; nothing else is copied.
// False when the segment is too small or the count lies outside 0..MaxReadings.
bool CopyReadings(const char *segment, qsizetype size, const std::array<bool, ChannelCount> &wanted,
                  QByteArray &copy);
// False when the copy is too small or the reading count lies outside 0..MaxReadings.
bool ParseReadings(const QByteArray &copy, LinkReadings &readings);
// The short string at offset: no more characters than its field and the copy hold.
QByteArray ShortString(const QByteArray &copy, qsizetype offset);

} // namespace linkshm
