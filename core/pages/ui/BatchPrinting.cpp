/*
 * Runs a batch of print jobs from a dialog: the user moves test files and templates into two
 * lists, and each chosen file is loaded in turn into the one test that m_context points to.
 * OKBtnClick() obtains a printer and passes it to PrintFileList(); that loads a file,
 * printLoadedFile() applies the templates and PrintCurrentFile() sends the jobs. The order for a
 * job is load, apply settings, redraw, print. Settings and test are shared with the program
 * through pointers, so a batch changes what the program itself holds. Two free functions turn page
 * producers into printer jobs.
 */
#include "BatchPrinting.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GraphTemplates.h"
#include "HeaderPrint.h"
#include "PageLayout.h"
#include "SharedTypes.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Item data slot for a template's file name beside its visible description: fillTemplateList()
// writes it, printLoadedFile() reads it.
constexpr int kTemplateFileRole = Qt::UserRole;

// The closest folder above path that exists; empty when none does.
QString nearestExistingFolder(QString path)
{
  // The path of a root is the root itself, so the loop ends when a step up changes nothing. For
  // "/data/old/logs" with only "/data" present it tests "/data/old", then returns "/data"; the
  // path passed in is not tested itself.
  for (QString up = QFileInfo(path).path(); up != path; up = QFileInfo(path).path()) {
    path = up;
    if (QFileInfo(path).isDir())
      return path;
  }
  return {};
}

QString withSeparator(const QString &directory)
{
  return directory.endsWith(u'/') ? directory : directory + u'/';
}

// The available lists sort as the systems the files come from do: letter case aside.
class TNameItem : public QListWidgetItem
{
public:
  explicit TNameItem(const QString &text) : QListWidgetItem(text) {}
  bool operator<(const QListWidgetItem &other) const override
  {
    const int byName = text().compare(other.text(), Qt::CaseInsensitive);
    // Names that differ only in case, such as "a1" and "A1", fall back to an exact comparison, so
    // different names never count as equal and their order is fixed.
    return byName != 0 ? byName < 0 : text() < other.text();
  }
};

// Holds back the plain messages of one file's load, so that a file that fails is reported with the
// rest after the batch instead of stopping it; questions still reach the user.
class TLoadMessages : public ui::UserInteraction
{
public:
  // Only a message whose sole button is Ok can be held back, since its answer is known in advance;
  // one that offers a choice needs the user's real answer.
  ui::Button message(ui::MessageKind kind, const QString &text, ui::Buttons buttons) override
  {
    if (buttons != ui::Ok)
      return m_user.message(kind, text, buttons);
    m_held.push_back({kind, text});
    return ui::Ok;
  }
  bool inputText(const QString &caption, const QString &prompt, QString &value) override
  {
    return m_user.inputText(caption, prompt, value);
  }
  int chooseItem(const QString &caption, const QStringList &items, int current) override
  {
    return m_user.chooseItem(caption, items, current);
  }

  // The messages of a file that loaded are shown as they would have been.
  void Show()
  {
    for (const auto &[kind, text] : m_held)
      m_user.message(kind, text, ui::Ok);
  }
  QStringList Texts() const
  {
    QStringList texts;
    for (const auto &held : m_held)
      texts.append(held.second);
    return texts;
  }

private:
  // Declaration order matters: m_user takes the interaction that is current before m_scope
  // installs this object. With the two swapped, m_user could refer to this object and message()
  // would call itself.
  ui::UserInteraction &m_user = ui::current();
  std::vector<std::pair<ui::MessageKind, QString>> m_held;
  ui::ScopedInteraction m_scope{this};
};

// The messages object lives for one call, so the holding back ends with each file. On success the
// held messages are shown and reasons is left untouched; on failure they go into reasons for the
// caller's summary.
bool loadFile(TDaneSondowania &test, TCPTFileFormat format, const QString &fileName, QString &directory,
              QStringList &reasons)
{
  TLoadMessages messages;
  const bool loaded = LoadTestFile(test, format, fileName, false, directory);
  if (loaded)
    messages.Show();
  else
    reasons = messages.Texts();
  return loaded;
}
} // namespace

