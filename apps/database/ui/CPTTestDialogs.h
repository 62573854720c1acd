#pragma once
// The channel choice shown at each CPT test import or reload, over the headless choice of
// CPTTestImport.h: the ticks of the list are the choice's, the named sets are the configuration's.
#include "CPTTestImport.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class QToolButton;

class TfrmImportCPTTest : public QDialog
{
public:
  explicit TfrmImportCPTTest(TCPTChannelChoice &aChoice, QWidget *parent = nullptr);

  QListWidget *Channels() const { return m_channels; }
  QComboBox *Sets() const { return m_sets; }
  QToolButton *SaveButton() const { return m_save; }
  QToolButton *DeleteButton() const { return m_delete; }
  QToolButton *SaveAsButton() const { return m_saveAs; }
  QPushButton *SelectAllButton() const { return m_selectAll; }
  QPushButton *OkButton() const { return m_ok; }

  void accept() override;

private:
  void fillSets();
  void showTicks();
  void takeTicks();
  bool askName(QString &aName);

  TCPTChannelChoice &m_choice;
  QListWidget *m_channels;
  QComboBox *m_sets;
  QToolButton *m_save, *m_delete, *m_saveAs;
  QPushButton *m_selectAll, *m_ok, *m_cancel;
};

// The window as the import's channel step: true on OK.
bool ShowImportCPTTestDialog(TCPTChannelChoice &aChoice, QWidget *parent = nullptr);
