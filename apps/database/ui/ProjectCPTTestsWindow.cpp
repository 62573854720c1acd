/*
 * Shows a project's CPT tests in a grid, one row per test, and runs import, reload and delete on
 * them. Each row keeps a pointer to its test in the name item, and the buttons find their test
 * through it or through a captured pointer. Import and reload run with a TSavingProgress installed
 * as the current interaction, which shows progress on the window's own dialog. Given a hole, OK
 * also adds the selected test to it. Import, reload and delete act at once, and Cancel takes none
 * of them back.
 */
#include "ProjectCPTTestsWindow.h"

#include "CPTTestDialogs.h"
#include "DaneSondowania.h"
#include "Projects.h"

#include "UserInteraction.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

constexpr int TestRole = Qt::UserRole + 1;

// 16 by 16 pictures of the file's state: same date, newer file, older or unreadable date.
QIcon stateIcon(TCPTFileState aState)
{
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = aState == TCPTFileState::Same    ? QColor(0, 160, 0)
                        : aState == TCPTFileState::Newer ? QColor(230, 160, 0)
                                                         : QColor(200, 0, 0);
  painter.setBrush(colour);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(2, 2, 12, 12);
  return QIcon(pixmap);
}

// The store's progress on the window's own dialog, while questions and messages go on to the
// interaction the program set. The dialog is hidden at the latest when the store is over.
class TSavingProgress : public ui::UserInteraction
{
public:
  // ui::current() is read before this object is installed as the interaction, so m_next is the one
  // in force until then. The object must therefore be created before the ScopedInteraction that
  // installs it.
  explicit TSavingProgress(QProgressDialog &aDialog) : m_next(ui::current()), m_dialog(aDialog) {}
  ~TSavingProgress() override { m_dialog.hide(); }

  ui::Button message(ui::MessageKind kind, const QString &text, ui::Buttons buttons) override
  {
    return m_next.message(kind, text, buttons);
  }
  bool inputText(const QString &caption, const QString &prompt, QString &value) override
  {
    return m_next.inputText(caption, prompt, value);
  }
  int chooseItem(const QString &caption, const QStringList &items, int current) override
  {
    return m_next.chooseItem(caption, items, current);
  }
  void showProgress(const QString &baseText) override
  {
    m_dialog.setWindowTitle(QStringLiteral("Saving ..."));
    m_dialog.setRange(0, 100);
    m_dialog.setValue(0);
    m_dialog.setLabelText(baseText);
    m_dialog.show();
    // Progress is passed on as well as shown here, so the outer interaction sees the same start,
    // steps and end.
    m_next.showProgress(baseText);
  }
  void updateProgress(const QString &text) override
  {
    // One step per call; past the end it starts again, as the steps are not counted beforehand.
    m_dialog.setValue(m_dialog.value() >= m_dialog.maximum() ? 0 : m_dialog.value() + 1);
    m_next.updateProgress(text);
  }
  void closeProgress() override
  {
    m_dialog.hide();
    m_next.closeProgress();
  }

private:
  ui::UserInteraction &m_next;
  QProgressDialog &m_dialog;
};

} // namespace

TfrmCPTTests_Project::TfrmCPTTests_Project(TdbModule &aModule, TDatabaseProject &aProject,
                                           TTabulonConfig &aConfig, THole *aHole, QWidget *parent)
    : QDialog(parent), m_module(aModule), m_project(aProject), m_config(aConfig), FHole(aHole)
{
  setWindowTitle("CPT tests included in project");
  // File dialog filters separate patterns by spaces, while the mask uses semicolons: "*.a;*.b"
  // becomes "(*.a *.b)".
  ChooseFile = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(),
                                        CPTTestFileTypeName + " (" +
                                            QString(CPTTestFileMask).replace(';', ' ') + ")");
  };
  ChooseChannels = [this](TCPTChannelChoice &aChoice) { return ShowImportCPTTestDialog(aChoice, this); };

  m_grid = new QTableWidget(0, 3);
  m_grid->setHorizontalHeaderLabels({"Test name", "Imported file path", "Reload"});
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Eliding in the middle keeps both the start of a long path and the file name at its end
  // readable.
  m_grid->setTextElideMode(Qt::ElideMiddle);
  m_grid->horizontalHeader()->setSectionResizeMode(colPath, QHeaderView::Stretch);
  m_grid->verticalHeader()->hide();

  m_ok = new QPushButton("OK");
  m_import = new QPushButton("Import CPT test");
  m_cancel = new QPushButton("Cancel");
  m_delete = new QPushButton("Delete CPT test from database");
  // Cancel only makes sense when a test is being picked for a hole; otherwise OK just closes the
  // window.
  m_cancel->setVisible(FHole != nullptr);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_import);
  buttons->addWidget(m_delete);
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_grid, 1);
  layout->addLayout(buttons);
  resize(700, 400);

  m_saving = new QProgressDialog(this);
  m_saving->setWindowTitle(QStringLiteral("Saving CPT test"));
  m_saving->setCancelButton(nullptr);
  // Window modality keeps the user from pressing this window's buttons while the dialog is shown.
  m_saving->setWindowModality(Qt::WindowModal);
  m_saving->setMinimumDuration(0);
  // updateProgress runs through the maximum and starts again at 0. With auto reset and auto close
  // the dialog would reset and hide itself on reaching 100, in the middle of a store.
  m_saving->setAutoReset(false);
  m_saving->setAutoClose(false);
  m_saving->reset(); // a new progress dialog shows itself after a while unless reset
  m_saving->hide();

  // accept is virtual, so this reaches the override below, which can refuse to close.
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_import, &QPushButton::clicked, this, [this] { importTest(); });
  connect(m_delete, &QPushButton::clicked, this, [this] { deleteTest(); });
  Fill();
}

