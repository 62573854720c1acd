/*
 * Checks the byte layout of the stream's items, that they read back, and what happens when data
 * runs out. Items carry no mark of their type, so a reader has to make the same calls in the same
 * order as the writer, after setting the position back to 0. A read that lacks bytes gives an
 * empty or zero value and sets a failure flag, which the tests clear before the next check.
 * Sub-streams are parts stored under a number in an area of the stream and found again by scanning
 * it.
 */
#include "PelorStream.h"

#include <gtest/gtest.h>

namespace
{

QByteArray hex(const TPelorStream &s)
{
  return s.Bytes().toHex(' ').toUpper();
}

} // namespace

TEST(PelorStream, StringLayouts)
{
  struct Case {
    void (*write)(TPelorStream &);
    const char *bytes;
  };
  // Numbers are stored low byte first. Short, Middle and Long strings have a length of 1, 2 or 4
  // bytes, and wide ones count characters, so "ab" has length 2 and four bytes. Currency is a
  // 64-bit integer of ten-thousandths: -1.5 is -15000, which ends in C568.
  const Case cases[] = {
      {[](TPelorStream &s) { s.WriteLongAnsiString("abc"); }, "03 00 00 00 61 62 63"},
      {[](TPelorStream &s) { s.WriteShortWideString(QStringLiteral("ab")); }, "02 61 00 62 00"},
      {[](TPelorStream &s) { s.WriteMiddleWideString(QStringLiteral("ab")); }, "02 00 61 00 62 00"},
      {[](TPelorStream &s) { s.WriteMiddleAnsiString(""); }, "00 00"},
      {[](TPelorStream &s) { s.WritePAnsiChar("hi"); }, "68 69 00"},
      {[](TPelorStream &s) { s.WriteExtended(1.0L); }, "00 00 00 00 00 00 00 80 FF 3F"},
      {[](TPelorStream &s) { s.WriteCurrency(-1.5); }, "68 C5 FF FF FF FF FF FF"},
      {[](TPelorStream &s) { s.WriteWordBool(0xFFFF); }, "FF FF"},
      {[](TPelorStream &s) { s.WritePen(QPen(QColor(1, 2, 3), 4, Qt::DashLine)); },
       "01 02 03 00 04 01 04 00 00 00"},
      {[](TPelorStream &s) { s.WriteBrush(QBrush(QColor(255, 0, 0), Qt::BDiagPattern)); },
       "05 FF 00 00 00 00"},
  };
  for (const Case &c : cases) {
    TPelorStream s;
    c.write(s);
    EXPECT_EQ(hex(s).toStdString(), c.bytes);
  }
}

