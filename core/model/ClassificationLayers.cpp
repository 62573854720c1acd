/*
 * Keeps the layers of a soil bar and the symbol layers with their depth ranges, edits layer
 * boundaries and moves both to and from XML. A layer stores a soil number and finds its method
 * through the bar's MethodID when asked, so a missing bar or method gives fallbacks. Its soil
 * parameters are made on first use with the soil's own as defaults, and only overriding ones are
 * saved. The lists own their items and hand out pointers, which survive growth of the list but not
 * removal of the item. Adding does not sort, so operations on neighbours need depth order.
 */
#include "ClassificationLayers.h"

#include "ListaKlasyfikacji.h"
#include "NumberText.h"
#include "SoilBar.h"
#include "XmlDom.h"

#include <algorithm>

// Both symbol lists may be null; LoadFromXML() of a layer then skips registering its symbol.
TLayerSymbols *GlobalGeoEngLayerSymbols = nullptr;
TLayerSymbols *GlobalGeoTechLayerSymbols = nullptr;

namespace
{

const TClassification *methodOf(const TSoilBar *bar)
{
  return bar && ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(bar->MethodID) : nullptr;
}

// A depth written for a missing value is the empty text; it must come back missing, not as 0, or
// the layer moves to the surface or is dropped as empty when its column is read.
double readDepth(const QString &text)
{
  return text.trimmed().isEmpty() ? std::nan("") : numtext::readFloat(text);
}

} // namespace

// --- TLevel2ClassLayers -----------------------------------------------------------------------

