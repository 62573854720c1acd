/*
 * Shows the program options on tabbed pages and writes them back on OK. build creates the controls
 * under fixed object names, and load and Store find them again by those names, so a name has to
 * agree in every place. load fills the controls from the configuration, the ini settings, the
 * layer types and the Datem and offshore globals; Store copies them back and calls
 * PostSettingsChanged when an offshore setting differs. updateEnabled only greys controls out. The
 * logo and the bottom depth font go into the configuration as soon as they are chosen, without
 * waiting for OK.
 */
#include "ProgramOptionsDialog.h"

#include "SoilAttributesDialog.h"
#include "VaneDisplayDialog.h"

#include "ProgramIni.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ImportExportSettings.h"
#include "LayerTypes.h"
#include "Macro5IniSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Goes to the ChooseLogo hook only; the built-in file dialog has a list of its own, separated by
// spaces as Qt expects.
const QString LogoFilter = QStringLiteral("All (*.jpg;*.jpeg;*.jpg;*.jpeg;*.bmp;*.wmf;*.tif)");

QColor toQColor(TColor color)
{
  // Red sits in the lowest byte and blue in the third: 0x00C08040 gives red 0x40, green 0x80 and
  // blue 0xC0. The top byte is ignored.
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor fromQColor(const QColor &color)
{
  // Passes on red, green and blue alone, so an alpha value would be lost.
  return RGBColor(color.red(), color.green(), color.blue());
}

// Ground level widths are edited in tenths of a millimetre; halves go to the even tenth.
int tenths(double millimetres)
{
  // In the default rounding mode 0.25 mm gives 2.5 and so 2, while 0.75 mm gives 7.5 and so 8.
  return int(std::nearbyint(millimetres * 10));
}

// The dissipation lines in row order.
struct DissLine {
  const char *caption;
  // A pointer to member, so the same table serves to read and to write whichever configuration the
  // dialog holds.
  TLineSettings TCPT_CFG::*line;
};
// The position in this table is the number in the control names: t10 is entry 2 and has
// Diss2Width, Diss2Color and Diss2Style. build, load and Store all run over the table, so a new
// line needs only a new entry here.
const DissLine DissLines[] = {
    {"Dissipated value:", &TCPT_CFG::LineDissValue},
    {"Maximum value:", &TCPT_CFG::LineMaxValue},
    {"t10:", &TCPT_CFG::LineT10},
    {"t20:", &TCPT_CFG::LineT20},
    {"t30:", &TCPT_CFG::LineT30},
    {"t40:", &TCPT_CFG::LineT40},
    {"t50:", &TCPT_CFG::LineT50},
    {"t60:", &TCPT_CFG::LineT60},
    {"t70:", &TCPT_CFG::LineT70},
    {"t80:", &TCPT_CFG::LineT80},
    {"t90:", &TCPT_CFG::LineT90},
};

// Builds named controls into a page; the dialog later finds them by name.
class PageBuilder
{
public:
  // The layout is installed on the page, so each row added makes its control a child of that page.
  // This is what lets findChild reach the controls and deletes them with the dialog.
  explicit PageBuilder(QWidget *page) : m_layout(new QFormLayout(page)) {}

  QCheckBox *check(const char *name, const QString &caption)
  {
    auto *box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    m_layout->addRow(box);
    return box;
  }
  QDoubleSpinBox *real(const char *name, const QString &caption, double low, double high, double step,
                       int decimals)
  {
    auto *spin = new QDoubleSpinBox;
    spin->setObjectName(QLatin1String(name));
    spin->setRange(low, high);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    m_layout->addRow(caption, spin);
    return spin;
  }
  QSpinBox *integer(const char *name, const QString &caption, int low, int high)
  {
    auto *spin = new QSpinBox;
    spin->setObjectName(QLatin1String(name));
    spin->setRange(low, high);
    m_layout->addRow(caption, spin);
    return spin;
  }
  TColorButton *color(const char *name, const QString &caption)
  {
    auto *button = new TColorButton;
    button->setObjectName(QLatin1String(name));
    m_layout->addRow(caption, button);
    return button;
  }
  QComboBox *list(const char *name, const QString &caption, const QStringList &items)
  {
    auto *box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    m_layout->addRow(caption, box);
    return box;
  }
  // Exclusive choices, one radio button per item, named name0, name1 ...
  QGroupBox *radios(const char *name, const QString &caption, const QStringList &items)
  {
    auto *group = new QGroupBox(caption);
    group->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(group);
    // The button group is a child of the box, where checkedRadio looks for it. The id of a button
    // is its position in the list, and that number is what the settings store, so the order of the
    // items must not change.
    auto *buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
      auto *button = new QRadioButton(items[i]);
      // The third choice of rgLayerUnit, for example, is named rgLayerUnit2.
      button->setObjectName(QLatin1String(name) + QString::number(i));
      buttons->addButton(button, i);
      layout->addWidget(button);
    }
    m_layout->addRow(group);
    return group;
  }
  QPushButton *button(const char *name, const QString &caption)
  {
    auto *button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    m_layout->addRow(button);
    return button;
  }
  // A captioned frame of rows in the page, built with the builder returned.
  PageBuilder group(const char *name, const QString &caption)
  {
    auto *box = new QGroupBox(caption);
    box->setObjectName(QLatin1String(name));
    m_layout->addRow(box);
    // The builder holds only a pointer to the layout, which belongs to the new box, so returning
    // it by value and letting it go out of scope is fine.
    return PageBuilder(box);
  }
  void row(const QString &caption, QWidget *widget) { m_layout->addRow(caption, widget); }
  void row(QWidget *widget) { m_layout->addRow(widget); }
  void row(QWidget *label, QWidget *widget) { m_layout->addRow(label, widget); }

private:
  QFormLayout *m_layout;
};

QListWidget *channelList(const char *name)
{
  auto *list = new QListWidget;
  list->setObjectName(QLatin1String(name));
  return list;
}

// Zero-test marks: one group for the begin and one for the end of the test.
void addZeroGroup(PageBuilder &page, const QString &prefix, const QString &caption)
{
  // With the prefix Begin the controls become BeginDraw, BeginSymbol, BeginColor and so on. load,
  // updateEnabled and Store put the same names together from the same two prefixes.
  auto *group = new QGroupBox(caption);
  group->setObjectName(prefix);
  PageBuilder inner(group);
  // The text from qPrintable lives only until the end of the statement; that is enough because the
  // builder copies the name into a QString.
  inner.check(qPrintable(prefix + QStringLiteral("Draw")), QStringLiteral("Draw"));
  inner.list(qPrintable(prefix + QStringLiteral("Symbol")), QStringLiteral("Symbol"),
             {QStringLiteral("Circle"), QStringLiteral("Square"), QStringLiteral("Triangle"),
              QStringLiteral("Diamond"), QStringLiteral("Cross"), QStringLiteral("Plus"),
              QStringLiteral("Star")});
  inner.color(qPrintable(prefix + QStringLiteral("Color")), QStringLiteral("Color:"));
  inner.real(qPrintable(prefix + QStringLiteral("Size")), QStringLiteral("Size:"), 1, 100, 1, 1);
  inner.real(qPrintable(prefix + QStringLiteral("Width")), QStringLiteral("Line width:"), 0.01, 20, 0.1, 2);
  inner.check(qPrintable(prefix + QStringLiteral("UseChannelColor")), QStringLiteral("Use channel color"));
  page.row(group);
}

