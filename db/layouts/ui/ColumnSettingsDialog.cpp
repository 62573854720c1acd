/*
 * Lets the user edit one log column through a working copy. The constructor builds the widgets,
 * Initialize gives the combo boxes their choices, SetColumn copies the column and fills the
 * widgets from the copy, and OK makes SaveSettings write them back into it; ShowColumnSettings
 * runs this sequence and assigns the copy to the caller's column after acceptance. Two stacked
 * widgets show the page that fits the chosen kind and text source, so their page order has to
 * agree with the enums below. Changes to the parameter lists reach the copy immediately, while the
 * two height values are shared by all columns and go straight into the layout on saving.
 */
#include "ColumnSettingsDialog.h"

#include "Dictionaries.h"
#include "FavoritesAndDisplaySettings.h"
#include "Hole.h"
#include "HoleLogLayout.h"
#include "HoleLogPrint.h"
#include "LogColumn.h"
#include "ParameterSettingsDialog.h"
#include "PropertyDefinitions.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// The pages of the kinds, in this order.
enum { pgDepthAxis, pgSoilProfile, pgText, pgNone, pgGraph };
// The text-source pages, in this order.
enum {
  // The values are indexes into pcTextSources, so buildTextPage must add its pages in exactly this
  // sequence; inserting a page in one place only would show the wrong editor for every source
  // after it.
  spNone,
  spLayerDescription,
  spUserLayers,
  spLayerDepth,
  spLayerParameter,
  spLayerParameterSet,
  spSampleParameterSet,
  spPerformedTests,
  spSoilProperty
};

// One choice of a combo box: its caption and the number that goes into the item data. The number,
// not the position in the box, is what the column settings hold, so items can be reordered
// wherever the box is read through CodeOf.
struct TCode {
  const char *Text;
  int Code;
};

// Replaces all items. Qt selects the first item added to an empty box, so filling also emits
// currentIndexChanged and leaves item 0 selected until FillSettings picks the real one.
void Fill(QComboBox *box, std::initializer_list<TCode> items)
{
  box->clear();
  for (const TCode &item : items)
    box->addItem(QString::fromLatin1(item.Text), item.Code);
}

// Selects the item of that code; with orFirst the first item when none has it, else none.
void SelectCode(QComboBox *box, int code, bool orFirst)
{
  // findData gives -1 for an unknown code. With the horizontal alignments 0, 6, 2, code 6 selects
  // index 1; code 5 selects index 0 with orFirst and clears the selection without it.
  const int index = box->findData(code);
  box->setCurrentIndex(index >= 0 ? index : (orFirst && box->count() > 0 ? 0 : -1));
}

// The code of the selected item, or fallback when none is selected.
int CodeOf(const QComboBox *box, int fallback)
{
  return box->currentIndex() < 0 ? fallback : box->currentData().toInt();
}

// The pointer stored with the selected item, or null when none is selected. It is only meaningful
// for boxes whose items carry a void pointer, and the caller must cast it back to the type that
// was stored, here TPropertyDefinition.
void *ObjectOf(const QComboBox *box)
{
  return box->currentIndex() < 0 ? nullptr : box->currentData().value<void *>();
}

QDoubleSpinBox *NumberEdit(QWidget *parent, double max, int decimals = 1)
{
  // The spin box clamps and rounds whatever setValue gives it: with a maximum of 1000 and one
  // decimal, 1200 becomes 1000 and 12.34 becomes 12.3. Saving reads the adjusted number back, so
  // the limits here also bound what can be stored.
  auto *edit = new QDoubleSpinBox(parent);
  edit->setRange(0, max);
  edit->setDecimals(decimals);
  return edit;
}

// Appends without clearing, so the caller empties the box first. The definition's address is
// stored as a plain void pointer, the form in which ObjectOf and the findData calls expect it.
void FillDefinitions(QComboBox *box, const TItemList<TPropertyDefinition> &items)
{
  for (const auto &item : items)
    box->addItem(item.text, QVariant::fromValue<void *>(item.object));
}

// The numeric general property definitions valid for the data kind, limited to the favourites.
void FillNumericProperties(QComboBox *box, TDBDataType kind)
{
  // Without property definitions the box keeps no items, and the caller's selection then ends up
  // as none.
  const TPropertyDefinitions *properties = HoleLogReferences.LayerProperties;
  if (!properties)
    return;
  // An empty favourites list takes the place of the configured one when the print context has no
  // configuration.
  const TFavoriteList none;
  const TTabulonConfig *config = HoleLogPrintContext().Config;
  TItemList<TPropertyDefinition> items;
  properties->FillList({lptNumber}, kind, &items, nullptr,
                       config ? &config->LayerPropertiesFavoritiesList : &none, cdName, true, udShort,
                       poBoth);
  FillDefinitions(box, items);
}

// The text of a row in a parameter list. An ID that the definitions do not know, or a missing
// definitions object, still gives a readable row: ID 17 appears as [17].
QString ParameterCaption(const TParameterDisplaySettings &item, const TPropertyDefinitions *definitions)
{
  const TPropertyDefinition *definition =
      definitions ? definitions->GetPropertyByID(item.ParameterID) : nullptr;
  return definition ? definition->GetPropertyDisplayName(cdName, true, udShort)
                    : QStringLiteral("[%1]").arg(item.ParameterID);
}
} // namespace

