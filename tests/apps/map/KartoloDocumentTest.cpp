// The .kartolo document as the cross-section window writes and reads it: its container, its
// contents, the codes of its reader and the damaged documents it must refuse without harm.
#include "KartoloWorld.h"
#include "PermissionOverride.h"

#include "CrossHole.h"
#include "PelorCompression.h"
#include "XmlDom.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <functional>

#include <sys/resource.h>

namespace
{
// Asks the external 7zz tool, a reader independent of the program's own, and returns its standard
// output. Failure is part of the text instead of a separate result: a non-zero code appends "exit
// n", and a tool that does not start or takes longer than 60 s gives the "did not finish" text.
QString run7zz(const QStringList &arguments)
{
  QProcess p;
  p.start(QStringLiteral("7zz"), arguments);
  if (!p.waitForFinished(60000))
    return QStringLiteral("7zz did not finish");
  return QString::fromUtf8(p.readAllStandardOutput()) +
         (p.exitCode() == 0 ? QString() : QStringLiteral("\nexit %1").arg(p.exitCode()));
}

// Reads the output of "l -slt", which prints one "Path = " line per entry; mid(7) cuts off that
// prefix. The result is empty when there is no such line.
QStringList itemsOf(const QString &listing)
{
  QStringList paths;
  for (const QString &line : listing.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Path = ")))
      paths << line.mid(7).trimmed();
  // The first "Path" names the archive itself.
  if (!paths.isEmpty())
    paths.removeFirst();
  return paths;
}

// The document again, with its contents changed by edit (items kept in their order).
void rewrite(const QString &file, const std::function<void(xml::Element *root)> &edit,
             const std::function<void(std::vector<TPelorCompression::Item> &)> &items = {})
{
  // ASSERT returns from the function it stands in, so a failure here ends rewrite but not the test
  // that called it.
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  auto archive = TPelorCompression::CreateDecompression(in.readAll(), wat7z);
  in.close();
  std::vector<TPelorCompression::Item> all = archive->Items();
  for (auto &item : all)
    if (item.Name == QLatin1String("Contents.xml") && edit) {
      xml::Document doc;
      ASSERT_TRUE(doc.loadFromData(item.Data));
      edit(doc.root());
      item.Data = doc.saveToData(true);
    }
  // Runs after edit, so it sees the changed Contents.xml and may drop, change or add items. Either
  // callback may be empty.
  if (items)
    items(all);
  auto out = TPelorCompression::CreateArchive(wat7z);
  for (const auto &item : all)
    out->AddStream(item.Name, item.Data);
  out->Compress(5);
  // Written over the same file, so a test that needs the undamaged document again has to keep its
  // bytes beforehand.
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(out->CompressedStream());
}

// Does nothing when there is no child of that name, but node itself must not be null.
void removeChild(xml::Element *node, QStringView name)
{
  if (xml::Element *c = node->findChild(name))
    node->removeChild(c);
}

// The usual CRC-32, bit by bit, as the 7z headers need it. 0u - (crc & 1u) is all ones when the
// lowest bit is set and zero otherwise, so the polynomial is applied without a branch.
quint32 crc32Of(const QByteArray &bytes)
{
  quint32 crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    crc ^= quint8(c);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Lowest byte first: 0x0104 in two bytes becomes 04 01. At most 8 bytes, as a shift by 64 or more
// is undefined.
void putLittle(QByteArray &out, quint64 value, int bytes)
{
  for (int i = 0; i < bytes; ++i)
    out.append(char((value >> (8 * i)) & 0xFF));
}

// The variable-length number of a 7z header, always in its nine-byte form, which every reader takes.
void putNumber(QByteArray &out, quint64 value)
{
  // 1 becomes FF 01 00 00 00 00 00 00 00. The fixed length keeps the header simple to build, at
  // the cost of some bytes.
  out.append(char(0xFF));
  putLittle(out, value, 8);
}

// A 7z archive of one stored (uncompressed) item whose header declares `declared` bytes while only
// `data` follows: what a hostile document says about an item before anything is unpacked.
QByteArray storedItemDeclaring(const QString &name, const QByteArray &data, quint64 declared)
{
  // Built before the start of the archive, although it is placed last, because the start holds
  // this header's size and checksum.
  QByteArray header;
  header += char(0x01); // header
  header += char(0x04); // main streams
  header += char(0x06); // pack info: at 0, one stream of data's size
  putNumber(header, 0);
  putNumber(header, 1);
  header += char(0x09);
  putNumber(header, quint64(data.size()));
  header += char(0x00);
  header += char(0x07); // unpack info: one folder of one copy coder
  header += char(0x0B);
  putNumber(header, 1);
  header += char(0x00);
  putNumber(header, 1);
  header += char(0x01); // coder: an ID of one byte, a simple coder
  header += char(0x00); // copy
  header += char(0x0C);
  // The only place where the declared size goes in. The packed size above is the true one, so the
  // archive is consistent except for what it promises to unpack to.
  putNumber(header, declared);
  header += char(0x00);
  header += char(0x08); // sub-streams: one per folder, sized as the folder
  header += char(0x00);
  header += char(0x00); // end of the streams
  header += char(0x05); // files: one, with its name
  putNumber(header, 1);
  header += char(0x11);
  // The leading zero says that the names follow right here. They are UTF-16, low byte first, with
  // a closing zero, and the size counts all of it: "Contents.xml" takes 1 + 2 * 13 = 27 bytes.
  QByteArray names(1, '\0');
  for (QChar c : name + QChar(u'\0'))
    putLittle(names, c.unicode(), 2);
  putNumber(header, quint64(names.size()));
  header += names;
  header += char(0x00);
  header += char(0x00);

  QByteArray start;
  // The header's position is counted from the end of the 32 bytes at the front (8 + 4 + 20). Only
  // the data lies between, so the position equals the data's size.
  putLittle(start, quint64(data.size()), 8);
  putLittle(start, quint64(header.size()), 8);
  putLittle(start, crc32Of(header), 4);
  // The length is given because the signature contains a zero byte, at which a plain C string
  // would end.
  QByteArray archive("7z\xBC\xAF\x27\x1C\x00\x04", 8);
  putLittle(archive, crc32Of(start), 4);
  return archive + start + data + header;
}
} // namespace

class KartoloDocumentTest : public KartoloWorld
{
protected:
  // Makes the section and saves it under that name in the test's folder. EXPECT is used because
  // ASSERT cannot leave a function that returns a value; after a failed save the test goes on with
  // the path.
  QString saved(const QString &name = QStringLiteral("doc.kartolo"))
  {
    makeSection();
    const QString file = path(name);
    QString error;
    EXPECT_TRUE(SaveKartoloDocument(file, saveParts(), &error)) << error.toStdString();
    return file;
  }
};

TEST_F(KartoloDocumentTest, CompressionLevelFallsWithTheDrawingsSize)
{
  const qint64 MiB = 1048576, KiB = 1024;
  // The first two steps are pinned to the KiB: 7 MiB + 1023 KiB still gives 9, and 8 MiB gives 8.
  // The steps are not evenly 8 MiB wide, since 23 MiB already gives 6, and 53 and 60 MiB share
  // level 2. A negative size counts as the smallest.
  const struct {
    qint64 size;
    int level;
  } cases[] = {{0, 9},        {7 * MiB + 1023 * KiB, 9},
               {8 * MiB, 8},  {15 * MiB + 1023 * KiB, 8},
               {16 * MiB, 7}, {23 * MiB, 6},
               {31 * MiB, 5}, {38 * MiB, 4},
               {46 * MiB, 3}, {53 * MiB, 2},
               {60 * MiB, 2}, {61 * MiB, 1},
               {70 * MiB, 1}, {-5, 9}};
  for (const auto &c : cases)
    EXPECT_EQ(KartoloCompressionLevel(c.size), c.level) << c.size;
}

TEST_F(KartoloDocumentTest, LevelsGiveTheDictionariesOfTheContainer)
{
  const QString file = saved();
  // 7zz lists the dictionary as a power of two: 26 means 64 MiB, and 20 below means 1 MiB. The
  // small test drawings get level 9.
  EXPECT_TRUE(run7zz({"l", "-slt", file}).contains(QLatin1String("LZMA:26"))) << "level 9";
  auto archive = TPelorCompression::CreateArchive(wat7z);
  archive->AddStream(QStringLiteral("Cross.vec"), QByteArray(1000, 'x'));
  // 70 MiB is only the size the level is chosen for; the stored item has 1000 bytes.
  archive->Compress(KartoloCompressionLevel(qint64(70) << 20));
  const QString small = write(QStringLiteral("level1.kartolo"), archive->CompressedStream());
  EXPECT_TRUE(run7zz({"l", "-slt", small}).contains(QLatin1String("LZMA:20"))) << "level 1";
}

TEST_F(KartoloDocumentTest, DocumentLayout)
{
  const QString file = saved();
  // run7zz adds "exit" only for a non-zero code, so its absence means that 7zz's own check of the
  // archive passed.
  EXPECT_FALSE(run7zz({"t", file}).contains(QLatin1String("exit"))) << run7zz({"t", file}).toStdString();
  const QStringList items = itemsOf(run7zz({"l", "-slt", file}));
  ASSERT_GE(items.size(), 3);
  // The first three items have a fixed order; whatever follows must lie under Data.
  EXPECT_EQ(items.mid(0, 3), (QStringList{"Contents.xml", "Cross.vec", "CrossLine.vec"}));
  for (const QString &item : items.mid(3))
    EXPECT_TRUE(item.startsWith(QLatin1String("Data"))) << item.toStdString();

  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  auto archive = TPelorCompression::CreateDecompression(in.readAll(), wat7z);
  const QByteArray contents = *archive->GetStream(QStringLiteral("Contents.xml"));
  EXPECT_TRUE(contents.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << contents.left(60).data();
  xml::Document doc;
  ASSERT_TRUE(doc.loadFromData(contents));
  EXPECT_EQ(doc.root()->name(), "Cross-Section_File");
  QStringList children;
  for (const xml::Element *c : doc.root()->allChildren())
    children << c->name();
  // The whole list is compared, because looking the children up by name would not notice a changed
  // order or an extra element.
  EXPECT_EQ(children, (QStringList{"Version", "Cross-Section", "Cross-Line_Frame", "Cross_Frame"}));
  EXPECT_EQ(doc.root()->findChild(u"Version")->text(), "4.0");
  const xml::Element *page = doc.root()->findChild(u"Cross_Frame");
  EXPECT_EQ(page->findChild(u"FileName")->text(), "Cross.vec");
  const xml::Element *settings = page->findChild(u"Settings");
  ASSERT_NE(settings, nullptr);
  for (const char16_t *name : {u"SafeErase", u"UseColors", u"HatchScale"})
    EXPECT_NE(settings->findChild(name), nullptr);
  const xml::Element *planPage = doc.root()->findChild(u"Cross-Line_Frame");
  EXPECT_EQ(planPage->findChild(u"Units")->attribute(u"ID"), "1");
  EXPECT_EQ(planPage->findChild(u"Units")->attribute(u"Name"), "Meters");
}

TEST_F(KartoloDocumentTest, SavedDocumentOpensAsItWasSaved)
{
  const QString file = saved();
  section->SetSafeErase(false);
  // Both away from their defaults when saved and changed again after: what the document gives back
  // is then what it holds, not what the page or the defaults had.
  const bool savedColors = !CrossFrameDefaults.UseColors;
  ASSERT_TRUE(section->SetUseColors(savedColors));
  ASSERT_TRUE(section->SetHatchScale(0.75));
  // Taken before saving, to compare with the drawings after loading. The section's must not be
  // empty, or two empty drawings would count as equal.
  const auto planBefore = DrawingInventory(planDwg), sectionBefore = DrawingInventory(sectionDwg);
  ASSERT_FALSE(sectionBefore.empty());
  QString error;
  ASSERT_TRUE(SaveKartoloDocument(file, saveParts(), &error));
  ASSERT_TRUE(section->SetUseColors(!savedColors));
  ASSERT_TRUE(section->SetHatchScale(0.5));

  // 0 means that the document was read without any warning; tests that accept warnings check for 0
  // or more instead.
  EXPECT_EQ(load(file), 0);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->CrossStyle, 1);
  ASSERT_EQ(loaded->Holes.size(), 3u);
  QStringList names;
  for (const TCrossHoleEntry &e : loaded->Holes)
    names << e.Hole->Name;
  EXPECT_EQ(names, (QStringList{"A", "B", "C"}));
  EXPECT_EQ(PlanHoles.Count(), 3);
  EXPECT_EQ(DrawingInventory(planDwg), planBefore);
  EXPECT_EQ(DrawingInventory(sectionDwg), sectionBefore);
  EXPECT_FALSE(section->SafeErase());
  EXPECT_EQ(section->UseColors(), savedColors);
  EXPECT_DOUBLE_EQ(section->HatchScale(), 0.75);
  EXPECT_EQ(plan->Entities.BrokenLineHolesCount(), 3);
}

TEST_F(KartoloDocumentTest, ChosenNameTakesTheDocumentExtension)
{
  // Only the last extension is replaced or added: the dot in the folder name "b.c" is left alone,
  // and an extension in capitals becomes lower case.
  EXPECT_EQ(KartoloFileName(QStringLiteral("/a/b/plan.xml")), "/a/b/plan.kartolo");
  EXPECT_EQ(KartoloFileName(QStringLiteral("/a/b/plan")), "/a/b/plan.kartolo");
  EXPECT_EQ(KartoloFileName(QStringLiteral("/a/b.c/plan.KARTOLO")), "/a/b.c/plan.kartolo");
}

TEST_F(KartoloDocumentTest, VersionDecidesWhetherTheDocumentIsRead)
{
  const QString file = saved();
  const QByteArray original = read(file);
  // 4.4 and 3.9 are both read, though documents are saved as 4.0, while 4.6 is refused as newer. A
  // version that is missing or is no number counts as older.
  const struct {
    const char *version; // nullptr: no "Version"
    int code;
  } cases[] = {{"4.4", 0},
               {"3.9", 0},
               {"4.6", KartoloNewerVersion},
               {nullptr, KartoloOlderVersion},
               {"x", KartoloOlderVersion}};
  for (const auto &c : cases) {
    // Each case starts from the saved bytes again. Without this, the case after the one that
    // removes "Version" would find no element to set its text on.
    write(QStringLiteral("doc.kartolo"), original);
    rewrite(file, [&](xml::Element *root) {
      if (c.version)
        root->findChild(u"Version")->setText(QString::fromLatin1(c.version));
      else
        removeChild(root, u"Version");
    });
    EXPECT_EQ(load(file), c.code) << (c.version ? c.version : "none");
  }
}

TEST_F(KartoloDocumentTest, MissingPartsAndWarnings)
{
  const QString file = saved();
  const QByteArray original = read(file);
  // Each case takes out or spoils one thing and names the code expected from load. The warnings
  // share one number: an unknown style sets a bit in the second byte, and a section page lacking
  // both settings and entities sets two bits in the top byte, 3 << 24.
  const struct {
    const char *what;
    std::function<void(xml::Element *)> edit;
    int code;
  } cases[] = {
      {"no section", [](xml::Element *r) { removeChild(r, u"Cross-Section"); }, KartoloNoSection},
      {"no plan", [](xml::Element *r) { removeChild(r, u"Cross-Line_Frame"); }, KartoloNoPlan},
      {"no section page", [](xml::Element *r) { removeChild(r, u"Cross_Frame"); }, KartoloNoSectionPage},
      {"no plan entities",
       [](xml::Element *r) { removeChild(r->findChild(u"Cross-Line_Frame"), u"Entities"); }, -201},
      {"page without settings and entities",
       [](xml::Element *r) {
         xml::Element *page = r->findChild(u"Cross_Frame");
         removeChild(page, u"Settings");
         removeChild(page, u"Entities");
       },
       3 << 24},
      {"unknown style",
       [](xml::Element *r) {
         r->findChild(u"Cross-Section")->setAttribute(QStringLiteral("Style"), QStringLiteral("Sideways"));
       },
       1 << 8},
  };
  for (const auto &c : cases) {
    write(QStringLiteral("doc.kartolo"), original);
    rewrite(file, c.edit);
    EXPECT_EQ(load(file), c.code) << c.what;
    // Shows the order of reading: when the section page is found missing, the plan's holes are
    // already in place.
    if (c.code == KartoloNoSectionPage)
      EXPECT_EQ(PlanHoles.Count(), 3) << "the section and the plan were read first";
  }
  // The code is printed as two hexadecimal halves, high one first: 1 << 8 is $0000 $0100 and 1 <<
  // 24 is $0100 $0000. The bit for the redrawn plan is $0001 $0000 and adds a line of its own.
  EXPECT_EQ(KartoloWarningText(1 << 8), "File Warning: $0000 $0100\n");
  EXPECT_EQ(KartoloWarningText(1 << 24), "File Warning: $0100 $0000\n");
  EXPECT_EQ(KartoloWarningText(KartoloPlanRecreatedBit), "File Warning: $0001 $0000\nCross-Line Recreated\n");
}

TEST_F(KartoloDocumentTest, PlanDrawingLeftOutIsDrawnAgainWithAWarning)
{
  const QString file = saved();
  // Only the drawing's item is dropped; with no edit given, Contents.xml stays as it was saved.
  rewrite(file, nullptr, [](std::vector<TPelorCompression::Item> &items) {
    std::erase_if(items,
                  [](const TPelorCompression::Item &i) { return i.Name == QLatin1String("CrossLine.vec"); });
  });
  const int code = load(file);
  // Exactly this bit, so drawing the plan again must not bring other warnings with it.
  EXPECT_EQ(code, KartoloPlanRecreatedBit);
  EXPECT_TRUE(KartoloWarningText(code).contains(QLatin1String("Cross-Line Recreated")));
  EXPECT_EQ(plan->Entities.Holes.size(), 3u);
}

TEST_F(KartoloDocumentTest, DamagedDocumentsAreRefused)
{
  const QString file = saved();
  const QByteArray original = read(file);
  // A sound archive of the wrong kind, which must be refused like a damaged one.
  auto zip = TPelorCompression::CreateArchive(watZip);
  zip->AddStream(QStringLiteral("Contents.xml"), "<Cross-Section_File/>");
  zip->Compress(5);
  QByteArray random(4096, '\0');
  // The fixed seed gives the same bytes on every run.
  QRandomGenerator generator(78);
  for (char &c : random)
    c = char(generator.bounded(256));
  // The lambdas run later, in the loop, each on a fresh copy of the saved document. A section
  // drawing that is missing or damaged ends the load with -301, whereas a missing plan drawing is
  // only a warning.
  const struct {
    const char *what;
    std::function<void()> damage;
    int code;
  } cases[] = {
      {"missing", [&] { QFile::remove(file); }, KartoloNoFile},
      {"truncated", [&] { write(QStringLiteral("doc.kartolo"), original.left(original.size() / 2)); },
       KartoloBadArchive},
      {"random bytes", [&] { write(QStringLiteral("doc.kartolo"), random); }, KartoloBadArchive},
      {"a zip", [&] { write(QStringLiteral("doc.kartolo"), zip->CompressedStream()); }, KartoloBadArchive},
      {"no contents",
       [&] {
         rewrite(file, nullptr, [](std::vector<TPelorCompression::Item> &items) {
           std::erase_if(items, [](const auto &i) { return i.Name == QLatin1String("Contents.xml"); });
         });
       },
       KartoloNoContents},
      {"contents not XML",
       [&] {
         rewrite(file, nullptr, [](std::vector<TPelorCompression::Item> &items) {
           for (auto &i : items)
             if (i.Name == QLatin1String("Contents.xml"))
               i.Data = "this is <not xml";
         });
       },
       KartoloBadContents},
      {"section drawing missing",
       [&] {
         rewrite(file, nullptr, [](std::vector<TPelorCompression::Item> &items) {
           std::erase_if(items, [](const auto &i) { return i.Name == QLatin1String("Cross.vec"); });
         });
       },
       -301},
      {"an item declared 10 GB",
       [&] {
         write(
             QStringLiteral("doc.kartolo"),
             storedItemDeclaring(QStringLiteral("Contents.xml"), "<Cross-Section_File/>", quint64(10) << 30));
       },
       KartoloBadArchive},
      {"section drawing damaged",
       [&] {
         rewrite(file, nullptr, [](std::vector<TPelorCompression::Item> &items) {
           for (auto &i : items)
             if (i.Name == QLatin1String("Cross.vec"))
               i.Data = i.Data.left(i.Data.size() / 3);
         });
       },
       -301},
  };
  for (const auto &c : cases) {
    write(QStringLiteral("doc.kartolo"), original);
    c.damage();
    // Read after the damage, since it is the damaged file that load must leave untouched.
    const QByteArray before = read(file);
    EXPECT_EQ(load(file), c.code) << c.what;
    EXPECT_EQ(read(file), before) << c.what << ": the file is left as it was";
  }
}

TEST_F(KartoloDocumentTest, DeclaredSizeBeyondTheCapIsRefusedBeforeUnpacking)
{
  // The same archive declaring its true size opens, so the refusal is the cap's and not a bad header.
  const QByteArray contents("<Cross-Section_File/>");
  std::unique_ptr<TPelorCompression> honest;
  // CreateDecompression reports a bad archive by throwing. Caught here, that becomes a failure
  // with its message.
  try {
    honest = TPelorCompression::CreateDecompression(
        storedItemDeclaring(QStringLiteral("Contents.xml"), contents, quint64(contents.size())), wat7z);
  } catch (const std::exception &e) {
    FAIL() << e.what();
  }
  // Checked first because the next line dereferences the result.
  ASSERT_NE(honest->GetStream(QStringLiteral("Contents.xml")), nullptr);
  EXPECT_EQ(*honest->GetStream(QStringLiteral("Contents.xml")), contents);

  QString message;
  try {
    // 10 << 30 is 10 GiB, over the limit of 1 GiB. If nothing is thrown, message stays empty and
    // the check below fails.
    TPelorCompression::CreateDecompression(
        storedItemDeclaring(QStringLiteral("Contents.xml"), contents, quint64(10) << 30), wat7z);
  } catch (const std::exception &e) {
    message = QString::fromUtf8(e.what());
  }
  EXPECT_TRUE(message.contains(QLatin1String("beyond the limit of 1 GiB"))) << message.toStdString();
}

TEST_F(KartoloDocumentTest, CurveItemCutShortGivesAWarning)
{
  makeSection();
  // The curves keep a pointer to this description, so it has to live through the saving below.
  TCPTCross_DataInfo info(1, QStringLiteral("qc"), QStringLiteral("qc"), nullptr);
  for (const auto &hole : PlanHoles.Holes) {
    hole->Parameters = std::make_unique<TCPTCross_ParametersFile>(hole.get());
    TCPTCross_Data *curve = hole->Parameters->Add(&info);
    curve->Data.assign(50, 1.5);
  }
  const QString file = path(QStringLiteral("doc.kartolo"));
  ASSERT_TRUE(SaveKartoloDocument(file, saveParts()));
  // The undamaged document must load without a warning first, so that the warning further down can
  // come only from the shortened item.
  ASSERT_EQ(load(file), 0);
  // Cuts the last 8 bytes off hole A's curve item; the other items are packed again unchanged.
  rewrite(file, nullptr, [](std::vector<TPelorCompression::Item> &items) {
    for (auto &i : items)
      if (i.Name == QLatin1String("Data\\A.data"))
        i.Data.chop(8);
  });
  const int code = load(file);
  // Section warnings sit in the second byte of the code. The text shows $0800, so the flag itself
  // is 8.
  EXPECT_EQ(code, CrossWarnCurveStreamDamaged << 8);
  EXPECT_EQ(KartoloWarningText(code), "File Warning: $0000 $0800\n");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Holes.size(), 3u) << "the section is read in spite of the curve";
}

TEST_F(KartoloDocumentTest, LargePlanDrawingIsLeftOutAndDrawnAgain)
{
  makeSection();
  // Text that does not pack, so that the plan drawing is large as the engine saves it.
  QRandomGenerator random(7);
  // 120 texts of 60000 characters, drawn from the 75 characters from '0' to 'z', make 7.2 million
  // in all. The fixed seed keeps the drawing the same on every run.
  for (int i = 0; i < 120; ++i) {
    QString filler(60000, QChar(u'x'));
    for (QChar &c : filler)
      c = QChar(u'0' + char16_t(random.bounded(75)));
    CadAddText(planDwg, filler, 0, 0, 0);
  }
  QStringList messages;
  plan->Entities.OnMessage = [&](const QString &m) { messages << m; };
  const QString file = path(QStringLiteral("doc.kartolo"));
  ASSERT_TRUE(SaveKartoloDocument(file, saveParts()));
  // Leaving the plan out does not fail the save; the user is told once, through OnMessage.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QLatin1String("is not stored in the document")))
      << messages[0].toStdString();
  EXPECT_FALSE(
      itemsOf(run7zz({QStringLiteral("l"), QStringLiteral("-slt"), file})).contains("CrossLine.vec"));

  // Loading gives the same code as when the item was taken out by hand: only the redrawn plan is
  // reported.
  const int code = load(file);
  EXPECT_EQ(code, KartoloPlanRecreatedBit);
  EXPECT_EQ(KartoloWarningText(code), "File Warning: $0001 $0000\nCross-Line Recreated\n");
  EXPECT_EQ(plan->Entities.Holes.size(), 3u);
}

TEST_F(KartoloDocumentTest, ContentsWithoutDeclarationAreWindows1252)
{
  const QString file = saved();
  // An earlier document: the machine's code page, no declaration; the hole name holds an "é".
  rewrite(file, nullptr, [](std::vector<TPelorCompression::Item> &items) {
    for (auto &i : items)
      if (i.Name == QLatin1String("Contents.xml")) {
        // Drops everything up to and including "?>", so that no encoding is declared any more.
        QByteArray text = i.Data.mid(i.Data.indexOf("?>") + 2);
        // The byte E9 is "é" in Windows-1252, but followed by "<" it is not valid UTF-8, so
        // reading it as UTF-8 could not give the name. The name is replaced both as an element and
        // as an attribute.
        text.replace("<Name>A</Name>", "<Name>Caf\xE9</Name>");
        text.replace("Name=\"A\"", "Name=\"Caf\xE9\"");
        i.Data = text;
      }
  });
  // Warnings are accepted here; only the decoded name matters.
  EXPECT_GE(load(file), 0);
  bool found = false;
  for (const auto &hole : PlanHoles.Holes)
    found |= hole->Name == QStringLiteral("Caf\u00E9");
  EXPECT_TRUE(found);
}

TEST_F(KartoloDocumentTest, NamesOutsideTheCodePageSurviveSaving)
{
  makeSection();
  loaded.reset();
  // Holds letters that Windows-1252 lacks, so the name comes back only if the contents are written
  // as Unicode.
  PlanHoles.Holes.front()->Name = QStringLiteral("\u0141\u00F3d\u017A \u6771");
  const QString file = path(QStringLiteral("names.kartolo"));
  ASSERT_TRUE(SaveKartoloDocument(file, saveParts()));
  ASSERT_GE(load(file), 0);
  bool found = false;
  for (const auto &hole : PlanHoles.Holes)
    found |= hole->Name == QStringLiteral("\u0141\u00F3d\u017A \u6771");
  EXPECT_TRUE(found);
}

TEST_F(KartoloDocumentTest, FailedWriteKeepsTheOldDocumentAndSaysWhy)
{
  const QString file = saved();
  const QByteArray before = read(file);
  QString error;
  // The folder does not exist, so there is nowhere to write, and the reason must be handed back in
  // error.
  const QString blocked = path(QStringLiteral("no/such/folder/doc.kartolo"));
  EXPECT_FALSE(SaveKartoloDocument(blocked, saveParts(), &error));
  EXPECT_FALSE(error.isEmpty());
  // Takes the write permission from the folder, not from the document. That the save must then
  // fail means it needs to create something in the folder and does not simply overwrite the old
  // file.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  error.clear();
  // Starts as true, so that only a false returned by the save satisfies the check below.
  bool written = true;
  {
    // A privileged user ignores permission bits, so that ability is given up for just this block,
    // in which the save runs.
    const WithoutPermissionOverride asAnyUser;
    ASSERT_TRUE(asAnyUser.ok());
    written = SaveKartoloDocument(file, saveParts(), &error);
  }
  // Given back before the checks, so that the folder can be used and removed again whatever they
  // find.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(read(file), before);
}

TEST_F(KartoloDocumentTest, InflatedCountsReadWhatIsThere)
{
  const QString file = saved();
  // A std::function, because the lambda has to call itself by name. It raises every "Count" in the
  // whole tree, at any depth, to 100000.
  std::function<void(xml::Element *)> inflate = [&](xml::Element *e) {
    if (e->hasAttribute(u"Count"))
      e->setAttribute(QStringLiteral("Count"), QStringLiteral("100000"));
    for (xml::Element *c : e->allChildren())
      inflate(c);
  };
  rewrite(file, inflate);
  EXPECT_GE(load(file), 0);
  ASSERT_TRUE(loaded);
  // Three holes, not 100000: the elements that are present decide, and the count only announces
  // them.
  EXPECT_EQ(loaded->Holes.size(), 3u);
  EXPECT_EQ(PlanHoles.Count(), 3);
}

TEST_F(KartoloDocumentTest, AFileOfAnotherKindIsRefusedByItsFirstBytesWithoutBeingReadWhole)
{
  // A large sparse file: reading it whole would take its size in memory.
  const QString big = path(QStringLiteral("sparse.kartolo"));
  {
    // The block closes the file before it is loaded. resize makes it 400 MiB long without writing
    // that much data.
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(400) << 20));
  }
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(load(big), KartoloBadArchive);
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is the peak memory of the process, in KiB on Linux, and never falls. The difference
  // is therefore what load added to the peak: under 100 MiB, a quarter of the file's length.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 100 * 1024) << "kilobytes more at the peak";
}
