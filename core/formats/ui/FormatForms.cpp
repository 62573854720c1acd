#include "FormatForms.h"

#include "CSVEditForm.h"
#include "CSVTextFile.h"
#include "ClassicTestFileReader.h"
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
#include "TextFileLines.h"

#include <QApplication>

void InstallFormatForms()
{
  ImportSettingsDialog() = [](TDaneSondowania &test) {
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
  ClassicReaderEnvironment().ChannelConversionDialog = [](TImportedChannelList &channels) {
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
  ClassicReaderEnvironment().ChannelConversionDialog = nullptr;
}
