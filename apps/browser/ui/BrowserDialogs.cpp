/*
 * Holds the dialogs for the browser's options, the file associations and the choice of a folder.
 * Each edits its own widgets and copies, and the function that shows it writes the result to the
 * browser state or the caller's variable after OK. For the options that means FillFrom, exec and
 * StoreInto, in this order. Two buttons inside the options act at once instead: the import/export
 * settings ask for a reload, and the associations are saved by their own dialog, so cancelling the
 * options undoes neither.
 */
#include "BrowserDialogs.h"

#include "BrowserFiles.h"
#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ImportExportSettingsDialog.h"
#include "TestFileFormats.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Makes the button row shared by the dialogs here. The object names let a button be found with
// findChild.
QDialogButtonBox *okCancel(QDialog *dialog)
{
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  // QDialog::accept is virtual, so OK in the options dialog reaches TOpcjeF::accept and its
  // checks.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

void paintButton(QPushButton *button, const QColor &color)
{
  button->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
}

// NaN becomes an empty field, which accept refuses, so a depth limit that was not set has to be
// typed in. Two decimals are also the precision that goes back: 12.346 is shown, and then stored,
// as 12.35.
QString floatText(double value)
{
  return std::isnan(value) ? QString() : QString::number(value, 'f', 2);
}

// The position in this list is the kind number kept in Title1 and Title2 and understood by
// GetTitleLine. Inserting or reordering entries would change the meaning of stored settings.
const QStringList &titleKinds()
{
  static const QStringList kinds{QStringLiteral("Depth"),
                                 QStringLiteral("Test No."),
                                 QStringLiteral("ProjectID"),
                                 QStringLiteral("Date"),
                                 QStringLiteral("Operator"),
                                 QStringLiteral("File name"),
                                 QStringLiteral("Reference level"),
                                 QStringLiteral("Job No."),
                                 QStringLiteral("None")};
  return kinds;
}

} // namespace

// --- Options -------------------------------------------------------------------------------------

