/*
 * Tests the edit lock that lives in the Holes row as ActiveUser, ActiveComputer, TimeStamp and
 * LockToken. Loading a hole for editing or calling TakeHoleEditFlag sets it, saving checks it, and
 * ClearHoleEditFlag empties it only for the copy that owns it. PostgreSQL judges the age of a lock
 * by the server's clock, the file database by the clock of the program. The first fixture plants
 * locks of a chosen user and age, the second breaks or blocks the connection in a save and removes
 * newer columns, and the last lets two separate processes compete for one hole.
 */
#include "HoleSql.h"
#include "HoleStorageFixture.h"

#include "DatabaseConnection.h"

#include <QProcess>

using namespace holetest;

namespace
{

// On the file database the module's clock is replaced by the fixed fileClock, so an age close to
// the limit does not depend on how fast the test runs.
class HoleLockTest : public HoleDatabase
{
protected:
  void SetUp() override
  {
    // Has to come first, because the base SetUp creates the module whose clock is replaced next.
    HoleDatabase::SetUp();
    if (!pg())
      module->HoleAccess.Now = [this] { return fileClock; };
  }

  // A stored hole with one layer, held by `user` on "far" since `offsetSeconds` from now (on the
  // clock that decides: the server's, or the file database's writer); no stamp when NaN.
  int heldHole(const QVariant &user, double offsetSeconds)
  {
    auto hole = world.FullHole();
    // An ID of -1 marks a hole that is not stored yet; the save inserts it and writes the new ID
    // back.
    hole->HoleID = -1;
    EXPECT_TRUE(module->SaveHoleToDatabase(hole.get()));
    const int id = hole->HoleID;
    // The lock is written past the module, with a token that no copy in this test owns.
    exec("UPDATE Holes SET ActiveUser = ?, ActiveComputer = 'far', LockToken = 'other-copy' WHERE ID = ?",
         {user, id});
    if (std::isnan(offsetSeconds))
      exec("UPDATE Holes SET TimeStamp = NULL WHERE ID = ?", {id});
    else if (pg())
      exec("UPDATE Holes SET TimeStamp = CURRENT_TIMESTAMP + make_interval(secs => ?) WHERE ID = ?",
           {offsetSeconds, id});
    else
      exec("UPDATE Holes SET TimeStamp = ? WHERE ID = ?",
           {dbv::DateTime(fileClock.addMSecs(qint64(offsetSeconds * 1000))), id});
    return id;
  }

