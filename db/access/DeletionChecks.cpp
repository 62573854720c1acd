/*
 * Answers whether a soil, a soil standard, a property or a sieve size may be deleted, by looking
 * for stored rows that still use it, and deletes a single soil definition. The checks read only
 * the database, through refsql, and leave any error text in LastError. Their results point in two
 * directions: the two soil checks return true when the item is in use, the others return true when
 * it may go. A failed query is answered with the result that blocks deletion. DeleteSoil does not
 * run the checks itself, so a caller has to ask first.
 */
#include "DatabaseModule.h"
#include "PropertyDefinitions.h"
#include "ReferenceSql.h"
#include "SoilStandards.h"

#include <QStringList>

namespace
{

// The names of the rows' first column, in order.
QStringList firstColumn(const refsql::Rows &rows)
{
  QStringList names;
  for (const refsql::Row &r : rows)
    names << r.value(0).toString();
  return names;
}

} // namespace

// True means the soil is in use, despite the name. aList is replaced, not extended, and only when
// holes were found; after a failed query the result is true while the list stays as it was.
bool TdbModule::CheckSoilDeletePossibility(const TSoilType *aSoil, QStringList *aList)
{
  if (!aSoil)
    return false;
  refsql::Rows rows;
  // One row per layer: a hole is named once for each layer of the soil.
  if (!refsql::select(Connection(),
                      "SELECT h.Name FROM Hole_Layers l JOIN Holes h ON h.ID = l.HoleID WHERE l.SoilID = ? "
                      "ORDER BY h.ID, l.ID",
                      {aSoil->ID()}, rows, LastError))
    return true; // unknown counts as in use
  if (rows.empty())
    return false;
  if (aList)
    *aList = firstColumn(rows);
  return true;
}

// Same result as the overload for one soil, but a layer counts when its soil is any definition
// belonging to the standard, so one used soil is enough to hold the whole standard.
bool TdbModule::CheckSoilDeletePossibility(const TSoilStandard *aStandard, QStringList *aList)
{
  if (!aStandard)
    return false;
  refsql::Rows rows;
  if (!refsql::select(Connection(),
                      "SELECT h.Name FROM Hole_Layers l JOIN Holes h ON h.ID = l.HoleID "
                      "WHERE l.SoilID IN (SELECT ID FROM SoilDefinitions WHERE SoilStandardID = ?) "
                      "ORDER BY h.ID, l.ID",
                      {aStandard->ID}, rows, LastError))
    return true;
  if (rows.empty())
    return false;
  if (aList)
    *aList = firstColumn(rows);
  return true;
}

// Looks only in the kinds of data the property is valid for and appends a titled block of hole
// names for each kind that has some. The loop runs on after the first find, so the list covers all
// those kinds, but a failed query ends it at once and may leave earlier blocks in the list.
bool TdbModule::CanDeleteParameter(const TPropertyDefinition *aProperty, QStringList *aListOfHoles)
{
  if (!aProperty || aProperty->PropertyID() < 0)
    return true;
  struct Check {
    TDBDataType Kind;
    const char *Sql;
    const char *Title;
  };
  const Check checks[] = {
      {dtLayers,
       "SELECT h.Name FROM Hole_Layers_Properties p JOIN Hole_Layers l ON l.ID = p.LayerID "
       "JOIN Holes h ON h.ID = l.HoleID WHERE p.PropertyID = ? ORDER BY h.ID",
       "Holes where is in use in layer properties:"},
      {dtSamples,
       "SELECT h.Name FROM Holes h WHERE h.ID IN (SELECT s.HoleID FROM Hole_Samples_Parameters_Values v "
       "JOIN Hole_Samples s ON s.ID = v.SampleID WHERE v.ParameterID = ?) ORDER BY h.ID",
       "Holes where is in use in sample values:"},
      {dtExternals,
       "SELECT h.Name FROM Holes h WHERE h.ID IN (SELECT v.HoleID FROM Hole_Parameters_Values v "
       "WHERE v.ParameterID = ?) ORDER BY h.ID",
       "Holes where is in use in external values:"},
  };
  bool result = true;
  for (const Check &check : checks) {
    if (!aProperty->ValidFor().Contains(check.Kind))
      continue;
    refsql::Rows rows;
    if (!refsql::select(Connection(), check.Sql, {aProperty->PropertyID()}, rows, LastError))
      return false; // unknown: refuse
    if (rows.empty())
      continue;
    result = false;
    if (aListOfHoles) {
      // An empty entry separates blocks. Use in layers of A and samples of B gives: layer title,
      // A, empty entry, sample title, B.
      if (!aListOfHoles->isEmpty() && check.Kind != dtLayers)
        aListOfHoles->append(QString());
      aListOfHoles->append(check.Title);
      aListOfHoles->append(firstColumn(rows));
    }
  }
  return result;
}

bool TdbModule::CanDeleteCPTParameterDefinition(const TPropertyDefinition *aParameter, QStringList *aTestList)
{
  if (!aParameter)
    return true;
  refsql::Rows rows;
  // A stored test is named by its header field 100; a test without that row is not found.
  if (!refsql::select(Connection(),
                      "SELECT h.TextValue FROM Tests_CPT_Header h WHERE h.CPTHeaderID = 100 AND h.CPTTestID IN "
                      "(SELECT DISTINCT v.CPTTestID FROM Tests_CPT_Values v WHERE v.CPTParameterID = ?) "
                      "ORDER BY h.CPTTestID",
                      {aParameter->PropertyID()}, rows, LastError))
    return false;
  if (rows.empty())
    return true;
  if (aTestList)
    *aTestList = firstColumn(rows);
  return false;
}

bool TdbModule::SieveSetMembersDeletePossibility(int aSiveSetMemberID)
{
  refsql::Rows rows;
  if (!refsql::select(Connection(), "SELECT COUNT(*) FROM Hole_Sample_SieveAnalysis_Values WHERE SieveSizeID = ?",
                      {aSiveSetMemberID}, rows, LastError) ||
      rows.empty())
    return false;
  return rows[0].value(0).toLongLong() == 0;
}

// Both the ID and the standard must match the stored row. When no row matches, the statement
// succeeds with affected at 0 and the result is false, with no database error behind it.
bool TdbModule::DeleteSoil(const TSoilType *aSoil)
{
  if (!aSoil || aSoil->ID() == -1)
    return false;
  // The soil's language and component rows go with it through the schema's cascades; the soil
  // stays in memory for its editor to remove.
  int affected = 0;
  if (!refsql::exec(Connection(), "DELETE FROM SoilDefinitions WHERE ID = ? AND SoilStandardID = ?",
                    {aSoil->ID(), aSoil->StandardID()}, LastError, &affected))
    return false;
  return affected > 0;
}
