#pragma once
// The dialogs around the header grid: "Selected header elements", which edits the current test's
// header with its checks, and "Select header elements", which picks the favourite fields.
#include "CPTHeaderFrame.h"
#include "UserInteraction.h"

#include <QDialog>

#include <utility>
#include <vector>

class QPushButton;
class QTreeWidget;
class TDaneSondowania;
class TFavoriteList;

// The values of every field of a header, to put it back as it was.
class THeaderSnapshot
{
public:
  explicit THeaderSnapshot(TTestHeader *header = nullptr) { Take(header); }
  void Take(TTestHeader *header);
  void Restore() const;

private:
  std::vector<std::pair<THeaderField *, THeaderField::TState>> m_fields;
};

class TfrmCPTHeaderFavorities : public QDialog
{
public:
  TfrmCPTHeaderFavorities(TTestHeader *header, TFavoriteList *favourites, QWidget *parent = nullptr);

  QTreeWidget *Grid() const { return m_grid; }
  void SelectAll();
  // Fills the favourite list from the ticked rows, in grid order, and closes with OK.
  void Confirm();

private:
  QTreeWidget *m_grid = nullptr;
  TFavoriteList *m_favourites;
};

// Shows "Select header elements"; true when closed with OK (the list then holds the ticked IDs).
bool SelectHeaderFavorites(TTestHeader *header, TFavoriteList *favourites, QWidget *parent = nullptr);

class TfrmCPTHeader : public QDialog
{
public:
  TfrmCPTHeader(TTestHeader *header, bool showPrintButton, QWidget *parent = nullptr);

  TframeCPTHeader *Frame() const { return m_frame; }
  QPushButton *OkButton() const { return m_ok; }
  QPushButton *OkPrintButton() const { return m_okPrint; }
  QPushButton *CancelButton() const { return m_cancel; }
  QPushButton *SelectFieldsButton() const { return m_selectFields; }
  // How the dialog was closed: Ok, Yes ("OK and print") or Cancel.
  ui::Button Result() const { return m_result; }
  bool ValidateField(THeaderField *) const { return true; }

  // Cancel, Esc and closing the window put the header back as it was at opening, or at the last
  // confirmed save before choosing fields.
  void reject() override;

private:
  void confirm(ui::Button result);
  void selectFields();

  TframeCPTHeader *m_frame = nullptr;
  QPushButton *m_ok = nullptr;
  QPushButton *m_okPrint = nullptr;
  QPushButton *m_cancel = nullptr;
  QPushButton *m_selectFields = nullptr;
  THeaderSnapshot m_snapshot;
  ui::Button m_result = ui::Cancel;
};

// Shows "Selected header elements" for the test's header: Ok, Yes for "OK and print", or Cancel.
ui::Button ShowTestHeader(TDaneSondowania &test, bool showPrintButton, QWidget *parent = nullptr);
