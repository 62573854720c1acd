/*
 * Fills the hole editor's widgets from a THole: one tab page per performed field test, a list of
 * CPT tests, and a chart of the selected one. FillHole is the entry point of both tabs, and
 * without a hole their add functions return at once. A row change in the CPT list runs
 * testSelected, which loads missing readings and hands the test to TframeCPTTest::SetDane; from
 * there the tick of a channel entry draws or removes its graph. The chart's panes and
 * m_paneChannels run in parallel and must change together. Hole and tests are held as plain
 * pointers, so they have to stay alive while shown.
 */
#include "FieldTestsTab.h"

#include "ChartView.h"
#include "DaneSondowania.h"
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "FavoritesAndDisplaySettings.h"
#include "FieldTestFrame.h"
#include "FontElement.h"
#include "HeaderField.h"
#include "Hole.h"
#include "HoleSql.h"
#include "Kanal.h"
#include "NumberText.h"
#include "ProjectCPTTestsWindow.h"
#include "PropertyDefinitions.h"
#include "UserInteraction.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

// ---- Field tests ----

TframeFieldTestsTab::TframeFieldTestsTab(const THoleEditorSources &aSources, QWidget *parent)
    : QWidget(parent), m_sources(aSources)
{
  setObjectName("frameFieldTests");
  auto *layout = new QVBoxLayout(this);
  auto *toolbar = new QHBoxLayout;
  btnAdd = new QToolButton(this);
  btnAdd->setText(QStringLiteral("+"));
  btnAdd->setToolTip(QStringLiteral("Add field tests"));
  btnEditList = new QToolButton(this);
  btnEditList->setText(QStringLiteral("..."));
  btnEditList->setToolTip(QStringLiteral("Edit field tests list"));
  toolbar->addWidget(btnAdd);
  toolbar->addWidget(btnEditList);
  toolbar->addStretch();
  layout->addLayout(toolbar);
  layout->addWidget(new QLabel(QStringLiteral("Performed field tests:"), this));
  pcFieldTests = new QTabWidget(this);
  pcFieldTests->setObjectName("pcFieldTests");
  layout->addWidget(pcFieldTests, 1);
  connect(btnAdd, &QToolButton::clicked, this, [this] { AddFieldTests(); });
  connect(btnEditList, &QToolButton::clicked, this, [this] { EditFieldTestsList(); });
}

TframeFieldTest *TframeFieldTestsTab::Frame(int aIndex) const
{
  // QTabWidget::widget gives null for an index out of range and the cast passes it on, so callers
  // test the result.
  return dynamic_cast<TframeFieldTest *>(pcFieldTests->widget(aIndex));
}

QString TframeFieldTestsTab::typeName(int aTypeID) const
{
  // A missing dictionary or an unknown type ends in an empty caption instead of an error.
  const TDictionaryValue *type =
      m_sources.FieldTestTypes ? m_sources.FieldTestTypes->GetByID(aTypeID, true) : nullptr;
  return type ? type->Name() : QString();
}

void TframeFieldTestsTab::FillHole(THole *aHole)
{
  // The old pages are dropped without a call of Save, so SavePerformedTests has to run first if
  // their input is to be kept.
  m_hole = aHole;
  // Last first, so the pages before stay where they are while they go.
  for (int i = pcFieldTests->count() - 1; i >= 0; --i) {
    QWidget *page = pcFieldTests->widget(i);
    // removeTab takes the page out of the tab widget but leaves it alive, hence the separate
    // delete.
    pcFieldTests->removeTab(i);
    delete page;
  }
  if (!m_hole)
    return;
  // Each added page becomes the current one, so after filling a hole with three tests the page of
  // the third is in front.
  for (int i = 0; i < m_hole->PerformedTests.Count(); ++i)
    AddFIeldTestTab(m_hole->PerformedTests.Get(i));
}

TframeFieldTest *TframeFieldTestsTab::AddFIeldTestTab(TPerformedTest *aTest)
{
  if (!aTest)
    return nullptr;
  auto *frame = new TframeFieldTest(m_sources, pcFieldTests);
  pcFieldTests->setCurrentIndex(pcFieldTests->addTab(frame, typeName(aTest->TestTypeID)));
  frame->SetFieldTest(aTest);
  return frame;
}

