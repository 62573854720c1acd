/*
 * Lets the user choose channels of a test and preview, print or save them as a table. TRaportFrm
 * keeps the working state in m_set and m_options, filled by its constructor from the test and the
 * stored settings. The font and header dialogs edit m_set, while margins and border stay in their
 * widgets until Options() reads them. Preview, print and save each call buildPages() first, so the
 * pages match the current choices; print and save also store the settings. Free functions show the
 * separator, header and symbol dialogs modally and return their results.
 */
#include "ChannelReportDialogs.h"

#include "BatchPrinting.h"
#include "PageChoosers.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "ImportExportSettings.h"
#include "IniFile.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

const QString NoPrinterMessage = QStringLiteral("No pirinter selected");
const QString InvalidSeparatorMessage = QStringLiteral("Please select valid separator.");

namespace
{
// Push buttons in a QDialog are auto default unless told otherwise, so Enter in a spin box or line
// edit could click one. Switching that off keeps Enter from starting a print or opening a font
// dialog.
QPushButton *Button(QWidget *parent, const QString &caption, const char *name)
{
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

// Wires only Cancel. The caller must connect accepted itself, because OK does not mean the same
// everywhere: the separator dialog checks its selection before it closes.
QDialogButtonBox *OkCancel(QDialog *dialog, QLayout *layout)
{
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(box);
  return box;
}

// The Symbol encoding from code 32 on: its Greek letters and mathematical signs as Unicode.
constexpr char16_t kSymbol[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B,
    0x002C, 0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7,
    0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
    0x2234, 0x005D, 0x22A5, 0x005F, 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0, // 127
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0, // 128..159
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194,
    0x2190, 0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118,
    0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4,
    0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x27E8, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, 0,      0x27E9, 0x222B, 0x2320,
    0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0};
// A table short of an entry would still compile, padded with a zero at the end, and the characters
// after the gap would shift. The two checks catch a gap ahead of them, at index 0x61 - 32 = 65 and
// at index 0xF2 - 32 = 210.
static_assert(kSymbol[0x61 - 32] == 0x03B1, "a is alpha");
static_assert(kSymbol[0xF2 - 32] == 0x222B, "integral");
} // namespace

// Returns 0 for codes outside 33 to 255 and for codes whose table entry is 0. The table starts at
// code 32, so code 97 reads index 65, and the range check keeps the index between 1 and 223.
char16_t SymbolCharacter(int code)
{
  return code >= 33 && code <= 255 ? kSymbol[code - 32] : char16_t(0);
}

// Preview --------------------------------------------------------------------------------------------

TPrnPrevFrm::TPrnPrevFrm(const TRepSet &set, const TPreviewDevice &device,
                         const TChannelReportOptions &options, QWidget *parent)
    : TPagesWindow(parent), m_set(set), m_options(options)
{
  setObjectName(QStringLiteral("PrnPrevFrm"));
  setWindowTitle(QStringLiteral("Print preview"));
  PrintButton()->hide();
  PageSetupButton()->hide();
  m_device = device;
  // The producer reads the members through this at each call, so it must not outlive the window.
  // Device and producer are assigned before Regenerate() so that it runs with both in place.
  m_producer = [this](QPainter &painter, int index) {
    return DrawChannelReportPage(painter, index, m_set, m_device, m_options);
  };
  Regenerate();
}

// Report ---------------------------------------------------------------------------------------------

TRaportFrm::TRaportFrm(TDaneSondowania &test, const TCPT_CFG &cfg, double step,
                       const QString &configDirectory, const QString &iniFile, QWidget *parent)
    : QDialog(parent), m_test(test), m_cfg(cfg),
      m_formFile(QDir(configDirectory).filePath(QStringLiteral("raport.f"))), m_iniFile(iniFile),
      m_layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())
{
  setObjectName(QStringLiteral("RaportFrm"));
  setWindowTitle(QStringLiteral("Report"));
  const bool feet = cfg.JednostkaGlebokosci == jStopa;
  InitChannelReport(m_set, test, cfg.ChannelsSettings, feet);
  m_set.Feet = feet;
  m_set.Skok = step;
  // Without the form file the margin boxes start at 20 and the border unticked, whatever
  // ReadChannelReportSettings() leaves in m_options. The check is made before that call, and the
  // settings are read after the defaults so that they are not overwritten.
  const bool formFileExists = QFile::exists(m_formFile);
  ReadChannelReportSettings(m_set, m_options, m_formFile, iniFile);

  auto *layout = new QVBoxLayout(this);
  m_channels = new QListWidget(this);
  m_channels->setObjectName(QStringLiteral("ChanelL"));
  for (const QString &text : ChannelReportItems(test, cfg.ChannelsSettings)) {
    auto *item = new QListWidgetItem(text, m_channels);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(m_channels);
  auto *margins = new QFormLayout;
  // The order left, right, bottom, top is shared by these arrays and m_margins, and Options()
  // reads m_margins by number, so it can only be changed in all of them together.
  const char *names[4] = {"LM", "PM", "DM", "GM"};
  const QString captions[4] = {QStringLiteral("Left margin [mm]:"), QStringLiteral("Right margin [mm]:"),
                               QStringLiteral("Bottom margin [mm]:"), QStringLiteral("Top margin [mm]:")};
  const int values[4] = {m_options.LeftMargin, m_options.RightMargin, m_options.BottomMargin,
                         m_options.TopMargin};
  for (int i = 0; i < 4; ++i) {
    m_margins[i] = new QSpinBox(this);
    m_margins[i]->setObjectName(QString::fromLatin1(names[i]));
    // The range must come before the value: a new spin box ends at 99 and would cut a stored
    // margin of 150. With the range set, only values above 200 are cut.
    m_margins[i]->setRange(0, 200);
    m_margins[i]->setValue(formFileExists ? values[i] : 20);
    margins->addRow(captions[i], m_margins[i]);
  }
  layout->addLayout(margins);
  m_border = new QCheckBox(QStringLiteral("Print page border"), this);
  m_border->setObjectName(QStringLiteral("cbBorder"));
  m_border->setChecked(formFileExists && m_options.Border);
  layout->addWidget(m_border);

  auto *buttons = new QGridLayout;
  QPushButton *selectAll = Button(this, QStringLiteral("Select all"), "btnSelectAll");
  QPushButton *font = Button(this, QStringLiteral("Font edit"), "btnFont");
  QPushButton *headers = Button(this, QStringLiteral("Edit column header"), "btnHeaders");
  QPushButton *printer = Button(this, QStringLiteral("Printer settings"), "btnPrinter");
  QPushButton *preview = Button(this, QStringLiteral("Print preview"), "btnPreview");
  QPushButton *print = Button(this, QStringLiteral("Print"), "btnPrint");
  QPushButton *save = Button(this, QStringLiteral("Save"), "btnSave");
  QPushButton *close = Button(this, QStringLiteral("Close"), "btnClose");
  QPushButton *all[8] = {selectAll, font, headers, printer, preview, print, save, close};
  for (int i = 0; i < 8; ++i)
    buttons->addWidget(all[i], i / 4, i % 4);
  layout->addLayout(buttons);

  connect(selectAll, &QPushButton::clicked, this, [this] {
    for (int i = 0; i < m_channels->count(); ++i)
      m_channels->item(i)->setCheckState(Qt::Checked);
  });
  connect(font, &QPushButton::clicked, this, [this] { ChooseFont(m_set.Czcionka, this); });
  connect(headers, &QPushButton::clicked, this, [this] { EditColumnHeaders(m_set, m_test, this); });
  connect(printer, &QPushButton::clicked, this, [this] {
    // This printer serves the dialog alone; only paper size and orientation are kept from it. Its
    // margins are dropped, as the report takes its own from the spin boxes. A cancelled dialog
    // leaves m_layout unchanged, and PrintClick() sets up its own printer.
    QPrinter chosen(QPrinter::HighResolution);
    chosen.setPageLayout(m_layout);
    if (ExecPagePrintDialog(chosen, this))
      m_layout = QPageLayout(chosen.pageLayout().pageSize(), chosen.pageLayout().orientation(), QMarginsF());
  });
  connect(preview, &QPushButton::clicked, this, [this] { PreviewClick(); });
  connect(print, &QPushButton::clicked, this, [this] { PrintClick(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

TPreviewDevice TRaportFrm::Device() const
{
  return DeviceForLayout(m_layout, 300);
}

TChannelReportOptions TRaportFrm::Options() const
{
  // Starting from m_options carries over the fields that have no widget here, such as FileType and
  // FileSeparator. m_options itself is not changed.
  TChannelReportOptions options = m_options;
  options.LeftMargin = m_margins[0]->value();
  options.RightMargin = m_margins[1]->value();
  options.BottomMargin = m_margins[2]->value();
  options.TopMargin = m_margins[3]->value();
  options.Border = m_border->isChecked();
  return options;
}

// The texts are the unchanged strings from ChannelReportItems(), and BuildChannelReportTable()
// receives the selection in this form. The labels are therefore data as well as display, and
// changing them in the list would change that input.
QStringList TRaportFrm::tickedItems() const
{
  QStringList items;
  for (int i = 0; i < m_channels->count(); ++i)
    if (m_channels->item(i)->checkState() == Qt::Checked)
      items << m_channels->item(i)->text();
  return items;
}

// The table comes first, since pagination works on the m_set it has filled. Call this before
// drawing or saving: a changed tick, margin or paper does not rebuild the pages by itself.
void TRaportFrm::buildPages()
{
  BuildChannelReportTable(m_set, m_test, tickedItems(), m_border->isChecked());
  PaginateChannelReport(m_set, m_test, Device(), Options());
}

void TRaportFrm::PreviewClick()
{
  buildPages();
  // m_set outlives the preview window, so AktS is reset here and no value from an earlier preview
  // carries over.
  m_set.AktS = 0;
  TPrnPrevFrm preview(m_set, Device(), Options(), this);
  preview.exec();
}

// The printer is checked before anything is built or stored, so a refusal leaves the report as it
// was. The result is true when at least one page was printed; the settings are saved even when
// none was.
bool TRaportFrm::PrintClick()
{
  QPrinter printer(QPrinter::HighResolution);
  if (!UseSelectedPrinter(printer)) {
    ui::showWarning(NoPrinterMessage);
    return false;
  }
  buildPages();
  // Set after UseSelectedPrinter(), so that the paper chosen in this dialog wins over what the
  // selected printer brings. buildPages() has laid the pages out for this same m_layout.
  printer.setPageSize(m_layout.pageSize());
  printer.setPageOrientation(m_layout.orientation());
  const TPreviewDevice device = Device();
  const TChannelReportOptions options = Options();
  const int printed = PrintProducedPages(printer, device, [&](QPainter &painter, int index) {
    return DrawChannelReportPage(painter, index, m_set, device, options);
  });
  m_options = options;
  SaveChannelReportSettings(m_set, m_options, m_formFile, m_iniFile);
  return printed > 0;
}

// Asks for the separator, then for the file; giving up either returns false before any page is
// built. SelectSeparator() has stored its choice by then, so the separator stays remembered even
// when the file dialog is cancelled.
bool TRaportFrm::SaveClick()
{
  QChar separator;
  if (!SelectSeparator(m_iniFile, separator, this))
    return false;
  // The numbers equal the row numbers in the separator dialog: 0 for the comma, 1 for the
  // semicolon. m_options must follow the new choice, because it is later passed to
  // SaveChannelReportSettings() with the same ini file.
  m_options.FileSeparator = separator == QLatin1Char(';') ? 1 : 0;
  TPageFileRequest request;
  request.DialogName = QStringLiteral("SaveDialog");
  request.Filters = {QStringLiteral("Text files (*.txt)"), QStringLiteral("CSV files (*.csv)")};
  request.FilterIndex = m_options.FileType;
  request.DefaultSuffix = QStringLiteral("txt");
  request.Proposed = QFileInfo(m_test.FileName).completeBaseName();
  const TPageFileChoice choice = ChoosePageFile(request, this);
  if (choice.FileName.isEmpty())
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  buildPages();
  QString error;
  const bool saved = SaveChannelReportText(choice.FileName, m_set, separator, &error);
  const TChannelReportOptions options = Options();
  m_options.LeftMargin = options.LeftMargin;
  m_options.RightMargin = options.RightMargin;
  m_options.BottomMargin = options.BottomMargin;
  m_options.TopMargin = options.TopMargin;
  m_options.Border = options.Border;
  // A negative index reports no filter, so the previous file type is kept. The settings are stored
  // whether or not the text was written, and the error waits until the wait cursor is gone.
  if (choice.FilterIndex >= 0)
    m_options.FileType = choice.FilterIndex;
  SaveChannelReportSettings(m_set, m_options, m_formFile, m_iniFile);
  QApplication::restoreOverrideCursor();
  if (!saved)
    ui::showError(error);
  return saved;
}

void ShowChannelReport(TDaneSondowania &test, const TCPT_CFG &cfg, double step,
                       const QString &configDirectory, const QString &iniFile, QWidget *parent)
{
  TRaportFrm dialog(test, cfg, step, configDirectory, iniFile, parent);
  dialog.exec();
}

// Select separator -------------------------------------------------------------------------------------

TRaportSepF::TRaportSepF(int preselected, QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("RaportSepF"));
  setWindowTitle(QStringLiteral("Select separator"));
  auto *layout = new QVBoxLayout(this);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("SepList"));
  m_list->addItems({QStringLiteral(","), QStringLiteral(";")});
  // A stored number outside the list, say 5, selects nothing, and OKBtnClick() then insists on a
  // choice.
  if (preselected >= 0 && preselected < m_list->count())
    m_list->setCurrentRow(preselected);
  layout->addWidget(m_list);
  QDialogButtonBox *box = OkCancel(this, layout);
  connect(box, &QDialogButtonBox::accepted, this, [this] { OKBtnClick(); });
}

void TRaportSepF::OKBtnClick()
{
  // currentItem() is used only once there is a current row, so it is not null. A row can be
  // current without being selected, for instance after Ctrl+click removes the selection, and that
  // counts as no choice.
  if (m_list->currentRow() < 0 || !m_list->currentItem()->isSelected()) {
    ui::showWarning(InvalidSeparatorMessage);
    return;
  }
  accept();
}

// Preselects the stored row, or row 0 if none is stored. Only OK writes the row number back and
// sets separator; after a cancel both are unchanged, so the caller must check the result before
// using separator.
bool SelectSeparator(const QString &iniFile, QChar &separator, QWidget *parent)
{
  const IniFile ini(iniFile);
  TRaportSepF dialog(ini.readInteger(QStringLiteral("Raport"), u"FileSeparator", 0), parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  const int index = dialog.List()->currentRow();
  UpdateIniFile(iniFile, [index](IniFile &file) {
    file.writeInteger(QStringLiteral("Raport"), QStringLiteral("FileSeparator"), index);
  });
  separator = dialog.List()->currentItem()->text().at(0);
  return true;
}

// Edit column header -------------------------------------------------------------------------------------

TNaglFrm::TNaglFrm(TRepSet &set, const TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_set(set)
{
  setObjectName(QStringLiteral("NaglFrm"));
  setWindowTitle(QStringLiteral("Edit column header"));
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  for (int slot = 0; slot < ChannelReportSlots; ++slot) {
    const QFont font = ToQFont(set.CzNagl[std::size_t(slot)]);
    m_edits[slot] = new QLineEdit(set.Tytuly[std::size_t(slot)], this);
    m_edits[slot]->setObjectName(QStringLiteral("edTitle%1").arg(slot));
    m_edits[slot]->setFont(font);
    m_edits[slot]->installEventFilter(this);
    m_fontButtons[slot] = Button(this, QStringLiteral("Font"), "btnFont");
    m_fontButtons[slot]->setObjectName(QStringLiteral("btnFont%1").arg(slot));
    m_names[slot] = new QComboBox(this);
    m_names[slot]->setObjectName(QStringLiteral("cbFontName%1").arg(slot));
    m_names[slot]->setEditable(false);
    m_names[slot]->addItem(font.family());
    m_sizes[slot] = new QSpinBox(this);
    m_sizes[slot]->setObjectName(QStringLiteral("seFontSize%1").arg(slot));
    m_sizes[slot]->setRange(1, 200);
    m_sizes[slot]->setValue(font.pointSize());
    // Slot 0 is open in every test; slot 1 needs channel 85, slot 2 channel 86, and so on. When
    // the channel is absent the row is disabled, and accept() then leaves that slot's title and
    // font alone.
    const bool enabled = slot == 0 || test.GetChannel(84 + slot) != nullptr;
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_edits[slot], m_fontButtons[slot], m_names[slot], m_sizes[slot]})
      w->setEnabled(enabled);
    grid->addWidget(m_edits[slot], slot, 0);
    grid->addWidget(m_fontButtons[slot], slot, 1);
    grid->addWidget(m_names[slot], slot, 2);
    grid->addWidget(m_sizes[slot], slot, 3);
    // slot is captured by value, as the loop variable is gone when the button is clicked. The
    // chosen font goes to the edit, from which accept() takes it, so Cancel still discards it; the
    // name and size widgets are updated to match.
    connect(m_fontButtons[slot], &QPushButton::clicked, this, [this, slot] {
      QFont chosen = m_edits[slot]->font();
      if (!ChooseFont(chosen, this))
        return;
      m_edits[slot]->setFont(chosen);
      m_names[slot]->clear();
      m_names[slot]->addItem(chosen.family());
      m_sizes[slot]->setValue(chosen.pointSize());
    });
  }
  layout->addLayout(grid);
  QPushButton *symbol = Button(this, QStringLiteral("Symbol"), "btnSymbol");
  layout->addWidget(symbol);
  connect(symbol, &QPushButton::clicked, this, [this] { SymbolClick(); });
  QDialogButtonBox *box = OkCancel(this, layout);
  // QDialog::accept is virtual, so this connection runs TNaglFrm::accept(), which stores the edits
  // before closing.
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

// Clicking the Symbol button can take the focus away from the edit, so the last edit to receive it
// is remembered here for SymbolClick(). The event is passed on, and the edit handles its focus as
// usual.
bool TNaglFrm::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::FocusIn)
    for (int slot = 0; slot < ChannelReportSlots; ++slot)
      if (watched == m_edits[slot])
        m_lastFocused = slot;
  return QDialog::eventFilter(watched, event);
}

// Does nothing when the symbol dialog returns 0 or when m_lastFocused is negative, meaning there
// is no edit to write to. The character is added at the end of the text, not at the cursor.
void TNaglFrm::SymbolClick()
{
  const char16_t chosen = SelectSymbol(this);
  if (chosen == 0 || m_lastFocused < 0)
    return;
  // The character is its Unicode twin, so the edit keeps its own font.
  m_edits[m_lastFocused]->setText(m_edits[m_lastFocused]->text() + QChar(chosen));
}

// The dialog writes to m_set only here, so a cancel leaves titles and fonts as they were.
void TNaglFrm::accept()
{
  for (int slot = 0; slot < ChannelReportSlots; ++slot) {
    if (!m_edits[slot]->isEnabled())
      continue;
    TFont &font = m_set.CzNagl[std::size_t(slot)];
    FromQFont(m_edits[slot]->font(), font);
    m_set.Tytuly[std::size_t(slot)] = m_edits[slot]->text();
  }
  QDialog::accept();
}

bool EditColumnHeaders(TRepSet &set, const TDaneSondowania &test, QWidget *parent)
{
  TNaglFrm dialog(set, test, parent);
  return dialog.exec() == QDialog::Accepted;
}

// Insert symbol ---------------------------------------------------------------------------------------

TSymbolFrm::TSymbolFrm(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("SymbolFrm"));
  setWindowTitle(QStringLiteral("Insert symbol"));
  auto *layout = new QVBoxLayout(this);
  constexpr int columns = 16;
  // The cells cover codes 33 to 253. Rounding up gives (221 + 15) / 16 = 14 rows; the last cell, i
  // = 220, falls in row 13, column 12, and the three places after it hold no item.
  constexpr int cells = 221;
  m_grid = new QTableWidget((cells + columns - 1) / columns, columns, this);
  m_grid->setObjectName(QStringLiteral("SymbolGrid"));
  m_grid->horizontalHeader()->hide();
  m_grid->verticalHeader()->hide();
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int i = 0; i < cells; ++i) {
    // A code without a character still gets a cell, with empty text and 0 as its data, so place
    // and code stay in step: row 2, column 3 is code 33 + 35 = 68.
    const char16_t c = SymbolCharacter(33 + i);
    auto *item = new QTableWidgetItem(c ? QString(QChar(c)) : QString());
    item->setData(Qt::UserRole, int(c));
    item->setTextAlignment(Qt::AlignCenter);
    m_grid->setItem(i / columns, i % columns, item);
  }
  m_grid->resizeColumnsToContents();
  layout->addWidget(m_grid);
  QDialogButtonBox *box = OkCancel(this, layout);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

// One value covers each case without a character: no current item, a current item that is not
// selected, and an empty cell all give 0. The character is read from the item's data, not its
// text, which may be empty.
char16_t TSymbolFrm::Chosen() const
{
  const QTableWidgetItem *item = m_grid->currentItem();
  return item && item->isSelected() ? char16_t(item->data(Qt::UserRole).toInt()) : char16_t(0);
}

// A cancel gives 0 as well, so callers need a single test to know that there is nothing to insert.
char16_t SelectSymbol(QWidget *parent)
{
  TSymbolFrm dialog(parent);
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : char16_t(0);
}
