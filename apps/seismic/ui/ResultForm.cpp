/*
 * Builds a tabbed window on the main form's comparison manager: a velocity chart over depth, an
 * editable table of depth ranges, lists of records and comparisons, and a chart of many records.
 * Edits in the table go through ChooseComparison or FinishEdit into Analyses, and the affected
 * rows are then read back from it. The charts are brought up to date lazily: edits set bits in
 * ViewChanged or the frame's NeedRecalc, and PageChanged acts on them when a page comes up.
 * RefreshAnalyses has to run before the other fillers, because it sets the Analyses pointer they
 * read.
 */
#include "ResultForm.h"

#include "CompareForm.h"
#include "ExportChartForm.h"
#include "IniUnitsControls.h"
#include "MultiChartFrame.h"
#include "PelorUnitControls.h"
#include "PelorValueEdit.h"
#include "SCAnalyses.h"
#include "SCData.h"
#include "SCIni.h"
#include "SeismicGlobals.h"
#include "SeismicMainForm.h"
#include "UserInteraction.h"
#include "XYChartView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// A comparison's item is five comma-separated columns, the records' identifiers quoted; the list
// shows them as columns: the first record lime and bold, the arrow, the second record red and
// bold, the velocity bold, the comparison's name.
QStringList comparisonColumns(const QString &item)
{
  // The list starts with one empty column, so an item without commas, such as "None", gives
  // exactly one. Quote marks are dropped and commas between them kept: "A, 1",=>,"B" gives the
  // three columns A, 1 then => then B.
  QStringList columns{QString()};
  bool quoted = false;
  for (const QChar c : item) {
    if (c == u'"')
      quoted = !quoted;
    else if (c == u',' && !quoted)
      columns << QString();
    else
      columns.back() += c;
  }
  return columns;
}

// Draws the entries of the drop-down list by splitting the item text again at paint time, so the
// combo box itself holds plain strings.
class TComparisonColumnsDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    const QStringList columns = comparisonColumns(index.data().toString());
    // "None" has a single column and takes the standard painting.
    if (columns.size() < 5) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // The style first draws the item with its text removed, which gives the background and
    // selection; the columns are then written on top.
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    base.text.clear();
    const QWidget *widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);
    struct Column {
      int width;
      QColor colour;
      bool bold;
    };
    // The arrow, velocity and name follow the selection so they stay readable on the highlight;
    // the two record columns keep their fixed colours.
    const QColor text = option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                              : option.palette.text().color();
    // Widths are in pixels, and -1 stands for whatever is left. The first four take 96 + 32 + 96 +
    // 96 = 320, so the name starts 322 from the item's left edge, counting the margin of 2.
    const Column layout[] = {{96, QColor(0x00, 0xFF, 0x00), true},
                             {32, text, false},
                             {96, QColor(0xFF, 0x00, 0x00), true},
                             {96, text, true},
                             {-1, text, false}};
    // Font and pen change per column, so the painter's state is saved here and given back
    // afterwards; the view goes on to use the same painter for other items.
    painter->save();
    int x = option.rect.left() + 2;
    for (int i = 0; i < 5; ++i) {
      QFont font = option.font;
      font.setBold(layout[i].bold);
      painter->setFont(font);
      painter->setPen(layout[i].colour);
      const int width = layout[i].width < 0 ? option.rect.right() - x : layout[i].width;
      painter->drawText(QRect(x, option.rect.top(), width, option.rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                        columns[i]);
      x += width;
    }
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The default hint measures the raw string, so a five-column item asks for at least the fixed
    // 320 pixels plus 160 for the name.
    if (comparisonColumns(index.data().toString()).size() >= 5)
      size.setWidth(std::max(size.width(), 96 + 32 + 96 + 96 + 160));
    return size;
  }
};

// The column drop-down of "Comparison": the row's choices, the current one selected; a row with
// nothing but "None" to offer opens no editor.
class TComparisonDelegate : public QStyledItemDelegate
{
public:
  // The form is both the delegate's parent and the object it calls back, so the delegate does not
  // outlive it.
  explicit TComparisonDelegate(TfrmResult *form) : QStyledItemDelegate(form), m_form(form) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                        const QModelIndex &index) const override
  {
    QList<TSCAnalysis *> analyses;
    const QStringList items = m_form->ComparisonChoices(index.row(), &analyses);
    // ComparisonChoices puts "None" first in its result, so one item means that the row has no
    // comparison to offer. A null editor leaves the cell closed.
    if (items.size() <= 1)
      return nullptr;
    auto *box = new QComboBox(parent);
    box->setItemDelegate(new TComparisonColumnsDelegate(box));
    box->addItems(items);
    const TSCAnalyses *rows = m_form->Analyses;
    // The table keeps one row even when the view is empty, so the row is checked against ViewCount
    // first. Selected is read just for rows of type scavAnalysis.
    TSCAnalysis *current =
        rows && index.row() < rows->ViewCount() && rows->GetViewType(index.row()) == scavAnalysis
            ? rows->AnalysesView[index.row()].Selected
            : nullptr;
    // Entry 0 is "None", so positions shift by one: the comparison at list position 1 is entry 2.
    // A comparison missing from the list gives -1 + 1 = 0 and selects "None".
    box->setCurrentIndex(current ? int(analyses.indexOf(current)) + 1 : 0);
    return box;
  }
  // createEditor has already selected the right entry, so the cell's text is not loaded into the
  // box.
  void setEditorData(QWidget *, const QModelIndex &) const override {}
  void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
  {
    // The entry's position is passed on, not its text. The form changes the view and rewrites the
    // cells itself, so nothing is written to the model here. The cast holds because createEditor
    // makes no other kind of editor.
    m_form->ChooseComparison(index.row(), static_cast<QComboBox *>(editor)->currentIndex());
  }

