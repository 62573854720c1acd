/*
 * Drives the plan drawing on which holes are picked for a section, along a broken line through
 * holes or by projecting holes onto a section line. The constructor builds the tools, menus and
 * signal links; Initialize then creates the page state from the CAD handles and hooks up the CAD
 * events, so it must run before the tools are used. Clicks and selections in the drawing set
 * MenuHole, which the hole actions then read. Drawing a section line or a projection ray is a
 * two-step affair: a CAD command is started with a flag set, and afterExecute picks up the newest
 * entity when the command ends. RefreshConrols brings the buttons back in line with the style, the
 * line and the selecting state.
 */
#include "CrossLineFrame.h"

#include "CadApi.h"
#include "CadFrame.h"
#include "CadWindow.h"
#include "CrossForm.h"
#include "CrossFrame.h"
#include "CrossPageState.h"
#include "CrossSettingsDialog.h"
#include "HoleViewer.h"
#include "MapGlobals.h"
#include "NumberText.h"
#include "PelorUnitControls.h"
#include "PickPolyline.h"
#include "UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

std::int32_t LastMapUnitID = 1;

namespace
{
// These ids are passed to CadExecute and come back in afterExecute, so the start and the end of a
// command are matched by the same constant.
constexpr int kCmdRay = 206;
constexpr int kCmdPolyline = 209;
constexpr int kTypeLine = 2;
constexpr int kTypePolyline = 3;

// Gives an empty text when there are no globals or the unit is not in the distance set, so callers
// can print the result without a check.
QString unitShortcut(std::int32_t unitID)
{
  if (!dmGlobals)
    return QString();
  const int index = dmGlobals->unitsDistance.IndexOfID(unitID);
  return index < 0 ? QString() : dmGlobals->unitsDistance.GetUnitShortcutByIndex(index);
}
} // namespace

