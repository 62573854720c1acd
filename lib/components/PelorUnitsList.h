#pragma once
// A plain list of unit sets: the program-wide list, and many sets loaded or saved at once. The list
// holds references; it frees only the sets FreeAllUnits or LoadFromXML is told to.
#include <QString>

#include <utility>
#include <vector>

class QObject;
class TPelorUnits;
namespace xml
{
class Element;
}

class TPelorUnitsList
{
public:
  TPelorUnitsList() = default;
  // Frees only the list storage, not the sets.
  ~TPelorUnitsList() = default;
  TPelorUnitsList(const TPelorUnitsList &) = delete;
  TPelorUnitsList &operator=(const TPelorUnitsList &) = delete;

  int Count() const { return int(m_items.size()); }
  // Copies the references.
  void Assign(const TPelorUnitsList &other);
  int Add(TPelorUnits *units);
  // Every set the owner owns (those of a data module, say); returns how many.
  int AddComponents(const QObject *owner);
  // A negative index raises; one beyond the end appends.
  void Insert(int index, TPelorUnits *units);
  void Move(int from, int to);
  TPelorUnits *Extract(int index);
  void Delete(int index);
  int Remove(TPelorUnits *units);
  // Frees every set (in safe mode only those without an owner); the list is empty afterwards.
  void FreeAllUnits(bool safeMode);
  int AddList(const TPelorUnitsList &other, bool safeMode);
  // Each set of other merges into the set of this list of the same name (or Tag); one without a match
  // is copied into a new set of no owner. Always 0.
  int Merge(const TPelorUnitsList &other, bool byName, bool byShortcut);

  TPelorUnits *Get(int index) const;
  TPelorUnits *operator[](int index) const { return Get(index); }
  TPelorUnits *GetName(const QString &name) const;
  TPelorUnits *GetTag(int tag) const;
  TPelorUnits *GetObject(const QObject *object) const;
  int IndexOf(const TPelorUnits *units) const;
  bool IsUnits(const TPelorUnits *units) const { return IndexOf(units) >= 0; }
  int IndexOfName(const QString &name, bool caseSensitive) const;
  bool IsName(const QString &name, bool caseSensitive) const { return IndexOfName(name, caseSensitive) >= 0; }
  void FillList(std::vector<std::pair<QString, TPelorUnits *>> &items, bool clear) const;

  void SaveToXML(xml::Element *element) const;
  // Frees the sets without owner and loads one new set per "Units" child; a bad number raises and
  // leaves the list as it was.
  void LoadFromXML(const xml::Element *element);
  // As above; then each loaded set named exactly as one of mains gives way to that main set. Returns
  // how many loaded sets stayed.
  int LoadFromXML(const xml::Element *element, const TPelorUnitsList &mains);

private:
  int CheckIndex(int index) const;

  std::vector<TPelorUnits *> m_items;
};