private:
  TfrmResult *m_form;
};

// Shown in the comparison and velocity cells of a row that repeats another one. It does not parse
// as a number, which CalculatorRow relies on to start from 0.
const QString Ditto = QStringLiteral("-\"-");

QString oneDecimal(double v)
{
  // NaN marks a missing value and becomes an empty cell instead of the text "nan".
  return std::isnan(v) ? QString() : QString::number(v, 'f', 1);
}

QTableWidget *grid(QWidget *parent, const QStringList &headers, const QList<int> &widths)
{
  // Starts with one row; the fillers also keep at least one, so an empty table still shows a blank
  // line.
  auto *g = new QTableWidget(1, int(headers.size()), parent);
  g->setHorizontalHeaderLabels(headers);
  for (int i = 0; i < widths.size(); ++i)
    g->setColumnWidth(i, widths[i]);
  g->verticalHeader()->setVisible(false);
  return g;
}

QWidget *page(QTabWidget *tabs, const QString &caption)
{
  auto *w = new QWidget(tabs);
  tabs->addTab(w, caption);
  return w;
}

} // namespace

// Widgets are created first, then units are attached and restored, and the handlers come last. In
// that order, restoring the saved units and selecting the first page do not start a refresh while
// Analyses is still unset.
TfrmResult::TfrmResult(QWidget *parent) : QWidget(parent)
{
  setWindowTitle(QStringLiteral("Result"));
  auto *layout = new QVBoxLayout(this);
  pgMain = new QTabWidget(this);
  pgMain->setObjectName(QStringLiteral("pgMain"));
  layout->addWidget(pgMain);

  // Speed View
  tabSpeedView = page(pgMain, QStringLiteral("Speed View"));
  auto *speed = new QHBoxLayout(tabSpeedView);
  chResult = new TXYChartView(tabSpeedView);
  chResult->setObjectName(QStringLiteral("chResult"));
  chResult->Chart().Title = QStringLiteral("Seismic wave velocity");
  // Depth grows downwards on the chart.
  chResult->Chart().LeftAxis.Inverted = true;
  chResult->OnContextOutsidePlot = [this](QPoint at) { ShowChartCopyPopup(*chResult, at); };
  sComparisons = chResult->AddSeries(QStringLiteral("Calculations"), QColor(0x00, 0x80, 0xFF));
  sComparisons->PointStyle = TChartPointStyle::Rectangle;
  sComparisons->PointSize = 3;
  sComparisons->PointColor = QColor(0x00, 0x80, 0xFF);
  sResults = chResult->AddSeries(QStringLiteral("Analyses' Result"), Qt::red);
  sResults->Pen.setWidth(3);
  // The profile is drawn by two series: sResults carries the line and this one the round markers,
  // with its own line switched off. FillSeriesResult fills both together.
  sResultPoint = chResult->AddSeries(QStringLiteral("Points"), Qt::red);
  sResultPoint->LineVisible = false;
  sResultPoint->PointStyle = TChartPointStyle::Circle;
  sResultPoint->PointSize = 3;
  sResultPoint->PointColor = Qt::red;
  speed->addWidget(chResult, 1);
  auto *right = new QVBoxLayout;
  auto *lblDepth = new QLabel(QStringLiteral("&Depth:"), tabSpeedView);
  cmbDistance = new TPelorUnitComboBox(tabSpeedView);
  lblDepth->setBuddy(cmbDistance);
  auto *lblSpeed = new QLabel(QStringLiteral("&Velocity:"), tabSpeedView);
  cmbSpeed = new TPelorUnitComboBox(tabSpeedView);
  lblSpeed->setBuddy(cmbSpeed);
  right->addWidget(lblDepth);
  right->addWidget(cmbDistance);
  right->addWidget(lblSpeed);
  right->addWidget(cmbSpeed);
  right->addStretch(1);
  speed->addLayout(right);

  // Analyses
  tabAnayses = page(pgMain, QStringLiteral("Analyses"));
  auto *analyses = new QVBoxLayout(tabAnayses);
  grdAnalyses = grid(tabAnayses, {"Range", "Comparison", "Velocity"}, {128, 644, 128});
  grdAnalyses->setObjectName(QStringLiteral("grdAnalyses"));
  // The stretched column takes the space the other two leave, so its width of 644 does not last
  // once the table is laid out.
  grdAnalyses->horizontalHeader()->setSectionResizeMode(ComparisonColumn, QHeaderView::Stretch);
  // Cells of this column are edited through the delegate's drop-down; the velocity column keeps
  // the standard text editor.
  grdAnalyses->setItemDelegateForColumn(ComparisonColumn, new TComparisonDelegate(this));
  grdAnalyses->setContextMenuPolicy(Qt::CustomContextMenu);
  grdAnalyses->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  analyses->addWidget(grdAnalyses, 1);
  auto *bottom = new QHBoxLayout;
  auto *lblAD = new QLabel(QStringLiteral("&Distance:"), tabAnayses);
  cmbAnalysesDistance = new TPelorUnitComboBox(tabAnayses);
  lblAD->setBuddy(cmbAnalysesDistance);
  auto *lblAS = new QLabel(QStringLiteral("&Speed:"), tabAnayses);
  cmbAnalysesSpeed = new TPelorUnitComboBox(tabAnayses);
  lblAS->setBuddy(cmbAnalysesSpeed);
  btnExport = new QPushButton(QStringLiteral("&Export"), tabAnayses);
  bottom->addWidget(lblAD);
  bottom->addWidget(cmbAnalysesDistance);
  bottom->addWidget(lblAS);
  bottom->addWidget(cmbAnalysesSpeed);
  bottom->addStretch(1);
  bottom->addWidget(btnExport);
  analyses->addLayout(bottom);
  popAnalysesDistance = new TPelorUnitPopupMenu(this);
  popAnalysesSpeed = new TPelorUnitPopupMenu(this);

  // Measurements and Comparisons
  tabMeasurements = page(pgMain, QStringLiteral("Measurements"));
  auto *measurements = new QVBoxLayout(tabMeasurements);
  grdMeasurements =
      grid(tabMeasurements,
           {"Name", "Site Name", "Depth []", "Wave Type", "Polarization", "Analyses", "File Name"},
           {96, 96, 64, 64, 64, 64, 452});
  grdMeasurements->setEditTriggers(QAbstractItemView::NoEditTriggers);
  btnMeasurementsRefresh = new QPushButton(QStringLiteral("Refresh"), tabMeasurements);
  measurements->addWidget(grdMeasurements, 1);
  measurements->addWidget(btnMeasurementsRefresh, 0, Qt::AlignRight);
  tabComparisons = page(pgMain, QStringLiteral("Comparisons"));
  auto *comparisons = new QVBoxLayout(tabComparisons);
  grdComparisons = grid(tabComparisons, {"Name", "Data 1", "Data 2", "Velocity []"}, {192, 128, 128, 128});
  grdComparisons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The rows of this table may be dragged into another order by their header.
  grdComparisons->verticalHeader()->setSectionsMovable(true);
  btnComparisonsRefresh = new QPushButton(QStringLiteral("Refresh"), tabComparisons);
  comparisons->addWidget(grdComparisons, 1);
  comparisons->addWidget(btnComparisonsRefresh, 0, Qt::AlignRight);

  // MultiChart
  tabMulti = page(pgMain, QStringLiteral("MultiChart"));
  auto *multi = new QVBoxLayout(tabMulti);
  multi->setContentsMargins(0, 0, 0, 0);
  frmMultiChart = new TframeMultiChart(tabMulti);
  // The frame cannot see the tabs it sits in, so it asks through this callback whether its page is
  // the current one.
  frmMultiChart->IsShownPage = [this] { return pgMain->currentWidget() == tabMulti; };
  multi->addWidget(frmMultiChart);

  popSpeed = new QMenu(this);
  miClear = popSpeed->addAction(QStringLiteral("&Clear"));
  miRepeatValue = popSpeed->addAction(QStringLiteral("&Repeat Value"));
  miCalculator = popSpeed->addAction(QStringLiteral("Calculator"));

  pgMain->setCurrentWidget(tabSpeedView);
  // Without the globals the unit lists are not attached, and the tables fall back to metres and
  // metres per second in their headers.
  if (dmGlobals) {
    for (TPelorUnitComboBox *c : {cmbDistance, cmbAnalysesDistance})
      c->SetUnits(&dmGlobals->unitsDistance);
    for (TPelorUnitComboBox *c : {cmbSpeed, cmbAnalysesSpeed})
      c->SetUnits(&dmGlobals->unitsSpeed);
    popAnalysesDistance->SetUnits(&dmGlobals->unitsDistance);
    popAnalysesSpeed->SetUnits(&dmGlobals->unitsSpeed);
  }
  for (TPelorUnitComboBox *c : {cmbDistance, cmbSpeed, cmbAnalysesDistance, cmbAnalysesSpeed})
    c->SetUnitValueStyle(uvsMain);
  // Runs before OnUnitChange is assigned below, so the restored units do not count as a change
  // made by the user.
  loadUnits();
  ViewChanged = 0;

  cmbDistance->OnUnitChange = [this] { RefreshChart(); };
  cmbSpeed->OnUnitChange = [this] { RefreshChart(); };
  // The table's unit list and its header popup show one unit: a change on either sets the other.
  auto mirrorUnits = [this](auto *from, auto *to, bool distance) {
    // Setting the second control fires its own handler, which would set the first one again. The
    // Locked test and the BeginUpdate and EndUpdate pair stop that echo, so the columns are
    // rewritten once for each change.
    from->OnUnitChange = [this, from, to, distance] {
      if (!Locked()) {
        BeginUpdate();
        to->SetUnitID(from->UnitID());
        unitsChanged(distance);
        EndUpdate();
      }
    };
  };
  // Each pair is connected in both directions, hence four calls for two pairs.
  mirrorUnits(cmbAnalysesDistance, popAnalysesDistance, true);
  mirrorUnits(cmbAnalysesSpeed, popAnalysesSpeed, false);
  mirrorUnits(popAnalysesDistance, cmbAnalysesDistance, true);
  mirrorUnits(popAnalysesSpeed, cmbAnalysesSpeed, false);
  connect(grdAnalyses->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](QPoint at) {
    // A click beyond the last column gives -1 and, like the range and comparison columns, opens
    // the distance menu.
    const int column = grdAnalyses->horizontalHeader()->logicalIndexAt(at);
    TPelorUnitPopupMenu *menu = column == VelocityColumn ? popAnalysesSpeed : popAnalysesDistance;
    menu->popup(grdAnalyses->horizontalHeader()->mapToGlobal(at));
  });
  connect(grdAnalyses, &QTableWidget::customContextMenuRequested, this, [this](QPoint at) {
    // The index is invalid below the last row, and PreparePopup turns down the range column; in
    // both cases no menu opens.
    const QModelIndex index = grdAnalyses->indexAt(at);
    if (index.isValid() && PreparePopup(index.row(), index.column()))
      popSpeed->popup(grdAnalyses->viewport()->mapToGlobal(at));
  });
  // Filling a cell emits itemChanged just as typing does. Without the m_filling test a refresh
  // would feed its own texts back into FinishEdit and turn measured or repeated rows into typed
  // values. The comparison column is left out because its delegate reports the choice directly.
  connect(grdAnalyses, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (!m_filling && item->column() == VelocityColumn)
      FinishEdit(item->row(), item->column(), item->text());
  });
  connect(grdAnalyses, &QTableWidget::cellDoubleClicked, this,
          [this](int r, int c) { doubleClicked(grdAnalyses, r, c); });
  connect(grdMeasurements, &QTableWidget::cellDoubleClicked, this,
          [this](int r, int c) { doubleClicked(grdMeasurements, r, c); });
  connect(grdComparisons, &QTableWidget::cellDoubleClicked, this,
          [this](int r, int c) { doubleClicked(grdComparisons, r, c); });
  connect(miClear, &QAction::triggered, this, [this] { ClearRow(); });
  connect(miRepeatValue, &QAction::triggered, this, [this] { RepeatRow(); });
  connect(miCalculator, &QAction::triggered, this, [this] { CalculatorRow(); });
  connect(btnExport, &QPushButton::clicked, this, [this] { Export(); });
  // Passes the list already held, so the cells are written anew from the same records; the list
  // itself is not fetched again.
  connect(btnMeasurementsRefresh, &QPushButton::clicked, this, [this] { RefreshData(Data); });
  connect(btnComparisonsRefresh, &QPushButton::clicked, this, [this] { RefreshComparisons(); });
  connect(pgMain, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
}

