/*
 * Builds the batch macro's dialog, collects its values and starts the run. RunMacroM5 shows the
 * dialog, whose constructor first builds the pages and then loads the kept choices into them.
 * Execute reads the widgets into a form and has ValidateMacro5 check it; only an accepted form is
 * kept in the Form member and closes the dialog. After that TMacro5Dlg::Execute hands Form and the
 * shared settings to a TMacro5Run, whose questions to the user are answered by the callbacks set
 * in UseMacro5Forms.
 */
#include "Macro5Dialog.h"

#include "ChannelShiftDialogs.h"
#include "ClassificationMethodsDialog.h"
#include "EvaluationsDialog.h"
#include "SmoothingDialogs.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "ConditionalFormula.h"
#include "DaneSondowania.h"
#include "FormControls.h"
#include "FormulaList.h"
#include "GlobalObjects.h"
#include "InterpretationRun.h"
#include "ListaKlasyfikacji.h"
#include "NumberText.h"
#include "Predrilling.h"
#include "UserInteraction.h"
#include "VerticalAxisDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// Used to show the stored metres as feet; ValidateMacro5 multiplies by the same factor on the way
// back, so 3.048 m shows as 10.00 and returns as 3.048.
constexpr double FeetToMetres = 0.3048;
const char *const NotAvailable = "Not available in this version";

// Fixed notation with a rounded last digit: 3.048 with two decimals gives "3.05".
QString number(double value, int decimals)
{
  return QString::number(value, 'f', decimals);
}

// Accepts a point or a comma as decimal separator. Empty or unreadable text gives the fallback, so
// the caller can't tell a typed 0 from a field without a number.
double readNumber(const QString &text, double fallback = 0)
{
  double value = 0;
  if (numtext::tryParseFloat(text.trimmed(), value) || numtext::tryParseFloat(text.trimmed(), value, u','))
    return value;
  return fallback;
}

// The button ids are the positions in items, so checkedId() can be used directly as the enum value
// or index it stands for. Reordering the texts therefore changes the meaning of the stored
// choices. The list must not be empty, because button 0 is checked at the end.
QButtonGroup *radioGroup(QWidget *owner, QLayout *layout, const QStringList &items, const QString &name)
{
  auto *group = new QButtonGroup(owner);
  group->setObjectName(name);
  for (int i = 0; i < items.size(); ++i) {
    auto *button = new QRadioButton(items[i], owner);
    button->setObjectName(name + QString::number(i));
    group->addButton(button, i);
    layout->addWidget(button);
  }
  group->button(0)->setChecked(true);
  return group;
}

QGroupBox *groupBox(QWidget *parent, const QString &caption, QLayout *layout)
{
  auto *box = new QGroupBox(caption, parent);
  // The box takes over the layout, and the widgets already placed in it become children of the
  // box, although they were created with the page as parent.
  box->setLayout(layout);
  return box;
}

void check(QButtonGroup *group, int index)
{
  // An index without a button leaves the current choice as it is.
  if (QAbstractButton *button = group->button(index))
    button->setChecked(true);
}

QLineEdit *edit(QWidget *parent, const QString &name)
{
  // The temporary Latin-1 bytes last until the call returns, which is long enough for the name to
  // be read there.
  return NamedLineEdit(parent, name.toLatin1().constData());
}

// Values that cannot be negative: the minus key does nothing.
void positiveOnly(QLineEdit *e)
{
  // The pattern limits the characters, not the form of the number: "1.2.3" can still be typed, and
  // the parsing decides later whether it is a number.
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
}

void disableUntilAvailable(QWidget *w)
{
  w->setEnabled(false);
  w->setToolTip(QString::fromLatin1(NotAvailable));
}

// The run log as a list, the error lines ("!") highlighted and shown without their mark.
void showPlainErrorList(const QStringList &log, QWidget *parent)
{
  // Lives on the stack; exec() blocks until it is closed, and the list and buttons go with it as
  // its children.
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ErrorListDlg"));
  dialog.setWindowTitle(QStringLiteral("Error list"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("ErrorList"));
  for (const QString &line : log) {
    auto *item = new QListWidgetItem(line.startsWith(u'!') ? line.mid(1) : line, list);
    if (line.startsWith(u'!')) {
      item->setBackground(Qt::red);
      item->setForeground(Qt::white);
      // Marks the row as an error in its data too, since the "!" no longer appears in the text.
      item->setData(Qt::UserRole, true);
    }
  }
  layout->addWidget(list);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  // The Close button has the reject role, so it arrives as rejected and not as accepted.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(600, 400);
  dialog.exec();
}
} // namespace

// The hooks through which other forms are plugged in. ShowFormulaEditor has to be set before the
// dialog is built, because the Formulas page decides then whether its button works; ShowErrorList
// is looked up each time a log is shown.
TMacro5Forms &Macro5Forms()
{
  static TMacro5Forms forms;
  return forms;
}

