#pragma once
// "Edit value" for one depth-and-value row of a grid, and "Select channel".
#include <QDialog>
#include <QStringList>

#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class TDaneSondowania;

class TfrmAddEditPar : public QDialog
{
public:
  // depths: the depth texts of every row of the grid; index: the edited row, -1 for a new one.
  TfrmAddEditPar(const QString &depthLabel, const QStringList &depths, int index, QWidget *parent = nullptr);
  QLineEdit *Depth() const { return m_depth; }
  QLineEdit *Value() const { return m_value; }
  void btnOKClick();

private:
  QStringList m_depths;
  int m_index;
  QLineEdit *m_depth = nullptr;
  QLineEdit *m_value = nullptr;
};

class TfrmSelectChannel : public QDialog
{
public:
  explicit TfrmSelectChannel(const std::vector<int> &excluded, QWidget *parent = nullptr);
  QListWidget *Channels() const { return m_list; }
  QPushButton *OKButton() const { return m_ok; }
  // The chosen channel; 0 when none.
  int Chosen() const;

private:
  QListWidget *m_list = nullptr;
  QPushButton *m_ok = nullptr;
};

// Depth and value in and out as typed; true on OK. The depth label follows the test's depth style
// and the program's depth unit.
bool EditDepthValue(const TDaneSondowania &test, QString &depth, QString &value, const QStringList &depths,
                    int index, QWidget *parent = nullptr);
bool SelectChannel(int &number, const std::vector<int> &excluded, QWidget *parent = nullptr);
