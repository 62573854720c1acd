/*
 * Checks the list of file type entries behind a file dialog, each a description with its
 * extensions and an optional object. The entries convert to and from the text form
 * "name|patterns|name|patterns" and XML, and can be added, moved, searched and trimmed. Entries
 * are numbered from 1, but extensions within an entry from 0, and searches give -1 when nothing is
 * found.
 */
#include "PelorFilters.h"
#include "XmlDom.h"

#include <gtest/gtest.h>

TEST(PelorFilters, FilterTextConvertsBothWays)
{
  struct Case {
    const char *text;
    int count;
    const char *readBack;
  };
  // A trailing bar is dropped, and so is a last name without a pattern field, as in "A|*.a|B". An
  // empty pattern field between bars still counts, giving an entry without extensions.
  const Case cases[] = {
      {"Geotech Files (*.aci)|*.aci|All files|*.*", 2, "Geotech Files (*.aci)|*.aci|All files|*.*"},
      {"A|*.a;*.b|", 1, "A|*.a;*.b"},
      {"A|*.a|B", 1, "A|*.a"},
      {"A||B|*.b", 2, "A||B|*.b"},
      {"", 0, ""},
  };
  for (const Case &c : cases) {
    TPelorFilters f(QString::fromLatin1(c.text));
    EXPECT_EQ(f.Count(), c.count) << c.text;
    EXPECT_EQ(f.Filter(), QString::fromLatin1(c.readBack)) << c.text;
  }
  TPelorFilters f(QStringLiteral("A|*.a;*.b|"));
  // Extensions are stored without the star, which is put back when the text is built.
  EXPECT_EQ(f.Data(1).Ext, (QStringList{QStringLiteral(".a"), QStringLiteral(".b")}));
  EXPECT_TRUE(TPelorFilters(QStringLiteral("A||B|*.b")).Data(1).Ext.isEmpty());
}

TEST(PelorFilters, PrepareAddsTheDefaultEntries)
{
  TPelorFilters f;
  EXPECT_EQ(f.AddFilter(QStringLiteral("Geotech Files"), QStringList{QStringLiteral(".aci")}, nullptr, false),
            1);
  EXPECT_EQ(f.AddFilter(QStringLiteral("Gregg Files"), QStringLiteral(".geo"), nullptr, false), 2);
  QString dialog;
  TPelorFilters copy;
  copy.Assign(f);
  // Prepare appends two entries to the list it is called on, so a copy is used and f keeps its own
  // two.
  copy.Prepare(&dialog, true);
  EXPECT_EQ(dialog.toStdString(),
            "Geotech Files|*.aci|Gregg Files|*.geo|All Supported Files|*.aci;*.geo|All Files|*.*");
  EXPECT_EQ(f.Count(), 2);
  // The single-extension entry wins over the list of all.
  EXPECT_EQ(copy.GetFilterIndex(QStringLiteral(".GEO")), 2);
  int index = 0;
  // The return value is the entry, and index receives the place of the extension within it. Both
  // become -1 when the extension is unknown.
  EXPECT_EQ(copy.FilterIndex(QStringLiteral(".geo"), index), 2);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(copy.FilterIndex(QStringLiteral(".xyz"), index), -1);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(copy.GetFilterIndex(QStringLiteral(".xyz")), -1);
}

TEST(PelorFilters, EntriesMoveWholeAndKeepTheirObjects)
{
  // Only the addresses matter, as marks to follow each entry's object through the moves.
  int a = 0;
  int b = 0;
  int c = 0;
  TPelorFilters f;
  f.AddFilter(QStringLiteral("A"), QStringList{QStringLiteral(".a")}, &a, false);
  f.AddFilter(QStringLiteral("B"), QStringList{QStringLiteral(".b")}, &b, false);
  EXPECT_EQ(f.InsertFilter(1, QStringLiteral("C"), QStringList{QStringLiteral(".c")}, &c, false), 1);
  EXPECT_EQ(f.GetFilterObject(1), &c);
  EXPECT_EQ(f.GetFilterObject(2), &a);
  EXPECT_EQ(f.GetFilterObject(3), &b);
  // Targets outside the list are brought to the nearest end: 99 becomes 3, and -5 becomes 1.
  EXPECT_EQ(f.MoveFilter(1, 99), 3);
  EXPECT_EQ(f.Filter(), QStringLiteral("A|*.a|B|*.b|C|*.c"));
  EXPECT_EQ(f.GetFilterObject(3), &c);
  EXPECT_EQ(f.MoveFilter(3, -5), 1);
  EXPECT_EQ(f.GetFilterX(1, 0), QStringLiteral(".c"));
  // Entry numbers 0 and 4 are just outside the range 1 to 3, so nothing is deleted.
  f.DeleteFilter(0);
  f.DeleteFilter(4);
  EXPECT_EQ(f.Count(), 3);
  EXPECT_EQ(TPelorFilters().MoveFilter(1, 2), -1);
}

TEST(PelorFilters, DeletingAnExtensionMendsTheDescription)
{
  TPelorFilters f;
  // The last argument set to true adds the patterns to the description, which then has to follow
  // when an extension is deleted.
  f.AddFilter(QStringLiteral("Data"), QStringList{QStringLiteral(".aci"), QStringLiteral(".geo")}, nullptr,
              true);
  f.AddFilter(QStringLiteral("Gregg"), QStringList{QStringLiteral(".geo")}, nullptr, true);
  EXPECT_EQ(f.Data(1).Name, QStringLiteral("Data (*.aci;*.geo)"));
  TPelorFilters other;
  other.Assign(f);
  // Removes the extension from both entries, whatever its letter case. "Gregg" has no extension
  // left and disappears.
  f.DeleteExt(QStringLiteral(".GEO"));
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f.Data(1).Name, QStringLiteral("Data (*.aci)"));
  EXPECT_EQ(f.Data(1).Ext, QStringList{QStringLiteral(".aci")});
  // With an entry number only that entry is changed. Number 7 does not exist, so that call does
  // nothing.
  other.DeleteExt(1, QStringLiteral(".aci"));
  EXPECT_EQ(other.Data(1).Name, QStringLiteral("Data (*.geo)"));
  other.DeleteExt(7, QStringLiteral(".aci"));
  EXPECT_EQ(other.Count(), 2);
}

TEST(PelorFilters, XmlRoundTrip)
{
  TPelorFilters f(QStringLiteral("Geotech Files (*.aci)|*.aci;*.geo|Empty||All files|*.*"));
  xml::Document doc;
  f.SaveToXML(doc.createRoot(QStringLiteral("Filters")));
  xml::Document reread;
  ASSERT_TRUE(reread.loadFromData(doc.saveToData()));
  EXPECT_EQ(reread.root()->attribute(u"Count"), QStringLiteral("3"));
  // Starts with an entry of its own to show that loading replaces the list and does not add to it.
  TPelorFilters loaded(QStringLiteral("Old|*.old"));
  loaded.LoadFromXML(reread.root());
  EXPECT_EQ(loaded.Filter(), f.Filter());

  xml::Document hand;
  // Tag names match in either letter case, and stray text or foreign elements are ignored. A
  // filter with neither name nor extensions gives no entry, so only X remains.
  ASSERT_TRUE(hand.loadFromData("<F><filter><NAME>X</NAME><Extensions>1<Item>.x</Item><Other>.y</Other>"
                                "</Extensions></filter><Filter><Nothing/></Filter><Skip/></F>"));
  loaded.LoadFromXML(hand.root());
  EXPECT_EQ(loaded.Filter(), QStringLiteral("X|*.x"));
}
