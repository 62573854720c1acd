// Reading one hole with everything recorded about it. Each detail table is read with one query over
// the whole hole (joined through its owners), not one query per owner row.
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "Hole.h"
#include "HoleSql.h"
#include "PropertyDefinitions.h"
#include "SieveAnalysis.h"
#include "UserInteraction.h"

#include <map>

using holesql::ReadInt;
using holesql::ReadText;
using holesql::Rows;

namespace
{
// A NULL column comes back as a missing value, not as 0; code that wants 0 or a default has to
// test for NULL itself.
double num(const QVariant &v)
{
  return dbv::ReadNumber(v);
}
} // namespace

// Settles the edit lock first, then fills FHole from one consistent snapshot. Returns false when
// the hole does not exist, when the user declines read-only mode, or when the lock is lost to
// another copy. The lock and the user's answer come before the transaction, so no snapshot is held
// open while a question is on screen, and the data read is at least as new as the lock.
bool TdbModule::LoadHoleFromDatabase(THole *FHole, int HoleDBID, bool aLockHole, bool aReadOnly)
{
  if (!FHole)
    return false;
  const QSqlDatabase db = Connection();
  if (Rows(db, "SELECT ID FROM Holes WHERE ID = ?", {HoleDBID}).empty())
    return false;

  bool readOnly = aReadOnly;
  // A read-only request neither takes nor checks the lock. Otherwise there are three ways on: the
  // flag was taken and editing goes ahead; someone holds it and the user may accept read-only; or
  // nobody holds it by the time of the check. In the last case a caller that wants the lock tries
  // once more, while one that passed aLockHole as false opens the hole for editing without it.
  if (!aReadOnly) {
    // Test and take are one statement, so two copies never both get a free hole.
    bool mine = aLockHole && TakeHoleEditFlag(HoleDBID);
    if (!mine) {
      QString user, computer;
      if (CheckHoleLoacked(HoleDBID, user, computer)) {
        const ui::Button answer =
            ui::ask(QString("This hole is currently edited by user %1 on computer %2. Would "
                            "you like to open this hole in read only mode?")
                        .arg(user, computer),
                    ui::Yes | ui::No, ui::MessageKind::Warning);
        if (answer != ui::Yes)
          return false;
        readOnly = true;
      } else if (aLockHole && !TakeHoleEditFlag(HoleDBID)) {
        // Freed and taken again between the two statements: the hole is held after all.
        return false;
      }
    }
  }

  // Everything below reads one state of the hole, whatever another copy commits meanwhile.
  holesql::TReadTransaction snapshot(db);
  // Announces the table about to be read; without a hook it does nothing.
  const auto step = [this](const char *aTable) {
    if (HoleAccess.OnLoadStep)
      HoleAccess.OnLoadStep(QString::fromLatin1(aTable));
  };
  // The row is read again inside the snapshot because the first lookup was made before it and may
  // be out of date. FHole is changed only after this test, so a hole that has vanished leaves the
  // object's previous content in place.
  const auto current = Rows(db, "SELECT ProjectID FROM Holes WHERE ID = ?", {HoleDBID});
  if (current.empty())
    return false; // deleted since it was looked up
  FHole->ReadOnly = readOnly;

  // The loaders below append to the hole's lists, so old content must go first or a reload would
  // double it. HoleID is set afterwards because they all take the ID for their queries from the
  // object.
  FHole->ClearData();
  FHole->ProjectID = ReadInt(current[0][0], -1);
  FHole->HoleID = HoleDBID;

  // The stored order matters: the first standard becomes the active one at the end if the current
  // choice is not in the list.
  std::vector<int> standards;
  for (const auto &row :
       Rows(db, "SELECT SoilStandardID FROM Hole_SoilStandards WHERE HoleID = ? ORDER BY OrderNumber",
            {HoleDBID}))
    standards.push_back(ReadInt(row[0], -1));
  // Has to come before the layers are loaded: LoadLayers only fills soil entries that a layer
  // already has for a standard and adds none itself.
  FHole->SetSoilSystems(standards);

  step("Hole_Diameters");
  for (const auto &row : Rows(db,
                              "SELECT ToDepth, Diameter, Description, CasingTypeID FROM Hole_Diameters WHERE "
                              "HoleID = ? ORDER BY ToDepth",
                              {HoleDBID}))
    FHole->HoleDiameters.AddItem(ReadText(row[2]), FHole, ReadInt(row[3], 0), true, num(row[1]), num(row[0]));

  step("Hole_PerformedTests");
  if (!LoadPerformedTests(FHole))
    return false;

  step("Hole_WaterLevels");
  for (const auto &row :
       Rows(db,
            "SELECT Drilled, Stabilized, DrilledDate, StabilizedDate, Comment FROM Hole_WaterLevels "
            "WHERE HoleID = ? ORDER BY Drilled",
            {HoleDBID}))
    FHole->WaterLevels.AddNew(num(row[0]), num(row[1]), holesql::ReadSerialDate(row[2]),
                              holesql::ReadSerialDate(row[3]), ReadText(row[4]));

  step("Hole_Header");
  LoadHeader(&FHole->Header, "Hole_Header", "HoleID", HoleDBID);
  step("Hole_Layers");
  LoadLayers(FHole);
  // Parameters must be loaded before samples, because LoadHoleSamples links each sample value to a
  // parameter found in the hole's Params.
  step("Hole_Parameters_Values");
  LoadHoleParameters(FHole);
  step("Hole_Samples");
  LoadHoleSamples(FHole);
  step("Hole_UserLayers");
  LoadHoleUserLayers(FHole);
  step("Hole_WaterLeaks");
  LoadWaterLeaks(FHole);
  step("Hole_Piezometers");
  LoadPiezometers(FHole);
  step("Hole_DPTTests");
  LoadDPTTest(FHole);
  step("Hole_BackFilling");
  LoadBackFilling(FHole);
  step("Hole_CPTTests");
  LoadHoleCPTTests(FHole);
  snapshot.Commit();

  // Keeps the active standard if the hole uses it, else falls back to the first. With standards 3
  // and 7, an active 7 stays and an active 5 becomes 3. A hole without standards keeps whatever
  // was set.
  const auto &systems = FHole->SoilSystems();
  if (!systems.empty() &&
      std::find(systems.begin(), systems.end(), FHole->ActiveSoilStandardID) == systems.end())
    FHole->ActiveSoilStandardID = systems.front();
  return true;
}

