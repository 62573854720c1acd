/*
 * Builds, connects and tears down the shared objects of the program: configuration, dictionaries,
 * property definitions, header translations and standards. The constructor reads the configuration
 * first, because its language and favourites go into most of what follows, and ends by collecting
 * plain pointers to many of the objects in HoleDictionaries. TTabulonGlobals owns the objects
 * through unique pointers, so those collected pointers are valid only during its lifetime. The
 * destructor releases everything in the reverse order of creation. A later change of language is
 * passed on by SetDictionariesLanguage, which updates the existing objects in place.
 */
#include "TabulonGlobals.h"

#include "CPTToBrevand.h"
#include "CPTToBrevandFile.h"
#include "DPTInterpretation.h"
#include "DatabaseHeaders.h"
#include "Dictionaries.h"
#include "FavoritesAndDisplaySettings.h"
#include "GrainSizeStandards.h"
#include "HatchList.h"
#include "HeaderDictionaries.h"
#include "HoleExportSettings.h"
#include "LayerTypes.h"
#include "Projects.h"
#include "PropertyDefinitions.h"
#include "SieveSetsAndProbes.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TestHeader.h"

#include <QHostInfo>
#include <QSysInfo>

namespace
{

// The ids are header field numbers and not positions: 13 stands last, after 15. Search by ID; do
// not index with it.
const THeaderListName kProjectLists[] = {
    {3, "Project location name"},  {4, "Project location ID"}, {5, "Country of project"},
    {6, "Land of project"},        {7, "Province of project"}, {8, "County of project"},
    {9, "City / town of project"}, {14, "Project engineer"},   {15, "Client"},
    {13, "Project contractor"}};
// As with the project lists, the order is not strictly numeric: 132 stands between 111 and 112,
// and 217 and 218 come after 222. The lists are added to the dictionaries in this order.
const THeaderListName kHoleLists[] = {{102, "Test type"},
                                      {103, "Type of penetration test"},
                                      {109, "Stop criteria"},
                                      {110, "Company name"},
                                      {111, "Company ID"},
                                      {132, "Company country code"},
                                      {112, "Source owner"},
                                      {114, "File owner"},
                                      {136, "Drilling method"},
                                      {140, "Geological supervisor"},
                                      {200, "Test location name"},
                                      {201, "Test location ID"},
                                      {202, "Height system used"},
                                      {205, "Coordinate system used"},
                                      {212, "Own coordinate system"},
                                      {213, "Own reference level"},
                                      {215, "Highway, railway or dike code"},
                                      {220, "Measurer horizontal location"},
                                      {222, "Measurer vertical location"},
                                      {217, "Method for the determination of the zid"},
                                      {218, "Method for the determination of the xyid"},
                                      {224, "Reference system and location"},
                                      {300, "Cone name"},
                                      {301, "Cone type"},
                                      {302, "Cone serial number"},
                                      {311, "Rig manufacturer"},
                                      {314, "Equipment operator"},
                                      {316, "Position inclinometer"},
                                      {356, "Type of friction reducer"},
                                      {362, "Equipment name"},
                                      {363, "Injection"},
                                      {364, "Measuring system manufacturer"},
                                      {401, "Backfilling method"},
                                      {415, "Type of used filter material"}};
const THeaderListName kSampleLists[] = {{1, "Type of sample"},          {4, "Sampler type"},
                                        {5, "Sampling system"},         {6, "Sampling machine"},
                                        {7, "Sample category"},         {8, "Sample quality"},
                                        {11, "Examination laboratory"}, {12, "Laboratory technican"}};

// Taking the array by reference lets the compiler deduce its length N, so a table can grow without
// a separate count to maintain. Only the id and name of each list are registered here; no items
// are added. The caller owns the result and sets the language afterwards.
template <std::size_t N> std::unique_ptr<THeaderDictionaries> headerLists(const THeaderListName (&lists)[N])
{
  auto dictionaries = std::make_unique<THeaderDictionaries>();
  for (const THeaderListName &list : lists)
    dictionaries->AddList(list.ID, list.Name);
  return dictionaries;
}

// Trimmed of blanks and control characters, as the names are compared in the hole locks.
QString cleanName(const QString &name)
{
  QString s = name;
  // The end is trimmed first, then the front; the empty test protects back() and front() when the
  // name consists of nothing but blanks. Blanks inside the name stay, so a tab, "lab pc" and a
  // line feed become "lab pc".
  while (!s.isEmpty() && (s.back().isSpace() || s.back().category() == QChar::Other_Control))
    s.chop(1);
  while (!s.isEmpty() && (s.front().isSpace() || s.front().category() == QChar::Other_Control))
    s.remove(0, 1);
  return s;
}

} // namespace