TfrmResult::~TfrmResult() = default;

// Needs the multi-chart frame to exist, because its two unit boxes are restored here too. Without
// settings the units stay as they are.
void TfrmResult::loadUnits()
{
  if (!SeismicIni)
    return;
  const auto &r = SeismicIni->ResultForm;
  ApplyIniUnits(cmbDistance, r.SpeedView.Depth);
  ApplyIniUnits(cmbSpeed, r.SpeedView.Speed);
  ApplyIniUnits(cmbAnalysesDistance, r.Analyses.Distance);
  ApplyIniUnits(cmbAnalysesSpeed, r.Analyses.Speed);
  ApplyIniUnits(frmMultiChart->cmbTime, r.MultiChart.Time);
  ApplyIniUnits(frmMultiChart->cmbDistance, r.MultiChart.Distance);
  // The settings hold one unit for each box and menu pair, so the menus take theirs from the boxes
  // after those are restored.
  popAnalysesDistance->SetUnitID(cmbAnalysesDistance->UnitID());
  popAnalysesSpeed->SetUnitID(cmbAnalysesSpeed->UnitID());
}

// The counterpart of loadUnits: a unit box added to one belongs in the other as well. The header
// menus are not stored, since they show the same units as their boxes.
void TfrmResult::saveUnits() const
{
  if (!SeismicIni)
    return;
  auto &r = SeismicIni->ResultForm;
  r.SpeedView.Depth = IniUnitsOf(cmbDistance);
  r.SpeedView.Speed = IniUnitsOf(cmbSpeed);
  r.Analyses.Distance = IniUnitsOf(cmbAnalysesDistance);
  r.Analyses.Speed = IniUnitsOf(cmbAnalysesSpeed);
  r.MultiChart.Time = IniUnitsOf(frmMultiChart->cmbTime);
  r.MultiChart.Distance = IniUnitsOf(frmMultiChart->cmbDistance);
}