// Creates the widgets without choices or values; Initialize and SetColumn supply those. The
// handlers for kind and text source are connected at the very end, when every widget they touch
// exists.
TfrmLayoutColumnProperty::TfrmLayoutColumnProperty(QWidget *parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Column settings"));
  auto *main = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  main->addLayout(top);

  auto *width = new QGroupBox(QStringLiteral("Width:"), this);
  auto *widthLayout = new QFormLayout(width);
  rbFixedSize = new QRadioButton(QStringLiteral("Fixed size [mm]"), width);
  rbAutosize = new QRadioButton(QStringLiteral("Autosize [% of free space]"), width);
  edFixedWidth = NumberEdit(width, 1000);
  edAutoWidth = NumberEdit(width, 100);
  widthLayout->addRow(rbFixedSize, edFixedWidth);
  widthLayout->addRow(rbAutosize, edAutoWidth);
  top->addWidget(width);
  // Listening to rbFixedSize alone is enough: the two radio buttons share a parent and exclude
  // each other, so selecting either one toggles the other, and both have their final state when
  // the signal arrives.
  const auto widthModes = [this] {
    edFixedWidth->setEnabled(rbFixedSize->isChecked());
    edAutoWidth->setEnabled(rbAutosize->isChecked());
  };
  connect(rbFixedSize, &QRadioButton::toggled, this, widthModes);

  auto *description = new QGroupBox(QStringLiteral("Column description:"), this);
  auto *descriptionLayout = new QFormLayout(description);
  edDescription = new QLineEdit(description);
  descriptionLayout->addRow(edDescription);
  cbDescriptionOrientation = new QComboBox(description);
  descriptionLayout->addRow(QStringLiteral("Text orientation"), cbDescriptionOrientation);
  edDescriptionHeight = NumberEdit(description, 1000);
  edUnitHeight = NumberEdit(description, 1000);
  descriptionLayout->addRow(QStringLiteral("Height (for all columns) [mm]:"), edDescriptionHeight);
  descriptionLayout->addRow(QStringLiteral("Height unit cell [mm]:"), edUnitHeight);
  cbAddSoilStandard = new QCheckBox(QStringLiteral("Add soil standard name"), description);
  descriptionLayout->addRow(cbAddSoilStandard);
  cbSoilStandard = new QComboBox(description);
  descriptionLayout->addRow(QStringLiteral("Soil standard:"), cbSoilStandard);
  cbAddDPTType = new QCheckBox(QStringLiteral("Add type of  DPT"), description);
  cbUseMixedStandards = new QCheckBox(QStringLiteral("Use mixed standards"), description);
  descriptionLayout->addRow(cbAddDPTType);
  descriptionLayout->addRow(cbUseMixedStandards);
  top->addWidget(description);

  auto *content = new QGroupBox(QStringLiteral("Content:"), this);
  auto *contentLayout = new QFormLayout(content);
  cbGraphType = new QComboBox(content);
  cbTextSource = new QComboBox(content);
  contentLayout->addRow(QStringLiteral("Type:"), cbGraphType);
  contentLayout->addRow(QStringLiteral("Text source:"), cbTextSource);
  pcKinds = new QStackedWidget(content);
  // The pages go in at the positions given by the pg constants, which kindChanged passes to
  // setCurrentIndex.
  pcKinds->addWidget(buildDepthAxisPage());
  pcKinds->addWidget(buildSoilProfilePage());
  pcKinds->addWidget(buildTextPage());
  // The blank page sits at pgNone and serves the kinds without settings of their own, such as
  // water levels and soil samples, and also the case of no selected kind.
  pcKinds->addWidget(new QWidget(pcKinds));
  pcKinds->addWidget(buildGraphPage());
  contentLayout->addRow(pcKinds);
  main->addWidget(content);

  m_buttons = new QWidget(this);
  auto *buttons = new QHBoxLayout(m_buttons);
  btnOK = new QPushButton(QStringLiteral("OK"), m_buttons);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), m_buttons);
  btnOK->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  main->addWidget(m_buttons);

  // OK goes through OkClicked rather than directly to accept, so the dialog closes only after the
  // widgets have been stored in the copy.
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cbGraphType, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
  connect(cbTextSource, &QComboBox::currentIndexChanged, this, [this] { textSourceChanged(); });
}

TfrmLayoutColumnProperty::~TfrmLayoutColumnProperty()
{
  m_layout = nullptr;
}

// The page is created without a parent; the stacked widget takes ownership when the constructor
// adds it. The same holds for the other page builders called there.
QWidget *TfrmLayoutColumnProperty::buildDepthAxisPage()
{
  auto *page = new QWidget;
  auto *layout = new QFormLayout(page);
  cbAxisAlignment = new QComboBox(page);
  layout->addRow(QStringLiteral("Alignment:"), cbAxisAlignment);
  auto *increment = new QGroupBox(QStringLiteral("Increment"), page);
  auto *incrementLayout = new QFormLayout(increment);
  edIncrement = NumberEdit(increment, 10000, 2);
  cbAutoIncrement = new QCheckBox(QStringLiteral("Auto"), increment);
  edAxisFormat = new QLineEdit(increment);
  incrementLayout->addRow(QStringLiteral("Value:"), edIncrement);
  incrementLayout->addRow(cbAutoIncrement);
  incrementLayout->addRow(QStringLiteral("Axis labels format:"), edAxisFormat);
  layout->addRow(increment);
  cbAxisMode = new QComboBox(page);
  layout->addRow(QStringLiteral("Mode:"), cbAxisMode);
  // A fixed increment is editable only while the automatic one is off. The signal comes only when
  // the check box changes, so FillSettings also sets this state itself.
  connect(cbAutoIncrement, &QCheckBox::toggled, this, [this](bool on) { edIncrement->setEnabled(!on); });
  return page;
}

QWidget *TfrmLayoutColumnProperty::buildSoilProfilePage()
{
  auto *page = new QWidget;
  auto *layout = new QFormLayout(page);
  cbFillMethod = new QComboBox(page);
  edBitmapScaling = NumberEdit(page, 100, 2);
  cbSampleInfo = new QCheckBox(QStringLiteral("Show information about samples"), page);
  cbWaterInfo = new QCheckBox(QStringLiteral("Show information about water levels"), page);
  layout->addRow(QStringLiteral("Fill soil profile using:"), cbFillMethod);
  layout->addRow(QStringLiteral("Bitmap scalling factor:"), edBitmapScaling);
  layout->addRow(cbSampleInfo);
  layout->addRow(cbWaterInfo);
  return page;
}

