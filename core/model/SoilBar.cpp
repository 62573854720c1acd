/*
 * Keeps the soil layers of one test column and derives two coarser lists from them, joining
 * neighbouring layers that share a geotechnical or geo-engineering symbol. The layers are the
 * source: SetLayerSymbol, Assign and LoadFromXML refresh the derived lists, while code that
 * changes layers directly calls UpdateSymbolLayers afterwards. Method names and soils are looked
 * up by method number in the global classification list, but a column of the database hole method
 * carries its display name and soil definitions in its own XML. The list of columns owns them and
 * finds them by method number.
 */
#include "SoilBar.h"

#include <QSet>

#include "SoilBarFiles.h"

#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "NumberText.h"
#include "XmlDom.h"

#include <QSet>

#include <algorithm>

namespace
{

// The database hole method: its soils come with the column, not with the program.
constexpr int kDatabaseHoleMethod = 99;

// Null while the global list does not exist; a column still works then, only without a method name
// and soil defaults.
TClassification *classificationByNumber(int number)
{
  return ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(number) : nullptr;
}

} // namespace

// --- TSoilBar ---------------------------------------------------------------------------------

TSoilBar::TSoilBar()
{
  Clear();
}

void TSoilBar::Clear()
{
  m_displayName.clear();
  TestNr.clear();
  Uwaga.clear();
  NazwaPliku.clear();
  CPTBarFileExt.clear();
  // NaN marks unknown coordinates. Below, -1 and the null UUID mark missing database references,
  // and SaveToXML leaves out the attributes of references that still hold these values.
  rX = rY = rZ = std::nan("");
  MethodID = -1;
  SlupekWidoczny = false;
  Edited = false;
  m_brevandHoleID = -1;
  m_brevandDatabaseID = QUuid();
  m_geoTechLayers.Clear();
  m_geoEngLayers.Clear();
  ClearLayers();
}

TClassificationLayer *TSoilBar::AppendLayer(int soilNumber)
{
  return Add(std::make_unique<TClassificationLayer>(this, soilNumber));
}

void TSoilBar::Assign(const TSoilBar *source)
{
  if (!source || source == this)
    return;
  TestNr = source->TestNr;
  rX = source->rX;
  rY = source->rY;
  rZ = source->rZ;
  rRzutX = source->rRzutX;
  Glebokosc = source->Glebokosc;
  MethodID = source->MethodID;
  Uwaga = source->Uwaga;
  NazwaPliku = source->NazwaPliku;
  CPTBarFileExt = source->CPTBarFileExt;
  SlupekWidoczny = source->SlupekWidoczny;
  Edited = source->Edited;
  m_brevandHoleID = source->m_brevandHoleID;
  m_brevandDatabaseID = source->m_brevandDatabaseID;
  m_displayName = source->m_displayName;
  Level2ClassID = -1;
  ClearLayers();
  // Each source layer is copied into a new object created for this column. The symbol lists are
  // then rebuilt from the new layers instead of being copied, so they match what this column
  // holds.
  for (int i = 0; i < source->Count(); ++i)
    AppendLayer(-1)->Assign(source->Get(i));
  UpdateSymbolLayers();
}

QString TSoilBar::GetDisplayName() const
{
  if (MethodID == kDatabaseHoleMethod)
    return m_displayName;
  const TClassification *method = classificationByNumber(MethodID);
  return method ? method->ClassificationName() : QString();
}

TClassificationLayer *TSoilBar::GetLayerOnDepth(double depth) const
{
  // The top belongs to a layer and the bottom does not, so a shared boundary gives the lower
  // layer: with layers 0 to 2 and 2 to 5, depth 2 finds the second.
  for (const auto &layer : m_layers)
    if (layer->Top <= depth && depth < layer->Bottom())
      return layer.get();
  // The lowest boundary has no layer below it to claim it. In the same example depth 5 would find
  // nothing without this test.
  if (!m_layers.empty() && numtext::sameValue(depth, m_layers.back()->Bottom()))
    return m_layers.back().get();
  return nullptr;
}