void TfrmResult::closeEvent(QCloseEvent *event)
{
  // Units are put into the settings when the window closes, not at each change.
  saveUnits();
  QWidget::closeEvent(event);
}

double TfrmResult::coefDistance() const
{
  // This is the unit of the Analyses page. The velocity chart has its own box, cmbDistance, and
  // the two record tables use the main unit.
  return UnitCoefficientOr1(cmbAnalysesDistance);
}

double TfrmResult::coefSpeed() const
{
  return UnitCoefficientOr1(cmbAnalysesSpeed);
}

void TfrmResult::Initialize()
{
  // Comes first because it sets Analyses. RefreshData counts how often a record is used through
  // it, and the comparison table and the chart draw from it; with a null pointer they would show
  // zeros or nothing.
  RefreshAnalyses();
  RefreshData(ManagerRecords());
  RefreshComparisons();
  RefreshChart();
  frmMultiChart->Initialize();
}

// Analyses ----------------------------------------------------------------------------------------

void TfrmResult::setCell(QTableWidget *g, int row, int column, const QString &text, bool editable)
{
  // A table cell has no item until one is set, so it is created on first use and reused later.
  // Both setText and setFlags can emit itemChanged, so callers filling grdAnalyses raise m_filling
  // around this call.
  QTableWidgetItem *item = g->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    g->setItem(row, column, item);
  }
  item->setText(text);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable)
    flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
}

QString TfrmResult::analysesText(int row, int column) const
{
  // A range lies between two neighbouring view rows, so the last view row just closes the one
  // before it. Four rows with depths 0, 1, 2 and 3 give three ranges, and row 2 reads "2.0 - 3.0";
  // asking for row 3 gives an empty text.
  if (!Analyses || row < 0 || row + 1 >= Analyses->ViewCount())
    return {};
  const TSCAnalysisViewRow &view = Analyses->AnalysesView[row];
  const TSCAnalysisView type = Analyses->GetViewType(row);
  const double kd = coefDistance();
  switch (column) {
  case RangeColumn:
    // An undefined upper depth shows as an error; an undefined lower one leaves the part after the
    // dash empty.
    if (std::isnan(view.Depth))
      return QStringLiteral("ERR");
    return oneDecimal(view.Depth * kd) + QStringLiteral(" - ") +
           oneDecimal(Analyses->AnalysesView[row + 1].Depth * kd);
  case ComparisonColumn:
    // Selected is followed without a null test, which relies on the type scavAnalysis coming with
    // a comparison set.
    if (type == scavAnalysis)
      return view.Selected->GetIdentifier(kd, cmbAnalysesDistance->UnitShortcut());
    return type == scavRepeat ? Ditto : QString();
  case VelocityColumn:
    switch (type) {
    case scavAnalysis:
      return oneDecimal(view.Selected->Speed() * coefSpeed());
    case scavValue:
      // A typed velocity is shown with up to 14 significant digits, so opening and closing its
      // editor does not round it; a measured one gets a single decimal.
      return QString::number(view.Speed * coefSpeed(), 'g', 14);
    case scavRepeat:
      return Ditto;
    case scavNone:
      break;
    }
  }
  return {};
}