// The order in here matters: the unit flag, then all pages, then the kept values. Loading the
// values touches widgets on several pages, so none of it can move up between the addTab calls.
TMacro5Dlg::TMacro5Dlg(TDaneSondowania &test, QWidget *parent) : QDialog(parent), m_test(test)
{
  setObjectName(QStringLiteral("Macro5Dlg"));
  setWindowTitle(QStringLiteral("Macro 5"));
  // Needed before the General page is built, which takes its water depth label from it. Without a
  // configuration the depth is in metres.
  m_depthInFeet = GlobalCFG && GlobalCFG->JednostkaGlebokosci == jStopa;
  auto *layout = new QVBoxLayout(this);
  m_pages = new QTabWidget(this);
  m_pages->setObjectName(QStringLiteral("PageControl1"));
  // The tab positions are used by number in btnExecuteClick: 0 for the file list and 6 for the
  // characteristic values. Inserting or moving a tab means changing them there.
  m_pages->addTab(createFileListPage(), QStringLiteral("File list"));
  m_pages->addTab(createGeneralPage(), QStringLiteral("General"));
  m_pages->addTab(createDissipationPage(), QStringLiteral("Dissipation"));
  m_pages->addTab(createFormulasPage(), QStringLiteral("Formulas"));
  m_pages->addTab(createDescriptionPage(), QStringLiteral("Description"));
  m_pages->addTab(createChannelPage(), QStringLiteral(" Channel oper. "));
  m_pages->addTab(createCharacteristicPage(), QStringLiteral("Characteristic values"));
  m_pages->addTab(createOutputPage(), QStringLiteral("Output"));
  layout->addWidget(m_pages);
  layout->addWidget(OkCancelButtons(
      this, [this] { btnExecuteClick(); }, QStringLiteral("Execute"), "btnExecute"));

  // Opening: the kept choices first, then the folder, which fills the file list.
  const TMacro5Settings &settings = Macro5Settings();
  TMacro5IniSettings &ini = Macro5IniSettings();
  m_zeroSpikes->setChecked(settings.ZeroSpikesReduction);
  // Clamped to the ids of the three buttons, so a kept number out of range still selects one of
  // them.
  check(m_verticalAxis, std::clamp(settings.VerticalAxisMode, 0, 2));
  // The choice starts at "Use value from file" on every opening; only the depth value itself is
  // brought back.
  check(m_water, 0);
  m_waterValue->setText(number(m_depthInFeet ? settings.WaterTableOverride.FloatValue / FeetToMetres
                                             : settings.WaterTableOverride.FloatValue,
                               2));
  m_pages->setCurrentIndex(0);
  check(m_saving, std::clamp(ini.FileOverwrite, 0, 2));
  check(m_output, std::clamp(ini.Macro5Output, 0, 5));
  check(m_u2, std::clamp(ini.Macro5U2, 0, 2));
  m_lock->setChecked(ini.DestinationDirLock);
  // A locked destination is restored before SetDirectory is called, which leaves the field alone
  // while Lock is checked. With Lock off, SetDirectory fills the field with the source folder.
  if (ini.DestinationDirLock && !ini.DestinationDir.isEmpty())
    m_destination->setText(ini.DestinationDir);
  QString folder = ini.CPTFileListDir;
  // A remembered folder that no longer exists is replaced by the demo data folder beside the
  // program.
  if (folder.isEmpty() || !QDir(folder).exists())
    folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Demodata/");
  SetDirectory(folder);
  m_classification->setText(ListaKlasyfikacji ? ListaKlasyfikacji->NazwaWybranejMetody() : QString());
  m_thinFirst->setChecked(ini.Macro5Seqence);
  showThickness();
  // The test converts the density of channel 65 from the stored to the shown unit; ReadForm goes
  // back through SetValue with the same channel.
  m_firstLayerValue->setText(number(m_test.GetValue(65, ini.FirstLayerValue), 2));
  check(m_firstLayer, ini.FirstLayerAsk ? 0 : 1);
  if (GlobalCFG) {
    TItemList<TCPTChannelSettings> channels;
    GlobalCFG->ChannelsSettings.FillList(channels, nullptr, false, udNone, cdNameShortcut);
    for (const auto &entry : channels) {
      auto *item = new QListWidgetItem(entry.text, m_channels);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      // The row in the list says nothing about the channel number, so the number travels with the
      // item and ReadForm takes it from there.
      item->setData(Qt::UserRole, entry.object->Number);
    }
  }
  // Called explicitly because a box that keeps its initial state sends no toggled signal, and the
  // dependent fields would then stay enabled.
  updateEnabled();
  resize(760, 560);
}

QWidget *TMacro5Dlg::createFileListPage()
{
  auto *page = new QWidget(this);
  auto *grid = new QGridLayout(page);
  auto *folderRow = new QHBoxLayout;
  m_folder = edit(page, QStringLiteral("DirectoryEdit"));
  auto *browse = new QPushButton(QStringLiteral("..."), page);
  folderRow->addWidget(m_folder, 1);
  folderRow->addWidget(browse);
  grid->addWidget(new QLabel(QStringLiteral("Selected directory:"), page), 0, 0);
  grid->addLayout(folderRow, 0, 1, 1, 3);
  connect(m_folder, &QLineEdit::editingFinished, this, [this] {
    // Editing also finishes when the field just loses the focus. Comparing the cleaned paths
    // avoids a needless refill, which would empty the list of selected files.
    if (QDir::cleanPath(m_folder->text()) != QDir::cleanPath(m_directory))
      SetDirectory(m_folder->text());
  });
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Selected directory:"), m_directory);
    // A cancelled folder dialog returns empty text, and the present folder stays.
    if (!chosen.isEmpty())
      SetDirectory(chosen);
  });

  m_fileType = new QComboBox(page);
  m_fileType->setObjectName(QStringLiteral("cbFileType"));
  // Added in table order because fillFiles uses the combo index as the table index; the format
  // goes along as data for ReadForm.
  for (const TMacro5FileType &type : Macro5FileTypes())
    m_fileType->addItem(type.Name, int(type.Format));
  grid->addWidget(new QLabel(QStringLiteral("File type:"), page), 1, 0);
  grid->addWidget(m_fileType, 1, 1, 1, 3);
  // Connected only after the items are in: the first addItem changes the current index, and
  // fillFiles would then use list widgets that don't exist yet.
  connect(m_fileType, &QComboBox::currentIndexChanged, this, [this] { fillFiles(); });

  m_available = new QListWidget(page);
  m_available->setObjectName(QStringLiteral("lbAvailable"));
  m_selected = new QListWidget(page);
  m_selected->setObjectName(QStringLiteral("lbSelected"));
  for (QListWidget *list : {m_available, m_selected})
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->addWidget(new QLabel(QStringLiteral("Available files"), page), 2, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Selected files:"), page), 2, 3);
  grid->addWidget(m_available, 3, 0, 1, 2);
  grid->addWidget(m_selected, 3, 3);
  auto *moves = new QVBoxLayout;
  m_add = new QPushButton(QStringLiteral(">"), page);
  m_addAll = new QPushButton(QStringLiteral(">>"), page);
  m_remove = new QPushButton(QStringLiteral("<"), page);
  m_removeAll = new QPushButton(QStringLiteral("<<"), page);
  m_add->setObjectName(QStringLiteral("btnAdd"));
  m_addAll->setObjectName(QStringLiteral("btnAddAll"));
  m_remove->setObjectName(QStringLiteral("btnRemove"));
  m_removeAll->setObjectName(QStringLiteral("btnRemoveAll"));
  for (QPushButton *b : {m_add, m_addAll, m_remove, m_removeAll})
    moves->addWidget(b);
  moves->addStretch();
  grid->addLayout(moves, 3, 2);
  // The four buttons share one method: the direction lies in the order of the two lists, and the
  // last argument says whether the selection is ignored.
  connect(m_add, &QPushButton::clicked, this, [this] { moveFiles(m_available, m_selected, false); });
  connect(m_addAll, &QPushButton::clicked, this, [this] { moveFiles(m_available, m_selected, true); });
  connect(m_remove, &QPushButton::clicked, this, [this] { moveFiles(m_selected, m_available, false); });
  connect(m_removeAll, &QPushButton::clicked, this, [this] { moveFiles(m_selected, m_available, true); });

  auto *destinationRow = new QHBoxLayout;
  m_destination = edit(page, QStringLiteral("edDestination"));
  auto *browseDestination = new QPushButton(QStringLiteral("..."), page);
  // While this is checked, SetDirectory no longer copies the source folder to the destination
  // field.
  m_lock = new QCheckBox(QStringLiteral("Lock"), page);
  m_lock->setObjectName(QStringLiteral("cbLock"));
  destinationRow->addWidget(m_destination, 1);
  destinationRow->addWidget(browseDestination);
  destinationRow->addWidget(m_lock);
  grid->addWidget(new QLabel(QStringLiteral("Destination folder:"), page), 4, 0);
  grid->addLayout(destinationRow, 4, 1, 1, 3);
  connect(browseDestination, &QPushButton::clicked, this, [this] {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Destination folder:"), m_destination->text());
    if (!chosen.isEmpty())
      m_destination->setText(chosen);
  });
  return page;
}

