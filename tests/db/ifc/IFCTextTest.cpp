/*
 * Checks the text an IFC export is made of, from single strings, numbers and ids up to a generated
 * file and its way to disk. Value tests compare with literal tables, and the real-number test also
 * with a reference formatter. Tests that generate a file hold a FixedIfcSources, which fixes GUIDs
 * and clock so that whole lines can be compared; it must stay alive through each Generate call, as
 * its destructor resets both. The saving tests pass lines to SaveIFCLines or SaveIFCText, then
 * look at the bytes and the directory left behind.
 */
#include "IfcTestSupport.h"

#include <gtest/gtest.h>

#include <QSet>
#include <charconv>
#include <cmath>
#include <random>
#include <string>

TEST(IFCText, StringsQuoteEscapeAndEncodeOutsideAscii)
{
  const struct {
    QString text;
    const char *encoded;
  } cases[] = {
      {QString(), "$"},
      {QStringLiteral("O'Brien"), "'O''Brien'"},
      {QStringLiteral("a\\b"), "'a\\\\b'"},
      {QString::fromUtf8("Żwir"), "'\\X2\\017B\\X0\\wir'"},
      {QString::fromUtf8("Łódź"), "'\\X2\\014100F3\\X0\\d\\X2\\017A\\X0\\'"},
      {QStringLiteral("a\r\nb"), "'a\\X2\\000D000A\\X0\\b'"},
      {QString::fromUtf8("x😀🌍"), "'x\\X4\\0001F6000001F30D\\X0\\'"},
      {QString::fromUtf8("é😀"), "'\\X2\\00E9\\X0\\\\X4\\0001F600\\X0\\'"},
      {QString(QChar(0xD800)), "'\\X2\\FFFD\\X0\\'"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(EncodeIFCString(c.text), QLatin1String(c.encoded)) << c.encoded;
}

TEST(IFCText, RealsAreShortestWithAFullStop)
{
  // The full stop stays even before an exponent, hence 1.E-6. The exponent form starts below
  // 0.0001 and at 1E15, so the fifteen digits of 123456789012345 are still written plainly. NaN
  // has no numeric text and becomes $.
  const struct {
    double value;
    const char *text;
  } cases[] = {{0, "0."},
               {1, "1."},
               {0.5, "0.5"},
               {-3.25, "-3.25"},
               {1E-6, "1.E-6"},
               {2.5E20, "2.5E20"},
               {0.2, "0.2"},
               {1E-5, "1.E-5"},
               {0.0001, "0.0001"},
               {1E15, "1.E15"},
               {123456789012345., "123456789012345."},
               {1.0 / 3, "0.333333333333333"},
               {std::nan(""), "$"}};
  for (const auto &c : cases)
    EXPECT_EQ(IFCRealToStr(c.value), QLatin1String(c.text)) << c.text;
  // The number counts thousandths, and trailing zeros go, with the point if nothing follows it:
  // 6190 is 6.19, 6000 is 6.
  EXPECT_EQ(IFCVersionText(6190), "6.19");
  EXPECT_EQ(IFCVersionText(6000), "6");
  EXPECT_EQ(IFCVersionText(6200), "6.2");
}

// The real's text by its definition: the general form with 15 significant digits, a full stop
// always, the exponent as "E" and its plain number. Writing takes a faster road for most values;
// both must give this text for every value.
TEST(IFCText, RealsOfEveryMagnitudeMatchTheGeneralFormOfFifteenDigits)
{
  auto reference = [](double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr), mantissa = text, exponent;
    // to_chars pads the exponent and signs a positive one; stoi drops both. For 1E-6 the buffer
    // holds 1e-06, which splits into 1 and E-6 and, with the point added to the mantissa, gives
    // 1.E-6.
    if (const auto e = text.find('e'); e != std::string::npos) {
      mantissa = text.substr(0, e);
      exponent = "E" + std::to_string(std::stoi(text.substr(e + 1)));
    }
    if (mantissa.find('.') == std::string::npos)
      mantissa += '.';
    return QString::fromStdString(mantissa + exponent);
  };
  // The fixed seed repeats the same values on each run with a given standard library, so a
  // mismatch can be reproduced.
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30), decimals(0, 6);
  std::vector<double> written;
  for (int i = 0; i < 200000; ++i) {
    double value = mantissa(random) * std::pow(10.0, exponent(random));
    switch (i % 4) {
    case 1: // a coordinate of a few decimals
      value = std::round(value * std::pow(10.0, decimals(random))) / std::pow(10.0, decimals(random));
      break;
    case 2: // a single-precision body corner widened
      value = double(float(value));
      break;
    case 3: // a whole number, some with trailing zeros
      value = std::round(value);
      break;
    }
    // Rounding turns many small products into zero, some of them negative, so zeros are left out
    // here; plain 0 has its row in the table test.
    if (value == 0 || !std::isfinite(value))
      continue;
    ASSERT_EQ(IFCRealToStr(value), reference(value)) << value;
    written.push_back(value);
  }
  // Written again, recent values come from the kept texts and older ones past whatever took their
  // place since: the same text either way.
  for (auto value = written.rbegin(); value != written.rend(); ++value)
    ASSERT_EQ(IFCRealToStr(*value), reference(*value)) << *value;
  for (double value :
       {1e14, 1e15, 999999999999999., 1e-4, 1e-5, 0.000123, 123456789012345.6, 5e-324, 1.7e308})
    EXPECT_EQ(IFCRealToStr(value), reference(value)) << value;
}