QStringList penStyles()
{
  // Store casts the list position to TPenStyle, so the captions must stay in the order of that
  // enum.
  return {QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"), QStringLiteral("Dash dot"),
          QStringLiteral("Dash dot dot")};
}

} // namespace

TColorButton::TColorButton(QWidget *parent) : QPushButton(parent)
{
  connect(this, &QPushButton::clicked, this, [this] {
    const QColor chosen =
        QColorDialog::getColor(toQColor(m_color), this, {}, QColorDialog::DontUseNativeDialog);
    // A cancelled colour dialog returns an invalid colour, and the button then keeps the one it
    // had.
    if (chosen.isValid())
      SetColor(fromQColor(chosen));
  });
}

void TColorButton::SetColor(TColor color)
{
  m_color = color;
  // QColor::name gives the colour as #rrggbb, the form a style sheet takes.
  setStyleSheet(QStringLiteral("background-color: %1").arg(toQColor(color).name()));
}

// Widget lookups ---------------------------------------------------------------------------------

namespace
{
template <class T> T *named(const QWidget *dialog, const QString &name)
{
  // Searches all descendants for this type and name, so a name may occur only once per type in the
  // dialog. The callers use the result without a test; a name that differs from the one in build
  // stops a debug build at the assert.
  T *widget = dialog->findChild<T *>(name);
  Q_ASSERT(widget);
  return widget;
}
QCheckBox *checkBox(const QWidget *d, const QString &n)
{
  return named<QCheckBox>(d, n);
}
QDoubleSpinBox *realSpin(const QWidget *d, const QString &n)
{
  return named<QDoubleSpinBox>(d, n);
}
QSpinBox *intSpin(const QWidget *d, const QString &n)
{
  return named<QSpinBox>(d, n);
}
TColorButton *colorButton(const QWidget *d, const QString &n)
{
  return named<TColorButton>(d, n);
}
QComboBox *comboBox(const QWidget *d, const QString &n)
{
  return named<QComboBox>(d, n);
}
QRadioButton *radio(const QWidget *d, const QString &group, int index)
{
  return named<QRadioButton>(d, group + QString::number(index));
}
int checkedRadio(const QWidget *d, const QString &group)
{
  // The result is -1 when no button of the group is checked; Store raises that to 0, the first
  // choice.
  return named<QGroupBox>(d, group)->findChild<QButtonGroup *>()->checkedId();
}
void checkRadio(const QWidget *d, const QString &group, int index)
{
  // Unlike radio(), this accepts an index without a button, such as an odd value from the
  // settings, and then leaves the group as it was.
  if (QRadioButton *button = d->findChild<QRadioButton *>(group + QString::number(index)))
    button->setChecked(true);
}
} // namespace

// Construction -------------------------------------------------------------------------------------

TOpcjeProgDlg::TOpcjeProgDlg(TCPT_CFG &cfg, TDaneSondowania *test, const QString &iniFileName,
                             QWidget *parent)
    : QDialog(parent), BrowserClass(QLatin1String(BrowserWindowClass)), m_cfg(cfg), m_test(test),
      m_iniFileName(iniFileName)
{
  setObjectName(QStringLiteral("OpcjeProgDlg"));
  setWindowTitle(QStringLiteral("Options"));
  setModal(true);
  // The controls have to exist before load can look them up. The signal connections made at the
  // end of build are already active while load fills in the values.
  build();
  load();
}