// The span refers to a constant table that exists for the whole run, so callers may keep it and
// nothing is copied. The same holds for the two functions below.
std::span<const THeaderListName> ProjectHeaderListNames()
{
  return kProjectLists;
}
std::span<const THeaderListName> HoleHeaderListNames()
{
  return kHoleLists;
}
std::span<const THeaderListName> SampleHeaderListNames()
{
  return kSampleLists;
}

// USER is the usual variable on Unix systems and USERNAME on Windows. A USER that is set but empty
// is treated as missing, and the result is empty when neither has a value.
QString SystemUserName()
{
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty())
    name = qEnvironmentVariable("USERNAME");
  return name;
}

QString SystemComputerName()
{
  return QSysInfo::machineHostName();
}

// The order of the steps matters: objects that take a pointer or a setting from another one are
// created after it. When adding an object, place it after those it uses and release it at the
// mirrored position in the destructor.
TTabulonGlobals::TTabulonGlobals(const TTabulonStartup &aStartup)
{
  // A function supplied at start-up takes precedence over the system value, and both results go
  // through the same trimming.
  CurrentUserName = cleanName(aStartup.UserName ? aStartup.UserName() : SystemUserName());
  CurrentComputerName = cleanName(aStartup.ComputerName ? aStartup.ComputerName() : SystemComputerName());
  Projects = std::make_unique<TDatabaseProjectGroups>();
  SoilLanguages = std::make_unique<TSoilLanguages>();
  Config = std::make_unique<TTabulonConfig>();
  // Has to come before LoadFromXML, which sets the visibility flags through this pointer and skips
  // them while it is null.
  Config->Languages = SoilLanguages.get();
  // With an empty name nothing is loaded, so the configuration keeps its built-in defaults,
  // including a LanguageID of -1.
  if (!aStartup.ConfigFile.isEmpty())
    Config->LoadFromXML(aStartup.ConfigFile);
  // Taken after loading, so the objects below start with the language from the file. It is a copy;
  // later changes need SetDictionariesLanguage.
  const int language = Config->LanguageID;
  SoilStandards = std::make_unique<TSoilStandards>();
  SoilStandards->SetLanguageID(language);
  SoilStages = std::make_unique<TDictionaryValues>(language);
  LayerProperties = std::make_unique<TPropertyDefinitions>(true);
  LayerProperties->SetLanguageID(language);
  DPTParameters = std::make_unique<TPropertyDefinitions>();
  DPTParameters->CreateDPTParameters();
  DPTParameters->SetLanguageID(language);
  SieveParameters = std::make_unique<TPropertyDefinitions>();
  SieveParameters->CreateSieveParameters();
  SieveParameters->SetLanguageID(language);
  CPTParameters = std::make_unique<TPropertyDefinitions>();
  CPTParameters->CreateCPTParameters();
  CPTParameters->SetLanguageID(language);
  DBDictionaries = std::make_unique<TDBDictionaryList>();
  // Gives each layer property of a dictionary type its own empty value dictionary, filed under the
  // property's id. Other property types are skipped. LayerProperties must therefore be complete
  // before this loop runs.
  for (int i = 0; i < LayerProperties->Count(); ++i) {
    const TPropertyDefinition *d = LayerProperties->Get(i);
    if (d->PropertyType() != lptDictionary && d->PropertyType() != lptDictionaryArray)
      continue;
    auto values = std::make_unique<TDictionaryValues>(language);
    // Property 51 is the only one given a different sort mode, set before the dictionary is passed
    // to Append.
    if (d->PropertyID() == 51)
      values->SortMode = 3;
    DBDictionaries->Append(d->PropertyID(), d->Name(), d->Shortcut(), values);
  }
  TestTypes = std::make_unique<TDictionaryValues>(language);
  UserLayers = std::make_unique<TDictionaryValues>(language);
  // The three user layers have fixed ids 1 to 3 and are added here in code.
  UserLayers->AddItem(1, "User layers I", QString());
  UserLayers->AddItem(2, "User layers II", QString());
  UserLayers->AddItem(3, "User layers III", QString());
  SieveSets = std::make_unique<TSieveSets>(language);
  DisplayStyles = std::make_unique<TDELayerTypes>();
  DisplayStyleImages = std::make_unique<TDisplayStylesImageList>();
  HatchList = std::make_unique<TCPTHatchList>(aStartup.HatchLibrary);
  Sedimentations = std::make_unique<TDictionaryValues>(language);
  Chrono = std::make_unique<TDictionaryValues>(language);
  CasingTypes = std::make_unique<TDictionaryValues>(language);
  FilterTypes = std::make_unique<TDictionaryValues>(language);
  GrainSizeStandards = std::make_unique<TSieveAnalysisStandards>();
  // The map looks its CPT parameters up among the definitions that now exist.
  GlobalCPTParameters = CPTParameters.get();
  Config->CPTToBrevandDef.CreateDefaults();
  // The user's map, kept beside the configuration, applies over the built-in one for every reader.
  if (!aStartup.ConfigFile.isEmpty())
    LoadCPTToBrevandMap(Config->CPTToBrevandDef, CPTToBrevandMapFile(aStartup.ConfigFile));

  ProjectHeaderDictionaries = headerLists(kProjectLists);
  ProjectHeaderDictionaries->SetLanguageID(language);
  {
    // This header serves only to describe its fields to the translation object. It is destroyed at
    // the closing brace, so the translation can use the pointer only while it is being
    // constructed. The dictionaries must exist by now because the header receives them.
    TBrevandProjectHeader header(ProjectHeaderDictionaries.get(), nullptr, &Config->ProjectHeaderFavorities);
    ProjectHeaderTranslations = std::make_unique<THeaderFieldsTranslation>(language, &header);
  }
  HoleHeaderDictionaries = headerLists(kHoleLists);
  HoleHeaderDictionaries->SetLanguageID(language);
  {
    TBrevandTestHeader header(HoleHeaderDictionaries.get(), nullptr, &Config->TestHeaderFavorities);
    HoleHeaderTranslations = std::make_unique<THeaderFieldsTranslation>(language, &header);
  }
  SampleHeaderDictionaries = headerLists(kSampleLists);
  SampleHeaderDictionaries->SetLanguageID(language);
  {
    // Mind the argument order: here the favourites come second and the null pointer third, the
    // reverse of the project and test headers above.
    TSampleHeader header(SampleHeaderDictionaries.get(), &Config->SampleHeaderFavorities, nullptr);
    SampleHeaderTranslations = std::make_unique<THeaderFieldsTranslation>(language, &header);
  }
  {
    TTableHeader header;
    TableHeaderTranslations = std::make_unique<THeaderFieldsTranslation>(language, &header);
  }
  DPTTestTypes = std::make_unique<TDPTTestTypes>();
  DPTTestTypesDictionary = std::make_unique<THeaderDictionaries>();
  // Repeats the DPT test types as a header dictionary with the single list 4001, so they can be
  // used wherever header dictionaries are expected. The item ids are those of the test types
  // themselves.
  THeaderFieldDictionaryItems *types = DPTTestTypesDictionary->AddList(4001, "Test type");
  for (int i = 0; i < DPTTestTypes->Count(); ++i)
    types->AddItem(DPTTestTypes->Get(i)->ID(), DPTTestTypes->Get(i)->Name(), QString(), language);

  // From here on the pointers are only borrowed. Each object must already exist when its address
  // is taken, so this block has to follow the creation steps; replacing one of the objects later
  // would leave its pointer here dangling.
  HoleDictionaries.aUserLayersDictionary = UserLayers.get();
  HoleDictionaries.aSoilStandards = SoilStandards.get();
  HoleDictionaries.aChrono = Chrono.get();
  HoleDictionaries.aSedimentations = Sedimentations.get();
  HoleDictionaries.aPropertiesDefinitions = LayerProperties.get();
  HoleDictionaries.aDBDictionaries = DBDictionaries.get();
  HoleDictionaries.aHoleHeaderDictionaries = HoleHeaderDictionaries.get();
  HoleDictionaries.aHoleHeaderTranslations = HoleHeaderTranslations.get();
  // Points at the list inside Config and not at a copy, so a change of the favourites is seen
  // through HoleDictionaries at once.
  HoleDictionaries.aHoleHeaderFavorities = &Config->TestHeaderFavorities;
  HoleDictionaries.aSampleHeaderDictionaries = SampleHeaderDictionaries.get();
  HoleDictionaries.aSampleHeaderTranslations = SampleHeaderTranslations.get();
  HoleDictionaries.aSampleHeaderFavorities = &Config->SampleHeaderFavorities;
  HoleDictionaries.aSieveSetDefinitions = SieveSets.get();
  HoleDictionaries.aSieveParameterDefinitions = SieveParameters.get();
  HoleDictionaries.aProjects = Projects.get();
  HoleDictionaries.aCasingDictionary = CasingTypes.get();
  HoleDictionaries.aFiltersDictionary = FilterTypes.get();
  HoleDictionaries.aDPTTestTypes = DPTTestTypes.get();
  HoleDictionaries.aDPTTestTypesDictionary = DPTTestTypesDictionary.get();
  HoleDictionaries.aDisplayStyles = DisplayStyles.get();
  // The first default soil standard is used for the export, or -1 when there is none: {4, 2} gives
  // 4, while a new configuration with an empty list gives -1. The value is taken once, at
  // start-up.
  HoleExportSettings = std::make_unique<THoleExportSettings>(
      Config->DefaultSoilStandards.empty() ? -1 : Config->DefaultSoilStandards.front());
  CalculationMethods = std::make_unique<TCalculationMethods>();
}