QWidget *TMacro5Dlg::createGeneralPage()
{
  auto *page = new QWidget(this);
  auto *columns = new QHBoxLayout(page);
  auto *left = new QVBoxLayout;
  auto *right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);

  m_dontClassify = new QCheckBox(QStringLiteral("Don't process classification"), page);
  m_dontClassify->setObjectName(QStringLiteral("cbDontClassify"));
  left->addWidget(m_dontClassify);
  connect(m_dontClassify, &QCheckBox::toggled, this, [this] { updateEnabled(); });
  auto *classificationRow = new QHBoxLayout;
  m_selectClassification = new QPushButton(QStringLiteral("Select classification"), page);
  m_selectClassification->setObjectName(QStringLiteral("btnSelectClassification"));
  m_classification = edit(page, QStringLiteral("edClassification"));
  // Only displays the name of the chosen method; it changes through the button beside it.
  m_classification->setReadOnly(true);
  classificationRow->addWidget(m_selectClassification);
  classificationRow->addWidget(m_classification, 1);
  left->addLayout(classificationRow);
  m_selectEvaluations = new QPushButton(QStringLiteral("Select evaluations"), page);
  m_selectEvaluations->setObjectName(QStringLiteral("btnSelectEvaluations"));
  left->addWidget(m_selectEvaluations);
  auto *thicknessRow = new QHBoxLayout;
  m_thicknessLabel = new QLabel(QStringLiteral("Minimum layer thickness"), page);
  m_thickness = edit(page, QStringLiteral("edMinimumLayer"));
  positiveOnly(m_thickness);
  // Left empty here; showThickness sets the unit together with the number, so the two always
  // agree.
  m_thicknessUnit = new QLabel(page);
  m_thicknessUnit->setObjectName(QStringLiteral("lbMinimumLayerUnit"));
  thicknessRow->addWidget(m_thicknessLabel);
  thicknessRow->addWidget(m_thickness);
  thicknessRow->addWidget(m_thicknessUnit);
  left->addLayout(thicknessRow);
  m_thinFirst = new QCheckBox(QStringLiteral("Remove thin layers before evaluations"), page);
  m_thinFirst->setObjectName(QStringLiteral("cbThinFirst"));
  left->addWidget(m_thinFirst);

  auto *macros = new QHBoxLayout;
  m_macro1 = new QCheckBox(QStringLiteral("Macro 1"), page);
  m_macro2 = new QCheckBox(QStringLiteral("Macro 2"), page);
  m_macro4 = new QCheckBox(QStringLiteral("Macro 4"), page);
  m_macro1->setObjectName(QStringLiteral("cbMacro1"));
  m_macro2->setObjectName(QStringLiteral("cbMacro2"));
  m_macro4->setObjectName(QStringLiteral("cbMacro4"));
  macros->addWidget(m_macro1);
  macros->addWidget(m_macro2);
  macros->addWidget(m_macro4);
  left->addWidget(groupBox(page, QStringLiteral("Execute:"), macros));

  auto *u2 = new QHBoxLayout;
  // The texts stand in the order of TMacro5U2. ValidateMacro5 refuses position 0, "Skip", as long
  // as classification is on.
  m_u2 = radioGroup(page, u2, {QStringLiteral("Skip"), QStringLiteral("u2 = 0"), QStringLiteral("u2 = Uh")},
                    QStringLiteral("rgU2"));
  left->addWidget(groupBox(page, QStringLiteral("If u2 does not exist:"), u2));

  auto *firstLayer = new QHBoxLayout;
  // Position 0 asks and position 1 uses the typed value; ReadForm tests for 0.
  m_firstLayer = radioGroup(page, firstLayer, {QStringLiteral("Always ask"), QStringLiteral("Set")},
                            QStringLiteral("rgFirstLayer"));
  m_firstLayerValue = edit(page, QStringLiteral("edFirstLayer"));
  positiveOnly(m_firstLayerValue);
  firstLayer->addWidget(m_firstLayerValue);
  auto *firstLayerUnit = new QLabel(m_test.ChannelUnit(65, udShort), page);
  firstLayerUnit->setObjectName(QStringLiteral("lbFirstLayerUnit"));
  firstLayer->addWidget(firstLayerUnit);
  left->addWidget(groupBox(page, QStringLiteral("Predrilled soil density:"), firstLayer));

  auto *area = new QFormLayout;
  m_areaA = edit(page, QStringLiteral("edAreaA"));
  m_areaB = edit(page, QStringLiteral("edAreaB"));
  // Factor a starts at 1 on each opening. Factor b is left empty, which ValidateMacro5 accepts as
  // not given.
  m_areaA->setText(QStringLiteral("1.000"));
  area->addRow(QStringLiteral("Area factor a"), m_areaA);
  area->addRow(QStringLiteral("Area factor b"), m_areaB);
  left->addLayout(area);
  left->addStretch();

  auto *zeroRow = new QHBoxLayout;
  m_zeroSpikes = new QCheckBox(QStringLiteral("Zero spikes reduction."), page);
  m_zeroSpikes->setObjectName(QStringLiteral("cbZeroSpikes"));
  auto *zeroSettings = new QPushButton(QStringLiteral("..."), page);
  zeroSettings->setObjectName(QStringLiteral("btnZeroSpikesSettings"));
  zeroRow->addWidget(m_zeroSpikes);
  zeroRow->addWidget(zeroSettings);
  right->addLayout(zeroRow);

  auto *axis = new QVBoxLayout;
  m_verticalAxis = radioGroup(page, axis,
                              {QStringLiteral("Use length"), QStringLiteral("Use depth (if possible)"),
                               QStringLiteral("Ask on each file")},
                              QStringLiteral("rgVerticalAxis"));
  right->addWidget(groupBox(page, QStringLiteral("Vertical axis"), axis));

  auto *water = new QVBoxLayout;
  // These positions are not values of TOverwriteMode; ValidateMacro5 translates them with its own
  // table, which has to keep the same order.
  m_water = radioGroup(page, water,
                       {QStringLiteral("Use value from file"), QStringLiteral("Overwrite always"),
                        QStringLiteral("Use only if does not exist")},
                       QStringLiteral("rgWaterDepth"));
  auto *waterRow = new QHBoxLayout;
  m_waterValue = edit(page, QStringLiteral("edWater"));
  positiveOnly(m_waterValue);
  auto *waterUnit = new QLabel(m_depthInFeet ? QStringLiteral("ft") : QStringLiteral("m"), page);
  waterUnit->setObjectName(QStringLiteral("lbWaterUnit"));
  waterRow->addWidget(m_waterValue);
  waterRow->addWidget(waterUnit);
  water->addLayout(waterRow);
  right->addWidget(groupBox(page, QStringLiteral("Water depth"), water));

  m_coefVar = new QCheckBox(QStringLiteral("Calculate coefficient of variation"), page);
  m_coefVar->setObjectName(QStringLiteral("cbCoefVar"));
  m_skipIfExists = new QCheckBox(QStringLiteral("Skip calculation if already exists"), page);
  m_skipIfExists->setObjectName(QStringLiteral("cbSkipIfExists"));
  right->addWidget(m_coefVar);
  right->addWidget(m_skipIfExists);
  connect(m_coefVar, &QCheckBox::toggled, this, [this] { updateEnabled(); });
  right->addStretch();

  // The forms over no test: they store their choices as the run's settings.
  connect(m_selectClassification, &QPushButton::clicked, this, [this] { btnSelectClassificationClick(); });
  connect(m_selectEvaluations, &QPushButton::clicked, this, [this] { btnSelectEvaluationsClick(); });
  connect(m_macro4, &QCheckBox::toggled, this, [this](bool on) {
    // The correction form opens when the box is turned on; turning it off asks nothing.
    if (on)
      ShowDepthCorrection(this);
  });
  connect(zeroSettings, &QPushButton::clicked, this, [this] { ShowZeroSpikesSettings(this); });
  return page;
}

