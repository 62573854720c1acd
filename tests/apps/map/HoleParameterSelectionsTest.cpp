// The per-hole curve choices of the section and the hole viewer's stored look.
#include "HoleParameterSelections.h"
#include "CrossData.h"
#include "CrossHole.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// Curves 1 to 4 described and held by the hole.
struct Curves {
  // Owns the four descriptions. The holes receive plain pointers to them, so this object has to
  // live for as long as their curves are read.
  TCPTCross_DataInfos infos;
  Curves()
  {
    for (int id = 1; id <= 4; ++id)
      infos.Add(std::make_unique<TCPTCross_DataInfo>(id, QString("p%1").arg(id), QString(), nullptr));
  }
  // Replaces whatever parameter set the hole had by a new one with the IDs 1 to 4, in that order.
  template <class Hole> void give(Hole &hole)
  {
    hole.Parameters = std::make_unique<TCPTCross_Parameters>();
    for (const auto &info : infos.Items)
      hole.Parameters->Add(info.get());
  }
};

std::vector<std::int32_t> ids(const std::vector<TCPTCross_Data *> &list)
{
  // The order of the list is kept, since the tests compare the order of the curves and not just
  // which ones are there.
  std::vector<std::int32_t> out;
  for (const TCPTCross_Data *d : list)
    out.push_back(d->DataInfo->ID);
  return out;
}

std::vector<std::int32_t> applied(const THoleParameterSelections &table, const TCPTCross_Hole &hole)
{
  std::vector<TCPTCross_Data *> list;
  table.Apply(hole, list);
  return ids(list);
}

TEST(HoleParameterSelections, HolesAreMatchedByFileNameOrDatabaseIDAndFallBackToTheirKindsDefault)
{
  Curves curves;
  TCPTCross_HoleFile file;
  file.FileName = "/data/CPT-1.xcpd";
  curves.give(file);
  TCPTCross_HoleFile sameFileOtherCase;
  // The same path in other letter case, which must find the selection stored for the first file.
  sameFileOtherCase.FileName = "/DATA/cpt-1.XCPD";
  curves.give(sameFileOtherCase);
  TCPTCross_HoleDB db;
  db.DBID = 12;
  curves.give(db);
  TCPTCross_HoleDB otherDb;
  otherDb.DBID = 13;
  curves.give(otherDb);

  THoleParameterSelections table;
  EXPECT_TRUE(applied(table, file).empty()) << "nothing stored and no default in use";
  // The hole has the curves 1 to 4, so 9 matches nothing and {3, 1} remains, in the stored order
  // and not sorted by ID.
  table.Store(file, {3, 1, 9});
  table.Store(db, {2});
  EXPECT_EQ(applied(table, file), std::vector<std::int32_t>({3, 1})) << "an ID the hole lacks is skipped";
  EXPECT_EQ(applied(table, sameFileOtherCase), std::vector<std::int32_t>({3, 1}));
  EXPECT_EQ(applied(table, db), std::vector<std::int32_t>({2}));
  EXPECT_TRUE(applied(table, otherDb).empty());

  table.Store(file, {4});
  // Two entries, one for the file and one for DBID 12: the second Store for the file took the
  // place of its first.
  EXPECT_EQ(table.Items.size(), 2u) << "storing again replaces";
  EXPECT_EQ(applied(table, file), std::vector<std::int32_t>({4}));

  // A default forgets every per-hole selection, so a hole that had its own now shows the default;
  // the other kind keeps no default.
  table.SetDefault(otherDb, {1, 2});
  EXPECT_TRUE(table.Items.empty());
  // This hole had {2} of its own. The default was set through the hole with DBID 13, so the hole
  // passed to SetDefault only picks the kind that the default is for.
  EXPECT_EQ(applied(table, db), std::vector<std::int32_t>({1, 2}));
  EXPECT_TRUE(applied(table, file).empty());
}

