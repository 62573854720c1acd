/*
 * Two dialogs that set how a test is drawn: one for the three channels of a single graph window
 * and the axes they use, the other for the vertical axis, scale, header table, water level and
 * soil column. Both fill their controls from the configuration and the test, and write their own
 * choices back directly when OK is pressed. In the channel dialog each change runs down from the
 * changed row to the later ones, then refills the two axis source lists and decides whether OK is
 * enabled. Editing a channel's properties and changing the scale go through callbacks that run at
 * once, independent of OK. The functions at the end open the dialogs over the global
 * configuration.
 */
#include "GraphWindowDialogs.h"

#include "PageLayout.h"
#include "PageSetupDialogs.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "GraphWindows.h"
#include "Kanal.h"
#include "UserInteraction.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

QPushButton *NamedButton(QDialogButtonBox *box, const QString &caption, QDialogButtonBox::ButtonRole role,
                         const QString &name)
{
  QPushButton *button = box->addButton(caption, role);
  button->setObjectName(name);
  return button;
}

QCheckBox *NamedCheck(QWidget *parent, const QString &caption, const QString &name)
{
  auto *box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

// Metres in one foot; dividing metres by it gives feet.
constexpr double kFoot = 0.3048;

} // namespace

// Graph settings ----------------------------------------------------------------------------------

