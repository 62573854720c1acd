// CPT tests stored in projects: one row per test, one per filled header field, one block of bytes
// per channel. Header numbers are stored in base units, so a later change of display unit leaves
// them meaning what they meant.
#include "CPTBlob.h"
#include "DaneSondowania.h"
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "Hole.h"
#include "HoleSql.h"
#include "Kanal.h"
#include "Projects.h"
#include "PropertyDefinitions.h"
#include "UserInteraction.h"

#include <QSqlError>
#include <QSqlQuery>

using holesql::ReadInt;
using holesql::ReadText;
using holesql::Rows;

namespace
{

// Header field 100 serves as the test's name here, in the progress texts and in the comparison of
// CPTTestExists; a test without that field gets an empty name.
QString testName(const TDaneSondowania *aDane)
{
  const THeaderField *field = aDane->GetHeaderField(100);
  return field ? field->AsString() : QString();
}

} // namespace

// Writes the test row, then replaces its header and channel rows, all in one transaction. On a
// THoleSqlError the result is false, the message goes to LastSaveError and TestID gets back its
// earlier value.
bool TdbModule::SaveCPTTest(TDaneSondowania *aDane, TDatabaseProject *aDBProject,
                            const std::vector<int> &aImportChannels)
{
  if (!aDane || !aDBProject)
    return false;
  const int testIDBefore = aDane->TestID;
  const QString progress = QString("Saving test \"%1\"").arg(testName(aDane));
  // The test row, the emptied header and each header row advance the progress by one.
  const auto step = [&progress] { ui::current().updateProgress(progress); };
  ui::current().showProgress(progress);
  bool ok = false;
  // Tells a failure of beginWrite itself from a later one, so the handler rolls back only a
  // transaction that was started.
  bool began = false;
  try {
    beginWrite();
    began = true;
    const QSqlDatabase db = Connection();
    const std::vector<QVariant> row{aDBProject->ID, aDane->FileName, dbv::DateTime(aDane->FileDate),
                                    aDane->Count()};
    bool stored = false;
    // A test with an ID updates its row. If that touches no row, because the row is gone, stored
    // stays false and the insert below gives the test a new ID.
    if (aDane->TestID >= 1) {
      // The ID goes last because the values are bound by position and WHERE ID = ? is the fifth
      // placeholder.
      auto update = row;
      update.push_back(aDane->TestID);
      stored =
          holesql::Exec(
              db, "UPDATE Tests_CPT SET ProjectID = ?, Path = ?, Modified = ?, DataCount = ? WHERE ID = ?",
              update) > 0;
    }
    if (!stored)
      aDane->TestID = holesql::TStatement(db, "INSERT INTO Tests_CPT (ProjectID, Path, Modified, DataCount) "
                                              "VALUES (?, ?, ?, ?) RETURNING ID")
                          .InsertID(row);
    step();

    // Only filled fields are written below, so without this delete a field emptied since the last
    // save would keep its old row.
    holesql::Exec(db, "DELETE FROM Tests_CPT_Header WHERE CPTTestID = ?", {aDane->TestID});
    step();
    holesql::TStatement header(
        db, "INSERT INTO Tests_CPT_Header (CPTTestID, CPTHeaderID, TextValue, BoolValue, FloatValue) "
            "VALUES (?, ?, ?, ?, ?)");
    for (int g = 0; g < aDane->Header->Count(); ++g) {
      const THeaderFields *group = aDane->Header->Get(g);
      for (int f = 0; f < group->Count(); ++f) {
        const THeaderField *field = group->Get(f);
        if (field->AsString().isEmpty())
          continue;
        // The three value columns start as typed NULLs and the field's ValueType decides which one
        // is filled. LoadCPTTest chooses the column by the same test, so both must change
        // together.
        std::vector<QVariant> values{aDane->TestID, field->ID, QVariant(QMetaType::fromType<QString>()),
                                     QVariant(QMetaType::fromType<bool>()),
                                     QVariant(QMetaType::fromType<double>())};
        if (field->ValueType == vaTrue) {
          // An unknown state is stored as no row at all, not as false.
          if (field->BoolValue().IsUnknown())
            continue;
          values[3] = dbv::Boolean(field->BoolValue().IsTrue());
        } else if (field->ValueType == vaDate || field->ValueType == vaDouble) {
          values[4] = dbv::Number(field->NativeValue());
        } else {
          values[2] = field->Value();
        }
        header.Exec(values);
        step();
      }
    }

    holesql::Exec(db, "DELETE FROM Tests_CPT_Data WHERE CPTTestID = ?", {aDane->TestID});
    holesql::TStatement data(db,
                             "INSERT INTO Tests_CPT_Data (CPTTestID, CPTParameterID, Data) VALUES (?, ?, ?)");
    // Channel 0 is written whether or not it is asked for; others must lie in 1 to 500, exist in
    // the test and not be listed yet. A request of 7, 3, 7, 600 ends as 0, 3, 7 if the test has
    // channels 3 and 7.
    std::vector<int> channels{0};
    for (int channel : aImportChannels)
      if (channel > 0 && channel <= 500 && aDane->GetChannel(channel) &&
          std::find(channels.begin(), channels.end(), channel) == channels.end())
        channels.push_back(channel);
    std::sort(channels.begin(), channels.end());
    for (int channel : channels)
      data.Exec({aDane->TestID, channel, EncodeChannelBlob(aDane->GetChannel(channel)->Values())});
    commitWrite();
    ok = true;
  } catch (const THoleSqlError &error) {
    LastSaveError = error.Message();
    if (began)
      rollbackWrite();
    aDane->TestID = testIDBefore; // the rolled-back row never existed
  }
  ui::current().closeProgress();
  return ok;
}

