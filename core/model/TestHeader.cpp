/*
 * Builds headers from catalogue rows and runs the lookups, copies and XML passes over the groups
 * they own. A derived constructor adds its groups first and links dictionaries and translations
 * afterwards, because linking walks only the fields present at that moment. Fields are matched by
 * their ID throughout: between two headers, against XML elements, and against translations and
 * dictionaries.
 */
#include "TestHeader.h"

#include "HeaderCatalogue.h"
#include "HeaderDictionaries.h"
#include "NumberText.h"
#include "SharedTypes.h"
#include "UnitsOfMeasure.h"
#include "XmlDom.h"

#include <climits>
#include <initializer_list>

namespace
{

// Fields shown in the depth unit of the program.
constexpr int kDepthFields[] = {104, 106, 133, 107, 108, 130, 203, 204, 400, 402, 403};

// Fields the geotechnical database does not keep for a test.
bool isNonDatabaseField(int id)
{
  for (int listed : {104, 105, 106, 121, 122, 124, 125, 130, 133, 134, 135, 138, 139, 408})
    if (id == listed)
      return true;
  // Of 300 to 361 only 314 stays; IDs above that pass unless they are listed above, as 408 is.
  return (id >= 300 && id <= 313) || (id >= 315 && id <= 361);
}

const THeaderFieldSpec *findSpec(std::span<const THeaderFieldSpec> specs, int id)
{
  for (const THeaderFieldSpec &spec : specs)
    if (spec.ID == id)
      return &spec;
  return nullptr;
}

void addField(THeaderFields *group, const THeaderFieldSpec &spec)
{
  THeaderField *field =
      group->AddItem(spec.ID, spec.ListID, QString::fromUtf8(spec.Name), QString::fromUtf8(spec.DisplayName),
                     QString::fromUtf8(spec.StoreName), spec.ValueType, spec.Precision);
  if (spec.TableDescription && *spec.TableDescription)
    field->SetTableDescription(QString::fromUtf8(spec.TableDescription));
}

} // namespace

// TTestHeader --------------------------------------------------------------------------------------

TTestHeader::TTestHeader(THeaderFieldsTranslation *Translations, const QString &HeaderName,
                         TFavoriteList *Favorities)
    : Favorities(Favorities), HeaderName(HeaderName)
{
  // No groups exist yet, so this only stores the pointer. The kinds below pass nullptr and call
  // SetTranslations once their fields exist; passing the same pointer here would make that later
  // call return early and leave the fields unlinked.
  SetTranslations(Translations);
}

TTestHeader::~TTestHeader() = default;

int TTestHeader::Add(std::unique_ptr<THeaderFields> group)
{
  FGroups.push_back(std::move(group));
  return int(FGroups.size()) - 1;
}

THeaderFields *TTestHeader::Get(int index) const
{
  return index >= 0 && index < Count() ? FGroups[size_t(index)].get() : nullptr;
}

THeaderField *TTestHeader::GetField(int fieldID) const
{
  // If two groups hold the same field ID, the one added first answers.
  for (const auto &group : FGroups)
    if (THeaderField *field = group->GetItemByID(fieldID))
      return field;
  return nullptr;
}

THeaderField *TTestHeader::GetField(int groupID, int fieldID) const
{
  const THeaderFields *group = GetListByID(groupID);
  return group ? group->GetItemByID(fieldID) : nullptr;
}

THeaderFields *TTestHeader::GetGroupByFieldID(int fieldID) const
{
  for (const auto &group : FGroups)
    if (group->GetItemByID(fieldID))
      return group.get();
  return nullptr;
}

THeaderFields *TTestHeader::GetListByID(int groupID) const
{
  for (const auto &group : FGroups)
    if (group->ID == groupID)
      return group.get();
  return nullptr;
}

bool TTestHeader::IsFavorite(int fieldID) const
{
  return !Favorities || Favorities->IsFavorite(fieldID);
}

