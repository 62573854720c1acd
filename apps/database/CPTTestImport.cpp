/*
 * Brings a CPT test file into a project: the file is read into a test, a duplicate is asked about,
 * a callback lets the user choose channels, the chosen channels are stored, and only then does the
 * project take the test over. Reloading runs the same reading and storing on a test the project
 * already has. TCPTChannelChoice edits the selection sets of the configuration directly, so a set
 * saved or deleted during an import stays so even when that import is cancelled. The remaining
 * functions compare a test with its file, delete it from database and project, or add it to a
 * hole.
 */
#include "CPTTestImport.h"

#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "DatabaseModule.h"
#include "FavoritesAndDisplaySettings.h"
#include "Hole.h"
#include "Projects.h"
#include "PropertyDefinitions.h"
#include "TabulonConfig.h"
#include "UserInteraction.h"

#include <QFileInfo>

#include <stdexcept>

bool ReadCPTTestFile(const QString &aFileName, TDaneSondowania *aDane)
{
  if (!aDane)
    return false;
  const TCPDFileFormat kind = TDaneSondowaniaInOut::CheckCPDFileVersion(aFileName);
  // The older binary kind and foreign files are not offered by the import; the reader refuses them
  // with its own message.
  const int testID = aDane->TestID;
  if (!TDaneSondowaniaInOut::LoadFromFile(aFileName, aDane, kind)) {
    const QString reason = TDaneSondowaniaInOut::LastError();
    ui::showError(reason.isEmpty() ? QString("File %1 cannot be read").arg(aFileName) : reason);
    return false;
  }
  // The identity in the database belongs to the caller, not to the file: the ID held before
  // reading is put back, so a reload still refers to the same stored test.
  aDane->TestID = testID;
  // The absolute path lets CPTTestFileState and ReloadCPTTest find the file again whatever the
  // current folder is.
  aDane->FileName = QFileInfo(aFileName).absoluteFilePath();
  const QDateTime modified = QFileInfo(aFileName).lastModified();
  // When the system gives no valid time, the test keeps the date it had.
  if (modified.isValid())
    aDane->FileDate = modified;
  aDane->FileLoaded = true;
  return true;
}

TCPTChannelChoice::TCPTChannelChoice(const TDaneSondowania &aDane, const TPropertyDefinitions *aCPTParameters,
                                     TTabulonConfig &aConfig)
    : m_config(aConfig)
{
  for (int channel = 1; channel <= 500; ++channel) {
    if (!aDane.GetChannel(channel))
      continue;
    // With no definitions at all every entry ends up disabled, so nothing can be ticked and Accept
    // refuses.
    const TPropertyDefinition *definition =
        aCPTParameters ? aCPTParameters->GetPropertyByID(channel) : nullptr;
    if (definition)
      m_entries.push_back(
          {channel, QString("[%1] %2").arg(channel).arg(definition->Shortcut() + " " + definition->Name()),
           true});
    else
      m_entries.push_back({channel, QString("Channel %1").arg(channel), false});
  }
  // m_selectedSet starts at -1, so the search stops at the first match. With sets "A" and "B" and
  // the remembered name "b", index 1 is selected; with a name that no longer exists, index 0;
  // without sets it stays -1 and SaveSet asks for a name.
  const TFavoriteLists &sets = m_config.CPTImportSelecionSets;
  for (int i = 0; i < sets.Count() && m_selectedSet < 0; ++i)
    if (sets.Get(i)->Name.compare(m_config.LastSelectedCPTList, Qt::CaseInsensitive) == 0)
      m_selectedSet = i;
  if (m_selectedSet < 0 && sets.Count() > 0)
    m_selectedSet = 0;
}

// The position is the index SetChecked expects; -1, for a channel not listed, is ignored there.
int TCPTChannelChoice::IndexOfChannel(int aChannel) const
{
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].Channel == aChannel)
      return int(i);
  return -1;
}

