/*
 * Shows two depth records side by side, each in its own analysis page, and a third page that
 * compares them. A choice made in a list, a menu or through an analysis ends in SetData, which
 * updates both analysis pages, the comparison frame, the lists and the menus together. Each page
 * shows its own record and overlays the other, so a change to one record touches both pages.
 * BeginUpdate and EndUpdate bracket changes made by the code, and the caption is composed only
 * once no lock is held. The functions at the end reuse an open window where one already shows the
 * requested pair or analysis.
 */
#include "CompareForm.h"

#include "DataCompareFrame.h"
#include "FreqAnalysisFrame.h"
#include "SCAnalyses.h"
#include "SCData.h"
#include "SCIni.h"
#include "SeismicGlobals.h"
#include "SeismicMainForm.h"
#include "XYChartView.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace
{

const TPelorUnits *distanceUnits()
{
  return dmGlobals ? &dmGlobals->unitsDistance : nullptr;
}

// Without the globals this falls back to 1.0, which goes together with the "m" of
// mainDistanceShortcut; change the two fallbacks together.
double mainDistanceCoefficient()
{
  const TPelorUnits *u = distanceUnits();
  return u ? u->GetUnitCoefByID(u->MainUnitID()) : 1.0;
}

QString mainDistanceShortcut()
{
  const TPelorUnits *u = distanceUnits();
  return u ? u->GetUnitShortcutByIndex(u->IndexOfID(u->MainUnitID())) : QStringLiteral("m");
}

// The record travels as void* in the action's data, so it must be stored with exactly that type;
// an action without data yields null.
TSCData *recordOf(const QAction *action)
{
  return static_cast<TSCData *>(action->data().value<void *>());
}

// The comparison is exact, without a tolerance. A missing record or a NaN depth matches nothing,
// so such a pair counts as different.
bool sameDepth(const TSCData *a, const TSCData *b)
{
  return a && b && a->Depth() == b->Depth();
}

// The overlaid record's lines in the frame: small dots in the colour of its filtered line.
void dotOverlay(TframeFreqAnalysis *frame, const TSCData *record, const QColor &colour)
{
  // The lines are found by the record in TagObject, so the record must already have been added to
  // the frame when this runs.
  for (TXYChartView *chart : {frame->chData, frame->chSpectrum})
    for (int i = 0; i < chart->SeriesCount(); ++i)
      if (TChartSeries *s = chart->Series(i); s->TagObject == record) {
        s->Pen.setColor(colour);
        s->LineVisible = false;
        s->PointStyle = TChartPointStyle::Circle;
        s->PointSize = 1;
        s->PointColor = colour;
      }
}

} // namespace