TframeCrossLine::TframeCrossLine(QWidget *parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("frmCrossLine"));
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  pnlTools = new QWidget(this);
  pnlTools->setObjectName(QStringLiteral("pnlTools"));
  pnlTools->setToolTip(QStringLiteral("Cross-section tools"));
  auto *tools = new QVBoxLayout(pnlTools);
  auto *holeSizeLabel = new QLabel(QStringLiteral("&Hole size:"));
  tools->addWidget(holeSizeLabel);
  edHoleSize = new QDoubleSpinBox;
  holeSizeLabel->setBuddy(edHoleSize);
  edHoleSize->setObjectName(QStringLiteral("edHoleSize"));
  edHoleSize->setDecimals(1);
  edHoleSize->setRange(0, 1e9);
  tools->addWidget(edHoleSize);
  auto *styleLabel = new QLabel(QStringLiteral("&Cross-section style:"));
  tools->addWidget(styleLabel);
  cmbCrossStyle = new QComboBox;
  styleLabel->setBuddy(cmbCrossStyle);
  cmbCrossStyle->setObjectName(QStringLiteral("cmbCrossStyle"));
  tools->addWidget(cmbCrossStyle);
  btnSelectHoles = new QToolButton;
  btnSelectHoles->setObjectName(QStringLiteral("btnSelectHoles"));
  btnSelectHoles->setText(QStringLiteral("Select holes"));
  btnSelectHoles->setCheckable(true);
  btnSelectHoles->setPopupMode(QToolButton::MenuButtonPopup);
  auto *selectMenu = new QMenu(btnSelectHoles);
  miSelectAllHoles = selectMenu->addAction(QStringLiteral("Select all holes"));
  miSelectAllHoles->setObjectName(QStringLiteral("miSelectAllHoles"));
  btnSelectHoles->setMenu(selectMenu);
  tools->addWidget(btnSelectHoles);
  // Takes the member pointer by reference so that the new button lands in the member; the order of
  // the calls below is the order on the panel.
  auto button = [&](QPushButton *&b, const char *name, const QString &caption) {
    b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    tools->addWidget(b);
  };
  button(btnSettings, "btnSettings", QStringLiteral("Settings"));
  button(btnDrawPolyline, "btnDrawPolyline", QStringLiteral("Draw polyline"));
  button(btnCrossSection, "btnCrossSection", QStringLiteral("Cross-section"));
  button(btnSelectPolyline, "btnSelectPolyline", QStringLiteral("Select polyline"));
  button(btnInvertDirection, "btnInvertDirection", QStringLiteral("Invert direction"));
  chkMap = new QCheckBox(QStringLiteral("Map"));
  chkMap->setObjectName(QStringLiteral("chkMap"));
  tools->addWidget(chkMap);
  chkSafeErase = new QCheckBox(QStringLiteral("Safe erase"));
  chkSafeErase->setObjectName(QStringLiteral("chkSafeErase"));
  chkSafeErase->setChecked(true);
  tools->addWidget(chkSafeErase);
  auto *scales = new QGroupBox(QStringLiteral("Cross-section scales"));
  auto *scalesLayout = new QVBoxLayout(scales);
  auto *ratioLabel = new QLabel(QStringLiteral("Horizontal to Vertical &ratio:"));
  scalesLayout->addWidget(ratioLabel);
  auto *ratioRow = new QHBoxLayout;
  edRatio = new QDoubleSpinBox;
  ratioLabel->setBuddy(edRatio);
  edRatio->setObjectName(QStringLiteral("edRatio"));
  edRatio->setDecimals(3);
  edRatio->setRange(0.001, 1e6);
  edRatio->setValue(1.0);
  ratioRow->addWidget(edRatio);
  btnRatio = new QToolButton;
  btnRatio->setObjectName(QStringLiteral("btnRatio"));
  btnRatio->setText(QStringLiteral("..."));
  ratioRow->addWidget(btnRatio);
  scalesLayout->addLayout(ratioRow);
  tools->addWidget(scales);
  tools->addStretch();
  layout->addWidget(pnlTools);

  auto *right = new QVBoxLayout;
  frmCAD = new TframeCAD(this);
  frmCAD->setObjectName(QStringLiteral("frmCADPlan"));
  right->addWidget(frmCAD, 1);
  StatusBar = new TStatusPanels({200, 80, 200, 300}, this);
  right->addWidget(StatusBar);
  layout->addLayout(right, 1);

  // No style or hole is chosen yet. RefreshConrols later enables the hole choice by style, and the
  // section button comes on once a hole has been added.
  btnSelectHoles->setEnabled(false);
  btnCrossSection->setEnabled(false);
  btnInvertDirection->setVisible(false);
  connect(btnSettings, &QPushButton::clicked, this, [this] { showCrossSettings(); });

  popHole = new QMenu(this);
  popHole->setObjectName(QStringLiteral("popHole"));
  miAdd = popHole->addAction(QStringLiteral("Add"));
  miPerpendicular = popHole->addAction(QStringLiteral("Perpendicular Projection"));
  miNearest = popHole->addAction(QStringLiteral("Nearest Point"));
  miUserProjection = popHole->addAction(QStringLiteral("User Projection"));
  miBeforeProjection = popHole->addAction(QStringLiteral("Before Projection Line"));
  miAheadProjection = popHole->addAction(QStringLiteral("Ahead Projection Line"));
  miAdvancedProject = popHole->addAction(QStringLiteral("Advanced Project"));
  miRemove = popHole->addAction(QStringLiteral("Remove"));
  miRemoveAll = popHole->addAction(QStringLiteral("Remove All"));
  miRemoveAt = popHole->addMenu(QStringLiteral("Remove At"));
  popHole->addSeparator();
  miViewHole = popHole->addAction(QStringLiteral("View Hole..."));
  miViewHole->setObjectName(QStringLiteral("miViewHole"));
  miEditHolePreview = popHole->addAction(QStringLiteral("Edit Hole Preview..."));
  miEditHolePreview->setObjectName(QStringLiteral("miEditHolePreview"));
  miRefresh = popHole->addAction(QStringLiteral("Refresh"));
  miRefreshAll = popHole->addAction(QStringLiteral("Refresh All"));
  connect(miEditHolePreview, &QAction::triggered, this, [this] {
    if (MenuHole)
      showCrossSettings()->SetSelectedHoleCL(MenuHole);
  });
  connect(miViewHole, &QAction::triggered, this, [this] {
    if (MenuHole && MenuHole->Hole)
      ShowHoleWindow(MenuHole->Hole, CrossWindowArea());
  });
  popHole->setToolTipsVisible(true);
  miAdvancedProject->setEnabled(false);

  connect(miAdd, &QAction::triggered, this, [this] { AddHole(); });
  // Projection modes across the page: -1 is perpendicular, -2 nearest point, and 0, 1 and 2 are
  // the user, before and ahead projections that need a drawn ray. Negative modes finish at once in
  // ProjectHole; the others finish in afterExecute.
  connect(miPerpendicular, &QAction::triggered, this, [this] { ProjectHole(-1); });
  connect(miNearest, &QAction::triggered, this, [this] { ProjectHole(-2); });
  connect(miUserProjection, &QAction::triggered, this, [this] { StartUserProjection(0); });
  connect(miBeforeProjection, &QAction::triggered, this, [this] { StartUserProjection(1); });
  connect(miAheadProjection, &QAction::triggered, this, [this] { StartUserProjection(2); });
  connect(miRemove, &QAction::triggered, this, [this] { RemoveHole(); });
  connect(miRemoveAll, &QAction::triggered, this, [this] {
    if (MenuHole)
      MenuHole->RemoveSelection(-1, true);
    RedrawCrossDrawing(Entities().hDwg);
  });
  connect(miRefresh, &QAction::triggered, this, [this] {
    if (MenuHole)
      MenuHole->Refresh(true);
    RedrawCrossDrawing(Entities().hDwg);
  });
  connect(miRefreshAll, &QAction::triggered, this, [this] { Entities().Refresh(); });

  // activated fires for a choice by the user and not for setCurrentIndex, so SetCrossStyle can set
  // the list without coming back here. When OnCrossStyle is set it takes over entirely, and the
  // page's own setter is not called from here.
  connect(cmbCrossStyle, &QComboBox::activated, this, [this](int index) {
    const TCrossStyle style = index < 0 ? 0 : TCrossStyle(cmbCrossStyle->itemData(index).toInt());
    if (OnCrossStyle)
      OnCrossStyle(style);
    else
      SetCrossStyle(style);
  });
  // toggled also fires for setChecked from code; Locked tells such a change from a click.
  connect(btnSelectHoles, &QToolButton::toggled, this, [this](bool on) {
    if (!Locked)
      SetSelectingHoles(on);
  });
  connect(miSelectAllHoles, &QAction::triggered, this, [this] { SelectAllHoles(); });
  connect(btnDrawPolyline, &QPushButton::clicked, this, [this] { StartDrawPolyline(); });
  connect(btnSelectPolyline, &QPushButton::clicked, this, [this] { SelectPolyline(); });
  connect(btnInvertDirection, &QPushButton::clicked, this, [this] { InvertDirection(); });
  // The handler needs State. The setChecked above ran before this connection, and Initialize
  // creates State before it checks the box again.
  connect(chkSafeErase, &QCheckBox::toggled, this, [this](bool on) { State->SafeErase = on; });
  // clicked rather than toggled: RefreshConrols and mapToggled set this box from code, and that
  // must not open or close a map.
  connect(chkMap, &QCheckBox::clicked, this, [this](bool on) { mapToggled(on); });
  connect(edHoleSize, &QDoubleSpinBox::editingFinished, this, [this] {
    // The box's range starts at 0, but a size of 0 is not passed on to the markers.
    if (!Locked && edHoleSize->value() > 0)
      Entities().SetHoleSetting(0, edHoleSize->value());
  });
  connect(btnRatio, &QToolButton::clicked, this, [this] {
    if (!edRatio->isEnabled())
      return;
    double value = edRatio->value();
    // The calculator works on a local value, so a cancelled or non-positive result leaves the
    // ratio as it was. An accepted one is still held to the box's range of 0.001 to 1e6.
    if (RunPelorCalculator(this, value) && value > 0)
      edRatio->setValue(value);
  });
}

