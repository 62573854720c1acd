/*
 * Builds a modal settings dialog with six pages, fills it from global option objects and writes
 * the edited values back when OK is pressed. A tree on the left and a page stack on the right are
 * kept in the same order, so a tree index is also a page index. Soil codes are edited in a working
 * copy and AGS columns are checked in a temporary one. Store runs its checks before it writes the
 * first global, so a refused OK leaves the globals as they were. Grid cells chosen from a list
 * keep their value in an item role, and Store reads that value, not the shown text.
 */
#include "ImportExportSettingsDialog.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ImportExportSettings.h"
#include "ListaKlasyfikacji.h"
#include "SharedConfigFile.h"
#include "UnitsOfMeasure.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// A cell chosen from a list: the item carries the captions and values to offer and its value.
constexpr int ValueRole = Qt::UserRole + 1;
// Captions and values are parallel lists: entry i of one belongs to entry i of the other. Whoever
// fills a cell must set both, together with ValueRole and the matching text.
constexpr int ChoicesRole = Qt::UserRole + 2;
constexpr int ChoiceValuesRole = Qt::UserRole + 3;

// Serves grids that mix free text with list cells. The presence of ChoicesRole on an item decides
// which editor it gets, so one delegate works for the GEF, AGS and CSV tables alike, and an item's
// list can change while the grid is shown.
class TChoiceDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override
  {
    // Items that carry no choices, such as the AGS column names and soil codes, fall back to Qt's
    // ordinary text editor.
    if (!index.data(ChoicesRole).isValid())
      return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    const QStringList captions = index.data(ChoicesRole).toStringList();
    const QVariantList values = index.data(ChoiceValuesRole).toList();
    // Stops at the shorter list, so a caption without a value is not offered.
    for (int i = 0; i < captions.size() && i < values.size(); ++i)
      box->addItem(captions[i], values[i]);
    return box;
  }
  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    // The type of the editor tells which branch of createEditor made it. The entry is found by
    // value and not by caption; a value that is not among the choices gives index -1, which leaves
    // the box without a selection.
    if (auto *box = qobject_cast<QComboBox *>(editor))
      box->setCurrentIndex(box->findData(index.data(ValueRole)));
    else
      QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
  {
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      // Each setData that changes something makes the model emit itemChanged. On the CSV page the
      // new value alone is enough for setCSVRow to rebuild the row, caption and units included; in
      // the GEF table nothing listens, so the caption must be written here as well.
      model->setData(index, box->currentData(), ValueRole);
      model->setData(index, box->currentText(), Qt::DisplayRole);
    } else
      QStyledItemDelegate::setModelData(editor, model, index);
  }
};

// The view has no parent until the caller puts it in a layout or tab. It does not own the model
// either, which is why the pages create their models with the dialog as parent.
QTableView *gridView(QStandardItemModel *model, const QString &name)
{
  auto *view = new QTableView;
  view->setObjectName(name);
  view->setModel(model);
  // setItemDelegate does not take ownership, so the view is made the delegate's parent and deletes
  // it.
  view->setItemDelegate(new TChoiceDelegate(view));
  view->verticalHeader()->hide();
  return view;
}

QStandardItem *fixedItem(const QString &text)
{
  auto *item = new QStandardItem(text);
  item->setEditable(false);
  return item;
}

// Null while no configuration is loaded. Callers test for that and then show no channels, so the
// dialog can still be opened.
const TCPTChannelList *channels()
{
  return GlobalCFG ? &GlobalCFG->ChannelsSettings : nullptr;
}

// Text for a destination in the GEF table: channel 7 named "qc" would read "qc (7)". A number
// without a defined channel, or a missing configuration, reads "Skip".
QString channelCaption(int channelNr)
{
  const TCPTChannelSettings *channel = channels() ? channels()->GetByNumber(channelNr) : nullptr;
  if (!channel || !channel->Defined)
    return QStringLiteral("Skip");
  return QStringLiteral("%1 (%2)").arg(channel->Name).arg(channelNr);
}

// The position in this list is the combo box index. Entry 2 is a word and not the character
// itself, so buildCSV and Store translate index 2 to and from the tab character by hand; moving
// "Tab" means changing both. The other entries are used by their first character.
const QStringList CSVSeparators = {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("Tab"),
                                   QStringLiteral("%"), QStringLiteral("$"), QStringLiteral("#"),
                                   QStringLiteral("@"), QStringLiteral("&"), QStringLiteral(":")};
// Real channel numbers start at 0, so negative values are free for the special entries. Store
// writes either of them as -1.
constexpr int SkipColumn = -1;
constexpr int DefineNewColumn = -2; // leaves the row without a channel

} // namespace

