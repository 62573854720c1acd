/*
 * Lays out soil legend sheets for the ticked classifications and prints a test's favourite header
 * fields, each in its own page window. Each window owns a drawing object built on m_device and
 * gives the base window a producer that draws one page by index. The drawing object has to be
 * prepared before Regenerate asks for pages. Printer setup replaces m_device with the chosen paper
 * and then prepares the pages again. The header window has its pages once constructed, while the
 * legend window waits for the first Generate.
 */
#include "LegendAndHeaderWindows.h"

#include "PageChoosers.h"
#include "PagePreview.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "HeaderPrint.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "SharedTypes.h"
#include "SoilLegend.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>

namespace
{
// An A4 portrait page at 300 dpi, or the printer's paper when one was set up.
TPreviewDevice PaperDevice(const QPrinter *printer)
{
  if (!printer)
    return TPreviewDevice();
  // The full sheet, margins included. The resolution stays at 300 dpi whatever the printer's own
  // is, so a 210 mm wide sheet becomes about 2480 pixels.
  const QRectF paper = printer->pageLayout().fullRect(QPageLayout::Millimeter);
  return TPreviewDevice(300, 300, TPreviewDevice::MMToPixels(paper.width(), 300),
                        TPreviewDevice::MMToPixels(paper.height(), 300));
}
} // namespace

// Legend ---------------------------------------------------------------------------------------------

TfrmLegend::TfrmLegend(const TCPT_CFG &cfg, QWidget *parent) : TPagesWindow(parent), m_cfg(cfg)
{
  setObjectName(QStringLiteral("frmLegend"));
  setWindowTitle(QStringLiteral("Legend"));
  PageSetupButton()->setText(QStringLiteral("Printer setup"));
  QPushButton *generate = addToolButton(QStringLiteral("Generate"), QStringLiteral("btnGenerate"));
  QPushButton *copy =
      addToolButton(QStringLiteral("Copy selected page to clipboard"), QStringLiteral("btnCopy"));
  m_device = TPreviewDevice();
  m_legend = std::make_unique<TSoilLegend>(cfg, m_device, GlobalLayerTypes);
  // Goes through m_legend at the time of the call, so each later run draws with the options and
  // classes Generate stored last.
  m_producer = [this](QPainter &painter, int index) { return m_legend->DrawPage(painter, index); };

  auto *options = new QWidget(this);
  auto *form = new QFormLayout(options);
  // The controls start from a default-constructed TLegendOptions, so its defaults are kept in one
  // place.
  const TLegendOptions defaults;
  m_fontSize = new QSpinBox(options);
  m_fontSize->setObjectName(QStringLiteral("edFS"));
  m_fontSize->setRange(5, 72);
  m_fontSize->setValue(defaults.FontSize);
  auto spin = [options](const char *name, double min, double max, double value) {
    auto *s = new QDoubleSpinBox(options);
    s->setObjectName(QString::fromLatin1(name));
    // The C locale keeps a point as the decimal separator whatever the system language.
    s->setLocale(QLocale::c());
    s->setDecimals(1);
    // The range comes before the value: a spin box limits what it is given, and its initial
    // maximum of 99.99 would cut a larger default.
    s->setRange(min, max);
    s->setValue(value);
    return s;
  };
  m_boxWidth = spin("edBW", 10, 500, defaults.BoxWidth);
  m_textWidth = spin("edTW", 10, 800, defaults.TextWidth);
  m_boxHeight = spin("edBH", 5, 200, defaults.BoxHeight);
  m_fontName = new QLineEdit(defaults.FontName, options);
  m_fontName->setObjectName(QStringLiteral("edFontName"));
  m_images = new QCheckBox(QStringLiteral("Draw images"), options);
  m_images->setObjectName(QStringLiteral("chkImages"));
  m_images->setChecked(defaults.DrawImages);
  m_colors = new QCheckBox(QStringLiteral("Draw colors"), options);
  m_colors->setObjectName(QStringLiteral("chkColors"));
  m_colors->setChecked(defaults.DrawColors);
  form->addRow(QStringLiteral("Font size:"), m_fontSize);
  form->addRow(QStringLiteral("Box width:"), m_boxWidth);
  form->addRow(QStringLiteral("Text width:"), m_textWidth);
  form->addRow(QStringLiteral("Box height:"), m_boxHeight);
  form->addRow(QStringLiteral("Font name:"), m_fontName);
  form->addRow(m_images);
  form->addRow(m_colors);
  m_classes = new QListWidget(options);
  m_classes->setObjectName(QStringLiteral("lbClassList"));
  // Without a global classification list the box stays empty and the window still opens.
  if (ListaKlasyfikacji)
    for (int i = 0; i < ListaKlasyfikacji->Count(); ++i) {
      const TClassification *method = ListaKlasyfikacji->Get(i);
      auto *item = new QListWidgetItem(method->ClassificationName(), m_classes);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      // The row keeps its index in ListaKlasyfikacji, which Generate uses to fetch the
      // classification again. That list must therefore keep its order while the window is open.
      item->setData(Qt::UserRole, i);
    }
  form->addRow(m_classes);
  // The options beside the preview.
  auto *row = new QHBoxLayout;
  // The base window has already placed the preview in its own layout, so it is taken out before it
  // joins the row. Removing it does not delete it. The cast relies on the base layout being a box
  // layout.
  static_cast<QBoxLayout *>(layout())->removeWidget(Preview());
  row->addWidget(options);
  row->addWidget(Preview(), 1);
  static_cast<QBoxLayout *>(layout())->addLayout(row, 1);

  connect(generate, &QPushButton::clicked, this, [this] { Generate(); });
  connect(copy, &QPushButton::clicked, this, [this] { CopyPage(); });
}

