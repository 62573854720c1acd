/*
 * Takes characteristic values worked out for the soil layers of a CPT test file back into the
 * database hole those layers came from. LoadFile reads the file, finds the soil column, loads the
 * hole for editing, checks that the layers match, and builds the parameter list and the table of
 * ticks. Import then writes the ticked values and saves the hole once. Rows are layers of the
 * column and the second index is a position in m_parameters, so both lose their meaning at the
 * next LoadFile. The edit lock is held from LoadFile until Close, which the destructor also calls.
 */
#include "CharacteristicImport.h"

#include "CPTToBrevand.h"
#include "ClassificationLayers.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "DatabaseModule.h"
#include "Hole.h"
#include "Layers.h"
#include "PropertyDefinitions.h"
#include "SoilBar.h"
#include "TestLists.h"
#include "UserInteraction.h"

#include <algorithm>

namespace
{
// The soil column a test carries when it was taken over from a database hole.
constexpr int DatabaseHoleMethodID = 99;
} // namespace

bool TdbCharacteristicImportHoles::Exists(int aHoleID)
{
  return m_module.TestExists(aHoleID);
}

// Passes the same arguments as TBrevandSession::OpenHole, so the hole may come back read-only
// instead of locked; callers have to look at ReadOnly.
bool TdbCharacteristicImportHoles::LoadForEdit(THole *aHole, int aHoleID)
{
  return m_module.LoadHoleFromDatabase(aHole, aHoleID, true, false);
}

bool TdbCharacteristicImportHoles::Save(THole *aHole)
{
  return m_module.SaveHoleToDatabase(aHole);
}

void TdbCharacteristicImportHoles::Release(THole *aHole)
{
  m_module.ClearHoleEditFlag(aHole);
}

bool SameLayerDepth(double a, double b)
{
  // The tolerance is relative to the smaller depth but at least 1e-12, so depths near zero can
  // still match. For 12.5 it is 1.25e-11: a difference of 1e-11 passes, one of 0.001 does not. A
  // NaN depth matches nothing, since the comparison is then false.
  const double tolerance = std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= tolerance;
}

TCharacteristicImport::TCharacteristicImport(ICharacteristicImportHoles &aHoles, TDaneSondowania &aTest,
                                             std::function<std::unique_ptr<THole>()> aNewHole,
                                             const TCPTToBrevandList &aMap,
                                             const TPropertyDefinitions *aCPTDefinitions,
                                             const QUuid &aDatabaseID)
    : m_holes(aHoles), m_test(aTest), m_newHole(std::move(aNewHole)), m_map(aMap),
      m_cptDefinitions(aCPTDefinitions), m_databaseID(aDatabaseID)
{
}

TCharacteristicImport::~TCharacteristicImport()
{
  // May still call Release, so the object behind m_holes has to outlive this one.
  Close();
}

void TCharacteristicImport::Close()
{
  // Left locked, the hole would stay closed to everyone else until the lock expires.
  if (m_hole && m_locked)
    m_holes.Release(m_hole.get());
  // A second Close then releases nothing. The hole stays in memory, so its rows can still be read.
  m_locked = false;
}

void TCharacteristicImport::clear()
{
  // Runs first because releasing the lock needs m_hole, which is reset below.
  Close();
  m_test.ZwolnijKanaly();
  m_hole.reset();
  m_column = nullptr;
  m_parameters.clear();
  m_ticked.clear();
}

