/*
 * Builds the settings window for the plan's cross-line and the cross-section, and moves values
 * between its fields and either the drawn objects or settings kept for a file. Two frames show and
 * read back a set of values, while the window decides where an Apply goes: SetCross and
 * SetCrossLine bind it to drawn objects held by raw pointer, SetSettings and SetSettingsCL show
 * what OpenFile has read. Choosing a hole or marker goes through one selection method per tab,
 * which settles unsaved edits before list, menu and frame follow. Filling lists and trees from
 * code emits the same signals as the user's actions, so Locked, m_loading and m_treesUpdating must
 * be held around such fills.
 */
#include "CrossSettingsDialog.h"

#include "CadApi.h"
#include "CrossForm.h"
#include "CrossDatabase.h"
#include "CrossHole.h"
#include "CrossSettingsFile.h"
#include "EntitiesCross.h"
#include "EntitiesHole.h"
#include "LayerPropertiesList.h"
#include "MapGlobals.h"
#include "PlanHoleMarker.h"
#include "PlanSettings.h"
#include "PlanView.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

// The window that the show functions reuse, or null when a new one is needed. The constructor sets
// it, and closeEvent and the destructor clear it, so no caller has to keep or delete the window.
TfrmCrossSettings *CrossSettingsWindow = nullptr;

namespace
{

// Used for the file dialogs' filter and appended by SaveFile, whatever extension the user typed.
constexpr const char *kExtension = ".kartolosettings";

// A number typed with "." as the decimal point; NaN for anything else.
double valueOf(const QLineEdit *edit)
{
  bool ok = false;
  const double v = edit->text().trimmed().toDouble(&ok);
  return ok ? v : std::nan("");
}

void showNumber(QLineEdit *edit, double value)
{
  // NaN becomes an empty field, which valueOf reads back as NaN, so an unknown value survives
  // being shown. Fifteen significant digits keep 0.1 readable as "0.1" without binary rounding
  // noise.
  edit->setText(std::isnan(value) ? QString() : QString::number(value, 'g', 15));
}

QLineEdit *numberEdit(QFormLayout *form, const QString &label)
{
  auto *edit = new QLineEdit;
  form->addRow(label, edit);
  return edit;
}

// The enum value travels as item data, so showHook and hookOf work by value and the order of the
// items can change freely.
QComboBox *hookList(QFormLayout *form, std::initializer_list<THookPoint> hooks)
{
  auto *list = new QComboBox;
  for (THookPoint hook : hooks)
    list->addItem(HookPointToStr(hook), int(hook));
  form->addRow("Hook Point:", list);
  return list;
}

void showHook(QComboBox *list, THookPoint hook)
{
  // A hook that the list does not offer falls back to the first item. The data list, for example,
  // has only left and right, so hpCenter would show as left and be read back as left.
  const int index = list->findData(int(hook));
  list->setCurrentIndex(index >= 0 ? index : 0);
}

THookPoint hookOf(const QComboBox *list)
{
  return THookPoint(list->currentData().toInt());
}

// A depth or thickness in the section's vertical unit; "?" when it is not known.
QString levelText(double value, double coefficient)
{
  // Multiplies before rounding to two decimals: 2.5 with a coefficient of 100 gives "250.00".
  return std::isnan(value) ? QStringLiteral("?") : QString::number(value * coefficient, 'f', 2);
}

// What a row of the layer and sample trees stands for: the drawn element and the text it switches.
constexpr int kElementRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;

TEntities_TopBottomObject *elementOf(const QTreeWidgetItem *row)
{
  // The row holds the element's address as a plain integer, not a share in its ownership, so the
  // trees have to be refilled when elements are replaced. A row without this data gives a null
  // pointer.
  return reinterpret_cast<TEntities_TopBottomObject *>(row->data(0, kElementRole).value<quintptr>());
}

// The hole whose layer descriptions come from the database, or none.
TCPTCross_HoleTBN *databaseHole(const TEntities_Hole *column)
{
  // dynamic_cast turns a null hole into null, so a missing column, a column without a hole and a
  // hole of another class all end in the same null result.
  auto *hole = column ? dynamic_cast<TCPTCross_HoleTBN *>(column->Hole()) : nullptr;
  return hole && hole->HoleType() == htDB ? hole : nullptr;
}

const TPropertyDefinitions *layerDefinitions()
{
  // The pointer is borrowed from the globals and is null while the data module or its globals do
  // not exist.
  return dmDataModule && dmDataModule->Globals() ? dmDataModule->Globals()->LayerProperties.get() : nullptr;
}

} // namespace

// The number beside each name is the stored style and is kept as item data. It differs from the
// list position: the first item has index 0 but style 3. showSettings looks styles up by this data
// and ApplyGeneral reads it back.
void AddCrossStyles(QComboBox *list)
{
  for (auto [name, style] : {std::pair{"Projection to Polyline", 3}, std::pair{"Hole by Hole", 1},
                             std::pair{"By road coordinates", 4}})
    list->addItem(QString::fromLatin1(name), style);
}

// Value checks ---------------------------------------------------------------------------------------------

bool CheckValue(QLineEdit *edit, const QString &name, bool ask)
{
  const double value = valueOf(edit);
  // A field that does not hold a number is refused outright, with the focus put on it so that the
  // user lands where the entry is missing.
  if (std::isnan(value)) {
    ui::showError("No Value for " + name);
    edit->setFocus();
    return false;
  }
  // Negative values are allowed but questioned when ask is set. Only Yes lets them through; No and
  // Cancel both count as a refusal. Zero passes without a question.
  if (ask && value < 0 &&
      ui::ask("Value of " + name + " is below zero\r\nDo You want to continue?",
              ui::Yes | ui::No | ui::Cancel, ui::MessageKind::Warning) != ui::Yes) {
    edit->setFocus();
    return false;
  }
  return true;
}

// Stricter than CheckValue: zero and negative values are both refused, and the button pressed in
// the message makes no difference. valueKind changes only the wording of that message, not the
// test.
bool CheckPositiveValue(QLineEdit *edit, const QString &name, bool valueKind)
{
  const double value = valueOf(edit);
  if (std::isnan(value)) {
    ui::showError("No Value for " + name);
    edit->setFocus();
    return false;
  }
  if (value <= 0) {
    ui::ask((valueKind ? "Value of " : "Size of ") + name + " cannot be less then zero",
            ui::Yes | ui::No | ui::Cancel, ui::MessageKind::Error);
    edit->setFocus();
    return false;
  }
  return true;
}

// The column settings frame
// -----------------------------------------------------------------------------------