TEST(IFCText, GlobalIdsUseTheIfcAlphabet)
{
  // A GUID's 128 bits fill 22 digits of six bits, with only two bits left for the first: 2 + 21 *
  // 6 = 128. The first digit therefore ends at 3, while $ stands for 63 in the others.
  EXPECT_EQ(GUIDToIFCGlobalId(QUuid()), "0000000000000000000000");
  EXPECT_EQ(GUIDToIFCGlobalId(QUuid("{ffffffff-ffff-ffff-ffff-ffffffffffff}")), "3$$$$$$$$$$$$$$$$$$$$$");
  // The last six bits form the last digit; the first two bits the first.
  EXPECT_EQ(GUIDToIFCGlobalId(QUuid("{00000000-0000-0000-0000-00000000003f}")), "000000000000000000000$");
  EXPECT_EQ(GUIDToIFCGlobalId(QUuid("{80000000-0000-0000-0000-000000000000}")), "2000000000000000000000");
  const QRegularExpression pattern(QStringLiteral("^[0-3][0-9A-Za-z_$]{21}$"));
  QSet<QString> seen;
  for (int i = 0; i < 500; ++i) {
    const QString id = NewIFCGlobalId();
    EXPECT_TRUE(pattern.match(id).hasMatch()) << id.toStdString();
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 500);
}

TEST(IFCFileTest, FreshFileNumbersItsFixedEntities)
{
  FixedIfcSources sources;
  TIFCFile file(IFC_Version_4x3);
  file.Header.FileName = QStringLiteral("site A.ifc");
  QStringList lines;
  const int last = file.Generate(lines);
  EXPECT_EQ(lines.first(), "ISO-10303-21;");
  EXPECT_TRUE(lines.contains("FILE_SCHEMA (('IFC4X3_ADD2'));"));
  EXPECT_TRUE(lines.contains("FILE_DESCRIPTION (('ViewDefinition [ReferenceView]'), '2;1');"));
  EXPECT_TRUE(lines.contains("FILE_NAME('site A.ifc', '2026-03-01T12:30:00Z', ('Brevand'), ('Brevand'), "
                             "'Brevand IFC writer', 'Brevand', 'Brevand');"));
  // Row n - 1 belongs to entity #n. References use these numbers, so an entity added here shifts
  // those after it. Person, organization and application occur twice because the owner history #11
  // names an owning user and application (#3, #5) and a modifying pair (#8, #10).
  const char *expected[] = {
      "IFCPERSON",         "IFCORGANIZATION",          "IFCPERSONANDORGANIZATION",
      "IFCORGANIZATION",   "IFCAPPLICATION",           "IFCPERSON",
      "IFCORGANIZATION",   "IFCPERSONANDORGANIZATION", "IFCORGANIZATION",
      "IFCAPPLICATION",    "IFCOWNERHISTORY",          "IFCSIUNIT",
      "IFCUNITASSIGNMENT", "IFCCARTESIANPOINT",        "IFCDIRECTION",
      "IFCDIRECTION",      "IFCAXIS2PLACEMENT3D",      "IFCGEOMETRICREPRESENTATIONCONTEXT",
      "IFCPROJECT"};
  for (int n = 1; n <= 19; ++n)
    EXPECT_EQ(IfcKeyword(lines, n), QLatin1String(expected[n - 1])) << n;
  EXPECT_EQ(IfcEntity(lines, 12), "IFCSIUNIT(*, .LENGTHUNIT., $, .METRE.);");
  EXPECT_EQ(IfcEntity(lines, 13), "IFCUNITASSIGNMENT((#12));");
  EXPECT_EQ(IfcEntity(lines, 14), "IFCCARTESIANPOINT((0., 0., 0.));");
  EXPECT_EQ(IfcEntity(lines, 18),
            "IFCGEOMETRICREPRESENTATIONCONTEXT('Model view', 'Model', 3, 1.E-6, #17, $);");
  EXPECT_EQ(IfcEntity(lines, 5), "IFCAPPLICATION(#4, '6.2', 'Brevand', 'Brevand');");
  // UTC seconds of 2026-03-01 12:30:00.
  EXPECT_EQ(IfcEntity(lines, 11),
            "IFCOWNERHISTORY(#3, #5, .READONLY., .MODIFIED., 1772368200, #8, #10, 1772368200);");
  EXPECT_EQ(lines.last(), "END-ISO-10303-21;");
  EXPECT_EQ(last, 26); // the project, its site and their relation; no holes

  // The GUID source counts on with each call, so equal text shows that a second Generate puts no
  // freshly drawn ids in the file.
  QStringList again;
  file.Generate(again);
  EXPECT_EQ(again, lines) << "generating twice gives the same text";

  file.SetVersion(IFC_Version_2x3);
  QStringList old;
  file.Generate(old);
  ASSERT_EQ(old.size(), lines.size());
  for (int i = 0; i < lines.size(); ++i)
    if (old[i] != lines[i])
      EXPECT_EQ(old[i], "FILE_SCHEMA (('IFC2X3'));") << "only the schema identifier changes";
}