int TSoilBar::GetSoilIDByDepth(double depth) const
{
  const TClassificationLayer *layer = GetLayerOnDepth(depth);
  // 0 stands for a depth that no layer covers.
  return layer ? layer->NrKlasy : 0;
}

void TSoilBar::PoliczRzedneStropu()
{
  // Depth grows downwards and elevation upwards: with rZ = 100 and Top = 2.5 the layer top lies at
  // 97.5. An unknown rZ (NaN) makes every elevation NaN.
  for (const auto &layer : m_layers)
    layer->RzednaStropu = rZ - layer->Top;
}

void TSoilBar::MoveLayersBy(double delta)
{
  // Adding NaN would wipe out the depth of every layer, so an unknown shift changes nothing.
  if (std::isnan(delta) || delta == 0)
    return;
  for (const auto &layer : m_layers)
    layer->Top += delta;
}

bool TSoilBar::GeoEngBarAvailable() const
{
  for (const auto &layer : m_layers)
    if (!layer->GeoEngineerLayer.isEmpty())
      return true;
  return false;
}

bool TSoilBar::GeotechnicalBarAvailable() const
{
  for (const auto &layer : m_layers)
    if (!layer->GeoTechnicalLayer.isEmpty())
      return true;
  return false;
}

void TSoilBar::SetLayerSymbol(const QString &symbol, TLayersType kind, TClassificationLayer *layer)
{
  if (!layer)
    return;
  if (kind == ltGeoEng) {
    // A symbol that differs only in case counts as unchanged: the old spelling stays and no list
    // is rebuilt. Otherwise just the list of this kind is refreshed, since the other does not
    // depend on it.
    if (layer->GeoEngineerLayer.compare(symbol, Qt::CaseInsensitive) != 0) {
      layer->GeoEngineerLayer = symbol;
      UpdateGeoEngLayers();
    }
  } else if (kind == ltGeoTech) {
    if (layer->GeoTechnicalLayer.compare(symbol, Qt::CaseInsensitive) != 0) {
      layer->GeoTechnicalLayer = symbol;
      UpdateGeoTechLayers();
    }
  }
}

// Walks the layers in their stored order and joins runs of equal symbols, so they must already be
// sorted by depth. Layers A 0 to 1, a 1 to 3 and B 3 to 4 give A 0 to 3 and B 3 to 4. Layers
// without a symbol form runs in the same way.
void TSoilBar::updateSymbolLayers(TSymbolLayers &list, TLayersType kind)
{
  list.Clear();
  TSymbolLayer *current = nullptr;
  TLayerTopBottom *interval = nullptr;
  for (const auto &layer : m_layers) {
    const QString symbol = layer->LayerSymbol(kind);
    // Only the symbol directly above is compared, so one that returns after a different symbol
    // starts a new interval. The pointer to the interval is set whenever current is, which makes
    // its use here valid.
    if (current && current->Symbol.compare(symbol, Qt::CaseInsensitive) == 0) {
      interval->Bottom = layer->Bottom();
      continue;
    }
    current = list.AppendLayer(symbol);
    interval = current->TopBottomList.Append(layer->Top, layer->Bottom());
  }
}

void TSoilBar::UpdateGeoEngLayers()
{
  updateSymbolLayers(m_geoEngLayers, ltGeoEng);
}
void TSoilBar::UpdateGeoTechLayers()
{
  updateSymbolLayers(m_geoTechLayers, ltGeoTech);
}

void TSoilBar::UpdateSymbolLayers()
{
  UpdateGeoTechLayers();
  UpdateGeoEngLayers();
}