TframeCrossHoleSettings::TframeCrossHoleSettings(QWidget *parent) : QWidget(parent)
{
  auto *layout = new QHBoxLayout(this);
  // Creates one titled box per group, side by side in the row, and hands back its form so that the
  // fields below can be added to it.
  auto group = [&](const char *title) {
    auto *box = new QGroupBox(title, this);
    auto *form = new QFormLayout(box);
    layout->addWidget(box);
    return form;
  };
  QFormLayout *hole = group("Hole");
  edHoleNameOffset = numberEdit(hole, "Name Offset:");
  edHoleNameHeight = numberEdit(hole, "Name Height:");
  QFormLayout *data = group("Hole Data");
  edDataSize = numberEdit(data, "Size:");
  cmbDataHook = hookList(data, {hpLeft, hpRight});
  QFormLayout *layers = group("Hole Layers");
  edLayersSize = numberEdit(layers, "Size:");
  cmbLayersHook = hookList(layers, {hpLeft, hpCenter, hpRight});
  edLayersNameSize = numberEdit(layers, "Layer Name Width:");
  edLayersNameOffset = numberEdit(layers, "Layer Name Offset:");
  edLayersDimOffset = numberEdit(layers, "Layer Dimensions Offset:");
  edMinimumLayerThickness = numberEdit(layers, "Min layer thickness:");
  edLayerNameTextHeight = numberEdit(layers, "Layer Name Text Height:");
  QFormLayout *samples = group("Hole Samples");
  edSamplesSize = numberEdit(samples, "Size:");
  cmbSamplesHook = hookList(samples, {hpLeft, hpCenter, hpRight});
  edSamplesNameSize = numberEdit(samples, "Layer Name Width:");
  edSamplesNameOffset = numberEdit(samples, "Layer Name Offset:");
  edSamplesDimOffset = numberEdit(samples, "Layer Dimensions Offset:");
  // textEdited comes only from the user's typing, not from setText, so Load can fill these fields
  // without marking the frame as changed.
  for (QLineEdit *e : {edHoleNameOffset, edHoleNameHeight, edDataSize, edLayersSize, edLayersNameSize,
                       edLayersNameOffset, edLayersDimOffset, edMinimumLayerThickness, edLayerNameTextHeight,
                       edSamplesSize, edSamplesNameSize, edSamplesNameOffset, edSamplesDimOffset})
    connect(e, &QLineEdit::textEdited, this, [this] { Changed = true; });
  // currentIndexChanged also fires when code moves the selection, unlike textEdited, so the lists
  // need the m_loading guard that the edits do without.
  for (QComboBox *c : {cmbDataHook, cmbLayersHook, cmbSamplesHook})
    connect(c, &QComboBox::currentIndexChanged, this, [this] {
      if (!m_loading)
        Changed = true;
    });
}

// Keeps a copy of the whole structure before filling the fields, so whatever Check does not
// overwrite comes back from the frame unchanged. Changed is cleared last, which makes the loaded
// values the new baseline for unsaved edits.
void TframeCrossHoleSettings::Load(const TEntities_HoleSettings &settings)
{
  m_loading = true;
  FSettings = settings;
  showNumber(edHoleNameOffset, settings.Hole.NameOffset);
  showNumber(edHoleNameHeight, settings.Hole.NameHeight);
  showNumber(edDataSize, settings.Data.Width);
  showHook(cmbDataHook, settings.Data.HookPoint);
  showNumber(edLayersSize, settings.Layers.Width);
  showHook(cmbLayersHook, settings.Layers.HookPoint);
  showNumber(edLayersNameSize, settings.Layers.NameWidth);
  showNumber(edLayersNameOffset, settings.Layers.NameOffset);
  showNumber(edLayersDimOffset, settings.Layers.DimOffset);
  showNumber(edMinimumLayerThickness, settings.Layers.MinimumThickness);
  showNumber(edLayerNameTextHeight, settings.Layers.TextHeight);
  showNumber(edSamplesSize, settings.Samples.Width);
  showHook(cmbSamplesHook, settings.Samples.HookPoint);
  showNumber(edSamplesNameSize, settings.Samples.NameWidth);
  showNumber(edSamplesNameOffset, settings.Samples.NameOffset);
  showNumber(edSamplesDimOffset, settings.Samples.DimOffset);
  Changed = false;
  m_loading = false;
}

// Validates first and stores afterwards: the && chain stops at the first refused field, so the
// user sees one message at a time and FSettings stays untouched until everything has passed.
// Callers must read Settings() only after this returns true. It can open message boxes, so it is
// not a silent test.
bool TframeCrossHoleSettings::Check()
{
  const bool passed = CheckValue(edHoleNameOffset, "Hole Name Offset", true) &&
                      CheckValue(edHoleNameHeight, "Hole Name Height", true) &&
                      CheckPositiveValue(edDataSize, "Data Size", false) &&
                      CheckPositiveValue(edLayersSize, "Stick Size", false) &&
                      CheckPositiveValue(edLayersNameSize, "Layers Name", false) &&
                      CheckValue(edLayersNameOffset, "Layers Name Offset", true) &&
                      CheckValue(edLayersDimOffset, "Layers Dimensions Offset", true) &&
                      CheckPositiveValue(edSamplesSize, "Samples Size", false) &&
                      CheckPositiveValue(edSamplesNameSize, "Samples Name", false) &&
                      CheckValue(edSamplesNameOffset, "Samples Name Offset", true) &&
                      CheckValue(edSamplesDimOffset, "Samples Dimensions Offset", true);
  if (!passed)
    return false;
  FSettings.Hole.NameOffset = valueOf(edHoleNameOffset);
  FSettings.Hole.NameHeight = valueOf(edHoleNameHeight);
  FSettings.Data.Width = valueOf(edDataSize);
  FSettings.Data.HookPoint = hookOf(cmbDataHook);
  FSettings.Layers.Width = valueOf(edLayersSize);
  FSettings.Layers.HookPoint = hookOf(cmbLayersHook);
  FSettings.Layers.NameWidth = valueOf(edLayersNameSize);
  FSettings.Layers.NameOffset = valueOf(edLayersNameOffset);
  FSettings.Layers.DimOffset = valueOf(edLayersDimOffset);
  // The two fields without a check keep what they held when left empty.
  if (const double v = valueOf(edMinimumLayerThickness); !std::isnan(v))
    FSettings.Layers.MinimumThickness = v;
  if (const double v = valueOf(edLayerNameTextHeight); !std::isnan(v))
    FSettings.Layers.TextHeight = v;
  FSettings.Samples.Width = valueOf(edSamplesSize);
  FSettings.Samples.HookPoint = hookOf(cmbSamplesHook);
  FSettings.Samples.NameWidth = valueOf(edSamplesNameSize);
  FSettings.Samples.NameOffset = valueOf(edSamplesNameOffset);
  FSettings.Samples.DimOffset = valueOf(edSamplesDimOffset);
  return true;
}

// The marker frame ------------------------------------------------------------------------------------------

TframeCrossLineSettings::TframeCrossLineSettings(QWidget *parent) : QWidget(parent)
{
  auto *layout = new QVBoxLayout(this);
  auto *panels = new QHBoxLayout;
  layout->addLayout(panels);
  // The index of a panel is also the index into a marker's Entities and into HoleEntities, and it
  // gives the bit that Changes sets. The order left, top, right, bottom must therefore stay the
  // same in all of them.
  const char *titles[4] = {"Left", "Top", "Right", "Bottom"};
  for (int p = 0; p < 4; ++p) {
    auto *box = new QGroupBox(titles[p], this);
    auto *column = new QVBoxLayout(box);
    cmb[p] = new QComboBox(box);
    for (const auto &[name, id] : HoleInfoItems())
      cmb[p]->addItem(name, id);
    // Filling a combo box selects its first item, so the selection is taken back here. Index -1
    // means that nothing has been chosen, which itemOf reports as -1. The handler is connected
    // further down and does not see these steps.
    cmb[p]->setCurrentIndex(-1);
    ed[p] = new QLineEdit(box);
    btnRefresh[p] = new QPushButton("Refresh", box);
    column->addWidget(cmb[p]);
    column->addWidget(ed[p]);
    column->addWidget(btnRefresh[p]);
    panels->addWidget(box);
    connect(cmb[p], &QComboBox::currentIndexChanged, this, [this, p] {
      if (Locked)
        return;
      FChanged = true;
      showItem(p);
    });
    connect(ed[p], &QLineEdit::textEdited, this, [this, p] {
      FChanged = true;
      // What the user types is the marker's own text from now on.
      Locked = true;
      // Locked keeps the list's own handler out of this switch, which follows from the typing and
      // is not a choice made in the list.
      cmb[p]->setCurrentIndex(cmb[p]->findData(InfoUserText));
      Locked = false;
    });
    connect(btnRefresh[p], &QPushButton::clicked, this, [this, p] { Refresh(p); });
  }
  auto *sizes = new QFormLayout;
  layout->addLayout(sizes);
  edSize = numberEdit(sizes, "&Symbol Size:");
  edOffset = numberEdit(sizes, "&Offset:");
  edTextSize = numberEdit(sizes, "&Text Size:");
  for (QLineEdit *e : {edSize, edOffset, edTextSize})
    connect(e, &QLineEdit::textEdited, this, [this] { FChanged = true; });
}

