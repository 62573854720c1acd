/*
 * Holds the mapping tables in memory and moves them to and from XML. The GEF and AGS tables begin
 * with built-in defaults; filling in defaults wipes what was there, so stored user changes have to
 * be loaded afterwards. The list classes own their items through unique_ptr and hand out raw
 * pointers, which survive later additions but not a clear. Lookups run from the front and give the
 * first match, so the order of entries decides between duplicates. The AGS column tables and soil
 * codes are globals shared by all callers, while the other mappings live in objects the caller
 * holds.
 */
#include "ImportMappingLists.h"

#include "NumberText.h"
#include "UnitsOfMeasure.h"
#include "XmlDom.h"

// Until a default routine has run, every name in both column tables is empty and no channel is
// exported.
TAGSConversionTable AGS31Columns;
TAGSConversionTable AGS40Columns;
std::vector<TAGSSoilCodes> AGSSoilCodes;

namespace
{

void SetAttributeText(xml::Element *element, const char *name, const QString &value)
{
  element->setAttribute(QString::fromLatin1(name), value);
}

} // namespace

// GEF ----------------------------------------------------------------------------------------------

TGEFToCPD::TGEFToCPD(int aCOLUMNINFO_ID, int aCPD_ChannelNr, const QString &aGEFColumnInfo_name,
                     bool aReadOnly)
    : GEF_ColumnInfo_ID(aCOLUMNINFO_ID), GEF_ColumnInfo_Name(aGEFColumnInfo_name),
      CPD_ChannelNr(aCPD_ChannelNr), ReadOnly(aReadOnly)
{
}

// Attributes that are absent leave the present values alone, so a partial element changes only
// what it names. The ID is not read here because the list needs it beforehand to find or create
// the item.
void TGEFToCPD::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  if (const xml::Attribute *name = element->findAttribute(u"GEF_ColumnInfo_Name"))
    GEF_ColumnInfo_Name = name->value();
  if (const xml::Attribute *channel = element->findAttribute(u"CPD_ChannelNr"))
    CPD_ChannelNr = numtext::readInt(channel->valueView());
  if (const xml::Attribute *readOnly = element->findAttribute(u"ReadOnly"))
    ReadOnly = numtext::readBool(readOnly->valueView());
}

void TGEFToCPD::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  // The list skips a stored child without this attribute when loading, so it has to be written for
  // the mapping to come back.
  SetAttributeText(element, "GEF_ColumnInfo_ID", QString::number(GEF_ColumnInfo_ID));
  SetAttributeText(element, "GEF_ColumnInfo_Name", GEF_ColumnInfo_Name);
  SetAttributeText(element, "CPD_ChannelNr", QString::number(CPD_ChannelNr));
  SetAttributeText(element, "ReadOnly", numtext::formatBool(ReadOnly));
}

TGEFToCPD *TGEFToCPDList::Add(std::unique_ptr<TGEFToCPD> item)
{
  if (!item)
    return nullptr;
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

// Keeps IDs unique, which Add does not. The other arguments are ignored when the ID exists, so a
// caller that wants to change the mapping must do so through the returned pointer.
TGEFToCPD *TGEFToCPDList::Append(int aCOLUMNINFO_ID, int aCPD_ChannelNr, const QString &aGEFColumnInfo_name,
                                 bool aReadOnly)
{
  if (TGEFToCPD *existing = GetByColumnID(aCOLUMNINFO_ID))
    return existing;
  return Add(std::make_unique<TGEFToCPD>(aCOLUMNINFO_ID, aCPD_ChannelNr, aGEFColumnInfo_name, aReadOnly));
}

TGEFToCPD *TGEFToCPDList::Get(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

TGEFToCPD *TGEFToCPDList::GetByColumnID(int columnInfoID) const
{
  for (const auto &item : FItems)
    if (item->GEF_ColumnInfo_ID == columnInfoID)
      return item.get();
  return nullptr;
}

// Several GEF IDs may share a channel; the earliest in the list wins. With the defaults, channel 7
// gives ID 9 and not ID 21. Unmapped items hold -1, so asking for -1 finds the first of those.
TGEFToCPD *TGEFToCPDList::GetByCPTChannelNr(int channelNr) const
{
  for (const auto &item : FItems)
    if (item->CPD_ChannelNr == channelNr)
      return item.get();
  return nullptr;
}

// Merges into the present list instead of replacing it. A child with a known ID overwrites that
// item's attributes, and a repeated ID in the file ends with the last values read.
void TGEFToCPDList::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  for (const xml::Element *child : element->children(u"GEFToCPD")) {
    const xml::Attribute *id = child->findAttribute(u"GEF_ColumnInfo_ID");
    if (!id)
      continue;
    // For a new ID these are the values that remain when the child lacks the attributes: no
    // channel, no name, changeable by the user.
    TGEFToCPD *item = Append(numtext::readInt(id->valueView()), -1, QString(), false);
    item->LoadFromXML(child);
  }
}

// Children are added to those the element already has, so it should come in empty; saving twice
// into one element would list each mapping twice.
void TGEFToCPDList::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  element->setName(QStringLiteral("GEF_TO_CPD_CONVERSION"));
  for (const auto &item : FItems)
    item->SaveToXML(element->addChild(QStringLiteral("GEFToCPD")));
}