void TOpcjeProgDlg::build()
{
  auto *layout = new QVBoxLayout(this);
  m_pages = new QTabWidget;
  m_pages->setObjectName(QStringLiteral("pcOptions"));
  layout->addWidget(m_pages);

  // General
  auto *general = new QWidget;
  PageBuilder g(general);
  g.radios("rgDepthUnit", QStringLiteral("Depth unit:"), {QStringLiteral("meter"), QStringLiteral("feet")});
  // The positions 0, 1 and 2 are stored as MinimumLayerUnit. Which of them can be chosen depends
  // on the depth unit and is decided in depthUnitClicked.
  g.radios("rgLayerUnit", QStringLiteral("Layer thickness unit"),
           {QStringLiteral("meter"), QStringLiteral("feet"), QStringLiteral("inch")});
  g.radios("rgAxisLabel", QStringLiteral("Vertical axis label"),
           {QStringLiteral("Auto"), QStringLiteral("User")});
  auto *axisText = new QLineEdit;
  axisText->setObjectName(QStringLiteral("edAxisLabel"));
  g.row(axisText);
  PageBuilder depthGrid = g.group("gbGrid", QStringLiteral("Grid"));
  depthGrid.check("cbAutoStep", QStringLiteral("Auto depth resolution"));
  depthGrid.real("edDepthStep", QStringLiteral("Depth resolution"), 0, 1e9, 0.1, 3);
  PageBuilder axisInfo = g.group("gbAxisInfo", QStringLiteral("Draw info about:"));
  axisInfo.check("cbTopAxis", QStringLiteral("Top axis"));
  axisInfo.check("cbBottomAxis", QStringLiteral("Bottom axis"));
  g.real("seChartDistance", QStringLiteral("Chart distance [mm]:"), -1e9, 1e9, 0.5, 1);
  g.check("cbVerifyRange", QStringLiteral("Verify application range of classification"));
  g.check("cbShowLogo", QStringLiteral("Show logo"));
  g.button("btnLogo", QStringLiteral("Logo"));
  auto *logoName = new QLabel;
  logoName->setObjectName(QStringLiteral("lblLogo"));
  g.row(QStringLiteral("Logo Filename:"), logoName);
  auto *logo = new QLabel;
  logo->setObjectName(QStringLiteral("imgLogo"));
  logo->setFixedSize(120, 60);
  // Any picture is stretched to the fixed 120 x 60 box, whatever its proportions.
  logo->setScaledContents(true);
  g.row(logo);
  g.check("cbChannelNumbers", QStringLiteral("Show channel number in description"));
  m_pages->addTab(general, QStringLiteral("General"));

  // Graph
  m_graphPages = new QTabWidget;
  m_graphPages->setObjectName(QStringLiteral("pcGraph"));
  m_pages->addTab(m_graphPages, QStringLiteral("Graph"));

  auto *soilBar = new QWidget;
  PageBuilder s(soilBar);
  // The value is a percentage here but a factor in the layer types: 150 on the control is a scale
  // of 1.5.
  s.integer("sePatternScale", QStringLiteral("Lithologic pattern scale:"), 10, 500);
  s.radios("rgSoilBarFill", QStringLiteral("Soil bar filling"),
           {QStringLiteral("Colors"), QStringLiteral("Lithologic patterns")});
  s.button("btnSetColors", QStringLiteral("Set colors"));
  PageBuilder soilFont = s.group("gbSoilFont", QStringLiteral("Soil layer description font:"));
  auto *fontName = new QComboBox;
  fontName->setObjectName(QStringLiteral("cbFontName"));
  // Editable, so that a font name can be shown and typed without being an item of the list.
  fontName->setEditable(true);
  soilFont.row(QStringLiteral("Name:"), fontName);
  soilFont.integer("seFontSize", QStringLiteral("Size:"), 1, 200);
  soilFont.check("btnBold", QStringLiteral("Bold"));
  soilFont.check("btnItalic", QStringLiteral("Italic"));
  soilFont.check("btnUnderline", QStringLiteral("Underline"));
  s.check("cbClassificationInfo", QStringLiteral("Show classification info"));
  s.check("cbSoilDescriptions", QStringLiteral("Show soils description"));
  s.real("seDescWidth", QStringLiteral("Soil description field width:"), 5, 1000, 1, 1);
  s.check("cbSoilNumbers", QStringLiteral("Show soil numbers in descriptions"));
  s.check("cbBottomDepth", QStringLiteral("Show soil layer bottom depth/elevation"));
  s.real("seBarWidth", QStringLiteral("Soil bar width:"), 5, 1000, 1, 1);
  s.real("seFirstLayer", QStringLiteral("First layer thickness to remove"), 0, 1e6, 0.01, 2);
  s.button("btnDepthFont", QStringLiteral("Soil layer bottom description font"));
  s.button("btnVaneSettings", QStringLiteral("Vane test display settings"));
  m_graphPages->addTab(soilBar, QStringLiteral("Soil bar"));

  auto *lines = new QWidget;
  PageBuilder l(lines);
  PageBuilder missing = l.group("gbMissing", QStringLiteral("Missing values"));
  missing.check("cbMissing", QStringLiteral("Show missing values"));
  missing.list("cbMissingStyle", QStringLiteral("Line color style"),
               {QStringLiteral("Graph color"), QStringLiteral("User color")});
  missing.color("btnMissingColor", QStringLiteral("User line color"));
  missing.real("seMissingWidth", QStringLiteral("Line width [mm]"), 0.1, 2, 0.1, 1);
  PageBuilder ground = l.group("gbGroundLevel", QStringLiteral("Ground level"));
  ground.check("cbGroundSymbol", QStringLiteral("Draw ground level symbol"));
  // Whole tenths from 1 to 20 stand for 0.1 to 2.0 mm; load multiplies by ten and Store divides
  // again.
  ground.integer("seGroundSymbolWidth", QStringLiteral("Width x 0.1 mm"), 1, 20);
  ground.color("btnGroundSymbolColor", QStringLiteral("Color"));
  ground.check("cbGroundLine", QStringLiteral("Draw ground level line"));
  ground.integer("seGroundLineWidth", QStringLiteral("Width x 0.1 mm"), 1, 20);
  ground.color("btnGroundLineColor", QStringLiteral("Color"));
  PageBuilder water = l.group("gbWaterSymbol", QStringLiteral("Water level symbol :"));
  water.real("seWaterSize", QStringLiteral("Size:"), 2, 1000, 2, 1);
  water.color("btnWaterColor", QStringLiteral("Color:"));
  PageBuilder predrilling = l.group("gbPredrilling", QStringLiteral("Predrilling:"));
  predrilling.check("cbPredrilling", QStringLiteral("Draw predrilling"));
  predrilling.real("sePredrillingWidth", QStringLiteral("Line width:"), 0.01, 20, 0.05, 2);
  predrilling.color("btnPredrillingColor", QStringLiteral("Line color:"));
  l.check("cbTrimCharts", QStringLiteral("Trim charts"));
  m_graphPages->addTab(lines, QStringLiteral("Lines"));

  // Shown for its place in the row only: nothing on it can be changed, so nothing is written back.
  auto *zones = new QWidget;
  PageBuilder z(zones);
  z.check("cbZonesOnSoilBar", QStringLiteral("Show transition zones on soilbar"));
  z.check("cbZonesOnGraph", QStringLiteral("Show transition zones on graph"));
  zones->setEnabled(false);
  m_graphPages->addTab(zones, QStringLiteral("Transition zones"));

  auto *peaks = new QWidget;
  PageBuilder p(peaks);
  p.check("cbShowExceeds", QStringLiteral("Show info about out of range"));
  p.radios("rgExceedColor", QStringLiteral("Color"),
           {QStringLiteral("Graph color"), QStringLiteral("User color")});
  p.color("btnExceedColor", {});
  p.row(channelList("lbExceedChannels"));
  m_graphPages->addTab(peaks, QStringLiteral("Peaks"));

  auto *zero = new QWidget;
  PageBuilder zt(zero);
  addZeroGroup(zt, QStringLiteral("Begin"), QStringLiteral("Draw info about begin zero tests"));
  addZeroGroup(zt, QStringLiteral("End"), QStringLiteral("Draw info about end zero tests"));
  m_graphPages->addTab(zero, QStringLiteral("Zero tests"));

  auto *diss = new QGroupBox(QStringLiteral("Dissipation lines options:"));
  auto *grid = new QGridLayout(diss);
  int row = 0;
  for (const DissLine &line : DissLines) {
    // The running row number makes the names unique and ties the three controls to their entry in
    // DissLines.
    const QString key = QStringLiteral("Diss%1").arg(row);
    grid->addWidget(new QLabel(QLatin1String(line.caption)), row, 0);
    auto *width = new QDoubleSpinBox;
    width->setObjectName(key + QStringLiteral("Width"));
    width->setRange(0.01, 20);
    width->setSingleStep(0.1);
    width->setDecimals(1);
    grid->addWidget(width, row, 1);
    auto *color = new TColorButton;
    color->setObjectName(key + QStringLiteral("Color"));
    grid->addWidget(color, row, 2);
    auto *style = new QComboBox;
    style->setObjectName(key + QStringLiteral("Style"));
    style->addItems(penStyles());
    grid->addWidget(style, row, 3);
    ++row;
  }
  m_graphPages->addTab(diss, QStringLiteral("Dissipation"));

  // File
  m_filePages = new QTabWidget;
  m_filePages->setObjectName(QStringLiteral("pcFile"));
  m_pages->addTab(m_filePages, QStringLiteral("File"));

  auto *import = new QGroupBox(QStringLiteral("Datem files:"));
  PageBuilder i(import);
  i.list("cbDatemSeparator", QStringLiteral("Select data separator:"),
         {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("Tab")});
  i.check("cbDatemDialog", QStringLiteral("Always show settings dialog"));
  i.check("cbDatemReduce", QStringLiteral("Reduce distance between measurements to: "));
  auto *distance = new QDoubleSpinBox;
  distance->setObjectName(QStringLiteral("edDatemDistance"));
  distance->setRange(0, 1e9);
  distance->setDecimals(1);
  // The caption is a label of its own, not a plain text, because load puts the unit of the current
  // test into it.
  auto *unit = new QLabel;
  unit->setObjectName(QStringLiteral("lblDatemUnit"));
  i.row(unit, distance);
  i.list("cbDatemMethod", QStringLiteral("Reduction method:"),
         {QStringLiteral("the nearest (from top) value to new distance"),
          QStringLiteral("mean values (for ranges specified in new distance)")});
  m_filePages->addTab(import, QStringLiteral("Import"));

  auto *saving = new QWidget;
  PageBuilder sv(saving);
  sv.row(QStringLiteral("Save channels"), channelList("lbSaveChannels"));
  sv.radios("rgSaveClassification", QStringLiteral("Classification"),
            {QStringLiteral("Save in CPT data file"), QStringLiteral("Ask saving CPT file"),
             QStringLiteral("Do not save")});
  m_filePages->addTab(saving, QStringLiteral("Saving"));

  auto *offshore = new QWidget;
  PageBuilder o(offshore);
  auto *notice =
      new QLabel(QStringLiteral("<font color=red>Important notice:</font><br><font color=darkred>It is "
                                "recommended to set this options in Vistrel module.<br>Setting here "
                                "requires reloading source CPT data file.</font>"));
  o.row(notice);
  // The box has no caption; it is found by its object name alone. Its choice decides which of the
  // two zero test groups below can be used.
  o.radios("rgTestMode", {},
           {QStringLiteral("Test from seabed:"), QStringLiteral("Test from bottom of borehole:")});
  o.radios("rgSeabedZero", {}, {QStringLiteral("zero test on land"), QStringLiteral("zero test at seabed")});
  o.radios("rgBoreholeZero", {},
           {QStringLiteral("zero test on land"), QStringLiteral("zero test at seabed"),
            QStringLiteral("zero test at borehole bottom")});
  m_filePages->addTab(offshore, QStringLiteral("Offshore options"));

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Store();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The clicked signal comes only from the user, not from setChecked. load therefore calls
  // depthUnitClicked itself and can restore the stored layer unit afterwards without having it
  // overwritten.
  for (int unitIndex = 0; unitIndex < 2; ++unitIndex)
    connect(radio(this, QStringLiteral("rgDepthUnit"), unitIndex), &QRadioButton::clicked, this,
            [this] { depthUnitClicked(); });
  connect(named<QPushButton>(this, QStringLiteral("btnLogo")), &QPushButton::clicked, this,
          [this] { chooseLogo(); });
  connect(named<QPushButton>(this, QStringLiteral("btnDepthFont")), &QPushButton::clicked, this,
          [this] { chooseDepthFont(); });
  // The hook is tested at the moment of the click, so it can be set after the dialog has been
  // constructed, as ShowOptions does.
  connect(named<QPushButton>(this, QStringLiteral("btnSetColors")), &QPushButton::clicked, this, [this] {
    if (ShowSoilAttributes)
      ShowSoilAttributes();
  });
  connect(named<QPushButton>(this, QStringLiteral("btnVaneSettings")), &QPushButton::clicked, this, [this] {
    if (ShowVaneDisplaySettings)
      ShowVaneDisplaySettings();
  });
  // Every master control re-derives the enabled states of the controls that follow it.
  for (QCheckBox *box : findChildren<QCheckBox *>())
    connect(box, &QCheckBox::toggled, this, [this] { updateEnabled(); });
  // findChildren sees only controls that exist already, so this has to come after the last page is
  // built. A change of choice toggles two buttons and runs updateEnabled twice, which does no harm
  // because it derives its result from the present state.
  for (QRadioButton *button : findChildren<QRadioButton *>())
    connect(button, &QRadioButton::toggled, this, [this] { updateEnabled(); });
  connect(comboBox(this, QStringLiteral("cbMissingStyle")), &QComboBox::currentIndexChanged, this,
          [this] { updateEnabled(); });
}

