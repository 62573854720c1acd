/*
 * Runs statistics over a list of test files and shows them as a workbook beside the pages of
 * choices. Calculate copies the checked header fields into the configuration, the class and files
 * into the statistic object, runs it and redraws the workbook; Refresh recomputes only the vane
 * part from the channel list and the check box. List items carry their number or ID in
 * Qt::UserRole, and the handlers read that back instead of the visible text. Pages and sheets are
 * paired by index, so the order in which the tabs are added matters.
 */
#include "CPTStatisticDialog.h"

#include "CPTStatistics.h"
#include "CPT_CFG.h"
#include "Classification.h"
#include "DialogFileChooser.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "TestHeader.h"
#include "UserInteraction.h"
#include "ValueDialogs.h"
#include "WorkbookView.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QListWidget *list(QWidget *parent, const char *name)
{
  auto *l = new QListWidget(parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

} // namespace

TfrmCPTStatistic::TfrmCPTStatistic(TCPT_CFG &cfg, const TListaKlasyfikacji &classes, QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_classList(classes),
      m_statistic(std::make_unique<dataops::TCPTStatistic>(cfg, classes))
{
  setObjectName(QStringLiteral("frmCPTStatistic"));
  setWindowTitle(QStringLiteral("CPT statistic"));
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  layout->addLayout(left, 1);

  // The file list and its buttons.
  left->addWidget(new QLabel(QStringLiteral("Files"), this));
  m_files = list(this, "lbFiles");
  m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
  left->addWidget(m_files);
  auto *fileButtons = new QHBoxLayout;
  left->addLayout(fileButtons);
  // Returns the button so that creating, connecting and placing it fit in one expression. The
  // inner lambda copies the member pointer, because it outlives this constructor's locals.
  const auto connectButton = [this](QPushButton *b, void (TfrmCPTStatistic::*slot)()) {
    connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
    return b;
  };
  fileButtons->addWidget(connectButton(button(this, "btnAddFiles", QStringLiteral("Add files")),
                                       &TfrmCPTStatistic::btnAddFilesClick));
  fileButtons->addWidget(
      connectButton(button(this, "btnRemoveFiles", QStringLiteral("Remove selected files")),
                    &TfrmCPTStatistic::btnRemoveFilesClick));
  fileButtons->addWidget(connectButton(button(this, "btnClearFiles", QStringLiteral("Clear file list")),
                                       &TfrmCPTStatistic::btnClearFilesClick));

  // The pages of choices, one per sheet.
  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("PageControl1"));
  left->addWidget(m_pages, 1);
  m_classes = list(m_pages, "lbClassification");
  // The class the statistic object already holds is preselected; when the list has no such number,
  // the first row is taken, so a filled list starts with a selection.
  for (int i = 0; i < classes.Count(); ++i) {
    const TClassification *c = classes.Get(i);
    auto *item = new QListWidgetItem(c->ClassificationName(), m_classes);
    item->setData(Qt::UserRole, c->Number());
    if (c->Number() == m_statistic->ClassificationNumber)
      m_classes->setCurrentItem(item);
  }
  if (!m_classes->currentItem() && m_classes->count() > 0)
    m_classes->setCurrentRow(0);
  m_pages->addTab(m_classes, QStringLiteral("Classifications"));
  m_header = list(m_pages, "lbHeaderElements");
  fillHeaderElements();
  m_pages->addTab(m_header, QStringLiteral("Header"));

  auto *vanePage = new QWidget(m_pages);
  auto *vane = new QVBoxLayout(vanePage);
  m_vaneChannels = list(vanePage, "lbVaneMeanChannels");
  vane->addWidget(new QLabel(QStringLiteral("Mean CPT values for Vane height range"), vanePage));
  vane->addWidget(m_vaneChannels);
  auto *vaneButtons = new QHBoxLayout;
  vane->addLayout(vaneButtons);
  vaneButtons->addWidget(connectButton(button(vanePage, "btnAddChannel", QStringLiteral("Add channel")),
                                       &TfrmCPTStatistic::btnAddChannelClick));
  vaneButtons->addWidget(connectButton(button(vanePage, "btnRemoveChannel", QStringLiteral("Remove channel")),
                                       &TfrmCPTStatistic::btnRemoveChannelClick));
  m_hide = new QCheckBox(QStringLiteral("Hide CPT test without Vane test"), vanePage);
  m_hide->setObjectName(QStringLiteral("cbHideCPTWithoutVane"));
  m_hide->setChecked(cfg.StatisticSettings.HideCPTWithoutVane);
  // m_refresh is created a few lines further down. That works because the lambda reads the member
  // through this when clicked, not when connected. The clicked signal ignores setChecked, so
  // loading the stored state does not enable Refresh.
  connect(m_hide, &QCheckBox::clicked, this, [this] { m_refresh->setEnabled(true); });
  vane->addWidget(m_hide);
  m_refresh = connectButton(button(vanePage, "btnRefreshVane", QStringLiteral("Refresh")),
                            &TfrmCPTStatistic::btnRefreshVaneClick);
  m_refresh->setEnabled(false);
  vane->addWidget(m_refresh);
  m_pages->addTab(vanePage, QStringLiteral("Vane"));
  // The starting channels are the configured favourites. They go in through addVaneChannel
  // directly, so Refresh stays disabled until the user changes something.
  for (int number : cfg.StatisticSettings.VaneMeanChannelsFavoriteList.Items())
    addVaneChannel(number);

  auto *actions = new QHBoxLayout;
  left->addLayout(actions);
  actions->addWidget(
      connectButton(button(this, "btnDoIt", QStringLiteral("Calculate")), &TfrmCPTStatistic::btnDoItClick));
  actions->addWidget(connectButton(button(this, "btnSave", QStringLiteral("Export results to excel")),
                                   &TfrmCPTStatistic::btnSaveClick));
  auto *close = button(this, "btnClose", QStringLiteral("Close"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  actions->addWidget(close);

  // The workbook, its sheets in step with the pages.
  m_book = new TWorkbookView(this);
  m_book->setObjectName(QStringLiteral("grStatistics"));
  m_book->SetEditable(false);
  layout->addWidget(m_book, 2);
  showWorkbook();
  // The two connections mirror each other. Comparing the current index first ends the exchange
  // after one step, and the range checks cover a workbook whose sheet count differs from the page
  // count. They are made after the first showWorkbook, so filling the book cannot switch the page.
  connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
    if (page >= 0 && page < m_book->count() && m_book->currentIndex() != page)
      m_book->setCurrentIndex(page);
  });
  connect(m_book, &QTabWidget::currentChanged, this, [this](int sheet) {
    if (sheet >= 0 && sheet < m_pages->count() && m_pages->currentIndex() != sheet)
      m_pages->setCurrentIndex(sheet);
  });
  resize(1100, 650);
}

// Defined here, where TCPTStatistic is a complete type, as deleting it through std::unique_ptr
// requires.
TfrmCPTStatistic::~TfrmCPTStatistic() = default;

void TfrmCPTStatistic::fillHeaderElements()
{
  // A temporary header serves only as the catalogue of fields. Its language texts must be applied
  // before the loop, which takes the captions from DisplayName.
  TCPTHeader header(GlobalFavoriteHeaderFields);
  ApplyLanguageTexts(&header, GlobalLanguage);
  const std::vector<int> &selected = m_cfg.StatisticSettings.SelectedHeaderItems.Items();
  for (int g = 0; g < header.Count(); ++g) {
    const THeaderFields *group = header.Get(g);
    for (int f = 0; f < group->Count(); ++f) {
      const THeaderField *field = group->Get(f);
      auto *item = new QListWidgetItem(field->DisplayName(), m_header);
      item->setData(Qt::UserRole, field->ID);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // The configuration stores field IDs, so a stored ID that no longer matches a field simply
      // has no row. It then drops out of the stored selection at the next Calculate.
      const bool checked = std::find(selected.begin(), selected.end(), field->ID) != selected.end();
      item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
  }
}

void TfrmCPTStatistic::addVaneChannel(int number)
{
  // Numbers that are unknown or not defined in the configuration are skipped without a message.
  // Duplicates are not checked here; btnAddChannelClick keeps them out by excluding the listed
  // channels from the choice.
  const TCPTChannelSettings *channel = m_cfg.ChannelsSettings.GetByNumber(number);
  if (!channel || !channel->Defined)
    return;
  auto *item = new QListWidgetItem(channel->GetDisplayString(cdShortcut, udShort, true), m_vaneChannels);
  item->setData(Qt::UserRole, number);
}

void TfrmCPTStatistic::showWorkbook()
{
  // Read before the workbook is swapped, because that may move the current sheet and, through the
  // connection in the constructor, the page as well. Afterwards the sheet matching the remembered
  // page is selected again, if there is one.
  const int page = m_pages->currentIndex();
  m_book->SetWorkbook(m_statistic->Workbook());
  if (page >= 0 && page < m_book->count())
    m_book->setCurrentIndex(page);
}

void TfrmCPTStatistic::btnAddFilesClick()
{
  TDialogFileRequest request;
  request.DialogName = QStringLiteral("dlgSelect");
  request.Caption = QStringLiteral("Add files");
  request.Filter = QStringLiteral("Pentara files (*.xcpd *.cpd)");
  const QStringList chosen = ChooseDialogFiles(request, this);
  for (const QString &path : chosen) {
    // Paths are compared without regard to case, so "C:/a.cpd" and "c:/A.CPD" count as one file.
    // Each accepted path joins the list at once, which also catches repeats within the same
    // choice.
    bool listed = false;
    for (int i = 0; i < m_files->count() && !listed; ++i)
      listed = m_files->item(i)->text().compare(path, Qt::CaseInsensitive) == 0;
    if (!listed)
      m_files->addItem(path);
  }
}

void TfrmCPTStatistic::btnRemoveFilesClick()
{
  // Runs from the end because taking a row shifts the ones after it. takeItem hands over
  // ownership, hence the delete.
  for (int i = m_files->count() - 1; i >= 0; --i)
    if (m_files->item(i)->isSelected())
      delete m_files->takeItem(i);
}

void TfrmCPTStatistic::btnClearFilesClick()
{
  m_files->clear();
}

void TfrmCPTStatistic::btnAddChannelClick()
{
  // The channels already listed are left out of the choice.
  std::vector<int> excluded;
  for (int i = 0; i < m_vaneChannels->count(); ++i)
    excluded.push_back(m_vaneChannels->item(i)->data(Qt::UserRole).toInt());
  int number = 0;
  if (!SelectChannel(number, excluded, this) || number <= 0)
    return;
  addVaneChannel(number);
  m_refresh->setEnabled(true);
}

void TfrmCPTStatistic::btnRemoveChannelClick()
{
  QListWidgetItem *item = m_vaneChannels->currentItem();
  if (!item)
    return;
  // No is the default answer, so confirming by reflex keeps the channel.
  if (ui::ask(QStringLiteral("Remove selected channel from list?"), ui::Yes | ui::No,
              ui::MessageKind::Confirmation, ui::No) != ui::Yes)
    return;
  // Deleting a QListWidgetItem also removes it from its list. The workbook keeps the old vane
  // results until Refresh is pressed.
  delete item;
  m_refresh->setEnabled(true);
}

void TfrmCPTStatistic::btnDoItClick()
{
  // IDs are collected in list order and replace the stored selection completely, so clearing all
  // the boxes stores an empty one.
  std::vector<int> checked;
  for (int i = 0; i < m_header->count(); ++i)
    if (m_header->item(i)->checkState() == Qt::Checked)
      checked.push_back(m_header->item(i)->data(Qt::UserRole).toInt());
  m_cfg.StatisticSettings.SelectedHeaderItems.SetItems(checked);
  // Without a current row the previous classification number stays in force.
  if (const QListWidgetItem *c = m_classes->currentItem())
    m_statistic->ClassificationNumber = c->data(Qt::UserRole).toInt();
  // Files is rebuilt from the list on each run, so files removed since the last calculation drop
  // out.
  m_statistic->Files.clear();
  for (int i = 0; i < m_files->count(); ++i)
    m_statistic->Files << m_files->item(i)->text();
  m_statistic->Calculate();
  showWorkbook();
}

void TfrmCPTStatistic::btnRefreshVaneClick()
{
  std::vector<int> channels;
  for (int i = 0; i < m_vaneChannels->count(); ++i)
    channels.push_back(m_vaneChannels->item(i)->data(Qt::UserRole).toInt());
  // Takes the channels as listed now, including additions not yet shown. Disabling the button
  // afterwards marks the sheet as up to date until the next change.
  m_statistic->RefreshVane(channels, m_hide->isChecked());
  showWorkbook();
  m_refresh->setEnabled(false);
}

void TfrmCPTStatistic::btnSaveClick()
{
  TDialogFileRequest request;
  request.DialogName = QStringLiteral("dlgSave");
  request.Caption = QStringLiteral("Export results to excel");
  request.Filter = QStringLiteral("Excel files (*.xls)");
  request.Save = true;
  request.ConfirmOverwrite = false; // the export asks itself
  QString name = ChooseDialogFile(request, this);
  if (name.isEmpty())
    return;
  // A bare name such as "results" becomes "results.xls"; a name that already has a suffix is kept.
  if (QFileInfo(name).suffix().isEmpty())
    name += QStringLiteral(".xls");
  QString error;
  // A false result with an empty error text ends quietly, without a message box.
  if (!m_statistic->Export(name, &error) && !error.isEmpty())
    ui::showError(error);
}

void ShowCPTStatistic(QWidget *parent)
{
  // The form keeps references to both globals, so it opens only when they exist, and they must
  // outlive the modal run.
  if (!GlobalCFG || !ListaKlasyfikacji)
    return;
  TfrmCPTStatistic form(*GlobalCFG, *ListaKlasyfikacji, parent);
  form.exec();
}