void FillDefaultGEFToCPDList(TGEFToCPDList &list)
{
  struct Row {
    int gefID;
    int channel;
    const char *name;
  };
  // Channels 7 and 8 take the inclinations of both the old (N-S, E-W) and the new (X, Y) IDs.
  static const Row rows[] = {
      {1, 59, "penetration Length"},
      {2, 1, "cone resistance"},
      {3, 2, "friction resistance"},
      {4, 15, "friction number"},
      {5, 4, "pore pressure u1"},
      {6, 3, "pore pressure u2"},
      {7, 5, "pore pressure u3"},
      {8, 6, "inclination (total)"},
      {9, 7, "inclination N-S"},
      {10, 8, "inclination E-W"},
      {11, 60, "corrected depth"},
      {12, 12, "time"},
      {13, 17, "corrected cone resistance qt"},
      {14, 21, "net cone resistance qn"},
      {15, 24, "pore ratio Bq"},
      {17, 65, "weight per unit volume"},
      {18, 16, "in situ initial pore pressure uo"},
      {19, 19, "total vertical soil pressure"},
      {20, 20, "effective vertical soil pressure"},
      {21, 7, "Inclination in X direction"},
      {22, 8, "Inclination in Y direction"},
      {23, 10, "Electric conductivity"},
      {31, 74, "Magnetic field strength X"},
      {32, 75, "Magnetic field strength Y"},
      {33, 76, "Magnetic field strength Z"},
      {34, 77, "Total magnetic field strength"},
      {35, 78, "Magnetic inclination"},
      {36, 80, "Magnetic declination"},
  };
  // Mappings added by the user go too. The rows are added without a check for duplicates, so each
  // GEF ID may stand in the table only once, and rows sharing a channel must keep their order for
  // the lookup by channel.
  list.Clear();
  for (const Row &row : rows)
    list.Add(std::make_unique<TGEFToCPD>(row.gefID, row.channel, QString::fromLatin1(row.name), true));
}

// AGS column tables --------------------------------------------------------------------------------

namespace
{

struct AGSDefault {
  int channel;
  const char *name;
};

void SetDefaultTable(TAGSConversionTable &table, std::initializer_list<AGSDefault> defaults)
{
  // Resets all 501 channels first, so that user names and export flags do not linger on channels
  // without a default. The entries that follow are indexed without a range check and must lie
  // within 0 to 500.
  table.fill(TAGSConversionColumn());
  for (const AGSDefault &entry : defaults)
    table[size_t(entry.channel)] = {QString::fromLatin1(entry.name), true, true};
}

} // namespace

void SetDefaultAGS31Columns(TAGSConversionTable &table)
{
  SetDefaultTable(table, {{0, "STCN_DPTH"},
                          {1, "STCN_RES"},
                          {2, "STCN_FRES"},
                          {3, "STCN_PWP2"},
                          {4, "STCN_PWP1"},
                          {5, "STCN_PWP3"},
                          {6, "STCN_SLP1"},
                          {9, "STCN_TEMP"},
                          {10, "STCN_CON"}});
}

void SetDefaultAGS40Columns(TAGSConversionTable &table)
{
  SetDefaultTable(table, {{0, "SCPT_DPTH"},  {1, "SCPT_RES"},   {2, "SCPT_FRES"},  {3, "SCPT_PWP2"},
                          {4, "SCPT_PWP1"},  {5, "SCPT_PWP3"},  {6, "SCPT_SLP1"},  {9, "SCPT_TEMP"},
                          {10, "SCPT_CON"},  {15, "SCPT_FRR"},  {16, "SCPT_ISPP"}, {17, "SCPT_QT"},
                          {18, "SCPT_FT"},   {19, "SCPT_CPO"},  {20, "SCPT_CPOD"}, {22, "SCPT_NQT"},
                          {23, "SCPT_NFR"},  {24, "SCPT_BQ"},   {65, "SCPT_BDEN"}, {74, "SCPT_MAGX"},
                          {75, "SCPT_MAGY"}, {76, "SCPT_MAGZ"}, {77, "SCPT_MAGT"}});
}