TOpcjeF::TOpcjeF(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("TOpcjeF"));
  setWindowTitle(QStringLiteral("Options"));
  auto *layout = new QVBoxLayout(this);
  Pages = new QTabWidget;
  layout->addWidget(Pages);

  // View options
  auto *view = new QWidget;
  auto *viewLayout = new QGridLayout(view);
  auto *sizeBox = new QGroupBox(QStringLiteral("Image size"));
  auto *sizeLayout = new QVBoxLayout(sizeBox);
  // Button ids are the size indexes that ThumbnailSize takes, so checkedId can be stored directly
  // as ChSize.
  rgImageSize = new QButtonGroup(this);
  for (int i = 0; i < ThumbnailSizeCount; ++i) {
    const TThumbnailSize size = ThumbnailSize(i);
    auto *radio = new QRadioButton(QStringLiteral("%1 x %2").arg(size.Width).arg(size.Height));
    radio->setObjectName(QStringLiteral("rbSize%1").arg(i));
    rgImageSize->addButton(radio, i);
    sizeLayout->addWidget(radio);
  }
  viewLayout->addWidget(sizeBox, 0, 0);
  auto *maskBox = new QGroupBox(QStringLiteral("File mask:"));
  auto *maskLayout = new QVBoxLayout(maskBox);
  lbFileMask = new QListWidget;
  lbFileMask->setObjectName(QStringLiteral("lbFileMask"));
  maskLayout->addWidget(lbFileMask);
  viewLayout->addWidget(maskBox, 0, 1, 3, 1);

  auto *colorBox = new QGroupBox(QStringLiteral("File colors"));
  auto *colorLayout = new QVBoxLayout(colorBox);
  auto *scroll = new QScrollArea;
  auto *rows = new QWidget;
  // The labels stand in a column as wide as the widest format name, the buttons beside it.
  int widest = 0;
  const QFontMetrics metrics(font());
  for (int i = 1; i <= BrowserFormatCount; ++i)
    widest = std::max(widest, metrics.horizontalAdvance(GetFileFormatName(i)));
  // Formats count from 1, the arrays from 0, hence i - 1. The rows are placed by hand 28 pixels
  // apart: the first button stands at y 8, the second at 36.
  for (int i = 1; i <= BrowserFormatCount; ++i) {
    auto *label = new QLabel(GetFileFormatName(i), rows);
    label->move(8, 28 * (i - 1) + 12);
    auto *button = new QPushButton(rows);
    button->setObjectName(QStringLiteral("FileColor%1").arg(i));
    button->setGeometry(widest + 16, 28 * (i - 1) + 8, 40, 22);
    FileColors[std::size_t(i - 1)] = button;
    // A new colour goes into m_colors, the dialog's own copy, and reaches the settings through
    // StoreInto. A cancelled colour dialog returns an invalid colour, and the old one stays.
    connect(button, &QPushButton::clicked, this, [this, i, button] {
      const QColor chosen = QColorDialog::getColor(m_colors[std::size_t(i - 1)], this);
      if (chosen.isValid()) {
        m_colors[std::size_t(i - 1)] = chosen;
        paintButton(button, chosen);
      }
    });
  }
  // The rows have no layout to report a size, so the scroll area needs it stated. The width is the
  // button's right edge, widest + 56, and 16 pixels of margin.
  rows->setMinimumSize(widest + 72, 28 * BrowserFormatCount + 12);
  scroll->setWidget(rows);
  colorLayout->addWidget(scroll);
  viewLayout->addWidget(colorBox, 0, 2, 3, 1);

  auto *typeBox = new QGroupBox(QStringLiteral("View type:"));
  auto *typeLayout = new QVBoxLayout(typeBox);
  rgViewType = new QButtonGroup(this);
  for (const auto &[id, text] : {std::pair{0, "Pentara standard"}, std::pair{1, "Dutch standard"}}) {
    auto *radio = new QRadioButton(QString::fromLatin1(text));
    radio->setObjectName(QStringLiteral("rbViewType%1").arg(id));
    rgViewType->addButton(radio, id);
    typeLayout->addWidget(radio);
  }
  // The signal idClicked comes from the user's clicks and not from setChecked, which is why
  // FillFrom calls viewTypeChanged itself.
  connect(rgViewType, &QButtonGroup::idClicked, this, &TOpcjeF::viewTypeChanged);
  viewLayout->addWidget(typeBox, 1, 0);
  auto *titles = new QFormLayout;
  cbTitle1 = new QComboBox;
  cbTitle1->setObjectName(QStringLiteral("cbTitle1"));
  cbTitle2 = new QComboBox;
  cbTitle2->setObjectName(QStringLiteral("cbTitle2"));
  cbTitle1->addItems(titleKinds());
  cbTitle2->addItems(titleKinds());
  titles->addRow(QStringLiteral("First title line"), cbTitle1);
  titles->addRow(QStringLiteral("Second title line"), cbTitle2);
  cbAutoExpand = new QCheckBox(QStringLiteral("Auto expand header window"));
  cbAutoExpand->setObjectName(QStringLiteral("cbAutoExpand"));
  titles->addRow(cbAutoExpand);
  viewLayout->addLayout(titles, 2, 0);
  Pages->addTab(view, QStringLiteral("View options"));

  // Channel options
  auto *channels = new QWidget;
  auto *channelLayout = new QGridLayout(channels);
  channelLayout->addWidget(new QLabel(QStringLiteral("Number of graphs")), 0, 0);
  tbGraphs = new QSlider(Qt::Horizontal);
  tbGraphs->setObjectName(QStringLiteral("tbGraphs"));
  tbGraphs->setRange(1, 4);
  tbGraphs->setTickPosition(QSlider::TicksBelow);
  channelLayout->addWidget(tbGraphs, 0, 1);
  connect(tbGraphs, &QSlider::valueChanged, this, &TOpcjeF::graphsChanged);
  QStringList names;
  // Entry n - 1 must be channel n, so channels without settings or name still get an entry, such
  // as "[3] <No Name>". Without a global configuration this is how all of them appear.
  for (int n = 1; n <= MaxChannelNumber; ++n) {
    const TCPTChannelSettings *settings = GlobalCFG ? GlobalCFG->ChannelsSettings.GetByNumber(n) : nullptr;
    const QString name = settings ? settings->Name.trimmed() : QString();
    names << QStringLiteral("[%1] %2").arg(n).arg(name.isEmpty() ? QStringLiteral("<No Name>") : name);
  }
  for (int c = 0; c < 4; ++c) {
    lbParameter[std::size_t(c)] = new QLabel(QStringLiteral("Parameter:"));
    cbParameter[std::size_t(c)] = new QComboBox;
    cbParameter[std::size_t(c)]->setObjectName(QStringLiteral("cbParameter%1").arg(c + 1));
    cbParameter[std::size_t(c)]->addItems(names);
    channelLayout->addWidget(lbParameter[std::size_t(c)], c + 1, 0);
    channelLayout->addWidget(cbParameter[std::size_t(c)], c + 1, 1);
  }
  auto *rangeBox = new QGroupBox(QStringLiteral("Depth range [m]:"));
  auto *rangeLayout = new QFormLayout(rangeBox);
  edMin = new QLineEdit;
  edMin->setObjectName(QStringLiteral("edMin"));
  edMax = new QLineEdit;
  edMax->setObjectName(QStringLiteral("edMax"));
  for (QLineEdit *edit : {edMin, edMax}) {
    auto *validator = new QDoubleValidator(edit);
    // The C locale makes the point the decimal sign whatever the system uses, matching how accept
    // and StoreInto read the text.
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
  }
  rangeLayout->addRow(QStringLiteral("Min:"), edMin);
  rangeLayout->addRow(QStringLiteral("Max:"), edMax);
  channelLayout->addWidget(rangeBox, 5, 0, 1, 2);
  cbErrorMenu = new QCheckBox(QStringLiteral("Allow context menu to files with read error"));
  cbErrorMenu->setObjectName(QStringLiteral("cbErrorMenu"));
  cbAssociatedFiles = new QCheckBox(QStringLiteral("File operations with associated files"));
  cbAssociatedFiles->setObjectName(QStringLiteral("cbAssociatedFiles"));
  btnAssociations = new QPushButton(QStringLiteral("File associations"));
  btnAssociations->setObjectName(QStringLiteral("btnAssociations"));
  channelLayout->addWidget(cbErrorMenu, 6, 0, 1, 2);
  channelLayout->addWidget(cbAssociatedFiles, 7, 0, 1, 2);
  channelLayout->addWidget(btnAssociations, 8, 0);
  connect(btnAssociations, &QPushButton::clicked, this,
          [this] { ShowFileAssociations(BrowserAssociationsPath(BrowserDataFolder()), this); });
  Pages->addTab(channels, QStringLiteral("Channel options"));

  // File settings
  auto *files = new QWidget;
  auto *filesLayout = new QVBoxLayout(files);
  btnImportExport = new QPushButton(QStringLiteral("Configure files import/export options"));
  btnImportExport->setObjectName(QStringLiteral("btnImportExport"));
  filesLayout->addWidget(btnImportExport);
  filesLayout->addStretch();
  // The reload is asked for on the global state whatever happened in the settings dialog, since
  // its result is not looked at here.
  connect(btnImportExport, &QPushButton::clicked, this, [this] {
    ShowImportExportSettings(FDane.get(), true, this);
    BrowserState().ReloadNeeded = true;
  });
  Pages->addTab(files, QStringLiteral("File settings"));

  layout->addWidget(okCancel(this));
  // Created after the button above was connected, which works because the handler reads FDane when
  // it is clicked, not when it is connected.
  FDane = std::make_unique<TDaneSondowania>();
}