TfrmChannelWindowSettings::TfrmChannelWindowSettings(TCPT_CFG &cfg, TDaneSondowania &test, int window,
                                                     QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_test(test), m_window(window)
{
  setObjectName(QStringLiteral("frmChannelWindowSettings"));
  setWindowTitle(QStringLiteral("Graph %1").arg(window));
  auto *layout = new QVBoxLayout(this);
  auto *rows = new QHBoxLayout;
  TItemList<TCPTChannelSettings> channels;
  // Filled once and used for all three lists, so the same channel has the same index in each of
  // them.
  test.FillChannelList(channels, cdShortcutName, true, udShort);
  for (int r = 0; r < 3; ++r) {
    TRow &row = m_rows[std::size_t(r)];
    auto *column = new QVBoxLayout;
    row.list = new QListWidget(this);
    row.list->setObjectName(QStringLiteral("lbChannels%1").arg(r + 1));
    row.list->addItem(QStringLiteral("None"));
    // Keeps items in step with the list: index 0 is "None" with a null pointer, and the first
    // channel is index 1 in both.
    row.items.push_back(nullptr);
    for (const auto &item : channels) {
      row.list->addItem(item.text);
      row.items.push_back(item.object);
    }
    column->addWidget(row.list);
    row.axisGroup = new QGroupBox(QStringLiteral("Horizontal axis:"), this);
    auto *axisLayout = new QHBoxLayout(row.axisGroup);
    auto *axisButtons = new QButtonGroup(this);
    for (int a = 0; a < 2; ++a) {
      row.axis[a] =
          new QRadioButton(a == 0 ? QStringLiteral("Top") : QStringLiteral("Bottom"), row.axisGroup);
      axisButtons->addButton(row.axis[a]);
      axisLayout->addWidget(row.axis[a]);
      // Moving a channel to the other axis changes which source list it belongs to. Both buttons
      // of the pair are connected, so one click rebuilds the lists twice with the same outcome.
      connect(row.axis[a], &QRadioButton::toggled, this, [this] { rebuildSources(); });
    }
    column->addWidget(row.axisGroup);
    auto *display = new QGroupBox(QStringLiteral("Display:"), this);
    auto *displayLayout = new QVBoxLayout(display);
    auto *displayButtons = new QButtonGroup(this);
    const QString modes[3] = {QStringLiteral("Normal"), QStringLiteral("Means in layers"),
                              QStringLiteral("Trends in layers")};
    for (int m = 0; m < 3; ++m) {
      row.display[m] = new QRadioButton(modes[m], display);
      displayButtons->addButton(row.display[m]);
      displayLayout->addWidget(row.display[m]);
    }
    column->addWidget(display);
    rows->addLayout(column);
    // r is captured by value because the loop variable is gone when the signal arrives. The array
    // counts from 0, the methods take rows from 1.
    connect(row.list, &QListWidget::currentRowChanged, this, [this, r] { rowRule(r + 1); });
    connect(row.list, &QListWidget::itemDoubleClicked, this, [this, r] { EditChannel(r + 1); });
  }
  layout->addLayout(rows);

  auto *sources = new QGroupBox(QStringLiteral("Axis settings source:"), this);
  auto *sourceLayout = new QGridLayout(sources);
  for (int a = 0; a < 2; ++a) {
    TSource &source = m_sources[std::size_t(a)];
    const QString side = a == 0 ? QStringLiteral("Top") : QStringLiteral("Bottom");
    sourceLayout->addWidget(
        new QLabel(a == 0 ? QStringLiteral("Top axis:") : QStringLiteral("Bottom axis:"), sources), a, 0);
    source.list = new QComboBox(sources);
    source.list->setObjectName(QStringLiteral("cb%1AxisSource").arg(side));
    source.inverted =
        NamedCheck(sources, QStringLiteral("Inverted"), QStringLiteral("chk%1Inverted").arg(side));
    source.log = NamedCheck(sources, QStringLiteral("Logarythmic"), QStringLiteral("chk%1Log").arg(side));
    sourceLayout->addWidget(source.list, a, 1);
    sourceLayout->addWidget(source.inverted, a, 2);
    sourceLayout->addWidget(source.log, a, 3);
  }
  layout->addWidget(sources);

  auto *buttons = new QDialogButtonBox(this);
  m_ok = NamedButton(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, QStringLiteral("btnOK"));
  QPushButton *cancel = NamedButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole,
                                    QStringLiteral("btnCancel"));
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Loading: the rows, then the rule from row 1, which builds the axis sources.
  TGraphWindow *graph = cfg.Graphs.Get(window);
  for (int r = 0; r < 3; ++r) {
    TRow &row = m_rows[std::size_t(r)];
    const TGraphSeriesSettings *series = graph ? graph->GetSeries(r + 1) : nullptr;
    // Remains 0, "None", when no channel is stored, when its number is unknown to the
    // configuration, or when this test does not offer the channel.
    int selected = 0;
    if (series && series->ParameterID > 0)
      if (const TCPTChannelSettings *channel = cfg.ChannelsSettings.GetByNumber(series->ParameterID))
        for (std::size_t i = 1; i < row.items.size(); ++i)
          if (row.items[i] == channel)
            selected = int(i);
    // The three blockers keep rowRule and rebuildSources from running during loading. They would
    // fill the source lists before the wanted numbers are set below, and the stored choice of axis
    // source would be lost.
    const QSignalBlocker block(row.list);
    row.list->setCurrentRow(selected);
    const QSignalBlocker blockTop(row.axis[0]);
    const QSignalBlocker blockBottom(row.axis[1]);
    row.axis[series && series->Axis == gaBottom ? 1 : 0]->setChecked(true);
    // The stored mode serves directly as button index, so the order of the buttons has to match
    // the values of the enumeration. A value outside 0 to 2 selects "Normal".
    const int mode = series ? int(series->DisplayMode) : 0;
    row.display[mode >= 0 && mode < 3 ? mode : 0]->setChecked(true);
  }
  if (graph) {
    // Used by rebuildSource only while its list is still empty, that is, for the first fill.
    m_sources[0].wanted = graph->AxisSettings.Top.ParameterID;
    m_sources[1].wanted = graph->AxisSettings.Bottom.ParameterID;
    m_sources[0].inverted->setChecked(graph->AxisSettings.Top.Inverted);
    m_sources[0].log->setChecked(graph->AxisSettings.Top.Logarithmic);
    m_sources[1].inverted->setChecked(graph->AxisSettings.Bottom.Inverted);
    m_sources[1].log->setChecked(graph->AxisSettings.Bottom.Logarithmic);
  }
  // One call is enough: it passes through rows 2 and 3 and ends by building the source lists.
  rowRule(1);
}

// Uses the same name and unit styles as the channel list in the constructor, so an entry renamed
// after editing looks like its neighbours.
QString TfrmChannelWindowSettings::caption(const TCPTChannelSettings &channel) const
{
  return channel.GetDisplayString(cdShortcutName, udShort, true);
}

