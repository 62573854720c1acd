/*
 * Fills the cross-section model from the geotechnical database through a connection borrowed from
 * the database module. The order of calls matters: ConnectDB takes the connection and fills the
 * soil dictionary, LoadDB then lists the holes in the global CrossHolesDB, and CreateProjectsList
 * hands out lists per project that point into it. Those listings carry names, coordinates and a
 * soil standard; layers, water levels and CPT curves arrive when LoadHole runs on a single hole.
 * The global pointers tie these steps together, and InstallCrossDatabaseHooks lets the general
 * hole code create the database variants.
 */
#include "CrossDatabase.h"

#include "DaneSondowania.h"
#include "DatabaseConnection.h"
#include "DatabaseModule.h"
#include "DatabaseSchema.h"
#include "FavoritesAndDisplaySettings.h"
#include "HatchList.h"
#include "Hole.h"
#include "HoleSql.h"
#include "Kanal.h"
#include "LayerTypes.h"
#include "Layers.h"
#include "MapGlobals.h"
#include "PropertyDefinitions.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UnitsOfMeasure.h"

#include <QSqlDatabase>
#include <cmath>

TdmDataModule *dmDataModule = nullptr;
TCPTCross_HolesTBN *CrossHolesDB = nullptr;

namespace
{

// Turns a NaN from ReadNumber into 0, so a listed hole has plain numbers as coordinates. LoadHole
// later replaces them with the hole model's values, where a missing field gives NaN instead.
double numberOrZero(const QVariant &value)
{
  const double v = dbv::ReadNumber(value);
  return std::isnan(v) ? 0.0 : v;
}

// A table of the statements below as the connection's backend spells it; the names are our own
// fixed list, never input.
QString table(const QSqlDatabase &db, const char *name)
{
  // Falls back to the plain name when the backend has no spelling for it, so no statement is built
  // with an empty table name.
  const QString spelt = BackendTableName(db, QString::fromLatin1(name));
  return spelt.isEmpty() ? QString::fromLatin1(name) : spelt;
}

const TParametersDisplaySettings &programLayerDescriptionSettings()
{
  return ProgramLayerDescriptions();
}

} // namespace

// The data module --------------------------------------------------------------------------------------

TdmDataModule::TdmDataModule(std::function<TdbModule *()> databaseModule, TTabulonGlobals *globals)
    : m_databaseModule(std::move(databaseModule)), m_globals(globals)
{
  // The last number of an entry is how many of that unit make one base unit, the base having
  // factor 1: a value of 0.25 equals 25 % or 250 promiles.
  LoadStoredUnitSet(
      unitsNoName, "unitsNoName", u"No Name", 1, 1, 2, 3,
      {{1, u"Value", u"", 1}, {2, u"Percentage", u"%", 100}, {3, u"Promiles", u"\u2030", 1000}});
  LoadStoredUnitSet(unitsVelocityDB, "unitsVelocityDB", u"Velocity", 1, 1, 5, 7,
                    {{1, u"Meters per second", u"m/s", 1},
                     {2, u"Miles per hour", u"Mph", 2.236936292},
                     {3, u"Feet per second", u"ft/s", 3.28083989501312},
                     {4, u"Kilometers per hour", u"km/h", 3.6},
                     {5, u"Inches per second", u"in/s", 39.3700787401575},
                     {6, u"Meters per minute", u"m/min", 60},
                     {7, u"Centimeters per second", u"cm/s", 100},
                     {8, u"Feet per minute", u"ft/min", 196.850393700787},
                     {9, u"Milimeters per second", u"mm/s", 1000},
                     {10, u"Inches per minute", u"in/min", 2362.20472440945},
                     {11, u"Centimeters per minute", u"cm/min", 6000},
                     {12, u"Milimeters per minute", u"mm/min", 60000}});
  // Degrees are the base here, not radians: one degree is 0.01745 rad, 60 minutes or 3600 seconds,
  // so 90 degrees are about 1.5708 rad.
  LoadStoredUnitSet(unitsAngleDB, "unitsAngleDB", u"Angle", 2, 2, 3, 4,
                    {{1, u"Radians", u"rad", 0.017453292519943295},
                     {2, u"Degrees", u"\u00B0", 1},
                     {3, u"Minutes", u"'", 60},
                     {4, u"Seconds", u"''", 3600}});
}

