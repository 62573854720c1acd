/*
 * Turns a hole into a list of text lines and gives each test a fresh database to save that hole to
 * and load it from. SetUp builds the schema through the raw connection db, and only then opens the
 * data module on the same settings, so the two work on one database through separate connections.
 * Tests change and load holes through the module, and look at or disturb the rows behind its back
 * with exec, single and count, which see nothing the module has not committed. fullHole supplies
 * the data, linkCPTTests adds the tests owned by a project, and describe decides whether two holes
 * are equal.
 */
#pragma once
// A database of our schema on either backend, opened by a data module whose user is "anna" on
// "pc1", with the small reference world of HoleFixture.h; a hole that fills every detail table; and
// a text form of a hole that two holes must share to hold the same data.
#include "DaneSondowania.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "DatabaseSeed.h"
#include "Dictionaries.h"
#include "HeaderDictionaries.h"
#include "HoleFixture.h"
#include "Kanal.h"
#include "Projects.h"
#include "SieveAnalysis.h"
#include "TestDatabases.h"
#include "UserInteraction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <memory>

namespace holetest
{

// NaN, the mark of a missing number, is not equal even to itself, but as text two missing values
// match. Fifteen significant digits drop the noise in the last bits of a double: 0.1 + 0.2 prints
// as 0.3.
inline QString n(double v)
{
  return std::isnan(v) ? QString("NaN") : QString::number(v, 'g', 15);
}

// Every value a hole holds that the database keeps, one line each, in list order.
inline QStringList describe(const THole &hole)
{
  QStringList out;
  // The row IDs are part of the text, here and for layers, readings, samples and analyses. A save
  // that failed to hand an ID back to its object, or to take it back after a failure, therefore
  // shows as a difference.
  out << QString("hole %1 project %2").arg(hole.HoleID).arg(hole.ProjectID);
  QStringList standards;
  // The standards are joined in their own order, so the same set in another order counts as a
  // difference.
  for (int s : hole.SoilSystems())
    standards << QString::number(s);
  out << "standards " + standards.join(',');
  for (int g = 0; g < hole.Header.Count(); ++g)
    for (int f = 0; f < hole.Header.Get(g)->Count(); ++f) {
      const THeaderField *field = hole.Header.Get(g)->Get(f);
      // Field 120 is left out of the comparison. Empty fields are too, so a field that has no text
      // equals one that was not stored. The dictionary index stands beside the text, so the right
      // text with the wrong entry behind it still differs.
      if (field->ID != 120 && !field->AsString().isEmpty())
        out << QString("header %1 = %2 [%3]")
                   .arg(field->ID)
                   .arg(field->AsString())
                   .arg(field->DictionaryDBIndex());
    }
  for (int i = 0; i < hole.Layers.Count(); ++i) {
    const TLayer *layer = hole.Layers.Layer(i);
    out << QString("layer %1 %2-%3").arg(layer->LayerID).arg(n(layer->DepthFrom()), n(layer->DepthTo()));
    for (int s = 0; s < layer->Soils().Count(); ++s)
      out << QString("  soil %1:%2")
                 .arg(layer->Soils().Get(s)->SoilSystemID)
                 .arg(layer->Soils().Get(s)->SoilID);
    // Soils and admixtures keep their list order, so a load that returned them in another order
    // would be noticed.
    for (int a : layer->LayerAdmixtures())
      out << QString("  admixture %1").arg(a);
    QStringList props;
    for (int p = 0; p < layer->LayerProperites().Count(); ++p) {
      const TLayerProperty *property = layer->LayerProperites().Get(p);
      props << QString("  property %1 text '%2' num %3 dict %4 mode %5 method %6 source %7")
                   .arg(property->PropertyID())
                   .arg(property->TextValue, n(property->NativeValue))
                   .arg(property->DbID())
                   .arg(int(property->CharacteristicValueMode))
                   .arg(int(property->CharacteristicValueCalculationMethod))
                   .arg(property->CharacteristicValueSourceID);
    }
    // Unlike soils, the properties are compared without regard to their order: sorting the lines
    // of one layer lets the database return its property rows in whatever sequence it likes.
    props.sort();
    out << props;
  }
  for (int p = 0; p < hole.Params.Count(); ++p) {
    const TParameter *parameter = hole.Params.Get(p);
    out << QString("parameter %1").arg(parameter->ID());
    for (int v = 0; v < parameter->Count(); ++v) {
      const TParamValue *value = parameter->Get(v);
      // A reading names its sample by GUID, not by row ID, which ties it to the sample even before
      // either has been saved. Without a sample the null GUID is printed.
      out << QString("  reading %1 %2-%3 = %4 sample %5")
                 .arg(value->ID)
                 .arg(n(value->NativeDepth), n(value->NativeDepthTo), n(value->NativeValue),
                      value->SampleGuid.toString());
    }
  }
  for (int s = 0; s < hole.Samples.Count(); ++s) {
    const TSample *sample = hole.Samples.Sample(s);
    out << QString("sample %1 %2 '%3'").arg(sample->ID).arg(sample->Guid().toString(), sample->Comment);
    for (int g = 0; g < sample->Header.Count(); ++g)
      for (int f = 0; f < sample->Header.Get(g)->Count(); ++f) {
        const THeaderField *field = sample->Header.Get(g)->Get(f);
        if (!field->AsString().isEmpty())
          out << QString("  header %1 = %2").arg(field->ID).arg(field->AsString());
      }
    // A value may have no ParameterLink; -1 then stands for the property, which also keeps the
    // null pointer from being followed.
    for (int v = 0; v < sample->Values.Count(); ++v)
      out << QString("  value %1 = %2")
                 .arg(sample->Values.Get(v)->ParameterLink
                          ? sample->Values.Get(v)->ParameterLink->Definition->PropertyID()
                          : -1)
                 .arg(n(sample->Values.Get(v)->NativeValue));
    for (int a = 0; a < sample->SieveAnalysisList.Count(); ++a) {
      const TSieveAnalysis *analysis = sample->SieveAnalysisList.Get(a);
      out << QString("  analysis %1 '%2' set %3 weight %4 pan %5 initial %6")
                 .arg(analysis->ID)
                 .arg(analysis->Name)
                 .arg(analysis->SieveSetID())
                 .arg(n(analysis->SampleWeight()), n(analysis->PanWeight), n(analysis->InitialSampleWeight));
      for (int v = 0; v < analysis->Count(); ++v)
        out << QString("    sieve %1 = %2").arg(analysis->Get(v)->SieveID).arg(n(analysis->Get(v)->Weight()));
    }
    for (const auto &rolling : sample->Rollings)
      out << QString("  rolling %1 '%2'").arg(rolling->Value).arg(rolling->Comment);
  }
  // The outer loop goes over the groups of user layers, and each line repeats its group's level,
  // so a layer that came back in the wrong group differs although its depths and comment are
  // right.
  for (int l = 0; l < hole.UserLayers.Count(); ++l)
    for (int i = 0; i < hole.UserLayers.Get(l)->Count(); ++i) {
      const TUserLayer *layer = hole.UserLayers.Get(l)->Get(i);
      out << QString("user layer %1: %2 %3-%4 '%5'")
                 .arg(hole.UserLayers.Get(l)->Level)
                 .arg(layer->ID)
                 .arg(n(layer->DepthFrom()), n(layer->DepthTo()), layer->Comment);
    }
  for (int i = 0; i < hole.HoleDiameters.Count(); ++i) {
    const THoleDiameter *d = hole.HoleDiameters.Get(i);
    out << QString("diameter %1 %2 '%3' casing %4")
               .arg(n(d->NativeDepth), n(d->Diameter), d->Description)
               .arg(d->CasingID);
  }
  for (int t = 0; t < hole.PerformedTests.Count(); ++t) {
    TPerformedTest *test = hole.PerformedTests.Get(t);
    out << QString("field test %1 type %2 '%3'").arg(test->ID).arg(test->TestTypeID).arg(test->Description);
    for (int p = 0; p < test->Count(); ++p) {
      // The parameter definition may be null, and prints as -1 then, like the unlinked sample
      // value above.
      const TFieldTestParameter *parameter = test->Get(p);
      out << QString("  parameter %1 property %2 '%3'")
                 .arg(parameter->ID)
                 .arg(parameter->ParameterDefinition ? parameter->ParameterDefinition->PropertyID() : -1)
                 .arg(parameter->Description);
      for (int v = 0; v < parameter->Count(); ++v)
        out << QString("    value %1 at %2 = %3 '%4'")
                   .arg(parameter->Get(v)->ID)
                   .arg(n(parameter->Get(v)->Depth), n(parameter->Get(v)->NativeValue),
                        parameter->Get(v)->Comment);
    }
  }
  for (int i = 0; i < hole.WaterLeaks.Count(); ++i)
    out << QString("leak %1 '%2'").arg(n(hole.WaterLeaks.Get(i)->Depth), hole.WaterLeaks.Get(i)->Comment);
  for (int i = 0; i < hole.WaterLevels.Count(); ++i) {
    const TWaterLevel *level = hole.WaterLevels.Get(i);
    out << QString("water level %1 %2 dates %3 %4 '%5'")
               .arg(n(level->Drilled), n(level->Stable), n(level->DrilledDate), n(level->StableDate),
                    level->Description);
  }
  // A hole without a piezometer adds no line and one with a piezometer adds at least one, so
  // whether it exists is compared along with its values.
  if (const TPiezometer *p = hole.Piezometer.get()) {
    out << QString("piezometer %1 wl %2 inner %3 outer %4 sensor %5 '%6'")
               .arg(p->PiezometerID)
               .arg(n(p->WaterLevel), n(p->InnerPipeLength), n(p->OuterPipeLength), n(p->SensorDepth),
                    p->Description);
    // Dates are turned to UTC first, so one moment held in two time zones gives one text: half
    // past eight on 1 May 2024 UTC prints as 2024-05-01T08:30:00.000Z.
    for (int i = 0; i < p->Measurements.Count(); ++i)
      out << QString("  measurement %1 %2 '%3'")
                 .arg(p->Measurements.Get(i)->Date.toUTC().toString(Qt::ISODateWithMs),
                      n(p->Measurements.Get(i)->Value), p->Measurements.Get(i)->Comment);
    for (int i = 0; i < p->Filters.Count(); ++i) {
      const THoleFilter *f = p->Filters.Get(i);
      out << QString("  filter %1 %2-%3 '%4'")
                 .arg(f->FilterTypeID)
                 .arg(n(f->Top), n(f->Bottom), f->Description);
    }
  }
  for (int i = 0; i < hole.BackFilling.Count(); ++i) {
    const TBackFillingLayer *b = hole.BackFilling.Get(i);
    out << QString("backfilling %1-%2 '%3' material %4")
               .arg(n(b->Top), n(b->Bottom), b->Description)
               .arg(b->BackFillingMaterialID);
  }
  if (const TDPTTest *test = hole.DPTTest.get()) {
    out << QString("dpt %1 type %2").arg(test->ID).arg(int(test->MeasurementType()));
    for (int g = 0; g < test->Header.Count(); ++g)
      for (int f = 0; f < test->Header.Get(g)->Count(); ++f) {
        const THeaderField *field = test->Header.Get(g)->Get(f);
        if (!field->AsString().isEmpty())
          out << QString("  header %1 = %2").arg(field->ID).arg(field->AsString());
      }
    for (int i = 0; i < test->DPTMeasurements.Count(); ++i)
      out << QString("  blows %1 = %2")
                 .arg(test->DPTMeasurements.Get(i)->Number)
                 .arg(n(test->DPTMeasurements.Get(i)->Value));
    for (int i = 0; i < test->VaneMeasurements.Count(); ++i)
      out << QString("  vane %1 = %2")
                 .arg(n(test->VaneMeasurements.Get(i)->Depth), n(test->VaneMeasurements.Get(i)->Value));
  }
  // Just the ID of a linked test is compared, in link order. Its readings are outside this text,
  // so a test that cares about them has to check them itself.
  for (int i = 0; i < hole.CPTTests.Count(); ++i)
    out << QString("cpt test %1").arg(hole.CPTTests.Get(i)->TestID);
  return out;
}

// Each test gets its own instance, hence its own database, reference world and module, on the
// backend given as the test parameter.
class HoleDatabase : public testing::TestWithParam<TDatabaseBackend>
{
protected:
  void SetUp() override
  {
    // Qt keeps connections in one registry for the whole process, where a second connection of the
    // same name replaces the first; the random part keeps names apart.
    connectionName = "hole_test_" + QUuid::createUuid().toString(QUuid::Id128);
    db = fresh.open(connectionName);
    // A file database is prepared without waiting for the disk: each of the schema's hundreds of
    // statements would otherwise be a commit synced to it, seconds per test. What the test then does
    // runs as the program runs it.
    const bool file = GetParam() == TDatabaseBackend::SQLite;
    if (file) {
      exec("PRAGMA synchronous = OFF");
      exec("PRAGMA journal_mode = MEMORY");
    }
    QString error;
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, so it has
    // to cope with a module that was not made.
    ASSERT_TRUE(CreateSchema(db, error)) << error.toStdString();
    exec("INSERT INTO DatabaseID (ID, DBVersion) VALUES ('{8e3c1c3e-5d7a-4f0e-9a51-3f4b1f7c2d10}', 2)");
    // The built-in layer properties in one transaction: opening would add them one commit each.
    db.transaction();
    for (int i = 0; i < world.Properties.Count(); ++i)
      InsertLayerPropertyIfMissing(db, *world.Properties.Get(i));
    db.commit();
    // Both settings belong to this connection and are switched outside a transaction, where SQLite
    // accepts the change. DELETE and FULL are its usual defaults.
    if (file) {
      exec("PRAGMA journal_mode = DELETE");
      exec("PRAGMA synchronous = FULL");
    }
    // Types 1 and 2 are the known field tests: fullHole uses 1, and a row with any other type
    // counts as one whose type was removed. Entry 5 of list 102 is the one fullHole selects in its
    // header.
    testTypes.AddItem(1, "Standard penetration", "SPT");
    testTypes.AddItem(2, "Vane test", "VT");
    world.HoleHeaderDictionaries.AddList(102, "Hole type")->AddItem(5, "Cored", "C", 0);
    module = makeModule("anna", "pc1");
  }
  void TearDown() override
  {
    // Order matters: the modules let go of the database first, then the handle db is emptied,
    // because Qt complains about a connection removed while a handle still uses it.
    module.reset();
    other.reset();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
  }