// Printing a producer's pages -----------------------------------------------------------------------

int PrintProducedPages(QPrinter &printer, const TPreviewDevice &device, const TPageProducer &producer,
                       const QString &documentName)
{
  if (!documentName.isEmpty())
    printer.setDocName(documentName);
  printer.setFullPage(true);
  QPainter painter;
  if (!painter.begin(&printer))
    return 0;
  // Pages are drawn in device units and stretched to the printer's. A printer at 600 and a device
  // at 96 give 6.25; without the conversion to double an integer division could cut that to 6.
  const double factorX = printer.resolution() / double(device.DpiX);
  const double factorY = printer.resolution() / double(device.DpiY);
  int pages = 0;
  bool more = true;
  // The producer draws the page with the given index, from 0, and tells whether another follows,
  // so at least one page is printed. Answers of true, true, false yield 3 pages; MaxPageCount
  // stops a producer that keeps answering true.
  while (more && pages < MaxPageCount) {
    if (pages > 0)
      printer.newPage();
    // scale() multiplies into the current transform, so without save() and restore() the second
    // page would be drawn at the factor squared.
    painter.save();
    painter.scale(factorX, factorY);
    more = producer(painter, pages);
    painter.restore();
    ++pages;
  }
  painter.end();
  return pages;
}

// The device takes the printer's own resolution and paper, so the scale factors in
// PrintProducedPages() are 1 and the header is laid out in printer pixels. Groups and margins must
// be set before the first DrawPage(). Without favourite fields an empty list is used.
int PrintHeaderPages(QPrinter &printer, const TCPT_CFG &cfg, const TDaneSondowania &test)
{
  const int dpi = printer.resolution();
  const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
  const TPreviewDevice device(dpi, dpi, paper.width(), paper.height());
  THeaderPrint print(cfg, test, device);
  const TFavoriteList none;
  print.SplitFavoritiesToGroup(cfg.FavoriteHeaderFields() ? *cfg.FavoriteHeaderFields() : none);
  print.SetMargins();
  return PrintProducedPages(printer, device,
                            [&](QPainter &painter, int index) { return print.DrawPage(painter, index); });
}

// The dialog ----------------------------------------------------------------------------------------