TdmDataModule::~TdmDataModule() = default;

bool TdmDataModule::ConnectDB()
{
  // Dropped first, so that a failed attempt leaves the module disconnected even if an earlier one
  // had succeeded.
  m_connected = false;
  m_module = m_databaseModule ? m_databaseModule() : nullptr;
  if (!m_module || !m_module->Connection().isOpen())
    return false;
  // Layers look up their soil in this dictionary, so it is filled before the module reports itself
  // connected. No dictionary, or one of another class, is skipped without failing the connection.
  if (m_globals && CrossSoilTypesDB)
    if (auto *soils = dynamic_cast<TCPTCross_SoilTypesTBN *>(CrossSoilTypesDB))
      soils->LoadData(*m_globals);
  m_connected = true;
  return true;
}

bool TdmDataModule::Connected() const
{
  // The connection is tested at each call, since the module that owns it may close it after
  // ConnectDB has succeeded.
  return m_connected && m_module && m_module->Connection().isOpen();
}

QSqlDatabase TdmDataModule::Connection() const
{
  return m_module ? m_module->Connection() : QSqlDatabase();
}

std::vector<std::unique_ptr<TCPTCross_HolesTBN>> TdmDataModule::CreateProjectsList() const
{
  std::vector<std::unique_ptr<TCPTCross_HolesTBN>> lists;
  if (!Connected())
    return lists;
  const QSqlDatabase db = Connection();
  const QString sql =
      QString("select P.ID as ProjectID, PH.StringValue as ProjectName from %1 as P join %2 as PH "
              "on P.ID=PH.ProjectID where PH.HeaderID=? and P.Archive=?")
          .arg(table(db, "Projects"), table(db, "Projects_Header"));
  // The bound values follow the order of the question marks: the header ID, then the Archive flag.
  // A project without that header row drops out through the inner join.
  for (const holesql::TRow &row : holesql::Rows(db, sql, {1, dbv::Boolean(false)})) {
    auto list = std::make_unique<TCPTCross_HolesTBN>();
    list->ProjectID = holesql::ReadInt(row[0], -1);
    list->Name = holesql::ReadText(row[1]);
    // LoadDBProject filters by ProjectID, so the ID has to be set before this call. If
    // CrossHolesDB is still empty, the project is listed by name but without holes.
    list->LoadDBProject();
    lists.push_back(std::move(list));
  }
  return lists;
}

// Holes lists --------------------------------------------------------------------------------------------

int TCPTCross_HolesTBN::LoadDB(bool checkCoordinates)
{
  // Clearing destroys the holes this list owns. Project lists made earlier hold bare pointers to
  // the holes of the global list, so they must be made anew after that list is reloaded.
  Holes.clear();
  ProjectHoles.clear();
  if (!dmDataModule || !dmDataModule->Connected())
    return 0;
  const QSqlDatabase db = dmDataModule->Connection();
  // One row a hole and soil standard, in one statement: a database of thousands of holes would
  // otherwise ask once more for every hole.
  QString sql =
      QString(
          "SELECT H.Name, H.ID, H.X, H.Y, H.Z, H.ProjectID, HSS.SoilStandardID FROM %1 AS H join %2 as P "
          "on H.ProjectID=P.ID join %3 as HSS on HSS.HoleID=H.ID join %4 as SS on HSS.SoilStandardID=SS.ID")
          .arg(table(db, "Holes"), table(db, "Projects"), table(db, "Hole_SoilStandards"),
               table(db, "SoilDefinitions_SoilStandards"));
  if (checkCoordinates)
    sql += " WHERE (H.X is not null) and (H.Y is not null) and (H.Z is not null)";
  // A hole with standards 3 and 5 gives two neighbouring entries with the same DBID and different
  // SelectedMethod; a hole with no standard gives none, because of the inner joins. OrderNumber
  // decides which entry comes first, and so which one GetDBHoleByID finds.
  sql += " ORDER BY H.ID, HSS.OrderNumber";
  for (const holesql::TRow &row : holesql::Rows(db, sql)) {
    // Columns are read by position, so this block and the SELECT list must change together.
    auto added = std::make_unique<TCPTCross_HoleTBN>(holesql::ReadInt(row[1], -1));
    added->Name = holesql::ReadText(row[0]);
    added->X = numberOrZero(row[2]);
    added->Y = numberOrZero(row[3]);
    added->Z = numberOrZero(row[4]);
    added->ProjectID = holesql::ReadInt(row[5], -1);
    added->SelectedMethod = holesql::ReadInt(row[6], -1);
    Add(std::move(added));
  }
  return 0;
}

