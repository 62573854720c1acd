#pragma once
// Projects of the database with light summaries of their holes, and the groups that list them. The
// default group "All projects" owns every project; the other groups only list them.
#include "TestHeader.h"
#include "TestLists.h"

#include <QString>
#include <cmath>
#include <memory>
#include <vector>

class THole;
class THeaderDictionaries;
class THeaderFieldsTranslation;
class TFavoriteList;

class THoleDBInfo
{
public:
  THoleDBInfo(int aID, const QString &aName) : ID(aID), HoleName(aName) {}

  // X, Y and Z all set.
  bool IsValid() const { return !std::isnan(X) && !std::isnan(Y) && !std::isnan(Z); }

  double X = std::nan("");
  double Y = std::nan("");
  double Z = std::nan("");
  int ID;
  QString HoleName;
  std::vector<int> StandardsID;
  int StandardID = 0;
};

class THolesDBInfoList
{
public:
  int Count() const { return int(m_items.size()); }
  THoleDBInfo *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  THoleDBInfo *Append(int aID, const QString &aName);
  int IndexOfTest(int aHoleID) const;
  THoleDBInfo *GetTestByID(int aHoleID) const;
  void DeleteTest(int aHoleID);
  void SortByName();

private:
  std::vector<std::unique_ptr<THoleDBInfo>> m_items;
};

class TDatabaseProject
{
public:
  TDatabaseProject(int aID, TFavoriteList *aFavorities, THeaderFieldsTranslation *aTranslations,
                   THeaderDictionaries *aDictionaries);

  // A saved hole's summary, added or renamed; nothing for an unsaved hole.
  void AddTest(const THole *aHole);
  // The position of the summary of that hole, appended without a name when missing.
  int AddTest(int aHoleID);
  int AddForeginTest(int aHoleID);
  int IndexOfTest(int aHoleID) const { return Tests.IndexOfTest(aHoleID); }
  int IndexOfForeginTest(int aHoleID) const { return ForeginTests.IndexOfTest(aHoleID); }
  THoleDBInfo *GetHoleByName(const QString &aName) const;

  THeaderField *ProjectName() const { return Header.GetField(1); }
  THeaderField *ProjectID() const { return Header.GetField(2); }

  TListDaneSondowania CPTTests{true};
  int ID;
  THolesDBInfoList Tests;
  THolesDBInfoList ForeginTests;
  TBrevandProjectHeader Header;
  bool IsArchive = false;
};

class TDatabaseProjectGroup
{
public:
  // Only the default group owns its projects.
  TDatabaseProjectGroup(bool aOwnsObjects, const QString &aName, int aID)
      : ID(aID), Name(aName), m_ownsObjects(aOwnsObjects)
  {
  }
  TDatabaseProjectGroup(const TDatabaseProjectGroup &) = delete;
  TDatabaseProjectGroup &operator=(const TDatabaseProjectGroup &) = delete;

  bool OwnsObjects() const { return m_ownsObjects; }
  int Count() const { return int(m_items.size()); }
  TDatabaseProject *Get(int index) const { return m_items.at(std::size_t(index)); }
  // Owned by an owning group (the default one); listed by any other.
  int Add(std::unique_ptr<TDatabaseProject> aProject);
  int AddReference(TDatabaseProject *aProject);
  int IndexOf(const TDatabaseProject *aProject) const;
  // Removes the project from the list, freeing it when the group owns it.
  void Remove(const TDatabaseProject *aProject);

  TDatabaseProject *GetProjectByID(int aID) const;
  THoleDBInfo *GetTestByID(int aHoleID) const;
  THoleDBInfo *GetForeginTestByID(int aHoleID) const;
  // Ascending by a project header field; missing values first; stable.
  void SortBy(int aFieldID);

  int ID;
  QString Name;

private:
  bool m_ownsObjects;
  std::vector<TDatabaseProject *> m_items;
  std::vector<std::unique_ptr<TDatabaseProject>> m_owned;
};

class TDatabaseProjectGroups
{
public:
  // With the default group.
  TDatabaseProjectGroups();

  int Count() const { return int(m_items.size()); }
  TDatabaseProjectGroup *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  TDatabaseProjectGroup *Append(std::unique_ptr<TDatabaseProjectGroup> aGroup);
  void Delete(int index);

  // The group of ID 0, made again when it is gone.
  TDatabaseProjectGroup *DefaultGroup();
  int AddToDefault(std::unique_ptr<TDatabaseProject> aProject);
  TDatabaseProjectGroup *GetGroupByID(int aID) const;
  TDatabaseProject *GetProjectByID(int aID) const;
  TDatabaseProject *GetProjectByHoleID(int aHoleID) const;
  THoleDBInfo *GetTestByID(int aHoleID) const;
  THoleDBInfo *GetForeginTestByID(int aHoleID) const;
  // Every listing group lets go first; then the default group frees it.
  void RemoveProject(TDatabaseProject *aProject);

private:
  std::vector<std::unique_ptr<TDatabaseProjectGroup>> m_items;
};

class THoleStatistic
{
public:
  THoleStatistic(int aHoleID, TFavoriteList *aFavorities, THeaderFieldsTranslation *aTranslations,
                 THeaderDictionaries *aDictionaries, const QString &aHoleName)
      : HoleID(aHoleID), HoleName(aHoleName), Header(aDictionaries, aTranslations, aFavorities)
  {
  }

  int HoleID;
  double HoleLength = std::nan("");
  QString HoleName;
  TBrevandTestHeader Header;
};
