#pragma once
// "Edit layer": one layer of the soil column within the room its neighbours leave, with its soil,
// description, symbols, soil parameters and soil type.
#include "SoilLayerEditing.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDaneSondowania;
class TFloatEdit;
class TLayerSymbols;

class TfrmEditLayerProperties : public QDialog
{
public:
  TfrmEditLayerProperties(TDaneSondowania &test, int layerIndex, QWidget *parent = nullptr);

  TFloatEdit *TopEdit() const { return m_edTop; }
  TFloatEdit *BottomEdit() const { return m_edBottom; }
  TFloatEdit *ThicknessEdit() const { return m_edThickness; }
  QLineEdit *Description() const { return m_edDescription; }
  QComboBox *Soil() const { return m_cbSoilType; }
  QComboBox *GeoEngSymbol() const { return m_cbGeoEngeenerLayer; }
  QComboBox *GeoTechSymbol() const { return m_cbGeotechnicalLayer; }
  QPushButton *AddGeoEngSymbol() const { return m_btnEditGeoEngLayers; }
  QTableWidget *Parameters() const { return m_grParameters; }
  QLabel *AboveTop() const { return m_aboveTop; }
  QLabel *BelowTop() const { return m_belowTop; }
  // The values shown now.
  TLayerEdit Edit() const;
  void btnOKClick();

private:
  void addSymbol(TLayerSymbols *list, QComboBox *box);
  void updateParameterCell(int column);

  TDaneSondowania &m_test;
  int m_layerIndex;
  bool m_hole = false; // a database hole: the "Def" boxes stay as they are
  TFloatEdit *m_edTop = nullptr;
  TFloatEdit *m_edBottom = nullptr;
  TFloatEdit *m_edThickness = nullptr;
  QLineEdit *m_edDescription = nullptr;
  QButtonGroup *m_rgShowDescription = nullptr;
  QComboBox *m_cbSoilType = nullptr;
  QComboBox *m_cbGeoEngeenerLayer = nullptr;
  QComboBox *m_cbGeotechnicalLayer = nullptr;
  QPushButton *m_btnEditGeoEngLayers = nullptr;
  QPushButton *m_btnEditGeoTechLayers = nullptr;
  QTableWidget *m_grParameters = nullptr;
  QComboBox *m_soilTypeValue = nullptr;
  QLabel *m_aboveTop = nullptr;
  QLabel *m_belowTop = nullptr;
  std::vector<int> m_parameterIDs;
};

// True on OK (channel 30 is refilled from the column then); false at once without a test.
bool EditLayerProperties(TDaneSondowania *test, int layerIndex, QWidget *parent = nullptr);