// Applies the rules of row r and then of each row after it. A row can be used only when the one
// before it has a channel: with channels in rows 1 and 3 and "None" in row 2, row 3 is switched
// off and does not count as an axis source, though its list keeps the selection.
void TfrmChannelWindowSettings::rowRule(int r)
{
  TRow &row = m_rows[std::size_t(r - 1)];
  const int index = row.list->currentRow();
  const TCPTChannelSettings *channel =
      index > 0 && index < int(row.items.size()) ? row.items[std::size_t(index)] : nullptr;
  // 0 stands for no channel, here and in the stored series.
  row.number = channel ? channel->Number : 0;
  const bool hasChannel = row.enabled && row.number > 0;
  row.axisGroup->setEnabled(hasChannel);
  // Means and trends are offered only when the test has a classification method, since MethodID
  // below 1 turns them off.
  const bool layered = hasChannel && m_test.MethodID() >= 1;
  for (int m = 1; m < 3; ++m) {
    row.display[m]->setEnabled(layered);
    // A disabled button could otherwise stay checked and be saved by OK, so the row is put back to
    // "Normal".
    if (!layered && row.display[m]->isChecked())
      row.display[0]->setChecked(true);
  }
  // r counts from 1, so m_rows[r] is already the next row.
  if (r < 3) {
    TRow &next = m_rows[std::size_t(r)];
    next.enabled = hasChannel;
    next.list->setEnabled(hasChannel);
    rowRule(r + 1);
    return;
  }
  // Reached only from row 3, so the source lists are built once per change and after all rows have
  // their final state.
  rebuildSources();
}

void TfrmChannelWindowSettings::rebuildSources()
{
  rebuildSource(0);
  rebuildSource(1);
  // Because the rows depend on each other in turn, this is true only if row 1 has a channel;
  // setting row 1 to "None" turns OK off.
  bool any = false;
  for (const TRow &row : m_rows)
    any = any || (row.enabled && row.number > 0);
  m_ok->setEnabled(any);
}

// Refills the list of channels whose settings may govern this axis: those of usable rows placed on
// it. The previous choice is kept if that channel is still among them.
void TfrmChannelWindowSettings::rebuildSource(int axis)
{
  TSource &source = m_sources[std::size_t(axis)];
  // Has to be read before the list is cleared. An empty list means the first fill, when the number
  // from the configuration is used instead.
  const int remembered = source.list->count() ? source.list->currentData().toInt() : source.wanted;
  source.list->clear();
  for (const TRow &row : m_rows)
    if (row.enabled && row.axis[axis]->isChecked() && row.number > 0)
      source.list->addItem(row.list->currentItem()->text(), row.number);
  const bool none = source.list->count() == 0;
  // The entry with number 0 keeps currentData valid for btnOKClick, which then stores 0 as the
  // axis parameter.
  if (none)
    source.list->addItem(QStringLiteral("None"), 0);
  const int found = remembered > 0 ? source.list->findData(remembered) : -1;
  // If the earlier choice is gone, a single entry is selected as it is, but of several the second
  // one is taken. With channels 5 and 8 listed and 3 remembered, the choice becomes 8; with only 5
  // listed it becomes 5.
  source.list->setCurrentIndex(found >= 0 ? found : source.list->count() < 2 ? 0 : 1);
  source.list->setEnabled(!none);
  source.inverted->setEnabled(!none);
  source.log->setEnabled(!none);
}

// Opens the channel editor for the row's selected channel. Nothing happens for "None", without an
// editor, or when the editor returns false.
void TfrmChannelWindowSettings::EditChannel(int r)
{
  TRow &row = m_rows[std::size_t(r - 1)];
  const int index = row.list->currentRow();
  TCPTChannelSettings *channel =
      index > 0 && index < int(row.items.size()) ? row.items[std::size_t(index)] : nullptr;
  if (!channel || !EditChannelProperties || !EditChannelProperties(*channel, this))
    return;
  // Every row lists the same channel objects, so the new caption is needed in all three lists.
  // Changing the text leaves the current row alone, so no rule runs again.
  for (TRow &each : m_rows)
    for (std::size_t i = 1; i < each.items.size(); ++i)
      if (each.items[i] == channel)
        each.list->item(int(i))->setText(caption(*channel));
  // The source boxes hold texts of their own, found by channel number; a channel not used on that
  // axis is simply absent.
  for (int a = 0; a < 2; ++a) {
    QComboBox *list = m_sources[std::size_t(a)].list;
    const int at = list->findData(channel->Number);
    if (at >= 0)
      list->setItemText(at, caption(*channel));
  }
}

