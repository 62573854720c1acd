/*
 * Builds the program-wide objects in order of dependence, loads the user's files over the
 * built-ins, and saves and frees everything at the end. The model comes first because the table
 * lists hold the address of its TableConfig and HoleLogReferences points into it. After each load
 * the content is turned back into text and kept in m_read, and SaveDatabaseProgramFiles compares
 * fresh text with it to decide which files to write. The destructor saves if nobody has yet, then
 * clears each global pointer before its object goes.
 */
#include "BrevandStartup.h"

#include "BuiltInLayouts.h"
#include "CPTToBrevand.h"
#include "ConfigFolder.h"
#include "DamagedFile.h"
#include "Dictionaries.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "HoleLogLayout.h"
#include "LayerTypes.h"
#include "RegularFile.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "XmlDom.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Both pointers are borrowed: the TBrevandProgram owns the lists, sets these in its constructor
// and clears them in its destructor.
THoleLogList *GlobalHoleLogList = nullptr;
TTableList *GlobalSieveAnalysisTableList = nullptr;

namespace
{

QByteArray fileText(const QString &path)
{
  return regularfile::read(path, regularfile::kTextFileLimit).bytes;
}

} // namespace

TBrevandProgram::TBrevandProgram(const QString &programFileName)
{
  m_started = true;
  StartCPTProgram(programFileName);

  TTabulonStartup startup;
  startup.ConfigFile = BrevandConfigFile();
  m_model = std::make_unique<TTabulonGlobals>(startup);
  // A file that is not there yet is written at the end, whatever this copy changed.
  if (QFileInfo(BrevandConfigFile()).isFile())
    m_read.Config = configText();

  // Plain pointers into the model, valid only while m_model lives; the destructor blanks the whole
  // struct before it frees the model.
  HoleLogReferences.LayerProperties = m_model->LayerProperties.get();
  HoleLogReferences.DPTParameters = m_model->DPTParameters.get();
  HoleLogReferences.CPTParameters = m_model->CPTParameters.get();
  HoleLogReferences.FieldTestTypes = m_model->TestTypes.get();
  HoleLogReferences.LayerTypes = m_model->DisplayStyles.get();
  HoleLogReferences.ProgramSettings = m_model->Config.get();

  m_holeLogTables = std::make_unique<TTableList>(&m_model->Config->TableConfig);
  m_sieveTables = std::make_unique<TTableList>(&m_model->Config->TableConfig);
  GlobalHoleLogTableList = m_holeLogTables.get();
  GlobalSieveAnalysisTableList = m_sieveTables.get();
  AddBuiltInTables(*m_holeLogTables, *m_sieveTables);
  const QString tablesFile = BrevandTablesFile();
  if (QFileInfo(tablesFile).isFile()) {
    m_holeLogTables->LoadFromXML(tablesFile);
    if (m_holeLogTables->LastLoadStatus() == TTableFileStatus::Damaged ||
        m_holeLogTables->LastLoadStatus() == TTableFileStatus::Refused)
      cfgfile::KeepDamagedFile(tablesFile);
  }
  // Asked a second time because KeepDamagedFile may have changed what is on disk. Without a file
  // the baseline stays empty, so any table text differs from it and is written at the end.
  if (QFileInfo(tablesFile).isFile())
    m_read.Tables = tablesText();
  if (GlobalTableHeader)
    if (THeaderField *logo = GlobalTableHeader->GetField(-1))
      logo->SetValue(m_model->Config->LogoFileName);

  // The baseline is taken from the loaded list, not from the file's bytes, so a mere difference in
  // formatting does not count as a change.
  m_layouts = std::make_unique<THoleLogList>();
  GlobalHoleLogList = m_layouts.get();
  AddBuiltInLayouts(*m_layouts);
  m_layouts->LoadFromFile(BrevandLayoutsFile());
  if (QFileInfo(BrevandLayoutsFile()).isFile())
    m_read.Layouts = m_layouts->SaveToData();
}

// Messages about failed writes have no reader here; a caller that wants them calls
// SaveDatabaseProgramFiles first, which sets m_saved and so prevents a second save.
TBrevandProgram::~TBrevandProgram()
{
  if (!m_saved)
    SaveDatabaseProgramFiles();
  GlobalHoleLogList = nullptr;
  m_layouts.reset();
  GlobalSieveAnalysisTableList = nullptr;
  GlobalHoleLogTableList = nullptr;
  m_sieveTables.reset();
  m_holeLogTables.reset();
  HoleLogReferences = THoleLogReferences();
  m_model.reset();
  if (m_started)
    StopCPTProgram(false);
}

TTabulonConfig &TBrevandProgram::Config()
{
  return *m_model->Config;
}

QByteArray TBrevandProgram::configText() const
{
  xml::Document document;
  m_model->Config->SaveToXML(document.createRoot(QStringLiteral("Brevand")));
  return document.saveToData();
}

// The list is saved to a path, so its text takes a detour through a temporary folder, which is
// removed on return, after the bytes have been read. A failed save gives an empty text.
QByteArray TBrevandProgram::tablesText() const
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("tables.cfg"));
  return m_holeLogTables->SaveToXML(path) ? fileText(path) : QByteArray();
}

// A baseline moves forward only after a successful write, so a file that failed still counts as
// changed on the next call. If only a layout was edited, only the layouts file is written.
QStringList TBrevandProgram::SaveDatabaseProgramFiles()
{
  m_saved = true;
  QStringList failures;
  const QByteArray config = configText();
  if (config != m_read.Config) {
    if (m_model->Config->SaveToXML(BrevandConfigFile()))
      m_read.Config = config;
    else
      failures << QStringLiteral("The configuration could not be saved to \"%1\".").arg(BrevandConfigFile());
  }
  const QByteArray layouts = m_layouts->SaveToData();
  if (layouts != m_read.Layouts) {
    if (m_layouts->SaveToFile(BrevandLayoutsFile()))
      m_read.Layouts = layouts;
    else
      failures << QStringLiteral("The layouts could not be saved to \"%1\".").arg(BrevandLayoutsFile());
  }
  const QByteArray tables = tablesText();
  if (tables != m_read.Tables) {
    QString error;
    if (m_holeLogTables->SaveToXML(BrevandTablesFile(), &error))
      m_read.Tables = tables;
    else
      failures
          << QStringLiteral("The tables could not be saved to \"%1\": %2").arg(BrevandTablesFile(), error);
  }
  return failures;
}