bool TCharacteristicImport::LoadFile(const QString &aFileName)
{
  clear();
  if (!TDaneSondowaniaInOut::LoadFromFile(aFileName, &m_test, cpdXML)) {
    // The reader's own reason, so a damaged file or one that is no test is told apart.
    if (const QString reason = TDaneSondowaniaInOut::LastError(); !reason.isEmpty())
      ui::showError(reason);
    return false;
  }
  TSoilBar *column = m_test.SoilBarList.GetByMethodID(DatabaseHoleMethodID, false);
  if (!column) {
    ui::showError("Selected Pentara file doesn't contains Marvento profile");
    return false;
  }
  // A hole ID means something only within its own database, so the databases are compared before
  // the ID is looked up; otherwise an unrelated hole with the same number could be opened.
  if (column->BrevandDatabaseID() != m_databaseID) {
    ui::showError("Marvento profile in Pentara file are not from the same database");
    return false;
  }
  if (!m_holes.Exists(column->BrevandHoleID())) {
    ui::showError("Marvento profile in Pentara file not exists in database");
    return false;
  }
  // Kept local until it is loaded, so a failure leaves m_hole null.
  auto hole = m_newHole();
  if (!m_holes.LoadForEdit(hole.get(), column->BrevandHoleID())) {
    ui::showError("Cannot load hole from database");
    return false;
  }
  m_hole = std::move(hole);
  // A read-only hole has no lock to give back. Set before the layers are checked, so that Close
  // also frees the lock when that check fails.
  m_locked = !m_hole->ReadOnly;
  // Every layer of the column needs a hole layer with the same ID and both depths equal; one
  // mismatch stops the load. m_column is still null then, so RowCount gives 0.
  for (int i = 0; i < column->Count(); ++i) {
    const TClassificationLayer *layer = column->Get(i);
    const TLayer *holeLayer = m_hole->Layers.GetLayerByLayerID(layer->BrevandLayerID());
    if (!holeLayer || !SameLayerDepth(holeLayer->Roof(), layer->Top) ||
        !SameLayerDepth(holeLayer->Floor(), layer->Bottom())) {
      ui::showError("Layers from Pentara file don't match layers in Marvento hole");
      return false;
    }
  }
  // The opposite direction only informs: a hole layer missing from the column brings a message and
  // the load goes on, as there are just no values for it.
  for (int i = 0; i < m_hole->Layers.Count(); ++i) {
    const int id = m_hole->Layers.Layer(i)->LayerID;
    if (!column->GetByBrevandID(id))
      ui::showMessage(QString("Layer ID=%1 is missing in CPT profile").arg(id));
  }
  // Set before the ticks are worked out, because RowCount and RowLayer read it.
  m_column = column;

  for (int i = 0; i < column->Count(); ++i) {
    const TCharacteristicParameters &found = column->Get(i)->CharacteristicParameters();
    for (int p = 0; p < found.Count(); ++p) {
      const int id = found.Get(p)->ParameterID;
      // A parameter found in several layers is listed once, at the place where it first appeared.
      if (GetByCPTParameterID(id))
        continue;
      TImportedCPTParameter parameter;
      parameter.CPTParameterID = id;
      // The size is taken before the parameter is added, so the columns are 3, 5, 7 and so on.
      parameter.GridColumn = 3 + 2 * int(m_parameters.size());
      parameter.CPT = m_cptDefinitions ? m_cptDefinitions->GetPropertyByID(id) : nullptr;
      if (const TCPTToBrevand *pair = m_map.FindByCPTID(id))
        parameter.BrevandParameterID = pair->BrevandID;
      m_parameters.push_back(parameter);
    }
  }
  m_ticked.assign(std::size_t(column->Count()), std::vector<bool>(m_parameters.size(), false));
  for (int row = 0; row < RowCount(); ++row)
    for (std::size_t p = 0; p < m_parameters.size(); ++p) {
      if (!Importable(row, m_parameters[p]))
        continue;
      const TLayer *holeLayer = m_hole->Layers.GetLayerByLayerID(RowLayer(row)->BrevandLayerID());
      const TLayerProperty *present =
          holeLayer ? holeLayer->GetPropertyByID(m_parameters[p].BrevandParameterID) : nullptr;
      // Ticked at first only where the hole has no value yet, either no property or a NaN one.
      // Replacing an existing value therefore takes a deliberate tick.
      m_ticked[std::size_t(row)][p] = !present || std::isnan(present->NativeValue);
    }
  return true;
}

int TCharacteristicImport::RowCount() const
{
  return m_column ? m_column->Count() : 0;
}

// The row is passed on unchecked, so it has to be below RowCount().
TClassificationLayer *TCharacteristicImport::RowLayer(int aRow) const
{
  return m_column ? m_column->Get(aRow) : nullptr;
}

// The pointer leads into m_parameters and is invalid after the next LoadFile.
TImportedCPTParameter *TCharacteristicImport::GetByCPTParameterID(int aID)
{
  const auto found = std::find_if(m_parameters.begin(), m_parameters.end(),
                                  [aID](const TImportedCPTParameter &p) { return p.CPTParameterID == aID; });
  return found == m_parameters.end() ? nullptr : &*found;
}

// Null without a loaded hole, without a paired parameter, or when the hole's definitions lack it;
// Import reports such a parameter and goes on.
TPropertyDefinition *TCharacteristicImport::databaseDefinition(const TImportedCPTParameter &aParameter) const
{
  const TPropertyDefinitions *definitions = m_hole ? m_hole->PropertiesDefinitions() : nullptr;
  return definitions && aParameter.BrevandParameterID >= 0
             ? definitions->GetPropertyByID(aParameter.BrevandParameterID)
             : nullptr;
}

