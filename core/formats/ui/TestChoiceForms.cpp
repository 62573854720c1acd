/*
 * Lets the user pick one entry from a list of tests or holes. TTestChoiceForm supplies the list,
 * the buttons and the rule that OK needs a selected row; the derived forms add their rows, and
 * some add widgets below the list, in their constructors. Rows are added in the order of their
 * source, because the row number is what leads back to the chosen entry. The Show functions run a
 * form modally and return that row, or -1 on cancel; the AGS one returns the hole itself, or null.
 */
#include "TestChoiceForms.h"

#include "FormWidgets.h"

#include "AGSFile.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ImportExportSettings.h"
#include "ListaKlasyfikacji.h"
#include "MultiTestSources.h"
#include "NumberText.h"
#include "TestLists.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// NaN marks a missing coordinate and gives an empty cell.
QString coordinateText(double value)
{
  return std::isnan(value) ? QString() : numtext::formatFloat(value);
}

// A titled radio group with its items numbered from 0.
QButtonGroup *RadioGroup(QWidget *parent, QVBoxLayout *into, const QString &name, const QString &title,
                         const QStringList &items, int checked)
{
  auto *box = new QGroupBox(title, parent);
  box->setObjectName(name);
  auto *layout = new QVBoxLayout(box);
  // The group is a child of the box and is deleted with it. Button ids equal item indexes, so
  // checkedId() can be compared with positions in items.
  auto *group = new QButtonGroup(box);
  for (int i = 0; i < items.size(); ++i) {
    auto *button = new QRadioButton(items[i], box);
    group->addButton(button, i);
    layout->addWidget(button);
  }
  // button() returns null for an id outside the list, in which case no item starts checked.
  if (QAbstractButton *button = group->button(checked))
    button->setChecked(true);
  into->addWidget(box);
  return group;
}

} // namespace

TTestChoiceForm::TTestChoiceForm(const QString &caption, const QStringList &columns, QWidget *parent)
    : QDialog(parent)
{
  setWindowTitle(caption);
  m_tests = new QTreeWidget(this);
  m_tests->setObjectName(QStringLiteral("lbTests"));
  m_tests->setRootIsDecorated(false);
  m_tests->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_tests->setSelectionMode(QAbstractItemView::SingleSelection);
  m_tests->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tests->setHeaderLabels(columns);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_tests);
  QHBoxLayout *buttons = formui::OkCancelRow(this,
                                             [this] {
                                               // Repeats the selection test of the button state, so
                                               // Confirm() is not reached without a row.
                                               if (SelectedRow() >= 0)
                                                 Confirm();
                                             },
                                             {QStringLiteral("btnOk")});
  layout->addLayout(buttons);
  // The name must be the one passed to OkCancelRow above, since m_ok is used straight away without
  // a null test.
  m_ok = findChild<QPushButton *>(QStringLiteral("btnOk"));
  // The list is still empty, so OK starts disabled; from here on each selection change decides its
  // state.
  m_ok->setEnabled(false);
  connect(m_tests, &QTreeWidget::itemSelectionChanged, this,
          [this] { m_ok->setEnabled(SelectedRow() >= 0); });
}

// Forms opt in by calling this. The double click goes through the OK button rather than straight
// to Confirm(), so it obeys the same enabled state and takes the same path as a click.
void TTestChoiceForm::ConfirmOnDoubleClick()
{
  connect(m_tests, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (m_ok->isEnabled())
      m_ok->click();
  });
}

// Gives -1 when nothing is selected. The rows are all top-level items, so the index equals the
// order in which AddRow() added them.
int TTestChoiceForm::SelectedRow() const
{
  const QList<QTreeWidgetItem *> selected = m_tests->selectedItems();
  return selected.isEmpty() ? -1 : m_tests->indexOfTopLevelItem(selected.front());
}

void TTestChoiceForm::SelectRow(int row)
{
  // A row outside the list yields null and leaves the selection alone.
  if (QTreeWidgetItem *item = m_tests->topLevelItem(row)) {
    m_tests->setCurrentItem(item);
    item->setSelected(true);
  }
}

void TTestChoiceForm::AddRow(const QStringList &cells)
{
  // The tree given as parent appends the item at the end and owns it, so the pointer need not be
  // kept.
  new QTreeWidgetItem(m_tests, cells);
}