// Builds three levels from three queries: tests, their parameters and the parameters' values. Each
// level is kept in a map by database ID so the next can find its owner. A row whose owner was
// passed over finds nothing in the map and is passed over as well, so skipping a test also drops
// everything below it.
bool TdbModule::LoadPerformedTests(THole *aHole)
{
  if (!aHole)
    return false;
  const QSqlDatabase db = Connection();
  std::map<int, TPerformedTest *> tests;
  for (const auto &row :
       Rows(db, "SELECT ID, TestType, Description FROM Hole_PerformedTests WHERE HoleID = ? ORDER BY ID",
            {aHole->HoleID})) {
    const int type = ReadInt(row[1], -1);
    // Without a dictionary of test types no test is filtered out.
    if (HoleAccess.TestTypes && !HoleAccess.TestTypes->GetByID(type, true))
      continue; // a type removed from the dictionary: the test and its parameters are passed over
    tests[row[0].toInt()] = aHole->PerformedTests.AddTest(row[0].toInt(), type, ReadText(row[2]));
  }
  std::map<int, TFieldTestParameter *> parameters;
  for (const auto &row :
       Rows(db,
            "SELECT p.ID, p.PerformedTestID, p.ParameterID, p.Description "
            "FROM Hole_PerformedTests_Parameters p "
            "JOIN Hole_PerformedTests t ON t.ID = p.PerformedTestID WHERE t.HoleID = ? ORDER BY p.ID",
            {aHole->HoleID})) {
    const auto test = tests.find(ReadInt(row[1], -1));
    // A parameter needs both a loaded test and a definition; the link to the definition is made
    // here, so a row with a NULL ParameterID cannot be used.
    if (test == tests.end() || row[2].isNull())
      continue;
    TPropertyDefinition *definition = aHole->PropertiesDefinitions()->GetPropertyByID(row[2].toInt());
    if (!definition)
      continue;
    TFieldTestParameter *parameter = test->second->AddParameter(definition, row[0].toInt());
    parameter->ID = row[0].toInt();
    parameter->Description = ReadText(row[3]);
    parameters[parameter->ID] = parameter;
  }
  // Sorted by depth within a parameter, and by value where depths are equal, so readings are added
  // in that order.
  for (const auto &row : Rows(db,
                              "SELECT v.ID, v.PerformedTestParameterID, v.Depth, v.Value, v.Description "
                              "FROM Hole_PerformedTests_Parameters_Values v "
                              "JOIN Hole_PerformedTests_Parameters p ON p.ID = v.PerformedTestParameterID "
                              "JOIN Hole_PerformedTests t ON t.ID = p.PerformedTestID "
                              "WHERE t.HoleID = ? ORDER BY v.PerformedTestParameterID, v.Depth, v.Value",
                              {aHole->HoleID})) {
    const auto parameter = parameters.find(ReadInt(row[1], -1));
    if (parameter != parameters.end())
      parameter->second->AddNew(row[0].toInt(), num(row[3]), num(row[2]), ReadText(row[4]));
  }
  return true;
}