TEST(IFCFileTest, SavesAsciiWithCrLfThroughATemporaryFile)
{
  FixedIfcSources sources;
  TIFCFile file(IFC_Version_4);
  file.Project->Name = QString::fromUtf8("Łódź \"quoted\" 'x' \\ %1 \n😀");
  QStringList lines;
  file.Generate(lines);
  QTemporaryDir dir;
  const QString path = dir.filePath("out.ifc");
  QString error;
  ASSERT_TRUE(SaveIFCLines(lines, path, &error)) << error.toStdString();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  // Equal counts mean no bare line feed: the one in the project name must have been encoded, not
  // written.
  EXPECT_EQ(bytes.count("\r\n"), lines.size());
  EXPECT_EQ(bytes.count('\n'), lines.size());
  for (const char c : bytes)
    EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << int(c);
  EXPECT_TRUE(bytes.contains("%1")) << "a user's text is not a format";
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.ifc"});

  const QString blocked = dir.filePath("missing/out.ifc");
  EXPECT_FALSE(SaveIFCLines(lines, blocked, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(blocked));
}

// A write that stops part way, after whole chunks went to the temporary file, keeps the file that
// was there and leaves nothing beside it.
TEST(IFCFileTest, WriteStoppedPartWayKeepsTheOldFile)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("out.ifc");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  const auto writeAndStop = [](TIFCLines aLines) {
    for (int i = 0; i < 20000; ++i)
      aLines << QStringLiteral("#%1= IFCCARTESIANPOINT((0., 0., 0.));").arg(i + 1);
  };
  // Hidden files are listed too, so that a leftover temporary file with a leading dot would be
  // noticed.
  const auto unchanged = [&] {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.ifc"});
  };

  // Starts non-empty so that the check below proves the save cleared it.
  QString error = QStringLiteral("earlier");
  EXPECT_FALSE(SaveIFCText(
      path,
      [&](TIFCLines aLines) {
        writeAndStop(aLines);
        return false;
      },
      &error));
  EXPECT_TRUE(error.isEmpty()) << "a refusal of the writer is no system error";
  unchanged();

  // The writer's exception must reach the caller, with the temporary file removed on the way. The
  // lambda spells out bool because a body that only throws would deduce void.
  EXPECT_THROW(SaveIFCText(
                   path,
                   [&](TIFCLines aLines) -> bool {
                     writeAndStop(aLines);
                     throw std::runtime_error("model broken");
                   },
                   &error),
               std::runtime_error);
  unchanged();
}
