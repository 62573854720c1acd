/*
 * Creates the program's shared objects at start, loads their configuration, and saves and frees
 * them at the end. One owner structure holds them, while global raw pointers give the rest of the
 * program access. Creation follows the dependencies: settings come before the test and the table
 * list, which keep pointers into them, and classification methods come before the import and
 * export settings that list them. Shutdown saves first, then frees the dependent objects, and
 * releases the settings object and what it was built on last. Problems are reported to the user
 * and do not stop either sequence.
 */
#include "GlobalObjects.h"

#include "CPT_CFG.h"
#include "CPT_Language.h"
#include "CloudGroups.h"
#include "ConfigFolder.h"
#include "DamagedFile.h"
#include "DaneSondowania.h"
#include "DictionaryValues.h"
#include "DisplayStyles.h"
#include "FormulaList.h"
#include "HatchList.h"
#include "HeaderTables.h"
#include "ImportExportSettings.h"
#include "LayerTypes.h"
#include "ListaKlasyfikacji.h"
#include "PaperList.h"
#include "SettingsFile.h"
#include "SharedTypes.h"
#include "SoilPictures.h"
#include "TestHeader.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TRunModules RunModules;
TPaperList *GlobalPaperList = nullptr;
TFavoriteList *GlobalFavoriteHeaderFields = nullptr;
TCPT_CFG *GlobalCFG = nullptr;
TDaneSondowania *GlobalTest = nullptr;
TFormulaList *GlobalFormulaList = nullptr;
std::vector<std::unique_ptr<TCPTLanguageFile>> *GlobalLanguageFiles = nullptr;
TCPT_Language *GlobalLanguage = nullptr;
TTableList *GlobalTableList = nullptr;
TCloudGroups *GlobalCloudGroups = nullptr;
TSoilParameterDefinitions *GlobalSoilParameterDefinitions = nullptr;