// Releases the objects by hand and not by member order, so that each one goes before those it may
// refer to, and so that every release can be reported.
TTabulonGlobals::~TTabulonGlobals()
{
  // OnFree is called after the reset, so the named object no longer exists when the callback runs.
  // The callback is optional.
  auto free = [this](auto &object, const char *name) {
    object.reset();
    if (OnFree)
      OnFree(name);
  };
  free(CalculationMethods, "CalculationMethods");
  free(HoleExportSettings, "HoleExportSettings");
  // Drops the borrowed pointers before the objects they refer to are released. The two objects
  // freed above are not among them.
  HoleDictionaries = THoleDictionaries();
  free(DPTTestTypesDictionary, "DPTTestTypesDictionary");
  free(DPTTestTypes, "DPTTestTypes");
  free(TableHeaderTranslations, "TableHeaderTranslations");
  free(SampleHeaderTranslations, "SampleHeaderTranslations");
  free(SampleHeaderDictionaries, "SampleHeaderDictionaries");
  free(HoleHeaderTranslations, "HoleHeaderTranslations");
  free(HoleHeaderDictionaries, "HoleHeaderDictionaries");
  free(ProjectHeaderTranslations, "ProjectHeaderTranslations");
  free(ProjectHeaderDictionaries, "ProjectHeaderDictionaries");
  free(GrainSizeStandards, "GrainSizeStandards");
  free(FilterTypes, "FilterTypes");
  free(CasingTypes, "CasingTypes");
  free(Chrono, "Chrono");
  free(Sedimentations, "Sedimentations");
  free(HatchList, "HatchList");
  free(DisplayStyleImages, "DisplayStyleImages");
  free(DisplayStyles, "DisplayStyles");
  free(SieveSets, "SieveSets");
  free(UserLayers, "UserLayers");
  free(TestTypes, "TestTypes");
  free(DBDictionaries, "DBDictionaries");
  // The global pointer is cleared only if it still refers to this object's parameters, since
  // another TTabulonGlobals may have set it to its own. The test must come before the release:
  // after it, get() returns null and the comparison would no longer match.
  if (GlobalCPTParameters == CPTParameters.get())
    GlobalCPTParameters = nullptr;
  free(CPTParameters, "CPTParameters");
  free(SieveParameters, "SieveParameters");
  free(DPTParameters, "DPTParameters");
  free(LayerProperties, "LayerProperties");
  free(SoilStages, "SoilStages");
  free(SoilStandards, "SoilStandards");
  // Config goes before SoilLanguages because Config->Languages points into it.
  free(Config, "Config");
  free(SoilLanguages, "SoilLanguages");
  free(Projects, "Projects");
}

