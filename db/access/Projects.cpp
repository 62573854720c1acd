// Projects with the summaries of their holes and CPT tests, and the lengths of holes. The project
// list is read with one query per table for all projects at once.
#include "Projects.h"
#include "DaneSondowania.h"
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "Hole.h"
#include "HoleSql.h"
#include "TabulonConfig.h"

#include <QSqlError>
#include <QSqlQuery>

#include <map>

using holesql::ReadInt;
using holesql::ReadText;
using holesql::Rows;

namespace
{

// What the hole tables say about one hole, gathered in maps keyed by hole ID. ProjectID is -1 for
// a hole whose row names no project; loadProjectDetails looks that number up like any other and
// finds no project for it.
struct THoleSummary {
  int ProjectID = -1;
  QString Name;
  double X, Y, Z;
  std::vector<int> Standards;
};

void fillSummary(THoleDBInfo *info, const THoleSummary &summary)
{
  info->HoleName = summary.Name;
  info->X = summary.X;
  info->Y = summary.Y;
  info->Z = summary.Z;
  // Name and coordinates are overwritten, but standards are merged: an info that already holds 2
  // and meets a summary with 1, 2 ends as 2, 1. The check for repeats also absorbs a standard
  // listed twice in the summary itself.
  for (int standard : summary.Standards)
    if (std::find(info->StandardsID.begin(), info->StandardsID.end(), standard) == info->StandardsID.end())
      info->StandardsID.push_back(standard);
}

// Runs a query and hands each row to `take` as it is read, without keeping the rows.
template <typename Take>
void stream(const QSqlDatabase &db, const QString &sql, const std::vector<QVariant> &values, Take &&take)
{
  QSqlQuery query(db);
  // The rows can be walked once, front to back, which lets the driver drop each row after use. So
  // `take` must copy what it needs and must not move the query.
  query.setForwardOnly(true);
  if (!query.prepare(sql))
    throw THoleSqlError(query.lastError().text());
  // Values are bound by position, so their order must be that of the question marks in the SQL.
  for (int i = 0; i < int(values.size()); ++i)
    query.bindValue(i, values[std::size_t(i)]);
  if (!query.exec())
    throw THoleSqlError(query.lastError().text());
  while (query.next())
    take(query);
  // next() returns false at the end of the rows and on a failed fetch alike. Without this test a
  // read broken halfway would pass for a short result.
  if (query.lastError().isValid())
    throw THoleSqlError(query.lastError().text());
}

// Name, coordinates and soil standards of the holes, all of them or those of the IDs given.
std::map<int, THoleSummary> holeSummaries(const QSqlDatabase &db, const std::vector<int> *ids)
{
  // A std::map, so walking the result goes by hole ID whatever order the rows came in. A null
  // `ids` asks for every hole, while an empty vector asks for none and gives an empty map.
  std::map<int, THoleSummary> summaries;
  auto read = [&](const QString &holeWhere, const QString &standardWhere,
                  const std::vector<QVariant> &values) {
    stream(db, "SELECT ID, Name, X, Y, Z, ProjectID FROM Holes" + holeWhere, values, [&](const QSqlQuery &q) {
      // The hint at the end makes insertion cheap when IDs arrive in rising order. In another
      // order it costs time but gives the same map, and an ID already present returns its existing
      // entry.
      THoleSummary &summary =
          summaries.emplace_hint(summaries.end(), q.value(0).toInt(), THoleSummary())->second;
      summary.Name = ReadText(q.value(1));
      summary.X = dbv::ReadNumber(q.value(2));
      summary.Y = dbv::ReadNumber(q.value(3));
      summary.Z = dbv::ReadNumber(q.value(4));
      summary.ProjectID = ReadInt(q.value(5), -1);
    });
    // Runs after the holes are in the map, because a standard is attached by finding its hole
    // there; a row for a hole not read, or without a standard, is passed over. Sorting by
    // OrderNumber gives Standards its order.
    stream(db,
           "SELECT HoleID, SoilStandardID FROM Hole_SoilStandards" + standardWhere +
               " ORDER BY HoleID, OrderNumber",
           values, [&](const QSqlQuery &q) {
             const auto found = summaries.find(q.value(0).toInt());
             if (found != summaries.end() && !q.value(1).isNull())
               found->second.Standards.push_back(q.value(1).toInt());
           });
  };
  if (!ids) {
    read(QString(), QString(), {});
    return summaries;
  }
  // In slices, so that no statement carries more values than a backend takes.
  for (std::size_t from = 0; from < ids->size(); from += 500) {
    // 1200 IDs go as 500, 500 and 200. The same values serve both statements of a slice, as both
    // conditions hold the same n marks. An ID repeated in two slices gets its standards appended
    // twice, which fillSummary evens out.
    const std::size_t n = std::min<std::size_t>(500, ids->size() - from);
    std::vector<QVariant> values(ids->begin() + long(from), ids->begin() + long(from + n));
    const QString marks = "(" + holesql::Placeholders(n) + ")";
    read(" WHERE ID IN " + marks, " WHERE HoleID IN " + marks, values);
  }
  return summaries;
}

// Copies the summaries into the list entries by ID. An entry without a summary keeps the name and
// coordinates it had. The sort comes last because the names it goes by have just been set.
void fillList(THolesDBInfoList &list, const std::map<int, THoleSummary> &summaries)
{
  for (int i = 0; i < list.Count(); ++i) {
    const auto found = summaries.find(list.Get(i)->ID);
    if (found != summaries.end())
      fillSummary(list.Get(i), found->second);
  }
  list.SortByName();
}

} // namespace

