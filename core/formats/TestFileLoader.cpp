/*
 * Brings a named file into a test that is ready for use, writes a test back to disk and opens a
 * file left waiting. A load resets the test, settles the format, lets the format's readers fill
 * the channels and then runs the follow-up steps in a fixed order, because later steps read
 * channels that earlier ones make or change. Those steps sit in one shared table of functions that
 * a program may replace. The load variant decides where messages go and whether the main form is
 * touched. Running out of memory ends in a reset test and a message.
 */
#include "TestFileLoader.h"

#include <stdexcept>

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "Dissipation.h"
#include "DissipationFiles.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "ImportSettings.h"
#include "LegacyTestFile.h"
#include "NumberText.h"
#include "SoilBar.h"
#include "TestFileFormats.h"
#include "UserInteraction.h"
#include "WorkerThreads.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <new>

namespace
{

// NaN stands for "no value" in the header fields; settleOffshore tests for it with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void run(const std::function<void(TDaneSondowania &)> &step, TDaneSondowania &test)
{
  // Calling an empty std::function would throw std::bad_function_call, so a step nobody has set is
  // passed over.
  if (step)
    step(test);
}

void showSoilColumn(bool visible)
{
  if (TestFileLoadSteps().ShowSoilColumn)
    TestFileLoadSteps().ShowSoilColumn(visible);
}

// A test read beside the open one leaves the main form showing the open test.
void showSoilColumnOf(TLoadVariant variant, bool visible)
{
  if (variant != TLoadVariant::Beside)
    showSoilColumn(visible);
}

void showStatus(int panel, const QString &text)
{
  if (TestFileLoadSteps().ShowStatusText)
    TestFileLoadSteps().ShowStatusText(panel, text);
}

QString upperExtension(const QString &fileName)
{
  const QString suffix = QFileInfo(fileName).suffix();
  // Upper case with its dot, as fallbackFormat compares it: "site.a.gef" gives ".GEF". A name
  // without an extension gives an empty string, which matches no format there.
  return suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix.toUpper();
}

// Format by extension alone, when detection knows the file not.
TCPTFileFormat fallbackFormat(const QString &E)
{
  if (E == u".CPD")
    return ffCPD;
  if (E == u".RED" || E == u".ASC")
    return ffNL1;
  if (E == u".CPT")
    return ffGeotech1;
  if (E == u".GEF")
    return ffGEF1_0_0;
  return ffNone;
}

// Empties what an earlier file left in the test. It does not set FileName, so callers assign the
// name right after it. Method -1 means no classification is selected, which showInMainForm relies
// on to hide the soil column.
void resetForLoad(TDaneSondowania &t)
{
  t.ZwolnijKanaly();
  t.Naglowek.clear();
  t.SoilBarList.Clear();
  t.Flagi.Clear();
  t.SetMethodID(-1);
  if (THeaderField *date = t.HEADER_DATE_INVESTIGATION())
    date->SetNativeValue(kNaN);
  t.FileLoaded = false;
}

// Where a message of the load goes: to the browser's list when it keeps one, else to the user.
struct TLoadMessages {
  QStringList *Kept = nullptr; // the browser's: nothing is shown
  bool keeps() const { return Kept != nullptr; }
  void error(const QString &text) const
  {
    if (Kept)
      Kept->append(text);
    else
      ui::showError(text);
  }
  void information(const QString &text) const
  {
    if (Kept)
      Kept->append(text);
    else
      ui::showMessage(text);
  }
};

// Runs the readers of the format in order; the first that succeeds reads the file. The message
// names the file as asked for: a reader that resets the test has emptied the test's own name.
bool readFile(TDaneSondowania &t, const QString &fileName, TCPTFileFormat format, bool interactive,
              bool browser, const TLoadMessages &out)
{
  // An unknown format number and a format without readers end the same way, with a message and no
  // attempt to read.
  const TTestFileDriver *driver = TestFileDriver(format);
  if (!driver || driver->Readers.empty()) {
    if (!browser || out.keeps())
      out.error(QStringLiteral("Reading of %1 (%2) is not available yet.")
                    .arg(GetFileFormatName(format), QFileInfo(t.FileName).fileName()));
    return false;
  }
  QStringList messages;
  for (const TTestFileReader &reader : driver->Readers) {
    // A fresh request for each reader keeps the message of one attempt from being taken for that
    // of the next.
    TTestFileReadRequest request{t, interactive, {}};
    const bool ok = reader(request);
    if (!request.Message.isEmpty())
      messages.append(request.Message);
    if (ok) {
      // A reader that read the file may still have had something to say (skipped lines, an empty
      // test); why a reader tried before it could not is no longer of interest.
      if (!request.Message.isEmpty() && (!browser || out.keeps()))
        out.information(request.Message);
      return true;
    }
  }
  // The browser shows only the message of the program's own files; one that keeps the messages
  // gets every reason.
  for (const QString &m : messages)
    if (!browser || out.keeps() || m.startsWith(QLatin1String("File: ")))
      out.error(m);
  // Outside the browser this general line follows whatever reasons the readers gave. A browser
  // that keeps messages gets it just when no reader gave a reason, so its list is not left empty.
  if (!browser || (out.keeps() && messages.isEmpty()))
    out.error(QStringLiteral("File ") + fileName + QStringLiteral(" read error or file not exists"));
  return false;
}

void checkConeAreaFactor(TDaneSondowania &t, const TLoadMessages &out)
{
  THeaderField *a = t.HEADER_CONE_AREA_FACTOR_A();
  if (!a)
    return;
  // Reports the value but neither changes it nor stops the load. Both limits are allowed; a NaN
  // fails both comparisons and is reported as well.
  const double v = a->NativeValue();
  if (v >= 0 && v <= 1)
    return;
  out.error(QStringLiteral("Value of \"%1\" is out of range.\r\nThe \"a\" value must be between 0 and 1")
                .arg(a->DisplayName()));
}

void settleOffshore(TDaneSondowania &t)
{
  if (!t.OffShore.IsUnknown())
    return;
  THeaderField *water = t.HEADER_WATER_DEPTH();
  THeaderField *level = t.HEADER_GROUND_WATER_LEVEL();
  if (water && !std::isnan(water->NativeValue())) {
    t.OffShore = tbTrue;
    if (level)
      level->SetNativeValue(kNaN);
  } else if (level && !std::isnan(level->NativeValue())) {
    const double v = level->NativeValue();
    if (v < 0) {
      if (water)
        water->SetNativeValue(std::fabs(v));
      level->SetNativeValue(kNaN);
      t.OffShore = tbTrue;
    } else {
      t.OffShore = tbFalse;
    }
  }
}

void showInMainForm(TDaneSondowania &aDane, const QString &aFileName);

// Raises negative readings of channels 1 and 2 to zero, each under its own switch: -0.02 becomes
// 0. A missing reading (NaN) is not below zero by comparison and stays missing.
void resetNegativeValues(TDaneSondowania &t)
{
  const auto reset = [&](int channel, bool wanted) {
    TKanal *c = t.GetChannel(channel);
    if (!c || !wanted)
      return;
    for (int row = 0; row < c->Count(); ++row)
      if (c->Get(row) < 0)
        c->SetValue(row, 0.0);
  };
  reset(1, t.ResetLessThanZero_qc);
  reset(2, t.ResetLessThanZero_fs);
}

// Adds channel 3 to a test that has none, if the test asks for it. Mode 0 fills it with zeros;
// mode 1 copies channel 26, so that channel has to exist by now, otherwise the new channel gets no
// values here.
void addU2(TDaneSondowania &t)
{
  if (t.ParamExists(3) || !t.Add_U2)
    return;
  TKanal *u2 = t.NewChannel(3);
  if (t.Add_U2_Mode == 0) {
    for (int row = 0; row < u2->Count(); ++row)
      u2->SetValue(row, 0.0);
  } else if (t.Add_U2_Mode == 1) {
    if (const TKanal *uh = t.GetChannel(26))
      u2->SetValues(std::vector<double>(uh->Values()));
  }
}

} // namespace

