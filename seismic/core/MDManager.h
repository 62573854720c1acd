#pragma once
// What a calculation manager is to the objects it describes: its descriptions, unit sets, blocks and
// group templates, the check of a description's names and the look-up of a plug-in's method. The
// plug-in side (libraries, user file) builds on this.
#include "MDObjects.h"
#include "PelorFilters.h"

#include <QStringList>

#include <functional>
#include <memory>

class QLibrary;

// A plug-in's answer for one object ID: false when it has no method for it.
using TMDMethodGetter = std::function<bool(int32_t aObjectID, TMDCalcMethod &aMethod,
                                           std::vector<int32_t> &aParentsList, QStringList &aVariablesList)>;

class TMDManager : public TMDCustomObjects
{
public:
  explicit TMDManager(const TPelorUnitsList *aMainUnits = nullptr, const QString &aRootLibrary = {});
  ~TMDManager() override;

  // A manager is its plug-in's: it cannot be copied.
  TMDCustomObject *CopyObject() const override;
  void Assign(const TMDCustomObject *aData) override;
  void SaveToXML(xml::Element *aNode) const override;
  // Raises EPelorError for a damaged unit or filter list.
  void LoadFromXML(const xml::Element *aNode) override;

  std::shared_ptr<QLibrary> Library;
  QString RootLibrary;
  TPelorFilters Filter;
  const TPelorUnitsList *MainUnits = nullptr;

  bool SupportsFile(const QString &aFileName) const;
  // The block at aBlockIndex among the "Block" elements of the plug-in's answer; nil when there is none.
  TMDObjectsBlock *LoadFile(const QString &aFileName, int aBlockIndex);
  QString RegisterInfo(TMDObject *aObject, QString &aWarnings);
  bool RegisterDeleteInfo(TMDObjectInfo *aInfo);
  void RegisterGroup(TMDObjectsGroup *aGroup);
  int ShortcutIndex(const QString &aShortcut, int32_t aNotIncluded) const;
  bool IsShortcut(const QString &aShortcut, int32_t aNotIncluded) const
  {
    return ShortcutIndex(aShortcut, aNotIncluded) >= 0;
  }
  int VariableIndex(const QString &aVariableName, int32_t aNotIncluded) const;
  bool IsVariable(const QString &aVariableName, int32_t aNotIncluded) const
  {
    return VariableIndex(aVariableName, aNotIncluded) >= 0;
  }
  void LoadUserData();
  // The per-user file of this manager's library: its base name with ".umgr" in the per-user data folder.
  QString UserFileName() const;

  const char *ClassName() const override { return "TMDManager"; }
  TMDObjectInfo *Info(int aIndex) const { return static_cast<TMDObjectInfo *>(GetItem(aIndex)); }
  TPelorUnitsList &Units() { return m_units; }
  TMDCustomObjects &Blocks() { return m_blocks; }
  TMDCustomObjects &GroupTemplates() { return m_groupTemplates; }

  TMDMethodGetter MethodGetter;
  virtual void GetCalcMethod(const TMDCustomObject *aObject, std::vector<int32_t> &aParentsList,
                             TMDCalcMethod &aMethod, QStringList &aVariablesList);
  // Trims the three names and stores them back; answers the errors, one a line, and fills aWarnings.
  QString CheckInfo(int32_t aObjectID, QString &aName, QString &aShortcut, QString &aVariable,
                    QString &aWarnings) const;

protected:
  bool DoNotify(TMDCustomObject *aData, int aIndex, TMDItemsNotification action, bool callEvent) override;

private:
  // Removes the user settings of a description; the file is written only when there were some.
  void forgetUserInfo(const QString &aIDString);
  // Frees the unit sets this manager loaded (not the program's) and empties the list.
  void releaseOwnUnits();
  TPelorUnitsList m_units;
  TMDCustomObjects m_blocks{ownNone, true};
  TMDCustomObjects m_groupTemplates{ownFull, false};
};

// The same check where there is no manager: no other descriptions to clash with.
QString MDCheckInfo(const TMDManager *aManager, int32_t aObjectID, QString &aName, QString &aShortcut,
                    QString &aVariable, QString &aWarnings);
bool IsCorrectVariableName(const QString &aName);

// The program's list of managers, which blocks read from files look their manager up in; none by default.
TMDCustomObjects *&MDProgramManagers();

class TMDManagers : public TMDCustomObjects
{
public:
  explicit TMDManagers(const TPelorUnitsList *aMainUnits);
  ~TMDManagers() override;

  const char *ClassName() const override { return "TMDManagers"; }
  TMDManager *Manager(int aIndex) const { return static_cast<TMDManager *>(GetItem(aIndex)); }
  const TPelorUnitsList *MainUnits;
  // One line per library that failed: its file and the reason.
  QStringList LoadErrors;

  int AddLibrary(const QString &aLibraryName);
  int LoadLibrary(const QString &aLibraryName);
  TMDObjectsBlock *LoadFile(const QString &aFileName);
  void SaveToXML(xml::Element *aNode) const override;
  void LoadFromXML(const xml::Element *aNode) override;
};

// The program's managers: nil until the first LoadManagerLibraries.
TMDManagers *&MDManagers();
// Offers every library of aFolder (no subfolders, in file-name order) to MDManagers, made when missing.
void LoadManagerLibraries(const QString &aFolder, const TPelorUnitsList *aMainUnits);
