#pragma once
// The in-memory form of an AGS file (the geotechnical data-transfer format of quoted,
// comma-separated values in groups): groups common to the file and groups split by hole. The
// readers fill it, the writers build their groups in it and write it as text.
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>
#include <vector>

// One value as a column keeps it: Latin-1 bytes, or UTF-16 code units (in machine order) for a
// text beyond Latin-1.
struct TAGSValue {
  std::string_view Bytes;
  bool Wide = false;
  QString Text() const;
  bool operator==(const TAGSValue &other) const { return Wide == other.Wide && Bytes == other.Bytes; }
};

// One heading of a group and its values, one per data row.
class TAGSColumn
{
public:
  explicit TAGSColumn(const QString &Name = {}) : ColumnName(Name) {}

  int ValuesCount() const { return FCount; }
  void AppendValue(const QString &Value);
  // The same as a column keeps it: the readers' bytes, or a value of another column.
  void AppendStored(const TAGSValue &Value);
  // Empty text for an index outside the values.
  QString GetValue(int Index) const;
  // Ignored for an index outside the values.
  void SetValue(int Index, const QString &Value);
  void SetValuesCount(int Count);
  // True when no value holds a character (the column of a heading the file never filled).
  bool AllEmpty() const;

private:
  // A piece holds at most kLargestPiece bytes beyond one long value, and a column fewer than 2^32
  // pieces: the place of every kBlock-th value fits in eight bytes.
  struct TPlace {
    quint32 Piece = 0;
    quint32 At = 0;
  };

public:
  // The values in order from one row on, each reached from the one before; valid while
  // the column is unchanged.
  class TReader
  {
  public:
    explicit TReader(const TAGSColumn &Column, int From = 0);
    // The next value; empty ones after the last.
    TAGSValue Next();

  private:
    const TAGSColumn &FColumn;
    int FRow;
    TPlace FAt;
  };

  QString ColumnName; // without quotes and without the AGS 3 marks "*" and "?"
  QString ColumnUnit;
  QString ColumnType; // AGS 4 data type
  QString Description;

private:
  // A file of a million rows holds millions of values, most of a few characters: they are packed
  // one after another, each behind its length, rather than kept as a text each. They go into
  // pieces that are never moved once written, so a column growing to millions of values neither
  // copies them nor leaves freed copies behind. The place of every kBlock-th value is kept, so any
  // value is reached after at most kBlock - 1 others. Values past FStored (a count raised without
  // values) are empty.
  static constexpr int kBlock = 32;
  struct TPiece {
    std::unique_ptr<char[]> Data;
    size_t Size = 0;
    size_t Capacity = 0;
  };
  TPlace placeOf(int Index) const;
  TAGSValue decodeAt(TPlace &Place) const;
  void pushStored(const TAGSValue &Value);
  // The next value of a section's row, the column holding as many values as its count.
  void pushRowValue(const TAGSValue &Value);
  // The next Rows values of a section's rows, each Stride views after the one before, as Latin-1.
  void pushRowValues(const std::string_view *Values, size_t Stride, int Rows);
  friend class TAGSSection;
  void padTo(int Count);
  std::vector<TPiece> FPieces;
  std::vector<TPlace> FBlockStarts;
  int FStored = 0;
  int FCount = 0;
};

// One group: its columns (owned) and the number of data rows they share.
class TAGSSection
{
public:
  explicit TAGSSection(const QString &Name = {}) : SectionName(Name) {}

  int Count() const { return int(FColumns.size()); }
  TAGSColumn *Get(int Index) const;
  TAGSColumn *Add(std::unique_ptr<TAGSColumn> Column);
  // First column whose name equals ignoring case, else nullptr.
  TAGSColumn *GetColumnByName(const QString &Name) const;
  // That column when it exists, else a new one sized to ValuesCount.
  TAGSColumn *Append(const QString &Name);
  // One row, only when there are exactly as many values as columns.
  bool AppendValues(const QStringList &Values);
  // The same from values as columns keep them.
  bool AppendRow(const std::vector<TAGSValue> &Values);
  // Rows of Latin-1 values, one row after another, Count() values each. A column takes its values of
  // all the rows at once: a file of a million rows is stored a column at a time, not a value of
  // every column in turn.
  void AppendRows(const std::string_view *Values, int Rows);
  // Takes the columns and rows of Source, which is left empty; the name and the description stay.
  void TakeRows(TAGSSection &Source);
  // The source's columns with their names, units and types, without values.
  void AssignColumns(const TAGSSection &Source);
  // True when the column exists and one of its rows equals the value exactly.
  bool SearchForDataValue(const QString &ColumnName, const QString &Value) const;

