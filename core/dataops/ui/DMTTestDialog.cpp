/*
 * Edits a test's DMT data on a working object, m_working, which stays null while there is no DMT
 * test. Loading a file or taking values from the CPT test changes m_working and then calls
 * Refresh, which recalculates, refills the table and header list and ends in Relayout for the
 * charts. Ticking a legend item runs Relayout alone. The result is handed to the test by
 * StoreDMTTest when OK is pressed; Cancel skips that step.
 */
#include "DMTTestDialog.h"

#include "AppendPredrillingDialogs.h"
#include "CPT_CFG.h"
#include "ChartView.h"
#include "DMTOps.h"
#include "DaneSondowania.h"
#include "DialogSupport.h"
#include "FontElement.h"
#include "GlobalObjects.h"
#include "GridColumns.h"
#include "HeaderField.h"
#include "PointParameters.h"
#include "UserInteraction.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// Definitions stored with the DMT test win over the global configuration's. The result is null
// when neither exists, and the constructor then builds a table and legend without parameters.
TPointParameterGroup *Definitions(const TDaneSondowania &test)
{
  if (test.DMTTest && test.DMTTest->ParametersDefinitions)
    return test.DMTTest->ParametersDefinitions;
  return GlobalCFG ? GlobalCFG->DMTDefinitions : nullptr;
}
} // namespace

TfrmDMTTest::TfrmDMTTest(TDaneSondowania &test, QWidget *parent)
    : QDialog(parent), m_test(test), m_working(CopyOfDMTTest(test))
{
  setObjectName(QStringLiteral("frmDMTTest"));
  setWindowTitle(QStringLiteral("Dilatometer test"));
  auto *layout = new QVBoxLayout(this);
  auto *tabs = new QTabWidget(this);
  layout->addWidget(tabs);

  // Columns and legend items are laid out once, from the definitions in force at opening. Refresh
  // and Relayout therefore find values by the parameter ID kept in Qt::UserRole, not by position,
  // since a test loaded later may bring its own definitions.
  const TPointParameterGroup *definitions = Definitions(test);
  const int columns = definitions ? definitions->Count() : 0;
  m_table = new QTableWidget(0, columns, this);
  m_table->setObjectName(QStringLiteral("grDMTData"));
  m_table->verticalHeader()->hide();
  auto *charts = new QWidget(this);
  auto *chartLayout = new QHBoxLayout(charts);
  m_chart = new TChartView(charts);
  m_chart->setObjectName(QStringLiteral("chDMTData"));
  m_legend = new QListWidget(charts);
  m_legend->setObjectName(QStringLiteral("lgDMTData"));
  chartLayout->addWidget(m_chart, 1);
  chartLayout->addWidget(m_legend);
  for (int i = 0; i < columns; ++i) {
    const TPointParameterSettings *parameter = definitions->Get(i);
    const QString caption = parameter->GetDisplayString(cdShortcut, udShort, false);
    auto *heading = new QTableWidgetItem(caption);
    heading->setData(Qt::UserRole, parameter->ID);
    m_table->setHorizontalHeaderItem(i, heading);
    auto *item = new QListWidgetItem(caption, m_legend);
    item->setData(Qt::UserRole, parameter->ID);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    // Parameter 0 is the depth, already the vertical axis of each pane, so its own chart starts
    // switched off.
    item->setCheckState(parameter->ID == 0 ? Qt::Unchecked : Qt::Checked);
  }
  // Connected after the loop: setCheckState on an item already in the list emits itemChanged and
  // would run Relayout for each parameter added.
  connect(m_legend, &QListWidget::itemChanged, this, [this] { Relayout(); });
  tabs->addTab(m_table, QStringLiteral("DMT data"));
  tabs->addTab(charts, QStringLiteral("Charts"));
  m_header = new QListWidget(this);
  m_header->setObjectName(QStringLiteral("lbHeader"));
  tabs->addTab(m_header, QStringLiteral("Test header"));

  auto *buttons = new QHBoxLayout;
  auto *load = new QPushButton(QStringLiteral("Load DMT test"), this);
  load->setObjectName(QStringLiteral("btnAddDMTTest"));
  m_sigma = new QPushButton(QStringLiteral("Get σ'Vo values from CPT data"), this);
  m_sigma->setObjectName(QStringLiteral("btnGetSigmaPVofromCPT"));
  m_u0 = new QPushButton(QStringLiteral("Get Uo values from CPT data"), this);
  m_u0->setObjectName(QStringLiteral("btnGetUofromCPT"));
  buttons->addWidget(load);
  buttons->addWidget(m_sigma);
  buttons->addWidget(m_u0);
  layout->addLayout(buttons);
  connect(load, &QPushButton::clicked, this, [this] { btnAddDMTTestClick(); });
  connect(m_sigma, &QPushButton::clicked, this, [this] { btnGetSigmaPVofromCPTClick(); });
  connect(m_u0, &QPushButton::clicked, this, [this] { btnGetUofromCPTClick(); });
  // AddOkCancel connects only Cancel, so OK does nothing until its click is connected here.
  QPushButton *ok = dataops::ui::AddOkCancel(this, layout, QStringLiteral("btnOK"));
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  // Needs the table, header list, legend, chart and both CPT buttons, so it comes after all of
  // them are created.
  Refresh();
  ShowAllColumns(m_table);
}

