/*
 * Holds three modal dialogs: one edits the value of a header field, one chooses which header
 * fields a table cell shows, and one adds fields to a favourites list. Each has a small function
 * that refuses a null target, runs the dialog and returns true on OK. The dialogs work on the
 * caller's object through a bare pointer, which must stay valid while they are open, and their
 * Confirm methods write to it. The table-field dialog also opens the value dialog for a chosen
 * field and remembers the last choice for each header.
 */
#include "HeaderValueDialogs.h"

#include "FormWidgets.h"

#include "GlobalObjects.h"
#include "HeaderDictionaries.h"
#include "HeaderTables.h"
#include "NumberText.h"
#include "TestHeader.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace
{

// Stands for "no value" in a number field: an emptied edit is stored as NaN, not as zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Picks the editor by value type. For strings the order matters: a dictionary comes first, then
// the ID -1, which marks the logo, and what remains is plain text. Types without a case of their
// own are edited as numbers.
TfrmEditHeaderValue::TPage pageFor(const THeaderField &field)
{
  switch (field.ValueType) {
  case vaString:
    if (field.Dictionary())
      return TfrmEditHeaderValue::pgDictionary;
    return field.ID == -1 ? TfrmEditHeaderValue::pgLogo : TfrmEditHeaderValue::pgText;
  case vaTrue:
    return TfrmEditHeaderValue::pgTriState;
  case vaDate:
    return TfrmEditHeaderValue::pgDate;
  default:
    return TfrmEditHeaderValue::pgNumber;
  }
}

} // namespace

// TfrmEditHeaderValue ----------------------------------------------------------------------------------

std::function<QString(const QString &)> &TfrmEditHeaderValue::LogoFileChooser()
{
  // Created on first use and shared by all dialogs. While it is empty, LoadLogo opens the Qt file
  // dialog; a function set here receives the start folder and returns the chosen file, or an empty
  // text for none.
  static std::function<QString(const QString &)> chooser;
  return chooser;
}