TframeCrossLine::~TframeCrossLine() = default;

// The order matters: the CAD frame must be initialized first because State is built from its
// drawing and window handles, and the event handlers and settings below all reach into State.
void TframeCrossLine::Initialize()
{
  cmbCrossStyle->clear();
  AddCrossStyles(cmbCrossStyle);
  cmbCrossStyle->setCurrentIndex(-1);
  LastMapUnitID = dmGlobals ? dmGlobals->unitsDistance.MainUnitID() : 1;
  Selecting = false;
  PreparingProjectPolyLine = false;
  CrossMode = -1;

  frmCAD->Initialize(StatusBar);
  State = std::make_unique<TCrossLinePageState>(frmCAD->hDwg, frmCAD->hWin);
  frmCAD->EventOnBeforeLoad = [this](QObject *) { Entities().BeforeLoadFile(); };
  frmCAD->EventOnLoad = [this](QObject *sender) { afterLoad(sender); };
  frmCAD->EventMouseDownProc = [this](int b, int k, int xw, int yw, double x, double y, double z) {
    mouseDown(b, k, xw, yw, x, y, z);
  };
  frmCAD->EventOnAfterExecute = [this](int command) { afterExecute(command); };
  frmCAD->EventEntEraseProc = [this](int hEnt) { entErase(hEnt); };
  frmCAD->EventSelectEntity = [this](int dwg, int ent, bool selected, bool final) {
    selectEntity(dwg, ent, selected, final);
  };
  Entities().Coef = DistanceUnitCoefficient(CurrentDistanceUnitID);
  Entities().OnMessage = [](const QString &text) { ui::showWarning(text); };
  State->SafeErase = true;
  chkSafeErase->setChecked(true);
  // 255 is no real style. m_style may already be 0, and SetCrossStyle(0) would then return early
  // without setting up the entities and the controls.
  m_style = 255;
  SetCrossStyle(0);
  Entities().SetUnit(1, CurrentDistanceUnitID);
  edHoleSize->setValue(Entities().HoleSize());
  CadExecute(frmCAD->hDwg, frmCAD->hWin, CadCmdRefreshTools);
}

