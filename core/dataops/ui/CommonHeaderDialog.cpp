/*
 * Lets the user pick header fields, type their values and write them into a list of test files.
 * m_fields holds the chosen IDs in display order, m_working is a scratch test that holds the
 * values, and the table is an editable view of both. RefreshFrame carries values from m_working to
 * the table and SaveHeader carries them back, so edits have to be saved before the table is
 * rebuilt if they are to survive. Execute saves first, then hands m_working, the IDs and the file
 * names to ExecuteCommonHeaderValues.
 */
#include "CommonHeaderDialog.h"

#include "GridColumns.h"

#include "CommonHeaderValues.h"
#include "DaneSondowania.h"
#include "DialogSupport.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{
// The header fields of a test, in ID order.
std::vector<THeaderField *> AllFields(const TDaneSondowania &test)
{
  // Probes each ID from 1 to 9999 and keeps those the test has; a field numbered outside that
  // range would not be offered.
  std::vector<THeaderField *> fields;
  for (int id = 1; id < 10000; ++id)
    if (THeaderField *field = test.GetHeaderField(id))
      fields.push_back(field);
  return fields;
}
} // namespace

// Returns a reference to one shared function object, so assigning to the result installs the hook
// for later calls. It starts empty, which btnAddFieldClick takes as the sign to use its own
// chooser.
std::function<bool(const TDaneSondowania &, std::vector<int> &)> &AddHeaderFieldsHook()
{
  static std::function<bool(const TDaneSondowania &, std::vector<int> &)> hook;
  return hook;
}

// Shared and replaceable in the same way as the hook above, but it starts with a working default.
// The active window becomes the file dialog's parent because no dialog is passed in.
std::function<QStringList()> &TestFilesChooser()
{
  static std::function<QStringList()> chooser = [] {
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), QStringLiteral("Add files"), QString(),
                                         QStringLiteral("CPT files (*.cpd *.xcpd *.CPD *.XCPD)"));
  };
  return chooser;
}

