/*
 * Runs the page where the generated section is drawn: a CAD view, tabs of settings below it and a
 * context menu for the elements of a hole. The constructor builds and connects the widgets, while
 * Initialize opens the CAD view and makes State, so it has to run before the page is used. After
 * that, edits go from a control to State or Entities() and then to a redraw, and readTab carries
 * values the other way when a tab is opened. Locked is the shared guard that keeps values written
 * by code from being taken for user edits. CAD callbacks for the mouse, erasing and image drawing
 * enter through the handlers at the end, and Close takes State down again.
 */
#include "CrossFrame.h"

#include "CadApi.h"
#include "CadFrame.h"
#include "CadWindow.h"
#include "CrossForm.h"
#include "CrossSettingsDialog.h"
#include "CrossSoilTypes.h"
#include "EntitiesSettings.h"
#include "HoleViewer.h"
#include "LayerPropertiesList.h"
#include "MapGlobals.h"
#include "UserInteraction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

namespace
{
// Each item carries its THookPoint as item data, and the rest of the page finds items by that
// data. The index would not do: the right hook is item 2 when the centre is offered and item 1
// when it is not.
void fillHooks(QComboBox *box, bool withCenter)
{
  box->addItem(HookPointToStr(hpLeft), int(hpLeft));
  if (withCenter)
    box->addItem(HookPointToStr(hpCenter), int(hpCenter));
  box->addItem(HookPointToStr(hpRight), int(hpRight));
}

// The field is returned without a parent; adding it to a form layout gives it one. The lower limit
// 0.01 is the same bound that the width handlers test before they store a value.
QDoubleSpinBox *widthField(const char *name)
{
  auto *e = new QDoubleSpinBox;
  e->setObjectName(QLatin1String(name));
  e->setDecimals(2);
  e->setRange(0.01, 1e6);
  return e;
}

// Modal dialog that adds or removes position entities in the whole section. The ticked elements
// are combined into one bit set, which is passed to the section for either action.
class TfrmLayerPosition : public QDialog
{
public:
  TfrmLayerPosition(TEntities_Cross *cross, QWidget *parent) : QDialog(parent), FCross(cross)
  {
    setObjectName(QStringLiteral("frmLayerPosition"));
    setWindowTitle(QStringLiteral("Generate layer positions"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Layer position elements"));
    auto *g = new QVBoxLayout(group);
    // The bits 2, 4, 8 and 16 are the same ones the context menu's position items pass to
    // InsertItemEntities, so the two places must be changed together.
    for (auto [text, bit] : {std::pair{"Top", 2}, {"Bottom", 4}, {"Center", 8}, {"Thickness", 16}}) {
      auto *box = new QCheckBox(QLatin1String(text));
      box->setObjectName(QStringLiteral("chk") + QLatin1String(text));
      // The bit travels with the box as a dynamic property, so run() needs no knowledge of the
      // order or the captions of the boxes.
      box->setProperty("bit", bit);
      g->addWidget(box);
      m_boxes.push_back(box);
    }
    layout->addWidget(group);
    auto *mode = new QGroupBox(QStringLiteral("Display position as:"));
    auto *m = new QVBoxLayout(mode);
    m_depth = new QRadioButton(QStringLiteral("depth"));
    m_depth->setChecked(true);
    m->addWidget(m_depth);
    // No pointer to this button is kept. Radio buttons under one parent exclude each other, so an
    // unchecked m_depth means elevation.
    m->addWidget(new QRadioButton(QStringLiteral("elevation")));
    layout->addWidget(mode);
    auto *row = new QHBoxLayout;
    auto *generate = new QPushButton(QStringLiteral("Generate"));
    auto *clear = new QPushButton(QStringLiteral("Clear selected"));
    auto *close = new QPushButton(QStringLiteral("Close"));
    generate->setObjectName(QStringLiteral("btnGenerate"));
    clear->setObjectName(QStringLiteral("btnClearSelected"));
    close->setObjectName(QStringLiteral("btnClose"));
    row->addWidget(generate);
    row->addWidget(clear);
    row->addWidget(close);
    layout->addLayout(row);
    connect(generate, &QPushButton::clicked, this, [this] { run(true); });
    connect(clear, &QPushButton::clicked, this, [this] { run(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
  }
  ~TfrmLayerPosition() override { FCross = nullptr; }

private:
  // Shared by Generate and Clear selected. Top and Thickness ticked give 2 | 16 = 18; an empty set
  // is answered with a message and leaves the section untouched.
  void run(bool add)
  {
    unsigned set = 0;
    for (QCheckBox *box : m_boxes)
      if (box->isChecked())
        set |= unsigned(box->property("bit").toInt());
    if (!set) {
      ui::showMessage(QStringLiteral("Select at least one option to generate"));
      return;
    }
    if (!FCross)
      return;
    if (add) {
      // The mode is stored before the entities are added, and only on this branch: clearing goes
      // by the bit set alone and leaves DepthMode as it was.
      FCross->DepthMode = m_depth->isChecked() ? dmDepth : dmElevation;
      FCross->AddLayersEntities(set);
    } else {
      FCross->RemoveLayerEntities(set);
    }
    RedrawCrossDrawing(FCross->hDwg);
  }
  // Not owned. The section has to outlive the dialog, which is why the dialog is run modally from
  // ShowLayerPosition.
  TEntities_Cross *FCross;
  // The boxes belong to the dialog's widget tree; this list only lets run() walk them.
  std::vector<QCheckBox *> m_boxes;
  QRadioButton *m_depth = nullptr;
};
} // namespace

// Blocks until the dialog is closed, so the dialog can live on the stack. Without a section
// nothing is shown.
void ShowLayerPosition(TEntities_Cross *cross, QWidget *parent)
{
  if (!cross)
    return;
  TfrmLayerPosition dialog(cross, parent);
  dialog.exec();
}

// Only builds and connects widgets. State does not exist yet, so handlers must reach it when they
// run and not while they are being connected.
TframeCross::TframeCross(QWidget *parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("frmCross"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  frmCAD = new TframeCAD(this);
  frmCAD->setObjectName(QStringLiteral("frmCADCross"));
  layout->addWidget(frmCAD, 1);

  tabsSettings = new QTabWidget(this);
  tabsSettings->setObjectName(QStringLiteral("tabsSettings"));
  tabsSettings->setMaximumHeight(150);

  tabCrossSection = new QWidget;
  {
    auto *row = new QHBoxLayout(tabCrossSection);
    chkSafeErase = new QCheckBox(QStringLiteral("Safe erase"));
    chkSafeErase->setObjectName(QStringLiteral("chkSafeErase"));
    btnCrossSettings = new QPushButton(QStringLiteral("Cross-section settings"));
    btnCrossSettings->setObjectName(QStringLiteral("btnCrossSettings"));
    connect(btnCrossSettings, &QPushButton::clicked, this, [this] { ShowCrossSettings(&Entities(), this); });
    btnLayerPositions = new QPushButton(QStringLiteral("Generate layer positions"));
    btnLayerPositions->setObjectName(QStringLiteral("btnLayerPositions"));
    btnHideNonUser = new QPushButton(QStringLiteral("Hide non-user layers"));
    btnHideNonUser->setObjectName(QStringLiteral("btnHideNonUser"));
    for (QWidget *w :
         std::initializer_list<QWidget *>{chkSafeErase, btnCrossSettings, btnLayerPositions, btnHideNonUser})
      row->addWidget(w);
    row->addStretch();
  }
  tabLayers = new QWidget;
  {
    auto *form = new QFormLayout(tabLayers);
    edLayersWidth = widthField("edLayersWidth");
    form->addRow(QStringLiteral("Profile &width:"), edLayersWidth);
    cmbLayersHook = new QComboBox;
    cmbLayersHook->setObjectName(QStringLiteral("cmbLayersHook"));
    form->addRow(QStringLiteral("Hook point:"), cmbLayersHook);
    edHatchScale = new QSpinBox;
    edHatchScale->setObjectName(QStringLiteral("edHatchScale"));
    edHatchScale->setRange(1, 1000);
    edHatchScale->setSingleStep(10);
    form->addRow(QStringLiteral("&Hatch scale [%]:"), edHatchScale);
    auto *boxes = new QHBoxLayout;
    chkLayersVisible = new QCheckBox(QStringLiteral("Visible"));
    chkLayersTexts = new QCheckBox(QStringLiteral("Layer texts"));
    chkUseColors = new QCheckBox(QStringLiteral("Use color for hatch"));
    chkUseColors->setObjectName(QStringLiteral("chkUseColors"));
    chkFillBackground = new QCheckBox(QStringLiteral("Fill hole background"));
    for (QCheckBox *b : {chkLayersVisible, chkLayersTexts, chkUseColors, chkFillBackground})
      boxes->addWidget(b);
    // The third state is there for showLayersState, which uses it when only some of the CAD layers
    // behind a box are visible. A click by the user never leaves a box in it, see layersBox.
    chkLayersVisible->setTristate(true);
    chkLayersTexts->setTristate(true);
    form->addRow(boxes);
    cmbLayerFill = new QComboBox;
    cmbLayerFill->setObjectName(QStringLiteral("cmbLayerFill"));
    cmbLayerFill->addItem(QStringLiteral("soild"), int(fmColor));
    cmbLayerFill->addItem(QStringLiteral("hatch"), int(fmHatch));
    form->addRow(QStringLiteral("Layer filli:"), cmbLayerFill);
  }
  tabSamples = new QWidget;
  {
    auto *form = new QFormLayout(tabSamples);
    edSamplesWidth = widthField("edSamplesWidth");
    form->addRow(QStringLiteral("&Samples size:"), edSamplesWidth);
    cmbSamplesHook = new QComboBox;
    cmbSamplesHook->setObjectName(QStringLiteral("cmbSamplesHook"));
    form->addRow(QStringLiteral("Hook point:"), cmbSamplesHook);
    auto *boxes = new QHBoxLayout;
    chkSamplesVisible = new QCheckBox(QStringLiteral("Visible"));
    chkSamplesTexts = new QCheckBox(QStringLiteral("Layer texts"));
    chkSamplesVisible->setTristate(true);
    chkSamplesTexts->setTristate(true);
    boxes->addWidget(chkSamplesVisible);
    boxes->addWidget(chkSamplesTexts);
    form->addRow(boxes);
  }
  tabData = new QWidget;
  {
    auto *form = new QFormLayout(tabData);
    edDataWidth = widthField("edDataWidth");
    form->addRow(QStringLiteral("&Field size:"), edDataWidth);
    cmbDataHook = new QComboBox;
    cmbDataHook->setObjectName(QStringLiteral("cmbDataHook"));
    form->addRow(QStringLiteral("Hook point:"), cmbDataHook);
    chkDataVisible = new QCheckBox(QStringLiteral("Visible"));
    chkDataVisible->setTristate(true);
    form->addRow(chkDataVisible);
  }
  tabGrid = new QWidget;
  {
    auto *form = new QFormLayout(tabGrid);
    auto field = [](const char *name, double step) {
      auto *e = new QDoubleSpinBox;
      e->setObjectName(QLatin1String(name));
      e->setDecimals(2);
      // Offsets may be negative. The font height shares this range, so its handler has to reject
      // zero and negative values itself.
      e->setRange(-1e6, 1e6);
      e->setSingleStep(step);
      return e;
    };
    edGridLeft = field("edGridLeft", 1);
    edGridRight = field("edGridRight", 1);
    edGridFont = field("edGridFont", 0.1);
    form->addRow(QStringLiteral("Left offset:"), edGridLeft);
    form->addRow(QStringLiteral("Right offset:"), edGridRight);
    form->addRow(QStringLiteral("Font height:"), edGridFont);
  }
  // The order of these calls fixes the indexes that readTab switches on: 0 for the section, then 1
  // layers, 2 samples, 3 data and 4 grid. A tab inserted in between shifts the cases there.
  tabsSettings->addTab(tabCrossSection, QStringLiteral("Cross-Section"));
  tabsSettings->addTab(tabLayers, QStringLiteral("Layers"));
  tabsSettings->addTab(tabSamples, QStringLiteral("Samples"));
  tabsSettings->addTab(tabData, QStringLiteral("Data"));
  tabsSettings->addTab(tabGrid, QStringLiteral("Section grid"));
  layout->addWidget(tabsSettings);
  StatusBar = new TStatusPanels({260, 80, 200, 300}, this);
  layout->addWidget(StatusBar);

  popLayer = new QMenu(this);
  popLayer->setObjectName(QStringLiteral("popLayer"));
  popLayer->setToolTipsVisible(true);
  miViewHole = popLayer->addAction(QStringLiteral("View &Hole..."));
  miViewHole->setObjectName(QStringLiteral("miViewHole"));
  miEditHoleDisplay = popLayer->addAction(QStringLiteral("Edit Hole Display..."));
  miEditHoleDisplay->setObjectName(QStringLiteral("miEditHoleDisplay"));
  connect(miViewHole, &QAction::triggered, this, [this] { ShowSectionHoleWindow(Entities(), MenuElement); });
  // The column is looked up when the item is chosen. If the element belongs to no column, the
  // settings window is not opened at all.
  connect(miEditHoleDisplay, &QAction::triggered, this, [this] {
    if (TEntities_Hole *column = SectionHoleOf(Entities(), MenuElement))
      ShowCrossSettings(&Entities(), this)->SetSelectedHole(column);
  });
  popLayer->addSeparator();
  miInsertLayerDescription = popLayer->addAction(QStringLiteral("Insert Layer Description"));
  miInsertLayerPosition = popLayer->addMenu(QStringLiteral("Insert Layer Position"));
  miInsertSampleName = popLayer->addAction(QStringLiteral("Insert &Sample Name"));
  miInsertSamplePosition = popLayer->addMenu(QStringLiteral("Insert Sample Position"));
  // Both text items pass bit 1 and differ only in which of them ShowElementMenu enables. The
  // position items below use the higher bits, for example 6 = 2 | 4 for roof and bottom.
  connect(miInsertLayerDescription, &QAction::triggered, this, [this] { InsertItemEntities(1); });
  connect(miInsertSampleName, &QAction::triggered, this, [this] { InsertItemEntities(1); });
  for (QMenu *menu : {miInsertLayerPosition, miInsertSamplePosition})
    for (auto [text, set] : {std::pair{"&Roof", 2u},
                             {"&Bottom", 4u},
                             {"Roof &and Bottom", 6u},
                             {"&Center", 8u},
                             {"&Thickness", 16u}}) {
      QAction *a = menu->addAction(QLatin1String(text));
      connect(a, &QAction::triggered, this, [this, set] { InsertItemEntities(set); });
    }
  // These act on the column of the element the menu was opened on; "Refresh All" and "Rebuild All"
  // below act on the whole section.
  QMenu *refresh = popLayer->addMenu(QStringLiteral("&Refresh Hole"));
  refresh->setObjectName(QStringLiteral("miRefreshHole"));
  // The table holds pointers to member functions, so one handler serves both items. It finds the
  // column at the moment of the click, and does nothing when there is none.
  for (auto [text, name, act] : {std::tuple{"&Refresh", "miRefreshHoleRefresh", &TEntities_Hole::Refresh},
                                 {"Re&build", "miRefreshHoleRebuild", &TEntities_Hole::Rebuild}}) {
    QAction *a = refresh->addAction(QLatin1String(text));
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, [this, act] {
      if (TEntities_Hole *column = SectionHoleOf(Entities(), MenuElement)) {
        (column->*act)();
        finishDrawing();
      }
    });
  }
  connect(popLayer->addAction(QStringLiteral("Refresh &Data")), &QAction::triggered, this, [this] {
    // Finds the owning column by comparing addresses in its layers and samples. MenuElement is not
    // dereferenced, so an element that is in no list simply ends the search without a refresh.
    for (auto &column : Entities().Holes)
      for (const auto *items : {&column->Layers.Items, &column->Samples.Items})
        for (const auto &item : *items)
          if (item.get() == MenuElement) {
            column->RefreshData(true);
            return;
          }
  });
  QMenu *dims = popLayer->addMenu(QStringLiteral("Dimensions"));
  // These bits belong to AddCrossEntities and are a different set from the element bits above: 2
  // means all holes here, but the roof of a layer there.
  for (auto [text, set] : {std::pair{"Between &Holes", 1u}, {"&All Holes", 2u}, {"&Cross-section", 4u}}) {
    QAction *a = dims->addAction(QLatin1String(text));
    connect(a, &QAction::triggered, this, [this, set] {
      Entities().AddCrossEntities(set);
      finishDrawing();
    });
  }
  connect(popLayer->addAction(QStringLiteral("Refresh &All")), &QAction::triggered, this, [this] {
    Entities().Refresh();
    finishDrawing();
  });
  connect(popLayer->addAction(QStringLiteral("Re&build All")), &QAction::triggered, this, [this] {
    Entities().Rebuild();
    finishDrawing();
  });
  connect(popLayer->addAction(QStringLiteral("Reload all holes")), &QAction::triggered, this, [this] {
    // The drawing is brought up to date whatever the code is, so the holes that could be read are
    // shown even when the warning follows.
    const int code = Entities().Reload();
    finishDrawing();
    if (code != 0)
      ui::showWarning(
          QStringLiteral("Not every hole could be read again from its file or database (error %1).")
              .arg(code));
  });

  // Connected after the tabs were added. The first addTab makes its page current and emits this
  // signal, and readTab would then use State before Initialize has made it.
  connect(tabsSettings, &QTabWidget::currentChanged, this, [this](int index) { readTab(index); });
  // toggled is also emitted when code changes the box, hence the test of Locked; without it
  // SetSafeErase would be entered again from its own setChecked.
  connect(chkSafeErase, &QCheckBox::toggled, this, [this](bool on) {
    if (!Locked)
      SetSafeErase(on);
  });
  connect(btnLayerPositions, &QPushButton::clicked, this,
          [this] { ShowLayerPosition(State->Entities.get(), this); });
  connect(btnHideNonUser, &QPushButton::clicked, this, [this] { ToggleNonUserLayers(); });
  connect(chkUseColors, &QCheckBox::toggled, this, [this](bool on) {
    if (!Locked)
      SetUseColors(on);
  });
  connect(chkFillBackground, &QCheckBox::toggled, this, [this](bool on) {
    if (!Locked && State->SetFillHoleBackground(on))
      finishDrawing();
  });
  // activated comes only from a choice by the user, not from setCurrentIndex. The colour box is
  // usable only with the hatch fill, and readTab applies the same rule when the tab is opened.
  connect(cmbLayerFill, &QComboBox::activated, this, [this](int index) {
    if (Locked)
      return;
    if (State->SetLayerFill(TLayerFillMode(cmbLayerFill->itemData(index).toInt())))
      finishDrawing();
    chkUseColors->setEnabled(State->LayerFill() == fmHatch);
  });
  connect(edHatchScale, &QSpinBox::editingFinished, this, [this] { applyHatchScale(); });
  // Makes the handler for one width field. The index tells SetHoleValue which width is meant: 0
  // layers, 1 samples, 2 data. Writing the test as a negated >= also turns away a value that is
  // not a number.
  auto width = [this](QDoubleSpinBox *e, int index) {
    connect(e, &QDoubleSpinBox::editingFinished, this, [this, e, index] {
      if (Locked || !(e->value() >= 0.01))
        return;
      Entities().SetHoleValue(index, e->value());
      finishDrawing();
    });
  };
  width(edLayersWidth, 0);
  width(edSamplesWidth, 1);
  width(edDataWidth, 2);
  // Takes the setter as a member pointer, so the three hook lists share one handler. The hook
  // point is read from the item data because the data list has no centre item and its indexes
  // differ.
  auto hook = [this](QComboBox *box, void (TEntities_Cross::*set)(THookPoint)) {
    connect(box, &QComboBox::activated, this, [this, box, set](int index) {
      if (Locked)
        return;
      (Entities().*set)(THookPoint(box->itemData(index).toInt()));
      CadExecute(frmCAD->hDwg, frmCAD->hWin, CadCmdRefreshTools);
      finishDrawing();
    });
  };
  hook(cmbLayersHook, &TEntities_Cross::SetLayersHook);
  hook(cmbSamplesHook, &TEntities_Cross::SetSamplesHook);
  hook(cmbDataHook, &TEntities_Cross::SetDataHook);
  // A section may have no grid, in which case an edited offset is dropped.
  connect(edGridLeft, &QDoubleSpinBox::editingFinished, this, [this] {
    if (!Locked && Entities().Grid) {
      Entities().Grid->SetOffsetLeft(edGridLeft->value());
      finishDrawing();
    }
  });
  connect(edGridRight, &QDoubleSpinBox::editingFinished, this, [this] {
    if (!Locked && Entities().Grid) {
      Entities().Grid->SetOffsetRight(edGridRight->value());
      finishDrawing();
    }
  });
  connect(edGridFont, &QDoubleSpinBox::editingFinished, this, [this] {
    if (!Locked && edGridFont->value() > 0) {
      Entities().SetGridFontHeight(edGridFont->value());
      finishDrawing();
    }
  });
  auto layersBox = [this](QCheckBox *box, std::initializer_list<int> layerSlots) {
    // The handler keeps its own copy of the slots, since the array behind an initializer_list is
    // gone once this call has returned.
    std::vector<int> list(layerSlots);
    connect(box, &QCheckBox::clicked, this, [this, box, list] {
      if (Locked)
        return;
      // A click moves a three-state box from unchecked to partly checked, to checked, and back to
      // unchecked. Anything but unchecked counts as visible and is then set to checked, so the
      // user sees a plain on and off: a hidden layer is shown by one click and hidden by the next.
      const bool visible = box->checkState() != Qt::Unchecked;
      Locked = true;
      box->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
      Locked = false;
      // A slot whose handle is 0 has no CAD layer in this drawing and is passed over.
      for (int slot : list)
        if (const int layer = Entities().Layers[std::size_t(slot)].Handle)
          CadLayerPutVisible(layer, visible ? 1 : 0);
      finishDrawing();
    });
  };
  layersBox(chkLayersVisible, {clLayers, clLayersImage});
  layersBox(chkLayersTexts, {clLayersText, clLayersDimensions});
  layersBox(chkSamplesVisible, {clSamples, clSamplesImage});
  layersBox(chkSamplesTexts, {clSamplesText, clSamplesDimensions});
  layersBox(chkDataVisible, {clData});
}

TframeCross::~TframeCross() = default;

// The CAD view comes first because State is built on its drawing and window handles. Calls that
// use State, such as GenerateCross or readTab, are valid only after this.
void TframeCross::Initialize()
{
  frmCAD->Initialize(StatusBar);
  for (const char *name : {"actEditUndo", "actEditRedo", "actFileOpen", "actFileRecent"})
    frmCAD->DisableAction(frmCAD->action(QLatin1String(name)));
  frmCAD->EventOnLoad = [this](QObject *sender) { afterLoad(sender); };
  frmCAD->EventMouseMoveProc = [this](double x, double y) { mouseMove(x, y); };
  frmCAD->EventMouseDownProc = [this](int b, int k, int xw, int yw, double x, double y, double z) {
    mouseDown(b, k, xw, yw, x, y, z);
  };
  // Tries the entities under the pointer one after another and stops at the first whose layer
  // descriptions could be edited, so something drawn above a layer does not block the double
  // click.
  frmCAD->EventMouseDblClickProc = [this](int b, int, int xw, int yw, double, double, double) {
    if (b != int(Qt::LeftButton))
      return;
    for (const int hEnt : CadGetEntitiesByPoint(frmCAD->hDwg, xw, yw))
      if (EditSectionLayerDescriptions(Entities(), hEnt, this))
        return;
  };
  frmCAD->EventEntEraseProc = [this](int hEnt) { entErase(hEnt); };
  frmCAD->EventDrawImageProc = [this](QPainter *p, int id, int l, int b, int w, int h) {
    drawImage(p, id, l, b, w, h);
  };
  State = std::make_unique<TCrossPageState>(frmCAD->hDwg, frmCAD->hWin);
  OnHoleParametersChanged = [this](TCPTCross_Hole *hole, const std::vector<std::int32_t> &ids, bool asDefault,
                                   double position) { RefreshParameters(hole, ids, asDefault, position); };
  // Lets State load drawing bytes without knowing the frame. Only a result of exactly 1 counts as
  // success.
  State->LoadDrawing = [this](const QByteArray &data) {
    return CadFileOpenMem(frmCAD->hDwg, frmCAD->hWin, data) == 1;
  };
  Locked = true;
  // findData gives -1 for a value that is not in the list, and the combo box then shows no choice.
  cmbLayerFill->setCurrentIndex(cmbLayerFill->findData(int(State->LayerFill())));
  chkUseColors->setChecked(State->UseColors());
  fillHooks(cmbLayersHook, true);
  fillHooks(cmbSamplesHook, true);
  fillHooks(cmbDataHook, false);
  cmbLayersHook->setCurrentIndex(cmbLayersHook->findData(int(CrossHookDefaults.Layers)));
  cmbSamplesHook->setCurrentIndex(cmbSamplesHook->findData(int(CrossHookDefaults.Samples)));
  cmbDataHook->setCurrentIndex(cmbDataHook->findData(int(CrossHookDefaults.Data)));
  Locked = false;
  SetSafeErase(true);
  // The lock does not nest: SetSafeErase leaves Locked false when it returns. It is therefore
  // called outside the locked stretch, and the lock is taken again for the hatch scale.
  Locked = true;
  // Rounded and not truncated, because a scale of 0.29 times 100 is slightly below 29 in floating
  // point and a plain cast would show 28.
  edHatchScale->setValue(int(std::lround(State->HatchScale() * 100)));
  Locked = false;
}

// The common last step after a change to the drawing: regenerate it, then repaint the window.
void TframeCross::finishDrawing()
{
  CadRegen(frmCAD->hDwg);
  CadWndRedraw(frmCAD->hWin);
}

// Has State build the section, then brings the controls and the view into line with it. afterLoad
// calls this again with the arguments State has kept.
void TframeCross::GenerateCross(TCPTCross_Cross *cross, std::int32_t vUnitID, TEntities_Settings *settings,
                                double ratio)
{
  const int hDwg = frmCAD->hDwg;
  State->GenerateCross(cross, vUnitID, settings, ratio);
  if (Entities().Grid) {
    Locked = true;
    edGridLeft->setValue(Entities().Grid->OffsetLeft);
    edGridRight->setValue(Entities().Grid->OffsetRight);
    Locked = false;
  }
  tabsSettings->setCurrentIndex(0);
  // The user layer becomes current only if it has both a handle and a positive ID, so that what is
  // drawn next by hand lands there; otherwise the current layer is left alone.
  const int user = Entities().Layers[clUserLayers].Handle;
  if (user && Entities().Layers[clUserLayers].ID > 0)
    CadSetCurLayer(hDwg, user);
  finishDrawing();
  CadExecute(hDwg, frmCAD->hWin, CadCmdRefreshTools);
  CadExecute(hDwg, frmCAD->hWin, CadCmdZoomExtents);
}

// Counterpart of GenerateCross for a section that was loaded: State already holds the values, so
// they are only copied to the controls. The other tabs catch up through readTab when they are
// opened.
void TframeCross::DocumentLoaded()
{
  Locked = true;
  chkSafeErase->setChecked(State->SafeErase());
  chkUseColors->setChecked(State->UseColors());
  edHatchScale->setValue(int(std::lround(State->HatchScale() * 100)));
  Locked = false;
  tabsSettings->setCurrentIndex(0);
  finishDrawing();
  CadExecute(frmCAD->hDwg, frmCAD->hWin, CadCmdRefreshTools);
  CadExecute(frmCAD->hDwg, frmCAD->hWin, CadCmdZoomExtents);
}

// Reached through OnHoleParametersChanged. State is null before Initialize and after Close, so it
// is tested before anything else.
void TframeCross::RefreshParameters(TCPTCross_Hole *hole, const std::vector<std::int32_t> &ids,
                                    bool asDefault, double position)
{
  // A hidden section page has no section to redraw.
  if (!State || !CrossForm || !CrossForm->SectionShown())
    return;
  State->RefreshParameters(hole, ids, asDefault, position);
}

void TframeCross::Close()
{
  // The callback is cleared first so that no parameter change can arrive during the teardown.
  // State goes next, while the CAD view it was made for is still open.
  OnHoleParametersChanged = nullptr;
  State.reset();
  frmCAD->Close();
}

void TframeCross::SetSafeErase(bool on)
{
  State->SetSafeErase(on);
  Locked = true;
  chkSafeErase->setChecked(on);
  Locked = false;
}

// When State returns false, neither the default nor the box is touched. Otherwise the choice is
// also kept in CrossFrameDefaults. A repaint without regeneration is requested, as drawImage reads
// the flag each time it is called.
void TframeCross::SetUseColors(bool on)
{
  if (!State->SetUseColors(on))
    return;
  CrossFrameDefaults.UseColors = on;
  Locked = true;
  chkUseColors->setChecked(on);
  Locked = false;
  CadWndRedraw(frmCAD->hWin);
}

// Takes a factor, not a percentage: 0.25 is shown as 25. It neither repaints nor changes
// CrossFrameDefaults; applyHatchScale does both for a value the user entered.
void TframeCross::SetHatchScale(double scale)
{
  if (!State->SetHatchScale(scale))
    return;
  Locked = true;
  edHatchScale->setValue(int(std::lround(scale * 100)));
  Locked = false;
}

void TframeCross::applyHatchScale()
{
  if (Locked)
    return;
  const int value = edHatchScale->value();
  if (value < 1 || value > 1000)
    return;
  SetHatchScale(value / 100.0);
  CrossFrameDefaults.HatchScale = value / 100.0;
  CadWndRedraw(frmCAD->hWin);
}

// State knows which half of the toggle is due, and the caption names what the next click will do.
void TframeCross::ToggleNonUserLayers()
{
  if (State->LayersHidden()) {
    State->RestoreLayers();
    btnHideNonUser->setText(QStringLiteral("Hide non-user layers"));
  } else {
    State->HideNonUserLayers();
    btnHideNonUser->setText(QStringLiteral("Restore previous state"));
  }
  CadWndRedraw(frmCAD->hWin);
  CadExecute(frmCAD->hDwg, frmCAD->hWin, CadCmdRefreshTools);
}

// The set is a combination of element bits and applies only to the element the menu was last
// opened on.
void TframeCross::InsertItemEntities(unsigned set)
{
  if (!MenuElement)
    return;
  MenuElement->AddEntities(set);
  finishDrawing();
}

void TframeCross::ShowElementMenu(TEntities_TopBottomObject *element, const QPoint &globalPos)
{
  // Stored because popup returns at once, and the menu's handlers run later and need to know the
  // element.
  MenuElement = element;
  // A null element fails the cast and also the tests below, so all four insert items are disabled.
  // An element that is not a layer gets the sample items.
  const bool layer = dynamic_cast<TEntities_Layer *>(element) != nullptr;
  miInsertLayerDescription->setEnabled(layer);
  miInsertLayerPosition->setEnabled(layer);
  miInsertSampleName->setEnabled(element && !layer);
  miInsertSamplePosition->setEnabled(element && !layer);
  popLayer->popup(globalPos);
}

// With two layers of which one is visible, visible is 1 and count is 2, so the box is partly
// checked. Zero is tested first; otherwise a section with none of these layers, 0 of 0, would show
// as checked.
void TframeCross::showLayersState(QCheckBox *box, std::initializer_list<int> layerSlots)
{
  int visible = 0, count = 0;
  for (int slot : layerSlots)
    if (const int layer = Entities().Layers[std::size_t(slot)].Handle) {
      ++count;
      visible += CadLayerGetVisible(layer) ? 1 : 0;
    }
  box->setCheckState(visible == 0 ? Qt::Unchecked : visible == count ? Qt::Checked : Qt::PartiallyChecked);
}

void TframeCross::readTab(int index)
{
  // Held over the whole switch, since setChecked on the colour, background and safe erase boxes
  // emits toggled and would send the values just read back as edits.
  Locked = true;
  const TEntities_HoleSettings &hole = Entities().Settings.HoleSettings;
  switch (index) {
  case 1:
    edLayersWidth->setValue(hole.Layers.Width);
    cmbLayersHook->setCurrentIndex(cmbLayersHook->findData(int(hole.Layers.HookPoint)));
    edHatchScale->setValue(int(std::lround(State->HatchScale() * 100)));
    chkUseColors->setChecked(State->UseColors());
    chkUseColors->setEnabled(State->LayerFill() == fmHatch);
    cmbLayerFill->setCurrentIndex(cmbLayerFill->findData(int(State->LayerFill())));
    chkFillBackground->setChecked(State->FillHoleBackground());
    showLayersState(chkLayersVisible, {clLayers, clLayersImage});
    showLayersState(chkLayersTexts, {clLayersText, clLayersDimensions});
    break;
  case 2:
    edSamplesWidth->setValue(hole.Samples.Width);
    cmbSamplesHook->setCurrentIndex(cmbSamplesHook->findData(int(hole.Samples.HookPoint)));
    showLayersState(chkSamplesVisible, {clSamples, clSamplesImage});
    showLayersState(chkSamplesTexts, {clSamplesText, clSamplesDimensions});
    break;
  case 3:
    edDataWidth->setValue(hole.Data.Width);
    cmbDataHook->setCurrentIndex(cmbDataHook->findData(int(hole.Data.HookPoint)));
    showLayersState(chkDataVisible, {clData});
    break;
  case 4:
    // Without a grid the offset fields keep their former values; the font height comes from the
    // section's settings and is shown regardless.
    if (Entities().Grid) {
      edGridLeft->setValue(Entities().Grid->OffsetLeft);
      edGridRight->setValue(Entities().Grid->OffsetRight);
    }
    edGridFont->setValue(Entities().Settings.CrossSettings.GridFontHeight);
    break;
  default:
    chkSafeErase->setChecked(State->SafeErase());
  }
  Locked = false;
}

// After the New action the section is generated again into the fresh drawing, provided State has
// one. Loads from other senders are ignored here; a sender that is not a QAction gives null in the
// cast.
void TframeCross::afterLoad(QObject *sender)
{
  auto *action = qobject_cast<QAction *>(sender);
  if (action && action->objectName() == QLatin1String("actFileNew") && State->Cross)
    GenerateCross(State->Cross, State->VUnitID, State->Settings, State->HVRatio);
}

void TframeCross::mouseMove(double x, double y)
{
  if (frmCAD->spPosition)
    frmCAD->spPosition->setText(State->PositionText(x, y));
}

void TframeCross::mouseDown(int button, int, int xWin, int yWin, double, double, double)
{
  if (button != int(Qt::RightButton))
    return;
  // The hole's element under the pointer, beneath whatever else is drawn there: the grid's lines
  // of whole metres and the level lines cross the columns.
  TEntities_TopBottomObject *element = nullptr;
  for (const int hEnt : CadGetEntitiesByPoint(frmCAD->hDwg, xWin, yWin))
    if ((element = Entities().GetHoleElement(hEnt)))
      break;
  if (!element)
    return;
  // Reached only when a hole's element was hit. A right click elsewhere returns earlier, without
  // setting a result for the CAD callback.
  CadSetReturnInt(1);
  ShowElementMenu(element, QCursor::pos());
}

// State decides about the erased entity, and the result 1 is set only when it returns true.
void TframeCross::entErase(int hEntity)
{
  if (State->ErasingEntity(hEntity))
    CadSetReturnInt(1);
}

void TframeCross::drawImage(QPainter *painter, int imageId, int left, int bottom, int width, int height)
{
  // Set before the lookup, so the callback's result is 1 even when the image's type is not found
  // and only its number is reported.
  CadSetReturnInt(1);
  std::int32_t id = 0;
  // Splits the image number into the kind of picture and the id in that kind's list; id is filled
  // in by the call.
  const TCrossImageKind kind = CrossImageKind(imageId, id);
  const double percent = std::round(State->HatchScale() * 100);
  if (kind == ikSampleType) {
    TCPTCross_SampleType *sample = CrossSampleTypesDB ? CrossSampleTypesDB->GetSampleType(id) : nullptr;
    if (!sample) {
      ui::showMessage(QString::number(imageId));
      return;
    }
    sample->DrawCAD(*painter, left, bottom, width, height);
    return;
  }
  // Soils from the document's file have their own list, and every other kind left at this point
  // uses the database list. Either list may be null, which is handled like an unknown id.
  TCPTCross_SoilTypes *soils = kind == ikFileSoil ? CrossSoilTypesFile : CrossSoilTypesDB;
  TCPTCross_SoilType *soil = soils ? soils->GetItem(id) : nullptr;
  if (!soil) {
    ui::showMessage(QString::number(imageId));
    return;
  }
  // The colour flag is passed inverted, and the hatch scale as a whole percentage, so a factor of
  // 0.5 arrives as 50.
  soil->DrawCAD(*painter, left, bottom, width, height, !State->UseColors(), percent);
}