void TframeCrossLine::beep()
{
  ++Beeps;
  QApplication::beep();
}

// With buttons false, just the hole size and the shared unit are updated. Pass the box being
// edited as leave to keep its text from being overwritten.
void TframeCrossLine::RefreshConrols(bool buttons, QWidget *leave)
{
  const bool hasLine = Entities().hCrossLine != 0;
  if (buttons) {
    // setChecked emits toggled, whose handler would call SetSelectingHoles and from there this
    // method again.
    Locked = true;
    btnSelectHoles->setChecked(Selecting);
    Locked = false;
    const bool style3 = m_style == 3;
    btnDrawPolyline->setVisible(style3);
    btnSelectPolyline->setVisible(style3);
    btnInvertDirection->setVisible(style3);
    // Styles 1 and 4 choose holes without a section line, while style 3 projects onto the line and
    // so needs one first.
    switch (m_style) {
    case 1:
    case 4:
      btnSelectHoles->setEnabled(true);
      break;
    case 3:
      btnSelectHoles->setEnabled(hasLine);
      break;
    default:
      btnSelectHoles->setEnabled(false);
    }
    // The line can be made only while there is none, and reversed only once it exists. In style 3
    // with no line and selecting off, Draw and Select polyline are enabled, and Invert and Select
    // holes are not.
    if (style3) {
      btnDrawPolyline->setEnabled(!Selecting && !hasLine);
      btnSelectPolyline->setEnabled(!Selecting && !hasLine);
      btnInvertDirection->setEnabled(!Selecting && hasLine);
    }
    chkMap->setChecked(Entities().Settings.MapVisible);
  }
  if (leave != edHoleSize) {
    Locked = true;
    edHoleSize->setValue(Entities().HoleSize());
    Locked = false;
  }
  // The page's unit becomes the application's current distance unit; 0 or less counts as not set
  // and leaves the shared value alone.
  if (Entities().Settings.CurrentUnit > 0)
    CurrentDistanceUnitID = Entities().Settings.CurrentUnit;
}

// Selecting is ended before m_style changes, so SetSelectingHoles still acts under the old style.
// A style missing from the list gives index -1, which clears the box.
void TframeCrossLine::SetCrossStyle(TCrossStyle style)
{
  if (style == m_style)
    return;
  btnCrossSection->setEnabled(false);
  if (Selecting)
    SetSelectingHoles(false);
  m_style = style;
  Entities().SetCrossStyle(style);
  Locked = true;
  const int index = cmbCrossStyle->findData(int(style));
  cmbCrossStyle->setCurrentIndex(index);
  Locked = false;
  RefreshConrols(true);
}

void TframeCrossLine::SetSelectingHoles(bool on)
{
  if (on == Selecting) {
    // Nothing changes here, but the button may show the wrong state after a click, so the controls
    // are still refreshed.
    RefreshConrols(true);
    return;
  }
  Selecting = on;
  if (on) {
    // Ends a running CAD command so that the next clicks reach the hole markers.
    CadExecute(frmCAD->hDwg, frmCAD->hWin, CadCmdCancel);
  } else {
    Entities().ClearSelection();
    // Style 3 cannot project without a line, so leaving the selecting mode goes straight on to
    // drawing one.
    if (m_style == 3 && !Entities().hCrossLine) {
      m_lastEnt = GetLastEntityOfCurrentLayer(frmCAD->hDwg);
      PreparingProjectPolyLine = true;
      CadExecute(frmCAD->hDwg, frmCAD->hWin, kCmdPolyline);
    }
  }
  RefreshConrols(true);
}

void TframeCrossLine::StartDrawPolyline()
{
  if (m_style != 3)
    return;
  // Remembers the newest entity before the command. DrawPolylineFinished compares against it to
  // tell a new polyline from a cancelled command. The flag must be set before CadExecute, since
  // afterExecute tests it.
  m_lastEnt = GetLastEntityOfCurrentLayer(frmCAD->hDwg);
  PreparingProjectPolyLine = true;
  CadExecute(frmCAD->hDwg, frmCAD->hWin, kCmdPolyline);
}

void TframeCrossLine::DrawPolylineFinished()
{
  const int hDwg = frmCAD->hDwg;
  const int drawn = GetLastEntityOfCurrentLayer(hDwg);
  // A cancelled command leaves the newest entity unchanged, and anything but a polyline is
  // ignored; the existing section line then stays.
  if (drawn && drawn != m_lastEnt && CadEntityGetType(drawn) == kTypePolyline) {
    std::vector<TCrossPoint> points;
    for (int i = CadPlineGetNumVers(drawn) - 1; i >= 0; --i) {
      double x, y, z;
      CadPlineGetVer(drawn, i, &x, &y, &z);
      points.push_back({x, y});
    }
    // The vertices are already copied, so the drawn entity can go; SetCrossLine adds its own
    // polyline in its place.
    CadEntityErase(drawn, 1);
    SetCrossLine(points);
  }
  // Cleared on a cancelled drawing too, or the next polyline the user draws for another purpose
  // would be taken as the section line.
  PreparingProjectPolyLine = false;
  const bool hasLine = Entities().hCrossLine != 0;
  btnDrawPolyline->setEnabled(!hasLine);
  btnSelectHoles->setEnabled(hasLine);
}

