/*
 * Gathers the "#KEY= value" lines of a GEF header as text and later turns them into column
 * descriptions, channels and header fields of a test. Unpack takes one line at a time and mostly
 * just stores it; the investigation date is written to the test at once. After the last line,
 * SetIndKan builds the columns from COLUMNINFO, and DataToDane sends variables, texts and keywords
 * through two number-to-field tables. Both work on what Unpack has collected, so they must follow
 * it. The test is borrowed and may be null: the field transfer then does nothing, while the
 * columns are still built.
 */
#include "GEFHeader.h"

#include "DaneSondowania.h"
#include "HeaderField.h"
#include "ImportExportSettings.h"
#include "ImportMappingLists.h"
#include "NumberText.h"
#include "TextFieldHelpers.h"
#include "UnitsOfMeasure.h"

#include <QDate>

#include <cmath>
#include <limits>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Leaves value untouched on failure, so a caller keeps what it had. The range is checked before
// narrowing: 3000000000 is refused instead of wrapping to a negative int.
bool toInt(const QString &text, int &value)
{
  long long v = 0;
  if (!numtext::tryParseInt(text, v) || v < INT_MIN || v > INT_MAX)
    return false;
  value = int(v);
  return true;
}

// A plain decimal number as GEF writes it; "NAN" and "INF" are no numbers here.
bool toNumber(const QString &text, double &value)
{
  const QString t = text.trimmed();
  if (t.isEmpty())
    return false;
  // The last character decides: "NAN" and "INF" end in a letter and are refused before the parser
  // could accept them, while "12." still goes through.
  const QChar c = t.back();
  if (!(c.isDigit() || c == u'.'))
    return false;
  return numtext::tryParseFloat(t, value);
}

// Takes the text by value because CutFirstItem shortens the string it works on.
QString firstItem(QString text)
{
  QString item;
  CutFirstItem(text, u',', item);
  return item;
}

// Stores a number in a header field as the field's own type: tri-states take "not zero", texts
// take the number as written, numbers go through the display unit.
void storeNumber(THeaderField *field, double value, const QString &written)
{
  if (!field)
    return;
  switch (field->ValueType) {
  case vaTrue:
    // NaN needs its own test: it compares unequal to 0.0 and would otherwise be stored as true.
    field->SetBoolValue(std::isnan(value) ? TTriBoolValue(tbUnknown) : TTriBoolValue(value != 0.0));
    break;
  case vaString:
    field->SetValue(written.trimmed());
    break;
  case vaDate:
    field->SetValue(written.trimmed());
    break;
  default:
    field->SetFloatValue(value);
    break;
  }
}

// Field of a measurement variable number; 0 when the number is not transferred.
int measurementVarField(int n)
{
  // Runs of consecutive numbers are mapped by an offset: 4 to 10 give fields 320 to 326, 20 to 37
  // give 327 to 344, 1000 to 1006 give 346 to 352, and 1013 to 1017 give 305 to 309. The remaining
  // numbers are listed singly.
  if (n >= 4 && n <= 10)
    return n + 316;
  if (n >= 20 && n <= 37)
    return n + 307;
  if (n >= 1000 && n <= 1006)
    return n - 654;
  if (n >= 1013 && n <= 1017)
    return n - 708;
  switch (n) {
  case 1:
    return 317;
  case 2:
    return 318;
  case 3:
    return 319;
  case 12:
    return 103;
  case 13:
    return 104;
  case 14:
    return 106;
  case 15:
    return 107;
  case 16:
    return 108;
  case 17:
    return 109;
  case 41:
    return 216;
  case 42:
    return 226;
  case 130:
    return 345;
  case 1018:
    return 130;
  case 1019:
    return 402;
  case 1020:
    return 403;
  case 1100:
    return 353;
  case 1101:
    return 354;
  case 1102:
    return 357;
  case 1103:
    return 358;
  case 1104:
    return 417;
  default:
    return 0;
  }
}