// Builds every page at once, so Store can read all editors even when the user opened only the
// first page. The soil codes are copied from the global here; edits go to that copy, and Cancel
// simply drops it.
TfrmSettings::TfrmSettings(const TDaneSondowania *test, bool showNote, QWidget *parent)
    : QDialog(parent), m_test(test), m_soilCodes(AGSSoilCodes)
{
  setObjectName(QStringLiteral("frmSettings"));
  setWindowTitle(QStringLiteral("Settings"));
  setModal(true);
  auto *layout = new QVBoxLayout(this);
  auto *body = new QHBoxLayout;
  m_tree = new QTreeWidget;
  m_tree->setObjectName(QStringLiteral("tvPages"));
  m_tree->setHeaderHidden(true);
  m_tree->setItemsExpandable(false);
  m_pages = new QStackedWidget;
  body->addWidget(m_tree, 1);
  body->addWidget(m_pages, 3);
  layout->addLayout(body);

  // The page and its tree entry must be added in pairs and in the same order, because the
  // selection handler turns the index of the tree item straight into a page index.
  const auto addPage = [this](const QString &caption, void (TfrmSettings::*build)(QWidget *)) {
    auto *page = new QWidget;
    (this->*build)(page);
    m_pages->addWidget(page);
    new QTreeWidgetItem(m_tree, {caption});
  };
  // The CPD page shows the grid's header only: no conversions are kept for that format.
  auto *cpdModel = new QStandardItemModel(0, 5, this);
  cpdModel->setHorizontalHeaderLabels({QString(), QStringLiteral("Name:"), QStringLiteral("Shortcut:"),
                                       QStringLiteral("Unit:"), QStringLiteral("Destination channel:")});
  auto *cpd = new QWidget;
  auto *cpdLayout = new QVBoxLayout(cpd);
  cpdLayout->addWidget(new QLabel(QStringLiteral("CPD files channel conversion settings")));
  cpdLayout->addWidget(gridView(cpdModel, QStringLiteral("sgCPD")));

  addPage(QStringLiteral("General import settings"), &TfrmSettings::buildGeneral);
  // Added by hand as the second page and second tree entry, since its contents need no build
  // method. This keeps the numbering General 0, CPD 1, GEF 2, AGS 3, CSV 4, Datem 5, and Store
  // uses the 5.
  m_pages->addWidget(cpd);
  new QTreeWidgetItem(m_tree, {QStringLiteral("CPD settings")});
  addPage(QStringLiteral("GEF settings"), &TfrmSettings::buildGEF);
  addPage(QStringLiteral("AGS settings"), &TfrmSettings::buildAGS);
  addPage(QStringLiteral("CSV settings"), &TfrmSettings::buildCSV);
  addPage(QStringLiteral("Datem settings"), &TfrmSettings::buildDatem);
  connect(m_tree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *item) { m_pages->setCurrentIndex(m_tree->indexOfTopLevelItem(item)); });
  // Must follow the connection above, so that selecting the first entry also goes through the
  // handler that shows its page.
  m_tree->setCurrentItem(m_tree->topLevelItem(0));

  m_note = new QLabel(QStringLiteral("Note:  Vistrel always uses selected options as default values"));
  m_note->setObjectName(QStringLiteral("lblNote"));
  m_note->setVisible(showNote);
  layout->addWidget(m_note);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  // OK closes the dialog only when Store accepts the input. After a refusal the dialog stays open
  // with the user's entries still in place.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Store())
      accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// General --------------------------------------------------------------------------------------------

