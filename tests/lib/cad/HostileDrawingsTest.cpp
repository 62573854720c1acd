// Drawings made to hang, exhaust or break the engine: each ends at once with its message.
#include "AddressSpace.h"
#include "CadEngine.h"
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

namespace
{

using namespace cad;

// The entity is created without naming a block, so a line meant for any block but the model is
// moved there afterwards.
Entity *lineIn(Drawing &d, Block &b, double x1, double y1, double x2, double y2)
{
  Entity *e = d.addEntity(TypeLine);
  e->points = {{x1, y1, 0}, {x2, y2, 0}};
  if (!b.model)
    d.moveToBlock(e, &b);
  return e;
}

// The insert names its block by ID, so that block must already be in the drawing. The two blocks
// may be the same one, which is how a test makes a block insert itself.
Entity *insertIn(Drawing &d, Block &into, const Block &of, double x, double y)
{
  Entity *e = d.addEntity(TypeInsert);
  e->refBlockId = of.id;
  e->points = {{x, y, 0}};
  if (!into.model)
    d.moveToBlock(e, &into);
  return e;
}

// Block k inserts block k+1 twice, side by side; the last holds one unit line: 2^levels lines in
// all, from a drawing of 2 * levels inserts.
void nestTwice(Drawing &d, int levels)
{
  std::vector<Block *> blocks;
  // The blocks are all made before the first insert, since an insert needs the ID of the block
  // below it. At least one level is needed: back() and front() have no meaning on an empty list.
  for (int k = 0; k < levels; ++k)
    blocks.push_back(d.addBlock(QStringLiteral("B%1").arg(k)));
  lineIn(d, *blocks.back(), 0, 0, 1, 0);
  // The second copy sits at y = 1 whatever the depth, so a level doubles the number of lines but
  // adds only one unit of height.
  for (int k = levels - 2; k >= 0; --k) {
    insertIn(d, *blocks[size_t(k)], *blocks[size_t(k) + 1], 0, 0);
    insertIn(d, *blocks[size_t(k)], *blocks[size_t(k) + 1], 0, 1);
  }
  // The offset of 10, 20 shows whether the insert's own position is added to what is measured
  // inside the block.
  insertIn(d, *d.model(), *blocks.front(), 10, 20);
}

// Only the owner gets access. mkfifo fails if the path already exists, so a caller must first move
// away whatever is there.
bool makeFifo(const QString &path)
{
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace

TEST(HostileDrawings, NestedBlocksOfAstronomicalSizeAreMeasuredAndCountedAtOnce)
{
  Drawing d;
  // 64 blocks make 63 doublings, so 2^63 lines: one more than a signed 64-bit integer holds, and
  // far too many to visit one by one.
  nestTwice(d, 64);
  double l = 0, b = 0, r = 0, t = 0;
  ASSERT_TRUE(blockExtents(d, *d.model(), l, b, r, t));
  // Every level stacks its two copies one unit apart: 63 levels reach 63 units up.
  EXPECT_DOUBLE_EQ(l, 10);
  EXPECT_DOUBLE_EQ(r, 11);
  EXPECT_DOUBLE_EQ(b, 20);
  EXPECT_DOUBLE_EQ(t, 20 + 63);
  // The last argument is a ceiling: a count that would pass it comes back as the ceiling itself,
  // with no overflow on the way.
  EXPECT_EQ(expandedEntityCount(d, *d.model(), 10'000'000), 10'000'000);
  Drawing small;
  // Below the ceiling the count is exact. The last of five blocks holds one line and the four
  // above it double it: 2, 4, 8, 16. The inserts themselves add nothing.
  nestTwice(small, 5);
  EXPECT_EQ(expandedEntityCount(small, *small.model(), 10'000'000), 16);

  // And through a file: written, read back and checked for loops in one pass each.
  const QByteArray bytes = saveVec(d);
  ASSERT_FALSE(bytes.isEmpty());
  Drawing back;
  QString error;
  ASSERT_TRUE(loadVec(bytes, back, error)) << error.toStdString();
  ASSERT_TRUE(blockExtents(back, *back.model(), l, b, r, t));
  // 20 + 63 again, so no level of the nesting was lost in the file.
  EXPECT_DOUBLE_EQ(t, 83);
}

TEST(HostileDrawings, InsertsThatCloseALoopAreFoundInOneWalk)
{
  Drawing d;
  Block *a = d.addBlock("A");
  Block *b = d.addBlock("B");
  Block *c = d.addBlock("C");
  lineIn(d, *c, 0, 0, 1, 1);
  insertIn(d, *a, *b, 0, 0);
  insertIn(d, *b, *c, 0, 0);
  // A holds B and B holds C, so this insert of A in C closes the ring. The next one is the
  // shortest loop there is, a block inside itself.
  Entity *back = insertIn(d, *c, *a, 0, 0);
  Entity *self = insertIn(d, *b, *b, 0, 0);
  insertIn(d, *d.model(), *a, 0, 0);
  const std::vector<Entity *> loops = loopingInserts(d);
  // Just the closing inserts are reported. Those of B in A and of C in B lie on the ring too, but
  // stay out of the list. The order of the list is left open, hence the searches.
  EXPECT_EQ(loops.size(), 2u);
  EXPECT_NE(std::find(loops.begin(), loops.end(), back), loops.end());
  EXPECT_NE(std::find(loops.begin(), loops.end(), self), loops.end());
}

TEST(HostileDrawings, SpecialFilesNamedAsDrawingsOrCompanionsAreRefusedWithoutWaiting)
{
  QTemporaryDir dir;
  Drawing map;
  lineIn(map, *map.model(), 0, 0, 10, 10);
  // The lines of map.shp end up in map_lines.shp and its companions, which is the name the rest of
  // the test opens.
  ASSERT_TRUE(saveFile(map, dir.filePath("map.shp"))) << map.lastError.toStdString();

  // A FIFO in place of each companion in turn: GDAL would wait on it for ever.
  for (const char *companion : {"map_lines.dbf", "map_lines.shx", "map_lines.prj"}) {
    const QString path = dir.filePath(companion);
    const QString kept = path + ".kept";
    // A companion that was written is set aside, not deleted, so that the next round starts from a
    // whole set with just one FIFO in it.
    if (QFile::exists(path))
      ASSERT_TRUE(QFile::rename(path, kept));
    ASSERT_TRUE(makeFifo(path)) << companion;
    Drawing d;
    // The call names only the .shp, which is an ordinary file, so the refusal has to come from a
    // look at its companions.
    EXPECT_FALSE(openFile(d, dir.filePath("map_lines.shp"))) << companion;
    EXPECT_TRUE(d.lastError.contains(companion)) << d.lastError.toStdString();
    EXPECT_TRUE(d.lastError.contains("not a regular file")) << d.lastError.toStdString();
    // The FIFO must go first: QFile::rename does not replace a file that exists.
    QFile::remove(path);
    if (QFile::exists(kept))
      ASSERT_TRUE(QFile::rename(kept, path));
  }
  // With the companions back in place the same file opens, so it was the FIFO that caused each
  // refusal and not damage done by the renaming.
  Drawing whole;
  EXPECT_TRUE(openFile(whole, dir.filePath("map_lines.shp"))) << whole.lastError.toStdString();

  // A FIFO drawing, a drawing that is a link to an endless device, a FIFO DXF.
  ASSERT_TRUE(makeFifo(dir.filePath("fifo.vec")));
  // The link itself looks harmless; what counts is the file it leads to. /dev/zero never reports
  // an end, so reading it whole would not finish.
  ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.vec")));
  ASSERT_TRUE(makeFifo(dir.filePath("fifo.dxf")));
  for (const char *name : {"fifo.vec", "zero.vec", "fifo.dxf"}) {
    Drawing d;
    EXPECT_FALSE(openFile(d, dir.filePath(name))) << name;
    EXPECT_TRUE(d.lastError.contains("not a regular file")) << name << ": " << d.lastError.toStdString();
  }
  // Nor is a FIFO written into.
  ASSERT_TRUE(makeFifo(dir.filePath("out.dxf")));
  // Opening a FIFO for writing normally waits for a reader, and none ever comes here.
  EXPECT_FALSE(saveFile(map, dir.filePath("out.dxf")));
  EXPECT_TRUE(map.lastError.contains("not a regular file")) << map.lastError.toStdString();
}

TEST(HostileDrawings, NonFiniteCoordinatesAreLeftOutAtImportAndNeverWritten)
{
  QTemporaryDir dir;
  Drawing source;
  lineIn(source, *source.model(), 1.5, 2.5, 123.25, 4.5);
  lineIn(source, *source.model(), 7.5, 8.5, 9.5, 10.5);
  const QString path = dir.filePath("nan.dxf");
  ASSERT_TRUE(saveFile(source, path)) << source.lastError.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray dxf = f.readAll();
  f.close();
  // DXF puts each value on a line of its own. Without this check a change in how numbers are
  // written would make the replacement do nothing, and the test would import a sound file.
  ASSERT_TRUE(dxf.contains("\n123.25\n"));
  dxf.replace("\n123.25\n", "\nnan\n");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(dxf);
  f.close();

  Drawing d;
  ASSERT_TRUE(openFile(d, path)) << d.lastError.toStdString();
  EXPECT_TRUE(d.warnings.join('|').contains("1 vertex whose coordinates were not finite numbers was left out"))
      << d.warnings.join('|').toStdString();
  // Dropping the vertex must leave no trace of it: what remains in the drawing is finite in all
  // three coordinates.
  for (const auto &[id, e] : d.entities)
    for (const Vertex &v : e->points)
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  const QString vec = dir.filePath("imported.vec");
  ASSERT_TRUE(saveFile(d, vec)) << d.lastError.toStdString();
  Drawing reopened;
  EXPECT_TRUE(openFile(reopened, vec)) << reopened.lastError.toStdString();

  // A drawing that holds one anyway is not saved into a file its reader would refuse.
  Drawing bad;
  // The value goes straight into the entity, past the check made at import, so the save has to
  // find it.
  lineIn(bad, *bad.model(), 0, 0, std::numeric_limits<double>::quiet_NaN(), 1);
  EXPECT_FALSE(saveFile(bad, dir.filePath("bad.vec")));
  EXPECT_TRUE(bad.lastError.contains("not a finite number")) << bad.lastError.toStdString();
  // The refusal leaves nothing behind under that name, not even an empty file.
  EXPECT_FALSE(QFile::exists(dir.filePath("bad.vec")));
}

TEST(HostileDrawings, IdsThatLeaveNoRoomAreRefusedAndNeverWritten)
{
  // There is no Header and so no stored next ID: the reader has to work it out from the IDs it
  // meets.
  auto xml = [](const char *entities) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VecDrawing Version=\"1.0\">"
                      "<Layers><Layer ID=\"1\" Name=\"0\"/></Layers><Blocks>"
                      "<Block ID=\"2\" Name=\"*Model_Space\" Model=\"1\">") +
           entities + "</Block></Blocks></VecDrawing>";
  };
  // 2147483647 is the largest int, so no ID can follow it, with or without a second line.
  // 2000000000 still leaves 147483647 above it and loads.
  struct Case {
    const char *entities;
    bool ok;
  } cases[] = {
      {"<Line ID=\"2147483647\" Layer=\"1\" P=\"0 0 0 1 1 0\"/><Line ID=\"0\" Layer=\"1\" P=\"0 0 0 1 1 0\"/>", false},
      {"<Line ID=\"2147483647\" Layer=\"1\" P=\"0 0 0 1 1 0\"/>", false},
      {"<Line ID=\"2000000000\" Layer=\"1\" P=\"0 0 0 1 1 0\"/><Line ID=\"0\" Layer=\"1\" P=\"0 0 0 1 1 0\"/>", true},
  };
  for (const Case &c : cases) {
    Drawing d;
    QString error;
    EXPECT_EQ(readDrawingXml(xml(c.entities), d, error), c.ok) << c.entities << ": " << error.toStdString();
    if (!c.ok)
      EXPECT_TRUE(error.contains("leave no room")) << error.toStdString();
    else
      EXPECT_GT(d.nextId(), 2000000000);
  }
  Drawing used;
  // The counter alone is enough for the refusal; no entity carries the largest ID.
  used.setNextId(std::numeric_limits<int>::max());
  QString error;
  EXPECT_TRUE(saveVec(used, error).isEmpty());
  EXPECT_TRUE(error.contains("used up its IDs")) << error.toStdString();
}