// Call this after Config->LanguageID has changed. The objects are kept and only told the new
// language, so the pointers in HoleDictionaries remain valid.
void TTabulonGlobals::SetDictionariesLanguage()
{
  const int language = Config->LanguageID;
  HoleHeaderDictionaries->SetLanguageID(language);
  HoleHeaderTranslations->SetLanguageID(language);
  ProjectHeaderDictionaries->SetLanguageID(language);
  ProjectHeaderTranslations->SetLanguageID(language);
  SampleHeaderDictionaries->SetLanguageID(language);
  SampleHeaderTranslations->SetLanguageID(language);
  SoilStandards->SetLanguageID(language);
  CasingTypes->SetLanguageID(language);
  FilterTypes->SetLanguageID(language);
  TestTypes->SetLanguageID(language);
  TableHeaderTranslations->SetLanguageID(language);
  LayerProperties->SetLanguageID(language);
  DBDictionaries->SetLanguageID(language);
  SoilStages->SetLanguageID(language);
  UserLayers->SetLanguageID(language);
  Chrono->SetLanguageID(language);
  Sedimentations->SetLanguageID(language);
  DPTParameters->SetLanguageID(language);
  CPTParameters->SetLanguageID(language);
}

// Fills two parallel lists: entry i of aList is the text for the number at position i of aNumbers.
// The numbers are optional. Without aList the function returns at once and leaves aNumbers
// untouched; otherwise earlier contents of both are discarded.
void FillCharacteristicValueMethods(QStringList *aList, std::vector<int> *aNumbers)
{
  if (!aList)
    return;
  aList->clear();
  if (aNumbers)
    aNumbers->clear();
  // The Greek letters are stored as UTF-8 bytes, hence the explicit conversion.
  const QStringList methods{QString::fromUtf8("μ  - mean Nx value for the layer"),
                            QString::fromUtf8("μ-s/2  - (Schneider H.R., 1997)"),
                            QString::fromUtf8("μ-σ  - (PN-81/B-03020)"),
                            QString::fromUtf8("μ-1.645*σ  - (EC7 PN-EN 1990:2004)")};
  for (int i = 0; i < methods.size(); ++i) {
    *aList << methods[i];
    // Numbers count from 1, so the text at index 2, "μ-σ", gets number 3. Inserting or reordering
    // texts above changes the numbers that follow from them.
    if (aNumbers)
      aNumbers->push_back(i + 1);
  }
}