// Creates the layers from the top down, then attaches soils, properties and admixtures by looking
// up the layer ID. The result is false for a hole without layers as well as for a missing one, so
// false does not mean that reading failed; LoadHoleFromDatabase ignores it.
bool TdbModule::LoadLayers(THole *aHole)
{
  if (!aHole || aHole->HoleID == -1)
    return false;
  const QSqlDatabase db = Connection();
  const auto layerRows =
      Rows(db, "SELECT ID, Roof, Floor, Comment FROM Hole_Layers WHERE HoleID = ? ORDER BY Roof, ID",
           {aHole->HoleID});
  if (layerRows.empty())
    return false;
  // Points to layers owned by the hole, and serves only to find the owner of each detail row
  // during this load.
  std::map<int, TLayer *> layers;
  for (const auto &row : layerRows) {
    TLayer *layer = aHole->Layers.AddLayer();
    layer->SetDepthFrom(num(row[1]));
    layer->SetDepthTo(num(row[2]));
    layer->LayerID = row[0].toInt();
    if (!ReadText(row[3]).isEmpty())
      layer->SetComment(ReadText(row[3]));
    layers[layer->LayerID] = layer;
  }
  // A NULL or unknown ID gives a null pointer, which the callers test before use.
  auto layerOf = [&](const QVariant &id) -> TLayer * {
    const auto found = layers.find(ReadInt(id, -1));
    return found == layers.end() ? nullptr : found->second;
  };
  for (const auto &row : Rows(db,
                              "SELECT s.LayerID, s.SoilStandardID, s.SoilID FROM Hole_Layers_Soils s "
                              "JOIN Hole_Layers l ON l.ID = s.LayerID WHERE l.HoleID = ?",
                              {aHole->HoleID}))
    if (TLayer *layer = layerOf(row[0]))
      if (TLayerSoil *soil = layer->Soils().GetSoilBySoilSystemID(ReadInt(row[1], -1)))
        soil->SoilID = ReadInt(row[2], -1);

  for (const auto &row :
       Rows(db,
            "SELECT p.LayerID, p.PropertyID, p.TextValue, p.FloatValue, p.DictionaryIndex, p.ValueMode, "
            "p.CalculationMethod, p.ValueSourceID, p.ArryIndex, p.ArryDBID FROM Hole_Layers_Properties p "
            "JOIN Hole_Layers l ON l.ID = p.LayerID WHERE l.HoleID = ? ORDER BY p.LayerID, p.PropertyID, "
            "p.ArrayIndex",
            {aHole->HoleID})) {
    TLayer *layer = layerOf(row[0]);
    if (!layer)
      continue;
    const int propertyID = ReadInt(row[1], -1);
    // Rows of property 1 carry a soil instead of a property value: the index picks one of the
    // layer's soil entries and the row's last column becomes its SoilID. With two entries, index 1
    // sets the second, while 2 or NULL (read as -1) is dropped. This runs after Hole_Layers_Soils
    // was read and so overrides a soil set from there.
    if (propertyID == 1) {
      const int index = ReadInt(row[8], -1);
      if (index >= 0 && index < layer->Soils().Count())
        layer->Soils().Get(index)->SoilID = ReadInt(row[9], -1);
      continue;
    }
    TPropertyDefinition *definition = aHole->PropertiesDefinitions()->GetPropertyByID(propertyID);
    if (!definition)
      continue;
    TLayerProperties &properties = layer->LayerProperites();
    // An existing property is reused, so several rows for the same property fill one object and
    // the later row overwrites the earlier.
    TLayerProperty *property = properties.GetByPropertyID(propertyID);
    if (!property)
      property = properties.AddProperty(propertyID);
    if (!property)
      continue;
    switch (definition->PropertyType()) {
    case lptText:
      property->TextValue = ReadText(row[2]);
      break;
    case lptNumber:
      property->NativeValue = num(row[3]);
      // A NULL mode is read as a value entered by the user, and a NULL method as no calculation
      // method set.
      property->CharacteristicValueMode = TParameterCharacteristicSource(ReadInt(row[5], int(csUserValue)));
      property->CharacteristicValueCalculationMethod = TMeanCalculationMethod(ReadInt(row[6], int(mvNotSet)));
      property->CharacteristicValueSourceID = ReadInt(row[7], -1);
      break;
    case lptDictionary:
      // A dictionary property without an entry has nothing to show, so the object found or added
      // above is taken out again. The pointer must not be used after that.
      if (row[4].isNull())
        properties.Remove(property);
      else
        property->SetDbID(row[4].toInt());
      break;
    default:
      break;
    }
  }
  for (const auto &row : Rows(db,
                              "SELECT a.LayerID, a.AdmixtureID FROM Hole_Layers_Admixtures a "
                              "JOIN Hole_Layers l ON l.ID = a.LayerID WHERE l.HoleID = ?",
                              {aHole->HoleID}))
    if (TLayer *layer = layerOf(row[0]))
      layer->LayerAdmixtures().push_back(ReadInt(row[1], -1));
  return true;
}