// Returns the id stored with the chosen item, or -1 without a selection. Changes skips a position
// with -1, and Entry turns it into InfoNone.
int TframeCrossLineSettings::itemOf(int position) const
{
  return cmb[position]->currentIndex() < 0 ? -1 : cmb[position]->currentData().toInt();
}

// Works in two modes. With a marker, the box previews the text that the chosen item gives for that
// hole, and choosing user text leaves the present text as a starting point. Without a marker there
// is no hole to take text from, so the box is merely enabled for user text and disabled otherwise.
void TframeCrossLineSettings::showItem(int position)
{
  const int item = itemOf(position);
  if (FHole) {
    if (item != InfoUserText)
      ed[position]->setText(item > InfoNone ? FHole->GetInfoText(item) : QString());
    return;
  }
  ed[position]->setEnabled(item == InfoUserText);
}

// Binds the frame to one marker and makes the marker's present values the baseline that Changes
// compares with. Every text box is enabled, because typing over a preview turns it into user text.
// With null the lists and texts are emptied, while the three size fields keep what they showed.
void TframeCrossLineSettings::ShowHole(TEntities_CrossLineHole *marker)
{
  Locked = true;
  FHole = marker;
  for (int p = 0; p < 4; ++p) {
    ed[p]->setEnabled(true);
    if (!marker) {
      cmb[p]->setCurrentIndex(-1);
      ed[p]->clear();
      continue;
    }
    const TEntities_CrossLineHoleEntity &entity = marker->Entities[p];
    // An id that the list does not contain gives index -1, which Changes later treats as no
    // change, so the marker's entry is not overwritten by accident.
    cmb[p]->setCurrentIndex(cmb[p]->findData(entity.Info));
    if (entity.Info == InfoUserText)
      ed[p]->setText(entity.Text);
    else
      ed[p]->setText(entity.Info > InfoNone ? marker->GetInfoText(entity.Info) : QString());
  }
  if (marker) {
    showNumber(edSize, marker->HoleSize());
    showNumber(edOffset, marker->HoleEntitiesOffset());
    showNumber(edTextSize, marker->TextSize());
  }
  FChanged = false;
  Locked = false;
}

// Shows general settings that belong to no single hole. Dropping FHole makes Changes return 0 and
// Refresh do nothing, so in this mode edits are known only through FChanged. Passing true for
// changed marks the values as still to be applied, as is done for settings read from a file.
void TframeCrossLineSettings::ShowSettings(const TEntities_CrossLineSettings &settings, bool changed)
{
  Locked = true;
  FHole = nullptr;
  for (int p = 0; p < 4; ++p) {
    const TEntities_CrossLineHoleEntityInfo &entry = settings.HoleEntities[p];
    cmb[p]->setCurrentIndex(cmb[p]->findData(entry.Info));
    ed[p]->setText(entry.Info == InfoUserText ? entry.Text : QString());
    ed[p]->setEnabled(entry.Info == InfoUserText);
  }
  showNumber(edSize, settings.Holes.HoleSize);
  showNumber(edOffset, settings.Holes.HoleEntitiesOffset);
  showNumber(edTextSize, settings.Holes.TextSize);
  FChanged = changed;
  Locked = false;
}

TEntities_CrossLineHoleEntityInfo TframeCrossLineSettings::Entry(int position) const
{
  TEntities_CrossLineHoleEntityInfo entry;
  // std::max keeps a list without a selection from giving an id below InfoNone. Text is filled in
  // only for user text, as other items derive theirs from the hole.
  entry.Info = std::max(InfoNone, itemOf(position));
  if (entry.Info == InfoUserText)
    entry.Text = ed[position]->text();
  return entry;
}

// Compares the fields with the bound marker and returns a bit mask: 1, 2, 4 and 8 for the
// positions, 16 for symbol size, 32 for offset and 64 for text size. A new left item together with
// a new text size gives 1 + 64 = 65. User texts that differ only in letter case count as equal.
// ApplyHoleCL decodes the same bits.
int TframeCrossLineSettings::Changes() const
{
  if (!FHole)
    return 0;
  // Bit of each position, in position order (left, top, right, bottom).
  constexpr int positionBits[4] = {1, 2, 4, 8};
  int changes = 0;
  for (int p = 0; p < 4; ++p) {
    const int item = itemOf(p);
    if (item < 0)
      continue;
    const TEntities_CrossLineHoleEntity &current = FHole->Entities[p];
    if (item != current.Info ||
        (item == InfoUserText && ed[p]->text().compare(current.Text, Qt::CaseInsensitive) != 0))
      changes |= positionBits[p];
  }
  // An empty, unreadable, zero or negative size counts as unchanged, so ApplyHoleCL does not pass
  // one on to the marker. The offset below is compared without this helper because zero and
  // negative offsets are valid.
  const auto sizeChanged = [](const QLineEdit *edit, double current) {
    const double v = valueOf(edit);
    return !std::isnan(v) && v > 0 && v != current;
  };
  if (sizeChanged(edSize, FHole->HoleSize()))
    changes |= 16;
  if (const double v = valueOf(edOffset); !std::isnan(v) && v != FHole->HoleEntitiesOffset())
    changes |= 32;
  if (sizeChanged(edTextSize, FHole->TextSize()))
    changes |= 64;
  return changes;
}

// Puts back the text that belongs to the item now chosen in the list. For user text that is the
// marker's stored text, or nothing if the marker does not hold user text at this position. setText
// does not emit textEdited, so the choice in the list stays as it is.
void TframeCrossLineSettings::Refresh(int position)
{
  if (!FHole)
    return;
  const int item = itemOf(position);
  QString text;
  if (FHole && item == InfoUserText)
    text = FHole->Entities[position].Info == InfoUserText ? FHole->Entities[position].Text : QString();
  else if (FHole && item > InfoNone)
    text = FHole->GetInfoText(item);
  ed[position]->setText(text);
}

// The window ---------------------------------------------------------------------------------------------