  std::unique_ptr<TdbModule> makeModule(const QString &user, const QString &computer)
  {
    // Whatever the callback is asked, it answers cdrCancelled and leaves the settings as they are,
    // so no one has to be there to answer.
    auto m = std::make_unique<TdbModule>(fresh.Settings, &world.Properties,
                                         [](TConnectionSettings &, bool) { return cdrCancelled; });
    // EXPECT is used because the ASSERT macros return without a value, which a function with a
    // result cannot do. A failed open is recorded and the module is returned anyway.
    EXPECT_TRUE(m->OpenDatabase());
    // Both names are captured by value: the functions outlive this call and the strings passed to
    // it.
    m->HoleAccess.UserName = [user] { return user; };
    m->HoleAccess.ComputerName = [computer] { return computer; };
    m->HoleAccess.TestTypes = &testTypes;
    return m;
  }

  bool pg() const { return GetParam() == TDatabaseBackend::PostgreSQL; }

  // The reason a save gives when the server dropped the connection, or, on a file, when another
  // writer held it past the busy timeout.
  void expectLostConnectionReason(const QString &reason) const
  {
    // Either word will do, as the text comes from the driver or server; "terminat" matches both
    // "terminating" and "terminated".
    if (pg())
      EXPECT_TRUE(reason.contains("connection", Qt::CaseInsensitive) ||
                  reason.contains("terminat", Qt::CaseInsensitive))
          << reason.toStdString();
    else
      EXPECT_TRUE(reason.contains("locked", Qt::CaseInsensitive)) << reason.toStdString();
  }

