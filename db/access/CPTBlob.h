#pragma once
// The stored form of one CPT channel: a signed 32-bit little-endian count N, then N little-endian
// IEEE doubles (a missing value is a NaN). An empty channel is the four bytes of the count 0.
#include <QByteArray>
#include <QString>
#include <vector>

QByteArray EncodeChannelBlob(const std::vector<double> &aValues);

// False with a reason when the block is shorter than its count, the count is negative, or the
// block has no count at all; nothing past the block is ever read.
bool DecodeChannelBlob(const QByteArray &aBlob, std::vector<double> &aValues, QString &aError);