// Field of a measurement text number; 0 when the text is not transferred. 116 to 122 keep their
// number and 1016 to 1020 become 410 to 414. Number 6 is absent because MeasurementTextToData
// splits it over two fields itself.
int measurementTextField(int n)
{
  if (n >= 116 && n <= 122)
    return n;
  if (n >= 1016 && n <= 1020)
    return n - 606;
  switch (n) {
  case 1:
    return 15;
  case 2:
    return 1;
  case 3:
    return 3;
  case 4:
    return 300;
  case 5:
    return 310;
  case 7:
    return 212;
  case 8:
    return 213;
  case 9:
    return 214;
  case 10:
    return 315;
  case 11:
    return 418;
  case 22:
    return 126;
  case 23:
    return 127;
  case 41:
    return 215;
  case 42:
    return 217;
  case 43:
    return 218;
  case 44:
    return 219;
  case 101:
    return 112;
  case 102:
    return 128;
  case 103:
    return 129;
  case 104:
    return 220;
  case 105:
    return 221;
  case 106:
    return 222;
  case 107:
    return 223;
  case 109:
    return 124;
  case 112:
    return 123;
  case 114:
    return 115;
  case 127:
    return 224;
  case 128:
    return 225;
  case 1000:
    return 102;
  case 1002:
    return 314;
  case 1004:
    return 400;
  case 1005:
    return 401;
  case 1006:
    return 404;
  case 1008:
    return 405;
  case 1009:
    return 406;
  case 1010:
    return 407;
  case 1011:
    return 408;
  case 1012:
    return 409;
  case 1013:
    return 311;
  case 1014:
    return 303;
  case 1015:
    return 304;
  case 1100:
    return 415;
  case 1101:
    return 355;
  case 1102:
    return 356;
  case 1103:
    return 416;
  case 1104:
    return 316;
  case 1105:
    return 125;
  case 1106:
    return 11;
  case 1107:
    return 10;
  case 1108:
    return 9;
  case 1109:
    return 7;
  case 1110:
    return 6;
  default:
    return 0;
  }
}

} // namespace

// TGEFColumnInfo -----------------------------------------------------------------------------------

void TGEFColumnInfo::SetGEF_Unit(const QString &value)
{
  if (value == FGEF_Unit)
    return;
  FGEF_Unit = value;
  const auto &groups = UnitGroups();
  for (int g = 0; g < int(groups.size()); ++g) {
    const TUnitGroup *group = groups[g].get();
    for (int u = 0; u < group->Count(); ++u) {
      const TUnitDefinition *unit = group->GetUnitDefinition(u);
      if (unit && (unit->Shortcut == value || unit->AnsiShortcut == value)) {
        // Groups are numbered from 1 here, which keeps 0 free for "no unit recognised".
        UnitGroup = g + 1;
        FileUnit = unit;
        Coeff = unit->Coefficient;
        break; // the next group may still match
      }
    }
  }
}

// TGEFColumnInfoList -------------------------------------------------------------------------------

