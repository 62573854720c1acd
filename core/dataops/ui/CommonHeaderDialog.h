#pragma once
// Macro M7, "Edit common header values": chosen header fields, their values and the test files to
// write them into.
#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TDaneSondowania;

// Adds header field IDs to the list from the working test's header; true when the list changed.
// The program points it at its "Add header elements" form; unset, one field is chosen through the
// user-interaction layer.
std::function<bool(const TDaneSondowania &working, std::vector<int> &fieldIDs)> &AddHeaderFieldsHook();
// Picks test files to add; empty when cancelled. A file dialog unless replaced.
std::function<QStringList()> &TestFilesChooser();

class TfrmMacro7 : public QDialog
{
public:
  explicit TfrmMacro7(QWidget *parent = nullptr);
  ~TfrmMacro7() override;
  TDaneSondowania &Working() const { return *m_working; }
  const std::vector<int> &Fields() const { return m_fields; }
  // The header frame: "Field description", "Value", "Unit", one row per chosen field.
  QTableWidget *Frame() const { return m_frame; }
  QListWidget *Files() const { return m_files; }
  QPushButton *RemoveButton() const { return m_remove; }
  QProgressBar *Progress() const { return m_progress; }
  // Stores the frame's values in the working header; false when one does not validate.
  bool SaveHeader();
  void btnAddFieldClick();
  void btnClearFieldsClick();
  void btnAddFilesClick();
  void btnRemoveFilesClick();
  void btnClearFilesClick();
  void btnCopyValuesClick();
  void btnExecuteClick();

private:
  void RefreshFrame();
  std::vector<int> m_fields;
  std::unique_ptr<TDaneSondowania> m_working;
  QTableWidget *m_frame = nullptr;
  QListWidget *m_files = nullptr;
  QPushButton *m_remove = nullptr;
  QProgressBar *m_progress = nullptr;
  QLabel *m_progressLabel = nullptr;
};

bool EditCommonHeaderValues(QWidget *parent = nullptr);
