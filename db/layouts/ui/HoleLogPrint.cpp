/*
 * Runs the borehole log window: combos and margin fields describe a layout, the layout is drawn
 * into picture pages for the preview, and the pages go to a printer or PDF file.
 * HoleLogPrintContext is the shared state; it has to be filled before a window is constructed,
 * since the constructor fills its combos from it. The window prints the preview's pages, while
 * serial printing draws the layout afresh through PrintLayout; both routes end in RunPrintJob.
 * Layouts are shared objects that borrow the window's hole and device, so SetHole comes before
 * SetLayout or SelectLayout, and the destructor takes both back.
 */
#include "HoleLogPrint.h"

#include "BatchPrinting.h"
#include "BrevandStartup.h"
#include "ColumnSettingsDialog.h"
#include "DatabaseModule.h"
#include "GlobalObjects.h"
#include "HeaderDictionaries.h"
#include "HeaderTables.h"
#include "HeaderValueDialogs.h"
#include "Hole.h"
#include "HoleLogLayout.h"
#include "LayoutManager.h"
#include "PageOutput.h"
#include "PagePreview.h"
#include "PagePrinting.h"
#include "PaperList.h"
#include "Projects.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
const QString NoRoomMessage = QStringLiteral("The layout leaves no room for the log on the page.");

// A pageCount of 0 means the number of pages is not known yet, as in serial printing, so the page
// range choice is switched off.
bool DefaultPrintDialog(QPrinter &printer, int pageCount, QWidget *parent)
{
  QPrintDialog dialog(&printer, parent);
  if (pageCount > 0) {
    dialog.setMinMax(1, pageCount);
    // Presets the full range, so a preview of 5 pages offers 1 to 5.
    printer.setFromTo(1, pageCount);
  } else {
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  }
  return dialog.exec() == QDialog::Accepted;
}

// The single decimal also limits what is stored: a margin of 12.34 is shown as 12.3, and applying
// the settings writes 12.3 into the layout.
QDoubleSpinBox *MarginEdit(QWidget *parent)
{
  auto *edit = new QDoubleSpinBox(parent);
  edit->setDecimals(1);
  edit->setSingleStep(0.5);
  edit->setRange(0, 1000);
  return edit;
}

// The reason a PDF target cannot be written, found before the job starts, so that a failed job
// names it; empty when the file can be written or the target is a printer.
QString PdfTargetProblem(const QPrinter &printer)
{
  if (printer.outputFormat() != QPrinter::PdfFormat)
    return {};
  const QString name = printer.outputFileName();
  // Has to be asked before the open, which creates a missing file.
  const bool existed = QFileInfo::exists(name);
  QFile probe(name);
  // Append leaves the content of an existing file alone; WriteOnly by itself would empty it.
  if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
    return probe.errorString();
  probe.close();
  // Takes away just the empty file the probe itself created.
  if (!existed)
    probe.remove();
  return {};
}

// One job through the context's job door; the reason of a failure is shown and a partial PDF removed.
int RunPrintJob(QPrinter &printer, const QString &title,
                const std::function<int(QPrinter &printer, const QString &title)> &print)
{
  const THoleLogPrintContext &context = HoleLogPrintContext();
  // Runs ahead of the target check, so an output file set by the hook is the one probed.
  if (context.BeforeJob)
    context.BeforeJob(printer, title);
  // Coordinates start at the paper's corner and not at the printable area, because the layout
  // brings its own margins.
  printer.setFullPage(true);
  const QString problem = PdfTargetProblem(printer);
  // -1 stands for failure, whether the target cannot be written or the print function gave up. A
  // result of 0 passes without a message.
  const int printed = problem.isEmpty() ? print(printer, title) : -1;
  if (printed < 0) {
    // With a target problem nothing was printed, so a file already standing there is left in
    // place.
    if (printer.outputFormat() == QPrinter::PdfFormat && problem.isEmpty())
      QFile::remove(printer.outputFileName());
    ui::showError(QStringLiteral("Printing failed: %1")
                      .arg(problem.isEmpty() ? QStringLiteral("the printer refused the job.") : problem));
  }
  return printed;
}

