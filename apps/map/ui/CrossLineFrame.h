#pragma once
// The plan page: the plan drawing with a marker per hole of the plan's list, the section line and
// the choice of holes for the section, in one of the three section styles.
#include "CrossLineState.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QMenu;
class QAction;
class QToolButton;
class QPushButton;
class TframeCAD;
class TfrmCrossSettings;
class TStatusPanels;

class TframeCrossLine : public QWidget
{
public:
  explicit TframeCrossLine(QWidget *parent = nullptr);
  ~TframeCrossLine() override;

  TframeCAD *frmCAD = nullptr;
  TStatusPanels *StatusBar = nullptr;
  std::unique_ptr<TCrossLinePageState> State;
  TEntities_CrossLine &Entities() { return State->Entities; }

  QWidget *pnlTools = nullptr;
  QDoubleSpinBox *edHoleSize = nullptr;
  QComboBox *cmbCrossStyle = nullptr;
  QToolButton *btnSelectHoles = nullptr;
  QAction *miSelectAllHoles = nullptr;
  QPushButton *btnSettings = nullptr, *btnDrawPolyline = nullptr, *btnCrossSection = nullptr,
              *btnSelectPolyline = nullptr, *btnInvertDirection = nullptr;
  QCheckBox *chkMap = nullptr, *chkSafeErase = nullptr;
  QDoubleSpinBox *edRatio = nullptr;
  QToolButton *btnRatio = nullptr; // the calculator for edRatio, enabled with it

  QMenu *popHole = nullptr;
  QAction *miAdd = nullptr, *miPerpendicular = nullptr, *miNearest = nullptr, *miUserProjection = nullptr,
          *miBeforeProjection = nullptr, *miAheadProjection = nullptr, *miAdvancedProject = nullptr,
          *miRemove = nullptr, *miRemoveAll = nullptr, *miViewHole = nullptr, *miEditHolePreview = nullptr,
          *miRefresh = nullptr, *miRefreshAll = nullptr;
  QMenu *miRemoveAt = nullptr;

  bool Selecting = false;
  bool PreparingProjectPolyLine = false;
  int CrossMode = -1;
  bool ExtendedLoading = false;
  bool Locked = false;
  TCrossPoint EndPoint;
  TEntities_CrossLineHole *MenuHole = nullptr;
  // Every refused action beeps; counted for those who watch the page.
  int Beeps = 0;
  // The window's style setter, which the style list calls.
  std::function<void(TCrossStyle)> OnCrossStyle;

  void Initialize();
  void RefreshConrols(bool buttons = true, QWidget *leave = nullptr);
  void SetCrossStyle(TCrossStyle style);
  TCrossStyle CrossStyle() const { return m_style; }
  void SetSelectingHoles(bool on);
  // The drawn polyline (the newest entity) becomes the section line, last vertex first.
  void DrawPolylineFinished();
  void StartDrawPolyline();
  // A section line through the points, in their order.
  void SetCrossLine(const std::vector<TCrossPoint> &points);
  void SelectPolyline();
  void InvertDirection();
  void SelectAllHoles();
  // The hole menu's actions on MenuHole; true when done (a refusal beeps).
  bool AddHole();
  bool ProjectHole(int mode);
  void StartUserProjection(int mode);
  bool RemoveHole();
  void ShowHoleMenu(TEntities_CrossLineHole *marker, const QPoint &globalPos);
  // The section line's vertices, in drawing order.
  std::vector<TCrossPoint> CrossLineVertices() const;
  // The holes of the broken line, in order.
  QStringList BrokenLineNames() const;

  // After the document's plan was read: the section's style, selecting on, the controls.
  void DocumentLoaded(const TCPTCross_Cross &cross);
  void Close();

private:
  TfrmCrossSettings *showCrossSettings();
  void beep();
  void formatCrossLine();
  void afterLoad(QObject *sender);
  void mouseDown(int button, int key, int xWin, int yWin, double x, double y, double z);
  void afterExecute(int command);
  void entErase(int hEntity);
  void selectEntity(int hDwg, int hEntity, bool selected, bool final);
  void mapToggled(bool on);

  TCrossStyle m_style = 0;
  int m_lastEnt = 0;
  bool m_watchingProjection = false;
};

// What a user projection types into the command window so that the ray starts at the hole.
QString ProjectionStartText(const TCPTCross_Hole &hole, double coef);

// "Select Map Unit:"; the chosen unit becomes the last map unit.
std::int32_t SelectMapUnit(QWidget *parent = nullptr);
// The last map unit chosen (reset to the distance set's main unit by every new plan page).
extern std::int32_t LastMapUnitID;