// Writes straight into the configuration's graph window, with no copy in between. If the window
// does not exist or OK is disabled, the dialog stays open and nothing is written.
void TfrmChannelWindowSettings::btnOKClick()
{
  TGraphWindow *graph = m_cfg.Graphs.Get(m_window);
  if (!graph || !m_ok->isEnabled())
    return;
  for (int a = 0; a < 2; ++a) {
    const TSource &source = m_sources[std::size_t(a)];
    TAxisSetting *axis = graph->GetAxisSettings(a == 0 ? gaTop : gaBottom);
    // The number of the chosen source channel, or 0 when no channel uses this axis. The
    // constructor reads it back as the wanted source.
    axis->ParameterID = source.list->currentData().toInt();
    axis->Inverted = source.inverted->isChecked();
    axis->Logarithmic = source.log->isChecked();
  }
  for (int r = 0; r < 3; ++r) {
    const TRow &row = m_rows[std::size_t(r)];
    TGraphSeriesSettings *series = graph->GetSeries(r + 1);
    // Exactly one of the three buttons is checked, so testing the last two is enough and "Normal"
    // is what remains.
    series->DisplayMode = row.display[2]->isChecked()   ? csTrendsInLayers
                          : row.display[1]->isChecked() ? csMeanInLayers
                                                        : csNormal;
    series->ParameterID = row.number;
    series->Axis = row.axis[1]->isChecked() ? gaBottom : gaTop;
  }
  accept();
}

// Advanced log settings ---------------------------------------------------------------------------