namespace
{

// The owners of the global objects; the raw pointers above only name them.
struct Owners {
  // Each member has a raw pointer elsewhere that must be set after creation and cleared before the
  // member is reset; the test context is passed on through SetGlobalTestRecordContext instead.
  std::unique_ptr<TPaperList> paperList;
  std::unique_ptr<TFavoriteList> favorites;
  std::unique_ptr<TListaKlasyfikacji> classifications;
  std::unique_ptr<TDELayerTypes> layerTypes;
  std::unique_ptr<TCPTHatchList> hatches;
  std::unique_ptr<TCPT_CFG> cfg;
  std::unique_ptr<TTestRecordContext> testContext;
  std::unique_ptr<TDaneSondowania> test;
  std::unique_ptr<TFormulaList> formulas;
  std::unique_ptr<TCPTLanguageFileList> languageFiles;
  std::unique_ptr<TCPT_Language> language;
  std::unique_ptr<TTableList> tables;
  std::unique_ptr<TTableHeader> tableHeader;
  std::unique_ptr<TCloudGroups> cloudGroups;
  std::unique_ptr<TSoilParameterDefinitions> soilParameters;
};

Owners &owners()
{
  // Created at the first call, so no other static object can meet it unconstructed.
  static Owners instance;
  return instance;
}

struct PaperDef {
  // Width and height are in millimetres, also for inch papers: 8 1/2 x 11 in is 8.5 * 25.4 = 215.9
  // by 11 * 25.4 = 279.4.
  int id;
  const char *name;
  double width;
  double height;
};

// clang-format off
constexpr PaperDef kStandardPapers[] = {
    {66, "A2 420 x 594 mm", 420, 594},
    {8, "A3 297 x 420 mm", 297, 420},
    {9, "A4 210 x 297 mm", 210, 297},
    {11, "A5 148 x 210 mm", 148, 210},
    {1, "US Letter 8 1/2 x 11 in", 215.9, 279.4},
    {4, "US Ledger 17 x 11 in", 431.8, 279.4},
    {3, "US Tabloid 11 x 17 in", 279.4, 431.8},
    {5, "US Legal 8 1/2 x 14 in", 215.9, 355.6},
    {64, "A5 Extra 174 x 235 mm", 174, 235},
    {60, "A4 Plus 210 x 330 mm", 210, 330},
    {53, "A4 Extra 9.27 x 12.69 in", 235.458, 322.326},
    {63, "A3 Extra 322 x 445 mm", 322, 445},
    {59, "US Letter Plus 8.5 x 12.69 in", 215.9, 322.326},
    {50, "US Letter Extra 9 1/2 x 12 in", 241.3, 304.8},
    {52, "US Tabloid Extra 11.69 x 18 in", 296.926, 457.2},
    {51, "US Legal Extra 9 1/2 x 15 in", 241.3, 381},
    {13, "B5 (JIS) 182 x 257 mm", 182, 257},
    {65, "B5 (ISO) Extra 201 x 276 mm", 201, 276},
    {12, "B4 (JIS) 257 x 364 mm", 257, 364},
    {42, "B4 (ISO) 250 x 353 mm", 250, 353},
    {6, "US Statement 5 1/2 x 8 1/2 in", 139.7, 215.9},
    {7, "US Executive 7 1/4 x 10 1/2 in", 184.15, 266.7},
    {14, "Folio 8 1/2 x 13 in", 215.9, 330.2},
    {15, "Quarto 215 x 275 mm", 215, 275},
    {16, "10 x 14 in", 254, 355.6},
    {90, "12 x 11 in", 304.8, 279.4},
    {39, "US Std Fanfold 14 7/8 x 11 in", 377.825, 279.4},
    {40, "German Std Fanfold 8 1/2 x 12 in", 215.9, 304.8},
    {41, "German Legal Fanfold 8 1/2 x 13 in", 215.9, 330.2},
    {57, "SuperA/SuperA/A4 227 x 356 mm", 227, 356},
    {58, "SuperB/SuperB/A3 305 x 487 mm", 305, 487},
};
// clang-format on

QString ClassificationConfigFile()
{
  // The name is appended without a separator, so the directory must end with one; the same holds
  // for the formula folder below.
  return GetConfigDirectory() + QStringLiteral("CPTClassification.cfg");
}

QString FormulaFolderPath()
{
  return GetConfigDirectory() + QStringLiteral("Formula");
}

// What a test takes from the settings object and the import options.
void RegisterTestContext()
{
  // The context holds addresses of settings and not copies, so a later change in the settings
  // object shows through it. GlobalCFG and the favourites must exist before this call, and the
  // settings object must outlive the context.
  Owners &o = owners();
  o.testContext = std::make_unique<TTestRecordContext>();
  TTestRecordContext &c = *o.testContext;
  c.ChannelsSettings = &GlobalCFG->ChannelsSettings;
  c.JednostkaGlebokosci = &GlobalCFG->JednostkaGlebokosci;
  c.DepthAsLevel = &GlobalCFG->DepthAsLevel;
  c.UseGLobalDepthSettings = &GlobalCFG->UseGLobalDepthSettings;
  c.ShowSoilBar = &GlobalCFG->ShowSoilBar;
  c.TransitionZonesCalcSettings = &GlobalCFG->TransitionZonesCalcSettings;
  c.FavoriteHeaderFields = GlobalFavoriteHeaderFields;
  c.NegativeQC = &NegativeValueOptions.NegativeQC;
  c.NegativeFS = &NegativeValueOptions.NegativeFS;
  c.OffShoreDefaults = &OffShoreSettings;
  c.VaneMeanChannels = &GlobalCFG->StatisticSettings.VaneMeanChannelsFavoriteList;
  c.ShowPiezometers = &GlobalCFG->ShowPiezometers;
  SetGlobalTestRecordContext(o.testContext.get());
}

// Lists each method's number with the IDs of its soils in list order. The result is a snapshot, so
// it has to be taken after InitMethods; with no list it is empty.
std::vector<TAGSClassificationInfo> ClassificationInfos()
{
  std::vector<TAGSClassificationInfo> infos;
  for (int i = 0; ListaKlasyfikacji && i < ListaKlasyfikacji->Count(); ++i) {
    const TClassification *method = ListaKlasyfikacji->Get(i);
    TAGSClassificationInfo info;
    info.Number = method->Number();
    for (int s = 0; s < method->SoilCount(); ++s)
      info.SoilIDs.push_back(method->Soils().Get(s)->ID);
    infos.push_back(std::move(info));
  }
  return infos;
}

// The display styles of older versions are taken over once; the file is then moved aside.
void ImportDisplayStyles()
{
  const QString fileName = sharedpaths::DisplayStylesFile();
  if (!QFileInfo(fileName).isFile())
    return;
  // The result is not looked at: a file that was refused is moved aside as well. The layer types
  // and the images folder must be set by now.
  LoadDisplayStyles(fileName, GlobalLayerTypes, sharedpaths::ImagesFolder());
  const QFileInfo info(fileName);
  // DisplayStyles.cfg becomes DisplayStyles.bak in the same folder.
  QFile::rename(fileName, info.path() + u'/' + info.completeBaseName() + QStringLiteral(".bak"));
}

} // namespace

