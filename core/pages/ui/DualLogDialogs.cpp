/*
 * Provides the dialogs and the window through which a dual log of one or two tests is set up,
 * previewed and printed, singly or as a series. The options dialog edits a private copy of the
 * configuration and copies it back on OK, after which the window rebuilds its log and its pages
 * from that configuration. For a series, a second dialog collects file pairs, and the window loads
 * each pair into the same configuration, builds it and prints it as a job of its own. Printer and
 * paper outlive the window: they are written to a setup file when it closes and read back when the
 * next one is constructed.
 */
#include "DualLogDialogs.h"

#include "LineStyleDialogs.h"
#include "PageChoosers.h"
#include "PageLayout.h"
#include "PageSetupDialogs.h"
#include "ParameterAttributesDialog.h"
#include "PrinterMetrics.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "UserInteraction.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// Auto-default is switched off because a push button inside a QDialog otherwise has it on, and
// Enter pressed in a text field could then click one of these buttons instead of OK.
QPushButton *Button(QWidget *parent, const QString &caption, const QString &name)
{
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QRadioButton *Radio(QWidget *parent, const QString &caption, const QString &name)
{
  auto *r = new QRadioButton(caption, parent);
  r->setObjectName(name);
  return r;
}

QCheckBox *Check(QWidget *parent, const QString &caption, const QString &name)
{
  auto *c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}

const QString kTestFilesFilter = QStringLiteral("Pentara files (*.cpd *.xcpd)");
} // namespace

// Copies the settings field by field and leaves out aDane, the loaded test of each slot, which the
// caller has to hand over separately. The options dialog uses it in both directions, configuration
// to working copy and back, so a setting added to TDualConfig must be added here too or the dialog
// loses it.
void CopyDualLogSettings(TDualConfig &t, const TDualConfig &s)
{
  t.Channels = s.Channels;
  t.AxisLog = s.AxisLog;
  t.AxisInv = s.AxisInv;
  for (std::size_t i = 0; i < 2; ++i) {
    t.DFiles[i].ClassID = s.DFiles[i].ClassID;
    t.DFiles[i].ClassName = s.DFiles[i].ClassName;
    t.DFiles[i].FName = s.DFiles[i].FName;
    t.DFiles[i].ShowClass = s.DFiles[i].ShowClass;
    t.DFiles[i].ShowChannels = s.DFiles[i].ShowChannels;
  }
  t.FileCount = s.FileCount;
  t.DrawChOnSameChart = s.DrawChOnSameChart;
  t.MinorGrid = s.MinorGrid;
  t.HoleSize = s.HoleSize;
  t.FirstHoleSize = s.FirstHoleSize;
  t.SecondHoleSize = s.SecondHoleSize;
  t.DistanceDual = s.DistanceDual;
  t.DistancePair = s.DistancePair;
  t.HoleDescFont = s.HoleDescFont;
  t.TableHeaderFont = s.TableHeaderFont;
  t.RightAxisDesc = s.RightAxisDesc;
  t.ShowDepthAxis = s.ShowDepthAxis;
  t.ShowZ = s.ShowZ;
  t.ShowColors = s.ShowColors;
  t.ShowLineStyle = s.ShowLineStyle;
  t.ShowWater = s.ShowWater;
  t.FigureTitle = s.FigureTitle;
}

// Turns a classification name into its method number. The result is -1 for a missing list, an
// empty name, a name the list does not find or an entry without an object, the same value the
// options dialog gives its "None" entry. PrintPairs passes this function to LoadDualLogPair as the
// name lookup.
int DualLogMethodByName(const QString &name)
{
  if (!ListaKlasyfikacji || name.isEmpty())
    return -1;
  const int index = ListaKlasyfikacji->IndeksNazwy(name, true);
  const TClassification *method = index >= 0 ? ListaKlasyfikacji->Get(index) : nullptr;
  return method ? method->Number() : -1;
}

// Options ---------------------------------------------------------------------------------------------