bool TframeFieldTestsTab::SavePerformedTests()
{
  // There is no way back for pages already saved: if page 2 of 0 to 3 refuses, 0 and 1 are saved
  // and 3 is not asked. A hole without pages counts as success.
  for (int i = 0; i < pcFieldTests->count(); ++i)
    if (TframeFieldTest *frame = Frame(i); frame && !frame->Save())
      return false;
  return true;
}

void TframeFieldTestsTab::UpdateLanguage()
{
  for (int i = 0; i < pcFieldTests->count(); ++i)
    if (TframeFieldTest *frame = Frame(i)) {
      // A page without a test keeps its caption, since there is no type to look up.
      if (frame->FieldTest())
        pcFieldTests->setTabText(i, typeName(frame->FieldTest()->TestTypeID));
      frame->UpdateLanguage();
    }
}

void TframeFieldTestsTab::AddFieldTests()
{
  if (!m_hole)
    return;
  std::vector<int> types;
  if (!SelectFieldTestTypes(types, m_sources.FieldTestTypes, this))
    return;
  for (int type : types) {
    // The check reads the hole's own list, which grows within this loop, so a type chosen twice is
    // asked about the second time as well. Any answer but Yes skips that one type and goes on with
    // the next.
    if (m_hole->PerformedTests.GetTestByTestTypeID(type) &&
        ui::ask(QString("Test \"%1\" is already included in current hole. Would you like to add another one?")
                    .arg(typeName(type)),
                ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
      continue;
    AddFIeldTestTab(m_hole->PerformedTests.AddTest(-1, type, QString()));
  }
}

void TframeFieldTestsTab::EditFieldTestsList()
{
  // The dictionary is edited first, so that the captions set below already use the changed names.
  if (EditFieldTestTypes)
    EditFieldTestTypes();
  // When set, the window's refresh replaces the local one, so it has to reach UpdateLanguage of
  // this tab itself for the captions to follow.
  if (OnLanguageRefresh)
    OnLanguageRefresh();
  else
    UpdateLanguage();
}

// ---- One CPT test ----

TframeCPTTest::TframeCPTTest(const TPropertyDefinitions *aCPTParameters, QWidget *parent)
    : QWidget(parent), m_definitions(aCPTParameters)
{
  setObjectName("frameCPTTest");
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter);
  auto *left = new QWidget(splitter);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(new QLabel(QStringLiteral("Channels"), left));
  lvChannels = new QTreeWidget(left);
  lvChannels->setObjectName("lvChannels");
  lvChannels->setRootIsDecorated(false);
  lvChannels->setHeaderLabels({QStringLiteral("Test name")});
  leftLayout->addWidget(lvChannels);
  chTest = new TChartView(splitter);
  chTest->setObjectName("chCPTTest");
  // A black line two pixels wide between neighbouring graphs.
  chTest->SetPaneGap(2, 2);
  // Tool tip events go to the chart, not to this frame; the filter lets the frame answer them with
  // TipAt.
  chTest->installEventFilter(this);
  splitter->setStretchFactor(1, 1);
  // itemChanged fires for text, data and flags as well as for ticks, so code that touches entries
  // for other reasons blocks the signal first.
  connect(lvChannels, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { entryChanged(item); });
}

QString TframeCPTTest::caption(int aChannel) const
{
  // Without a definition the caption is empty. With one, property 2 reads "[2], " followed by its
  // short name and unit.
  const TPropertyDefinition *definition = m_definitions ? m_definitions->GetPropertyByID(aChannel) : nullptr;
  if (!definition)
    return QString();
  return QString("[%1], %2")
      .arg(definition->PropertyID())
      .arg(definition->GetPropertyDisplayName(cdShortcutName, true, udShort));
}

// The order matters: old panes go, entries are made unticked and silent, the depth range is set,
// and only then are the remembered channels ticked, which draws them.
void TframeCPTTest::SetDane(TDaneSondowania *aDane)
{
  FDane = aDane;
  // While this is set entryChanged ignores the list, so emptying it cannot alter
  // FSelectedChannels, which must survive until the next test.
  m_filling = true;
  lvChannels->clear();
  chTest->ClearPanes();
  m_paneChannels.clear();
  m_filling = false;
  if (!FDane) {
    chTest->update();
    return;
  }
  {
    // Setting data, flags and state of an entry already in the tree emits itemChanged. Unblocked,
    // the Unchecked below would erase the channel from FSelectedChannels and the selection would
    // be lost. The block ends with this scope, because the ticks further down need the signal.
    QSignalBlocker block(lvChannels);
    for (int channel = 0; channel <= 500; ++channel) {
      // An entry needs both readings in this test and a definition; a channel lacking either is
      // left out of the list but stays selected for later tests.
      if (!FDane->GetChannel(channel) || !m_definitions || !m_definitions->GetPropertyByID(channel))
        continue;
      auto *entry = new QTreeWidgetItem(lvChannels, {caption(channel)});
      entry->setData(0, Qt::UserRole, channel);
      entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
      entry->setCheckState(0, Qt::Unchecked);
    }
  }
  // The depth axis with a margin of 2.5 % of the depth range at each end.
  const TKanal *depth = FDane->GetChannel(0);
  if (depth && depth->Count() > 0) {
    const double first = depth->Values().front();
    const double last = depth->Values().back();
    // Readings from 0 to 20 give a margin of 0.5 and an axis from -0.5 to 20.5. The absolute value
    // here, and the min and max below, let the depths also run downwards.
    const double margin = std::fabs(last - first) * 0.025;
    // A first or last depth that is NaN or infinite leaves the range as it was.
    if (std::isfinite(first) && std::isfinite(last))
      chTest->SetDepthRange(std::min(first, last) - margin, std::max(first, last) + margin);
  }
  for (int i = 0; i < lvChannels->topLevelItemCount(); ++i) {
    QTreeWidgetItem *entry = lvChannels->topLevelItem(i);
    // The entries are ticked in list order, so the graphs start out sorted by channel number; one
    // ticked later by the user is added behind them.
    if (FSelectedChannels.count(entry->data(0, Qt::UserRole).toInt()))
      entry->setCheckState(0, Qt::Checked); // draws it
  }
  chTest->update();
}

bool TframeCPTTest::SetChannelShown(int aChannel, bool aShown)
{
  for (int i = 0; i < lvChannels->topLevelItemCount(); ++i) {
    QTreeWidgetItem *entry = lvChannels->topLevelItem(i);
    if (entry->data(0, Qt::UserRole).toInt() == aChannel) {
      // Only the tick is changed here; itemChanged then brings entryChanged to draw or remove the
      // graph, so this path and a mouse click behave alike.
      entry->setCheckState(0, aShown ? Qt::Checked : Qt::Unchecked);
      return true;
    }
  }
  return false;
}

int TframeCPTTest::PaneOfChannel(int aChannel) const
{
  // The position in m_paneChannels is the pane's index: with {1, 3}, channel 3 gives 1 and channel
  // 2 gives -1.
  const auto found = std::find(m_paneChannels.begin(), m_paneChannels.end(), aChannel);
  return found == m_paneChannels.end() ? -1 : int(found - m_paneChannels.begin());
}

QString TframeCPTTest::TipAt(const QPoint &aPos) const
{
  // The reach applies to each direction separately, so a point 4 pixels across and 3 down still
  // counts, and one 5 across does not. The first hit in reading order wins, even if a later one is
  // closer.
  const double reach = 4.0; // pixels
  for (int p = 0; p < chTest->PaneCount(); ++p) {
    if (!chTest->PaneRect(p).contains(aPos) || chTest->Pane(p).SeriesCount() == 0)
      continue;
    // addGraph puts exactly one series in a pane, so looking at the first is enough.
    const TChartSeries &series = *chTest->Pane(p).Series(0);
    const QRect plot = chTest->PlotRect(p);
    for (int i = 0; i < series.Count(); ++i) {
      // A null reading carries a placeholder 0 as its value and would otherwise give a tip for a
      // reading that does not exist.
      if (series.Null[std::size_t(i)])
        continue;
      // Where the reading is drawn: values beyond the axis sit at the plot's edge.
      const double x = std::clamp(series.HorizAxis->CalcPos(series.X[std::size_t(i)]), double(plot.left()),
                                  double(plot.right()));
      const double y = chTest->PixelOf(series.Y[std::size_t(i)]);
      // The text comes from the series, so it is in display units and already limited to the
      // definition's maximum by addGraph; the clamping above affects the position alone.
      if (std::fabs(x - aPos.x()) <= reach && std::fabs(y - aPos.y()) <= reach)
        return numtext::formatFloat(series.X[std::size_t(i)]);
    }
  }
  return QString();
}

bool TframeCPTTest::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == chTest && event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    const QString tip = TipAt(help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, chTest);
    // Returning true ends the event here, so the chart does not handle the tool tip a second time.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TframeCPTTest::entryChanged(QTreeWidgetItem *aItem)
{
  if (m_filling || !aItem)
    return;
  const int channel = aItem->data(0, Qt::UserRole).toInt();
  if (aItem->checkState(0) == Qt::Checked) {
    // FSelectedChannels records what the user wants to see, not what is drawn: a channel stays in
    // it even when addGraph finds nothing to draw.
    FSelectedChannels.insert(channel);
    // Guards against a second pane for the same channel when a ticked entry changes in some other
    // way than its tick.
    if (PaneOfChannel(channel) < 0)
      addGraph(channel);
  } else {
    FSelectedChannels.erase(channel);
    removeGraph(channel);
  }
  chTest->update();
}

void TframeCPTTest::addGraph(int aChannel)
{
  const TPropertyDefinition *definition = m_definitions ? m_definitions->GetPropertyByID(aChannel) : nullptr;
  const TKanal *values = FDane ? FDane->GetChannel(aChannel) : nullptr;
  const TKanal *depth = FDane ? FDane->GetChannel(0) : nullptr;
  if (!definition || !values || !depth)
    return;
  // The panes share the width equally, so each graph's axis runs over its share.
  TChart &pane = chTest->AddPane(QString());
  // Recorded directly after AddPane, with no return in between, so that both lists keep the same
  // length and order.
  m_paneChannels.push_back(aChannel);
  pane.BottomAxis.Visible = false;
  // The values are read against the top axis: it carries the quantity, its unit and a scale.
  pane.TopAxis.Visible = true;
  pane.TopAxis.LabelsVisible = true;
  const TParameterDisplaySettings byShortcut(-1, cdShortcut, false, true, false, udShort);
  // Has to come before the range is examined, because the limits tested below are the ones the
  // axis holds after this call.
  definition->SetupAxis(&pane.TopAxis, &byShortcut);
  // A definition without a range: the axis spans the readings.
  const bool ranged = std::isfinite(pane.TopAxis.Minimum) && std::isfinite(pane.TopAxis.Maximum) &&
                      pane.TopAxis.Minimum < pane.TopAxis.Maximum;
  TChartSeries *series = pane.AddSeries(&pane.TopAxis, &pane.LeftAxis);
  series->Pen.setColor(ColorToQColor(definition->LineSettings().Color()));
  const double maximum = definition->Maximum();
  // Values and depths are paired by index, with the depth channel setting the number of points.
  for (int i = 0; i < depth->Count(); ++i) {
    const double value = values->Get(i);
    if (std::isnan(value)) {
      series->AddNull(0, depth->Get(i));
      continue;
    }
    // The limit is applied in base units, before conversion: with a maximum of 50 a reading of 63
    // is drawn as 50. A NaN maximum means no limit, and low values are not limited at all.
    const double limited = std::isnan(maximum) ? value : std::min(value, maximum);
    series->Add(definition->BaseValueToDisplayValue(limited), depth->Get(i));
  }
  if (!ranged) {
    // Starting from the reversed infinities, low stays above high when there are only null
    // readings, and the axis is then left alone.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (std::size_t i = 0; i < series->X.size(); ++i)
      if (!series->Null[i]) {
        low = std::min(low, series->X[i]);
        high = std::max(high, series->X[i]);
      }
    // Readings from 2 to 7 give an axis from 2 to 7. If all are 3 it runs from 3 to 4, since an
    // axis of zero length could not place them.
    if (low <= high)
      pane.TopAxis.SetMinMax(low, low < high ? high : low + 1);
  }
}

void TframeCPTTest::removeGraph(int aChannel)
{
  const int pane = PaneOfChannel(aChannel);
  if (pane < 0)
    return;
  // Both removals use the same index, so later graphs move up together: taking channel 2 from {1,
  // 2, 3} leaves {1, 3}, with channel 3 now in pane 1.
  chTest->RemovePane(pane);
  m_paneChannels.erase(m_paneChannels.begin() + pane);
}

void TframeCPTTest::UpdateLanguage()
{
  // A new text emits itemChanged too; blocked, renaming an entry does not pass through
  // entryChanged.
  QSignalBlocker block(lvChannels);
  for (int i = 0; i < lvChannels->topLevelItemCount(); ++i) {
    QTreeWidgetItem *entry = lvChannels->topLevelItem(i);
    entry->setText(0, caption(entry->data(0, Qt::UserRole).toInt()));
  }
  for (int i = 0; i < int(m_paneChannels.size()); ++i)
    if (const TPropertyDefinition *definition =
            m_definitions ? m_definitions->GetPropertyByID(m_paneChannels[std::size_t(i)]) : nullptr) {
      const TParameterDisplaySettings byShortcut(-1, cdShortcut, false, true, false, udShort);
      // Only the title is replaced; scale and readings do not depend on the language and stay.
      chTest->Pane(i).TopAxis.Title = definition->GetPropertyDisplayName(byShortcut);
    }
  chTest->update();
}

// ---- CPT tests of the hole ----

TframeCPTTestsTab::TframeCPTTestsTab(TdbModule *aModule, TTabulonConfig &aConfig,
                                     const TPropertyDefinitions *aCPTParameters, QWidget *parent)
    : QWidget(parent), m_module(aModule), m_config(aConfig)
{
  setObjectName("frameCPTTests");
  auto *layout = new QHBoxLayout(this);
  auto *left = new QWidget(this);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->addWidget(new QLabel(QStringLiteral("CPT tests"), left));
  lbCPTTests = new QListWidget(left);
  lbCPTTests->setObjectName("lbCPTTests");
  leftLayout->addWidget(lbCPTTests);
  btnAdd = new QPushButton(QStringLiteral("Add CPT test to hole"), left);
  btnRemove = new QPushButton(QStringLiteral("Remove CPT test from hole"), left);
  leftLayout->addWidget(btnAdd);
  leftLayout->addWidget(btnRemove);
  layout->addWidget(left);
  frameCPTTest = new TframeCPTTest(aCPTParameters, this);
  layout->addWidget(frameCPTTest, 1);
  frameCPTTest->hide();
  btnRemove->setEnabled(false);
  // A replaceable default. It gives false without a data module, which makes AddCPTTest stop
  // before touching the list.
  ChooseProjectTest = [this](THole *hole) {
    return m_module && ShowProjectCPTTests(*m_module, hole ? hole->Project() : nullptr, hole, m_config, this);
  };
  connect(lbCPTTests, &QListWidget::currentRowChanged, this, [this](int row) { testSelected(row); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddCPTTest(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveCPTTest(); });
}

void TframeCPTTestsTab::FillHole(THole *aHole)
{
  m_hole = aHole;
  FillCPTTests();
}

namespace
{
QString testLine(const TDaneSondowania *aDane)
{
  // A missing test or header field gives an empty line, so the row still exists and can be
  // selected.
  const THeaderField *name = aDane ? aDane->GetHeaderField(100) : nullptr;
  return name ? name->AsString() : QString();
}
TDaneSondowania *testOf(const QListWidgetItem *aItem)
{
  // The pointer travels through void *, so whoever stores it must start from exactly a
  // TDaneSondowania * for this cast to be valid.
  return aItem ? static_cast<TDaneSondowania *>(aItem->data(Qt::UserRole).value<void *>()) : nullptr;
}
} // namespace

void TframeCPTTestsTab::FillCPTTests()
{
  {
    // Keeps testSelected from running, and perhaps loading readings, while the list is only half
    // built.
    QSignalBlocker block(lbCPTTests);
    lbCPTTests->clear();
    if (m_hole)
      for (int i = 0; i < m_hole->CPTTests.Count(); ++i) {
        auto *item = new QListWidgetItem(testLine(m_hole->CPTTests.Get(i)), lbCPTTests);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(m_hole->CPTTests.Get(i))));
      }
  }
  lbCPTTests->setCurrentRow(lbCPTTests->count() > 0 ? 0 : -1);
  // An empty list stays at row -1 and emits no signal, so the frame is hidden by this direct call.
  // If the signal did come, the repeat finds the same test in the frame and does not load it
  // again.
  testSelected(lbCPTTests->currentRow());
}

