#pragma once
// File types as a file dialog's filter knows them: a description, its extensions and the object that
// reads such files. Converts to and from the dialog's filter text ("Name|*.a;*.b|Next|*.c").
// Entries are numbered from 1; extensions within an entry from 0.
#include <QString>
#include <QStringList>

#include <vector>

namespace xml
{
class Element;
}

struct TPelorFilterData {
  QString Name;
  // With the leading dot, as ".aci"; ".*" stands for any file.
  QStringList Ext;
  // Not owned: the manager that reads files of this type, say.
  void *FilterObject = nullptr;
};

class TPelorFilters
{
public:
  static constexpr int AtEnd = 2147483647;

  TPelorFilters() = default;
  // As a file dialog's filter text sets it.
  explicit TPelorFilters(const QString &dialogFilter) { SetFilter(dialogFilter); }

  int Count() const { return int(m_data.size()); }
  const TPelorFilterData &Data(int filterIndex) const;
  QString Filter() const;
  // A final description without pattern list is ignored; the objects are cleared.
  void SetFilter(const QString &text);

  // The name for index -1, else extension index of the entry.
  QString GetFilterX(int filterIndex, int index) const;
  void SetFilterX(int filterIndex, int index, const QString &value);
  void *GetFilterObject(int filterIndex) const { return Data(filterIndex).FilterObject; }
  void SetFilterObject(int filterIndex, void *object);
  void Assign(const TPelorFilters &source) { m_data = source.m_data; }

  // With autoChange the description gets its patterns appended: "Data (*.aci;*.geo)".
  int AddFilter(const QString &name, const QStringList &ext, void *filterObject, bool autoChange);
  // The extensions as one text separated by ";", each used as written.
  int AddFilter(const QString &name, const QString &ext, void *filterObject, bool autoChange);
  int AddFilter(const TPelorFilterData &data, bool autoChange);
  // The position of the last one added, -1 when filters is empty.
  int AddFilter(const TPelorFilters &filters, bool autoChange);
  // An index of 0 or less inserts first, one above Count last.
  int InsertFilter(int index, const QString &name, const QStringList &ext, void *filterObject,
                   bool autoChange);
  int InsertFilter(int index, const QString &name, const QString &ext, void *filterObject, bool autoChange);
  int InsertFilter(int index, const TPelorFilterData &data, bool autoChange);
  // Outside 1 to Count nothing happens.
  void DeleteFilter(int filterIndex);
  // From every entry; an entry left without extensions goes, and the pattern leaves its description.
  void DeleteExt(const QString &ext);
  void DeleteExt(int filterIndex, const QString &ext);
  // Indexes beyond either end are taken as that end; the new position, -1 for an empty list.
  int MoveFilter(int fromIndex, int toIndex);
  // Every different extension of the list (".*" left out), letter case ignored.
  int InsertAllSupported(const QString &name, int index, bool autoChange);
  int InsertAll(int index);
  // With createDefaults adds "All Supported Files" and "All Files"; then the dialog's filter text,
  // when given, becomes Filter.
  void Prepare(QString *dialogFilter, bool createDefaults);
  // The first entry whose only extension is ext (letter case ignored); -1 when none.
  int FilterIndex(const QString &ext) const;
  int FilterIndex(const QString &ext, int &index) const;
  int GetFilterIndex(const QString &ext) const;
  void Clear() { m_data.clear(); }

  void SaveToXML(xml::Element *node) const;
  void LoadFromXML(const xml::Element *node);

private:
  TPelorFilterData &at(int filterIndex);
  // Removes the first matching extension of the entry; true when the entry is left without any.
  bool removeExt(TPelorFilterData &data, const QString &ext);
  std::vector<TPelorFilterData> m_data;
};