void TfrmSettings::buildGeneral(QWidget *page)
{
  // Reads the current options straight into the editors. None of these editors writes back on a
  // change; the values reach the option objects in Store.
  auto *pageLayout = new QVBoxLayout(page);
  // Each set of options sits in a captioned frame of its own rows.
  const auto group = [&](QLayout *into, const char *name, const QString &caption) {
    auto *box = new QGroupBox(caption);
    box->setObjectName(QLatin1String(name));
    into->addWidget(box);
    return new QFormLayout(box);
  };
  const auto check = [](const char *name, const QString &caption, bool value) {
    auto *box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    box->setChecked(value);
    return box;
  };
  QFormLayout *unitWeight = group(pageLayout, "gbUnitWeight", QStringLiteral("Unit weight:"));
  m_unitWeightMethod = new QComboBox;
  m_unitWeightMethod->setObjectName(QStringLiteral("cbUnitWeightMethod"));
  m_unitWeightMethod->addItems(
      {QStringLiteral("Use Robertson 86"), QStringLiteral("Use Robertson, Cabal 2010")});
  // The method number is not the list index: 3 is the second entry and any other number shows the
  // first. Store writes 3 or 2, so a stored number other than these becomes 2 on OK unless the
  // second entry is chosen.
  m_unitWeightMethod->setCurrentIndex(UnitWeightOptions.Method == 3 ? 1 : 0);
  unitWeight->addRow(QStringLiteral("Unit weight default estimation method:"), m_unitWeightMethod);
  unitWeight->addRow(m_unitWeightAsk =
                         check("cbUnitWeightAsk", QStringLiteral("Always show selection window"),
                               UnitWeightOptions.AlwaysAsk));
  QFormLayout *u2 = group(pageLayout, "gbMissingU2", QStringLiteral("Missing u2 parameter:"));
  u2->addRow(m_u2Add = check("cbU2Add", QStringLiteral("If u2 not exists always add u2"), U2Options.Add));
  m_u2Method = new QComboBox;
  m_u2Method->setObjectName(QStringLiteral("cbU2Method"));
  m_u2Method->addItems({QStringLiteral("u2 = 0"), QStringLiteral("u2 = uh (if possible)")});
  // A stored number outside the list lands on the nearest entry, so 5 selects index 1. Without the
  // clamp the box could end up with no selection, and Store would write -1.
  m_u2Method->setCurrentIndex(std::clamp(U2Options.Method, 0, 1));
  u2->addRow(QStringLiteral("Add u2 values method:"), m_u2Method);
  u2->addRow(m_u2Ask =
                 check("cbU2Ask", QStringLiteral("Always show selection window"), U2Options.AlwaysSelect));
  QFormLayout *firstLayer = group(pageLayout, "gbFirstLayer", QStringLiteral("First layer density:"));
  m_firstLayer = new QDoubleSpinBox;
  m_firstLayer->setObjectName(QStringLiteral("edFirstLayer"));
  // The spin box forces a value into its range and rounds it to one decimal. A stored 3 is
  // therefore shown as 5, and 5 is what OK writes back.
  m_firstLayer->setRange(5, 50);
  m_firstLayer->setDecimals(1);
  m_firstLayer->setValue(FirstLayerOptions.Value);
  firstLayer->addRow(QStringLiteral("Default first layer density: [kN/m³]"), m_firstLayer);
  firstLayer->addRow(m_firstLayerAsk =
                         check("cbFirstLayerAsk", QStringLiteral("Always show window to enter value"),
                               FirstLayerOptions.AlwaysEnter));
  QFormLayout *negative = group(pageLayout, "gbNegative", QStringLiteral("Negative values management:"));
  negative->addRow(m_negativeAsk =
                       check("cbNegativeAsk", QStringLiteral("Always select when negative values detected"),
                             NegativeValueOptions.AlwaysSelect));
  auto *zeroBox = new QGroupBox(QStringLiteral("Set zero for negative values:"));
  zeroBox->setObjectName(QStringLiteral("gbNegativeZero"));
  auto *zeroRow = new QHBoxLayout(zeroBox);
  zeroRow->addWidget(m_negativeQC =
                         check("cbNegativeQC", QStringLiteral("qc"), NegativeValueOptions.NegativeQC));
  zeroRow->addWidget(m_negativeFS =
                         check("cbNegativeFS", QStringLiteral("fs"), NegativeValueOptions.NegativeFS));
  negative->addRow(zeroBox);
  QFormLayout *offshore = group(pageLayout, "gbOffshore", QStringLiteral("Offshore options:"));
  auto *modeBox = new QGroupBox(QStringLiteral("Default offshore test options:"));
  modeBox->setObjectName(QStringLiteral("gbOffshoreMode"));
  auto *modeRow = new QHBoxLayout(modeBox);
  m_fromSeabed = new QRadioButton(QStringLiteral("Test from seabed"));
  m_fromSeabed->setObjectName(QStringLiteral("rbFromSeabed"));
  m_fromBorehole = new QRadioButton(QStringLiteral("Test from borehole bottom"));
  m_fromBorehole->setObjectName(QStringLiteral("rbFromBorehole"));
  modeRow->addWidget(m_fromSeabed);
  modeRow->addWidget(m_fromBorehole);
  offshore->addRow(modeBox);
  m_zeroLocation = new QComboBox;
  m_zeroLocation->setObjectName(QStringLiteral("cbZeroLocation"));
  m_zeroLocation->addItems(
      {QStringLiteral("on land"), QStringLiteral("at seabed"), QStringLiteral("at borehole bottom")});
  offshore->addRow(QStringLiteral("Zero test location:"), m_zeroLocation);
  offshore->addRow(m_alwaysSelectLocation =
                       check("cbAlwaysSelectLocation", QStringLiteral("Always select zero test location"),
                             OffShoreSettings.AlwaysSelectTestLocation));
  m_unknownOffshore = new QComboBox;
  m_unknownOffshore->setObjectName(QStringLiteral("cbUnknownOffshore"));
  m_unknownOffshore->addItems({QStringLiteral("Always select between \"offshore\" and \"on land\" settings"),
                               QStringLiteral("Always treat as \"on land\" test")});
  // Held as a plain number elsewhere, so it is clamped to the two entries before use; Store casts
  // the index back to short.
  m_unknownOffshore->setCurrentIndex(std::clamp(int(UnknownOffShoreSettings), 0, 1));
  offshore->addRow(QStringLiteral("Test with unknown \"offshore\" mode:"), m_unknownOffshore);
  pageLayout->addStretch();

  // Mode 0 means a test from the seabed and any other value selects the borehole button. The
  // button is set first, because seabedModeChanged reads it to decide which zero locations are
  // open.
  const bool seabed = OffShoreSettings.SeabedTestMode == 0;
  (seabed ? m_fromSeabed : m_fromBorehole)->setChecked(true);
  seabedModeChanged();
  // Each mode remembers its own zero location. The seabed value is capped at 1 because entry 2 is
  // disabled in that mode, and setCurrentIndex would select a disabled entry without complaint. A
  // stored 2 thus shows as "at seabed".
  m_zeroLocation->setCurrentIndex(seabed
                                      ? std::min(int(OffShoreSettings.SeabedTestZeroMode), 1)
                                      : std::clamp(int(OffShoreSettings.BottomBoreholeTestZeroMode), 0, 2));
  // Watching one button is enough: the two share a parent and exclude each other, so this one
  // toggles on every switch in either direction.
  connect(m_fromSeabed, &QRadioButton::toggled, this, [this] { seabedModeChanged(); });
}

void TfrmSettings::seabedModeChanged()
{
  // The cast relies on the combo box still having its default model, which is a
  // QStandardItemModel. Giving the box another model would break it.
  auto *model = static_cast<QStandardItemModel *>(m_zeroLocation->model());
  const bool seabed = m_fromSeabed->isChecked();
  // The enum value serves as a row number here, and Store casts the index back to the enum. The
  // captions in buildGeneral must therefore stay in the order of the enum.
  model->item(oztOnBottomBorehole)->setEnabled(!seabed);
  // Disabling an entry does not deselect it. A switch to the seabed mode while the borehole bottom
  // is chosen falls back to "on land", so that Store cannot save a location this mode does not
  // offer.
  if (seabed && m_zeroLocation->currentIndex() == oztOnBottomBorehole)
    m_zeroLocation->setCurrentIndex(oztOnLand);
}

// GEF ------------------------------------------------------------------------------------------------