void TCPTChannelChoice::SetChecked(int aIndex, bool aChecked)
{
  if (aIndex >= 0 && aIndex < int(m_entries.size()) && m_entries[std::size_t(aIndex)].Enabled)
    m_entries[std::size_t(aIndex)].Checked = aChecked;
}

QStringList TCPTChannelChoice::SetNames() const
{
  QStringList names;
  for (int i = 0; i < m_config.CPTImportSelecionSets.Count(); ++i)
    names << m_config.CPTImportSelecionSets.Get(i)->Name;
  return names;
}

void TCPTChannelChoice::SelectSet(int aIndex)
{
  const TFavoriteLists &sets = m_config.CPTImportSelecionSets;
  m_selectedSet = aIndex >= 0 && aIndex < sets.Count() ? aIndex : -1;
  if (m_selectedSet < 0)
    return;
  const TFavoriteList *set = sets.Get(m_selectedSet);
  // The set replaces the earlier ticks instead of adding to them. A set of 1, 2 and 7 ticks only 1
  // and 2 when channel 7 has no definition.
  for (TEntry &entry : m_entries)
    entry.Checked = entry.Enabled && set->IsFavorite(entry.Channel);
}

void TCPTChannelChoice::SelectAllAvailable()
{
  for (TEntry &entry : m_entries)
    entry.Checked = entry.Enabled;
}

// The set receives just the ticked channels of the current test, so a channel it held before that
// this test lacks drops out of it.
void TCPTChannelChoice::storeTicks(int aSet)
{
  m_config.CPTImportSelecionSets.Get(aSet)->SetItems(CheckedChannels());
  m_selectedSet = aSet;
}

// The configuration stays unchanged until the name has passed both checks.
bool TCPTChannelChoice::saveUnderNewName(const TAskName &aAskName)
{
  QString name;
  if (!aAskName || !aAskName(name))
    return false;
  // Trimmed before the checks, so a name of blanks counts as empty and " A " collides with "A".
  name = name.trimmed();
  if (name.isEmpty()) {
    ui::showError("Selection set name cannot be empty");
    return false;
  }
  TFavoriteLists &sets = m_config.CPTImportSelecionSets;
  if (sets.GetByName(name)) {
    ui::showError(QString("Selection set named %1 already exists").arg(name));
    return false;
  }
  // The new set is last in the list, hence the index Count() - 1.
  sets.AppendNew(name);
  storeTicks(sets.Count() - 1);
  return true;
}

bool TCPTChannelChoice::SaveSet(const TAskName &aAskName)
{
  if (m_selectedSet < 0)
    return saveUnderNewName(aAskName);
  storeTicks(m_selectedSet);
  return true;
}

bool TCPTChannelChoice::SaveSetAs(const TAskName &aAskName)
{
  return saveUnderNewName(aAskName);
}

bool TCPTChannelChoice::DeleteSelectedSet()
{
  TFavoriteLists &sets = m_config.CPTImportSelecionSets;
  if (m_selectedSet < 0 || m_selectedSet >= sets.Count())
    return false;
  if (!ui::confirm(QString("Delete selection set \"%1\"?").arg(sets.Get(m_selectedSet)->Name)))
    return false;
  sets.Delete(m_selectedSet);
  // The sets behind the deleted one move down by one, so the old index would now mean another set.
  // The ticks stay as they are.
  m_selectedSet = -1;
  return true;
}

std::vector<int> TCPTChannelChoice::CheckedChannels() const
{
  std::vector<int> channels;
  for (const TEntry &entry : m_entries)
    if (entry.Enabled && entry.Checked)
      channels.push_back(entry.Channel);
  return channels;
}

bool TCPTChannelChoice::Accept()
{
  if (CheckedChannels().empty()) {
    ui::showError("Select any channel to import");
    return false;
  }
  // Without a selected set the name remembered earlier is kept for the next import.
  if (m_selectedSet >= 0 && m_selectedSet < m_config.CPTImportSelecionSets.Count())
    m_config.LastSelectedCPTList = m_config.CPTImportSelecionSets.Get(m_selectedSet)->Name;
  return true;
}