// Relies on the rows being sorted by ParameterID: a new parameter is started whenever the ID
// changes. IDs 4, 4, 9 give two parameters, the first with two readings; unsorted rows would add
// the same parameter more than once.
bool TdbModule::LoadHoleParameters(THole *aHole)
{
  if (!aHole || aHole->HoleID == -1)
    return false;
  TParameter *current = nullptr;
  int currentID = -1;
  for (const auto &row :
       Rows(Connection(),
            "SELECT ID, ParameterID, Depth, Value, SampleLink, DepthTo FROM Hole_Parameters_Values "
            "WHERE HoleID = ? ORDER BY ParameterID, Depth, ID",
            {aHole->HoleID})) {
    const int parameterID = ReadInt(row[1], -1);
    // The test for a null current covers the first row, even one whose NULL ID reads as -1 and so
    // equals the starting currentID. It also repeats the lookup for each row of an undefined
    // parameter, with the same outcome.
    if (!current || parameterID != currentID) {
      currentID = parameterID;
      TPropertyDefinition *definition = aHole->PropertiesDefinitions()->GetPropertyByID(parameterID);
      current = definition ? aHole->Params.AddParameter(definition) : nullptr;
    }
    if (!current)
      continue; // a reading of a parameter nobody defines any more
    // The value is filled completely before it is handed over, because the move leaves the local
    // pointer empty and the parameter owns the object from then on.
    auto value = std::make_unique<TParamValue>(QUuid(), current, aHole);
    value->NativeDepth = num(row[2]);
    value->NativeDepthTo = num(row[5]);
    value->NativeValue = num(row[3]);
    // A reading without a sample link keeps the SampleGuid it was constructed with.
    if (!row[4].isNull())
      value->SampleGuid = dbv::ReadGuid(row[4]);
    value->ID = row[0].toInt();
    current->AddValue(std::move(value));
  }
  return true;
}

