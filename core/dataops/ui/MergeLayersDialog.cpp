/*
 * Shows the layers of a test's soil column and joins the selected ones into the one picked in the
 * combo box. Tree row i stands for layer i of the column, and combo box entry i for m_selected[i];
 * the handlers rely on both pairings. A selection change updates m_selected and the combo box, and
 * a successful join refills everything from the column. Joins act on the test at once, so closing
 * does not undo them.
 */
#include "MergeLayersDialog.h"

#include "DaneSondowania.h"
#include "SoilBar.h"
#include "SoilLayerEditing.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Top 1.5 and bottom 2.25 give "1.50 - 2.25, " followed by the description.
QString layerLine(const TClassificationLayer &layer)
{
  return QString::asprintf("%.2f - %.2f, ", layer.Top, layer.Bottom()) + layer.Opis;
}

} // namespace

TfrmMergeLayers::TfrmMergeLayers(TDaneSondowania &test, std::function<void()> redraw, QWidget *parent)
    : QDialog(parent), m_test(test), m_redraw(std::move(redraw))
{
  setObjectName(QStringLiteral("frmMergeLayers"));
  setWindowTitle(QStringLiteral("Join layers"));
  m_lvLayers = new QTreeWidget(this);
  m_lvLayers->setObjectName(QStringLiteral("lvLayers"));
  m_lvLayers->setHeaderLabels(
      {QStringLiteral("From [m]"), QStringLiteral("To [m]"), QStringLiteral("Description")});
  m_lvLayers->setRootIsDecorated(false);
  m_lvLayers->setSelectionMode(QAbstractItemView::MultiSelection);
  m_lbResultLayer = new QLabel(QStringLiteral("Join to:"), this);
  m_lbResultLayer->setObjectName(QStringLiteral("lbResultLayer"));
  m_cbResultLayer = new QComboBox(this);
  m_cbResultLayer->setObjectName(QStringLiteral("cbResultLayer"));
  m_btnMerge = new QPushButton(QStringLiteral("Join"), this);
  m_btnMerge->setObjectName(QStringLiteral("btnMerge"));
  m_btnClose = new QPushButton(QStringLiteral("&Close"), this);
  m_btnClose->setObjectName(QStringLiteral("btnClose"));
  auto *result = new QHBoxLayout;
  result->addWidget(m_lbResultLayer);
  result->addWidget(m_cbResultLayer, 1);
  result->addWidget(m_btnMerge);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_btnClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_lvLayers, 1);
  layout->addLayout(result);
  layout->addLayout(buttons);
  resize(520, 420);
  fillLayers();
  connect(m_lvLayers, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
  connect(m_btnMerge, &QPushButton::clicked, this, [this] { btnMergeClick(); });
  connect(m_btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

// The blocker keeps selectionChanged() from running while the tree is being rebuilt. m_selected is
// emptied too, since its pointers were taken from the column as it was before a join.
void TfrmMergeLayers::fillLayers()
{
  const QSignalBlocker block(m_lvLayers);
  m_lvLayers->clear();
  m_selected.clear();
  m_cbResultLayer->clear();
  const TSoilBar *bar = m_test.SoilBar();
  for (int i = 0; bar && i < bar->Count(); ++i) {
    const TClassificationLayer *layer = bar->Get(i);
    new QTreeWidgetItem(m_lvLayers, {QString::asprintf("%.2f", layer->Top),
                                     QString::asprintf("%.2f", layer->Bottom()), layer->Opis});
  }
  m_lbResultLayer->setEnabled(false);
  m_cbResultLayer->setEnabled(false);
  m_btnMerge->setEnabled(false);
}

// Each newly selected item triggers selectionChanged() on its own, so the result list follows the
// order of the indices given, not the depth. Positions outside the column are skipped.
void TfrmMergeLayers::SelectLayers(const std::vector<int> &indices)
{
  m_lvLayers->clearSelection();
  for (int index : indices)
    if (QTreeWidgetItem *item = m_lvLayers->topLevelItem(index))
      item->setSelected(true);
}

void TfrmMergeLayers::selectionChanged()
{
  TSoilBar *bar = m_test.SoilBar();
  if (!bar)
    return;
  std::vector<TClassificationLayer *> now;
  for (int i = 0; i < m_lvLayers->topLevelItemCount(); ++i)
    if (m_lvLayers->topLevelItem(i)->isSelected())
      now.push_back(bar->Get(i));
  // The choice is remembered as a layer, and before m_selected changes, because the combo box
  // index fits only the old order. With A and B selected and B chosen, dropping A moves B from
  // index 1 to 0 and it stays chosen; if B itself is dropped, the first remaining layer is taken.
  TClassificationLayer *chosen =
      m_cbResultLayer->currentIndex() >= 0 ? m_selected[size_t(m_cbResultLayer->currentIndex())] : nullptr;
  // Deselected layers leave, newly selected ones join at the end, as the result list shows them.
  std::erase_if(m_selected, [&now](TClassificationLayer *l) {
    return std::find(now.begin(), now.end(), l) == now.end();
  });
  for (TClassificationLayer *layer : now)
    if (std::find(m_selected.begin(), m_selected.end(), layer) == m_selected.end())
      m_selected.push_back(layer);
  m_cbResultLayer->clear();
  for (const TClassificationLayer *layer : m_selected)
    m_cbResultLayer->addItem(layerLine(*layer));
  const auto kept = std::find(m_selected.begin(), m_selected.end(), chosen);
  m_cbResultLayer->setCurrentIndex(m_selected.empty()         ? -1
                                   : kept != m_selected.end() ? int(kept - m_selected.begin())
                                                              : 0);
  const bool joinable = LayersJoinable(*bar, m_selected);
  m_lbResultLayer->setEnabled(joinable);
  m_cbResultLayer->setEnabled(joinable);
  m_btnMerge->setEnabled(joinable);
}

// The arguments pick the MergeLayers that edits the test, not the one below that opens this
// dialog. If it refuses, the selection stays; after a join the tree is refilled before m_redraw
// runs.
void TfrmMergeLayers::btnMergeClick()
{
  const int index = m_cbResultLayer->currentIndex();
  TClassificationLayer *result = index >= 0 ? m_selected[size_t(index)] : nullptr;
  if (!::MergeLayers(m_test, m_selected, result))
    return;
  fillLayers();
  if (m_redraw)
    m_redraw();
}

// Asks only while two or more layers are selected; an answer other than Yes keeps the dialog open.
// After a join the selection is empty, so closing then raises no question.
void TfrmMergeLayers::btnCloseClick()
{
  if (m_selected.size() > 1 &&
      ui::ask(QStringLiteral("Are you sure to exit without joining selected layers?"), ui::Yes | ui::No,
              ui::MessageKind::Confirmation, ui::No) != ui::Yes) {
    m_btnMerge->setFocus();
    return;
  }
  accept();
}

// The result comes from comparing layer counts, not from how the dialog was closed, because joins
// take effect while it is open: 5 layers before and 4 after give true.
bool MergeLayers(TDaneSondowania *test, std::function<void()> redraw, QWidget *parent)
{
  if (!test || !test->SoilBar())
    return false;
  const int before = test->SoilBar()->Count();
  TfrmMergeLayers dialog(*test, std::move(redraw), parent);
  dialog.exec();
  return test->SoilBar() && test->SoilBar()->Count() < before;
}
