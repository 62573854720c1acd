// The hatch library "BrevandCommon" as the hatch list loads it, and the drawing of patterns.
#include "HatchList.h"
#include "HatchPattern.h"
#include "ResourceLibrary.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Built on the first call and kept for the rest of the process, so the tests below share one load
// of the library. The const reference keeps them from changing each other's patterns by accident.
const TCPTHatchList &library()
{
  static TCPTHatchList list(QStringLiteral("BrevandCommon.dll"));
  return list;
}

// Each comparison adds 0 or 1, so the sum is the number of pixels whose grey value lies between 0
// and 127.
int darkPixels(const QImage &image)
{
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      dark += qGray(image.pixel(x, y)) < 128;
  return dark;
}
} // namespace

TEST(HatchLibrary, LoadsAllPatternsSortedByNameWithSolidAmongThem)
{
  const TCPTHatchList &list = library();
  // The library's 128 patterns plus SOLID, which has ID 0. The count exported by the library
  // itself, checked at the end, leaves SOLID out.
  ASSERT_EQ(list.Count(), 129);
  // The comparison is strict, so two patterns with the same name would fail as well as two in the
  // wrong order. It is case-sensitive too: capitals sort before small letters.
  for (int i = 1; i < list.Count(); ++i)
    EXPECT_LT(QString::compare(list.Get(i - 1)->Name, list.Get(i)->Name, Qt::CaseSensitive), 0) << i;
  EXPECT_EQ(list.GetHatchByID(0)->Name, "SOLID");
  // IDs do not follow the name order: "Pre-drilling" has 70 and "GravelSIltyUSCS2" has 79, though
  // G sorts before P. The look-up therefore has to go by ID and not by position. The odd spellings
  // are the stored ones and must match to the letter.
  const struct {
    int id;
    const char *name;
  } names[] = {{1, "Boulders1"},    {44, "SILTMLUSCS1"},  {70, "Pre-drilling"}, {79, "GravelSIltyUSCS2"},
               {100, "HumusSand1"}, {101, "ChertBedded"}, {128, "Zig1"}};
  for (const auto &n : names) {
    ASSERT_NE(list.GetHatchByID(n.id), nullptr) << n.id;
    EXPECT_EQ(list.GetHatchByID(n.id)->Name, n.name);
    EXPECT_EQ(list.GetHatchByID(n.id)->DisplayName, n.name);
  }
  // The cast supplies the signature that the resolved symbol is called with; it has to agree with
  // the export, since the compiler cannot check it.
  auto dll =
      reinterpret_cast<int (*)()>(reslib::resolve(QStringLiteral("BrevandCommon.dll"), "DllHatchCount"));
  ASSERT_NE(dll, nullptr);
  EXPECT_EQ(dll(), 128);
}

TEST(HatchLibrary, TheTellingPatternsAreStoredAsWritten)
{
  const TCPTHatchList &list = library();
  // The lines are compared as text, so trailing zeros and the number of decimals count, not just
  // the values.
  EXPECT_EQ(list.GetHatchByID(89)->Definition,
            QStringList({"135.00000000,10.22857,1.77143,8.48528,8.48528,11.96021,-5.01036",
                         "45.00000000,1.77143,1.77143,8.48528,-8.48528,11.96021,-5.01036"}));
  EXPECT_EQ(list.GetHatchByID(65)->Definition, QStringList({"45.00000000,0,0,5.65685,-5.65685,11.31371,0",
                                                            "135.00000000,8,0,5.65685,5.65685,11.31371,0"}));
  // The angle is the arctangent of 1/2, and 10.73313 is half of 21.46625, rounded to five
  // decimals.
  EXPECT_EQ(list.GetHatchByID(71)->Definition,
            QStringList({"26.56505118,0,0,21.46625,-10.73313,26.83282,0"}));
  int longest = 0;
  for (int id = 1; id <= 128; ++id) {
    const TCPTHatch *h = list.GetHatchByID(id);
    ASSERT_GE(h->Definition.size(), 1) << id;
    ASSERT_LE(h->Definition.size(), 31) << id;
    for (const QString &line : h->Definition) {
      THatchLine parsed;
      EXPECT_TRUE(ParseHatchLine(line, parsed)) << id << " " << line.toStdString();
      // Takes the text before the first comma and then what follows its point: "135.00000000"
      // gives "00000000", size 8. An angle without a point gives an empty text and fails.
      EXPECT_EQ(line.section(QLatin1Char(','), 0, 0).section(QLatin1Char('.'), 1).size(), 8) << id; // angle
    }
    // While no winner is known, longest is 0 and pattern 1 serves as the measure. The strict
    // comparison keeps the first of several equally long patterns.
    if (h->Definition.size() > list.GetHatchByID(longest ? longest : 1)->Definition.size())
      longest = id;
  }
  EXPECT_EQ(longest, 76);
  EXPECT_EQ(list.GetHatchByID(76)->Definition.size(), 31);
  EXPECT_EQ(list.GetHatchByID(44)->Definition.size(), 1);
}