// Start-up --------------------------------------------------------------------------------------------

void FillRunModules(const QString &programFileName)
{
  struct Def {
    const char *name;
    const char *display;
  };
  static constexpr Def defs[] = {{"sondrel.exe", "Interpretation"},
                                 {"Vistrel.exe", "Vistrel"},
                                 {"Brevand.exe", "Brevand"},
                                 {"Kartolo.exe", "Kartolo"},
                                 {"seismic.exe", "Quakora"}};
  // The folder is cut off, and the comparison below ignores case, so a start as SONDREL.EXE still
  // hides the entry for sondrel.exe. If no name matches, all modules stay visible.
  const QString running = QFileInfo(programFileName).fileName();
  // The loop runs over RunModules, so defs needs at least as many rows as that array has elements.
  for (int i = 0; i < int(RunModules.size()); ++i) {
    TRunModule &module = RunModules[std::size_t(i)];
    module.Name = QString::fromLatin1(defs[i].name);
    module.DisplayName = QString::fromLatin1(defs[i].display);
    // Index counts from 1, the array from 0.
    module.Index = i + 1;
    module.Visible = module.Name.compare(running, Qt::CaseInsensitive) != 0;
    module.Enabled = true;
    module.WindowHandle = -1;
  }
}

void CreatePaperList()
{
  Owners &o = owners();
  o.paperList = std::make_unique<TPaperList>();
  // Positions follow the order of the table and not the paper IDs: A2 with ID 66 gets position 1,
  // A3 with ID 8 gets 2. AddDef takes the height before the width, the reverse of PaperDef.
  int position = 1;
  for (const PaperDef &paper : kStandardPapers)
    o.paperList->AddDef(paper.id, position++, QString::fromLatin1(paper.name), paper.height, paper.width);
  GlobalPaperList = o.paperList.get();
}

void InitFormatSettingsAndLists(const QString &programFileName)
{
  FillRunModules(programFileName);
  CreatePaperList();
}

// Field -1 holds the logo file name, which comes from the settings, so they must be loaded first.
// The global pointer is set last, when the header already has its logo.
void CreateTableHeader(const QString &logoFileName)
{
  Owners &o = owners();
  o.tableHeader = std::make_unique<TTableHeader>();
  if (THeaderField *logo = o.tableHeader->GetField(-1))
    logo->SetValue(logoFileName);
  GlobalTableHeader = o.tableHeader.get();
}