// Defined here, where TDaneSondowania is a complete type, because destroying FDane needs its
// definition.
TOpcjeF::~TOpcjeF() = default;

// Graphs beyond the count are greyed out but keep their channel, and StoreInto saves all four, so
// raising the count later brings the old choice back.
void TOpcjeF::graphsChanged(int count)
{
  for (int c = 0; c < 4; ++c) {
    lbParameter[std::size_t(c)]->setEnabled(c < count);
    cbParameter[std::size_t(c)]->setEnabled(c < count);
  }
}

void TOpcjeF::viewTypeChanged(int type)
{
  // The Dutch standard view always has three graphs.
  if (type == 1)
    tbGraphs->setValue(3);
  // Changing back to the other view type frees the slider but leaves it at three.
  tbGraphs->setEnabled(type != 1);
}

// Loads the widgets from the state and puts stored numbers that are out of range into range, so a
// damaged setting cannot select an entry that does not exist.
void TOpcjeF::FillFrom(const TBrowserState &state)
{
  const TViewSettings &v = state.ViewSettings;
  if (QAbstractButton *size = rgImageSize->button(std::clamp(v.ChSize, 0, ThumbnailSizeCount - 1)))
    size->setChecked(true);
  for (int c = 0; c < 4; ++c) {
    const int n = v.Sel[std::size_t(c)];
    // A channel outside the list leaves the box without a choice, index -1. StoreInto turns that
    // into channel 0, which MakeThumbnailSetup treats as an empty column.
    cbParameter[std::size_t(c)]->setCurrentIndex(n >= 1 && n <= MaxChannelNumber ? n - 1 : -1);
  }
  cbTitle1->setCurrentIndex(std::clamp(v.Title1, 0, 8));
  cbTitle2->setCurrentIndex(std::clamp(v.Title2, 0, 8));
  tbGraphs->setValue(std::clamp(v.Liczba, 1, 4));
  // The slider signals nothing when its value does not change. It starts at 1, so a stored count
  // of 1 would leave all four boxes enabled without this call.
  graphsChanged(tbGraphs->value());
  cbAssociatedFiles->setChecked(state.AssociatedFiles);
  m_colors = v.Colors;
  for (int i = 0; i < BrowserFormatCount; ++i)
    paintButton(FileColors[std::size_t(i)], m_colors[std::size_t(i)]);
  cbErrorMenu->setChecked(state.AllowErrorMenu);
  lbFileMask->clear();
  // Row i - 1 is format i; StoreInto reads the ticks back by the same rule.
  for (int i = 1; i <= BrowserFormatCount; ++i) {
    auto *item = new QListWidgetItem(GetFileFormatName(i), lbFileMask);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(state.Scans(i) ? Qt::Checked : Qt::Unchecked);
  }
  edMin->setText(floatText(v.MinDepth));
  edMax->setText(floatText(v.MaxDepth));
  if (QAbstractButton *type = rgViewType->button(v.Typ == 1 ? 1 : 0))
    type->setChecked(true);
  // Has to follow the slider's setting above, because type 1 replaces the stored number of graphs
  // with three.
  viewTypeChanged(v.Typ == 1 ? 1 : 0);
  cbAutoExpand->setChecked(state.AutoExpandHeaderWindow);
}