  void exec(const QString &sql, const std::vector<QVariant> &values = {})
  {
    // A failed ASSERT leaves this helper but not its caller, so the test records the failure and
    // goes on. Values are bound by position, the first to the first question mark.
    QSqlQuery q(db);
    if (values.empty()) { // statements such as DDL that a server does not prepare
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
      return;
    }
    ASSERT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    for (int i = 0; i < int(values.size()); ++i)
      q.bindValue(i, values[std::size_t(i)]);
    ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  QVariant single(const QString &sql, const std::vector<QVariant> &values = {})
  {
    QSqlQuery q(db);
    EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (int i = 0; i < int(values.size()); ++i)
      q.bindValue(i, values[std::size_t(i)]);
    EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // Gives the first column of the first row. With no row the result is an invalid QVariant,
    // which converts to 0 or an empty text, so a missing row and a stored 0 look alike to toInt.
    return q.next() ? q.value(0) : QVariant();
  }
  int count(const QString &table, const QString &where = "1 = 1", const std::vector<QVariant> &values = {})
  {
    // Table and condition become part of the statement's text; values alone are bound.
    return single("SELECT COUNT(*) FROM " + table + " WHERE " + where, values).toInt();
  }

  // A hole over the world's standards that fills every detail table the hole save writes.
  std::unique_ptr<THole> fullHole()
  {
    auto hole = world.FullHole();
    // -1 means not stored yet: the save then adds a row and writes its ID into the object.
    hole->HoleID = -1;
    hole->ProjectID = 3;
    hole->Header.GetField(102)->SetDictionaryDBIndex(5);
    hole->Comment()->SetValue("drilled in rain");
    TLayer *sand = hole->Layers.Layer(0);
    sand->SetComment("wet sand");
    TLayerProperty *nk = sand->GetPropertyByID(81);
    nk->CharacteristicValueMode = csFromSamples;
    nk->CharacteristicValueCalculationMethod = mvMean;
    nk->CharacteristicValueSourceID = 12;
    sand->Soils().Get(1)->SoilID = 201;
    hole->Params.Get(0)->Get(0)->NativeDepthTo = 1.5;

    TSample *sample = hole->Samples.Sample(0);
    // The GUID has to be set before the reading below copies it, or the two would not be linked.
    sample->SetGuid(QUuid::createUuid());
    sample->Comment = "bag 4";
    hole->Params.Get(0)->Get(1)->SampleGuid = sample->Guid();
    // Leaves two analyses, "dry" and "wet", since the first is renamed after the loop. The set is
    // chosen before the weights because they go into sieves reached by index. Only two sieves are
    // weighed, so a further one in the set stays without a value.
    for (const char *name : {"", "wet"}) {
      TSieveAnalysis *analysis = sample->SieveAnalysisList.AddAnalysis();
      analysis->SetSieveSetID(1);
      analysis->Name = name;
      analysis->SetSampleWeight(200);
      analysis->PanWeight = 2.5;
      analysis->InitialSampleWeight = 210;
      analysis->Get(0)->SetWeight(20);
      analysis->Get(1)->SetWeight(50);
    }
    sample->SieveAnalysisList.Get(0)->Name = "dry";
    sample->Rollings.push_back(std::make_unique<TRollingTest>(3, "rolled"));
    // A null text beside a filled one: describe prints null and empty alike, so either may come
    // back.
    sample->Rollings.push_back(std::make_unique<TRollingTest>(4, QString()));

    // Gives one layer per level: 0.5-2 with ID 11, 1-3 with ID 12 and 1.5-4 with ID 13.
    for (int level = 1; level <= 3; ++level) {
      TUserLayer *user = hole->UserLayers.GetUserLayersByLevel(level)->AddLayer();
      user->ID = 10 + level;
      user->SetDepthFrom(0.5 * level);
      user->SetDepthTo(1 + level);
      user->Comment = QString("level %1").arg(level);
    }
    hole->HoleDiameters.AddItem("first", hole.get(), 1, true, 0.146, 3);
    hole->HoleDiameters.AddItem("second", hole.get(), 0, true, 0.114, 5);
    TPerformedTest *spt = hole->PerformedTests.AddTest(-1, 1, "SPT at 2 m");
    TFieldTestParameter *blows = spt->AddParameter(world.Properties.GetPropertyByID(81), -1);
    blows->Description = "N30";
    blows->AddNew(-1, 12, 2, "hard");
    blows->AddNew(-1, 15, 3, QString());
    hole->WaterLeaks.Append("seep", 2.5);
    // The second date is NaN, so a missing date has to survive the round trip as missing.
    hole->WaterLevels.AddNew(1.5, 1.2, 45000.5, std::nan(""), "first water");
    TPiezometer *piezometer = hole->AddPiezometer();
    piezometer->WaterLevel = 1.1;
    piezometer->InnerPipeLength = 6;
    piezometer->OuterPipeLength = 6.5;
    piezometer->SensorDepth = 4.5;
    piezometer->Description = "P1";
    piezometer->Measurements.Append(QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC), 1.3, "after rain");
    piezometer->Measurements.Append(QDateTime(QDate(2024, 6, 1), QTime(9, 0), Qt::UTC), 1.6, QString());
    piezometer->Filters.Append(1, 3, 4, "slotted");
    hole->BackFilling.Append(0, 1, "bentonite", 2);
    hole->BackFilling.Append(1, 3, QString(), 1);
    TDPTTest *dpt = hole->AddDPTTest();
    dpt->SetMeasurementType(dptCmPerBlow);
    dpt->DPTMeasurements.Append(1, 4);
    dpt->DPTMeasurements.Append(2, 6);
    dpt->VaneMeasurements.Append(1.5, 55);
    return hole;
  }