void TframeCrossLine::SetCrossLine(const std::vector<TCrossPoint> &points)
{
  const int hDwg = frmCAD->hDwg;
  if (Entities().hCrossLine)
    CadEntityErase(Entities().hCrossLine, 1);
  // The polyline is built from the CAD's vertex list, so vertices left there from earlier would
  // become part of the section line.
  CadClearVertices();
  for (const TCrossPoint &p : points)
    CadAddVertex(p.X, p.Y, 0);
  // The handle must be stored before formatCrossLine, which reads it from the entities.
  Entities().hCrossLine = CadAddPolyline(hDwg, 0, 0);
  formatCrossLine();
  RedrawCrossDrawing(hDwg);
}

std::vector<TCrossPoint> TframeCrossLine::CrossLineVertices() const
{
  std::vector<TCrossPoint> points;
  // Goes through State because Entities() is not const and cannot be called here.
  const int line = State->Entities.hCrossLine;
  if (!line)
    return points;
  for (int i = 0; i < CadPlineGetNumVers(line); ++i) {
    double x, y, z;
    CadPlineGetVer(line, i, &x, &y, &z);
    points.push_back({x, y});
  }
  return points;
}

QStringList TframeCrossLine::BrokenLineNames() const
{
  QStringList names;
  for (const TEntities_CrossLineHole *m : State->Entities.BrokenLineHoles)
    names << (m->Hole ? m->Hole->Name : QString());
  return names;
}

// Rewrites the vertices in place, so hCrossLine keeps its handle. All points are read first, as
// writing while reading would overwrite those still needed: (0,0), (10,0), (10,5) becomes (10,5),
// (10,0), (0,0).
void TframeCrossLine::InvertDirection()
{
  std::vector<TCrossPoint> points = CrossLineVertices();
  if (points.empty())
    return;
  std::reverse(points.begin(), points.end());
  const int line = Entities().hCrossLine;
  for (int i = 0; i < int(points.size()); ++i)
    CadPlinePutVer(line, i, points[std::size_t(i)].X, points[std::size_t(i)].Y, 0);
  formatCrossLine();
  RedrawCrossDrawing(frmCAD->hDwg);
}

void TframeCrossLine::formatCrossLine()
{
  const int hDwg = frmCAD->hDwg;
  const int line = Entities().hCrossLine;
  if (!line)
    return;
  TCADObject_Layer &layer = *Entities().Layers.SelectionLines;
  // The layer's settings are written only if the drawing does not have the layer yet; its ID is
  // read after that.
  if (!layer.Find(hDwg))
    layer.WriteSettings(hDwg);
  CadEntityPutLayerID(line, hDwg, layer.ID);
  // Each segment widens from 0 at its start to 2 at its end, which shows the direction of the
  // line. The last vertex starts no segment, so 4 vertices give 3 passes, and an empty line gives
  // none.
  for (int i = 0; i + 1 < CadPlineGetNumVers(line); ++i) {
    CadPlinePutStartW(line, i, 0);
    CadPlinePutEndW(line, i, 2);
  }
  // ProjectHole and afterExecute compute on the extracted segments, so these must follow each
  // change of the vertices.
  Entities().ExtractSegments();
  RefreshConrols(true);
}

void TframeCrossLine::SelectPolyline()
{
  std::vector<TCrossPoint> points;
  // A cancelled pick or a single point leaves the current section line untouched.
  if (PickPolyline(points, this) && points.size() >= 2)
    SetCrossLine(points);
}

bool TframeCrossLine::AddHole()
{
  TEntities_CrossLineHole *marker = MenuHole;
  bool done = false;
  switch (m_style) {
  case 1:
    // ChangeBrokenLineHole takes 1 to add here and 2 to remove in RemoveHole.
    done = marker && Entities().ChangeBrokenLineHole(1, marker);
    break;
  case 3:
    // Returns directly because ProjectHole already enables the section button or beeps; going on
    // would do it twice.
    return ProjectHole(-2);
  case 4:
    // A NaN RoadCoordinate means the hole has no place along the road, so style 4 refuses it.
    done = marker && marker->Hole && !std::isnan(marker->Hole->RoadCoordinate) &&
           Entities().ChangeBrokenLineHole(1, marker);
    break;
  default:
    return false;
  }
  if (done)
    btnCrossSection->setEnabled(true);
  else
    beep();
  return done;
}

