#pragma once
// The program-wide objects of the database program and its start and end: the shared objects of
// the CPT programs, the database model's globals (with "Brevand.cfg"), the hole-log and the
// sieve-analysis header-table lists with their built-ins and "Brevand_Tables.cfg", and the layout
// list with its built-ins and "Brevand_Layouts.cfg". At the end each of the three files is written
// only when this copy of the program changed its content since reading it, so that one copy's exit
// does not overwrite what another copy saved meanwhile.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class THoleLogList;
class TTableList;
class TTabulonConfig;
class TTabulonGlobals;

// Null outside a run.
extern THoleLogList *GlobalHoleLogList;
extern TTableList *GlobalSieveAnalysisTableList;
// GlobalHoleLogTableList is declared with the layouts.

class TBrevandProgram
{
public:
  // Start-up, before any window. The database model's globals are made with the configuration
  // file of the shared folder.
  explicit TBrevandProgram(const QString &programFileName);
  // Writes the changed files and frees everything in reverse order.
  ~TBrevandProgram();
  TBrevandProgram(const TBrevandProgram &) = delete;
  TBrevandProgram &operator=(const TBrevandProgram &) = delete;

  // Writes each of the three files whose content this copy changed; returns one message per file
  // that could not be written. Called by the destructor.
  QStringList SaveDatabaseProgramFiles();

  TTabulonGlobals &Model() { return *m_model; }
  TTabulonConfig &Config();
  THoleLogList &Layouts() { return *m_layouts; }
  TTableList &HoleLogTables() { return *m_holeLogTables; }
  TTableList &SieveAnalysisTables() { return *m_sieveTables; }

  // The texts of the three files as last read or written, for the change check.
  struct Baseline {
    QByteArray Config, Layouts, Tables;
  };
  const Baseline &Read() const { return m_read; }

private:
  QByteArray configText() const;
  QByteArray tablesText() const;

  bool m_started = false;
  std::unique_ptr<TTabulonGlobals> m_model;
  std::unique_ptr<TTableList> m_holeLogTables;
  std::unique_ptr<TTableList> m_sieveTables;
  std::unique_ptr<THoleLogList> m_layouts;
  Baseline m_read;
  bool m_saved = false;
};