TfrmCompare::TfrmCompare(QWidget *parent) : QWidget(parent)
{
  setWindowTitle(QStringLiteral("Compare"));
  BeginUpdate();
  auto *layout = new QVBoxLayout(this);
  pgMain = new QTabWidget(this);
  pgMain->setObjectName(QStringLiteral("pgMain"));
  layout->addWidget(pgMain);

  tabSettings = new QWidget(pgMain);
  auto *grid = new QGridLayout(tabSettings);
  auto *lbl1 = new QLabel(QStringLiteral("Data &1:"), tabSettings);
  auto *lbl2 = new QLabel(QStringLiteral("Data &2:"), tabSettings);
  cmbData1 = new QComboBox(tabSettings);
  cmbData1->setObjectName(QStringLiteral("cmbData1"));
  cmbData2 = new QComboBox(tabSettings);
  cmbData2->setObjectName(QStringLiteral("cmbData2"));
  lbl1->setBuddy(cmbData1);
  lbl2->setBuddy(cmbData2);
  btnNewAnalysis = new QPushButton(QStringLiteral("New Analysis"), tabSettings);
  grid->addWidget(lbl1, 0, 0);
  grid->addWidget(cmbData1, 0, 1);
  grid->addWidget(lbl2, 1, 0);
  grid->addWidget(cmbData2, 1, 1);
  grid->addWidget(btnNewAnalysis, 2, 1);
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(2, 1);
  tabData1 = new QWidget(pgMain);
  tabData2 = new QWidget(pgMain);
  tabResultPelor = new QWidget(pgMain);
  frmData1 = new TframeFreqAnalysis(tabData1);
  frmData2 = new TframeFreqAnalysis(tabData2);
  frmDataCompare = new TframeDataCompare(tabResultPelor);
  for (auto [page, frame] : {std::pair<QWidget *, QWidget *>{tabData1, frmData1},
                             {tabData2, frmData2},
                             {tabResultPelor, frmDataCompare}}) {
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(frame);
  }
  pgMain->addTab(tabSettings, QStringLiteral("Settings"));
  pgMain->addTab(tabData1, QStringLiteral("Data 1"));
  pgMain->addTab(tabData2, QStringLiteral("Data 2"));
  pgMain->addTab(tabResultPelor, QStringLiteral("Comparing Data"));
  pgMain->setCurrentWidget(tabSettings);

  // The menus list every record the manager's menu builder gives, those without depth hidden.
  miData1 = new QMenu(QStringLiteral("Data 1"), this);
  miData2 = new QMenu(QStringLiteral("Data 2"), this);
  if (frmMain) {
    TSCMenuItem root;
    frmMain->Manager().PrepareMenu(root, mainDistanceCoefficient(), mainDistanceShortcut());
    fillMenu(miData1, root, 1);
    fillMenu(miData2, root, 2);
  }

  // Pages 1 and 2 are the data pages, by the order of addTab above; SetData shows each one when it
  // gets a record.
  pgMain->setTabVisible(1, false);
  pgMain->setTabVisible(2, false);
  const QList<TSCData *> records = ManagerRecords();
  for (TframeFreqAnalysis *frame : {frmData1, frmData2}) {
    frame->Initialize(records, true);
    frame->SetMultiDataView(true);
    frame->SetKillZeroOffset(true);
    frame->btnEdit->setVisible(true);
    frame->OnEdit = [](TSCData *record) {
      if (frmMain)
        frmMain->RunData(record);
    };
  }
  frmDataCompare->Initialize();

  // Records without a depth are left out here as they are hidden in the menus. SCItems remains the
  // full list from which rebuildData2List filters.
  for (TSCData *record : records)
    if (!std::isnan(record->Depth()))
      SCItems.append(
          {record->GetIdentifier(mainDistanceCoefficient(), mainDistanceShortcut(), false), record});
  for (const TItem &item : SCItems) {
    cmbData1->addItem(item.Identifier, QVariant::fromValue(static_cast<void *>(item.Data)));
    cmbData2->addItem(item.Identifier, QVariant::fromValue(static_cast<void *>(item.Data)));
  }
  // Qt selects the first item added to an empty list, so the selection is cleared to match the
  // still empty pair.
  cmbData1->setCurrentIndex(-1);
  cmbData2->setCurrentIndex(-1);

  // The activated signal comes only from the user's choice, so selectIn can set the index from
  // code without calling back into SetData.
  connect(cmbData1, &QComboBox::activated, this, [this](int i) {
    if (!Locked())
      SetData1(static_cast<TSCData *>(cmbData1->itemData(i).value<void *>()));
  });
  connect(cmbData2, &QComboBox::activated, this, [this](int i) {
    if (!Locked())
      SetData2(static_cast<TSCData *>(cmbData2->itemData(i).value<void *>()));
  });
  connect(btnNewAnalysis, &QPushButton::clicked, this, [this] { NewAnalysis(); });
  // The wheel over the comparison chart is the frame's; the chart's own wheel goes there too.
  qApp->installEventFilter(this);
  // The window's menus stand in the main menu bar while its subwindow is the active one.
  if (frmMain)
    connect(frmMain->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
      // Qt passes a null window when no subwindow is active any more. The settings must be stored
      // before showMenus, which resets the m_menusShown flag that tells whether this window was
      // the active one.
      const bool active = window && window->widget() == this;
      if (m_menusShown && !active)
        StoreSettings();
      showMenus(active);
    });
  // The lock has to end first, because updateCaption returns at once while it is held.
  EndUpdate();
  updateCaption();
}

TfrmCompare::~TfrmCompare()
{
  qApp->removeEventFilter(this);
  showMenus(false);
  frmDataCompare->Finalize();
}