void TTestChoiceForm::AddBelowList(QWidget *widget)
{
  // The cast relies on the constructor having installed a QVBoxLayout whose last entry is the
  // button row. Inserting at count - 1 keeps that row at the bottom: with list and buttons the
  // count is 2, so the widget goes to index 1, between them. Later widgets follow the earlier
  // ones.
  auto *layout = static_cast<QVBoxLayout *>(this->layout());
  layout->insertWidget(layout->count() - 1, widget);
}

// Own container ------------------------------------------------------------------------------------

TfrmSelectTest::TfrmSelectTest(const TDaneSondowaniaFilesInfo &list, QWidget *parent)
    : TTestChoiceForm(QStringLiteral("Select test"),
                      {QStringLiteral("Test name"), QStringLiteral("X"), QStringLiteral("Y"),
                       QStringLiteral("Z"), QStringLiteral("Classification")},
                      parent)
{
  // Every entry of the list gets a row, with none skipped, so the selected row is also the index
  // for list.Get().
  for (int i = 0; i < list.Count(); ++i) {
    const TDaneSondowaniaFileInfo *info = list.Get(i);
    QStringList cells{info->TestName, coordinateText(info->X), coordinateText(info->Y),
                      coordinateText(info->Z)};
    // The method name is optional: without a classification list, or for a number it does not
    // know, the row has four cells and the last column stays blank.
    if (ListaKlasyfikacji)
      if (const TClassification *method = ListaKlasyfikacji->GetClassificationByNumber(info->CurrentMethod))
        cells << method->ClassificationName();
    AddRow(cells);
  }
  // One width for each of the five headers above; the array, the loop limit and the headers have
  // to change together.
  const int widths[] = {150, 100, 100, 100, 200};
  for (int c = 0; c < 5; ++c)
    Tests()->setColumnWidth(c, widths[c]);
}

int ShowSelectTestForm(const TDaneSondowaniaFilesInfo &list, QWidget *parent)
{
  TfrmSelectTest form(list, parent);
  // The row is read while the form still exists, since the selection lives in its tree.
  return form.exec() == QDialog::Accepted ? form.SelectedRow() : -1;
}

// Tekla --------------------------------------------------------------------------------------------

TfrmSelectTekla::TfrmSelectTekla(const TDaneSondowania &test, QWidget *parent)
    : TTestChoiceForm(QStringLiteral("Select test to open"),
                      {QStringLiteral("WorkNumber"), QStringLiteral("Code"), QStringLiteral("Data"),
                       QStringLiteral("Predrilling")},
                      parent)
{
  // Row i stands for TeklaTests.Get(i), so the number returned by ShowSelectTeklaForm() can be
  // used as that index.
  for (int i = 0; i < test.TeklaTests.Count(); ++i) {
    const TTeklaTxtTest *t = test.TeklaTests.Get(i);
    AddRow({t->WorkNumber, t->Code, t->Data, t->Predrilling});
  }
}

int ShowSelectTeklaForm(const TDaneSondowania &test, QWidget *parent)
{
  TfrmSelectTekla form(test, parent);
  return form.exec() == QDialog::Accepted ? form.SelectedRow() : -1;
}

// Envi ---------------------------------------------------------------------------------------------

TfrmEnviSelect::TfrmEnviSelect(const TDaneSondowania &test, const TEnviOptions &options, QWidget *parent)
    : TTestChoiceForm(QStringLiteral("Select test"),
                      {QStringLiteral("Designation"), QStringLiteral("Number"), QStringLiteral("Date"),
                       QStringLiteral("Time"), QStringLiteral("Predrilling"),
                       QStringLiteral("Data lines count")},
                      parent)
{
  for (int i = 0; i < test.EnviTests.Count(); ++i) {
    const TEnviTest *t = test.EnviTests.Get(i);
    // The last cell is the number of data lines, which helps to tell an empty or broken-off test
    // from a full one.
    AddRow(
        {t->Designation, t->Number, t->Date, t->Time, t->Predrilling, QString::number(t->DataLines.size())});
  }
  auto *choices = new QWidget(this);
  auto *layout = new QVBoxLayout(choices);
  layout->setContentsMargins(0, 0, 0, 0);
  // Any value other than 0 selects feet, so a stored 2 shows as feet and is read back by
  // ReadOptions() as 1.
  m_unit =
      RadioGroup(choices, layout, QStringLiteral("rgUnit"),
                 QStringLiteral("Select predilling and water table depth unit"),
                 {QStringLiteral("meter"), QStringLiteral("feet")}, options.EnviHeaderUnits != 0 ? 1 : 0);
  m_u2 =
      RadioGroup(choices, layout, QStringLiteral("grU2Setting"), QStringLiteral("Pore pressure behind cone:"),
                 {QStringLiteral("Don't correct"), QStringLiteral("Correct u2 (subtract 100 kPa)")},
                 options.EnviCorrectU2 ? 1 : 0);
  AddBelowList(choices);
  ConfirmOnDoubleClick();
  // A lone test is preselected, which also enables OK through the selection signal; the user still
  // has to confirm, because the unit and u2 choices need an answer too.
  if (test.EnviTests.Count() == 1)
    SelectRow(0);
}