// Fills the test from the rows stored under its TestID. The result says whether the test holds any
// data afterwards, not whether each channel could be read; a failing channel query throws
// THoleSqlError instead of returning false.
bool TdbModule::LoadCPTTest(TDaneSondowania *aDane)
{
  if (!aDane)
    return false;
  const QSqlDatabase db = Connection();
  ui::current().showProgress(QString("Loading test \"%1\"").arg(testName(aDane)));
  const TPropertyDefinitions *definitions = HoleAccess.CPTParameters;
  // Channel 0 needs no definition. Without a definition list it is the only channel accepted.
  auto known = [&](int channel) {
    return channel == 0 || (definitions && definitions->GetPropertyByID(channel));
  };
  QStringList damaged;
  {
    // Row by row: each block is decoded and dropped before the next is read, so the memory in use
    // grows by little more than the channels themselves.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare("SELECT CPTParameterID, Data FROM Tests_CPT_Data WHERE CPTTestID = ?");
    query.bindValue(0, aDane->TestID);
    if (!query.exec())
      throw THoleSqlError(query.lastError().text());
    while (query.next()) {
      const int channel = ReadInt(query.value(0), -1);
      if (channel < 0 || channel > 500 || !known(channel))
        continue; // a number without a channel definition
      const QByteArray blob = query.value(1).toByteArray();
      // A NULL or a block too short for a count is skipped silently, so it does not appear in the
      // list of damaged channels.
      if (blob.size() < 4)
        continue;
      std::vector<double> values;
      QString error;
      if (!DecodeChannelBlob(blob, values, error)) {
        damaged << QString("Channel %1: %2").arg(channel).arg(error);
        continue;
      }
      // A channel the test already has keeps its object and gets new values; a new one is created
      // only where none exists.
      if (TKanal *present = aDane->GetChannel(channel))
        present->SetValues(std::move(values));
      else
        aDane->NewChannel(channel, std::move(values));
    }
    // next() returns false at the end of the rows and also on an error, and only lastError tells
    // the two apart.
    if (query.lastError().isValid())
      throw THoleSqlError(query.lastError().text());
  }
  for (const auto &row :
       Rows(db,
            "SELECT CPTHeaderID, TextValue, BoolValue, FloatValue FROM Tests_CPT_Header WHERE CPTTestID = ?",
            {aDane->TestID})) {
    THeaderField *field = aDane->GetHeaderField(ReadInt(row[0], -1));
    if (!field)
      continue;
    // A NULL must be caught here, as dbv::ReadBoolean would turn it into false and the unknown
    // state would be lost.
    if (field->ValueType == vaTrue)
      field->SetBoolValue(row[2].isNull() ? TTriBoolValue() : TTriBoolValue(dbv::ReadBoolean(row[2])));
    else if (field->ValueType == vaDate || field->ValueType == vaDouble)
      field->SetNativeValue(dbv::ReadNumber(row[3]));
    else
      field->SetValue(ReadText(row[1]));
    ui::current().updateProgress(QString("Loading test \"%1\"").arg(testName(aDane)));
  }
  ui::current().closeProgress();
  // Damaged channels do not stop the load: the others are kept, and the reasons are shown together
  // once the progress display is closed.
  if (!damaged.isEmpty())
    ui::showError("Damaged CPT test data:\n" + damaged.join('\n'));
  // Set even if channels were damaged. LoadHoleCPTTests looks at this flag before it loads a test.
  aDane->FileLoaded = true;
  return aDane->Count() > 0;
}

