/*
 * Builds four header layouts, each as a single group of fields. A constructor sets its HeaderID
 * and passes a table of rows to addGroup, which creates the fields and hands the finished group
 * over to the header. Dictionaries, start values and read-only flags come after that step, because
 * they are set on fields that must already exist, reached by ID or through the returned group. The
 * four layouts use separate ID ranges: 1 to 13, 4001 to 4005, 4021 to 4032 and 5000 to 5005.
 */
#include "DatabaseHeaders.h"

#include "HeaderDictionaries.h"

namespace
{

// One line of a layout table. The texts are plain pointers, so the tables use string literals;
// addGroup converts them to QString while it runs and keeps no pointer to a row.
struct FieldRow {
  int id;
  const char *name;
  const char *displayName;
  TValueType type;
  const char *storeName = nullptr; // the name when not given
};

// Gives every field the group's own listID and returns the group, so that the caller can go on to
// adjust its fields.
THeaderFields *addGroup(TTestHeader &header, int listID, const char *description,
                        std::initializer_list<FieldRow> rows)
{
  auto group = std::make_unique<THeaderFields>(&header, listID, QString::fromUtf8(description));
  for (const FieldRow &row : rows) {
    const QString name = QString::fromUtf8(row.name);
    // A row without a store name passes its name twice. Correcting an odd spelling such as
    // "SieveAnalisysDate" would therefore change the store name too, while "SampleTickness" has
    // "SampleThickness" as a store name of its own.
    group->AddItem(row.id, listID, name, QString::fromUtf8(row.displayName),
                   row.storeName ? QString::fromUtf8(row.storeName) : name, row.type, 2);
  }
  // The plain pointer is taken before the move, since group is empty afterwards and the header
  // owns the object.
  THeaderFields *added = group.get();
  header.Add(std::move(group));
  return added;
}

} // namespace

TSampleHeader::TSampleHeader(THeaderDictionaries *aDictionaries, TFavoriteList *aFavorities,
                             THeaderFieldsTranslation *aTranslations)
    : TTestHeader(nullptr, QStringLiteral("Sample header"), aFavorities)
{
  HeaderID = 4;
  Dictionaries = aDictionaries;
  THeaderFields *group = addGroup(*this, 0, "General",
                                  {{1, "SampleType", "Type of sample", vaString},
                                   {2, "SampleDepth", "Depth of sample", vaDouble},
                                   {3, "SampleTickness", "Thickness of sample", vaDouble, "SampleThickness"},
                                   {4, "SamplerType", "Sampler type", vaString},
                                   {5, "SamplingSystem", "Sampling system", vaString},
                                   {6, "SamplingMachine", "Sampling machine", vaString},
                                   {7, "SampleCategory", "Sample category", vaString},
                                   {8, "SampleQuality", "Sample quality", vaString},
                                   {9, "SampleCollectDate", "Date of sampling", vaDate},
                                   {10, "SampleInvestigationDate", "Date of laboratory examination", vaDate},
                                   {11, "SampleLaboratory", "Examination laboratory", vaString},
                                   {12, "SampleLaboratoryTechnician", "Laboratory technican", vaString},
                                   // Shares the name of field 10; fields are looked up by ID.
                                   {13, "SampleInvestigationDate", "Laboratory weight of sample", vaDouble}});
  // Without dictionaries the fields get no SetDictionary call at all, unlike the test type in
  // TDPTHeader, which is given a null one.
  if (aDictionaries)
    for (int i = 0; i < group->Count(); ++i)
      group->Get(i)->SetDictionary(aDictionaries->GetByHeaderID(group->Get(i)->ID));
  if (aTranslations)
    SetTranslations(aTranslations);
}

TDPTHeader::TDPTHeader(THeaderDictionaries *aDictionaries)
    : TTestHeader(nullptr, QStringLiteral("DPT header"), nullptr)
{
  HeaderID = 6;
  Dictionaries = aDictionaries;
  addGroup(*this, 30, "General",
           {{4001, "TestType", "Test type", vaString},
            {4002, "RodLength", "Rod length", vaDouble},
            {4004, "VaneHeight", "Vane height", vaDouble},
            {4005, "VaneDiameter", "Vane width/diameter", vaDouble}});
  // Only 4001 gets a dictionary here; the other three fields are numbers and get start values
  // instead. Number 4003 is not used in this layout, so the IDs cannot be derived from row
  // positions.
  THeaderField *testType = GetField(4001);
  testType->SetDictionary(aDictionaries ? aDictionaries->GetByHeaderID(4001) : nullptr);
  testType->SetDictionaryDBIndex(2);
  GetField(4002)->SetNativeValue(1);
  GetField(4004)->SetNativeValue(80);
  GetField(4005)->SetNativeValue(40);
}

TDPTTestTypeHeader::TDPTTestTypeHeader() : TTestHeader(nullptr, QStringLiteral("DPT test type"), nullptr)
{
  HeaderID = 7;
  addGroup(*this, 31, "Equipment properties",
           {{4021, "DPTMeasurementDistance", "Measurement distance", vaDouble},
            {4022, "DPTHammerWeight", "Hammer weight", vaDouble},
            {4023, "DPTHammerHeight", "Height of fall", vaDouble},
            {4024, "DPTAnvilDiameter", "Anvil diameter", vaDouble},
            {4025, "DPTAnvilWeight", "Anvil weight", vaDouble},
            {4026, "DPTConeAreaA", "Cone base area A", vaDouble},
            {4027, "DPTConeAngle", "Cone angle", vaDouble},
            {4028, "DPTBaseDiameterNew", "Base diameter new", vaDouble},
            {4029, "DPTBaseDiameterWarn", "Base diameter worn", vaDouble},
            {4030, "DPTRodUnitWeight", "Drive rod unit weight", vaDouble},
            {4031, "DPTRodDiameter", "Drive rod diameter", vaDouble},
            {4032, "DPTWorkPerBlow", "Specific work per blow", vaDouble}});
}

TSieveAnalysisHeader::TSieveAnalysisHeader() : TTestHeader(nullptr, QStringLiteral("Sieve analysis"), nullptr)
{
  HeaderID = 8;
  addGroup(*this, 40, "Sieve analysis general",
           {{5000, "SieveSetName", "Sieve set name", vaString},
            {5001, "SieveAnalysisName", "Sieve analysis name", vaString},
            {5002, "SieveSampleWeight", "Sieve sample weight", vaDouble},
            {5003, "SievePanWeight", "Pan weight", vaDouble},
            {5004, "SieveAnalisysDate", "Date of sieve analysis", vaDate},
            {5005, "SieveAnalisysStandard", "Standard", vaString}});
  // The sieve analysis name (5001) and the date (5004) are left out on purpose of this list, so
  // their read-only flag is not touched.
  for (int id : {5000, 5002, 5003, 5005})
    GetField(id)->ReadOnlyField = true;
}