void TfrmSettings::buildGEF(QWidget *page)
{
  // Makes one row for each GEFToCPDList entry, in list order. Store matches rows to entries by
  // position alone, so the rows must not be sorted, filtered or reordered.
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("GEF files measurement values conversion settings")));
  m_gefRows = new QStandardItemModel(0, 3, this);
  m_gefRows->setHorizontalHeaderLabels({QStringLiteral("Quantity no."), QStringLiteral("Measurement value"),
                                        QStringLiteral("Destination channel")});
  // The value -1 stands for no destination and is stored in the mapping like a channel number.
  QStringList captions{QStringLiteral("None")};
  QVariantList values{-1};
  // Channel numbers may have gaps, so each number from 0 to 500 is asked for and only defined
  // channels are offered. Captions and values grow together to stay parallel.
  if (channels())
    for (int nr = 0; nr <= 500; ++nr)
      if (const TCPTChannelSettings *channel = channels()->GetByNumber(nr); channel && channel->Defined) {
        captions << channelCaption(nr);
        values << nr;
      }
  // A missing list gives an empty table, and Store then has no rows to go through.
  for (int i = 0; GEFToCPDList && i < GEFToCPDList->Count(); ++i) {
    const TGEFToCPD *entry = GEFToCPDList->Get(i);
    auto *destination = new QStandardItem(channelCaption(entry->CPD_ChannelNr));
    // The number that Store compares with the mapping. The caption beside it is for display only.
    destination->setData(entry->CPD_ChannelNr, ValueRole);
    // A read-only mapping opens no editor; Store tests the same flag again before it writes.
    destination->setEditable(!entry->ReadOnly);
    destination->setData(captions, ChoicesRole);
    destination->setData(values, ChoiceValuesRole);
    m_gefRows->appendRow({fixedItem(QString::number(entry->GEF_ColumnInfo_ID)),
                          fixedItem(entry->GEF_ColumnInfo_Name), destination});
  }
  layout->addWidget(gridView(m_gefRows, QStringLiteral("sgGEF")));
}

// AGS ------------------------------------------------------------------------------------------------

void TfrmSettings::buildAGS(QWidget *page)
{
  // Two tabs with different ways of saving: the channel names are read from their grid only on OK,
  // while the soil codes are also taken over each time another classification is chosen.
  auto *layout = new QVBoxLayout(page);
  auto *tabs = new QTabWidget;
  layout->addWidget(tabs);

  m_agsChannels = new QStandardItemModel(0, 3, this);
  m_agsChannels->setHorizontalHeaderLabels(
      {QStringLiteral("Channel name:"), QStringLiteral("Column name"), QStringLiteral("Export")});
  // The row number is both the channel number and the index into AGS31Columns. A row is made even
  // when no channel is found, since checkAGSChannels reads every row without testing that it
  // exists.
  for (int nr = 0; nr < AGSChannelCount; ++nr) {
    const TCPTChannelSettings *channel = channels() ? channels()->GetByNumber(nr) : nullptr;
    // Row 0 is always called "Depth", whatever the configuration says. Other rows take the
    // channel's name, or stay empty when there is none.
    const QString name = nr == 0 ? QStringLiteral("Depth") : channel ? channel->Name : QString();
    auto *column = new QStandardItem(AGS31Columns[size_t(nr)].ColumnName);
    auto *exported = new QStandardItem;
    exported->setCheckable(true);
    // This blocks text editing only; the check box still reacts to the mouse, as that depends on
    // the item being checkable and enabled.
    exported->setEditable(false);
    exported->setCheckState(AGS31Columns[size_t(nr)].ExportChannel ? Qt::Checked : Qt::Unchecked);
    // Built-in columns are shown but locked. checkAGSChannels skips them too and keeps their
    // stored values.
    column->setEditable(!AGS31Columns[size_t(nr)].BuiltIn);
    exported->setEnabled(!AGS31Columns[size_t(nr)].BuiltIn);
    m_agsChannels->appendRow({fixedItem(name), column, exported});
  }
  tabs->addTab(gridView(m_agsChannels, QStringLiteral("sgAGSChannels")), QStringLiteral("Channels settings"));

  auto *classification = new QWidget;
  auto *classLayout = new QVBoxLayout(classification);
  m_agsClassification = new QComboBox;
  m_agsClassification->setObjectName(QStringLiteral("cbClassification"));
  for (int i = 0; ListaKlasyfikacji && i < ListaKlasyfikacji->Count(); ++i) {
    const TClassification *method = ListaKlasyfikacji->Get(i);
    // The classification's number travels as item data, because the codes are looked up by number
    // and not by position in the box.
    m_agsClassification->addItem(method->ClassificationName(), method->Number());
  }
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Classification:")));
  row->addWidget(m_agsClassification);
  classLayout->addLayout(row);
  m_agsCodes = new QStandardItemModel(0, 3, this);
  m_agsCodes->setHorizontalHeaderLabels(
      {QStringLiteral("Soil name:"), QStringLiteral("\"GEOL\" code"), QStringLiteral("\"LEG\" code")});
  classLayout->addWidget(gridView(m_agsCodes, QStringLiteral("sgAGSCodes")));
  tabs->addTab(classification, QStringLiteral("Classification settings"));
  if (m_agsClassification->count() > 0)
    fillAGSCodes(m_agsClassification->itemData(0).toInt());
  // Connected after the box and the grid are filled. Adding the first item to an empty box already
  // changes its index, which would run the handler before there is a grid to read.
  connect(m_agsClassification, &QComboBox::currentIndexChanged, this,
          [this](int index) { agsClassificationChosen(index); });
}

