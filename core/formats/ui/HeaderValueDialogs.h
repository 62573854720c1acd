#pragma once
// Three small dialogs over header fields: "Edit value" edits one field with an editor that suits
// its type, "Edit table field" chooses the header fields a cell of a page's header table shows, and
// "Add header elements" picks further favourite fields for a list of field IDs.
#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TFavoriteList;
class THeaderField;
class TTableField;
class TTestHeader;

class TfrmEditHeaderValue : public QDialog
{
public:
  enum TPage { pgDictionary, pgLogo, pgText, pgTriState, pgDate, pgNumber };

  explicit TfrmEditHeaderValue(THeaderField *field, QWidget *parent = nullptr);

  TPage Page() const { return m_page; }
  QComboBox *DictionaryList() const { return m_dictionary; }
  QLineEdit *TextEdit() const { return m_text; }
  QLineEdit *NumberEdit() const { return m_number; }
  QDateEdit *DateEdit() const { return m_date; }
  QButtonGroup *TriState() const { return m_triState; } // ids 0 true, 1 false, 2 unknown
  QLabel *LogoPicture() const { return m_logo; }
  // The logo file chosen (the field's value until "Load logo" read another picture).
  const QString &LogoFileName() const { return m_logoFile; }

  // "Load logo": a picture file is chosen and shown; a file that gives no picture leaves the logo
  // as it was, with a message.
  void LoadLogo();
  // Stores the editor's value in the field and closes with OK; a number that cannot be read keeps
  // the dialog open with a message.
  void Confirm();

  // Chooses the logo file (the folder to start in given); the platform's file dialog unless a test
  // replaces it. Empty: cancelled.
  static std::function<QString(const QString &folder)> &LogoFileChooser();

private:
  bool showLogo(const QString &fileName, bool quiet);

  THeaderField *m_field;
  TPage m_page = pgText;
  QStackedWidget *m_pages = nullptr;
  QComboBox *m_dictionary = nullptr;
  QLineEdit *m_text = nullptr;
  QLineEdit *m_number = nullptr;
  QDateEdit *m_date = nullptr;
  QButtonGroup *m_triState = nullptr;
  QLabel *m_logo = nullptr;
  QString m_logoFile;
};

// "Edit value" for a field; true on OK. False without showing anything for no field.
bool EditHeaderValue(THeaderField *field, QWidget *parent = nullptr);

// The fields chosen for the left and right part while a header was selected.
struct TLastSelectedElements {
  int HeaderID = 0;
  int Header1 = 0;
  int Header2 = 0;
};

class TLastSelected
{
public:
  TLastSelectedElements *GetItemByHeaderID(int headerID);
  // The entry of that header, appended when there is none; the parts are set either way.
  TLastSelectedElements *AddItem(int headerID, int header1, int header2);

private:
  std::vector<TLastSelectedElements> m_items;
};

class TfrmEditTableField : public QDialog
{
public:
  explicit TfrmEditTableField(TTableField *field, QWidget *parent = nullptr);

  QComboBox *HeaderList() const { return m_headers; }
  QComboBox *LeftList() const { return m_parts[0].List; }
  QComboBox *RightList() const { return m_parts[1].List; }
  QPushButton *DescriptionButton(int part) const { return m_parts[part].Description; }
  QPushButton *ValueButton(int part) const { return m_parts[part].Value; }
  QLineEdit *SeparatorEdit() const { return m_separator; }
  QCheckBox *ShowDescription() const { return m_showDescription; }
  // The header of the selected entry (nullptr none) and the field chosen for a part (0 none).
  TTestHeader *SelectedHeader() const;
  int ChosenField(int part) const;

  void Confirm();

private:
  struct TPart {
    QComboBox *List = nullptr;
    QPushButton *Description = nullptr;
    QPushButton *Value = nullptr;
  };

  void headerSelected();
  void partChanged(int part);
  // Selects a field in a part's list, adding it when the list lacks it.
  void choose(int part, int fieldID);
  void editDescription(int part);
  void editValue(int part);

  TTableField *m_field;
  QComboBox *m_headers = nullptr;
  TPart m_parts[2];
  QLineEdit *m_separator = nullptr;
  QCheckBox *m_showDescription = nullptr;
  TLastSelected m_lastSelected;
  bool m_filling = false;
};

// "Edit table field" for a cell of a page table; true on OK. False for no cell.
bool EditTableField(TTableField *field, QWidget *parent = nullptr);

class TfrmAddHeaderFields : public QDialog
{
public:
  explicit TfrmAddHeaderFields(TFavoriteList *list, QWidget *parent = nullptr);

  QTreeWidget *Fields() const { return m_fields; }
  // Appends the ticked IDs to the list, in list order, and closes with OK.
  void Confirm();

private:
  TFavoriteList *m_list;
  QTreeWidget *m_fields = nullptr;
};

// "Add header elements" for a list of field IDs; true on OK. False for no list.
bool AddHeaderFields(TFavoriteList *list, QWidget *parent = nullptr);