TfrmCrossSettings::TfrmCrossSettings(QWidget *parent)
    : QWidget(parent, Qt::Window), FSettings(std::make_unique<TEntities_Settings>())
{
  setWindowTitle("Cross-Section Settings");
  // Qt deletes the window after it has closed, which is why the show functions can create it with
  // new and leave it at that.
  setAttribute(Qt::WA_DeleteOnClose);
  auto *layout = new QVBoxLayout(this);
  auto *menus = new QMenuBar(this);
  QMenu *file = menus->addMenu("&File");
  const QString dialogFilter = QString("Kestrand Kartolo Files (*%1);;All Files (*.*)").arg(kExtension);
  connect(file->addAction("&Open"), &QAction::triggered, this, [this, dialogFilter] {
    const QString name = QFileDialog::getOpenFileName(this, "Open", FFileName, dialogFilter);
    if (!name.isEmpty())
      OpenFile(name);
  });
  connect(file->addAction("&Save"), &QAction::triggered, this, [this, dialogFilter] {
    const QString name = QFileDialog::getSaveFileName(this, "Save", FFileName, dialogFilter);
    // SaveFile has already replaced FFileName with the final path, extension included, so the
    // message names the file that was really tried.
    if (!name.isEmpty() && !SaveFile(name))
      ui::showError("The settings file " + FFileName + " could not be written.");
  });
  // Both menus carry the same title because updateHolesMenus shows at most one of them, the one
  // for the tab in front.
  mnuHoles = menus->addMenu("&Holes");
  mnuHolesCL = menus->addMenu("&Holes");
  layout->setMenuBar(menus);

  pgMain = new QTabWidget(this);
  layout->addWidget(pgMain);
  tabCrossLine = new QWidget;
  auto *crossLineLayout = new QVBoxLayout(tabCrossLine);
  pgCrossLine = new QTabWidget(tabCrossLine);
  crossLineLayout->addWidget(pgCrossLine);
  auto *generalCL = new QWidget;
  auto *generalCLLayout = new QVBoxLayout(generalCL);
  frmGeneralCL = new TframeCrossLineSettings(generalCL);
  generalCLLayout->addWidget(frmGeneralCL);
  pgCrossLine->addTab(generalCL, "General");
  tabHolesCL = new QWidget;
  auto *holesCLLayout = new QVBoxLayout(tabHolesCL);
  cmbSelectedHoleCL = new QComboBox(tabHolesCL);
  holesCLLayout->addWidget(cmbSelectedHoleCL);
  frmHoleCL = new TframeCrossLineSettings(tabHolesCL);
  holesCLLayout->addWidget(frmHoleCL);
  pgCrossLine->addTab(tabHolesCL, "Holes");
  // Page 1 holds the single markers and stays hidden until fillMarkers finds at least one.
  pgCrossLine->setTabVisible(1, false);
  auto *buttonsCL = new QHBoxLayout;
  btnApplyCL = new QPushButton("Apply", tabCrossLine);
  btnOKCL = new QPushButton("&OK", tabCrossLine);
  auto *btnCancelCL = new QPushButton("Cancel", tabCrossLine);
  buttonsCL->addStretch();
  for (QPushButton *b : {btnApplyCL, btnOKCL, btnCancelCL})
    buttonsCL->addWidget(b);
  crossLineLayout->addLayout(buttonsCL);
  btnHoleApplyCL = btnApplyCL;
  pgMain->addTab(tabCrossLine, "Cross-Line");
  // Apply and OK are shared by the General and Holes pages, so the page in front decides whether
  // the whole plan or only the selected marker is written.
  const auto applyCL = [this] {
    if (pgCrossLine->currentWidget() == tabHolesCL)
      ApplyHoleCL();
    else
      ApplyGeneralCL();
  };
  connect(btnApplyCL, &QPushButton::clicked, this, applyCL);
  connect(btnOKCL, &QPushButton::clicked, this, [this, applyCL] {
    applyCL();
    close();
  });
  connect(btnCancelCL, &QPushButton::clicked, this, &QWidget::close);
  // fillMarkers adds one entry per marker in the order of Holes, so the list index can be used
  // directly as an index into Holes. Locked filters out changes made while the list is being
  // filled or brought into line.
  connect(cmbSelectedHoleCL, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (Locked || !FCrossLine || index < 0 || index >= int(FCrossLine->Holes.size()))
      return;
    SetSelectedHoleCL(FCrossLine->Holes[std::size_t(index)].get());
  });
  connect(pgMain, &QTabWidget::currentChanged, this, [this] { updateHolesMenus(); });

  tabCross = new QWidget;
  auto *crossLayout = new QVBoxLayout(tabCross);
  pgCross = new QTabWidget(tabCross);
  crossLayout->addWidget(pgCross);
  pgMain->addTab(tabCross, "Cross-section");

  auto *general = new QWidget;
  auto *generalLayout = new QVBoxLayout(general);
  cmbCrossStyle = new QComboBox(general);
  AddCrossStyles(cmbCrossStyle);
  generalLayout->addWidget(cmbCrossStyle);
  auto *scales = new QGroupBox("Cross-Section Scales", general);
  grpScales = scales;
  auto *scalesForm = new QFormLayout(scales);
  cmbVUnit = new QComboBox(scales);
  if (dmGlobals)
    for (const TUnitInfo &unit : dmGlobals->unitsDistance.Units())
      cmbVUnit->addItem(unit.UnitName, unit.ID);
  cmbVUnit->setCurrentIndex(cmbVUnit->findData(1));
  scalesForm->addRow("Vertical unit:", cmbVUnit);
  edHVRatio = numberEdit(scalesForm, "Horizontal to Vertical &Ratio:");
  edHVRatio->setText("1");
  generalLayout->addWidget(scales);
  auto *offsets = new QGroupBox("Cross-Section", general);
  auto *offsetsForm = new QFormLayout(offsets);
  edHolesDimensionsOffset = numberEdit(offsetsForm, "Holes Dimensions Offset:");
  edCrossDimensionsOffset = numberEdit(offsetsForm, "Section Dimensions Offset:");
  edAllHolesDimensionsOffset = numberEdit(offsetsForm, "All Holes Dimensions Offset:");
  edGridFontHeight = numberEdit(offsetsForm, "Section Grid Font Height:");
  generalLayout->addWidget(offsets);
  frmGeneralHoleSettings = new TframeCrossHoleSettings(general);
  generalLayout->addWidget(frmGeneralHoleSettings);
  auto *descriptions = new QHBoxLayout;
  btnGenerateLayerDescriptions = new QPushButton("Generate Layer descriptions", general);
  btnClearLayerDescriptions = new QPushButton("Clear Layer descriptions", general);
  btnEditLayerDescriptions = new QPushButton("Edit Layer descriptions", general);
  for (QPushButton *b : {btnGenerateLayerDescriptions, btnClearLayerDescriptions, btnEditLayerDescriptions})
    descriptions->addWidget(b);
  descriptions->addStretch();
  generalLayout->addLayout(descriptions);
  auto *buttons = new QHBoxLayout;
  btnApply = new QPushButton("Apply", general);
  btnOK = new QPushButton("&OK", general);
  btnCancel = new QPushButton("Cancel", general);
  buttons->addStretch();
  for (QPushButton *b : {btnApply, btnOK, btnCancel})
    buttons->addWidget(b);
  generalLayout->addLayout(buttons);
  pgCross->addTab(general, "General");

  tabHoles = new QWidget;
  auto *holesLayout = new QVBoxLayout(tabHoles);
  cmbSelectedHole = new QComboBox(tabHoles);
  holesLayout->addWidget(cmbSelectedHole);
  frmSelectedHole = new TframeCrossHoleSettings(tabHoles);
  holesLayout->addWidget(frmSelectedHole);
  auto *trees = new QHBoxLayout;
  // The loop takes the addresses of the two members, so each new tree is stored in the window and
  // both share the same setup.
  for (auto [tree, title] : {std::pair{&tvLayers, "Layers"}, std::pair{&tvSamples, "Samples"}}) {
    auto *box = new QGroupBox(title, tabHoles);
    auto *boxLayout = new QVBoxLayout(box);
    *tree = new QTreeWidget(box);
    (*tree)->setHeaderHidden(true);
    boxLayout->addWidget(*tree);
    trees->addWidget(box);
    // itemChanged also fires when code sets a text or a check, so treeItemChanged relies on
    // m_treesUpdating to tell the user's clicks from those.
    connect(*tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *row) { treeItemChanged(row); });
  }
  holesLayout->addLayout(trees);
  auto *holeButtons = new QHBoxLayout;
  btnGenerateLayerNames = new QPushButton("Generate Layer Names", tabHoles);
  btnClearLayerNames = new QPushButton("Clear Layer Names", tabHoles);
  btnEditHoleLayerDescriptions = new QPushButton("Edit hole layer descriptions", tabHoles);
  btnHoleApply = new QPushButton("&Apply", tabHoles);
  btnHoleCancel = new QPushButton("&Cancel", tabHoles);
  for (QPushButton *b : {btnGenerateLayerNames, btnClearLayerNames, btnEditHoleLayerDescriptions})
    holeButtons->addWidget(b);
  holeButtons->addStretch();
  holeButtons->addWidget(btnHoleApply);
  holeButtons->addWidget(btnHoleCancel);
  holesLayout->addLayout(holeButtons);
  pgCross->addTab(tabHoles, "Holes");
  pgCross->setTabVisible(1, false);

  connect(btnApply, &QPushButton::clicked, this, [this] { ApplyGeneral(); });
  // The window closes only if the values were accepted. After a refused field it stays open with
  // the focus on that field.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (ApplyGeneral())
      close();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(btnHoleApply, &QPushButton::clicked, this, [this] { ApplyHole(); });
  connect(btnHoleCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(btnGenerateLayerDescriptions, &QPushButton::clicked, this,
          [this] { GenerateLayerDescriptions(true); });
  connect(btnClearLayerDescriptions, &QPushButton::clicked, this,
          [this] { GenerateLayerDescriptions(false); });
  connect(btnEditLayerDescriptions, &QPushButton::clicked, this, [this] { EditLayerDescriptions(); });
  connect(btnGenerateLayerNames, &QPushButton::clicked, this, [this] { GenerateLayerNames(true); });
  connect(btnClearLayerNames, &QPushButton::clicked, this, [this] { GenerateLayerNames(false); });
  connect(btnEditHoleLayerDescriptions, &QPushButton::clicked, this, [this] { EditHoleLayerDescriptions(); });
  connect(cmbSelectedHole, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (Locked || !FCross || index < 0 || index >= int(FCross->Holes.size()))
      return;
    SetSelectedHole(FCross->Holes[std::size_t(index)].get());
  });
  frmGeneralHoleSettings->Load(FSettings->Settings.HoleSettings);
  pgMain->setCurrentWidget(tabCrossLine);
  updateHolesMenus();
  // Registers the window itself, so the show functions can use the global right after new without
  // keeping the result.
  CrossSettingsWindow = this;
}

