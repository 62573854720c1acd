#pragma once
// The drop-down lists that the formula editor and the conversion dialog share: quantities, their
// units and the channels a formula may write.
#include <QString>
#include <functional>

class QComboBox;
class TConditionalFormula;
class TFormulaList;

// The last item of a destination list, which defines a new channel.
QString DefineNewItemText();

// The 27 unit groups by name, the group number as item data.
void FillUnitGroupBox(QComboBox *box);
// The units of a group by short name.
void FillUnitBox(QComboBox *box, int unitGroup);
// Defined user channels of the group that receive no layer means and that no formula of the list
// but `exclude` writes (keepNumber passes whoever writes it), then "Define new ..."; the channel
// number as item data.
void FillDestinationBox(QComboBox *box, int unitGroup, const TFormulaList *list, int keepNumber,
                        const TConditionalFormula *exclude);
// The channel number of the current destination item; -1 for none or "Define new ...".
int ChosenDestination(const QComboBox *box);
// With "Define new ..." chosen: the new parameter wizard for the program's channels with the
// quantity given; a channel it returns is marked defined, the lists are rebuilt (refill) and the
// channel chosen when it is a candidate.
void DefineNewDestination(QComboBox *box, int unitGroup, const std::function<void()> &refill);