bool TSoilBar::LayerList(TLayersType kind, const QString &symbol,
                         std::vector<TClassificationLayer *> &list) const
{
  // Matches are added to what the list already holds, and the result tells whether it holds
  // anything at the end. Pass an empty list to learn whether the symbol occurs.
  for (const auto &layer : m_layers)
    if (layer->LayerSymbol(kind).compare(symbol, Qt::CaseInsensitive) == 0)
      list.push_back(layer.get());
  return !list.empty();
}

bool TSoilBar::ListOfLayerSymbols(TLayersType kind, QStringList &strings, Qt::CaseSensitivity cs) const
{
  // The texts already listed, as the comparison sees them: one look-up per layer, not a scan.
  auto key = [cs](const QString &text) { return cs == Qt::CaseSensitive ? text : text.toCaseFolded(); };
  QSet<QString> listed;
  listed.reserve(strings.size());
  for (const QString &text : std::as_const(strings))
    listed.insert(key(text));
  for (const auto &layer : m_layers) {
    const QString symbol = layer->LayerSymbol(kind);
    if (symbol.isEmpty())
      continue;
    // The set grows only when the key is new, so the first spelling met is the one listed:
    // ignoring case, "Sa" followed by "SA" yields just "Sa".
    const qsizetype before = listed.size();
    listed.insert(key(symbol));
    if (listed.size() != before)
      strings.append(symbol);
  }
  return !strings.isEmpty();
}

bool TSoilBar::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("ClassID"), numtext::formatInt(MethodID));
  element->setAttribute(QStringLiteral("Edited"), numtext::formatBool(Edited));
  element->setAttribute(QStringLiteral("Level2ClassID"), numtext::formatInt(Level2ClassID));
  if (MethodID == kDatabaseHoleMethod)
    element->setAttribute(QStringLiteral("DisplayName"), m_displayName);
  if (m_brevandHoleID != -1)
    element->setAttribute(QStringLiteral("BrevandHoleID"), numtext::formatInt(m_brevandHoleID));
  if (!m_brevandDatabaseID.isNull())
    element->setAttribute(QStringLiteral("BrevandDBID"),
                          m_brevandDatabaseID.toString(QUuid::WithBraces).toUpper());

  // A failing layer ends the save at once, and the children written so far stay in the element.
  xml::Element *layers = element->addChild(QStringLiteral("Layers"));
  for (const auto &layer : m_layers)
    if (!layer->SaveToXML(layers->addChild(QStringLiteral("Layer"))))
      return false;
  bool ok = m_geoTechLayers.SaveToXML(element->addChild(QStringLiteral("GeoTechnicalLayers")));
  if (ok)
    ok = m_geoEngLayers.SaveToXML(element->addChild(QStringLiteral("GeoEngineerLayers")));
  // This check also protects saveSoilDefinitions, which uses the method without testing it for
  // null.
  if (ok && MethodID == kDatabaseHoleMethod && classificationByNumber(kDatabaseHoleMethod))
    ok = saveSoilDefinitions(element->addChild(QStringLiteral("SoilDefinitions")));
  return ok;
}

bool TSoilBar::saveSoilDefinitions(xml::Element *element) const
{
  const TClassification *method = classificationByNumber(kDatabaseHoleMethod);
  std::vector<int> written;
  for (const auto &layer : m_layers) {
    const int number = layer->NrKlasy;
    // Several layers may share a soil, but its definition is written once. The number is noted
    // before the look-up, so a soil the method does not know is not searched for again.
    if (std::find(written.begin(), written.end(), number) != written.end())
      continue;
    written.push_back(number);
    const TClassificationSoil *soil = method->Soils().GetSoilByNumber(number);
    if (!soil)
      continue;
    xml::Element *item = element->addChild(QStringLiteral("Soil"));
    item->setAttribute(QStringLiteral("SoilID"), numtext::formatInt(soil->Number));
    item->setAttribute(QStringLiteral("SoilName"), soil->Name);
    // Colour and hatch belong to the global display style, not to the soil. When no style is
    // found, the soil is written with number and name only, and loadSoilDefinitions then leaves
    // its style ID alone.
    if (const TDELayerType *type = GlobalLayerTypes ? GlobalLayerTypes->GetItemID(soil->ID) : nullptr) {
      item->setAttribute(QStringLiteral("DisplayStyleID"), numtext::formatInt(type->ID));
      item->setAttribute(QStringLiteral("Color"), numtext::formatInt(type->Color));
      item->setAttribute(QStringLiteral("HatchID"), numtext::formatInt(type->HatchID));
    }
  }
  return true;
}