TEST(HatchLibrary, PreviewsAreTheDrawnPatterns)
{
  const TCPTHatchList &list = library();
  for (int id = 1; id <= 128; ++id) {
    const QImage *bitmap = list.GetBitmap(id);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->size(), QSize(240, 120)) << id;
    // The library's preview is what the layer drawing makes of the definition.
    const QImage drawn = RenderHatchPreview(list.GetHatchByID(id)->Definition);
    EXPECT_EQ(darkPixels(*bitmap), darkPixels(drawn)) << id;
    // Without this, two blank pictures would pass the comparison above with 0 dark pixels each.
    EXPECT_GT(darkPixels(drawn), 100) << id;
  }
  // The form with a size returns an image by value, so an unknown ID shows as a null image; the
  // form without one returns a pointer and answers nullptr.
  EXPECT_EQ(list.GetBitmap(89, 48, 24).size(), QSize(48, 24));
  EXPECT_TRUE(list.GetBitmap(999, 48, 24).isNull());
  EXPECT_EQ(list.GetBitmap(999), nullptr);
}

TEST(HatchLibrary, AMissingLibraryLeavesTheListEmpty)
{
  // A list of its own, because the shared one has already loaded its library. Not even SOLID is
  // present when loading fails.
  TCPTHatchList list(QStringLiteral("NoSuchHatches.dll"));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.GetHatchByID(0), nullptr);
}

TEST(HatchLibrary, WritesAPatternFile)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("hatches.pat");
  // The constructor itself writes the file, so it can be read straight afterwards.
  TCPTHatchList list(QStringLiteral("BrevandCommon.dll"), path, true);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.startsWith("*Bentonite,VOSPEL\r\n")); // first by name; SOLID is not written
  EXPECT_TRUE(text.contains("*Net145,VOSPEL\r\n45.00000000,0,0,5.65685,-5.65685,11.31371,0\r\n"));
  EXPECT_FALSE(text.contains("SOLID"));
}

