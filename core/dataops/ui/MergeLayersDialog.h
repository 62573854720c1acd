#pragma once
// "Join layers": consecutive layers of the soil column joined into one of them.
#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TClassificationLayer;
class TDaneSondowania;

class TfrmMergeLayers : public QDialog
{
public:
  // redraw: run after every join (may be empty).
  TfrmMergeLayers(TDaneSondowania &test, std::function<void()> redraw, QWidget *parent = nullptr);

  QTreeWidget *Layers() const { return m_lvLayers; }
  QComboBox *ResultLayer() const { return m_cbResultLayer; }
  QPushButton *JoinButton() const { return m_btnMerge; }
  QPushButton *CloseButton() const { return m_btnClose; }
  // Selects exactly the layers at these positions of the column.
  void SelectLayers(const std::vector<int> &indices);
  void btnMergeClick();
  void btnCloseClick();

private:
  void fillLayers();
  void selectionChanged();

  TDaneSondowania &m_test;
  std::function<void()> m_redraw;
  std::vector<TClassificationLayer *> m_selected; // in the order they were selected
  QTreeWidget *m_lvLayers = nullptr;
  QLabel *m_lbResultLayer = nullptr;
  QComboBox *m_cbResultLayer = nullptr;
  QPushButton *m_btnMerge = nullptr;
  QPushButton *m_btnClose = nullptr;
};

// True when the column has fewer layers after the dialog; false at once without a soil column.
bool MergeLayers(TDaneSondowania *test, std::function<void()> redraw, QWidget *parent = nullptr);