// Recurses through the item tree, passing the index down so that a record at any level sets the
// right side. Each level connects its own aboutToShow, since tickMenu handles only the direct
// actions of one menu.
void TfrmCompare::fillMenu(QMenu *menu, const TSCMenuItem &item, int index)
{
  for (const TSCMenuItem &child : item.Items) {
    if (child.Separator) {
      menu->addSeparator();
      continue;
    }
    if (!child.Record) {
      fillMenu(menu->addMenu(child.Caption), child, index);
      continue;
    }
    QAction *action = menu->addAction(child.Caption);
    action->setCheckable(true);
    action->setData(QVariant::fromValue(static_cast<void *>(child.Record)));
    action->setVisible(!std::isnan(child.Record->Depth()));
    TSCData *record = child.Record;
    connect(action, &QAction::triggered, this, [this, record, index] { SetData(index, record); });
  }
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { tickMenu(menu); });
}

// Either menu ticks both records of the pair. Recomputing on every opening also undoes the toggle
// that Qt applies to a checkable action when it is clicked.
void TfrmCompare::tickMenu(QMenu *menu)
{
  for (QAction *a : menu->actions())
    if (a->data().isValid()) {
      const TSCData *r = recordOf(a);
      a->setChecked(r == m_data1 || r == m_data2);
    }
}

// Enables the records found in the list and reports whether the menu itself should be usable. With
// three visible records, one listed gives true and none listed gives false; a menu with no visible
// records of its own gives true.
bool TfrmCompare::enableMenu(QMenu *menu, const QComboBox *list)
{
  bool any = false;
  bool records = false;
  for (QAction *a : menu->actions()) {
    if (QMenu *sub = a->menu()) {
      const bool enabled = enableMenu(sub, list);
      sub->setEnabled(enabled);
      any = any || enabled;
      continue;
    }
    if (!a->data().isValid() || !a->isVisible())
      continue;
    records = true;
    const bool listed = list->findData(a->data()) >= 0;
    a->setEnabled(listed);
    any = any || listed;
  }
  return any || !records;
}

// A record that is not in the list gives -1 from findData, which clears the selection just as null
// does.
void TfrmCompare::selectIn(QComboBox *list, const TSCData *data)
{
  list->setCurrentIndex(
      data ? list->findData(QVariant::fromValue(static_cast<void *>(const_cast<TSCData *>(data)))) : -1);
}

// Leaves out every record at the depth of record 1, itself included. With depths 10, 10 and 20 and
// a first record at 10, only 20 is offered; without a first record all are.
void TfrmCompare::rebuildData2List()
{
  cmbData2->clear();
  for (const TItem &item : SCItems)
    if (!sameDepth(item.Data, m_data1))
      cmbData2->addItem(item.Identifier, QVariant::fromValue(static_cast<void *>(item.Data)));
  selectIn(cmbData2, m_data2);
}

void TfrmCompare::SetData(int index, TSCData *value)
{
  // These are references to the members, so one body serves both sides and assigning to own or
  // other changes the window's state.
  TSCData *&own = index == 1 ? m_data1 : m_data2;
  TSCData *&other = index == 1 ? m_data2 : m_data1;
  if (own == value)
    return;
  TframeFreqAnalysis *ownFrame = index == 1 ? frmData1 : frmData2;
  TframeFreqAnalysis *otherFrame = index == 1 ? frmData2 : frmData1;
  QWidget *ownPage = index == 1 ? tabData1 : tabData2;
  QWidget *otherPage = index == 1 ? tabData2 : tabData1;
  BeginUpdate();
  // The old record is still overlaid on the other page and must be removed while own still points
  // to it.
  if (own)
    otherFrame->RemoveData(own);
  // The two records of a pair never share a depth.
  if (value && sameDepth(value, other)) {
    // The new record wins and the other side is emptied. With a pair at 10 and 20, setting record
    // 1 to one at 20 drops record 2 and hides its page. The pointer is cleared only after
    // RemoveData has used it.
    ownFrame->RemoveData(other);
    otherFrame->SetData(nullptr);
    pgMain->setTabVisible(pgMain->indexOf(otherPage), false);
    other = nullptr;
    frmDataCompare->SetData(index == 1 ? 2 : 1, nullptr);
  }
  own = value;
  pgMain->setTabVisible(pgMain->indexOf(ownPage), value != nullptr);
  if (value) {
    pgMain->setTabText(pgMain->indexOf(ownPage), value->GetIdentifier(distanceUnits(), false));
    ownFrame->SetData(value);
    otherFrame->AddData(value);
    // The overlay always takes the first frame's colour of the filtered line.
    dotOverlay(otherFrame, value, frmData1->sInterpreted->Pen.color());
  } else {
    ownFrame->SetData(nullptr);
  }
  frmDataCompare->SetData(index, value);
  // Only record 1 decides what the second list offers, so a change of record 2 needs no rebuild.
  if (index == 1) {
    selectIn(cmbData1, m_data1);
    rebuildData2List();
  } else {
    selectIn(cmbData2, m_data2);
  }
  // Has to follow the rebuild above, since the menus take their enabled state from the lists.
  enableMenu(miData1, cmbData1);
  enableMenu(miData2, cmbData2);
  EndUpdate();
  updateCaption();
}