// Loads the samples first and then their details, each with one query over the hole and matched to
// its sample by ID. LoadHoleParameters must have run before, since sample values refer to the
// parameters it adds.
bool TdbModule::LoadHoleSamples(THole *aHole)
{
  if (!aHole || aHole->HoleID == -1)
    return false;
  const QSqlDatabase db = Connection();
  std::map<int, TSample *> samples;
  for (const auto &row :
       Rows(db, "SELECT ID, GUID, Comment FROM Hole_Samples WHERE HoleID = ? ORDER BY Depth, ID",
            {aHole->HoleID})) {
    TSample *sample = aHole->Samples.AddSample();
    sample->ID = row[0].toInt();
    sample->SetGuid(dbv::ReadGuid(row[1]));
    sample->Comment = ReadText(row[2]);
    samples[sample->ID] = sample;
  }
  // The headers of all samples in one query.
  for (const auto &row :
       Rows(db,
            "SELECT h.SampleID, h.HeaderID, h.StringValue, h.DictionaryDBID, h.BoolValue, h.FloatValue "
            "FROM Hole_Samples_Header h JOIN Hole_Samples s ON s.ID = h.SampleID WHERE s.HoleID = ?",
            {aHole->HoleID})) {
    const auto found = samples.find(ReadInt(row[0], -1));
    // The first column, SampleID, is cut off so that the remaining five stand in the order
    // ApplyHeaderRow expects.
    if (found != samples.end())
      holesql::ApplyHeaderRow(&found->second->Header, holesql::TRow(row.begin() + 1, row.end()));
  }
  // Done once after all header rows are applied, and for samples without any header row too.
  for (const auto &[id, sample] : samples)
    sample->Header.SetChanged(false);
  auto sampleOf = [&](const QVariant &id) -> TSample * {
    const auto found = samples.find(ReadInt(id, -1));
    return found == samples.end() ? nullptr : found->second;
  };
  for (const auto &row :
       Rows(db,
            "SELECT v.SampleID, v.ParameterID, v.Value FROM Hole_Samples_Parameters_Values v "
            "JOIN Hole_Samples s ON s.ID = v.SampleID WHERE s.HoleID = ? "
            "ORDER BY v.SampleID, v.ParameterID",
            {aHole->HoleID}))
    if (TSample *sample = sampleOf(row[0])) {
      TSampleValue *value = sample->Values.AddValue();
      value->ParameterLink = aHole->Params.GetParameterByID(ReadInt(row[1], -1));
      value->NativeValue = num(row[2]);
    }
  std::map<int, TSieveAnalysis *> analyses;
  for (const auto &row :
       Rows(db,
            "SELECT a.ID, a.SampleID, a.SieveSetID, a.Weight, a.PanWeight, a.Name, a.InitialSampleWeight "
            "FROM Hole_Samples_SieveAnalysis a JOIN Hole_Samples s ON s.ID = a.SampleID WHERE s.HoleID = ? "
            "ORDER BY a.SampleID, a.ID",
            {aHole->HoleID})) {
    TSample *sample = sampleOf(row[1]);
    if (!sample)
      continue;
    // Counted before the new analysis is added, so it is the zero-based position used for the
    // default name: the first unnamed analysis of a sample becomes Analysis A, and one in third
    // place Analysis C.
    const int position = sample->SieveAnalysisList.Count();
    TSieveAnalysis *analysis = sample->SieveAnalysisList.AddAnalysis();
    analysis->SetSieveSetID(ReadInt(row[2], -1));
    analysis->SetSampleWeight(num(row[3]));
    analysis->ID = row[0].toInt();
    analysis->Name = ReadText(row[5]);
    if (analysis->Name.isEmpty())
      analysis->Name = QString("Analysis %1").arg(QChar(char16_t(u'A' + position)));
    // A missing pan weight counts as 0, unlike the other two weights, which stay missing when
    // NULL.
    analysis->PanWeight = row[4].isNull() ? 0.0 : num(row[4]);
    analysis->InitialSampleWeight = num(row[6]);
    analyses[analysis->ID] = analysis;
  }
  for (const auto &row :
       Rows(db,
            "SELECT v.SieveAnalysisID, v.SieveSizeID, v.Value FROM Hole_Sample_SieveAnalysis_Values v "
            "JOIN Hole_Samples_SieveAnalysis a ON a.ID = v.SieveAnalysisID "
            "JOIN Hole_Samples s ON s.ID = a.SampleID WHERE s.HoleID = ?",
            {aHole->HoleID})) {
    const auto analysis = analyses.find(ReadInt(row[0], -1));
    if (analysis == analyses.end())
      continue;
    // The sieve set was assigned when the analysis was created, and the weight goes to the value
    // found there for the size. A size for which the lookup gives nothing is passed over.
    if (TSieveValue *value = analysis->second->GetValueBySizeID(ReadInt(row[1], -1), false))
      value->SetWeight(num(row[2]));
  }
  for (const auto &row : Rows(db,
                              "SELECT r.SampleID, r.Value, r.Comment FROM Hole_Samples_RollingTests r "
                              "JOIN Hole_Samples s ON s.ID = r.SampleID WHERE s.HoleID = ?",
                              {aHole->HoleID}))
    if (TSample *sample = sampleOf(row[0]))
      sample->Rollings.push_back(std::make_unique<TRollingTest>(ReadInt(row[1], -1), ReadText(row[2])));
  return true;
}