// Checks the depth range and closes the dialog only if it holds. StoreInto parses the same two
// fields again without looking for errors and relies on this.
void TOpcjeF::accept()
{
  // Shows the message, turns to the channel page, where the depth fields are, and leaves the
  // dialog open with the cursor in the field at fault.
  const auto refuse = [this](QLineEdit *edit, const QString &text) {
    ui::showError(text);
    Pages->setCurrentIndex(1);
    edit->setFocus();
  };
  if (edMin->text().trimmed().isEmpty())
    return refuse(edMin, QStringLiteral("Value can't be empty."));
  if (edMax->text().trimmed().isEmpty())
    return refuse(edMax, QStringLiteral("Value can't be empty."));
  // Parsed here in spite of the validator, which lets unfinished input such as a lone "-" stand in
  // the field.
  bool minOk = false, maxOk = false;
  const double min = QLocale::c().toDouble(edMin->text().trimmed(), &minOk);
  const double max = QLocale::c().toDouble(edMax->text().trimmed(), &maxOk);
  // Equal limits pass. With 5 and 3 both numbers are valid but reversed, and the cursor goes to
  // the maximum; it goes to the minimum when that one cannot be read.
  if (!minOk || !maxOk || min > max)
    return refuse(minOk ? edMax : edMin, QStringLiteral("Please check your ranges"));
  QDialog::accept();
}