TEST(HostileDrawings, AnArchiveThatUnpacksBeyondMemoryIsRefused)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer reserves more address space than the limit allows";
#else
  // Spaces pack a thousandfold: a bomb beyond the entry cap, and an entry within it that still
  // does not fit in the memory the process is given.
  auto bomb = [](qsizetype mib) {
    // The blanks lie inside the root element, so the XML is well formed and only its size can be
    // objected to. mib << 20 turns mebibytes into bytes.
    QByteArray xml("<VecDrawing Version=\"1.0\">");
    xml.append(QByteArray(mib << 20, ' '));
    xml.append("</VecDrawing>");
    return zipDrawing(xml);
  };
  // Both archives are built before the limit is set, because making them takes hundreds of
  // mebibytes.
  const QByteArray beyond = bomb(300);
  const QByteArray within = bomb(200);
  ASSERT_FALSE(beyond.isEmpty());
  ASSERT_LT(beyond.size(), 2 << 20);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
  // 96 MiB beyond what is in use now is less than the 200 MiB entry needs. Only the soft limit
  // drops; the hard one stays, or the old value could not be set again.
  const rlimit tight{addressSpaceInUse() + (rlim_t(96) << 20), before.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
  Drawing d1, d2;
  QString error1, error2;
  // The results are kept and checked later. A failed ASSERT here would leave the test with the
  // tight limit still on for the tests after it.
  const bool loaded1 = loadVec(beyond, d1, error1);
  const bool loaded2 = loadVec(within, d2, error2);
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &before), 0);
  EXPECT_FALSE(loaded1);
  EXPECT_TRUE(error1.contains("beyond the limit")) << error1.toStdString();
  EXPECT_FALSE(loaded2);
  EXPECT_TRUE(error2.contains("does not fit in memory")) << error2.toStdString();
