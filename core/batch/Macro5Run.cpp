/*
 * Turns each selected sounding file into one saved output file, using a single test object that
 * every step changes in place. Execute builds the paths and calls ExecuteFile, which loads into
 * m_test and hands over to process; process runs the steps in a fixed order and ends with
 * destination, which puts the output path into m_test.FileName, and save, which writes to that
 * path. Steps report by return value and by lines in the log, where a leading "!" marks an error.
 * A false result stops the current file and sets Failed, and the loop takes the next file.
 * Operations and questions go through the Services callbacks, which the caller may replace between
 * construction and Execute.
 */
#include "Macro5Run.h"

#include "AGSWriter.h"
#include "CPT_CFG.h"
#include "ChannelOperationSwitches.h"
#include "ChannelSettings.h"
#include "ChannelShift.h"
#include "ClassifyTest.h"
#include "ConditionalFormula.h"
#include "DaneSondowania.h"
#include "DerivedChannels.h"
#include "Eval.h"
#include "Evaluations.h"
#include "GEFExport.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "InterpretationRun.h"
#include "Kanal.h"
#include "ListaKlasyfikacji.h"
#include "LocalStatistics.h"
#include "LocalValues.h"
#include "NumberText.h"
#include "PorePressures.h"
#include "TableExport.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"
#include "ZeroSpikes.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace
{
// A file's name as written in the log: a line break or another control character in the name
// shows as "?", so a name can never start a log line of its own.
QString logName(QString name)
{
  for (QChar &c : name)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
        c.category() == QChar::Separator_Paragraph)
      c = u'?';
  return name;
}

// Channel 0 takes the values of another channel, reading by reading.
void takeDepthFrom(TDaneSondowania &test, int channel, TDepthStyle style)
{
  // The callers check ParamExists for the channel first, because source is used without a null
  // test.
  const TKanal *source = test.GetChannel(channel);
  TKanal *depth = test.Glebokosc();
  for (int i = 0; i < depth->Count(); ++i)
    depth->SetValue(i, source->Get(i));
  test.DepthStyle = style;
}

// The DepthStyle test makes a repeated call harmless: once the style is dsLength, channel 0
// already holds the values of channel 59 and nothing is copied again. A test without channel 59
// keeps both its axis and its style.
void SetLength(TDaneSondowania &test)
{
  if (test.DepthStyle == dsDepth && test.ParamExists(59))
    takeDepthFrom(test, 59, dsLength);
}

// Mirror of SetLength: only a test now on the length axis changes, and only when channel 60 can
// supply the depths.
void SetDepth(TDaneSondowania &test)
{
  if (test.DepthStyle == dsLength && test.ParamExists(60))
    takeDepthFrom(test, 60, dsDepth);
}

const QString Separator = QString(38, u'-');
} // namespace

// Works by rebuilding: all records are copied, the test's list is cleared, and the records that
// pass are added again in their old order. A null test, disabled conditions or an empty list give
// 0 and leave the test untouched.
int RemoveDissipations(TDaneSondowania *test, const TMacro5DissipationDelete &conditions)
{
  if (!test || !conditions.Enabled || test->DissCount() == 0)
    return 0;
  // The copies must be complete before ClearDissipations, since the kept records are restored from
  // them.
  std::vector<std::unique_ptr<TDissRec>> copies;
  for (int i = 0; i < test->DissCount(); ++i) {
    auto copy = std::make_unique<TDissRec>();
    copy->Assign(test->GetDissipation(i));
    copies.push_back(std::move(copy));
  }
  test->ClearDissipations();
  // In percentage mode the limit is a share of the last reading of channel 0: with a last depth of
  // 20 and DepthValue 10 it is 20 * 10 / 100 = 2, so a record at 1.5 goes and one at exactly 2
  // stays. Without readings the limit stays NAN and no record counts as too shallow.
  double limit = NAN;
  if (conditions.byDepth) {
    const TKanal *depth = test->Glebokosc();
    limit = conditions.Mode == drPercentage
                ? (depth->Count() > 0 ? depth->Get(depth->Count() - 1) * conditions.DepthValue / 100 : NAN)
                : conditions.DepthValue;
  }
  int removed = 0;
  for (const auto &copy : copies) {
    // A negative lpom() means there is no last time to read; the NAN then makes the duration test
    // false, so such a record is not removed for being short.
    const double lastTime = copy->lpom() >= 0 ? copy->Czas.Get(copy->lpom()) : NAN;
    // A comparison with a missing value keeps the record.
    const bool tooShallow = conditions.byDepth && limit > copy->Gleb;
    const bool tooShort = !tooShallow && conditions.byDuration && conditions.Duration > lastTime;
    if (tooShallow || tooShort) {
      ++removed;
      continue;
    }
    test->NewDissipation()->Assign(copy.get());
  }
  return removed;
}