TfrmDualConfig::TfrmDualConfig(TCPT_CFG &cfg, TDualConfig &config, const QString &iniFile, bool readIni,
                               QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_config(config)
{
  setObjectName(QStringLiteral("frmDualConfig"));
  setWindowTitle(QStringLiteral("Dual log options"));
  // Everything but the vertical axis is edited in m_work, so Cancel can simply drop it. The ini
  // values are read over this copy rather than into the caller's configuration and therefore also
  // wait for OK.
  CopyDualLogSettings(m_work, config);
  if (readIni)
    ReadDualLogIni(m_work, iniFile, cfg.ShowWaterlevel);

  auto *layout = new QVBoxLayout(this);
  auto *tests = new QGroupBox(QStringLiteral("Tests"), this);
  auto *testsLayout = new QGridLayout(tests);
  m_singleTest = Radio(tests, QStringLiteral("single test"), QStringLiteral("rbSingleTest"));
  m_twoTests = Radio(tests, QStringLiteral("two tests"), QStringLiteral("rbTwoTests"));
  testsLayout->addWidget(m_singleTest, 0, 0);
  testsLayout->addWidget(m_twoTests, 0, 1);
  // Two parallel lists: the object at index i belongs to the name at index i. They are fetched
  // once and fill the combo boxes of both sides.
  QStringList classNames;
  std::vector<TClassification *> classObjects;
  if (ListaKlasyfikacji)
    ListaKlasyfikacji->PodajListeNazw(classNames, &classObjects);
  const char *sides[2] = {"L", "R"};
  for (int s = 0; s < 2; ++s) {
    const QString side = QString::fromLatin1(sides[s]);
    // Each side takes three grid rows below the radio buttons in row 0: side L gets rows 1 to 3
    // and side R rows 4 to 6.
    const int row = 1 + s * 3;
    testsLayout->addWidget(new QLabel(QStringLiteral("Test %1:").arg(side), tests), row, 0);
    m_files[s] = new QLineEdit(tests);
    m_files[s]->setObjectName(QStringLiteral("edFile") + side);
    m_browse[s] = Button(tests, QStringLiteral("..."), QStringLiteral("btnFile") + side);
    testsLayout->addWidget(m_files[s], row, 1);
    testsLayout->addWidget(m_browse[s], row, 2);
    m_classes[s] = new QComboBox(tests);
    m_classes[s]->setObjectName(QStringLiteral("cbClass") + side);
    // "None" has to stay at index 0: fillControls falls back to that index and Options reads it as
    // no classification.
    m_classes[s]->addItem(QStringLiteral("None"), -1);
    // The item data carries the method number, which Options reads back without another search by
    // name. A name without an object gets -1, as "None" does.
    for (int i = 0; i < classNames.size(); ++i)
      m_classes[s]->addItem(classNames[i],
                            classObjects.size() > std::size_t(i) && classObjects[std::size_t(i)]
                                ? classObjects[std::size_t(i)]->Number()
                                : -1);
    testsLayout->addWidget(m_classes[s], row + 1, 1);
    m_showClass[s] =
        Check(tests, QStringLiteral("Show classification"), QStringLiteral("chkShowClass") + side);
    m_showChannels[s] =
        Check(tests, QStringLiteral("Show channels"), QStringLiteral("chkShowChannels") + side);
    testsLayout->addWidget(m_showClass[s], row + 2, 0);
    testsLayout->addWidget(m_showChannels[s], row + 2, 1);
    connect(m_browse[s], &QPushButton::clicked, this, [this, s] {
      TPageFileRequest request;
      request.DialogName = QStringLiteral("dlgOpen%1").arg(s + 1);
      request.Filters = {kTestFilesFilter};
      request.Proposed = m_files[s]->text();
      request.Save = false;
      // An empty file name means that nothing was chosen, and the slot then keeps its file. Slots
      // are numbered from 1 in SetFile but from 0 in the arrays, hence s + 1.
      const TPageFileChoice choice = ChoosePageFile(request, this);
      if (!choice.FileName.isEmpty())
        SetFile(s + 1, choice.FileName);
    });
    // editingFinished also arrives when the field merely loses focus. Comparing with the stored
    // name avoids loading the same test again each time the user tabs through.
    connect(m_files[s], &QLineEdit::editingFinished, this, [this, s] {
      if (m_files[s]->text() != m_work.DFiles[std::size_t(s)].FName)
        SetFile(s + 1, m_files[s]->text());
    });
  }
  layout->addWidget(tests);

  auto *graphs = new QGroupBox(QStringLiteral("Graphs"), this);
  auto *graphsLayout = new QGridLayout(graphs);
  graphsLayout->addWidget(new QLabel(QStringLiteral("Logarithmic"), graphs), 0, 1);
  graphsLayout->addWidget(new QLabel(QStringLiteral("Inverted"), graphs), 0, 2);
  for (int g = 0; g < 5; ++g) {
    m_channels[std::size_t(g)] = new QComboBox(graphs);
    m_channels[std::size_t(g)]->setObjectName(QStringLiteral("cbChannel%1").arg(g + 1));
    m_channels[std::size_t(g)]->addItem(QStringLiteral("None"), -1);
    // Only channel numbers from 1 to 500 that exist in the settings are offered. The item data is
    // the channel number itself, with -1 for "None", so the position in the list carries no
    // meaning.
    for (int channel = 1; channel <= 500; ++channel)
      if (cfg.ChannelsSettings.GetByNumber(channel))
        m_channels[std::size_t(g)]->addItem(
            cfg.ChannelsSettings.GetDisplayString(channel, cdShortcut, false, udShort), channel);
    m_log[std::size_t(g)] = Check(graphs, QString(), QStringLiteral("cbLog%1").arg(g + 1));
    m_inv[std::size_t(g)] = Check(graphs, QString(), QStringLiteral("cbInv%1").arg(g + 1));
    graphsLayout->addWidget(m_channels[std::size_t(g)], g + 1, 0);
    graphsLayout->addWidget(m_log[std::size_t(g)], g + 1, 1);
    graphsLayout->addWidget(m_inv[std::size_t(g)], g + 1, 2);
    // The minor grid box depends on all five logarithmic boxes, so each of them triggers the
    // common update.
    connect(m_log[std::size_t(g)], &QCheckBox::toggled, this, [this] { updateEnabled(); });
  }
  m_minorGrid =
      Check(graphs, QStringLiteral("Show logarithmic axis minor grid"), QStringLiteral("chkMinorGrid"));
  graphsLayout->addWidget(m_minorGrid, 6, 0, 1, 3);
  auto *graphKind = new QHBoxLayout;
  graphKind->addWidget(new QLabel(QStringLiteral("Graphs:"), graphs));
  m_graphsSingle = Radio(graphs, QStringLiteral("single"), QStringLiteral("rbGraphsSingle"));
  m_graphsDouble = Radio(graphs, QStringLiteral("double"), QStringLiteral("rbGraphsDouble"));
  graphKind->addWidget(m_graphsSingle);
  graphKind->addWidget(m_graphsDouble);
  graphsLayout->addLayout(graphKind, 7, 0, 1, 3);
  m_rightAxisDesc =
      Check(graphs, QStringLiteral("Show right axis description"), QStringLiteral("chkRightAxisDesc"));
  graphsLayout->addWidget(m_rightAxisDesc, 8, 0, 1, 3);
  layout->addWidget(graphs);

  auto *page = new QGroupBox(QStringLiteral("Page"), this);
  auto *pageLayout = new QFormLayout(page);
  auto *vertical = new QHBoxLayout;
  m_depths = Radio(page, QStringLiteral("depth"), QStringLiteral("rbDepth"));
  m_elevations = Radio(page, QStringLiteral("elevations"), QStringLiteral("rbElevations"));
  vertical->addWidget(m_depths);
  vertical->addWidget(m_elevations);
  // The two choices of a row share the page with other rows of choices: each row is its own group.
  auto *verticalGroup = new QButtonGroup(page);
  verticalGroup->addButton(m_depths);
  verticalGroup->addButton(m_elevations);
  pageLayout->addRow(QStringLiteral("Vertical axis:"), vertical);
  // The vertical axis is the one choice the configuration takes at once, even when the dialog is
  // then cancelled; OK still refuses elevations for a test without a ground level.
  connect(m_elevations, &QRadioButton::toggled, this, [this](bool elevations) {
    m_work.ShowZ = elevations;
    m_config.ShowZ = elevations;
  });
  m_depthAxis = Check(page, QStringLiteral("Show soil stick depth axis"), QStringLiteral("chkDepthAxis"));
  m_showWater = Check(page, QStringLiteral("Show water levels"), QStringLiteral("chkShowWater"));
  pageLayout->addRow(m_depthAxis);
  pageLayout->addRow(m_showWater);
  const QString sizeCaptions[4] = {
      QStringLiteral("Test L description width [mm]:"), QStringLiteral("Test R description width [mm]:"),
      QStringLiteral("Distance between graphs [mm]:"), QStringLiteral("Distance in graph pair [mm]:")};
  const char *sizeNames[4] = {"seFirstHole", "seSecondHole", "seDistanceDual", "seDistancePair"};
  // The order of these four fields (first hole, second hole, dual distance, pair distance) is
  // repeated in the captions, in fillControls and in Options. A change of order must be made in
  // all of them, or a width ends up stored as a distance.
  for (int i = 0; i < 4; ++i) {
    m_sizes[std::size_t(i)] = new QDoubleSpinBox(page);
    m_sizes[std::size_t(i)]->setObjectName(QString::fromLatin1(sizeNames[i]));
    // The C locale makes the decimal separator a point whatever the system's regional settings
    // are.
    m_sizes[std::size_t(i)]->setLocale(QLocale::c());
    m_sizes[std::size_t(i)]->setRange(0, 500);
    m_sizes[std::size_t(i)]->setDecimals(1);
    pageLayout->addRow(sizeCaptions[i], m_sizes[std::size_t(i)]);
  }
  auto *fill = new QHBoxLayout;
  m_soilColors = Radio(page, QStringLiteral("Colors"), QStringLiteral("rbSoilColors"));
  m_soilPatterns = Radio(page, QStringLiteral("Lithologic patterns"), QStringLiteral("rbSoilPatterns"));
  fill->addWidget(m_soilColors);
  fill->addWidget(m_soilPatterns);
  // Without a group of its own this pair would be exclusive with other ungrouped radio buttons
  // under the same parent, as Qt groups those by parent widget.
  auto *fillGroup = new QButtonGroup(page);
  fillGroup->addButton(m_soilColors);
  fillGroup->addButton(m_soilPatterns);
  pageLayout->addRow(QStringLiteral("Soil bar filling"), fill);
  m_figTitle = new QLineEdit(page);
  m_figTitle->setObjectName(QStringLiteral("edFigTitle"));
  pageLayout->addRow(QStringLiteral("Fig. title:"), m_figTitle);
  layout->addWidget(page);

  auto *buttons = new QHBoxLayout;
  QPushButton *soilFont =
      Button(this, QStringLiteral("Soil description font"), QStringLiteral("btnSoilFont"));
  QPushButton *headerFont = Button(this, QStringLiteral("Header font"), QStringLiteral("btnHeaderFont"));
  QPushButton *ranges = Button(this, QStringLiteral("Ranges"), QStringLiteral("btnRanges"));
  QPushButton *scale = Button(this, QStringLiteral("Scale"), QStringLiteral("btnScale"));
  QPushButton *lines = Button(this, QStringLiteral("Line settings"), QStringLiteral("btnLineSettings"));
  for (QPushButton *b : {soilFont, headerFont, ranges, scale, lines})
    buttons->addWidget(b);
  layout->addLayout(buttons);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
  box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(box);

  // Watching one button of each pair is enough: the two exclude each other, so choosing either one
  // toggles the watched button.
  connect(m_singleTest, &QRadioButton::toggled, this, [this] { updateEnabled(); });
  connect(m_graphsSingle, &QRadioButton::toggled, this, [this] { updateEnabled(); });
  // Both font buttons edit the layer descriptions' font, the only font the pages use.
  for (QPushButton *b : {soilFont, headerFont})
    connect(b, &QPushButton::clicked, this, [this] { ChooseFont(m_work.HoleDescFont, this); });
  // Uses the left test loaded in the working copy, so a file just picked counts before OK. Without
  // one the global test is taken, and with neither the button does nothing.
  connect(ranges, &QPushButton::clicked, this, [this] {
    TDaneSondowania *test = m_work.DFiles[0].aDane ? m_work.DFiles[0].aDane.get() : GlobalTest;
    if (test)
      ShowParameterAttributes(*test, this);
  });
  // The scale dialog needs a layout argument, but none exists here, so a default-constructed one
  // is passed. Being static, it is built once and outlives each call.
  connect(scale, &QPushButton::clicked, this, [this] {
    static const TPageLayout noLayout;
    ShowScaleDialog(m_cfg.JednostkaGlebokosci, false, noLayout, this);
  });
  connect(lines, &QPushButton::clicked, this, [this] { ShowLineSettings(this); });
  connect(box, &QDialogButtonBox::accepted, this, [this] { btnOkClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Comes last because it writes to all the controls created above and ends in updateEnabled,
  // which reads several of them.
  fillControls();
}

TfrmDualConfig::~TfrmDualConfig() = default;

// Brings the field, the stored name and the loaded test of a slot, 1 for left and 2 for right,
// into line. Calling setText here does not emit editingFinished, so the handler of the field is
// not entered again.
void TfrmDualConfig::SetFile(int slot, const QString &fileName)
{
  m_files[std::size_t(slot - 1)]->setText(fileName);
  m_work.DFiles[std::size_t(slot - 1)].FName = fileName;
  LoadDualLogTest(m_work, fileName, slot);
}

// Shows m_work in the controls and loads the test of both slots on the way, also when only one
// test is selected. Options is the reverse direction, so a new control needs a line in each of the
// two.
void TfrmDualConfig::fillControls()
{
  for (int s = 0; s < 2; ++s) {
    const TFileSettings &slot = m_work.DFiles[std::size_t(s)];
    m_files[std::size_t(s)]->setText(slot.FName);
    LoadDualLogTest(m_work, slot.FName, s + 1);
    // findText gives -1 for a name that is not in the list, such as a classification that has
    // since been removed, and the combo box then shows "None".
    const int index = m_classes[std::size_t(s)]->findText(slot.ClassName);
    m_classes[std::size_t(s)]->setCurrentIndex(index >= 0 ? index : 0);
    m_showClass[std::size_t(s)]->setChecked(slot.ShowClass);
    m_showChannels[std::size_t(s)]->setChecked(slot.ShowChannels);
  }
  (m_work.FileCount == 2 ? m_twoTests : m_singleTest)->setChecked(true);
  for (std::size_t g = 0; g < 5; ++g) {
    // A stored -1 finds the "None" entry through its data. A channel that the settings no longer
    // contain is not found and also ends up as "None".
    const int index = m_channels[g]->findData(m_work.Channels[g]);
    m_channels[g]->setCurrentIndex(index >= 0 ? index : 0);
    m_log[g]->setChecked(m_work.AxisLog[g]);
    m_inv[g]->setChecked(m_work.AxisInv[g]);
  }
  m_minorGrid->setChecked(m_work.MinorGrid);
  (m_work.DrawChOnSameChart ? m_graphsSingle : m_graphsDouble)->setChecked(true);
  m_rightAxisDesc->setChecked(m_work.RightAxisDesc);
  (m_work.ShowZ ? m_elevations : m_depths)->setChecked(true);
  m_depthAxis->setChecked(m_work.ShowDepthAxis);
  m_showWater->setChecked(m_work.ShowWater);
  // Same order as the m_sizes fields created in the constructor.
  const double sizes[4] = {m_work.FirstHoleSize, m_work.SecondHoleSize, m_work.DistanceDual,
                           m_work.DistancePair};
  for (std::size_t i = 0; i < 4; ++i)
    m_sizes[i]->setValue(sizes[i]);
  // The filling shown is the setting's, so confirming unchanged keeps it.
  (m_cfg.SoilBarDisplayMode == lfsColor ? m_soilColors : m_soilPatterns)->setChecked(true);
  m_figTitle->setText(m_work.FigureTitle);
  updateEnabled();
}

// Derives which controls are usable from the current choices: the right side needs two tests, the
// minor grid at least one logarithmic axis and the right axis description double graphs. Disabling
// does not clear a control, so its value returns when it is enabled again, and Options still reads
// it meanwhile.
void TfrmDualConfig::updateEnabled()
{
  const bool two = m_twoTests->isChecked();
  for (QWidget *w : std::initializer_list<QWidget *>{m_files[1], m_browse[1], m_classes[1], m_showClass[1],
                                                     m_showChannels[1]})
    w->setEnabled(two);
  bool anyLog = false;
  for (QCheckBox *log : m_log)
    anyLog = anyLog || log->isChecked();
  m_minorGrid->setEnabled(anyLog);
  m_rightAxisDesc->setEnabled(m_graphsDouble->isChecked());
}

// Takes a snapshot of the controls without checking or storing anything, which is left to
// ApplyDualLogOptions. Values of disabled controls are included, so the right file and class are
// filled in even for a single test; TwoTests tells the two cases apart.
TDualLogOptions TfrmDualConfig::Options() const
{
  TDualLogOptions o;
  o.ShowDepthAxis = m_depthAxis->isChecked();
  o.Elevations = m_elevations->isChecked();
  o.TwoTests = m_twoTests->isChecked();
  o.SingleGraphs = m_graphsSingle->isChecked();
  o.RightAxisDesc = m_rightAxisDesc->isChecked();
  o.LeftFile = m_files[0]->text();
  o.RightFile = m_files[1]->text();
  // The caption "None" must not pass for a classification name, so index 0 yields an empty string.
  // The method number next to it needs no such case, as the data of that entry is already -1.
  o.LeftClass = m_classes[0]->currentIndex() > 0 ? m_classes[0]->currentText() : QString();
  o.RightClass = m_classes[1]->currentIndex() > 0 ? m_classes[1]->currentText() : QString();
  o.LeftMethod = m_classes[0]->currentData().toInt();
  o.RightMethod = m_classes[1]->currentData().toInt();
  o.ShowClassL = m_showClass[0]->isChecked();
  o.ShowClassR = m_showClass[1]->isChecked();
  o.ShowChannelsL = m_showChannels[0]->isChecked();
  o.ShowChannelsR = m_showChannels[1]->isChecked();
  for (std::size_t g = 0; g < 5; ++g) {
    o.Channels[g] = m_channels[g]->currentData().toInt();
    o.AxisLog[g] = m_log[g]->isChecked();
    o.AxisInv[g] = m_inv[g]->isChecked();
  }
  o.ShowWater = m_showWater->isChecked();
  o.FirstHoleSize = m_sizes[0]->value();
  o.SecondHoleSize = m_sizes[1]->value();
  o.DistanceDual = m_sizes[2]->value();
  o.DistancePair = m_sizes[3]->value();
  o.MinorGrid = m_minorGrid->isChecked();
  o.FigureTitle = m_figTitle->text();
  return o;
}

// When the checks refuse the options the dialog stays open with the controls as they are, and
// neither the configuration nor the soil bar mode has been touched.
void TfrmDualConfig::btnOkClick()
{
  // The checks store into the dialog's copy; the configuration changes only when all pass.
  if (!ApplyDualLogOptions(m_work, Options()))
    return;
  CopyDualLogSettings(m_config, m_work);
  // The settings copy leaves out the loaded tests, so they are moved over here. The working copy
  // must not be used for its tests afterwards, which holds because the dialog closes right after.
  for (std::size_t s = 0; s < 2; ++s)
    m_config.DFiles[s].aDane = std::move(m_work.DFiles[s].aDane);
  // "Colors" sets lfsColor. "Lithologic patterns" changes the mode only if it was lfsColor, to
  // lfsBitmap; a mode that is already something else is kept, because the one radio button stands
  // for all modes other than colour.
  m_cfg.SoilBarDisplayMode = m_soilColors->isChecked()              ? lfsColor
                             : m_cfg.SoilBarDisplayMode == lfsColor ? lfsBitmap
                                                                    : m_cfg.SoilBarDisplayMode;
  accept();
}

// Opens the dialog with the values of the ini file laid over the configuration. True means that OK
// was pressed and the options passed the checks.
bool ShowDualLogOptions(TCPT_CFG &cfg, TDualConfig &config, const QString &iniFile, QWidget *parent)
{
  TfrmDualConfig dialog(cfg, config, iniFile, true, parent);
  return dialog.exec() == QDialog::Accepted;
}

// Starts from the configuration as it stands. The empty ini name is not used, since readIni is
// false.
bool ShowDualLogSettings(TCPT_CFG &cfg, TDualConfig &config, QWidget *parent)
{
  TfrmDualConfig dialog(cfg, config, QString(), false, parent);
  return dialog.exec() == QDialog::Accepted;
}

// Edit file pair -----------------------------------------------------------------------------------------

TfrmEditFilePair::TfrmEditFilePair(const QString &left, const QString &right, const QString &title,
                                   bool rightEnabled, const QStringList &leftHistory,
                                   const QStringList &rightHistory, QWidget *parent)
    : QDialog(parent)
{
  setObjectName(QStringLiteral("frmEditFilePair"));
  setWindowTitle(QStringLiteral("Edit file pair"));
  auto *layout = new QFormLayout(this);
  auto combo = [this](const QString &name, const QStringList &history, const QString &text) {
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItems(history);
    // Has to follow addItems: the first items added to an empty combo box select the first of
    // them, whose text would otherwise replace the file passed in.
    box->setEditText(text);
    return box;
  };
  m_left = combo(QStringLiteral("edLeftFile"), leftHistory, left);
  m_right = combo(QStringLiteral("edRightFile"), rightHistory, right);
  // The enabled state also acts as the rule for OK, which checks the right file only when this box
  // is enabled.
  m_right->setEnabled(rightEnabled);
  m_title = new QLineEdit(title, this);
  m_title->setObjectName(QStringLiteral("edFigTitle"));
  layout->addRow(QStringLiteral("Left file"), m_left);
  layout->addRow(QStringLiteral("Right file"), m_right);
  layout->addRow(QStringLiteral("Figure title"), m_title);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, [this] { OKBtnClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addRow(box);
}

// Both checks ask the file system whether the path names an existing file, so empty text or a
// folder is refused and the dialog stays open. The left file is required in either mode, the right
// one only with two tests.
void TfrmEditFilePair::OKBtnClick()
{
  if (!QFileInfo(m_left->currentText()).isFile()) {
    ui::showMessage(QStringLiteral("Please select left file."));
    return;
  }
  if (m_right->isEnabled() && !QFileInfo(m_right->currentText()).isFile()) {
    ui::showMessage(QStringLiteral("Please select right file."));
    return;
  }
  accept();
}

// The three strings serve as input and output. They are overwritten only after OK, so a cancelled
// dialog leaves the caller's values as they were.
bool ShowEditFilePair(QString &left, QString &right, QString &title, bool rightEnabled,
                      const QStringList &leftHistory, const QStringList &rightHistory, QWidget *parent)
{
  TfrmEditFilePair dialog(left, right, title, rightEnabled, leftHistory, rightHistory, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  left = dialog.LeftFile()->currentText();
  right = dialog.RightFile()->currentText();
  title = dialog.Title()->text();
  return true;
}

// Select file pairs ------------------------------------------------------------------------------------

namespace
{
// A press over no item clears the selection of the list.
class TFileListWidget : public QListWidget
{
public:
  using QListWidget::QListWidget;

protected:
  // The base class handles the release first, so that clearing is the last word on the selection.
  // What counts is where the button is released: a drag that starts on an item and ends on empty
  // space clears the selection too. The event position is in viewport coordinates, which is what
  // itemAt expects.
  void mouseReleaseEvent(QMouseEvent *event) override
  {
    QListWidget::mouseReleaseEvent(event);
    if (!itemAt(event->position().toPoint()))
      clearSelection();
  }
};

// An empty string stands for no selection, which AddClick reads as no file on that side.
QString SelectedText(const QListWidget *list)
{
  const QList<QListWidgetItem *> selected = list->selectedItems();
  return selected.isEmpty() ? QString() : selected.constFirst()->text();
}

// EditClick offers these texts as the history of the file boxes, so a pair can be changed to
// another file of the folder shown.
QStringList Entries(const QListWidget *list)
{
  QStringList texts;
  for (int i = 0; i < list->count(); ++i)
    texts << list->item(i)->text();
  return texts;
}
} // namespace

TfrmSelectFilePairs::TfrmSelectFilePairs(const TDualConfig &config, QWidget *parent)
    : QDialog(parent), m_twoTests(config.FileCount > 1)
{
  setObjectName(QStringLiteral("frmSelectFilePairs"));
  setWindowTitle(QStringLiteral("Select file pairs"));
  auto *layout = new QVBoxLayout(this);
  auto *folders = new QGridLayout;
  const QString captions[2] = {QStringLiteral("Left file directory"), QStringLiteral("Right file directory")};
  // Column s holds the folder, its label and its file list: 0 is left, 1 is right. SetFolder
  // counts sides from 1.
  for (int s = 0; s < 2; ++s) {
    auto *label = new QLabel(captions[s], this);
    m_folders[std::size_t(s)] = new QLineEdit(this);
    m_folders[std::size_t(s)]->setObjectName(s == 0 ? QStringLiteral("edLeftDir")
                                                    : QStringLiteral("edRightDir"));
    m_lists[std::size_t(s)] = new TFileListWidget(this);
    m_lists[std::size_t(s)]->setObjectName(s == 0 ? QStringLiteral("lbLeftFiles")
                                                  : QStringLiteral("lbRightFiles"));
    folders->addWidget(label, 0, s);
    folders->addWidget(m_folders[std::size_t(s)], 1, s);
    folders->addWidget(m_lists[std::size_t(s)], 2, s);
    connect(m_folders[std::size_t(s)], &QLineEdit::editingFinished, this,
            [this, s] { SetFolder(s + 1, m_folders[std::size_t(s)]->text()); });
    if (s == 1)
      m_rightLabel = label;
  }
  layout->addLayout(folders);
  // With one test the right side is shown but disabled, and AddClick relies on that state to leave
  // the right file empty.
  for (QWidget *w : std::initializer_list<QWidget *>{m_rightLabel, m_folders[1], m_lists[1]})
    w->setEnabled(m_twoTests);
  auto *titleRow = new QHBoxLayout;
  m_title = new QLineEdit(this);
  m_title->setObjectName(QStringLiteral("edTitle"));
  QPushButton *add = Button(this, QStringLiteral("Add"), QStringLiteral("btnAdd"));
  titleRow->addWidget(new QLabel(QStringLiteral("Figure title:"), this));
  titleRow->addWidget(m_title);
  titleRow->addWidget(add);
  layout->addLayout(titleRow);
  m_pairs = new QTreeWidget(this);
  m_pairs->setObjectName(QStringLiteral("lvPairs"));
  // The column order is fixed by use: AddClick, EditClick and StorePairs address left file, right
  // file and title as columns 0, 1 and 2.
  m_pairs->setHeaderLabels(
      {QStringLiteral("Left file"), QStringLiteral("Right file"), QStringLiteral("Title")});
  m_pairs->setRootIsDecorated(false);
  layout->addWidget(m_pairs);
  auto *pairButtons = new QHBoxLayout;
  m_edit = Button(this, QStringLiteral("Edit selected pair"), QStringLiteral("btnEdit"));
  m_delete = Button(this, QStringLiteral("Delete selected pair"), QStringLiteral("btnDelete"));
  m_edit->setEnabled(false);
  m_delete->setEnabled(false);
  pairButtons->addWidget(m_edit);
  pairButtons->addWidget(m_delete);
  layout->addLayout(pairButtons);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);

  connect(add, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(m_edit, &QPushButton::clicked, this, [this] { EditClick(); });
  connect(m_delete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  // Editing and deleting work on the selected row, so both buttons follow the selection and start
  // disabled with the empty table.
  connect(m_pairs, &QTreeWidget::itemSelectionChanged, this, [this] {
    const bool selected = !m_pairs->selectedItems().isEmpty();
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
  });
  connect(m_pairs, &QTreeWidget::itemDoubleClicked, this, [this] { EditClick(); });

  // The lists open in the folders of the files now configured: a file /data/a.cpd gives /data. An
  // empty name gives an empty folder.
  const auto folderOf = [](const QString &file) {
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
  };
  SetFolder(1, folderOf(config.DFiles[0].FName));
  if (m_twoTests)
    SetFolder(2, folderOf(config.DFiles[1].FName));
}

// Serves the constructor as well as the edited field. The text is set only when it differs, so the
// cursor of a field just edited stays in place. The list is filled afresh on each call, which
// drops its selection and the files of the previous folder.
void TfrmSelectFilePairs::SetFolder(int side, const QString &folder)
{
  QLineEdit *edit = m_folders[std::size_t(side - 1)];
  if (edit->text() != folder)
    edit->setText(folder);
  QListWidget *list = m_lists[std::size_t(side - 1)];
  list->clear();
  list->addItems(SearchForFiles(folder));
}

// One chosen side is enough for a row, with the other left empty; with no file on either side
// nothing is added. The selections and the title are kept, so several similar pairs can be added
// in turn.
void TfrmSelectFilePairs::AddClick()
{
  const QString left = SelectedText(m_lists[0]);
  const QString right = m_lists[1]->isEnabled() ? SelectedText(m_lists[1]) : QString();
  if (left.isEmpty() && right.isEmpty())
    return;
  // Passing the tree as parent inserts the row and gives the tree ownership of it.
  new QTreeWidgetItem(m_pairs, {left, right, m_title->text()});
}

void TfrmSelectFilePairs::EditClick()
{
  QTreeWidgetItem *item = m_pairs->currentItem();
  // The current item and the selection are separate in Qt: a row can stay current after it was
  // deselected. Both are tested so that only a row seen as selected is edited.
  if (!item || !item->isSelected())
    return;
  QString left = item->text(0), right = item->text(1), title = item->text(2);
  if (!ShowEditFilePair(left, right, title, m_twoTests, Entries(m_lists[0]), Entries(m_lists[1]), this))
    return;
  item->setText(0, left);
  item->setText(1, right);
  item->setText(2, title);
}

void TfrmSelectFilePairs::DeleteClick()
{
  QTreeWidgetItem *item = m_pairs->currentItem();
  if (!item || !item->isSelected())
    return;
  // Deleting a tree item also takes it out of its widget, so no separate removal is needed.
  if (ui::ask(QStringLiteral("Are you sure?"), ui::Yes | ui::No) == ui::Yes)
    delete item;
}

// Replaces the contents of the list with the rows in the order shown. Rows without a file on
// either side are skipped, while a title alone does not make a pair.
void TfrmSelectFilePairs::StorePairs(TFilePairs &pairs) const
{
  pairs.Clear();
  for (int i = 0; i < m_pairs->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = m_pairs->topLevelItem(i);
    if (item->text(0).isEmpty() && item->text(1).isEmpty())
      continue;
    pairs.AppendNew(item->text(0), item->text(1), item->text(2));
  }
}

// The list is replaced only after OK; on Cancel the pairs from an earlier call remain. The dialog
// itself opens with an empty table and does not show them.
bool ShowSelectFilePairs(const TDualConfig &config, TFilePairs &pairs, QWidget *parent)
{
  TfrmSelectFilePairs dialog(config, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  dialog.StorePairs(pairs);
  return true;
}

// The window --------------------------------------------------------------------------------------------

namespace
{
// The printer's page record: paper, orientation and margins, which the printing layer keeps.
QByteArray PageRecord(const QPrinter &printer)
{
  QByteArray record;
  QDataStream out(&record, QIODevice::WriteOnly);
  const QPageLayout layout = printer.pageLayout();
  // ApplyPageRecord reads these values in the same order and types, so both functions must change
  // together. The size is stored beside the id because a custom paper cannot be restored from its
  // id alone.
  out << layout.pageSize().id() << layout.pageSize().size(QPageSize::Millimeter) << int(layout.orientation())
      << layout.margins(QPageLayout::Millimeter);
  return record;
}

void ApplyPageRecord(QPrinter &printer, const QByteArray &record)
{
  QDataStream in(record);
  QPageSize::PageSizeId id = QPageSize::A4;
  QSizeF size;
  int orientation = 0;
  QMarginsF margins;
  in >> id >> size >> orientation >> margins;
  // All values are read before the printer is touched, so an empty or truncated record leaves its
  // page settings unchanged instead of applying half of them.
  if (in.status() != QDataStream::Ok)
    return;
  printer.setPageSize(id == QPageSize::Custom ? QPageSize(size, QPageSize::Millimeter) : QPageSize(id));
  // The record holds the enum value as an integer, where QPageLayout has 0 for portrait and 1 for
  // landscape. Any other number is taken as portrait.
  printer.setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Margins come last because the page layout checks them against the paper it has at that moment.
  printer.setPageMargins(margins, QPageLayout::Millimeter);
}
} // namespace

TfrmDualCh::TfrmDualCh(TCPT_CFG &cfg, TDualConfig &config, TPaperList &papers, const QString &printSetupFile,
                       const QString &jobTitle, QWidget *parent)
    : TPagesWindow(parent), m_cfg(cfg), m_config(config), m_printSetupFile(printSetupFile)
{
  setObjectName(QStringLiteral("frmDualCh"));
  setWindowTitle(QStringLiteral("Dual log"));
  m_title = jobTitle;
  m_device = TPreviewDevice();
  // The log is created after the preview device it works with and before the page producer below,
  // which draws through it. No pages are built yet; that is left to BuildLog.
  m_log = std::make_unique<TDualLog>(cfg, config, m_device, papers);
  m_log->LayerTypes = GlobalLayerTypes;
  m_producer = [this](QPainter &painter, int index) { return m_log->DrawPage(painter, index); };
  m_settings = addToolButton(QStringLiteral("Settings"), QStringLiteral("btnSettings"));
  m_serial = addToolButton(QStringLiteral("Serial printing"), QStringLiteral("btnSerial"));
  // OK in the settings changes the shared configuration, and the pages follow only through a new
  // build.
  connect(m_settings, &QPushButton::clicked, this, [this] {
    if (ShowDualLogSettings(m_cfg, m_config, this))
      BuildLog();
  });
  connect(m_serial, &QPushButton::clicked, this, [this] {
    if (ShowSelectFilePairs(m_config, FilePairs(), this))
      PrintPairs(FilePairs());
  });
  // The printer of the last dual log, when that printer is still there.
  TPrinterSetup setup;
  // The saved name is used only if the system still knows that printer; otherwise the printer
  // stays at its default, page settings included. The name is set first, so that the page record
  // is applied to the printer it was saved for.
  if (setup.LoadSetup(m_printSetupFile) && !setup.Device.isEmpty() &&
      !QPrinterInfo::printerInfo(setup.Device).isNull()) {
    Printer().setPrinterName(setup.Device);
    ApplyPageRecord(Printer(), setup.DeviceMode);
  }
}

TfrmDualCh::~TfrmDualCh() = default;

// Each change of settings, page setup or file pair goes through here. When the build fails the
// pages are cleared, so the window does not go on showing a log that no longer matches the
// configuration. The result tells PrintPairs whether there is anything to print.
bool TfrmDualCh::BuildLog()
{
  const bool built = m_log->Build();
  if (built)
    Regenerate();
  else
    ClearPages();
  return built;
}

void TfrmDualCh::pageSetup()
{
  if (EditPageSettings(m_cfg.DualLogPageSettings, this))
    BuildLog();
}

int TfrmDualCh::printJob()
{
  // A printer that writes a file writes each job of a series to a file of its own.
  if (Printer().outputFormat() == QPrinter::PdfFormat) {
    if (m_jobOutput.isEmpty())
      m_jobOutput = Printer().outputFileName();
    if (!m_jobOutput.isEmpty() && m_jobNumber > 0) {
      const QFileInfo info(m_jobOutput);
      // completeBaseName drops only the last suffix, so dots inside a name survive: site.1.pdf
      // becomes site.1-2.pdf.
      Printer().setOutputFileName(info.path() + QLatin1Char('/') + info.completeBaseName() +
                                  QStringLiteral("-%1.").arg(m_jobNumber + 1) + info.suffix());
    }
  }
  // Counts each attempt, even one that prints nothing, so file numbers can run ahead of the number
  // of jobs PrintPairs reports.
  ++m_jobNumber;
  return PrintPages(Printer());
}

// Prints each pair as a separate job and returns how many of them gave a positive result from
// printJob. A pair that cannot be loaded or built is skipped and the series goes on. The work is
// done in the window's own configuration, so the title of the last pair loaded, and its pages if
// they were built, remain afterwards.
int TfrmDualCh::PrintPairs(const TFilePairs &pairs)
{
  int jobs = 0;
  // Number and base name are reset together, so that the first job of the series picks up the
  // printer's current file name and writes to it without a number.
  m_jobNumber = 0;
  m_jobOutput.clear();
  for (int i = 0; i < pairs.Count(); ++i) {
    const TFilePair *pair = pairs.Get(i);
    if (!LoadDualLogPair(m_config, pair->LeftFile, pair->RightFile, DualLogMethodByName))
      continue;
    // The title is set once the pair has loaded and before the build, so the pages are built with
    // the title of their own pair.
    m_config.FigureTitle = pair->FigTitle;
    if (BuildLog() && printJob() > 0)
      ++jobs;
  }
  return jobs;
}

// QDialog brings accepting, rejecting and closing together in done, so the printer is remembered
// however the window is left. Name and page record are the two values the constructor reads back.
void TfrmDualCh::done(int result)
{
  TPrinterSetup setup;
  setup.Device = Printer().printerName();
  setup.DeviceMode = PageRecord(Printer());
  setup.SaveSetup(m_printSetupFile);
  TPagesWindow::done(result);
}

void ShowDualLog(TCPT_CFG &cfg, TDualConfig &config, TPaperList &papers, const QString &printSetupFile,
                 const QString &jobTitle, QWidget *parent)
{
  TfrmDualCh window(cfg, config, papers, printSetupFile, jobTitle, parent);
  // The first build runs before the window is shown. Its result is not needed here: if it fails,
  // the window opens without pages and the settings can still be changed from it.
  window.BuildLog();
  window.exec();
}
