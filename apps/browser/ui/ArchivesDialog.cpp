/*
 * Lists what the model finds in one folder and has it write the ticked entries to an archive.
 * Showing the dialog starts the search, the search fills the tree from Model.Items, and saving
 * copies the ticks back to the model before calling its Save. Row number and item index must stay
 * equal for that, so the tree is left unsorted.
 */
#include "ArchivesDialog.h"

#include "FileWorksDialogs.h"
#include "JoinFiles.h"
#include "UserInteraction.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmExportFileGroup::TfrmExportFileGroup(const QString &aFolder, QWidget *aParent) : QDialog(aParent)
{
  setWindowTitle(QStringLiteral("Archives"));
  lvFiles = new QTreeWidget(this);
  lvFiles->setRootIsDecorated(false);
  // Seven columns in the order of the model's Texts. The widths below are read by the same index,
  // so a new column needs an entry in both.
  const QStringList columns{QStringLiteral("Test name"),
                            QStringLiteral("Project name"),
                            QStringLiteral("Classification"),
                            QStringLiteral("X"),
                            QStringLiteral("Y"),
                            QStringLiteral("Z"),
                            QStringLiteral("Raw data")};
  lvFiles->setHeaderLabels(columns);
  const int widths[] = {200, 200, 200, 100, 100, 100, 75};
  for (int c = 0; c < columns.size(); ++c)
    lvFiles->setColumnWidth(c, widths[c]);
  edDirectory = new QLineEdit(aFolder, this);
  edRawDirectory = new QLineEdit(aFolder, this);
  // Both folders are shown but cannot be edited; the search reads its folder back from
  // edDirectory.
  edDirectory->setEnabled(false);
  edRawDirectory->setEnabled(false);
  btnSave = new QPushButton(QStringLiteral("Save"), this);
  btnClose = new QPushButton(QStringLiteral("Close"), this);
  barProgress = new QProgressBar(this);
  barProgress->setRange(0, 100);
  dlgFileName = new QFileDialog(this, QStringLiteral("Save"));
  dlgFileName->setOption(QFileDialog::DontUseNativeDialog);
  dlgFileName->setAcceptMode(QFileDialog::AcceptSave);
  dlgFileName->setDefaultSuffix(QStringLiteral("xcpdx"));
  dlgFileName->setNameFilters({QtNameFilter(ArchiveFilterName, ArchiveFilterMask)});
  dlgFileName->setOption(QFileDialog::HideNameFilterDetails);

  auto *folders = new QFormLayout;
  folders->addRow(QStringLiteral("Directory:"), edDirectory);
  folders->addRow(QStringLiteral("Raw data directory:"), edRawDirectory);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(barProgress, 1);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnClose);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(folders);
  layout->addWidget(lvFiles, 1);
  layout->addLayout(buttons);
  resize(1000, 500);

  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmExportFileGroup::showEvent(QShowEvent *aEvent)
{
  QDialog::showEvent(aEvent);
  // The list is filled once the dialog is on screen, so a large folder does not hold it back.
  if (!m_searched) {
    m_searched = true;
    QTimer::singleShot(0, this, [this] { SearchFolder(); });
  }
}

// The number of steps is not known here, so the bar starts again at 0 after reaching 100.
void TfrmExportFileGroup::step()
{
  barProgress->setValue(barProgress->value() >= barProgress->maximum() ? 0 : barProgress->value() + 1);
}

void TfrmExportFileGroup::SearchFolder()
{
  barProgress->setValue(0);
  lvFiles->clear();
  // Saving stays off until the model and the rows agree again, and remains off if no test was
  // found.
  btnSave->setEnabled(false);
  Model.SearchFolder(edDirectory->text(), [this] { step(); });
  for (const TArchiveItem &item : Model.Items) {
    auto *line = new QTreeWidgetItem(lvFiles, item.Texts);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    line->setCheckState(0, item.Checked ? Qt::Checked : Qt::Unchecked);
  }
  barProgress->setValue(barProgress->maximum());
  btnSave->setEnabled(!Model.TestList.empty());
}

void TfrmExportFileGroup::btnSaveClick()
{
  // The proposal is only a preselection; an empty one leaves the file dialog's name alone.
  const QString proposed = Model.ProposedFileName();
  if (!proposed.isEmpty())
    dlgFileName->selectFile(proposed);
  if (dlgFileName->exec() != QDialog::Accepted || dlgFileName->selectedFiles().isEmpty())
    return;
  // Ticks are copied once a file name has been accepted, so cancelling leaves the model as it was.
  // The double bound covers a tree and a model of different lengths.
  for (int i = 0; i < lvFiles->topLevelItemCount() && i < int(Model.Items.size()); ++i)
    Model.Items[size_t(i)].Checked = lvFiles->topLevelItem(i)->checkState(0) == Qt::Checked;
  barProgress->setValue(0);
  QString error;
  // Error receives the reason that is shown when Save returns false.
  const bool saved = Model.Save(dlgFileName->selectedFiles().constFirst(), &error, [this] { step(); });
  barProgress->setValue(barProgress->maximum());
  if (saved)
    ui::showMessage(QStringLiteral("OK"));
  else
    ui::showError(error);
}

// Modal: returns when the dialog is closed, and the model goes with it.
void ShowArchivesDialog(QWidget *aParent, const QString &aFolder)
{
  TfrmExportFileGroup dialog(aFolder, aParent);
  dialog.exec();
}