// Only the first dot becomes an underscore; a name without a dot just gets ".cpd" added.
QString Macro5GeoMilName(const QString &fileName)
{
  const QFileInfo info(fileName);
  const QString name = info.fileName().trimmed();
  const qsizetype dot = name.indexOf(u'.');
  const QString base = dot < 0 ? name : name.left(dot) + u'_' + name.mid(dot + 1);
  return info.dir().filePath(base + QStringLiteral(".cpd"));
}

// Row 0 belongs to channel 71 and row 28 to channel 99. Channels are changed one after another, so
// when a bad coefficient stops the work, the channels before it are already multiplied; process
// then gives the file up before saving.
bool MultiplyChannels(TDaneSondowania &test, const std::array<QString, 29> &coefficients, QStringList &log)
{
  for (size_t row = 0; row < coefficients.size(); ++row) {
    const int channel = 71 + int(row);
    TKanal *values = test.GetChannel(channel);
    if (!values || coefficients[row].trimmed().isEmpty())
      continue;
    double factor = NAN;
    // The text gets a second try with a comma passed as the extra argument, so a coefficient is
    // refused only when both readings fail.
    if (!numtext::tryParseFloat(coefficients[row], factor) &&
        !numtext::tryParseFloat(coefficients[row], factor, u',')) {
      log << QStringLiteral("!Multiplication cefficient arror in line %1").arg(channel);
      return false;
    }
    // A missing reading stays missing; only a product that cannot be formed otherwise becomes 0.
    for (int i = 0; i < values->Count(); ++i) {
      const double v = values->Get(i);
      if (std::isnan(v))
        continue;
      const double product = v * factor;
      // A product too large for a double, such as 1e200 * 1e200, would be infinite and is stored
      // as 0.
      values->SetValue(i, std::isfinite(product) ? product : 0.0);
    }
  }
  return true;
}

// Fills in only the operations; the callbacks that ask questions stay empty, and their steps then
// use the ui layer. GlobalCFG is looked up when an operation runs, not here, so it may be set
// after construction. The form, settings, ini and test are held by reference and must outlive this
// object.
TMacro5Run::TMacro5Run(TMacro5Form &form, TMacro5Settings &settings, TMacro5IniSettings &ini,
                       TDaneSondowania &test)
    : m_form(form), m_settings(settings), m_ini(ini), m_test(test)
{
  // The channel operations with the program's stored settings.
  Services.ReduceZeroSpikes = [](TDaneSondowania &t) {
    if (GlobalCFG)
      ReduceZeroSpikes(t, GlobalCFG->ZeroSpikesReductionSettings);
  };
  Services.CopyRawChannels = [](TDaneSondowania &t) { CopyRawChannels(t); };
  Services.RunSelectedEvaluations = [](TDaneSondowania &t) { return RunSelectedEvaluations(&t); };
  Services.SmoothConeAndFriction = [](TDaneSondowania &t) {
    if (GlobalCFG)
      SmoothConeAndFriction(t, GlobalCFG->LocalValuesCalculationSettings);
  };
  Services.ApplyDepthCorrection = [](TDaneSondowania &t) {
    ApplyDepthCorrection(t, ChannelOperationSwitches());
  };
  Services.CalculateCharacteristicValues = [](TDaneSondowania &t, const std::vector<int> &channels) {
    // Channels that have no settings in GlobalCFG are left out of the list without a log line.
    std::vector<TCPTChannelSettings *> definitions;
    for (int channel : channels)
      if (TCPTChannelSettings *d = GlobalCFG ? GlobalCFG->ChannelsSettings.GetByNumber(channel) : nullptr)
        definitions.push_back(d);
    t.CalculateCharacteristicValuesFormLayers(definitions, false);
  };
}