bool TframeCrossLine::ProjectHole(int mode)
{
  TEntities_CrossLineHole *marker = MenuHole;
  TCrossPoint point;
  double position = 0;
  bool done = false;
  if (marker && marker->Hole) {
    const TCrossLineGeometry &line = Entities().Segments;
    // The geometry fills point and position, and only then does AddSelection record them with the
    // mode. A failure of either step, or a marker without a hole, ends in a beep.
    done = mode == -1 ? line.GetPerpPoint(*marker->Hole, point, position)
                      : line.GetNearestPoint(*marker->Hole, point, position);
    if (done)
      done = marker->AddSelection(mode, position, point);
  }
  if (done) {
    btnCrossSection->setEnabled(true);
    RedrawCrossDrawing(frmCAD->hDwg);
  } else {
    beep();
  }
  return done;
}

void TframeCrossLine::StartUserProjection(int mode)
{
  TEntities_CrossLineHole *marker = MenuHole;
  if (!marker || !marker->Hole)
    return;
  m_lastEnt = GetLastEntityOfCurrentLayer(frmCAD->hDwg);
  // A CrossMode of 0 or more makes afterExecute treat the finished ray as a projection, so it is
  // set before the command starts.
  CrossMode = mode;
  CadExecute(frmCAD->hDwg, frmCAD->hWin, kCmdRay);
  const double coef = Entities().Coef;
  // Feeds the hole's position to the command as the ray's start, leaving the user to give the
  // direction.
  CadCWPutText(ProjectionStartText(*marker->Hole, coef));
  m_watchingProjection = true;
  CadOnEventCmdLBDown([this](int hDwg, int command, int step, double x, double y, double) {
    if (!m_watchingProjection)
      return;
    // A click in another drawing cancels the command there and keeps the watch on the plan.
    if (hDwg != frmCAD->hDwg) {
      CadExecute(hDwg, 0, CadCmdCancel);
      return;
    }
    // Takes a single point and stops watching, so later clicks cannot change it. Drawing
    // coordinates are divided by Coef to get back to hole coordinates: with Coef 1000, a click at
    // 2500 gives 2.5.
    if (command == kCmdRay && step == 1) {
      m_watchingProjection = false;
      CadSetReturnStr(QStringLiteral(" "));
      EndPoint = {x / Entities().Coef, y / Entities().Coef};
    }
  });
}

bool TframeCrossLine::RemoveHole()
{
  TEntities_CrossLineHole *marker = MenuHole;
  if (!marker)
    return false;
  if (m_style == 1 || m_style == 4) {
    if (!Entities().ChangeBrokenLineHole(2, marker)) {
      beep();
      return false;
    }
    return true;
  }
  // Here -1 is passed where the Remove At items pass the index of one selection.
  marker->RemoveSelection(-1, true);
  RedrawCrossDrawing(frmCAD->hDwg);
  return true;
}

void TframeCrossLine::SelectAllHoles()
{
  std::vector<TEntities_CrossLineHole *> markers;
  for (const auto &m : Entities().Holes)
    markers.push_back(m.get());
  // Holes join the broken line in the order they are added, so style 1 sorts them by coordinates
  // first. The sort works on a copy of the pointers; the entities keep ownership and their own
  // order.
  if (m_style == 1)
    SortPlanMarkers(markers, hsCoord_XY);
  // ProjectHole reads its hole from MenuHole, so the loop borrows the field and puts the old value
  // back afterwards.
  TEntities_CrossLineHole *previous = MenuHole;
  for (TEntities_CrossLineHole *marker : markers) {
    MenuHole = marker;
    if (m_style == 1) {
      if (Entities().ChangeBrokenLineHole(1, marker))
        btnCrossSection->setEnabled(true);
    } else if (m_style == 3) {
      // Each hole that cannot be projected beeps, while styles 1 and 4 skip unsuitable holes
      // without a sound.
      ProjectHole(-2);
    } else if (m_style == 4) {
      if (marker->Hole && !std::isnan(marker->Hole->RoadCoordinate) &&
          Entities().ChangeBrokenLineHole(1, marker))
        btnCrossSection->setEnabled(true);
    }
  }
  MenuHole = previous;
  RedrawCrossDrawing(frmCAD->hDwg);
}

TfrmCrossSettings *TframeCrossLine::showCrossSettings()
{
  // The section's tab comes along only while the window shows a section.
  TEntities_Cross *section = nullptr;
  // The checks run left to right: the window must exist before its pages are asked, and a visible
  // section tab is taken to mean that the section frame has its State.
  if (CrossForm && CrossForm->pages->isTabVisible(CrossForm->pages->indexOf(CrossForm->tabCross)) &&
      CrossForm->frmCross->State->Entities)
    section = CrossForm->frmCross->State->Entities.get();
  return ShowCrossSettingsForPlan(&Entities(), section, this);
}