bool TSoilBar::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  // Read first because the method number decides which soils supply the defaults and whether a
  // display name is expected. An absent attribute leaves the present value in place, here and
  // below.
  if (const xml::Attribute *a = element->findAttribute(u"ClassID"))
    MethodID = numtext::readInt(a->valueView());
  TClassification *method = classificationByNumber(MethodID);

  if (const xml::Attribute *a = element->findAttribute(u"Edited"))
    Edited = numtext::readBool(a->valueView());
  if (const xml::Attribute *a = element->findAttribute(u"Level2ClassID"))
    Level2ClassID = numtext::readInt(a->valueView());
  if (const xml::Attribute *a = element->findAttribute(u"BrevandHoleID"))
    m_brevandHoleID = numtext::readInt(a->valueView());
  if (const xml::Attribute *a = element->findAttribute(u"BrevandDBID"))
    m_brevandDatabaseID = QUuid::fromString(a->value());
  if (MethodID == kDatabaseHoleMethod)
    if (const xml::Attribute *a = element->findAttribute(u"DisplayName"))
      m_displayName = a->value();

  if (const xml::Element *layers = element->findChild(u"Layers")) {
    for (const auto &child : layers->allChildren()) {
      if (child->name().compare(QLatin1String("Layer"), Qt::CaseInsensitive) != 0)
        continue;
      TClassificationLayer *layer = AppendLayer(-1);
      layer->LoadFromXML(child);
      // The soil can be looked up only once the layer has been read, since the search uses its
      // class number. Without a matching soil the layer gets no default parameters from here.
      if (method)
        if (TClassificationSoil *soil = method->Soils().GetSoilByNumber(layer->NrKlasy))
          layer->SetDefaultParameters(&soil->Parameters());
    }
  }
  m_geoTechLayers.LoadFromXML(element->findChild(u"GeoTechnicalLayers"));
  m_geoEngLayers.LoadFromXML(element->findChild(u"GeoEngineerLayers"));

  SortByDepth();
  // Runs from the last layer to the first, so that a deletion does not shift the indices still to
  // be visited.
  for (int i = Count() - 1; i >= 0; --i)
    if (Get(i)->Thickness == 0)
      Delete(i);

  if (MethodID == kDatabaseHoleMethod)
    loadSoilDefinitions(element->findChild(u"SoilDefinitions"));
  // Comes last so that the symbol intervals reflect the sorted layers, without the empty ones just
  // removed.
  UpdateSymbolLayers();
  return true;
}

