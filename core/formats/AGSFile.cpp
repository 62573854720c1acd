#include "AGSFile.h"

namespace
{
// Names are compared ignoring case. A short list is searched from its start; a long one gets an
// index of each name, case-folded, with the position of its first item, made at its first lookup
// and kept up as items are added. The item found is checked against the name as the search would.
constexpr std::size_t kIndexFrom = 16;

QString nameKey(const QString &name)
{
  return name.toCaseFolded();
}

void remember(QHash<QString, int> &index, const QString &name, int position)
{
  if (index.isEmpty())
    return; // not made yet: the first long lookup makes it
  const QString key = nameKey(name);
  if (!index.contains(key))
    index.insert(key, position);
}

template <typename Item, typename NameOf>
Item *lookUp(QHash<QString, int> &index, const std::vector<std::unique_ptr<Item>> &items, const QString &name,
             NameOf nameOf)
{
  if (items.size() < kIndexFrom) {
    for (const auto &item : items)
      if (nameOf(*item).compare(name, Qt::CaseInsensitive) == 0)
        return item.get();
    return nullptr;
  }
  if (index.isEmpty())
    for (std::size_t i = items.size(); i-- > 0;)
      index.insert(nameKey(nameOf(*items[i])), int(i)); // the first of a name is inserted last
  const auto it = index.constFind(nameKey(name));
  if (it == index.constEnd() || *it < 0 || *it >= int(items.size()))
    return nullptr;
  Item *item = items[size_t(*it)].get();
  return nameOf(*item).compare(name, Qt::CaseInsensitive) == 0 ? item : nullptr;
}
} // namespace

// TAGSColumn ---------------------------------------------------------------------------------------

QString TAGSColumn::GetValue(int Index) const
{
  return Index >= 0 && Index < ValuesCount() ? FValues[size_t(Index)] : QString();
}

QStringView TAGSColumn::ValueView(int Index) const
{
  return Index >= 0 && Index < ValuesCount() ? QStringView(FValues[size_t(Index)]) : QStringView();
}

void TAGSColumn::SetValue(int Index, const QString &Value)
{
  if (Index >= 0 && Index < ValuesCount())
    FValues[size_t(Index)] = Value;
}

void TAGSColumn::SetValuesCount(int Count)
{
  FValues.resize(size_t(std::max(Count, 0)));
}

// TAGSSection --------------------------------------------------------------------------------------

TAGSColumn *TAGSSection::Get(int Index) const
{
  return Index >= 0 && Index < Count() ? FColumns[size_t(Index)].get() : nullptr;
}

TAGSColumn *TAGSSection::Add(std::unique_ptr<TAGSColumn> Column)
{
  Column->SetValuesCount(FValuesCount);
  remember(FColumnIndex, Column->ColumnName, int(FColumns.size()));
  FColumns.push_back(std::move(Column));
  return FColumns.back().get();
}

TAGSColumn *TAGSSection::GetColumnByName(const QString &Name) const
{
  return lookUp(FColumnIndex, FColumns, Name, [](const TAGSColumn &c) { return c.ColumnName; });
}

TAGSColumn *TAGSSection::Append(const QString &Name)
{
  if (TAGSColumn *existing = GetColumnByName(Name))
    return existing;
  return Add(std::make_unique<TAGSColumn>(Name));
}

bool TAGSSection::AppendValues(const QStringList &Values)
{
  if (Values.size() != Count())
    return false;
  for (int i = 0; i < Count(); ++i) {
    TAGSColumn &column = *FColumns[size_t(i)];
    column.SetValuesCount(FValuesCount);
    column.AppendValue(Values[i]);
  }
  ++FValuesCount;
  return true;
}

void TAGSSection::AssignColumns(const TAGSSection &Source)
{
  FColumns.clear();
  FColumnIndex.clear();
  for (const auto &column : Source.FColumns) {
    auto copy = std::make_unique<TAGSColumn>(column->ColumnName);
    copy->ColumnUnit = column->ColumnUnit;
    copy->ColumnType = column->ColumnType;
    copy->Description = column->Description;
    Add(std::move(copy));
  }
}

bool TAGSSection::SearchForDataValue(const QString &ColumnName, const QString &Value) const
{
  const TAGSColumn *column = GetColumnByName(ColumnName);
  if (!column)
    return false;
  for (int i = 0; i < column->ValuesCount(); ++i)
    if (column->GetValue(i) == Value)
      return true;
  return false;
}

void TAGSSection::SetValuesCount(int Count)
{
  FValuesCount = std::max(Count, 0);
  for (const auto &column : FColumns)
    column->SetValuesCount(FValuesCount);
}

// TAGSSections -------------------------------------------------------------------------------------

TAGSSection *TAGSSections::Get(int Index) const
{
  return Index >= 0 && Index < Count() ? FSections[size_t(Index)].get() : nullptr;
}