int FindAGSChannel(const TAGSConversionTable &table, const QString &columnName)
{
  // An empty name marks a channel without a column; it must not catch an empty heading.
  if (columnName.isEmpty())
    return -1;
  for (int channel = 0; channel < AGSChannelCount; ++channel)
    if (table[size_t(channel)].ColumnName.compare(columnName, Qt::CaseInsensitive) == 0)
      return channel;
  return -1;
}

QString AGS31ExportColumnName(int channel)
{
  if (channel < 0 || channel >= AGSChannelCount)
    return {};
  const TAGSConversionColumn &column = AGS31Columns[size_t(channel)];
  if (!column.ExportChannel)
    return {};
  // A user heading "ABC" becomes "?ABC", while one already stored as "?ABC" is passed on as it is,
  // so the mark is not doubled.
  if (!column.BuiltIn && !column.ColumnName.startsWith(u'?'))
    return u'?' + column.ColumnName;
  return column.ColumnName;
}

// AGS soil codes -----------------------------------------------------------------------------------

void SetDefaultAGSSoilCodes(const std::vector<TAGSClassificationInfo> &classifications)
{
  AGSSoilCodes.clear();
  for (const TAGSClassificationInfo &classification : classifications) {
    TAGSSoilCodes codes;
    codes.AClassID = classification.Number;
    // Method number 2 with soil index 4 and soil ID 17 gives GEOL "204" and LEG "017". GEOL codes
    // of different methods stay apart only while a method has no more than 100 soils.
    for (int i = 0; i < int(classification.SoilIDs.size()); ++i)
      codes.ASoilCodes.push_back(
          {i, QStringLiteral("%1").arg(classification.Number * 100 + i, 3, 10, QChar(u'0')),
           QStringLiteral("%1").arg(classification.SoilIDs[size_t(i)], 3, 10, QChar(u'0'))});
    AGSSoilCodes.push_back(std::move(codes));
  }
}

// The pointer leads into the global vectors and is dead once the defaults are set again, so it
// should not be kept.
TAGSSoilCode *GetAGSSoilCode(int classificationNumber, int soilIndex)
{
  for (TAGSSoilCodes &codes : AGSSoilCodes) {
    if (codes.AClassID != classificationNumber)
      continue;
    for (TAGSSoilCode &code : codes.ASoilCodes)
      if (code.ASoilIndex == soilIndex)
        return &code;
    // Only the first entry with this number is searched; a second one with the same number would
    // not be reached.
    return nullptr;
  }
  return nullptr;
}

void SetAGSSoilCode(int classificationNumber, int soilIndex, const QString &geolCode, const QString &legCode)
{
  if (TAGSSoilCode *code = GetAGSSoilCode(classificationNumber, soilIndex)) {
    code->AAGSGEOLCode = geolCode;
    code->AAGSLEGCode = legCode;
  }
}

// AGS 4.0 header mapping ---------------------------------------------------------------------------

TAGS_To_CPT_Header::TAGS_To_CPT_Header(const QString &AGroup, const QString &AField, int AHeaderID)
    : AGSGroup(AGroup), AGSField(AField), CPTHeaderID(AHeaderID)
{
}

// The fields are assigned one by one, so a failed load may already have replaced the group or the
// field name. Use the object only when the result is true.
bool TAGS_To_CPT_Header::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  const xml::Attribute *group = element->findAttribute(u"AGSGroup");
  if (!group)
    return false;
  AGSGroup = group->value();
  const xml::Attribute *field = element->findAttribute(u"AGSField");
  if (!field)
    return false;
  AGSField = field->value();
  const xml::Attribute *headerID = element->findAttribute(u"CPTHeaderID");
  if (!headerID)
    return false;
  CPTHeaderID = numtext::readInt(headerID->valueView());
  return true;
}

void TAGS_To_CPT_Header::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  SetAttributeText(element, "AGSGroup", AGSGroup);
  SetAttributeText(element, "AGSField", AGSField);
  SetAttributeText(element, "CPTHeaderID", QString::number(CPTHeaderID));
}