QWidget *TMacro5Dlg::createDissipationPage()
{
  auto *page = new QWidget(this);
  auto *layout = new QVBoxLayout(page);
  m_removeDiss = new QCheckBox(QStringLiteral("Remove dissipations"), page);
  m_removeDiss->setObjectName(QStringLiteral("cbRemoveDiss"));
  layout->addWidget(m_removeDiss);
  auto *grid = new QGridLayout;
  m_byDepth = new QCheckBox(QStringLiteral("by depth"), page);
  m_byDepth->setObjectName(QStringLiteral("cbByDepth"));
  m_depthMode = new QComboBox(page);
  m_depthMode->setObjectName(QStringLiteral("cbDepthMode"));
  // The order matches TDepthRange, since ReadForm casts the index to it.
  m_depthMode->addItems({QStringLiteral("percentage of depth"), QStringLiteral("depth")});
  m_depthValue = edit(page, QStringLiteral("edDepthValue"));
  grid->addWidget(m_byDepth, 0, 0);
  grid->addWidget(m_depthMode, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("depth is less than:"), page), 0, 2);
  grid->addWidget(m_depthValue, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("%"), page), 0, 4);
  m_byDuration = new QCheckBox(QStringLiteral("by duration"), page);
  m_byDuration->setObjectName(QStringLiteral("cbByDuration"));
  m_duration = edit(page, QStringLiteral("edDuration"));
  grid->addWidget(m_byDuration, 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("duration is less than:"), page), 1, 2);
  grid->addWidget(m_duration, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("s"), page), 1, 4);
  layout->addLayout(grid);
  layout->addStretch();
  // The three boxes depend on each other, so a change in one recomputes the enabled state of the
  // whole page.
  for (QCheckBox *box : {m_removeDiss, m_byDepth, m_byDuration})
    connect(box, &QCheckBox::toggled, this, [this] { updateEnabled(); });
  return page;
}

