#pragma once
// The holes of the header editor for several holes: only their headers are loaded, and only the
// header and the hole row's basic columns are stored. Storing takes each hole's edit lock first, in
// one conditional statement, so that a hole open in a hole editor elsewhere is never overwritten:
// such a hole is named and left as it is.
#include <QString>

#include <memory>
#include <vector>

class TdbModule;
class THeaderField;
class THole;
struct THoleDictionaries;

class TMultiHeaderHoles
{
public:
  TMultiHeaderHoles(TdbModule &aModule, const std::vector<int> *aDefaultStandards,
                    const THoleDictionaries &aDictionaries);
  ~TMultiHeaderHoles();

  int Count() const { return int(FHoles.size()); }
  THole *Get(int index) const { return FHoles.at(std::size_t(index)).get(); }
  // A hole with only its ID and stored header, appended after those already loaded.
  THole *LoadHole(int aHoleID);
  void Clear() { FHoles.clear(); }

  // Asks about each changed hole in order (Yes, No, Cancel, Yes to all) and stores those confirmed.
  // False on Cancel, on a failed store, or when a hole held by another user was skipped.
  bool StoreChanged();
  // The hole's basic columns and header under its edit lock, in one transaction. False with a
  // message when another user holds the hole or the database refused.
  bool StoreHole(THole *aHole);

  // The name shown for a hole: header field 100.
  static QString HoleName(const THole *aHole);

private:
  TdbModule &m_module;
  const std::vector<int> *m_defaultStandards;
  std::unique_ptr<THoleDictionaries> m_dictionaries;
  std::vector<std::unique_ptr<THole>> FHoles;
};

// A grid cell's text written into a header field as the header editor does: a dictionary text
// field takes the value index, another text field the text, a yes/no field the text, a date or a
// number field the value read from the text (missing when empty or unreadable). A field is touched
// only when the text differs from what it shows. Read-only fields are left alone.
void WriteHeaderCell(THeaderField *aField, const QString &aText, int aValueIndex);
