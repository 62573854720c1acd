#pragma once
// The forms of single readers: "Mechanical CPT import options" (cycle starts and cone parameters of
// a mechanical cone file), "Import Geomil file" (the probe characteristics of a Geomil test) and
// "CPT-file Header" (the header of a v.d. Berg or Hogentogler file, with the Hogentogler depth unit)
// and "Datem import settings" (separator and thinning of Datem files).
#include <QDialog>

class QLineEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QButtonGroup;
class QRadioButton;
class QPushButton;
class QTableWidget;
class TDaneSondowania;
struct TMechanicalRead;
struct TGeomilRead;

class TfrmMechanicalCPT : public QDialog
{
public:
  TfrmMechanicalCPT(TDaneSondowania &test, TMechanicalRead &read, QWidget *parent = nullptr);

  QTableWidget *Grid() const { return m_grid; }
  QLineEdit *Tip() const { return m_tip; }
  QLineEdit *TipSleeve() const { return m_tipSleeve; }
  QLineEdit *TipArea() const { return m_tipArea; }
  QLineEdit *SleeveArea() const { return m_sleeveArea; }
  QPushButton *AddStart() const { return m_addStart; }
  QPushButton *RemoveStart() const { return m_removeStart; }

  // The reading whose row is selected; the buttons follow whether it starts a cycle.
  void SelectReading(int index);
  void SetStartPoint(bool start);
  // The strokes and areas taken, the cycles checked and computed; stays open on a failure.
  void Confirm();

private:
  void paintRow(int index);

  TDaneSondowania &m_test;
  TMechanicalRead &m_read;
  int m_selected = -1;
  QTableWidget *m_grid = nullptr;
  QLineEdit *m_tip = nullptr;
  QLineEdit *m_tipSleeve = nullptr;
  QLineEdit *m_tipArea = nullptr;
  QLineEdit *m_sleeveArea = nullptr;
  QPushButton *m_addStart = nullptr;
  QPushButton *m_removeStart = nullptr;
};

bool ShowMechanicalCPTForm(TDaneSondowania &test, TMechanicalRead &read, QWidget *parent = nullptr);

class TFormImpGME : public QDialog
{
public:
  explicit TFormImpGME(TGeomilRead &read, QWidget *parent = nullptr);

  QListWidget *HeaderList() const { return m_header; }
  QLineEdit *AreaA() const { return m_a; }
  QLineEdit *AreaB() const { return m_b; }
  QLineEdit *TipArea() const { return m_tipArea; }
  QLineEdit *SleeveArea() const { return m_sleeveArea; }
  // Takes the probe characteristics when a, tip area and sleeve area are given; stays open otherwise.
  void Confirm();

private:
  TGeomilRead &m_read;
  QListWidget *m_header = nullptr;
  QLineEdit *m_a = nullptr;
  QLineEdit *m_b = nullptr;
  QLineEdit *m_tipArea = nullptr;
  QLineEdit *m_sleeveArea = nullptr;
};

bool ShowGeomilImportForm(TGeomilRead &read, QWidget *parent = nullptr);

class THeaderForm : public QDialog
{
public:
  // withDepthUnit: the "Import depth" choice of Hogentogler files, preselected by feet.
  THeaderForm(const QStringList &lines, bool withDepthUnit, bool feet, QWidget *parent = nullptr);

  QListWidget *Lines() const { return m_lines; }
  QRadioButton *Metres() const { return m_metres; }
  QRadioButton *Feet() const { return m_feet; }
  bool FeetChosen() const;

private:
  QListWidget *m_lines = nullptr;
  QRadioButton *m_metres = nullptr;
  QRadioButton *m_feet = nullptr;
};

bool ShowHeaderForm(const QStringList &lines, QWidget *parent = nullptr);
// True on OK, with feet set to the unit chosen.
bool ShowHeaderHogenForm(const QStringList &lines, bool &feet, QWidget *parent = nullptr);

class TfrmDatemSettings : public QDialog
{
public:
  explicit TfrmDatemSettings(TDaneSondowania &test, QWidget *parent = nullptr);

  QComboBox *Separator() const { return m_separator; }
  QCheckBox *ShowDialog() const { return m_showDialog; }
  QCheckBox *Reduce() const { return m_reduce; }
  QLineEdit *NewDistance() const { return m_distance; }
  QLabel *DistanceUnit() const { return m_unit; }
  QButtonGroup *Method() const { return m_method; }
  // The choices into the Datem options, which are saved; closes with OK.
  void Confirm();

private:
  // Display unit of the reading interval (field 359) over its base unit.
  double unitCoefficient() const;

  TDaneSondowania &m_test;
  QComboBox *m_separator = nullptr;
  QCheckBox *m_showDialog = nullptr;
  QCheckBox *m_reduce = nullptr;
  QLineEdit *m_distance = nullptr;
  QLabel *m_unit = nullptr;
  QButtonGroup *m_method = nullptr;
};

bool ShowDatemSettings(TDaneSondowania &test, QWidget *parent = nullptr);