TfrmMacro7::TfrmMacro7(QWidget *parent)
    : QDialog(parent), m_working(std::make_unique<TDaneSondowania>(GlobalTestRecordContext()))
{
  setObjectName(QStringLiteral("frmMacro7"));
  setWindowTitle(QStringLiteral("Edit common header values"));
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  layout->addLayout(grid);
  m_frame = new QTableWidget(0, 3, this);
  m_frame->setObjectName(QStringLiteral("frameCPTHeader"));
  m_frame->setHorizontalHeaderLabels(
      {QStringLiteral("Field description"), QStringLiteral("Value"), QStringLiteral("Unit")});
  m_frame->verticalHeader()->hide();
  ShowAllColumns(m_frame);
  grid->addWidget(m_frame, 0, 0);
  m_files = new QListWidget(this);
  m_files->setObjectName(QStringLiteral("lbFiles"));
  m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->addWidget(m_files, 0, 1);
  // The member pointer is captured by value, since the click comes long after this helper has
  // returned.
  const auto button = [this](const char *name, const QString &caption, void (TfrmMacro7::*slot)()) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    return b;
  };
  auto *fieldButtons = new QVBoxLayout;
  fieldButtons->addWidget(
      button("btnAddField", QStringLiteral("Add header field"), &TfrmMacro7::btnAddFieldClick));
  fieldButtons->addWidget(
      button("btnClearFields", QStringLiteral("Clear field list"), &TfrmMacro7::btnClearFieldsClick));
  fieldButtons->addWidget(button("btnCopyValues", QStringLiteral("Copy values from selected file"),
                                 &TfrmMacro7::btnCopyValuesClick));
  grid->addLayout(fieldButtons, 1, 0);
  auto *fileButtons = new QVBoxLayout;
  fileButtons->addWidget(button("btnAddFiles", QStringLiteral("Add files"), &TfrmMacro7::btnAddFilesClick));
  m_remove =
      button("btnRemoveFiles", QStringLiteral("Remove selected files"), &TfrmMacro7::btnRemoveFilesClick);
  // Nothing is selected yet; the selection handler below enables the button once something is.
  m_remove->setEnabled(false);
  fileButtons->addWidget(m_remove);
  fileButtons->addWidget(
      button("btnClearFiles", QStringLiteral("Clear file list"), &TfrmMacro7::btnClearFilesClick));
  grid->addLayout(fileButtons, 1, 1);
  connect(m_files, &QListWidget::itemSelectionChanged, this,
          [this] { m_remove->setEnabled(!m_files->selectedItems().isEmpty()); });
  m_progressLabel = new QLabel(this);
  m_progressLabel->setObjectName(QStringLiteral("lbProgress"));
  m_progressLabel->hide();
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("pbProgress"));
  m_progress->hide();
  layout->addWidget(m_progressLabel);
  layout->addWidget(m_progress);
  layout->addWidget(button("btnExecute", QStringLiteral("Execute"), &TfrmMacro7::btnExecuteClick));
  QPushButton *ok = dataops::ui::AddOkCancel(this, layout, QStringLiteral("btnOK"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because the header only forward-declares TDaneSondowania, and unique_ptr needs the
// complete type to delete it.
TfrmMacro7::~TfrmMacro7() = default;

// Rebuilds the table from m_working, so text typed since the last SaveHeader is discarded.
void TfrmMacro7::RefreshFrame()
{
  m_frame->setRowCount(0);
  for (int id : m_fields) {
    const THeaderField *field = m_working->GetHeaderField(id);
    // An ID the working header lacks gets no row, so a row number is not an index into m_fields.
    // That is why each row keeps its ID under Qt::UserRole in column 0, where SaveHeader finds it.
    if (!field)
      continue;
    const int row = m_frame->rowCount();
    m_frame->insertRow(row);
    auto *name = new QTableWidgetItem(field->DisplayName());
    // Without the editable flag the name is read-only, as is the unit below; the value cell keeps
    // the default flags and can be edited.
    name->setFlags(Qt::ItemIsEnabled);
    name->setData(Qt::UserRole, id);
    m_frame->setItem(row, 0, name);
    m_frame->setItem(row, 1, new QTableWidgetItem(field->AsString()));
    auto *unit = new QTableWidgetItem(field->UnitShortcut());
    unit->setFlags(Qt::ItemIsEnabled);
    m_frame->setItem(row, 2, unit);
  }
  ShowAllColumns(m_frame);
}

// Numbers may use a comma or a point: "12,5" is stored as 12.5, while "1,234.5" turns into
// "1.234.5" and is refused. An empty number is valid and stored as NAN, meaning no value. Text of
// other types is stored trimmed and unchecked.
bool TfrmMacro7::SaveHeader()
{
  // Every value is checked before any is stored, so a refusal leaves the working header whole.
  for (int row = 0; row < m_frame->rowCount(); ++row) {
    const THeaderField *field = m_working->GetHeaderField(m_frame->item(row, 0)->data(Qt::UserRole).toInt());
    const QString text = m_frame->item(row, 1)->text().trimmed();
    if (!field || field->ValueType != vaDouble || text.isEmpty())
      continue;
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(value))
      return false;
  }
  for (int row = 0; row < m_frame->rowCount(); ++row) {
    THeaderField *field = m_working->GetHeaderField(m_frame->item(row, 0)->data(Qt::UserRole).toInt());
    const QString text = m_frame->item(row, 1)->text().trimmed();
    if (!field)
      continue;
    // The conversion result is not checked again, because the first loop has already passed this
    // same text. Both loops have to keep the same trimming and comma rule.
    if (field->ValueType == vaDouble)
      field->SetFloatValue(
          text.isEmpty() ? NAN : QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    else
      field->SetValue(text);
  }
  return true;
}

void TfrmMacro7::btnAddFieldClick()
{
  // Saving first lets the RefreshFrame at the end redraw the values typed so far instead of losing
  // them.
  if (!SaveHeader()) {
    ::ui::showMessage(QStringLiteral("Please correct header values first"));
    return;
  }
  bool changed = false;
  if (AddHeaderFieldsHook()) {
    // The hook edits m_fields in place, and its result alone decides whether the table is redrawn.
    changed = AddHeaderFieldsHook()(*m_working, m_fields);
  } else {
    const std::vector<THeaderField *> fields = AllFields(*m_working);
    QStringList names;
    for (const THeaderField *field : fields)
      names << field->DisplayName();
    const int chosen = ::ui::current().chooseItem(QStringLiteral("Add header elements"), names, -1);
    // The choice is an index into fields, and a negative one adds nothing. A field already listed
    // is ignored too, so this path gives no field two rows.
    if (chosen >= 0 && chosen < int(fields.size()) &&
        std::find(m_fields.begin(), m_fields.end(), fields[size_t(chosen)]->ID) == m_fields.end()) {
      m_fields.push_back(fields[size_t(chosen)]->ID);
      changed = true;
    }
  }
  if (changed)
    RefreshFrame();
}

void TfrmMacro7::btnClearFieldsClick()
{
  m_fields.clear();
  RefreshFrame();
}

void TfrmMacro7::btnAddFilesClick()
{
  // A chooser that has been set to empty counts as a cancelled choice.
  const QStringList chosen = TestFilesChooser() ? TestFilesChooser()() : QStringList();
  // A path already in the list is skipped, so picking the same file twice leaves one entry.
  for (const QString &file : chosen)
    if (m_files->findItems(file, Qt::MatchExactly).isEmpty())
      m_files->addItem(file);
}

void TfrmMacro7::btnRemoveFilesClick()
{
  // Deleting an item also takes it out of the list widget. selectedItems() returns a separate list
  // of pointers, so the loop is not disturbed by the removals.
  for (QListWidgetItem *item : m_files->selectedItems())
    delete item;
  m_remove->setEnabled(false);
}

void TfrmMacro7::btnClearFilesClick()
{
  m_files->clear();
  m_remove->setEnabled(false);
}

void TfrmMacro7::btnCopyValuesClick()
{
  const QList<QListWidgetItem *> selected = m_files->selectedItems();
  // The selected file is the source of the values, so none or several selected means there is
  // nothing definite to copy from.
  if (selected.size() != 1)
    return;
  if (CopyHeaderValuesFromFile(*m_working, m_fields, selected.front()->text()))
    RefreshFrame();
}

void TfrmMacro7::btnExecuteClick()
{
  // The values are written from m_working, not from the table, so the table has to be stored
  // first. One invalid number stops the run before a file is touched.
  if (!SaveHeader()) {
    ::ui::showMessage(QStringLiteral("Please correct header values"));
    return;
  }
  QStringList files;
  for (int i = 0; i < m_files->count(); ++i)
    files << m_files->item(i)->text();
  // The bar counts files: with four of them, a callback index of 0 shows 1 of 4. It stays hidden
  // until the first callback, so an empty list does not show it here.
  m_progress->setRange(0, int(files.size()));
  m_progress->setValue(0);
  const QString refusal =
      ExecuteCommonHeaderValues(*m_working, m_fields, files, nullptr, [this](int index, const QString &file) {
        m_progress->show();
        m_progressLabel->show();
        m_progress->setValue(index + 1);
        m_progressLabel->setText(QStringLiteral("File: \"%1\"").arg(file));
      });
  // Hidden before any message appears, so a refusal is not shown beside a stale progress bar.
  m_progress->hide();
  m_progressLabel->hide();
  // An empty string means there is nothing to report; other text goes to the user as it is.
  if (!refusal.isEmpty())
    ::ui::showMessage(refusal);
}

// The result tells only how the dialog was closed. Files are written by Execute while it is open,
// so false does not mean that nothing was changed.
bool EditCommonHeaderValues(QWidget *parent)
{
  TfrmMacro7 dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}
