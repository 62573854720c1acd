/*
 * Keeps projects in groups and finds them, or the summaries of their holes, by ID. A search from
 * the top runs through the groups, their projects and the projects' hole lists, and returns the
 * first match or null. A group holds an ordered list of raw pointers and, apart from it, the
 * owning pointers of projects passed to Add, so sorting does not affect ownership. A project must
 * leave the listing groups before its owner frees it, an order RemoveProject follows.
 */
#include "Projects.h"

#include "Hole.h"
#include "Layers.h" // CompareValuesMissingFirst

#include <algorithm>

// THolesDBInfoList -------------------------------------------------------------------------------

THoleDBInfo *THolesDBInfoList::Append(int aID, const QString &aName)
{
  // An ID already present is not checked for here; the Add methods of TDatabaseProject look first,
  // so they do not list a hole twice.
  m_items.push_back(std::make_unique<THoleDBInfo>(aID, aName));
  return m_items.back().get();
}

int THolesDBInfoList::IndexOfTest(int aHoleID) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)]->ID == aHoleID)
      return i;
  return -1;
}

THoleDBInfo *THolesDBInfoList::GetTestByID(int aHoleID) const
{
  const int index = IndexOfTest(aHoleID);
  return index >= 0 ? m_items[std::size_t(index)].get() : nullptr;
}

void THolesDBInfoList::DeleteTest(int aHoleID)
{
  const int index = IndexOfTest(aHoleID);
  if (index >= 0)
    m_items.erase(m_items.begin() + index);
}

void THolesDBInfoList::SortByName()
{
  std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
    return a->HoleName.compare(b->HoleName, Qt::CaseInsensitive) < 0;
  });
}

// TDatabaseProject -------------------------------------------------------------------------------

TDatabaseProject::TDatabaseProject(int aID, TFavoriteList *aFavorities,
                                   THeaderFieldsTranslation *aTranslations,
                                   THeaderDictionaries *aDictionaries)
    : ID(aID), Header(aDictionaries, aTranslations, aFavorities)
{
}

void TDatabaseProject::AddTest(const THole *aHole)
{
  if (!aHole || aHole->HoleID == -1)
    return;
  // Only the ID and name are taken, so the coordinates of a new summary stay NaN and IsValid is
  // false until they are set. A hole without a name field blanks the name of a summary already
  // listed.
  const QString name = aHole->HoleName() ? aHole->HoleName()->AsString() : QString();
  if (THoleDBInfo *present = Tests.GetTestByID(aHole->HoleID))
    present->HoleName = name;
  else
    Tests.Append(aHole->HoleID, name);
}

int TDatabaseProject::AddTest(int aHoleID)
{
  const int index = Tests.IndexOfTest(aHoleID);
  if (index >= 0)
    return index;
  Tests.Append(aHoleID, QString());
  return Tests.Count() - 1;
}

int TDatabaseProject::AddForeginTest(int aHoleID)
{
  const int index = ForeginTests.IndexOfTest(aHoleID);
  if (index >= 0)
    return index;
  ForeginTests.Append(aHoleID, QString());
  return ForeginTests.Count() - 1;
}

THoleDBInfo *TDatabaseProject::GetHoleByName(const QString &aName) const
{
  // Holes appended by ID alone have an empty name, so an empty aName finds the first of those.
  for (int i = 0; i < Tests.Count(); ++i)
    if (Tests.Get(i)->HoleName.compare(aName, Qt::CaseInsensitive) == 0)
      return Tests.Get(i);
  return nullptr;
}

// TDatabaseProjectGroup --------------------------------------------------------------------------

int TDatabaseProjectGroup::Add(std::unique_ptr<TDatabaseProject> aProject)
{
  // The raw pointer must be taken before the move, which leaves aProject null.
  m_items.push_back(aProject.get());
  m_owned.push_back(std::move(aProject));
  return Count() - 1;
}

// Ownership stays where it was, and the project must live as long as it is listed. Null is not
// allowed, since the searches dereference the entries.
int TDatabaseProjectGroup::AddReference(TDatabaseProject *aProject)
{
  m_items.push_back(aProject);
  return Count() - 1;
}

int TDatabaseProjectGroup::IndexOf(const TDatabaseProject *aProject) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_items[std::size_t(i)] == aProject)
      return i;
  return -1;
}

void TDatabaseProjectGroup::Remove(const TDatabaseProject *aProject)
{
  const int index = IndexOf(aProject);
  if (index < 0)
    return;
  // The listing goes first, then the owning pointer, so this entry does not outlast the project. A
  // project added by AddReference has no entry in m_owned and is only unlisted. One call drops one
  // listing, the first.
  m_items.erase(m_items.begin() + index);
  const auto owned =
      std::find_if(m_owned.begin(), m_owned.end(), [aProject](const auto &p) { return p.get() == aProject; });
  if (owned != m_owned.end())
    m_owned.erase(owned);
}