TDaneSondowania *TfrmCPTTests_Project::TestOfRow(int aRow) const
{
  // Gives nullptr for a row without a name item, and also for a row that was filled without a
  // test.
  const QTableWidgetItem *item = m_grid->item(aRow, colName);
  return item ? reinterpret_cast<TDaneSondowania *>(item->data(TestRole).value<quintptr>()) : nullptr;
}

QPushButton *TfrmCPTTests_Project::ReloadButton(int aRow) const
{
  return qobject_cast<QPushButton *>(m_grid->cellWidget(aRow, colReload));
}

void TfrmCPTTests_Project::Fill()
{
  m_grid->setRowCount(m_project.CPTTests.Count());
  for (int i = 0; i < m_project.CPTTests.Count(); ++i)
    fillRow(i, m_project.CPTTests.Get(i));
}

void TfrmCPTTests_Project::fillRow(int aRow, TDaneSondowania *aDane)
{
  const THeaderField *name = aDane ? aDane->GetHeaderField(100) : nullptr;
  auto *nameItem = new QTableWidgetItem(name ? name->AsString() : QString());
  nameItem->setData(TestRole, QVariant::fromValue(quintptr(aDane)));
  m_grid->setItem(aRow, colName, nameItem);
  m_grid->setItem(aRow, colPath, new QTableWidgetItem(aDane ? aDane->FileName : QString()));
  auto *button = new QPushButton("Reload");
  const TCPTFileState state = aDane ? CPTTestFileState(*aDane) : TCPTFileState::Missing;
  if (state == TCPTFileState::Missing)
    button->setEnabled(false); // the file was moved or deleted: nothing to read again
  else
    button->setIcon(stateIcon(state));
  // The button captures the test and not its row number, because deleting a row above moves the
  // later ones up.
  connect(button, &QPushButton::clicked, this, [this, aDane] { reload(aDane); });
  m_grid->setCellWidget(aRow, colReload, button);
}

void TfrmCPTTests_Project::importTest()
{
  const QString file = ChooseFile ? ChooseFile() : QString();
  if (file.isEmpty())
    return;
  // Stays null unless the import sets it; the row is added only on Imported.
  TDaneSondowania *imported = nullptr;
  TSavingProgress progress(*m_saving);
  ui::ScopedInteraction shown(&progress);
  if (ImportCPTTestFile(m_module, m_project, file, m_config, ChooseChannels, &imported) ==
      TCPTImportResult::Imported) {
    const int row = m_grid->rowCount();
    m_grid->setRowCount(row + 1);
    fillRow(row, imported);
  }
}

void TfrmCPTTests_Project::reload(TDaneSondowania *aDane)
{
  if (!aDane)
    return;
  {
    // The inner block ends the progress display before the rows are refreshed.
    TSavingProgress progress(*m_saving);
    ui::ScopedInteraction shown(&progress);
    ReloadCPTTest(m_module, m_project, *aDane, m_config, ChooseChannels);
  }
  // The row is looked up again by its test. fillRow then replaces the items and the button, so
  // name, path and file state are all shown afresh, whatever the reload returned.
  for (int row = 0; row < m_grid->rowCount(); ++row)
    if (TestOfRow(row) == aDane)
      fillRow(row, aDane);
}

void TfrmCPTTests_Project::deleteTest()
{
  const int row = m_grid->currentRow();
  TDaneSondowania *test = row >= 0 ? TestOfRow(row) : nullptr;
  // The row goes only when the deletion succeeded, and takes with it the stored pointer and the
  // Reload button that captured the test.
  if (test && DeleteProjectCPTTest(m_module, m_project, test, OpenHoles))
    m_grid->removeRow(row);
}

void TfrmCPTTests_Project::accept()
{
  if (FHole) {
    const int row = m_grid->currentRow();
    // The last argument tells whether a row is selected at all, since a null test alone could also
    // come from a row without one. When the hole does not take the test, the window stays open for
    // another choice.
    if (!AddCPTTestToHole(*FHole, row >= 0 ? TestOfRow(row) : nullptr, row >= 0))
      return;
  }
  QDialog::accept();
}

bool ShowProjectCPTTests(TdbModule &aModule, TDatabaseProject *aProject, THole *aHole,
                         TTabulonConfig &aConfig, QWidget *parent)
{
  // Without a hole this version does nothing; the overload below is the one that opens the window
  // with no hole to fill.
  if (!aProject || !aHole)
    return false;
  TfrmCPTTests_Project form(aModule, *aProject, aConfig, aHole, parent);
  return form.exec() == QDialog::Accepted;
}

void ShowProjectCPTTests(TdbModule &aModule, TDatabaseProject *aProject, TTabulonConfig &aConfig,
                         QWidget *parent)
{
  if (!aProject)
    return;
  TfrmCPTTests_Project form(aModule, *aProject, aConfig, nullptr, parent);
  form.exec();
}