// A missing layer, parameter or method gives NaN, which Importable takes as nothing to import. The
// result follows SelectedMethod, so changing the method can change what is importable.
double TCharacteristicImport::Value(int aRow, const TImportedCPTParameter &aParameter) const
{
  const TClassificationLayer *layer = RowLayer(aRow);
  const TCharacteristicParameter *parameter =
      layer ? layer->CharacteristicParameters().GetParameterByID(aParameter.CPTParameterID) : nullptr;
  const TCharacteristicValue *value =
      parameter ? parameter->Values.GetByMethod(aParameter.SelectedMethod) : nullptr;
  return value ? value->Value : std::nan("");
}

bool TCharacteristicImport::Importable(int aRow, const TImportedCPTParameter &aParameter) const
{
  return aParameter.BrevandParameterID >= 0 && !std::isnan(Value(aRow, aParameter));
}

bool TCharacteristicImport::Ticked(int aRow, int aParameterIndex) const
{
  return aRow >= 0 && aRow < int(m_ticked.size()) && aParameterIndex >= 0 &&
         aParameterIndex < int(m_ticked[std::size_t(aRow)].size()) &&
         m_ticked[std::size_t(aRow)][std::size_t(aParameterIndex)];
}

// A cell that is not importable ignores the call, as does an index out of range.
void TCharacteristicImport::SetTicked(int aRow, int aParameterIndex, bool aTicked)
{
  if (aRow >= 0 && aRow < int(m_ticked.size()) && aParameterIndex >= 0 &&
      aParameterIndex < int(m_ticked[std::size_t(aRow)].size()) &&
      Importable(aRow, m_parameters[std::size_t(aParameterIndex)]))
    m_ticked[std::size_t(aRow)][std::size_t(aParameterIndex)] = aTicked;
}

bool TCharacteristicImport::Import()
{
  // Without a loaded hole there is nothing to write, which counts as success.
  if (!m_hole)
    return true;
  if (m_hole->ReadOnly) {
    ui::showMessage("Hole is read only.");
    return false;
  }
  bool written = false;
  for (std::size_t p = 0; p < m_parameters.size(); ++p) {
    const TImportedCPTParameter &parameter = m_parameters[p];
    TPropertyDefinition *definition = databaseDefinition(parameter);
    // Reported once per parameter, whether or not any of its rows is ticked; the other parameters
    // are still imported.
    if (!definition) {
      ui::showMessage(
          QString(
              "Parameter \"%1\" couldn't be imported because can't find corresponding parameter in Brevand")
              .arg(parameter.CPT ? parameter.CPT->GetPropertyDisplayName(cdName, false, udNone) : QString()));
      continue;
    }
    for (int row = 0; row < RowCount(); ++row) {
      if (!Ticked(row, int(p)))
        continue;
      const TClassificationLayer *layer = RowLayer(row);
      TLayer *holeLayer = m_hole->Layers.GetLayerByLayerID(layer->BrevandLayerID());
      const double value = Value(row, parameter);
      // Checked again because SelectedMethod may have been changed after the cell was ticked.
      if (!holeLayer || std::isnan(value))
        continue;
      TLayerProperty *present = holeLayer->GetPropertyByID(definition->PropertyID());
      if (present && !std::isnan(present->NativeValue)) {
        const QString question =
            QString("Value for parameter \"%1\" for layer \"%2\" is already set to \"%3\". Would you like to "
                    "replace this value?")
                .arg(definition->GetPropertyDisplayName(cdName, false, udNone),
                     holeLayer->Description(true, true, false,
                                            m_hole->SoilSystems().empty() ? -1
                                                                          : m_hole->SoilSystems().front()),
                     present->GetAsText(cdName));
        // Any answer but Yes skips this one value; the remaining layers and parameters continue.
        if (ui::ask(question, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
          continue;
      }
      TLayerProperty *property = holeLayer->LayerProperites().AddProperty(definition->PropertyID());
      // The file holds the value in the base unit, which the property keeps as its native value;
      // handing it over as a display value would scale it by the property's unit.
      property->NativeValue = value;
      // The source and the method are kept with the number, so the hole shows how the value was
      // obtained.
      property->CharacteristicValueMode = layer->CharacteristicParameters().Source;
      property->CharacteristicValueCalculationMethod = parameter.SelectedMethod;
      written = true;
    }
  }
  // One save covers all values, and none is made when nothing was written. If it fails, the new
  // values remain in the hole in memory.
  if (written && !m_holes.Save(m_hole.get())) {
    ui::showError("Hole cannot be saved");
    return false;
  }
  return true;
}