// Loading ------------------------------------------------------------------------------------------

double TOpcjeProgDlg::datemCoefficient() const
{
  // The factor between the distance shown and the distance stored: shown = stored / coefficient.
  // With a coefficient of 0.01 a stored 0.02 is shown as 2. Without a test, field or unit, or with
  // a coefficient that is not positive, the factor is 1, which also rules out a division by zero.
  const THeaderField *field = m_test ? m_test->GetHeaderField(359) : nullptr;
  return field && field->DisplayUnit && field->DisplayUnit->Coefficient > 0 ? field->DisplayUnit->Coefficient
                                                                            : 1.0;
}

void TOpcjeProgDlg::load()
{
  const TCPT_CFG &c = m_cfg;
  auto *saveList = named<QListWidget>(this, QStringLiteral("lbSaveChannels"));
  auto *exceedList = named<QListWidget>(this, QStringLiteral("lbExceedChannels"));
  // Fills both channel lists in one pass, in order of channel number, whatever sort order the
  // settings have. Numbers without a channel are passed over, so a row position says nothing about
  // the number.
  for (int nr = 1; nr <= 500; ++nr) {
    const TCPTChannelSettings *channel = c.ChannelsSettings.GetByNumber(nr);
    if (!channel)
      continue;
    auto *save = new QListWidgetItem(QStringLiteral("(%1) %2").arg(nr).arg(channel->Shortcut), saveList);
    // Store finds the channel again by this number; the visible text is never parsed.
    save->setData(Qt::UserRole, nr);
    save->setCheckState(channel->Save ? Qt::Checked : Qt::Unchecked);
    auto *exceed = new QListWidgetItem(
        channel->Name + QStringLiteral(" (") + channel->Shortcut + QStringLiteral(")"), exceedList);
    exceed->setData(Qt::UserRole, nr);
    exceed->setCheckState(channel->ShowExceeds ? Qt::Checked : Qt::Unchecked);
  }

  // A scale of 1.5 shows as 150. Without layer types the control shows 100, and Store then writes
  // no scale.
  intSpin(this, QStringLiteral("sePatternScale"))
      ->setValue(GlobalLayerTypes ? int(GlobalLayerTypes->Scale * 100) : 100);
  checkBox(this, QStringLiteral("cbAutoStep"))->setChecked(c.DepthAxisAutoStep);
  realSpin(this, QStringLiteral("edDepthStep"))->setValue(c.DepthAxisStep);
  // Any mode other than lfsColor shows as patterns, which Store writes as lfsBitmap.
  checkRadio(this, QStringLiteral("rgSoilBarFill"), c.SoilBarDisplayMode == lfsColor ? 0 : 1);
  checkRadio(this, QStringLiteral("rgDepthUnit"), c.JednostkaGlebokosci == jStopa ? 1 : 0);
  // Has to follow the choice of depth unit and come before the stored layer unit: it enables the
  // units that fit and picks metre or feet as the starting choice.
  depthUnitClicked();
  const int layerUnit = Macro5IniSettings().MinimumLayerUnit;
  // The starting choice stands unless another unit is stored and fits the depth unit. With feet, a
  // stored 2 selects inch; with metres, button 2 is disabled and metre stays selected.
  if (layerUnit != 0) {
    QRadioButton *stored = radio(this, QStringLiteral("rgLayerUnit"), std::clamp(layerUnit, 0, 2));
    if (stored->isEnabled())
      stored->setChecked(true);
  }

  showLogo();
  checkBox(this, QStringLiteral("cbShowLogo"))->setChecked(c.ShowLogo);
  realSpin(this, QStringLiteral("seDescWidth"))->setValue(c.BarDescWidth);
  checkBox(this, QStringLiteral("cbMissing"))->setChecked(c.MissingValuesVisible);
  // The enum value serves as the list position, so the two items must keep the order of the enum.
  comboBox(this, QStringLiteral("cbMissingStyle"))->setCurrentIndex(int(c.MissingValuesStyle));
  colorButton(this, QStringLiteral("btnMissingColor"))->SetColor(c.MissingValuesLineColor);
  realSpin(this, QStringLiteral("seMissingWidth"))->setValue(c.MissingValuesLineWidth);
  checkRadio(this, QStringLiteral("rgAxisLabel"), c.DepthAxisDescriptionStyle);
  named<QLineEdit>(this, QStringLiteral("edAxisLabel"))->setText(c.DepthAxisDescription);
  checkBox(this, QStringLiteral("cbGroundSymbol"))->setChecked(c.ShowGroundLevelSymbol);
  intSpin(this, QStringLiteral("seGroundSymbolWidth"))->setValue(tenths(c.GroundLevelSymbolLineWidth));
  colorButton(this, QStringLiteral("btnGroundSymbolColor"))->SetColor(c.GroundLevelSymbolColor);
  checkBox(this, QStringLiteral("cbGroundLine"))->setChecked(c.ShowGroundLevelLine);
  intSpin(this, QStringLiteral("seGroundLineWidth"))->setValue(tenths(c.GroundLevelLineWidth));
  colorButton(this, QStringLiteral("btnGroundLineColor"))->SetColor(c.GroundLevelLineColor);
  checkBox(this, QStringLiteral("cbShowExceeds"))->setChecked(c.ShowExceeds);
  checkRadio(this, QStringLiteral("rgExceedColor"), c.ExceedColorStyle);
  colorButton(this, QStringLiteral("btnExceedColor"))->SetColor(c.ExceedsColor);
  comboBox(this, QStringLiteral("cbFontName"))->setCurrentText(c.SoilBarFont.Name);
  intSpin(this, QStringLiteral("seFontSize"))->setValue(c.SoilBarFont.Size);
  checkBox(this, QStringLiteral("btnBold"))->setChecked(c.SoilBarFont.Bold);
  checkBox(this, QStringLiteral("btnItalic"))->setChecked(c.SoilBarFont.Italic);
  checkBox(this, QStringLiteral("btnUnderline"))->setChecked(c.SoilBarFont.Underline);
  checkBox(this, QStringLiteral("cbTopAxis"))->setChecked(c.ShowTopAxisLegend);
  checkBox(this, QStringLiteral("cbBottomAxis"))->setChecked(c.ShowBottomAxisLegend);
  realSpin(this, QStringLiteral("seChartDistance"))->setValue(c.DistanceBetweenCharts);
  // This flag, the first layer thickness and the saving of the classification live in ProgramIni
  // rather than in the configuration.
  checkBox(this, QStringLiteral("cbVerifyRange"))->setChecked(ProgramIni().VerifyRange);
  checkBox(this, QStringLiteral("cbChannelNumbers"))->setChecked(c.ShowChannelNumbersInDescriptions);
  checkBox(this, QStringLiteral("cbClassificationInfo"))->setChecked(c.ShowClassificationInfo);
  checkBox(this, QStringLiteral("cbSoilDescriptions"))->setChecked(c.SoilBarDescriptionsVisible);
  checkBox(this, QStringLiteral("cbSoilNumbers"))->setChecked(c.ShowSoilNumbersInDescriptions);
  checkBox(this, QStringLiteral("cbBottomDepth"))->setChecked(c.ShowSoilBarDepthDescription);
  realSpin(this, QStringLiteral("seBarWidth"))->setValue(c.BarWidth);
  realSpin(this, QStringLiteral("seFirstLayer"))->setValue(ProgramIni().MinimumFirstLayer);
  realSpin(this, QStringLiteral("seWaterSize"))->setValue(c.WaterXSize);
  colorButton(this, QStringLiteral("btnWaterColor"))->SetColor(c.WaterLevelColor);
  checkBox(this, QStringLiteral("cbPredrilling"))->setChecked(c.DrawPredrillingLine);
  realSpin(this, QStringLiteral("sePredrillingWidth"))->setValue(c.PredrillingLine.Width());
  colorButton(this, QStringLiteral("btnPredrillingColor"))->SetColor(c.PredrillingLine.Color());
  checkBox(this, QStringLiteral("cbTrimCharts"))->setChecked(c.ClipCharts);
  checkBox(this, QStringLiteral("cbZonesOnSoilBar"))
      ->setChecked(c.TransitionZonesGraphicsSettings.DisplayOnSoilBar);
  checkBox(this, QStringLiteral("cbZonesOnGraph"))
      ->setChecked(c.TransitionZonesGraphicsSettings.DisplayOnGraph);

  for (int i = 0; i < int(std::size(DissLines)); ++i) {
    const QString key = QStringLiteral("Diss%1").arg(i);
    // Applies the member pointer of the table entry to the configuration, the same way Store does
    // to write.
    const TLineSettings &line = c.*DissLines[i].line;
    realSpin(this, key + QStringLiteral("Width"))->setValue(line.Width());
    colorButton(this, key + QStringLiteral("Color"))->SetColor(line.Color());
    // Five pen styles are offered, 0 to 4; a stored value outside them is shown as the nearest end
    // of the list.
    comboBox(this, key + QStringLiteral("Style"))->setCurrentIndex(std::clamp(int(line.Style()), 0, 4));
  }

  // The draw flag is passed separately because it sits beside the mark's settings in
  // ZeroValuesSettings, not inside them.
  const auto loadZero = [this](const QString &prefix, bool draw, const TZeroValueDisplaySettings &zero) {
    checkBox(this, prefix + QStringLiteral("Draw"))->setChecked(draw);
    comboBox(this, prefix + QStringLiteral("Symbol"))->setCurrentIndex(std::clamp(zero.Symbol, 0, 6));
    colorButton(this, prefix + QStringLiteral("Color"))->SetColor(zero.Color);
    realSpin(this, prefix + QStringLiteral("Size"))->setValue(zero.SymbolSize);
    realSpin(this, prefix + QStringLiteral("Width"))->setValue(zero.Width);
    checkBox(this, prefix + QStringLiteral("UseChannelColor"))->setChecked(zero.UseChannelColor);
  };
  loadZero(QStringLiteral("Begin"), c.ZeroValuesSettings.DrawBeginZero, c.ZeroValuesSettings.BeginZero);
  loadZero(QStringLiteral("End"), c.ZeroValuesSettings.DrawEndZero, c.ZeroValuesSettings.EndZero);

  // Limits the stored index to the three separators of the list; a value of 7, say, would show as
  // 2, Tab.
  comboBox(this, QStringLiteral("cbDatemSeparator"))
      ->setCurrentIndex(std::clamp(DatemOptions.Separator, 0, 2));
  checkBox(this, QStringLiteral("cbDatemDialog"))->setChecked(DatemOptions.ShowDialog);
  checkBox(this, QStringLiteral("cbDatemReduce"))->setChecked(DatemOptions.ReduceMeasurements);
  const THeaderField *interval = m_test ? m_test->GetHeaderField(359) : nullptr;
  // Without the reading interval's unit the distance shows in metres, which one decimal would round away.
  realSpin(this, QStringLiteral("edDatemDistance"))->setDecimals(interval && interval->DisplayUnit ? 1 : 3);
  // The number of decimals must be set before the value, because setValue rounds to it: 0.02 m
  // would become 0.0 with one decimal.
  realSpin(this, QStringLiteral("edDatemDistance"))
      ->setValue(DatemOptions.ReduceToDistance / datemCoefficient());
  named<QLabel>(this, QStringLiteral("lblDatemUnit"))
      ->setText(QStringLiteral("[%1]").arg(interval && interval->DisplayUnit ? interval->DisplayUnit->Shortcut
                                                                             : QStringLiteral("m")));
  comboBox(this, QStringLiteral("cbDatemMethod"))
      ->setCurrentIndex(std::clamp(DatemOptions.ReductionMethod, 0, 1));
  checkRadio(this, QStringLiteral("rgSaveClassification"), std::clamp(ProgramIni().SaveClassification, 0, 2));

  // Any value other than 0 selects the borehole test.
  checkRadio(this, QStringLiteral("rgTestMode"), OffShoreSettings.SeabedTestMode == 0 ? 0 : 1);
  // The seabed test offers only two places for the zero test, so every mode except oztOnSeabed
  // shows as the one on land.
  checkRadio(this, QStringLiteral("rgSeabedZero"),
             OffShoreSettings.SeabedTestZeroMode == oztOnSeabed ? 1 : 0);
  checkRadio(this, QStringLiteral("rgBoreholeZero"),
             std::clamp(int(OffShoreSettings.BottomBoreholeTestZeroMode), 0, 2));
  // Still needed after the signals: a control set to the value it already has emits nothing, so
  // some dependent controls might not have been updated.
  updateEnabled();
}