TAGS_To_CPT_Header *TAGS_To_CPT_HeaderList::Add(std::unique_ptr<TAGS_To_CPT_Header> item)
{
  if (!item)
    return nullptr;
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

TAGS_To_CPT_Header *TAGS_To_CPT_HeaderList::Get(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

// Appends to what is there; the caller clears the list when it wants a fresh load. Children with a
// missing attribute are dropped without notice.
void TAGS_To_CPT_HeaderList::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  for (const xml::Element *child : element->children(u"AGS_To_CPT_Header")) {
    auto item = std::make_unique<TAGS_To_CPT_Header>();
    if (item->LoadFromXML(child))
      FItems.push_back(std::move(item));
  }
}

void TAGS_To_CPT_HeaderList::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  // Old children are removed first, so saving again into the same element does not repeat the
  // mappings.
  element->clearChildren();
  for (const auto &item : FItems)
    item->SaveToXML(element->addChild(QStringLiteral("AGS_To_CPT_Header")));
}

// The other methods use Header without a null check, so code that replaces it must put another
// list in its place.
TAGSImportSettings_40::TAGSImportSettings_40() : Header(std::make_unique<TAGS_To_CPT_HeaderList>()) {}

TAGS_To_CPT_Header *TAGSImportSettings_40::GetSettingsByCPTHeaderID(int headerID) const
{
  for (int i = 0; i < Header->Count(); ++i)
    if (Header->Get(i)->CPTHeaderID == headerID)
      return Header->Get(i);
  return nullptr;
}

bool TAGSImportSettings_40::LoadFromXML(const xml::Element *element)
{
  // Cleared before the version check, so a missing or foreign element leaves an empty mapping and
  // not the previous one. A right version without a conversion element also ends empty, but counts
  // as success.
  Header->ClearHeader();
  if (!element || element->attribute(u"AGSVersion") != QLatin1String("4.0"))
    return false;
  if (const xml::Element *conversion = element->findChild(u"AGS_Header_Conversion"))
    Header->LoadFromXML(conversion);
  return true;
}

void TAGSImportSettings_40::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  element->clearChildren();
  // Strips whatever attributes the element carried, so that the version is the only one left.
  while (!element->attributes().empty())
    element->removeAttributes(element->attributes().front().name());
  element->addAttribute(QStringLiteral("AGSVersion"), QStringLiteral("4.0"));
  Header->SaveToXML(element->addChild(QStringLiteral("AGS_Header_Conversion")));
}

// CSV ----------------------------------------------------------------------------------------------

TCSVHeaderValue::TCSVHeaderValue(int aHeaderID, int aCol, int aRow)
    : HeaderFieldID(aHeaderID), Column(aCol), Row(aRow)
{
}

TCSVHeaderValue::TCSVHeaderValue(int aHeaderID, const QString &aCell) : HeaderFieldID(aHeaderID)
{
  // Cell may have written a column or row before it fails, as with "12", where the column is 0 and
  // the row 12. Both are therefore put back to -1.
  if (!Cell(aCell, Column, Row))
    Column = Row = -1;
}

bool TCSVHeaderValue::Cell(const QString &aValue, int &aCol, int &aRow)
{
  if (aValue.size() < 2)
    return false;
  const QString text = aValue.toUpper();
  aCol = 0;
  int firstDigit = -1;
  // Stops before the last character, which is checked below. In "B12" the B gives column 2 and the
  // digit at index 1 starts the row "12"; in "B7" the loop sees only the B.
  for (int i = 0; i < text.size() - 1; ++i) {
    const QChar c = text[i];
    if (c >= u'0' && c <= u'9') {
      firstDigit = i;
      break;
    }
    if (c < u'A' || c > u'Z')
      return false;
    aCol += c.unicode() - u'A' + 1;
  }
  if (firstDigit < 0) {
    // The last character is never a letter of the column; a reference must end in its row.
    const QChar last = text.back();
    if (last < u'0' || last > u'9')
      return false;
    firstDigit = text.size() - 1;
  }
  bool ok = false;
  // The whole remainder must be a number, so "B1A" is refused here, as is a row too large for an
  // int.
  const int row = text.mid(firstDigit).toInt(&ok);
  if (!ok)
    return false;
  aRow = row;
  return aCol > 0;
}

TCSVSettings::TCSVSettings()
    // The programs run with "." and ";" as their number and list separators.
    : DecimalSeparator(u'.'), Separator(numtext::listSeparator())
{
}