// Writes the widgets into the state, to be called after accept has passed.
void TOpcjeF::StoreInto(TBrowserState &state) const
{
  TViewSettings &v = state.ViewSettings;
  v.Title1 = cbTitle1->currentIndex();
  v.Title2 = cbTitle2->currentIndex();
  // With no button checked, checkedId is -1, which becomes size 0.
  v.ChSize = std::max(0, rgImageSize->checkedId());
  for (int c = 0; c < 4; ++c)
    v.Sel[std::size_t(c)] = cbParameter[std::size_t(c)]->currentIndex() + 1;
  v.Liczba = tbGraphs->value();
  state.AssociatedFiles = cbAssociatedFiles->isChecked();
  v.Colors = m_colors;
  state.AllowErrorMenu = cbErrorMenu->isChecked();
  v.MinDepth = float(QLocale::c().toDouble(edMin->text().trimmed()));
  v.MaxDepth = float(QLocale::c().toDouble(edMax->text().trimmed()));
  v.Typ = std::max(0, rgViewType->checkedId());
  state.AutoExpandHeaderWindow = cbAutoExpand->isChecked();
  for (int i = 1; i <= BrowserFormatCount; ++i) {
    const bool ticked = lbFileMask->item(i - 1)->checkState() == Qt::Checked;
    // A reload is asked for when a tick differs from the state, since other files are then to be
    // listed. The flag is only raised here, so a request made earlier by the import/export button
    // survives.
    if (ticked != state.Scans(i)) {
      state.ScannedFormats.set(std::size_t(i), ticked);
      state.ReloadNeeded = true;
    }
  }
}

// True when OK was pressed and the state has been updated; on cancel StoreInto is not called.
bool ShowOptions(QWidget *parent)
{
  TOpcjeF dialog(parent);
  dialog.FillFrom(BrowserState());
  if (dialog.exec() != QDialog::Accepted)
    return false;
  dialog.StoreInto(BrowserState());
  return true;
}

// --- File associations -----------------------------------------------------------------------------