void TfrmSettings::fillAGSCodes(int classificationNumber)
{
  // Set before any early return, so that m_agsShown matches the selected entry even when the grid
  // stays empty. takeAGSCodes uses it to find where the rows belong.
  m_agsShown = classificationNumber;
  m_agsCodes->removeRows(0, m_agsCodes->rowCount());
  const TClassification *method =
      ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(classificationNumber) : nullptr;
  const auto codes = std::find_if(m_soilCodes.begin(), m_soilCodes.end(),
                                  [&](const TAGSSoilCodes &c) { return c.AClassID == classificationNumber; });
  if (!method || codes == m_soilCodes.end())
    return;
  // Rows follow the order of ASoilCodes, and takeAGSCodes writes them back by row number. The soil
  // name is looked up by the code's own index, which need not equal the row.
  for (const TAGSSoilCode &code : codes->ASoilCodes)
    m_agsCodes->appendRow({fixedItem(method->SoilName(code.ASoilIndex)), new QStandardItem(code.AAGSGEOLCode),
                           new QStandardItem(code.AAGSLEGCode)});
}

bool TfrmSettings::takeAGSCodes()
{
  // A negative number means that no classification has been shown, so there is nothing to take and
  // nothing to refuse.
  if (m_agsShown < 0)
    return true;
  const QString name = ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationName(m_agsShown) : QString();
  // Shows the exact reason first and then names the classification, and returns false so that
  // callers can pass the refusal on in one statement.
  const auto fail = [&](const QString &message) {
    ui::showError(message);
    ui::showError(QStringLiteral("Error saving settings for classification %1").arg(name));
    return false;
  };
  const auto codes = std::find_if(m_soilCodes.begin(), m_soilCodes.end(),
                                  [&](const TAGSSoilCodes &c) { return c.AClassID == m_agsShown; });
  if (codes == m_soilCodes.end())
    return fail(QStringLiteral("Settings for classification %1 not found").arg(name));
  // The first pass only checks and the second one writes. An empty code in the last row therefore
  // leaves the working copy unchanged, not half updated. Codes made of blanks count as empty.
  for (int row = 0; row < m_agsCodes->rowCount() && row < int(codes->ASoilCodes.size()); ++row) {
    const QString soil = m_agsCodes->item(row, 0)->text();
    if (m_agsCodes->item(row, 1)->text().trimmed().isEmpty())
      return fail(QStringLiteral("GEOL code for soil \"%1\" is not completed").arg(soil));
    if (m_agsCodes->item(row, 2)->text().trimmed().isEmpty())
      return fail(QStringLiteral("LEG code for soil \"%1\" is not completed").arg(soil));
  }
  for (int row = 0; row < m_agsCodes->rowCount() && row < int(codes->ASoilCodes.size()); ++row) {
    // Writes to the dialog's copy; the global list follows in Store. The text is kept as typed,
    // since trimming was only part of the test above.
    codes->ASoilCodes[size_t(row)].AAGSGEOLCode = m_agsCodes->item(row, 1)->text();
    codes->ASoilCodes[size_t(row)].AAGSLEGCode = m_agsCodes->item(row, 2)->text();
  }
  return true;
}

void TfrmSettings::agsClassificationChosen(int index)
{
  const int chosen = m_agsClassification->itemData(index).toInt();
  // Choosing the classification already shown must not rebuild the grid, which would discard edits
  // not yet taken over.
  if (chosen == m_agsShown)
    return;
  // The old grid has to be taken over before fillAGSCodes clears it. If it is refused, the box
  // returns to the classification still on screen, with signals blocked so that this does not
  // count as another choice.
  if (!takeAGSCodes()) {
    const QSignalBlocker block(m_agsClassification);
    m_agsClassification->setCurrentIndex(m_agsClassification->findData(m_agsShown));
    return;
  }
  fillAGSCodes(chosen);
}

// Works out the new column table without touching AGS31Columns. Store copies the result only after
// this returns true, so a failure halfway leaves the global table as it was.
bool TfrmSettings::checkAGSChannels(std::vector<TAGSConversionColumn> &columns) const
{
  // Starts from the present values, so built-in columns and any fields not edited here pass
  // through unchanged.
  columns.assign(AGS31Columns.begin(), AGS31Columns.end());
  for (int nr = 0; nr < AGSChannelCount; ++nr) {
    TAGSConversionColumn &column = columns[size_t(nr)];
    if (column.BuiltIn)
      continue;
    column.ExportChannel = m_agsChannels->item(nr, 2)->checkState() == Qt::Checked;
    QString name = m_agsChannels->item(nr, 1)->text().trimmed().toUpper();
    // An empty name is allowed as long as the channel is not exported. A name that is given is
    // normalised and checked for duplicates even when the export box is clear.
    if (column.ExportChannel && name.isEmpty()) {
      ui::showError(QStringLiteral("Channel \"%1\" is selected to export but column name is not defined")
                        .arg(m_agsChannels->item(nr, 0)->text()));
      return false;
    }
    if (!name.isEmpty() && !name.startsWith(QStringLiteral("STCN_")))
      name.prepend(QStringLiteral("STCN_"));
    // Names are limited to nine characters, five of them the prefix. "qt1" becomes "STCN_QT1",
    // while "friction" becomes "STCN_FRICTION" and is cut to "STCN_FRIC".
    column.ColumnName = name.left(9);
  }
  // A second loop is needed because the cut can make different entries equal: "resa1" and "resa2"
  // both end as "STCN_RESA". Only the finished names can be compared.
  for (int nr = 0; nr < AGSChannelCount; ++nr) {
    const TAGSConversionColumn &column = columns[size_t(nr)];
    if (column.BuiltIn || column.ColumnName.isEmpty())
      continue;
    // Compares with the built-in columns as well, so a typed name cannot repeat one of them. Case
    // is ignored because built-in names have not been put into upper case here.
    for (int other = 0; other < AGSChannelCount; ++other)
      if (other != nr &&
          columns[size_t(other)].ColumnName.compare(column.ColumnName, Qt::CaseInsensitive) == 0) {
        ui::showError(QStringLiteral("Cannot correct column name for channel \"%1\".")
                          .arg(m_agsChannels->item(nr, 0)->text()));
        return false;
      }
  }
  return true;
}

