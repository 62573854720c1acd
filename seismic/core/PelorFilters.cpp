/*
 * Keeps an ordered list of file types and converts it to and from a dialog's filter text and XML.
 * The AddFilter and InsertFilter overloads all end in the InsertFilter that takes a
 * TPelorFilterData, which clamps the position and, on request, appends the patterns to the
 * description. Callers count entries from 1 while m_data counts from 0, so indexes shift by one on
 * the way in and out. Access through Data throws on a bad index, whereas deleting and moving
 * accept one.
 */
#include "PelorFilters.h"

#include "ComponentErrors.h"
#include "XmlDom.h"

#include <algorithm>

namespace
{

// A separator ends a piece; one at the very end adds no empty piece.
QStringList cut(const QString &text, QChar separator)
{
  QStringList pieces = text.split(separator);
  if (!pieces.isEmpty() && text.endsWith(separator))
    pieces.removeLast();
  // Splitting an empty text yields one empty piece, which would turn an empty pattern list into
  // one empty extension.
  if (text.isEmpty())
    pieces.clear();
  return pieces;
}

QString patterns(const QStringList &ext)
{
  QStringList out;
  for (const QString &e : ext)
    out << u'*' + e;
  return out.join(u';');
}

bool same(const QString &a, const QString &b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

TPelorFilterData named(TPelorFilterData data, bool autoChange)
{
  // With ".aci" and ".geo" the name "Data" becomes "Data (*.aci;*.geo)". An entry without
  // extensions keeps its name, so no empty brackets appear.
  if (autoChange && !data.Ext.isEmpty())
    data.Name += QStringLiteral(" (") + patterns(data.Ext) + u')';
  return data;
}

const xml::Element *childNamed(const xml::Element *node, const char *name)
{
  for (const xml::Element *child : node->allChildren())
    if (same(child->name(), QLatin1String(name)))
      return child;
  return nullptr;
}

} // namespace

const TPelorFilterData &TPelorFilters::Data(int filterIndex) const
{
  if (filterIndex < 1 || filterIndex > Count())
    throw EListError(QStringLiteral("Filter index out of bounds (%1)").arg(filterIndex));
  return m_data[size_t(filterIndex - 1)];
}

// Shares the bounds check and its EListError with Data. The cast only takes back the const that
// Data adds, as this method is not const itself.
TPelorFilterData &TPelorFilters::at(int filterIndex)
{
  return const_cast<TPelorFilterData &>(Data(filterIndex));
}

QString TPelorFilters::Filter() const
{
  QString text;
  for (const TPelorFilterData &d : m_data)
    text += d.Name + u'|' + patterns(d.Ext) + u'|';
  // Drops the separator after the last entry; an empty list gives an empty text, which chop leaves
  // alone.
  text.chop(1);
  return text;
}

void TPelorFilters::SetFilter(const QString &text)
{
  m_data.clear();
  const QStringList pieces = cut(text, u'|');
  for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
    TPelorFilterData d;
    d.Name = pieces[i];
    // The first character, normally the "*", is dropped: "*.aci" gives ".aci" and "*.*" gives
    // ".*". patterns puts the star back.
    for (const QString &pattern : cut(pieces[i + 1], u';'))
      d.Ext << pattern.mid(1);
    m_data.push_back(d);
  }
}

QString TPelorFilters::GetFilterX(int filterIndex, int index) const
{
  const TPelorFilterData &d = Data(filterIndex);
  if (index == -1)
    return d.Name;
  if (index < 0 || index >= d.Ext.size())
    throw EListError(QStringLiteral("Extension index out of bounds (%1)").arg(index));
  return d.Ext[index];
}

void TPelorFilters::SetFilterX(int filterIndex, int index, const QString &value)
{
  TPelorFilterData &d = at(filterIndex);
  if (index == -1) {
    d.Name = value;
    return;
  }
  if (index < 0 || index >= d.Ext.size())
    throw EListError(QStringLiteral("Extension index out of bounds (%1)").arg(index));
  // The description stays as it is, even when it lists the old pattern.
  d.Ext[index] = value;
}

void TPelorFilters::SetFilterObject(int filterIndex, void *object)
{
  at(filterIndex).FilterObject = object;
}

