/*
 * Edits, for the selected classification, which soils every evaluation accepts, in a table with
 * one row per evaluation. The constructor fills the grid from ListaOcen and from the settings each
 * evaluation holds for that classification. The two soil columns hold bracketed text such as
 * "[2,5]", which a check-list delegate turns into ticks when editing starts and back into text
 * when it ends. OK collects the cell texts and modes row by row and passes them to
 * ApplyEvaluationOptions, so row order must stay the order of ListaOcen. Nothing reaches the
 * evaluations before OK.
 */
#include "EvaluationOptionsDialog.h"

#include "Classification.h"
#include "Eval.h"
#include "EvaluationInputs.h"
#include "GlobalObjects.h"
#include "GridColumns.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Splits a cell into its trimmed entries. Brackets are optional and empty entries are dropped, so
// "[2, 4,,5]" and "2,4,5" both give 2, 4 and 5, while "[]" gives an empty list.
QStringList cellPieces(const QString &text)
{
  QString inner = text.trimmed();
  if (inner.startsWith(QLatin1Char('[')))
    inner.remove(0, 1);
  if (inner.endsWith(QLatin1Char(']')))
    inner.chop(1);
  QStringList pieces;
  for (const QString &piece : inner.split(QLatin1Char(',')))
    if (!piece.trimmed().isEmpty())
      pieces << piece.trimmed();
  return pieces;
}

// The position is the calculation mode less one: the constructor offers modes 1 to 3 and reads
// entry m - 1. Reordering the texts would make the captions disagree with the stored modes.
const char *const kModeTexts[] = {"soil numbers", "soil types", "soil types if numbers are not set"};

} // namespace

// Check-list editor -------------------------------------------------------------------------------

TCheckListDelegate::TCheckListDelegate(std::vector<std::pair<QString, QString>> items, QObject *parent)
    : QStyledItemDelegate(parent), m_items(std::move(items))
{
}

// The caption is only for display; the text meant for the cell travels in Qt::UserRole, where
// setEditorData and setModelData look for it. Everything starts unticked because the view calls
// setEditorData afterwards to apply the cell's content.
QWidget *TCheckListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &) const
{
  auto *list = new QListWidget(parent);
  list->setObjectName(QStringLiteral("CheckListEditor"));
  for (const auto &[caption, value] : m_items) {
    auto *item = new QListWidgetItem(caption, list);
    item->setData(Qt::UserRole, value);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  return list;
}

void TCheckListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
  auto *list = static_cast<QListWidget *>(editor);
  // Both sides are compared in upper case, so a type letter typed in lower case still finds its
  // entry.
  QStringList named = cellPieces(index.data().toString());
  for (QString &piece : named)
    piece = piece.toUpper();
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem *item = list->item(i);
    item->setCheckState(named.contains(item->data(Qt::UserRole).toString().toUpper()) ? Qt::Checked
                                                                                      : Qt::Unchecked);
  }
}

// Rebuilds the whole cell from the ticks, in the order of the list and not of the old text: with
// entries 2, 4 and 5, a cell "[5,2]" comes back as "[2,5]". Without ticks the cell becomes "[]",
// which cellPieces reads as no entries.
void TCheckListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
  auto *list = static_cast<QListWidget *>(editor);
  QStringList ticked;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked)
      ticked << list->item(i)->data(Qt::UserRole).toString();
  model->setData(index, QLatin1Char('[') + ticked.join(QLatin1Char(',')) + QLatin1Char(']'));
}

void TCheckListDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &) const
{
  // The list drops below the cell so its items can be seen.
  QRect area = option.rect;
  // A row 30 pixels high gets a list of 160, while a row taller than 160 keeps its own height.
  area.setHeight(std::max(area.height(), 160));
  editor->setGeometry(area);
}

// Dialog ------------------------------------------------------------------------------------------