// Builds all six pages whatever the field, shows the one that fits and fills only that one.
// Confirm switches on the same m_page, so a page needs a case in both places.
TfrmEditHeaderValue::TfrmEditHeaderValue(THeaderField *field, QWidget *parent)
    : QDialog(parent), m_field(field)
{
  setObjectName(QStringLiteral("frmEditHeaderValue"));
  setWindowTitle(QStringLiteral("Edit value"));
  m_page = pageFor(*field);
  m_pages = new QStackedWidget(this);

  auto *dictionaryPage = new QWidget;
  m_dictionary = new QComboBox(dictionaryPage);
  m_dictionary->setObjectName(QStringLiteral("cbDictionary"));
  // The dictionary editor belongs to the database program; the button only stands where it is.
  QPushButton *editDictionary =
      formui::Button(dictionaryPage, QStringLiteral("btnEditDictionary"), QStringLiteral("Edit dictionary"));
  auto *dictionaryLayout = new QHBoxLayout(dictionaryPage);
  dictionaryLayout->addWidget(m_dictionary, 1);
  dictionaryLayout->addWidget(editDictionary);

  auto *logoPage = new QWidget;
  m_logo = new QLabel(logoPage);
  m_logo->setObjectName(QStringLiteral("imgLogo"));
  m_logo->setAlignment(Qt::AlignCenter);
  m_logo->setMinimumSize(280, 300);
  QPushButton *loadLogo =
      formui::Button(logoPage, QStringLiteral("btnLoadLogo"), QStringLiteral("Load logo"));
  connect(loadLogo, &QPushButton::clicked, this, [this] { LoadLogo(); });
  auto *logoLayout = new QVBoxLayout(logoPage);
  logoLayout->addWidget(m_logo, 1);
  logoLayout->addWidget(loadLogo, 0, Qt::AlignLeft);

  m_text = new QLineEdit;
  m_text->setObjectName(QStringLiteral("edText"));

  auto *triPage = new QGroupBox;
  m_triState = new QButtonGroup(this);
  auto *triLayout = new QVBoxLayout(triPage);
  // The button ids are the positions in this list: 0 true, 1 false, 2 unknown. The filling below
  // and Confirm both use these numbers.
  const QString triTexts[] = {QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("unknown")};
  for (int i = 0; i < 3; ++i) {
    auto *radio = new QRadioButton(triTexts[i], triPage);
    m_triState->addButton(radio, i);
    triLayout->addWidget(radio);
  }

  m_date = new QDateEdit;
  m_date->setObjectName(QStringLiteral("edDate"));
  m_date->setCalendarPopup(true);
  m_date->setDisplayFormat(SystemDateLocale().dateFormat(QLocale::ShortFormat));

  m_number = new QLineEdit;
  m_number->setObjectName(QStringLiteral("edNumber"));
  m_number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The pattern also accepts unfinished input such as "-", "." or "1e", since the user has to pass
  // through it while typing. Confirm therefore still parses the text.
  m_number->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[-+]?[0-9]*\\.?[0-9]*([eE][-+]?[0-9]*)?")), m_number));

  // The order of the pages must match the values of TPage, because m_page is used directly as the
  // index of the stack.
  for (QWidget *page :
       {static_cast<QWidget *>(dictionaryPage), logoPage, static_cast<QWidget *>(m_text),
        static_cast<QWidget *>(triPage), static_cast<QWidget *>(m_date), static_cast<QWidget *>(m_number)})
    m_pages->addWidget(page);
  m_pages->setCurrentIndex(m_page);

  auto *caption = new QLabel(field->DisplayName(), this);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(m_pages, 1);
  layout->addLayout(formui::OkCancelRow(this, [this] { Confirm(); }));

  switch (m_page) {
  case pgDictionary: {
    std::vector<TDictionaryListEntry> entries;
    field->Dictionary()->FillList(&entries);
    for (const TDictionaryListEntry &entry : entries)
      m_dictionary->addItem(entry.Text, entry.ID);
    // An ID that the dictionary does not list selects the first entry. In an empty dictionary no
    // item can be selected, and Confirm then stores -1.
    m_dictionary->setCurrentIndex(std::max(0, m_dictionary->findData(field->DictionaryDBIndex())));
    break;
  }
  case pgLogo:
    // The path is kept even when the file is missing, so OK without loading another picture writes
    // the same path back. A picture that cannot be read gives no message here, as the user has not
    // asked for one yet.
    m_logoFile = field->Value();
    if (QFileInfo::exists(m_logoFile))
      showLogo(m_logoFile, true);
    setFixedSize(321, 402);
    break;
  case pgText:
    m_text->setText(field->Value());
    break;
  case pgTriState:
    m_triState->button(field->BoolValue().IsTrue()    ? 0
                       : field->BoolValue().IsFalse() ? 1
                                                      : 2)
        ->setChecked(true);
    break;
  case pgDate: {
    const QDate date = DateTimeNumberToDate(field->NativeValue());
    // A field without a valid date opens on today's date, and OK stores the date shown.
    m_date->setDate(date.isValid() ? date : QDate::currentDate());
    break;
  }
  case pgNumber:
    // The number of decimals is limited to 0 to 15, so a Precision of -1 shows none and one of 20
    // shows 15.
    m_number->setText(numtext::formatFixed(field->FloatValue(), std::clamp(field->Precision, 0, 15)));
    break;
  }
}

