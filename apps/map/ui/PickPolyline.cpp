/*
 * Lets the user open a drawing in an embedded CAD frame and pick the one entity whose points
 * become the section line. Selection events from the frame keep a list of selected handles, and OK
 * is enabled only while that list holds exactly one line or polyline. PickPolyline then reads the
 * points while the dialog, and with it the drawing, still exists.
 */
#include "PickPolyline.h"

#include "CadApi.h"
#include "CadFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
constexpr int kTypeLine = 2;
constexpr int kTypePolyline = 3;
constexpr int kCmdCopy = 304;
} // namespace

TfrmPickPolyline::TfrmPickPolyline(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmPickPolyline"));
  setWindowTitle(QStringLiteral("Add crossline from external file"));
  resize(800, 600);
  auto *layout = new QVBoxLayout(this);
  frmCAD = new TframeCAD(this);
  layout->addWidget(frmCAD, 1);
  StatusBar = new TStatusPanels({200, 80, 200, 300}, this);
  layout->addWidget(StatusBar);
  auto *row = new QHBoxLayout;
  row->addStretch();
  btnOK = new QPushButton(QStringLiteral("OK"));
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setEnabled(false);
  row->addWidget(btnOK);
  layout->addLayout(row);
  frmCAD->Initialize(StatusBar);
  frmCAD->EventSelectEntity = [this](int, int hEnt, bool selected, bool) { EntitySelected(hEnt, selected); };
  frmCAD->EventOnLoad = [this](QObject *) {
    // Handles kept from the drawing before mean nothing in the one just loaded.
    Selected.clear();
    updateOK();
  };
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (Selected.size() != 1)
      return;
    CadExecute(frmCAD->hDwg, frmCAD->hWin, kCmdCopy);
    accept();
  });
}

TfrmPickPolyline::~TfrmPickPolyline()
{
  frmCAD->Close();
}

void TfrmPickPolyline::EntitySelected(int hEntity, bool selected)
{
  // The list holds no handle twice, so a repeated event cannot upset the count of one.
  auto it = std::find(Selected.begin(), Selected.end(), hEntity);
  if (selected && it == Selected.end())
    Selected.push_back(hEntity);
  else if (!selected && it != Selected.end())
    Selected.erase(it);
  updateOK();
}

void TfrmPickPolyline::updateOK()
{
  bool ok = false;
  if (Selected.size() == 1) {
    const int type = CadEntityGetType(Selected.front());
    ok = type == kTypeLine || type == kTypePolyline;
  }
  btnOK->setEnabled(ok);
}

// Anything but a single selection gives no points; the z coordinate is dropped, so a polyline with
// three vertices gives three x, y pairs.
std::vector<TCrossPoint> TfrmPickPolyline::Points() const
{
  std::vector<TCrossPoint> points;
  if (Selected.size() != 1)
    return points;
  const int hEnt = Selected.front();
  double x, y, z;
  if (CadEntityGetType(hEnt) == kTypePolyline) {
    for (int i = 0; i < CadPlineGetNumVers(hEnt); ++i) {
      CadPlineGetVer(hEnt, i, &x, &y, &z);
      points.push_back({x, y});
    }
  } else if (CadEntityGetType(hEnt) == kTypeLine) {
    CadLineGetPoint1(hEnt, &x, &y, &z);
    points.push_back({x, y});
    CadLineGetPoint2(hEnt, &x, &y, &z);
    points.push_back({x, y});
  }
  return points;
}

bool PickPolyline(std::vector<TCrossPoint> &points, QWidget *parent)
{
  TfrmPickPolyline dialog(parent);
  // On Cancel points keeps what the caller had in it.
  if (dialog.exec() != QDialog::Accepted)
    return false;
  points = dialog.Points();
  return true;
}