// Empties the groups, then builds the projects in a local vector and hands them over once their
// details are read. If loadProjectDetails throws, the new projects are freed with the vector and
// the groups stay empty.
void TdbModule::LoadProjects()
{
  TDatabaseProjectGroups *groups = HoleAccess.Projects;
  if (!groups)
    return;
  while (groups->Count() > 0)
    groups->Delete(0);
  TTabulonConfig *config = HoleAccess.Config;
  std::vector<std::unique_ptr<TDatabaseProject>> projects;
  for (const auto &row : Rows(Connection(), "SELECT ID, Archive FROM Projects ORDER BY ID")) {
    auto project = std::make_unique<TDatabaseProject>(
        row[0].toInt(), config ? &config->ProjectHeaderFavorities : HoleAccess.ProjectHeaderFavorities,
        HoleAccess.ProjectHeaderTranslations, HoleAccess.ProjectHeaderDictionaries);
    project->IsArchive = dbv::ReadBoolean(row[1]);
    projects.push_back(std::move(project));
  }
  // Plain pointers beside the owning ones: moving a unique_ptr does not move the project, so these
  // are still used after the hand-over below.
  std::vector<TDatabaseProject *> loaded;
  for (const auto &project : projects)
    loaded.push_back(project.get());
  loadProjectDetails(loaded, -1);
  for (auto &project : projects)
    groups->AddToDefault(std::move(project));
  if (!loaded.empty()) {
    // The projects were read by ID, so the front one has the lowest ID; it becomes the last
    // project when the configuration has none yet (-1).
    if (config && config->LastProjectID == -1)
      config->LastProjectID = loaded.front()->ID;
    groups->DefaultGroup()->SortBy(config ? config->ProjectsOrderByHeaderID : 1);
  }
}

// The ID passed in chooses the rows, not the ID in the object. True means the read ran, even if no
// row matched; an SQL failure leaves as an exception.
bool TdbModule::LoadProject(TDatabaseProject *aProject, int aProjectID)
{
  if (!aProject || aProjectID == -1)
    return false;
  loadProjectDetails({aProject}, aProjectID);
  return true;
}

