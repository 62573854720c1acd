/*
 * Holds the two dialogs around the header grid and the snapshot that lets the first one undo.
 * TfrmCPTHeader takes a snapshot, fills its frame, and on OK has the frame write the values into
 * the header and check them; Cancel writes the snapshot back. Its selectFields opens
 * TfrmCPTHeaderFavorities, which rewrites the favourite list, and the frame then shows the header
 * by that list. The header is edited in place, so Cancel has to undo whatever a refused save has
 * already written.
 */
#include "CPTHeaderDialogs.h"

#include "FormWidgets.h"

#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "SharedTypes.h"
#include "TestHeader.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The field ID of a row, kept on its first column, where Confirm reads it back.
constexpr int IDRole = Qt::UserRole + 1;
constexpr int colSelected = 1;
const QColor kHeadingColor(192, 220, 192); // light green

} // namespace

// THeaderSnapshot ------------------------------------------------------------------------------------

void THeaderSnapshot::Take(TTestHeader *header)
{
  // Starts afresh, so a repeated Take replaces the earlier state. A null header leaves the
  // snapshot empty, and Restore then does nothing.
  m_fields.clear();
  if (!header)
    return;
  for (int g = 0; g < header->Count(); ++g) {
    const THeaderFields *fields = header->Get(g);
    for (int i = 0; i < fields->Count(); ++i)
      m_fields.emplace_back(fields->Get(i), fields->Get(i)->State());
  }
}

// Writes the states back through the field pointers stored by Take, so the header and its fields
// must still exist.
void THeaderSnapshot::Restore() const
{
  for (const auto &[field, state] : m_fields)
    field->RestoreState(state);
}

// TfrmCPTHeaderFavorities ----------------------------------------------------------------------------

TfrmCPTHeaderFavorities::TfrmCPTHeaderFavorities(TTestHeader *header, TFavoriteList *favourites,
                                                 QWidget *parent)
    : QDialog(parent), m_favourites(favourites)
{
  setObjectName(QStringLiteral("frmCPTHeaderFavorities"));
  setWindowTitle(QStringLiteral("Select header elements"));
  resize(520, 640);
  m_grid = new QTreeWidget(this);
  m_grid->setObjectName(QStringLiteral("grHeaderList"));
  m_grid->setColumnCount(2);
  m_grid->setHeaderLabels({QStringLiteral("Field description"), QStringLiteral("Selected")});
  m_grid->setRootIsDecorated(false);
  m_grid->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_grid->header()->setStretchLastSection(false);
  // A null header gives an empty grid.
  for (int g = 0; header && g < header->Count(); ++g) {
    const THeaderFields *fields = header->Get(g);
    if (fields->Count() == 0)
      continue;
    auto *heading = new QTreeWidgetItem(m_grid, {fields->ListDescription});
    // Enabled alone, so a heading can be neither selected nor ticked.
    heading->setFlags(Qt::ItemIsEnabled);
    heading->setFirstColumnSpanned(true);
    for (int c = 0; c < 2; ++c)
      heading->setBackground(c, kHeadingColor);
    for (int i = 0; i < fields->Count(); ++i) {
      const THeaderField *field = fields->Get(i);
      auto *row = new QTreeWidgetItem(heading, {field->DisplayName()});
      row->setData(0, IDRole, field->ID);
      row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      // Without a favourite list the rows start unticked.
      row->setCheckState(colSelected,
                         favourites && favourites->IsFavorite(field->ID) ? Qt::Checked : Qt::Unchecked);
    }
  }
  m_grid->expandAll();

  QPushButton *selectAll =
      formui::Button(this, QStringLiteral("btnSelectAll"), QStringLiteral("Select all header fields"));
  QPushButton *ok = formui::Button(this, QStringLiteral("btnOk"), QStringLiteral("OK"));
  QPushButton *cancel = formui::Button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
  ok->setDefault(true);
  connect(selectAll, &QPushButton::clicked, this, [this] { SelectAll(); });
  connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(selectAll);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_grid);
  layout->addLayout(buttons);
}

void TfrmCPTHeaderFavorities::SelectAll()
{
  // Repainting is held back while the boxes change and happens once at the end.
  m_grid->setUpdatesEnabled(false);
  for (int g = 0; g < m_grid->topLevelItemCount(); ++g) {
    QTreeWidgetItem *heading = m_grid->topLevelItem(g);
    for (int i = 0; i < heading->childCount(); ++i)
      heading->child(i)->setCheckState(colSelected, Qt::Checked);
  }
  m_grid->setUpdatesEnabled(true);
}