// The table is filled with the default steps on the first call and shared from then on. It is
// returned by reference, so a step replaced by a program counts for every later use.
TTestFileLoadSteps &TestFileLoadSteps()
{
  static TTestFileLoadSteps steps = DefaultTestFileLoadSteps();
  return steps;
}

QString &PendingTestFileName()
{
  static QString name;
  return name;
}

// Starts at 1, so SaveTestFile asks before writing the soil-column file until a program sets
// another value.
unsigned char &SaveClassificationSwitch()
{
  static unsigned char value = 1;
  return value;
}

void CalculateLengthAndDepthChannels(TDaneSondowania &aDane)
{
  // Nothing is recalculated when the file brought both channels. An empty test has to leave here
  // too, since row 0 is read and written below.
  if (aDane.Count() == 0 || (aDane.ParamExists(59) && aDane.ParamExists(60)))
    return;
  const TKanal *depth = aDane.Glebokosc();
  aDane.NewChannel(59)->SetValues(std::vector<double>(depth->Values()));
  const TKanal *inclination = aDane.GetChannel(6);
  if (!inclination)
    return;
  TKanal *vertical = aDane.NewChannel(60);
  vertical->SetValue(0, depth->Get(0));
  for (int row = 1; row < aDane.Count(); ++row) {
    const double step = depth->Get(row) - depth->Get(row - 1);
    // Each depth step is shortened by the cosine of the row's inclination in degrees: depths 0, 1,
    // 2 at 60 degrees give 0, 0.5, 1. A repeated depth adds exactly 0 even where the inclination
    // is missing, because 0 times NaN would turn this row and the rows after it into NaN.
    const double add = step == 0.0 ? 0.0 : step * std::cos(inclination->Get(row) * M_PI / 180.0);
    vertical->SetValue(row, vertical->Get(row - 1) + add);
  }
}

