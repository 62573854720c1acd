/*
 * Covers a manager's dealings with its own objects: construction and teardown, the notice that a
 * description is leaving, the look-up of a calculation method and the check of names. Descriptions
 * and the objects made from them point at each other, so both the destructor and DoNotify cut
 * those links before a description goes. Unit sets may belong to the program's list or to the
 * manager, and releaseOwnUnits tells them apart.
 */
#include "MDManager.h"

#include "PelorUnits.h"

#include <algorithm>

namespace
{
const QString CRLF = QStringLiteral("\r\n");

// The break goes before a line, never after the last, so an empty text means that nothing was
// reported.
void addLine(QString &text, const QString &line)
{
  if (!text.isEmpty())
    text += CRLF;
  text += line;
}
} // namespace

TMDManager::TMDManager(const TPelorUnitsList *aMainUnits, const QString &aRootLibrary)
    : TMDCustomObjects(ownFull, false), RootLibrary(aRootLibrary), MainUnits(aMainUnits)
{
  // The list starts out with the program's sets; MainUnits is kept to recognise them when the list
  // is released.
  if (aMainUnits)
    m_units.Assign(*aMainUnits);
}

TMDManager::~TMDManager()
{
  // Blocks outlive their manager only as orphans.
  while (!m_blocks.Empty())
    static_cast<TMDObjectsBlock *>(m_blocks.Extract(0))->SetManager(nullptr);
  // Objects must not keep a link to a description that is going away.
  for (int i = 0; i < Count(); ++i) {
    TMDObjectInfo *info = Info(i);
    for (int j = 0; j < info->ImplementedObjects.Count(); ++j)
      static_cast<TMDObject *>(info->ImplementedObjects[j])->SetInfo(nullptr);
    info->ImplementedObjects.Clear();
  }
  // The descriptions may hold methods of the library: they go before it does.
  Clear();
  releaseOwnUnits();
}

void TMDManager::releaseOwnUnits()
{
  std::vector<TPelorUnits *> own;
  while (m_units.Count() > 0) {
    TPelorUnits *units = m_units.Extract(0);
    // A set is freed only if it has no parent, is not the program's and was not collected before.
    // Deleting waits until the list is empty, because a set listed twice would otherwise be asked
    // for its parent after it was freed.
    if (units && !units->parent() && !(MainUnits && MainUnits->IsUnits(units)) &&
        std::find(own.begin(), own.end(), units) == own.end())
      own.push_back(units);
  }
  for (TPelorUnits *units : own)
    delete units;
}

// The base class decides first, and its refusal leaves settings and links alone. Deleting a
// description also removes its user settings from the file; extracting one cuts the links but
// keeps the settings.
bool TMDManager::DoNotify(TMDCustomObject *aData, int aIndex, TMDItemsNotification action, bool callEvent)
{
  if (!TMDCustomObjects::DoNotify(aData, aIndex, action, callEvent))
    return false;
  if (action == minDelete)
    forgetUserInfo(aData->IDString());
  if (action == minDelete || action == minExtract) {
    auto *info = static_cast<TMDObjectInfo *>(aData);
    for (int j = 0; j < info->ImplementedObjects.Count(); ++j)
      static_cast<TMDObject *>(info->ImplementedObjects[j])->SetInfo(nullptr);
    info->ImplementedObjects.Clear();
  }
  return true;
}

// The method is reset at once, but the two lists change only on success, so callers test
// aMethod.Assigned() before using them. The locals keep a half-filled answer of the getter from
// reaching the caller.
void TMDManager::GetCalcMethod(const TMDCustomObject *aObject, std::vector<int32_t> &aParentsList,
                               TMDCalcMethod &aMethod, QStringList &aVariablesList)
{
  aMethod = TMDCalcMethod();
  if (!MethodGetter || !aObject)
    return;
  TMDCalcMethod method;
  std::vector<int32_t> parents;
  QStringList variables;
  if (!MethodGetter(aObject->ID(), method, parents, variables) || !method.Assigned())
    return;
  aMethod = method;
  aParentsList = parents;
  aVariablesList = variables;
}

QString TMDManager::CheckInfo(int32_t aObjectID, QString &aName, QString &aShortcut, QString &aVariable,
                              QString &aWarnings) const
{
  return MDCheckInfo(this, aObjectID, aName, aShortcut, aVariable, aWarnings);
}

// "Vp2" passes, while "2Vp" and "Vp/Vs" fail: a leading digit, a space, brackets and operator
// signs are refused.
bool IsCorrectVariableName(const QString &aName)
{
  if (aName.isEmpty() || (aName[0] >= u'0' && aName[0] <= u'9'))
    return false;
  static const QString forbidden = QStringLiteral(" ()*+-/[\\]^");
  for (QChar c : aName)
    if (forbidden.contains(c))
      return false;
  return true;
}

// A duplicate name or shortcut is only a warning, but a duplicate variable is an error. Trimming
// comes before comparing, so " Vp " clashes with an existing "VP".
QString MDCheckInfo(const TMDManager *aManager, int32_t aObjectID, QString &aName, QString &aShortcut,
                    QString &aVariable, QString &aWarnings)
{
  aWarnings.clear();
  QString errors;
  // The description with the ID being checked is passed over, so that it does not clash with
  // itself when it is registered again.
  const auto other = [&](const std::function<bool(const TMDObjectInfo *)> &same) {
    if (!aManager)
      return false;
    for (int i = 0; i < aManager->Count(); ++i) {
      const TMDObjectInfo *info = aManager->Info(i);
      if (info->ObjectID != aObjectID && same(info))
        return true;
    }
    return false;
  };
  aName = aName.trimmed();
  if (aName.isEmpty())
    addLine(errors, QStringLiteral("No specified Name"));
  else if (other([&](const TMDObjectInfo *i) { return i->Name().compare(aName, Qt::CaseInsensitive) == 0; }))
    addLine(aWarnings, QStringLiteral("Duplicated Name (%1)").arg(aName));
  aShortcut = aShortcut.trimmed();
  if (aShortcut.isEmpty())
    addLine(errors, QStringLiteral("No specified Shortcut"));
  else if (other([&](const TMDObjectInfo *i) {
             return i->Shortcut.compare(aShortcut, Qt::CaseInsensitive) == 0;
           }))
    addLine(aWarnings, QStringLiteral("Duplicated Shortcut (%1)").arg(aShortcut));
  aVariable = aVariable.trimmed();
  if (aVariable.isEmpty())
    addLine(errors, QStringLiteral("No specified Variable"));
  else if (!IsCorrectVariableName(aVariable))
    addLine(errors, QStringLiteral("Incorrect Variable Name (%1)").arg(aVariable));
  else if (other([&](const TMDObjectInfo *i) {
             return i->Variable.compare(aVariable, Qt::CaseInsensitive) == 0;
           }))
    addLine(errors, QStringLiteral("Duplicated Variable Name (%1)").arg(aVariable));
  return errors;
}

// Returns the pointer by reference so that TMDManagers can set it and take it back; the list is
// not owned here.
TMDCustomObjects *&MDProgramManagers()
{
  static TMDCustomObjects *managers = nullptr;
  return managers;
}
