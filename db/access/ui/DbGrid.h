#pragma once
// A grid bound to one table of the geotechnical database, with a navigator (first, prior, next,
// last, insert, delete, post, cancel). Edits are kept until posted: Enter on a cell starts editing,
// Enter again posts the row. A grid can follow a master grid: it then shows only the rows whose
// key column equals the master's current key, and new rows take that key.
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

  // The navigator's actions; each is false when it had nothing to do or the database refused.
  void First();
  void Prior();
  void Next();
  void Last();
  bool Insert();
  bool Delete();
  bool Post();
  void Cancel();
  // The driver's reason for the last refusal.
  QString LastError() const { return m_lastError; }

  QToolButton *btnFirst, *btnPrior, *btnNext, *btnLast, *btnInsert, *btnDelete, *btnPost, *btnCancel;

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
};