TEST(PelorStream, ItemsReadBackInOrder)
{
  TPelorStream s;
  s.WriteShortAnsiString(QByteArray(300, 'x'));
  // The length has one byte, so 300 is kept as 300 - 256 = 44, and only 44 characters follow it.
  EXPECT_EQ(s.Bytes().at(0), char(44));
  EXPECT_EQ(s.Size(), 45);
  s.WriteSmallInt(-2);
  s.WriteDouble(2.5);
  s.WriteExtended(-3.25L);
  s.WriteGUID(QUuid(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}")));
  s.WriteLongWideString(QStringLiteral("Zürich"));
  s.WritePAnsiChar("end");
  s.WriteBoolean(true);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(13);
  font.setItalic(true);
  s.WriteFont(font, {0, 0x00112233});

  s.SetPosition(0);
  EXPECT_EQ(s.ReadShortAnsiString(), QByteArray(44, 'x'));
  EXPECT_EQ(s.ReadSmallInt(), -2);
  EXPECT_EQ(s.ReadDouble(), 2.5);
  EXPECT_EQ(s.ReadExtended(), -3.25L);
  EXPECT_EQ(s.ReadGUID(), QUuid(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}")));
  EXPECT_EQ(s.ReadLongWideString(), u"Zürich");
  EXPECT_EQ(s.ReadPAnsiChar(), "end");
  EXPECT_TRUE(s.ReadBoolean());
  QFont back;
  TPelorFontExtra extra;
  s.ReadFont(back, &extra);
  EXPECT_EQ(back.family(), u"Liberation Sans");
  EXPECT_EQ(back.pixelSize(), 13);
  EXPECT_TRUE(back.italic());
  EXPECT_FALSE(back.bold());
  EXPECT_EQ(extra.Color, 0x00112233);
  EXPECT_FALSE(s.ReadFailed());

  // At the end a string reads empty and leaves the position.
  const qint64 end = s.Position();
  EXPECT_EQ(s.ReadShortAnsiString(), QByteArray());
  EXPECT_EQ(s.Position(), end);
}

TEST(PelorStream, ShortDataIsAFailureNotAHugeString)
{
  TPelorStream s;
  s.WriteLongInt(0x7FFFFFF0); // a damaged length
  s.WriteByte('a');
  s.SetPosition(0);
  EXPECT_EQ(s.ReadLongAnsiString(), QByteArray());
  EXPECT_TRUE(s.ReadFailed());
  // A failed read moves to the end, so later reads do not take the remaining bytes for items.
  EXPECT_EQ(s.Position(), s.Size());

  s.ClearReadFailed();
  s.SetPosition(0);
  // This length counts characters, and twice 0x7FFFFFF0 no longer fits a signed 32-bit byte count.
  EXPECT_EQ(s.ReadLongWideString(), QString());
  EXPECT_TRUE(s.ReadFailed());

  TPelorStream nested;
  s.ClearReadFailed();
  s.SetPosition(0);
  s.ReadStream(nested, true);
  EXPECT_TRUE(s.ReadFailed());
  EXPECT_EQ(nested.Size(), 1); // only the byte present

  TPelorStream tiny;
  tiny.WriteWord(7);
  tiny.SetPosition(0);
  // Two bytes are too few for eight: the result is 0, not the 7 that is there.
  EXPECT_EQ(tiny.ReadInt64(), 0);
  EXPECT_TRUE(tiny.ReadFailed());
}

TEST(PelorStream, PicturesAndBrushes)
{
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(QColor(10, 20, 30));
  TPelorStream s;
  s.WriteBrush(QBrush(image));
  // Byte 5, after the style and the four color bytes, tells whether a bitmap follows. The cast is
  // needed because a signed char would read 255 as -1.
  EXPECT_EQ(quint8(s.Bytes().at(5)), 255);
  s.WriteBrush(QBrush(Qt::red));
  s.SetPosition(0);
  QBrush textured;
  s.ReadBrush(textured);
  EXPECT_EQ(textured.style(), Qt::TexturePattern);
  EXPECT_EQ(textured.textureImage().pixelColor(2, 1), QColor(10, 20, 30));
  // Without a bitmap the brush keeps the one it has.
  s.ReadBrush(textured);
  EXPECT_EQ(textured.style(), Qt::TexturePattern);
  EXPECT_FALSE(s.ReadFailed());

  TPelorStream bad;
  // A length of 4 and then four zero bytes, which are no picture: the read reports false and
  // leaves the caller's image as it was.
  bad.WriteLongInt(4);
  bad.WriteLongInt(0);
  bad.SetPosition(0);
  QImage kept = image;
  EXPECT_FALSE(bad.ReadGraphic(kept));
  EXPECT_EQ(kept, image);
}

TEST(PelorStream, SubStreamsCompareAndHex)
{
  TPelorStream s;
  s.WriteLongInt(99); // ahead of the area
  s.CreateSubStreams(true, 4, 2);
  for (int id = 1; id <= 3; ++id) {
    TPelorStream part;
    // Part 1 is "1", part 2 "22" and part 3 "333", so a mixed-up part shows in both length and
    // content.
    part.WriteShortAnsiString(QByteArray(id, char('0' + id)));
    s.WriteSubStream(id, part);
  }
  const qint64 size = s.Size();
  // An empty part is not stored at all, not even its number.
  s.WriteSubStream(9, TPelorStream());
  EXPECT_EQ(s.Size(), size);

  s.CreateSubStreams(false, 4, 2);
  ASSERT_EQ(s.SubStreams.Items.size(), 3);
  EXPECT_EQ(s.SubStreams.Items[0].ID, 1);
  // Positions count from the start of the area, not of the stream: 4 + 2 bytes of entry head put
  // the first data at 6. Its two bytes and the next head put the second at 14.
  EXPECT_EQ(s.SubStreams.Items[0].Position, 6);
  EXPECT_EQ(s.SubStreams.Items[1].Position, 6 + 4 + 2 + 2);
  EXPECT_TRUE(s.IsSubStream(3));
  EXPECT_FALSE(s.IsSubStream(4));
  TPelorStream part;
  // The byte put in beforehand shows that reading an unknown number empties the target.
  part.WriteByte(1);
  s.ReadSubStream(4, part);
  EXPECT_EQ(part.Size(), 0);
  s.ReadSubStream(2, part);
  part.SetPosition(0);
  EXPECT_EQ(part.ReadShortAnsiString(), "22");

  TPelorStream a, b;
  a.SetBinaryString(QStringLiteral("00ab10"));
  EXPECT_EQ(hex(a), "00 AB 10");
  EXPECT_EQ(a.Position(), 3);
  EXPECT_EQ(a.BinaryString(), u"00AB10");
  // The seventh digit has no partner and is dropped; the sizes then match, and only the last byte,
  // 11 against 10, makes the streams differ.
  b.SetBinaryString(QStringLiteral("00AB11F"));
  EXPECT_EQ(b.Size(), 3);
  EXPECT_FALSE(a.Compare(&b));
  b.SetBinaryString(QStringLiteral("00AB10"));
  EXPECT_TRUE(a.Compare(&b));
  EXPECT_FALSE(a.Compare(nullptr));
}