void TMacro5Run::Execute()
{
  // This is a reference to the program-wide switch, so the old value is kept aside and put back
  // after the loop; otherwise the run would change the setting for later work.
  unsigned char &saveClassification = SaveClassificationSwitch();
  const unsigned char rememberedSwitch = saveClassification;
  saveClassification = 0; // "Save in CPT data file"
  Log.clear();
  Failed = false;
  TEval4 *eval4 = ListaOcen ? dynamic_cast<TEval4 *>(ListaOcen->GetByEvalNumber(4)) : nullptr;
  if (eval4)
    eval4->SetDisplaySettings(false);
  // The selected names are appended directly, so "/data" must become "/data/" first. With an empty
  // directory the names are used as they stand.
  QString folder = m_ini.CPTFileListDir;
  if (!folder.isEmpty() && !folder.endsWith(u'/'))
    folder += u'/';
  for (int i = 0; i < m_form.SelectedFiles.size(); ++i) {
    const QString path = folder + m_form.SelectedFiles[i];
    ui::UpdateProgressMessage(path);
    // An error escaping one file fails that file only; the run goes on.
    try {
      if (!ExecuteFile(path, i, Log))
        Failed = true;
    } catch (const std::exception &e) {
      Log << QStringLiteral("!Macro exec error! ") + QString::fromLocal8Bit(e.what());
      Failed = true;
    } catch (...) {
      Log << QStringLiteral("!Macro exec error!");
      Failed = true;
    }
  }
  // Failed is not cleared between files, so one failing file among many is enough to show the
  // whole log.
  if (Failed) {
    if (Services.ShowErrorList)
      Services.ShowErrorList(Log);
    else
      ui::current().message(ui::MessageKind::Error, Log.join(QStringLiteral("\r\n")), ui::Ok);
  }
  saveClassification = rememberedSwitch;
  if (eval4)
    eval4->SetDisplaySettings(true);
  ui::showMessage(QStringLiteral("Macro M5 finished"));
}

bool TMacro5Run::ExecuteFile(const QString &fileName, int index, QStringList &log)
{
  log << QString() << Separator << logName(fileName);
  bool loaded = false;
  try {
    // LastDataDir takes the directory only after a successful load, so a file that cannot be
    // opened leaves the previous one in place.
    QString directory;
    loaded = LoadTestFile(m_test, m_form.FileFormat, fileName, false, directory);
    if (loaded)
      LastDataDir = directory;
  } catch (...) {
    loaded = false;
  }
  // A file that gave no readings cannot be processed: it was damaged or cut short.
  if (!loaded || m_test.Count() == 0) {
    log << QStringLiteral("!Open file error.");
    return false;
  }
  return process(fileName, log);
}