TfrmCrossSettings::~TfrmCrossSettings()
{
  FSettingsCL.reset();
  // closeEvent clears the global before the deferred deletion, so a newer window may be registered
  // by the time this runs. The comparison keeps the old window from clearing the new one's entry.
  if (CrossSettingsWindow == this)
    CrossSettingsWindow = nullptr;
}

void TfrmCrossSettings::closeEvent(QCloseEvent *event)
{
  // The window goes later; until then a new show must make a fresh one.
  if (CrossSettingsWindow == this)
    CrossSettingsWindow = nullptr;
  QWidget::closeEvent(event);
}

// Copies section settings into the General page. Without withScales, the style, vertical unit and
// ratio stay as shown. An unknown style falls back to the first entry, while an unknown unit
// leaves the present selection alone.
void TfrmCrossSettings::showSettings(const TEntities_Settings_Cross &settings, bool withScales)
{
  if (withScales) {
    cmbCrossStyle->setCurrentIndex(std::max(0, cmbCrossStyle->findData(int(settings.CrossStyle))));
    if (const int unit = cmbVUnit->findData(settings.VUnitID); unit >= 0)
      cmbVUnit->setCurrentIndex(unit);
    showNumber(edHVRatio, settings.HVRatio);
  }
  showNumber(edHolesDimensionsOffset, settings.CrossSettings.HolesDimensionsOffset);
  showNumber(edAllHolesDimensionsOffset, settings.CrossSettings.AllHolesDimensionsOffset);
  showNumber(edCrossDimensionsOffset, settings.CrossSettings.CrossDimensionsOffset);
  frmGeneralHoleSettings->Load(settings.HoleSettings);
}

// Binds the window to a drawn section, or releases it with null. The pointer is not owned, so the
// section has to outlive its use here. m_crossMode sends ApplyGeneral to the section itself, and
// the style and scales are disabled because that path does not write them.
void TfrmCrossSettings::SetCross(TEntities_Cross *cross)
{
  FCross = cross;
  m_crossMode = cross != nullptr;
  grpScales->setEnabled(!cross);
  cmbCrossStyle->setEnabled(!cross);
  if (cross) {
    showSettings(cross->Settings, true);
    showNumber(edGridFontHeight, cross->Settings.CrossSettings.GridFontHeight);
  }
  fillHoles();
  pgCross->setCurrentIndex(0);
}

// Shows settings that stand apart from a drawn section, such as those from a file. Clearing
// m_crossMode makes ApplyGeneral store into FSettings even if a section is still bound. The hole
// menu and the Holes page go away because these settings have no holes to select.
void TfrmCrossSettings::SetSettings(const TEntities_Settings &settings)
{
  m_crossMode = false;
  grpScales->setEnabled(!FCross);
  cmbCrossStyle->setEnabled(true);
  FSettings->Assign(settings, false);
  FSettings->Settings = settings.Settings;
  showSettings(FSettings->Settings, !FCross);
  mnuHoles->clear();
  pgCross->setTabVisible(1, false);
  updateHolesMenus();
}

// Rebuilds the hole list and menu from the bound section. Clearing the list and adding its first
// entry both move its selection, so Locked is held until the two are complete. FSelectedHole is
// reset first, so selecting the first hole at the end neither asks about the old one nor returns
// early.
void TfrmCrossSettings::fillHoles()
{
  Locked = true;
  cmbSelectedHole->clear();
  mnuHoles->clear();
  FSelectedHole = nullptr;
  if (FCross)
    for (const auto &hole : FCross->Holes) {
      const QString name = hole->Hole() ? hole->Hole()->Name : QString();
      cmbSelectedHole->addItem(name);
      QAction *item = mnuHoles->addAction(name);
      item->setCheckable(true);
      // The action keeps a raw pointer to the hole. It stays usable only as long as the section's
      // holes do, and the next fill removes the action with mnuHoles->clear().
      TEntities_Hole *h = hole.get();
      connect(item, &QAction::triggered, this, [this, h] {
        if (!Locked)
          SetSelectedHole(h);
      });
    }
  Locked = false;
  const bool any = FCross && !FCross->Holes.empty();
  pgCross->setTabVisible(1, any);
  updateHolesMenus();
  if (any)
    SetSelectedHole(FCross->Holes.front().get());
}

// Brings the list and the checked menu item into line with the given hole. Both were filled in the
// order of Holes, so one index serves both. Null or an unknown hole gives -1, which empties the
// list's selection and unchecks every action.
void TfrmCrossSettings::selectInLists(TEntities_Hole *hole)
{
  Locked = true;
  int index = -1;
  for (std::size_t i = 0; FCross && i < FCross->Holes.size(); ++i)
    if (FCross->Holes[i].get() == hole)
      index = int(i);
  cmbSelectedHole->setCurrentIndex(index);
  const QList<QAction *> items = mnuHoles->actions();
  for (int i = 0; i < items.size(); ++i)
    items[i]->setChecked(i == index);
  Locked = false;
}

