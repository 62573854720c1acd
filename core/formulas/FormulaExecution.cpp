// Running a conditional formula over the readings of a test.
#include "ConditionalFormula.h"

#include "DaneSondowania.h"
#include "FormulaChannels.h"
#include "MathInterpreter.h"

#include <cmath>
#include <optional>

namespace
{

constexpr int SoilChannel = 30;
constexpr int FirstUserChannel = 201;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

QString depthText(double depth)
{
  return QString::number(depth, 'f', 2);
}

// A channel of the test with the interpreter variable that carries its value.
struct BoundChannel {
  const TKanal *channel;
  int handle;
};

class FormulaRun
{
public:
  FormulaRun(const TConditionalFormula &formula, TDaneSondowania &test, TMathInterpreter &interpreter,
             QStringList &log, bool onlyCritical)
      : m_formula(formula), m_test(test), m_mi(interpreter), m_log(log), m_onlyCritical(onlyCritical)
  {
  }

  // The classification entry the test uses; null (with its message) when there is none.
  const TClassificationSettings *ChooseEntry()
  {
    if (m_formula.IgnoreClass)
      return m_formula.Classification.front().get();
    const int method = m_test.MethodID();
    if (method < 1) {
      m_log << QStringLiteral("!Classification is requested to execute formula.");
      return nullptr;
    }
    const TClassificationSettings *entry = m_formula.GetClassSettings(method);
    if (!entry)
      m_log << QStringLiteral("!Unknown classification.");
    return entry;
  }

  // Every channel of the test becomes a variable of the interpreter under its formula name.
  void DeclareChannels()
  {
    m_mi.ClearSymbols();
    std::vector<std::pair<const TKanal *, QString>> declared;
    for (int nr = 0; nr <= MaxChannelNumber; ++nr) {
      const TKanal *channel = m_test.GetChannel(nr);
      if (!channel)
        continue;
      const TCPTChannelSettings *definition = formulas::GlobalChannel(nr);
      // A channel without a formula name cannot be named in an expression.
      if (!definition || definition->Variable.isEmpty())
        continue;
      m_mi.ExecuteExpression(definition->Variable + QStringLiteral(" = 1"));
      declared.emplace_back(channel, definition->Variable);
    }
    for (const auto &[channel, variable] : declared)
      m_bound.push_back({channel, m_mi.GetVariableHandles(variable)});
  }

  // Fills results with one value per reading; false when a failing expression stops the run.
  bool Run(const TClassificationSettings &entry, std::vector<double> &results)
  {
    const TKanal *depth = m_test.Glebokosc();
    for (int i = 0; i < int(results.size()); ++i) {
      const double readingDepth = depth->Get(i);
      const TSoilsGroup *group = SoilGroupOf(entry, i);
      if (!group) {
        Inform(QStringLiteral("Depth:\t") + depthText(readingDepth) +
               QStringLiteral(". Cannot find soil group."));
        continue;
      }
      const TFormulaRange *range = RangeOf(*group, i);
      if (!range) {
        Inform(QStringLiteral("Depth:\t") + depthText(readingDepth) + QStringLiteral(". Cannot find range."));
        continue;
      }
      if (range->Formula.trimmed().isEmpty()) {
        Inform(QStringLiteral("Expression is empty."));
        continue;
      }
      SetReading(i);
      if (std::optional<double> value = Evaluate(range->Formula, readingDepth))
        results[size_t(i)] = *value;
      else if (m_formula.StopOnCritical)
        return false;
      else
        results[size_t(i)] = m_formula.CriticalErrorValue;
    }
    return true;
  }

private:
  void Inform(const QString &message)
  {
    if (!m_onlyCritical)
      m_log << message;
  }