bool LoadTestFile(TDaneSondowania &aDane, TCPTFileFormat aFormat, const QString &aFileName, bool aInteractive,
                  QString &aDirectory)
{
  return LoadTestFile(aDane, aFormat, aFileName, aInteractive, aDirectory, TLoadVariant::Interpretation);
}

namespace
{
bool loadTestFile(TDaneSondowania &aDane, TCPTFileFormat aFormat, const QString &aFileName, bool aInteractive,
                  QString &aDirectory, TLoadVariant aVariant, const TLoadMessages &out);
}

// Wraps loadTestFile, so that callers see a failed load and not std::bad_alloc. The list given in
// aMessages is used for the browser variant alone; the other variants show their messages to the
// user.
bool LoadTestFile(TDaneSondowania &aDane, TCPTFileFormat aFormat, const QString &aFileName, bool aInteractive,
                  QString &aDirectory, TLoadVariant aVariant, QStringList *aMessages)
{
  const TLoadMessages out{aVariant == TLoadVariant::Browser ? aMessages : nullptr};
  // A FIFO would hang the load and a device would be read until memory runs out.
  if (const QFileInfo info(aFileName); info.exists() && !info.isFile()) {
    resetForLoad(aDane);
    aDane.FileName = aFileName;
    aDane.ReadingError = true;
    out.error(QStringLiteral("File %1 is not a regular file and cannot be read.").arg(aFileName));
    return false;
  }
  try {
    const bool loaded = loadTestFile(aDane, aFormat, aFileName, aInteractive, aDirectory, aVariant, out);
    // A test that leaves no room for the threads drawing it needs counts as one too large to read.
    if (loaded && !platform::workerThreadsCanStart())
      throw std::bad_alloc();
    return loaded;
  } catch (const std::bad_alloc &) {
    // The half-read test is let go first, so that the program has memory to go on with.
    resetForLoad(aDane);
    aDane.FileName = aFileName;
    aDane.ReadingError = true;
    showSoilColumnOf(aVariant, false);
    out.error(QStringLiteral("Not enough memory to read the file %1.").arg(aFileName));
    return false;
  }
}