bool SelectCPTChannelsToImport(TDaneSondowania *aDane, std::vector<int> &aChannels,
                               const TPropertyDefinitions *aCPTParameters, TTabulonConfig &aConfig,
                               const TChooseCPTChannels &aChoose)
{
  if (!aDane)
    return false;
  if (aDane->Count() == 0) {
    ui::showError("CPT test is empty");
    return false;
  }
  // The choice lives only for this call. The callback edits it in place, and its ticks are read
  // back once the callback has returned true; refusing an empty choice is the part of Accept.
  TCPTChannelChoice choice(*aDane, aCPTParameters, aConfig);
  if (!aChoose || !aChoose(choice))
    return false;
  const std::vector<int> chosen = choice.CheckedChannels();
  aChannels.insert(aChannels.end(), chosen.begin(), chosen.end());
  return true;
}

namespace
{

// Sets aResult on every path, so callers may pass it uninitialised; true is returned only together
// with Imported.
bool store(TdbModule &aModule, TDatabaseProject &aProject, TDaneSondowania &aDane, TTabulonConfig &aConfig,
           const TChooseCPTChannels &aChoose, TCPTImportResult &aResult)
{
  std::vector<int> channels;
  if (!SelectCPTChannelsToImport(&aDane, channels, aModule.HoleAccess.CPTParameters, aConfig, aChoose)) {
    aResult = TCPTImportResult::Cancelled;
    return false;
  }
  if (!aModule.SaveCPTTest(&aDane, &aProject, channels)) {
    ui::showError(
        QString("CPT test from file %1 was not saved: %2").arg(aDane.FileName, aModule.LastSaveError));
    aResult = TCPTImportResult::StoreFailed;
    return false;
  }
  aResult = TCPTImportResult::Imported;
  return true;
}

} // namespace

TCPTImportResult ImportCPTTestFile(TdbModule &aModule, TDatabaseProject &aProject, const QString &aFileName,
                                   TTabulonConfig &aConfig, const TChooseCPTChannels &aChoose,
                                   TDaneSondowania **aImported)
{
  // Owned here until it is stored, so each early return frees the test.
  auto test = std::make_unique<TDaneSondowania>();
  if (!ReadCPTTestFile(aFileName, test.get()))
    return TCPTImportResult::ReadFailed;
  // Asked after reading, because the name and coordinates come from the file, and before the
  // channel choice, so that a declined duplicate costs the user no further steps.
  if (aModule.CPTTestExists(test.get(), &aProject) &&
      !ui::confirm("Test with the same name and coordinates already exists in database. Do you want to "
                   "import it anyway?"))
    return TCPTImportResult::DuplicateDeclined;
  TCPTImportResult result;
  if (!store(aModule, aProject, *test, aConfig, aChoose, result))
    return result;
  // Taken before the move empties the unique_ptr; it stays valid as long as the project's list
  // keeps the test. aImported is written only on success.
  TDaneSondowania *raw = test.get();
  aProject.CPTTests.Add(std::move(test));
  if (aImported)
    *aImported = raw;
  return result;
}

TCPTImportResult ReloadCPTTest(TdbModule &aModule, TDatabaseProject &aProject, TDaneSondowania &aDane,
                               TTabulonConfig &aConfig, const TChooseCPTChannels &aChoose)
{
  if (!ReadCPTTestFile(aDane.FileName, &aDane))
    return TCPTImportResult::ReadFailed;
  TCPTImportResult result;
  // The file was read into the project's own test object, so after a cancelled choice its contents
  // no longer stand for what the database holds; clearing the flag records that.
  if (!store(aModule, aProject, aDane, aConfig, aChoose, result))
    aDane.FileLoaded = false;
  return result;
}