int TPelorFilters::AddFilter(const QString &name, const QStringList &ext, void *filterObject, bool autoChange)
{
  return InsertFilter(AtEnd, TPelorFilterData{name, ext, filterObject}, autoChange);
}

int TPelorFilters::AddFilter(const QString &name, const QString &ext, void *filterObject, bool autoChange)
{
  return InsertFilter(AtEnd, TPelorFilterData{name, cut(ext, u';'), filterObject}, autoChange);
}

int TPelorFilters::AddFilter(const TPelorFilterData &data, bool autoChange)
{
  return InsertFilter(AtEnd, data, autoChange);
}

int TPelorFilters::AddFilter(const TPelorFilters &filters, bool autoChange)
{
  int last = -1;
  // Copied first, so that a list may be added to itself.
  const std::vector<TPelorFilterData> source = filters.m_data;
  for (const TPelorFilterData &d : source)
    last = AddFilter(d, autoChange);
  return last;
}

int TPelorFilters::InsertFilter(int index, const QString &name, const QStringList &ext, void *filterObject,
                                bool autoChange)
{
  return InsertFilter(index, TPelorFilterData{name, ext, filterObject}, autoChange);
}

int TPelorFilters::InsertFilter(int index, const QString &name, const QString &ext, void *filterObject,
                                bool autoChange)
{
  return InsertFilter(index, TPelorFilterData{name, cut(ext, u';'), filterObject}, autoChange);
}

int TPelorFilters::InsertFilter(int index, const TPelorFilterData &data, bool autoChange)
{
  // AtEnd needs no case of its own: with 3 entries it clamps to 4, one past the last, while 0 or a
  // negative index becomes 1.
  const int position = std::clamp(index, 1, Count() + 1);
  // named works on its own copy, made before the vector changes, so data may refer to an entry of
  // this same list.
  m_data.insert(m_data.begin() + (position - 1), named(data, autoChange));
  return position;
}

void TPelorFilters::DeleteFilter(int filterIndex)
{
  if (filterIndex >= 1 && filterIndex <= Count())
    m_data.erase(m_data.begin() + (filterIndex - 1));
}

bool TPelorFilters::removeExt(TPelorFilterData &data, const QString &ext)
{
  qsizetype i = 0;
  while (i < data.Ext.size() && !same(data.Ext[i], ext))
    ++i;
  if (i == data.Ext.size())
    return false;
  // The entry is left untouched here; true tells DeleteExt to erase it whole.
  if (data.Ext.size() == 1)
    return true;
  const QString found = data.Ext[i];
  data.Ext.removeAt(i);
  // Keep an automatically made description true: take the pattern out with its separators.
  QString &name = data.Name;
  // Searches for the stored spelling, not the caller's, because same ignores letter case and
  // indexOf does not.
  const qsizetype at = name.indexOf(found);
  if (at < 0)
    return false;
  qsizetype start = at;
  qsizetype end = at + found.size();
  bool tookSemicolon = false;
  // Walk back over star and blanks to the separator. Removing ".geo" from "Data (*.aci;*.geo)"
  // takes ";*.geo" and leaves "Data (*.aci)".
  while (start > 0) {
    const QChar c = name[start - 1];
    if (c == u' ' || c == u'*') {
      --start;
    } else {
      if (c == u';') {
        --start;
        tookSemicolon = true;
      }
      break;
    }
  }
  // A first pattern has no semicolon before it, so the one after it goes instead: removing ".aci"
  // leaves "Data (*.geo)". Taking both around a middle pattern would run its neighbours together.
  if (!tookSemicolon)
    while (end < name.size() && (name[end] == u' ' || name[end] == u';'))
      ++end;
  while (end < name.size() && name[end] == u' ')
    ++end;
  name.remove(start, end - start);
  return false;
}

void TPelorFilters::DeleteExt(const QString &ext)
{
  // Backwards, because erasing an entry moves those after it up, and a forward loop would skip
  // one.
  for (int i = Count(); i >= 1; --i)
    DeleteExt(i, ext);
}

void TPelorFilters::DeleteExt(int filterIndex, const QString &ext)
{
  if (filterIndex < 1 || filterIndex > Count())
    return;
  if (removeExt(m_data[size_t(filterIndex - 1)], ext))
    DeleteFilter(filterIndex);
}