TfrmAdditionalGraphSettings::TfrmAdditionalGraphSettings(TCPT_CFG &cfg, TDaneSondowania &test,
                                                         const TPageLayout &lastLayout, QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_test(test), m_layout(lastLayout)
{
  setObjectName(QStringLiteral("frmAdditionalGraphSettings"));
  setWindowTitle(QStringLiteral("Advanced log settings"));
  // Only a default: it is a replaceable callback, and the button's handler calls whatever is set
  // at the time of the click.
  EditScale = [this] { return ShowScaleDialog(m_cfg.JednostkaGlebokosci, true, m_layout, this); };
  auto *layout = new QVBoxLayout(this);

  auto *vertical = new QGroupBox(QStringLiteral("Vertical axis settings:"), this);
  auto *verticalLayout = new QVBoxLayout(vertical);
  verticalLayout->addWidget(new QLabel(QStringLiteral("Vertical axis:"), vertical));
  // The order is a code used throughout the dialog: an odd index means a level to the reference,
  // and an index of 2 or more means depth instead of length. Index 3 is both. Reordering the texts
  // would break verticalChoice's callers.
  const QString choices[4] = {
      QStringLiteral("Length in m below ground level"), QStringLiteral("Length in m to Reference"),
      QStringLiteral("Depth in m below ground level"), QStringLiteral("Depth in m to Reference")};
  auto *verticalButtons = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    m_vertical[i] = new QRadioButton(choices[i], vertical);
    verticalButtons->addButton(m_vertical[i]);
    verticalLayout->addWidget(m_vertical[i]);
  }
  m_changeTop =
      NamedCheck(vertical, QStringLiteral("Change top level value"), QStringLiteral("chkChangeTopLevel"));
  m_topLevel = new QDoubleSpinBox(vertical);
  m_topLevel->setObjectName(QStringLiteral("edTopLevel"));
  // Fixes the decimal point regardless of the system's language.
  m_topLevel->setLocale(QLocale::c());
  // The box rounds to two decimals, and OK stores the rounded number: a top level of 12.3456 comes
  // back as 12.35.
  m_topLevel->setDecimals(2);
  m_topLevel->setRange(-1e6, 1e6);
  verticalLayout->addWidget(m_changeTop);
  auto *topRow = new QHBoxLayout;
  topRow->addWidget(new QLabel(QStringLiteral("Top level:"), vertical));
  topRow->addWidget(m_topLevel);
  verticalLayout->addLayout(topRow);
  layout->addWidget(vertical);

  auto *scale = new QGroupBox(QStringLiteral("Scale and depth:"), this);
  auto *scaleLayout = new QGridLayout(scale);
  m_rangeCaption = new QLabel(scale);
  m_range = new QLabel(scale);
  m_range->setObjectName(QStringLiteral("lblRange"));
  m_scale = new QLabel(scale);
  m_scale->setObjectName(QStringLiteral("lblScale"));
  m_changeSettings = new QPushButton(QStringLiteral("Change settings"), scale);
  m_changeSettings->setObjectName(QStringLiteral("btnChangeSettings"));
  scaleLayout->addWidget(m_rangeCaption, 0, 0);
  scaleLayout->addWidget(m_range, 0, 1);
  scaleLayout->addWidget(new QLabel(QStringLiteral("Selected scale:"), scale), 1, 0);
  scaleLayout->addWidget(m_scale, 1, 1);
  scaleLayout->addWidget(m_changeSettings, 2, 0, 1, 2);
  layout->addWidget(scale);

  auto *table = new QGroupBox(QStringLiteral("Header table:"), this);
  auto *tableLayout = new QVBoxLayout(table);
  m_showTable = NamedCheck(table, QStringLiteral("Show header table"), QStringLiteral("chkShowTable"));
  m_enlarge = NamedCheck(table, QStringLiteral("Enlarge graph"), QStringLiteral("chkEnlargeGraph"));
  tableLayout->addWidget(m_showTable);
  tableLayout->addWidget(m_enlarge);
  layout->addWidget(table);

  auto *water = new QGroupBox(QStringLiteral("Water level:"), this);
  auto *waterLayout = new QVBoxLayout(water);
  m_showWater = NamedCheck(water, QStringLiteral("Show water level"), QStringLiteral("chkShowWaterLevel"));
  waterLayout->addWidget(m_showWater);
  // The order has to follow TWaterLevelPosition, because the button index is converted to and from
  // that type by number.
  const QString positions[4] = {QStringLiteral("On left"), QStringLiteral("On right"),
                                QStringLiteral("Outside left"), QStringLiteral("Outside right")};
  auto *positionButtons = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    m_waterPosition[i] = new QRadioButton(positions[i], water);
    positionButtons->addButton(m_waterPosition[i]);
    waterLayout->addWidget(m_waterPosition[i]);
  }
  m_connectU2 = NamedCheck(water, QStringLiteral("Draw water level on graph with u2 (if available)"),
                           QStringLiteral("chkConnectToU2"));
  waterLayout->addWidget(m_connectU2);
  layout->addWidget(water);

  auto *misc = new QGroupBox(QStringLiteral("Miscellaneous settings:"), this);
  auto *miscLayout = new QVBoxLayout(misc);
  m_showSoil = NamedCheck(misc, QStringLiteral("Show soil type"), QStringLiteral("chkShowSoilType"));
  m_trim = NamedCheck(misc, QStringLiteral("Trim charts"), QStringLiteral("chkTrimCharts"));
  miscLayout->addWidget(m_showSoil);
  miscLayout->addWidget(m_trim);
  layout->addWidget(misc);

  auto *buttons = new QDialogButtonBox(this);
  m_ok = NamedButton(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, QStringLiteral("btnOK"));
  QPushButton *cancel = NamedButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole,
                                    QStringLiteral("btnCancel"));
  layout->addWidget(buttons);

  // Loading.
  m_changeTop->setChecked(test.OverwriteTopLevel);
  m_topLevel->setValue(test.TopLevel);
  const bool hasDepth = test.ParamExists(60);
  // The ground level is NaN when it was not given. Without it a level to the reference cannot be
  // worked out, so those choices are disabled.
  const bool hasGround = !std::isnan(test.HeaderNative(204));
  m_vertical[1]->setEnabled(hasGround);
  m_vertical[2]->setEnabled(hasDepth);
  m_vertical[3]->setEnabled(hasDepth && hasGround);
  // Translates the test's two settings into the button index. A test shown as level in depth style
  // gives 3, or 2 when the ground level is missing; in length style it gives 1, or 0 without
  // ground level.
  int choice = 0;
  if (test.DepthAsLevel())
    choice = test.DepthStyle == dsDepth ? (hasGround ? 3 : 2) : (hasGround ? 1 : 0);
  else
    choice = test.DepthStyle == dsDepth ? 2 : 0;
  m_vertical[choice]->setChecked(true);
  m_showTable->setChecked(cfg.ShowTable);
  m_enlarge->setChecked(cfg.EnlargeGraph);
  m_showWater->setChecked(cfg.ShowWaterlevel);
  // A stored position outside 0 to 3 selects the first button, so one is always checked.
  const int position = int(cfg.WaterLevelPosition);
  m_waterPosition[position >= 0 && position < 4 ? position : 0]->setChecked(true);
  m_connectU2->setChecked(cfg.WaterLevelConnectToU2);
  m_showSoil->setChecked(test.SlupekWidoczny);
  // The soil column needs a classification method; without one the box keeps its state but cannot
  // be changed.
  m_showSoil->setEnabled(test.MethodID() > 0);
  m_trim->setChecked(cfg.ClipCharts);
  loadScaleLabels();
  // The signals are connected only below, so the first state has to be set by hand.
  updateEnabling();

  connect(m_changeTop, &QCheckBox::toggled, this, [this] { updateEnabling(); });
  connect(m_showTable, &QCheckBox::toggled, this, [this] { updateEnabling(); });
  connect(m_showWater, &QCheckBox::toggled, this, [this] { updateEnabling(); });
  connect(m_changeSettings, &QPushButton::clicked, this, [this] {
    // The labels are refreshed only if the callback returns true, so a cancelled scale dialog
    // leaves them unchanged.
    if (EditScale && EditScale())
      loadScaleLabels();
  });
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Shows the current range and scale, which are only displayed here and edited elsewhere. The range
// is kept in metres and converted for display: 10 m per page reads 32.81 in feet. When automatic
// values are on, a text replaces the number.
void TfrmAdditionalGraphSettings::loadScaleLabels()
{
  const bool feet = m_cfg.JednostkaGlebokosci == jStopa;
  m_rangeCaption->setText(
      QStringLiteral("Range of Depth [%1]").arg(feet ? QStringLiteral("ft") : QStringLiteral("m")));
  if (m_cfg.AutoMeterPerPage)
    m_range->setText(QStringLiteral("Max. available"));
  else
    m_range->setText(QString::number(feet ? m_layout.MetresPerPage / kFoot : m_layout.MetresPerPage, 'f', 2));
  m_scale->setText(m_cfg.AutoCalculateScale ? QStringLiteral("Autoscale")
                                            : QStringLiteral("1:") + QString::number(m_layout.Scale, 'f', 0));
}