int TCPTCross_HolesTBN::LoadDBProject()
{
  Holes.clear();
  ProjectHoles.clear();
  if (!CrossHolesDB)
    return 0;
  for (const auto &hole : CrossHolesDB->Holes)
    if (auto *db = dynamic_cast<TCPTCross_HoleTBN *>(hole.get()); db && db->ProjectID == ProjectID)
      ProjectHoles.push_back(db);
  return 0;
}

// A section hole of the database --------------------------------------------------------------------------

TCPTCross_HoleTBN::TCPTCross_HoleTBN(std::int32_t holeID) : TCPTCross_HoleDB(CrossSoilTypesDB)
{
  // DBID is a base class member, so it cannot go in the initialiser list. Holes made by the
  // NewHole hook start at -1 and get their ID in LoadFromXML.
  DBID = holeID;
}

TCPTCross_HoleTBN::~TCPTCross_HoleTBN() = default;

int TCPTCross_HoleTBN::LoadHole()
{
  // An existing list for the method comes back with its items still in it. Calling LoadHole again
  // without the Clear that Reload does would therefore add the layers a second time.
  TCPTCross_Layers *layers = AddLayers(SelectedMethod);
  if (!dmDataModule || !dmDataModule->DatabaseModule() || !dmDataModule->Globals())
    return 1;
  TdbModule &module = *dmDataModule->DatabaseModule();
  TTabulonGlobals &globals = *dmDataModule->Globals();
  // Kept as a member after loading, because SetupLayerDescriptions reads the layer properties from
  // it whenever the names are rebuilt.
  DBHole = std::make_unique<THole>(&globals.Config->DefaultSoilStandards, globals.HoleDictionaries);
  if (!module.LoadHoleFromDatabase(DBHole.get(), DBID, false, true))
    return 1;
  const THole &hole = *DBHole;
  Name = hole.HoleName() ? hole.HoleName()->AsString() : QString();
  X = hole.X() ? hole.X()->FloatValue() : std::nan("");
  Y = hole.Y() ? hole.Y()->FloatValue() : std::nan("");
  Z = hole.Z() ? hole.Z()->FloatValue() : std::nan("");
  ProjectID = hole.ProjectID;

  for (int i = 0; i < hole.Layers.Count(); ++i) {
    const TLayer *source = hole.Layers.Layer(i);
    auto layer = std::make_unique<TCPTCross_Layer>(this);
    layer->ID = source->LayerID;
    // Roof and floor are depths, while the section works in elevations: with Z 100, a roof at 2
    // and a floor at 5 give Top 98 and Bottom 95. If Z is NaN, both ends are NaN too.
    layer->Top = Z - source->Roof();
    layer->Bottom = Z - source->Floor();
    // The hole's settings are copied as a starting point, but the flag set next makes the layer
    // follow its parent until someone turns it off.
    layer->SelectedProperties->Assign(SelectedProperties.get());
    layer->SelectedProperties->UseParentProperties = true;
    // The soil is the one given under the hole's selected standard; a layer not classified in that
    // standard gets CrossNoID.
    const TLayerSoil *soil = source->Soils().GetSoilBySoilSystemID(SelectedMethod);
    const int soilID = soil && soil->SoilType() ? soil->SoilType()->ID() : CrossNoID;
    layer->SetTypeID(soilID, CrossSoilTypesDB);
    layers->Add(std::move(layer));
  }
  // Must come after the loop, because it finds the section layers by ID in the finished list.
  SetupLayerDescriptions();
  layers->Z = Z;

  if (const THeaderField *road = hole.Header.GetField(216))
    RoadCoordinate = road->FloatValue();
  for (int i = 0; i < hole.WaterLevels.Count(); ++i) {
    const auto *level = hole.WaterLevels.Get(i);
    WaterLevels.Add(0, level->Drilled, level->Stable);
  }

  // Only the first CPT test supplies curves. Its file is read on demand, and if it is still not
  // loaded afterwards, Parameters is left as it was.
  if (DBHole->CPTTests.Count() > 0) {
    TDaneSondowania *test = DBHole->CPTTests.Get(0);
    if (!test->FileLoaded)
      module.LoadCPTTest(test);
    if (test->FileLoaded) {
      auto curves = std::make_unique<TCPTCross_ParametersTBN>();
      curves->ID = test->TestID;
      if (CrossDataInfosDB) {
        if (TCPTCross_DataInfo *depth = CrossDataInfosDB->GetInfo(0)) {
          TCPTCross_Data *curve = curves->Add(depth);
          curve->Data = test->Glebokosc()->Values();
        }
        // Channels whose parameter has no description are skipped, so the curve list can be
        // shorter than the channel list.
        for (const TKanal *channel : test->Channels)
          if (TCPTCross_DataInfo *info = CrossDataInfosDB->GetInfo(channel->ParameterID))
            curves->Add(info)->Data = channel->Values();
      }
      Parameters = std::move(curves);
    }
  }
  return 0;
}

