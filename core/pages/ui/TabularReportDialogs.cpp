/*
 * Lets the user compose a tabular report of a test, preview it and export it as CSV. TfrmReport
 * edits its own working columns, and its preview button checks them, copies them into the report,
 * builds the rows and opens TfrmPrintPrev on that same report. Small modal dialogs supply the
 * channels to add, the header elements and the summary, and change their target only when
 * accepted. The layout is read from report.cfg when the report dialog opens and written back after
 * a preview closes.
 */
#include "TabularReportDialogs.h"

#include "PageChoosers.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "ImportExportSettings.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <numeric>

const QString ReportColumnEmptyMessage = QStringLiteral("Column description is empty");
const QString ReportIntervalMessage = QStringLiteral("Invalid interval value.");
const QString ReportPageTooNarrowMessage =
    QStringLiteral("Page width is smaller than selected columns widths.");

namespace
{
// Auto-default is switched off because push buttons in a QDialog have it by default, and Enter in
// one of the line edits would then click a button.
QPushButton *Button(QWidget *parent, const QString &caption, const char *name)
{
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

// The one test for the depth unit: it decides the unit label, the conversion of the typed
// interval, and the flag passed to the row builder, the page drawing and the CSV export.
bool IsFeet(const TCPT_CFG &cfg)
{
  return cfg.JednostkaGlebokosci == jStopa;
}

QString ChannelItemText(const TCPTChannelList *channels, int channel)
{
  const QString name = channels ? channels->GetDisplayString(channel, cdName, false, udNone) : QString();
  // The name is inserted last, so a percent sign inside it is not taken for a placeholder. Without
  // a channel list, channel 5 reads "[5] " with nothing after it.
  return QStringLiteral("[%1] %2").arg(channel).arg(name);
}

// The column identifiers a report offers for the test, with their texts: depth, the test's channels
// 1 to 500 but the soil class, the soil description.
std::vector<std::pair<int, QString>> ColumnChoices(const TDaneSondowania &test,
                                                   const TCPTChannelList *channels, const QString &depthText)
{
  // Depth has the identifier 0 and comes first. It and the soil description are offered whatever
  // channels the test has. The identifiers travel as item data and end up in TCPTColumn::Channel.
  std::vector<std::pair<int, QString>> choices{{0, depthText}};
  for (int channel = 1; channel <= 500; ++channel)
    if (channel != 30 && test.GetChannel(channel))
      choices.emplace_back(channel, ChannelItemText(channels, channel));
  choices.emplace_back(SoilDescriptionColumn, QStringLiteral("Soil type description"));
  return choices;
}

// The name, size and colour of a font; the style stays.
void TakeFontFace(TFont &target, const TFont &source)
{
  // Used in both directions, from the stored settings to a new column and from a previewed column
  // back to the settings.
  target.Name = source.Name;
  target.Size = source.Size;
  target.Color = source.Color;
}
} // namespace

// Print preview --------------------------------------------------------------------------------------

TfrmPrintPrev::TfrmPrintPrev(TCPTRaportS &report, const TDaneSondowania &test, const TCPT_CFG &cfg,
                             QWidget *parent)
    : TPagesWindow(parent), m_report(report), m_test(test), m_cfg(cfg)
{
  // The report, test and configuration are held by reference and must outlive the window. The
  // report is not const because page setup writes the new paper size and margins into it.
  setObjectName(QStringLiteral("frmPrintPrev"));
  setWindowTitle(QStringLiteral("Print preview"));
  m_title = report.Title.isEmpty() ? QStringLiteral("Report") : report.Title;
  m_save = addToolButton(QStringLiteral("Save to file"), QStringLiteral("btnSave"));
  connect(m_save, &QPushButton::clicked, this, [this] { SaveCsv(); });
  rebuild();
}

TfrmPrintPrev::~TfrmPrintPrev() = default;

// Derives everything that depends on the paper from the report, so it runs at construction and
// again after each accepted page setup. At 300 dpi a 210 mm wide page becomes about 2480 pixels.
void TfrmPrintPrev::rebuild()
{
  m_device = TPreviewDevice(300, 300, TPreviewDevice::MMToPixels(m_report.PageWidth, 300),
                            TPreviewDevice::MMToPixels(m_report.PageHeight, 300));
  m_pages = std::make_unique<TReportPages>(m_report, m_test, m_device, IsFeet(m_cfg));
  if (m_cfg.ShowLogo)
    m_pages->LogoFileName = m_cfg.LogoFileName;
  // The lambda looks up m_pages when it is called, so it draws from whichever page set was built
  // last.
  m_producer = [this](QPainter &painter, int index) { return m_pages->DrawPage(painter, index); };
  // Comes last because it needs the new device, pages, logo and producer in place.
  Regenerate();
}

void TfrmPrintPrev::pageSetup()
{
  // The layout starts as portrait with the report's own width and height, whatever they are. A
  // sheet turned to landscape in the dialog is read back through fullRect as, say, 297 by 210 mm,
  // so the orientation lives on in the two sizes alone.
  QPageLayout layout(
      QPageSize(QSizeF(m_report.PageWidth, m_report.PageHeight), QPageSize::Millimeter),
      QPageLayout::Portrait,
      QMarginsF(m_report.LeftMargin, m_report.TopMargin, m_report.RightMargin, m_report.BottomMargin),
      QPageLayout::Millimeter);
  if (!ExecPageSetup(layout, this))
    return;
  const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
  const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
  m_report.PageWidth = paper.width();
  m_report.PageHeight = paper.height();
  m_report.LeftMargin = margins.left();
  m_report.TopMargin = margins.top();
  m_report.RightMargin = margins.right();
  m_report.BottomMargin = margins.bottom();
  // The device and the pages were made for the old paper size, so both have to be built anew.
  rebuild();
}

// Returns true only when the file was written; a cancelled choice returns false silently, a failed
// write after showing the error.
bool TfrmPrintPrev::SaveCsv()
{
  TPageFileRequest request;
  request.DialogName = QStringLiteral("dlgSave");
  request.Filters = {QStringLiteral("CSV files (*.csv)")};
  request.DefaultSuffix = QStringLiteral("csv");
  const TPageFileChoice choice = ChoosePageFile(request, this);
  if (choice.FileName.isEmpty())
    return false;
  QString fileName = choice.FileName;
  // Only a name without a suffix is completed: "data" becomes "data.csv", while "data.txt" is kept
  // as typed.
  if (QFileInfo(fileName).suffix().isEmpty())
    fileName += QStringLiteral(".csv");
  // The separator falls back to a comma while no CSV settings exist.
  const QChar separator = CSVSettings ? CSVSettings->CSVExportSeparator : QLatin1Char(',');
  QString error;
  if (!SaveReportCsv(fileName, m_report, m_test, IsFeet(m_cfg), separator, &error)) {
    ui::showError(error);
    return false;
  }
  return true;
}

// Blocks until the window is closed. Paper and margin changes made in the preview remain in the
// caller's report.
void ShowReportPreview(TCPTRaportS &report, const TDaneSondowania &test, const TCPT_CFG &cfg, QWidget *parent)
{
  TfrmPrintPrev preview(report, test, cfg, parent);
  preview.exec();
}

// Report ---------------------------------------------------------------------------------------------

TfrmReport::TfrmReport(TDaneSondowania &test, TCPT_CFG &cfg, const QString &configDirectory, QWidget *parent)
    : QDialog(parent), m_test(test), m_cfg(cfg),
      m_configFile(QDir(configDirectory).filePath(QStringLiteral("report.cfg"))),
      m_settings(&cfg.ChannelsSettings), m_report(&test)
{
  // The columns being edited live in m_columns, and row i of m_list stands for m_columns[i], so
  // every insertion, removal or move must touch both. The caption, channel and width fields hold
  // the selected column's pending values until storeSelected writes them back. m_report.Columns
  // receives copies only when a preview is made.
  setObjectName(QStringLiteral("frmReport"));
  setWindowTitle(QStringLiteral("Report"));
  auto *layout = new QHBoxLayout(this);

  // The column list and its buttons.
  auto *columns = new QGroupBox(QStringLiteral("Columns"), this);
  auto *columnsLayout = new QVBoxLayout(columns);
  m_list = new QListWidget(columns);
  m_list->setObjectName(QStringLiteral("tvColumns"));
  columnsLayout->addWidget(m_list);
  auto *listButtons = new QGridLayout;
  QPushButton *add = Button(columns, QStringLiteral("Add column"), "btnAdd");
  QPushButton *del = Button(columns, QStringLiteral("Remove column"), "btnDel");
  QPushButton *up = Button(columns, QStringLiteral("Up"), "btnUp");
  QPushButton *down = Button(columns, QStringLiteral("Down"), "btnDown");
  listButtons->addWidget(add, 0, 0);
  listButtons->addWidget(del, 0, 1);
  listButtons->addWidget(up, 1, 0);
  listButtons->addWidget(down, 1, 1);
  columnsLayout->addLayout(listButtons);
  auto *columnForm = new QFormLayout;
  m_channels = new QComboBox(columns);
  m_channels->setObjectName(QStringLiteral("cbChannels"));
  // The channel identifier goes in as item data; storeSelected and showSelected work with that and
  // not with the text.
  for (const auto &[id, text] : ColumnChoices(test, &cfg.ChannelsSettings, QStringLiteral("Depth")))
    m_channels->addItem(text, id);
  m_caption = new QLineEdit(columns);
  m_caption->setObjectName(QStringLiteral("edCaption"));
  m_size = new QDoubleSpinBox(columns);
  m_size->setObjectName(QStringLiteral("edSize"));
  // The C locale fixes the decimal point. Since a shown column is stored back from this box, its
  // width is then held to 1 to 1000 mm and rounded to one decimal.
  m_size->setLocale(QLocale::c());
  m_size->setRange(1, 1000);
  m_size->setDecimals(1);
  columnForm->addRow(QStringLiteral("Channel:"), m_channels);
  columnForm->addRow(QStringLiteral("Caption:"), m_caption);
  columnForm->addRow(QStringLiteral("Width [mm]:"), m_size);
  columnsLayout->addLayout(columnForm);
  auto *fontButtons = new QGridLayout;
  QPushButton *dataFont = Button(columns, QStringLiteral("Data font"), "btnDataFont");
  QPushButton *headerFont = Button(columns, QStringLiteral("Header font"), "btnHeaderFont");
  QPushButton *resetData = Button(columns, QStringLiteral("Reset data font"), "btnResetDataFont");
  QPushButton *resetHeader = Button(columns, QStringLiteral("Reset header font"), "btnResetHeaderFont");
  fontButtons->addWidget(dataFont, 0, 0);
  fontButtons->addWidget(headerFont, 0, 1);
  fontButtons->addWidget(resetData, 1, 0);
  fontButtons->addWidget(resetHeader, 1, 1);
  columnsLayout->addLayout(fontButtons);
  layout->addWidget(columns);

  // The general settings.
  auto *general = new QGroupBox(QStringLiteral("General"), this);
  auto *generalLayout = new QVBoxLayout(general);
  auto *titleRow = new QHBoxLayout;
  m_title = new QLineEdit(general);
  m_title->setObjectName(QStringLiteral("edTitle"));
  titleRow->addWidget(new QLabel(QStringLiteral("Title:"), general));
  titleRow->addWidget(m_title);
  QPushButton *titleFont = Button(general, QStringLiteral("Font"), "btnTitleFont");
  titleRow->addWidget(titleFont);
  generalLayout->addLayout(titleRow);
  auto *types = new QGroupBox(QStringLiteral("Data"), general);
  auto *typesLayout = new QVBoxLayout(types);
  // The position in these arrays is the data type itself: dataType returns it, and it is stored as
  // ReportStyle and ReportDataType. Reordering the buttons would change the meaning of both.
  const char *typeNames[3] = {"rbAllData", "rbMeanInInterval", "rbPointInInterval"};
  const QString typeTexts[3] = {QStringLiteral("use all data"), QStringLiteral("mean in interval"),
                                QStringLiteral("point in interval")};
  for (int i = 0; i < 3; ++i) {
    m_types[i] = new QRadioButton(typeTexts[i], types);
    m_types[i]->setObjectName(QString::fromLatin1(typeNames[i]));
    typesLayout->addWidget(m_types[i]);
  }
  m_types[0]->setChecked(true);
  auto *intervalRow = new QHBoxLayout;
  m_interval = new QLineEdit(types);
  m_interval->setObjectName(QStringLiteral("edInterval"));
  m_intervalUnit = new QLabel(feet() ? QStringLiteral("[ft]") : QStringLiteral("[m]"), types);
  m_intervalUnit->setObjectName(QStringLiteral("lblIntervalUnit"));
  intervalRow->addWidget(new QLabel(QStringLiteral("Interval:"), types));
  intervalRow->addWidget(m_interval);
  intervalRow->addWidget(m_intervalUnit);
  typesLayout->addLayout(intervalRow);
  generalLayout->addWidget(types);
  QPushButton *headerElements =
      Button(general, QStringLiteral("Select report header elements"), "btnHeaderElements");
  generalLayout->addWidget(headerElements);
  auto *summaryRow = new QHBoxLayout;
  summaryRow->addWidget(new QLabel(QStringLiteral("Summary:"), general));
  QPushButton *summary = Button(general, QStringLiteral("Edit"), "btnSummary");
  QPushButton *summaryFont = Button(general, QStringLiteral("Font"), "btnSummaryFont");
  summaryRow->addWidget(summary);
  summaryRow->addWidget(summaryFont);
  generalLayout->addLayout(summaryRow);
  m_pageNr = new QCheckBox(QStringLiteral("Print page numbers"), general);
  m_pageNr->setObjectName(QStringLiteral("cbPageNr"));
  m_date = new QCheckBox(QStringLiteral("Print report date"), general);
  m_date->setObjectName(QStringLiteral("cbDate"));
  generalLayout->addWidget(m_pageNr);
  generalLayout->addWidget(m_date);
  QPushButton *page = Button(general, QStringLiteral("Page setup"), "btnPage");
  generalLayout->addWidget(page);
  generalLayout->addStretch();
  auto *bottom = new QHBoxLayout;
  // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
  m_preview = Button(general, QStringLiteral("Preview && print"), "btnPreview");
  QPushButton *close = Button(general, QStringLiteral("Close"), "btnClose");
  bottom->addWidget(m_preview);
  bottom->addWidget(close);
  generalLayout->addLayout(bottom);
  layout->addWidget(general);

  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { selectionChanging(row); });
  // Handles a caption typed directly into the list. The text is passed to the caption field, from
  // which storeSelected later takes it; changes to rows other than the selected one are ignored.
  connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    if (m_list->row(item) != m_selected)
      return;
    if (item->text().isEmpty()) {
      ui::showWarning(QStringLiteral("Column description cannot be empty."));
      // Restoring the old text would itself emit itemChanged and enter this handler again, hence
      // the blocker.
      const QSignalBlocker block(m_list);
      item->setText(m_caption->text());
      return;
    }
    m_caption->setText(item->text());
  });
  // The reverse direction, from the caption field to the list. A caption of blanks alone is
  // refused here, and the list keeps its previous text.
  connect(m_caption, &QLineEdit::editingFinished, this, [this] {
    if (m_selected < 0)
      return;
    if (m_caption->text().trimmed().isEmpty()) {
      ui::showWarning(QStringLiteral("Invalid description."));
      m_caption->setFocus();
      return;
    }
    // Keeps itemChanged from sending the same text back to the caption field.
    const QSignalBlocker block(m_list);
    m_list->item(m_selected)->setText(m_caption->text());
  });
  // The activated signal comes only from a choice by the user, so showSelected can set the combo
  // box without replacing the column's caption by the channel's default one.
  connect(m_channels, &QComboBox::activated, this, [this](int index) {
    if (m_selected < 0 || index < 0)
      return;
    // Picking another channel also brings that channel's stored description. The column itself
    // takes the new channel and caption only at the next storeSelected.
    const QString description = m_settings.AppendColumn(m_channels->itemData(index).toInt())->Description;
    const QSignalBlocker block(m_list);
    m_list->item(m_selected)->setText(description);
    m_caption->setText(description);
  });
  connect(add, &QPushButton::clicked, this, [this] {
    // A cancelled dialog returns an empty list, so the loop then adds nothing.
    for (int channel : SelectReportChannels(m_test, &m_cfg.ChannelsSettings, feet(), this))
      AddColumn(channel);
  });
  connect(del, &QPushButton::clicked, this, [this] { RemoveSelectedColumn(); });
  connect(up, &QPushButton::clicked, this, [this] { MoveSelected(true); });
  connect(down, &QPushButton::clicked, this, [this] { MoveSelected(false); });
  connect(dataFont, &QPushButton::clicked, this, [this] {
    // Fonts are edited directly in the column and do not wait for storeSelected.
    if (m_selected >= 0)
      ChooseFont(m_columns[std::size_t(m_selected)]->Font, this);
  });
  connect(headerFont, &QPushButton::clicked, this, [this] {
    if (m_selected >= 0)
      ChooseFont(m_columns[std::size_t(m_selected)]->HeaderFont, this);
  });
  connect(resetData, &QPushButton::clicked, this, [this] {
    // Despite the selection in the list, this sets one font for all columns, starting from Arial 8
    // and only if the font choice is confirmed.
    TFont font{QStringLiteral("Arial"), 8, 0};
    if (ChooseFont(font, this))
      for (auto &column : m_columns)
        column->Font = font;
  });
  connect(resetHeader, &QPushButton::clicked, this, [this] {
    // The same for the headers, starting from the larger size of 10.
    TFont font{QStringLiteral("Arial"), 10, 0};
    if (ChooseFont(font, this))
      for (auto &column : m_columns)
        column->HeaderFont = font;
  });
  connect(titleFont, &QPushButton::clicked, this, [this] { ChooseFont(m_report.TitleFont, this); });
  connect(summaryFont, &QPushButton::clicked, this, [this] { ChooseFont(m_report.SummaryFont, this); });
  connect(headerElements, &QPushButton::clicked, this, [this] { EditReportHeaderElements(m_report, this); });
  connect(summary, &QPushButton::clicked, this, [this] { EditReportSummary(m_report.Summary, this); });
  connect(page, &QPushButton::clicked, this, [this] {
    // Turned paper is again kept as swapped width and height. Nothing is redrawn here: the new
    // values take effect at the next preview, first in the check of the column widths.
    QPageLayout layout(
        QPageSize(QSizeF(m_report.PageWidth, m_report.PageHeight), QPageSize::Millimeter),
        QPageLayout::Portrait,
        QMarginsF(m_report.LeftMargin, m_report.TopMargin, m_report.RightMargin, m_report.BottomMargin),
        QPageLayout::Millimeter);
    if (!ExecPageSetup(layout, this))
      return;
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    m_report.PageWidth = paper.width();
    m_report.PageHeight = paper.height();
    m_report.LeftMargin = margins.left();
    m_report.TopMargin = margins.top();
    m_report.RightMargin = margins.right();
    m_report.BottomMargin = margins.bottom();
  });
  connect(m_preview, &QPushButton::clicked, this, [this] { btnPreviewClick(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  // Has to follow the creation of the widgets, since restoring the saved columns fills m_list.
  readSettings();
}

TfrmReport::~TfrmReport() = default;

bool TfrmReport::feet() const
{
  return IsFeet(m_cfg);
}

// Gives the index of the checked button, or 0, all data, if none is checked.
int TfrmReport::dataType() const
{
  for (int i = 0; i < 3; ++i)
    if (m_types[i]->isChecked())
      return i;
  return 0;
}

// Restores the layout of the last preview as far as this test can supply it. Saved columns that
// are not selected or not available are passed over without a message.
void TfrmReport::readSettings()
{
  m_settings.LoadFromXML(m_configFile);
  for (int i = 0; i < m_settings.Count(); ++i) {
    const TReportColumnSettings *column = m_settings.Get(i);
    if (!column->Selected)
      continue;
    const int channel = column->ChannelNumber;
    // Depth is accepted for every test, the soil description only with a positive method number,
    // and any other channel only if the test has it. A layout saved with channel 12 therefore
    // opens without that column on a test lacking channel 12.
    const bool available = channel == SoilDescriptionColumn
                               ? m_test.MethodID() > 0
                               : channel == 0 || m_test.GetChannel(channel) != nullptr;
    if (available)
      AddColumn(channel);
  }
  for (int i = 0; i < m_report.Header.Count(); ++i) {
    THeaderElement *element = m_report.Header.Get(i);
    const auto &ids = m_settings.SelectedHeaderElements;
    // Assigned for every element, so one that is not among the saved identifiers is switched off
    // even if it was selected before.
    element->Selected = std::find(ids.begin(), ids.end(), element->HeaderID) != ids.end();
  }
}

// Appends to m_columns and m_list together, which keeps their indexes equal. The caption, width
// and fonts come from the channel's stored settings. A channel already in the report is not
// refused here, so it can appear twice.
void TfrmReport::AddColumn(int channel)
{
  const TReportColumnSettings *settings = m_settings.AppendColumn(channel);
  auto column = std::make_unique<TCPTColumn>();
  column->Channel = channel;
  column->Caption = settings->Description;
  column->Size = settings->Width;
  TakeFontFace(column->Font, settings->DataFont);
  TakeFontFace(column->HeaderFont, settings->HeaderFont);
  m_columns.push_back(std::move(column));
  // Changing the flags of an item already in the list emits itemChanged, which must not be taken
  // for an edit by the user.
  const QSignalBlocker block(m_list);
  // Passing the list as parent appends the item and gives the list its ownership.
  auto *item = new QListWidgetItem(settings->Description, m_list);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
}

// Writes the pending field values into the column at m_selected. It returns false only for an
// empty caption, after warning and moving the focus there, and the caller must then stop. With
// nothing selected there is nothing to store, and it returns true.
bool TfrmReport::storeSelected()
{
  if (m_selected < 0 || m_selected >= ColumnCount())
    return true;
  if (m_caption->text().isEmpty()) {
    ui::showWarning(ReportColumnEmptyMessage);
    m_caption->setFocus();
    return false;
  }
  TCPTColumn &column = *m_columns[std::size_t(m_selected)];
  column.Caption = m_caption->text();
  // No current entry means that the column's channel is not among those offered; the column then
  // keeps the channel it has.
  if (m_channels->currentIndex() >= 0)
    column.Channel = m_channels->currentData().toInt();
  column.Size = m_size->value();
  return true;
}

// The counterpart of storeSelected: it fills the fields from the column at m_selected. Without a
// selection the caption and channel are cleared and the width keeps its last value.
void TfrmReport::showSelected()
{
  if (m_selected < 0 || m_selected >= ColumnCount()) {
    m_caption->clear();
    m_channels->setCurrentIndex(-1);
    return;
  }
  const TCPTColumn &column = *m_columns[std::size_t(m_selected)];
  m_caption->setText(column.Caption);
  // An identifier that is not found gives index -1, which empties the combo box.
  m_channels->setCurrentIndex(m_channels->findData(column.Channel));
  m_size->setValue(column.Size);
}

// Leaving a column stores its fields first, while m_selected still names the old row; storing
// later would write them into the newly selected column.
void TfrmReport::selectionChanging(int row)
{
  if (row == m_selected)
    return;
  if (!storeSelected()) {
    // The list has already moved to the new row. It is put back without signals, so m_selected and
    // the visible selection agree again and the user can complete the caption.
    const QSignalBlocker block(m_list);
    m_list->setCurrentRow(m_selected);
    return;
  }
  m_selected = row;
  showSelected();
}

void TfrmReport::RemoveSelectedColumn()
{
  const int row = m_list->currentRow();
  // Refuses the first row as well as a missing selection, so the report's first column cannot be
  // removed, whatever it holds.
  if (row <= 0 || row >= ColumnCount())
    return;
  if (ui::ask(QStringLiteral("Are you sure?"), ui::Yes | ui::No) != ui::Yes)
    return;
  {
    // Taking an item out moves the list's current row. Unblocked, that would call
    // selectionChanging, which would store the removed column's fields while the list and
    // m_columns are out of step.
    const QSignalBlocker block(m_list);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete m_list->takeItem(row);
    m_columns.erase(m_columns.begin() + row);
    m_selected = -1;
    m_list->setCurrentRow(-1);
  }
  // Nothing is selected after a removal, so showSelected clears the fields, and pending edits of
  // the removed column are dropped.
  m_selected = m_list->currentRow();
  showSelected();
}

// Swaps the selected column with its neighbour. Moving row 2 up exchanges columns 1 and 2,
// reinserts the list item at row 1 and sets m_selected to 1. The first row cannot go up, nor the
// last one down.
void TfrmReport::MoveSelected(bool up)
{
  const int row = m_list->currentRow();
  const int target = up ? row - 1 : row + 1;
  if (row < 0 || target < 0 || target >= ColumnCount())
    return;
  // Must come before the swap, because the fields are stored by index and would otherwise land in
  // the neighbour.
  if (!storeSelected())
    return;
  // Taking the item out and putting it back changes the current row twice; neither change is a
  // selection by the user. The fields need no refresh, as they still show the same column.
  const QSignalBlocker block(m_list);
  std::swap(m_columns[std::size_t(row)], m_columns[std::size_t(target)]);
  QListWidgetItem *item = m_list->takeItem(row);
  m_list->insertItem(target, item);
  m_list->setCurrentRow(target);
  m_selected = target;
}

// Checks the caption, the interval and the total width before it touches the report, so a refused
// preview leaves the earlier report columns in place. Only then are the columns copied, the report
// shown and the layout saved.
void TfrmReport::btnPreviewClick()
{
  if (!storeSelected())
    return;
  const int type = dataType();
  double interval = 0;
  bool intervalOk = false;
  // A decimal comma is accepted too: "0,5" is read as 0.5.
  if (!m_interval->text().trimmed().isEmpty())
    interval = QLocale::c().toDouble(m_interval->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')),
                                     &intervalOk);
  // The interval matters only for the mean and point types; with all data it may stay blank. The
  // negated comparison also turns away a value that is not a number.
  if (type != 0 && (!intervalOk || !(interval > 0))) {
    ui::showWarning(ReportIntervalMessage);
    m_interval->selectAll();
    m_interval->setFocus();
    return;
  }
  // The start value 0.0 makes the sum a double; a plain 0 would cut off the fraction at each step.
  const double widths = std::accumulate(m_columns.begin(), m_columns.end(), 0.0,
                                        [](double sum, const auto &column) { return sum + column->Size; });
  // All values are in millimetres. A 210 mm page with side margins of 20 mm leaves 170, so columns
  // of 60, 60 and 50 still fit, and anything wider is refused.
  if (widths > m_report.PageWidth - m_report.LeftMargin - m_report.RightMargin) {
    ui::showWarning(ReportPageTooNarrowMessage);
    return;
  }
  m_report.Columns.clear();
  for (const auto &column : m_columns) {
    // The report gets its own copies, so the columns in the dialog can be edited further after the
    // preview.
    auto copy = std::make_unique<TCPTColumn>();
    copy->Assign(column.get());
    m_report.Columns.push_back(std::move(copy));
  }
  // The increment is kept in metres: 2 ft is stored as 0.6096. If no number could be read, which
  // is possible only with all data, the previous increment stays.
  m_report.DataIncrement = intervalOk ? (feet() ? interval * 0.3048 : interval) : m_report.DataIncrement;
  m_report.ReportStyle = type;
  // createReport returns only when the preview window is closed, and the button stays disabled
  // until then.
  m_preview->setEnabled(false);
  createReport();
  m_preview->setEnabled(true);
  saveSettings();
}

// Moves the general fields into the report and builds its rows before the preview opens, since the
// window reads the title and draws its pages while it is being constructed.
void TfrmReport::createReport()
{
  m_report.Title = m_title->text();
  m_report.IncludePageNumber = m_pageNr->isChecked();
  m_report.IncludeReportDate = m_date->isChecked();
  BuildReportRows(m_report, m_test, feet());
  ShowReportPreview(m_report, m_test, m_cfg, this);
}

// Saves what was previewed, not what is being edited: the columns come from m_report. It is called
// only after a preview, so closing the dialog without one leaves the file as it was.
void TfrmReport::saveSettings()
{
  // Clears the old marks first; otherwise columns taken out of the report would come back the next
  // time the dialog opens.
  m_settings.ResetSelected();
  for (const auto &column : m_report.Columns) {
    TReportColumnSettings *settings = m_settings.AppendColumn(column->Channel);
    settings->Description = column->Caption;
    settings->Width = column->Size;
    TakeFontFace(settings->DataFont, column->Font);
    TakeFontFace(settings->HeaderFont, column->HeaderFont);
    settings->Selected = true;
  }
  // Rebuilt from the report's header as a plain list of identifiers, the form in which
  // readSettings looks them up.
  m_settings.SelectedHeaderElements.clear();
  for (int i = 0; i < m_report.Header.Count(); ++i)
    if (m_report.Header.Get(i)->Selected)
      m_settings.SelectedHeaderElements.push_back(m_report.Header.Get(i)->HeaderID);
  m_settings.ReportDataType = dataType();
  m_settings.IncludeReportDate = m_date->isChecked();
  m_settings.IncludePageNumber = m_pageNr->isChecked();
  bool ok = false;
  const double typed = QLocale::c().toDouble(m_interval->text().trimmed(), &ok);
  if (ok)
    m_settings.DataInterval = typed;
  m_settings.SaveToXML(m_configFile);
}

// The result of exec is of no interest, because the dialog saves its layout itself after each
// preview.
void ShowReport(TDaneSondowania &test, TCPT_CFG &cfg, const QString &configDirectory, QWidget *parent)
{
  TfrmReport dialog(test, cfg, configDirectory, parent);
  dialog.exec();
}

// Add new column ------------------------------------------------------------------------------------

TfrmAddColumn::TfrmAddColumn(const TDaneSondowania &test, const TCPTChannelList *channels, bool feet,
                             QWidget *parent)
    : QDialog(parent)
{
  // Offers the same choices as the channel box of the report dialog, but names the unit in the
  // depth entry. Several entries can be selected at once, and each carries its channel identifier
  // as user data.
  setObjectName(QStringLiteral("frmAddColumn"));
  setWindowTitle(QStringLiteral("Add new column"));
  auto *layout = new QVBoxLayout(this);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lbChannels"));
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const auto &[id, text] :
       ColumnChoices(test, channels, feet ? QStringLiteral("Depth [ft]") : QStringLiteral("Depth [m]"))) {
    auto *item = new QListWidgetItem(text, m_list);
    item->setData(Qt::UserRole, id);
  }
  layout->addWidget(m_list);
  auto *buttons = new QHBoxLayout;
  QPushButton *add = Button(this, QStringLiteral("Add"), "btnAdd");
  QPushButton *cancel = Button(this, QStringLiteral("Cancel"), "btnCancel");
  buttons->addWidget(add);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps the dialog open while nothing is selected, so an accepted dialog has at least one channel
// to return.
void TfrmAddColumn::btnAddClick()
{
  if (m_list->selectedItems().isEmpty()) {
    ui::showWarning(QStringLiteral("Select column channel"));
    return;
  }
  accept();
}

// Walks the rows instead of asking for the selected items, so the result follows the list order
// and not the order of clicking: picking channel 5 and then 2 gives 2, 5.
std::vector<int> TfrmAddColumn::Chosen() const
{
  std::vector<int> chosen;
  for (int i = 0; i < m_list->count(); ++i)
    if (m_list->item(i)->isSelected())
      chosen.push_back(m_list->item(i)->data(Qt::UserRole).toInt());
  return chosen;
}

std::vector<int> SelectReportChannels(const TDaneSondowania &test, const TCPTChannelList *channels, bool feet,
                                      QWidget *parent)
{
  TfrmAddColumn dialog(test, channels, feet, parent);
  // An empty result therefore means that the dialog was cancelled.
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : std::vector<int>{};
}

// Add report header elements ---------------------------------------------------------------------------

const int TfrmAddReportHeader::FieldIDs[8] = {1, 100, 200, 115, 15, 110, 13, 126};

TfrmAddReportHeader::TfrmAddReportHeader(TCPTRaportS &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_headerFont(report.HeaderFont)
{
  // The dialog edits copies: the texts and check marks in its widgets and the font in
  // m_headerFont. The report receives them in accept, so Cancel needs no undoing.
  setObjectName(QStringLiteral("frmAddReportHeader"));
  setWindowTitle(QStringLiteral("Add report header elements"));
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  // Matched by position with FieldIDs, so row 3 ties the test date to identifier 115. The two
  // arrays must keep the same order and length.
  const QString captions[8] = {QStringLiteral("Add project name:"),    QStringLiteral("Add test name:"),
                               QStringLiteral("Add test location:"),   QStringLiteral("Add test date:"),
                               QStringLiteral("Add client name:"),     QStringLiteral("Add company name:"),
                               QStringLiteral("Add contractor name:"), QStringLiteral("Add comment:")};
  for (int row = 0; row < 8; ++row) {
    m_checks[row] = new QCheckBox(captions[row], this);
    m_checks[row]->setObjectName(QStringLiteral("cbElement%1").arg(row));
    m_edits[row] = new QLineEdit(this);
    m_edits[row]->setObjectName(QStringLiteral("edElement%1").arg(row));
    // A header without this element leaves the row unchecked and empty, and accept passes over it.
    if (const THeaderElement *element = report.Header.GetByHeaderID(FieldIDs[row])) {
      m_checks[row]->setChecked(element->Selected);
      m_edits[row]->setText(element->Description);
    }
    // Set directly because the connection below reacts only to later changes.
    m_edits[row]->setEnabled(m_checks[row]->isChecked());
    connect(m_checks[row], &QCheckBox::toggled, m_edits[row], &QWidget::setEnabled);
    grid->addWidget(m_checks[row], row, 0);
    grid->addWidget(m_edits[row], row, 1);
  }
  layout->addLayout(grid);
  auto *alignRow = new QHBoxLayout;
  m_alignment = new QComboBox(this);
  m_alignment->setObjectName(QStringLiteral("cbAligment"));
  m_alignment->addItems({QStringLiteral("Left"), QStringLiteral("Right")});
  m_alignment->setCurrentIndex(report.HeaderAligment == raRight ? 1 : 0);
  alignRow->addWidget(new QLabel(QStringLiteral("Aligment:"), this));
  alignRow->addWidget(m_alignment);
  m_font = Button(this, QStringLiteral("Font"), "btnFont");
  alignRow->addWidget(m_font);
  layout->addLayout(alignRow);
  connect(m_font, &QPushButton::clicked, this, [this] { ChooseFont(m_headerFont, this); });
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // accept is virtual, so this connection reaches the override below, which fills the report
  // before closing.
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
}

void TfrmAddReportHeader::accept()
{
  for (int row = 0; row < 8; ++row)
    if (THeaderElement *element = m_report.Header.GetByHeaderID(FieldIDs[row])) {
      // The text is stored even for an unchecked element, so it is there again when the element is
      // switched back on.
      element->Description = m_edits[row]->text();
      element->Selected = m_checks[row]->isChecked();
    }
  m_report.HeaderAligment = m_alignment->currentIndex() == 1 ? raRight : raLeft;
  m_report.HeaderFont = m_headerFont;
  // The base version closes the dialog with the accepted result and must run after the values are
  // written.
  QDialog::accept();
}

// Returns true if the report was updated, false if it was left as it was.
bool EditReportHeaderElements(TCPTRaportS &report, QWidget *parent)
{
  TfrmAddReportHeader dialog(report, parent);
  return dialog.exec() == QDialog::Accepted;
}

// Edit summary --------------------------------------------------------------------------------------

TfrmEdSummary::TfrmEdSummary(const QStringList &lines, QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmEdSummary"));
  setWindowTitle(QStringLiteral("Edit summary"));
  auto *layout = new QVBoxLayout(this);
  m_memo = new QPlainTextEdit(this);
  m_memo->setObjectName(QStringLiteral("mmSummary"));
  // One list entry becomes one line of the editor; an entry that itself contains a line break
  // comes back as two.
  m_memo->setPlainText(lines.join(QLatin1Char('\n')));
  layout->addWidget(m_memo);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
}

// Empty text needs its own case, because splitting it would give a list with one empty line
// instead of no lines. Blank lines within the text are kept.
QStringList TfrmEdSummary::Lines() const
{
  const QString text = m_memo->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

bool EditReportSummary(QStringList &lines, QWidget *parent)
{
  TfrmEdSummary dialog(lines, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The caller's lines are replaced as a whole, and only after OK.
  lines = dialog.Lines();
  return true;
}