void TOpcjeProgDlg::depthUnitClicked()
{
  const bool foot = radio(this, QStringLiteral("rgDepthUnit"), 1)->isChecked();
  // Metre goes with metre, while feet and inch go with feet. Only the enabled states of these
  // buttons are changed here; updateEnabled leaves them alone.
  radio(this, QStringLiteral("rgLayerUnit"), 0)->setEnabled(!foot);
  radio(this, QStringLiteral("rgLayerUnit"), 1)->setEnabled(foot);
  radio(this, QStringLiteral("rgLayerUnit"), 2)->setEnabled(foot);
  // An earlier layer unit may not fit any more, so the choice moves to metre or feet. The button
  // group is exclusive and clears the old choice itself.
  radio(this, QStringLiteral("rgLayerUnit"), foot ? 1 : 0)->setChecked(true);
}

void TOpcjeProgDlg::updateEnabled()
{
  // From here on only enabled states change, never values, so this can run on any signal and in
  // any order. Store reads greyed controls too, so a setting under a switched-off master is kept
  // and not lost.
  const auto checked = [this](const char *name) { return checkBox(this, QLatin1String(name))->isChecked(); };
  named<QLineEdit>(this, QStringLiteral("edAxisLabel"))
      ->setEnabled(radio(this, QStringLiteral("rgAxisLabel"), 1)->isChecked());
  const bool missing = checked("cbMissing");
  comboBox(this, QStringLiteral("cbMissingStyle"))->setEnabled(missing);
  // The colour needs two conditions: missing values are shown, and their style is the user colour,
  // item 1.
  colorButton(this, QStringLiteral("btnMissingColor"))
      ->setEnabled(missing && comboBox(this, QStringLiteral("cbMissingStyle"))->currentIndex() == 1);
  realSpin(this, QStringLiteral("seMissingWidth"))->setEnabled(missing);
  intSpin(this, QStringLiteral("seGroundSymbolWidth"))->setEnabled(checked("cbGroundSymbol"));
  colorButton(this, QStringLiteral("btnGroundSymbolColor"))->setEnabled(checked("cbGroundSymbol"));
  intSpin(this, QStringLiteral("seGroundLineWidth"))->setEnabled(checked("cbGroundLine"));
  colorButton(this, QStringLiteral("btnGroundLineColor"))->setEnabled(checked("cbGroundLine"));
  const bool exceeds = checked("cbShowExceeds");
  // Disabling the box disables its radio buttons as well, while the colour button lies outside the
  // box and needs its own line.
  named<QGroupBox>(this, QStringLiteral("rgExceedColor"))->setEnabled(exceeds);
  named<QListWidget>(this, QStringLiteral("lbExceedChannels"))->setEnabled(exceeds);
  colorButton(this, QStringLiteral("btnExceedColor"))
      ->setEnabled(exceeds && radio(this, QStringLiteral("rgExceedColor"), 1)->isChecked());
  // A field's caption greys out with it.
  const auto enable = [](QWidget *field, bool enabled) {
    field->setEnabled(enabled);
    // The caption is found through the form layout of the field's parent. A check box fills its
    // row without a separate caption; labelForField then returns null and only the field itself
    // changes.
    if (auto *form = qobject_cast<QFormLayout *>(field->parentWidget()->layout()))
      if (QWidget *label = form->labelForField(field))
        label->setEnabled(enabled);
  };
  for (const QString &prefix : {QStringLiteral("Begin"), QStringLiteral("End")}) {
    const bool draw = checkBox(this, prefix + QStringLiteral("Draw"))->isChecked();
    for (const QString &part : {QStringLiteral("Symbol"), QStringLiteral("Size"), QStringLiteral("Width"),
                                QStringLiteral("UseChannelColor")})
      enable(named<QWidget>(this, prefix + part), draw);
    // A mark that takes the colour of its channel has no use for one of its own, so the button
    // needs drawing switched on and the channel colour switched off.
    enable(colorButton(this, prefix + QStringLiteral("Color")),
           draw && !checkBox(this, prefix + QStringLiteral("UseChannelColor"))->isChecked());
  }
  // The test mode decides which zero test group applies, so exactly one of the two is enabled.
  const bool seabed = radio(this, QStringLiteral("rgTestMode"), 0)->isChecked();
  named<QGroupBox>(this, QStringLiteral("rgSeabedZero"))->setEnabled(seabed);
  named<QGroupBox>(this, QStringLiteral("rgBoreholeZero"))->setEnabled(!seabed);
}