void TfrmCompare::updateCaption()
{
  if (Locked())
    return;
  const double k = mainDistanceCoefficient();
  const QString s = mainDistanceShortcut();
  setWindowTitle(QStringLiteral("Compare: ") + GetIdentifier(m_data1, k, s, false) + QStringLiteral(" | ") +
                 GetIdentifier(m_data2, k, s, false));
}

// Loads the pair and speed of an analysis, or empties the window when given null. The first record
// is changed under the lock so that no caption is composed for a half-changed pair.
void TfrmCompare::SetAnalysis(TSCAnalysis *value)
{
  if (value) {
    if (value == m_analysis)
      return;
    m_analysis = value;
    BeginUpdate();
    SetData1(value->Data1());
    EndUpdate();
    SetData2(value->Data2());
    pgMain->setTabVisible(pgMain->indexOf(tabResultPelor), true);
    pgMain->setCurrentWidget(tabResultPelor);
    frmDataCompare->SetTypedSpeed(value->Speed());
    return;
  }
  // The overlays are removed while m_data1 and m_data2 still name them; both are cleared just
  // below.
  for (TframeFreqAnalysis *frame : {frmData1, frmData2}) {
    frame->SetData(nullptr);
    frame->RemoveData(m_data1);
    frame->RemoveData(m_data2);
  }
  BeginUpdate();
  SetData1(nullptr);
  EndUpdate();
  SetData2(nullptr);
  m_analysis = nullptr;
  frmDataCompare->Analysis = nullptr;
  frmDataCompare->SetData(1, nullptr);
  frmDataCompare->SetData(2, nullptr);
  frmDataCompare->ClearAxesAndEdits();
}

// Carries record 2 over as the new record 1: after a pair at 10 and 20 the next one starts from
// 20. The pointer is copied first because SetAnalysis(nullptr) clears the member.
void TfrmCompare::NewAnalysis()
{
  TSCData *deeper = m_data2;
  SetAnalysis(nullptr);
  if (deeper)
    SetData1(deeper);
}

// The order of the two records does not matter. Two nulls match an empty window, so callers that
// need a real pair must check for it themselves.
bool TfrmCompare::Run(const TSCDataHeader *data1, const TSCDataHeader *data2) const
{
  return (m_data1 == data1 && m_data2 == data2) || (m_data1 == data2 && m_data2 == data1);
}

void TfrmCompare::ReceiveBroadcast(void *sender, TSCOperation operation, void *data)
{
  frmDataCompare->ReceiveBroadcast(sender, operation, data);
  frmData1->ReceiveBroadcast(sender, operation, data);
  frmData2->ReceiveBroadcast(sender, operation, data);
  if (operation != scoRegisterAnalysis)
    return;
  auto *analysis = static_cast<TSCAnalysis *>(data);
  // An analysis registered by this window's own comparison frame is simply adopted, as its records
  // are already shown. One registered elsewhere for the same pair closes this window instead.
  if (sender == frmDataCompare) {
    m_analysis = analysis;
    return;
  }
  if (analysis && m_data1 && m_data2 && Run(analysis->Data1(), analysis->Data2())) {
    // The window goes with its subwindow; the broadcast loop goes on over a copy of the list.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
      sub->deleteLater();
    else
      deleteLater();
    // deleteLater acts only when control returns to the event loop, so the window is hidden right
    // away.
    hide();
  }
}