// Serves two calls: with -1 it reads the tables once for all the projects given, with an ID it
// reads that project's rows into the one object. Holes first go into the lists with an ID and an
// empty name; names, coordinates and standards follow at the end.
void TdbModule::loadProjectDetails(const std::vector<TDatabaseProject *> &aProjects, int aProjectID)
{
  const QSqlDatabase db = Connection();
  std::map<int, TDatabaseProject *> byID;
  for (TDatabaseProject *project : aProjects) {
    project->Tests = THolesDBInfoList();
    project->ForeginTests = THolesDBInfoList();
    byID[aProjectID == -1 ? project->ID : aProjectID] = project;
  }
  auto projectOf = [&](const QVariant &id) -> TDatabaseProject * {
    const auto found = byID.find(ReadInt(id, -1));
    return found == byID.end() ? nullptr : found->second;
  };
  // `only` and `values` belong together: a condition with one mark and one value, or neither. Each
  // statement using `only` has to pass `values` too.
  const QString only = aProjectID == -1 ? QString() : QString(" WHERE ProjectID = ?");
  const std::vector<QVariant> values =
      aProjectID == -1 ? std::vector<QVariant>{} : std::vector<QVariant>{aProjectID};

  for (const auto &row : Rows(db,
                              "SELECT ProjectID, HeaderID, StringValue, DictionaryDBID, BoolValue, "
                              "FloatValue FROM Projects_Header" +
                                  only,
                              values))
    if (TDatabaseProject *project = projectOf(row[0]))
      holesql::ApplyHeaderRow(&project->Header, holesql::TRow(row.begin() + 1, row.end()));
  // Applying the stored rows must not leave the header looking edited.
  for (TDatabaseProject *project : aProjects)
    project->Header.SetChanged(false);

  // All projects: one pass over all holes gives both the lists and the summaries.
  std::map<int, THoleSummary> all;
  if (aProjectID == -1) {
    all = holeSummaries(db, nullptr);
    for (const auto &[id, summary] : all)
      if (TDatabaseProject *project = projectOf(summary.ProjectID))
        project->Tests.Append(id, QString());
  } else {
    for (const auto &row : Rows(db, "SELECT ID, ProjectID FROM Holes" + only + " ORDER BY Name", values))
      if (TDatabaseProject *project = projectOf(row[1]))
        project->Tests.Append(row[0].toInt(), QString());
  }
  // Holes attached from other projects. Their own ProjectID points elsewhere, so the pass over
  // Holes does not list them here and their IDs are noted for the summaries.
  std::vector<int> attached;
  for (const auto &row : Rows(db, "SELECT ProjectID, HoleID FROM Projects_Additional_Holes" + only, values))
    if (TDatabaseProject *project = projectOf(row[0])) {
      project->ForeginTests.Append(ReadInt(row[1], -1), QString());
      attached.push_back(ReadInt(row[1], -1));
    }

  // The left join keeps a test that has no header row 100. Its name is then made from its ID, so
  // test 7 becomes "Test 7".
  for (const auto &row :
       Rows(db,
            "SELECT t.ID, t.ProjectID, t.Path, t.Modified, h.TextValue FROM Tests_CPT t "
            "LEFT JOIN Tests_CPT_Header h ON h.CPTTestID = t.ID AND h.CPTHeaderID = 100" +
                QString(aProjectID == -1 ? "" : " WHERE t.ProjectID = ?") + " ORDER BY t.ID",
            values)) {
    TDatabaseProject *project = projectOf(row[1]);
    if (!project)
      continue;
    auto test = std::make_unique<TDaneSondowania>();
    test->TestID = row[0].toInt();
    test->FileName = ReadText(row[2]);
    test->FileDate = dbv::ReadDateTime(row[3]);
    test->FileLoaded = false;
    const QString name = row[4].isNull() ? QString("Test %1").arg(test->TestID) : row[4].toString();
    if (THeaderField *field = test->GetHeaderField(100))
      field->SetValue(name);
    project->CPTTests.Add(std::move(test));
  }

  // The summaries: all holes when every project is read, else those the project lists.
  std::vector<int> ids = attached;
  for (TDatabaseProject *project : aProjects)
    for (int i = 0; i < project->Tests.Count(); ++i)
      ids.push_back(project->Tests.Get(i)->ID);
  // For all projects the map from the first pass is moved over and Holes is not read again; `all`
  // is empty from here on. For a single project the summaries are fetched by the IDs gathered
  // above.
  const auto summaries = aProjectID == -1 ? std::move(all) : holeSummaries(db, &ids);
  for (TDatabaseProject *project : aProjects) {
    fillList(project->Tests, summaries);
    fillList(project->ForeginTests, summaries);
  }
}

void TdbModule::UpdateProjectTestNames(TDatabaseProject *aProject)
{
  if (!aProject)
    return;
  // Refreshes the entries both lists already hold; holes added to or taken from the project in the
  // database do not change the lists.
  std::vector<int> ids;
  for (int i = 0; i < aProject->Tests.Count(); ++i)
    ids.push_back(aProject->Tests.Get(i)->ID);
  for (int i = 0; i < aProject->ForeginTests.Count(); ++i)
    ids.push_back(aProject->ForeginTests.Get(i)->ID);
  if (ids.empty())
    return;
  const auto summaries = holeSummaries(Connection(), &ids);
  fillList(aProject->Tests, summaries);
  fillList(aProject->ForeginTests, summaries);
}

