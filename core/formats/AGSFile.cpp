/*
 * Keeps AGS data in memory as holes, sections and columns found by name, and cuts AGS text lines
 * into items. A column packs its values one after another into growing pieces of memory, each
 * value behind a short header, and notes where every block of kBlock values starts. FCount is the
 * number of rows a column has and FStored how many are written out; the rows between them read as
 * empty. A section's FValuesCount is the row count its columns are brought to before a row is
 * added.
 */
#include "AGSFile.h"

#include <cstring>
#include <limits>
#include <stdexcept>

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

// Called before the item is added, so the list's size is its position. A name already present
// keeps its earlier position, as a search from the start would find that one.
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
  // A position outside the list counts as not found.
  if (it == index.constEnd() || *it < 0 || *it >= int(items.size()))
    return nullptr;
  Item *item = items[size_t(*it)].get();
  return nameOf(*item).compare(name, Qt::CaseInsensitive) == 0 ? item : nullptr;
}
} // namespace

// TAGSColumn ---------------------------------------------------------------------------------------

namespace
{
// A value's bytes and whether they are UTF-16 code units.
struct Encoded {
  QByteArray bytes;
  bool wide = false;
  // The result only points into bytes, so the Encoded must live for as long as the value is used.
  TAGSValue value() const { return {std::string_view(bytes.constData(), size_t(bytes.size())), wide}; }
};

// One character above 0xFF turns the whole value into UTF-16, two bytes per code unit; otherwise
// each character takes one Latin-1 byte. "Łódź" takes 8 bytes, "qc" takes 2.
Encoded encode(const QString &text)
{
  for (const QChar c : text)
    if (c.unicode() > 0xFF)
      return {
          QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t))),
          true};
  return {text.toLatin1(), false};
}

// The length (twice over, the lowest bit saying UTF-16) in seven-bit groups, lowest first.
size_t putHeader(char *out, const TAGSValue &value)
{
  // Five Latin-1 bytes give 10, a single header byte. A hundred give 200, written as 0xC8 and
  // 0x01: the low seven bits with the continuation bit set, then the rest.
  quint64 v = (quint64(value.Bytes.size()) << 1) | (value.Wide ? 1 : 0);
  size_t n = 0;
  while (v >= 0x80) {
    out[n++] = char(v | 0x80);
    v >>= 7;
  }
  out[n++] = char(v);
  return n;
}

// 64 bits in groups of seven need at most ten bytes.
constexpr size_t kMaxHeader = 10;
constexpr size_t kFirstPiece = 64;
constexpr size_t kLargestPiece = 4 * 1024;
} // namespace

QString TAGSValue::Text() const
{
  if (!Wide)
    return QString::fromLatin1(Bytes.data(), qsizetype(Bytes.size()));
  QString text(qsizetype(Bytes.size() / sizeof(char16_t)), Qt::Uninitialized);
  // The bytes lie wherever the packing put them, perhaps at an odd address, so they are copied
  // rather than read as char16_t.
  std::memcpy(text.data(), Bytes.data(), size_t(text.size()) * sizeof(char16_t));
  return text;
}

// Reads the value at Place and moves Place to just behind it, so repeated calls walk the column.
// The caller must make sure a stored value follows. The result points into the piece and holds
// only while that memory stays unchanged.
TAGSValue TAGSColumn::decodeAt(TPlace &Place) const
{
  // A place may stand at the end of a piece, and a piece may be empty after a cut, so more than
  // one step can be needed.
  while (Place.At == FPieces[Place.Piece].Size) {
    ++Place.Piece;
    Place.At = 0;
  }
  const char *p = FPieces[Place.Piece].Data.get();
  if (!(uchar(p[Place.At]) & 0x80)) { // most values are shorter than 64 bytes: one header byte
    const uchar b = uchar(p[Place.At++]);
    const TAGSValue value{std::string_view(p + Place.At, size_t(b >> 1)), (b & 1) != 0};
    Place.At += quint32(b >> 1);
    return value;
  }
  quint64 v = 0;
  // 0xC8 gives 72, then 0x01 adds 1 << 7, together 200: the length is 100 and the lowest bit says
  // Latin-1.
  for (int shift = 0;; shift += 7) {
    const uchar b = uchar(p[Place.At++]);
    v |= quint64(b & 0x7F) << shift;
    if (!(b & 0x80))
      break;
  }
  const TAGSValue value{std::string_view(p + Place.At, size_t(v >> 1)), (v & 1) != 0};
  Place.At += quint32(v >> 1);
  return value;
}