void TframeCPTTestsTab::testSelected(int aRow)
{
  // Hidden and disabled first, so that leaving early without a test already shows the right state.
  frameCPTTest->hide();
  btnRemove->setEnabled(false);
  TDaneSondowania *dane = aRow >= 0 ? testOf(lbCPTTests->item(aRow)) : nullptr;
  if (!dane)
    return;
  if (dane != frameCPTTest->Dane()) {
    // The list waits while the test's readings come from the database.
    lbCPTTests->setEnabled(false);
    // Readings are fetched only once per test, and a test with a negative TestID is shown as it is
    // without asking the database.
    if (m_module && !dane->FileLoaded && dane->TestID >= 0) {
      try {
        m_module->LoadCPTTest(dane);
      } catch (const THoleSqlError &error) {
        // A lost connection leaves the test unloaded; a later selection reads it again.
        ui::current().closeProgress();
        ui::showError(error.Message());
      }
    }
    lbCPTTests->setEnabled(true);
    // Reached after a failed load as well; the frame then shows whatever the test holds.
    frameCPTTest->SetDane(dane);
  }
  frameCPTTest->show();
  btnRemove->setEnabled(true);
}

void TframeCPTTestsTab::AddCPTTest()
{
  if (!m_hole || !ChooseProjectTest || !ChooseProjectTest(m_hole))
    return;
  if (m_hole->CPTTests.Count() == 0)
    return;
  // The window attached its test at the end of the hole's list.
  TDaneSondowania *dane = m_hole->CPTTests.Get(m_hole->CPTTests.Count() - 1);
  auto *item = new QListWidgetItem(testLine(dane), lbCPTTests);
  item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(dane)));
  // The new row becomes current, and the signal of that change shows the test, so no direct call
  // of testSelected is needed.
  lbCPTTests->setCurrentItem(item);
}