// CSV ------------------------------------------------------------------------------------------------

void TfrmSettings::buildCSV(QWidget *page)
{
  // The order matters: stored values go into the editors first, then the rows are made and filled,
  // and only then are the signals connected, so that loading is not taken for user input.
  auto *form = new QFormLayout(page);
  m_csvCount = new QSpinBox;
  m_csvCount->setObjectName(QStringLiteral("seColumns"));
  m_csvCount->setRange(1, 999);
  form->addRow(QStringLiteral("Number of columns to load:"), m_csvCount);
  m_csvSeparator = new QComboBox;
  m_csvSeparator->setObjectName(QStringLiteral("cbSeparator"));
  m_csvSeparator->addItems(CSVSeparators);
  form->addRow(QStringLiteral("Column separator"), m_csvSeparator);
  m_skipFirst = new QSpinBox;
  m_skipFirst->setObjectName(QStringLiteral("seSkipFirst"));
  m_skipFirst->setRange(0, 1000000);
  m_skipLast = new QSpinBox;
  m_skipLast->setObjectName(QStringLiteral("seSkipLast"));
  m_skipLast->setRange(0, 1000000);
  form->addRow(QStringLiteral("Skip lines: First:"), m_skipFirst);
  form->addRow(QStringLiteral("Last:"), m_skipLast);
  m_csvColumns = new QStandardItemModel(0, 3, this);
  m_csvColumns->setHorizontalHeaderLabels(
      {QStringLiteral("CSV column"), QStringLiteral("Channel"), QStringLiteral("Imported unit")});
  form->addRow(new QLabel(QStringLiteral("Column conversion table:")));
  form->addRow(gridView(m_csvColumns, QStringLiteral("sgCSV")));

  // Without CSV settings the page still works with the editors' defaults, but Store writes nothing
  // from it.
  const TCSVSettings *csv = CSVSettings.get();
  if (csv) {
    // The skip counts are loaded too, so that OK never writes zeros over them.
    m_skipFirst->setValue(csv->SkipFirst);
    m_skipLast->setValue(csv->SkipLast);
    // A tab is mapped to entry 2 by hand, as the list holds the word. A character not in the list
    // gives -1, an empty selection, and Store then keeps the stored separator.
    const int separator = csv->Separator == u'\t' ? 2 : CSVSeparators.indexOf(QString(csv->Separator));
    m_csvSeparator->setCurrentIndex(separator);
    m_csvCount->setValue(std::max(1, csv->ColCount()));
  }
  // Called directly because the spin box is not connected yet. The loop below needs the rows to
  // exist.
  setCSVRowCount(m_csvCount->value());
  for (int row = 0; csv && row < int(csv->Columns.size()) && row < m_csvColumns->rowCount(); ++row)
    setCSVRow(row, csv->Columns[size_t(row)].ChannelNr, csv->Columns[size_t(row)].FileUnitIdx);
  connect(m_csvCount, &QSpinBox::valueChanged, this, [this](int rows) { setCSVRowCount(rows); });
  connect(m_csvColumns, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
    // A new channel offers the units of its own group.
    if (item->column() == 1 && !m_fillingCSV)
      setCSVRow(item->row(), item->data(ValueRole).toInt(), 0);
  });
}

void TfrmSettings::setCSVRowCount(int rows)
{
  // Shrinks from the end, so the remaining rows keep their choices. Going from 5 columns to 3 and
  // back to 5 brings rows 4 and 5 back as skipped columns.
  while (m_csvColumns->rowCount() > rows)
    m_csvColumns->removeRow(m_csvColumns->rowCount() - 1);
  while (m_csvColumns->rowCount() < rows) {
    // All three items must exist before setCSVRow runs, as it uses the items of columns 1 and 2
    // without testing them.
    m_csvColumns->appendRow({fixedItem({}), new QStandardItem, new QStandardItem});
    setCSVRow(m_csvColumns->rowCount() - 1, SkipColumn, 0);
  }
  for (int row = 0; row < rows; ++row)
    m_csvColumns->item(row, 0)->setText(QString::number(row + 1));
}