// Builds a list with its Add, Edit and Delete buttons. The index list selects the widgets here and
// the matching settings in setOf: 0 is the set of layer parameters, 1 the parameters of the
// performed tests. Each handler captures the index by value, so both lists share the same methods.
QWidget *TfrmLayoutColumnProperty::buildSetList(int list, QWidget *parent)
{
  auto *box = new QWidget(parent);
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Selected parameters:"), box));
  lbSet[list] = new QListWidget(box);
  layout->addWidget(lbSet[list]);
  auto *buttons = new QHBoxLayout;
  btnSetAdd[list] = new QPushButton(QStringLiteral("Add"), box);
  btnSetEdit[list] = new QPushButton(QStringLiteral("Edit"), box);
  btnSetDelete[list] = new QPushButton(QStringLiteral("Delete"), box);
  buttons->addWidget(btnSetAdd[list]);
  buttons->addWidget(btnSetEdit[list]);
  buttons->addWidget(btnSetDelete[list]);
  layout->addLayout(buttons);
  connect(btnSetAdd[list], &QPushButton::clicked, this, [this, list] { AddSetItem(list); });
  connect(btnSetEdit[list], &QPushButton::clicked, this, [this, list] { EditSetItem(list); });
  connect(btnSetDelete[list], &QPushButton::clicked, this, [this, list] { DeleteSetItem(list); });
  connect(lbSet[list], &QListWidget::itemSelectionChanged, this, [this, list] { updateSetButtons(list); });
  // A double click works like the Edit button and needs the same conditions: an enabled list with
  // a current row.
  connect(lbSet[list], &QListWidget::itemDoubleClicked, this, [this, list] {
    if (lbSet[list]->isEnabled() && lbSet[list]->currentRow() >= 0)
      EditSetItem(list);
  });
  return box;
}

// Each addPage call below takes the next index of pcTextSources, so the blocks follow the sp
// constants one for one.
QWidget *TfrmLayoutColumnProperty::buildTextPage()
{
  auto *page = new QWidget;
  auto *layout = new QFormLayout(page);
  cbTextOrientation = new QComboBox(page);
  cbHorizontal = new QComboBox(page);
  cbVertical = new QComboBox(page);
  layout->addRow(QStringLiteral("Text orientation"), cbTextOrientation);
  layout->addRow(new QLabel(QStringLiteral("Text alignment:"), page));
  layout->addRow(QStringLiteral("Horizontal:"), cbHorizontal);
  layout->addRow(QStringLiteral("Vertical:"), cbVertical);
  pcTextSources = new QStackedWidget(page);
  layout->addRow(pcTextSources);

  const auto addPage = [this] {
    auto *source = new QWidget(pcTextSources);
    pcTextSources->addWidget(source);
    return source;
  };
  addPage(); // layer comment, size distribution, hole diameters
  {
    auto *source = new QFormLayout(addPage());
    // Widgets without a parent are adopted by the page when addRow puts them into its layout,
    // which is already installed on that page.
    cbLayerDescriptionMode = new QComboBox;
    source->addRow(QStringLiteral("Layer description display mode:"), cbLayerDescriptionMode);
  }
  {
    auto *source = new QFormLayout(addPage());
    cbUserLayerLevel = new QComboBox;
    cbUserLayerMode = new QComboBox;
    source->addRow(QStringLiteral("User layers:"), cbUserLayerLevel);
    source->addRow(QStringLiteral("Display mode:"), cbUserLayerMode);
  }
  {
    auto *source = new QFormLayout(addPage());
    cbDepthMode = new QComboBox;
    cbDepthFrom = new QComboBox;
    source->addRow(QStringLiteral("Mode:"), cbDepthMode);
    source->addRow(QStringLiteral("Get value from:"), cbDepthFrom);
  }
  {
    auto *source = new QFormLayout(addPage());
    cbLayerParameter = new QComboBox;
    cbLayerParameterMode = new QComboBox;
    cbJoinLayerParameter = new QCheckBox(QStringLiteral("Join the same properties"));
    source->addRow(QStringLiteral("Parameter:"), cbLayerParameter);
    source->addRow(QStringLiteral("Display mode:"), cbLayerParameterMode);
    source->addRow(cbJoinLayerParameter);
    // The display mode depends on the type of the chosen parameter, so it is enabled or disabled
    // again whenever the parameter changes.
    connect(cbLayerParameter, &QComboBox::currentIndexChanged, this, [this] { updateLayerParameterMode(); });
  }
  {
    QWidget *source = addPage();
    auto *sourceLayout = new QVBoxLayout(source);
    sourceLayout->addWidget(buildSetList(0, source));
  }
  {
    QWidget *source = addPage();
    auto *sourceLayout = new QVBoxLayout(source);
    sourceLayout->addWidget(new QLabel(QStringLiteral("Select elements to display:"), source));
    lbSampleParameters = new QListWidget(source);
    sourceLayout->addWidget(lbSampleParameters);
  }
  {
    QWidget *source = addPage();
    auto *sourceLayout = new QFormLayout(source);
    cbPerformedTestType = new QComboBox(source);
    sourceLayout->addRow(QStringLiteral("Performed test type:"), cbPerformedTestType);
    sourceLayout->addRow(buildSetList(1, source));
    cbShowDepth = new QCheckBox(QStringLiteral("Add depth to description"), source);
    sourceLayout->addRow(cbShowDepth);
    // Choosing a test type unlocks the parameter list built just above; choosing None locks it.
    connect(cbPerformedTestType, &QComboBox::currentIndexChanged, this, [this] { updatePerformedTests(); });
  }
  {
    auto *source = new QFormLayout(addPage());
    cbSoilProperty = new QComboBox;
    cbSoilPropertyMode = new QComboBox;
    cbJoinSoilProperty = new QCheckBox(QStringLiteral("Join the same properties"));
    source->addRow(QStringLiteral("Select soil property"), cbSoilProperty);
    source->addRow(QStringLiteral("Display mode:"), cbSoilPropertyMode);
    source->addRow(cbJoinSoilProperty);
  }
  return page;
}

