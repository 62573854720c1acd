/*
 * Lets the user choose, for each graph window, up to three series with their parameter and display
 * mode, plus the logarithmic and inverted flags of the top and bottom axes. The constructor copies
 * the configuration's graph windows, builds the controls and fills them from the copy. A change of
 * type refills that row's parameter list, a change of parameter sets which controls are usable,
 * and both end in a check that decides whether OK is enabled. OK writes the controls into the
 * copy, and the function at the end hands the copy to the global configuration, so Cancel leaves
 * the stored layout as it was.
 */
#include "GraphLayoutDialog.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "PointParameters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QToolButton *AxisButton(QWidget *parent, const QString &name, const QString &caption)
{
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setCheckable(true);
  return button;
}

// A box without a selection counts as value 0, so callers need no test of their own for index -1.
int SelectedValue(const QComboBox *box)
{
  return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

} // namespace

TfrmGraphLayout::TfrmGraphLayout(TCPT_CFG &cfg, TDaneSondowania &test, QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_test(test)
{
  setObjectName(QStringLiteral("frmGraphLayout"));
  setWindowTitle(QStringLiteral("Graph layout"));
  // From here on only this copy is edited; the configuration's own list is read again nowhere in
  // the dialog.
  m_graphs.Assign(&cfg.Graphs);

  auto *layout = new QVBoxLayout(this);
  auto *windows = new QHBoxLayout;
  for (int window = 1; window <= TGraphWindowsList::WindowCount; ++window)
    windows->addWidget(createWindowBox(window));
  layout->addLayout(windows);

  auto *bottom = new QHBoxLayout;
  m_showOnLoad = new QCheckBox(QStringLiteral("Always show this window on loading test"), this);
  m_showOnLoad->setObjectName(QStringLiteral("chkShowOnLoad"));
  m_advanced = new QPushButton(QStringLiteral("Advanced log settings"), this);
  m_advanced->setObjectName(QStringLiteral("btnAdvanced"));
  // The callback is looked up at the click and not captured, because the caller assigns it after
  // the constructor has finished.
  connect(m_advanced, &QPushButton::clicked, this, [this] {
    if (AdvancedLogSettings)
      AdvancedLogSettings(m_test, this);
  });
  bottom->addWidget(m_showOnLoad);
  bottom->addWidget(m_advanced);
  bottom->addStretch();
  auto *buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);

  // Has to come last: filling the rows runs the enabling rules, which reach the OK button and the
  // check box created above.
  loadSettings();
}

QWidget *TfrmGraphLayout::createWindowBox(int window)
{
  auto *box = new QGroupBox(QStringLiteral("Graph %1").arg(window), this);
  box->setObjectName(QStringLiteral("boxGraph%1").arg(window));
  auto *grid = new QVBoxLayout(box);
  for (int r = 1; r <= RowCount; ++r) {
    // The row is held by reference, and the controls created below are stored in it for all later
    // access through cell().
    TRow &row = cell(window, r);
    const auto list = [&](const QString &name, const QString &caption) {
      grid->addWidget(new QLabel(caption, box));
      auto *combo = new QComboBox(box);
      // Window first, then row: window 2, row 3 gives "cbParameterType23".
      combo->setObjectName(name.arg(window).arg(r));
      // Long channel names would widen the five windows past a screen; the list shows them whole.
      combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      combo->setMinimumContentsLength(16);
      grid->addWidget(combo);
      return combo;
    };
    row.type = list(QStringLiteral("cbParameterType%1%2"), QStringLiteral("Parameter type:"));
    row.parameter = list(QStringLiteral("cbParameter%1%2"), QStringLiteral("Parameter:"));
    row.display = list(QStringLiteral("cbTypeOfDisplay%1%2"), QStringLiteral("Type of display"));
    // A window has two horizontal axes but three series, so row 3 gets no buttons and its log and
    // inv pointers stay null. Code that uses them must test for that.
    if (r < 3) {
      const QString side = r == 1 ? QStringLiteral("Top") : QStringLiteral("Bottom");
      grid->addWidget(new QLabel(QStringLiteral("Axis settings:"), box));
      auto *bar = new QToolBar(box);
      bar->setObjectName(QStringLiteral("tb%1Axis%2").arg(side).arg(window));
      row.log = AxisButton(bar, QStringLiteral("btn%1AxisLog%2").arg(side).arg(window),
                           QStringLiteral("   Log   "));
      row.inv =
          AxisButton(bar, QStringLiteral("btn%1AxisInv%2").arg(side).arg(window), QStringLiteral("Inv"));
      bar->addWidget(row.log);
      bar->addWidget(row.inv);
      grid->addWidget(bar);
    }
    grid->addSpacing(8);
    // Capturing the row by reference is sound because m_rows is a fixed array member, whose
    // elements keep their address as long as the dialog lives.
    connect(row.type, &QComboBox::currentIndexChanged, this, [this, &row] { typeChanged(row); });
    connect(row.parameter, &QComboBox::currentIndexChanged, this, [this, &row] { parameterChanged(row); });
  }
  grid->addStretch();
  return box;
}