void TfrmResult::RefreshAnalyses()
{
  // The pointer is fetched anew on each full refresh and is null while there is no main window;
  // the other methods test it before use.
  Analyses = frmMain ? &frmMain->Manager().Analyses : nullptr;
  const int n = Analyses ? Analyses->ViewCount() : 0;
  m_filling = true;
  // A view of n rows has n - 1 ranges, and the table keeps at least one row: n = 5 gives 4, while
  // n = 0 and n = 1 both give 1.
  grdAnalyses->setRowCount(std::max(n, 2) - 1);
  m_filling = false;
  if (n > 1) {
    for (int c = RangeColumn; c <= VelocityColumn; ++c)
      RefreshAnalyses(c);
  } else {
    // With no range to show, the one remaining row is blanked so that it keeps no text from an
    // earlier view.
    m_filling = true;
    for (int c = RangeColumn; c <= VelocityColumn; ++c)
      setCell(grdAnalyses, 0, c, QString());
    m_filling = false;
  }
}

void TfrmResult::RefreshAnalyses(int column)
{
  const QString d = cmbAnalysesDistance->UnitShortcut();
  // The comparison heading carries the distance unit because the identifiers in that column are
  // written with depths in it.
  const QString headers[] = {QStringLiteral("Range [") + d + u']', QStringLiteral("Comparison [") + d + u']',
                             QStringLiteral("Velocity [") + cmbAnalysesSpeed->UnitShortcut() + u']'};
  grdAnalyses->setHorizontalHeaderItem(column, new QTableWidgetItem(headers[column]));
  m_filling = true;
  // The range column is the one the user cannot edit, as its depths come from the view.
  for (int row = 0; row < grdAnalyses->rowCount(); ++row)
    setCell(grdAnalyses, row, column, analysesText(row, column), column != RangeColumn);
  m_filling = false;
}

void TfrmResult::RefreshAnalysesRow(int row)
{
  // A row outside the table is ignored, so callers may pass rows counted from the view. The range
  // cell is left alone, since a choice of comparison or velocity leaves its text as it was.
  if (row < 0 || row >= grdAnalyses->rowCount())
    return;
  m_filling = true;
  setCell(grdAnalyses, row, ComparisonColumn, analysesText(row, ComparisonColumn), true);
  setCell(grdAnalyses, row, VelocityColumn, analysesText(row, VelocityColumn), true);
  m_filling = false;
}

QStringList TfrmResult::ComparisonChoices(int row, QList<TSCAnalysis *> *analyses) const
{
  // "None" is entry 0, so entry i + 1 belongs to list[i]. The delegate and ChooseComparison both
  // count on this offset.
  QStringList items{QStringLiteral("None")};
  QList<TSCAnalysis *> list;
  if (Analyses)
    Analyses->FillMeasurementsList(row, list);
  const double kd = coefDistance();
  const QString sd = cmbAnalysesDistance->UnitShortcut();
  // The quotes keep a comma inside an identifier from being read as a column break by
  // comparisonColumns. A missing record shows as "?".
  auto quoted = [&](const TSCData *r) {
    return u'"' + (r ? r->GetIdentifier(kd, sd, false) : QStringLiteral("?")) + u'"';
  };
  for (TSCAnalysis *a : list) {
    const QString speed = std::isnan(a->Speed()) ? QString()
                                                 : oneDecimal(a->Speed() * UnitCoefficientOr1(cmbSpeed)) +
                                                       cmbSpeed->UnitShortcut();
    // The five parts have to match the delegate's column layout in number and order. An unknown
    // velocity stays in as an empty part, so the name is still the fifth column.
    items << QStringList{quoted(a->Data1()), QStringLiteral("=>"), quoted(a->Data2()), speed,
                         u'"' + a->GetIdentifier(kd, sd) + u'"'}
                 .join(u',');
  }
  // Callers that want just the texts may pass null.
  if (analyses)
    *analyses = list;
  return items;
}

void TfrmResult::ChooseComparison(int row, int index)
{
  if (!Analyses || Analyses->ViewCount() == 0)
    return;
  // The list is built again for the same row, so that the entry number from the editor can be
  // turned back into a comparison.
  QList<TSCAnalysis *> list;
  ComparisonChoices(row, &list);
  // Entry 1 is list[0]. Entry 0, -1 for no selection and numbers past the end all give null, which
  // means "None".
  TSCAnalysis *chosen = index >= 1 && index <= list.size() ? list[index - 1] : nullptr;
  // The profile on the Speed View page is now stale; PageChanged refills it when that page comes
  // up.
  ViewChanged |= ProfileChanged;
  const int n = Analyses->ViewSet(row, chosen);
  frmMultiChart->NeedRecalc = true;
  // A change can reach rows below, such as those that repeat this one. With row = 2 and n = 1,
  // rows 2 and 3 are rewritten; a negative n rewrites none.
  for (int r = row; n >= 0 && r <= row + n; ++r)
    RefreshAnalysesRow(r);
}

