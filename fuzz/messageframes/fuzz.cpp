// Any bytes read as the stream of a program-message connection: every frame read encodes back to
// the same bytes, never reaches past the stream, and its block's text stays inside the block.
#include "../FuzzCheck.h"
#include "ProgramMessages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArray stream(reinterpret_cast<const char *>(data), qsizetype(size));
  qsizetype offset = 0;
  for (;;) {
    progmsg::Frame frame;
    qsizetype used = 0;
    const progmsg::FrameStatus status = progmsg::decodeFrame(
        QByteArrayView(stream.constData() + offset, stream.size() - offset), frame, used);
    if (status != progmsg::FrameStatus::Complete) {
      check(used == 0, "a frame not read was consumed");
      break;
    }
    check(used > 0 && offset + used <= stream.size(), "frame reaches past the stream");
    check(progmsg::encodeFrame(frame) == stream.mid(offset, used), "frame does not encode back");
    if (frame.hasCopyData) {
      check(frame.copyData.data.size() <= progmsg::MaxPayloadSize, "block above the cap");
      check(frame.copyData.text().size() <= frame.copyData.data.size() / 2, "text longer than its block");
    }
    offset += used;
  }
  return 0;
}