TOcenaOpcjeDlg::TOcenaOpcjeDlg(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("OcenaOpcjeDlg"));
  setWindowTitle(QStringLiteral("Evaluation options"));
  // The classification is taken once, here, and used again by BtnOkClick, so the edits are applied
  // to the one whose settings filled the grid.
  m_method = ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr;
  // Without a list of evaluations the grid has no rows, and the row loop below, which uses
  // ListaOcen unchecked, does not run.
  const int rows = ListaOcen ? ListaOcen->Count() : 0;

  m_lbClassName = new QLabel(this);
  m_lbClassName->setObjectName(QStringLiteral("lbClassName"));
  m_lbClassName->setText(QStringLiteral("Soils for classification by %1")
                             .arg(m_method ? m_method->ClassificationName() : QString()));
  m_lbSoils = new QListWidget(this);
  m_lbSoils->setObjectName(QStringLiteral("lbSoils"));
  m_lbSoils->setVisible(false);
  // Pairs of caption and cell text for the delegate: soil number 5 is listed as "[5]" and its
  // name, but only "5" goes into the cell.
  std::vector<std::pair<QString, QString>> soils;
  if (m_method)
    for (int i = 0; i < m_method->Soils().Count(); ++i) {
      const TClassificationSoil *soil = m_method->Soils().Get(i);
      const QString caption = QStringLiteral("[%1] %2").arg(soil->Number).arg(soil->Name);
      m_lbSoils->addItem(caption);
      soils.emplace_back(caption, QString::number(soil->Number));
    }
  std::vector<std::pair<QString, QString>> types;
  // Walks the enumeration by value, so stUnknown to stGravel must stay a gapless range. The same
  // text serves as caption and cell entry.
  for (int t = stUnknown; t <= stGravel; ++t) {
    const QString letter = SoilTypeValueToString(TSoilTypeValue(t), true);
    types.emplace_back(letter, letter);
  }

  // The columns follow the Column enumeration, with colCount as their number; the header labels
  // below must keep that order.
  m_gridOpcje = new QTableWidget(rows, colCount, this);
  m_gridOpcje->setObjectName(QStringLiteral("gridOpcje"));
  m_gridOpcje->setHorizontalHeaderLabels({QStringLiteral("Evaluated soil parameter"),
                                          QStringLiteral("Symbol"), QStringLiteral("Author"),
                                          QStringLiteral("Soil numbers"), QStringLiteral("Soil types"),
                                          QStringLiteral("Calculate using:"), QStringLiteral("Channel")});
  m_gridOpcje->verticalHeader()->setVisible(false);
  // A view does not take ownership of its delegates, so the grid is made their parent to have them
  // deleted with it.
  m_gridOpcje->setItemDelegateForColumn(colSoils, new TCheckListDelegate(std::move(soils), m_gridOpcje));
  m_gridOpcje->setItemDelegateForColumn(colTypes, new TCheckListDelegate(std::move(types), m_gridOpcje));
  for (int row = 0; row < rows; ++row) {
    TEval *eval = ListaOcen->Get(row);
    const auto put = [this, row](int column, const QString &text, bool editable, bool centred) {
      auto *item = new QTableWidgetItem(text);
      if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      if (centred)
        item->setTextAlignment(Qt::AlignCenter);
      m_gridOpcje->setItem(row, column, item);
    };
    put(colName, eval->EvalName, false, false);
    put(colSymbol, eval->Symbol, false, true);
    put(colAuthor, eval->AuthorName, false, false);
    TEvalConfigurationForClassification *config = eval->GetClassificationSettings(m_method);
    put(colSoils, SoilNumbersCell(config->ValidSoilNumbers), true, false);
    put(colTypes, SoilTypesCell(config->ValidSoilTypesSet()), true, true);
    put(colChannel, QString::number(eval->Channel), false, true);
    // The mode is a widget laid over the cell and not a table item, so BtnOkClick has to fetch it
    // with cellWidget. Its entry data is the mode number, which findData matches against the
    // stored mode.
    auto *mode = new QComboBox(m_gridOpcje);
    for (int m = 1; m <= 3; ++m)
      mode->addItem(QString::fromLatin1(kModeTexts[m - 1]), m);
    mode->setCurrentIndex(mode->findData(int(config->CalculationMode)));
    m_gridOpcje->setCellWidget(row, colMode, mode);
  }
  ShowAllColumns(m_gridOpcje);

  auto *note = new QLabel(QStringLiteral("Note: Soil evaluation use  current classification method"), this);
  auto *warning =
      new QLabel(QStringLiteral("Warning: Soil types: type a soil type numbers, separated by \",\"\n"
                                "Example: 2,4,5"),
                 this);
  // A toggle between the grid and the soil list, and a developer listing: both kept hidden.
  m_btnSoils = new QPushButton(QStringLiteral("Show soils for current classification"), this);
  m_btnSoils->setObjectName(QStringLiteral("btnSoils"));
  m_btnSoils->setVisible(false);
  m_btnListing = new QPushButton(QStringLiteral("Listing"), this);
  m_btnListing->setObjectName(QStringLiteral("btnListing"));
  m_btnListing->setVisible(false);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOk"));
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCancel"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_lbClassName);
  layout->addWidget(m_gridOpcje, 1);
  layout->addWidget(m_lbSoils, 1);
  layout->addWidget(note);
  layout->addWidget(warning);
  layout->addWidget(m_btnSoils);
  layout->addWidget(m_btnListing);
  layout->addWidget(box);
  resize(900, 600);
  // OK goes through BtnOkClick and not straight to accept, so that a failed write can keep the
  // dialog open.
  connect(box, &QDialogButtonBox::accepted, this, [this] { BtnOkClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Gathers one option row per grid row, in grid order, before anything is applied. The soil columns
// are passed on as plain text, the mode as the number behind the chosen entry.
void TOcenaOpcjeDlg::BtnOkClick()
{
  std::vector<TEvaluationOptionRow> rows;
  for (int row = 0; row < m_gridOpcje->rowCount(); ++row) {
    const auto *mode = static_cast<QComboBox *>(m_gridOpcje->cellWidget(row, colMode));
    rows.push_back({m_gridOpcje->item(row, colSoils)->text(), m_gridOpcje->item(row, colTypes)->text(),
                    TEvalCalculationMode(mode->currentData().toInt())});
  }
  if (ListaOcen && m_method && !ApplyEvaluationOptions(*ListaOcen, m_method, rows)) {
    ui::showError(QStringLiteral("Cannot write file %1.").arg(ListaOcen->ConfigFile));
    // The dialog stays open with its edits intact, so the user can try OK again or cancel.
    return;
  }
  ui::showMessage(QStringLiteral("Physical values table. Configuration file will be updated."));
  accept();
}

// The dialog is built anew on every call and so starts from the classification and settings
// current at that moment.
bool ShowEvaluationOptions(QWidget *parent)
{
  TOcenaOpcjeDlg dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}