void TframeCrossLine::ShowHoleMenu(TEntities_CrossLineHole *marker, const QPoint &globalPos)
{
  MenuHole = marker;
  const bool style1 = m_style == 1;
  const bool style3 = m_style == 3;
  // Hides all choice actions first, so with selecting off the menu offers just viewing, editing
  // and refreshing. With selecting on, marker must not be null.
  for (QAction *a : {miAdd, miPerpendicular, miNearest, miUserProjection, miBeforeProjection,
                     miAheadProjection, miAdvancedProject, miRemove, miRemoveAll, miRemoveAt->menuAction()})
    a->setVisible(false);
  if (Selecting) {
    miAdd->setVisible(style1 || style3 || m_style == 4);
    for (QAction *a : {miPerpendicular, miNearest, miUserProjection, miBeforeProjection, miAheadProjection,
                       miAdvancedProject})
      a->setVisible(style3);
    // Rebuilt for each opening, because its items carry indexes into the marker's current
    // selections.
    miRemoveAt->clear();
    if (style1) {
      // In style 1 a hole offers either Add or Remove, never both.
      const bool canAdd = marker->CanAddToBrokenLine();
      miAdd->setEnabled(canAdd);
      miRemove->setVisible(!canAdd);
      miRemove->setEnabled(!canAdd);
    } else {
      miAdd->setEnabled(true);
      miRemove->setEnabled(true);
      const std::size_t count = marker->SelectionLines.size();
      // Plain Remove is offered only when it is clear what goes. With one selection all three
      // remove entries show; with three, just Remove All and Remove At; with none, no remove
      // entry.
      miRemove->setVisible(count == 1);
      miRemoveAll->setVisible(count > 0);
      miRemoveAt->menuAction()->setVisible(count > 0);
      const double coef = DistanceUnitCoefficient(Entities().Settings.CurrentUnit);
      const QString unit = unitShortcut(Entities().Settings.CurrentUnit);
      for (std::size_t i = 0; i < count; ++i) {
        // The position is shown in the current unit with one decimal: 0.25 with a coefficient of
        // 100 reads 25.0, followed by the unit in brackets.
        QAction *item = miRemoveAt->addAction(
            QString::asprintf("%.1f [%s]", marker->SelectionLines[i].Position * coef, qPrintable(unit)));
        // marker and i are captured by value, as the item is triggered after this loop has ended.
        connect(item, &QAction::triggered, this, [this, marker, i] {
          marker->RemoveSelection(int(i), true);
          RedrawCrossDrawing(frmCAD->hDwg);
        });
      }
    }
  }
  // popup returns at once, so the chosen action runs later and finds its hole through MenuHole.
  popHole->popup(globalPos);
}

void TframeCrossLine::mouseDown(int button, int, int, int, double x, double y, double)
{
  // A click beside the markers returns before any answer is set, and so is left to the CAD window.
  TEntities_CrossLineHole *marker = Entities().GetHole(x, y);
  if (!marker)
    return;
  MenuHole = marker;
  CadSetReturnInt(1);
  if (button == int(Qt::LeftButton)) {
    if (Selecting)
      AddHole();
  } else if (button == int(Qt::RightButton)) {
    ShowHoleMenu(marker, QCursor::pos());
  }
}

void TframeCrossLine::afterExecute(int command)
{
  // The flag separates the section line from polylines the user draws with the same command.
  if (command == kCmdPolyline && PreparingProjectPolyLine) {
    DrawPolylineFinished();
    return;
  }
  if (command == kCmdRay && CrossMode >= 0) {
    m_watchingProjection = false;
    CadOnEventCmdLBDown(nullptr);
    const int hDwg = frmCAD->hDwg;
    const int drawn = GetLastEntityOfCurrentLayer(hDwg);
    bool done = false;
    if (drawn && drawn != m_lastEnt && MenuHole && MenuHole->Hole) {
      // The ray was just a means to get a direction; the projection is computed from EndPoint, and
      // the ray does not stay in the plan.
      CadEntityErase(drawn, 1);
      TCrossPoint point;
      double position = 0;
      done = Entities().Segments.GetCrossPoint(CrossMode, *MenuHole->Hole, EndPoint, point, position) &&
             MenuHole->AddSelection(CrossMode, position, point);
    }
    if (done)
      btnCrossSection->setEnabled(true);
    else
      beep();
    // Reset whether or not the projection worked, so that an ordinary ray drawn later is not taken
    // for one.
    CrossMode = -1;
    RedrawCrossDrawing(hDwg);
  }
}

void TframeCrossLine::entErase(int hEntity)
{
  if (Entities().ErasingEntity(hEntity, State->SafeErase) == 1)
    CadSetReturnInt(1);
}