  QDateTime fileClock = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
};

TEST_P(HoleLockTest, ALockCountsForAnotherUserUnder24HoursEitherWay)
{
  // The first case is 23 * 3600 + 59 * 60 = 86340 seconds, one minute below the limit of 86400,
  // and is held. At 86400 exactly the lock is free, so the limit itself no longer counts. A stamp
  // in the future is held too, which allows for clocks that differ. ANNA is the module's own user
  // in capitals: names are compared without regard to case.
  struct Case {
    const char *name;
    QVariant user;
    double offset;
    bool held;
  } cases[] = {
      {"another user 23 h 59 min ago", "bob", -(23 * 3600 + 59 * 60), true},
      {"another user 24 h ago", "bob", -24 * 3600, false},
      {"another user 2 h ahead", "bob", 2 * 3600, true},
      {"no time stamp", "bob", std::nan(""), false},
      {"the same user on another computer", "ANNA", -3600, false},
      {"nobody", QVariant(QMetaType::fromType<QString>()), -3600, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const int id = heldHole(c.user, c.offset);
    QString user, computer;
    // The check has to run before the flag is taken, since taking it changes the row being
    // checked. Both names stay empty for a free hole.
    EXPECT_EQ(module->CheckHoleLoacked(id, user, computer), c.held);
    EXPECT_EQ(user, c.held ? "bob" : "");
    EXPECT_EQ(computer, c.held ? "far" : "");
    // Taking succeeds exactly when the check found the hole free. Then the row names pc1;
    // otherwise the holder's entry is untouched.
    EXPECT_EQ(module->TakeHoleEditFlag(id), !c.held);
    EXPECT_EQ(single("SELECT ActiveComputer FROM Holes WHERE ID = ?", {id}).toString(),
              c.held ? "far" : "pc1");
  }
  QString user, computer;
  // An ID without a row counts as locked, and the user argument carries the message in place of a
  // name.
  EXPECT_TRUE(module->CheckHoleLoacked(12345, user, computer));
  EXPECT_EQ(user, "Cannot locate hole in database");
}

TEST_P(HoleLockTest, AHeldHoleOpensReadOnlyOnYesAndNotAtAllOnNo)
{
  const int id = heldHole("bob", -3600);
  const QString question = "This hole is currently edited by user bob on computer far. Would you like to "
                           "open this hole in read only mode?";

  auto hole = world.EmptyHole();
  // Answers are queued beforehand because the load asks its question and waits for the reply
  // inside the call.
  interaction.queueAnswer(ui::No);
  EXPECT_FALSE(module->LoadHoleFromDatabase(hole.get(), id, true, false));
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text, question);
  // After No the object is as empty as before and can be used for the next attempt.
  EXPECT_EQ(hole->HoleID, -1);

  interaction.queueAnswer(ui::Yes);
  ASSERT_TRUE(module->LoadHoleFromDatabase(hole.get(), id, true, false));
  EXPECT_TRUE(hole->ReadOnly);
  EXPECT_EQ(hole->Layers.Count(), 2);
  // Opening read only must not take over or refresh bob's lock.
  EXPECT_EQ(single("SELECT ActiveUser FROM Holes WHERE ID = ?", {id}).toString(), "bob");

  // Viewing never asks; closing a read-only window leaves the holder's lock.
  interaction.shown.clear();
  auto viewed = world.EmptyHole();
  ASSERT_TRUE(module->LoadHoleFromDatabase(viewed.get(), id, false, true));
  EXPECT_TRUE(interaction.shown.empty());
  // Neither copy owns the lock, so both calls must leave it alone.
  module->ClearHoleEditFlag(viewed.get());
  module->ClearHoleEditFlag(hole.get());
  EXPECT_EQ(single("SELECT ActiveUser FROM Holes WHERE ID = ?", {id}).toString(), "bob");

  // A save of a hole someone else holds stores nothing and names the holder.
  hole->Layers.Delete(0);
  EXPECT_FALSE(module->SaveHoleToDatabase(hole.get()));
  EXPECT_TRUE(module->LastSaveError.contains("bob")) << module->LastSaveError.toStdString();
  // The layer was removed from the object in memory only; both rows are still stored.
  EXPECT_EQ(count("Hole_Layers", "HoleID = ?", {id}), 2);
}

TEST_P(HoleLockTest, ACopyWhoseLockWasTakenOverSavesNothingAndReleasesNothing)
{
  auto hole = fullHole();
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get()));
  const int id = hole->HoleID;
  auto mine = world.EmptyHole();
  // Opened for editing, so this copy now owns the lock.
  ASSERT_TRUE(module->LoadHoleFromDatabase(mine.get(), id, true, false));
  EXPECT_EQ(single("SELECT ActiveComputer FROM Holes WHERE ID = ?", {id}).toString(), "pc1");

  // The same user on another computer takes the hole over without a question.
  other = makeModule("ANNA", "pc2");
  if (!pg())
    other->HoleAccess.Now = [this] { return fileClock; };
  if (!pg())
    module->HoleAccess.Now = [this] { return fileClock; };
  auto theirs = world.EmptyHole();
  ASSERT_TRUE(other->LoadHoleFromDatabase(theirs.get(), id, true, false));
  EXPECT_FALSE(theirs->ReadOnly);
  EXPECT_TRUE(interaction.shown.empty());
  EXPECT_EQ(single("SELECT ActiveComputer FROM Holes WHERE ID = ?", {id}).toString(), "pc2");

  mine->Layers.Delete(0);
  // The user name still matches, yet the save is refused: a lock belongs to the copy that took it
  // and not to the user.
  EXPECT_FALSE(module->SaveHoleToDatabase(mine.get()));
  EXPECT_TRUE(module->LastSaveError.contains("ANNA") && module->LastSaveError.contains("pc2"))
      << module->LastSaveError.toStdString();
  EXPECT_EQ(count("Hole_Layers", "HoleID = ?", {id}), 2);
  // Releasing a lost lock must not free the hole under the copy that holds it now.
  module->ClearHoleEditFlag(mine.get());
  EXPECT_EQ(single("SELECT ActiveComputer FROM Holes WHERE ID = ?", {id}).toString(), "pc2");

  theirs->Layers.Delete(0);
  // The copy that took over can save, and its deleted layer is now gone from the table too.
  ASSERT_TRUE(other->SaveHoleToDatabase(theirs.get())) << other->LastSaveError.toStdString();
  EXPECT_EQ(count("Hole_Layers", "HoleID = ?", {id}), 1);
  other->ClearHoleEditFlag(theirs.get());
  EXPECT_TRUE(single("SELECT ActiveUser FROM Holes WHERE ID = ?", {id}).isNull());
}

