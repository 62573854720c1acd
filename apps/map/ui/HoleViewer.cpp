/*
 * Shows one hole as a tree of its data curves, samples, coordinates and layers beside a depth
 * chart, and keeps a list of such windows. SetHole fills the tree; ticking a data row goes through
 * AddParameterGraph or RemoveParameterGraph to rebuildAxes, which gives the chosen curves their
 * own axes, series and legend entries, while ticks and selections of layers and samples are
 * painted by drawBackground. Rows carry raw pointers to the hole's objects, so the hole must
 * outlive the rows or be replaced through SetHole. Code that changes rows itself sets m_filling,
 * which keeps the tree and legend signals from being taken for user input. OK and "Set as Default"
 * store the shown curves by ID, and the functions at the end find, reuse, open and close the
 * windows.
 */
#include "HoleViewer.h"

#include "ChartView.h"
#include "CrossData.h"
#include "CrossForm.h"
#include "CrossHole.h"
#include "CrossSoilTypes.h"
#include "EntitiesCross.h"
#include "EntitiesHole.h"
#include "EntitiesItems.h"
#include "HoleParameterSelections.h"
#include "HoleViewerLayout.h"
#include "MapGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// Called by OK with asDefault false and the window's own position, and by "Set as Default" with
// asDefault true and NaN as the position. Both calls need CrossForm and a hole with parameters.
std::function<void(TCPTCross_Hole *hole, const std::vector<std::int32_t> &ids, bool asDefault,
                   double position)>
    OnHoleParametersChanged;

namespace
{

// The windows in the order they were made; the constructor adds to the list and the destructor
// erases from it. Being a local static, it is ready whenever the first window is built.
std::vector<TfrmHole *> &openWindows()
{
  static std::vector<TfrmHole *> windows;
  return windows;
}

using holeview::colCheck;
using holeview::colName;
using holeview::colPosition;
using holeview::colType;
using holeview::colUnit;
// Address of the object behind a row, kept as a quintptr in the check column: a curve, a layer, a
// sample or, for the coordinate rows, the hole.
constexpr int ObjectRole = Qt::UserRole;
// Unit ID a data row is shown in, also kept in the check column. It belongs to the row, so two
// windows can show the same curve in different units.
constexpr int UnitRole = Qt::UserRole + 1;
// Index of the row's picture, kept in the Type column beside the icon made from it, because an
// icon cannot be traced back to its index.
constexpr int ImageRole = Qt::UserRole + 2;

// The window itself, or the MDI frame around it.
void closeWindow(QWidget *w)
{
  // Inside an MDI area the widget's parent is its frame, and closing the widget alone would not
  // close that frame.
  if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
    sub->close();
  else
    w->close();
}

// Red sits in the lowest byte, the reverse of Qt's own packed colours: 0xFF8000 gives red 0, green
// 128 and blue 255.
QColor fromBGR(std::uint32_t color)
{
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The check column holds "1" or "0" for sorting and for the Space key; only the box is shown.
class CheckBoxOnlyDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
  {
    QStyledItemDelegate::initStyleOption(option, index);
    // Group headings have no check state, so their captions, which span the row from this same
    // column, are still drawn.
    if (index.data(Qt::CheckStateRole).isValid()) {
      option->text.clear();
      option->features &= ~QStyleOptionViewItem::HasDisplay;
    }
  }
};

// The pointer comes back untyped, so the caller must know the row's group before casting: curves
// under grData, layers or samples under the other two tickable groups. A row without a stored
// object, such as a group heading, gives null.
const void *objectOf(const QTreeWidgetItem *item)
{
  return reinterpret_cast<const void *>(item->data(colCheck, ObjectRole).value<quintptr>());
}

} // namespace