// Builds the same group of controls twice. Index 0 is the top axis and 1 the bottom axis, the
// order in which FillSettings and SaveSettings list the axis settings too.
QWidget *TfrmLayoutColumnProperty::buildGraphPage()
{
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  const char *titles[] = {"Top axis settings:", "Bottom axis settings:"};
  for (int axis = 0; axis < 2; ++axis) {
    auto *group = new QGroupBox(QString::fromLatin1(titles[axis]), page);
    auto *groupLayout = new QFormLayout(group);
    cbGraphSource[axis] = new QComboBox(group);
    cbGraphParameter[axis] = new QComboBox(group);
    cbGraphTest[axis] = new QComboBox(group);
    cbStepChart[axis] = new QCheckBox(QStringLiteral("Step chart"), group);
    groupLayout->addRow(QStringLiteral("Graph source:"), cbGraphSource[axis]);
    groupLayout->addRow(QStringLiteral("Parameter:"), cbGraphParameter[axis]);
    groupLayout->addRow(QStringLiteral("Performed test:"), cbGraphTest[axis]);
    groupLayout->addRow(cbStepChart[axis]);
    layout->addWidget(group);
    // The handler captures the axis by value, so a new source on one axis rebuilds only that
    // axis's parameter list.
    connect(cbGraphSource[axis], &QComboBox::currentIndexChanged, this,
            [this, axis] { graphSourceChanged(axis); });
  }
  auto *legend = new QFormLayout;
  cbShowLegend = new QCheckBox(QStringLiteral("Show legend"), page);
  cbLegendAlignment = new QComboBox(page);
  edLegendX = NumberEdit(page, 1000);
  edLegendY = NumberEdit(page, 1000);
  auto *offsets = new QHBoxLayout;
  offsets->addWidget(edLegendX);
  offsets->addWidget(edLegendY);
  legend->addRow(cbShowLegend);
  legend->addRow(QStringLiteral("Alignment:"), cbLegendAlignment);
  legend->addRow(QStringLiteral("Offsets:"), offsets);
  layout->addLayout(legend);
  connect(cbShowLegend, &QCheckBox::toggled, this, [this](bool on) {
    cbLegendAlignment->setEnabled(on);
    edLegendX->setEnabled(on);
    edLegendY->setEnabled(on);
  });
  return page;
}

// Must run before SetColumn, because a stored code can only be selected once its item exists.
// Column values are not touched here.
void TfrmLayoutColumnProperty::Initialize()
{
  m_filling = true;
  // The orientation boxes are set and read by position as well as filled with codes, so vertical
  // has to remain the second item. The depth and elevation boxes below follow the same rule.
  Fill(cbDescriptionOrientation, {{"horizontal", 0}, {"vertical", 1}});
  Fill(cbTextOrientation, {{"horizontal", 0}, {"vertical", 1}});
  Fill(cbGraphType, {{"Depth axis", 0},
                     {"Soil profile", 1},
                     {"Text", 2},
                     {"Water levels", 3},
                     {"Soil samples", 4},
                     {"Water leaks", 5},
                     {"Graph", 6}});
  // The codes are the ones textSourceChanged switches on. There is no item for 2 or 6: a column
  // with such a source shows no selection, and SaveSettings then leaves its source as it was.
  Fill(cbTextSource, {{"Soil name", 0},
                      {"Layer comment", 1},
                      {"User layer description", 3},
                      {"Layer depth", 4},
                      {"Layer parameter", 5},
                      {"Set of layer parameters", 7},
                      {"Size distibution", 8},
                      {"Set of sample parameters", 9},
                      {"Hole diameters", 10},
                      {"Performed field tests", 11},
                      {"Soil property", 12}});
  // Here the codes differ from the positions: the CPT parameter is the second item but has code 6.
  // fillGraphParameters tests these codes to decide which definitions to offer.
  for (QComboBox *source : cbGraphSource)
    Fill(source, {{"None", 0},
                  {"CPT parameter", 6},
                  {"DPT measurements", 3},
                  {"External parameter", 2},
                  {"Sample parameter", 1},
                  {"Performed field test parameter", 5}});
  Fill(cbLegendAlignment, {{"Top left", 0}, {"Top right", 1}, {"Bottom left", 2}, {"Bottom right", 3}});
  Fill(cbHorizontal, {{"Left", 0}, {"Center", 6}, {"Right", 2}});
  Fill(cbVertical, {{"Top", 0}, {"Center", 6}, {"Bottom", 8}});
  Fill(cbAxisAlignment, {{"left", 0}, {"right", 2}});
  Fill(cbAxisMode, {{"depth", 0}, {"elevation", 1}});
  Fill(cbDepthMode, {{"depth", 0}, {"elevation", 1}});
  // The code is the truth value of LayerDepth.Top, so the first item, top, carries 1 and bottom
  // carries 0.
  Fill(cbDepthFrom, {{"top", 1}, {"bottom", 0}});
  Fill(cbFillMethod, {{"colors", lfsColor}, {"bitmaps", lfsBitmap}, {"mixed", lfsMixed}});
  Fill(cbSoilProperty, {{"Genesis", 0}, {"Stratygraphy", 1}});
  Fill(cbLayerDescriptionMode, {{"Name", 0}, {"Full name", 1}, {"Shortcut", 2}, {"Symbol", 3}});
  Fill(cbUserLayerLevel, {{"User I", 0}, {"User II", 1}, {"User III", 2}});
  for (QComboBox *mode : {cbUserLayerMode, cbLayerParameterMode, cbSoilPropertyMode})
    Fill(mode, {{"Name", 1}, {"Shortcut", 2}});

  // Unlike the graph and sample lists, this one offers every layer property, without the
  // favourites or a data kind as a filter.
  cbLayerParameter->clear();
  if (const TPropertyDefinitions *properties = HoleLogReferences.LayerProperties)
    for (int i = 0; i < properties->Count(); ++i)
      cbLayerParameter->addItem(properties->Get(i)->Name(), QVariant::fromValue<void *>(properties->Get(i)));

  lbSampleParameters->clear();
  if (const TPropertyDefinitions *properties = HoleLogReferences.LayerProperties) {
    const TFavoriteList none;
    const TTabulonConfig *config = HoleLogPrintContext().Config;
    TItemList<TPropertyDefinition> items;
    // Offers text, number and dictionary properties that apply to samples, limited to the
    // favourites if there is a configuration.
    properties->FillList({lptText, lptNumber, lptDictionary}, dtSamples, &items, nullptr,
                         config ? &config->LayerPropertiesFavoritiesList : &none, cdName, true, udShort,
                         poBoth);
    for (const auto &item : items) {
      auto *entry = new QListWidgetItem(item.text, lbSampleParameters);
      entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
      entry->setCheckState(Qt::Unchecked);
      // The property ID travels with the row, so FillSettings and SaveSettings can match rows to
      // the stored set without relying on captions or positions.
      entry->setData(Qt::UserRole, item.object->PropertyID());
    }
  }

  cbPerformedTestType->clear();
  // None has the code -1, and updatePerformedTests takes any negative code as no test. The graph
  // boxes get no such item; there an empty selection means the same.
  cbPerformedTestType->addItem(QStringLiteral("None"), -1);
  for (QComboBox *test : cbGraphTest)
    test->clear();
  if (const TDictionaryValues *types = HoleLogReferences.FieldTestTypes)
    for (int i = 0; i < types->Count(); ++i) {
      cbPerformedTestType->addItem(types->Get(i)->Name(), types->Get(i)->ID());
      for (QComboBox *test : cbGraphTest)
        test->addItem(types->Get(i)->Name(), types->Get(i)->ID());
    }
  m_filling = false;
}