TDatabaseProject *TDatabaseProjectGroup::GetProjectByID(int aID) const
{
  for (TDatabaseProject *project : m_items)
    if (project->ID == aID)
      return project;
  return nullptr;
}

THoleDBInfo *TDatabaseProjectGroup::GetTestByID(int aHoleID) const
{
  for (TDatabaseProject *project : m_items)
    if (THoleDBInfo *info = project->Tests.GetTestByID(aHoleID))
      return info;
  return nullptr;
}

THoleDBInfo *TDatabaseProjectGroup::GetForeginTestByID(int aHoleID) const
{
  for (TDatabaseProject *project : m_items)
    if (THoleDBInfo *info = project->ForeginTests.GetTestByID(aHoleID))
      return info;
  return nullptr;
}

namespace
{

int compareFields(const THeaderField *a, const THeaderField *b)
{
  if (!a || !b)
    return a == b ? 0 : (a ? 1 : -1);
  // The type of a decides for both, which relies on fields of the same ID sharing a type. Types
  // without a case here tie, so the stable sort keeps their order.
  switch (a->ValueType) {
  case vaString:
    return a->Value().compare(b->Value(), Qt::CaseInsensitive);
  case vaTrue: {
    // Unset first, then false, then true.
    auto rank = [](TTriBoolValue v) { return v.IsUnknown() ? 0 : (v.IsFalse() ? 1 : 2); };
    return rank(a->BoolValue()) - rank(b->BoolValue());
  }
  case vaDate:
  case vaDouble:
    return CompareValuesMissingFirst(a->FloatValue(), b->FloatValue());
  default:
    return 0;
  }
}

} // namespace

void TDatabaseProjectGroup::SortBy(int aFieldID)
{
  std::stable_sort(m_items.begin(), m_items.end(),
                   [aFieldID](const TDatabaseProject *a, const TDatabaseProject *b) {
                     return compareFields(a->Header.GetField(aFieldID), b->Header.GetField(aFieldID)) < 0;
                   });
}

// TDatabaseProjectGroups -------------------------------------------------------------------------

TDatabaseProjectGroups::TDatabaseProjectGroups()
{
  DefaultGroup();
}

TDatabaseProjectGroup *TDatabaseProjectGroups::Append(std::unique_ptr<TDatabaseProjectGroup> aGroup)
{
  m_items.push_back(std::move(aGroup));
  return m_items.back().get();
}

// An index out of range is ignored here, whereas Get throws. Deleting a group also frees the
// projects in its m_owned, so other groups must no longer list them.
void TDatabaseProjectGroups::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

TDatabaseProjectGroup *TDatabaseProjectGroups::DefaultGroup()
{
  if (TDatabaseProjectGroup *group = GetGroupByID(0))
    return group;
  // A group made again goes to the end of the list, so the default group has to be found by its
  // ID, not by position.
  return Append(std::make_unique<TDatabaseProjectGroup>(true, QStringLiteral("All projects"), 0));
}

int TDatabaseProjectGroups::AddToDefault(std::unique_ptr<TDatabaseProject> aProject)
{
  return DefaultGroup()->Add(std::move(aProject));
}

TDatabaseProjectGroup *TDatabaseProjectGroups::GetGroupByID(int aID) const
{
  for (const auto &group : m_items)
    if (group->ID == aID)
      return group.get();
  return nullptr;
}

TDatabaseProject *TDatabaseProjectGroups::GetProjectByID(int aID) const
{
  for (const auto &group : m_items)
    if (TDatabaseProject *project = group->GetProjectByID(aID))
      return project;
  return nullptr;
}

// Looks only in Tests; being listed in a project's ForeginTests does not make a hole lead to that
// project.
TDatabaseProject *TDatabaseProjectGroups::GetProjectByHoleID(int aHoleID) const
{
  for (const auto &group : m_items)
    for (int i = 0; i < group->Count(); ++i)
      if (group->Get(i)->IndexOfTest(aHoleID) >= 0)
        return group->Get(i);
  return nullptr;
}

THoleDBInfo *TDatabaseProjectGroups::GetTestByID(int aHoleID) const
{
  for (const auto &group : m_items)
    if (THoleDBInfo *info = group->GetTestByID(aHoleID))
      return info;
  return nullptr;
}

THoleDBInfo *TDatabaseProjectGroups::GetForeginTestByID(int aHoleID) const
{
  for (const auto &group : m_items)
    if (THoleDBInfo *info = group->GetForeginTestByID(aHoleID))
      return info;
  return nullptr;
}

void TDatabaseProjectGroups::RemoveProject(TDatabaseProject *aProject)
{
  if (!aProject)
    return;
  // Remove drops one listing per call, so a project referenced twice in a group needs the inner
  // loop; a listing left behind would dangle once the default group frees the project.
  for (const auto &group : m_items)
    if (group->ID != 0)
      while (group->IndexOf(aProject) >= 0)
        group->Remove(aProject);
  if (TDatabaseProjectGroup *defaultGroup = GetGroupByID(0))
    defaultGroup->Remove(aProject);
}