TLevel2ClassLayer *TLevel2ClassLayers::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TLevel2ClassLayer *TLevel2ClassLayers::AppendNew()
{
  auto item = std::make_unique<TLevel2ClassLayer>(m_parent);
  // Layers continue where the previous one ended and run to the parent's bottom. In a parent from
  // 2 to 5 the first gets 2 to 5; if its Bottom is then set to 3, the next gets 3 to 5.
  item->Top = m_items.empty() ? (m_parent ? m_parent->Top : 0.0) : m_items.back()->Bottom;
  item->Bottom = m_parent ? m_parent->Bottom() : item->Top;
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

// --- TClassificationLayer ---------------------------------------------------------------------

TClassificationLayer::TClassificationLayer(TSoilBar *parent, int soilNumber) : Parent(parent)
{
  // A soil number of -1 makes a blank layer, as the split methods need before Assign(). Any other
  // number is kept even when the method has no such soil, but then KodGruntu and the parameter
  // defaults stay unset.
  if (const TClassification *method = methodOf(parent); method && soilNumber != -1) {
    NrKlasy = soilNumber;
    if (const TClassificationSoil *soil = method->Soils().GetSoilByNumber(soilNumber)) {
      KodGruntu = soil->ID;
      m_defaultsSoil = soilNumber;
    }
  }
}

TSoilParameters &TClassificationLayer::soilParameters() const
{
  // Creation is hidden behind a const method, so call_once keeps two readers on different threads
  // from both filling the list.
  std::call_once(m_soilParametersMade, [this] {
    // Found again rather than kept: a soil list read anew since then must not leave links to
    // the soils it replaced.
    const TClassification *method = m_defaultsSoil != -1 ? methodOf(Parent) : nullptr;
    TClassificationSoil *soil = method ? method->Soils().GetSoilByNumber(m_defaultsSoil) : nullptr;
    m_soilParameters.AppendDefaults(soil ? &soil->Parameters() : nullptr);
  });
  return m_soilParameters;
}

TClassificationLayer::~TClassificationLayer() = default;

TLevel2ClassLayers &TClassificationLayer::Level2ClassLayers()
{
  if (!m_level2ClassLayers)
    m_level2ClassLayers = std::make_unique<TLevel2ClassLayers>(this);
  return *m_level2ClassLayers;
}

TSoilTypeValue TClassificationLayer::GetSoilType() const
{
  if (!UseDefaultSoilType)
    return m_soilType;
  // The type is looked up by the current NrKlasy, so it follows a change of soil. Without a bar,
  // method or soil the stored type answers.
  if (const TClassification *method = methodOf(Parent))
    if (const TClassificationSoil *soil = method->Soils().GetSoilByNumber(NrKlasy))
      return soil->SoilType;
  return m_soilType;
}

QString TClassificationLayer::LayerSymbol(TLayersType kind) const
{
  switch (kind) {
  case ltGeoEng:
    return GeoEngineerLayer;
  case ltGeoTech:
    return GeoTechnicalLayer;
  case ltLitological:
    return Opis;
  }
  return QString();
}

void TClassificationLayer::SetDefaultParameters(TSoilParameters *defaults)
{
  if (!defaults)
    return;
  // Fetched through soilParameters() so that the parameters exist before their links are replaced.
  // Matching is by ID, not position, and the link points into the given set, which must outlive
  // this layer's use of it.
  TSoilParameters &own = soilParameters();
  for (int i = 0; i < own.Count(); ++i) {
    TSoilParameter *p = own.Get(i);
    p->DefaultParameter = defaults->GetByID(p->ID, false);
  }
}

void TClassificationLayer::Assign(const TClassificationLayer *source)
{
  if (!source || source == this)
    return;
  Top = source->Top;
  Thickness = source->Thickness;
  NrKlasy = source->NrKlasy;
  KodGruntu = source->KodGruntu;
  Opis = source->Opis;
  RzednaStropu = source->RzednaStropu;
  GeoEngineerLayer = source->GeoEngineerLayer;
  GeoTechnicalLayer = source->GeoTechnicalLayer;
  m_brevandLayerID = source->m_brevandLayerID;
  // The effective type is copied, not the stored one: a copy under a bar whose method cannot be
  // found still reports the type its source had. Parent is left as it is.
  m_soilType = source->GetSoilType();
  UseDefaultSoilType = source->UseDefaultSoilType;
  soilParameters().Assign(&source->soilParameters());
}

bool TClassificationLayer::SplitLayer(std::unique_ptr<TClassificationLayer> &upper,
                                      std::unique_ptr<TClassificationLayer> &lower, double minThickness) const
{
  // Each half must reach minThickness: 1.0 thick with a minimum of 0.6 is refused, as 1.0 is below
  // 1.2, before either output is touched.
  if (Thickness < 2 * minThickness)
    return false;
  if (!upper)
    upper = std::make_unique<TClassificationLayer>(Parent, -1);
  if (!lower)
    lower = std::make_unique<TClassificationLayer>(Parent, -1);
  upper->Assign(this);
  lower->Assign(this);
  // The upper thickness is set before its Bottom() is read. Top 3 with thickness 2 gives 3 to 4
  // and 4 to 5.
  upper->Thickness = Thickness / 2;
  lower->Top = upper->Bottom();
  lower->Thickness = Thickness / 2;
  return true;
}

bool TClassificationLayer::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("Top"), numtext::formatFloat(Top));
  element->setAttribute(QStringLiteral("Thickness"), numtext::formatFloat(Thickness));
  element->setAttribute(QStringLiteral("SoilID"), numtext::formatInt(NrKlasy));
  element->setAttribute(QStringLiteral("SoilCode"), numtext::formatInt(KodGruntu));
  element->setAttribute(QStringLiteral("Description"), Opis);
  element->setAttribute(QStringLiteral("Level2Code"), numtext::formatInt(Level2ClassCode));
  element->setAttribute(QStringLiteral("GeoEngLayer"), GeoEngineerLayer);
  element->setAttribute(QStringLiteral("GeoTechLayer"), GeoTechnicalLayer);
  element->setAttribute(QStringLiteral("ShowDescriptionMode"), numtext::formatInt(int(ShowDescription)));
  // Written only for a type of the layer's own: LoadFromXML() takes the mere presence of this
  // attribute as the switch away from the soil's type.
  if (!UseDefaultSoilType)
    element->setAttribute(QStringLiteral("SoilTypeValue"), numtext::formatInt(int(m_soilType)));
  if (m_brevandLayerID != -1)
    element->setAttribute(QStringLiteral("BrevandLayerID"), numtext::formatInt(m_brevandLayerID));

  xml::Element *params = element->addChild(QStringLiteral("SoilParameters"));
  const TSoilParameters &own = soilParameters();
  for (int i = 0; i < own.Count(); ++i) {
    const TSoilParameter *p = own.Get(i);
    // LoadFromXML() marks each listed parameter it knows as overriding, so writing one that
    // follows its default would freeze it at its present value.
    if (!p->OverrideDefault)
      continue;
    xml::Element *item = params->addChild(QStringLiteral("Parameter"));
    item->setAttribute(QStringLiteral("ParameterID"), numtext::formatInt(p->ID));
    item->setAttribute(QStringLiteral("Value"), numtext::formatFloat(p->Value()));
  }
  // The element name is part of the file format and LoadFromXML() looks it up in this exact
  // spelling; changing it on one side loses the data.
  return m_characteristicParameters.SaveToXML(element->addChild(QStringLiteral("CharacterisitcParameters")));
}