// Defined here because the header only forward-declares TDMTTest, and unique_ptr needs the
// complete type to delete it.
TfrmDMTTest::~TfrmDMTTest() = default;

// Rebuilds everything from m_working, so it must follow each change to it. With no DMT test the
// table and header stay empty, and Relayout just clears the charts.
void TfrmDMTTest::Refresh()
{
  m_header->clear();
  m_table->setRowCount(0);
  // Each button needs both a DMT test to write to and its source channel in the CPT test: 20 for
  // σ'Vo, 16 for Uo.
  m_sigma->setEnabled(m_working && m_test.ParamExists(20));
  m_u0->setEnabled(m_working && m_test.ParamExists(16));
  if (!m_working) {
    Relayout();
    return;
  }
  // Runs before any value or row count is read, so the cells show recalculated results.
  m_working->Recalculate();
  const TPointParameterGroup *definitions = m_working->ParametersDefinitions;
  const TKanal *depth = m_working->Depth();
  m_table->setRowCount(m_working->Count());
  for (int row = 0; row < m_working->Count(); ++row)
    for (int column = 0; column < m_table->columnCount(); ++column) {
      const int id = m_table->horizontalHeaderItem(column)->data(Qt::UserRole).toInt();
      const TKanal *values = m_working->GetByParameterID(id);
      const TPointParameterSettings *parameter = definitions ? definitions->GetByID(id) : nullptr;
      // A missing channel, or one shorter than the table, gives NaN, which ends up as an empty
      // cell.
      double v = values && row < values->Count() ? values->Get(row) : NAN;
      // Depth comes straight from the depth channel without unit conversion; other parameters are
      // converted to their display unit.
      if (id == 0)
        v = depth ? depth->Get(row) : NAN;
      else if (parameter)
        v = parameter->GetDisplayValue(v);
      // For example, 12.346 is shown as "12.35". The table takes ownership of the item.
      m_table->setItem(row, column,
                       new QTableWidgetItem(std::isnan(v) ? QString() : QString::asprintf("%.2f", v)));
    }
  // NaN stands for a missing header or field, so callers need no null check of their own.
  const auto number = [this](int id) {
    const THeaderField *field = m_working->DMTHeader() ? m_working->DMTHeader()->GetField(id) : nullptr;
    return field ? field->FloatValue() : NAN;
  };
  const struct {
    int id;
    const char *format;
  } lines[] = {{10001, "Z initial = %f [m]"}, {10002, "Z final = %f [m]"}, {10004, "Delta A = %f [MPa]"},
               {10005, "Delta B = %f [MPa]"}, {10006, "Factor Ed = %f"},   {10007, "Zm = %f [MPa]"},
               {10008, "Zw = %f [m]"},        {10009, "Zabs = %f [m]"},    {10010, "GammaTop = %f"},
               {10011, "Step Z = %f [m]"}};
  // Plain %f prints six decimals, so 0.2 in field 10011 reads "Step Z = 0.200000 [m]". The count N
  // is a whole number and is added separately after 10002: 14.0 gives "N = 14", a missing field "N
  // = 0".
  for (const auto &line : lines) {
    m_header->addItem(QString::asprintf(line.format, number(line.id)));
    if (line.id == 10002)
      m_header->addItem(
          QStringLiteral("N = %1").arg(std::isnan(number(10003)) ? 0 : std::lround(number(10003))));
  }
  Relayout();
}

void ApplyPointStyle(TChartSeries &series, const TPointSettings &point)
{
  const QColor color = ColorToQColor(point.Color());
  series.LineVisible = point.Join;
  series.Pen = QPen(color, 1);
  series.PointColor = color;
  series.PointSize = std::max(1, int(std::lround(point.Size)));
  series.PointStyle = point.ChartStyle();
  // Crosses and stars are lines only: their colour is the outline's.
  series.PointOutlineVisible = PointStyleIsLines(series.PointStyle);
  series.PointOutlinePen = QPen(color, 1);
}