// Shows the picture scaled to fit the label's minimum size of 280 by 300 with its proportions
// kept: one of 560 by 300 becomes 280 by 150. When reading fails, the picture shown before stays
// and the result is false; quiet only suppresses the message.
bool TfrmEditHeaderValue::showLogo(const QString &fileName, bool quiet)
{
  // The reader refuses pictures beyond its allocation limit, so a hostile file costs no memory.
  QImageReader reader(fileName);
  const QImage picture = reader.read();
  if (picture.isNull()) {
    if (!quiet)
      ui::showError(
          QStringLiteral("The picture \"%1\" cannot be read: %2").arg(fileName, reader.errorString()));
    return false;
  }
  m_logo->setPixmap(QPixmap::fromImage(
      picture.scaled(m_logo->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  return true;
}

void TfrmEditHeaderValue::LoadLogo()
{
  QString folder = QFileInfo(m_logoFile).absolutePath();
  // With no logo yet, or when its folder no longer exists, the chooser gets an empty start folder.
  if (m_logoFile.isEmpty() || !QDir(folder).exists())
    folder.clear();
  QString fileName;
  if (LogoFileChooser())
    fileName = LogoFileChooser()(folder);
  else
    fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Load logo"), folder,
                                            QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif)"));
  if (fileName.isEmpty())
    return;
  // The new path replaces the old one only after its picture could be read, so a failed load keeps
  // the former logo. The field itself changes in Confirm.
  if (showLogo(fileName, false))
    m_logoFile = fileName;
}

// Writes the shown page's value to the field and closes the dialog. Only the number page can
// refuse: it returns before the field is touched and leaves the dialog open.
void TfrmEditHeaderValue::Confirm()
{
  switch (m_page) {
  case pgDictionary:
    m_field->SetDictionaryDBIndex(m_dictionary->currentIndex() < 0 ? -1
                                                                   : m_dictionary->currentData().toInt());
    break;
  case pgLogo:
    m_field->SetValue(m_logoFile);
    break;
  case pgText:
    m_field->SetValue(m_text->text());
    break;
  case pgTriState: {
    // checkedId is -1 when no button is checked, which counts as unknown like id 2.
    const int id = m_triState->checkedId();
    m_field->SetBoolValue(id == 0   ? TTriBoolValue(tbTrue)
                          : id == 1 ? TTriBoolValue(tbFalse)
                                    : TTriBoolValue(tbUnknown));
    break;
  }
  case pgDate:
    m_field->SetNativeValue(DateToDateTimeNumber(m_date->date()));
    break;
  case pgNumber: {
    const QString text = m_number->text().trimmed();
    double value = kNaN;
    // Empty text skips the check and leaves NaN, which clears the number. Anything else must parse
    // with "." as decimal separator and be finite, so "-" or an infinite value is refused.
    if (!text.isEmpty() && (!numtext::tryParseFloat(text, value, u'.') || !std::isfinite(value))) {
      ui::showMessage(QStringLiteral("'%1' is not a valid number.").arg(text));
      m_number->setFocus();
      return;
    }
    m_field->SetFloatValue(value);
    break;
  }
  }
  accept();
}

// A null field counts as cancelled, which lets editValue pass on the result of a failed lookup
// without a check of its own.
bool EditHeaderValue(THeaderField *field, QWidget *parent)
{
  if (!field)
    return false;
  TfrmEditHeaderValue dialog(field, parent);
  return dialog.exec() == QDialog::Accepted;
}

// TLastSelected ------------------------------------------------------------------------------------------

TLastSelectedElements *TLastSelected::GetItemByHeaderID(int headerID)
{
  for (TLastSelectedElements &item : m_items)
    if (item.HeaderID == headerID)
      return &item;
  return nullptr;
}

// Keeps one item per header: an existing one is overwritten, otherwise a new one is added. The
// returned pointer refers to the stored item, so a later call for the same header changes what it
// points to.
TLastSelectedElements *TLastSelected::AddItem(int headerID, int header1, int header2)
{
  TLastSelectedElements *item = GetItemByHeaderID(headerID);
  if (!item) {
    m_items.push_back({headerID, 0, 0});
    item = &m_items.back();
  }
  item->Header1 = header1;
  item->Header2 = header2;
  return item;
}

// TfrmEditTableField -------------------------------------------------------------------------------------

TfrmEditTableField::TfrmEditTableField(TTableField *field, QWidget *parent) : QDialog(parent), m_field(field)
{
  setObjectName(QStringLiteral("frmEditTableField"));
  setWindowTitle(QStringLiteral("Edit table field"));
  m_headers = new QComboBox(this);
  m_headers->setObjectName(QStringLiteral("cbHeaders"));
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("Header source:"), m_headers);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  const QString titles[2] = {QStringLiteral("Left part:"), QStringLiteral("Right part:")};
  const QString names[2] = {QStringLiteral("Left"), QStringLiteral("Right")};
  // Part 0 is the left one and belongs to Header1ID, part 1 the right one with Header2ID. Each
  // slot captures the part's number by value, since the loop variable is gone when the signal
  // arrives.
  for (int part = 0; part < 2; ++part) {
    auto *box = new QGroupBox(titles[part], this);
    TPart &p = m_parts[part];
    p.List = new QComboBox(box);
    p.List->setObjectName(QStringLiteral("cb") + names[part]);
    p.Description = formui::Button(box, QStringLiteral("btn%1Description").arg(names[part]),
                                   QStringLiteral("Edit table description"));
    p.Value = formui::Button(box, QStringLiteral("btn%1Value").arg(names[part]),
                             QStringLiteral("Edit header value"));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(p.List);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(p.Description);
    buttons->addWidget(p.Value);
    boxLayout->addLayout(buttons);
    layout->addWidget(box);
    connect(p.List, &QComboBox::currentIndexChanged, this, [this, part] { partChanged(part); });
    connect(p.Description, &QPushButton::clicked, this, [this, part] { editDescription(part); });
    connect(p.Value, &QPushButton::clicked, this, [this, part] { editValue(part); });
  }
  m_separator = new QLineEdit(this);
  m_separator->setObjectName(QStringLiteral("edSeparator"));
  m_showDescription = new QCheckBox(QStringLiteral("Show table description"), this);
  m_showDescription->setObjectName(QStringLiteral("chkShowDescription"));
  auto *bottom = new QFormLayout;
  bottom->addRow(QStringLiteral("Parts delimiter:"), m_separator);
  layout->addLayout(bottom);
  layout->addWidget(m_showDescription);
  layout->addLayout(formui::OkCancelRow(this, [this] { Confirm(); }));

  // The header's lists are filled by selecting it; the cell's own fields come after that.
  const TTableHeaders &headers = field->Parent->Headers;
  for (int i = 0; i < headers.Count(); ++i)
    m_headers->addItem(headers.Get(i)->HeaderName, headers.Get(i)->HeaderID);
  // Connected after the headers are added, because the first item added to an empty list becomes
  // current at once and would start headerSelected too early.
  connect(m_headers, &QComboBox::currentIndexChanged, this, [this] { headerSelected(); });
  const int selected = m_headers->findData(field->HeaderID);
  // Setting the index that is already current sends no signal, so headerSelected is called
  // directly then. With the cell's header at position 0 both indexes are 0 and the direct call
  // fills the lists. For an unknown header the index goes from 0 to -1, and the signal does it.
  if (selected == m_headers->currentIndex())
    headerSelected();
  else
    m_headers->setCurrentIndex(selected);
  if (SelectedHeader()) {
    choose(0, field->Header1ID);
    choose(1, field->Header2ID);
  }
  m_separator->setText(field->Separator);
  m_showDescription->setChecked(field->ShowTableDescription);
}

TTestHeader *TfrmEditTableField::SelectedHeader() const
{
  if (m_headers->currentIndex() < 0)
    return nullptr;
  return m_field->Parent->Headers.GetHeaderByID(m_headers->currentData().toInt());
}

// Returns the field ID of the part; 0 stands for "None" and also for a list with nothing selected.
int TfrmEditTableField::ChosenField(int part) const
{
  const QComboBox *list = m_parts[part].List;
  return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}

// The lists offer only favourite fields, but a cell may refer to another one. Such a field is
// looked up in the header and added at the end, so that opening the dialog does not lose it. If
// the header does not have the field either, the current choice stays.
void TfrmEditTableField::choose(int part, int fieldID)
{
  QComboBox *list = m_parts[part].List;
  int at = list->findData(fieldID);
  if (at < 0) {
    const TTestHeader *header = SelectedHeader();
    const THeaderField *field = header ? header->GetField(fieldID) : nullptr;
    if (!field)
      return;
    list->addItem(field->DisplayName(), fieldID);
    at = list->count() - 1;
  }
  list->setCurrentIndex(at);
}

// Refills both part lists with "None" and the favourite fields of the header, then restores the
// choice last made for this header. After choosing 5 and 7 under one header and visiting another,
// returning to the first brings back 5 and 7. Without a header only "None" is offered.
void TfrmEditTableField::headerSelected()
{
  const TTestHeader *header = SelectedHeader();
  // Clearing and filling the lists sends index signals. The flag keeps partChanged from recording
  // these passing states over the remembered choice.
  m_filling = true;
  for (TPart &part : m_parts) {
    part.List->clear();
    part.List->addItem(QStringLiteral("None"), 0);
    for (int g = 0; header && g < header->Count(); ++g) {
      const THeaderFields *fields = header->Get(g);
      for (int i = 0; i < fields->Count(); ++i)
        if (header->IsFavorite(fields->Get(i)->ID))
          part.List->addItem(fields->Get(i)->DisplayName(), fields->Get(i)->ID);
    }
    part.List->setCurrentIndex(0);
  }
  m_filling = false;
  if (const TLastSelectedElements *last =
          header ? m_lastSelected.GetItemByHeaderID(header->HeaderID) : nullptr) {
    // A copy is needed because choose triggers partChanged, which overwrites the stored item. With
    // 5 and 7 remembered, choosing 5 on the left records 5 and 0 while the right list is still on
    // "None"; reading the stored item afterwards would give 0 instead of 7.
    const TLastSelectedElements remembered = *last;
    choose(0, remembered.Header1);
    choose(1, remembered.Header2);
  }
  // Called explicitly because restoring may change no index and so send no signal; this sets the
  // buttons and records the final choice.
  partChanged(0);
  partChanged(1);
}

// The buttons need a chosen field and are disabled for "None". Outside of filling, both parts are
// recorded together under the current header, whichever of them changed.
void TfrmEditTableField::partChanged(int part)
{
  const bool chosen = ChosenField(part) != 0;
  m_parts[part].Description->setEnabled(chosen);
  m_parts[part].Value->setEnabled(chosen);
  if (m_filling)
    return;
  if (const TTestHeader *header = SelectedHeader())
    m_lastSelected.AddItem(header->HeaderID, ChosenField(0), ChosenField(1));
}

void TfrmEditTableField::editDescription(int part)
{
  const TTestHeader *header = SelectedHeader();
  THeaderField *field = header ? header->GetField(ChosenField(part)) : nullptr;
  if (!field)
    return;
  // The text is edited in a local copy and written only when the input is confirmed. It then goes
  // straight to the header's field, so cancelling this dialog later does not take it back.
  QString description = field->TableDescription();
  if (ui::current().inputText(QStringLiteral("Table description"), QStringLiteral("Enter table description:"),
                              description))
    field->SetTableDescription(description);
}

// The value dialog writes to the header's field on its own OK, independent of how this dialog is
// closed.
void TfrmEditTableField::editValue(int part)
{
  const TTestHeader *header = SelectedHeader();
  EditHeaderValue(header ? header->GetField(ChosenField(part)) : nullptr, this);
}

// Both checks come before the first assignment, so a refused OK leaves the cell as it was. One
// part may stay on "None" and is then stored as 0.
void TfrmEditTableField::Confirm()
{
  if (ChosenField(0) == 0 && ChosenField(1) == 0) {
    ui::showMessage(QStringLiteral("Please select at least one header field"));
    m_parts[0].List->setFocus();
    return;
  }
  const TTestHeader *header = SelectedHeader();
  if (!header) {
    ui::showMessage(QStringLiteral("Selected header is empty."));
    m_headers->setFocus();
    return;
  }
  m_field->HeaderID = header->HeaderID;
  m_field->Header1ID = ChosenField(0);
  m_field->Header2ID = ChosenField(1);
  m_field->ShowTableDescription = m_showDescription->isChecked();
  m_field->Separator = m_separator->text();
  accept();
}

// The dialog reads the headers through the field's parent, so a field without one cannot be edited
// and counts as cancelled.
bool EditTableField(TTableField *field, QWidget *parent)
{
  if (!field || !field->Parent)
    return false;
  TfrmEditTableField dialog(field, parent);
  return dialog.exec() == QDialog::Accepted;
}

// TfrmAddHeaderFields ------------------------------------------------------------------------------------

TfrmAddHeaderFields::TfrmAddHeaderFields(TFavoriteList *list, QWidget *parent) : QDialog(parent), m_list(list)
{
  setObjectName(QStringLiteral("frmAddHeaderFields"));
  setWindowTitle(QStringLiteral("Add header elements"));
  resize(420, 560);
  m_fields = new QTreeWidget(this);
  m_fields->setObjectName(QStringLiteral("lvFields"));
  m_fields->setHeaderLabels({QStringLiteral("Header name")});
  // A temporary header supplies the groups and field names. The tree copies the texts and IDs it
  // needs, so the header may go at the end of the constructor, but the language texts have to be
  // applied before the names are read.
  TCPTHeader header(GlobalFavoriteHeaderFields);
  ApplyLanguageTexts(&header, GlobalLanguage);
  for (int g = 0; g < header.Count(); ++g) {
    const THeaderFields *fields = header.Get(g);
    QTreeWidgetItem *group = nullptr;
    for (int i = 0; i < fields->Count(); ++i) {
      const THeaderField *field = fields->Get(i);
      // Offers what is a favourite in the global list and not yet in the given one, so no field
      // appears that the list already holds.
      if (!header.IsFavorite(field->ID) || list->IsFavorite(field->ID))
        continue;
      // The group is created with its first offered field, so groups with nothing to add do not
      // appear. It gets no check box and cannot be selected.
      if (!group) {
        group = new QTreeWidgetItem(m_fields, {fields->ListDescription});
        group->setFlags(Qt::ItemIsEnabled);
      }
      auto *item = new QTreeWidgetItem(group, {field->DisplayName()});
      item->setData(0, Qt::UserRole, field->ID);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(0, Qt::Unchecked);
    }
  }
  m_fields->expandAll();
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_fields);
  layout->addLayout(formui::OkCancelRow(this, [this] { Confirm(); }));
}

// Walks the two levels of the tree and adds the ID stored with each checked field. The list
// changes only here, so Cancel leaves it alone; OK with nothing checked adds nothing but still
// counts as accepted.
void TfrmAddHeaderFields::Confirm()
{
  for (int g = 0; g < m_fields->topLevelItemCount(); ++g) {
    const QTreeWidgetItem *group = m_fields->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i)
      if (group->child(i)->checkState(0) == Qt::Checked)
        m_list->Add(group->child(i)->data(0, Qt::UserRole).toInt());
  }
  accept();
}

bool AddHeaderFields(TFavoriteList *list, QWidget *parent)
{
  if (!list)
    return false;
  TfrmAddHeaderFields dialog(list, parent);
  return dialog.exec() == QDialog::Accepted;
}