// Relies on the item order given to RadioGroup(): id 1 is feet in the first group and the
// corrected u2 in the second.
void TfrmEnviSelect::ReadOptions(TEnviOptions &options) const
{
  options.EnviHeaderUnits = m_unit->checkedId() == 1 ? 1 : 0;
  options.EnviCorrectU2 = m_u2->checkedId() == 1;
}

int ShowEnviSelectForm(const TDaneSondowania &test, TEnviOptions &options, QWidget *parent)
{
  TfrmEnviSelect form(test, options, parent);
  if (form.exec() != QDialog::Accepted)
    return -1;
  // The choices go to the global EnviOptions as well as to the caller's options. The global is set
  // before saving because SaveEnviSettings() is passed only the ini path. A cancelled dialog
  // returns earlier and changes neither.
  form.ReadOptions(EnviOptions);
  form.ReadOptions(options);
  SaveEnviSettings(ProgramIniFilePath());
  return form.SelectedRow();
}

// AGS ----------------------------------------------------------------------------------------------

TfrmSelectAGSHole::TfrmSelectAGSHole(const TAGSFile &file, QWidget *parent)
    : TTestChoiceForm(QStringLiteral("Select hole to load"), {QStringLiteral("Holes:")}, parent)
{
  // Replaces the name "lbTests" set by the base class, so a lookup by name in this form has to use
  // "lbHoles".
  Tests()->setObjectName(QStringLiteral("lbHoles"));
  QStringList names;
  // One call fills the names and m_holes together; row n shows names[n] and SelectedHole() reads
  // m_holes[n], so the rows must keep this order.
  file.ListCPTHoles(names, &m_holes);
  for (const QString &name : names)
    AddRow({name});
  auto *below = new QWidget(this);
  auto *layout = new QHBoxLayout(below);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *infoColumn = new QVBoxLayout;
  infoColumn->addWidget(new QLabel(QStringLiteral("Header info:"), below));
  m_headerInfo = new QListWidget(below);
  m_headerInfo->setObjectName(QStringLiteral("lbHeaderInfo"));
  infoColumn->addWidget(m_headerInfo);
  auto *dataColumn = new QVBoxLayout;
  dataColumn->addWidget(new QLabel(QStringLiteral("Hole data:"), below));
  // Kept empty: the groups are listed by name only.
  m_holeData = new QTableWidget(below);
  m_holeData->setObjectName(QStringLiteral("sgHoleData"));
  dataColumn->addWidget(m_holeData);
  layout->addLayout(infoColumn);
  layout->addLayout(dataColumn);
  AddBelowList(below);
  // Adds to the base class connection on the same signal, which still switches OK. It is made once
  // m_headerInfo exists, as showGroups() uses it.
  connect(Tests(), &QTreeWidget::itemSelectionChanged, this, [this] { showGroups(); });
}

TAGSHole *TfrmSelectAGSHole::SelectedHole() const
{
  const int row = SelectedRow();
  // No selection gives row -1 and so null, and the upper bound guards the lookup in m_holes.
  return row >= 0 && row < int(m_holes.size()) ? m_holes[size_t(row)] : nullptr;
}

void TfrmSelectAGSHole::showGroups()
{
  // Cleared first, so losing the selection leaves an empty list instead of the groups of the
  // previous hole.
  m_headerInfo->clear();
  if (const TAGSHole *hole = SelectedHole())
    for (int i = 0; i < hole->Count(); ++i)
      m_headerInfo->addItem(hole->Get(i)->SectionName);
}

TAGSHole *ShowSelectAGSHoleForm(const TAGSFile &file, QWidget *parent)
{
  TfrmSelectAGSHole form(file, parent);
  return form.exec() == QDialog::Accepted ? form.SelectedHole() : nullptr;
}