TEST(HoleParameterSelections, DocumentSelectionsAreAddedOnceAndANullHoleResetsEverything)
{
  Curves curves;
  TCPTCross_HoleDB db;
  db.DBID = 5;
  curves.give(db);
  THoleParameterSelections table;
  table.SetDefault(db, {1});
  // Add takes curves where Store takes IDs, and it does not replace: the second Add for the same
  // hole is ignored, so {2} stays. The stored selection also wins over the default {1}.
  table.Add(&db, {db.Parameters->GetParameter(2)});
  table.Add(&db, {db.Parameters->GetParameter(3)});
  EXPECT_EQ(applied(table, db), std::vector<std::int32_t>({2}));
  table.Add(nullptr, {});
  EXPECT_TRUE(table.Items.empty());
  EXPECT_FALSE(table.DBDefault.UseDefault);
  EXPECT_FALSE(table.FileDefault.UseDefault);
}

TEST(HoleParameterSelections, HolesOfOtherKindsAreNeverStored)
{
  // Reports a type that is neither a file hole nor a database hole, so Store, SetDefault and Add
  // must each leave the table as it is.
  class TestDatabaseHole : public TCPTCross_Hole
  {
  public:
    TCPTCross_HoleType GetHoleType() const override { return htCPT_DB; }
  } hole;
  Curves curves;
  curves.give(hole);
  THoleParameterSelections table;
  table.Store(hole, {1});
  table.SetDefault(hole, {1});
  table.Add(&hole, {hole.Parameters->GetParameter(1)});
  EXPECT_TRUE(table.Items.empty());
  EXPECT_TRUE(applied(table, hole).empty());
}

TEST(HoleParameterSelections, ViewerLookSurvivesARunAndBadStoredValuesKeepTheirStartValues)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("viewer.ini");
  {
    THoleParameterSelections table;
    table.Viewer.ColorsOnly = true;
    table.Viewer.SampleColorsOnly = false;
    table.Viewer.PixelsPerWidth = 40;
    table.Viewer.ColumnWidths = {21, 151, 81, 51, 101};
    // QSettings writes its file at the latest when it is destroyed, so the end of this block puts
    // the values on disk before the next block reads them.
    QSettings settings(path, QSettings::IniFormat);
    table.SaveSettings(settings);
  }
  {
    QSettings settings(path, QSettings::IniFormat);
    // The key holds the opposite of the field: SampleColorsOnly was false, so true is stored.
    EXPECT_EQ(settings.value("Forms/Hole/Sample Markers").toBool(), true) << "stored as the markers' state";
    THoleParameterSelections table;
    table.LoadSettings(settings);
    EXPECT_TRUE(table.Viewer.ColorsOnly);
    EXPECT_FALSE(table.Viewer.SampleColorsOnly);
    EXPECT_EQ(table.Viewer.PixelsPerWidth, 40);
    EXPECT_EQ(table.Viewer.ColumnWidths[4], 101);
  }
  {
    // Spoils the file saved above with a text that is no truth value, a width of 7, a text that is
    // no number, and a key taken out.
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue("Forms/Hole/Colors Only", "perhaps");
    settings.setValue("Forms/Hole/Pixels per Width", 7);
    settings.setValue("Forms/Hole/Columns/2", "wide");
    settings.remove("Forms/Hole/Sample Markers");
    THoleParameterSelections table;
    table.LoadSettings(settings);
    EXPECT_FALSE(table.Viewer.ColorsOnly);
    EXPECT_TRUE(table.Viewer.SampleColorsOnly);
    // 7 is not raised to some smallest width; the start value 256 replaces it.
    EXPECT_EQ(table.Viewer.PixelsPerWidth, 256);
    // Column keys count from 1 and the list from 0, so "Columns/2" is ColumnWidths[1]. Only that
    // column falls back to 150; column 0 keeps the saved 21.
    EXPECT_EQ(table.Viewer.ColumnWidths[1], 150);
    EXPECT_EQ(table.Viewer.ColumnWidths[0], 21);
  }
}

} // namespace