QWidget *TMacro5Dlg::createFormulasPage()
{
  auto *page = new QWidget(this);
  auto *layout = new QVBoxLayout(page);
  auto *configure = new QPushButton(QStringLiteral("Configure\nformulas"), page);
  configure->setObjectName(QStringLiteral("btnConfigureFormulas"));
  layout->addWidget(configure, 0, Qt::AlignLeft);
  m_formulas = new QTreeWidget(page);
  m_formulas->setObjectName(QStringLiteral("lvFormulas"));
  m_formulas->setRootIsDecorated(false);
  m_formulas->setHeaderLabels({QStringLiteral("Formula name"), QStringLiteral("Destination channel")});
  layout->addWidget(m_formulas);
  // The hook is tested while the page is built. With no editor registered, the button is shown
  // disabled with a tooltip.
  if (Macro5Forms().ShowFormulaEditor)
    connect(configure, &QPushButton::clicked, this, [this] {
      // The list is read again only when the editor returns true, because reading it clears the
      // ticks the user has set.
      if (Macro5Forms().ShowFormulaEditor(this))
        ReadFunctions();
    });
  else
    disableUntilAvailable(configure);
  ReadFunctions();
  return page;
}

// Rebuilds the tree and m_formulaObjects together: row i of the tree belongs to entry i of the
// vector, and ReadForm pairs them by that index. Sorting the tree or changing one without the
// other would attach a name to the wrong formula. All ticks are lost on a reload.
void TMacro5Dlg::ReadFunctions()
{
  m_formulas->clear();
  m_formulaObjects.clear();
  // Without a formula list both stay empty, which ReadForm handles as no formulas.
  if (!GlobalFormulaList)
    return;
  for (int i = 0; i < GlobalFormulaList->Count(); ++i) {
    TConditionalFormula *formula = GlobalFormulaList->Get(i);
    const int channel = formula->Destination.Number;
    const QString shortcut =
        GlobalCFG ? GlobalCFG->ChannelsSettings.GetDisplayString(channel, cdShortcut, false, udNone)
                  : QString();
    // The second column, "[n] shortcut", is more than display: ValidateMacro5 compares this text
    // to find two checked formulas with the same destination.
    auto *item = new QTreeWidgetItem(
        m_formulas, {formula->Name, u'[' + QString::number(channel) + QStringLiteral("] ") + shortcut});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    m_formulaObjects.push_back(formula);
  }
}

QWidget *TMacro5Dlg::createDescriptionPage()
{
  auto *page = new QWidget(this);
  auto *grid = new QGridLayout(page);
  // The order is repeated in the pointer arrays of ReadForm; the two must change together, or a
  // text ends up in another field.
  static const char *const captions[] = {"Client:", "Project name:", "Project ID:", "Location:", "Comments"};
  for (int i = 0; i < 5; ++i) {
    grid->addWidget(new QLabel(QString::fromLatin1(captions[i]), page), i, 0);
    m_description[i] = edit(page, QStringLiteral("edDescription%1").arg(i));
    grid->addWidget(m_description[i], i, 1);
    m_overwrite[i] = new QCheckBox(QStringLiteral("Overwrite"), page);
    m_overwrite[i]->setObjectName(QStringLiteral("cbOverwrite%1").arg(i));
    grid->addWidget(m_overwrite[i], i, 2);
  }
  // The captions use rows 0 to 4; the empty row 5 takes the spare height and keeps them at the
  // top.
  grid->setRowStretch(5, 1);
  return page;
}

QWidget *TMacro5Dlg::createChannelPage()
{
  auto *page = new QWidget(this);
  auto *layout = new QHBoxLayout(page);
  auto *copy = new QGridLayout;
  copy->addWidget(new QLabel(QStringLiteral("Source"), page), 0, 0);
  copy->addWidget(new QLabel(QStringLiteral("Destination"), page), 0, 2);
  for (int i = 0; i < 5; ++i) {
    m_copySource[i] = edit(page, QStringLiteral("edSource%1").arg(i + 1));
    m_copyDestination[i] = edit(page, QStringLiteral("edDestination%1").arg(i + 1));
    copy->addWidget(m_copySource[i], i + 1, 0);
    copy->addWidget(new QLabel(QStringLiteral("->"), page), i + 1, 1);
    copy->addWidget(m_copyDestination[i], i + 1, 2);
    // A copy for the lambda to capture by value, so each handler keeps its own field after the
    // loop has moved on.
    QLineEdit *destination = m_copyDestination[i];
    connect(destination, &QLineEdit::editingFinished, this,
            [this, destination] { checkCopyDestination(destination); });
  }
  copy->setRowStretch(6, 1);
  layout->addWidget(groupBox(page, QStringLiteral("Copy channels"), copy));
  auto *multiplication = new QVBoxLayout;
  // One row for each channel from 71 to 99, which makes 29; row 0 is channel 71 and row 28 is
  // channel 99.
  m_coefficients = new QTableWidget(29, 2, page);
  m_coefficients->setObjectName(QStringLiteral("sgMultiplication"));
  m_coefficients->setHorizontalHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Coefficient")});
  m_coefficients->verticalHeader()->hide();
  for (int row = 0; row < 29; ++row) {
    auto *channel = new QTableWidgetItem(QString::number(71 + row));
    // The channel number is fixed by the row, so only the coefficient column can be edited.
    channel->setFlags(channel->flags() & ~Qt::ItemIsEditable);
    m_coefficients->setItem(row, 0, channel);
    // Every row gets an item even though it is empty, because ReadForm reads the text of each one
    // without testing for null.
    m_coefficients->setItem(row, 1, new QTableWidgetItem(QString()));
  }
  multiplication->addWidget(m_coefficients);
  auto *note = new QLabel(
      QStringLiteral("Set coefficients only in appropriate lines to activate multiplication"), page);
  note->setWordWrap(true);
  multiplication->addWidget(note);
  layout->addWidget(groupBox(page, QStringLiteral("Multiplication"), multiplication));
  return page;
}

