/*
 * Builds a modal dialog that edits a unit set in place and shows which controls are attached to
 * it. The constructor lays out the fields, buttons and grid and then fills them from the set,
 * which is held by reference and must outlive the window. Grid rows and unit indexes are the same
 * numbers, so moving to a row loads that unit into the fields. Typing there changes nothing until
 * a button is pressed; ButtonClicked then alters the set, refills the grid and shows a unit again.
 */
#include "PelorUnitsEditor.h"

#include "ComponentErrors.h"
#include "NumberText.h"
#include "PelorUnitControls.h"
#include "PelorUnits.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

constexpr int MainColumn = 4;

// The main unit's mark: a circled cross, drawn as lines so that no symbol font is needed.
class MainMarkDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    // The cell's text serves as a flag here: an empty one gets no mark, and the text itself is not
    // drawn.
    const QString mark = index.data().toString();
    QStyleOptionViewItem plain = option;
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    if (mark.isEmpty())
      return;
    // The diameter is the shorter side less 6, but at least 4: a cell of 40 by 24 gives 18.
    const int d = std::max(4, std::min(option.rect.width(), option.rect.height()) - 6);
    QRectF circle(0, 0, d, d);
    circle.moveCenter(QRectF(option.rect).center());
    // The view paints its other cells with the same painter, so the pen and render hint must be
    // put back.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(option.palette.color(QPalette::Text), 1.2));
    painter->drawEllipse(circle);
    // 0.7071 is about the cosine of 45 degrees, which puts the ends of the cross on the circle: a
    // diameter of 18 gives 6.36 each way, 9 from the centre.
    const double r = d / 2.0 * 0.7071;
    const QPointF c = circle.center();
    painter->drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
    painter->drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
    painter->restore();
  }
};

// Joins the object names from the outermost parent down to the object; an unnamed object leaves an
// empty part between the dots.
QString controlPath(const QObject *object)
{
  QStringList names;
  for (const QObject *o = object; o; o = o->parent())
    names.prepend(o->objectName());
  return names.join(u'.');
}

} // namespace

TfrmPelorUnitsEditor::TfrmPelorUnitsEditor(TPelorUnits &units, QWidget *parent)
    : QDialog(parent), m_units(units)
{
  setWindowTitle(QStringLiteral("Units Editor"));
  auto *layout = new QVBoxLayout(this);
  auto *panEdit = new QWidget(this);
  panEdit->setObjectName(QStringLiteral("panEdit"));
  auto *form = new QFormLayout(panEdit);
  edID = new QLineEdit(panEdit);
  edName = new QLineEdit(panEdit);
  edShortcut = new QLineEdit(panEdit);
  edCoefficient = new TPelorValueEdit(panEdit);
  edCoefficient->SetSpinVisible(true);
  edCoefficient->SetCalcVisible(true);
  cbxMainUnit = new QCheckBox(QStringLiteral("Main Unit"), panEdit);
  form->addRow(QStringLiteral("ID:"), edID);
  form->addRow(QStringLiteral("Name:"), edName);
  form->addRow(QStringLiteral("Shortcut"), edShortcut);
  form->addRow(QStringLiteral("Coefficient:"), edCoefficient);
  form->addRow(cbxMainUnit);
  layout->addWidget(panEdit);
  auto *panOperations = new QWidget(this);
  auto *row = new QHBoxLayout(panOperations);
  auto button = [&](const QString &caption) {
    auto *b = new QPushButton(caption, panOperations);
    // In a dialog push buttons are auto-default, so without this Enter in a field could press one
    // of them.
    b->setAutoDefault(false);
    row->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] {
      try {
        // A throw leaves ButtonClicked before its refill, so the fields keep what was typed while
        // the message is shown.
        ButtonClicked(b);
      } catch (const EPelorError &error) {
        ui::showError(error.Message());
      }
    });
    return b;
  };
  btnPost = button(QStringLiteral("Post"));
  btnAdd = button(QStringLiteral("Add"));
  btnRefreshID = button(QStringLiteral("Refresh ID"));
  btnRemove = button(QStringLiteral("Remove"));
  btnSpecial = button(QStringLiteral("Special"));
  layout->addWidget(panOperations);
  pgUnits = new QTabWidget(this);
  grdUnits = new QTableWidget(pgUnits);
  grdUnits->setColumnCount(5);
  grdUnits->setHorizontalHeaderLabels({QStringLiteral("Identity"), QStringLiteral("Name"),
                                       QStringLiteral("Shortcut"), QStringLiteral("Coefficient"),
                                       QStringLiteral("Main")});
  grdUnits->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdUnits->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdUnits->setSelectionMode(QAbstractItemView::SingleSelection);
  grdUnits->setItemDelegateForColumn(MainColumn, new MainMarkDelegate(grdUnits));
  grdUnits->installEventFilter(this);
  memoControls = new QPlainTextEdit(pgUnits);
  memoControls->setReadOnly(true);
  pgUnits->addTab(grdUnits, QStringLiteral("Units Data"));
  pgUnits->addTab(memoControls, QStringLiteral("Controls"));
  pgUnits->setCurrentIndex(0);
  layout->addWidget(pgUnits);
  // The main unit is chosen by ticking another one, never by clearing this one.
  connect(cbxMainUnit, &QCheckBox::clicked, this, [this](bool checked) {
    // Qt raises clicked for the user's action and not for setChecked, so ticking the box again
    // does not call this handler again.
    if (!checked)
      cbxMainUnit->setChecked(true);
  });
  connect(grdUnits, &QTableWidget::currentCellChanged, this, [this](int r) {
    // The row is -1 when no cell is current, and an empty set still has one blank row, so both
    // ends are checked.
    if (r >= 0 && r < m_units.Count())
      ShowUnit(r, false);
  });
  FillControls();
  FillGrid();
  if (!m_units.Empty())
    ShowUnit(m_units.IndexOfID(m_units.MainUnitID()), true);
  else
    ShowUnit(-1, false);
}