// Changes the selected hole and returns false if the user stays with the old one. Choosing the
// hole already selected does nothing, so its unsaved edits survive.
bool TfrmCrossSettings::SetSelectedHole(TEntities_Hole *hole)
{
  if (hole == FSelectedHole)
    return true;
  if (FSelectedHole && frmSelectedHole->Changed) {
    const ui::Button answer = ui::ask("Current Hole Settings has changed\r\nDo You want to save it?",
                                      ui::Yes | ui::No | ui::Cancel, ui::MessageKind::Warning);
    // Saving must happen while FSelectedHole still points to the old hole, because ApplyHole
    // writes to that member. On Cancel or a failed check the list may already show the new hole,
    // so it is set back to the old one. No goes on and drops the edits.
    if (answer == ui::Cancel || (answer == ui::Yes && !ApplyHole())) {
      pgCross->setCurrentWidget(tabHoles);
      selectInLists(FSelectedHole);
      return false;
    }
  }
  FSelectedHole = hole;
  selectInLists(hole);
  ShowSelectedHole();
  return true;
}

// Refills the trees before testing for a hole, so that with no selection they are emptied and keep
// no element pointers when the page is hidden.
void TfrmCrossSettings::ShowSelectedHole()
{
  const int page = pgCross->indexOf(tabHoles);
  fillTrees();
  if (!FSelectedHole) {
    pgCross->setTabVisible(page, false);
    return;
  }
  pgCross->setTabVisible(page, true);
  frmSelectedHole->Load(FSelectedHole->Settings);
  // Only a hole described from the database has a property list that this button could edit.
  btnEditHoleLayerDescriptions->setEnabled(databaseHole(FSelectedHole) != nullptr);
}

void TfrmCrossSettings::fillTrees()
{
  if (!FSelectedHole) {
    tvLayers->clear();
    tvSamples->clear();
    return;
  }
  fillTree(tvLayers, FSelectedHole->Layers);
  fillTree(tvSamples, FSelectedHole->Samples);
}

// Builds one row per element with five child rows, each with a check for one drawn text.
// m_treesUpdating is a counter, so fills can be nested and clicks are handled again only when the
// outermost one is done.
void TfrmCrossSettings::fillTree(QTreeWidget *tree, TEntities_TopBottomObjects &column)
{
  ++m_treesUpdating;
  tree->clear();
  const double coefficient = FCross ? FCross->VCoef : 1;
  QString unit;
  if (dmGlobals && FCross)
    if (const int index = dmGlobals->unitsDistance.IndexOfID(FCross->VUnitID); index >= 0)
      unit = dmGlobals->unitsDistance.GetUnitShortcutByIndex(index);
  const TCPTCross_Hole *hole = FSelectedHole ? FSelectedHole->Hole() : nullptr;
  // Tops and bottoms are levels, and subtracting them from the hole's Z gives depths. Without a
  // hole, Z is NaN and the depths show as "?".
  const double z = hole ? hole->Z : std::nan("");
  // The name row must stay first, because treeItemChanged reaches it as child(0) to keep it in
  // step with the layer's own row.
  const struct {
    const char *caption;
    TItemEntity kind;
  } children[] = {{column.IsSamples ? "Sample Name" : "Layer Name", ieName},
                  {"Thickness", ieSize},
                  {"Roof", ieTop},
                  {"Bottom", ieBottom},
                  {"Center", ieCenter}};
  // Ties a row to its element and text kind, and takes the check from what the element has now.
  // The layer's own row is marked with ieName too, so it acts as a second switch for the name.
  const auto mark = [](QTreeWidgetItem *row, TEntities_TopBottomObject *element, TItemEntity kind) {
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setData(0, kElementRole, QVariant::fromValue(reinterpret_cast<quintptr>(element)));
    row->setData(0, kKindRole, int(kind));
    row->setCheckState(0, element->GetEntity(kind) ? Qt::Checked : Qt::Unchecked);
  };
  for (const auto &element : column.Items) {
    const TCPTCross_TopBottomObject *item = element->Item;
    if (!item)
      continue;
    auto *row = new QTreeWidgetItem(tree);
    const double thickness = item->Correct() ? item->Top - item->Bottom : std::nan("");
    // With Z 100, top 97, bottom 94.5, coefficient 1 and unit "m", the row reads "2.50 (3.00 -
    // 5.50) [m]: " followed by the names. Passing all strings in one arg call replaces the markers
    // in a single pass, so a "%1" inside a layer name is not taken for a marker.
    row->setText(0, QStringLiteral("%1 (%2 - %3) [%4]: %5")
                        .arg(levelText(thickness, coefficient), levelText(z - item->Top, coefficient),
                             levelText(z - item->Bottom, coefficient), unit, item->DisplayNames.join(' ')));
    mark(row, element.get(), ieName);
    for (const auto &c : children) {
      auto *child = new QTreeWidgetItem(row);
      child->setText(0, c.caption);
      mark(child, element.get(), c.kind);
    }
  }
  --m_treesUpdating;
}

// Turns a click on a check into adding or removing one text of one element. Unchecking
// "Thickness", for example, removes just ieSize from that element. Changes made while the trees
// are being filled are ignored.
void TfrmCrossSettings::treeItemChanged(QTreeWidgetItem *row)
{
  TEntities_TopBottomObject *element = elementOf(row);
  if (m_treesUpdating || !FSelectedHole || !element)
    return;
  const auto kind = TItemEntity(row->data(0, kKindRole).toInt());
  FSelectedHole->Layout();
  if (row->checkState(0) == Qt::Checked)
    element->AddEntities(ItemEntity(kind));
  else
    element->RemoveEntities(ItemEntity(kind));
  RedrawCrossDrawing(element->Parent.Drawing.hDwg);
  // The checks show what is drawn: a name too thin to draw stays unchecked, and the layer's row
  // and its name row are one switch.
  ++m_treesUpdating;
  // The click may have come from the layer's row or from one of its children, so the layer's row
  // is found first and both name checks are set from there.
  QTreeWidgetItem *layer = row->parent() ? row->parent() : row;
  const Qt::CheckState named = element->GetEntity(ieName) ? Qt::Checked : Qt::Unchecked;
  layer->setCheckState(0, named);
  if (layer->childCount() > 0)
    layer->child(0)->setCheckState(0, named);
  // Reads the state back from the element for the clicked kind, so a request that had no effect
  // does not leave a misleading check.
  row->setCheckState(0, element->GetEntity(kind) ? Qt::Checked : Qt::Unchecked);
  --m_treesUpdating;
}

// Adds or removes the layer names in all holes of the section, after laying out each column. The
// section is redrawn once at the end, and the trees are refilled so that their checks match.
void TfrmCrossSettings::GenerateLayerDescriptions(bool adding)
{
  if (!FCross)
    return;
  for (const auto &column : FCross->Holes)
    column->Layout();
  if (adding)
    FCross->AddLayersEntities(ItemEntity(ieName));
  else
    FCross->RemoveLayerEntities(ItemEntity(ieName));
  RedrawCrossDrawing(FCross->hDwg);
  fillTrees();
}

// Works on the layers of the selected hole only; its samples are left alone.
void TfrmCrossSettings::GenerateLayerNames(bool adding)
{
  if (!FSelectedHole)
    return;
  FSelectedHole->ChangeObjectsNames(FSelectedHole->Layers, adding);
  fillTrees();
}

// Takes new layer descriptions from the edited lists and then rebuilds the column, in that order,
// so that the rebuilt column uses the new texts. Holes that are not described from the database
// are skipped.
void TfrmCrossSettings::describeAnew(TEntities_Hole &column)
{
  TCPTCross_HoleTBN *hole = databaseHole(&column);
  if (!hole)
    return;
  hole->SetupLayerDescriptions();
  column.Rebuild();
}