// Copies the column so that editing leaves the original alone. The copy object is created once and
// reused by later calls; a null column leaves it as it is and fills nothing.
void TfrmLayoutColumnProperty::SetColumn(const TGraphicsWindow *column)
{
  if (!m_column)
    m_column = std::make_unique<TGraphicsWindow>(-1, true, nullptr);
  if (!column)
    return;
  m_column->Assign(column);
  // The copy gets the same parent windows as the source column before its settings are read.
  m_column->SetParentWindows(column->ParentWindows());
  FillSettings();
}

// Transfers the copy into the widgets. It needs both the copy and the layout and returns without
// touching anything if either is absent, so the layout has to be set before the column.
void TfrmLayoutColumnProperty::FillSettings()
{
  if (!m_column || !m_layout)
    return;
  const TGraphicsWindow &c = *m_column;
  // While this is set, graphSourceChanged ignores the signals caused by selecting sources below;
  // the loop over the axes fills the parameter boxes itself at the right moment.
  m_filling = true;
  rbAutosize->setChecked(c.AutoSize);
  rbFixedSize->setChecked(!c.AutoSize);
  // Set directly because toggled is emitted only on a change. In a new dialog rbFixedSize starts
  // unchecked, so an autosized column would cause no signal from it and the fixed width would stay
  // editable.
  edFixedWidth->setEnabled(!c.AutoSize);
  edAutoWidth->setEnabled(c.AutoSize);
  edFixedWidth->setValue(c.Width);
  edAutoWidth->setValue(c.PercentWidth);
  edDescription->setText(c.Description);
  cbDescriptionOrientation->setCurrentIndex(c.DescriptionVertical ? 1 : 0);
  // Both heights come from the layout's windows, not from the copy, because they hold for all
  // columns.
  edDescriptionHeight->setValue(m_layout->Windows().DescriptionHeight);
  edUnitHeight->setValue(m_layout->Windows().UnitHeight);
  SelectCode(cbGraphType, c.WindowType, false);
  SelectCode(cbTextSource, c.TextSource(), false);

  cbSoilStandard->clear();
  if (const THole *hole = m_layout->Hole()) {
    const TSoilStandards *standards = hole->SoilStandards();
    for (int id : hole->SoilSystems()) {
      // A soil system whose standard cannot be found is still offered, with its number as the
      // caption, so that it remains selectable.
      const TSoilStandard *standard = standards ? standards->GetSoilStandardByID(id) : nullptr;
      cbSoilStandard->addItem(standard ? standard->StandardName() : QString::number(id), id);
    }
    // Adding the first item has already selected it. This call selects the column's own system, or
    // clears the selection if the hole does not have it, in which case SaveSettings keeps the
    // stored ID.
    SelectCode(cbSoilStandard, c.SoilSystemID(), false);
  }
  cbAddSoilStandard->setChecked(c.ShowSoilSystemInformation);
  cbAddDPTType->setChecked(c.AddDPTTypeToColumnDescription);
  cbUseMixedStandards->setChecked(c.UseMixedSoilStandards);

  SelectCode(cbAxisAlignment, c.DepthAxis.AxisTextAlignment, true);
  edAxisFormat->setText(c.DepthAxis.DisplayFormat);
  cbAutoIncrement->setChecked(c.DepthAxis.AutoIncrement);
  edIncrement->setValue(c.DepthAxis.Increment);
  edIncrement->setEnabled(!c.DepthAxis.AutoIncrement);
  cbAxisMode->setCurrentIndex(c.DepthAxis.Elevation ? 1 : 0);

  SelectCode(cbFillMethod, c.SoilProfile.FillingMethod, true);
  edBitmapScaling->setValue(c.SoilProfile.BitmapScalling);
  cbSampleInfo->setChecked(c.SoilProfile.Sample_IncludeInfo);
  cbWaterInfo->setChecked(c.SoilProfile.Water_IncludeInfo);

  cbTextOrientation->setCurrentIndex(c.TextDirection == tdVertical ? 1 : 0);
  SelectCode(cbHorizontal, c.HorizontalTextAligment, false);
  SelectCode(cbVertical, c.VerticalTextAligment, false);
  SelectCode(cbLayerDescriptionMode, c.SoilName.DisplayMode, true);
  // A level outside the three items is moved to the nearest one: 5 selects User III and -1 selects
  // User I.
  cbUserLayerLevel->setCurrentIndex(std::clamp(c.UserLayers.UserLayerLevel, 0, 2));
  SelectCode(cbUserLayerMode, c.UserLayers.DisplayMode, true);
  cbDepthMode->setCurrentIndex(c.LayerDepth.Elevation ? 1 : 0);
  SelectCode(cbDepthFrom, c.LayerDepth.Top ? 1 : 0, true);

  const TPropertyDefinitions *properties = HoleLogReferences.LayerProperties;
  const TPropertyDefinition *parameter =
      properties ? properties->GetPropertyByID(c.LayerParameter.ParameterID) : nullptr;
  // The items hold non-const pointers as void pointers, so the const is cast away only to search
  // for the same address. An unknown parameter ID gives a null pointer, which matches no item and
  // leaves nothing selected.
  cbLayerParameter->setCurrentIndex(
      cbLayerParameter->findData(QVariant::fromValue<void *>(const_cast<TPropertyDefinition *>(parameter))));
  SelectCode(cbLayerParameterMode, c.LayerParameter.DispalyMode, true);
  cbJoinLayerParameter->setChecked(c.LayerParameter.JoinSameProperties);
  // Called directly because selecting an index that is already current emits no signal, and the
  // enabled states would then not be set.
  updateLayerParameterMode();

  SelectCode(cbSoilPropertyMode, c.SoilProperty.DisplayMethod, true);
  SelectCode(cbSoilProperty, c.SoilProperty.SoilProperty, true);
  cbJoinSoilProperty->setChecked(c.SoilProperty.JoinSameProperties);

  for (int i = 0; i < lbSampleParameters->count(); ++i) {
    QListWidgetItem *item = lbSampleParameters->item(i);
    const bool chosen = c.SetSampleParameters.IndexOfParameterID(item->data(Qt::UserRole).toInt()) >= 0;
    item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
  }

  const TAxisGraphSettings *axes[] = {&c.GraphSourceSettings.TopAxisSettings,
                                      &c.GraphSourceSettings.BottomAxisSettings};
  for (int axis = 0; axis < 2; ++axis) {
    // The order matters: the source decides which parameters fillGraphParameters offers, and the
    // parameter can be searched for only after that. Refilling later would need the selection to
    // be restored.
    SelectCode(cbGraphSource[axis], axes[axis]->GraphSource(), false);
    fillGraphParameters(axis);
    SelectCode(cbGraphTest[axis], axes[axis]->FieldTestTypeID, false);
    // Items are compared by the address of the definition, so the axis must refer to the very
    // object that was listed; otherwise the result is -1 and nothing is selected.
    const int index =
        cbGraphParameter[axis]->findData(QVariant::fromValue<void *>(axes[axis]->ParameterDefinition()));
    cbGraphParameter[axis]->setCurrentIndex(axes[axis]->ParameterDefinition() ? index : -1);
    cbStepChart[axis]->setChecked(axes[axis]->Stairs);
  }
  cbShowLegend->setChecked(c.GraphSourceSettings.ShowLegend);
  // As with the widths, the legend controls are set directly, since an unchanged check box would
  // not emit toggled.
  cbLegendAlignment->setEnabled(c.GraphSourceSettings.ShowLegend);
  edLegendX->setEnabled(c.GraphSourceSettings.ShowLegend);
  edLegendY->setEnabled(c.GraphSourceSettings.ShowLegend);
  SelectCode(cbLegendAlignment, c.GraphSourceSettings.LegendPosition, false);
  edLegendX->setValue(c.GraphSourceSettings.LegendOffset.X);
  edLegendY->setValue(c.GraphSourceSettings.LegendOffset.Y);

  // A test type that is no longer listed falls back to the first item, None.
  SelectCode(cbPerformedTestType, c.PerformedTests.FieldTestID, true);
  cbShowDepth->setChecked(c.PerformedTests.ShowDepth);
  fillSetList(0);
  fillSetList(1);
  m_filling = false;
  // Brings the visible pages in line with the filled boxes even when no index changed.
  // updatePerformedTests follows fillSetList because it finally decides whether the second list
  // and its buttons are usable.
  kindChanged();
  updatePerformedTests();
}

