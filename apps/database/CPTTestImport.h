#pragma once
// Bringing a CPT test file into a project: reading the program's own test file, the question about a
// test already stored under the same name and coordinates, the choice of channels (with the named
// channel sets of the configuration) and the store. The windows put their faces on these steps.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDaneSondowania;
class THole;
class TDatabaseProject;
class TdbModule;
class TPropertyDefinitions;
class TTabulonConfig;

// The open dialog's one type: only the program's own test files are imported.
inline const QString CPTTestFileTypeName = QStringLiteral("Pentara files");
inline const QString CPTTestFileMask = QStringLiteral("*.xcpd;*.xcpdx");

// Reads an own test file into the test in the kind its name tells. On failure the reader's message
// is shown and false returned; on success the test is marked loaded and remembers the file.
bool ReadCPTTestFile(const QString &aFileName, TDaneSondowania *aDane);

// The channel choice of one import. Channels 1 to 500 that the test holds are listed in order;
// those without a CPT parameter definition are listed disabled and are never ticked or stored.
class TCPTChannelChoice
{
public:
  struct TEntry {
    int Channel;
    QString Caption;
    bool Enabled;
    bool Checked = false;
  };

  // Asks for a new set's name; false when the user cancels.
  using TAskName = std::function<bool(QString &aName)>;

  // Lists the configured sets and selects the one named LastSelectedCPTList, else the first; no
  // entry is ticked by that.
  TCPTChannelChoice(const TDaneSondowania &aDane, const TPropertyDefinitions *aCPTParameters,
                    TTabulonConfig &aConfig);

  const std::vector<TEntry> &Entries() const { return m_entries; }
  int IndexOfChannel(int aChannel) const;
  void SetChecked(int aIndex, bool aChecked);

  QStringList SetNames() const;
  int SelectedSet() const { return m_selectedSet; }
  // Ticks exactly the enabled entries whose channel is in the set (-1 selects none, ticks nothing).
  void SelectSet(int aIndex);
  void SelectAllAvailable();

  // "S": overwrites the selected set with the ticks; without one asks for a new name first.
  bool SaveSet(const TAskName &aAskName);
  // "Sa": the ticks under a new name, which becomes the selected set.
  bool SaveSetAs(const TAskName &aAskName);
  // "D": deletes the selected set after a question; false when none is selected or No is answered.
  bool DeleteSelectedSet();

  // The ticked enabled channels in list order.
  std::vector<int> CheckedChannels() const;
  // OK: refuses with "Select any channel to import" when nothing is ticked; otherwise remembers the
  // selected set as LastSelectedCPTList.
  bool Accept();

private:
  bool saveUnderNewName(const TAskName &aAskName);
  void storeTicks(int aSet);

  TTabulonConfig &m_config;
  std::vector<TEntry> m_entries;
  int m_selectedSet = -1;
};

// Shows the choice and appends the chosen channels; false when the user cancels.
using TChooseCPTChannels = std::function<bool(TCPTChannelChoice &aChoice)>;

// False for no test; "CPT test is empty" and false for a test without readings; otherwise the
// choice, and on OK its channels appended to aChannels.
bool SelectCPTChannelsToImport(TDaneSondowania *aDane, std::vector<int> &aChannels,
                               const TPropertyDefinitions *aCPTParameters, TTabulonConfig &aConfig,
                               const TChooseCPTChannels &aChoose);

enum class TCPTImportResult { Imported, ReadFailed, DuplicateDeclined, Cancelled, StoreFailed };

// The import of one file into the project: read, the duplicate question, the channel choice and the
// store. On Imported the test joins the project's stored tests and aImported points at it.
TCPTImportResult ImportCPTTestFile(TdbModule &aModule, TDatabaseProject &aProject, const QString &aFileName,
                                   TTabulonConfig &aConfig, const TChooseCPTChannels &aChoose,
                                   TDaneSondowania **aImported = nullptr);

// Reads the stored test again from its file, shows the choice and stores it again. A failed read
// changes nothing; a cancelled choice or a failed store marks the test not loaded.
TCPTImportResult ReloadCPTTest(TdbModule &aModule, TDatabaseProject &aProject, TDaneSondowania &aDane,
                               TTabulonConfig &aConfig, const TChooseCPTChannels &aChoose);

// What the picture of a stored test's "Reload" button tells about its file.
enum class TCPTFileState { Missing, Same, Newer, Older };
TCPTFileState CPTTestFileState(const TDaneSondowania &aDane);

// Open hole editors of the project that hold the test; their hole names into the list.
using TOpenHolesHoldingTest = std::function<bool(int aTestID, QStringList &aHoles)>;

// Deletion of a stored test: refused with the hole names while stored holes of the project or open
// hole editors refer to it; otherwise asked, then deleted from the database and the project.
bool DeleteProjectCPTTest(TdbModule &aModule, TDatabaseProject &aProject, TDaneSondowania *aDane,
                          const TOpenHolesHoldingTest &aOpenHoles);

// OK of the project's test list opened for a hole: false (with the reason) when no test is given or
// the hole already holds it; otherwise the hole refers to the test.
bool AddCPTTestToHole(THole &aHole, TDaneSondowania *aDane, bool aRowSelected = true);