bool TClassificationLayer::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  // An absent attribute leaves its field unchanged, so loading into a used layer keeps its old
  // values there.
  if (const xml::Attribute *a = element->findAttribute(u"Top"))
    Top = readDepth(a->value());
  if (const xml::Attribute *a = element->findAttribute(u"Thickness"))
    Thickness = readDepth(a->value());
  if (const xml::Attribute *a = element->findAttribute(u"SoilID"))
    NrKlasy = numtext::readInt(a->valueView());
  if (const xml::Attribute *a = element->findAttribute(u"SoilCode"))
    KodGruntu = numtext::readInt(a->valueView());
  if (const xml::Attribute *a = element->findAttribute(u"Description"))
    Opis = a->value();
  if (const xml::Attribute *a = element->findAttribute(u"Level2Code"))
    Level2ClassCode = numtext::readInt(a->valueView());
  if (const xml::Attribute *a = element->findAttribute(u"GeoEngLayer"))
    GeoEngineerLayer = a->value();
  if (const xml::Attribute *a = element->findAttribute(u"GeoTechLayer"))
    GeoTechnicalLayer = a->value();
  if (const xml::Attribute *a = element->findAttribute(u"ShowDescriptionMode"))
    ShowDescription = TLayerDescriptionMode(numtext::readInt(a->valueView()));
  if (const xml::Attribute *a = element->findAttribute(u"SoilTypeValue")) {
    m_soilType = TSoilTypeValue(numtext::readInt(a->valueView()));
    UseDefaultSoilType = false;
  }
  if (const xml::Attribute *a = element->findAttribute(u"BrevandLayerID"))
    m_brevandLayerID = numtext::readInt(a->valueView());

  if (const xml::Element *params = element->findChild(u"SoilParameters")) {
    for (const auto &child : params->allChildren()) {
      if (child->name().compare(QLatin1String("Parameter"), Qt::CaseInsensitive) != 0)
        continue;
      const xml::Attribute *id = child->findAttribute(u"ParameterID");
      if (!id)
        continue;
      TSoilParameter *p = soilParameters().GetByID(numtext::readInt(id->valueView()), false);
      const xml::Attribute *value = child->findAttribute(u"Value");
      if (!p || !value)
        continue;
      p->OverrideDefault = true;
      double v = 0;
      // A value that cannot be parsed still overrides the default, as NaN, rather than falling
      // back silently to the soil's value.
      p->SetValue(numtext::tryParseFloat(value->value(), v) ? v : std::nan(""));
    }
  }
  m_characteristicParameters.LoadFromXML(element->findChild(u"CharacterisitcParameters"));

  if (!GeoEngineerLayer.isEmpty() && GlobalGeoEngLayerSymbols)
    GlobalGeoEngLayerSymbols->AppendNew(GeoEngineerLayer);
  if (!GeoTechnicalLayer.isEmpty() && GlobalGeoTechLayerSymbols)
    GlobalGeoTechLayerSymbols->AppendNew(GeoTechnicalLayer);
  return true;
}

// --- TClassificationLayers --------------------------------------------------------------------

TClassificationLayer *TClassificationLayers::Get(int index) const
{
  return index >= 0 && index < Count() ? m_layers[size_t(index)].get() : nullptr;
}

int TClassificationLayers::IndexOf(const TClassificationLayer *layer) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_layers[size_t(i)].get() == layer)
      return i;
  return -1;
}

TClassificationLayer *TClassificationLayers::Add(std::unique_ptr<TClassificationLayer> layer)
{
  m_layers.push_back(std::move(layer));
  return m_layers.back().get();
}

TClassificationLayer *TClassificationLayers::Insert(int index, std::unique_ptr<TClassificationLayer> layer)
{
  // Positions out of range are moved to the nearest end, -3 to 0 and 9 in a list of 4 to 4, since
  // an iterator beyond the end is undefined behaviour.
  index = std::clamp(index, 0, Count());
  auto it = m_layers.insert(m_layers.begin() + index, std::move(layer));
  return it->get();
}

void TClassificationLayers::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_layers.erase(m_layers.begin() + index);
}

// Destroys the layer when found, so the pointer passed in dangles after a true result.
bool TClassificationLayers::Remove(TClassificationLayer *layer)
{
  const int index = IndexOf(layer);
  if (index < 0)
    return false;
  Delete(index);
  return true;
}

TClassificationLayer *TClassificationLayers::NextLayer(const TClassificationLayer *layer) const
{
  if (!layer || m_layers.empty())
    return nullptr;
  // The last layer has no successor: its index plus one equals Count(), for which Get() returns
  // null.
  return Get(IndexOf(layer) + 1);
}

