#pragma once
// "Templates": the list of known display templates, kept in the settings, and the one to load.
#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;
class TCPT_CFG;
struct TPentaraTemplate;

class TfrmLoadTemplate : public QDialog
{
public:
  explicit TfrmLoadTemplate(TCPT_CFG &cfg, QWidget *parent = nullptr);

  QTreeWidget *List() const { return m_list; }
  QPushButton *AddButton() const { return m_add; }
  QPushButton *RemoveButton() const { return m_remove; }
  QPushButton *OkButton() const { return m_ok; }
  TPentaraTemplate *SelectedTemplate() const;

  // The template file to add, from the folder given; empty when cancelled. A file dialog unless
  // replaced.
  std::function<QString(const QString &folder)> ChooseFile;
  void btnAddClick();
  void btnRemoveClick();

private:
  void fillList();
  void updateButtons();

  TCPT_CFG &m_cfg;
  QTreeWidget *m_list = nullptr;
  QPushButton *m_add = nullptr;
  QPushButton *m_remove = nullptr;
  QPushButton *m_ok = nullptr;
};

// entry: the chosen template on OK. True on OK.
bool SelectTemplate(TPentaraTemplate *&entry, QWidget *parent = nullptr);