void TfrmGraphLayout::loadSettings()
{
  // Only the kinds of data the test really has are offered as types. A stored DMT series opened
  // with a test without DMT data therefore shows "None", and OK then saves it as not selected with
  // parameter -1.
  const bool hasReadings = m_test.Count() > 0;
  const bool hasDMT = m_test.DMTTest != nullptr;
  for (int window = 1; window <= TGraphWindowsList::WindowCount; ++window) {
    TGraphWindow *graph = m_graphs.Get(window);
    for (int r = 1; r <= RowCount; ++r) {
      TRow &row = cell(window, r);
      const TGraphSeriesSettings *series = graph->GetSeries(r);
      {
        // Without the blocker, clearing and refilling would run typeChanged on a half-filled list.
        // It is called once, explicitly, after the block.
        const QSignalBlocker blockType(row.type);
        row.type->clear();
        row.type->addItem(QStringLiteral("None"), int(ttNotSelected));
        if (hasReadings)
          row.type->addItem(QStringLiteral("CPT parameter"), int(ttCPT));
        if (hasDMT)
          row.type->addItem(QStringLiteral("DMT parameter"), int(ttDMTTest));
        row.display->clear();
        row.display->addItem(QStringLiteral("Normal"), int(csNormal));
        row.display->addItem(QStringLiteral("Means in layers"), int(csMeanInLayers));
        row.display->addItem(QStringLiteral("Trends in layers"), int(csTrendsInLayers));
        const int type = row.type->findData(int(series->TestType));
        row.type->setCurrentIndex(type < 0 ? 0 : type);
      }
      // Builds row.items for the chosen type, which the search for the stored parameter below
      // depends on.
      typeChanged(row);

      TParameter stored;
      if (series->TestType == ttCPT)
        stored.channel = m_cfg.ChannelsSettings.GetByNumber(series->ParameterID);
      else if (series->TestType == ttDMTTest && m_cfg.DMTDefinitions)
        stored.point = m_cfg.DMTDefinitions->GetByID(series->ParameterID);
      // Stays 0, the "None" entry, when the stored parameter is no longer defined or is not in
      // this test's list. The search compares pointers, not numbers, and starts at 1 to skip
      // "None".
      int found = 0;
      for (std::size_t i = 1; i < row.items.size(); ++i)
        if ((stored.channel && row.items[i].channel == stored.channel) ||
            (stored.point && row.items[i].point == stored.point))
          found = int(i);
      {
        // The signal is held back so that parameterChanged runs exactly once, by the call below.
        const QSignalBlocker blockParameter(row.parameter);
        row.parameter->setCurrentIndex(found);
      }
      parameterChanged(row);

      // The type is read back from the box, not from the stored series, since it may have fallen
      // back to "None". An unknown display mode falls back to the first entry, "Normal".
      const int type = SelectedValue(row.type);
      if (type == ttCPT) {
        const int display = row.display->findData(int(series->DisplayMode));
        row.display->setCurrentIndex(display < 0 ? 0 : display);
        row.display->setEnabled(true);
      } else {
        row.display->setCurrentIndex(0);
        row.display->setEnabled(false);
      }
      // Row 1 carries the top axis and row 2 the bottom one; saveSettings uses the same mapping.
      if (row.log) {
        const TAxisSetting *axis = graph->GetAxisSettings(r == 1 ? gaTop : gaBottom);
        row.log->setChecked(axis->Logarithmic);
        row.inv->setChecked(axis->Inverted);
      }
    }
  }
  m_showOnLoad->setChecked(m_cfg.ShowGraphLayoutOnFileLoad);
  updateOk();
}

// Rebuilds the parameter box and row.items together. Both must keep the same order, because
// selectedParameter uses the box index directly as an index into items.
void TfrmGraphLayout::typeChanged(TRow &row)
{
  // Covers the whole rebuild, so parameterChanged does not run against lists that are out of step.
  const QSignalBlocker block(row.parameter);
  if (row.type->currentIndex() < 0) {
    row.parameter->setEnabled(false);
    row.display->setEnabled(false);
    setAxisButtonsEnabled(row, false);
    updateOk();
    return;
  }
  row.parameter->clear();
  row.items.clear();
  // The empty entry stands for "None". The matching text is inserted at position 0 only after the
  // others, which shifts them to 1 and up: the first channel is then index 1 in the box and in
  // items.
  row.items.push_back({});
  switch (SelectedValue(row.type)) {
  case ttCPT: {
    TItemList<TCPTChannelSettings> channels;
    m_test.FillChannelList(channels, cdNameShortcut, true, udShort);
    for (const auto &item : channels) {
      row.parameter->addItem(item.text);
      row.items.push_back({item.object, nullptr});
    }
    row.parameter->setEnabled(true);
    setAxisButtonsEnabled(row, true);
    row.display->setEnabled(m_test.MethodID() > 0);
    break;
  }
  case ttDMTTest: {
    TItemList<TPointParameterSettings> points;
    if (m_test.DMTTest)
      m_test.DMTTest->FillParameterList(&points, cdNameShortcut, true, udShort);
    for (const auto &item : points) {
      row.parameter->addItem(item.text);
      row.items.push_back({nullptr, item.object});
    }
    row.parameter->setEnabled(true);
    setAxisButtonsEnabled(row, true);
    row.display->setEnabled(false);
    break;
  }
  default:
    row.parameter->setEnabled(false);
    row.display->setEnabled(false);
    setAxisButtonsEnabled(row, false);
    break;
  }
  row.parameter->insertItem(0, QStringLiteral("None"));
  // Qt selects the first item added to an empty box, so the selection is cleared explicitly. Index
  // -1 and index 0 both count as no parameter.
  row.parameter->setCurrentIndex(-1);
  // A row whose type changed has no parameter yet, so OK may no longer be warranted.
  updateOk();
}

