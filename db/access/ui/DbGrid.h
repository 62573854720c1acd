#pragma once
// A grid bound to one table of the geotechnical database, with a navigator (first, prior, next,
// last, insert, delete, edit, post, cancel, refresh). Edits are kept until posted: Enter on a cell
// starts editing, Enter again posts the row. A grid can follow a master grid: it then shows only the rows
// whose key column equals the master's current key, and new rows take that key.
#include <QSqlDatabase>
#include <QWidget>

#include <functional>
#include <vector>

class QSqlTableModel;
class QTableView;
class QToolButton;

class TDbGrid : public QWidget
{
public:
  explicit TDbGrid(QWidget *parent = nullptr);

  // Opens the table (spelled as the backend stores it) on the connection; false when it cannot.
  bool Open(const QSqlDatabase &db, const QString &table);
  // Shows only the rows whose detailKey equals the master's current masterKey (integers).
  void SetMaster(TDbGrid *master, const QString &masterKey, const QString &detailKey);

  QSqlTableModel *Model() const { return m_model; }
  QTableView *View() const { return m_view; }
  int CurrentRow() const;
  QVariant CurrentValue(const QString &column) const;
  void SetCurrentRow(int row);
  // A cell editor is open.
  bool Editing() const;
  // Rows are being edited or inserted: an editor is open or the model holds unposted changes.
  bool Modified() const;
  // Rereads the rows (of the master's current key).
  void Refresh();
  // A read-only grid opens no cell editor and offers no navigator button that writes.
  void SetReadOnly(bool readOnly);
  // Whether rows may be added (insert button, the Insert key, moving down past the last row) and
  // deleted (delete button).
  void SetCanInsert(bool canInsert);
  void SetCanDelete(bool canDelete);
  bool CanInsert() const { return m_canInsert && !m_readOnly; }
  bool CanDelete() const { return m_canDelete && !m_readOnly; }
  // Shows only these navigator buttons (those the grid's state allows); all by default.
  void SetNavigatorButtons(const std::vector<QToolButton *> &shown);
  // Enter on a row that is only browsed opens its cell editor; when off it does nothing there.
  bool EnterEdits = true;
  // Enter in an open cell editor posts the row at once instead of only ending the edit.
  bool PostOnEnterInEditor = false;

  // The navigator's actions; each is false when it had nothing to do or the database refused.
  void First();
  void Prior();
  void Next();
  void Last();
  bool Insert();
  bool Delete();
  void Edit();
  bool Post();
  void Cancel();
  // The driver's reason for the last refusal.
  QString LastError() const { return m_lastError; }

  QToolButton *btnFirst, *btnPrior, *btnNext, *btnLast, *btnInsert, *btnDelete, *btnEdit, *btnPost,
      *btnCancel, *btnRefresh;

  // Called when the current row changes (-1: none) and after every successful post.
  std::function<void(int row)> OnCurrentRowChanged;
  std::function<void()> OnPosted;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void refilter();
  void updateNavigator();
  void rowChanged(int row);

  QSqlTableModel *m_model = nullptr;
  QTableView *m_view = nullptr;
  TDbGrid *m_master = nullptr;
  std::vector<TDbGrid *> m_details;
  QString m_masterKey, m_detailKey;
  QString m_lastError;
  bool m_readOnly = false, m_canInsert = true, m_canDelete = true;
  std::vector<QToolButton *> m_shown;
};