TEST_P(HoleLockTest, DeletionRefusesAHeldHoleAndTakesTheDetailsOfAFreeOne)
{
  // Held for one minute, well inside the 24 hours.
  const int held = heldHole("bob", -60);
  EXPECT_FALSE(module->DeleteHoleFromDatabase(held));
  ASSERT_EQ(interaction.shown.size(), 1u);
  EXPECT_EQ(interaction.shown[0].text,
            "This hole cannot be deleted. It is currently edited by user bob on computer far.");
  EXPECT_EQ(count("Holes", "ID = ?", {held}), 1);

  // A lock of 25 hours is stale, so the hole can be deleted without being taken first.
  const int free = heldHole("bob", -25 * 3600);
  EXPECT_TRUE(module->DeleteHoleFromDatabase(free));
  EXPECT_EQ(count("Holes", "ID = ?", {free}), 0);
  EXPECT_EQ(count("Hole_Layers", "HoleID = ?", {free}), 0);
  // The row is gone by now, and -1 is the ID of a hole that was never stored; both report failure.
  EXPECT_FALSE(module->DeleteHoleFromDatabase(free));
  EXPECT_FALSE(module->DeleteHoleFromDatabase(-1));
}

INSTANTIATE_ON_BOTH_BACKENDS(HoleLockTest);

// Failures that only one backend can show.
class HoleSaveFailureTest : public HoleDatabase
{
};