int TCPTCross_HoleTBN::Reload()
{
  // Clear leaves SelectedMethod and DBID alone, so the same hole is loaded again under the same
  // soil standard.
  Clear();
  return LoadHole();
}

void TCPTCross_HoleTBN::SetupLayerDescriptions()
{
  TCPTCross_Layers *layers = Layers();
  if (!DBHole || !layers)
    return;
  for (int i = 0; i < DBHole->Layers.Count(); ++i) {
    const TLayer *source = DBHole->Layers.Layer(i);
    // Matched by ID and not by index, because the section's list can be sorted differently from
    // the database hole's.
    TCPTCross_Layer *layer = layers->GetLayerByLayerID(source->LayerID);
    if (!layer)
      continue;
    // Emptied first, so a layer for which all texts come out empty ends up with no name instead of
    // an old one.
    layer->DisplayNames.clear();
    const TParametersDisplaySettings *settings = layer->SelectedProperties.get();
    // Settings are looked up from the inside out: the layer's own list, else the hole's, else the
    // program-wide one when the hole follows its parent as well.
    if (settings->UseParentProperties)
      settings = SelectedProperties->UseParentProperties ? &programLayerDescriptionSettings()
                                                         : SelectedProperties.get();
    for (int p = 0; p < settings->Count(); ++p) {
      const TParameterDisplaySettings *parameter = settings->Get(p);
      const QString text = source->LayerProperites().GetValueAsText(
          parameter->ParameterID, SelectedMethod, parameter->DispalyMode, false, false,
          parameter->DisplayPrefix, parameter->DisplayUnit);
      if (!text.isEmpty())
        layer->SetName(text);
    }
  }
}

// Soil types ------------------------------------------------------------------------------------------------

TCPTCross_SoilTypeTBN::TCPTCross_SoilTypeTBN(std::int32_t soilID, const QString &name, std::uint32_t color,
                                             const QImage *bitmap)
    : TCPTCross_SoilType(soilID, name, color,
                         bitmap && !bitmap->isNull() ? std::make_unique<QImage>(*bitmap) : nullptr)
{
}