// What acts at once --------------------------------------------------------------------------------

void TOpcjeProgDlg::showLogo()
{
  named<QLabel>(this, QStringLiteral("lblLogo"))->setText(QFileInfo(m_cfg.LogoFileName).fileName());
  auto *picture = named<QLabel>(this, QStringLiteral("imgLogo"));
  // A damaged or missing file simply leaves the preview empty.
  QImageReader reader(m_cfg.LogoFileName);
  // A null image becomes an empty pixmap, which also clears a picture shown before.
  const QImage image = QFileInfo::exists(m_cfg.LogoFileName) ? reader.read() : QImage();
  picture->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void TOpcjeProgDlg::chooseLogo()
{
  // A set ChooseLogo hook replaces the file dialog altogether. Either way an empty name means that
  // nothing was chosen.
  const QString fileName =
      ChooseLogo ? ChooseLogo(LogoFilter)
                 : QFileDialog::getOpenFileName(this, {}, QFileInfo(m_cfg.LogoFileName).path(),
                                                QStringLiteral("All (*.jpg *.jpeg *.bmp *.wmf *.tif)"),
                                                nullptr, QFileDialog::DontUseNativeDialog);
  if (fileName.isEmpty())
    return;
  // The new name goes into the configuration and then at once to the ini file; cancelling the
  // options does not bring the old one back.
  m_cfg.LogoFileName = fileName;
  showLogo();
  WriteLogoFileName(m_iniFileName, m_cfg);
}

void TOpcjeProgDlg::chooseDepthFont()
{
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, m_cfg.SoilBarDepthDescriptionFont.ToQFont(), this, {},
                                            QFontDialog::DontUseNativeDialog);
  // A cancelled font dialog leaves the font alone. After OK the fields are written straight to the
  // configuration, and Store does not touch this font.
  if (!ok)
    return;
  TFont &font = m_cfg.SoilBarDepthDescriptionFont;
  font.Name = chosen.family();
  // Qt returns a point size of -1 for a font sized in pixels; the old size is kept then.
  font.Size = chosen.pointSize() > 0 ? chosen.pointSize() : font.Size;
  font.Bold = chosen.bold();
  font.Italic = chosen.italic();
  font.Underline = chosen.underline();
  font.StrikeOut = chosen.strikeOut();
}

