// Any bytes as a typed stream, read as the stream's own bytes direct: each byte read picks the next
// item to read. No read passes the end, no string is longer than the bytes it came from, and the
// sub-stream area indexes to entries inside the stream.
#include "../FuzzCheck.h"
#include "PelorStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 65536)
    return 0;
  TPelorStream s;
  s.Write(data, qint64(size));
  s.SetPosition(0);
  for (int step = 0; step < 2000 && s.Position() < s.Size(); ++step) {
    qint64 before = s.Position();
    qint64 length = -1;
    switch (s.ReadByte() % 16) {
    case 0:
      length = s.ReadShortAnsiString().size();
      break;
    case 1:
      length = s.ReadMiddleAnsiString().size();
      break;
    case 2:
      length = s.ReadLongAnsiString().size();
      break;
    case 3:
      length = s.ReadShortWideString().size() * 2;
      break;
    case 4:
      length = s.ReadMiddleWideString().size() * 2;
      break;
    case 5:
      length = s.ReadLongWideString().size() * 2;
      break;
    case 6:
      length = s.ReadPAnsiChar().size();
      break;
    case 7: {
      QPen pen;
      s.ReadPen(pen);
      break;
    }
    case 8: {
      QBrush brush;
      s.ReadBrush(brush);
      break;
    }
    case 9: {
      QFont font;
      s.ReadFont(font);
      break;
    }
    case 10: {
      QImage image;
      s.ReadGraphic(image);
      break;
    }
    case 11: {
      TPelorStream nested;
      s.ReadStream(nested, false);
      length = nested.Size();
      break;
    }
    case 12:
      s.ReadExtended();
      s.ReadGUID();
      break;
    case 13:
      s.ReadCurrency();
      s.ReadInt64();
      break;
    default:
      s.ReadLongInt();
    }
    fuzzcheck::check(s.Position() <= s.Size(), "reads stop at the end");
    fuzzcheck::check(length <= s.Size() - before, "an item is no longer than the bytes it came from");
  }
  const int idSize = size > 0 ? 1 + data[0] % 4 : 4;
  s.CreateSubStreams(false, size > 1 ? data[1] % 16 : 0, idSize);
  for (const TPelorSubStreamItem &item : s.SubStreams.Items) {
    fuzzcheck::check(item.Position >= 0 && item.Position + 4 <= s.Size(), "an entry lies inside the stream");
    TPelorStream part;
    s.ReadSubStream(item.ID, part);
    fuzzcheck::check(part.Size() <= s.Size(), "a sub-stream is part of the stream");
  }
  return 0;
}