// Swaps the callers' pointers, not the layers, so list order is unchanged; neither may be null.
// Equal tops stay as given.
void TClassificationLayers::OrderLayers(TClassificationLayer *&a, TClassificationLayer *&b)
{
  if (a->Top > b->Top)
    std::swap(a, b);
}

// Stretches the upper layer to the lower one's bottom. The lower layer stays in the list,
// overlapped, until the caller removes it; the next two joins leave removal to the caller as well.
void TClassificationLayers::JoinBottomLayerToTop(TClassificationLayer *a, TClassificationLayer *b)
{
  OrderLayers(a, b);
  a->SetBottom(b->Bottom());
}

void TClassificationLayers::JoinTopLayerToBottom(TClassificationLayer *a, TClassificationLayer *b)
{
  OrderLayers(a, b);
  // Adding thickness is right only for layers that touch: 1 to 2 and 2 to 5 give 1 to 5, thickness
  // 3 + 1 = 4.
  b->Top = a->Top;
  b->Thickness += a->Thickness;
}

void TClassificationLayers::JoinLayerToTopAndBottom(TClassificationLayer *top, TClassificationLayer *middle,
                                                    TClassificationLayer *bottom)
{
  // Three exchanges sort any order: the first two bring the shallowest into top, the last orders
  // the other two.
  OrderLayers(top, bottom);
  OrderLayers(top, middle);
  OrderLayers(middle, bottom);
  // Half of the middle layer goes to each neighbour: top 2 and thickness 0.3333 give 2.16665,
  // rounded to 2.167.
  const double boundary = numtext::roundHalfEven(middle->Top + middle->Thickness / 2, 3);
  // The lower layer keeps its bottom: growing it by half the middle thickness from the rounded
  // boundary would leave a gap (or an overlap) towards the layer below it.
  const double lowerBottom = bottom->Bottom();
  top->SetBottom(boundary);
  bottom->Top = boundary;
  bottom->SetBottom(lowerBottom);
}

void TClassificationLayers::JoinTheSameLayers()
{
  for (int i = 0; i < Count(); ++i) {
    TClassificationLayer *current = Get(i);
    // The index stays while equal neighbours are absorbed: soils 3, 3, 5, 3 with thickness 1, 2,
    // 1, 1 become 3, 5, 3 with 3, 1, 1. The pointer current remains valid through Delete() because
    // the list holds pointers.
    while (i + 1 < Count() && Get(i + 1)->NrKlasy == current->NrKlasy) {
      current->Thickness += Get(i + 1)->Thickness;
      Delete(i + 1);
    }
  }
}

void TClassificationLayers::SortByDepth()
{
  // Tops that sameValue() takes as equal count as ties, and a stable sort leaves ties in their
  // list order.
  std::stable_sort(m_layers.begin(), m_layers.end(), [](const auto &a, const auto &b) {
    return a->Top < b->Top && !numtext::sameValue(a->Top, b->Top);
  });
}

void TClassificationLayers::Split(int index, double newThickness)
{
  TClassificationLayer *layer = Get(index);
  if (!layer)
    return;
  if (std::isnan(newThickness))
    newThickness = layer->Thickness / 2;
  const double remaining = layer->Thickness - newThickness;
  // Either part under 0.02 refuses the split: 0.05 cut at 0.04 would leave 0.01.
  if (newThickness < 0.02 || remaining < 0.02)
    return;
  auto lower = std::make_unique<TClassificationLayer>(layer->Parent, -1);
  lower->Assign(layer);
  lower->Top = layer->Top + newThickness;
  lower->Thickness = remaining;
  layer->Thickness = newThickness;
  Insert(index, std::move(lower));
}

std::vector<TClassificationLayer *> TClassificationLayers::SplitLayer(TClassificationLayer *layer, int count)
{
  std::vector<TClassificationLayer *> parts;
  int index = IndexOf(layer);
  if (index < 0)
    return parts;
  parts.push_back(layer);
  if (count < 2)
    return parts;
  const double part = layer->Thickness / count;
  const double top = layer->Top;
  layer->Thickness = part;
  for (int k = 1; k < count; ++k) {
    auto next = std::make_unique<TClassificationLayer>(layer->Parent, -1);
    next->Assign(layer);
    // Measured from the saved top, so rounding does not add up. Top 2, thickness 3 and count 3
    // give tops 2, 3 and 4.
    next->Top = top + k * part;
    next->Thickness = part;
    parts.push_back(Insert(++index, std::move(next)));
  }
  return parts;
}