// Gives early notice while the user is still on the page. It shows the message and returns the
// focus to the field, but leaves the text as typed.
void TMacro5Dlg::checkCopyDestination(QLineEdit *edit)
{
  // The message box takes the focus, which would finish the editing a second time.
  static bool checking = false;
  // The flag is static and so shared by the five fields: leaving one for another can't raise a
  // second message while the first is open. A dialog that isn't visible, for example before it is
  // shown, gives no message either.
  if (checking || !isVisible())
    return;
  const QString message = CheckCopyDestination(edit->text());
  if (message.isEmpty())
    return;
  checking = true;
  ui::showError(message);
  // Still under the flag, because moving the focus can finish the editing of another destination
  // field.
  edit->setFocus();
  checking = false;
}

QWidget *TMacro5Dlg::createCharacteristicPage()
{
  auto *page = new QWidget(this);
  auto *layout = new QVBoxLayout(page);
  m_characteristic =
      new QCheckBox(QStringLiteral("Calculate characteristic values for lithological layers"), page);
  m_characteristic->setObjectName(QStringLiteral("cbCharacteristic"));
  layout->addWidget(m_characteristic);
  // Stays empty here; the constructor fills it from the configuration after all pages exist.
  m_channels = new QListWidget(page);
  m_channels->setObjectName(QStringLiteral("lvChannels"));
  layout->addWidget(m_channels);
  connect(m_characteristic, &QCheckBox::toggled, this, [this] { updateEnabled(); });
  return page;
}

QWidget *TMacro5Dlg::createOutputPage()
{
  auto *page = new QWidget(this);
  auto *layout = new QHBoxLayout(page);
  auto *output = new QVBoxLayout;
  // The order follows TMacro5Output and also selects the entry in the extension and filter tables.
  m_output = radioGroup(page, output,
                        {QStringLiteral("Pentara files (*.xcpd)"), QStringLiteral("AGS files (*.ags)"),
                         QStringLiteral("CSV files (*.csv)"), QStringLiteral("Excel XLS files (*.xls)"),
                         QStringLiteral("HTML files (*.html)"), QStringLiteral("GEF files (*.gef)")},
                        QStringLiteral("rgSaveAs"));
  layout->addWidget(groupBox(page, QStringLiteral("Save files as:"), output));
  auto *saving = new QVBoxLayout;
  // The order follows TMacro5Saving, so position 1 is msSkip.
  m_saving = radioGroup(page, saving,
                        {QStringLiteral("Overwrite file"), QStringLiteral("Skip file"),
                         QStringLiteral("Save with different name")},
                        QStringLiteral("rgSaving"));
  layout->addWidget(groupBox(page, QStringLiteral("Saving options"), saving));
  return page;
}

// Makes a folder the source of the file list. It needs the folder, lock and destination widgets,
// so it can't be called before the file list page is built. The folder is remembered in the INI
// record at once, also when the dialog is cancelled later.
void TMacro5Dlg::SetDirectory(const QString &folder)
{
  m_directory = QDir::cleanPath(folder);
  m_folder->setText(m_directory);
  // cleanPath removes a trailing slash, so one is put back for the stored form: "D:/a/../cpt/" is
  // shown as "D:/cpt" and kept as "D:/cpt/".
  Macro5IniSettings().CPTFileListDir = m_directory + u'/';
  fillFiles();
  if (!m_lock->isChecked())
    m_destination->setText(m_directory);
}

// Reloads the available files for the current folder and type. The selected list is emptied as
// well: its entries are bare file names without a path, which would mean nothing in another
// folder, and the form carries a single format for all of them.
void TMacro5Dlg::fillFiles()
{
  m_available->clear();
  m_selected->clear();
  const int index = m_fileType->currentIndex();
  // The index is -1 when the combo box has no current item; the lists then simply stay empty.
  if (index >= 0 && index < int(Macro5FileTypes().size()) && !m_directory.isEmpty())
    m_available->addItems(
        QDir(m_directory).entryList(Macro5FileTypes()[size_t(index)].Masks, QDir::Files, QDir::Name));
  updateButtons();
}

// Moves items between the two lists, each move appending at the end of the target. takeItem gives
// up ownership of the item and addItem passes it to the other list, so nothing is copied or
// deleted.
void TMacro5Dlg::moveFiles(QListWidget *from, QListWidget *to, bool all)
{
  if (all) {
    // Taking row 0 until nothing is left keeps the order of the files.
    while (from->count() > 0)
      to->addItem(from->takeItem(0));
    updateButtons();
    return;
  }
  int first = -1;
  // Runs backwards so that taking a row doesn't shift the rows still to be visited. The moved
  // files therefore arrive in reverse order, and first ends as the topmost row taken.
  for (int row = from->count() - 1; row >= 0; --row)
    if (from->item(row)->isSelected()) {
      to->addItem(from->takeItem(row));
      first = row;
    }
  from->clearSelection();
  if (from->count() > 0) {
    // Selects the row that moved up into the gap, so repeated clicks walk through the list. With
    // three rows and the last one taken, first is 2 and two rows remain, so row 1 is selected. If
    // nothing was selected, row 0 is.
    const int row = first < 0 ? 0 : std::min(first, from->count() - 1);
    from->setCurrentRow(row);
    from->item(row)->setSelected(true);
  }
  updateButtons();
}

// Depends on whether a list has rows, not on a selection: ">" without a selection moves nothing,
// but selects the first row for the next click.
void TMacro5Dlg::updateButtons()
{
  m_add->setEnabled(m_available->count() > 0);
  m_addAll->setEnabled(m_available->count() > 0);
  m_remove->setEnabled(m_selected->count() > 0);
  m_removeAll->setEnabled(m_selected->count() > 0);
}