// The order matters, as each step reads what earlier ones left in m_test. An early false return
// leaves the test partly processed and unsaved.
bool TMacro5Run::process(const QString &fileName, QStringList &log)
{
  // Runs before the vertical axis is changed, so a percentage limit is taken from channel 0 as it
  // was loaded.
  RemoveDissipations(&m_test, m_settings.RemoveDissConditions);

  const TMacro5Overwrite &water = m_settings.WaterTableOverride;
  if (water.Mode == omAlwaysOverwrite ||
      (water.Mode == omWhenNotExists && std::isnan(m_test.HeaderNative(106))))
    m_test.SetHeaderNative(106, water.FloatValue);

  setVerticalAxis(fileName);
  if (m_settings.ZeroSpikesReduction) {
    if (Services.ReduceZeroSpikes)
      Services.ReduceZeroSpikes(m_test);
    else
      log << QStringLiteral("Zero spikes reduction is not available.");
  }
  predrilling(log);

  // A value already in the file wins over the form, and a NAN in the form leaves the field
  // missing. The log line reads the value back from the header field.
  for (int id : {319, 320}) {
    const double value = id == 319 ? m_form.AreaA : m_form.AreaB;
    if (!std::isnan(m_test.HeaderNative(id)) || std::isnan(value))
      continue;
    m_test.SetHeaderNative(id, value);
    log << (id == 319 ? QStringLiteral("Area factor a value not exists. Using area factor a value: ")
                      : QStringLiteral("Area factor b value not exists. Using area factor b value: ")) +
               m_test.GetHeaderField(id)->AsString();
  }
  u2(log);

  // The table points at the callbacks instead of copying them, and an empty one is found only when
  // its macro is ticked. The array order is the order of execution.
  const std::pair<bool, const std::function<void(TDaneSondowania &)> *> macros[] = {
      {m_form.Macro1, &Services.CopyRawChannels},
      {m_form.Macro2, &Services.SmoothConeAndFriction},
      {m_form.Macro4, &Services.ApplyDepthCorrection}};
  const char *const macroNames[] = {"Macro 1", "Macro 2", "Macro 4"};
  for (size_t i = 0; i < 3; ++i)
    if (macros[i].first) {
      if (*macros[i].second)
        (*macros[i].second)(m_test);
      else
        log << QStringLiteral("%1 is not available.").arg(QLatin1String(macroNames[i]));
    }

  CalculateFrictionRatioQcChannel(&m_test);
  if (HasConeAndFrictionChannels(&m_test)) {
    CalculateFrictionRatioQcChannel(&m_test);
    CalculateCorrectedChannels(&m_test);
    CalculateEquilibriumPorePressureChannel(&m_test);
    // A unit weight channel (65) that the test already has is kept; otherwise it is derived from
    // the chart zones of classification 20, whichever method is selected for classify.
    if (!m_test.ParamExists(65) && ListaKlasyfikacji)
      if (const TClassification *robertson = ListaKlasyfikacji->GetClassificationByID(20))
        CalculateUnitWeightFromChartZones(&m_test, robertson->UnitWeight());
    if (!m_form.DontProcessClassification)
      classify(log);
  } else {
    log << QStringLiteral("Classification not executed.");
    CalculateFrictionRatioQcChannel(&m_test);
  }

  // Pairs are counted from 1, and a channel number of 0 or less means the pair is not set. Copying
  // comes after classification and before multiplication: with source 3 and destination 71, the
  // coefficient of row 0 scales the copy and leaves channel 3 alone. A later pair may read what an
  // earlier one wrote.
  for (size_t pair = 1; pair <= 5; ++pair)
    if (m_form.SrcChan[pair] > 0 && m_form.DstChan[pair] > 0)
      CopyChannel(&m_test, m_form.SrcChan[pair], m_form.DstChan[pair], true);
  if (!MultiplyChannels(m_test, m_form.Coefficients, log))
    return false;

  const std::tuple<bool, int, const QString *> texts[] = {
      {m_form.OverwriteClient, 15, &m_form.Client},
      {m_form.OverwriteProjectName, 1, &m_form.ProjectName},
      {m_form.OverwriteProjectID, 2, &m_form.ProjectID},
      {m_form.OverwriteLocation, 200, &m_form.Location}};
  // A ticked box writes its text even when that is empty, which clears the old value.
  for (const auto &[checked, id, text] : texts)
    if (checked)
      if (THeaderField *f = m_test.GetHeaderField(id))
        f->SetValue(*text);
  if (m_form.OverwriteComments)
    m_test.Comments = m_form.Comments;

  for (const TMacro5Formula &formula : m_form.Formulas)
    if (formula.Checked && formula.Formula && !RunConditionalFormula(&log, formula.Formula, &m_test))
      return false;

  // destination cuts off the last suffix, so "A12.001" and "A12.002" would both become "A12" and
  // share one output name. Renamed to "A12_001.cpd" first, the base name stays "A12_001".
  if (m_form.FileFormat == ffGME)
    m_test.FileName = Macro5GeoMilName(fileName);
  // Settles the name before the remaining calculations, so a file the user skips costs no more
  // work.
  if (!destination(log))
    return false;

  if (m_form.CharacteristicValues && m_test.SoilBar()) {
    if (Services.CalculateCharacteristicValues)
      Services.CalculateCharacteristicValues(m_test, m_form.ChannelsToCharacteristicValues);
    else
      log << QStringLiteral("Characteristic values are not available.");
  }
  if (m_form.CoefficientOfVariation && !(m_test.ParamExists(150) && m_form.SkipIfExists))
    CalculateTransitionZonesChannel(&m_test);
  return save(log);
}

