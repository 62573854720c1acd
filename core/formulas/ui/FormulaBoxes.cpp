/*
 * Fills the quantity, unit and destination lists and reads the choice back through item data
 * instead of the shown text. The define-new item carries no data, and that absence is how
 * ChosenDestination and DefineNewDestination tell it from a channel. A caller fills a destination
 * list first, then passes a refill callback that rebuilds it once a channel has been added.
 */
#include "FormulaBoxes.h"

#include "ChannelDefinitionDialogs.h"
#include "ChannelSettings.h"
#include "FormulaChannels.h"
#include "FormulaList.h"
#include "UnitsOfMeasure.h"

#include <QComboBox>

QString DefineNewItemText()
{
  return QStringLiteral("Define new ...");
}

void FillUnitGroupBox(QComboBox *box)
{
  box->clear();
  for (int group = 1; group <= UnitGroupCount; ++group)
    box->addItem(UnitGroup(group)->Name, group);
}

void FillUnitBox(QComboBox *box, int unitGroup)
{
  box->clear();
  const TUnitGroup *group = UnitGroup(unitGroup);
  if (!group)
    return;
  // Added from 0 upwards, so a row of the box equals the unit's index in its group.
  for (int i = 0; i < group->Count(); ++i)
    box->addItem(group->GetDisplayUnitName(i, udShort), i);
  box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void FillDestinationBox(QComboBox *box, int unitGroup, const TFormulaList *list, int keepNumber,
                        const TConditionalFormula *exclude)
{
  box->clear();
  if (TCPTChannelList *channels = formulas::GlobalChannels())
    for (int i = 0; i < channels->Count(); ++i) {
      const TCPTChannelSettings *d = channels->Get(i);
      if (!d->Defined || d->Number < 201 || d->Number > 500 || channels->IsMeanDestination(d->Number) != -1 ||
          d->UnitGroup() != unitGroup)
        continue;
      if (d->Number != keepNumber && list && list->IsFunctionDestination(d->Number, exclude))
        continue;
      box->addItem(d->GetDisplayString(cdShortcutName, udShort, false), d->Number);
    }
  box->addItem(DefineNewItemText());
  box->setCurrentIndex(-1);
}

int ChosenDestination(const QComboBox *box)
{
  const QVariant data = box->currentData();
  return box->currentIndex() >= 0 && data.isValid() ? data.toInt() : -1;
}

void DefineNewDestination(QComboBox *box, int unitGroup, const std::function<void()> &refill)
{
  if (box->currentIndex() < 0 || box->currentData().isValid())
    return;
  TCPTChannelSettings *added = DefineNewParameter(formulas::GlobalChannels(), unitGroup);
  if (!added)
    return;
  // Marked before refill, because FillDestinationBox passes over undefined channels.
  added->Defined = true;
  refill();
  // Looked up by number, since refill has replaced the items.
  const int index = box->findData(added->Number);
  if (index >= 0)
    box->setCurrentIndex(index);
}