// Axis buttons need any parameter, while the display mode applies to channels only and stays off
// for DMT parameters.
void TfrmGraphLayout::parameterChanged(TRow &row)
{
  const TParameter selected = selectedParameter(row);
  setAxisButtonsEnabled(row, selected.channel || selected.point);
  row.display->setEnabled(selected.channel != nullptr);
  updateOk();
}

void TfrmGraphLayout::setAxisButtonsEnabled(TRow &row, bool enabled)
{
  if (!row.log)
    return;
  row.log->setEnabled(enabled);
  row.inv->setEnabled(enabled);
}

// Index -1, index 0 and an index beyond items all give an empty parameter, so callers only test
// the two pointers.
TfrmGraphLayout::TParameter TfrmGraphLayout::selectedParameter(const TRow &row) const
{
  const int index = row.parameter->currentIndex();
  return index > 0 && index < int(row.items.size()) ? row.items[std::size_t(index)] : TParameter{};
}

// OK needs at least one row that has both a type and a parameter. Choosing "CPT parameter" alone
// is not enough. The null checks allow a call before the controls exist.
void TfrmGraphLayout::updateOk()
{
  bool any = false;
  for (const TRow &row : m_rows) {
    if (!row.type || row.type->currentIndex() < 0)
      continue;
    const TParameter selected = selectedParameter(row);
    any = any || (SelectedValue(row.type) != ttNotSelected && (selected.channel || selected.point));
  }
  if (m_ok)
    m_ok->setEnabled(any);
}

// Writes every row into the dialog's copy, empty ones included, so a series set to "None" replaces
// what was stored there before.
void TfrmGraphLayout::saveSettings()
{
  for (int window = 1; window <= TGraphWindowsList::WindowCount; ++window) {
    TGraphWindow *graph = m_graphs.Get(window);
    for (int r = 1; r <= RowCount; ++r) {
      const TRow &row = cell(window, r);
      TGraphSeriesSettings *series = graph->GetSeries(r);
      const int type = SelectedValue(row.type);
      series->TestType = TTestType(type);
      const TParameter selected = selectedParameter(row);
      // The meaning of the number depends on TestType: a channel's Number for CPT, a point
      // parameter's ID for DMT, and -1 for none. loadSettings looks it up by the same distinction.
      series->ParameterID = selected.channel ? selected.channel->Number
                            : selected.point ? selected.point->ID
                                             : -1;
      if (type == ttCPT)
        series->DisplayMode = TChannelStatistic(SelectedValue(row.display));
      else if (type < ttDPT)
        series->DisplayMode = csNormal;
      // The axis takes over the type and parameter of its row, so the top axis follows series 1
      // and the bottom axis series 2. Series 3 changes neither.
      if (row.log) {
        TAxisSetting *axis = graph->GetAxisSettings(r == 1 ? gaTop : gaBottom);
        axis->TestType = series->TestType;
        axis->ParameterID = series->ParameterID;
        axis->Logarithmic = row.log->isChecked();
        axis->Inverted = row.inv->isChecked();
      }
    }
  }
}

void TfrmGraphLayout::btnOKClick()
{
  // The method is public and can be called without the button, so the rule of updateOk is checked
  // here too.
  if (!m_ok->isEnabled())
    return;
  saveSettings();
  accept();
}

bool EditGraphLayout(TDaneSondowania &test, QWidget *parent,
                     const std::function<void(TDaneSondowania &, QWidget *)> &advanced)
{
  if (!GlobalCFG)
    return false;
  TfrmGraphLayout dialog(*GlobalCFG, test, parent);
  dialog.AdvancedLogSettings = advanced;
  // The constructor leaves the button enabled; without a callback a click would do nothing.
  dialog.AdvancedButton()->setEnabled(bool(advanced));
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The dialog has already saved its controls into its copy before accepting, so the copy is
  // complete here. The check box is not part of that copy and is taken over separately.
  GlobalCFG->Graphs.Assign(&dialog.Graphs());
  GlobalCFG->ShowGraphLayoutOnFileLoad = dialog.ShowOnLoad()->isChecked();
  return true;
}
