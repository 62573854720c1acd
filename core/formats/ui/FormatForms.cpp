/*
 * Connects the questions that readers ask to the widget forms. Each hook is a function object that
 * can be assigned from here: installing stores a lambda that opens the matching form, and removing
 * empties the hook again. The lambdas hold no state between calls. They hand the caller's own
 * objects on to the form, so the user's answers land in the reader's data, and return the form's
 * result. Installing and removing must cover the same hooks, so a new form needs a line in both
 * functions.
 */
#include "FormatForms.h"

#include "AGSReader.h"
#include "CSVEditForm.h"
#include "CSVTextFile.h"
#include "ClassicTestFileReader.h"
#include "DaneSondowaniaInOut.h"
#include "EnviDatemFiles.h"
#include "GEFFile.h"
#include "GEFImportForm.h"
#include "GeomilFile.h"
#include "HogentoglerFile.h"
#include "ImportSettings.h"
#include "ImportSettingsForms.h"
#include "MechanicalCPTFile.h"
#include "ReaderForms.h"
#include "ReaderSupport.h"
#include "TeklaFiles.h"
#include "TestChoiceForms.h"
#include "TextFileLines.h"

#include <QApplication>

void InstallFormatForms()
{
  ImportSettingsDialog() = [](TDaneSondowania &test) {
    // The active window is looked up when the question comes up, not at installation, so the form
    // gets the window in use at that moment as its parent, or none when no window is active.
    return ShowImportFileForm(test, QApplication::activeWindow());
  };
  GEFImportOptionsDialog() = [](TGEFHeader &header) {
    return ShowGEFImportForm(header, QApplication::activeWindow());
  };
  CSVEditDialog() = [](const QString &fileName, TDaneSondowania &test, QString *message) {
    return EditCSVFile(fileName, test, message, QApplication::activeWindow());
  };
  MechanicalCPTDialog() = [](TDaneSondowania &test, TMechanicalRead &read) {
    return ShowMechanicalCPTForm(test, read, QApplication::activeWindow());
  };
  GeomilImportDialog() = [](TDaneSondowania &, TGeomilRead &read) {
    return ShowGeomilImportForm(read, QApplication::activeWindow());
  };
  textfiles::HeaderFormDialog() = [](const QStringList &lines) {
    return ShowHeaderForm(lines, QApplication::activeWindow());
  };
  HogentoglerHeaderDialog() = [](const QStringList &lines, bool &feet) {
    return ShowHeaderHogenForm(lines, feet, QApplication::activeWindow());
  };
  DatemSettingsDialog() = [](TDaneSondowania &test) {
    return ShowDatemSettings(test, QApplication::activeWindow());
  };
  SelectTestDialog() = [](const TDaneSondowaniaFilesInfo &list) {
    return ShowSelectTestForm(list, QApplication::activeWindow());
  };
  SelectTeklaTestDialog() = [](TDaneSondowania &test) {
    return ShowSelectTeklaForm(test, QApplication::activeWindow());
  };
  EnviSelectDialog() = [](TDaneSondowania &test, TEnviOptions &options) {
    return ShowEnviSelectForm(test, options, QApplication::activeWindow());
  };
  SelectAGSHoleDialog() = [](const TAGSFile &file) {
    return ShowSelectAGSHoleForm(file, QApplication::activeWindow());
  };
  ClassicReaderEnvironment().ChannelConversionDialog = [](TImportedChannelList &channels) {
    // Qt widgets may only be used on the application's main thread, so a call from a worker goes
    // to ShowChannelConverter instead of opening the form.
    if (!readers::OnApplicationThread())
      return ShowChannelConverter(channels);
    return ShowChannelConverterForm(channels, QApplication::activeWindow());
  };
}

void RemoveFormatForms()
{
  ImportSettingsDialog() = nullptr;
  GEFImportOptionsDialog() = nullptr;
  CSVEditDialog() = nullptr;
  MechanicalCPTDialog() = nullptr;
  GeomilImportDialog() = nullptr;
  textfiles::HeaderFormDialog() = nullptr;
  HogentoglerHeaderDialog() = nullptr;
  DatemSettingsDialog() = nullptr;
  SelectTestDialog() = nullptr;
  SelectTeklaTestDialog() = nullptr;
  EnviSelectDialog() = nullptr;
  SelectAGSHoleDialog() = nullptr;
  ClassicReaderEnvironment().ChannelConversionDialog = nullptr;
}