// Defined here, where TSoilLegend is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TfrmLegend::~TfrmLegend() = default;

void TfrmLegend::Generate()
{
  // Cleared first, or a second Generate would add the ticked classes to those of the previous run.
  // With nothing ticked the list stays empty.
  m_legend->SelectedClassList.clear();
  for (int i = 0; i < m_classes->count(); ++i)
    if (m_classes->item(i)->checkState() == Qt::Checked && ListaKlasyfikacji)
      m_legend->SelectedClassList.push_back(
          ListaKlasyfikacji->Get(m_classes->item(i)->data(Qt::UserRole).toInt()));
  TLegendOptions &o = m_legend->Options;
  o.FontSize = m_fontSize->value();
  o.BoxWidth = m_boxWidth->value();
  o.TextWidth = m_textWidth->value();
  o.BoxHeight = m_boxHeight->value();
  o.FontName = m_fontName->text();
  o.DrawImages = m_images->isChecked();
  o.DrawColors = m_colors->isChecked();
  // The legend is laid out before Regenerate, because the producer draws from m_legend.
  m_legend->GenerateLegend();
  Regenerate();
}

bool TfrmLegend::CopyPage()
{
  if (PageCount() == 0)
    return false;
  // The picture has the full pixel size of the page device, independent of how the preview shows
  // the page.
  QImage image(m_device.PageWidth, m_device.PageHeight, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the paper is painted white before the page is drawn on
  // it.
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image goes to the clipboard.
    QPainter painter(&image);
    painter.drawPicture(0, 0, Page(CurrentPage()));
  }
  QGuiApplication::clipboard()->setImage(image);
  return true;
}

void TfrmLegend::pageSetup()
{
  // A cancelled dialog leaves the device and the present sheets as they were.
  if (!ExecPagePrintDialog(Printer(), this))
    return;
  m_device = PaperDevice(&Printer());
  // Generate rather than Regenerate alone, so the legend is laid out for the new paper. This also
  // takes over ticks and options changed since the last run.
  Generate();
}

void ShowLegend(const TCPT_CFG &cfg, QWidget *parent)
{
  TfrmLegend window(cfg, parent);
  window.exec();
}

// Header print ---------------------------------------------------------------------------------------

TfrmHeaderPrint::TfrmHeaderPrint(const TCPT_CFG &cfg, const TDaneSondowania &test, QWidget *parent)
    : TPagesWindow(parent), m_cfg(cfg), m_test(test)
{
  setObjectName(QStringLiteral("frmHeaderPrint"));
  setWindowTitle(QStringLiteral("Print file header"));
  PageSetupButton()->setText(QStringLiteral("Printer setup"));
  // Drops the folder and the last suffix only: "site.01.gef" gives "site.01".
  m_title = QFileInfo(test.FileName).completeBaseName();
  m_device = TPreviewDevice();
  m_print = std::make_unique<THeaderPrint>(cfg, test, m_device);
  const TFavoriteList none;
  // Without favourite fields in the settings an empty list is split, so the pointer is never
  // dereferenced when null.
  m_print->SplitFavoritiesToGroup(cfg.FavoriteHeaderFields() ? *cfg.FavoriteHeaderFields() : none);
  m_producer = [this](QPainter &painter, int index) { return m_print->DrawPage(painter, index); };
  m_print->SetMargins();
  // Comes last, since it needs the groups, the margins and the producer. With the pages made here,
  // PrintNow can print from a window that was never shown.
  Regenerate();
}

TfrmHeaderPrint::~TfrmHeaderPrint() = default;

void TfrmHeaderPrint::pageSetup()
{
  if (!ExecPagePrintDialog(Printer(), this))
    return;
  m_device = PaperDevice(&Printer());
  // Margins are set again for the new paper before the pages are redrawn; the grouping of the
  // fields does not change and is kept.
  m_print->SetMargins();
  Regenerate();
}

int TfrmHeaderPrint::PrintNow(QPrinter &printer)
{
  return PrintPages(printer);
}

void ShowHeaderPrint(const TCPT_CFG &cfg, const TDaneSondowania &test, bool printAtOnce, QWidget *parent)
{
  // Built for direct printing too, because the window owns both the pages and the printer they go
  // to.
  TfrmHeaderPrint window(cfg, test, parent);
  if (printAtOnce) {
    if (UseSelectedPrinter(window.Printer()))
      window.PrintNow(window.Printer());
    return;
  }
  window.exec();
}