// Jumps to the start of the block and decodes past the values before Index, at most kBlock - 1 of
// them. Index must not be negative; from FStored on, the result is the default place.
TAGSColumn::TPlace TAGSColumn::placeOf(int Index) const
{
  if (Index >= FStored)
    return {};
  TPlace place = FBlockStarts[size_t(Index / kBlock)];
  for (int skip = Index % kBlock; skip > 0; --skip)
    decodeAt(place);
  // On the value itself, not on the end of the piece before it.
  while (place.At == FPieces[place.Piece].Size) {
    ++place.Piece;
    place.At = 0;
  }
  return place;
}

// Adds a value behind the last stored one and leaves FCount to the caller. A value is never split
// over two pieces, which decodeAt relies on.
void TAGSColumn::pushStored(const TAGSValue &Value)
{
  // Room is asked for the longest possible header, so the value surely fits once its real header
  // is written.
  const size_t need = kMaxHeader + Value.Bytes.size();
  if (FPieces.empty() || FPieces.back().Capacity - FPieces.back().Size < need) {
    if (need > std::numeric_limits<quint32>::max() || FPieces.size() >= std::numeric_limits<quint32>::max())
      throw std::length_error("AGS value too long");
    // Pieces double from 64 bytes up to 4096; a value needing more gets a piece of its own size.
    const size_t grown = FPieces.empty() ? kFirstPiece : std::min(FPieces.back().Capacity * 2, kLargestPiece);
    TPiece piece;
    piece.Capacity = std::max(grown, need);
    piece.Data = std::make_unique_for_overwrite<char[]>(piece.Capacity);
    FPieces.push_back(std::move(piece));
  }
  TPiece &piece = FPieces.back();
  // Noted after the piece is chosen and before it grows, so the block start is the value's own
  // header.
  if (FStored % kBlock == 0)
    FBlockStarts.push_back({quint32(FPieces.size() - 1), quint32(piece.Size)});
  piece.Size += putHeader(piece.Data.get() + piece.Size, Value);
  if (!Value.Bytes.empty())
    std::memcpy(piece.Data.get() + piece.Size, Value.Bytes.data(), Value.Bytes.size());
  piece.Size += Value.Bytes.size();
  ++FStored;
}

// The quick way for short values: below 64 bytes the doubled length and the UTF-16 bit fit in
// seven bits, so the header is one byte and n + 1 bytes are enough. Anything else, including a
// column with rows not yet written out, goes through AppendStored.
inline void TAGSColumn::pushRowValue(const TAGSValue &Value)
{
  const size_t n = Value.Bytes.size();
  if (FStored == FCount && n < 64 && !FPieces.empty()) {
    TPiece &piece = FPieces.back();
    if (piece.Capacity - piece.Size > n) {
      if (FStored % kBlock == 0)
        FBlockStarts.push_back({quint32(FPieces.size() - 1), quint32(piece.Size)});
      char *out = piece.Data.get() + piece.Size;
      *out = char((n << 1) | (Value.Wide ? 1 : 0));
      if (n)
        std::memcpy(out + 1, Value.Bytes.data(), n);
      piece.Size += n + 1;
      FCount = ++FStored;
      return;
    }
  }
  AppendStored(Value);
}

// Takes every Stride-th item, beginning at Values[0], as this column's next Rows values. The items
// must be one byte per character, since they are stored as Latin-1.
void TAGSColumn::pushRowValues(const std::string_view *Values, size_t Stride, int Rows)
{
  for (int r = 0; r < Rows;) {
    // A column without pieces, or with missing rows to fill first, takes one value the general
    // way; after that the quick loop can run.
    if (FPieces.empty() || FStored != FCount) {
      AppendStored({Values[size_t(r) * Stride], false});
      ++r;
      continue;
    }
    // The piece being filled is held here while values fit in it.
    TPiece &piece = FPieces.back();
    char *const data = piece.Data.get();
    const size_t capacity = piece.Capacity;
    const quint32 pieceIndex = quint32(FPieces.size() - 1);
    size_t size = piece.Size;
    int stored = FStored;
    for (; r < Rows; ++r) {
      const std::string_view value = Values[size_t(r) * Stride];
      const size_t n = value.size();
      if (n >= 64 || capacity - size <= n)
        break;
      if (stored % kBlock == 0)
        FBlockStarts.push_back({pieceIndex, quint32(size)});
      char *out = data + size;
      *out++ = char(n << 1);
      for (size_t i = 0; i < n; ++i) // a few bytes: a call would cost more than the copy
        out[i] = value[i];
      size += n + 1;
      ++stored;
    }
    // The local counts go back before AppendStored, which works on the fields and may open another
    // piece.
    piece.Size = size;
    FStored = FCount = stored;
    // This value was too long or didn't fit. The next round continues in whatever piece is then
    // the last.
    if (r < Rows) {
      AppendStored({Values[size_t(r) * Stride], false});
      ++r;
    }
  }
}