// Returns false when the hole has no user layers, and true once any row was read, even if its
// level was not found and the row was skipped.
bool TdbModule::LoadHoleUserLayers(THole *aHole)
{
  if (!aHole || aHole->HoleID == -1)
    return false;
  const auto rows =
      Rows(Connection(),
           "SELECT UserLayerLevel, LayerID, Roof, Floor, Comment FROM Hole_UserLayers WHERE HoleID = ? "
           "ORDER BY UserLayerLevel, Roof",
           {aHole->HoleID});
  for (const auto &row : rows) {
    TUserLayers *level = aHole->UserLayers.GetUserLayersByLevel(ReadInt(row[0], -1));
    if (!level)
      continue;
    TUserLayer *layer = level->AddLayer();
    layer->ID = ReadInt(row[1], -1);
    layer->SetDepthFrom(num(row[2]));
    layer->SetDepthTo(num(row[3]));
    layer->Comment = ReadText(row[4]);
  }
  return !rows.empty();
}

// Leaks are appended by increasing depth. Unlike the loader of user layers, it returns true for a
// hole that has none.
bool TdbModule::LoadWaterLeaks(THole *aHole)
{
  if (!aHole || aHole->HoleID == -1)
    return false;
  for (const auto &row :
       Rows(Connection(), "SELECT Depth, Comment FROM Hole_WaterLeaks WHERE HoleID = ? ORDER BY Depth",
            {aHole->HoleID}))
    aHole->WaterLeaks.Append(ReadText(row[1]), num(row[0]));
  return true;
}

// Reads each piezometer with its measurements, then the filters. The filters come last because
// they are found through the PiezometerID set here.
bool TdbModule::LoadPiezometers(THole *aHole)
{
  if (!aHole)
    return false;
  const QSqlDatabase db = Connection();
  for (const auto &row :
       Rows(db,
            "SELECT ID, WaterLevel, InnerPipeLength, OuterPipeLength, Description, SensorDepth "
            "FROM Hole_Piezometers WHERE HoleID = ? ORDER BY ID",
            {aHole->HoleID})) {
    TPiezometer *piezometer = aHole->AddPiezometer();
    piezometer->PiezometerID = row[0].toInt();
    // NULL columns are not assigned, so the piezometer keeps the values it was created with.
    if (!row[1].isNull())
      piezometer->WaterLevel = num(row[1]);
    if (!row[2].isNull())
      piezometer->InnerPipeLength = num(row[2]);
    if (!row[3].isNull())
      piezometer->OuterPipeLength = num(row[3]);
    if (!row[4].isNull())
      piezometer->Description = ReadText(row[4]);
    if (!row[5].isNull())
      piezometer->SensorDepth = num(row[5]);
    for (const auto &m : Rows(db,
                              "SELECT Date, Measurement, Comment FROM Hole_Piezometers_Measurements "
                              "WHERE PiezometerID = ? ORDER BY Date",
                              {piezometer->PiezometerID})) {
      const QDateTime date = dbv::ReadDateTime(m[0]);
      // Only one measurement is kept per date and time: the first one read stays and later rows
      // with the same date are dropped.
      if (!piezometer->Measurements.GetByDate(date))
        piezometer->Measurements.Append(date, num(m[1]), ReadText(m[2]));
    }
  }
  return LoadPiezometerFilters(aHole);
}

