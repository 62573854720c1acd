/*
 * Builds four modal dialogs, each run inside one function call, and writes to the caller's
 * arguments only after the user confirms. Three are put together from local widgets and lambdas in
 * their own functions; the conversion uses a class, since it overrides accept and done. OK buttons
 * follow the current choice through signals, and the conditions that matter are tested again on
 * confirming. The tree for importing ranges carries plain group pointers from AddFormulaNodes to
 * NodeGroup, so the formulas shown must stay alive and unchanged while it is open.
 */
#include "SmallFormulaDialogs.h"

#include "ConditionalFormula.h"
#include "FormulaBoxes.h"
#include "FormulaChannels.h"
#include "FormulaList.h"
#include "NumberText.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Ok ends the dialog's exec() with Accepted and Cancel with Rejected. The box is a child of the
// dialog and is deleted with it.
QDialogButtonBox *OkCancel(QDialog *dialog, QDialogButtonBox::StandardButtons which)
{
  auto *buttons = new QDialogButtonBox(which, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// The conversion dialog has no Cancel: closing it gives the formula up, after a question.
class ConversionDialog : public QDialog
{
public:
  // Keeps references to formula and list, so both must outlive the dialog. The formula is only
  // read here; accept writes it.
  ConversionDialog(TConditionalFormula &formula, const TFormulaList &list)
      : QDialog(QApplication::activeWindow()), m_formula(formula), m_list(list)
  {
    setObjectName(QStringLiteral("TfrmFormulaConversion"));
    setWindowTitle(QStringLiteral("Formula conversion settings"));
    auto *form = new QFormLayout(this);
    auto *name = new QLabel(formula.Name, this);
    name->setObjectName(QStringLiteral("lbFormulaName"));
    form->addRow(QStringLiteral("Formula name:"), name);
    const TCPTChannelSettings &old = formula.Destination;
    auto *oldText = new QLabel(
        QStringLiteral("[%1], %2, [%3]").arg(old.Number).arg(old.Name, old.GetUnitName(udShort)), this);
    oldText->setObjectName(QStringLiteral("lbOldDestination"));
    form->addRow(QStringLiteral("Old destination:"), oldText);
    cbDestination = new QComboBox(this);
    cbDestination->setObjectName(QStringLiteral("cbDestination"));
    form->addRow(QStringLiteral("New destination:"), cbDestination);
    cbOutputUnitGroup = new QComboBox(this);
    cbOutputUnitGroup->setObjectName(QStringLiteral("cbOutputUnitGroup"));
    FillUnitGroupBox(cbOutputUnitGroup);
    // QComboBox signals only a change of index. Starting from -1 makes the later setCurrentIndex
    // fire even for row 0, and that signal is what fills the unit and destination boxes.
    cbOutputUnitGroup->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Formula result quantity:"), cbOutputUnitGroup);
    cbOutputUnit = new QComboBox(this);
    cbOutputUnit->setObjectName(QStringLiteral("cbOutputUnit"));
    form->addRow(QStringLiteral("Formula result unit:"), cbOutputUnit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnOK->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    form->addRow(buttons);

    connect(cbOutputUnitGroup, &QComboBox::currentIndexChanged, this, [this] { QuantityChanged(); });
    connect(cbDestination, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
    // activated comes from a choice by the user, not from code, so refilling the box in
    // QuantityChanged does not start the definition of a new destination.
    connect(cbDestination, &QComboBox::activated, this, [this] { DefineNewChosen(); });
    connect(cbOutputUnit, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
    // If the old quantity is not in the box, nothing is preselected and the destination box stays
    // empty until the user picks a quantity.
    const int groupIndex = cbOutputUnitGroup->findData(old.UnitGroup());
    if (groupIndex >= 0) {
      cbOutputUnitGroup->setCurrentIndex(groupIndex);
      // Setting the quantity has already refilled the unit box through QuantityChanged, so count()
      // belongs to the old quantity. An old unit index outside that range is not applied.
      if (old.DisplayUnit() >= 0 && old.DisplayUnit() < cbOutputUnit->count())
        cbOutputUnit->setCurrentIndex(old.DisplayUnit());
    }
  }

  // Tests the destination, then the quantity, then the unit, and reports the first failure with
  // the focus on the box to correct. The dialog stays open then, because QDialog::accept is not
  // reached. Clashes with other formulas and with mean parameters have to be caught here: UpdateOk
  // looks only at whether a destination and a unit are chosen.
  void accept() override
  {
    const int channel = ChosenDestination(cbDestination);
    QWidget *focus = cbDestination;
    QString error;
    // Without a global channel list the test for mean destinations is skipped.
    TCPTChannelList *channels = formulas::GlobalChannels();
    if (channel < 0)
      error = QStringLiteral("Select formula destination parameter");
    else if (m_list.IsFunctionDestination(channel, nullptr))
      error = QStringLiteral("Selected formula destination parameter is already used as different formula "
                             "destination.");
    else if (channels && channels->IsMeanDestination(channel) != -1)
      error = QStringLiteral("Selected formula destination parameter is already used as destination of mean "
                             "parameter.");
    else if (cbOutputUnitGroup->currentIndex() < 0) {
      error = QStringLiteral("Select formula output quantity");
      focus = cbOutputUnitGroup;
    } else if (cbOutputUnit->currentIndex() < 0) {
      error = QStringLiteral("Select formula output unit");
      focus = cbOutputUnit;
    }
    if (!error.isEmpty()) {
      ui::showError(error);
      focus->setFocus();
      return;
    }
    // Nothing is written before all tests have passed, so a refused OK leaves the formula as it
    // was. The row of the unit box is stored as the unit index, so the box must list the units in
    // index order; the constructor relies on the same order when it preselects the old unit.
    m_formula.Destination.Assign(formulas::GlobalChannel(channel));
    m_formula.SetOutputUnitGroup(cbOutputUnitGroup->currentData().toInt());
    m_formula.SetOutputUnit(cbOutputUnit->currentIndex());
    m_accepted = true;
    QDialog::accept();
  }

  // Rejecting and closing the window both arrive here, so the question is asked in one place. Any
  // answer but Yes returns without calling QDialog::done, which keeps the dialog open.
  void done(int result) override
  {
    if (result != Accepted && !m_accepted) {
      const QString question =
          QStringLiteral("Formula \"") + m_formula.Name +
          QStringLiteral("\" cannot be converted and will be discarded.\n\rAre you sure to "
                         "continue?");
      if (ui::ask(question, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
        return;
    }
    QDialog::done(result);
  }

  QComboBox *cbDestination;
  QComboBox *cbOutputUnitGroup;
  QComboBox *cbOutputUnit;
  QPushButton *btnOK;

private:
  // The units and the destinations on offer both depend on the quantity, so both boxes are
  // refilled together. OK is evaluated last, because refilling can change or drop the earlier
  // selections.
  void QuantityChanged()
  {
    const int group = cbOutputUnitGroup->currentData().toInt();
    FillUnitBox(cbOutputUnit, group);
    FillDestinationBox(cbDestination, group, &m_list, m_formula.Destination.Number, nullptr);
    UpdateOk();
  }
  void DefineNewChosen()
  {
    // QuantityChanged is handed over as a callback, so the boxes can be refilled once a new
    // destination exists.
    DefineNewDestination(cbDestination, cbOutputUnitGroup->currentData().toInt(),
                         [this] { QuantityChanged(); });
  }
  void UpdateOk()
  {
    btnOK->setEnabled(ChosenDestination(cbDestination) >= 0 && cbOutputUnit->currentIndex() >= 0);
  }

  TConditionalFormula &m_formula;
  const TFormulaList &m_list;
  // Set once accept has stored the new settings; done then asks nothing.
  bool m_accepted = false;
};

QString BoundText(double displayValue)
{
  return numtext::formatFloat(displayValue);
}

// Adds four levels: formula, classification entry, soil group and range. The entry with Nr 0 holds
// the settings for ignored classification, so a formula with IgnoreClass set shows that entry
// alone, and any other formula shows just the entries with a different number.
void AddFormulaNodes(QTreeWidget *tree, const TConditionalFormula &formula)
{
  auto *top = new QTreeWidgetItem(tree, {formula.Name});
  for (const auto &entry : formula.Classification) {
    const bool isIgnoreEntry = entry->Nr == 0;
    if (formula.IgnoreClass != isIgnoreEntry)
      continue;
    const QString caption = isIgnoreEntry ? QStringLiteral("Settings for \"ignore classification\" option")
                                          : QStringLiteral("Classification by ") + entry->Name;
    auto *entryNode = new QTreeWidgetItem(top, {caption});
    for (int g = 0; g < int(entry->SoilGroups.size()); ++g) {
      const TSoilsGroup *group = entry->SoilGroups[size_t(g)].get();
      auto *groupNode = new QTreeWidgetItem(entryNode, {entry->GetSoilsDescription(g)});
      // Of the four levels, only the group node stores a pointer, which is how NodeGroup tells a
      // group from the other rows. The tree does not own the group.
      groupNode->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(group)));
      for (int r = 0; r < group->Ranges.Count(); ++r) {
        const TFormulaRange *range = group->Ranges.Get(r);
        new QTreeWidgetItem(groupNode,
                            {BoundText(range->ValueFrom()) + QStringLiteral(" ; ") +
                             BoundText(range->ValueTo()) + QStringLiteral(" ; ") + range->Formula});
      }
    }
  }
}

// Null for no node and for formula, classification and range rows: they hold no UserRole data, and
// an invalid QVariant converts to 0.
const TSoilsGroup *NodeGroup(const QTreeWidgetItem *node)
{
  return node ? reinterpret_cast<const TSoilsGroup *>(node->data(0, Qt::UserRole).value<quintptr>())
              : nullptr;
}

} // namespace

// soilNumbers sets the initial check marks and is replaced on OK, so a number that is not among
// available is lost then. Cancel leaves both vectors untouched.
bool ShowSelectSoils(TAvailableSoils &available, std::vector<int> &soilNumbers)
{
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("TfrmSelectSoils"));
  dialog.setWindowTitle(QStringLiteral("Select soils"));
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Select soils:"), &dialog));
  auto *list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("lbSoils"));
  // Rows are added in the order of available and never sorted, so row i stands for available[i].
  // The loop after exec() depends on this.
  for (const TAvailableSoil &soil : available) {
    auto *item = new QListWidgetItem(soil.text, list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    const bool checked = std::find(soilNumbers.begin(), soilNumbers.end(), soil.number) != soilNumbers.end();
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(list);
  auto *buttons = OkCancel(&dialog, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  auto anyChecked = [list] {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked)
        return true;
    return false;
  };
  ok->setEnabled(anyChecked());
  QObject::connect(list, &QListWidget::itemChanged, &dialog, [&] { ok->setEnabled(anyChecked()); });
  // A double click confirms, but never with no soil chosen: a group needs at least one.
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, [&] {
    if (anyChecked())
      dialog.accept();
  });
  if (dialog.exec() != QDialog::Accepted)
    return false;
  soilNumbers.clear();
  // Runs backwards so that erasing element i does not shift the rows still to be visited;
  // inserting at the front restores list order. With soils 1, 2, 3 and rows 0 and 2 checked, i = 2
  // gives {3}, i = 0 gives {1, 3}, and available keeps {2}.
  for (int i = list->count() - 1; i >= 0; --i)
    if (list->item(i)->checkState() == Qt::Checked) {
      soilNumbers.insert(soilNumbers.begin(), available[size_t(i)].number);
      available.erase(available.begin() + i);
    }
  return true;
}

// Blank is judged on the trimmed text, but name receives the text as typed, including spaces at
// either end. Cancel leaves name unchanged.
bool ShowSaveFormula(QString &name)
{
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("TfrmSaveFormula"));
  dialog.setWindowTitle(QStringLiteral("Save formula"));
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Enter formula name:"), &dialog));
  auto *edName = new QLineEdit(name, &dialog);
  edName->setObjectName(QStringLiteral("edName"));
  layout->addWidget(edName);
  auto *buttons = OkCancel(&dialog, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  ok->setEnabled(!name.trimmed().isEmpty());
  QObject::connect(edName, &QLineEdit::textChanged, &dialog,
                   [ok](const QString &text) { ok->setEnabled(!text.trimmed().isEmpty()); });
  if (dialog.exec() != QDialog::Accepted || edName->text().trimmed().isEmpty())
    return false;
  name = edName->text();
  return true;
}

bool ShowSelectRanges(const TConditionalFormula &first, const TFormulaList *list, TSoilsGroup &target)
{
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("TfrmSelectRanges"));
  dialog.setWindowTitle(QStringLiteral("Select range"));
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Select soil group to copy ranges:"), &dialog));
  auto *tree = new QTreeWidget(&dialog);
  tree->setObjectName(QStringLiteral("treeRanges"));
  tree->setHeaderHidden(true);
  AddFormulaNodes(tree, first);
  // A null list is allowed; the tree then offers the groups of first alone.
  for (int i = 0; list && i < list->Count(); ++i)
    if (list->Get(i)->SelectedParameter() == first.SelectedParameter())
      AddFormulaNodes(tree, *list->Get(i));
  tree->expandAll();
  layout->addWidget(tree);
  // OkCancel would connect accepted straight to QDialog::accept and bypass the test for a chosen
  // group, so the two signals are connected separately here.
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  ok->setDefault(true);
  ok->setEnabled(false);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    if (!NodeGroup(tree->currentItem())) {
      ui::showError(QStringLiteral("Please select soil group."));
      tree->setFocus();
      return;
    }
    dialog.accept();
  });
  // OK becomes available only while a soil group row is current; selecting a formula, a
  // classification or a single range disables it again.
  QObject::connect(tree, &QTreeWidget::currentItemChanged, &dialog,
                   [&](QTreeWidgetItem *current) { ok->setEnabled(NodeGroup(current) != nullptr); });
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The dialog can be accepted only through the handler above, so the current row holds a group
  // here. The tree is still alive, since dialog is a local of this function.
  target.Assign(NodeGroup(tree->currentItem()));
  return true;
}

// The null test comes first because the dialog takes the formula by reference.
bool ShowFormulaConversion(TConditionalFormula *formula, const TFormulaList &list)
{
  if (!formula)
    return false;
  ConversionDialog dialog(*formula, list);
  return dialog.exec() == QDialog::Accepted;
}