// Turns off controls whose main option makes them pointless; enlarging the graph applies only
// without the header table. Disabled controls keep their state, and OK still saves it.
void TfrmAdditionalGraphSettings::updateEnabling()
{
  m_topLevel->setEnabled(m_changeTop->isChecked());
  m_enlarge->setEnabled(!m_showTable->isChecked());
  for (QRadioButton *position : m_waterPosition)
    position->setEnabled(m_showWater->isChecked());
  m_connectU2->setEnabled(m_showWater->isChecked());
}

int TfrmAdditionalGraphSettings::verticalChoice() const
{
  for (int i = 0; i < 4; ++i)
    if (m_vertical[i]->isChecked())
      return i;
  return 0;
}

// Applies an already checked choice to the test first and then copies the outcome to the
// configuration, so that both agree even if depth had to be given up.
void TfrmAdditionalGraphSettings::applyVerticalAxis(int choice)
{
  if (m_test.Header)
    m_test.Header->ApplyDepthUnit(m_cfg.JednostkaGlebokosci);
  m_test.SetDepthAsLevel(choice == 1 || choice == 3);
  TDepthStyle wanted = choice >= 2 ? dsDepth : dsLength;
  // Channel 0 holds the values of the vertical axis, so a change of style means replacing its
  // contents. If the style stays the same, the values are left untouched.
  if (wanted != m_test.DepthStyle) {
    TKanal *axis = m_test.GetChannel(0);
    // The axis values come from channel 59 for length and from channel 60 for depth.
    const TKanal *source = m_test.GetChannel(wanted == dsLength ? 59 : 60);
    if (axis && source) {
      std::vector<double> values = source->Values();
      // The axis must keep its number of readings. With 500 readings and 480 source values, the
      // last 20 become NaN; a longer source is cut off.
      values.resize(std::size_t(axis->Count()), NAN);
      axis->SetValues(std::move(values));
    } else if (wanted == dsDepth) {
      // Without the channels needed for depth the style goes back to length, so it does not
      // announce depth while channel 0 still holds lengths.
      wanted = dsLength;
    }
  }
  m_test.DepthStyle = wanted;
  m_cfg.DepthStyle = m_test.DepthStyle;
  // Read back from the test instead of derived from the choice, so the configuration records what
  // the test itself reports.
  m_cfg.DepthAsLevel = m_test.DepthAsLevel();
}