TAssForm::TAssForm(const std::array<TRozszerzenia, BrowserFormatCount + 1> &associations, QWidget *parent)
    : QDialog(parent), m_lists(associations)
{
  // The lists were copied from the caller, so edits stay in this dialog until Associations() is
  // read. They are indexed by format number, with slot 0 left for "no type chosen".
  setObjectName(QStringLiteral("TAssForm"));
  setWindowTitle(QStringLiteral("Files associations"));
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  cbFileType = new QComboBox;
  cbFileType->setObjectName(QStringLiteral("cbFileType"));
  // Each entry carries its format number as data, because its position in the box need not equal
  // that number.
  for (const TAssociationFileType &type : AssociationFileTypes())
    cbFileType->addItem(type.Text, type.Format);
  // Adding the first entry selects it by itself; this takes the choice back so that the user names
  // a type first. The signal is connected further down, so filling the box does not call listType.
  cbFileType->setCurrentIndex(-1);
  form->addRow(QStringLiteral("File type:"), cbFileType);
  layout->addLayout(form);
  FileAss = new QTreeWidget;
  FileAss->setObjectName(QStringLiteral("FileAss"));
  FileAss->setHeaderLabels({QStringLiteral("Extension"), QStringLiteral("Description")});
  FileAss->setRootIsDecorated(false);
  layout->addWidget(FileAss);
  auto *edits = new QFormLayout;
  auto *extension = new QHBoxLayout;
  extension->addWidget(new QLabel(QStringLiteral("*.")));
  ExtE = new QLineEdit;
  ExtE->setObjectName(QStringLiteral("ExtE"));
  ExtE->setMaxLength(3);
  extension->addWidget(ExtE);
  edits->addRow(QStringLiteral("Extension:"), extension);
  DescE = new QLineEdit;
  DescE->setObjectName(QStringLiteral("DescE"));
  DescE->setMaxLength(AssociationDescriptionLength);
  edits->addRow(QStringLiteral("Description:"), DescE);
  layout->addLayout(edits);
  auto *buttons = new QHBoxLayout;
  btnAdd = new QPushButton(QStringLiteral("Add new"));
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  btnRemove = new QPushButton(QStringLiteral("Remove"));
  btnRemove->setObjectName(QStringLiteral("btnRemove"));
  btnReplace = new QPushButton(QStringLiteral("Replace"));
  btnReplace->setObjectName(QStringLiteral("btnReplace"));
  for (QPushButton *b : {btnAdd, btnRemove, btnReplace})
    buttons->addWidget(b);
  layout->addLayout(buttons);
  layout->addWidget(okCancel(this));
  connect(cbFileType, &QComboBox::currentIndexChanged, this, [this] { listType(); });
  connect(FileAss, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
  connect(btnAdd, &QPushButton::clicked, this, &TAssForm::AddNew);
  connect(btnRemove, &QPushButton::clicked, this, &TAssForm::RemoveChosen);
  connect(btnReplace, &QPushButton::clicked, this, &TAssForm::ReplaceChosen);
  updateButtons();
}

// The format number of the chosen type, or 0 for none. Callers test for 0 before they touch a
// list.
int TAssForm::chosenFormat() const
{
  return cbFileType->currentIndex() < 0 ? 0 : cbFileType->currentData().toInt();
}

// Shows the associations of the chosen type in list order and empties the edit fields. Without a
// type the tree stays empty.
void TAssForm::listType()
{
  FileAss->clear();
  ExtE->clear();
  DescE->clear();
  if (const int format = chosenFormat())
    for (const TRozszerzenie &association : m_lists[std::size_t(format)])
      new QTreeWidgetItem(FileAss, {association.Extension, association.Description});
  updateButtons();
}

void TAssForm::updateButtons()
{
  // Both are asked because a tree can have a current item while nothing is selected.
  const bool chosen = FileAss->currentItem() && !FileAss->selectedItems().isEmpty();
  btnRemove->setEnabled(chosen);
  btnReplace->setEnabled(chosen);
}

// Appends to the tree and to the list alike, which keeps row and list index equal. Does nothing
// until a type is chosen.
void TAssForm::AddNew()
{
  const int format = chosenFormat();
  if (!format)
    return;
  if (ExtE->text().isEmpty()) {
    ui::showError(QStringLiteral("Please fill a extension"));
    ExtE->setFocus();
    return;
  }
  // The user types the bare extension, and "gef" is kept as "*.gef". Both texts are cut to the
  // same limits used elsewhere in the dialog.
  TRozszerzenie association{(QStringLiteral("*.") + ExtE->text()).left(AssociationExtensionLength),
                            DescE->text().left(AssociationDescriptionLength)};
  new QTreeWidgetItem(FileAss, {association.Extension, association.Description});
  m_lists[std::size_t(format)].push_back(association);
}

// Makes the chosen type's list anew from the rows in the tree. A type must be chosen, or slot 0
// would be filled; RemoveChosen checks that first.
void TAssForm::rebuildFromItems()
{
  TRozszerzenia &list = m_lists[std::size_t(chosenFormat())];
  list.clear();
  for (int i = 0; i < FileAss->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = FileAss->topLevelItem(i);
    list.push_back({item->text(0).left(AssociationExtensionLength), item->text(1)});
  }
}

void TAssForm::RemoveChosen()
{
  QTreeWidgetItem *item = FileAss->currentItem();
  if (!item || !chosenFormat())
    return;
  if (ui::ask(QStringLiteral("Are you sure ?"), ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  // Deleting a tree item also takes it out of the tree, so the rebuild below sees just the
  // remaining rows.
  delete item;
  rebuildFromItems();
  updateButtons();
}

void TAssForm::ReplaceChosen()
{
  QTreeWidgetItem *item = FileAss->currentItem();
  const int format = chosenFormat();
  if (!item || !format)
    return;
  if (ui::ask(QStringLiteral("Are you sure ?"), ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  const QString typed = ExtE->text();
  if (typed.isEmpty() || !typed.contains(u'.')) {
    ui::showError(typed.isEmpty() ? QStringLiteral("Please fill a extension")
                                  : QStringLiteral("Not correct extension"));
    ExtE->setFocus();
    return;
  }
  item->setText(0, typed);
  item->setText(1, DescE->text());
  // The row serves as index into the list, as both are filled and extended in the same order.
  const int row = FileAss->indexOfTopLevelItem(item);
  TRozszerzenia &list = m_lists[std::size_t(format)];
  if (row >= 0 && row < int(list.size()))
    list[std::size_t(row)] = {typed.left(AssociationExtensionLength),
                              DescE->text().left(AssociationDescriptionLength)};
}

// Reads the file, lets the user edit a copy and writes it back after OK. True means OK was
// pressed, even if writing failed; the new lists are then in use in memory and the user has seen
// the message.
bool ShowFileAssociations(const QString &fileName, QWidget *parent)
{
  TBrowserState &state = BrowserState();
  // Read before the dialog opens and straight into the browser state, so cancelling drops the
  // edits but keeps what was read.
  ReadAssociations(fileName, state.Associations);
  TAssForm dialog(state.Associations, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  state.Associations = dialog.Associations();
  if (!WriteAssociations(fileName, state.Associations))
    ui::showError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(fileName)));
  return true;
}

// --- Folder ---------------------------------------------------------------------------------------

TDirSelF::TDirSelF(QWidget *parent) : QDialog(parent)
{
  // A line for the folder, which may be typed or picked with the button beside it.
  setObjectName(QStringLiteral("TDirSelF"));
  setWindowTitle(QStringLiteral("Select directory"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Select destination directory")));
  auto *row = new QHBoxLayout;
  edFolder = new QLineEdit;
  edFolder->setObjectName(QStringLiteral("edFolder"));
  edFolder->setMinimumWidth(360);
  auto *browse = new QToolButton;
  browse->setObjectName(QStringLiteral("btnBrowse"));
  browse->setText(QStringLiteral("..."));
  connect(browse, &QToolButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(this, windowTitle(), edFolder->text());
    // A cancelled folder dialog returns an empty string, and the text already entered stays.
    if (!chosen.isEmpty())
      edFolder->setText(QDir::toNativeSeparators(chosen));
  });
  row->addWidget(edFolder);
  row->addWidget(browse);
  layout->addLayout(row);
  layout->addWidget(okCancel(this));
}

// Takes folder as the proposal and changes it on OK alone. The text is not checked against the
// disk, so the result may be empty or name a folder that does not exist.
bool SelectDirectory(QString &folder, QWidget *parent)
{
  TDirSelF dialog(parent);
  if (!folder.isEmpty())
    dialog.edFolder->setText(QDir::toNativeSeparators(folder));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The field shows the platform's separators, while the caller gets forward slashes: on Windows
  // "C:\Data" comes back as "C:/Data".
  folder = QDir::fromNativeSeparators(dialog.edFolder->text().trimmed());
  return true;
}