TPrintFilesDlg::TPrintFilesDlg(const TBatchPrintContext &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
  setObjectName(QStringLiteral("TPrintFilesDlg"));
  setWindowTitle(QStringLiteral("Batch printing Dialog"));
  auto *layout = new QVBoxLayout(this);
  m_pages = new QTabWidget(this);
  layout->addWidget(m_pages);

  // Files: the folder, the file kind and the two lists.
  auto *folderPanel = new QWidget(this);
  auto *folderLayout = new QVBoxLayout(folderPanel);
  folderLayout->setContentsMargins(0, 0, 0, 0);
  folderLayout->addWidget(new QLabel(QStringLiteral("Selected directory"), folderPanel));
  m_folderLabel = new QLabel(folderPanel);
  m_folderLabel->setObjectName(QStringLiteral("DirectoryLabel"));
  folderLayout->addWidget(m_folderLabel);
  m_folderList = new QListWidget(folderPanel);
  m_folderList->setObjectName(QStringLiteral("DirectoryListBox1"));
  folderLayout->addWidget(m_folderList);
  m_fileType = new QComboBox(folderPanel);
  m_fileType->setObjectName(QStringLiteral("cbFileType"));
  // The entry order must match TFileKind, because currentIndex() is compared with its values
  // directly. The entries are added before currentIndexChanged is connected; otherwise
  // fillFileList() would run while the file lists are still null.
  m_fileType->addItems({QStringLiteral("Pentara file (*.xCPD)"), QStringLiteral("AGS files (*.AGS)")});
  folderLayout->addWidget(m_fileType);
  m_pages->addTab(createListPage(m_filePair, QStringLiteral("Available files"),
                                 QStringLiteral("Selected files:"), folderPanel, QStringLiteral("File")),
                  QStringLiteral("File list"));
  m_filePair.Source->setObjectName(QStringLiteral("SrcListFile"));
  m_filePair.Destination->setObjectName(QStringLiteral("DstListFile"));

  // Templates.
  auto *templatePage = new QWidget(this);
  auto *templateLayout = new QVBoxLayout(templatePage);
  m_currentTemplate = new QCheckBox(QStringLiteral("Use current template"), templatePage);
  m_currentTemplate->setObjectName(QStringLiteral("cbCurrentTemplate"));
  templateLayout->addWidget(m_currentTemplate);
  m_templateWidgets =
      createListPage(m_templatePair, QStringLiteral("Available templates"),
                     QStringLiteral("Selected templates:"), nullptr, QStringLiteral("Template"));
  templateLayout->addWidget(m_templateWidgets);
  m_templatePair.Source->setObjectName(QStringLiteral("SrcList"));
  m_templatePair.Destination->setObjectName(QStringLiteral("DstList"));
  m_pages->addTab(templatePage, QStringLiteral("Templates"));

  // Copies, header and the buttons.
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Copies:"), this));
  m_pagesCount = new QSpinBox(this);
  m_pagesCount->setObjectName(QStringLiteral("sePagesCount"));
  m_pagesCount->setRange(0, 100);
  m_pagesCount->setValue(1);
  bottom->addWidget(m_pagesCount);
  m_printHeader = new QCheckBox(QStringLiteral("Print extended header"), this);
  m_printHeader->setObjectName(QStringLiteral("cbPrintHeader"));
  bottom->addWidget(m_printHeader);
  bottom->addStretch(1);
  auto *print = new QPushButton(QStringLiteral("Print"), this);
  print->setObjectName(QStringLiteral("OKBtn"));
  print->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  bottom->addWidget(print);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);

  connect(print, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_currentTemplate, &QCheckBox::toggled, this,
          [this](bool ticked) { m_templateWidgets->setVisible(!ticked); });
  connect(m_fileType, &QComboBox::currentIndexChanged, this, [this] { fillFileList(); });
  connect(m_folderList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
    // absoluteFilePath() appends a relative entry to m_directory and leaves an absolute one alone,
    // so subfolders, ".." and the full path offered for a missing folder all work. The result is a
    // separate string, which matters because SetDirectory() clears the list and so deletes item.
    SetDirectory(QDir(m_directory).absoluteFilePath(QDir::fromNativeSeparators(item->text())));
  });

  // The folder of the last batch, else the demonstration files beside the program.
  QString start = m_context.FileListDirectory ? *m_context.FileListDirectory : QString();
  if (start.isEmpty() || !QFileInfo(start).isDir())
    start = withSeparator(m_context.ProgramDirectory) + QStringLiteral("Demodata/");
  SetDirectory(start);
  fillTemplateList();
}

// Stores the new lists and buttons in pair and puts the optional extra widget to their left.
// prefix does two jobs: it makes the button names distinct, as in "IncludeFileBtn", and the exact
// text "Template" ties the buttons to the template lists instead of the file lists.
QWidget *TPrintFilesDlg::createListPage(TListPair &pair, const QString &sourceCaption,
                                        const QString &destinationCaption, QWidget *extra,
                                        const QString &prefix)
{
  auto *page = new QWidget(this);
  auto *layout = new QHBoxLayout(page);
  if (extra)
    layout->addWidget(extra);
  const auto listColumn = [&](const QString &caption, QListWidget *&list) {
    auto *column = new QVBoxLayout;
    column->addWidget(new QLabel(caption, page));
    list = new QListWidget(page);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    column->addWidget(list);
    layout->addLayout(column);
  };
  listColumn(sourceCaption, pair.Source);
  // Only the source list sorts. The destination keeps the order of arrival, which is the order in
  // which files and templates are printed.
  pair.Source->setSortingEnabled(true);
  auto *buttons = new QVBoxLayout;
  buttons->addStretch(1);
  const char *captions[4] = {">", ">>", "<", "<<"};
  const char *names[4] = {"Include", "IncludeAll", "Exclude", "ExcludeAll"};
  for (int i = 0; i < 4; ++i) {
    pair.Buttons[i] = new QPushButton(QString::fromLatin1(captions[i]), page);
    pair.Buttons[i]->setObjectName(QString::fromLatin1(names[i]) + prefix + QStringLiteral("Btn"));
    buttons->addWidget(pair.Buttons[i]);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);
  listColumn(destinationCaption, pair.Destination);

  const bool templates = prefix == QStringLiteral("Template");
  connect(pair.Buttons[0], &QPushButton::clicked, this, [this, templates] { MoveSelected(templates, true); });
  connect(pair.Buttons[1], &QPushButton::clicked, this, [this, templates] { MoveAll(templates, true); });
  connect(pair.Buttons[2], &QPushButton::clicked, this,
          [this, templates] { MoveSelected(templates, false); });
  connect(pair.Buttons[3], &QPushButton::clicked, this, [this, templates] { MoveAll(templates, false); });
  return page;
}

