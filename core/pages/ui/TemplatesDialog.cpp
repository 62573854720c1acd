/*
 * Lets the user pick a display template from the list in the settings, or add and remove entries
 * there. The tree widget is a view of that list: a row carries a pointer to its settings entry,
 * and SelectedTemplate turns the selection back into that pointer. Adding and removing change the
 * settings list first and then refill the widget, so both stay in step. These changes take effect
 * at once, and Cancel does not undo them.
 */
#include "TemplatesDialog.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "GlobalObjects.h"
#include "GraphTemplates.h"
#include "PaperList.h"
#include "UserInteraction.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmLoadTemplate::TfrmLoadTemplate(TCPT_CFG &cfg, QWidget *parent) : QDialog(parent), m_cfg(cfg)
{
  setObjectName(QStringLiteral("frmLoadTemplate"));
  setWindowTitle(QStringLiteral("Templates"));
  ChooseFile = [this](const QString &folder) {
    QFileDialog dialog(this, QStringLiteral("Add from file"), folder, QStringLiteral("Template (*.xtem)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
  };
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Select template to load;"), this));
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("lvTemplates"));
  m_list->setRootIsDecorated(false);
  m_list->setHeaderLabels({QStringLiteral("Description"), QStringLiteral("File name")});
  layout->addWidget(m_list);
  auto *buttons = new QDialogButtonBox(this);
  m_add = buttons->addButton(QStringLiteral("Add from file"), QDialogButtonBox::ActionRole);
  m_add->setObjectName(QStringLiteral("btnAdd"));
  m_remove = buttons->addButton(QStringLiteral("Remove template from list"), QDialogButtonBox::ActionRole);
  m_remove->setObjectName(QStringLiteral("btnRemove"));
  m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  connect(m_add, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(m_remove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
  // A double click bypasses the OK button and its enabled state, so the selection is tested again
  // here.
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (SelectedTemplate())
      accept();
  });
  // Filling ends in updateButtons, which uses m_remove and m_ok, so it has to wait until the
  // buttons exist.
  fillList();
  resize(600, 400);
}

// Clearing drops the selection too, so after an add or a remove the Remove and OK buttons are
// disabled until a row is picked again.
void TfrmLoadTemplate::fillList()
{
  m_list->clear();
  for (int i = 0; i < m_cfg.TemplateList.Count(); ++i) {
    TPentaraTemplate *entry = m_cfg.TemplateList.Get(i);
    auto *item = new QTreeWidgetItem(m_list, {entry->Description, entry->FileName});
    // The row borrows the entry and does not own it, so the rows must be rebuilt whenever the
    // settings list loses an entry.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(entry)));
  }
  updateButtons();
}

TPentaraTemplate *TfrmLoadTemplate::SelectedTemplate() const
{
  const QList<QTreeWidgetItem *> items = m_list->selectedItems();
  return items.isEmpty()
             ? nullptr
             : static_cast<TPentaraTemplate *>(items.first()->data(0, Qt::UserRole).value<void *>());
}

void TfrmLoadTemplate::updateButtons()
{
  const bool selected = SelectedTemplate() != nullptr;
  m_remove->setEnabled(selected);
  m_ok->setEnabled(selected);
}

void TfrmLoadTemplate::btnAddClick()
{
  const QString fileName =
      ChooseFile ? ChooseFile(QDir(GetConfigDirectory()).filePath(QStringLiteral("Template"))) : QString();
  if (fileName.isEmpty())
    return;
  QString description;
  // Validation comes first because it also supplies the description stored below. An index of 0 or
  // more means the file is already listed, and the list then stays as it is.
  if (!cfgfile::ValidateTemplate(fileName, description) || m_cfg.TemplateList.CheckExists(fileName) >= 0)
    return;
  m_cfg.TemplateList.AddDef(fileName, description);
  fillList();
}

void TfrmLoadTemplate::btnRemoveClick()
{
  TPentaraTemplate *entry = SelectedTemplate();
  if (!entry || ui::ask(QStringLiteral("Remove template \"%1\" from list?").arg(entry->FileName),
                        ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  m_cfg.TemplateList.Remove(entry);
  fillList();
}

// The entry is written on success alone, so the caller's pointer survives a cancel. It points into
// the global settings list, not into the dialog, and stays usable after the dialog is gone.
bool SelectTemplate(TPentaraTemplate *&entry, QWidget *parent)
{
  if (!GlobalCFG)
    return false;
  TfrmLoadTemplate dialog(*GlobalCFG, parent);
  if (dialog.exec() != QDialog::Accepted || !dialog.SelectedTemplate())
    return false;
  entry = dialog.SelectedTemplate();
  return true;
}