// Gives an empty title for no hole or a hole without a name field; TSerialPdfNames then puts
// "hole" in its place.
QString HoleTitle(const THole *hole)
{
  if (!hole)
    return {};
  const THeaderField *name = hole->HoleName();
  return name ? name->AsString() : QString();
}

// Serial printing into a PDF file makes one file per job beside the one chosen, named after the
// chosen file, the hole and (when several are printed) the layout. Characters a file name cannot
// hold, or that would lead out of the chosen folder, become "_"; a name used earlier in the run
// gets a number, so no job overwrites another.
class TSerialPdfNames
{
public:
  explicit TSerialPdfNames(const QString &chosen) : m_chosen(chosen) {}

  QString Next(const QString &hole, const QString &layout)
  {
    const QFileInfo info(m_chosen);
    // Drops the last suffix alone: "log.v2.pdf" gives "log.v2".
    QString stem = info.completeBaseName();
    // Without a pdf suffix the text after the last dot belongs to the name: "Site 1.5" stays whole
    // and is not cut to "Site 1".
    if (info.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
      stem = info.fileName();
    // With "logs.pdf" chosen, hole "B/1" and layout "Main" give "logs - B_1 - Main.pdf".
    QString name = stem + QStringLiteral(" - ") + clean(hole.isEmpty() ? QStringLiteral("hole") : hole);
    if (!layout.isEmpty())
      name += QStringLiteral(" - ") + clean(layout);
    QString candidate = name;
    // Names are compared in lower case, since some file systems treat "B1" and "b1" as one file.
    // The second of the two gets " (2)", a third " (3)".
    for (int n = 2; m_used.contains(candidate.toLower()); ++n)
      candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
    m_used << candidate.toLower();
    return info.dir().filePath(candidate + QStringLiteral(".pdf"));
  }

private:
  // Replacing comes before trimming, so a tab at the end becomes "_" and stays, while plain spaces
  // at the ends are dropped. The last check keeps the result from being empty or a folder
  // reference.
  static QString clean(const QString &text)
  {
    QString out;
    for (const QChar c : text)
      out += c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c) ? QChar(u'_') : c;
    out = out.trimmed();
    if (out.isEmpty() || out == QStringLiteral(".") || out == QStringLiteral(".."))
      out = QStringLiteral("_");
    return out;
  }

  QString m_chosen;
  // Lower-case names already given out, without the ".pdf".
  QStringList m_used;
};
} // namespace

// One context for the whole program, created on the first call and returned by reference, so what
// is set here is seen by later callers.
THoleLogPrintContext &HoleLogPrintContext()
{
  static THoleLogPrintContext context;
  return context;
}

// The context keeps plain pointers, and the two functions hold the program by reference and the
// module by pointer; both must outlive any printing. GlobalPaperList is read once here, so it has
// to be set by then.
void ConnectHoleLogPrinting(TBrevandProgram &program, TdbModule *module)
{
  THoleLogPrintContext &context = HoleLogPrintContext();
  context.Layouts = &program.Layouts();
  context.Tables = &program.HoleLogTables();
  context.Papers = GlobalPaperList;
  context.Config = &program.Config();
  context.Projects = program.Model().Projects.get();
  context.NewHole = [&program] {
    return std::make_unique<THole>(&program.Config().DefaultSoilStandards, program.Model().HoleDictionaries);
  };
  // Without a module loading reports failure, and serial printing skips the hole.
  context.LoadHole = [module](THole *hole, int holeID) {
    return module && module->LoadHoleFromDatabase(hole, holeID, false, true);
  };
}

