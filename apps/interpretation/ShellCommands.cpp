/*
 * Carries out shell commands on a test supplied by the caller: exports, profile import, vane data,
 * templates and the language. File names arrive already chosen, and small helpers complete or
 * check them before the work starts. Several commands tell the user about a failure through ui and
 * then return false, while others only return false and leave the message to the caller. The
 * classification list, the language and the configuration are global objects shared with the rest
 * of the program.
 */
#include "ShellCommands.h"

#include "AGSWriter.h"
#include "BrevandHoleImport.h"
#include "CPT_CFG.h"
#include "CPT_Language.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DataOpsSupport.h"
#include "GEFExport.h"
#include "GraphTemplates.h"
#include "ListaKlasyfikacji.h"
#include "Predrilling.h"
#include "TableExport.h"
#include "TestHeader.h"
#include "UserInteraction.h"
#include "VaneFile.h"

#include <QFileInfo>

#include <cmath>

namespace
{

struct ExportType {
  const char *filter;
  const char *extension;
};
// The order is fixed: filter positions count from 1, so position 3 is the second AGS entry.
// ExportTest's switch relies on the same order, and a new type has to be added in both places.
constexpr ExportType kExportTypes[] = {{"GEF files (*.GEF)", ".GEF"},
                                       {"AGS files (*.AGS) (version 3.1)", ".AGS"},
                                       {"AGS files (*.AGS) (version 4.0)", ".AGS"},
                                       {"CSV files (*.CSV)", ".CSV"},
                                       {"XLS files (*.XLS)", ".XLS"},
                                       {"HTML files (*.HTML)", ".HTML"}};
constexpr int kExportTypeCount = int(std::size(kExportTypes));

// The method ID under which ConfirmBrevandReplace looks for a profile already in the test.
constexpr int kHoleMethod = 99;

bool isSeparator(QChar c)
{
  return c == u'/' || c == u'\\';
}

bool agsExport(TDaneSondowania &test, const QString &fileName, bool version4)
{
  if (version4) {
    QString field;
    // Only version 4.0 has this check beforehand; it names the first obstacle in field, and
    // nothing is written until it passes.
    if (!CheckAGSExportHeader(&test, field)) {
      ui::showWarning(QStringLiteral("Required header not completed. Field: \"%1\"").arg(field));
      return false;
    }
  }
  QString error, warning;
  const bool written = version4 ? ExportAGS404(fileName, &test, &error, &warning)
                                : ExportAGS31(fileName, &test, &error, &warning);
  if (!written) {
    ui::showError(QStringLiteral("Export to ") + fileName + QStringLiteral(" failed") +
                  (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
    return false;
  }
  // A warning comes with a file that was written, so the export still counts as successful.
  if (!warning.isEmpty())
    ui::showWarning(warning);
  return true;
}

} // namespace

QStringList ExportFilters()
{
  QStringList filters;
  for (const ExportType &type : kExportTypes)
    filters << QString::fromLatin1(type.filter);
  return filters;
}

QString CleanExportFileName(const QString &fileName)
{
  const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
  // Drops one separator of a doubled pair before the file name: "C:/out//a.csv" becomes
  // "C:/out/a.csv". With no separator the index is -1, and at the very start it is 0; both leave
  // the name alone.
  if (slash >= 1 && isSeparator(fileName.at(slash - 1)))
    return fileName.left(slash) + fileName.mid(slash + 1);
  return fileName;
}

QString ExportFileName(const QString &chosen, int filterPosition)
{
  // A name that already has a suffix is kept even if it differs from the chosen type: "B12" at
  // position 2 becomes "B12.AGS", but "B12.txt" stays.
  if (filterPosition < 1 || filterPosition > kExportTypeCount || !QFileInfo(chosen).suffix().isEmpty())
    return chosen;
  return chosen + QString::fromLatin1(kExportTypes[filterPosition - 1].extension);
}

bool ExportTest(TDaneSondowania &test, const QString &chosen, int filterPosition)
{
  if (filterPosition < 1 || filterPosition > kExportTypeCount || chosen.isEmpty())
    return false;
  const QString fileName = ExportFileName(chosen, filterPosition);
  switch (filterPosition) {
  case 1: {
    // The options dialog decides when there is one; without it the stored options are used and
    // the writer says what is missing.
    QString error;
    const bool withDialog = bool(GefExportDialog());
    if (!ExportGEF(&test, fileName, withDialog, &error)) {
      // An empty reason means the export ended without anything to report, so no message appears.
      if (!error.isEmpty())
        ui::showError(error);
      return false;
    }
    break;
  }
  case 2:
  case 3:
    if (!agsExport(test, fileName, filterPosition == 3))
      return false;
    break;
  default:
    // The table writer reports its own failures.
    ExportTestTable(&test, true, filterPosition - 4, fileName);
    break;
  }
  // Failed GEF and AGS exports have returned before this, so they do not save the piezometers.
  test.SavePiezometers();
  return true;
}

bool ConfirmBrevandReplace(TDaneSondowania &test)
{
  // With no such profile there is nothing to lose, and the import goes on without a question.
  if (!test.SoilBarList.GetByMethodID(kHoleMethod, false))
    return true;
  return ui::ask(QStringLiteral(
                     "Your current Brevand profile will be replaced by new one. Do you want to continue?"),
                 ui::Yes | ui::No, ui::MessageKind::Warning, ui::No) == ui::Yes;
}

bool ImportBrevandProfile(TDaneSondowania &test, const QString &fileName, const TBrevandImportRun &run)
{
  TBrevandHoleImport holeImport(&test);
  // Both callbacks are set before the file name and the run, so they are in place whenever the
  // import calls them. This one captures the test by reference and must not outlive this call;
  // holeImport is local, which ensures that.
  holeImport.AskFirstLayerDensity = [&test](double &value) {
    // The question works in the display unit of the unit-weight channel, the import in its base unit.
    double shown = std::nan("");
    if (!AskFirstLayerDensity(test, shown))
      return false;
    const TCPTChannelSettings *unitWeight = dataops::ChannelDefinition(test, 65);
    // An accepted question that leaves NaN means no density was given, so the default is used. A
    // given value is converted to the base unit, or taken as it is when channel 65 has no
    // definition.
    value = std::isnan(shown) ? DefaultFirstLayerValue
            : unitWeight      ? unitWeight->DisplayToBase(shown)
                              : shown;
    return true;
  };
  holeImport.SetPredrilling = [](TDaneSondowania &target, double value) { SetPredrilling(target, value); };
  QString message;
  if (!holeImport.SetFileName(fileName, &message)) {
    ui::showError(message);
    return false;
  }
  // A caller can supply run to drive the import itself; otherwise it is executed directly. If it
  // fails, the selected method and the recalculation flag are not touched.
  if (!(run ? run(holeImport) : holeImport.Execute()))
    return false;
  // The import may leave the test with a method, so the list's selection is brought into line with
  // it.
  if (test.MethodID() > 0 && ListaKlasyfikacji)
    ListaKlasyfikacji->SetWybranaMetoda(ListaKlasyfikacji->GetClassificationByNumber(test.MethodID()));
  test.ReCalculationNeed = true;
  return true;
}

bool ExportSoilBar(const TDaneSondowania &test, const TSoilBarExportRun &run)
{
  // The selection in the list is checked before the test, so a user with neither sees only the
  // first message.
  if (!ListaKlasyfikacji || !ListaKlasyfikacji->WybranaMetoda()) {
    ui::showWarning(QStringLiteral("Select initially classification method! "));
    return false;
  }
  if (test.MethodID() <= 0 || !test.SoilBar()) {
    ui::showWarning(QStringLiteral("Test is not classified."));
    return false;
  }
  return run && run(test);
}

bool AddVaneTest(TDaneSondowania &test, const QString &fileName)
{
  // A test without a vane hole gives false before the file is opened.
  return test.VaneHole && LoadVaneFile(test.VaneHole.get(), fileName);
}

void RemoveVaneTest(TDaneSondowania &test)
{
  if (test.VaneHole)
    test.VaneHole->Clear();
}

QString TemplateDescriptionRefusal(bool entered, const QString &description)
{
  // The two refusals differ: entered is false when no description was supplied, while the second
  // text is for one made up of blanks. An empty result means the description is accepted.
  if (!entered)
    return QStringLiteral("To save template description must be provided.");
  if (description.trimmed().isEmpty())
    return QStringLiteral("Template description cannot be empty.");
  return {};
}

QString TemplateFileName(const QString &chosen)
{
  if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
    return chosen;
  return chosen + QStringLiteral(".xtem");
}

bool ApplyTemplate(TCPT_CFG &cfg, TDaneSondowania &test, const QString &fileName, bool compareMethod)
{
  // The test is changed only after the template has loaded, since the steps below copy from cfg.
  if (!cfgfile::LoadFromTemplate(cfg, fileName))
    return false;
  test.SlupekWidoczny = cfg.ShowSoilBar;
  if (test.Header)
    test.Header->ApplyDepthUnit(cfg.JednostkaGlebokosci);
  // The template's method is applied only to a test in this format and with the soil bar shown. If
  // both methods are 7, compareMethod true skips the call, while false sets 7 again.
  if (test.FileFormat == ffCPD && cfg.ShowSoilBar && cfg.SelectedClassification > 0 &&
      (!compareMethod || cfg.SelectedClassification != test.MethodID()))
    test.SetMethodID(cfg.SelectedClassification);
  return true;
}

bool SetLanguage(const TCPTLanguageFile *file, TDaneSondowania &test)
{
  if (!GlobalLanguage || !GlobalCFG)
    return false;
  if (file) {
    const QString previousName = GlobalLanguage->LanguageName;
    const QString previousFile = GlobalLanguage->FileName;
    // ReadFromXML takes no arguments, so the name and file are set on the object first. If it
    // fails they are put back, and the configuration keeps its earlier language file.
    GlobalLanguage->LanguageName = file->LangName;
    GlobalLanguage->FileName = file->FName;
    if (!GlobalLanguage->ReadFromXML()) {
      GlobalLanguage->LanguageName = previousName;
      GlobalLanguage->FileName = previousFile;
      return false;
    }
  } else {
    // A null file selects no language file: the loaded texts are cleared instead of read.
    GlobalLanguage->ClearValues();
  }
  // Taken after the load or the clearing, so the configuration records the file now in effect.
  GlobalCFG->SelectedLanguageFile = GlobalLanguage->FileName;
  ApplyLanguageTexts(test.Header.get(), GlobalLanguage);
  if (test.MethodID() > 0 && !test.FileName.isEmpty())
    ui::showMessage(QStringLiteral("Classification should be repeated for language change."));
  return true;
}

QString ManualFileName(bool polish)
{
  return QStringLiteral("PENTARA_MANUAL_%1.PDF").arg(polish ? QStringLiteral("PL") : QStringLiteral("EN"));
}

QString ManualFilePath(const QString &programFolder, bool polish)
{
  // The folder must end with a separator, because none is added here.
  return programFolder + QStringLiteral("Manual/") + ManualFileName(polish);
}

QString AboutVersionText(int version)
{
  // The number holds thousandths and is rounded to two decimals: 3120 gives "Ver. 3.12" and 3127
  // gives "Ver. 3.13".
  return QStringLiteral("Ver. ") + QString::number(version / 1000.0, 'f', 2);
}

QString ProgressLabelText(const QString &baseText, const QString &text)
{
  // All three texts go into one arg call, so a "%1" inside baseText is not taken for a
  // placeholder.
  return QStringLiteral("%1 %2 Processing: %3").arg(baseText, QStringLiteral("\n\r"), text);
}