// Serves style 3 only, where holes can be chosen by CAD selection. Deselecting a marker makes it
// the MenuHole but removes nothing.
void TframeCrossLine::selectEntity(int, int hEntity, bool selected, bool)
{
  if (m_style != 3 || !Selecting)
    return;
  TEntities_CrossLineHole *marker = Entities().GetHole(hEntity);
  if (!marker)
    return;
  MenuHole = marker;
  if (selected)
    AddHole();
}

void TframeCrossLine::mapToggled(bool on)
{
  if (on) {
    const QString map = Entities().Settings.MapFile;
    if (!map.isEmpty() && QFileInfo::exists(map)) {
      // Set before Open so that afterLoad keeps the stored map unit and does not ask for it again.
      ExtendedLoading = true;
      frmCAD->OpenDialog->selectFile(map);
      frmCAD->Open();
    } else {
      // With no map file to open the box goes back to unchecked; this emits no clicked, so the
      // method is not entered again.
      chkMap->setChecked(false);
    }
  } else {
    frmCAD->CreateNew();
  }
}

void TframeCrossLine::afterLoad(QObject *sender)
{
  QAction *action = qobject_cast<QAction *>(sender);
  const QString name = action ? action->objectName() : QString();
  // The action that triggered the load is known by its object name. A sender that is not an action
  // gives an empty name and counts as a loaded map.
  if (name == QLatin1String("actFileNew")) {
    Entities().Settings.MapVisible = false;
  } else {
    Entities().Settings.MapVisible = true;
    if (ExtendedLoading) {
      // The flag holds for one load, so the next map opened by hand asks for its unit.
      ExtendedLoading = false;
    } else {
      Entities().Settings.MapUnit = SelectMapUnit(this);
    }
    // For any other sender the stored map file stays as it is; a recent file's name is cut to 256
    // characters.
    if (name == QLatin1String("actFileOpen") && !frmCAD->OpenDialog->selectedFiles().isEmpty())
      Entities().Settings.MapFile = frmCAD->OpenDialog->selectedFiles().front();
    else if (name == QLatin1String("actFileRecent"))
      Entities().Settings.MapFile = CadGetFileName(frmCAD->hDwg).left(256);
  }
  // Runs after the map settings are filled in, as the counterpart of the BeforeLoadFile call
  // hooked up in Initialize.
  Entities().AfterLoadFile();
  CadExecute(frmCAD->hDwg, frmCAD->hWin, CadCmdZoomExtents);
  RefreshConrols(true);
}

void TframeCrossLine::DocumentLoaded(const TCPTCross_Cross &cross)
{
  // The fields are set directly, not through SetCrossStyle and SetSelectingHoles: those would pass
  // the style to the entities again and cancel the CAD command, whereas the document has just been
  // read with its style.
  m_style = cross.CrossStyle;
  Locked = true;
  cmbCrossStyle->setCurrentIndex(cmbCrossStyle->findData(int(m_style)));
  chkSafeErase->setChecked(State->SafeErase);
  Locked = false;
  Selecting = true;
  RefreshConrols(true);
  CadExecute(frmCAD->hDwg, frmCAD->hWin, CadCmdZoomExtents);
}

void TframeCrossLine::Close()
{
  // The state works with the frame's drawing and is dropped before the frame closes. Entities()
  // must not be used after this until Initialize has run again.
  State.reset();
  frmCAD->Close();
}

// Scales the hole to drawing units, the reverse of the division applied to EndPoint: X 1.5 and Y 2
// with a coef of 1000 give 1500 and 2000, followed by a z of 0.
QString ProjectionStartText(const TCPTCross_Hole &hole, double coef)
{
  return numtext::formatFloat(hole.X * coef) + QLatin1Char(',') + numtext::formatFloat(hole.Y * coef) +
         QStringLiteral(",0");
}

std::int32_t SelectMapUnit(QWidget *parent)
{
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgSelectMapUnit"));
  dialog.setWindowTitle(QStringLiteral("Confirm"));
  auto *layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Select Map Unit:")));
  auto *units = new TPelorUnitComboBox(&dialog);
  units->setObjectName(QStringLiteral("cmbMapUnit"));
  // Without globals the list stays empty and the last unit is returned unchanged.
  if (dmGlobals) {
    units->SetUnits(&dmGlobals->unitsDistance);
    units->SetUnitID(LastMapUnitID);
  }
  layout->addWidget(units);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  buttons->setCenterButtons(true);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  dialog.setMinimumWidth(200);
  // The result of exec is not looked at: closing the dialog without OK also takes the unit shown
  // in the list.
  dialog.exec();
  if (dmGlobals)
    LastMapUnitID = units->UnitID();
  return LastMapUnitID;
}