void TfrmResult::FinishEdit(int row, int column, const QString &text)
{
  // The placeholder row of an empty view has nothing behind it, so an edit there is dropped.
  if (!Analyses || Analyses->ViewCount() == 0 || row < 0 || row >= grdAnalyses->rowCount())
    return;
  ViewChanged |= ProfileChanged;
  if (column != VelocityColumn)
    return;
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  int changed = 0;
  // Text that is no number clears the row, and this is also how ClearRow works. "inf" and "nan" do
  // parse, so they are caught by the finiteness test.
  if (!ok || !std::isfinite(value)) {
    Analyses->SetViewType(row, scavNone);
    changed = std::isnan(Analyses->AnalysesView[row].Depth) ? -1 : 0;
  } else {
    // The cell is in the shown unit and the view in the base one. With a coefficient of 0.001, an
    // entry of 1.5 is stored as 1500 and is shown as 1.5 again.
    const double speed = value / coefSpeed();
    // Confirming an unchanged typed value leaves before the multi-chart is marked for a rebuild.
    // The type is compared too, since typing the velocity of a measured row still turns it into a
    // typed one.
    if (Analyses->GetViewType(row) == scavValue && Analyses->AnalysesView[row].Speed == speed)
      return;
    changed = Analyses->ViewSet(row, speed);
  }
  frmMultiChart->NeedRecalc = true;
  // Writing the row back replaces the typed text by the stored value in its standard form; a
  // negative result leaves the cell as typed.
  if (changed >= 0)
    RefreshAnalysesRow(row);
}

bool TfrmResult::PreparePopup(int row, int column)
{
  if (row < 0 || row >= grdAnalyses->rowCount() || column == RangeColumn)
    return false;
  // The menu's actions carry no position, so the row is remembered here for ClearRow, RepeatRow
  // and CalculatorRow.
  m_popupRow = row;
  // The first row has none above it to repeat.
  miRepeatValue->setVisible(row >= 1);
  miCalculator->setVisible(column == VelocityColumn);
  grdAnalyses->setCurrentCell(row, column);
  return true;
}

void TfrmResult::ClearRow()
{
  // An empty text takes the branch of FinishEdit for input that is no number. The velocity column
  // is named even when the menu was opened on the comparison column, as FinishEdit leaves the view
  // unchanged for other columns.
  FinishEdit(m_popupRow, VelocityColumn, QString());
}

void TfrmResult::RepeatRow()
{
  if (!Analyses || m_popupRow < 0)
    return;
  ViewChanged |= ProfileChanged;
  // The row stores the repeat itself, not a copy of a velocity, so its two cells are then read
  // back as ditto marks.
  Analyses->SetViewType(m_popupRow, scavRepeat);
  RefreshAnalysesRow(m_popupRow);
}

void TfrmResult::CalculatorRow()
{
  if (m_popupRow < 0)
    return;
  QTableWidgetItem *item = grdAnalyses->item(m_popupRow, VelocityColumn);
  bool ok = false;
  // The calculator starts from the number in the cell, in the unit shown there. Blank cells and
  // ditto marks do not parse and start it from 0.
  double value = item ? item->text().toDouble(&ok) : 0.0;
  if (!ok)
    value = 0.0;
  // RunCalculator, when set, takes the place of the dialog; both change value in place and return
  // whether it was confirmed.
  const bool confirmed = RunCalculator ? RunCalculator(value) : RunPelorCalculator(this, value);
  // The result goes the same way as typed text, so the unit conversion and the marking of stale
  // charts happen in FinishEdit.
  if (confirmed)
    FinishEdit(m_popupRow, VelocityColumn, QString::number(value, 'g', 15));
}

void TfrmResult::unitsChanged(bool distance)
{
  // Ranges and comparison identifiers both contain depths, so a distance unit touches two columns;
  // a speed unit touches one.
  if (distance) {
    RefreshAnalyses(RangeColumn);
    RefreshAnalyses(ComparisonColumn);
  } else {
    RefreshAnalyses(VelocityColumn);
  }
}

// Measurements and comparisons --------------------------------------------------------------------

void TfrmResult::RefreshData(const QList<TSCData *> &data)
{
  Data = data;
  // This table uses the main distance unit, not the boxes of the other pages. Without globals,
  // depths are written in metres with a factor of 1.
  const TPelorUnits *u = dmGlobals ? &dmGlobals->unitsDistance : nullptr;
  const QString shortcut = u ? u->GetUnitShortcutByIndex(u->IndexOfID(u->MainUnitID())) : QStringLiteral("m");
  const double k = u ? u->GetUnitCoefByID(u->MainUnitID()) : 1.0;
  grdMeasurements->setHorizontalHeaderItem(2,
                                           new QTableWidgetItem(QStringLiteral("Depth [") + shortcut + u']'));
  grdMeasurements->setRowCount(std::max<int>(1, int(Data.size())));
  // Blanks the first row for the case of an empty list; with records present the loop below writes
  // over it.
  for (int c = 0; c < grdMeasurements->columnCount(); ++c)
    setCell(grdMeasurements, 0, c, QString());
  for (int row = 0; row < Data.size(); ++row) {
    const TSCData *r = Data[row];
    const QStringList cells{r->GetIdentifier(k, shortcut, false),
                            r->HoleName(),
                            oneDecimal(r->Depth() * k),
                            WaveTypeToStr(r->WaveType()),
                            PolarizationToStr(r->Polarization()),
                            QString::number(Analyses ? Analyses->AnalysisUsed(r) : 0),
                            r->FileName()};
    // The order of the cells has to match the headings given in the constructor. doubleClicked
    // takes the row number as an index into Data, so rows and records must stay in the same order.
    for (int c = 0; c < cells.size(); ++c)
      setCell(grdMeasurements, row, c, cells[c]);
  }
}