// Builds one pane per ticked legend item, all on the same depth range. Panes are thrown away and
// made again on each call, so no pointer to a pane or series may be kept between calls.
void TfrmDMTTest::Relayout()
{
  m_chart->ClearPanes();
  if (!m_working)
    return;
  const TPointParameterGroup *definitions = m_working->ParametersDefinitions;
  const TKanal *depth = m_working->Depth();
  double top = INFINITY, bottom = -INFINITY;
  // Depths that are not finite are skipped and have no say in the range.
  for (int i = 0; depth && i < depth->Count(); ++i)
    if (std::isfinite(depth->Get(i))) {
      top = std::min(top, depth->Get(i));
      bottom = std::max(bottom, depth->Get(i));
    }
  // A test with a single level at 5 m gets the range 5 to 6, as equal ends would leave the axis
  // without height.
  m_chart->SetDepthRange(std::isfinite(top) ? top : 0,
                         std::isfinite(bottom) && bottom > top ? bottom : top + 1);
  for (int i = 0; i < m_legend->count(); ++i) {
    if (m_legend->item(i)->checkState() != Qt::Checked)
      continue;
    const int id = m_legend->item(i)->data(Qt::UserRole).toInt();
    const TPointParameterSettings *parameter = definitions ? definitions->GetByID(id) : nullptr;
    const TKanal *values = m_working->GetByParameterID(id);
    TChart &pane = m_chart->AddPane(m_legend->item(i)->text());
    // The limits go through the same conversion as the values below, so axis and points share one
    // unit.
    if (parameter)
      pane.BottomAxis.SetMinMax(parameter->GetDisplayValue(parameter->Minimum),
                                parameter->GetDisplayValue(parameter->Maximum));
    TChartSeries *series = pane.AddSeries(&pane.BottomAxis, &pane.LeftAxis);
    if (parameter)
      ApplyPointStyle(*series, parameter->Point);
    else {
      series->PointStyle = TChartPointStyle::Circle;
      series->PointSize = 2;
    }
    // Stops at the shorter of the two channels. A NaN value becomes a null point at its depth
    // instead of being dropped from the series.
    for (int row = 0; values && depth && row < values->Count() && row < depth->Count(); ++row) {
      const double v = parameter ? parameter->GetDisplayValue(values->Get(row)) : values->Get(row);
      std::isnan(v) ? series->AddNull(0, depth->Get(row)) : series->Add(v, depth->Get(row));
    }
  }
}

// Asks first only if a DMT test would be replaced; any answer but Yes leaves it alone.
void TfrmDMTTest::btnAddDMTTestClick()
{
  if (m_working) {
    const THeaderField *name = m_working->TestName();
    const QString question =
        QStringLiteral("There is DMT test named \"%1\" already included in CPT test. New one "
                       "will replace existed. Do you want to continue?")
            .arg(name ? name->AsString() : QString());
    if (::ui::ask(question, ::ui::Yes | ::ui::No, ::ui::MessageKind::Warning) != ::ui::Yes)
      return;
  }
  // With no chooser installed the name stays empty, which is handled like a cancelled choice.
  const QString file = TestFileChooser() ? TestFileChooser()(QStringLiteral("Load DMT test"),
                                                             {QStringLiteral("DMT files (*.dat *.uni)")})
                                         : QString();
  if (file.isEmpty())
    return;
  if (LoadDMTTest(m_working, Definitions(m_test), file))
    Refresh();
}

// The method is public and can be called while its button is disabled, hence the null check.
// Refresh then recalculates what depends on the new values.
void TfrmDMTTest::btnGetSigmaPVofromCPTClick()
{
  if (!m_working)
    return;
  DMTSigmaFromCPT(m_test, *m_working);
  Refresh();
}

void TfrmDMTTest::btnGetUofromCPTClick()
{
  if (!m_working)
    return;
  DMTU0FromCPT(m_test, *m_working);
  Refresh();
}

// Passes a null pointer when there is no DMT test.
void TfrmDMTTest::btnOKClick()
{
  StoreDMTTest(m_test, m_working.get());
  accept();
}

bool ShowDilatometerTest(TDaneSondowania *test, QWidget *parent)
{
  if (!test)
    return false;
  TfrmDMTTest dialog(*test, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // The dialog owns the working test, so the flag is read before it goes out of scope.
  return !dialog.Working() || dialog.Working()->Changed;
}
