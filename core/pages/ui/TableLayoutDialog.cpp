/*
 * Runs a modal dialog for picking a header table and placing it at the top or bottom of the page.
 * A change of row, position or zoom calls redrawPreview, which lends the selected table to a
 * preview device, records the page as a picture and scales that picture into a label. OK writes
 * the position to the configuration, while the chosen table goes back through SelectTableLayout.
 * Cancelling changes neither.
 */
#include "TableLayoutDialog.h"

#include "CPT_CFG.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{

// Serves both as the device offsets and as the gap around the table in redrawPreview; 40 pixels
// are about 3.4 mm.
constexpr int kPreviewMargin = 40; // pixels of the 300 dpi page

} // namespace

TfrmSelectTable::TfrmSelectTable(TCPT_CFG &cfg, TTableList &tables, const TTable *current, QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_tableList(tables)
{
  setObjectName(QStringLiteral("frmSelectTable"));
  setWindowTitle(QStringLiteral("Select table layout"));
  m_device.OffsetLeft = m_device.OffsetRight = m_device.OffsetTop = m_device.OffsetBottom = kPreviewMargin;
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Select table:"), this));
  m_tables = new QListWidget(this);
  m_tables->setObjectName(QStringLiteral("lbTables"));
  for (int i = 0; i < tables.Count(); ++i)
    m_tables->addItem(tables.Get(i)->TableName);
  // Runs before the signals are connected, so it draws nothing. A null or unlisted current table
  // sets no row.
  for (int i = 0; i < tables.Count(); ++i)
    if (tables.Get(i) == current)
      m_tables->setCurrentRow(i);
  left->addWidget(m_tables);
  auto *position = new QGroupBox(QStringLiteral("Vertical table position:"), this);
  auto *positionLayout = new QHBoxLayout(position);
  m_top = new QRadioButton(QStringLiteral("top"), position);
  m_bottom = new QRadioButton(QStringLiteral("bottom"), position);
  auto *group = new QButtonGroup(this);
  group->addButton(m_top);
  group->addButton(m_bottom);
  positionLayout->addWidget(m_top);
  positionLayout->addWidget(m_bottom);
  // Any other stored value checks neither button: the preview then places the table at the top and
  // OK leaves the value as it was.
  if (cfg.TableVAlign == 0)
    m_top->setChecked(true);
  else if (cfg.TableVAlign == 8)
    m_bottom->setChecked(true);
  left->addWidget(position);
  auto *fullPage = new QPushButton(QStringLiteral("Show full page"), this);
  auto *fitWidth = new QPushButton(QStringLiteral("Fit to width"), this);
  left->addWidget(fullPage);
  left->addWidget(fitWidth);
  auto *buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  left->addWidget(buttons);
  layout->addLayout(left);
  auto *scroll = new QScrollArea(this);
  m_preview = new QLabel(scroll);
  m_preview->setObjectName(QStringLiteral("prevTable"));
  // The scroll area does not resize its widget by default, so redrawPreview has to size the label
  // itself.
  scroll->setWidget(m_preview);
  scroll->setMinimumSize(420, 560);
  layout->addWidget(scroll, 1);

  connect(m_tables, &QListWidget::currentRowChanged, this, [this] { redrawPreview(); });
  connect(m_top, &QRadioButton::toggled, this, [this] { redrawPreview(); });
  connect(m_bottom, &QRadioButton::toggled, this, [this] { redrawPreview(); });
  connect(fullPage, &QPushButton::clicked, this, [this] {
    m_fitWidth = false;
    redrawPreview();
  });
  connect(fitWidth, &QPushButton::clicked, this, [this] {
    m_fitWidth = true;
    redrawPreview();
  });
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  redrawPreview();
}

TTable *TfrmSelectTable::SelectedTable() const
{
  // Rows were added in list order, so a row number is also the index in m_tableList. The table
  // stays owned by that list.
  return m_tables->currentRow() >= 0 ? m_tableList.Get(m_tables->currentRow()) : nullptr;
}

void TfrmSelectTable::redrawPreview()
{
  m_page = QPicture();
  TTable *table = SelectedTable();
  {
    // The inner scope ends this painter, which completes the recording before m_page is replayed
    // below.
    QPainter painter(&m_page);
    painter.fillRect(QRect(0, 0, m_device.PageWidth, m_device.PageHeight), Qt::white);
    if (table) {
      // The table is shared with the pages: it is borrowed for the preview and handed back as found.
      const TTableDisplayDevice *device = table->DisplayDevice;
      const TRectD rect = table->Rect;
      table->DisplayDevice = &m_device;
      const double margin = m_device.XPxToMM(kPreviewMargin);
      const double pageHeight = m_device.YPxToMM(m_device.PageHeight);
      // Asked only after the device swap, so the height belongs to the preview device.
      const double height = table->Height();
      TRectD placed;
      placed.Left = margin;
      placed.Right = m_device.XPxToMM(m_device.PageWidth) - margin;
      // With a 30 mm table on a 297 mm page, bottom gives about 263.6 to 293.6 mm and top about
      // 3.4 to 33.4 mm.
      if (m_bottom->isChecked()) {
        placed.Bottom = pageHeight - m_device.YPxToMM(kPreviewMargin);
        placed.Top = placed.Bottom - height;
      } else {
        placed.Top = m_device.YPxToMM(kPreviewMargin);
        placed.Bottom = placed.Top + height;
      }
      table->Rect = placed;
      table->ArrangeColumns();
      table->Draw(painter, 1, 1, m_cfg.DepthAxisScale);
      m_tableTop = placed.Top;
      m_tableBottom = placed.Bottom;
      table->Rect = rect;
      table->DisplayDevice = device;
      // The columns were arranged for the preview width, so they are arranged again for the
      // restored rectangle.
      if (device)
        table->ArrangeColumns();
    }
  }
  // The height follows the page's proportions: 2480 by 3508 page pixels give 400 by 565.
  const int width = m_fitWidth ? 800 : 400;
  QPixmap shown(width, width * m_device.PageHeight / m_device.PageWidth);
  shown.fill(Qt::white);
  {
    QPainter painter(&shown);
    painter.scale(double(shown.width()) / m_device.PageWidth, double(shown.height()) / m_device.PageHeight);
    painter.drawPicture(0, 0, m_page);
  }
  m_preview->setPixmap(shown);
  m_preview->resize(shown.size());
}

// Stores only the position; the caller reads the table from SelectedTable once the dialog is
// accepted.
void TfrmSelectTable::btnOKClick()
{
  if (m_top->isChecked())
    m_cfg.TableVAlign = 0;
  else if (m_bottom->isChecked())
    m_cfg.TableVAlign = 8;
  accept();
}

bool SelectTableLayout(TTable *&table, QWidget *parent)
{
  if (!GlobalCFG || !GlobalTableList)
    return false;
  TfrmSelectTable dialog(*GlobalCFG, *GlobalTableList, table, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Assigned only after OK, so on a false return the caller's table is unchanged.
  table = dialog.SelectedTable();
  return true;
}