TEST(HatchDefinitions, HeadersNamesAndLinesAreReadAsTheListReadsThem)
{
  // Each bar stands for a line end and is replaced in the loop. The first line comes before any
  // header and so goes to ID 0. A semicolon line that is no ID header is skipped without ending
  // the pattern, so "  1,2,3  " still belongs to ID 7.
  const QString text = QStringLiteral("0,0,0,0,1,1,0|"
                                      ";ID7|*Sand1,|0,0,0,0,4,0.6,-3.4|"
                                      ";a comment|  1,2,3  |"
                                      ";ID9|*ChertBedded|not numbers|"
                                      ";ID7|*\"Two words\",x|");
  // Files come with any of the three line ends, and an empty line between two ends is no line.
  for (const QString &end : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"),
                             QStringLiteral("\n\r"), QStringLiteral("\r\r\n")}) {
    // Line ends are invisible in a failure message, so they are shown in hex: "\r\n" appears as
    // 0d0a.
    SCOPED_TRACE(end.toLatin1().toHex().toStdString());
    TCPTHatchList list;
    // QString::replace works in place, so each round changes a copy and the bars stay in the
    // original.
    list.ReadDefinitions(QString(text).replace(u'|', end));
    ASSERT_NE(list.GetHatchByID(7), nullptr);
    EXPECT_EQ(list.GetHatchByID(0)->Definition, QStringList({"0,0,0,0,1,1,0"}));
    EXPECT_EQ(list.GetHatchByID(7)->Name, "Two words"); // a later header reopens the pattern
    // The second header for ID 7 changes the name but keeps the lines read before. Lines are
    // stored untrimmed, and "not numbers" below shows that they are not parsed at this stage.
    EXPECT_EQ(list.GetHatchByID(7)->Definition, QStringList({"0,0,0,0,4,0.6,-3.4", "  1,2,3  "}));
    EXPECT_EQ(list.GetHatchByID(9)->Name, "ChertBedded");
    EXPECT_EQ(list.GetHatchByID(9)->Definition, QStringList({"not numbers"}));
    // Appending under an ID already in use returns the existing pattern with its old name.
    EXPECT_EQ(list.AppendHatch(9, "Other", "Other")->Name, "ChertBedded");
  }
}

#include "SharedTypes.h"
#include "SoilPictures.h"
#include "UserInteraction.h"

TEST(SoilPictures, PicturesAreDrawnFromThePatternsAndFoundByOldAndCurrentNames)
{
  QTemporaryDir dir;
  const QString folder = dir.filePath("Images");
  ASSERT_TRUE(CreateSoilPictures(folder, library()));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 128);
  EXPECT_EQ(QImage(QDir(folder).filePath("Clay3.bmp")).size(), QSize(240, 120));

  // Collects the messages LoadSoilPicture shows, so that the test can count and read them.
  ui::ScriptedInteraction interaction;
  ui::ScopedInteraction scoped{&interaction};
  // LoadSoilPicture works with the process-wide image folder and hatch list. The old values are
  // kept here for the last two lines to put back.
  const QString savedFolder = sharedpaths::ImagesFolder();
  sharedpaths::ImagesFolder() = folder;
  TCPTHatchList *savedList = CPTHatchList;
  // The global pointer is not const, hence the cast. The list behind library() was not declared
  // const either.
  CPTHatchList = const_cast<TCPTHatchList *>(&library());

  QString name = QStringLiteral("PEAT.BMP"); // an old name, in capitals
  // The name is passed in and out: it comes back as the name of the picture file settled on.
  EXPECT_FALSE(LoadSoilPicture("M", "S", name).isNull());
  EXPECT_EQ(name, "Peat5.bmp");
  name = QStringLiteral("sandpg.bmp");
  LoadSoilPicture("M", "S", name);
  EXPECT_EQ(name, "sandpg.bmp");
  name = QStringLiteral("Nothing.bmp");
  LoadSoilPicture("M", "S", name);
  // A name that matches nothing falls back to Cross1.bmp, without a message as long as that file
  // exists.
  EXPECT_EQ(name, "Cross1.bmp");
  EXPECT_TRUE(interaction.shown.empty());

  // With the fallback gone too, the user is told, and the message gives the name first asked for,
  // not Cross1.bmp.
  QFile::remove(QDir(folder).filePath("Cross1.bmp"));
  name = QStringLiteral("Nothing.bmp");
  LoadSoilPicture("Robertson 1986", "Clay", name);
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, "Classification: Robertson 1986, soil name: Clay, image name: " +
                                           QDir(folder).filePath("Nothing.bmp"));
  // Without the hatch library nothing is said.
  CPTHatchList = nullptr;
  LoadSoilPicture("Robertson 1986", "Clay", name);
  EXPECT_EQ(interaction.shown.size(), 1u);

  CPTHatchList = savedList;
  sharedpaths::ImagesFolder() = savedFolder;
}