namespace
{
bool loadTestFile(TDaneSondowania &aDane, TCPTFileFormat aFormat, const QString &aFileName, bool aInteractive,
                  QString &aDirectory, TLoadVariant aVariant, const TLoadMessages &out)
{
  const bool browser = aVariant == TLoadVariant::Browser;
  resetForLoad(aDane);
  aDane.FileName = aFileName;
  // Set before the format is known, so the caller has the folder even if the load fails further
  // on.
  aDirectory = QFileInfo(aFileName).absolutePath() + QDir::separator();

  TCPTFileFormat format = aFormat;
  // These three values are not taken at their word: the file's own detection decides, then the
  // extension. Any other format given by the caller is used as it is.
  if (format == ffNone || format == ffGeotech1 || format == ffTekla) {
    format = DetectTestFileFormat(aFileName);
    if (format == ffNone)
      format = fallbackFormat(upperExtension(aFileName));
    if (format == ffNone) {
      if (!browser || out.keeps())
        out.error(QStringLiteral("Unknown \"%1\" file type").arg(upperExtension(aFileName)));
      return false;
    }
  }
  if (GlobalCFG)
    aDane.Pozioma.Assign(&GlobalCFG->DefaultHorizontalDrawLine);
  aDane.FileFormat = format;

  // The browser gives up here before a reader runs, so the test stays reset, with its name and
  // format set.
  if (browser && format == ffCORBAR)
    return false;
  const bool ok = readFile(aDane, aFileName, format, aInteractive, browser, out);
  aDane.ReadingError = !ok;
  if (!ok) {
    showSoilColumnOf(aVariant, false);
    return false;
  }
  // Readers that reset the test for themselves also empty its name: the test is still this file's.
  if (aDane.FileName.isEmpty())
    aDane.FileName = aFileName;
  TTestFileLoadSteps &steps = TestFileLoadSteps();

  if (!browser || out.keeps())
    checkConeAreaFactor(aDane, out);
  // Channel 6 has to be there before the next call, which needs it to work out channel 60.
  if (aDane.ParamExists(7) && aDane.ParamExists(8) && !aDane.ParamExists(6))
    run(steps.CalculateResultantInclinationChannel, aDane);
  CalculateLengthAndDepthChannels(aDane);
  // Looked for just when the reader itself delivered no dissipation tests.
  if (aDane.DissCount() == 0)
    ReadDissipationFile(aDane);
  // Channels 59 and 60, where calculated above, come from the depths before this rounding to three
  // decimals; everything further down sees the rounded depth, for example 1.0204 as 1.02.
  for (int row = 0; row < aDane.Count(); ++row)
    aDane.Glebokosc()->SetValue(row, numtext::roundHalfEven(aDane.Glebokosc()->Get(row), 3));
  // Clears the flag for every other format, because it triggers the change to channel 3 near the
  // end.
  if (format != ffDatem)
    aDane.DatemFile = false;
  settleOffshore(aDane);
  // The browser goes on whatever the settings return. For the other variants a false result ends
  // the load, and an empty test skips the settings. The second argument asks for silence, which
  // batch callers get as well.
  if (browser)
    ApplyImportSettings(aDane, true);
  else if (aDane.Count() > 0 && !ApplyImportSettings(aDane, !aInteractive))
    return false;
  // Done before the correction and calculation steps, so that they start from the raised readings.
  resetNegativeValues(aDane);
  if (THeaderField *level = aDane.HEADER_GROUND_WATER_LEVEL())
    level->ReadOnlyField = aDane.OffShore.IsTrue();
  if (aDane.OffShore.IsTrue()) {
    // A correction that fails leaves the readings as the file holds them; the test still opens,
    // and the user is told that what is shown is uncorrected.
    QString failure;
    try {
      run(steps.ApplyOffshoreSeabedCorrection, aDane);
    } catch (const std::exception &error) {
      failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
      failure = QStringLiteral("unknown error");
    }
    if (!failure.isEmpty())
      ui::showError(QStringLiteral("The offshore correction of %1 failed (%2). Its readings are shown "
                                   "uncorrected.")
                        .arg(aFileName, failure));
  }
  // The order matters: addU2 may copy channel 26 after the hydrostatic step has run, and the
  // corrected channels are calculated once channel 3 has been added.
  run(steps.CalculateHydrostaticPressureChannel, aDane);
  addU2(aDane);
  run(steps.CalculateCorrectedChannels, aDane);
  if (aDane.Count() > 0) {
    // Mode 0 abandons the load although the file was read: FileLoaded stays false while
    // ReadingError is false too. Modes 2 and 3 calculate the unit weight in different ways, and
    // other modes leave it alone.
    switch (aDane.UnitWeightMode) {
    case 0:
      showSoilColumnOf(aVariant, false);
      return false;
    case 2:
      run(steps.CalculateUnitWeightFromChartZones, aDane);
      break;
    case 3:
      run(steps.CalculateUnitWeightRobertsonCabal, aDane);
      break;
    default:
      break;
    }
  }
  run(steps.CalculateNormalizedParameters, aDane);
  if (THeaderField *distance = aDane.HEADER_DISTANCE()) {
    const TKanal *depth = aDane.Glebokosc();
    // The reading interval is taken between the second and third rows: depths 0.00, 0.02, 0.04
    // give 0.02. With fewer than three rows it is 0.
    distance->SetNativeValue(aDane.Count() >= 3 ? depth->Get(2) - depth->Get(1) : 0.0);
  }
  aDane.UstawKanalSlupka();
  aDane.LoadPiezometers();
  // For this format the coordinates come from the soil column, so they replace what the header
  // fields held.
  if (format == ffNL1 && aDane.SoilBar()) {
    if (THeaderField *f = aDane.HEADER_X())
      f->SetNativeValue(aDane.SoilBar()->rX);
    if (THeaderField *f = aDane.HEADER_Y())
      f->SetNativeValue(aDane.SoilBar()->rY);
    if (THeaderField *f = aDane.HEADER_Z())
      f->SetNativeValue(aDane.SoilBar()->rZ);
  }
  if (THeaderField *end = aDane.HEADER_END_DEPTH())
    end->SetNativeValue(aDane.Count() > 0 ? aDane.Glebokosc()->Get(aDane.Count() - 1) : 0.0);
  // Channel 16 is added to channel 3 row by row, 0.05 and 0.10 giving 0.15. The channels are
  // fetched after the step has run, so one it creates is found.
  if (aDane.DatemFile) {
    run(steps.CalculateEquilibriumPorePressureChannel, aDane);
    TKanal *u2 = aDane.GetChannel(3);
    const TKanal *u0 = aDane.GetChannel(16);
    if (u2 && u0)
      for (int row = 0; row < aDane.Count(); ++row)
        u2->SetValue(row, u2->Get(row) + u0->Get(row));
  }
  aDane.FirstLoad = true;
  for (int i = 0; i < aDane.DissCount(); ++i)
    CalculateDissipationTimes(*aDane.GetDissipation(i));
  aDane.ZeroValuesToHeader();
  aDane.SetHeaderDataInfo();
  if (aVariant == TLoadVariant::Interpretation)
    showInMainForm(aDane, aFileName);
  // Set late, so the main form's steps just above still see false, and a load that ended early
  // never gets here.
  aDane.FileLoaded = true;

  // Display choices from the configuration. Depth is shown as a level just when the test has a Z
  // value to refer to, and the depth style falls back to length without channel 6, as no channel
  // 60 is calculated then.
  if (format != ffCPD && GlobalCFG) {
    const THeaderField *z = aDane.HEADER_Z();
    aDane.SetDepthAsLevel(GlobalCFG->DepthAsLevel && z && !z->AsString().isEmpty());
    aDane.DepthStyle = GlobalCFG->DepthStyle;
    if (aDane.DepthStyle == dsDepth && !aDane.ParamExists(6))
      aDane.DepthStyle = dsLength;
  }
  // A channel 150 that is already present is kept, not recalculated.
  if (!aDane.ParamExists(150))
    run(steps.CalculateTransitionZonesChannel, aDane);
  if (aInteractive && aVariant == TLoadVariant::Interpretation)
    run(steps.SetUpGraphs, aDane);
  return true;
}

// File actions, classification, status bar of the interpretation program's main form.
void showInMainForm(TDaneSondowania &aDane, const QString &aFileName)
{
  TTestFileLoadSteps &steps = TestFileLoadSteps();
  if (steps.EnableFileActions)
    steps.EnableFileActions();
  if (aDane.MethodID() == -1) {
    showSoilColumn(false);
  } else {
    // An empty step gives an empty name, and the status text then ends after "by".
    const QString name = steps.SelectClassification ? steps.SelectClassification(aDane) : QString();
    showStatus(2, QStringLiteral("Classification by ") + name);
    showSoilColumn(GlobalCFG ? GlobalCFG->ShowSoilBar : true);
  }
  showStatus(0, QFileInfo(aFileName).fileName());
}
} // namespace

