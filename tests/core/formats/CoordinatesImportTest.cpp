/*
 * Checks that coordinates from a workbook reach the header lines of test files. SetUp loads the
 * workbook into a text table on the fixture; one test then runs the whole import over files on
 * disk, and another feeds single header lines to the line updater. Messages go to a scripted user,
 * so no question waits for a person.
 */
#include "CoordinatesImport.h"

#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "TestData.h"

namespace
{
const QString workbook = testData(u"/coordinates/coordinates.xls");

QByteArray readAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CoordinatesImport : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(LoadCoordinatesWorkbook(workbook, table, &message)) << message.toStdString();
  }
  QString write(const QString &name, const QByteArray &bytes)
  {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  QString copyOf(const QString &name) const { return dir.filePath(QStringLiteral("New/") + name); }

  TCoordinatesTable table;
  QString message;
  QTemporaryDir dir;
  ui::ScriptedInteraction user;
  // Declared after user, so it is destroyed first and the pointer it holds does not outlive its
  // target.
  ui::ScopedInteraction scope{&user};
};
} // namespace

TEST_F(CoordinatesImport, ReadsTheWorkbookAsText)
{
  EXPECT_EQ(table.ColumnNames, (QStringList{"A", "B", "C", "D"}));
  ASSERT_EQ(table.Rows.size(), 3u);
  EXPECT_EQ(table.Cell(0, 1), QStringLiteral("cpt-1"));
  EXPECT_EQ(table.Cell(0, 2), QStringLiteral("5432.106"));
  // Rows count from 0 but columns from 1, because 0 is the "Ignore" entry. Row 1, column 4 is the
  // empty Z cell of the second test.
  EXPECT_EQ(table.Cell(1, 4), QString());
  EXPECT_EQ(CoordinateColumnItems(table),
            (QStringList{"Ignore", "Column A", "Column B", "Column C", "Column D"}));

  // A damaged workbook names the file and leaves an empty table.
  TCoordinatesTable damaged;
  const QString bad = write(QStringLiteral("bad.xls"), readAll(workbook).left(700));
  EXPECT_FALSE(LoadCoordinatesWorkbook(bad, damaged, &message));
  EXPECT_TRUE(message.contains(bad));
  EXPECT_TRUE(damaged.Rows.empty());
}

TEST_F(CoordinatesImport, WritesCopiesThatDifferOnlyInTheChangedItems)
{
  // HX occurs in two header lines and again after #, where it is data: both header values must
  // change and the last must not. HG=0 is cleared, while HG=0.5 stays.
  const QByteArray source =
      "$\r\nHK=CPT-1,HX=1.0,HY=2.0,HZ=3.0,HG=0\r\nHD=x, HG=0.5,HX=9\r\n#\r\nHX=7,1,2\r\n";
  // The key is a known one but comes after the coordinates, too late for them, so the file fails
  // and gets no copy.
  const QByteArray noKey = "HX=1.0,HY=2.0\r\nHK=CPT-1\r\n#\r\n";
  const QByteArray unknown = "HK=CPT-9,HX=1.0\r\n#\r\n";
  const QString good = write(QStringLiteral("a.cpt"), source);
  const QString bad1 = write(QStringLiteral("b.cpt"), noKey);
  const QString bad2 = write(QStringLiteral("c.cpt"), unknown);
  std::vector<TCoordinatesFileRow> rows{
      {good}, {bad1}, {bad2}, {dir.filePath(QStringLiteral("missing.cpt"))}};
  TCoordinatesColumns columns;
  columns.WaterLevelRemove = true;
  RunCoordinatesImport(rows, table, columns);

  EXPECT_EQ(rows[0].Result, QStringLiteral("OK"));
  EXPECT_EQ(rows[0].TestNumber, QStringLiteral("CPT-1"));
  // Coordinates are written with two decimals, 5432.106 as 5432.11, while the separators, the
  // space before HG and the line ends stay as they were.
  EXPECT_EQ(readAll(copyOf(QStringLiteral("a.cpt"))),
            QByteArray("$\r\nHK=CPT-1,HX=5432.11,HY=6789.00,HZ=12.35,HG=\r\nHD=x, "
                       "HG=0.5,HX=5432.11\r\n#\r\nHX=7,1,2\r\n"));
  EXPECT_EQ(readAll(good), source);
  for (size_t i : {1u, 2u, 3u}) {
    EXPECT_EQ(rows[i].Result, QStringLiteral("FAILED")) << i;
  }
  EXPECT_EQ(rows[2].TestNumber, QStringLiteral("CPT-9"));
  EXPECT_FALSE(QFile::exists(copyOf(QStringLiteral("b.cpt"))));
  EXPECT_FALSE(QFile::exists(copyOf(QStringLiteral("c.cpt"))));
  EXPECT_EQ(readAll(bad1), noKey);
  EXPECT_FALSE(rows[3].Error.isEmpty());
  ASSERT_FALSE(user.shown.empty());
  EXPECT_EQ(user.shown.back().text, QStringLiteral("Koniec"));
}

TEST_F(CoordinatesImport, MissingCoordinatesAndTheWaterLevelAlone)
{
  struct Case {
    const char *line;
    bool remove;
    bool updated;
    const char *after;
  };
  // Keys match without regard to case, and an empty cell leaves its own item as it was while the
  // others are still replaced.
  const Case cases[] = {
      {"HK=cpt-2,HX=1,HY=2,HZ=3", false, true, "HK=cpt-2,HX=100.00,HY=200.00,HZ=3"}, // empty Z cell
      {"HK=CPT-3,HX=1,HZ=3", false, true, "HK=CPT-3,HX=1,HZ=4.00"},                  // empty X cell
      {"HK=CPT-3,HG=0", true, false, "HK=CPT-3,HG="},                                // water level alone
      {"HK=CPT-3,HG=0.0,HG=0.5", true, false, "HK=CPT-3,HG=,HG=0.5"},
      {"HK=CPT-3,HG=0", false, false, "HK=CPT-3,HG=0"},
  };
  for (const Case &c : cases) {
    QStringList lines{QString::fromLatin1(c.line), QStringLiteral("#")};
    TCoordinatesColumns columns;
    columns.WaterLevelRemove = c.remove;
    // The result reports coordinates only: clearing HG=0 changes the line and still returns false.
    EXPECT_EQ(UpdateGeotechHeaderLines(lines, table, columns), c.updated) << c.line;
    EXPECT_EQ(lines[0], QLatin1String(c.after)) << c.line;
  }
  // "Ignore" as the test-number column stops.
  QStringList lines{QStringLiteral("HK=CPT-2,HX=1")};
  TCoordinatesColumns ignore;
  ignore.TestName = 0;
  EXPECT_FALSE(UpdateGeotechHeaderLines(lines, table, ignore));
}
