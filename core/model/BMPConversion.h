#pragma once
// Old hatch-picture file names of soil drawing styles and their current names: a style whose
// picture file no longer exists in the Images folder tries the new form of its name.
#include <QString>

#include <memory>
#include <vector>

class TBMPConversion
{
public:
  TBMPConversion(const QString &oldName, const QString &newName) : OldName(oldName), NewName(newName) {}
  QString OldName;
  QString NewName;
};

class TBMPConversionList
{
public:
  explicit TBMPConversionList(bool createDefault = false);

  int Count() const { return int(m_items.size()); }
  const TBMPConversion *Get(int index) const;
  // Appends the default pairs in their order.
  void CreateConversionList();
  TBMPConversion *Append(const QString &oldName, const QString &newName);
  // The new name of the first pair whose old name equals the name without regard to ASCII case;
  // empty when none. One look-up only: a new name is not converted again.
  QString GetNewName(const QString &oldName) const;

private:
  std::vector<std::unique_ptr<TBMPConversion>> m_items;
};

// The program-wide list with the default pairs.
TBMPConversionList &BMPConversionList();