void TfrmSettings::setCSVRow(int row, int channelNr, int unitIndex)
{
  // Filling the row must not look like the user choosing a channel.
  const bool filling = std::exchange(m_fillingCSV, true);
  // Rebuilds both list cells of a row for the given channel. Captions and values start with the
  // skip entry, so index 0 is a valid fallback for any channel that cannot be shown.
  QStringList captions{QStringLiteral("Skip column")};
  QVariantList values{SkipColumn};
  const TCPTChannelList *list = channels();
  for (int nr = 0; list && nr <= 500; ++nr) {
    const TCPTChannelSettings *channel = list->GetByNumber(nr);
    // Channels for which IsMeanDestination gives an index are left out along with undefined ones,
    // so a file column cannot be directed to them.
    if (!channel || !channel->Defined || list->IsMeanDestination(nr) >= 0)
      continue;
    captions << channel->GetDisplayString(cdShortcut, udShort, true);
    values << nr;
  }
  captions << QStringLiteral("Define new ...");
  values << DefineNewColumn;
  QStandardItem *channelItem = m_csvColumns->item(row, 1);
  // The position in values is also the position in captions. A channel of -1 finds index 0, "Skip
  // column"; a number no longer offered finds nothing, so the row falls back to skipping and OK
  // saves it that way.
  const int shown = values.indexOf(channelNr);
  channelItem->setData(captions, ChoicesRole);
  channelItem->setData(values, ChoiceValuesRole);
  channelItem->setData(shown >= 0 ? channelNr : SkipColumn, ValueRole);
  channelItem->setText(shown >= 0 ? captions[shown] : captions[0]);

  QStandardItem *unitItem = m_csvColumns->item(row, 2);
  const TCPTChannelSettings *channel = list && channelNr >= 0 ? list->GetByNumber(channelNr) : nullptr;
  // Units exist only for a real channel that is on offer. The skip and "Define new ..." entries
  // leave the group null, which empties the unit cell and locks it.
  const TUnitGroup *group = channel && shown >= 0 ? UnitGroup(channel->UnitGroup()) : nullptr;
  QStringList units;
  QVariantList indices;
  for (int unit = 0; group && unit < group->Count(); ++unit) {
    units << group->Shortcut(unit);
    indices << unit;
  }
  unitItem->setEditable(group != nullptr);
  unitItem->setData(units, ChoicesRole);
  unitItem->setData(indices, ChoiceValuesRole);
  // An index beyond the group falls back to its first unit: with three units, a stored 5 becomes
  // 0. This also covers a unit index left from a channel with a longer list.
  const int unit = group && unitIndex >= 0 && unitIndex < group->Count() ? unitIndex : 0;
  unitItem->setData(unit, ValueRole);
  unitItem->setText(group ? units.value(unit) : QString());
  // Puts back the earlier state instead of plain false, so a call made while the flag is already
  // set does not lift the guard too early.
  m_fillingCSV = filling;
}

// Datem ----------------------------------------------------------------------------------------------

double TfrmSettings::datemCoefficient() const
{
  // Factor between the stored distance and the one shown, taken from the display unit of header
  // field 359. It is used as a divisor in buildDatem, so a missing test, field or unit, or a
  // coefficient that is not positive, gives 1.
  const THeaderField *field = m_test ? m_test->GetHeaderField(359) : nullptr;
  return field && field->DisplayUnit && field->DisplayUnit->Coefficient > 0 ? field->DisplayUnit->Coefficient
                                                                            : 1.0;
}

void TfrmSettings::buildDatem(QWidget *page)
{
  // The combo boxes store their index directly, so the order of their entries is part of the saved
  // settings.
  auto *form = new QFormLayout(page);
  m_datemSeparator = new QComboBox;
  m_datemSeparator->setObjectName(QStringLiteral("cbDatemSeparator"));
  m_datemSeparator->addItems({QStringLiteral(","), QStringLiteral(";"), QStringLiteral("Tab")});
  m_datemSeparator->setCurrentIndex(std::clamp(DatemOptions.Separator, 0, 2));
  form->addRow(QStringLiteral("Select data separator:"), m_datemSeparator);
  m_datemDialog = new QCheckBox(QStringLiteral("Always show settings dialog"));
  m_datemDialog->setObjectName(QStringLiteral("cbDatemDialog"));
  m_datemDialog->setChecked(DatemOptions.ShowDialog);
  form->addRow(m_datemDialog);
  m_datemReduce = new QCheckBox(QStringLiteral("Reduce distance between measurements to: "));
  m_datemReduce->setObjectName(QStringLiteral("cbDatemReduce"));
  m_datemReduce->setChecked(DatemOptions.ReduceMeasurements);
  m_datemDistance = new QDoubleSpinBox;
  m_datemDistance->setObjectName(QStringLiteral("edDatemDistance"));
  // Zero can be entered here but Store refuses it; the range only keeps negative distances out.
  m_datemDistance->setRange(0, 1e9);
  const THeaderField *interval = m_test ? m_test->GetHeaderField(359) : nullptr;
  // Without the reading interval's unit the distance shows in metres, which one decimal would round away.
  m_datemDistance->setDecimals(interval && interval->DisplayUnit ? 1 : 3);
  // Must come after setDecimals, because the spin box rounds what it is given. With a coefficient
  // of 0.01 a stored 0.025 shows as 2.5, and Store multiplies by the same coefficient to get back
  // to 0.025.
  m_datemDistance->setValue(DatemOptions.ReduceToDistance / datemCoefficient());
  form->addRow(m_datemReduce);
  form->addRow(QStringLiteral("[%1]").arg(interval && interval->DisplayUnit ? interval->DisplayUnit->Shortcut
                                                                            : QStringLiteral("m")),
               m_datemDistance);
  m_datemMethod = new QComboBox;
  m_datemMethod->setObjectName(QStringLiteral("cbDatemMethod"));
  m_datemMethod->addItems({QStringLiteral("the nearest (from top) value to new distance"),
                           QStringLiteral("mean values (for ranges specified in new distance)")});
  m_datemMethod->setCurrentIndex(std::clamp(DatemOptions.ReductionMethod, 0, 1));
  form->addRow(QStringLiteral("Reduction method:"), m_datemMethod);
}

// OK -------------------------------------------------------------------------------------------------