void TMacro5Run::setVerticalAxis(const QString &fileName)
{
  switch (m_settings.VerticalAxisMode) {
  case 0:
    SetLength(m_test);
    break;
  case 1:
    SetDepth(m_test);
    break;
  case 2: {
    const int answer =
        Services.ChooseVerticalAxis
            ? Services.ChooseVerticalAxis(fileName)
            : ui::current().chooseItem(fileName, {QStringLiteral("Use length"), QStringLiteral("Use depth")},
                                       m_test.DepthStyle == dsDepth ? 1 : 0);
    // Any answer other than 0 or 1 leaves the axis as loaded.
    if (answer == 0)
      SetLength(m_test);
    else if (answer == 1)
      SetDepth(m_test);
    break;
  }
  default:
    break;
  }
}

void TMacro5Run::predrilling(QStringList &log)
{
  // Only an exact 0 ends the step here; a missing value is NAN, compares unequal to 0 and goes on.
  if (m_test.HeaderNative(104) == 0)
    return;
  if (m_ini.FirstLayerAsk) {
    double value = m_ini.FirstLayerValue;
    bool ok = false;
    if (Services.AskFirstLayerDensity) {
      ok = Services.AskFirstLayerDensity(value);
    } else {
      QString text = numtext::formatFloat(value);
      double parsed = NAN;
      // The typed text must be a number above 0; a cancelled dialog, other text or 0 counts as
      // refused.
      ok = ui::current().inputText(QStringLiteral("First layer density"),
                                   QStringLiteral("Enter first layer denvisty value:"), text) &&
           numtext::tryParseFloat(text, parsed) && parsed > 0;
      if (ok)
        value = parsed;
    }
    // An accepted value is also kept in m_ini, so it becomes the proposal for the next file. After
    // a refusal field 105 keeps what the file had, and the log line below shows that.
    if (ok) {
      m_ini.FirstLayerValue = value;
      m_test.SetHeaderNative(105, value);
    }
  } else {
    m_test.SetHeaderNative(105, m_ini.FirstLayerValue);
  }
  const THeaderField *f = m_test.GetHeaderField(105);
  log << QStringLiteral("Using first layer density: %1")
             .arg(numtext::formatFixed(f ? f->FloatValue() : NAN, 2));
}

// A test that has channel 3 is returned unchanged. An option other than mu2Zero and mu2Uh creates
// no channel, yet still marks the test for recalculation and returns the first sentence.
QString FillMissingU2(TDaneSondowania &test, int option, bool &u2isUh)
{
  if (test.ParamExists(3))
    return QString();
  test.ReCalculationNeed = true;
  QString message = QStringLiteral("u2 channel not exists. ");
  if (option == mu2Zero) {
    test.NewChannel(3);
    message += QStringLiteral("Using option u2 = 0");
  } else if (option == mu2Uh) {
    // Channel 26 must exist at this point; process fills u2 before its own pore pressure
    // calculation.
    if (test.ParamExists(26)) {
      CopyChannel(&test, 26, 3, true);
      u2isUh = true;
      message += QStringLiteral("Using option u2 = Uh");
    } else {
      message += QStringLiteral("Because channel Uh not exists using option u2 = 0");
      test.NewChannel(3);
    }
  }
  return message;
}

void TMacro5Run::u2(QStringList &log)
{
  const QString message = FillMissingU2(m_test, m_form.U2Option, m_ini.U2isUh);
  if (!message.isEmpty())
    log << message;
}