// Shows the page of the selected kind; a kind without one, or no selection, gives the blank page.
// The text source stays selectable for the text kind only, but its page is chosen in any case, so
// it is right as soon as the text page appears.
void TfrmLayoutColumnProperty::kindChanged()
{
  const int kind = CodeOf(cbGraphType, -1);
  int page = pgNone;
  if (kind == gsDepthAxis)
    page = pgDepthAxis;
  else if (kind == gsSoilProfile)
    page = pgSoilProfile;
  else if (kind == gsText)
    page = pgText;
  else if (kind == gsGraph)
    page = pgGraph;
  pcKinds->setCurrentIndex(page);
  cbTextSource->setEnabled(kind == gsText);
  textSourceChanged();
}

// Maps the source code to a page of pcTextSources: code 9, for example, shows the sample
// parameters. Codes 1, 8 and 10, which have nothing to set, and an empty selection end in the
// default branch with the blank page.
void TfrmLayoutColumnProperty::textSourceChanged()
{
  int page = spNone;
  switch (CodeOf(cbTextSource, -1)) {
  case 0:
    page = spLayerDescription;
    break;
  case 3:
    page = spUserLayers;
    break;
  case 4:
    page = spLayerDepth;
    break;
  case 5:
    page = spLayerParameter;
    break;
  case 7:
    page = spLayerParameterSet;
    break;
  case 9:
    page = spSampleParameterSet;
    break;
  case 11:
    page = spPerformedTests;
    break;
  case 12:
    page = spSoilProperty;
    break;
  default:
    break;
  }
  pcTextSources->setCurrentIndex(page);
}

// Rebuilds the parameter box of one axis for its current source and keeps the selected parameter
// if the new list has it too. Changing the source from 2 to 5 keeps it, since both list the
// external properties.
void TfrmLayoutColumnProperty::fillGraphParameters(int axis)
{
  QComboBox *box = cbGraphParameter[axis];
  // Must be read before clear, which removes the item data. The pointer is used afterwards only to
  // find the same object again.
  void *previous = ObjectOf(box);
  box->clear();
  const int source = CodeOf(cbGraphSource[axis], -1);
  // With the source None or no selection the box stays empty and disabled.
  const bool withParameter = source == 1 || source == 2 || source == 3 || source == 5 || source == 6;
  box->setEnabled(withParameter);
  // Only source 5, the performed field test parameter, needs to know which test its values come
  // from.
  cbGraphTest[axis]->setEnabled(source == 5);
  if (!withParameter)
    return;
  if (source == 1)
    FillNumericProperties(box, dtSamples);
  else if (source == 2 || source == 5)
    FillNumericProperties(box, dtExternals);
  else if (source == 3) {
    if (const TPropertyDefinitions *dpt = HoleLogReferences.DPTParameters)
      for (int i = 0; i < dpt->Count(); ++i)
        box->addItem(dpt->Get(i)->GetPropertyDisplayName(cdName, true, udShort),
                     QVariant::fromValue<void *>(dpt->Get(i)));
  } else if (const TPropertyDefinitions *cpt = HoleLogReferences.CPTParameters) {
    for (int i = 0; i < cpt->Count(); ++i) {
      TPropertyDefinition *d = cpt->Get(i);
      // CPT parameters show their ID before the shortcut name, in the form [7], name.
      box->addItem(QStringLiteral("[%1], %2")
                       .arg(d->PropertyID())
                       .arg(d->GetPropertyDisplayName(cdShortcutName, true, udShort)),
                   QVariant::fromValue<void *>(d));
    }
  }
  // Setting -1 is needed as well: the first item added became current by itself, and a parameter
  // the user never chose would otherwise be saved.
  box->setCurrentIndex(previous ? box->findData(QVariant::fromValue(previous)) : -1);
}