// The order of the steps matters, as many of them use a global pointer or a shared path set
// further up. An exception leaves the later objects uncreated and their pointers null, while those
// already made stay owned and are freed normally at the end.
void InitGlobalObjects()
{
  Owners &o = owners();
  const QString configDirectory = GetConfigDirectory();

  // mkpath also succeeds for a folder that already exists, so only a real failure is shown; the
  // start goes on in either case.
  if (!QDir().mkpath(LanguageFolderPath()))
    ui::showError(QStringLiteral("Language directory create error."));
  if (!QDir().mkpath(TemplateFolderPath()) || !QFileInfo(TemplateFolderPath()).isDir())
    ui::showWarning(QStringLiteral("Template folder create error"));

  o.favorites = std::make_unique<TFavoriteList>();
  GlobalFavoriteHeaderFields = o.favorites.get();

  // These sharedpaths functions return references, and the assignment stores the path for later
  // readers. The paths further down likewise have to be set before the first object that needs
  // them.
  sharedpaths::ProgramIniFile() = ProgramIniFilePath();
  if (!QDir().mkpath(FormulaFolderPath()))
    ui::showError(QStringLiteral("Cannot create directory ") + FormulaFolderPath());

  o.classifications = std::make_unique<TListaKlasyfikacji>();
  ListaKlasyfikacji = o.classifications.get();

  o.layerTypes = std::make_unique<TDELayerTypes>();
  GlobalLayerTypes = o.layerTypes.get();

  sharedpaths::DisplayStylesFile() = DisplayStylesFilePath();
  sharedpaths::ImagesFolder() = ImagesFolderPath();
  sharedpaths::CloudGroupsFile() = CloudGroupsFilePath();
  // The built-in types are reset before the old styles are imported; in the other order the reset
  // would come after the imported entries.
  GlobalLayerTypes->ResetPentaraTypes(sharedpaths::ImagesFolder());
  // The hatch library beside the program; without it the list stays empty and layers are drawn
  // without hatches. The soil pictures the charts name are drawn from its patterns.
  o.hatches = std::make_unique<TCPTHatchList>(QStringLiteral("BrevandCommon.dll"));
  CPTHatchList = o.hatches.get();
  if (CPTHatchList->Count() > 0)
    CreateSoilPictures(sharedpaths::ImagesFolder(), *CPTHatchList);

  // The settings object is built with the favourites list, so that list must exist first and be
  // freed later. The global pointer is set before loading, since LoadMainSettings takes no
  // argument.
  o.cfg = std::make_unique<TCPT_CFG>(GlobalFavoriteHeaderFields);
  GlobalCFG = o.cfg.get();
  LoadMainSettings();

  ImportDisplayStyles();

  ListaKlasyfikacji->InitMethods(ClassificationConfigFile());
  // The settings file is read before the methods exist, so its stored method could not be
  // selected then.
  ListaKlasyfikacji->SetSelectedIndex(GlobalCFG->SelectedClassification);

  // The context must be complete before the test, which is constructed with a pointer to it.
  RegisterTestContext();
  o.test = std::make_unique<TDaneSondowania>(o.testContext.get());
  GlobalTest = o.test.get();

  ResetSoilDescriptionDefaults(true, true);

  o.formulas = std::make_unique<TFormulaList>();
  GlobalFormulaList = o.formulas.get();
  GlobalFormulaList->LoadFromXML(FormulaFilePath(), true);

  o.languageFiles = std::make_unique<TCPTLanguageFileList>();
  GlobalLanguageFiles = o.languageFiles.get();
  o.language = std::make_unique<TCPT_Language>();
  GlobalLanguage = o.language.get();
  // This is also the file that FreeGlobalObjects writes to if the language was changed.
  GlobalLanguage->FileName = DefaultLanguageFilePath();
  ReloadLanguageFileList(configDirectory, *GlobalLanguageFiles);

  // The list receives the address of the table configuration inside the settings object, so it has
  // to be freed before that object.
  o.tables = std::make_unique<TTableList>(&GlobalCFG->TableConfig);
  GlobalTableList = o.tables.get();
  CreateTableHeader(GlobalCFG->LogoFileName);
  // The list now points to the test; FreeGlobalObjects therefore frees the tables first.
  GlobalTableList->DefaultData = GlobalTest;

  o.cloudGroups = std::make_unique<TCloudGroups>();
  GlobalCloudGroups = o.cloudGroups.get();
  o.soilParameters = std::make_unique<TSoilParameterDefinitions>();
  GlobalSoilParameterDefinitions = o.soilParameters.get();
}