// Recomputes all dependent states from the check boxes, so it can be called after any change and
// in any order of clicks. Disabling a field keeps its content and its tick, which come back when
// it is enabled again.
void TMacro5Dlg::updateEnabled()
{
  const bool classify = !m_dontClassify->isChecked();
  for (QWidget *w :
       {static_cast<QWidget *>(m_thickness), static_cast<QWidget *>(m_thicknessLabel),
        static_cast<QWidget *>(m_thicknessUnit), static_cast<QWidget *>(m_thinFirst),
        static_cast<QWidget *>(m_selectClassification), static_cast<QWidget *>(m_selectEvaluations)})
    w->setEnabled(classify);
  m_skipIfExists->setEnabled(m_coefVar->isChecked());
  m_byDepth->setEnabled(m_removeDiss->isChecked());
  m_byDuration->setEnabled(m_removeDiss->isChecked());
  // Reads the enabled state set just above, so those two lines have to come first: unchecking
  // "Remove dissipations" then also disables the fields behind "by depth".
  const bool byDepth = m_byDepth->isEnabled() && m_byDepth->isChecked();
  m_depthMode->setEnabled(byDepth);
  m_depthValue->setEnabled(byDepth);
  m_duration->setEnabled(m_byDuration->isEnabled() && m_byDuration->isChecked());
  m_channels->setEnabled(m_characteristic->isChecked());
}

// Saves the typed thickness before another form opens, since showThickness afterwards rewrites the
// field from the INI record and would drop an unsaved entry. Unreadable text leaves the kept
// value, which then reappears in the field.
void TMacro5Dlg::storeThickness()
{
  TMacro5IniSettings &ini = Macro5IniSettings();
  double shown = 0;
  if (numtext::tryParseFloat(m_thickness->text().trimmed().replace(u',', u'.'), shown))
    ini.MinimumLayer = shown * ini.MinimumLayerFactor();
}

// The thickness is saved before the form and shown again after it, so the field agrees with the
// INI record and its unit on return. The two local values are required by the call and not used
// afterwards.
void TMacro5Dlg::btnSelectClassificationClick()
{
  storeThickness();
  if (ListaKlasyfikacji) {
    bool recalculate = false;
    int unitWeightMode = 0;
    ShowClassificationMethods(*ListaKlasyfikacji, nullptr, recalculate, unitWeightMode, this);
    m_classification->setText(ListaKlasyfikacji->NazwaWybranejMetody());
  }
  showThickness();
}

void TMacro5Dlg::btnSelectEvaluationsClick()
{
  storeThickness();
  // Opened with a null test, as the choice concerns the whole batch and not the sounding on
  // screen.
  ShowEvaluations(nullptr, this);
  showThickness();
}

void TMacro5Dlg::showThickness()
{
  const TMacro5IniSettings &ini = Macro5IniSettings();
  m_thicknessUnit->setText(ini.MinimumLayerUnitLabel());
  // The inverse of storeThickness: with a factor of 0.01 a stored 0.1 shows as 10, and 10 typed is
  // stored as 0.1 again.
  m_thickness->setText(numtext::formatFloat(ini.MinimumLayer / ini.MinimumLayerFactor()));
}

// Copies the widgets to a new form without refusing anything; that is left to ValidateMacro5.
// Fields whose errors need a message stay text, such as the area factors, the water depth and the
// copy channels, while the others are converted here with 0 for unreadable input.
TMacro5Form TMacro5Dlg::ReadForm() const
{
  TMacro5Form form;
  for (int i = 0; i < m_selected->count(); ++i)
    form.SelectedFiles << m_selected->item(i)->text();
  // Without a current item there is no data to cast, so the format is ffNone.
  form.FileFormat =
      m_fileType->currentIndex() < 0 ? ffNone : TCPTFileFormat(m_fileType->currentData().toInt());
  form.DestinationDir = m_destination->text();
  form.DestinationDirLock = m_lock->isChecked();
  form.DontProcessClassification = m_dontClassify->isChecked();
  form.MinimumLayer = m_thickness->text();
  form.RemoveThinLayersFirst = m_thinFirst->isChecked();
  form.Macro1 = m_macro1->isChecked();
  form.Macro2 = m_macro2->isChecked();
  form.Macro4 = m_macro4->isChecked();
  form.U2Option = m_u2->checkedId();
  form.FirstLayerAsk = m_firstLayer->checkedId() == 0;
  // Back from the shown to the stored unit of channel 65. An empty field enters as 0.
  form.FirstLayerValue = m_test.SetValue(65, readNumber(m_firstLayerValue->text()));
  form.AreaFactorA = m_areaA->text();
  form.AreaFactorB = m_areaB->text();
  form.ZeroSpikesReduction = m_zeroSpikes->isChecked();
  form.VerticalAxisMode = m_verticalAxis->checkedId();
  form.WaterDepthItem = m_water->checkedId();
  form.WaterValue = m_waterValue->text();
  // Tells ValidateMacro5 in which unit the water depth text was typed.
  form.DepthInFeet = m_depthInFeet;
  form.CoefficientOfVariation = m_coefVar->isChecked();
  // A tick left in the disabled box doesn't count, because it has a meaning only together with the
  // coefficient of variation.
  form.SkipIfExists = m_skipIfExists->isEnabled() && m_skipIfExists->isChecked();
  form.Dissipation.Enabled = m_removeDiss->isChecked();
  // Copied as ticked even when the removal is off; Enabled decides whether these conditions apply,
  // so it has to be tested first.
  form.Dissipation.byDepth = m_byDepth->isChecked();
  // An index of -1 becomes 0, which is drPercentage.
  form.Dissipation.Mode = TDepthRange(std::max(0, m_depthMode->currentIndex()));
  form.Dissipation.DepthValue = readNumber(m_depthValue->text());
  form.Dissipation.byDuration = m_byDuration->isChecked();
  form.Dissipation.Duration = readNumber(m_duration->text());
  for (int i = 0; i < m_formulas->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = m_formulas->topLevelItem(i);
    // The row index joins the tree with the formula objects stored by ReadFunctions. Unchecked
    // formulas are passed on as well, with Checked false.
    form.Formulas.push_back(
        {m_formulaObjects[size_t(i)], item->text(0), item->text(1), item->checkState(0) == Qt::Checked});
  }
  // Both arrays follow the captions of the Description page, so one index serves the tick, the
  // text and the field.
  bool *overwrite[] = {&form.OverwriteClient, &form.OverwriteProjectName, &form.OverwriteProjectID,
                       &form.OverwriteLocation, &form.OverwriteComments};
  QString *texts[] = {&form.Client, &form.ProjectName, &form.ProjectID, &form.Location, &form.Comments};
  for (int i = 0; i < 5; ++i) {
    *overwrite[i] = m_overwrite[i]->isChecked();
    *texts[i] = m_description[i]->text();
    form.CopySource[i] = m_copySource[i]->text();
    form.CopyDestination[i] = m_copyDestination[i]->text();
  }
  // Kept as text, so an empty cell remains different from a typed 0. Index 0 is channel 71.
  for (int row = 0; row < 29; ++row)
    form.Coefficients[size_t(row)] = m_coefficients->item(row, 1)->text();
  form.CharacteristicValues = m_characteristic->isChecked();
  // Collects the ticked channels even if the calculation is off; ValidateMacro5 takes them over
  // only when it is on.
  for (int i = 0; i < m_channels->count(); ++i)
    if (m_channels->item(i)->checkState() == Qt::Checked)
      form.CharacteristicChannels.push_back(m_channels->item(i)->data(Qt::UserRole).toInt());
  form.Output = m_output->checkedId();
  form.SavingOption = m_saving->checkedId();
  return form;
}