TClassificationLayer *TClassificationLayers::GetByBrevandID(int id) const
{
  for (const auto &layer : m_layers)
    if (layer->BrevandLayerID() == id)
      return layer.get();
  return nullptr;
}

void TClassificationLayers::Assign(const TClassificationLayers *source)
{
  // Assigning a list to itself would clear the source before copying it.
  if (!source || source == this)
    return;
  m_layers.clear();
  for (const auto &from : source->m_layers) {
    auto layer = std::make_unique<TClassificationLayer>(from->Parent, -1);
    layer->Assign(from.get());
    m_layers.push_back(std::move(layer));
  }
}

// --- Symbol layers ----------------------------------------------------------------------------

void TLayerTopBottom::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  if (const xml::Attribute *a = element->findAttribute(u"Top"))
    Top = numtext::readFloat(a->valueView());
  if (const xml::Attribute *a = element->findAttribute(u"Bottom"))
    Bottom = numtext::readFloat(a->valueView());
}

bool TLayerTopBottom::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("Top"), numtext::formatFloat(Top));
  element->setAttribute(QStringLiteral("Bottom"), numtext::formatFloat(Bottom));
  return true;
}

TLayerTopBottom *TLayerTopBottomList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TLayerTopBottom *TLayerTopBottomList::Append(double top, double bottom)
{
  m_items.push_back(std::make_unique<TLayerTopBottom>(top, bottom));
  return m_items.back().get();
}

void TLayerTopBottomList::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  m_items.clear();
  // NaN as the starting value keeps an absent Top or Bottom missing instead of 0.
  for (const auto &child : element->allChildren())
    if (child->name().compare(QLatin1String("LayerTopBottom"), Qt::CaseInsensitive) == 0)
      Append(std::nan(""), std::nan(""))->LoadFromXML(child);
}

bool TLayerTopBottomList::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  for (const auto &item : m_items)
    if (!item->SaveToXML(element->addChild(QStringLiteral("LayerTopBottom"))))
      return false;
  return true;
}

void TSymbolLayer::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  if (const xml::Attribute *a = element->findAttribute(u"LayersType"))
    LayerType = TLayersType(numtext::readInt(a->valueView()));
  if (const xml::Attribute *a = element->findAttribute(u"Symbol"))
    Symbol = a->value();
  CharacteristicParameters.LoadFromXML(element->findChild(u"CharacterisicParameters"));
  TopBottomList.LoadFromXML(element->findChild(u"TopBottomList"));
}

bool TSymbolLayer::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("LayersType"), numtext::formatInt(int(LayerType)));
  element->setAttribute(QStringLiteral("Symbol"), Symbol);
  return CharacteristicParameters.SaveToXML(element->addChild(QStringLiteral("CharacterisicParameters"))) &&
         TopBottomList.SaveToXML(element->addChild(QStringLiteral("TopBottomList")));
}

TSymbolLayer *TSymbolLayers::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TSymbolLayer *TSymbolLayers::GetLayerBySymbol(const QString &symbol) const
{
  return m_bySymbol.value(symbol.toCaseFolded(), nullptr);
}

TSymbolLayer *TSymbolLayers::AppendLayer(const QString &symbol)
{
  // The key ignores case, so A1 and a1 are one layer. For a new symbol operator[] adds a null
  // slot, which is filled through the reference.
  TSymbolLayer *&layer = m_bySymbol[symbol.toCaseFolded()];
  if (!layer) {
    m_items.push_back(std::make_unique<TSymbolLayer>(LayersType, symbol));
    layer = m_items.back().get();
  }
  return layer;
}

void TSymbolLayers::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  // Read before the children, which are created with this type.
  if (const xml::Attribute *a = element->findAttribute(u"LayersType"))
    LayersType = TLayersType(numtext::readInt(a->valueView()));
  for (const auto &child : element->allChildren()) {
    if (child->name().compare(QLatin1String("Layer"), Qt::CaseInsensitive) != 0)
      continue;
    m_items.push_back(std::make_unique<TSymbolLayer>(LayersType, QString()));
    m_items.back()->LoadFromXML(child);
    // Taken after loading, since the layer starts with an empty symbol. Duplicates all stay in the
    // list, but GetLayerBySymbol() finds the first.
    const QString key = m_items.back()->Symbol.toCaseFolded();
    if (!m_bySymbol.contains(key))
      m_bySymbol.insert(key, m_items.back().get());
  }
}

bool TSymbolLayers::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("LayersType"), numtext::formatInt(int(LayersType)));
  for (const auto &item : m_items)
    if (!item->SaveToXML(element->addChild(QStringLiteral("Layer"))))
      return false;
  return true;
}