// The built-in tables are in the list before the user's file is read, so they are available
// whatever happens to the file. Without a table list, as after a failed start, there is nothing to
// do.
void LoadHeaderTables()
{
  if (!GlobalTableList)
    return;
  AddBuiltInTables(GlobalTest, GlobalTableList->DefaultDisplayDevice, GlobalTableList);
  const QString fileName = TableDefinitionsFilePath();
  // Only a damaged file goes on to the warning; a successful load and any other status end here
  // without a message.
  if (GlobalTableList->LoadFromXML(fileName) ||
      GlobalTableList->LastLoadStatus() != TTableFileStatus::Damaged)
    return;
  // Writing the list back at the end would lose the user's own layouts for good.
  const QString keptAs = cfgfile::KeepDamagedFile(fileName);
  QString text = QStringLiteral("The table definitions file \"%1\" is damaged and cannot be read (%2). The "
                                "built-in tables are used.")
                     .arg(fileName, GlobalTableList->LastLoadError());
  // An empty name means that no copy was kept, so the message then leaves that sentence out.
  if (!keptAs.isEmpty())
    text += QStringLiteral(" The damaged file was kept as \"%1\".").arg(keptAs);
  ui::showWarning(text);
}

// Has to follow InitGlobalObjects, because the method list passed on is read from the filled
// classification list.
void InitInOutSettings()
{
  InitImportExportSettings(GetConfigDirectory(), ProgramIniFilePath(), ClassificationInfos());
}

// Puts the texts of a language into the table header, the given test header and the soil names of
// the methods. Null is accepted for each of these: without a language nothing changes, and without
// a header the other two are still done.
void ApplyLanguageTexts(TTestHeader *header, const TCPT_Language *language)
{
  if (!language)
    return;
  // A field the language does not know keeps the name and description it has.
  const auto applyToField = [language](THeaderField *field) {
    if (const TCPT_Lang_Field *item = language->GetItem(field->ID)) {
      field->SetDisplayName(item->Translated());
      field->SetTableDescription(item->TableDescription());
    }
  };
  if (GlobalTableHeader)
    for (int g = 0; g < GlobalTableHeader->Count(); ++g)
      for (int f = 0; f < GlobalTableHeader->Get(g)->Count(); ++f)
        applyToField(GlobalTableHeader->Get(g)->Get(f));
  if (header) {
    for (int g = 0; g < header->Count(); ++g) {
      THeaderFields *group = header->Get(g);
      // Group titles share the number space of the field texts, shifted by 5000: the title of
      // group 3 is item 5003.
      if (const TCPT_Lang_Field *item = language->GetItem(group->ID + 5000))
        group->ListDescription = item->Translated();
      for (int f = 0; f < group->Count(); ++f)
        applyToField(group->Get(f));
    }
  }
  // Group 2 of the language holds one section for each method, found by its ClassID. A method
  // without a section keeps its soil names.
  const TCPT_Language_Group *classNames = language->GetGroup(2);
  for (int i = 0; classNames && ListaKlasyfikacji && i < ListaKlasyfikacji->Count(); ++i) {
    TClassification *method = ListaKlasyfikacji->Get(i);
    const TCPT_Language_Section *section = classNames->GetSection(method->ClassID());
    if (!section)
      continue;
    // The two lists may differ in length. With 9 texts and 12 soils the first 9 soils are renamed
    // and the last 3 keep their names; pairing goes by position, not by soil ID.
    const int count = std::min(section->Count(), method->SoilCount());
    for (int s = 0; s < count; ++s)
      method->Soils().Get(s)->Name = section->Get(s)->Translated();
  }
}

// End ---------------------------------------------------------------------------------------------------

QStringList SaveInOutSettings()
{
  Owners &o = owners();
  QStringList failures;
  // The pointer shows whether the import and export settings were set up; after a start that broke
  // off earlier there is nothing to save.
  if (AGSImportSettings40)
    failures = DoneImportExportSettings(GetConfigDirectory());
  GlobalCloudGroups = nullptr;
  o.cloudGroups.reset();
  GlobalSoilParameterDefinitions = nullptr;
  o.soilParameters.reset();
  return failures;
}

