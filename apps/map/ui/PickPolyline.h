#pragma once
// "Add crossline from external file": a drawing of the user's choice in an editor of its own, in
// which exactly one line or polyline is picked as the section line.
#include "CrossSection.h"

#include <QDialog>

#include <vector>

class QPushButton;
class TframeCAD;
class TStatusPanels;

class TfrmPickPolyline : public QDialog
{
public:
  explicit TfrmPickPolyline(QWidget *parent = nullptr);
  ~TfrmPickPolyline() override;

  TframeCAD *frmCAD = nullptr;
  TStatusPanels *StatusBar = nullptr;
  QPushButton *btnOK = nullptr;
  std::vector<int> Selected;

  void EntitySelected(int hEntity, bool selected);
  // The picked entity's points: a polyline's vertices in order or a line's two ends.
  std::vector<TCrossPoint> Points() const;

private:
  void updateOK();
};

bool PickPolyline(std::vector<TCrossPoint> &points, QWidget *parent = nullptr);