// Denominators of the depth scale, 50 for 1:50. ShowLayoutSettings falls back on 100, so that
// value has to stay in the list.
const std::vector<int> &HoleLogScales()
{
  static const std::vector<int> scales{10, 25, 50, 100, 200, 250, 500};
  return scales;
}

TfrmPrint::TfrmPrint(QWidget *parent) : QDialog(parent), m_context(HoleLogPrintContext())
{
  setWindowTitle(QStringLiteral("Borehole log"));
  auto *main = new QHBoxLayout(this);
  prvHole = new TPagePreview(this);
  prvHole->SetOnePagePerRow(true);
  prvHole->SetScale(54);
  // Mouse events go to the canvas and not to the dialog, so the filter is what lets eventFilter
  // see the clicks.
  prvHole->Canvas()->installEventFilter(this);
  // Qt delivers the first click's release before the double click, so MouseReleasedAt has already
  // recorded what was hit.
  prvHole->OnDoubleClick = [this] { DoubleClicked(); };
  main->addWidget(prvHole, 1);

  auto *side = new QVBoxLayout;
  main->addLayout(side);
  cbPageSize = new QComboBox(this);
  side->addWidget(cbPageSize);
  auto *margins = new QGroupBox(QStringLiteral("Margins [mm]:"), this);
  auto *marginsLayout = new QVBoxLayout(margins);
  for (QDoubleSpinBox **edit : {&edMarginTop, &edMarginBottom, &edMarginLeft, &edMarginRight}) {
    *edit = MarginEdit(margins);
    marginsLayout->addWidget(*edit);
  }
  side->addWidget(margins);
  btnApply = new QPushButton(QStringLiteral("Apply settings"), this);
  btnPrint = new QPushButton(QStringLiteral("Print"), this);
  side->addWidget(btnApply);
  side->addWidget(btnPrint);

  auto *table = new QGroupBox(QStringLiteral("Table:"), this);
  auto *tableLayout = new QVBoxLayout(table);
  cbTable = new QComboBox(table);
  btnRenameTable = new QPushButton(QStringLiteral("Rename table"), table);
  cbDrawTableOnEachPage = new QCheckBox(QStringLiteral("Draw table on each page"), table);
  tableLayout->addWidget(cbTable);
  tableLayout->addWidget(btnRenameTable);
  tableLayout->addWidget(cbDrawTableOnEachPage);
  side->addWidget(table);

  auto *layout = new QGroupBox(QStringLiteral("Layout:"), this);
  auto *layoutLayout = new QVBoxLayout(layout);
  cbLayouts = new QComboBox(layout);
  btnLayoutsManager = new QPushButton(QStringLiteral("Layout manager"), layout);
  layoutLayout->addWidget(cbLayouts);
  layoutLayout->addWidget(btnLayoutsManager);
  side->addWidget(layout);

  auto *scale = new QGroupBox(QStringLiteral("Scale:"), this);
  auto *scaleLayout = new QVBoxLayout(scale);
  cbScale = new QComboBox(scale);
  scaleLayout->addWidget(cbScale);
  side->addWidget(scale);
  side->addStretch(1);

  // Entries carry their object as a void pointer. The selected...() methods cast it back and
  // findData searches by it, so the stored type must be the same everywhere.
  if (m_context.Papers)
    for (int i = 0; i < m_context.Papers->Count(); ++i)
      cbPageSize->addItem(m_context.Papers->Get(i)->Name,
                          QVariant::fromValue<void *>(m_context.Papers->Get(i)));
  if (m_context.Tables)
    for (int i = 0; i < m_context.Tables->Count(); ++i)
      cbTable->addItem(m_context.Tables->Get(i)->TableName,
                       QVariant::fromValue<void *>(m_context.Tables->Get(i)));
  fillLayouts();
  for (int scaleValue : HoleLogScales())
    cbScale->addItem(QStringLiteral("1:%1").arg(scaleValue), scaleValue);

  connect(btnApply, &QPushButton::clicked, this, [this] { ApplyClicked(); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { PrintWithDialog(); });
  connect(btnRenameTable, &QPushButton::clicked, this, [this] { RenameTableClicked(); });
  connect(btnLayoutsManager, &QPushButton::clicked, this, [this] { LayoutManagerClicked(); });
  // The activated signal comes from a user's choice alone, so filling the list or selecting an
  // entry in code does not change the remembered layout.
  connect(cbLayouts, &QComboBox::activated, this, [this] { LayoutChosen(); });
}

TfrmPrint::~TfrmPrint()
{
  // The layout outlives the window: it must not keep pointing at this window's device.
  if (FLayout) {
    // The table is put back only while it still points at this window's device; another window may
    // have taken it over since.
    if (TTable *table = FLayout->Table(); table && table->DisplayDevice == &m_device)
      table->DisplayDevice = m_context.Tables ? m_context.Tables->DefaultDisplayDevice : nullptr;
    FLayout->Locked = true;
    FLayout->SetDisplayDevice(nullptr);
    FLayout->SetHole(nullptr);
    FLayout->Locked = false;
  }
}

// Clearing loses the selection and Qt makes the first added entry current, so callers select the
// wanted layout afterwards.
void TfrmPrint::fillLayouts()
{
  cbLayouts->clear();
  if (!m_context.Layouts)
    return;
  for (int i = 0; i < m_context.Layouts->Count(); ++i) {
    THoleLogLayout *layout = m_context.Layouts->Get(i);
    cbLayouts->addItem(layout->Description(), QVariant::fromValue<void *>(layout));
  }
}

// Just stores the pointer, without owning it; the layout receives the hole at the next
// ApplySettingsToLayout.
void TfrmPrint::SetHole(THole *hole)
{
  FHole = hole;
}

THoleLogLayout *TfrmPrint::selectedLayout() const
{
  return cbLayouts->currentIndex() < 0
             ? nullptr
             : static_cast<THoleLogLayout *>(cbLayouts->currentData().value<void *>());
}

TTable *TfrmPrint::selectedTable() const
{
  return cbTable->currentIndex() < 0 ? nullptr
                                     : static_cast<TTable *>(cbTable->currentData().value<void *>());
}

// A layout that is null or not in the list selects the first entry; an empty list ends with no
// selection.
void TfrmPrint::selectLayoutEntry(const THoleLogLayout *layout)
{
  const int index = cbLayouts->findData(QVariant::fromValue<void *>(const_cast<THoleLogLayout *>(layout)));
  cbLayouts->setCurrentIndex(index >= 0 ? index : (cbLayouts->count() > 0 ? 0 : -1));
}

// For null the layout remembered in the configuration is tried, then the first of the list. With
// none at all the window stays as it is.
void TfrmPrint::SetLayout(THoleLogLayout *layout)
{
  if (!layout && m_context.Layouts && m_context.Config)
    layout = m_context.Layouts->GetLayoutByID(m_context.Config->SelectedLayoutID);
  if (!layout && m_context.Layouts && m_context.Layouts->Count() > 0)
    layout = m_context.Layouts->Get(0);
  if (!layout)
    return;
  SelectLayout(layout);
  UpdateDrawing();
}

// The settings make a round trip: from the layout into the controls, then from the controls back
// into the layout. No preview is drawn, which spares serial printing that work for each job.
void TfrmPrint::SelectLayout(THoleLogLayout *layout)
{
  selectLayoutEntry(layout);
  ShowLayoutSettings(layout);
  ApplySettingsToLayout(layout);
}

int TfrmPrint::PrintLayout(QPrinter &printer)
{
  THoleLogLayout *layout = FLayout;
  // No layout or no pages counts as nothing to print, not as a failure, so no message appears.
  if (!layout || layout->PageCount() == 0)
    return 0;
  const TPreviewDevice &device = m_device;
  return RunPrintJob(printer, HoleTitle(FHole), [layout, &device](QPrinter &target, const QString &title) {
    const int sheets = PrintProducedPages(
        target, device,
        [layout](QPainter &painter, int page) {
          // Draw sets this to true while further pages follow; starting from false ends the job if
          // it is left untouched.
          bool more = false;
          layout->Draw(&painter, page, more);
          return more;
        },
        title);
    // The layout has pages, so no sheet means the printer refused the job.
    return sheets > 0 ? sheets : -1;
  });
}

void TfrmPrint::ShowLayoutSettings(THoleLogLayout *layout)
{
  if (!layout)
    return;
  selectLayoutEntry(layout);
  // The default paper is written into the layout itself, not merely shown.
  if (!layout->PageSize() && m_context.Papers)
    layout->SetPageSize(m_context.Papers->GetDefaultPage());
  const int paper = cbPageSize->findData(QVariant::fromValue<void *>(layout->PageSize()));
  cbPageSize->setCurrentIndex(paper >= 0 ? paper : (cbPageSize->count() > 0 ? 0 : -1));
  const int table = cbTable->findData(QVariant::fromValue<void *>(layout->Table()));
  cbTable->setCurrentIndex(table >= 0 ? table : (cbTable->count() > 0 ? 0 : -1));
  const int scale = cbScale->findData(layout->DepthScale());
  // A scale outside the list is shown as 1:100. SelectLayout then applies the controls, so a
  // layout stored with 75 becomes 100.
  cbScale->setCurrentIndex(scale >= 0 ? scale : cbScale->findData(100));
  edMarginTop->setValue(layout->MarginTop());
  edMarginBottom->setValue(layout->MarginBottom());
  edMarginLeft->setValue(layout->MarginLeft());
  edMarginRight->setValue(layout->MarginRight());
  cbDrawTableOnEachPage->setChecked(layout->DrawTableOnEachPage());
}

void TfrmPrint::ApplySettingsToLayout(THoleLogLayout *layout)
{
  TTable *table = selectedTable();
  auto *paper = cbPageSize->currentIndex() < 0
                    ? nullptr
                    : static_cast<TPrinterPaper *>(cbPageSize->currentData().value<void *>());
  // All three are needed before anything is changed; otherwise FLayout keeps the layout it had.
  if (!layout || !table || !paper)
    return;
  layout->Locked = true;
  layout->SetHole(FHole);
  table->DisplayDevice = &m_device;
  layout->SetDisplayDevice(&m_device);
  if (layout->Table() != table)
    layout->SetTable(table);
  if (cbScale->currentIndex() >= 0 && cbScale->currentData().toInt() != layout->DepthScale())
    layout->SetDepthScale(cbScale->currentData().toInt());
  layout->SetPageSize(paper);
  // The rectangle serves as four margins in the order left, top, right, bottom, unlike the order
  // of the fields in the window.
  layout->SetMargins(
      TRectD(edMarginLeft->value(), edMarginTop->value(), edMarginRight->value(), edMarginBottom->value()));
  layout->SetDrawTableOnEachPage(cbDrawTableOnEachPage->isChecked());
  layout->Locked = false;
  if (FLayout && FLayout != layout) {
    // The previous layout stays in the global list; it must not keep this window's device.
    FLayout->Locked = true;
    FLayout->SetDisplayDevice(nullptr);
    FLayout->Locked = false;
  }
  FLayout = layout;
  // The recorded click belongs to the earlier layout or set-up and must not be opened by the next
  // double click.
  ClickedGraphWindow = nullptr;
  ClickedTableField = nullptr;
  // Comes after the lock is released and all settings are in place. The preview still shows the
  // old pages until UpdateDrawing.
  layout->Setup();
}

void TfrmPrint::UpdateDrawing()
{
  prvHole->ClearPages();
  if (!FLayout)
    return;
  THoleLogLayout *layout = FLayout;
  auto pages = RenderPagesToPictures(m_device, [layout](QPainter &painter, int page) {
    bool more = false;
    layout->Draw(&painter, page, more);
    return more;
  });
  // Read before the pages are replaced and put back in Fixed mode, so a redraw keeps the chosen
  // zoom. In other modes the scale is left as SetPages leaves it.
  const int scale = prvHole->Scale();
  prvHole->SetPages(std::move(pages), m_device.PageWidth, m_device.PageHeight, m_device.DpiX);
  if (prvHole->ScaleMode() == TPreviewScaleMode::Fixed)
    prvHole->SetScale(scale);
  // Describes the drawing just made, so it is read after rendering. Without a hole there is no log
  // to fit and no warning.
  const TPaginationEnd end = layout->LastPaginationEnd();
  if (FHole && (end == TPaginationEnd::NoRoom || end == TPaginationEnd::NoProgress))
    ui::showWarning(NoRoomMessage);
}

void TfrmPrint::ApplyClicked()
{
  if (cbLayouts->currentIndex() < 0) {
    ui::showMessage(QStringLiteral("Select print layout"));
    return;
  }
  THoleLogLayout *layout = selectedLayout();
  if (!layout) {
    ui::showMessage(QStringLiteral("Selected layout is invalid"));
    return;
  }
  // SetLayout reads this ID when it is called without a layout.
  if (m_context.Config)
    m_context.Config->SelectedLayoutID = layout->ID;
  ApplySettingsToLayout(layout);
  UpdateDrawing();
}

// Loads the controls and remembers the choice, but leaves FLayout and the preview alone; they
// follow when the settings are applied.
void TfrmPrint::LayoutChosen()
{
  THoleLogLayout *layout = selectedLayout();
  if (!layout)
    return;
  ShowLayoutSettings(layout);
  if (m_context.Config)
    m_context.Config->SelectedLayoutID = layout->ID;
}

void TfrmPrint::LayoutManagerClicked()
{
  const THoleLogLayout *selected = selectedLayout();
  // Kept as an ID because the manager replaces the layout objects, after which the old pointer
  // finds nothing.
  const int selectedID = selected ? selected->ID : -1;
  if (!(m_context.LayoutManager ? m_context.LayoutManager(this) : ShowLayoutManager(this)))
    return;
  // Every layout object of the list is new: nothing held from before may be touched.
  FLayout = nullptr;
  ClickedGraphWindow = nullptr;
  ClickedTableField = nullptr;
  fillLayouts();
  THoleLogLayout *layout = m_context.Layouts ? m_context.Layouts->GetLayoutByID(selectedID) : nullptr;
  // A layout deleted in the manager is no longer found, and the first entry takes its place.
  selectLayoutEntry(layout);
  if (cbLayouts->currentIndex() < 0) {
    prvHole->ClearPages();
    return;
  }
  // The controls must show the new layout before ApplyClicked writes them into it; in the reverse
  // order it would receive the values left from the previous one.
  LayoutChosen();
  ApplyClicked();
}

void TfrmPrint::RenameTableClicked()
{
  TTable *table = selectedTable();
  if (!table)
    return;
  QString name = table->TableName;
  if (!ui::current().inputText(QStringLiteral("Rename table"), QStringLiteral("Enter new table name:"), name))
    return;
  if (name.isEmpty()) {
    ui::showMessage(QStringLiteral("Table name cannot be empty."));
    return;
  }
  table->TableName = name;
  // The combo holds its own copy of the text, so it has to be renamed along with the table.
  cbTable->setItemText(cbTable->currentIndex(), name);
}

// Prints the pages as previewed; settings changed since the last apply are not in them.
int TfrmPrint::PrintWithDialog()
{
  return PrintPreviewWithDialog(*prvHole, HoleTitle(FHole), this);
}

int TfrmPrint::PrintPages(QPrinter &printer, int first, int last)
{
  return PrintPreviewJob(printer, *prvHole, HoleTitle(FHole), first, last);
}

int PrintPreviewWithDialog(const TPagePreview &preview, const QString &title, QWidget *parent)
{
  const THoleLogPrintContext &context = HoleLogPrintContext();
  QPrinter printer(QPrinter::HighResolution);
  const int count = preview.PageCount();
  const bool confirmed = context.PrintDialog ? context.PrintDialog(printer, count, parent)
                                             : DefaultPrintDialog(printer, count, parent);
  if (!confirmed)
    return 0;
  int first = 0;
  int last = count - 1;
  // The dialog counts from 1 and the preview from 0: pages 2 to 3 become 1 to 2. A fromPage of 0
  // means no range was set, and all pages are printed.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = printer.fromPage() - 1;
    last = printer.toPage() - 1;
  }
  return PrintPreviewJob(printer, preview, title, first, last);
}