TCPTFileState CPTTestFileState(const TDaneSondowania &aDane)
{
  const QFileInfo file(aDane.FileName);
  if (aDane.FileName.isEmpty() || !file.exists())
    return TCPTFileState::Missing;
  const QDateTime modified = file.lastModified();
  // Without two valid dates nothing can be compared, and the file is not reported as newer.
  if (!modified.isValid() || !aDane.FileDate.isValid())
    return TCPTFileState::Older;
  // The stored date keeps whole milliseconds at most; a finer file date is the same date.
  const qint64 difference = modified.toMSecsSinceEpoch() - aDane.FileDate.toMSecsSinceEpoch();
  // Both times are counted from the epoch, so time zones play no part. A file saved one second
  // after the stored date gives 1000 and Newer; one second before it gives -1000 and Older.
  if (difference == 0)
    return TCPTFileState::Same;
  return difference > 0 ? TCPTFileState::Newer : TCPTFileState::Older;
}

namespace
{

// Each name starts with a line break, so the list can follow directly after the colon of a
// message.
QString holeList(const QStringList &aHoles)
{
  QString text;
  for (const QString &hole : aHoles)
    text += "\n" + hole;
  return text;
}

} // namespace

bool DeleteProjectCPTTest(TdbModule &aModule, TDatabaseProject &aProject, TDaneSondowania *aDane,
                          const TOpenHolesHoldingTest &aOpenHoles)
{
  if (!aDane)
    return false;
  QStringList holes;
  if (!aModule.CanDeleteCPTTest(aDane->TestID, &aProject, &holes)) {
    ui::showError("Cannot delete this test because is in use in holes:" + holeList(holes));
    return false;
  }
  // Names from the first check must not appear in the message of the second. Open editors are
  // asked separately because a hole being edited may hold a test that its stored version does not.
  holes.clear();
  if (aOpenHoles && aOpenHoles(aDane->TestID, holes) && !holes.isEmpty()) {
    ui::showError("Cannot delete this test because is in use in opened holes:" + holeList(holes));
    return false;
  }
  // A test without this header field is still asked about, with an empty name.
  const THeaderField *name = aDane->GetHeaderField(100);
  if (ui::ask(QString("You are going to delete test \"%1\" from database. This operation cannot be canceled. "
                      "Do you want to continue?")
                  .arg(name ? name->AsString() : QString()),
              ui::Yes | ui::No, ui::MessageKind::Warning) != ui::Yes)
    return false;
  bool deleted = false;
  // Only std::runtime_error becomes a failed deletion; other exceptions go on to the caller.
  try {
    deleted = aModule.DeleteCPTTest(aDane->TestID);
  } catch (const std::runtime_error &) {
    deleted = false; // the statement the server refused; the message below says so
  }
  if (!deleted) {
    ui::showError("An error occured during CPT test removing procedure");
    return false;
  }
  // The project gives the test up only after the database has deleted it, so a failure leaves both
  // unchanged here. The list owns its tests, so the caller must not use aDane after true is
  // returned.
  for (int i = 0; i < aProject.CPTTests.Count(); ++i)
    if (aProject.CPTTests.Get(i) == aDane) {
      aProject.CPTTests.Delete(i);
      break;
    }
  return true;
}

bool AddCPTTestToHole(THole &aHole, TDaneSondowania *aDane, bool aRowSelected)
{
  if (!aRowSelected) {
    ui::showError("Select any CPT test");
    return false;
  }
  if (!aDane) {
    ui::showError("Selected CPT test is incomplete or wrong");
    return false;
  }
  // Compared by ID and not by address, so a second object of the same stored test is refused as
  // well.
  if (aHole.CPTTests.GetTestByID(aDane->TestID)) {
    ui::showError("Selected test already is included in hole");
    return false;
  }
  aHole.CPTTests.Add(aDane);
  return true;
}