bool TdbModule::SaveProject(TDatabaseProject *aProject)
{
  if (!aProject)
    return false;
  // The row and its header together, or neither.
  const int idBefore = aProject->ID;
  // Tells the handler whether there is a transaction to undo, since beginWrite itself may be what
  // failed.
  bool began = false;
  try {
    beginWrite();
    began = true;
    const QSqlDatabase db = Connection();
    // An ID of -1 skips the update. An update that touches no row, as when the project is gone
    // from the table, also leads to the insert, and the project then takes a new ID.
    const bool stored =
        aProject->ID != -1 && holesql::Exec(db, "UPDATE Projects SET Archive = ? WHERE ID = ?",
                                            {dbv::Boolean(aProject->IsArchive), aProject->ID}) > 0;
    if (!stored)
      aProject->ID = holesql::TStatement(db, "INSERT INTO Projects (Archive) VALUES (?) RETURNING ID")
                         .InsertID({dbv::Boolean(aProject->IsArchive)});
    SaveHeader(&aProject->Header, "Projects_Header", "ProjectID", aProject->ID, nullptr);
    commitWrite();
  } catch (const THoleSqlError &error) {
    LastSaveError = error.Message();
    if (began)
      rollbackWrite();
    aProject->ID = idBefore;
    return false;
  }
  // Cleared after the commit, so a failed save leaves the header marked as changed.
  aProject->Header.SetChanged(false);
  return true;
}

bool TdbModule::CheckProjectDeletePossibility(TDatabaseProject *aProject)
{
  if (!aProject || aProject->ID == -1)
    return false;
  // The project's own holes decide. Holes attached from other projects and CPT tests do not count
  // here.
  return Rows(Connection(), "SELECT ID FROM Holes WHERE ProjectID = ?", {aProject->ID}).empty();
}

bool TdbModule::DeleteProject(TDatabaseProject *aProject)
{
  if (!aProject)
    return false;
  // Does not repeat the check for holes; a caller that cares asks CheckProjectDeletePossibility
  // first. False also means that no row had this ID.
  return holesql::Exec(Connection(), "DELETE FROM Projects WHERE ID = ?", {aProject->ID}) > 0;
}

bool TdbModule::GetHolesLength(const std::vector<THoleStatistic *> &aHolesList)
{
  if (aHolesList.empty())
    return false;
  // Several entries may name the same hole; grouping them lets one row of the result serve them
  // all.
  std::map<int, std::vector<THoleStatistic *>> byHole;
  for (THoleStatistic *entry : aHolesList)
    byHole[entry->HoleID].push_back(entry);
  std::vector<int> ids;
  for (const auto &[id, entries] : byHole)
    ids.push_back(id);
  for (std::size_t from = 0; from < ids.size(); from += 500) {
    const std::size_t n = std::min<std::size_t>(500, ids.size() - from);
    std::vector<QVariant> values(ids.begin() + long(from), ids.begin() + long(from + n));
    // The first roof upwards counts a missing roof first; the first floor downwards, a missing
    // floor last: the length is there when every roof and at least one floor is.
    for (const auto &row :
         Rows(Connection(),
              "SELECT HoleID, COUNT(*), COUNT(Roof), MIN(Roof), MAX(Floor) FROM Hole_Layers "
              "WHERE HoleID IN (" +
                  holesql::Placeholders(n) + ") GROUP BY HoleID",
              values)) {
      // Roofs 0, 2, 5 with floors 2, 5, 9 give 9 - 0 = 9. If the last floor is NULL, MAX passes
      // over it and the length is 5. If one roof is NULL, the counts are 3 and 2 and the hole is
      // skipped. Skipped entries, and holes without layers, keep the HoleLength they had.
      if (row[1].toInt() != row[2].toInt() || row[3].isNull() || row[4].isNull())
        continue;
      for (THoleStatistic *entry : byHole[row[0].toInt()])
        entry->HoleLength = row[4].toDouble() - row[3].toDouble();
    }
  }
  return true;
}

bool TdbModule::TestExists(int aHoleDBId)
{
  // Looks in Holes, the table of boreholes, and not in Tests_CPT.
  return !Rows(Connection(), "SELECT ID FROM Holes WHERE ID = ?", {aHoleDBId}).empty();
}

void TdbModule::GetTestsList(QStringList &Str, std::vector<int> &aIDs)
{
  Str.clear();
  aIDs.clear();
  // The two results run in parallel: the name at position i belongs to the ID at position i, so
  // both get an entry for every row.
  for (const auto &row : Rows(Connection(), "SELECT ID, Name FROM Holes ORDER BY ID")) {
    Str << ReadText(row[1]);
    aIDs.push_back(row[0].toInt());
  }
}