void TfrmCrossSettings::EditLayerDescriptions()
{
  // The editor opens before FCross is tested, so the program's list can be edited without a
  // section. The holes are described anew only after the edit was accepted and if a section is
  // bound.
  if (!EditLayerDescriptionList(&ProgramLayerDescriptions(), 0, layerDefinitions(), this) || !FCross)
    return;
  for (const auto &column : FCross->Holes)
    describeAnew(*column);
  // The rows carry element addresses and texts made from the layer names, so they are built again
  // once the columns have been rebuilt.
  fillTrees();
}

void TfrmCrossSettings::EditHoleLayerDescriptions()
{
  // databaseHole accepts null, so this also covers the case that no hole is selected. The editor
  // then does not open.
  TCPTCross_HoleTBN *hole = databaseHole(FSelectedHole);
  if (!hole || !EditLayerDescriptionList(hole->SelectedProperties.get(), 1, layerDefinitions(), this))
    return;
  describeAnew(*FSelectedHole);
  fillTrees();
}

// Checks the General page and writes it to one of two places: the bound section when m_crossMode
// is set, otherwise FSettings. Returns false without storing anything if a field is refused, which
// keeps the window open after OK.
bool TfrmCrossSettings::ApplyGeneral()
{
  const bool checked = CheckValue(edHolesDimensionsOffset, "Holes Dimensions Offset", true) &&
                       CheckValue(edAllHolesDimensionsOffset, "All Holes Dimensions Offset", true) &&
                       CheckValue(edCrossDimensionsOffset, "Section Dimensions Offset", true) &&
                       CheckValue(edGridFontHeight, "Section Grid Font Height", true) &&
                       frmGeneralHoleSettings->Check();
  if (!checked)
    return false;
  TEntities_CrossSettings offsets;
  offsets.HolesDimensionsOffset = valueOf(edHolesDimensionsOffset);
  offsets.AllHolesDimensionsOffset = valueOf(edAllHolesDimensionsOffset);
  offsets.CrossDimensionsOffset = valueOf(edCrossDimensionsOffset);
  offsets.GridFontHeight = valueOf(edGridFontHeight);
  if (FCross && m_crossMode) {
    FCross->SetCrossSettings(offsets);
    FCross->SetHoleSettings(frmGeneralHoleSettings->Settings());
    FCross->Refresh();
    // The selected hole's settings may have been replaced along with the others, so its frame is
    // loaded again. That also drops edits on the Holes page that were not yet applied.
    if (FSelectedHole)
      frmSelectedHole->Load(FSelectedHole->Settings);
    return true;
  }
  // The ratio is checked only on this path, because a drawn section does not take its scales from
  // this page.
  if (!CheckPositiveValue(edHVRatio, "Horizontal to Vertical Ratio", true) ||
      !CheckValue(edHolesDimensionsOffset, "Holes Dimensions Offset", true))
    return false;
  TEntities_Settings_Cross &settings = FSettings->Settings;
  settings.CrossSettings = offsets;
  settings.HoleSettings = frmGeneralHoleSettings->Settings();
  // Kept too, so that "&Save" writes what the window shows.
  settings.CrossStyle = std::uint8_t(cmbCrossStyle->currentData().toInt());
  settings.VUnitID = cmbVUnit->currentData().toInt();
  settings.HVRatio = valueOf(edHVRatio);
  return true;
}

// Writes the frame to the selected hole and returns false if there is no hole or a field is
// refused; SetSelectedHole then stays where it is. Clearing Changed afterwards keeps the next
// selection from asking about edits that are already stored.
bool TfrmCrossSettings::ApplyHole()
{
  if (!FSelectedHole || !frmSelectedHole->Check())
    return false;
  FSelectedHole->SetSettings(frmSelectedHole->Settings());
  frmSelectedHole->Changed = false;
  if (FCross && FCross->hDwg)
    RedrawCrossDrawing(FCross->hDwg);
  return true;
}

// Reads both parts of a settings file and shows them. If loading fails, only the remembered file
// name is cleared and the shown values stay. On success both pointers are dereferenced, so the
// loader has to fill both.
bool TfrmCrossSettings::OpenFile(const QString &fileName)
{
  std::unique_ptr<TEntities_Settings_CrossLine> plan;
  std::unique_ptr<TEntities_Settings> section;
  if (!LoadCrossSettingsFile(fileName, plan, section)) {
    FFileName.clear();
    return false;
  }
  FFileName = fileName;
  // Lets the next ApplyGeneralCL run even though the user has edited nothing, so that loaded
  // settings can be applied as they are.
  PermanentSaveCL = true;
  SetSettingsCL(*plan);
  SetSettings(*section);
  return true;
}

bool TfrmCrossSettings::SaveFile(const QString &fileName)
{
  const QFileInfo info(fileName);
  // The extension is replaced, not merely added: "/work/site.v2.txt" becomes
  // "/work/site.v2.kartolosettings", because completeBaseName cuts at the last dot only.
  FFileName = info.path() + '/' + info.completeBaseName() + kExtension;
  // While the General page shows the plan's own settings, these are copied first so that the file
  // gets the plan's current values. After a file was opened, FSettingsCL already holds what is
  // shown and must not be overwritten. It stays null if there is neither a plan nor loaded
  // settings.
  if (!m_generalCLShowsFile && FCrossLine) {
    if (!FSettingsCL)
      FSettingsCL = std::make_unique<TEntities_Settings_CrossLine>();
    FCrossLine->AssignTo(*FSettingsCL);
  }
  // The section part follows the same idea: in section mode FSettings is refreshed from the
  // section before writing.
  if (m_crossMode && FCross)
    FSettings->Assign(*FCross);
  return SaveCrossSettingsFile<TEntities_Settings_CrossLine>(FFileName, FSettingsCL.get(), FSettings.get());
}

// The plan's tab ------------------------------------------------------------------------------------------

void TfrmCrossSettings::ShowTabs(bool crossLine, bool cross)
{
  pgMain->setTabVisible(pgMain->indexOf(tabCrossLine), crossLine);
  pgMain->setTabVisible(pgMain->indexOf(tabCross), cross);
  // When both tabs are wanted, the plan's tab comes to the front.
  pgMain->setCurrentWidget(crossLine ? tabCrossLine : tabCross);
  updateHolesMenus();
}

// Shows a hole menu only while its tab is in front and it has entries. It has to be called after
// either condition changes, which is why the fill methods and the tab switch both call it.
void TfrmCrossSettings::updateHolesMenus()
{
  mnuHoles->menuAction()->setVisible(pgMain->currentWidget() == tabCross && !mnuHoles->isEmpty());
  mnuHolesCL->menuAction()->setVisible(pgMain->currentWidget() == tabCrossLine && !mnuHolesCL->isEmpty());
}

// Binds the plan and shows its settings as unchanged, so Apply has nothing to do until the user
// edits something. A null plan leaves the General page as it is but still empties the marker list.
void TfrmCrossSettings::SetCrossLine(TEntities_CrossLine *plan)
{
  FCrossLine = plan;
  m_generalCLShowsFile = false;
  if (plan)
    frmGeneralCL->ShowSettings(plan->Settings, false);
  fillMarkers();
}

// Shows settings from a file while leaving FCrossLine bound. If a plan is open, the next
// ApplyGeneralCL therefore carries these values into it. They are marked as changed on purpose,
// and the marker page is hidden because the file describes no single markers.
void TfrmCrossSettings::SetSettingsCL(const TEntities_Settings_CrossLine &settings)
{
  if (!FSettingsCL)
    FSettingsCL = std::make_unique<TEntities_Settings_CrossLine>();
  FSettingsCL->Assign(settings, false);
  m_generalCLShowsFile = true;
  frmGeneralCL->ShowSettings(FSettingsCL->Settings, true);
  mnuHolesCL->clear();
  pgCrossLine->setTabVisible(1, false);
  updateHolesMenus();
}