// All compare windows share this one set of settings, so the last one stored is what
// NewCompareWindow loads.
void TfrmCompare::StoreSettings() const
{
  if (!SeismicIni)
    return;
  frmData1->SaveIni(SeismicIni->CompareForm.Data1);
  frmData2->SaveIni(SeismicIni->CompareForm.Data2);
  frmDataCompare->SaveIni(SeismicIni->CompareForm.Compare);
}

bool TfrmCompare::eventFilter(QObject *watched, QEvent *event)
{
  // The filter is installed on the application and sees the events of every object, so the cheap
  // tests come first.
  if (event->type() == QEvent::Wheel && pgMain->currentWidget() == tabResultPelor && isVisible()) {
    auto *wheel = static_cast<QWheelEvent *>(event);
    TXYChartView *chart = frmDataCompare->chData;
    // The event may be addressed to another widget, so the position is taken from global
    // coordinates. The cast gives null for objects that are not widgets, and isAncestorOf answers
    // false to that.
    const QPoint at = chart->mapFromGlobal(wheel->globalPosition().toPoint());
    if (chart->rect().contains(at) &&
        (watched == chart || chart->isAncestorOf(qobject_cast<QWidget *>(watched)) ||
         isAncestorOf(qobject_cast<QWidget *>(watched)) || watched == this)) {
      // One notch of an ordinary wheel gives a delta of 120, signed by direction. Returning true
      // consumes the event, so no other widget scrolls as well.
      frmDataCompare->ChartWheel(at, wheel->angleDelta().y());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The flag makes repeated calls harmless, so a menu is neither inserted twice nor removed twice.
// Both menus go in before the Window menu, which leaves Data 1 to the left of Data 2.
void TfrmCompare::showMenus(bool shown)
{
  if (!frmMain || shown == m_menusShown)
    return;
  m_menusShown = shown;
  QMenuBar *bar = frmMain->menuBar();
  if (shown) {
    bar->insertMenu(frmMain->menuWindow->menuAction(), miData1);
    bar->insertMenu(frmMain->menuWindow->menuAction(), miData2);
  } else {
    bar->removeAction(miData1->menuAction());
    bar->removeAction(miData2->menuAction());
  }
}

// The main window's ways in -----------------------------------------------------------------------

TfrmCompare *NewCompareWindow()
{
  if (!frmMain)
    return nullptr;
  auto *form = new TfrmCompare;
  if (SeismicIni) {
    form->frmData1->LoadIni(SeismicIni->CompareForm.Data1);
    form->frmData2->LoadIni(SeismicIni->CompareForm.Data2);
    form->frmDataCompare->LoadIni(SeismicIni->CompareForm.Compare);
  }
  frmMain->ShowInMdi(form, QSize(1000, 700));
  return form;
}

// An open window with the same pair in either order is activated instead of opening a second one.
// The cast skips subwindows that hold other kinds of forms.
TfrmCompare *RunCompare(TSCData *data1, TSCData *data2)
{
  if (!frmMain)
    return nullptr;
  for (QMdiSubWindow *w : frmMain->MdiArea()->subWindowList())
    if (auto *form = dynamic_cast<TfrmCompare *>(w->widget()); form && form->Run(data1, data2)) {
      frmMain->MdiArea()->setActiveSubWindow(w);
      return form;
    }
  TfrmCompare *form = NewCompareWindow();
  form->SetData1(data1);
  form->SetData2(data2);
  return form;
}

// Matches by the analysis object, not by its records. A window that registered the analysis itself
// is found too, since ReceiveBroadcast stored it there.
TfrmCompare *RunCompare(TSCAnalysis *analysis)
{
  if (!frmMain || !analysis)
    return nullptr;
  for (QMdiSubWindow *w : frmMain->MdiArea()->subWindowList())
    if (auto *form = dynamic_cast<TfrmCompare *>(w->widget()); form && form->Analysis() == analysis) {
      frmMain->MdiArea()->setActiveSubWindow(w);
      return form;
    }
  TfrmCompare *form = NewCompareWindow();
  form->SetAnalysis(analysis);
  return form;
}