void TfrmCPTHeaderFavorities::Confirm()
{
  if (m_favourites) {
    // The list is rebuilt from the grid alone, so an ID without a row here is dropped: a list of
    // 3, 7 and 9 loses 9 when the header has no such field.
    m_favourites->Clear();
    for (int g = 0; g < m_grid->topLevelItemCount(); ++g) {
      QTreeWidgetItem *heading = m_grid->topLevelItem(g);
      for (int i = 0; i < heading->childCount(); ++i)
        if (heading->child(i)->checkState(colSelected) == Qt::Checked)
          m_favourites->Add(heading->child(i)->data(0, IDRole).toInt());
    }
  }
  accept();
}

bool SelectHeaderFavorites(TTestHeader *header, TFavoriteList *favourites, QWidget *parent)
{
  // Without a list there is nowhere to store a choice, so no dialog is shown.
  if (!header || !favourites)
    return false;
  TfrmCPTHeaderFavorities dialog(header, favourites, parent);
  return dialog.exec() == QDialog::Accepted;
}

// TfrmCPTHeader --------------------------------------------------------------------------------------

TfrmCPTHeader::TfrmCPTHeader(TTestHeader *header, bool showPrintButton, QWidget *parent)
    : QDialog(parent), m_snapshot(header)
{
  setObjectName(QStringLiteral("frmCPTHeader"));
  setWindowTitle(QStringLiteral("Selected header elements"));
  resize(620, 700);
  m_frame = new TframeCPTHeader(this);
  m_selectFields =
      formui::Button(this, QStringLiteral("brnSelectFields"), QStringLiteral("Select header elements"));
  m_okPrint = formui::Button(this, QStringLiteral("btnOkPrint"), QStringLiteral("OK and print"));
  m_ok = formui::Button(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
  m_cancel = formui::Button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
  m_okPrint->setDefault(true);
  // Hidden rather than left out, so OkPrintButton returns a button in either case.
  m_okPrint->setVisible(showPrintButton);
  connect(m_ok, &QPushButton::clicked, this, [this] { confirm(ui::Ok); });
  connect(m_okPrint, &QPushButton::clicked, this, [this] { confirm(ui::Yes); });
  // reject is virtual, so the button reaches the override below and restores the snapshot, as Esc
  // does.
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_selectFields, &QPushButton::clicked, this, [this] { selectFields(); });
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_selectFields);
  buttons->addStretch();
  buttons->addWidget(m_okPrint);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_frame);
  layout->addLayout(buttons);
  // The snapshot was taken before filling the grid, which resets the change marks: Cancel brings
  // back the marks as they were too.
  m_frame->SetHeader(header, false);
}

// SaveHeader writes the values before it checks them. After a refusal the dialog stays open with
// the header already changed, and a later Cancel still finds the old state in m_snapshot.
void TfrmCPTHeader::confirm(ui::Button result)
{
  if (!m_frame->SaveHeader(true))
    return;
  m_result = result;
  // The button goes out as the dialog code as well as in m_result; ShowTestHeader returns the
  // latter.
  done(int(result));
}

void TfrmCPTHeader::reject()
{
  // Restored before the dialog closes, so the caller finds the old header as soon as exec returns.
  m_snapshot.Restore();
  m_result = ui::Cancel;
  // Ends the dialog through done with the Cancel button's own code; QDialog::reject would close it
  // with Rejected.
  QDialog::done(int(ui::Cancel));
}

void TfrmCPTHeader::selectFields()
{
  // Choosing other fields reloads the grid from the header, and values typed but not saved would
  // be lost, hence the question.
  const ui::Button answer =
      ui::ask(QStringLiteral("Save changes before continue? If you select No any changes will be discarded"),
              ui::Yes | ui::No, ui::MessageKind::Warning);
  if (answer == ui::Yes) {
    if (!m_frame->SaveHeader(true)) {
      ui::showMessage(QStringLiteral("There is an error. Please correct it before continue"));
      return;
    }
    // Taken once the save has passed its checks; after a refusal the older snapshot stays in
    // force.
    m_snapshot.Take(m_frame->Header());
  }
  // The program-wide list comes first, and the header's own list serves when there is none.
  TFavoriteList *favourites = GlobalFavoriteHeaderFields;
  if (!favourites && m_frame->Header())
    favourites = m_frame->Header()->Favorities;
  if (SelectHeaderFavorites(m_frame->Header(), favourites, this))
    m_frame->UpdateHeader(m_frame->Header());
  m_frame->setFocus();
}

ui::Button ShowTestHeader(TDaneSondowania &test, bool showPrintButton, QWidget *parent)
{
  TfrmCPTHeader dialog(test.Header.get(), showPrintButton, parent);
  dialog.exec();
  return dialog.Result();
}