// A NaN position means the window is not tied to a place in the section. The display options start
// from the shared viewer settings, and later changes are written back there, so the next window
// opens with them.
TfrmHole::TfrmHole(QWidget *parent) : QWidget(parent), FPosition(std::nan(""))
{
  const THoleViewerSettings &shared = HoleParameterSelections().Viewer;
  FColorsOnly = shared.ColorsOnly;
  FSampleTypesColorsOnly = shared.SampleColorsOnly;
  FPPW = shared.PixelsPerWidth;
  setWindowTitle("Hole");

  auto *layout = new QVBoxLayout(this);
  auto *splitter = new QSplitter(this);
  layout->addWidget(splitter, 1);
  listMain = new QTreeWidget(splitter);
  listMain->setObjectName("listMain");
  listMain->setHeaderLabels({"", "Position", "Unit / Size", "Type", "Name"});
  for (int c = 0; c < 5; ++c)
    listMain->setColumnWidth(c, shared.ColumnWidths[std::size_t(c)]);
  listMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listMain->setIconSize(QSize(holeview::HoleImageWidth, holeview::HoleImageHeight));
  listMain->header()->setSectionsClickable(true);
  listMain->header()->setSectionsMovable(true);
  // The rows' indentation goes into the wide Position column: in the check column it pushed the
  // boxes out of their 20 pixels.
  listMain->setTreePosition(1);
  listMain->setItemDelegateForColumn(colCheck, new CheckBoxOnlyDelegate(listMain));
  listMain->installEventFilter(this);
  // A child of the viewport, so that it can be laid over a unit cell in the same coordinates the
  // tree uses for its rows.
  cmbUnits = new QComboBox(listMain->viewport());
  cmbUnits->setObjectName("cmbUnits");
  cmbUnits->hide();
  cmbUnits->installEventFilter(this);
  timerChartRepaint = new QTimer(this);
  timerChartRepaint->setInterval(100);
  timerResize = new QTimer(this);
  timerResize->setInterval(500);
  m_clock.start();
  holeview::SharedHoleImages();
  // The order of the captions fixes the group numbers: Group() uses the gr constants as top-level
  // indexes, so moving a caption here without its constant would send rows to the wrong heading.
  for (const char *caption : {"Data", "Samples", "Hole", "Layers"}) {
    auto *group = new QTreeWidgetItem(listMain, {QString::fromLatin1(caption)});
    group->setFirstColumnSpanned(true);
    group->setExpanded(true);
  }
  auto *chartSide = new QWidget(splitter);
  auto *chartLayout = new QHBoxLayout(chartSide);
  chHole = new TChartView(chartSide);
  chHole->setObjectName("chHole");
  chHole->setMinimumSize(300, 300);
  chartLayout->addWidget(chHole, 1);
  legend = new QListWidget(chartSide);
  legend->setObjectName("legend");
  legend->setMaximumWidth(160);
  chartLayout->addWidget(legend);
  // The list opens showing all its columns, the chart taking what the window has beside it.
  const int listWidth = listMain->header()->length() + 2 * listMain->frameWidth() +
                        listMain->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
  // The full width is only the opening size; the minimum stays at 200 or less so that the splitter
  // can still shrink the list.
  listMain->setMinimumWidth(std::min(listWidth, 200));
  splitter->setSizes({listWidth, 560});
  resize(listWidth + 600, 600);
  TChart &pane = chHole->AddPane(QString());
  // The hidden bottom axis from 0 to 1 carries only the hole's own line. It starts at GraphStart
  // percent of the plot, which leaves the strip to its left free for the soil and sample columns.
  pane.BottomAxis.Visible = false;
  pane.BottomAxis.SetMinMax(0, 1);
  pane.BottomAxis.StartPosition = holeview::GraphStart;
  pane.OnBeforeDrawAxes = [this](TChart &, QPainter &painter) { drawBackground(painter); };

  auto *controls = new QHBoxLayout;
  controls->addWidget(new QLabel("Vertical unit:", this));
  cmbVertical = new QComboBox(this);
  // Without dmGlobals the list stays empty, and the unit helpers fall back to unit 1, coefficient
  // 1 and "m".
  if (dmGlobals)
    for (const TUnitInfo &unit : dmGlobals->unitsDistance.Units())
      cmbVertical->addItem(unit.UnitShortcut, unit.ID);
  // Chosen before the combo box is connected further down, so this first choice does not start a
  // refresh of rows that do not exist yet.
  SetVerticalUnit(1);
  controls->addWidget(cmbVertical);
  controls->addWidget(new QLabel("Pixels per width:", this));
  edPixelsPerWidth = new QLineEdit(QString::number(FPPW), this);
  edPixelsPerWidth->setObjectName("edPixelsPerWidth");
  controls->addWidget(edPixelsPerWidth);
  cbxColorsOnly = new QCheckBox("&Colors Only", this);
  cbxColorsOnly->setChecked(FColorsOnly);
  cbxSamplesMarkers = new QCheckBox("&Samples Markers", this);
  cbxSamplesMarkers->setChecked(!FSampleTypesColorsOnly);
  controls->addWidget(cbxColorsOnly);
  controls->addWidget(cbxSamplesMarkers);
  controls->addStretch();
  btnSetAsDefault = new QPushButton("Set as &Default", this);
  btnCancel = new QPushButton("&Cancel", this);
  btnOK = new QPushButton("&OK", this);
  controls->addWidget(btnSetAsDefault);
  controls->addWidget(btnCancel);
  controls->addWidget(btnOK);
  layout->addLayout(controls);

  // This signal also comes for changes made by code, not just for clicks, which is why rowChanged
  // looks at m_filling first.
  connect(listMain, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem *item, int column) { rowChanged(item, column); });
  connect(listMain, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
  connect(listMain, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem *item, int column) { unitCellClicked(item, column); });
  connect(cmbUnits, &QComboBox::currentIndexChanged, this, [this] { unitChosen(); });
  connect(listMain->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (m_sortingEnabled)
      SortRows(column);
  });
  connect(timerChartRepaint, &QTimer::timeout, this, [this] { timerChartRepaintTimer(); });
  connect(timerResize, &QTimer::timeout, this, [this] { timerResizeTimer(); });
  // Unticking a legend entry hides the line but keeps the graph and its axis; unticking the tree
  // row removes the graph altogether.
  connect(legend, &QListWidget::itemChanged, this, [this](QListWidgetItem *entry) {
    if (m_filling)
      return;
    for (TGraph &g : m_graphs)
      if (g.LegendEntry == entry)
        SetGraphShown(g.Parameter, entry->checkState() == Qt::Checked);
  });
  connect(cmbVertical, &QComboBox::currentIndexChanged, this, [this] { refreshRowsForUnit(); });
  connect(edPixelsPerWidth, &QLineEdit::editingFinished, this, [this] { pixelsPerWidthEdited(); });
  connect(cbxColorsOnly, &QCheckBox::toggled, this, [this](bool on) { SetColorsOnly(on); });
  // The box says "markers" while the setting says "colours only", so the value is turned round
  // here and again in SetSampleTypesColorsOnly.
  connect(cbxSamplesMarkers, &QCheckBox::toggled, this, [this](bool on) { SetSampleTypesColorsOnly(!on); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnSetAsDefault, &QPushButton::clicked, this, [this] { btnSetAsDefaultClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { closeWindow(this); });
  // The index is the logical column, so a width stays with its column after the user has moved
  // columns about. The bounds match the five stored widths.
  connect(listMain->header(), &QHeaderView::sectionResized, this, [](int index, int, int size) {
    if (index >= 0 && index < 5)
      HoleParameterSelections().Viewer.ColumnWidths[std::size_t(index)] = size;
  });
  openWindows().push_back(this);
}

TfrmHole::~TfrmHole()
{
  // Other functions walk this list and use its pointers directly, so a destroyed window must not
  // stay in it.
  std::erase(openWindows(), this);
}

QTreeWidgetItem *TfrmHole::Group(int group) const
{
  return listMain->topLevelItem(group);
}

// Compares addresses through all groups. The result is null once the rows have been rebuilt
// without the object, and callers have to allow for that.
QTreeWidgetItem *TfrmHole::RowOf(const void *object) const
{
  for (int g = 0; g < listMain->topLevelItemCount(); ++g)
    for (int i = 0; i < Group(g)->childCount(); ++i)
      if (objectOf(Group(g)->child(i)) == object)
        return Group(g)->child(i);
  return nullptr;
}

// Falls back to unit 1 when nothing is chosen, which is also the state of an empty list.
int TfrmHole::VerticalUnit() const
{
  return cmbVertical->currentIndex() >= 0 ? cmbVertical->currentData().toInt() : 1;
}

// An ID that is not in the list leaves the current choice alone. Once the window is built, a real
// change runs refreshRowsForUnit through the combo box's signal.
void TfrmHole::SetVerticalUnit(int unitID)
{
  const int index = cmbVertical->findData(unitID);
  if (index >= 0)
    cmbVertical->setCurrentIndex(index);
}

// Factor by which stored depths and heights are multiplied for display.
double TfrmHole::verticalCoefficient() const
{
  return dmGlobals ? dmGlobals->unitsDistance.GetUnitCoefByID(VerticalUnit()) : 1.0;
}

QString TfrmHole::verticalShortcut() const
{
  return dmGlobals ? dmGlobals->unitsDistance.GetUnitShortcutByID(VerticalUnit()) : QStringLiteral("m");
}

// Sets the box and its "1" or "0" text together, because sorting and the Space key read the text
// while painting reads the box. It does not reach rowChanged, so the caller must update the graphs
// or the special lists itself. The earlier m_filling value is put back rather than cleared, so
// calls from within a longer fill do not end its protection.
void TfrmHole::setCheck(QTreeWidgetItem *item, bool on)
{
  const bool filling = m_filling;
  m_filling = true;
  item->setCheckState(colCheck, on ? Qt::Checked : Qt::Unchecked);
  item->setText(colCheck, on ? "1" : "0");
  m_filling = filling;
}

// Filling ------------------------------------------------------------------------------------------------

void TfrmHole::SetHole(TCPTCross_Hole *hole)
{
  // The hole is replaced before any row is built, since the fill methods read FHole. A null hole
  // leaves the coordinate, layer and sample groups empty and the chart with a depth range of 0 to
  // 1.
  FHole = hole;
  const QString caption = hole ? "Hole: " + hole->Name : QStringLiteral("Hole");
  setWindowTitle(caption);
  chHole->Pane(0).Name = hole ? caption : QString();
  // Both lists hold bare pointers into the previous hole, so they must be emptied before anything
  // is painted for the new one.
  SpecialLayers.clear();
  SpecialSamples.clear();
  cmbUnits->hide();
  m_unitCurve = nullptr;
  m_filling = true;
  for (int g = 0; g < 4; ++g)
    qDeleteAll(Group(g)->takeChildren());
  // fillObjectRows changes these captions only for a list with a database ID; without this reset
  // the ID of the previous hole would stay on show.
  Group(grSamples)->setText(0, "Samples");
  Group(grLayers)->setText(0, "Layers");
  m_filling = false;
  // This comes first because it empties the chart and makes the hole line. fillDataRows comes last
  // because it adds graphs to that prepared chart.
  fillHoleRows();
  if (hole) {
    if (hole->Layers())
      fillObjectRows(grLayers, hole->Layers(), true);
    if (hole->Samples)
      fillObjectRows(grSamples, hole->Samples.get(), false);
  }
  fillDataRows();
}

void TfrmHole::fillHoleRows()
{
  TChart &pane = chHole->Pane(0);
  // The entries of m_graphs point to axes, series and legend items, so they are dropped together
  // with what they point to.
  pane.ClearSeries();
  pane.ClearCustomAxes();
  m_graphs.clear();
  legend->clear();
  const double coefficient = verticalCoefficient();
  const QString unit = verticalShortcut();
  m_filling = true;
  qDeleteAll(Group(grHole)->takeChildren());
  if (FHole) {
    // The order of these rows is repeated in refreshRowsForUnit, which rewrites them by index. A
    // row added or moved here must be changed there as well.
    auto add = [&](const QString &name, double value, const QString &nameColumn = QString()) {
      auto *row = new QTreeWidgetItem(Group(grHole));
      row->setText(colPosition, holeview::HoleRowText(name, value, coefficient, unit));
      row->setText(colName, nameColumn);
      row->setData(colCheck, ObjectRole, QVariant::fromValue(quintptr(FHole)));
    };
    add("X", FHole->X, FHole->Name);
    add("Y", FHole->Y);
    add("Z", FHole->Z);
    // A hole without water levels has just the three coordinate rows.
    if (const TCrossWaterLevel *water =
            FHole->WaterLevels.Count() ? FHole->WaterLevels.GetTopMostWater() : nullptr) {
      add("Initial Water Level", water->Initial());
      add("Stabilized Water Level", water->Stabilized());
    }
  }
  m_filling = false;
  // ClearSeries above removed the earlier hole line, so sHole must be set anew before fillHoleLine
  // uses it.
  sHole = pane.AddSeries(&pane.BottomAxis, &pane.LeftAxis);
  fillHoleLine();
}

// The hole's axis fixes the depth range the chart shows.
void TfrmHole::fillHoleLine()
{
  const double coefficient = verticalCoefficient();
  sHole->Clear();
  const double top = FHole ? FHole->Range(TCPTCross_TopBottomObjects::ipMinimumDepth) : std::nan("");
  const double bottom = FHole ? FHole->Range(TCPTCross_TopBottomObjects::ipMaximumDepth) : std::nan("");
  // A hole without a known depth range gets a placeholder line from 0 to 1, so that the depth axis
  // still has a length.
  if (std::isnan(top) || std::isnan(bottom)) {
    sHole->Add(0, 0);
    sHole->Add(0, 1);
    chHole->SetDepthRange(0, 1);
  } else {
    sHole->Add(0, top * coefficient);
    sHole->Add(0, bottom * coefficient);
    // A hole whose bottom is not below its top gets one display unit of depth: with top and bottom
    // both 2 and a coefficient of 1, the chart runs from 2 to 3.
    chHole->SetDepthRange(top * coefficient, bottom > top ? bottom * coefficient : top * coefficient + 1);
  }
  chHole->update();
}

// Needs a current hole, whose Z and type go into the texts and pictures. The rows start unticked,
// which agrees with the special lists only because SetHole has just emptied them.
void TfrmHole::fillObjectRows(int group, const void *listPointer, bool layers)
{
  const auto &list = *static_cast<const TCPTCross_TopBottomObjects *>(listPointer);
  QTreeWidgetItem *parent = Group(group);
  m_filling = true;
  qDeleteAll(parent->takeChildren());
  if (list.ID != CrossNoID)
    parent->setText(0, QString("%1: DB ID = %2").arg(layers ? "Layers" : "Samples").arg(list.ID));
  const double coefficient = verticalCoefficient();
  const QString unit = verticalShortcut();
  for (const auto &object : list.Items) {
    auto *row = new QTreeWidgetItem(parent);
    row->setData(colCheck, ObjectRole, QVariant::fromValue(quintptr(object.get())));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(colCheck, Qt::Unchecked);
    row->setText(colCheck, "0");
    row->setText(colPosition, holeview::ObjectRowText(FHole->Z, *object, coefficient, unit));
    row->setText(colUnit, holeview::ThicknessText(*object, coefficient, unit));
    setRowImage(row,
                layers ? holeview::SharedHoleImages().LayerBase(FHole->HoleType(), FColorsOnly)
                       : holeview::SharedHoleImages().SampleBase(FSampleTypesColorsOnly),
                list);
    row->setText(colName, object->DisplayNames.join(' '));
  }
  m_filling = false;
}

void TfrmHole::setRowImage(QTreeWidgetItem *row, int base, const TCPTCross_TopBottomObjects &list)
{
  const holeview::THoleImages &images = holeview::SharedHoleImages();
  const auto *object = static_cast<const TCPTCross_TopBottomObject *>(objectOf(row));
  // The index is stored even when it lies outside the picture list; the row then simply gets an
  // empty icon.
  const int index = images.ImageIndex(base, list, *object);
  row->setData(colType, ImageRole, index);
  row->setIcon(colType, index >= 0 && index < int(images.Images.size())
                            ? QIcon(QPixmap::fromImage(images.Images[std::size_t(index)]))
                            : QIcon());
}

// Gives -1 for a null row and for a row that never had a picture, such as a data row.
int TfrmHole::RowImageIndex(const QTreeWidgetItem *row)
{
  const QVariant index = row ? row->data(colType, ImageRole) : QVariant();
  return index.isValid() ? index.toInt() : -1;
}

// Swaps the pictures in place, so ticks, selection and sort order survive a change of the colour
// options. Any group other than grLayers is treated as samples.
void TfrmHole::refreshRowImages(int group)
{
  if (!FHole)
    return;
  const TCPTCross_TopBottomObjects *list =
      group == grLayers ? static_cast<const TCPTCross_TopBottomObjects *>(FHole->Layers())
                        : FHole->Samples.get();
  if (!list)
    return;
  const holeview::THoleImages &images = holeview::SharedHoleImages();
  const int base = group == grLayers ? images.LayerBase(FHole->HoleType(), FColorsOnly)
                                     : images.SampleBase(FSampleTypesColorsOnly);
  const bool filling = m_filling;
  m_filling = true;
  for (int i = 0; i < Group(group)->childCount(); ++i)
    setRowImage(Group(group)->child(i), base, *list);
  m_filling = filling;
  listMain->viewport()->update();
}

void TfrmHole::fillDataRows()
{
  QTreeWidgetItem *parent = Group(grData);
  m_filling = true;
  qDeleteAll(parent->takeChildren());
  const TCPTCross_Parameters *parameters = FHole ? FHole->Parameters.get() : nullptr;
  QString caption = "Data";
  // The CPT source is tested before the general database one, so an object that is both gets the
  // CPT caption.
  if (const auto *file = dynamic_cast<const TCPTCross_ParametersFile *>(parameters))
    caption = "Data: " + file->FileName;
  else if (const auto *cpt = dynamic_cast<const TCPTCross_ParametersCPTDB *>(parameters))
    caption = QString("Data: CPT Test ID = %1").arg(cpt->ID);
  else if (const auto *db = dynamic_cast<const TCPTCross_ParametersDB *>(parameters))
    caption = QString("Data: DB ID = %1").arg(db->ID);
  parent->setText(0, caption);
  for (int i = 0; parameters && i < parameters->Count(); ++i) {
    TCPTCross_Data *curve = parameters->Data[std::size_t(i)].get();
    const TCPTCross_DataInfo *type = curve->DataInfo;
    // A curve without a type has no name, unit or range to show and gets no row, so row numbers
    // need not match indexes in Data.
    if (!type)
      continue;
    // Unit 0 stands for a type that has no unit list; otherwise the row starts with the type's
    // display unit.
    const int unit = type->Units ? type->DisplayUnit : 0;
    auto *row = new QTreeWidgetItem(parent);
    row->setData(colCheck, ObjectRole, QVariant::fromValue(quintptr(curve)));
    row->setData(colCheck, UnitRole, unit);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(colCheck, Qt::Unchecked);
    row->setText(colCheck, "0");
    writeDataRow(row);
    row->setText(colType, type->Units ? type->Units->UnitsName() : QString());
    row->setText(colName, type->Shortcut.isEmpty() ? type->Name : type->Name + " (" + type->Shortcut + ")");
  }
  m_filling = false;
  // Without a section the choice stored for this hole is applied by ID. With one, the curves
  // already put into SelectedParameters are drawn, so that list has to be filled before SetHole is
  // called.
  if (!CrossForm)
    applyStoredSelection();
  else
    for (TCPTCross_Data *p : SelectedParameters)
      AddParameterGraph(p);
}

// The texts that follow the row's unit.
void TfrmHole::writeDataRow(QTreeWidgetItem *row)
{
  // Used both when the row is made and after a change of unit, so the unit role must be set before
  // the call.
  const auto *curve = static_cast<const TCPTCross_Data *>(objectOf(row));
  const TCPTCross_DataInfo *type = curve ? curve->DataInfo : nullptr;
  if (!type)
    return;
  const int unit = row->data(colCheck, UnitRole).toInt();
  // The type's own range comes first and the range found in the values follows in brackets. The
  // brackets are left out when there are no values or their minimum is NaN.
  QString position = holeview::RangeText(*type, unit, type->Minimum, type->Maximum);
  if (curve->Count() > 0) {
    double minimum = 0, maximum = 0;
    curve->GetMinMax(minimum, maximum);
    if (!std::isnan(minimum))
      position += " (" + holeview::RangeText(*type, unit, minimum, maximum) + ")";
  }
  const bool filling = m_filling;
  m_filling = true;
  row->setText(colPosition, position);
  row->setText(colUnit, type->Units ? type->Units->GetUnitShortcutByID(unit) : QString());
  m_filling = filling;
}

void TfrmHole::applyStoredSelection()
{
  std::vector<std::int32_t> ids;
  if (FHole && HoleParameterSelections().IDsFor(*FHole, ids))
    ShowParameterGraphs(ids);
}

// Graphs ------------------------------------------------------------------------------------------------

TCPTCross_Data *TfrmHole::Graph(int index) const
{
  // GraphCount is checked first, so an index out of range gives null here and in the two getters
  // below.
  return index >= 0 && index < GraphCount() ? m_graphs[std::size_t(index)].Parameter : nullptr;
}

TChartAxis *TfrmHole::GraphAxis(int index) const
{
  return index >= 0 && index < GraphCount() ? m_graphs[std::size_t(index)].Axis : nullptr;
}

TChartSeries *TfrmHole::GraphSeries(int index) const
{
  return index >= 0 && index < GraphCount() ? m_graphs[std::size_t(index)].Series : nullptr;
}

std::pair<double, double> TfrmHole::GraphSpan(int index) const
{
  // Unlike the getters above, a bad index throws here, because there is no empty span to return.
  const TGraph &g = m_graphs.at(std::size_t(index));
  return {g.Axis->StartPosition, g.Axis->EndPosition};
}

// Replaces the whole choice. IDs this hole has no curve for are skipped, which lets "Set as
// Default" pass one list to windows of different holes. The order of the IDs becomes the order of
// the graphs.
void TfrmHole::ShowParameterGraphs(const std::vector<std::int32_t> &ids)
{
  for (int i = 0; i < Group(grData)->childCount(); ++i)
    setCheck(Group(grData)->child(i), false);
  if (!FHole || !FHole->Parameters)
    return;
  // All graphs go before the first is added; otherwise the old ones would count towards the limit
  // and stay beside the new.
  m_graphs.clear();
  rebuildAxes();
  for (std::int32_t id : ids)
    if (TCPTCross_Data *p = FHole->Parameters->GetParameter(id))
      AddParameterGraph(p);
}

void TfrmHole::AddParameterGraph(TCPTCross_Data *parameter)
{
  if (!parameter)
    return;
  // A curve is drawn at most once; asking for it again changes nothing.
  for (const TGraph &g : m_graphs)
    if (g.Parameter == parameter)
      return;
  // At the limit the oldest graph makes room and its row is unticked: a full list that begins with
  // A and B loses A, B becomes the first, and the new curve goes to the end.
  if (GraphCount() >= holeview::MaxGraphs) {
    if (QTreeWidgetItem *first = RowOf(m_graphs.front().Parameter))
      setCheck(first, false);
    m_graphs.erase(m_graphs.begin());
  }
  if (QTreeWidgetItem *row = RowOf(parameter))
    setCheck(row, true);
  // The axis, series and legend entry are null until rebuildAxes fills them in, so nothing that
  // uses a graph may come between these two steps.
  m_graphs.push_back({parameter, nullptr, nullptr, nullptr, true});
  rebuildAxes();
}

// The row is unticked even when the curve has no graph, and the remaining graphs then spread over
// the freed width.
void TfrmHole::RemoveParameterGraph(TCPTCross_Data *parameter)
{
  if (QTreeWidgetItem *row = RowOf(parameter))
    setCheck(row, false);
  std::erase_if(m_graphs, [parameter](const TGraph &g) { return g.Parameter == parameter; });
  rebuildAxes();
}

void TfrmHole::SetGraphShown(TCPTCross_Data *parameter, bool shown)
{
  // A hidden graph keeps its place and its tree row stays ticked, but ShownGraphIDs leaves it out,
  // so OK does not store it.
  for (TGraph &g : m_graphs)
    if (g.Parameter == parameter) {
      g.Shown = shown;
      g.Series->LineVisible = shown;
      // Ticking the entry sends the legend's itemChanged, which would call this method again.
      const bool filling = m_filling;
      m_filling = true;
      g.LegendEntry->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
      m_filling = filling;
    }
  chHole->update();
}

std::vector<std::int32_t> TfrmHole::ShownGraphIDs() const
{
  std::vector<std::int32_t> ids;
  for (const TGraph &g : m_graphs)
    if (g.Shown && g.Parameter->DataInfo)
      ids.push_back(g.Parameter->DataInfo->ID);
  return ids;
}

// Everything is made anew because the share of the width each axis gets depends on how many graphs
// there are. Clearing the legend deletes its items, so the old pointers in m_graphs are dead until
// the loop replaces them; Shown is the part that carries over.
void TfrmHole::rebuildAxes()
{
  TChart &pane = chHole->Pane(0);
  const bool filling = m_filling;
  m_filling = true;
  pane.ClearCustomAxes();
  legend->clear();
  const auto spans = holeview::GraphSpans(GraphCount());
  const double pixelsPerInch =
      QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96;
  for (std::size_t k = 0; k < m_graphs.size(); ++k) {
    TGraph &g = m_graphs[k];
    const TCPTCross_DataInfo *type = g.Parameter->DataInfo;
    g.Axis = pane.AddHorizontalAxis(TChartAxisSide::Top, spans[k].first, spans[k].second);
    g.Series = pane.AddSeries(g.Axis, &pane.LeftAxis);
    const QColor color = type ? fromBGR(type->Color) : QColor(Qt::black);
    // The type's width is in tenths of a millimetre, 254 to the inch. At 96 dots per inch a width
    // of 5 gives 1.89 and so 2 pixels, while a width of 1 gives 0.38 and is raised to the minimum
    // of 1 pixel.
    g.Series->Pen =
        QPen(color, std::max(1, int(std::lround((type ? type->Width : 1) / 254.0 * pixelsPerInch))));
    g.Series->LineVisible = g.Shown;
    // Needs the axis and series set just above, since it writes to both.
    prepareGraph(g);
    g.LegendEntry = new QListWidgetItem(type ? type->Name : QString(), legend);
    g.LegendEntry->setForeground(color);
    g.LegendEntry->setFlags(g.LegendEntry->flags() | Qt::ItemIsUserCheckable);
    g.LegendEntry->setCheckState(g.Shown ? Qt::Checked : Qt::Unchecked);
  }
  m_filling = filling;
  chHole->update();
}

// The axis for the row's unit and the curve in it; limits the type leaves open follow the values.
void TfrmHole::prepareGraph(TGraph &g)
{
  // Also called on its own after a change of a row's unit, when the axes can keep their places.
  // The unit comes from the tree row, so the row must hold the new unit before the call.
  const TCPTCross_DataInfo *type = g.Parameter->DataInfo;
  const QTreeWidgetItem *row = RowOf(g.Parameter);
  const int unit = row ? row->data(colCheck, UnitRole).toInt() : 0;
  TCPTCross_DataInfo::TAxisAutomatic automatic;
  if (type)
    automatic = type->PrepareAxis(*g.Axis, unit);
  g.Axis->Title = type ? type->Name : QString();
  g.Series->Clear();
  if (FHole && FHole->Parameters)
    FHole->Parameters->FillSeries(*g.Series, *g.Parameter, unit, VerticalUnit());
  // Limits are measured on the filled series, so they are already in the row's unit. With values
  // from 2 to 7, a fixed minimum of 0 and an open maximum, the axis runs from 0 to 7.
  if (automatic.Minimum || automatic.Maximum) {
    double low = std::nan(""), high = std::nan("");
    for (int i = 0; i < g.Series->Count(); ++i) {
      const double x = g.Series->X[std::size_t(i)];
      if (g.Series->Null[std::size_t(i)] || std::isnan(x))
        continue;
      low = std::isnan(low) ? x : std::min(low, x);
      high = std::isnan(high) ? x : std::max(high, x);
    }
    // When every value is null or NaN, the limits set by PrepareAxis stay as they are.
    if (!std::isnan(low)) {
      if (automatic.Minimum)
        g.Axis->Minimum = low;
      if (automatic.Maximum)
        g.Axis->Maximum = high;
      // Keeps the axis from having no length or running backwards: if all values are 3 and both
      // limits are open, it runs from 3 to 4.
      if (!(g.Axis->Maximum > g.Axis->Minimum))
        g.Axis->Maximum = g.Axis->Minimum + 1;
    }
  }
}

// Reactions ----------------------------------------------------------------------------------------------

void TfrmHole::rowChanged(QTreeWidgetItem *item, int column)
{
  // Group headings have no parent and are ignored, as are changes of text in the other columns.
  if (m_filling || column != colCheck || !item->parent())
    return;
  const bool on = item->checkState(colCheck) == Qt::Checked;
  // Writing the text sends itemChanged for this same column, which would start the method over.
  // The flag is known to be false here, so it can simply be cleared afterwards.
  m_filling = true;
  item->setText(colCheck, on ? "1" : "0");
  m_filling = false;
  const int group = listMain->indexOfTopLevelItem(item->parent());
  const auto *object = static_cast<const TCPTCross_TopBottomObject *>(objectOf(item));
  if (group == grData) {
    auto *parameter = const_cast<TCPTCross_Data *>(static_cast<const TCPTCross_Data *>(objectOf(item)));
    on ? AddParameterGraph(parameter) : RemoveParameterGraph(parameter);
    return;
  }
  auto &special = group == grLayers ? SpecialLayers : SpecialSamples;
  if (group != grLayers && group != grSamples)
    return;
  // Erasing before adding keeps an object from being listed twice, however often its row is
  // ticked.
  std::erase(special, object);
  if (on)
    special.push_back(object);
  chHole->update();
}

void TfrmHole::unitCellClicked(QTreeWidgetItem *item, int column)
{
  if (column != colUnit || !item || !item->parent() ||
      listMain->indexOfTopLevelItem(item->parent()) != grData)
    return;
  auto *curve = const_cast<TCPTCross_Data *>(static_cast<const TCPTCross_Data *>(objectOf(item)));
  const TCPTCross_DataInfo *type = curve ? curve->DataInfo : nullptr;
  if (!type || !type->Units)
    return;
  // While the list is being refilled no curve is set, so a stray change of index could not alter
  // the curve edited before.
  m_unitCurve = nullptr;
  {
    const QSignalBlocker blocker(cmbUnits);
    cmbUnits->clear();
    for (const TUnitInfo &unit : type->Units->Units())
      cmbUnits->addItem(unit.UnitShortcut.isEmpty() ? unit.UnitName : unit.UnitShortcut, unit.ID);
    // A unit that is not in the list leaves nothing selected, and unitChosen ignores that state.
    cmbUnits->setCurrentIndex(cmbUnits->findData(item->data(colCheck, UnitRole)));
  }
  m_unitCurve = curve;
  // The row gives the top and height and the header gives the left edge and width, because the
  // user can move and resize columns.
  QRect cell = listMain->visualItemRect(item);
  cell.setLeft(listMain->header()->sectionViewportPosition(colUnit));
  cell.setWidth(listMain->header()->sectionSize(colUnit));
  cmbUnits->setGeometry(cell);
  cmbUnits->show();
  cmbUnits->raise();
  cmbUnits->setFocus();
}

void TfrmHole::unitChosen()
{
  QTreeWidgetItem *row = m_unitCurve ? RowOf(m_unitCurve) : nullptr;
  if (!row || cmbUnits->currentIndex() < 0)
    return;
  const int unit = cmbUnits->currentData().toInt();
  if (unit == row->data(colCheck, UnitRole).toInt())
    return;
  // The unit sits in the check column, so storing it sends itemChanged for that column; without
  // the flag rowChanged would add or remove the graph according to the tick.
  const bool filling = m_filling;
  m_filling = true;
  row->setData(colCheck, UnitRole, unit);
  m_filling = filling;
  writeDataRow(row);
  // Only the graph of this curve is filled again; a curve that is not drawn just gets its new
  // texts.
  for (TGraph &g : m_graphs)
    if (g.Parameter == m_unitCurve)
      prepareGraph(g);
  chHole->update();
}

// Space ticks or unticks every selected layer and sample together, as the first of them decides.
bool TfrmHole::spacePressed()
{
  // Groups and rows in the order they are shown.
  std::vector<QTreeWidgetItem *> rows;
  // Data rows are left out, so Space does not add or remove graphs here.
  for (int g = 0; g < listMain->topLevelItemCount(); ++g)
    if (g == grLayers || g == grSamples)
      for (int i = 0; i < Group(g)->childCount(); ++i)
        if (Group(g)->child(i)->isSelected())
          rows.push_back(Group(g)->child(i));
  // Returning false hands the key back to the tree for its usual handling.
  if (rows.empty())
    return false;
  // The topmost selected row decides for all: if the selected rows hold "1", "0" and "0", all
  // three end up unticked, and if the first holds "0", all end up ticked.
  const bool on = rows.front()->text(colCheck) == QLatin1String("0");
  for (QTreeWidgetItem *row : rows) {
    // setCheck bypasses rowChanged, so the special lists are updated here by hand.
    setCheck(row, on);
    auto &special = listMain->indexOfTopLevelItem(row->parent()) == grLayers ? SpecialLayers : SpecialSamples;
    const auto *object = static_cast<const TCPTCross_TopBottomObject *>(objectOf(row));
    std::erase(special, object);
    if (on)
      special.push_back(object);
  }
  rows.front()->setSelected(true);
  chHole->update();
  return true;
}

void TfrmHole::selectionChanged()
{
  // Quick changes of selection, as when dragging over many rows, are held back. Each start sets
  // the timer to its full 100 ms again, so the last change is still painted once things are quiet.
  if (m_repaints.RepaintNow(m_clock.elapsed()))
    chHole->update();
  else
    timerChartRepaint->start();
}

void TfrmHole::timerChartRepaintTimer()
{
  // The timer repeats by itself, so it is stopped to give a single repaint for each start.
  timerChartRepaint->stop();
  chHole->update();
}

void TfrmHole::resizeEvent(QResizeEvent *event)
{
  QWidget::resizeEvent(event);
  // A resize drags over the header, which must not be taken for a column move or a sort click.
  m_sortingEnabled = false;
  listMain->header()->setSectionsMovable(false);
  listMain->header()->setSectionsClickable(false);
  // Each resize event starts the 500 ms again, so the header works again only after the resizing
  // has ended.
  timerResize->start();
}

void TfrmHole::timerResizeTimer()
{
  timerResize->stop();
  m_sortingEnabled = true;
  listMain->header()->setSectionsMovable(true);
  listMain->header()->setSectionsClickable(true);
}

bool TfrmHole::eventFilter(QObject *watched, QEvent *event)
{
  // The result of spacePressed tells Qt whether the key was used. Space with Shift, Ctrl or
  // another modifier goes to the tree unchanged.
  if (watched == listMain && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space &&
      static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier)
    return spacePressed();
  // Opening the combo box's own list also takes the focus from it; hiding it for that reason would
  // close the list before a unit could be picked.
  if (watched == cmbUnits && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
    cmbUnits->hide();
  return QWidget::eventFilter(watched, event);
}

void TfrmHole::SortRows(int column)
{
  // The unit box lies over a fixed cell, and after sorting another row would be under it.
  cmbUnits->hide();
  const bool filling = m_filling;
  m_filling = true;
  auto reorder = [this](int group, const auto &before) {
    QTreeWidgetItem *parent = Group(group);
    std::vector<QTreeWidgetItem *> rows;
    // Taking rows out of the tree loses their selection and the current row, so both are noted
    // first and restored after the rows are back.
    std::vector<QTreeWidgetItem *> selected;
    for (int i = 0; i < parent->childCount(); ++i) {
      rows.push_back(parent->child(i));
      if (parent->child(i)->isSelected())
        selected.push_back(parent->child(i));
    }
    // Rows that compare equal keep their order, so sorting by one column and then by another
    // leaves the first order within equal values.
    std::stable_sort(rows.begin(), rows.end(), before);
    QTreeWidgetItem *current = listMain->currentItem();
    const QList<QTreeWidgetItem *> taken = parent->takeChildren();
    for (QTreeWidgetItem *row : rows)
      parent->addChild(row);
    for (QTreeWidgetItem *row : selected)
      row->setSelected(true);
    // NoUpdate moves the current row without touching the selection just restored.
    if (current && taken.contains(current))
      listMain->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  };
  auto key = [](const QTreeWidgetItem *row) {
    const auto *object = static_cast<const TCPTCross_TopBottomObject *>(objectOf(row));
    // The tick text, type name, row name and object are handed over together, and ObjectRowBefore
    // picks what the clicked column needs. A missing type counts as an empty name.
    return holeview::TObjectSortKey{row->text(colCheck),
                                    object && object->ObjectType ? object->ObjectType->Name : QString(),
                                    row->text(colName), object};
  };
  for (int group : {grLayers, grSamples})
    reorder(group, [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
      return holeview::ObjectRowBefore(column, key(a), key(b));
    });
  // Data rows are sorted by their plain text and just for the columns ParameterColumnSorts
  // accepts. The coordinate rows keep their fixed order, which refreshRowsForUnit relies on.
  if (holeview::ParameterColumnSorts(column))
    reorder(grData, [column](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
      return holeview::ParameterRowBefore(a->text(column), b->text(column));
    });
  m_filling = filling;
  chHole->update();
}

void TfrmHole::pixelsPerWidthEdited()
{
  bool ok = false;
  int value = edPixelsPerWidth->text().trimmed().toInt(&ok);
  // Text that is not a whole number is turned into a value below the minimum, so the test below
  // ignores it like any other value that is too small. A value that is too large is cut to the
  // maximum instead.
  if (!ok)
    value = THoleViewerSettings::MinimumPixelsPerWidth - 1;
  if (value < THoleViewerSettings::MinimumPixelsPerWidth || value == FPPW)
    return;
  FPPW = std::min(value, THoleViewerSettings::MaximumPixelsPerWidth);
  HoleParameterSelections().Viewer.PixelsPerWidth = FPPW;
  chHole->update();
}

void TfrmHole::SetColorsOnly(bool on)
{
  FColorsOnly = on;
  HoleParameterSelections().Viewer.ColorsOnly = on;
  // Called from code, this moves the box, whose signal calls the method once more; by then the box
  // agrees and the calls end. Called from the box, the test is already false.
  if (cbxColorsOnly->isChecked() != on)
    cbxColorsOnly->setChecked(on);
  refreshRowImages(grLayers);
  chHole->update();
}

void TfrmHole::SetSampleTypesColorsOnly(bool on)
{
  FSampleTypesColorsOnly = on;
  HoleParameterSelections().Viewer.SampleColorsOnly = on;
  // The box shows the opposite of the setting, so equal values mean that it is out of step: with
  // on true and the box ticked, it is unticked here.
  if (cbxSamplesMarkers->isChecked() == on)
    cbxSamplesMarkers->setChecked(!on);
  refreshRowImages(grSamples);
  chHole->update();
}

// Rewrites what the vertical unit shows in place, so that checks, selections and row units stay.
void TfrmHole::refreshRowsForUnit()
{
  // The unit can be changed while no hole is shown, and there is then nothing to rewrite.
  if (!FHole || !chHole->PaneCount() || !sHole)
    return;
  const double coefficient = verticalCoefficient();
  const QString unit = verticalShortcut();
  const bool filling = m_filling;
  m_filling = true;
  QTreeWidgetItem *holeRows = Group(grHole);
  const double water[2] = {
      FHole->WaterLevels.Count() ? FHole->WaterLevels.GetTopMostWater()->Initial() : std::nan(""),
      FHole->WaterLevels.Count() ? FHole->WaterLevels.GetTopMostWater()->Stabilized() : std::nan("")};
  // Same order as the rows made in fillHoleRows, matched by index. Without water levels there are
  // three rows, so the loop ends before it reaches the two NaN entries.
  const std::pair<const char *, double> values[] = {{"X", FHole->X},
                                                    {"Y", FHole->Y},
                                                    {"Z", FHole->Z},
                                                    {"Initial Water Level", water[0]},
                                                    {"Stabilized Water Level", water[1]}};
  for (int i = 0; i < holeRows->childCount() && i < 5; ++i)
    holeRows->child(i)->setText(colPosition, holeview::HoleRowText(QString::fromLatin1(values[i].first),
                                                                   values[i].second, coefficient, unit));
  for (int group : {grLayers, grSamples})
    for (int i = 0; i < Group(group)->childCount(); ++i) {
      QTreeWidgetItem *row = Group(group)->child(i);
      const auto *object = static_cast<const TCPTCross_TopBottomObject *>(objectOf(row));
      row->setText(colPosition, holeview::ObjectRowText(FHole->Z, *object, coefficient, unit));
      row->setText(colUnit, holeview::ThicknessText(*object, coefficient, unit));
    }
  m_filling = filling;
  // The depth range is set in the new unit first, and then rebuildAxes fills the curves again, as
  // their depths are in the vertical unit too.
  fillHoleLine();
  rebuildAxes();
}

void TfrmHole::drawBackground(QPainter &painter)
{
  if (!FHole)
    return;
  const QRect plot = chHole->PlotRect(0);
  // Splits the plot at GraphStart percent of its width: columns are drawn to the left of this edge
  // and graphs to the right. A start of 25 on a plot 400 pixels wide would put it 100 pixels in.
  const int edge = plot.left() + int(std::lround(plot.width() * holeview::GraphStart / 100.0));
  const double coefficient = verticalCoefficient();
  // The chart's depth axis is in the chosen vertical unit, while the bands hold stored depths, so
  // the coefficient has to be applied before asking for a pixel.
  auto pixel = [&](double depth) { return chHole->PixelOf(depth * coefficient); };
  auto rows = [&](int group, const auto &special, QColor onSpecial, QColor checked, QColor selected, int left,
                  int right, double opacity, const std::vector<holeview::TColumnBand> &bands) {
    painter.save();
    painter.setOpacity(opacity);
    for (const holeview::TColumnBand &band : bands) {
      const QRect area(QPoint(left, pixel(band.Top)), QPoint(right, pixel(band.Bottom)));
      // Ticked objects are filled first and selected ones over them, so a selected row shows its
      // selection colour, with a separate shade when it is ticked as well.
      if (std::find(special.begin(), special.end(), band.Object) != special.end())
        painter.fillRect(area, onSpecial);
      const QTreeWidgetItem *row = RowOf(band.Object);
      if (row && row->isSelected() && listMain->indexOfTopLevelItem(row->parent()) == group)
        painter.fillRect(area, row->checkState(colCheck) == Qt::Checked ? checked : selected);
    }
    painter.restore();
  };
  const auto layers = FHole->Layers() ? holeview::LayerBands(FHole->Z, *FHole->Layers())
                                      : std::vector<holeview::TColumnBand>();
  const auto samples = FHole->Samples ? holeview::SampleBands(FHole->Z, *FHole->Samples)
                                      : std::vector<holeview::TColumnBand>();
  rows(grLayers, SpecialLayers, QColor(0xC0, 0xDC, 0xC0), QColor(0xC0, 0xEC, 0xC0), QColor(0xFF, 0xFB, 0xF0),
       edge, plot.right(), 1.0, layers);
  // Samples are marked in the right third of the graph area, see-through so that the layer marks
  // under them remain visible: with the edge at 100 and the right side at 400, they start at 300.
  rows(grSamples, SpecialSamples, QColor(0xB0, 0xB0, 0x00), QColor(0xD0, 0xD0, 0x40),
       QColor(0xF0, 0xF0, 0x00), plot.right() - (plot.right() - edge) / 3, plot.right(), 0.33, samples);
  painter.save();
  // Soil patterns may draw beyond their rectangle, and the clip keeps them out of the graphs.
  painter.setClipRect(QRect(QPoint(plot.left(), plot.top()), QPoint(edge, plot.bottom())));
  painter.setPen(Qt::black);
  // A layer whose type is missing or is not a soil type leaves its part of the column blank.
  for (const holeview::TColumnBand &band : layers)
    if (const auto *soil = dynamic_cast<const TCPTCross_SoilType *>(band.Object->ObjectType))
      soil->Draw(painter, QRect(QPoint(plot.left(), pixel(band.Top)), QPoint(edge, pixel(band.Bottom))),
                 FColorsOnly, FPPW);
  // Samples take the right third of the column and are drawn after the layers, so they lie on top:
  // with the left side at 0 and the edge at 90, they start at 60.
  const int samplesLeft = edge - (edge - plot.left()) / 3;
  for (const holeview::TColumnBand &band : samples)
    if (const auto *type = dynamic_cast<const TCPTCross_SampleType *>(band.Object->ObjectType))
      type->Draw(painter, QRect(QPoint(samplesLeft, pixel(band.Top)), QPoint(edge, pixel(band.Bottom))),
                 FSampleTypesColorsOnly);
  painter.restore();
}

// Buttons ------------------------------------------------------------------------------------------------

void TfrmHole::selectionStored()
{
  // Brings SelectedParameters into line with the graphs shown, so a later refill by fillDataRows
  // in section mode draws the same curves.
  SelectedParameters.clear();
  if (FHole && FHole->Parameters)
    FHole->Parameters->SetSelected(SelectedParameters, ShownGraphIDs());
}

void TfrmHole::btnOKClick()
{
  if (FHole && FHole->Parameters) {
    // Taken once before anything is stored, so the store and the callback get the same list.
    // Graphs hidden through the legend are not in it.
    const std::vector<std::int32_t> ids = ShownGraphIDs();
    HoleParameterSelections().Store(*FHole, ids);
    selectionStored();
    if (CrossForm && OnHoleParametersChanged)
      OnHoleParametersChanged(FHole, ids, false, FPosition);
  }
  closeWindow(this);
}

void TfrmHole::btnSetAsDefaultClick()
{
  if (FHole && FHole->Parameters) {
    const std::vector<std::int32_t> ids = ShownGraphIDs();
    HoleParameterSelections().SetDefault(*FHole, ids);
    selectionStored();
    // Other open windows showing a hole of the same type take over the choice at once. The loop
    // runs over a copy, so it does not depend on the shared list staying unchanged during the
    // calls.
    for (TfrmHole *other : std::vector<TfrmHole *>(openWindows()))
      if (other != this && other->Hole() && other->Hole()->HoleType() == FHole->HoleType())
        other->ShowParameterGraphs(ids);
    if (CrossForm && OnHoleParametersChanged)
      OnHoleParametersChanged(FHole, ids, true, std::nan(""));
  }
  closeWindow(this);
}

// The open windows --------------------------------------------------------------------------------------

namespace
{

TfrmHole *newWindow(TCPTCross_Hole *hole, QMdiArea *area)
{
  auto *w = new TfrmHole();
  // Both the window and its frame delete themselves on closing, so no caller owns the returned
  // pointer, and it must not be kept past the closing.
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (area) {
    QMdiSubWindow *sub = area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
  }
  // Has to come before SetHole, which draws the curves in SelectedParameters when there is a
  // section.
  if (CrossForm)
    ApplyHoleParameterSelection(hole, w->SelectedParameters);
  w->SetHole(hole);
  w->show();
  return w;
}

void bringToFront(TfrmHole *w)
{
  // A window in an MDI area is raised through its frame; showNormal also brings back a minimised
  // one.
  if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
    sub->showNormal();
    sub->raise();
    if (sub->mdiArea())
      sub->mdiArea()->setActiveSubWindow(sub);
  } else {
    w->show();
    w->raise();
  }
}

} // namespace

TfrmHole *ShowHoleWindow(TCPTCross_Hole *hole, QMdiArea *area)
{
  TfrmHole *found = nullptr;
  // A window not tied to a position is taken at once. Failing that, the one with the smallest
  // position is taken: of windows at 30 and 10, the one at 10.
  for (TfrmHole *w : openWindows()) {
    if (w->Hole() != hole)
      continue;
    if (std::isnan(w->Position())) {
      found = w;
      break;
    }
    if (!found || w->Position() < found->Position())
      found = w;
  }
  if (found) {
    // The reused window gives up its position, so ShowHoleWindowAtPosition may later claim it for
    // another place.
    found->SetPosition(std::nan(""));
    bringToFront(found);
    return found;
  }
  return newWindow(hole, area);
}

TfrmHole *ShowHoleWindowAtPosition(TCPTCross_Hole *hole, const std::vector<TCPTCross_Data *> &parameters,
                                   double position, QMdiArea *area)
{
  TfrmHole *found = nullptr;
  // A window for exactly this position wins, then one without a position, and a new one is made
  // last. The second search is needed because NaN never equals anything, itself included.
  for (TfrmHole *w : openWindows())
    if (w->Hole() == hole && w->Position() == position) {
      found = w;
      break;
    }
  if (!found)
    for (TfrmHole *w : openWindows())
      if (w->Hole() == hole && std::isnan(w->Position())) {
        found = w;
        break;
      }
  if (found)
    bringToFront(found);
  else
    found = newWindow(hole, area);
  found->SetPosition(position);
  // Done for reused windows as well, so the curves asked for replace whatever the window showed
  // before.
  found->ShowParameterGraphs(CurveIDs(parameters));
  return found;
}

QMdiArea *CrossWindowArea()
{
  // Null when there is no section window or it stands outside an MDI area; a hole window is then
  // opened as a window of its own.
  auto *sub = CrossForm ? qobject_cast<QMdiSubWindow *>(CrossForm->parentWidget()) : nullptr;
  return sub ? sub->mdiArea() : nullptr;
}

// Finds the section hole that owns the element by comparing addresses in its layers and samples;
// an equal copy of an element is not found.
TEntities_Hole *SectionHoleOf(TEntities_Cross &cross, const TEntities_TopBottomObject *element)
{
  if (!element)
    return nullptr;
  for (const auto &hole : cross.Holes)
    for (const TEntities_TopBottomObjects *column :
         {static_cast<const TEntities_TopBottomObjects *>(&hole->Layers),
          static_cast<const TEntities_TopBottomObjects *>(&hole->Samples)})
      for (const auto &item : column->Items)
        if (item.get() == element)
          return hole.get();
  return nullptr;
}

TfrmHole *ShowSectionHoleWindow(TEntities_Cross &cross, const TEntities_TopBottomObject *element)
{
  TEntities_Hole *column = SectionHoleOf(cross, element);
  // A section column need not have a hole behind it, and without one there is nothing to show.
  if (!column || !column->Hole())
    return nullptr;
  return ShowHoleWindowAtPosition(column->Hole(), column->SelectedParameters, column->Position,
                                  CrossWindowArea());
}

const std::vector<TfrmHole *> &HoleWindows()
{
  // This is the live list, not a copy, so a caller that closes windows while walking it should
  // copy it first.
  return openWindows();
}

void CloseHoleWindows()
{
  // A window erases itself from the list when it is destroyed, so the loop runs over a copy.
  for (TfrmHole *w : std::vector<TfrmHole *>(openWindows()))
    closeWindow(w);
}
