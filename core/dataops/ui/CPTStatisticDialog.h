#pragma once
// "CPT statistic": a list of test files summarised in the workbook of dataops::TCPTStatistic
// ("Classification", "Header", "Vane"), shown one sheet per tab and exported to .xls.
#include <QDialog>

#include <memory>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTabWidget;
class TCPT_CFG;
class TListaKlasyfikacji;
class TWorkbookView;

namespace dataops
{
class TCPTStatistic;
}

class TfrmCPTStatistic : public QDialog
{
public:
  TfrmCPTStatistic(TCPT_CFG &cfg, const TListaKlasyfikacji &classes, QWidget *parent = nullptr);
  ~TfrmCPTStatistic() override;

  dataops::TCPTStatistic &Statistic() const { return *m_statistic; }
  QListWidget *Files() const { return m_files; }
  QListWidget *Classifications() const { return m_classes; }
  QListWidget *HeaderElements() const { return m_header; }
  QListWidget *VaneMeanChannels() const { return m_vaneChannels; }
  QCheckBox *HideCPTWithoutVane() const { return m_hide; }
  QPushButton *RefreshButton() const { return m_refresh; }
  QTabWidget *Pages() const { return m_pages; }
  TWorkbookView *Workbook() const { return m_book; }

  void btnAddFilesClick();
  void btnRemoveFilesClick();
  void btnClearFilesClick();
  void btnAddChannelClick();
  void btnRemoveChannelClick();
  void btnDoItClick();
  void btnSaveClick();
  void btnRefreshVaneClick();

private:
  void fillHeaderElements();
  void addVaneChannel(int number);
  void showWorkbook();

  TCPT_CFG &m_cfg;
  const TListaKlasyfikacji &m_classList;
  std::unique_ptr<dataops::TCPTStatistic> m_statistic;
  QListWidget *m_files = nullptr;
  QListWidget *m_classes = nullptr;
  QListWidget *m_header = nullptr;
  QListWidget *m_vaneChannels = nullptr;
  QCheckBox *m_hide = nullptr;
  QPushButton *m_refresh = nullptr;
  QTabWidget *m_pages = nullptr;
  TWorkbookView *m_book = nullptr;
};

// Opens "CPT statistic" on the program's settings and classifications, modally, and frees it.
void ShowCPTStatistic(QWidget *parent = nullptr);