void TfrmResult::RefreshData(int column)
{
  // Column 2 is the depth and column 5 the number of comparisons in use. The other columns hold
  // names and kinds and ask for no refresh; a request for one of these two rewrites the whole
  // table.
  if (column != 2 && column != 5)
    return;
  RefreshData(Data);
}

void TfrmResult::RefreshComparisons()
{
  const TPelorUnits *s = dmGlobals ? &dmGlobals->unitsSpeed : nullptr;
  const QString shortcut =
      s ? s->GetUnitShortcutByIndex(s->IndexOfID(s->MainUnitID())) : QStringLiteral("m/s");
  grdComparisons->setHorizontalHeaderItem(
      3, new QTableWidgetItem(QStringLiteral("Velocity [") + shortcut + u']'));
  const int n = Analyses ? Analyses->Count() : 0;
  // Keeps one row when there are no comparisons, blanked just below. RefreshComparisons for a
  // single comparison looks for this blank row and uses it first.
  grdComparisons->setRowCount(std::max(1, n));
  for (int c = 0; c < 4; ++c)
    setCell(grdComparisons, 0, c, QString());
  for (int i = 0; i < n; ++i)
    RefreshComparisons(Analyses->GetAnalysis(i), i);
}

void TfrmResult::RefreshComparisons(TSCAnalysis *analysis, int row)
{
  if (!analysis)
    return;
  // A negative row means that the caller does not know where the comparison is. It is looked up by
  // the pointer kept in the first column, so a comparison already listed is updated in place and
  // not added twice.
  if (row < 0) {
    for (int r = 0; r < grdComparisons->rowCount(); ++r)
      if (grdComparisons->item(r, 0) &&
          grdComparisons->item(r, 0)->data(Qt::UserRole).value<void *>() == analysis)
        row = r;
    if (row < 0) {
      const bool emptyFirst = grdComparisons->rowCount() == 1 &&
                              (!grdComparisons->item(0, 0) || grdComparisons->item(0, 0)->text().isEmpty());
      // A new comparison takes the blank placeholder if that is the one row there, or else goes to
      // the end: a table of 3 rows gets it as row 3 and grows to 4.
      row = emptyFirst ? 0 : grdComparisons->rowCount();
      grdComparisons->setRowCount(row + 1);
    }
  }
  const TPelorUnits *u = dmGlobals ? &dmGlobals->unitsDistance : nullptr;
  const double kd = u ? u->GetUnitCoefByID(u->MainUnitID()) : 1.0;
  const QString sd = u ? u->GetUnitShortcutByIndex(u->IndexOfID(u->MainUnitID())) : QStringLiteral("m");
  const TPelorUnits *s = dmGlobals ? &dmGlobals->unitsSpeed : nullptr;
  const double ks = s ? s->GetUnitCoefByID(s->MainUnitID()) : 1.0;
  setCell(grdComparisons, row, 0, analysis->GetIdentifier(kd, sd));
  setCell(grdComparisons, row, 1, GetIdentifier(analysis->Data1(), kd, sd, false));
  // The second record may be absent, which leaves its cell empty.
  setCell(grdComparisons, row, 2,
          analysis->Data2() ? GetIdentifier(analysis->Data2(), kd, sd, false) : QString());
  setCell(grdComparisons, row, 3, oneDecimal(analysis->Speed() * ks));
  // The pointer ties the row to its comparison for the lookup above and for double clicks. The
  // table does not own it, so it is valid just as long as the manager keeps the comparison.
  grdComparisons->item(row, 0)->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(analysis)));
}

// Whichever column is asked for, the whole table is filled again.
void TfrmResult::RefreshComparisons(int column)
{
  (void)column;
  RefreshComparisons();
}

void TfrmResult::RefreshChart()
{
  // Titles and points are rewritten together so that the axis units match the plotted numbers.
  // Both series are filled from Analyses; without it they keep what they had.
  chResult->Chart().LeftAxis.Title = QStringLiteral("Depth [") + cmbDistance->UnitShortcut() + u']';
  chResult->Chart().BottomAxis.Title = QStringLiteral("Velocity [") + cmbSpeed->UnitShortcut() + u']';
  if (Analyses) {
    Analyses->FillSeriesAnalyses(sComparisons, UnitCoefficientOr1(cmbDistance), UnitCoefficientOr1(cmbSpeed));
    Analyses->FillSeriesResult(sResults, sResultPoint, UnitCoefficientOr1(cmbDistance),
                               UnitCoefficientOr1(cmbSpeed));
  }
  FitVelocityAxis();
}

void TfrmResult::FitVelocityAxis()
{
  // Refreshes the chart before its series are measured; filling them has to be finished by then.
  chResult->Refresh();
  // The velocity axis starts at its fixed minimum; its maximum is the largest velocity drawn, read
  // from the series each time, since a range set by hand is no longer automatic.
  double maximum = 0.0;
  // Hidden series, null points and values that are not finite are left out, so a gap in a curve
  // cannot stretch the axis.
  for (int i = 0; i < chResult->SeriesCount(); ++i) {
    if (!chResult->SeriesActive(i))
      continue;
    const TChartSeries &series = *chResult->Series(i);
    for (std::size_t k = 0; k < series.X.size(); ++k)
      if (!series.Null[k] && std::isfinite(series.X[k]))
        maximum = std::max(maximum, series.X[k]);
  }
  // With nothing above zero the axis runs from 0 to 1, because a range from 0 to 0 would have no
  // width.
  chResult->SetAxisRange(TChartAxisSide::Bottom, 0.0, maximum > 0.0 ? maximum : 1.0);
}