  // Two CPT tests stored in the hole's project, which joins the world's projects, and linked to
  // the hole in the order of their IDs.
  void linkCPTTests(THole &hole)
  {
    // The project row takes the hole's own project number, which is 3 for a hole from fullHole.
    exec("INSERT INTO Projects (ID, Archive) VALUES (?, ?)", {hole.ProjectID, false});
    auto project = std::make_unique<TDatabaseProject>(hole.ProjectID, nullptr, nullptr, nullptr);
    for (const char *name : {"CPT-1", "CPT-2"}) {
      auto test = std::make_unique<TDaneSondowania>();
      test->NewChannel(0)->SetValues({0.02, 0.04});
      test->GetHeaderField(100)->SetValue(name);
      ASSERT_TRUE(module->SaveCPTTest(test.get(), project.get(), {}));
      // The hole keeps a plain pointer while the project takes ownership. Moving the unique_ptr
      // does not move the test itself, so the hole's pointer stays good as long as the project
      // lives.
      hole.CPTTests.Add(test.get());
      project->CPTTests.Add(std::move(test));
    }
    // From here the world owns the project and, through it, the tests. The world is a fixture
    // member and so outlives the holes local to a test body.
    world.Projects.AddToDefault(std::move(project));
  }

  // Members are destroyed in reverse order, so being first keeps this database until the modules,
  // which use it, are gone.
  testdb::FreshDatabase fresh{GetParam()};
  QString connectionName;
  QSqlDatabase db;
  HoleWorld world;
  TDictionaryValues testTypes{0};
  ui::ScriptedInteraction interaction;
  // Holds the address of interaction and so has to be declared after it.
  ui::ScopedInteraction scoped{&interaction};
  std::unique_ptr<TdbModule> module, other;
};

} // namespace holetest