void TframeCPTTestsTab::RemoveCPTTest()
{
  const int row = lbCPTTests->currentRow();
  QListWidgetItem *item = lbCPTTests->item(row);
  if (!m_hole || !item)
    return;
  if (!ui::confirm(QString("Remove test \"%1\" from hole?").arg(item->text())))
    return;
  // Taken before the item is deleted, as the item is the only place the list keeps the pointer.
  TDaneSondowania *dane = testOf(item);
  const int index = m_hole->CPTTests.IndexOf(dane);
  if (index >= 0)
    m_hole->CPTTests.Delete(index);
  // Compares addresses without reading the test, which has already left the hole's list. The frame
  // has to let go of it before testSelected makes its own comparison.
  if (frameCPTTest->Dane() == dane)
    frameCPTTest->SetDane(nullptr);
  {
    QSignalBlocker block(lbCPTTests);
    // takeItem hands the item over to the caller, who must delete it.
    delete lbCPTTests->takeItem(row);
  }
  // The selection returns to the first test, not to a neighbour of the removed one. If row 0 is
  // already current no signal comes, hence the direct call after it.
  lbCPTTests->setCurrentRow(lbCPTTests->count() > 0 ? 0 : -1);
  testSelected(lbCPTTests->currentRow());
}

void TframeCPTTestsTab::UpdateLanguage()
{
  frameCPTTest->UpdateLanguage();
}
