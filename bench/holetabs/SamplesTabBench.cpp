// Switching samples on the hole editor's samples tab, in a hole of 200 samples with 20 values
// each, timed beside the model work a switch stands on: writing the 20 values of one sample back,
// the double-depth check, the sorting and the mirrored readings, then the 20 texts of the next.
#include "../PairedTiming.h"
#include "BrevandSession.h"
#include "CPTHeaderFrame.h"
#include "DatabaseModule.h"
#include "HeaderField.h"
#include "HoleEditorDialogs.h"
#include "NumberText.h"
#include "OffscreenApplication.h"
#include "PropertyDefinitions.h"
#include "SamplesTab.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

struct Program {
  QTemporaryDir dir;
  QByteArray previous = qgetenv("ALLUSERSPROFILE");
  ui::ScriptedInteraction user;
  ui::ScopedInteraction scoped{&user};
  std::unique_ptr<TBrevandSession> session;
  std::unique_ptr<THole> hole;

  Program()
  {
    StartOffscreenApplication<QApplication>("Brevand");
    qputenv("ALLUSERSPROFILE", dir.path().toUtf8());
    session = std::make_unique<TBrevandSession>("/opt/suite/Brevand",
                                                [](TConnectionSettings &, bool) { return cdrCancelled; });
    if (!session->Start())
      qFatal("the program did not start");
    hole = session->NewHole(-1);
    TPropertyDefinitions &definitions = *session->Model().LayerProperties;
    for (int s = 0; s < 200; ++s) {
      TSample *sample = hole->Samples.AddSample();
      sample->DepthField()->SetNativeValue(0.05 + 0.1 * s);
      for (int d = 0; d < definitions.Count() && sample->Values.Count() < 20; ++d)
        AddSampleParameter(hole.get(), sample, definitions.Get(d));
      for (int v = 0; v < sample->Values.Count(); ++v)
        sample->Values.Get(v)->NativeValue = s + v * 0.5;
    }
    if (hole->Samples.Sample(0)->Values.Count() < 20)
      qFatal("fewer than 20 parameter definitions");
  }
  ~Program() { qputenv("ALLUSERSPROFILE", previous); }
};

Program &program()
{
  static Program p;
  return p;
}

// The model side of one switch, without widgets.
void writeBackAndReload(THole &hole, TSample *saved, TSample *next, QStringList &texts)
{
  for (int i = 0; i < saved->Values.Count(); ++i) {
    double value = 0;
    const QString text = numtext::formatFloat(saved->Values.Get(i)->Value());
    saved->Values.Get(i)->SetValue(numtext::tryParseFloat(text, value) ? value : std::nan(""));
  }
  if (hole.Samples.SearchForDoubleDepth(saved) >= 0)
    qFatal("double depth");
  hole.Samples.SortSamples();
  for (int p = 0; p < hole.Params.Count(); ++p) {
    TParameter *parameter = hole.Params.Get(p);
    const int index = saved->Values.ParamValueIndex(parameter->ID());
    if (index < 0)
      continue;
    for (int r = 0; r < parameter->Count(); ++r)
      if (parameter->Get(r)->SampleGuid == saved->Guid()) {
        parameter->Get(r)->NativeDepth = saved->Depth();
        parameter->Get(r)->NativeValue = saved->Values.Get(index)->NativeValue;
      }
  }
  texts.clear();
  for (int i = 0; i < next->Values.Count(); ++i) {
    const TSampleValue *value = next->Values.Get(i);
    texts << value->ParameterLink->Definition->GetPropertyDisplayName(cdNameShortcut, true, udShort)
          << value->TextValue();
  }
}

// The tab on screen with the hole's first sample selected and painted.
std::unique_ptr<TframeSamplesTab> shownTab(Program &p)
{
  TTabulonGlobals &model = p.session->Model();
  auto tab = std::make_unique<TframeSamplesTab>(THoleEditorSources{
      model.Config.get(), model.LayerProperties.get(), model.TestTypes.get(), model.SieveSets.get()});
  tab->resize(1400, 900);
  tab->show();
  tab->FillHole(p.hole.get());
  QApplication::processEvents();
  return tab;
}

// ours(row) switches to the sample of that row, alternately the first and the second; the model
// work of the same switch is the yardstick.
template <typename Ours>
void besideTheModelWork(benchmark::State &state, Program &p, Ours &&ours)
{
  int row = 0;
  QStringList texts;
  benchpair::run(
      state,
      [&] {
        row = (row + 1) % 2;
        ours(row);
      },
      [&] {
        writeBackAndReload(*p.hole, p.hole->Samples.Sample(1 - row), p.hole->Samples.Sample(row), texts);
      });
}

void BM_SwitchSamples(benchmark::State &state)
{
  Program &p = program();
  const std::unique_ptr<TframeSamplesTab> shown = shownTab(p);
  TframeSamplesTab &tab = *shown;
  besideTheModelWork(state, p, [&](int row) {
    tab.SampleList()->setCurrentRow(row);
    QApplication::processEvents();
  });
  if (!p.user.shown.empty())
    state.SkipWithError(qPrintable(p.user.shown.back().text));
}

BENCHMARK(BM_SwitchSamples)->UseManualTime()->Unit(benchmark::kMillisecond);

// What Qt alone takes to paint the cells a switch changes, with nothing changed in the tab: the two
// list lines whose selection moves, the visible value cells and the depth in the sample header.
// A switch cannot be faster than this, whatever the tab does.
void BM_PaintSwitchedCells(benchmark::State &state)
{
  Program &p = program();
  const std::unique_ptr<TframeSamplesTab> shown = shownTab(p);
  TframeSamplesTab &tab = *shown;
  QListWidget *list = tab.SampleList();
  QTableWidget *values = tab.ValuesGrid();
  QTreeWidget *header = tab.SampleHeader()->Grid();
  QRect depthCell = header->visualItemRect(tab.SampleHeader()->RowOf(2));
  depthCell.setLeft(header->header()->sectionViewportPosition(TframeCPTHeader::colValue));
  depthCell.setWidth(header->header()->sectionSize(TframeCPTHeader::colValue));
  besideTheModelWork(state, p, [&](int) {
    list->viewport()->update(list->visualItemRect(list->item(0)));
    list->viewport()->update(list->visualItemRect(list->item(1)));
    for (int r = 0; r < values->rowCount(); ++r)
      values->viewport()->update(values->visualItemRect(values->item(r, TframeSamplesTab::colValue)));
    header->viewport()->update(depthCell);
    QApplication::processEvents();
  });
}

BENCHMARK(BM_PaintSwitchedCells)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