void TCPTCross_SoilTypesTBN::LoadData(const TTabulonGlobals &globals)
{
  Clear();
  if (!globals.SoilStandards)
    return;
  const TDELayerTypes *styles = globals.DisplayStyles.get();
  for (int s = 0; s < globals.SoilStandards->Count(); ++s) {
    const TSoilStandard *standard = globals.SoilStandards->Get(s);
    for (int i = 0; i < standard->Count(); ++i) {
      const TSoilType *soil = standard->Get(i);
      const TDELayerType *style = styles ? styles->GetItemID(soil->DisplayStyleID()) : nullptr;
      // A soil without a display style is still added, in white and without a bitmap, so that
      // layers using its ID can find it.
      if (!style) {
        Add(std::make_unique<TCPTCross_SoilTypeTBN>(soil->ID(), soil->Name(), 0x00FFFFFF, nullptr));
        continue;
      }
      auto item = std::make_unique<TCPTCross_SoilTypeTBN>(soil->ID(), soil->Name(),
                                                          std::uint32_t(style->Color), style->Bitmap());
      // The ID is kept for any hatch, but the name and scale below are set only for a named,
      // non-solid one; a style scale of 25 then becomes 2.5.
      item->HatchID = style->HatchID;
      const TCPTHatch *hatch = globals.HatchList ? globals.HatchList->GetHatchByID(style->HatchID) : nullptr;
      // The scale a style keeps is ten times the one the drawing's hatches take.
      if (hatch && !hatch->Name.isEmpty() && hatch->Name.toUpper() != QLatin1String("SOLID")) {
        item->HatchName = hatch->Name;
        item->HatchScale = style->Scale / 10.0;
      }
      Add(std::move(item));
    }
  }
  // The drawing takes its colours by index: without them every soil is drawn black.
  PrepareEntityColors();
}

// Parameter descriptions ------------------------------------------------------------------------------------

TCPTCross_DataInfosTBN::TCPTCross_DataInfosTBN(const TPropertyDefinitions &cptParameters, TdmGlobals *globals)
{
  for (int i = 0; i < cptParameters.Count(); ++i) {
    const TPropertyDefinition *definition = cptParameters.Get(i);
    TPelorUnits *units = nullptr;
    std::int32_t unitID = CrossNoID;
    if (globals && definition->UnitGroup()) {
      const TUnitGroup *group = definition->UnitGroup();
      // Position 0 also serves when the display unit is not found in the group.
      int index = 0;
      for (int u = 0; u < group->Count(); ++u)
        if (group->GetUnitDefinition(u) == definition->DisplayUnit())
          index = u;
      // GetUnits is given both variables to fill. Without the map data module or a unit group they
      // stay null and CrossNoID, and the parameter is described without units.
      globals->GetUnits(group->ID, index, units, unitID);
    }
    auto info = std::make_unique<TCPTCross_DataInfo>(
        definition->PropertyID(), definition->Name(), definition->Shortcut(), units, CrossNoID, false,
        definition->Minimum(), definition->Maximum(), std::uint32_t(definition->LineSettings().Color()),
        definition->LineSettings().Width());
    info->ID = definition->PropertyID();
    info->DisplayUnit = unitID;
    info->Precision = definition->Precision();
    Add(std::move(info));
  }
}

// Start-up
// -----------------------------------------------------------------------------------------------------

TParametersDisplaySettings &ProgramLayerDescriptions()
{
  // The program keeps its list and hands it out through the hooks; the list is its own mutable
  // object, read through a const view only so that the model cannot change it by accident.
  if (CrossDatabaseHooks().GlobalLayerNameSettings)
    if (const TParametersDisplaySettings *program = CrossDatabaseHooks().GlobalLayerNameSettings())
      return const_cast<TParametersDisplaySettings &>(*program);
  // Built on first use and shared by all callers, so a change made through the returned reference
  // lasts until the program ends.
  static TParametersDisplaySettings fallback = [] {
    TParametersDisplaySettings s;
    s.Append(std::make_unique<TParameterDisplaySettings>(1, cdName, false, false, false, udShort));
    s.Append(std::make_unique<TParameterDisplaySettings>(1, cdSymbol, false, false, false, udShort));
    return s;
  }();
  return fallback;
}

void InstallCrossDatabaseHooks()
{
  TCrossDatabaseHooks &hooks = CrossDatabaseHooks();
  hooks.NewHole = [] { return std::make_unique<TCPTCross_HoleTBN>(); };
  hooks.NewSamples = [] { return std::make_unique<TCPTCross_SamplesTBN>(); };
  hooks.NewParameters = [] { return std::make_unique<TCPTCross_ParametersTBN>(); };
  // The module is looked up at the time of the call, so it may be replaced after installation; an
  // empty string means no open database.
  hooks.DatabaseID = [] {
    return dmDataModule && dmDataModule->DatabaseModule() && dmDataModule->Connected()
               ? dmDataModule->DatabaseModule()->DatabaseID().toString()
               : QString();
  };
}