#endif
}

TEST(HostileDrawings, ADrawingSavedOntoAFullDiskKeepsTheOldFileAndSaysTheDiskIsFull)
{
  // The body tells its outcome by the string it returns: a reason where a step failed, a null
  // string at the end.
  RUN_ON_FULL_DISK(256 * 1024, [](const QString &dir) -> QString {
    const QString path = QDir(dir).filePath(QStringLiteral("plan.vec"));
    Drawing d;
    lineIn(d, *d.model(), 0, 0, 1, 1);
    // This save has room, and its bytes are the ones the failed save must leave alone.
    if (!saveFile(d, path))
      return QStringLiteral("the first save failed on an empty disk: ") + d.lastError;
    QFile first(path);
    first.open(QIODevice::ReadOnly);
    const QByteArray old = first.readAll();
    first.close();
    // 2000 more lines make the second save much larger than the file it would replace.
    for (int i = 0; i < 2000; ++i)
      lineIn(d, *d.model(), i * 0.37, i * 0.11, i * 1.3, i * 2.7);
    fulldisk::fill(dir);
    if (saveFile(d, path))
      return QStringLiteral("a save reported success on a full disk");
    if (!d.lastError.contains(QStringLiteral("the disk is full")))
      return QStringLiteral("the reason given was \"%1\"").arg(d.lastError);
    QFile again(path);
    again.open(QIODevice::ReadOnly);
    // The whole content is compared, so a file cut short or partly overwritten shows up too.
    if (again.readAll() != old)
      return QStringLiteral("the old file changed");
    return {};
  });
}