// A hole without a piezometer is a normal case and counts as success; false is returned only for a
// null hole.
bool TdbModule::LoadPiezometerFilters(THole *aHole)
{
  if (!aHole)
    return false;
  if (!aHole->Piezometer)
    return true;
  for (const auto &row : Rows(Connection(),
                              "SELECT FilterID, Top, Bottom, Description FROM Hole_Piezometer_Filters "
                              "WHERE PiezometerID = ? ORDER BY Top",
                              {aHole->Piezometer->PiezometerID}))
    aHole->Piezometer->Filters.Append(ReadInt(row[0], -1), num(row[1]), num(row[2]), ReadText(row[3]));
  return true;
}

// A hole takes one dynamic probing test here: the row with the lowest ID, and further rows are not
// read. Without a row no test object is created, so its absence on the hole means that nothing was
// recorded.
void TdbModule::LoadDPTTest(THole *aHole)
{
  if (!aHole)
    return;
  const QSqlDatabase db = Connection();
  const auto rows =
      Rows(db, "SELECT ID, MeasurementType FROM Hole_DPTTests WHERE HoleID = ? ORDER BY ID", {aHole->HoleID});
  if (rows.empty())
    return;
  TDPTTest *test = aHole->AddDPTTest();
  test->ID = rows[0][0].toInt();
  // A NULL measurement type is read as dptBlowsPerRange.
  test->SetMeasurementType(TDPTMeasurementType(ReadInt(rows[0][1], int(dptBlowsPerRange))));
  for (const auto &row : Rows(db,
                              "SELECT HeaderID, StringValue, DictionaryDBID, FloatValue FROM "
                              "Hole_DPTTest_Header WHERE DPTTestID = ?",
                              {test->ID})) {
    THeaderField *field = test->Header.GetField(ReadInt(row[0], -1));
    if (!field)
      continue;
    if (field->ValueType == vaString) {
      if (field->IsDictionary())
        field->SetDictionaryDBIndex(ReadInt(row[2], -1));
      else
        field->SetValue(ReadText(row[1]));
    } else if (field->ValueType == vaDouble) {
      field->SetNativeValue(num(row[3]));
    }
  }
  // Cleared after the header values are set, so a test just loaded does not count as edited.
  test->Header.SetChanged(false);
  for (const auto &row :
       Rows(db, "SELECT Number, Value FROM Hole_DPTTest_Measurements WHERE DPTTestID = ? ORDER BY Number",
            {test->ID}))
    test->DPTMeasurements.Append(ReadInt(row[0], 0), num(row[1]));
  for (const auto &row :
       Rows(db, "SELECT Depth, Value FROM Hole_DPTTest_VaneMeasurements WHERE DPTTestID = ? ORDER BY Depth",
            {test->ID}))
    if (!test->VaneMeasurements.GetByDepth(num(row[0])))
      test->VaneMeasurements.Append(num(row[0]), num(row[1]));
}

// Backfilling sections are appended from the top down. A section without a material gets material
// ID -1, and a hole without sections still returns true.
bool TdbModule::LoadBackFilling(THole *aHole)
{
  if (!aHole)
    return false;
  for (const auto &row : Rows(Connection(),
                              "SELECT Top, Bottom, Description, BackfilingMaterialID FROM Hole_BackFilling "
                              "WHERE HoleID = ? ORDER BY Top",
                              {aHole->HoleID}))
    aHole->BackFilling.Append(num(row[0]), num(row[1]), ReadText(row[2]), ReadInt(row[3], -1));
  return true;
}