TEST_P(HoleSaveFailureTest, ALostOrBusyConnectionStoresNothingAndTheNextSaveStoresAll)
{
  auto hole = fullHole();
  // A description of the hole before the save, to show later that the failed attempt did not alter
  // the object in memory.
  const QStringList before = describe(*hole);
  if (pg()) {
    // The hook is called with the name of each save step. The fixture's own connection ends the
    // others at Hole_Samples, when part of the hole has already been written. pg_backend_pid()
    // leaves the fixture itself connected.
    module->HoleAccess.OnSaveStep = [this](const QString &step) {
      if (step == "Hole_Samples")
        exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
             "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    };
  } else {
    // Another writer holds the file past the busy timeout.
    exec("BEGIN IMMEDIATE");
  }
  // On the file database BEGIN IMMEDIATE has already taken the write lock, so this save waits
  // until the busy timeout runs out.
  EXPECT_FALSE(module->SaveHoleToDatabase(hole.get()));
  const QString reason = module->LastSaveError;
  expectLostConnectionReason(reason);
  ASSERT_FALSE(interaction.shown.empty());
  EXPECT_TRUE(interaction.shown.back().text.contains(reason));
  EXPECT_EQ(describe(*hole), before);
  // Must come before the next save, which would otherwise be blocked again.
  if (!pg())
    exec("ROLLBACK");
  // Header and layers belong to earlier steps than the break or were never started; either way no
  // part of the hole may remain.
  for (const char *table : {"Holes", "Hole_Layers", "Hole_Header"})
    EXPECT_EQ(count(table), 0) << table;

  // Left in place, the hook would cut the connection again in the next save.
  module->HoleAccess.OnSaveStep = nullptr;
  // The server ended this connection, so it has to be opened anew. The file database was only busy
  // and its connection still works.
  if (pg())
    ASSERT_TRUE(module->OpenDatabase());
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  auto loaded = world.EmptyHole();
  ASSERT_TRUE(module->LoadHoleFromDatabase(loaded.get(), hole->HoleID, false, true));
  EXPECT_EQ(describe(*loaded), describe(*hole));
}

TEST_P(HoleSaveFailureTest, ADatabaseWithoutTheNewerColumnsGetsThemOnOpening)
{
  // The module goes first, so that it is a new one that meets the reduced tables.
  module.reset();
  exec("ALTER TABLE Holes DROP COLUMN LockToken");
  exec("ALTER TABLE Hole_Piezometers DROP COLUMN SensorDepth");
  exec("ALTER TABLE Hole_Parameters_Values DROP COLUMN DepthTo");
  // The columns are added while this module opens the database; the save below would fail without
  // them.
  module = makeModule("anna", "pc1");
  auto hole = fullHole();
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get())) << module->LastSaveError.toStdString();
  auto loaded = world.EmptyHole();
  ASSERT_TRUE(module->LoadHoleFromDatabase(loaded.get(), hole->HoleID, true, false));
  EXPECT_EQ(describe(*loaded), describe(*hole));
  // Loading for editing has written a token, so the restored column is in use and not merely
  // present.
  EXPECT_FALSE(single("SELECT LockToken FROM Holes WHERE ID = ?", {hole->HoleID}).isNull());
}

INSTANTIATE_ON_BOTH_BACKENDS(HoleSaveFailureTest);

// Two copies of the program as separate processes on one database.
class TwoProgramsTest : public HoleDatabase
{
protected:
  // The client gets the kind of database, where to find it, and the user and computer to act as.
  // Waiting for "ready" makes sure that it has started up before it is given work. The assertion
  // leaves only this helper, not the test that calls it.
  void start(QProcess &process, const QString &user, const QString &computer)
  {
    QStringList args = pg() ? QStringList{"pg", fresh.Settings.ServerName, fresh.Settings.ServerDatabase}
                            : QStringList{"sqlite", fresh.Settings.FileDBPath};
    process.start(HOLE_LOCK_CLIENT, args << user << computer);
    ASSERT_TRUE(process.waitForStarted(10000));
    EXPECT_EQ(answer(process), "ready");
  }
  // A read may bring only part of a line, so this waits until a whole one is there. If nothing
  // arrives for 30 seconds or the client ends, its error output becomes the answer, and the
  // comparison in the test then fails with that text.
  static QString answer(QProcess &process)
  {
    while (!process.canReadLine())
      if (!process.waitForReadyRead(30000))
        return "no answer: " + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readLine()).trimmed();
  }
  // No event loop is running here, so the data is sent only while something waits for it.
  static void send(QProcess &process, const QString &line)
  {
    process.write((line + "\n").toUtf8());
    process.waitForBytesWritten(1000);
  }
  // Closing the channel gives the client an end of input as well, in case it did not act on
  // "quit".
  static void stop(QProcess &process)
  {
    send(process, "quit");
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(10000));
  }
};