// Returns nothing, so a missing method or incomplete evaluations only leave a "!" line and the
// file is still processed and saved.
void TMacro5Run::classify(QStringList &log)
{
  const TClassification *method = ListaKlasyfikacji ? ListaKlasyfikacji->WybranaMetoda() : nullptr;
  log << QStringLiteral("Using classification: ") +
             (ListaKlasyfikacji ? ListaKlasyfikacji->NazwaWybranejMetody() : QString());
  if (!method) {
    log << QStringLiteral("!No classification selected.");
    return;
  }
  ClassifyTest(&m_test, method);
  auto evaluations = [&] {
    if (Services.RunSelectedEvaluations && !Services.RunSelectedEvaluations(m_test))
      log << QStringLiteral("!Evaluations were not completed.");
  };
  // The sequence decides whether the evaluations see the layers before or after those below
  // MinimumLayer are eliminated.
  if (m_ini.Macro5Seqence) {
    log << QStringLiteral("Using sequence: first remove thin layers and then run evaluations.");
    EliminateThinLayers(&m_test, m_ini.MinimumLayer);
    evaluations();
  } else {
    log << QStringLiteral("Using sequence: first run evaluations and then remove thin layers.");
    evaluations();
    EliminateThinLayers(&m_test, m_ini.MinimumLayer);
  }
}

// Takes only the base name from m_test.FileName and sets it in DestinationDir with the extension
// of the output format. False means the file must not be written.
bool TMacro5Run::destination(QStringList &log)
{
  const QFileInfo info(m_test.FileName);
  QString target =
      QDir(m_ini.DestinationDir).filePath(info.completeBaseName() + Macro5OutputExtension(m_form.Output));
  m_test.FileName = target;
  if (!QFileInfo::exists(target))
    return true;
  QString message = QStringLiteral("Destination file exists. ");
  switch (m_form.SavingOption) {
  case msOverwrite:
    log << message + QStringLiteral("Settings: always overwite");
    return true;
  case msSkip:
    // Skipping returns false like an error, so a run with a skipped file ends with the error list.
    log << u'!' + message + QStringLiteral("Settings: never overwrite.");
    return false;
  default: {
    QString chosen = target;
    const bool answered =
        Services.AskSaveName
            ? Services.AskSaveName(Macro5SaveFilter(m_form.Output), chosen)
            : ui::current().inputText(QStringLiteral("Save as"), Macro5SaveFilter(m_form.Output), chosen);
    // Accepting the proposed name again counts as consent to replace it; a different name that
    // also exists needs a separate confirmation. An empty answer counts as a refusal.
    if (answered && !chosen.trimmed().isEmpty() &&
        (!QFileInfo::exists(chosen) || chosen == target ||
         ui::confirm(QStringLiteral("%1 already exists.\r\nDo you want to replace it?").arg(chosen)))) {
      m_test.FileName = chosen;
      log << message + QStringLiteral("New file name: ") + logName(chosen);
      return true;
    }
    log << u'!' + message + QStringLiteral("User skip save file.");
    return false;
  }
  }
}

// Exceptions from the writers are caught here, so they are logged as a saving error and do not
// reach the general handler in Execute.
bool TMacro5Run::save(QStringList &log)
{
  try {
    bool ok = true;
    switch (m_form.Output) {
    case moOwnFile:
      ok = SaveTestFile(m_test, cpdXML);
      break;
    case moAGS: {
      QString warning;
      ok = ExportAGS404(m_test.FileName, &m_test, nullptr, &warning);
      if (!warning.isEmpty())
        log << warning;
      break;
    }
    case moCSV:
    case moXLS:
    case moHTML:
      // The file's existence says nothing: a refused overwrite leaves the old one in place.
      ok = ExportTestTable(&m_test, false, m_form.Output - moCSV, m_test.FileName);
      break;
    case moGEF:
      if (!ExportGEF(&m_test, m_test.FileName, false)) {
        log << QStringLiteral("!Gef file error saving file.");
        return false;
      }
      break;
    default:
      break;
    }
    if (!ok) {
      log << QStringLiteral("!Error saving file.");
      return false;
    }
    return true;
  } catch (...) {
    log << QStringLiteral("!Error saving file.");
    return false;
  }
}