void TTestHeader::ApplyDepthUnit(TJednostka depthUnit)
{
  // These are positions in the unit group fetched below: 0 for metres and 3 for feet. Any other
  // value leaves -1, and the display units stay untouched.
  int unitIndex = -1;
  if (depthUnit == jMetr)
    unitIndex = 0;
  else if (depthUnit == jStopa)
    unitIndex = 3;
  const TUnitGroup *length = UnitGroup(2);
  if (unitIndex < 0 || !length)
    return;
  const TUnitDefinition *unit = length->GetUnitDefinition(unitIndex);
  // Fields this header lacks are skipped, so one ID list serves every kind.
  for (int id : kDepthFields)
    if (THeaderField *field = GetField(id))
      field->DisplayUnit = unit;
}

void TTestHeader::AssigngHeader(const TTestHeader *source)
{
  if (!source)
    return;
  // The walk goes over this header's own fields: extra source fields are ignored, fields missing
  // from the source keep their value, and a match may sit in a different group, since only the
  // field ID counts.
  for (const auto &group : FGroups)
    for (int i = 0; i < group->Count(); ++i) {
      THeaderField *field = group->Get(i);
      if (const THeaderField *from = source->GetField(field->ID))
        field->AssignFieldValue(from);
    }
}

void TTestHeader::CleanHeader()
{
  for (const auto &group : FGroups)
    group->CleanValues();
}

void TTestHeader::DeleteField(int fieldID)
{
  if (THeaderFields *group = GetGroupByFieldID(fieldID))
    group->Delete(group->GetItemByID(fieldID));
}

bool TTestHeader::Changed() const
{
  for (const auto &group : FGroups)
    for (int i = 0; i < group->Count(); ++i)
      if (group->Get(i)->Changed())
        return true;
  return false;
}

void TTestHeader::SetChanged(bool value)
{
  for (const auto &group : FGroups)
    for (int i = 0; i < group->Count(); ++i)
      group->Get(i)->SetChanged(value);
}

void TTestHeader::SetTranslations(THeaderFieldsTranslation *value)
{
  // An unchanged pointer means no relinking, so fields added after the first call stay without a
  // translation until a different set is given.
  if (value == FTranslations)
    return;
  FTranslations = value;
  if (!value)
    return;
  for (const auto &group : FGroups)
    for (int i = 0; i < group->Count(); ++i) {
      THeaderField *field = group->Get(i);
      field->Translation = value->GetItemByHeaderID(field->ID);
    }
}

void TTestHeader::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return;
  for (const auto &child : element->allChildren()) {
    if (child->name().compare(u"Header", Qt::CaseInsensitive) != 0)
      continue;
    const xml::Attribute *id = child->findAttribute(u"ID");
    long long fieldID = 0;
    // IDs are parsed into a wider type and range-checked before the cast to int, so an oversized
    // number is skipped instead of wrapping onto another field.
    if (!id || !numtext::tryParseInt(id->value(), fieldID) || fieldID < INT_MIN || fieldID > INT_MAX)
      continue;
    if (THeaderField *field = GetField(int(fieldID)))
      field->LoadFromXML(child);
  }
}

void TTestHeader::SaveToXML(xml::Element *element) const
{
  if (!element)
    return;
  for (const auto &group : FGroups)
    for (int i = 0; i < group->Count(); ++i) {
      const THeaderField *field = group->Get(i);
      // The child is created only for a field with a value, so empty ones leave no bare element
      // behind.
      if (!field->IsEmpty())
        field->SaveToXML(element->addChild(QStringLiteral("Header")));
    }
}

THeaderFields *TTestHeader::AddGroup(int groupID, const QString &description,
                                     std::span<const THeaderFieldSpec> fields)
{
  auto group = std::make_unique<THeaderFields>(this, groupID, description);
  for (const THeaderFieldSpec &spec : fields)
    addField(group.get(), spec);
  // Taken before the move, after which group is null.
  THeaderFields *result = group.get();
  Add(std::move(group));
  return result;
}

void TTestHeader::AddProjectFields()
{
  AddGroup(1, QStringLiteral("Project"), HeaderProjectFields());
}

void TTestHeader::AddTestGeneralFields()
{
  AddGroup(2, QStringLiteral("Test general"), HeaderTestGeneralFields());
}

void TTestHeader::AddTestLocationFields()
{
  AddGroup(3, QStringLiteral("Test location"), HeaderTestLocationFields());
}