void TfrmAdditionalGraphSettings::btnOKClick()
{
  const int choice = verticalChoice();
  // Every check comes first: a refused vertical axis leaves everything as it was.
  QString refusal;
  // The first condition that fails supplies the message; a choice of plain length, index 0, passes
  // both.
  if (choice >= 2 && !m_test.ParamExists(59))
    refusal = QStringLiteral(
        "Cannot set depth axis settings becouse cannot calculate depth. You can use only length.");
  else if ((choice == 1 || choice == 3) && std::isnan(m_test.HeaderNative(204)))
    refusal = QStringLiteral("Cannot set depth axis settings becouse ground level is not provided");
  // The dialog stays open after the two messages, so the user can pick another axis without losing
  // the other entries.
  if (!refusal.isEmpty()) {
    ui::showMessage(refusal);
    ui::showMessage(QStringLiteral("Save vertical axis settings error"));
    return;
  }
  // Comes before the remaining settings but after all checks; nothing below can refuse any more.
  applyVerticalAxis(choice);
  m_cfg.ShowTable = m_showTable->isChecked();
  m_cfg.EnlargeGraph = m_enlarge->isChecked();
  m_cfg.ShowWaterlevel = m_showWater->isChecked();
  // The button index is the stored value, the reverse of the conversion made when loading.
  for (int i = 0; i < 4; ++i)
    if (m_waterPosition[i]->isChecked())
      m_cfg.WaterLevelPosition = TWaterLevelPosition(i);
  m_cfg.WaterLevelConnectToU2 = m_connectU2->isChecked();
  m_test.SlupekWidoczny = m_showSoil->isChecked();
  m_cfg.ClipCharts = m_trim->isChecked();
  m_test.OverwriteTopLevel = m_changeTop->isChecked();
  // Stored even when the override is switched off, so the number is there again when the box is
  // ticked later.
  m_test.TopLevel = m_topLevel->value();
  accept();
}

// Show routines -----------------------------------------------------------------------------------

bool EditGraphWindowSettings(int window, TDaneSondowania &test, QWidget *parent,
                             const TChannelPropertiesEditor &editChannel)
{
  if (window < 1 || window > 3 || !GlobalCFG)
    return false;
  TfrmChannelWindowSettings dialog(*GlobalCFG, test, window, parent);
  // Assigned after construction, which is early enough because it is used only on a double click
  // while the dialog runs.
  dialog.EditChannelProperties = editChannel;
  // On OK the dialog has already written to the global configuration, so nothing has to be copied
  // here.
  return dialog.exec() == QDialog::Accepted;
}

int ShowAdvancedGraphSettings(TDaneSondowania &test, const TPageLayout &lastLayout, QWidget *parent)
{
  // Without a configuration the caller gets the same result as after Cancel.
  if (!GlobalCFG)
    return QDialog::Rejected;
  TfrmAdditionalGraphSettings dialog(*GlobalCFG, test, lastLayout, parent);
  return dialog.exec();
}
