#pragma once
// The section page: the section drawing with its settings tabs below and the menu of a hole's
// layers and samples.
#include "CrossPageState.h"

#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TframeCAD;
class TStatusPanels;
class TEntities_TopBottomObject;

class TframeCross : public QWidget
{
public:
  explicit TframeCross(QWidget *parent = nullptr);
  ~TframeCross() override;

  TframeCAD *frmCAD = nullptr;
  TStatusPanels *StatusBar = nullptr;
  std::unique_ptr<TCrossPageState> State;
  TEntities_Cross &Entities() { return *State->Entities; }
  // The curves of a hole's columns, chosen in the hole viewer; nothing while no section is shown.
  void RefreshParameters(TCPTCross_Hole *hole, const std::vector<std::int32_t> &ids, bool asDefault,
                         double position);

  QTabWidget *tabsSettings = nullptr;
  QWidget *tabCrossSection = nullptr, *tabLayers = nullptr, *tabSamples = nullptr, *tabData = nullptr,
          *tabGrid = nullptr;
  QCheckBox *chkSafeErase = nullptr;
  QPushButton *btnCrossSettings = nullptr, *btnLayerPositions = nullptr, *btnHideNonUser = nullptr;
  QDoubleSpinBox *edLayersWidth = nullptr, *edSamplesWidth = nullptr, *edDataWidth = nullptr;
  QComboBox *cmbLayersHook = nullptr, *cmbSamplesHook = nullptr, *cmbDataHook = nullptr;
  QSpinBox *edHatchScale = nullptr;
  QCheckBox *chkLayersVisible = nullptr, *chkLayersTexts = nullptr, *chkUseColors = nullptr,
            *chkFillBackground = nullptr, *chkSamplesVisible = nullptr, *chkSamplesTexts = nullptr,
            *chkDataVisible = nullptr;
  QComboBox *cmbLayerFill = nullptr;
  QDoubleSpinBox *edGridLeft = nullptr, *edGridRight = nullptr, *edGridFont = nullptr;

  QMenu *popLayer = nullptr;
  QAction *miViewHole = nullptr, *miEditHoleDisplay = nullptr, *miInsertLayerDescription = nullptr,
          *miInsertSampleName = nullptr;
  QMenu *miInsertLayerPosition = nullptr, *miInsertSamplePosition = nullptr;
  TEntities_TopBottomObject *MenuElement = nullptr;
  bool Locked = false;

  void Initialize();
  void GenerateCross(TCPTCross_Cross *cross, std::int32_t vUnitID, TEntities_Settings *settings,
                     double ratio);
  // After the document's section page was read: the controls, the drawing shown whole.
  void DocumentLoaded();
  void Close();

  void SetSafeErase(bool on);
  void SetUseColors(bool on);
  void SetHatchScale(double scale);
  void ToggleNonUserLayers();
  // Adds the item entities of the menu's element (a set of TItemEntity bits).
  void InsertItemEntities(unsigned set);
  void ShowElementMenu(TEntities_TopBottomObject *element, const QPoint &globalPos);

private:
  void readTab(int index);
  void afterLoad(QObject *sender);
  void mouseMove(double x, double y);
  void mouseDown(int button, int key, int xWin, int yWin, double x, double y, double z);
  void entErase(int hEntity);
  void drawImage(QPainter *painter, int imageId, int left, int bottom, int width, int height);
  void applyHatchScale();
  void setLayersVisible(std::initializer_list<int> layerSlots, bool visible);
  void showLayersState(QCheckBox *box, std::initializer_list<int> layerSlots);
  void finishDrawing();
};

// "Generate layer positions" for the builder; nothing without one.
void ShowLayerPosition(TEntities_Cross *cross, QWidget *parent = nullptr);