void TOpcjeProgDlg::SelectPage(int page, int subPage)
{
  // The page is limited to the tabs that exist, so a number out of range cannot leave the dialog
  // without a page. Page 1 is Graph and page 2 is File; General, page 0, has no sub-pages and
  // ignores subPage.
  m_pages->setCurrentIndex(std::clamp(page, 0, m_pages->count() - 1));
  if (page == 1)
    m_graphPages->setCurrentIndex(std::clamp(subPage, 0, m_graphPages->count() - 1));
  else if (page == 2)
    m_filePages->setCurrentIndex(std::clamp(subPage, 0, m_filePages->count() - 1));
}

// Writing back -------------------------------------------------------------------------------------

void TOpcjeProgDlg::Store()
{
  TCPT_CFG &c = m_cfg;
  const auto checked = [this](const char *name) { return checkBox(this, QLatin1String(name))->isChecked(); };
  const auto real = [this](const char *name) { return realSpin(this, QLatin1String(name))->value(); };
  const auto color = [this](const char *name) { return colorButton(this, QLatin1String(name))->Color(); };

  c.SoilBarDescriptionsVisible = checked("cbSoilDescriptions");
  // With no button checked the id is -1, which becomes 0, the first choice. The other groups read
  // through checkedRadio below are treated alike.
  ProgramIni().SaveClassification = std::max(0, checkedRadio(this, QStringLiteral("rgSaveClassification")));
  // Division by 100.0 rather than 100 keeps the fraction: 150 gives 1.5, not 1.
  if (GlobalLayerTypes)
    GlobalLayerTypes->Scale = intSpin(this, QStringLiteral("sePatternScale"))->value() / 100.0;
  c.DepthAxisAutoStep = checked("cbAutoStep");
  c.DepthAxisStep = real("edDepthStep");
  // One routine for both lists: the member pointer names the flag to write, and the number stored
  // with each row finds the channel. A channel that no longer exists is passed over.
  const auto storeChannelFlags = [&c](const QListWidget *list, bool TCPTChannelSettings::*flag) {
    for (int row = 0; row < list->count(); ++row) {
      const QListWidgetItem *item = list->item(row);
      if (TCPTChannelSettings *channel = c.ChannelsSettings.GetByNumber(item->data(Qt::UserRole).toInt()))
        channel->*flag = item->checkState() == Qt::Checked;
    }
  };
  storeChannelFlags(named<QListWidget>(this, QStringLiteral("lbSaveChannels")), &TCPTChannelSettings::Save);

  c.SoilBarDisplayMode = radio(this, QStringLiteral("rgSoilBarFill"), 0)->isChecked() ? lfsColor : lfsBitmap;
  const TJednostka depthUnit = radio(this, QStringLiteral("rgDepthUnit"), 1)->isChecked() ? jStopa : jMetr;
  if (depthUnit != c.JednostkaGlebokosci)
    c.JednostkaGlebokosci = depthUnit;
  // The header of the loaded test is given the depth unit on every OK, even when the unit has not
  // changed.
  if (m_test && m_test->Header)
    m_test->Header->ApplyDepthUnit(c.JednostkaGlebokosci);

  c.BarDescWidth = real("seDescWidth");
  c.MissingValuesStyle = TBrakWartosciColor(comboBox(this, QStringLiteral("cbMissingStyle"))->currentIndex());
  c.MissingValuesLineColor = color("btnMissingColor");
  c.MissingValuesLineWidth = real("seMissingWidth");
  c.MissingValuesVisible = checked("cbMissing");
  c.DepthAxisDescriptionStyle = std::max(0, checkedRadio(this, QStringLiteral("rgAxisLabel")));
  c.DepthAxisDescription = named<QLineEdit>(this, QStringLiteral("edAxisLabel"))->text();
  c.ShowGroundLevelSymbol = checked("cbGroundSymbol");
  // Turns tenths back into millimetres: 3 on the control becomes 0.3.
  c.GroundLevelSymbolLineWidth = intSpin(this, QStringLiteral("seGroundSymbolWidth"))->value() / 10.0;
  c.GroundLevelSymbolColor = color("btnGroundSymbolColor");
  c.ShowGroundLevelLine = checked("cbGroundLine");
  c.GroundLevelLineWidth = intSpin(this, QStringLiteral("seGroundLineWidth"))->value() / 10.0;
  c.GroundLevelLineColor = color("btnGroundLineColor");
  c.ShowExceeds = checked("cbShowExceeds");
  c.ExceedsColor = color("btnExceedColor");
  c.ExceedColorStyle = std::max(0, checkedRadio(this, QStringLiteral("rgExceedColor")));
  storeChannelFlags(named<QListWidget>(this, QStringLiteral("lbExceedChannels")),
                    &TCPTChannelSettings::ShowExceeds);

  c.SoilBarFont.Name = comboBox(this, QStringLiteral("cbFontName"))->currentText();
  c.SoilBarFont.Size = intSpin(this, QStringLiteral("seFontSize"))->value();
  c.SoilBarFont.Bold = checked("btnBold");
  c.SoilBarFont.Italic = checked("btnItalic");
  c.SoilBarFont.Underline = checked("btnUnderline");
  // There is no control for strike-out, so each OK clears it for this font.
  c.SoilBarFont.StrikeOut = false;
  c.ShowTopAxisLegend = checked("cbTopAxis");
  c.ShowBottomAxisLegend = checked("cbBottomAxis");
  c.DistanceBetweenCharts = real("seChartDistance");
  c.ShowLogo = checked("cbShowLogo");
  ProgramIni().VerifyRange = checked("cbVerifyRange");
  // Stores the position of the button, the same number load uses to restore it: 0 metre, 1 feet, 2
  // inch.
  Macro5IniSettings().MinimumLayerUnit = std::max(0, checkedRadio(this, QStringLiteral("rgLayerUnit")));

  // Uses the same names and table order as build and load, so that each row goes back to the line
  // it came from.
  for (int i = 0; i < int(std::size(DissLines)); ++i) {
    const QString key = QStringLiteral("Diss%1").arg(i);
    TLineSettings &line = c.*DissLines[i].line;
    line.SetColor(colorButton(this, key + QStringLiteral("Color"))->Color());
    line.SetWidth(realSpin(this, key + QStringLiteral("Width"))->value());
    line.SetStyle(TPenStyle(comboBox(this, key + QStringLiteral("Style"))->currentIndex()));
  }

  // Writes the look of a mark only; the two draw flags belong to the enclosing settings and follow
  // after the calls.
  const auto storeZero = [this](const QString &prefix, TZeroValueDisplaySettings &zero) {
    zero.Symbol = comboBox(this, prefix + QStringLiteral("Symbol"))->currentIndex();
    zero.Color = colorButton(this, prefix + QStringLiteral("Color"))->Color();
    zero.SymbolSize = realSpin(this, prefix + QStringLiteral("Size"))->value();
    zero.Width = realSpin(this, prefix + QStringLiteral("Width"))->value();
    zero.UseChannelColor = checkBox(this, prefix + QStringLiteral("UseChannelColor"))->isChecked();
  };
  storeZero(QStringLiteral("Begin"), c.ZeroValuesSettings.BeginZero);
  storeZero(QStringLiteral("End"), c.ZeroValuesSettings.EndZero);
  c.ZeroValuesSettings.DrawBeginZero = checked("BeginDraw");
  c.ZeroValuesSettings.DrawEndZero = checked("EndDraw");

  c.ShowClassificationInfo = checked("cbClassificationInfo");
  // One control sets the width, the height and the horizontal offset of the water symbol: a size
  // of 4 makes all three 4.
  const double waterSize = real("seWaterSize");
  c.WaterXSize = waterSize;
  c.WaterYSize = waterSize;
  c.WaterXOffset = waterSize;
  c.WaterLevelColor = color("btnWaterColor");

  bool offshoreChanged = false;
  const unsigned char testMode = radio(this, QStringLiteral("rgTestMode"), 0)->isChecked() ? 0 : 1;
  const auto seabedZero =
      TOffShoreZeroTestMode(std::max(0, checkedRadio(this, QStringLiteral("rgSeabedZero"))));
  const auto boreholeZero =
      TOffShoreZeroTestMode(std::max(0, checkedRadio(this, QStringLiteral("rgBoreholeZero"))));
  // Generic, because the three fields do not share one type. It remembers whether any of them
  // really changed, so that an OK without offshore changes does not notify anyone.
  const auto storeIfDifferent = [&offshoreChanged](auto &field, auto value) {
    if (field != value) {
      field = value;
      offshoreChanged = true;
    }
  };
  storeIfDifferent(OffShoreSettings.SeabedTestMode, testMode);
  storeIfDifferent(OffShoreSettings.SeabedTestZeroMode, seabedZero);
  storeIfDifferent(OffShoreSettings.BottomBoreholeTestZeroMode, boreholeZero);
  // Comes after all three fields are written, so one call covers them together.
  if (offshoreChanged)
    PostSettingsChanged(BrowserClass, 1);

  c.ShowSoilNumbersInDescriptions = checked("cbSoilNumbers");
  DatemOptions.Separator = comboBox(this, QStringLiteral("cbDatemSeparator"))->currentIndex();
  DatemOptions.ShowDialog = checked("cbDatemDialog");
  DatemOptions.ReduceMeasurements = checked("cbDatemReduce");
  // The inverse of load: a shown 2 with a coefficient of 0.01 is stored as 0.02. The coefficient
  // comes from the same function both times, so the value survives a round trip apart from the
  // rounding of the control.
  DatemOptions.ReduceToDistance = real("edDatemDistance") * datemCoefficient();
  DatemOptions.ReductionMethod = comboBox(this, QStringLiteral("cbDatemMethod"))->currentIndex();
  // Gets only the file name, so the Datem fields have to be set before it is called.
  SaveDatemSettings(m_iniFileName);

  c.ShowChannelNumbersInDescriptions = checked("cbChannelNumbers");
  c.DrawPredrillingLine = checked("cbPredrilling");
  c.PredrillingLine.SetWidth(real("sePredrillingWidth"));
  c.PredrillingLine.SetColor(color("btnPredrillingColor"));
  c.ClipCharts = checked("cbTrimCharts");
  c.ShowSoilBarDepthDescription = checked("cbBottomDepth");
  c.BarWidth = real("seBarWidth");
  ProgramIni().MinimumFirstLayer = real("seFirstLayer");
}