void TfrmLayoutColumnProperty::graphSourceChanged(int axis)
{
  if (!m_filling)
    fillGraphParameters(axis);
}

// The choice between name and shortcut applies only to values taken from a dictionary, so it is
// disabled for numbers and texts. Joining equal values is possible for any selected parameter.
void TfrmLayoutColumnProperty::updateLayerParameterMode()
{
  const auto *definition = static_cast<const TPropertyDefinition *>(ObjectOf(cbLayerParameter));
  const bool list = definition && (definition->PropertyType() == lptDictionary ||
                                   definition->PropertyType() == lptDictionaryArray);
  cbLayerParameterMode->setEnabled(list);
  cbJoinLayerParameter->setEnabled(definition != nullptr);
}

// The settings behind a list, inside the working copy. The copy must exist; callers check m_column
// first, as in the conditions of EditSetItem and DeleteSetItem, where that test stands before the
// one that uses this method.
TParametersDisplaySettings &TfrmLayoutColumnProperty::setOf(int list) const
{
  return list == 0 ? m_column->SetLayerParameters : m_column->PerformedTests;
}

// Row i of the list shows item i of the set. Adding, editing and deleting all rely on this match,
// so the list must not be sorted or filtered on its own.
void TfrmLayoutColumnProperty::fillSetList(int list)
{
  lbSet[list]->clear();
  const TParametersDisplaySettings &set = setOf(list);
  for (int i = 0; i < set.Count(); ++i)
    lbSet[list]->addItem(ParameterCaption(*set.Get(i), HoleLogReferences.LayerProperties));
  updateSetButtons(list);
}

// Edit and Delete need a current row in an enabled list. The Add button is left alone, since it
// needs no row.
void TfrmLayoutColumnProperty::updateSetButtons(int list)
{
  const bool selected = lbSet[list]->isEnabled() && lbSet[list]->currentRow() >= 0;
  btnSetEdit[list]->setEnabled(selected);
  btnSetDelete[list]->setEnabled(selected);
}

// The list is enabled or disabled first, because updateSetButtons reads that state to decide on
// Edit and Delete.
void TfrmLayoutColumnProperty::updatePerformedTests()
{
  const bool test = CodeOf(cbPerformedTestType, -1) >= 0;
  lbSet[1]->setEnabled(test);
  btnSetAdd[1]->setEnabled(test);
  updateSetButtons(1);
}

// The new item belongs to this method until the user confirms it; on cancelling it is destroyed
// and neither the list nor the set changes.
void TfrmLayoutColumnProperty::AddSetItem(int list)
{
  if (!m_column)
    return;
  auto item = std::make_unique<TParameterDisplaySettings>();
  if (!EditComplexParameter(item.get(), list == 0 ? 1 : 4, this))
    return;
  // The caption has to be made before the item is moved into the set, because the pointer is null
  // afterwards. Both additions go to the end, which keeps rows and items aligned.
  lbSet[list]->addItem(ParameterCaption(*item, HoleLogReferences.LayerProperties));
  setOf(list).Append(std::move(item));
}

void TfrmLayoutColumnProperty::EditSetItem(int list)
{
  const int row = lbSet[list]->currentRow();
  if (!m_column || row < 0 || row >= setOf(list).Count())
    return;
  // The item is edited in place within the working copy, so only the caption of its row has to be
  // renewed after confirmation.
  TParameterDisplaySettings *item = setOf(list).Get(row);
  if (EditComplexParameter(item, list == 0 ? 1 : 4, this))
    lbSet[list]->item(row)->setText(ParameterCaption(*item, HoleLogReferences.LayerProperties));
}

