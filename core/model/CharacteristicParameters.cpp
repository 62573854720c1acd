/*
 * Keeps characteristic values in three nested levels and copies or stores them as XML: a parameter
 * set holds parameters, each parameter holds one record per method, and its Method selects the
 * record that NativeValue reads. Lookups are linear and return the first match. The lists own
 * their records through unique_ptr, so a pointer handed out stays valid while a list grows but
 * dangles once the list is cleared, assigned to or reloaded. Loading and saving walk the same
 * nesting from the outside in.
 */
#include "CharacteristicParameters.h"

#include "NumberText.h"
#include "XmlDom.h"

namespace
{

// NaN stands for an unknown value throughout, so text that does not parse becomes NaN rather than
// 0.
double readRealOrNaN(const QString &text)
{
  double v = 0;
  return numtext::tryParseFloat(text, v) ? v : std::nan("");
}

} // namespace

void TCharacteristicValue::Assign(const TCharacteristicValue *source)
{
  if (!source)
    return;
  Method = source->Method;
  Value = source->Value;
}

bool TCharacteristicValue::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  if (const xml::Attribute *a = element->findAttribute(u"Method"))
    Method = TMeanCalculationMethod(numtext::readInt(a->valueView()));
  // Unlike Method, which keeps its current setting when its attribute is absent, Value is
  // overwritten on every load.
  Value = readRealOrNaN(element->attribute(u"Value"));
  return true;
}

bool TCharacteristicValue::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("Method"), numtext::formatInt(int(Method)));
  element->setAttribute(QStringLiteral("Value"), numtext::formatFloat(Value));
  return true;
}

TCharacteristicValue *TCharacteristicValues::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TCharacteristicValue *TCharacteristicValues::GetByMethod(TMeanCalculationMethod method) const
{
  for (const auto &item : m_items)
    if (item->Method == method)
      return item.get();
  return nullptr;
}

TCharacteristicValue *TCharacteristicValues::AppendValue(double value, TMeanCalculationMethod method)
{
  // Updating in place keeps one record per method and leaves pointers to that record valid.
  if (TCharacteristicValue *existing = GetByMethod(method)) {
    existing->Value = value;
    return existing;
  }
  m_items.push_back(std::make_unique<TCharacteristicValue>(method, value));
  return m_items.back().get();
}

void TCharacteristicValues::Assign(const TCharacteristicValues *source)
{
  // Without the self check, the clear below would empty the source before it is copied.
  if (!source || source == this)
    return;
  m_items.clear();
  for (const auto &item : source->m_items)
    AppendValue(item->Value, item->Method);
}

void TCharacteristicValues::LoadFromXML(const xml::Element *element)
{
  // Clearing comes before the null check, so a missing element empties the list instead of keeping
  // old records.
  m_items.clear();
  if (!element)
    return;
  for (const auto &child : element->allChildren()) {
    if (child->name().compare(QLatin1String("ValueItem"), Qt::CaseInsensitive) != 0)
      continue;
    // Records are appended directly because the method is unknown until the child has been read;
    // they keep the order of the file.
    m_items.push_back(std::make_unique<TCharacteristicValue>());
    m_items.back()->LoadFromXML(child);
  }
}

bool TCharacteristicValues::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  for (const auto &item : m_items)
    if (!item->SaveToXML(element->addChild(QStringLiteral("ValueItem"))))
      return false;
  return true;
}

double TCharacteristicParameter::NativeValue() const
{
  // Changing Method switches which stored value is read; nothing is recalculated.
  const TCharacteristicValue *v = Values.GetByMethod(Method);
  return v ? v->Value : std::nan("");
}

void TCharacteristicParameter::SetNativeValue(double value)
{
  if (TCharacteristicValue *v = Values.GetByMethod(Method))
    v->Value = value;
}

void TCharacteristicParameter::Assign(const TCharacteristicParameter *source)
{
  if (!source || source == this)
    return;
  DevPop = source->DevPop;
  DevStd = source->DevStd;
  ParameterID = source->ParameterID;
  // This is a deep copy: the target gets its own records, and its previous ones are destroyed.
  Values.Assign(&source->Values);
  Method = source->Method;
}

bool TCharacteristicParameter::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  if (const xml::Attribute *a = element->findAttribute(u"ParameterID"))
    ParameterID = numtext::readInt(a->valueView());
  if (const xml::Attribute *a = element->findAttribute(u"Method"))
    Method = TMeanCalculationMethod(numtext::readInt(a->valueView()));
  // An element without a Values child leaves the parameter with no records, so NativeValue then
  // gives NaN.
  Values.LoadFromXML(element->findChild(u"Values"));
  return true;
}

bool TCharacteristicParameter::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  // DevPop and DevStd are not written, and loading leaves them as they are.
  element->setAttribute(QStringLiteral("ParameterID"), numtext::formatInt(ParameterID));
  element->setAttribute(QStringLiteral("Method"), numtext::formatInt(int(Method)));
  return Values.SaveToXML(element->addChild(QStringLiteral("Values")));
}

TCharacteristicParameter *TCharacteristicParameters::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TCharacteristicParameter *TCharacteristicParameters::GetParameterByID(int id) const
{
  for (const auto &item : m_items)
    if (item->ParameterID == id)
      return item.get();
  return nullptr;
}

TCharacteristicParameter *TCharacteristicParameters::AppendNew(int id)
{
  // An ID already present returns its existing record with its contents intact, so the result is
  // not necessarily blank.
  if (TCharacteristicParameter *existing = GetParameterByID(id))
    return existing;
  m_items.push_back(std::make_unique<TCharacteristicParameter>(id));
  return m_items.back().get();
}

void TCharacteristicParameters::Assign(const TCharacteristicParameters *source)
{
  if (!source || source == this)
    return;
  m_items.clear();
  Source = source->Source;
  // Each record is created under its final ID first, then filled, so AppendNew can find it by that
  // ID.
  for (const auto &item : source->m_items)
    AppendNew(item->ParameterID)->Assign(item.get());
}

void TCharacteristicParameters::LoadFromXML(const xml::Element *element)
{
  // A null element keeps the present parameters, whereas TCharacteristicValues::LoadFromXML clears
  // its list in that case.
  if (!element)
    return;
  m_items.clear();
  if (const xml::Attribute *a = element->findAttribute(u"Source"))
    Source = TParameterCharacteristicSource(numtext::readInt(a->valueView(), 0));
  // The record starts under the placeholder ID -1 and takes its real ID while loading. Once that
  // has happened, the next AppendNew(-1) finds no match and creates a fresh record.
  for (const auto &child : element->allChildren())
    if (child->name().compare(QLatin1String("Parameter"), Qt::CaseInsensitive) == 0)
      AppendNew(-1)->LoadFromXML(child);
}

bool TCharacteristicParameters::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->setAttribute(QStringLiteral("Source"), numtext::formatInt(int(Source)));
  // The first parameter that fails ends the write with false; children already added stay in the
  // element.
  for (const auto &item : m_items)
    if (!item->SaveToXML(element->addChild(QStringLiteral("Parameter"))))
      return false;
  return true;
}
