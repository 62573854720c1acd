#include "FormulaList.h"

#include "NumberText.h"
#include "XmlDom.h"

#include <QFileInfo>

namespace
{

const QString kCurrentVersion = QStringLiteral("CPTFormula_100");

// The destination's channel number: "Number" of the channel-definition form, "Channel" of the
// older form.
int DestinationNumber(const xml::Element *destination, bool currentForm)
{
  if (!destination)
    return -1;
  const xml::Attribute *number = destination->findAttribute(currentForm ? u"Number" : u"Channel");
  return number ? numtext::readInt(number->value) : -1;
}

} // namespace

TConditionalFormula *TFormulaList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[std::size_t(index)].get() : nullptr;
}

int TFormulaList::Add(std::unique_ptr<TConditionalFormula> formula)
{
  m_items.push_back(std::move(formula));
  return Count() - 1;
}

bool TFormulaList::LoadFromXML(const QString &fileName, bool checkDestinations)
{
  Q_UNUSED(checkDestinations);
  m_items.clear();
  if (!QFileInfo(fileName).isFile())
    return false;
  xml::Document document;
  if (!document.loadFromFile(fileName))
    return false;
  const xml::Element *root = document.root();
  if (root->name().compare(QStringLiteral("Functions"), Qt::CaseInsensitive) != 0)
    return false;
  const bool currentForm = root->attribute(u"Version") == kCurrentVersion;
  for (const xml::Element *function : root->children(u"Function")) {
    const xml::Attribute *name = function->findAttribute(u"Name");
    if (!name)
      continue;
    auto formula = std::make_unique<TConditionalFormula>();
    formula->Name = name->value;
    formula->DestinationChannel = DestinationNumber(function->findChild(u"Destination"), currentForm);
    Add(std::move(formula));
  }
  return true;
}

TConditionalFormula *TFormulaList::IsFunctionDestination(int channelNr,
                                                         const TConditionalFormula *exclude) const
{
  for (const auto &formula : m_items)
    if (formula.get() != exclude && formula->DestinationChannel == channelNr)
      return formula.get();
  return nullptr;
}