void TfrmCrossSettings::fillMarkers()
{
  Locked = true;
  cmbSelectedHoleCL->clear();
  mnuHolesCL->clear();
  FSelectedHoleCL = nullptr;
  // Releases the frame's marker before the new list is built, so it holds no pointer into the
  // former plan and reports no changes for it.
  frmHoleCL->ShowHole(nullptr);
  if (FCrossLine)
    for (const auto &marker : FCrossLine->Holes) {
      const QString name = marker->Hole ? marker->Hole->Name : QString();
      cmbSelectedHoleCL->addItem(name);
      QAction *item = mnuHolesCL->addAction(name);
      item->setCheckable(true);
      TEntities_CrossLineHole *m = marker.get();
      connect(item, &QAction::triggered, this, [this, m] {
        if (!Locked)
          SetSelectedHoleCL(m);
      });
    }
  Locked = false;
  const bool any = FCrossLine && !FCrossLine->Holes.empty();
  pgCrossLine->setTabVisible(1, any);
  updateHolesMenus();
  if (any)
    SetSelectedHoleCL(FCrossLine->Holes.front().get());
}

// Sets the list and the menu checks to the marker's index in the plan. Locked keeps the list's
// handler from starting another selection.
void TfrmCrossSettings::selectMarkerInLists(TEntities_CrossLineHole *marker)
{
  Locked = true;
  const int index = FCrossLine && marker ? FCrossLine->GetHoleIndex(marker) : -1;
  cmbSelectedHoleCL->setCurrentIndex(index);
  const QList<QAction *> items = mnuHolesCL->actions();
  for (int i = 0; i < items.size(); ++i)
    items[i]->setChecked(i == index);
  Locked = false;
}

// Counterpart of SetSelectedHole for markers. Unsaved edits are found by comparing values, not by
// a flag, so typing a value and then restoring it raises no question. Yes applies the edits to the
// old marker, which must happen before FSelectedHoleCL moves on, and Cancel restores the old entry
// in the lists.
bool TfrmCrossSettings::SetSelectedHoleCL(TEntities_CrossLineHole *marker)
{
  if (marker == FSelectedHoleCL)
    return true;
  if (FSelectedHoleCL && frmHoleCL->Changes() != 0) {
    const ui::Button answer = ui::ask("Current Hole Settings has changed\r\nDo You want to save it?",
                                      ui::Yes | ui::No | ui::Cancel, ui::MessageKind::Warning);
    if (answer == ui::Cancel) {
      pgCrossLine->setCurrentWidget(tabHolesCL);
      selectMarkerInLists(FSelectedHoleCL);
      return false;
    }
    if (answer == ui::Yes)
      ApplyHoleCL();
  }
  FSelectedHoleCL = marker;
  selectMarkerInLists(marker);
  frmHoleCL->ShowHole(marker);
  return true;
}

void TfrmCrossSettings::ApplyGeneralCL()
{
  if (!PermanentSaveCL && !frmGeneralCL->Changed())
    return;
  // A bound plan takes precedence; the settings kept for a file are written only without one. With
  // neither, there is nowhere to store the values and the method ends.
  TEntities_CrossLineSettings *target = FCrossLine    ? &FCrossLine->Settings
                                        : FSettingsCL ? &FSettingsCL->Settings
                                                      : nullptr;
  if (!target)
    return;
  PermanentSaveCL = false;
  for (int p : {posLeft, posTop, posRight, posBottom})
    target->HoleEntities[p] = frmGeneralCL->Entry(p);
  const double size = valueOf(frmGeneralCL->edSize);
  const double offset = valueOf(frmGeneralCL->edOffset);
  const double textSize = valueOf(frmGeneralCL->edTextSize);
  // Without a plan nothing is drawn, so the sizes go straight into the stored settings. Unreadable
  // fields and sizes that are not positive leave the old value in place.
  if (!FCrossLine) {
    if (!std::isnan(size) && size > 0)
      target->Holes.HoleSize = size;
    if (!std::isnan(offset))
      target->Holes.HoleEntitiesOffset = offset;
    if (!std::isnan(textSize) && textSize > 0)
      target->Holes.TextSize = textSize;
    return;
  }
  // The plan takes up its HoleEntities here, so they must have been written above first. The sizes
  // then go through SetHoleSetting, with 0 for symbol size, 1 for offset and 2 for text size.
  FCrossLine->ImplementStandardHoleEntities();
  if (!std::isnan(size) && size > 0)
    FCrossLine->SetHoleSetting(0, size);
  if (!std::isnan(offset))
    FCrossLine->SetHoleSetting(1, offset);
  if (!std::isnan(textSize) && textSize > 0)
    FCrossLine->SetHoleSetting(2, textSize);
  // The selected marker may have changed along with the rest, so its frame is read again. With no
  // selection this simply empties it.
  frmHoleCL->ShowHole(FSelectedHoleCL);
}

void TfrmCrossSettings::ApplyHoleCL()
{
  TEntities_CrossLineHole *marker = FSelectedHoleCL;
  if (!marker)
    return;
  // The mask is taken once before anything is written, because Changes compares with the marker
  // that the following calls alter. A mask of 65 leads to a new left entry and a new text size,
  // and nothing else is touched.
  const int changes = frmHoleCL->Changes();
  for (int p = 0; p < 4; ++p) {
    if (!(changes & (1 << p)))
      continue;
    const TEntities_CrossLineHoleEntityInfo entry = frmHoleCL->Entry(p);
    if (entry.Info == InfoUserText)
      marker->AddEntityUser(TPosition(p), entry.Text, false);
    else
      marker->AddEntity(TPosition(p), entry.Info, false);
  }
  if (changes & 16)
    marker->SetHoleSetting(0, valueOf(frmHoleCL->edSize));
  if (changes & 32)
    marker->SetHoleSetting(1, valueOf(frmHoleCL->edOffset));
  if (changes & 64)
    marker->SetHoleSetting(2, valueOf(frmHoleCL->edTextSize));
  RedrawCrossDrawing(marker->hDwg);
  // Shows the marker as it now is, which makes the stored values the new baseline for the next
  // comparison.
  frmHoleCL->ShowHole(marker);
}

// Showing the window ----------------------------------------------------------------------------------------

TfrmCrossSettings *ShowCrossSettingsForPlan(TEntities_CrossLine *plan, TEntities_Cross *cross,
                                            QWidget *parent)
{
  // The constructor puts the new window into CrossSettingsWindow, so the pointer is valid below
  // although the result of new is not kept. A window that is already open is bound to the new plan
  // instead.
  if (!CrossSettingsWindow)
    new TfrmCrossSettings(parent);
  CrossSettingsWindow->ShowTabs(true, cross != nullptr);
  CrossSettingsWindow->SetCrossLine(plan);
  if (cross)
    CrossSettingsWindow->SetCross(cross);
  CrossSettingsWindow->show();
  CrossSettingsWindow->raise();
  return CrossSettingsWindow;
}

// Shows the section's tab alone. If the window is already open for a plan, the same window is used
// and its plan tab is hidden.
TfrmCrossSettings *ShowCrossSettings(TEntities_Cross *cross, QWidget *parent)
{
  if (!CrossSettingsWindow)
    new TfrmCrossSettings(parent);
  CrossSettingsWindow->ShowTabs(false, true);
  CrossSettingsWindow->SetCross(cross);
  CrossSettingsWindow->show();
  CrossSettingsWindow->raise();
  return CrossSettingsWindow;
}

void CloseCrossSettings()
{
  // Closing also clears the global through closeEvent, so a second call does nothing and the next
  // show creates a new window.
  if (CrossSettingsWindow)
    CrossSettingsWindow->close();
}