bool ShowOptions(int page, int subPage, QWidget *parent, const std::function<void(TOpcjeProgDlg &)> &setUp)
{
  // Without a configuration there is nothing to edit, and the result is the same as for Cancel.
  if (!GlobalCFG)
    return false;
  TOpcjeProgDlg dialog(*GlobalCFG, GlobalTest, ProgramIniFilePath(), parent);
  // The colons pick the free function over the dialog's hook of the same name. The captured
  // reference stays valid because the hook is used only while the dialog runs.
  dialog.ShowSoilAttributes = [&dialog] { ::ShowSoilAttributes(&dialog); };
  dialog.ShowVaneDisplaySettings = [&dialog] { ::ShowVaneDisplaySettings(&dialog); };
  // Runs after the default hooks are in place, so the caller can replace or clear them, and before
  // the buttons are enabled according to the hooks that remain.
  if (setUp)
    setUp(dialog);
  // A sub-dialog not yet present keeps its button disabled rather than doing nothing.
  dialog.findChild<QPushButton *>(QStringLiteral("btnSetColors"))
      ->setEnabled(bool(dialog.ShowSoilAttributes));
  dialog.findChild<QPushButton *>(QStringLiteral("btnVaneSettings"))
      ->setEnabled(bool(dialog.ShowVaneDisplaySettings));
  dialog.SelectPage(page, subPage);
  // True only after OK, that is after Store has run. A false result can still follow a change of
  // logo or bottom depth font, since these are applied at once.
  return dialog.exec() == QDialog::Accepted;
}
