// Build-time tool: renders the preview of every pattern of a hatch definition file as a 240 x 120
// PNG named HATCH_ID<n>, with the drawing code that draws hatched layers.
//
//   render_hatch_previews <HATCH_DEF file> <output folder>
#include "HatchList.h"
#include "HatchPattern.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_hatch_previews <HATCH_DEF file> <output folder>\n");
    return 1;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "render_hatch_previews: cannot read %s\n", argv[1]);
    return 1;
  }
  TCPTHatchList list;
  list.ReadDefinitions(QString::fromLatin1(file.readAll()));
  const QDir out(QString::fromLocal8Bit(argv[2]));
  out.mkpath(QStringLiteral("."));
  for (int id = 1; id <= 128; ++id) {
    const TCPTHatch *hatch = list.GetHatchByID(id);
    if (!hatch || hatch->Definition.isEmpty()) {
      std::fprintf(stderr, "render_hatch_previews: pattern %d has no lines\n", id);
      return 1;
    }
    // Two colours in an 8-bit palette.
    const QImage preview = RenderHatchPreview(hatch->Definition).convertToFormat(QImage::Format_Indexed8);
    if (!preview.save(out.filePath(QStringLiteral("HATCH_ID%1").arg(id)), "PNG")) {
      std::fprintf(stderr, "render_hatch_previews: cannot write pattern %d\n", id);
      return 1;
    }
  }
  return 0;
}
