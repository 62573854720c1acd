#pragma once
// "Veritcal axis settings": asks, for one file of a batch run, whether the vertical axis is the
// penetration length or the depth. It has no Cancel, so Esc and the title bar cannot leave it.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class TDaneSondowania;

class TfrmSelectDepth : public QDialog
{
public:
  // Depth needs the resultant inclination (channel 6) of the test to be computed.
  TfrmSelectDepth(const QString &fileName, const TDaneSondowania *test, QWidget *parent = nullptr);
  QLabel *FN() const { return m_fileName; }
  QRadioButton *UseLength() const { return m_length; }
  QRadioButton *UseDepth() const { return m_depth; }
  QPushButton *BitBtn1() const { return m_ok; }
  int ItemIndex() const;

protected:
  void reject() override {}

private:
  QLabel *m_fileName = nullptr;
  QRadioButton *m_length = nullptr;
  QRadioButton *m_depth = nullptr;
  QPushButton *m_ok = nullptr;
};

// The index chosen: 0 length, 1 depth.
int ShowVerticalAxisChoice(const QString &fileName, const TDaneSondowania *test, QWidget *parent = nullptr);