int PrintPreviewJob(QPrinter &printer, const TPagePreview &preview, const QString &title, int first, int last)
{
  // Stops before a job is started when the range misses the preview. With 5 pages, 5 to 7 compares
  // 4 with 5 and returns 0, while 3 to 9 goes on. An empty preview also ends here.
  if (std::min(last, preview.PageCount() - 1) < std::max(first, 0))
    return 0;
  return RunPrintJob(printer, title, [&preview, first, last](QPrinter &target, const QString &jobTitle) {
    return PrintPreviewPageRange(target, preview, jobTitle, first, last);
  });
}

// Only listens: the event is passed on, so the canvas still handles it.
bool TfrmPrint::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == prvHole->Canvas() && event->type() == QEvent::MouseButtonRelease)
    MouseReleasedAt(static_cast<QMouseEvent *>(event)->position().toPoint());
  return QDialog::eventFilter(watched, event);
}

// Records the column and the table field under the point for a following double click. A click
// outside the pages clears both.
void TfrmPrint::MouseReleasedAt(QPoint canvasPoint)
{
  ClickedGraphWindow = nullptr;
  ClickedTableField = nullptr;
  QPointF mm;
  const int page = prvHole->PageAt(canvasPoint, &mm);
  if (page < 0 || !FLayout)
    return;
  const TGraphicsWindows &columns = FLayout->Windows();
  TBoreholeLogPage area;
  // The column's rectangle gives the left and right edges, while top and bottom come from the log
  // area of the clicked page.
  columns.GetPage(page, area);
  for (int i = 0; i < columns.Count(); ++i) {
    const TRectD &r = columns.Get(i)->Rect;
    // Edges count as inside. Where columns 20 to 50 and 50 to 80 meet, a click at 50 takes the one
    // earlier in the list.
    if (mm.x() >= r.Left && mm.x() <= r.Right && mm.y() >= area.Rect.Top && mm.y() <= area.Rect.Bottom) {
      ClickedGraphWindow = columns.Get(i);
      break;
    }
  }
  if (TTable *table = FLayout->Table())
    ClickedTableField = table->GetFieledByPoint(mm.x(), mm.y());
}

