#pragma once
// "Classification": the picture of one classification chart with the reading last picked on the
// pages marked on it. The window asks for the current test when it marks and keeps no pointer
// into it.
#include <QDialog>
#include <QImage>
#include <QPoint>

#include <functional>

class QComboBox;
class QListWidget;
class TClassification;
class TDaneSondowania;
class TTraceBox;

class TfrmTraceClass : public QDialog
{
public:
  TfrmTraceClass(std::function<TDaneSondowania *()> currentTest, QWidget *parent = nullptr);

  // Marks that reading of the current test; ignored outside the readings or without a picture.
  void RysujPunkt(int reading);
  // Forgets the mark (the test was closed or replaced).
  void ClearMark();

  const TClassification *CurrMetoda() const { return m_method; }
  QPoint Punkt() const { return m_point; }
  int Pomiar() const { return m_reading; }
  const QImage &ClassImage() const { return m_picture; }
  // The picture "Copy to clipboard" (with soil description: withSoils) puts on the clipboard.
  QImage CopyImage(bool withSoils) const;
  // After a new classification was shown: the main form repaints while value tracing is on.
  std::function<void()> ClassificationChanged;

private:
  void chooseClassification();
  void copy(bool withSoils);

  std::function<TDaneSondowania *()> m_currentTest;
  const TClassification *m_method = nullptr;
  QImage m_picture;
  QPoint m_point{-1, -1};
  int m_reading = -1;
  QComboBox *m_cbClass = nullptr;
  QListWidget *m_lbSoils = nullptr;
  TTraceBox *m_box = nullptr;
  friend class TTraceBox;
};

// Opens the window (modeless, always on top, freed on closing) at the bottom-right of the screen.
TfrmTraceClass *ShowClassificationTrace(std::function<TDaneSondowania *()> currentTest,
                                        QWidget *parent = nullptr);
