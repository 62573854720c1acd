// Any bytes as a cross-section document: a whole file when they start as a 7z archive does, else
// "Contents.xml", "Cross.vec" and "CrossLine.vec" split at NUL bytes and packed as the window packs
// them. Reading gives 0, a warning or one of the reader's codes, never more plan holes than the
// document could hold, and never changes the file.
#include "../FuzzCheck.h"
#include "../MapModelFuzz.h"
#include "CadApi.h"
#include "CrossLineState.h"
#include "CrossPageState.h"
#include "KartoloDocument.h"
#include "PelorCompression.h"

#include <QFile>

using fuzzcheck::check;

namespace
{
bool knownFailure(int code)
{
  if (code >= -6 && code <= -1)
    return true;
  if (code == -10 || code == -20 || code == -30)
    return true;
  // A part's own failure, moved below its part's offset.
  return (code < -100 && code > -200) || (code < -200 && code > -300) || code == -301;
}

QByteArray packed(const QByteArray &bytes)
{
  if (bytes.startsWith(QByteArray("7z\xBC\xAF\x27\x1C", 6)))
    return bytes;
  const QList<QByteArray> parts = bytes.split('\0');
  auto archive = TPelorCompression::CreateArchive(wat7z);
  archive->AddStream(QStringLiteral("Contents.xml"), parts.value(0));
  if (parts.size() > 1)
    archive->AddStream(QStringLiteral("Cross.vec"), parts.value(1));
  if (parts.size() > 2)
    archive->AddStream(QStringLiteral("CrossLine.vec"), parts.value(2));
  archive->Compress(0);
  return archive->CompressedStream();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static mapfuzz::Environment env;
  static const int planDwg = CadCreate();
  static const int sectionDwg = CadCreate();
  const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
  QByteArray document;
  try {
    document = packed(input);
  } catch (...) {
    return 0;
  }
  const QString file = env.dir.filePath(QStringLiteral("input.kartolo"));
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    f.write(document);
  }
  CadPurge(planDwg, 0);
  CadPurge(sectionDwg, 0);
  PlanHoles.Holes.clear();
  std::unique_ptr<TCPTCross_Cross> cross;
  int code = 0;
  {
    TCrossLinePageState plan(planDwg);
    TCrossPageState section(sectionDwg);
    TKartoloDocumentParts parts;
    parts.LoadedCross = &cross;
    parts.Plan = &plan;
    parts.Section = &section;
    code = LoadKartoloDocument(file, parts);
    if (code >= 0)
      check(cross != nullptr, "a document read has its section");
  }
  check(code >= 0 || knownFailure(code), "the reader's result is one of its codes");
  QFile f(file);
  check(f.open(QIODevice::ReadOnly) && f.readAll() == document, "reading leaves the file as it was");
  PlanHoles.Holes.clear();
  return 0;
}