void TfrmPrint::DoubleClicked()
{
  if (!FLayout)
    return;
  if (ClickedGraphWindow) {
    if (m_context.ColumnSettings ? m_context.ColumnSettings(ClickedGraphWindow, FLayout, this)
                                 : ShowColumnSettings(ClickedGraphWindow, FLayout, this)) {
      // A changed column can alter the arrangement, so the layout is set up again; an edited table
      // field below needs just a redraw.
      FLayout->Setup();
      UpdateDrawing();
    }
    // Returns on cancel too, so the table field's dialog does not open after the column's.
    return;
  }
  if (ClickedTableField && (m_context.TableField ? m_context.TableField(ClickedTableField, this)
                                                 : EditTableField(ClickedTableField, this)))
    UpdateDrawing();
}

void ShowHolePrint(THole *hole, QWidget *parent)
{
  TfrmPrint window(parent);
  window.SetHole(hole);
  // Null picks the remembered or first layout. The hole is already set, so the first drawing
  // contains it.
  window.SetLayout(nullptr);
  window.exec();
}

// Returns the number of jobs that printed at least one sheet. Holes that fail to load are skipped
// and the run goes on.
int PrintHoleLogs(const THolesDBInfoList *holes, const std::vector<THoleLogLayout *> *layouts, int groupBy,
                  QWidget *parent)
{
  if (!holes || !layouts || holes->Count() == 0 || layouts->empty())
    return 0;
  THoleLogPrintContext &context = HoleLogPrintContext();
  int jobs = 0;
  QString pdfFolder;
  QStringList pdfFiles; // the files written in place of the one chosen
  {
    // This window is not shown; it provides the device and the controls through which SelectLayout
    // sets up a layout.
    TfrmPrint window(parent);
    QPrinter printer(QPrinter::HighResolution);
    // The logs are not paginated yet, hence the page count of 0.
    const bool confirmed = context.PrintDialog ? context.PrintDialog(printer, 0, &window)
                                               : DefaultPrintDialog(printer, 0, &window);
    std::unique_ptr<THole> hole = confirmed && context.NewHole ? context.NewHole() : nullptr;
    if (hole && context.LoadHole) {
      window.SetHole(hole.get());
      // Each job would otherwise rewrite the one PDF file chosen, leaving only the last hole.
      const bool severalJobs = holes->Count() * int(layouts->size()) > 1;
      // Taken before the loop changes the printer's file name, so the names are all built from the
      // file the user chose.
      const QString chosenFile = printer.outputFileName();
      const bool toPdfFile = printer.outputFormat() == QPrinter::PdfFormat && !chosenFile.isEmpty();
      TSerialPdfNames pdfNames(chosenFile);
      const auto printLoaded = [&](THoleLogLayout *layout) {
        // Must follow the loading of the hole, because the layout is set up here with the hole's
        // current data.
        window.SelectLayout(layout);
        const bool ownFile = toPdfFile && severalJobs;
        if (ownFile)
          printer.setOutputFileName(pdfNames.Next(
              HoleTitle(hole.get()), layouts->size() > 1 && layout ? layout->Name() : QString()));
        // A failed job has already been reported by RunPrintJob; it is not counted, and its file
        // is left out of the final message.
        if (window.PrintLayout(printer) > 0) {
          ++jobs;
          if (ownFile) {
            const QFileInfo written(printer.outputFileName());
            pdfFolder = QDir::toNativeSeparators(written.absolutePath());
            pdfFiles << written.fileName();
          }
        }
      };
      // One THole object is reused for all holes, so it is loaded anew for each pair.
      const auto printPair = [&](const THoleDBInfo *info, THoleLogLayout *layout) {
        if (context.LoadHole(hole.get(), info->ID))
          printLoaded(layout);
      };
      // Hole by hole: 3 holes with 2 layouts need 3 loads, as a loaded hole serves all layouts.
      // Layout by layout, below, takes 6. Other groupBy values print nothing.
      if (groupBy == 0) {
        for (int h = 0; h < holes->Count(); ++h) {
          if (!context.LoadHole(hole.get(), holes->Get(h)->ID))
            continue;
          for (THoleLogLayout *layout : *layouts)
            printLoaded(layout);
        }
      } else if (groupBy == 1) {
        for (THoleLogLayout *layout : *layouts)
          for (int h = 0; h < holes->Count(); ++h)
            printPair(holes->Get(h), layout);
      }
    }
  }
  // Each log went to a file of its own beside the one chosen: the message says where.
  if (pdfFiles.isEmpty())
    ui::showMessage(QStringLiteral("Finished"));
  else
    ui::showMessage(QStringLiteral("Finished. The logs were written to the folder %1: %2")
                        .arg(pdfFolder, pdfFiles.join(QStringLiteral(", "))));
  return jobs;
}
