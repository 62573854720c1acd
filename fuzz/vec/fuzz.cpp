// Any bytes, as a drawing archive or as the XML inside one, either load or give a message; a loaded
// drawing saves to bytes that load again and save the same.
#include "../FuzzCheck.h"
#include "CadEngine.h"

#include <cstdint>

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  cad::Drawing drawing;
  QString error;
  const bool zipped = input.startsWith("PK");
  const bool ok = zipped ? cad::loadVec(input, drawing, error) : cad::readDrawingXml(input, drawing, error);
  if (!ok) {
    check(!error.isEmpty(), "refused without a message");
    return 0;
  }
  const QByteArray saved = cad::drawingXml(drawing);
  cad::Drawing again;
  check(cad::readDrawingXml(saved, again, error), "a saved drawing does not load");
  check(again.warnings.isEmpty(), "a saved drawing needs repairs");
  check(cad::drawingXml(again) == saved, "a saved drawing changes on a second round trip");
  return 0;
}