void TTestHeader::AddEquipmentFields()
{
  AddGroup(4, QStringLiteral("Equipment"), HeaderEquipmentFields());
}

void TTestHeader::AddTestCircumstancesFields()
{
  AddGroup(5, QStringLiteral("Test circumstances"), HeaderTestCircumstancesFields());
}

void TTestHeader::LinkDictionaries()
{
  if (!Dictionaries)
    return;
  for (const auto &group : FGroups)
    for (int i = 0; i < group->Count(); ++i) {
      THeaderField *field = group->Get(i);
      field->SetDictionary(Dictionaries->GetByHeaderID(field->ID));
    }
}

// Kinds ----------------------------------------------------------------------------------------------

TCPTHeader::TCPTHeader(TFavoriteList *Favorities)
    : TTestHeader(nullptr, QStringLiteral("CPT header"), Favorities)
{
  HeaderID = 1;
  AddProjectFields();
  AddTestGeneralFields();
  AddTestLocationFields();
  AddEquipmentFields();
  AddTestCircumstancesFields();
  // Sorting comes last so that it covers the fields of all five groups.
  for (int i = 0; i < Count(); ++i)
    Get(i)->SortList();
}

TBrevandTestHeader::TBrevandTestHeader(THeaderDictionaries *Dictionaries,
                                       THeaderFieldsTranslation *Translations, TFavoriteList *Favorities)
    : TTestHeader(nullptr, QStringLiteral("Database test header"), Favorities)
{
  HeaderID = 2;
  // The parameter hides the member of the same name, hence this->. LinkDictionaries reads the
  // member, so the assignment must come before that call.
  this->Dictionaries = Dictionaries;
  AddTestGeneralFields();
  AddTestLocationFields();
  AddEquipmentFields();
  AddTestCircumstancesFields();
  const auto extra = HeaderDatabaseTestFields();
  // Fields 136 and 419 come from the database rows and join existing groups, test general (2) and
  // test circumstances (5), which is why those groups are added first. RemoveNonDatabaseFields
  // lets both IDs pass.
  if (const THeaderFieldSpec *spec = findSpec(extra, 136))
    addField(GetListByID(2), *spec);
  if (const THeaderFieldSpec *spec = findSpec(extra, 419))
    addField(GetListByID(5), *spec);
  LinkDictionaries();
  RemoveNonDatabaseFields();
  SetTranslations(Translations);
}

void TBrevandTestHeader::RemoveNonDatabaseFields()
{
  for (int g = 0; g < Count(); ++g) {
    THeaderFields *group = Get(g);
    // Runs backwards because a deletion shifts the later fields down, while those still to be
    // visited keep their index. A group stays in the header even if it loses all its fields.
    for (int i = group->Count() - 1; i >= 0; --i)
      if (isNonDatabaseField(group->Get(i)->ID))
        group->Delete(group->Get(i));
  }
}

TBrevandProjectHeader::TBrevandProjectHeader(THeaderDictionaries *Dictionaries,
                                             THeaderFieldsTranslation *Translations,
                                             TFavoriteList *Favorities)
    : TTestHeader(nullptr, QStringLiteral("Project header"), Favorities)
{
  HeaderID = 3;
  this->Dictionaries = Dictionaries;
  AddProjectFields();
  LinkDictionaries();
  SetTranslations(Translations);
}

// Without a favourite list, IsFavorite answers true for every field ID.
TDMTHeader::TDMTHeader() : TTestHeader(nullptr, QStringLiteral("DMT test header"), nullptr)
{
  HeaderID = 5;
  AddGroup(20, QStringLiteral("DMT header general values"), HeaderDMTFields());
}

TTableHeader::TTableHeader(THeaderFieldsTranslation *Translations)
    : TTestHeader(nullptr, QStringLiteral("Table header"), nullptr)
{
  HeaderID = -1;
  AddGroup(0, QStringLiteral("General"), HeaderTableHeaderFields());
  if (THeaderField *title = GetField(-6)) {
    title->SetValue(QStringLiteral("KARTA OTWORU WIERTNICZEGO"));
    // The preset title must not count as an edit, so its mark is cleared and a new header does not
    // report Changed because of it.
    title->SetChanged(false);
  }
  SetTranslations(Translations);
}