void TfrmLayoutColumnProperty::DeleteSetItem(int list)
{
  const int row = lbSet[list]->currentRow();
  if (!m_column || row < 0 || row >= setOf(list).Count()) {
    // Nothing can be deleted without a valid row, so the two buttons that depend on one are
    // switched off.
    btnSetEdit[list]->setEnabled(false);
    btnSetDelete[list]->setEnabled(false);
    return;
  }
  const QString text =
      QStringLiteral("You are going to remove \"%1\" from set of parameters. Do you want to continue?")
          .arg(lbSet[list]->item(row)->text());
  // Any answer other than Yes keeps the parameter.
  if (ui::ask(text, ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return;
  // takeItem hands the row over to the caller, so it has to be deleted here. Removing it can
  // change the current row, which is why the set below uses the row number read at the start.
  delete lbSet[list]->takeItem(row);
  setOf(list).Delete(row);
  updateSetButtons(list);
}

// Writes all widgets into the working copy and returns false only when there is no copy. Where a
// box has no selection, many settings keep their old value through the fallback of CodeOf; others
// take a fixed default.
bool TfrmLayoutColumnProperty::SaveSettings(bool ask)
{
  if (!m_column)
    return false;
  TGraphicsWindow &c = *m_column;
  c.Width = edFixedWidth->value();
  c.PercentWidth = edAutoWidth->value();
  c.AutoSize = rbAutosize->isChecked();
  QString description = edDescription->text();
  // The prompt starts with the text of the edit field and works on a local variable, whose content
  // then becomes the description.
  if (ask)
    ui::current().inputText(QStringLiteral("Column description"), QStringLiteral("Enter column title:"),
                            description);
  c.Description = description;
  c.DescriptionVertical = cbDescriptionOrientation->currentIndex() == 1;
  // The heights bypass the working copy and change the layout at once, before the caller's column
  // is updated.
  if (m_layout) {
    m_layout->Windows().DescriptionHeight = edDescriptionHeight->value();
    m_layout->Windows().UnitHeight = edUnitHeight->value();
  }
  // A kind or source that the boxes could not show has no selection, and the stored value survives
  // the dialog unchanged.
  if (cbGraphType->currentIndex() >= 0)
    c.WindowType = TGraphicsType(CodeOf(cbGraphType, c.WindowType));
  if (cbTextSource->currentIndex() >= 0)
    c.SetTextSource(CodeOf(cbTextSource, c.TextSource()));

  c.DepthAxis.AxisTextAlignment = CodeOf(cbAxisAlignment, 0);
  c.DepthAxis.AutoIncrement = cbAutoIncrement->isChecked();
  c.DepthAxis.Increment = edIncrement->value();
  c.DepthAxis.DisplayFormat = edAxisFormat->text();
  c.DepthAxis.Elevation = cbAxisMode->currentIndex() == 1;

  c.SoilProfile.FillingMethod = TLayerFillStyle(CodeOf(cbFillMethod, c.SoilProfile.FillingMethod));
  c.SoilProfile.BitmapScalling = edBitmapScaling->value();
  c.SoilProfile.Sample_IncludeInfo = cbSampleInfo->isChecked();
  c.SoilProfile.Water_IncludeInfo = cbWaterInfo->isChecked();

  c.TextDirection = cbTextOrientation->currentIndex() == 1 ? tdVertical : tdHorizontal;
  c.HorizontalTextAligment = CodeOf(cbHorizontal, c.HorizontalTextAligment);
  c.VerticalTextAligment = CodeOf(cbVertical, c.VerticalTextAligment);

  c.SoilName.DisplayMode = TSoilDisplayMode(CodeOf(cbLayerDescriptionMode, c.SoilName.DisplayMode));
  // An empty selection has index -1 and is stored as level 0.
  c.UserLayers.UserLayerLevel = std::max(cbUserLayerLevel->currentIndex(), 0);
  c.UserLayers.DisplayMode = TParameterDisplayStyle(CodeOf(cbUserLayerMode, 1));
  c.LayerDepth.Elevation = cbDepthMode->currentIndex() == 1;
  c.LayerDepth.Top = CodeOf(cbDepthFrom, 0) == 1;

  const auto *parameter = static_cast<const TPropertyDefinition *>(ObjectOf(cbLayerParameter));
  // No selected parameter is stored as ID -1.
  c.LayerParameter.ParameterID = parameter ? parameter->PropertyID() : -1;
  c.LayerParameter.DispalyMode = TParameterDisplayStyle(CodeOf(cbLayerParameterMode, 1));
  c.LayerParameter.JoinSameProperties = cbJoinLayerParameter->isChecked();

  c.SoilProperty.DisplayMethod = TParameterDisplayStyle(CodeOf(cbSoilPropertyMode, 1));
  c.SoilProperty.SoilProperty = TSoilProperty(CodeOf(cbSoilProperty, c.SoilProperty.SoilProperty));
  c.SoilProperty.JoinSameProperties = cbJoinSoilProperty->isChecked();

  // The sample-parameter set keeps the entries still ticked and appends the newly ticked ones.
  std::vector<int> ticked;
  for (int i = 0; i < lbSampleParameters->count(); ++i)
    if (lbSampleParameters->item(i)->checkState() == Qt::Checked)
      ticked.push_back(lbSampleParameters->item(i)->data(Qt::UserRole).toInt());
  // An empty list means there was nothing to tick, not that everything was unticked; without this
  // check the whole set would be deleted.
  if (lbSampleParameters->count() > 0) {
    // Runs backwards because each deletion shifts the later entries. With the set 4, 7, 9 and the
    // ticks 4, 9, 12, it keeps 9, deletes 7 and keeps 4; AddRange then receives all three ticked
    // IDs.
    for (int i = c.SetSampleParameters.Count() - 1; i >= 0; --i)
      if (std::find(ticked.begin(), ticked.end(), c.SetSampleParameters.Get(i)->ParameterID) == ticked.end())
        c.SetSampleParameters.Delete(i);
    c.SetSampleParameters.AddRange(ticked);
  }

  TAxisGraphSettings *axes[] = {&c.GraphSourceSettings.TopAxisSettings,
                                &c.GraphSourceSettings.BottomAxisSettings};
  for (int axis = 0; axis < 2; ++axis) {
    // Without a selected source the axis keeps the one it has.
    const int source = CodeOf(cbGraphSource[axis], axes[axis]->GraphSource());
    axes[axis]->SetGraphSource(TGraphSource(source));
    axes[axis]->Stairs = cbStepChart[axis]->isChecked();
    // Switching an axis to None leaves its test type and parameter ID as they were. For other
    // sources an empty selection is stored as -1 for the test and 0 for the parameter.
    if (source != 0) {
      axes[axis]->FieldTestTypeID = CodeOf(cbGraphTest[axis], -1);
      const auto *definition = static_cast<const TPropertyDefinition *>(ObjectOf(cbGraphParameter[axis]));
      axes[axis]->SetParameterID(definition ? definition->PropertyID() : 0);
    }
  }
  c.GraphSourceSettings.ShowLegend = cbShowLegend->isChecked();
  c.GraphSourceSettings.LegendPosition =
      TLegendPosition(CodeOf(cbLegendAlignment, c.GraphSourceSettings.LegendPosition));
  c.GraphSourceSettings.LegendOffset = TPointD{edLegendX->value(), edLegendY->value()};

  c.PerformedTests.FieldTestID = CodeOf(cbPerformedTestType, -1);
  c.PerformedTests.ShowDepth = cbShowDepth->isChecked();

  // The box is empty when the layout has no hole, and has no selection when the hole lacks the
  // column's system; the stored ID is kept in both cases.
  if (cbSoilStandard->currentIndex() >= 0)
    c.SetSoilSystemID(cbSoilStandard->currentData().toInt());
  c.ShowSoilSystemInformation = cbAddSoilStandard->isChecked();
  c.AddDPTTypeToColumnDescription = cbAddDPTType->isChecked();
  c.UseMixedSoilStandards = cbUseMixedStandards->isChecked();
  return true;
}

// If saving fails, the dialog reports it and stays open, so the entries are not lost.
void TfrmLayoutColumnProperty::OkClicked()
{
  if (!SaveSettings(true)) {
    ui::showMessage(QStringLiteral("Error saving column settings"));
    return;
  }
  accept();
}

// Runs the dialog for one column and returns true only if it was confirmed. A null column or a
// cancelled dialog returns false without assigning anything to the column.
bool ShowColumnSettings(TGraphicsWindow *column, THoleLogLayout *layout, QWidget *parent)
{
  if (!column)
    return false;
  TfrmLayoutColumnProperty form(parent);
  // The three calls depend on their order: the choices must exist before values are selected, and
  // SetColumn fills the widgets only if the layout is already known.
  form.Initialize();
  form.SetLayout(layout);
  form.SetColumn(column);
  if (form.exec() != QDialog::Accepted)
    return false;
  // Up to here the settings were changed in the form's own copy; this is the step that carries
  // them over to the caller's column.
  column->Assign(form.Column());
  return true;
}