// Reads and checks the form anew at each press, so a refused attempt leaves nothing behind in
// Form. The dialog stays open after a refusal, with the user's entries untouched.
void TMacro5Dlg::btnExecuteClick()
{
  TMacro5Form form = ReadForm();
  QString page;
  // The evaluation parameter check is told by this number whether the test works by depth (2) or
  // not (1).
  const int style = m_test.EvalParameterType == epDepth ? 2 : 1;
  const bool confirmed = ValidateMacro5(form, Macro5Settings(), Macro5IniSettings(), &page,
                                        [this, style] { return CheckEvaluationParameters(style, &m_test); });
  if (!confirmed) {
    // These names have to match the ones ValidateMacro5 passes to its fail function. Other
    // refusals leave page empty, and the current tab stays in front.
    if (page == QLatin1String("File list")) {
      m_pages->setCurrentIndex(0);
    } else if (page == QLatin1String("Characteristic values")) {
      m_pages->setCurrentIndex(6);
      m_channels->setFocus();
    }
    return;
  }
  // Set before accept(), because Execute reads it after the dialog has closed.
  Form = form;
  accept();
}

// Answers the questions a run may ask with dialogs over parent. The callbacks hold test by
// reference and parent as a pointer, so both must live until the run has finished.
void UseMacro5Forms(TMacro5Run &run, TDaneSondowania &test, QWidget *parent)
{
  run.Services.ChooseVerticalAxis = [&test, parent](const QString &fileName) {
    return ShowVerticalAxisChoice(fileName, &test, parent);
  };
  run.Services.AskSaveName = [parent](const QString &filter, QString &fileName) {
    // The filter comes as "AGS file (*.AGS)|*.AGS": part 0 is shown as the name filter, and part 1
    // gives the default suffix "ags", the text after its last point in lower case. value() returns
    // empty text if a part is absent.
    const QStringList parts = filter.split(u'|');
    QFileDialog dialog(parent, QStringLiteral("Save as"), QFileInfo(fileName).path());
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The run asks its own question about a file that exists.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(parts.value(0));
    dialog.setDefaultSuffix(parts.value(1).section(u'.', -1).toLower());
    dialog.selectFile(QFileInfo(fileName).fileName());
    // On Cancel fileName keeps the proposed name, and the false result tells the run that nothing
    // was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
  };
  run.Services.ShowErrorList = [parent](const QStringList &log) {
    // The hook is read at the time of the call; without one the plain list defined above is shown.
    if (Macro5Forms().ShowErrorList)
      Macro5Forms().ShowErrorList(log, parent);
    else
      showPlainErrorList(log, parent);
  };
  // Value is in the stored unit on both sides; only the question uses the shown unit. When the
  // user cancels, value is left alone and false is returned.
  run.Services.AskFirstLayerDensity = [&test](double &value) {
    double shown = test.GetValue(65, value);
    if (!AskFirstLayerDensity(test, shown))
      return false;
    // An empty answer means the default unit weight.
    value = std::isnan(shown) ? DefaultFirstLayerValue : test.SetValue(65, shown);
    return true;
  };
}

// To be called after the dialog was accepted, since Form holds checked values only then. The
// dialog is already hidden but still exists, and serves as parent for the questions of the run.
void TMacro5Dlg::Execute()
{
  TMacro5Run run(Form, Macro5Settings(), Macro5IniSettings(), m_test);
  UseMacro5Forms(run, m_test, this);
  run.Execute();
  // The log is taken over after the run has ended, so the messages outlive the local run object.
  ListaKom = run.Log;
}

// Shows the dialog and then runs the batch. False means that the user cancelled and nothing was
// processed; true means that the run took place, not that every file succeeded, which is a matter
// for the log.
bool RunMacroM5(TDaneSondowania &test, QWidget *parent)
{
  // Kept on the stack beyond exec(), because the accepted form is stored in it and Execute needs
  // it.
  TMacro5Dlg dialog(test, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Opened after the dialog has closed and removed again once the run returns.
  ui::ShowProgressMessage(QStringLiteral("Wait for macro"));
  dialog.Execute();
  ui::CloseProgressMessage();
  return true;
}
