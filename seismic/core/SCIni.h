#pragma once
// What the seismic program remembers between runs: one XML document, read when the main window
// is made and written when it closes. The windows copy their records in and out; nothing reaches
// the disk in between. Elements are found by name in any letter case, and one that is missing is
// added at the end of its parent, so a hand-edited file in another order still reads.
#include "PelorUnits.h"
#include "SCData.h"
#include "XmlDom.h"

#include <QList>
#include <QString>

#include <cstdint>

// The saved choice of one unit control: a value style, or with uvsUser the unit ID itself.
struct TIniUnits {
  TUnitValueStyle Style = uvsMain;
  std::int32_t ID = 0;
};

struct TframeFreqAnalysisIni {
  struct {
    bool ToolLine = false;
    bool MarkZeroValue = true;
  } Data;
  struct {
    TIniUnits Time, Frequency, Phase;
  } Units;
  struct {
    bool Logarithmic = true;
    bool Zoom2D = true;
  } View;
  struct {
    bool Original = true;
    bool Interpreted = true;
    bool Amplitude = true;
    bool Phase = false;
  } Series;
};

struct TframeDataCompareIni {
  struct {
    TIniUnits Time, Speed;
  } Units;
  bool Mark0Value = true;
  bool TimeLines = false;
};

// No entry of the selection window has this value: what a missing choice reads as.
inline constexpr std::int32_t SCIniNoChoice = 2147483647;

class TSeismicIni
{
public:
  // The file is the program file's name with ".ini", kept in userFolder (the per-user
  // configuration folder when empty). Until the program has written one there, the copy beside
  // the program file is read. A file that cannot be read is set aside and the defaults are used.
  explicit TSeismicIni(const QString &programFile, const QString &userFolder = {});
  // Writes every section; a failure is reported once to the user.
  ~TSeismicIni();
  TSeismicIni(const TSeismicIni &) = delete;
  TSeismicIni &operator=(const TSeismicIni &) = delete;

  // The unit sets of the global data module, in its component order: Globals reads and writes
  // them, and the unit choices name their units from them (by component name). Not owned.
  void SetUnitSets(const QList<TPelorUnits *> &sets) { m_unitSets = sets; }

  void LoadGlobals();
  void SaveGlobals();
  // Writes Uniaxial and every section, then the file; false with the reason on failure.
  bool Save(QString *error = nullptr);

  QString FileName() const { return m_fileName; }
  QString ProgramFolder() const { return m_programFolder; }
  const xml::Document &Document() const { return iniFile; }

  // The folder a pair of open and save dialogs should start in next time: the save dialog's when
  // it left the program's folder, else the open dialog's initial folder when that one did, else
  // the program's folder. A dialog's folder is its file's, or its initial folder with no file.
  static QString DialogsFolder(const QString &programFolder, const QString &openFileName,
                               const QString &openInitialDir, const QString &saveFileName,
                               const QString &saveInitialDir);

  struct {
    QString FiltersFolder;
    QString ProjectsFolder;
  } GlobalsDM;

  struct {
    xml::Element *Node = nullptr;
    QString Directory;
    QString FileName;
    bool IncludeSubDirectories = false;
    bool CorrectFilesOnly = false;
    struct {
      std::int32_t WaveType = SCIniNoChoice; // -1: any
      std::int32_t Polarization = SCIniNoChoice;
    } SelectData;
    struct {
      TSCAnalysisType AnalysisType = scaFilter;
      double Time = 0.0; // NaN: not set
      double Frequency = 0.0;
    } Performance;
  } SelectForm;

  struct {
    xml::Element *Node = nullptr;
    TframeFreqAnalysisIni Analysis;
  } DataForm;

  struct {
    xml::Element *Node = nullptr;
    bool ViewAll = false;
    TframeFreqAnalysisIni Data1, Data2;
    TframeDataCompareIni Compare;
  } CompareForm;

  struct {
    xml::Element *Node = nullptr;
    struct {
      TIniUnits Depth, Speed;
    } SpeedView;
    struct {
      TIniUnits Distance, Speed;
    } Analyses;
    struct {
      TIniUnits Time, Distance;
    } MultiChart;
  } ResultForm;

private:
  void LoadSelect();
  void LoadData();
  void LoadCompare();
  void LoadResult();
  void SaveSelect();
  void SaveData();
  void SaveCompare();
  void SaveResult();
  void LoadFreqAnalysis(xml::Element *node, TframeFreqAnalysisIni &value);
  void SaveFreqAnalysis(xml::Element *node, const TframeFreqAnalysisIni &value);
  void LoadUnitChoice(xml::Element *parent, const QString &name, TIniUnits &value);
  void SaveUnitChoice(xml::Element *parent, const QString &name, const TIniUnits &value, const char *unitSet);
  TPelorUnits *UnitSet(const char *name) const;

  xml::Document iniFile;
  xml::Element *nodeForms = nullptr;
  QString m_programFolder;
  QString m_fileName;
  QList<TPelorUnits *> m_unitSets;
};

// The program's one instance, made and freed by the main window.
extern TSeismicIni *SeismicIni;

// Reads one unit choice; false when the element gives none (the caller then uses uvsMain).
bool LoadIniUnits(const xml::Element *node, TIniUnits &value);