  int ValuesCount() const { return FValuesCount; }
  void SetValuesCount(int Count);

  QString SectionName;
  QString Description;

private:
  std::vector<std::unique_ptr<TAGSColumn>> FColumns;
  // Case-folded name to the first column of that name, made once there are many: files with many
  // headings are read without walking them all for each one.
  mutable QHash<QString, int> FColumnIndex;
  int FValuesCount = 0;
};

// A list of groups (owned).
class TAGSSections
{
public:
  TAGSSections() = default;
  virtual ~TAGSSections() = default;
  TAGSSections(const TAGSSections &) = delete;
  TAGSSections &operator=(const TAGSSections &) = delete;

  int Count() const { return int(FSections.size()); }
  TAGSSection *Get(int Index) const;
  TAGSSection *Add(std::unique_ptr<TAGSSection> Section);
  // The existing group of that name, else a new one.
  TAGSSection *Append(const QString &Name);
  // First group whose name equals ignoring case; when none and CanAppend, a new one.
  TAGSSection *GetSectionByName(const QString &Name, bool CanAppend = false);
  TAGSSection *GetSectionByName(const QString &Name) const;
  void ClearAll()
  {
    FSections.clear();
    FSectionIndex.clear();
  }

private:
  std::vector<std::unique_ptr<TAGSSection>> FSections;
  mutable QHash<QString, int> FSectionIndex; // case-folded name to the first group of that name
};

// The groups of one hole (AGS 3 HOLE, AGS 4 LOCA).
class TAGSHole : public TAGSSections
{
public:
  explicit TAGSHole(const QString &Name) : HoleName(Name) {}

  QString HoleName;
  bool CPTAvailable = false; // the hole has an STCN (AGS 3) or SCPG (AGS 4) group
};

class TAGSHoles
{
public:
  int Count() const { return int(FHoles.size()); }
  TAGSHole *Get(int Index) const;
  TAGSHole *Add(std::unique_ptr<TAGSHole> Hole);
  // The existing hole of that ID (ignoring case), else a new one.
  TAGSHole *Append(const QString &ID);
  TAGSHole *GetHoleByID(const QString &ID) const;
  void ClearAll()
  {
    FHoles.clear();
    FHoleIndex.clear();
  }

private:
  std::vector<std::unique_ptr<TAGSHole>> FHoles;
  mutable QHash<QString, int> FHoleIndex; // case-folded ID to the first hole of that ID
};

class TAGSFile
{
public:
  bool CPTAvailable() const { return GetFirstCPTHole() != nullptr; }
  void ClearAll();
  TAGSHole *GetFirstCPTHole() const;
  // Names of the holes with CPT data (with the holes beside them); returns their number.
  int ListCPTHoles(QStringList &Names, std::vector<TAGSHole *> *Holes = nullptr) const;
  // The common group of that name, if any, then that group of each hole, in hole order.
  void ListAllSectionsByName(std::vector<TAGSSection *> &List, const QString &Name) const;

  TAGSHoles Holes;
  TAGSSections CommonSections;
};

// Line operations shared by the AGS readers --------------------------------------------------------

// Quote-blank-comma-blank-quote, quote-comma-blank-quote and quote-blank-comma-quote all become
// quote-comma-quote.
QString NormalizeAGSSeparators(const QString &Line);
// Trims, then removes one leading and one trailing double quote.
QString StripAGSQuotes(const QString &Text);
// Removes leading "*", then leading "?".
QString StripAGSHeadingMarks(const QString &Text);
// Cuts a normalised line at every quote-comma-quote and strips each item's quotes.
QStringList SplitAGSLine(const QString &Line);