void TAGSColumn::padTo(int Count)
{
  while (FStored < Count)
    pushStored({});
}

void TAGSColumn::AppendValue(const QString &Value)
{
  AppendStored(encode(Value).value());
}

void TAGSColumn::AppendStored(const TAGSValue &Value)
{
  // Rows counted but not written out are stored as empty first, or the new value would land in an
  // earlier row.
  padTo(FCount);
  pushStored(Value);
  FCount = FStored;
}

QString TAGSColumn::GetValue(int Index) const
{
  if (Index < 0 || Index >= FStored)
    return {};
  TPlace place = placeOf(Index);
  return decodeAt(place).Text();
}

// Replaces a value of an existing row; an index outside 0..FCount - 1 is ignored. The row count
// stays the same.
void TAGSColumn::SetValue(int Index, const QString &Value)
{
  if (Index < 0 || Index >= FCount)
    return;
  const Encoded value = encode(Value);
  // The row is counted but not stored: the gap before it is filled with empty values, and the rows
  // behind it stay unwritten.
  if (Index >= FStored) {
    padTo(Index);
    pushStored(value.value());
    return;
  }
  // The value is put in place within its piece; the places after it in that piece move with it.
  const TPlace start = placeOf(Index);
  // Decoding moves end just behind the old value. Because placeOf never returns the end of a
  // piece, start and end lie in the same piece and their difference is the old size, header
  // included.
  TPlace end = start;
  decodeAt(end);
  char header[kMaxHeader];
  const size_t headerSize = putHeader(header, value.value());
  const size_t newSize = headerSize + size_t(value.bytes.size());
  const size_t oldSize = end.At - start.At;
  TPiece &piece = FPieces[start.Piece];
  const size_t tail = piece.Size - end.At;
  // A piece too small is replaced by one of exactly the new size: what lies before the value and
  // behind it is copied, leaving a gap for it. With enough room only the tail moves, and memmove
  // is needed as the two ranges may overlap.
  if (piece.Size - oldSize + newSize > piece.Capacity) {
    const size_t capacity = piece.Size - oldSize + newSize;
    if (capacity > std::numeric_limits<quint32>::max())
      throw std::length_error("AGS value too long");
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(data.get(), piece.Data.get(), start.At);
    std::memcpy(data.get() + start.At + newSize, piece.Data.get() + end.At, tail);
    piece.Data = std::move(data);
    piece.Capacity = capacity;
  } else {
    std::memmove(piece.Data.get() + start.At + newSize, piece.Data.get() + end.At, tail);
  }
  std::memcpy(piece.Data.get() + start.At, header, headerSize);
  if (!value.bytes.isEmpty())
    std::memcpy(piece.Data.get() + start.At + headerSize, value.bytes.constData(),
                size_t(value.bytes.size()));
  piece.Size = piece.Size - oldSize + newSize;
  // Later blocks in this piece shift by the change in size; those in other pieces haven't moved.
  // Replacing 3 bytes with 5 moves each of them on by 2.
  for (size_t block = size_t(Index / kBlock) + 1;
       block < FBlockStarts.size() && FBlockStarts[block].Piece == start.Piece; ++block)
    FBlockStarts[block].At = quint32(FBlockStarts[block].At - oldSize + newSize);
}

// Rows not written out are empty anyway, so only the stored ones are weighed against their number.
bool TAGSColumn::AllEmpty() const
{
  // An empty value is its one length byte alone, any other takes more.
  size_t bytes = 0;
  for (const TPiece &piece : FPieces)
    bytes += piece.Size;
  return bytes == size_t(FStored);
}

// Growing only raises FCount; the empty values are written when a later one needs them. Shrinking
// cuts the last kept piece where value Count began and drops the pieces behind it.
void TAGSColumn::SetValuesCount(int Count)
{
  Count = std::max(Count, 0);
  if (Count < FStored) {
    const TPlace cut = placeOf(Count);
    FPieces.resize(cut.Piece + 1);
    FPieces.back().Size = cut.At;
    FStored = Count;
    // Rounded up, so a partly filled last block keeps its start while a block without values loses
    // it.
    FBlockStarts.resize(size_t((Count + kBlock - 1) / kBlock));
  }
  FCount = Count;
}

TAGSColumn::TReader::TReader(const TAGSColumn &Column, int From)
    : FColumn(Column), FRow(std::max(From, 0)), FAt(Column.placeOf(FRow))
{
}