TAGSSection *TAGSSections::Add(std::unique_ptr<TAGSSection> Section)
{
  remember(FSectionIndex, Section->SectionName, int(FSections.size()));
  FSections.push_back(std::move(Section));
  return FSections.back().get();
}

TAGSSection *TAGSSections::Append(const QString &Name)
{
  return GetSectionByName(Name, true);
}

TAGSSection *TAGSSections::GetSectionByName(const QString &Name) const
{
  return lookUp(FSectionIndex, FSections, Name, [](const TAGSSection &g) { return g.SectionName; });
}

TAGSSection *TAGSSections::GetSectionByName(const QString &Name, bool CanAppend)
{
  if (TAGSSection *existing = std::as_const(*this).GetSectionByName(Name))
    return existing;
  return CanAppend ? Add(std::make_unique<TAGSSection>(Name)) : nullptr;
}

// TAGSHoles ----------------------------------------------------------------------------------------

TAGSHole *TAGSHoles::Get(int Index) const
{
  return Index >= 0 && Index < Count() ? FHoles[size_t(Index)].get() : nullptr;
}

TAGSHole *TAGSHoles::Add(std::unique_ptr<TAGSHole> Hole)
{
  remember(FHoleIndex, Hole->HoleName, int(FHoles.size()));
  FHoles.push_back(std::move(Hole));
  return FHoles.back().get();
}

TAGSHole *TAGSHoles::Append(const QString &ID)
{
  if (TAGSHole *existing = GetHoleByID(ID))
    return existing;
  return Add(std::make_unique<TAGSHole>(ID));
}

TAGSHole *TAGSHoles::GetHoleByID(const QString &ID) const
{
  return lookUp(FHoleIndex, FHoles, ID, [](const TAGSHole &h) { return h.HoleName; });
}

// TAGSFile -----------------------------------------------------------------------------------------

void TAGSFile::ClearAll()
{
  Holes.ClearAll();
  CommonSections.ClearAll();
}

TAGSHole *TAGSFile::GetFirstCPTHole() const
{
  for (int i = 0; i < Holes.Count(); ++i)
    if (Holes.Get(i)->CPTAvailable)
      return Holes.Get(i);
  return nullptr;
}

int TAGSFile::ListCPTHoles(QStringList &Names, std::vector<TAGSHole *> *List) const
{
  Names.clear();
  if (List)
    List->clear();
  for (int i = 0; i < Holes.Count(); ++i) {
    TAGSHole *hole = Holes.Get(i);
    if (!hole->CPTAvailable)
      continue;
    Names.append(hole->HoleName);
    if (List)
      List->push_back(hole);
  }
  return int(Names.size());
}

void TAGSFile::ListAllSectionsByName(std::vector<TAGSSection *> &List, const QString &Name) const
{
  List.clear();
  if (TAGSSection *common = CommonSections.GetSectionByName(Name))
    List.push_back(common);
  for (int i = 0; i < Holes.Count(); ++i)
    if (TAGSSection *section = std::as_const(*Holes.Get(i)).GetSectionByName(Name))
      List.push_back(section);
}

// Line operations ----------------------------------------------------------------------------------

QString NormalizeAGSSeparators(const QString &Line)
{
  // Every spelling mended below holds '" ,' or '", ': most lines have neither and stay as they are.
  if (!Line.contains(QLatin1String("\" ,")) && !Line.contains(QLatin1String("\", ")))
    return Line;
  QString result = Line;
  result.replace(QLatin1String("\" , \""), QLatin1String("\",\""));
  result.replace(QLatin1String("\", \""), QLatin1String("\",\""));
  result.replace(QLatin1String("\" ,\""), QLatin1String("\",\""));
  return result;
}

namespace
{
QStringView stripQuotes(QStringView text)
{
  text = text.trimmed();
  if (text.startsWith(u'"'))
    text = text.sliced(1);
  if (text.endsWith(u'"'))
    text.chop(1);
  return text;
}
} // namespace

QString StripAGSQuotes(const QString &Text)
{
  QString result = Text.trimmed();
  if (result.startsWith(u'"'))
    result.remove(0, 1);
  if (result.endsWith(u'"'))
    result.chop(1);
  return result;
}

QString StripAGSHeadingMarks(const QString &Text)
{
  qsizetype i = 0;
  while (i < Text.size() && Text[i] == u'*')
    ++i;
  while (i < Text.size() && Text[i] == u'?')
    ++i;
  return Text.mid(i);
}

QStringList SplitAGSLine(const QString &Line)
{
  QString line = Line.trimmed();
  // AGS 3 wraps long heading lines and ends the wrapped part with a comma after the last quote.
  if (line.endsWith(QLatin1String("\",")))
    line.chop(1);
  // Items are cut as views and copied once: a data file has millions of them.
  const QString normalized = NormalizeAGSSeparators(line);
  QStringList items;
  for (QStringView item : QStringView(normalized).split(u"\",\""))
    items.append(stripQuotes(item).toString());
  return items;
}