TGEFColumnInfo *TGEFColumnInfoList::Add(std::unique_ptr<TGEFColumnInfo> item)
{
  // The list owns the item. The returned pointer stays valid while the vector grows, since only
  // the owning pointers move, and ends with ClearData.
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

TGEFColumnInfo *TGEFColumnInfoList::Get(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

TGEFColumnInfo *TGEFColumnInfoList::GetByColumnNr(int columnNr) const
{
  for (const auto &item : FItems)
    if (item->ColumnNr == columnNr)
      return item.get();
  return nullptr;
}

// With several columns on one channel the first in file order is returned. Asking for -1 finds the
// first column that has no channel.
TGEFColumnInfo *TGEFColumnInfoList::GetByChannelNr(int channelNr) const
{
  for (const auto &item : FItems)
    if (item->CPD_Nr == channelNr)
      return item.get();
  return nullptr;
}

// TGEFHeader ---------------------------------------------------------------------------------------

TGEFHeader::TGEFHeader(TDaneSondowania *Test)
{
  Clear(Test);
}

// Unpack appends to the lists and cuts the record separator out of later lines, so anything left
// from a previous file would mix into the next one.
void TGEFHeader::Clear(TDaneSondowania *Test)
{
  FDane = Test;
  GEFID.clear();
  COLUMN = 0;
  COLUMNINFO.clear();
  COLUMNMINMAX.clear();
  COLUMNSEPARATOR = u' ';
  COMPANYID.clear();
  COMPANYCODE.clear();
  COUNTRYCODE.clear();
  FILEDATE.clear();
  FILEOWNER.clear();
  LASTSCAN = 1;
  LastScanGiven = false;
  MEASUREMENTTEXT.clear();
  MEASUREMENTVAR.clear();
  COLUMNVOID.clear();
  CHILD.clear();
  PROCEDURECODE = QStringLiteral("CPT-Report, 1,0,0");
  PROJECTID.clear();
  RECORDSEPARATOR.clear();
  TESTID.clear();
  XYID.clear();
  ZID.clear();
  ColumnInfoData.ClearData();
  Normal = true;
}

bool TGEFHeader::Unpack(const QString &Line, QString &Keyword, QString *error)
{
  QString line = Line;
  // The separator is known only after its own line, so earlier lines pass uncut. It goes before
  // the split at "=": with "!" as separator, "#COLUMN= 4!" yields the value 4. One occurrence per
  // line is removed.
  if (!RECORDSEPARATOR.isEmpty()) {
    const qsizetype pos = line.indexOf(RECORDSEPARATOR);
    if (pos >= 0)
      line.remove(pos, RECORDSEPARATOR.size());
  }
  const auto fail = [&](const char *text) {
    if (error)
      *error = QString::fromLatin1(text);
    return false;
  };
  line = line.trimmed();
  // The first "=" splits the line, so a value may contain further ones. A line without "=" is
  // taken whole as the keyword, with an empty value.
  const qsizetype eq = line.indexOf(u'=');
  Keyword = (eq >= 0 ? line.left(eq) : line).trimmed();
  const QString value = eq >= 0 ? line.mid(eq + 1).trimmed() : QString();

  if (Keyword == u"#EOH")
    return true;
  if (Keyword == u"#GEFID") {
    if (!CheckGEFID(value))
      return fail("Incompatible GEF format");
  } else if (Keyword == u"#COLUMN") {
    if (!toInt(value, COLUMN))
      return fail("GEF error");
  } else if (Keyword == u"#COLUMNINFO") {
    COLUMNINFO.append(value);
  } else if (Keyword == u"#COLUMNMINMAX") {
    COLUMNMINMAX.append(value);
  } else if (Keyword == u"#MEASUREMENTTEXT") {
    MEASUREMENTTEXT.append(value);
  } else if (Keyword == u"#MEASUREMENTVAR") {
    MEASUREMENTVAR.append(value);
  } else if (Keyword == u"#CHILD") {
    CHILD.append(value);
  } else if (Keyword == u"#COLUMNSEPARATOR") {
    // A space given as separator has been trimmed to an empty value by now, which leaves the
    // current separator in place; after Clear that is a space.
    if (value.size() == 1)
      COLUMNSEPARATOR = value[0];
  } else if (Keyword == u"#COMPANYID") {
    // Quotes protect commas here: "A, B",12,31 gives the three items A, B then 12 then 31. Items
    // that are missing leave their members as they were.
    const QStringList items = SplitGEFCommaText(value);
    if (items.size() > 0)
      COMPANYID = items[0];
    if (items.size() > 1)
      COMPANYCODE = items[1];
    if (items.size() > 2)
      COUNTRYCODE = items[2];
  } else if (Keyword == u"#FILEDATE") {
    QDate date;
    QString compact = value;
    compact.remove(u' ');
    // Spaces are removed first, so "2004, 5, 12" is read as "2004,5,12". Exactly two commas are
    // required; anything else refuses the line.
    if (!TryReadDate(compact, QStringLiteral("yyyy,MM,dd"), u',', date) || compact.count(u',') != 2)
      return fail("GEF error");
    if (FDane && FDane->HEADER_DATE_INVESTIGATION())
      FDane->HEADER_DATE_INVESTIGATION()->SetNativeValue(DateToDateTimeNumber(date));
    // Kept as text in the system's short format as well, because DataToDane writes it to field
    // 115.
    FILEDATE = SystemDateLocale().toString(date, QLocale::ShortFormat);
  } else if (Keyword == u"#FILEOWNER") {
    FILEOWNER = value;
  } else if (Keyword == u"#PROJECTID") {
    PROJECTID = value;
  } else if (Keyword == u"#PROCEDURECODE") {
    PROCEDURECODE = value;
  } else if (Keyword == u"#XYID") {
    XYID = value;
  } else if (Keyword == u"#ZID") {
    ZID = value;
  } else if (Keyword == u"#LASTSCAN") {
    LastScanGiven = toInt(value, LASTSCAN);
    // toInt leaves the old number in place on failure, so a value from an earlier #LASTSCAN line
    // has to be reset here.
    if (!LastScanGiven)
      LASTSCAN = 1;
  } else if (Keyword == u"#COLUMNVOID") {
    QString rest = value, column;
    CutFirstItem(rest, u',', column);
    QString voidValue;
    CutFirstItem(rest, u',', voidValue);
    COLUMNVOID.push_back({column.trimmed(), voidValue.trimmed()});
  } else if (Keyword == u"#RECORDSEPARATOR") {
    RECORDSEPARATOR = value.trimmed();
  } else if (Keyword == u"#TESTID") {
    TESTID = firstItem(value).trimmed();
  }
  // Keywords not handled above are accepted too; the caller gets them back in Keyword.
  return true;
}

// Expects lines such as "2,MPa,Cone resistance,2": column number, unit, name, quantity number.
// Lines whose column or quantity number cannot be read are passed over. Columns are appended to
// ColumnInfoData, so a second call without Clear would list them twice.
void TGEFHeader::SetIndKan(const TGEFToCPDList &list)
{
  for (const QString &info : COLUMNINFO) {
    QString rest = info, item, unit, name;
    CutFirstItem(rest, u',', item);
    int columnNr = 0, quantity = 0;
    if (!toInt(item, columnNr))
      continue;
    CutFirstItem(rest, u',', unit);
    CutFirstItem(rest, u',', name);
    if (!toInt(rest.trimmed(), quantity))
      continue;
    auto column = std::make_unique<TGEFColumnInfo>();
    column->ColumnNr = columnNr;
    column->SetGEF_Unit(unit);
    column->GEF_Name = name;
    column->GEF_ID = quantity;
    if (const TGEFToCPD *mapping = list.GetByColumnID(quantity)) {
      column->CPD_Nr = mapping->CPD_ChannelNr;
      // A mapped number outside 0 to MaxChannelNumber stays in the column description, but no
      // channel is created for it.
      if (FDane && column->CPD_Nr >= 0 && column->CPD_Nr <= MaxChannelNumber)
        FDane->NewChannel(column->CPD_Nr);
    } else {
      column->CPD_Nr = -1;
    }
    ColumnInfoData.Add(std::move(column));
  }
}

void TGEFHeader::MeasurementVarToData()
{
  if (!FDane)
    return;
  for (const QString &text : MEASUREMENTVAR) {
    QString rest = text, item, written;
    CutFirstItem(rest, u',', item);
    int number = 0;
    double value = 0;
    if (!toInt(item, number))
      continue;
    CutFirstItem(rest, u',', written);
    if (!toNumber(written, value))
      continue;
    const int fieldID = measurementVarField(number);
    THeaderField *field = fieldID ? FDane->GetHeaderField(fieldID) : nullptr;
    if (!field)
      continue;
    // Variables 1 and 2 bypass storeNumber when the field is a double, because their unit is fixed
    // by the file format and not by the display unit.
    if (number == 1 || number == 2) {
      if (field->ValueType == vaDouble)
        field->InsertValue(value, 4); // mm²
      else
        storeNumber(field, value, written);
      continue;
    }
    // A zero is replaced before storing: variable 3 becomes 0.7, and variable 14 becomes NaN,
    // meaning unknown. Text and date fields take the written text and do not see the replacement.
    if (number == 3 && value == 0.0)
      value = 0.7;
    if (number == 14 && value == 0.0)
      value = kNaN;
    storeNumber(field, value, written);
  }
}

void TGEFHeader::MeasurementTextToData()
{
  if (!FDane)
    return;
  for (const QString &text : MEASUREMENTTEXT) {
    const QStringList items = SplitGEFCommaText(text);
    int number = 0;
    if (items.size() < 2 || !toInt(items[0], number))
      continue;
    const QString &value = items[1];
    if (number == 6) {
      // "NEN 5140 class 2" is split into "NEN 5140" for field 312 and "class 2" for 313. The
      // search ignores letter case but the original spelling is stored. Without the word, the
      // whole text goes to 312 and 313 is emptied.
      const qsizetype pos = value.toUpper().indexOf(QLatin1String("CLASS"));
      const QString standard = pos >= 0 ? value.left(pos) : value;
      const QString standardClass = pos >= 0 ? value.mid(pos) : QString();
      if (THeaderField *f = FDane->GetHeaderField(312))
        f->SetValue(standard.trimmed());
      if (THeaderField *f = FDane->GetHeaderField(313))
        f->SetValue(standardClass.trimmed());
      continue;
    }
    const int fieldID = measurementTextField(number);
    if (THeaderField *field = fieldID ? FDane->GetHeaderField(fieldID) : nullptr)
      field->SetValue(value);
  }
}

void TGEFHeader::DataToDane()
{
  if (!FDane)
    return;
  // The order sets the precedence. Texts 2, 114 and 1002 also go to fields 1, 115 and 314, and the
  // keywords written below replace them.
  MeasurementVarToData();
  MeasurementTextToData();
  const auto setText = [this](int id, const QString &value) {
    if (THeaderField *f = FDane->GetHeaderField(id))
      f->SetValue(value);
  };
  setText(314, FILEOWNER);
  setText(110, COMPANYID);
  setText(100, TESTID);
  setText(1, PROJECTID);
  setText(2, PROJECTID);
  setText(115, FILEDATE);
  const auto setNumber = [this](int id, const QString &text) {
    double v = 0;
    if (toNumber(text, v))
      if (THeaderField *f = FDane->GetHeaderField(id))
        f->SetFloatValue(v);
  };
  // Each cut overwrites item, so the leading item is dropped: "31000,2.5,0.05" puts 2.5 into field
  // 204. From XYID the second and third items go to 208 and 209. An unreadable number leaves its
  // field alone.
  QString rest = ZID, item;
  CutFirstItem(rest, u',', item);
  CutFirstItem(rest, u',', item);
  setNumber(204, item);
  rest = XYID;
  CutFirstItem(rest, u',', item);
  CutFirstItem(rest, u',', item);
  setNumber(208, item);
  CutFirstItem(rest, u',', item);
  setNumber(209, item);
}

// Counts list entries, not channels: two entries that lead to the same existing channel count
// twice. A null test gives 0.
int TGEFHeader::ChannelsCount(const TGEFToCPDList &list, const TDaneSondowania *Test) const
{
  int count = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const int nr = list.Get(i)->CPD_ChannelNr;
    if (nr != -1 && Test && Test->ParamExists(nr))
      ++count;
  }
  return count;
}

// Free functions -----------------------------------------------------------------------------------

bool CheckGEFID(const QString &Value)
{
  QString rest = Value, a, b, c;
  CutFirstItem(rest, u',', a);
  CutFirstItem(rest, u',', b);
  CutFirstItem(rest, u',', c);
  a = a.trimmed();
  b = b.trimmed();
  c = c.trimmed();
  // The parts are compared as text after trimming: "1, 1, 0" passes, "1,1,00" does not. Anything
  // after the third item is ignored.
  return a == u"1" && (b == u"0" || b == u"1") && (c == u"0" || c == u"1" || c == u"2" || c == u"3");
}

QStringList SplitGEFCommaText(const QString &text)
{
  QStringList items;
  QString current;
  bool quoted = false;
  for (QChar c : text) {
    if (c == u'"') {
      // A quote switches the protection on or off and is itself dropped. After an unclosed quote
      // the rest of the text forms one item.
      quoted = !quoted;
    } else if (c == u',' && !quoted) {
      if (!current.isEmpty())
        items.append(current);
      current.clear();
    } else {
      current.append(c);
    }
  }
  if (!current.isEmpty())
    items.append(current);
  return items;
}

// The default list is built on first use and kept in the global pointer, so later callers share it
// together with any entries added meanwhile.
TGEFToCPDList &ActiveGEFToCPDList()
{
  if (!GEFToCPDList) {
    GEFToCPDList = std::make_unique<TGEFToCPDList>();
    FillDefaultGEFToCPDList(*GEFToCPDList);
  }
  return *GEFToCPDList;
}