TAGSValue TAGSColumn::TReader::Next()
{
  // Rows past the stored ones read as empty, without touching the pieces.
  if (FRow++ >= FColumn.FStored)
    return {};
  return FColumn.decodeAt(FAt);
}

// TAGSSection --------------------------------------------------------------------------------------

TAGSColumn *TAGSSection::Get(int Index) const
{
  return Index >= 0 && Index < Count() ? FColumns[size_t(Index)].get() : nullptr;
}

// The column is brought to the section's row count on entry. The section owns it, and the returned
// pointer stays good when more columns are added. Duplicate names are accepted here; Append is
// what avoids them.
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

// A row with the wrong number of items is refused before any column is touched, so the columns
// stay level.
bool TAGSSection::AppendValues(const QStringList &Values)
{
  if (Values.size() != Count())
    return false;
  for (int i = 0; i < Count(); ++i) {
    TAGSColumn &column = *FColumns[size_t(i)];
    // A column whose own count has drifted is cut or extended first, so the value lands in the
    // same row everywhere.
    column.SetValuesCount(FValuesCount);
    column.AppendValue(Values[i]);
  }
  ++FValuesCount;
  return true;
}

bool TAGSSection::AppendRow(const std::vector<TAGSValue> &Values)
{
  if (int(Values.size()) != Count())
    return false;
  for (size_t i = 0; i < FColumns.size(); ++i) {
    TAGSColumn &column = *FColumns[i];
    if (column.FCount == FValuesCount) {
      column.pushRowValue(Values[i]);
    } else {
      column.SetValuesCount(FValuesCount);
      column.AppendStored(Values[i]);
    }
  }
  ++FValuesCount;
  return true;
}

// Values holds the rows one after another, Rows times the number of columns in all; the size isn't
// checked. With 3 columns, column 1 takes items 1, 4, 7 and so on.
void TAGSSection::AppendRows(const std::string_view *Values, int Rows)
{
  if (Rows <= 0)
    return;
  const size_t columns = FColumns.size();
  for (size_t c = 0; c < columns; ++c) {
    TAGSColumn &column = *FColumns[c];
    if (column.FCount != FValuesCount)
      column.SetValuesCount(FValuesCount);
    column.pushRowValues(Values + c, columns, Rows);
  }
  FValuesCount += Rows;
}

void TAGSSection::TakeRows(TAGSSection &Source)
{
  // The columns held here until now are destroyed. The index can move along because the order of
  // the columns stays the same.
  FColumns = std::move(Source.FColumns);
  FColumnIndex = std::move(Source.FColumnIndex);
  FValuesCount = Source.FValuesCount;
  Source.FColumns.clear();
  Source.FColumnIndex.clear();
  Source.FValuesCount = 0;
}

// Copies the headings without the values. The row count here isn't reset, so the new columns start
// with that many empty rows.
void TAGSSection::AssignColumns(const TAGSSection &Source)
{
  FColumns.clear();
  FColumnIndex.clear();
  FColumns.reserve(Source.FColumns.size()); // a file of many holes makes these for each hole
  for (const auto &column : Source.FColumns) {
    auto copy = std::make_unique<TAGSColumn>(column->ColumnName);
    copy->ColumnUnit = column->ColumnUnit;
    copy->ColumnType = column->ColumnType;
    copy->Description = column->Description;
    Add(std::move(copy));
  }
}

// The column name is matched ignoring case, the value exactly.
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

// Names and List run in parallel, so a position in one is the same hole in the other. List may be
// null; both are cleared first.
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

// The common section comes first, then at most one section per hole, in the order of the holes.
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
  // Only single blanks around the comma are mended; with two blanks the separator stays as it is.
  QString result = Line;
  result.replace(QLatin1String("\" , \""), QLatin1String("\",\""));
  result.replace(QLatin1String("\", \""), QLatin1String("\",\""));
  result.replace(QLatin1String("\" ,\""), QLatin1String("\",\""));
  return result;
}

namespace
{
// Takes at most one quote from each end, and blanks only outside the quotes. The result is a view
// into the caller's text, which must outlive it.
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

// Stars go first, then question marks: "*?HOLE_ID" gives "HOLE_ID", while "?*X" keeps its star.
QString StripAGSHeadingMarks(const QString &Text)
{
  qsizetype i = 0;
  while (i < Text.size() && Text[i] == u'*')
    ++i;
  while (i < Text.size() && Text[i] == u'?')
    ++i;
  return Text.mid(i);
}

// The line "A" , "B","C", loses its last comma, becomes "A","B","C" and is cut at each "," into
// three items. The outer two still carry a quote, which stripQuotes removes. With the comma left
// on, the last item would end in a comma and keep its quote.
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