TEST_P(TwoProgramsTest, ExactlyOneOfTwoProgramsTakesAFreeHoleEachRound)
{
  auto hole = world.FullHole();
  hole->HoleID = -1;
  ASSERT_TRUE(module->SaveHoleToDatabase(hole.get()));
  const int id = hole->HoleID;
  QProcess carl, dora;
  start(carl, "carl", "pcA");
  start(dora, "dora", "pcB");
  const QString take = QString("take %1").arg(id);
  // Rounds in which the lock ended with exactly one side, the one the database names.
  int heldByOne = 0;
  for (int round = 0; round < 20; ++round) {
    // Each round starts with a free hole; otherwise the previous winner would still hold it.
    exec("UPDATE Holes SET ActiveUser = NULL, ActiveComputer = NULL, TimeStamp = NULL, LockToken = NULL "
         "WHERE ID = ?",
         {id});
    // Both wait on their input; the two lines released back to back are the barrier.
    carl.write((take + "\n").toUtf8());
    dora.write((take + "\n").toUtf8());
    carl.waitForBytesWritten(1000);
    dora.waitForBytesWritten(1000);
    // The order of reading does not matter, since each process has its own channel and keeps its
    // answer until it is read.
    const QString a = answer(carl), b = answer(dora);
    // Exactly one "taken" and one "held". Two of the former would mean that checking and setting
    // the lock can be separated by the other program.
    EXPECT_EQ(int(a == "taken") + int(b == "taken"), 1)
        << "round " << round << ": " << a.toStdString() << ", " << b.toStdString();
    EXPECT_EQ(int(a == "held") + int(b == "held"), 1);
    // The answers alone could both be wrong; the row has to name the same winner.
    const QString holder = single("SELECT ActiveUser FROM Holes WHERE ID = ?", {id}).toString();
    EXPECT_EQ(holder, a == "taken" ? "carl" : "dora");
    const bool one = (a == "taken" && b == "held" && holder == "carl") ||
                     (a == "held" && b == "taken" && holder == "dora");
    heldByOne += int(one);
  }
  EXPECT_EQ(heldByOne, 20);

  // Carl's lock goes stale, Dora takes the hole over; Carl's save stores nothing and names her.
  exec("UPDATE Holes SET ActiveUser = NULL, ActiveComputer = NULL, TimeStamp = NULL, LockToken = NULL WHERE "
       "ID = ?",
       {id});
  // The client keeps the loaded hole and its lock, which the later "save" command uses.
  send(carl, QString("load %1").arg(id));
  ASSERT_EQ(answer(carl), "loaded");
  // Only the stamp is aged past 24 hours; Carl's name and token stay, so nothing but the age makes
  // the hole free. The file database takes the real time here, because fileClock does not exist in
  // the other processes.
  if (pg())
    exec("UPDATE Holes SET TimeStamp = CURRENT_TIMESTAMP - INTERVAL '25 hours' WHERE ID = ?", {id});
  else
    exec("UPDATE Holes SET TimeStamp = ? WHERE ID = ?",
         {dbv::DateTime(QDateTime::currentDateTimeUtc().addSecs(-25 * 3600)), id});
  send(dora, QString("load %1").arg(id));
  ASSERT_EQ(answer(dora), "loaded");
  send(carl, "save");
  const QString refused = answer(carl);
  EXPECT_TRUE(refused.startsWith("failed") && refused.contains("dora") && refused.contains("pcB"))
      << refused.toStdString();
  // Two layers show that Carl's refused save wrote nothing; Dora's save then brings the count down
  // to one.
  EXPECT_EQ(count("Hole_Layers", "HoleID = ?", {id}), 2);
  send(dora, "save");
  EXPECT_EQ(answer(dora), "saved");
  EXPECT_EQ(count("Hole_Layers", "HoleID = ?", {id}), 1);
  // Carl is told "released" although he no longer owns the lock, and the row must still name Dora
  // afterwards.
  send(carl, QString("release %1").arg(id));
  EXPECT_EQ(answer(carl), "released");
  EXPECT_EQ(single("SELECT ActiveUser FROM Holes WHERE ID = ?", {id}).toString(), "dora");
  send(dora, QString("release %1").arg(id));
  EXPECT_EQ(answer(dora), "released");
  EXPECT_TRUE(single("SELECT ActiveUser FROM Holes WHERE ID = ?", {id}).isNull());
  stop(carl);
  stop(dora);
}

INSTANTIATE_ON_BOTH_BACKENDS(TwoProgramsTest);

} // namespace
