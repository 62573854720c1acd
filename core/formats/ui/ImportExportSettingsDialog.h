#pragma once
// "Settings": the import defaults, the Datem reader options, the GEF and CPD channel conversions,
// the AGS tables and the CSV column mapping. Every page edits copies; OK checks every page first
// and stores only when all of them pass, so a refused OK or a Cancel leaves the settings as they
// were.
#include "ImportMappingLists.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QTreeWidget;
class TDaneSondowania;

class TfrmSettings : public QDialog
{
public:
  // test: gives the display unit of the Datem distance; may be null. showNote: the browser's note line.
  TfrmSettings(const TDaneSondowania *test, bool showNote, QWidget *parent = nullptr);

  QTreeWidget *Tree() const { return m_tree; }
  QStackedWidget *Pages() const { return m_pages; }
  QLabel *Note() const { return m_note; }
  QComboBox *AGSClassification() const { return m_agsClassification; }
  QStandardItemModel *AGSCodes() const { return m_agsCodes; }
  QStandardItemModel *AGSChannels() const { return m_agsChannels; }
  QStandardItemModel *CSVColumns() const { return m_csvColumns; }
  QStandardItemModel *GEFRows() const { return m_gefRows; }
  QSpinBox *CSVColumnCount() const { return m_csvCount; }

  // Checks every page and, when all pass, stores them; false keeps the dialog open.
  bool Store();

private:
  void buildGeneral(QWidget *page);
  void buildGEF(QWidget *page);
  void buildAGS(QWidget *page);
  void buildCSV(QWidget *page);
  void buildDatem(QWidget *page);
  void seabedModeChanged();
  void fillAGSCodes(int classificationNumber);
  // The shown grid into the working codes; false (with the messages) when a code is missing.
  bool takeAGSCodes();
  void agsClassificationChosen(int index);
  bool checkAGSChannels(std::vector<TAGSConversionColumn> &columns) const;
  void setCSVRowCount(int rows);
  void setCSVRow(int row, int channelNr, int unitIndex);
  double datemCoefficient() const;

  const TDaneSondowania *m_test;
  QTreeWidget *m_tree;
  QStackedWidget *m_pages;
  QLabel *m_note;

  QComboBox *m_unitWeightMethod;
  QCheckBox *m_unitWeightAsk;
  QCheckBox *m_u2Add;
  QComboBox *m_u2Method;
  QCheckBox *m_u2Ask;
  QDoubleSpinBox *m_firstLayer;
  QCheckBox *m_firstLayerAsk;
  QCheckBox *m_negativeAsk;
  QCheckBox *m_negativeQC;
  QCheckBox *m_negativeFS;
  QRadioButton *m_fromSeabed;
  QRadioButton *m_fromBorehole;
  QComboBox *m_zeroLocation;
  QCheckBox *m_alwaysSelectLocation;
  QComboBox *m_unknownOffshore;

  QStandardItemModel *m_gefRows;
  QStandardItemModel *m_agsChannels;
  QComboBox *m_agsClassification;
  QStandardItemModel *m_agsCodes;
  int m_agsShown = -1; // method number of the codes in the grid
  std::vector<TAGSSoilCodes> m_soilCodes;

  QSpinBox *m_csvCount;
  QComboBox *m_csvSeparator;
  QSpinBox *m_skipFirst;
  QSpinBox *m_skipLast;
  QStandardItemModel *m_csvColumns;
  bool m_fillingCSV = false;

  QComboBox *m_datemSeparator;
  QCheckBox *m_datemDialog;
  QCheckBox *m_datemReduce;
  QDoubleSpinBox *m_datemDistance;
  QComboBox *m_datemMethod;
};

// The dialog over the program's import settings, modal; the browser shows the note line.
void ShowImportExportSettings(const TDaneSondowania *test, bool showNote = false, QWidget *parent = nullptr);