bool TfrmPelorUnitsEditor::CreateEditor(TPelorUnits &units)
{
  TfrmPelorUnitsEditor editor(units);
  // The dialog's result is not needed, since each operation has already changed the set by the
  // time the window closes.
  editor.exec();
  return true;
}

void TfrmPelorUnitsEditor::FillControls()
{
  QStringList lines;
  for (const TPelorUnitsControl *c : m_units.Controls()) {
    // The control interface is not itself a QObject, so the cast goes across to the widget side; a
    // control without one is listed by its name alone.
    const auto *object = dynamic_cast<const QObject *>(c);
    lines << QStringLiteral("%1 (%2)").arg(c->ControlName(), object ? controlPath(object) : c->ControlName());
  }
  memoControls->setPlainText(lines.join(u'\n'));
}

void TfrmPelorUnitsEditor::FillGrid()
{
  // Resizing the grid can move the current cell, which would load another unit into the fields in
  // the middle of the refill.
  const QSignalBlocker block(grdUnits);
  grdUnits->clearContents();
  // An empty set keeps one blank row, which SelectedIndex reports as -1.
  grdUnits->setRowCount(std::max(m_units.Count(), 1));
  const std::vector<TUnitInfo> &units = m_units.Units();
  for (int r = 0; r < int(units.size()); ++r) {
    const TUnitInfo &u = units[size_t(r)];
    const QString cells[] = {QString::number(u.ID), u.UnitName, u.UnitShortcut,
                             numtext::formatFloat(u.Coefficient),
                             u.ID == m_units.MainUnitID() ? QStringLiteral("\u2297") : QString()};
    for (int c = 0; c < 5; ++c)
      grdUnits->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
}

int TfrmPelorUnitsEditor::SelectedIndex() const
{
  const int r = grdUnits->currentRow();
  return r >= 0 && r < m_units.Count() ? r : -1;
}

// An index outside the set shows blank fields with coefficient 1 and the main box ticked, and
// leaves the grid's selection alone.
void TfrmPelorUnitsEditor::ShowUnit(int index, bool selectRow)
{
  if (index >= 0 && index < m_units.Count()) {
    const TUnitInfo &u = m_units.Units()[size_t(index)];
    {
      const QSignalBlocker block(cbxMainUnit);
      cbxMainUnit->setChecked(u.ID == m_units.MainUnitID());
    }
    edID->setText(QString::number(u.ID));
    edName->setText(u.UnitName);
    edShortcut->setText(u.UnitShortcut);
    edCoefficient->SetValue(u.Coefficient);
    if (selectRow) {
      // Without the block, setting the current cell would call back into ShowUnit through the
      // grid's signal.
      const QSignalBlocker block(grdUnits);
      grdUnits->setCurrentCell(index, 1);
    }
    return;
  }
  cbxMainUnit->setChecked(true);
  edID->clear();
  edName->clear();
  edShortcut->clear();
  edCoefficient->SetValue(1);
}

void TfrmPelorUnitsEditor::ButtonClicked(QPushButton *sender)
{
  int index = SelectedIndex();
  if (sender == btnPost) {
    if (index < 0)
      return;
    // Post takes the ID from the selected row, not from the ID field, so editing that field does
    // not change the unit's identity.
    const std::int32_t id = m_units.GetUnitIDByIndex(index);
    m_units.SetUnitNameByID(id, edName->text());
    m_units.SetUnitShortcutByID(id, edShortcut->text());
    m_units.SetUnitCoefByID(id, edCoefficient->Value());
    if (cbxMainUnit->isChecked())
      m_units.SetMainUnitID(id);
  } else if (sender == btnAdd) {
    // The ID field and the main box play no part in adding; the set returns the new ID, whose row
    // is then selected.
    const std::int32_t id = m_units.Add(edName->text(), edShortcut->text(), edCoefficient->Value());
    index = m_units.IndexOfID(id);
  } else if (sender == btnRefreshID) {
    m_units.CompressIdentity();
  } else if (sender == btnRemove) {
    long long id = 0;
    // The number is parsed into a wider type and then checked, so 3000000000 is refused instead of
    // being cut to 32 bits by the cast below.
    if (!numtext::tryParseInt(edID->text(), id) || id < INT32_MIN || id > INT32_MAX)
      throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(edID->text()));
    m_units.RemoveByID(std::int32_t(id));
    // The selection stays on the same row unless that is now past the end: row 2 becomes 1 when
    // ItemsHigh gives 1.
    index = std::min(index, m_units.ItemsHigh());
  } else if (sender == btnSpecial) {
    m_units.PrepareSpecialIdentity();
    index = std::min(index, m_units.ItemsHigh());
  }
  // The grid must be refilled first, because ShowUnit selects a row that may not have existed
  // before the operation.
  FillGrid();
  ShowUnit(index, true);
}

// Takes Escape before the grid handles it and closes the window; reject does not undo changes
// already made to the set.
bool TfrmPelorUnitsEditor::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == grdUnits && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
