/*
 * Collects test files into a project, groups their soil layers by symbol and computes statistics
 * of chosen channels for each group. AddTestFiles loads the tests and the project sorts them into
 * groups; RunCalculation then checks the selection with the user and starts the calculation. The
 * project's file list owns the tests, while the groups hold plain pointers to them and to their
 * layers, so a test has to leave the groups before it is destroyed. Group results are written back
 * to the layers they came from. For ltLitological there are no groups and each test calculates its
 * own layers.
 */
#include "CharacteristicValues.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "ListaKlasyfikacji.h"
#include "LocalStatistics.h"
#include "SoilBar.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace dataops
{

namespace
{

// A test without header field 100 has an empty name, so two such tests count as having the same
// name.
QString testName(const TDaneSondowania *test)
{
  const THeaderField *f = test->GetHeaderField(100);
  return f ? f->AsString() : QString();
}

const TStatisticKinds &allMethods()
{
  // The set is built once, on first use. The loop needs the enumerators from mvMean to mvCILPlus
  // to be consecutive.
  static const TStatisticKinds kinds = [] {
    TStatisticKinds k;
    for (int m = mvMean; m <= mvCILPlus; ++m)
      k.insert(TMeanCalculationMethod(m));
    return k;
  }();
  return kinds;
}

// "List of files:" and the names, each part followed by a line feed and a carriage return.
QString fileList(const QStringList &names)
{
  QString text = QStringLiteral("List of files:\n\r");
  for (const QString &n : names)
    text += n + QStringLiteral("\n\r");
  return text;
}

bool askYes(const QString &text)
{
  return ui::ask(text, ui::Yes | ui::No, ui::MessageKind::Warning) == ui::Yes;
}

} // namespace

// TListDaneSondowania ------------------------------------------------------------------------------

TDaneSondowania *TListDaneSondowania::Add(std::unique_ptr<TDaneSondowania> test)
{
  // The list takes ownership and returns a plain pointer. It stays valid while the list grows,
  // because only the owning pointers move, and ends with Remove.
  m_items.push_back(std::move(test));
  return m_items.back().get();
}

bool TListDaneSondowania::Remove(TDaneSondowania *test)
{
  const auto it =
      std::find_if(m_items.begin(), m_items.end(), [&](const auto &p) { return p.get() == test; });
  if (it == m_items.end())
    return false;
  m_items.erase(it);
  return true;
}

TDaneSondowania *TListDaneSondowania::GetFileByName(const QString &name) const
{
  for (const auto &t : m_items)
    if (t->FileName.compare(name, Qt::CaseInsensitive) == 0)
      return t.get();
  return nullptr;
}

TDaneSondowania *TListDaneSondowania::GetFileByTestName(const QString &name) const
{
  for (const auto &t : m_items)
    if (testName(t.get()).compare(name, Qt::CaseInsensitive) == 0)
      return t.get();
  return nullptr;
}

bool TListDaneSondowania::ClassExists(int methodNumber) const
{
  return std::any_of(m_items.begin(), m_items.end(),
                     [&](const auto &t) { return t->MethodID() == methodNumber; });
}

// TStatisticLayer ---------------------------------------------------------------------------------

int TStatisticLayer::IndexOfFile(const TDaneSondowania *test) const
{
  // Entries are matched by file name and exact case, not by pointer, so tests with equal file
  // names share one entry.
  for (size_t i = 0; i < Files.size(); ++i)
    if (Files[i]->Dane->FileName == test->FileName)
      return int(i);
  return -1;
}

TFileInLayer *TStatisticLayer::GetFile(TDaneSondowania *test, bool allowAppend)
{
  const int index = IndexOfFile(test);
  if (index >= 0)
    return Files[size_t(index)].get();
  if (!allowAppend)
    return nullptr;
  Files.push_back(std::make_unique<TFileInLayer>());
  Files.back()->Dane = test;
  return Files.back().get();
}

void TStatisticLayer::AddFile(TDaneSondowania *test)
{
  // An entry is made even when the test has no soil bar; its layer list is then left empty. The
  // entry holds pointers to layers, not copies, which lets Calculate store results in them.
  TFileInLayer *entry = GetFile(test, true);
  if (test->SoilBar())
    test->SoilBar()->LayerList(LayerType, Symbol, entry->Layers);
}

void TStatisticLayer::RemoveFile(const TDaneSondowania *test)
{
  // Here the match is by pointer, so only the entry of this very test goes.
  std::erase_if(Files, [&](const auto &f) { return f->Dane == test; });
}

void TStatisticLayer::Calculate(const std::vector<TCPTChannelSettings *> &params)
{
  // Without parameters the earlier results stay as they are.
  if (params.empty())
    return;
  CharacteristicValues.Clear();
  CharacteristicValues.Source = LayerType == ltGeoTech ? csFromCPTByGeoTech : csFromCPTByGeoEng;
  std::vector<double> samples, results;
  for (const TCPTChannelSettings *p : params) {
    TCharacteristicParameter *parameter = CharacteristicValues.AppendNew(p->Number);
    // Each method starts as missing, so a parameter for which CalculateStatistics returns false
    // still has an entry for each method.
    for (TMeanCalculationMethod m : allMethods())
      parameter->Values.AppendValue(std::nan(""), m);
    // Cleared once per parameter and not per file, so the readings of all files in the group go
    // into one sample.
    samples.clear();
    for (const auto &file : Files) {
      const TDaneSondowania *test = file->Dane;
      const int count = test->Count();
      if (count == 0)
        continue;
      // A layer reaching past the readings (the usual first layer from 0.00 m) still gives the
      // readings it covers: clamp it to the first and last reading.
      const double first = test->Glebokosc()->Get(0);
      const double last = test->Glebokosc()->Get(count - 1);
      for (const TClassificationLayer *layer : file->Layers) {
        // With readings from 0.02 to 10.00 m, a layer from 0.00 to 1.50 m is read from 0.02 to
        // 1.50 m. A layer from 12 to 13 m gives top 12 and bottom 10 and is skipped.
        const double top = std::max(layer->Top, first);
        const double bottom = std::min(layer->Bottom(), last);
        if (!(top <= bottom))
          continue;
        test->ListDataValues(p->Number, samples, top, bottom);
      }
    }
    results.clear();
    double s = std::nan(""), sigma = std::nan("");
    // All methods from one pass over the sample.
    if (CalculateStatistics(samples, allMethods(), results, s, sigma)) {
      // Results carry no method of their own: they are matched by position, so this loop must go
      // through the same set that was passed to CalculateStatistics.
      int i = 0;
      for (TMeanCalculationMethod m : allMethods())
        parameter->Values.AppendValue(results[size_t(i++)], m);
      parameter->DevStd = s;
      parameter->DevPop = sigma;
    }
  }
  // Each layer of the group receives the values of the whole group, including layers that gave no
  // readings.
  for (const auto &file : Files)
    for (TClassificationLayer *layer : file->Layers)
      layer->CharacteristicParameters().Assign(&CharacteristicValues);
}

// TStatisticLayers --------------------------------------------------------------------------------

int TStatisticLayers::IndexOfLayer(const QString &symbol) const
{
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->Symbol.compare(symbol, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

TStatisticLayer *TStatisticLayers::AppendNew(const QString &symbol, TLayersType type)
{
  // A symbol already listed, in whatever case, returns its existing layer, and the type passed in
  // is then ignored.
  const int index = IndexOfLayer(symbol);
  if (index >= 0)
    return m_items[size_t(index)].get();
  m_items.push_back(std::make_unique<TStatisticLayer>(symbol, type));
  return m_items.back().get();
}

TStatisticLayer *TStatisticLayers::GetLayerBySymbol(const QString &symbol, bool appendWhenNotExists,
                                                    TLayersType type)
{
  const int index = IndexOfLayer(symbol);
  if (index >= 0)
    return m_items[size_t(index)].get();
  return appendWhenNotExists ? AppendNew(symbol, type) : nullptr;
}

int TStatisticLayers::SelectedCount() const
{
  return int(std::count_if(m_items.begin(), m_items.end(), [](const auto &l) { return l->Selected; }));
}

// TSelectedClassificationsSoils -------------------------------------------------------------------

TSelectedClassificationSoils *TSelectedClassificationsSoils::GetClassByID(int classID) const
{
  for (const auto &c : m_items)
    if (c->FClassID == classID)
      return c.get();
  return nullptr;
}

TSelectedClassificationSoils *TSelectedClassificationsSoils::AppendClass(int classID)
{
  // Asking again for a class returns the same entry with its soils kept, so a class number occurs
  // once in the list.
  if (TSelectedClassificationSoils *c = GetClassByID(classID))
    return c;
  m_items.push_back(std::make_unique<TSelectedClassificationSoils>());
  m_items.back()->FClassID = classID;
  return m_items.back().get();
}

bool TSelectedClassificationsSoils::SelectedSoil(int classID, int soilNumber) const
{
  // A class that was never added counts as having no selected soils.
  const TSelectedClassificationSoils *c = GetClassByID(classID);
  return c && std::find(c->begin(), c->end(), soilNumber) != c->end();
}

// TStatisticalProject -----------------------------------------------------------------------------

TStatisticalProject::TStatisticalProject(TLayersType type) : m_layersType(type) {}

void TStatisticalProject::SetLayersType(TLayersType type)
{
  // Leaving early keeps the groups with their selection and results. A real change discards them
  // all, since symbols of one layer type mean nothing in another, and sorts every test again.
  if (type == m_layersType)
    return;
  m_layersType = type;
  StatisicLayers.Clear();
  for (int i = 0; i < Files.Count(); ++i)
    AssignToGroups(Files.Get(i));
}

void TStatisticalProject::AssignToGroups(TDaneSondowania *test)
{
  if (m_layersType == ltLitological || !test->SoilBar())
    return;
  QStringList symbols;
  // A test joins one group for each of its symbols, so it can belong to several groups. Layers
  // without a symbol join none.
  test->SoilBar()->ListOfLayerSymbols(m_layersType, symbols);
  for (const QString &symbol : symbols)
    if (!symbol.isEmpty())
      StatisicLayers.GetLayerBySymbol(symbol, true, m_layersType)->AddFile(test);
}

TDaneSondowania *TStatisticalProject::AddFile(std::unique_ptr<TDaneSondowania> test)
{
  TDaneSondowania *t = Files.Add(std::move(test));
  AssignToGroups(t);
  return t;
}

void TStatisticalProject::RemoveFile(TDaneSondowania *test)
{
  // The groups come first, because Files.Remove destroys the test they point to. Counting down
  // keeps the remaining indexes right when an emptied group is deleted.
  for (int i = StatisicLayers.Count() - 1; i >= 0; --i) {
    StatisicLayers.Get(i)->RemoveFile(test);
    if (StatisicLayers.Get(i)->IsEmpty())
      StatisicLayers.Delete(i);
  }
  Files.Remove(test);
}

void TStatisticalProject::Calculate()
{
  if (m_layersType == ltLitological) {
    for (int i = 0; i < Files.Count(); ++i)
      Files.Get(i)->CalculateCharacteristicValuesFormLayers(SelectedParams, IncludeTransitionZones);
    return;
  }
  // Groups that are not selected are passed over and keep the results of an earlier run.
  for (int i = 0; i < StatisicLayers.Count(); ++i)
    if (StatisicLayers.Get(i)->Selected)
      StatisicLayers.Get(i)->Calculate(SelectedParams);
}

// The dialog's steps -----------------------------------------------------------------------------

int AddTestFiles(TStatisticalProject &project, const QStringList &paths)
{
  int added = 0;
  for (const QString &path : paths) {
    // Paths already in the project are skipped without a message, ignoring case, before any
    // loading is done.
    if (project.Files.GetFileByName(path))
      continue;
    auto test = std::make_unique<TDaneSondowania>();
    QString folder;
    // A file that fails to load is reported and dropped, and the remaining paths are still tried.
    if (!LoadTestFile(*test, ffCPD, path, false, folder)) {
      ui::showMessage(QStringLiteral("Error loading file \"%1\"").arg(path));
      continue;
    }
    const QString name = testName(test.get());
    // The name is known only after loading. If the user declines, the test is destroyed at the end
    // of this pass and is not counted.
    if (project.Files.GetFileByTestName(name) &&
        ui::ask(QStringLiteral("Test named \"%1\" already exists on list. Would you like add it again?")
                    .arg(name),
                ui::Yes | ui::No, ui::MessageKind::Confirmation, ui::No) != ui::Yes)
      continue;
    project.AddFile(std::move(test));
    ++added;
  }
  return added;
}

// Runs the checks in a fixed order and changes nothing in the project until all have passed, so a
// refusal or a declined question leaves the former parameters and results alone. True means that
// the choices were stored, even when the calculation itself was skipped.
bool RunCalculation(TStatisticalProject &project, const std::vector<TCPTChannelSettings *> &params,
                    const TListaKlasyfikacji &classes, bool skipCalculation, bool excludeTransitionZones)
{
  if (project.Files.Count() == 0) {
    ui::showMessage(QStringLiteral("Add some files first :)"));
    return false;
  }
  QStringList unclassified;
  // Methods are collected by name, so two different numbers that the list does not know both
  // become "Unknown" and count as one.
  std::set<QString> methods;
  for (int i = 0; i < project.Files.Count(); ++i) {
    const TDaneSondowania *t = project.Files.Get(i);
    if (t->MethodID() == -1 || !t->SoilBar() || t->SoilBar()->Count() == 0)
      unclassified << t->FileName;
    if (t->MethodID() > 0) {
      const TClassification *c = classes.GetClassificationByNumber(t->MethodID());
      methods.insert(c ? c->ClassificationName() : QStringLiteral("Unknown"));
    }
  }
  if (!unclassified.isEmpty() &&
      !askYes(QStringLiteral("Some files have no classification done or list of layers is empty\n\r"
                             "Would you like to continue anyway?\n\r") +
              fileList(unclassified)))
    return false;
  if (methods.size() > 1 && !askYes(QStringLiteral("Selected files have classification made with different "
                                                   "methods. Would you like to continue anyway?")))
    return false;
  // Skipping works only for ltLitological; for grouped layers the flag has no effect. A skipped
  // run may also have no parameters.
  const bool skip = project.LayersType() == ltLitological && skipCalculation;
  if (!skip && params.empty()) {
    ui::showError(QStringLiteral("Please select some parameters first"));
    return false;
  }
  // One question is asked per parameter, naming the files that lack it, and the first No ends the
  // run.
  for (const TCPTChannelSettings *p : params) {
    QStringList missing;
    for (int i = 0; i < project.Files.Count(); ++i)
      if (!project.Files.Get(i)->ParamExists(p->Number))
        missing << project.Files.Get(i)->FileName;
    if (!missing.isEmpty() &&
        !askYes(QStringLiteral("Parameter \"%1\" not exists in some files. Would you like to continue?")
                    .arg(p->GetDisplayString(cdNameShortcut, udShort, true)) +
                QStringLiteral("\n\r") + fileList(missing)))
      return false;
  }
  if (project.LayersType() != ltLitological && project.StatisicLayers.SelectedCount() == 0) {
    ui::showError(QStringLiteral("Please select some layers first"));
    return false;
  }
  // Calculate takes its parameters from the project, so they are stored first. The project keeps
  // pointers to the channel settings, which must therefore live as long as it may calculate.
  project.SelectedParams = params;
  project.IncludeTransitionZones = excludeTransitionZones;
  if (!skip)
    project.Calculate();
  return true;
}

} // namespace dataops