  const TSoilsGroup *SoilGroupOf(const TClassificationSettings &entry, int reading)
  {
    if (entry.Nr == 0)
      return entry.SoilGroups.empty() ? nullptr : entry.SoilGroups.front().get();
    const TKanal *soils = m_test.GetChannel(SoilChannel);
    if (!soils) {
      m_log << QStringLiteral("!Soil channel not exists.");
      return nullptr;
    }
    const double value = soils->Get(reading);
    // A reading without a soil class (or with one no integer holds) belongs to no group.
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
      return nullptr;
    const int soil = int(std::nearbyint(value));
    for (const auto &group : entry.SoilGroups)
      for (int number : group->SoilList)
        if (number == soil)
          return group.get();
    return nullptr;
  }

  const TFormulaRange *RangeOf(const TSoilsGroup &group, int reading)
  {
    const int parameter = m_formula.SelectedParameter();
    if (parameter == -1) {
      if (group.Ranges.Count() == 0)
        m_log << QStringLiteral("No range defined for this soil group.");
      return group.Ranges.Get(0);
    }
    const TKanal *reference = m_test.GetChannel(parameter);
    if (!reference) {
      m_log << QStringLiteral("Parameter channel not exists.");
      return nullptr;
    }
    const double v = reference->Get(reading);
    for (int r = 0; r < group.Ranges.Count(); ++r) {
      const TFormulaRange *range = group.Ranges.Get(r);
      // Comparisons with NaN are false, so a missing value or bound matches nothing.
      if (range->FValueFrom < v && v <= range->FValueTo)
        return range;
    }
    return nullptr;
  }

  void SetReading(int reading)
  {
    for (const BoundChannel &bound : m_bound)
      m_mi.SetVariablesByHandle(bound.handle, MathValue::fromReal(bound.channel->Get(reading)));
  }

  // Runs the expression twice, as stored formulas expect (assignments take effect twice and carry
  // over to the next reading); nothing with the critical message when it fails.
  std::optional<double> Evaluate(const QString &formula, double readingDepth)
  {
    try {
      m_mi.SetExpression(formula);
      return m_mi.ExecuteExpression(formula).toReal();
    } catch (const ExceptionMath &e) {
      // The second run and the conversion leave the interpreter's own message empty.
      const QString reason = m_mi.ErrorMessage().isEmpty() ? e.Message() : m_mi.ErrorMessage();
      m_log << QStringLiteral("!Depth:\t") + depthText(readingDepth) +
                   QStringLiteral(". Error during execute expression: ") + u'"' + formula + u'"' +
                   QStringLiteral(" Error message: ") + reason;
      return std::nullopt;
    }
  }

  const TConditionalFormula &m_formula;
  TDaneSondowania &m_test;
  TMathInterpreter &m_mi;
  QStringList &m_log;
  bool m_onlyCritical;
  std::vector<BoundChannel> m_bound;
};

} // namespace

bool TConditionalFormula::Execute(TDaneSondowania *aDane, TMathInterpreter *Interpreter,
                                  QStringList *ErrorLog, bool LogOnlyCritical)
{
  QStringList ownLog;
  QStringList &log = ErrorLog ? *ErrorLog : ownLog;
  std::unique_ptr<TMathInterpreter> ownInterpreter;
  if (!Interpreter) {
    ownInterpreter = std::make_unique<TMathInterpreter>();
    Interpreter = ownInterpreter.get();
  }
  Interpreter->SetCaseSensitiveSymbols(true);

  const int destination = Destination.Number;
  if (destination < FirstUserChannel || destination > MaxChannelNumber) {
    log << QStringLiteral("!Destination channel is out of range.");
    return false;
  }
  if (!aDane)
    return false;
  if (TCPTChannelSettings *definition = formulas::GlobalChannel(destination);
      definition && !definition->Defined) {
    definition->Assign(&Destination);
    definition->Defined = true;
  }

  FormulaRun run(*this, *aDane, *Interpreter, log, LogOnlyCritical);
  run.DeclareChannels();
  const TClassificationSettings *entry = run.ChooseEntry();
  if (!entry)
    return false;

  std::vector<double> results(size_t(std::max(0, aDane->Count())), NaN);
  if (!run.Run(*entry, results))
    return false;

  TKanal *channel = aDane->NewChannel(destination);
  for (int i = 0; i < int(results.size()); ++i)
    channel->SetValue(i, results[size_t(i)]);
  return true;
}