// Returns whether the test file itself was written; the result of writing the soil-column file
// beside it does not count. Piezometers are saved after every kind except cpdUnknown, which
// returns at once.
bool SaveTestFile(TDaneSondowania &aDane, TCPDFileFormat aKind)
{
  const auto renamed = [&](const QString &ext) {
    const QFileInfo info(aDane.FileName);
    // Swaps the last extension and keeps the folder: "site.a.gef" becomes "site.a.cpd".
    return info.dir().filePath(info.completeBaseName() + ext);
  };
  bool ok = false;
  switch (aKind) {
  case cpdUnknown:
    return false;
  case cpdClassic: {
    // The name changes before the write, so the soil-column file and the status bar text are
    // derived from the new one.
    aDane.FileName = renamed(QStringLiteral(".cpd"));
    ok = SaveLegacyTestFile(aDane, aDane.FileName);
    aDane.UstawParametrySlupka();
    TSoilBar *bar = aDane.SoilBar();
    if (ok && bar && bar->Count() > 0) {
      // The column's extension carries its own dot (".b01").
      const QString &ext = bar->CPTBarFileExt;
      const QString barFile = renamed(ext.startsWith(u'.') ? ext : QStringLiteral(".") + ext);
      const unsigned char mode = SaveClassificationSwitch();
      // The question appears in mode 1 alone; mode 0 writes without asking.
      const bool write =
          mode == 0 || (mode == 1 && ui::confirm(QStringLiteral("Save classification to file?")));
      const THeaderField *name = aDane.HEADER_TEST_NAME();
      if (write && !bar->CPTBarFileExt.isEmpty())
        bar->SaveToClassicFile(barFile, aDane.LancelmaZrobiona, name ? name->Value() : QString());
    }
    break;
  }
  case cpdXML:
    ok = TDaneSondowaniaInOut::SaveToFile(renamed(QStringLiteral(".xcpd")), &aDane);
    break;
  case cpdXMLZIP:
    ok = TDaneSondowaniaInOut::SaveToFile(renamed(QStringLiteral(".xcpdx")), &aDane);
    break;
  }
  showStatus(0, QFileInfo(aDane.FileName).fileName());
  aDane.SavePiezometers();
  return ok;
}

bool OpenPendingTestFile(TDaneSondowania &aDane, QString &aDirectory)
{
  QString &pending = PendingTestFileName();
  if (pending.isEmpty())
    return false;
  // The name is copied because `pending` refers to the shared string. Clearing it before the load
  // means a file that fails is not tried again, and a name that arrives during the load is not
  // wiped.
  const QString name = pending;
  pending.clear();
  aDirectory = QFileInfo(name).absolutePath() + QDir::separator();
  const bool ok = LoadTestFile(aDane, DetectTestFileFormat(name), name, true, aDirectory);
  // A failed load may have left some channels behind; they are released here.
  if (!ok)
    aDane.ZwolnijKanaly();
  return ok;
}