bool TfrmSettings::Store()
{
  // Checked first and even when the reduction is switched off, so an unused distance of 0 also
  // keeps the dialog open.
  if (m_datemDistance->value() <= 0) {
    ui::showError(QStringLiteral("Datem settings: new distance must be greater than 0"));
    // Top-level entry 5 is the Datem page. Selecting it in the tree also turns the page, which has
    // to happen before the field can usefully take the focus.
    m_tree->setCurrentItem(m_tree->topLevelItem(5));
    m_datemDistance->setFocus();
    return false;
  }
  // The grid on screen has not been copied yet, as that otherwise happens only when another
  // classification is chosen. It changes just the dialog's copy, so a refusal further down still
  // leaves the globals alone.
  if (!takeAGSCodes())
    return false;
  std::vector<TAGSConversionColumn> agsColumns;
  if (!checkAGSChannels(agsColumns)) {
    ui::showError(QStringLiteral("AGS settings: error during saving channels settings"));
    return false;
  }

  // The checks are over; from here on values are written and nothing returns false any more.
  FirstLayerOptions.Value = m_firstLayer->value();
  FirstLayerOptions.AlwaysEnter = m_firstLayerAsk->isChecked();
  UnitWeightOptions.Method = m_unitWeightMethod->currentIndex() == 1 ? 3 : 2;
  UnitWeightOptions.AlwaysAsk = m_unitWeightAsk->isChecked();
  U2Options.Add = m_u2Add->isChecked();
  U2Options.Method = m_u2Method->currentIndex();
  U2Options.AlwaysSelect = m_u2Ask->isChecked();
  NegativeValueOptions.AlwaysSelect = m_negativeAsk->isChecked();
  NegativeValueOptions.NegativeQC = m_negativeQC->isChecked();
  NegativeValueOptions.NegativeFS = m_negativeFS->isChecked();
  // An empty selection has index -1 and is taken as the first entry.
  const auto zero = TOffShoreZeroTestMode(std::max(0, m_zeroLocation->currentIndex()));
  // Only the zero location of the chosen mode is written. The other mode keeps its own, so
  // switching modes in a later session brings it back.
  if (m_fromSeabed->isChecked()) {
    OffShoreSettings.SeabedTestMode = 0;
    OffShoreSettings.SeabedTestZeroMode = zero;
  } else {
    OffShoreSettings.SeabedTestMode = 1;
    OffShoreSettings.BottomBoreholeTestZeroMode = zero;
  }
  OffShoreSettings.AlwaysSelectTestLocation = m_alwaysSelectLocation->isChecked();
  UnknownOffShoreSettings = short(m_unknownOffshore->currentIndex());

  DatemOptions.Separator = m_datemSeparator->currentIndex();
  DatemOptions.ShowDialog = m_datemDialog->isChecked();
  DatemOptions.ReduceMeasurements = m_datemReduce->isChecked();
  DatemOptions.ReductionMethod = m_datemMethod->currentIndex();
  DatemOptions.ReduceToDistance = m_datemDistance->value() * datemCoefficient();

  // Remembers whether any mapping really changed, so that the settings file is not written on
  // every OK. A failed save is reported but does not stop the rest: the mappings in memory have
  // already changed and the dialog still closes.
  bool gefChanged = false;
  // Row and list entry belong together by position. Both counts are tested, so a list that became
  // shorter is not read past its end.
  for (int row = 0; GEFToCPDList && row < m_gefRows->rowCount() && row < GEFToCPDList->Count(); ++row) {
    TGEFToCPD *mapping = GEFToCPDList->Get(row);
    const int channelNr = m_gefRows->item(row, 2)->data(ValueRole).toInt();
    if (!mapping->ReadOnly && mapping->CPD_ChannelNr != channelNr) {
      mapping->CPD_ChannelNr = channelNr;
      gefChanged = true;
    }
  }
  // The program's end does not write the GEF settings (only the GEF import and export do), so a
  // changed destination is written now or it is lost with the next start.
  if (gefChanged && !SaveGEFSettings(InOutConfigFileName()))
    ui::showError(
        QStringLiteral("The GEF settings could not be saved to \"%1\": %2")
            .arg(QDir::toNativeSeparators(InOutConfigFileName()), cfgfile::LastSharedSettingsError()));

  // Replaces the whole global list with the working copy, which by now holds the edits of each
  // classification visited, including the one on screen.
  AGSSoilCodes = m_soilCodes;
  std::copy(agsColumns.begin(), agsColumns.end(), AGS31Columns.begin());

  if (CSVSettings) {
    TCSVSettings &csv = *CSVSettings;
    const int separator = m_csvSeparator->currentIndex();
    // Reverses the translation in buildCSV. With no selection neither branch runs, and a separator
    // that the list does not know survives OK.
    if (separator == 2)
      csv.Separator = u'\t';
    else if (separator >= 0)
      csv.Separator = CSVSeparators[separator].at(0);
    // Columns has to get its new size before the loop fills it; the loop tests both sizes all the
    // same.
    csv.SetColCount(m_csvColumns->rowCount());
    csv.SkipFirst = m_skipFirst->value();
    csv.SkipLast = m_skipLast->value();
    for (int row = 0; row < m_csvColumns->rowCount() && row < int(csv.Columns.size()); ++row) {
      const int channelNr = m_csvColumns->item(row, 1)->data(ValueRole).toInt();
      // "Skip column" (-1) and "Define new ..." (-2) are both saved as -1 with unit 0, so the -2
      // does not leave the dialog.
      csv.Columns[size_t(row)].ChannelNr = channelNr >= 0 ? channelNr : -1;
      csv.Columns[size_t(row)].FileUnitIdx =
          channelNr >= 0 ? m_csvColumns->item(row, 2)->data(ValueRole).toInt() : 0;
    }
  }
  return true;
}

// Blocks until the dialog closes. No result is returned, because Store has already applied the
// changes on OK. The test may be null; it only supplies the unit of the Datem distance.
void ShowImportExportSettings(const TDaneSondowania *test, bool showNote, QWidget *parent)
{
  TfrmSettings dialog(test, showNote, parent);
  dialog.exec();
}