// absolutePath() resolves "..", so "/data/logs/.." is stored as "/data/". A missing folder is
// stored as well; its file list is empty and the folder list offers the nearest existing folder
// above it, if there is one.
void TPrintFilesDlg::SetDirectory(const QString &directory)
{
  const QDir dir(directory);
  m_directory = withSeparator(dir.absolutePath());
  m_folderLabel->setText(QDir::toNativeSeparators(m_directory));
  m_folderList->clear();
  if (dir.exists()) {
    if (!dir.isRoot())
      m_folderList->addItem(QStringLiteral(".."));
    m_folderList->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name));
  } else if (const QString parent = nearestExistingFolder(dir.absolutePath()); !parent.isEmpty()) {
    // A folder that is gone (a moved data folder, a fresh installation) would leave no way out.
    m_folderList->addItem(QDir::toNativeSeparators(parent));
  }
  fillFileList();
}

QString TPrintFilesDlg::Directory() const
{
  return m_directory;
}

// Runs when the folder or the file kind changes. The destination list is emptied too, because its
// entries are bare names that PrintFileList() joins to m_directory and loads as the current kind;
// entries kept from before would lead to the wrong file.
void TPrintFilesDlg::fillFileList()
{
  if (m_context.FileListDirectory)
    *m_context.FileListDirectory = m_directory;
  m_filePair.Source->clear();
  m_filePair.Destination->clear();
  // Both kinds list what the kind's caption names; name matching ignores case, as on the
  // systems the files come from.
  const QString pattern =
      m_fileType->currentIndex() == fkAgs ? QStringLiteral("*.ags") : QStringLiteral("*.xcpd");
  const QDir dir(m_directory);
  for (const QString &name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
    m_filePair.Source->addItem(new TNameItem(name));
  updateButtons(m_filePair);
}

void TPrintFilesDlg::fillTemplateList()
{
  m_templatePair.Source->clear();
  m_templatePair.Destination->clear();
  if (m_context.Cfg) {
    std::vector<std::pair<QString, TPentaraTemplate *>> templates;
    m_context.Cfg->TemplateList.FillList(&templates, 1);
    for (const auto &[description, entry] : templates) {
      auto *item = new TNameItem(description);
      item->setData(kTemplateFileRole, entry->FileName);
      m_templatePair.Source->addItem(item);
    }
  }
  updateButtons(m_templatePair);
}

// The indices follow createListPage(): 0 and 1 take from the source list, 2 and 3 from the
// destination. Entries need only exist, not be selected, for a button to be enabled.
void TPrintFilesDlg::updateButtons(const TListPair &pair)
{
  const bool available = pair.Source->count() > 0;
  const bool selected = pair.Destination->count() > 0;
  pair.Buttons[0]->setEnabled(available);
  pair.Buttons[1]->setEnabled(available);
  pair.Buttons[2]->setEnabled(selected);
  pair.Buttons[3]->setEnabled(selected);
}

// takeItem() gives up ownership and addItem() hands it to the other list, so the item moves whole,
// with its stored file name. Going backwards keeps the rows still to be visited valid after a
// removal. An entry returned to the source list is sorted back in.
void TPrintFilesDlg::MoveSelected(bool templates, bool toSelected)
{
  const TListPair &pair = templates ? m_templatePair : m_filePair;
  QListWidget *source = toSelected ? pair.Source : pair.Destination;
  QListWidget *destination = toSelected ? pair.Destination : pair.Source;
  int firstSelected = -1;
  // From the last selected entry to the first: entries moved together arrive in reverse order.
  for (int row = source->count() - 1; row >= 0; --row) {
    if (!source->item(row)->isSelected())
      continue;
    // Ends as the smallest selected row. Once rows 2 and 4 are taken, row 2 holds the entry that
    // followed it, and afterMove() selects that one, so repeated clicks walk down the list. With
    // nothing selected it stays -1 and is raised to 0.
    firstSelected = row;
    QListWidgetItem *item = source->takeItem(row);
    item->setSelected(false);
    destination->addItem(item);
  }
  afterMove(source, pair, std::max(firstSelected, 0));
}

void TPrintFilesDlg::MoveAll(bool templates, bool toSelected)
{
  const TListPair &pair = templates ? m_templatePair : m_filePair;
  QListWidget *source = toSelected ? pair.Source : pair.Destination;
  QListWidget *destination = toSelected ? pair.Destination : pair.Source;
  while (source->count() > 0) {
    QListWidgetItem *item = source->takeItem(0);
    item->setSelected(false);
    destination->addItem(item);
  }
  afterMove(source, pair, 0);
}

// Selects one entry in the list that lost some, and refreshes the buttons. selectIndex can lie
// past the end: when rows 3 and 4 of 5 have moved, index 3 becomes row 2. An empty list gets no
// selection.
void TPrintFilesDlg::afterMove(QListWidget *source, const TListPair &pair, int selectIndex)
{
  source->setFocus();
  source->clearSelection();
  if (source->count() > 0) {
    const int row = std::min(selectIndex, source->count() - 1);
    source->setCurrentRow(row);
    source->item(row)->setSelected(true);
  }
  updateButtons(pair);
}

// A missing template keeps the dialog open, while a cancelled print dialog closes it. The file
// list is not checked here; an empty one runs 0 jobs.
void TPrintFilesDlg::OKBtnClick()
{
  if (m_templatePair.Destination->count() == 0 && !m_currentTemplate->isChecked()) {
    QApplication::beep();
    ui::showMessage(QStringLiteral("Select template"));
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  const bool chosen = m_context.ExecPrintDialog ? m_context.ExecPrintDialog(printer)
                                                : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
  if (chosen)
    PrintFileList(printer);
  accept();
}

// From "logs.pdf" the first call makes "logs_1.pdf" and the second "logs_2.pdf"; a name without a
// suffix gets "pdf". Each call uses up a number, so it belongs exactly once before each job.
QString TPrintFilesDlg::jobOutputFile()
{
  const QFileInfo output(m_batchOutput);
  ++m_jobNumber;
  const QString suffix = output.suffix().isEmpty() ? QStringLiteral("pdf") : output.suffix();
  return output.dir().filePath(
      QStringLiteral("%1_%2.%3").arg(output.completeBaseName()).arg(m_jobNumber).arg(suffix));
}

// Counts one job per loaded file and usable template: three files with two templates give 6.
// Extended headers run as jobs of their own and take numbers in the output names, but are left out
// of the count. Without settings or a test the result is 0 and nothing is touched.
int TPrintFilesDlg::PrintFileList(QPrinter &printer)
{
  if (!m_context.Cfg || !m_context.Test)
    return 0;
  TCPT_CFG &cfg = *m_context.Cfg;
  m_batchOutput = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
  m_jobNumber = 0;
  // The setting belongs to the program, so it is remembered here and put back after the loop. A
  // return added in between would leave it switched off.
  const bool autocalibration = cfg.Autocalibration;
  cfg.Autocalibration = false;
  const bool ownFiles = m_fileType->currentIndex() == fkOwnFile;
  int jobs = 0;
  QStringList failed;
  bool lastFailed = false;
  for (int i = 0; i < m_filePair.Destination->count(); ++i) {
    const QString name = m_filePair.Destination->item(i)->text();
    QString directory;
    QStringList reasons;
    lastFailed = !loadFile(*m_context.Test, ownFiles ? ffCPD : ffAgs, m_directory + name, directory, reasons);
    if (m_context.DataDirectory)
      *m_context.DataDirectory = directory;
    if (!lastFailed) {
      jobs += printLoadedFile(printer, ownFiles);
      continue;
    }
    // A file that does not load must not print the pages of whatever the test held before.
    failed.append(name + (reasons.isEmpty() ? QString()
                                            : QStringLiteral("\n  ") + reasons.join(QStringLiteral("\n  "))));
    closeTest();
  }
  cfg.Autocalibration = autocalibration;
  if (!m_batchOutput.isEmpty())
    printer.setOutputFileName(m_batchOutput);
  // PrintCurrentFile() redraws for each job, so a failure in the middle is normally overtaken by
  // the next file. After a failure in last place nothing else would refresh the pages.
  if (lastFailed && m_context.RedrawTestGraphs)
    m_context.RedrawTestGraphs();
  if (!failed.isEmpty())
    ui::showError(QStringLiteral("These files could not be loaded and were not printed:\n") +
                  failed.join(u'\n'));
  return jobs;
}

int TPrintFilesDlg::printLoadedFile(QPrinter &printer, bool ownFile)
{
  TCPT_CFG &cfg = *m_context.Cfg;
  TDaneSondowania &test = *m_context.Test;
  // Loading a template may change both settings used here, so this runs after each template and
  // not once per file.
  const auto selectClassification = [&] {
    if (ownFile && cfg.ShowSoilBar)
      test.SetMethodID(cfg.SelectedClassification);
  };
  if (m_currentTemplate->isChecked()) {
    selectClassification();
    PrintCurrentFile(printer);
    return 1;
  }
  int jobs = 0;
  for (int t = 0; t < m_templatePair.Destination->count(); ++t) {
    // A template that does not load is passed over and not counted, so no job is printed with the
    // settings left by the one before.
    if (!cfgfile::LoadFromTemplate(cfg,
                                   m_templatePair.Destination->item(t)->data(kTemplateFileRole).toString()))
      continue;
    // The paper and the soil bar state come from the settings just loaded and must be passed on
    // before PrintCurrentFile() redraws.
    if (m_context.SetPreviewPaperSize)
      m_context.SetPreviewPaperSize(cfg.PageSettings.PaperID);
    test.SlupekWidoczny = cfg.ShowSoilBar;
    selectClassification();
    PrintCurrentFile(printer);
    ++jobs;
  }
  return jobs;
}

void TPrintFilesDlg::closeTest()
{
  if (m_context.CloseTest) {
    m_context.CloseTest();
    return;
  }
  m_context.Test->ZwolnijKanaly();
  m_context.Test->FileName.clear();
}

// Prints the test as it stands, in one or two jobs. The redraw comes first because PrintFile
// prints the rebuilt pages. When a PDF is written, each job gets its name just before it starts;
// for the first file with the header ticked the names end in _1 and _2.
void TPrintFilesDlg::PrintCurrentFile(QPrinter &printer)
{
  // The platform's printers know no zero copies: such a request prints one.
  if (m_pagesCount->value() >= 1)
    printer.setCopyCount(m_pagesCount->value());
  if (m_context.RedrawTestGraphs)
    m_context.RedrawTestGraphs();
  if (!m_batchOutput.isEmpty())
    printer.setOutputFileName(jobOutputFile());
  if (m_context.PrintFile)
    m_context.PrintFile(printer);
  if (m_printHeader->isChecked() && m_context.Cfg && m_context.Test) {
    if (!m_batchOutput.isEmpty())
      printer.setOutputFileName(jobOutputFile());
    PrintHeaderPages(printer, *m_context.Cfg, *m_context.Test);
  }
}

void ShowBatchPrinting(const TBatchPrintContext &context, QWidget *parent)
{
  TPrintFilesDlg dialog(context, parent);
  dialog.exec();
}