void TfrmResult::doubleClicked(QTableWidget *g, int row, int column)
{
  // Records and comparisons open in windows of the main form, so without it a double click does
  // nothing.
  if (!frmMain)
    return;
  if (g == grdAnalyses) {
    // The comparison column is left to its drop-down. The row is tested against the view because
    // the placeholder row of an empty table can be clicked too.
    if (column != ComparisonColumn && Analyses && row >= 0 && row < Analyses->ViewCount() &&
        Analyses->GetViewType(row) == scavAnalysis)
      RunCompare(Analyses->AnalysesView[row].Selected);
  } else if (g == grdMeasurements) {
    // The blank row of an empty list lies past the end of Data and opens nothing.
    if (row >= 0 && row < Data.size())
      frmMain->RunData(Data[row]);
  } else if (QTableWidgetItem *item = g->item(row, 0)) {
    // Just the comparison table is left at this point. The name and velocity columns open the
    // comparison, columns 1 and 2 open the record they show, and a blank row without a stored
    // pointer or a missing record opens nothing.
    auto *analysis = static_cast<TSCAnalysis *>(item->data(Qt::UserRole).value<void *>());
    if (!analysis)
      return;
    if (column == 0 || column == 3)
      RunCompare(analysis);
    else if (TSCData *r = column == 1 ? analysis->Data1() : analysis->Data2())
      frmMain->RunData(r);
  }
}

void TfrmResult::PageChanged()
{
  QWidget *page = pgMain->currentWidget();
  // Each bit of ViewChanged stands for one group of curves, and the groups whose bit is set are
  // refilled. The bits stay set while another page is shown, so several edits cost one refill.
  if (page == tabSpeedView && ViewChanged != 0) {
    if (Analyses && (ViewChanged & ComparisonsChanged))
      Analyses->FillSeriesAnalyses(sComparisons, UnitCoefficientOr1(cmbDistance),
                                   UnitCoefficientOr1(cmbSpeed));
    if (Analyses && (ViewChanged & ProfileChanged))
      Analyses->FillSeriesResult(sResults, sResultPoint, UnitCoefficientOr1(cmbDistance),
                                 UnitCoefficientOr1(cmbSpeed));
    FitVelocityAxis();
    // Cleared after both groups and the axis are done, so coming back to the page without new
    // edits draws nothing again.
    ViewChanged = 0;
  } else if (page == tabMulti && frmMultiChart->NeedRecalc) {
    frmMultiChart->RefreshData(nullptr);
  }
}

void TfrmResult::ReceiveBroadcast(void *sender, TSCOperation operation, void *data)
{
  // The frame gets the message before the filter below, because it reacts to operations this
  // window ignores.
  frmMultiChart->ReceiveBroadcast(sender, operation, data);
  if (operation != scoRegisterAnalysis || !data || !Analyses)
    return;
  // The message data is untyped; the operation tested above is what makes it a comparison.
  auto *analysis = static_cast<TSCAnalysis *>(data);
  int chosenRow = -1;
  // Looks for a range that has this comparison selected. When several have it, the last one found
  // is the row rewritten below.
  for (int i = 0; i < Analyses->ViewCount(); ++i)
    if (Analyses->GetViewType(i) == scavAnalysis && Analyses->AnalysesView[i].Selected == analysis)
      chosenRow = i;
  if (chosenRow >= 0) {
    grdAnalyses->setCurrentItem(nullptr);
    RefreshAnalysesRow(chosenRow);
  }
  // Passing -1 makes the table find the comparison's row or add one.
  RefreshComparisons(analysis, -1);
  // A comparison chosen for a range also shapes the profile, so both groups of curves are stale;
  // otherwise just the calculations are, and bits set earlier are kept.
  if (chosenRow >= 0)
    ViewChanged = ComparisonsChanged | ProfileChanged;
  else
    ViewChanged |= ComparisonsChanged;
  // Called directly because no tab was switched: if the Speed View is in front it is redrawn now,
  // else the bits wait.
  PageChanged();
}

void TfrmResult::Export()
{
  if (!Analyses)
    return;
  // ChooseExportFile, when set, supplies the name in place of the dialog. An empty name means the
  // choice was cancelled.
  QString name = ChooseExportFile
                     ? ChooseExportFile()
                     : QFileDialog::getSaveFileName(this, QString(), QCoreApplication::applicationDirPath(),
                                                    QStringLiteral("Speed Files (*.scspd);;All Files (*)"));
  if (name.isEmpty())
    return;
  // "run1" becomes "run1.scspd", while a name that already has an extension, such as "run1.txt",
  // is kept.
  if (QFileInfo(name).suffix().isEmpty())
    name += QStringLiteral(".scspd");
  QString error;
  // A file that could not be written is no export: the user learns why.
  if (!Analyses->ExportToFile(name, &error))
    ui::showError(error);
}

TfrmResult *RunResult()
{
  if (!frmMain)
    return nullptr;
  // An open result window is brought to the front and returned as it is, without running
  // Initialize again, so calling this repeatedly does not stack up windows.
  for (QMdiSubWindow *w : frmMain->MdiArea()->subWindowList())
    if (auto *form = dynamic_cast<TfrmResult *>(w->widget())) {
      frmMain->MdiArea()->setActiveSubWindow(w);
      return form;
    }
  auto *form = new TfrmResult;
  // The tables and charts are filled before the window is handed to the main form and shown.
  form->Initialize();
  frmMain->ShowInMdi(form, QSize(1000, 700));
  return form;
}