// Looks for a test in the project with the same name, ignoring case, and the same values in header
// fields 208, 209 and 204. The test's own row is not excluded, so an unchanged saved test with a
// name finds itself.
bool TdbModule::CPTTestExists(TDaneSondowania *aDane, TDatabaseProject *aProject)
{
  if (!aDane || !aProject)
    return false;
  const THeaderField *x = aDane->GetHeaderField(208), *y = aDane->GetHeaderField(209),
                     *z = aDane->GetHeaderField(204);
  // A missing field counts as NaN, as does a missing row or NULL in the database, so two tests
  // that both lack a value agree on it.
  auto native = [](const THeaderField *field) { return field ? field->NativeValue() : std::nan(""); };
  const QString name = testName(aDane);
  // The name is an inner join, so stored tests without a name row are left out; the outer joins
  // keep tests that lack one of the three numbers.
  for (const auto &row : Rows(Connection(),
                              "SELECT n.TextValue, x.FloatValue, y.FloatValue, z.FloatValue FROM Tests_CPT t "
                              "JOIN Tests_CPT_Header n ON n.CPTTestID = t.ID AND n.CPTHeaderID = 100 "
                              "LEFT JOIN Tests_CPT_Header x ON x.CPTTestID = t.ID AND x.CPTHeaderID = 208 "
                              "LEFT JOIN Tests_CPT_Header y ON y.CPTTestID = t.ID AND y.CPTHeaderID = 209 "
                              "LEFT JOIN Tests_CPT_Header z ON z.CPTTestID = t.ID AND z.CPTHeaderID = 204 "
                              "WHERE t.ProjectID = ? ORDER BY t.ID",
                              {aProject->ID}))
    if (ReadText(row[0]).compare(name, Qt::CaseInsensitive) == 0 &&
        SameValueOrBothNaN(dbv::ReadNumber(row[1]), native(x)) &&
        SameValueOrBothNaN(dbv::ReadNumber(row[2]), native(y)) &&
        SameValueOrBothNaN(dbv::ReadNumber(row[3]), native(z)))
      return true;
  return false;
}

// True when no hole of this project uses the test. aHoles may be null; it is filled only when such
// holes are found and is otherwise left as it was.
bool TdbModule::CanDeleteCPTTest(int aCPTTestID, TDatabaseProject *aProject, QStringList *aHoles)
{
  if (!aProject)
    return false;
  // The outer join keeps a hole that has no name row, so it still blocks the deletion.
  const auto rows = Rows(Connection(),
                         "SELECT hh.StringValue AS HoleName FROM Hole_CPTTests l "
                         "JOIN Holes h ON h.ID = l.HoleID "
                         "LEFT JOIN Hole_Header hh ON hh.HoleID = h.ID AND hh.HeaderID = 100 "
                         "WHERE l.CPTTestID = ? AND h.ProjectID = ? ORDER BY h.ID",
                         {aCPTTestID, aProject->ID});
  if (rows.empty())
    return true;
  if (aHoles) {
    aHoles->clear();
    for (const auto &row : rows)
      aHoles->append(ReadText(row[0]));
  }
  return false;
}

bool TdbModule::DeleteCPTTest(int aCPTTestID)
{
  // The rows of the test go with it also in databases whose schema does not cascade them.
  const QSqlDatabase db = Connection();
  // The dependent rows go before the test row, since a foreign key being enforced could refuse the
  // opposite order.
  for (const char *table : {"Tests_CPT_Header", "Tests_CPT_Data", "Tests_CPT_Values", "Hole_CPTTests"})
    holesql::Exec(db, QString("DELETE FROM %1 WHERE CPTTestID = ?").arg(table), {aCPTTestID});
  // The result rests on the test row alone: false means that no test had this ID, even if
  // dependent rows were removed above.
  return holesql::Exec(db, "DELETE FROM Tests_CPT WHERE ID = ?", {aCPTTestID}) > 0;
}

// Links the hole to test objects its project already holds; an ID without such an object is
// skipped. Only the first linked test has its data read here, the others are attached as they are.
void TdbModule::LoadHoleCPTTests(THole *aHole)
{
  if (!aHole)
    return;
  const TDatabaseProject *project = aHole->Project();
  for (const auto &row :
       Rows(Connection(), "SELECT CPTTestID FROM Hole_CPTTests WHERE HoleID = ?", {aHole->HoleID}))
    if (project)
      if (TDaneSondowania *test = project->CPTTests.GetTestByID(ReadInt(row[0], -1)))
        aHole->CPTTests.Add(test);
  if (aHole->CPTTests.Count() > 0 && !aHole->CPTTests.Get(0)->FileLoaded)
    LoadCPTTest(aHole->CPTTests.Get(0));
}