// The count and the size of Columns agree only when columns are resized through here. Shrinking
// drops the last columns; growing keeps the existing ones.
void TCSVSettings::SetColCount(int value)
{
  if (value < 0 || value == FColCount)
    return;
  Columns.resize(size_t(value), TCSVColumn());
  FColCount = value;
}

// Header values, the decimal separator and the export separator keep what they had.
void SetDefaultCSVSettings(TCSVSettings &settings)
{
  settings.CSVConfigVersion = 2;
  settings.Separator = u',';
  settings.SkipFirst = 1;
  settings.SkipLast = 0;
  // Has to come before the loop, which indexes the four columns directly.
  settings.SetColCount(4);
  for (int i = 0; i < 4; ++i)
    settings.Columns[size_t(i)] = {i, 0};
}

// Channels of a legacy sectioned test file -------------------------------------------------------------

TImportedChannel::TImportedChannel(int aChannelNr, int aFileVersion) : FileVersion(aFileVersion)
{
  SetSourceChannel(aChannelNr);
}

// Replaces any destination chosen earlier, so it must run before the user's choice is applied.
// FileVersion has to be set by then: channel 150 is kept for version 5 but becomes -1 for version
// 4.
void TImportedChannel::SetSourceChannel(int value)
{
  FSourceChannel = value;
  // Version 5 files know the built-in channels up to 200, older ones only up to 80.
  const int limit = FileVersion == 5 ? 201 : 81;
  DestinationChannel = value < limit ? value : -1;
}

void TImportedChannel::SetFileUnit(const QString &aUnitName)
{
  int group = 0;
  int index = 0;
  // The search fills local variables, so an unknown symbol leaves the channel's group and unit as
  // they were.
  if (FindUnitByShortcut(aUnitName, group, index)) {
    UnitGroup = group;
    FFileUnit = index;
  }
}

void TImportedChannel::SetFileUnit(int index)
{
  // Old files kept percent and per mille as units 1 and 2 of the reference group.
  if (UnitGroup == 18 && (index == 1 || index == 2)) {
    // Must precede the unit lookup below: index 1 becomes 0 and index 2 becomes 1 in the new
    // group. A second call is not shifted again, since the group is no longer 18.
    UnitGroup = 20;
    index -= 1;
  }
  FFileUnit = index;
  // The leading colons reach the free function; the bare name is this channel's group number. With
  // an unknown group or unit the index is still stored, but the factor keeps its former value.
  const TUnitGroup *group = ::UnitGroup(UnitGroup);
  const TUnitDefinition *unit = group ? group->GetUnitDefinition(index) : nullptr;
  if (unit)
    ConversionFactor = unit->Coefficient;
}

// The limit comes from the group in force, so set the group first. In a group of three units, 7
// becomes 2; with an unknown or empty group the value is stored unchanged.
void TImportedChannel::SetDisplayUnit(int value)
{
  const TUnitGroup *group = ::UnitGroup(UnitGroup);
  if (group && group->Count() > 0 && value > group->Count() - 1)
    value = group->Count() - 1;
  FDisplayUnit = value;
}

QString TImportedChannel::FileUnitName() const
{
  const TUnitGroup *group = ::UnitGroup(UnitGroup);
  return group ? group->GetDisplayUnitName(FFileUnit, udShort) : QString();
}

TImportedChannel *TImportedChannelList::Add(std::unique_ptr<TImportedChannel> channel)
{
  if (!channel)
    return nullptr;
  FItems.push_back(std::move(channel));
  return FItems.back().get();
}

// Hands the list's file version to the channel, which needs it to propose a destination. A number
// that is already present is added again, and the lookup by number then finds the first.
TImportedChannel *TImportedChannelList::Append(int aChannelNr)
{
  return Add(std::make_unique<TImportedChannel>(aChannelNr, FileVersion));
}

TImportedChannel *TImportedChannelList::Get(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

TImportedChannel *TImportedChannelList::GetByImportedChannelNumber(int channelNr) const
{
  for (const auto &channel : FItems)
    if (channel->SourceChannel() == channelNr)
      return channel.get();
  return nullptr;
}

// One channel with destination -1 is enough, whether the proposal failed or -1 was set later.
bool TImportedChannelList::ConversionNeeded() const
{
  for (const auto &channel : FItems)
    if (channel->DestinationChannel == -1)
      return true;
  return false;
}
