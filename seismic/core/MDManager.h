#pragma once
// What a calculation manager is to the objects it describes: its descriptions, unit sets, blocks and
// group templates, the check of a description's names and the look-up of a plug-in's method. The
// plug-in side (libraries, user file) builds on this.
#include "MDObjects.h"

#include <functional>

// A plug-in's answer for one object ID: false when it has no method for it.
using TMDMethodGetter = std::function<bool(int32_t aObjectID, TMDCalcMethod &aMethod,
                                           std::vector<int32_t> &aParentsList, QStringList &aVariablesList)>;

class TMDManager : public TMDCustomObjects
{
public:
  TMDManager();
  ~TMDManager() override;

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