int TPelorFilters::MoveFilter(int fromIndex, int toIndex)
{
  if (m_data.empty())
    return -1;
  const int from = std::clamp(fromIndex, 1, Count()) - 1;
  const int to = std::clamp(toIndex, 1, Count()) - 1;
  // Copied before the erase destroys it. The target counts in the finished list: moving 1 to 3 in
  // A, B, C gives B, C, A.
  TPelorFilterData moved = m_data[size_t(from)];
  m_data.erase(m_data.begin() + from);
  m_data.insert(m_data.begin() + to, moved);
  return to + 1;
}

int TPelorFilters::InsertAllSupported(const QString &name, int index, bool autoChange)
{
  QStringList all;
  for (const TPelorFilterData &d : m_data)
    for (const QString &e : d.Ext)
      if (e != u".*" && !all.contains(e, Qt::CaseInsensitive))
        all << e;
  return InsertFilter(index, TPelorFilterData{name, all, nullptr}, autoChange);
}

int TPelorFilters::InsertAll(int index)
{
  return InsertFilter(index, TPelorFilterData{QStringLiteral("All Files"), {QStringLiteral(".*")}, nullptr},
                      false);
}

void TPelorFilters::Prepare(QString *dialogFilter, bool createDefaults)
{
  // Both entries go to the end, so existing indexes stay valid, and they remain in the list and in
  // Count afterwards.
  if (createDefaults) {
    InsertAllSupported(QStringLiteral("All Supported Files"), AtEnd, false);
    InsertAll(AtEnd);
  }
  if (dialogFilter)
    *dialogFilter = Filter();
}

int TPelorFilters::FilterIndex(const QString &ext) const
{
  for (size_t i = 0; i < m_data.size(); ++i)
    if (m_data[i].Ext.size() == 1 && same(m_data[i].Ext[0], ext))
      return int(i) + 1;
  return -1;
}

int TPelorFilters::FilterIndex(const QString &ext, int &index) const
{
  for (size_t i = 0; i < m_data.size(); ++i)
    for (qsizetype k = 0; k < m_data[i].Ext.size(); ++k)
      if (same(m_data[i].Ext[k], ext)) {
        index = int(k);
        return int(i) + 1;
      }
  index = -1;
  return -1;
}

// Prefers an entry made for this extension alone. With entry 1 holding ".a" and ".b" and entry 2
// only ".b", asking for ".b" gives 2, not 1.
int TPelorFilters::GetFilterIndex(const QString &ext) const
{
  const int single = FilterIndex(ext);
  if (single > 0)
    return single;
  int index = -1;
  return FilterIndex(ext, index);
}

// FilterObject is not written, so it is null after loading until set again. LoadFromXML reads
// neither the Count attribute nor the number in Extensions; it goes by the elements it finds.
void TPelorFilters::SaveToXML(xml::Element *node) const
{
  node->setAttribute(QStringLiteral("Count"), QString::number(Count()));
  for (const TPelorFilterData &d : m_data) {
    xml::Element *filter = node->addChild(QStringLiteral("Filter"));
    filter->addChild(QStringLiteral("Name"))->setText(d.Name);
    xml::Element *extensions = filter->addChild(QStringLiteral("Extensions"));
    extensions->setText(QString::number(d.Ext.size()));
    for (const QString &e : d.Ext)
      extensions->addChild(QStringLiteral("Item"))->setText(e);
  }
}

void TPelorFilters::LoadFromXML(const xml::Element *node)
{
  // Cleared before the null test, so a null node leaves an empty list rather than the old one.
  m_data.clear();
  if (!node)
    return;
  for (const xml::Element *filter : node->allChildren()) {
    if (!same(filter->name(), QStringLiteral("Filter")))
      continue;
    const xml::Element *name = childNamed(filter, "Name");
    const xml::Element *extensions = childNamed(filter, "Extensions");
    // One of the two children is enough for an entry; the absent part stays empty.
    if (!name && !extensions)
      continue;
    TPelorFilterData d;
    if (name)
      d.Name = name->text();
    if (extensions)
      for (const xml::Element *item : extensions->allChildren())
        if (same(item->name(), QStringLiteral("Item")))
          d.Ext << item->text();
    m_data.push_back(d);
  }
}