// Each global pointer is cleared before its object is destroyed, so code that runs during the
// destruction finds null and not a half-destroyed object. The settings object must still exist
// here, as the test context and the table list point into it.
void FreeGlobalObjects()
{
  Owners &o = owners();
  ListaKlasyfikacji = nullptr;
  o.classifications.reset(); // writes "CPTClassification.cfg"
  GlobalTableList = nullptr;
  // The tables go before the test that serves as their default data, and the test goes before the
  // context it was built with.
  o.tables.reset();
  GlobalTest = nullptr;
  o.test.reset();
  SetGlobalTestRecordContext(nullptr);
  o.testContext.reset();
  // An unchanged language is not written. The check goes through the owner, so it also copes with
  // a start that never created a language.
  if (o.language && o.language->Changed())
    o.language->SaveToXML(o.language->FileName);
  GlobalLanguage = nullptr;
  o.language.reset();
  GlobalLanguageFiles = nullptr;
  o.languageFiles.reset();
  GlobalFormulaList = nullptr;
  o.formulas.reset();
  GlobalTableHeader = nullptr;
  o.tableHeader.reset();
  GlobalLayerTypes = nullptr;
  o.layerTypes.reset();
  CPTHatchList = nullptr;
  o.hatches.reset();
}

// Must run after FreeGlobalObjects, which removes the holders of pointers into the settings. The
// settings object in turn goes before the favourites list it was constructed with.
void FreeSettingsObject()
{
  Owners &o = owners();
  GlobalCFG = nullptr;
  o.cfg.reset();
  GlobalFavoriteHeaderFields = nullptr;
  o.favorites.reset();
  GlobalPaperList = nullptr;
  o.paperList.reset();
}

// The result is that of InitSharedConfigPaths and says nothing about whether the configuration
// loaded. An exception skips the remaining steps.
bool StartCPTProgram(const QString &programFileName)
{
  const bool sharedFolder = InitSharedConfigPaths();
  try {
    InitFormatSettingsAndLists(programFileName);
    InitGlobalObjects();
    LoadHeaderTables();
    InitInOutSettings();
  } catch (const std::exception &error) {
    // Nothing of the configuration may keep a program from starting; what was made stays usable.
    ui::showError(QStringLiteral("The configuration could not be read completely: %1")
                      .arg(QString::fromLocal8Bit(error.what())));
  }
  return sharedFolder;
}

// Saving comes first, while the objects and paths still exist. The paths are cleared only after
// FreeGlobalObjects, since freeing the classifications and a changed language still writes files.
void StopCPTProgram(bool saveConfiguration)
{
  // Every failure is told at once, after all savers had their try: one full disk should not keep
  // the others from being attempted.
  QStringList failures;
  const auto note = [&failures](const QString &what, const QString &fileName, const QString &reason) {
    failures << QStringLiteral("%1 could not be saved to \"%2\": %3")
                    .arg(what, QDir::toNativeSeparators(fileName), reason);
  };
  if (saveConfiguration) {
    QString error;
    // The null checks let a start that broke off end normally: what was never created is not saved
    // and gives no message. The same error text serves both savers, as note copies it into the
    // message at once.
    if (GlobalCFG && !SaveMainSettings(SettingsFilePath(), &error))
      note(QStringLiteral("The settings"), SettingsFilePath(), error);
    if (GlobalTableList && !GlobalTableList->SaveToXML(TableDefinitionsFilePath(), &error))
      note(QStringLiteral("The table layouts"), TableDefinitionsFilePath(), error);
  }
  // Called even when saveConfiguration is false, because it also frees the cloud groups and the
  // soil parameters.
  failures << SaveInOutSettings();
  if (!failures.isEmpty())
    ui::showError(failures.join(u'\n'));
  FreeGlobalObjects();
  ClearSharedConfigPaths();
  sharedpaths::Clear();
  FreeSettingsObject();
}