void TSoilBar::loadSoilDefinitions(const xml::Element *element)
{
  // The definitions are stored in the shared method, not in this column, so they are visible to
  // every user of that method. Without the method there is nowhere to put them and they are
  // skipped.
  TClassification *method = classificationByNumber(kDatabaseHoleMethod);
  if (!element || !method)
    return;
  for (const auto &child : element->allChildren()) {
    if (child->name().compare(QLatin1String("Soil"), Qt::CaseInsensitive) != 0)
      continue;
    const xml::Attribute *id = child->findAttribute(u"SoilID");
    if (!id)
      continue;
    TClassificationSoil *soil = method->Soils().AppendNew(numtext::readInt(id->valueView()));
    if (const xml::Attribute *name = child->findAttribute(u"SoilName")) {
      soil->DefaultName = name->value();
      soil->Name = name->value();
    }
    // The style is optional: a soil without one keeps the name just read, and its style ID is not
    // touched.
    const xml::Attribute *style = child->findAttribute(u"DisplayStyleID");
    if (!style)
      continue;
    const int styleID = numtext::readInt(style->valueView());
    if (GlobalLayerTypes) {
      // An unknown style is registered first, so that the look-up below has an entry to return. A
      // known one is updated in place, which changes it for everything that draws with this style
      // ID.
      if (!GlobalLayerTypes->IsID(styleID))
        GlobalLayerTypes->AddExt(styleID, clNone, nullptr, QString(), QString(), -1);
      TDELayerType *type = GlobalLayerTypes->GetItemID(styleID);
      if (const xml::Attribute *color = child->findAttribute(u"Color"))
        type->Color = TColor(numtext::readInt(color->valueView()));
      // The hatch bitmap itself comes from the hatch list once the program has one.
      if (const xml::Attribute *hatch = child->findAttribute(u"HatchID"))
        type->HatchID = numtext::readInt(hatch->valueView());
    }
    // Ties the soil to its display style; saveSoilDefinitions follows the same ID back to the
    // style. It is set even when there is no global style list.
    soil->ID = styleID;
  }
}

// --- TSoilBarList -----------------------------------------------------------------------------

TSoilBar *TSoilBarList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TSoilBar *TSoilBarList::Add(std::unique_ptr<TSoilBar> bar)
{
  // The list takes ownership. The returned pointer survives later additions, because growth moves
  // the owning pointers and not the columns, and it ends when the column is deleted.
  m_items.push_back(std::move(bar));
  return m_items.back().get();
}

void TSoilBarList::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

bool TSoilBarList::Remove(TSoilBar *bar)
{
  // Compares addresses, not contents. A match is destroyed, so the caller's pointer must not be
  // used after a true result.
  for (int i = 0; i < Count(); ++i)
    if (m_items[size_t(i)].get() == bar) {
      Delete(i);
      return true;
    }
  return false;
}

TSoilBar *TSoilBarList::GetByMethodID(int methodID, bool allowAdd)
{
  // The first column with the number wins. A new one, made only if allowAdd is set, holds no
  // layers yet, just the method number.
  for (const auto &bar : m_items)
    if (bar->MethodID == methodID)
      return bar.get();
  if (!allowAdd)
    return nullptr;
  TSoilBar *bar = Add(std::make_unique<TSoilBar>());
  bar->MethodID = methodID;
  return bar;
}

void TSoilBarList::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  for (const auto &child : element->allChildren()) {
    if (child->name().compare(QLatin1String("Classification"), Qt::CaseInsensitive) != 0)
      continue;
    const xml::Attribute *id = child->findAttribute(u"ClassID");
    if (!id)
      continue;
    // A column already present for the method is loaded in place. A new one needs no number here,
    // because its own LoadFromXML reads the same ClassID.
    TSoilBar *bar = GetByMethodID(numtext::readInt(id->valueView()), false);
    if (!bar)
      bar = Add(std::make_unique<TSoilBar>());
    bar->LoadFromXML(child);
  }
}

bool TSoilBarList::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  // Stops at the first column that fails; those before it remain in the element.
  for (const auto &bar : m_items)
    if (!bar->SaveToXML(element->addChild(QStringLiteral("Classification"))))
      return false;
  return true;
}

bool TSoilBar::SaveToClassicFile(const QString &fileName, bool lancelmaDone, const QString &testNo) const
{
  return SaveSoilBarClassicFile(*this, fileName, lancelmaDone, testNo);
}

// The flag is passed on by reference, so the reader can report it back to the caller, whereas
// saving takes it as plain input.
bool TSoilBar::LoadFromClassicFile(const QString &fileName, bool &lancelmaDone)
{
  return LoadSoilBarClassicFile(*this, fileName, lancelmaDone);
}

bool TSoilBar::ImportFromBrevand(const QString &fileName)
{
  return ImportSoilBarFromBrevand(*this, fileName);
}
