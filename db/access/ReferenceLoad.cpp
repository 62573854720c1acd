// Filling the global reference objects from the database. The loaders are incremental: what is
// already in memory is found by ID and kept, translations are always refreshed. Every table is
// read whole in one statement and matched in memory.
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "FavoritesAndDisplaySettings.h"
#include "HeaderDictionaries.h"
#include "HeaderTableNames.h"
#include "HoleSql.h"
#include "LayerTypes.h"
#include "PropertyDefinitions.h"
#include "ReferenceCommon.h"
#include "SieveSetsAndProbes.h"
#include "SoilStandards.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <set>
#include <unordered_map>

using namespace refsql;

namespace
{

// The one size of the pictures loaded here: blank ones are made with it and readImage scales the
// others to it.
constexpr int kImageWidth = 240;
constexpr int kImageHeight = 120;

// Stands in for a picture that is NULL or cannot be read, so that its ID still has an entry in the
// image list.
QImage blankImage()
{
  QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Any picture format the reader recognises from the content, within its allocation limit.
QImage readImage(const QByteArray &data, QString &reason)
{
  // The reader works on the buffer without owning it, so the buffer is declared first and outlives
  // it.
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  // A null image is the sign of failure, with the cause in `reason`. The caller then keeps its
  // blank picture and goes on.
  if (image.isNull()) {
    reason = reader.errorString();
    return QImage();
  }
  // The sides are scaled independently: a 100 x 100 picture is stretched to 240 x 120 rather than
  // padded.
  if (image.size() != QSize(kImageWidth, kImageHeight))
    image = image.scaled(kImageWidth, kImageHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

// Name comparison of the ordered loads, the same on both backends.
bool nameLess(const QString &a, const QString &b)
{
  // "Clay" and "clay" count as equal here. The callers use a stable sort, so such names stay in
  // the order read.
  return a.compare(b, Qt::CaseInsensitive) < 0;
}

// Adds to the list without emptying it, so callers clear it first. `translations` must be grouped
// by the ID of the value, as it is looked up with each value's own ID.
void fillHeaderValues(THeaderFieldDictionaryItems &list, const Rows &valueRows, const RowsByKey &translations,
                      int language)
{
  for (const Row &r : valueRows) {
    const int id = toInt(r, "ID");
    auto item =
        std::make_unique<THeaderFieldDictionaryItem>(id, text(r, "Name"), text(r, "Shortcut"), language);
    for (const Row &lr : groupOf(translations, id))
      item->Languages().Append(std::make_unique<TLanguageValue>(id, toInt(lr, "LangID", -1), text(lr, "Name"),
                                                                text(lr, "Shortcut")));
    list.Add(std::move(item));
  }
}

} // namespace

// Tells the header loaders which tables and columns each kind uses, so one body of code serves all
// kinds. The tables are static, and the reference stays valid for the whole run.
const THeaderTables &HeaderTablesOf(THeaderKind kind)
{
  static const THeaderTables hole{"DictionaryList_HoleHeader",
                                  "DictionaryList_HoleHeader_Languages",
                                  "DictionaryList_HoleHeader_DictionaryValues",
                                  "DictionaryList_HoleHeader_DictionaryValues_Languages",
                                  "HeaderID",
                                  true,
                                  false};
  static const THeaderTables project{"DictionaryList_ProjectHeader",
                                     "DictionaryList_ProjectHeader_Languages",
                                     "DictionaryList_ProjectHeader_DictionaryValues",
                                     "DictionaryList_ProjectHeader_DictionaryValues_Languages",
                                     "HeaderID",
                                     true,
                                     false};
  // The value tables of samples are spelled "DictionariesValues", unlike the "DictionaryValues" of
  // holes and projects.
  static const THeaderTables sample{"DictionaryList_SampleHeader",
                                    "DictionaryList_SampleHeader_Languages",
                                    "DictionaryList_SampleHeader_DictionariesValues",
                                    "DictionaryList_SampleHeader_DictionariesValues_Languages",
                                    "HeaderID",
                                    true,
                                    false};
  // The table header's language rows hold the row's ID, not the field number.
  static const THeaderTables table{
      "Dictionary_TableHeader", "Dictionary_TableHeader_Languages", nullptr, nullptr, "ID", false, true};
  // Table leaves the switch and takes the return at the end, which gives every path a result. That
  // kind has no value tables (nullptr), which is why the dictionary loaders refuse it.
  switch (kind) {
  case THeaderKind::Hole:
    return hole;
  case THeaderKind::Project:
    return project;
  case THeaderKind::Sample:
    return sample;
  case THeaderKind::Table:
    break;
  }
  return table;
}

// Runs the loaders in the order of their needs and stops at the first that fails, leaving what was
// loaded before it in memory. Images come before the styles that look them up, and styles,
// genesis, chronostratigraphy and stages before the soils that refer to them.
bool TdbModule::LoadReferenceData()
{
  if (!Globals)
    return false;
  TTabulonGlobals &g = *Globals;
  bool ok = LoadLanguages() && LoadImages() && LoadDisplayStyles() && LoadSedimentations() && LoadChrono() &&
            LoadSoilStages() && LoadAllSoils();
  // LoadDictionaries walks the property definitions and picks those of a list type, so
  // LoadPropertiesAndParameters has to have filled them.
  ok = ok && LoadUserLayers() && LoadDictionary(0) && LoadDictionary(1) && LoadDictionary(2) &&
       LoadPropertiesAndParameters() && LoadDictionaries();
  // Translations before dictionaries for each kind: the first inserts a missing field with its
  // shortcut and type, while the second would insert it with a header ID and name alone.
  ok = ok && LoadHeaderTranslations(g.HoleHeaderTranslations.get(), THeaderKind::Hole) &&
       LoadHeaderDictionaries(g.HoleHeaderDictionaries.get(), THeaderKind::Hole);
  ok = ok && LoadHeaderTranslations(g.ProjectHeaderTranslations.get(), THeaderKind::Project) &&
       LoadHeaderDictionaries(g.ProjectHeaderDictionaries.get(), THeaderKind::Project);
  ok = ok && LoadHeaderTranslations(g.SampleHeaderTranslations.get(), THeaderKind::Sample) &&
       LoadHeaderDictionaries(g.SampleHeaderDictionaries.get(), THeaderKind::Sample);
  // A read-only opening serves the map program, which prints no page tables.
  if (ok && !m_readOnly)
    ok = m_tableHeaderLoaded = LoadHeaderTranslations(g.TableHeaderTranslations.get(), THeaderKind::Table);
  ok = ok && LoadDPTParameterDefinitions() && LoadSieveDefinitions();
  if (ok) {
    // The project list sits between the sieve sets and the parameter dictionaries.
    try {
      // This loader reports failure by exception, unlike the others, which return false with
      // LastError set. The handler turns one form into the other.
      LoadProjects();
    } catch (const THoleSqlError &error) {
      LastError = error.Message();
      return false;
    }
  }
  ok = ok && LoadParameters(g.DPTParameters.get()) && LoadParameters(g.CPTParameters.get());
  return ok;
}

// Languages, images and display styles ------------------------------------------------------------

bool TdbModule::LoadLanguages()
{
  if (!Globals)
    return false;
  Rows rows;
  if (!select(Connection(), "SELECT ID, Name FROM Dictionary_Languages ORDER BY ID", {}, rows, LastError))
    return false;
  TSoilLanguages &languages = *Globals->SoilLanguages;
  // Languages gone from the table are removed first, then the rest are renamed or added. An object
  // kept for an ID stays the same object.
  std::set<int> present;
  for (const Row &r : rows)
    present.insert(toInt(r, "ID"));
  // Goes backwards, so a deletion does not shift the entries still to be visited.
  for (int i = languages.Count() - 1; i >= 0; --i)
    if (!present.count(languages.Get(i)->LangID))
      languages.Delete(i);
  for (const Row &r : rows) {
    const int id = toInt(r, "ID");
    if (TSoilLanguage *language = languages.GetLangByID(id))
      language->LangName = text(r, "Name");
    else
      languages.Append(id, text(r, "Name"));
  }
  // Without a configuration file, the configuration keeps the language settings it has.
  if (!ConfigFile.isEmpty())
    Globals->Config->LoadLanguageSettings(ConfigFile);
  return true;
}

bool TdbModule::LoadImages()
{
  if (!Globals)
    return false;
  Rows rows;
  if (!select(Connection(), "SELECT ID, Bitmap FROM SoilDefinitions_Images ORDER BY ID", {}, rows, LastError))
    return false;
  TDisplayStylesImageList &images = *Globals->DisplayStyleImages;
  // Unlike the dictionaries, the image list is emptied and built anew, though not before the read
  // has succeeded. LoadDisplayStyles looks its bitmaps up here and so runs afterwards.
  images.Clear();
  for (const Row &r : rows) {
    const int id = toInt(r, "ID");
    QImage image = blankImage();
    // A NULL picture stays blank without a word, while one that cannot be read is reported and
    // stays blank. Neither stops the load.
    if (!isNull(r, "Bitmap")) {
      QString reason;
      const QImage read = readImage(r.value(QLatin1StringView("Bitmap")).toByteArray(), reason);
      if (read.isNull())
        ui::showMessage(QString("The picture of image %1 cannot be read: %2").arg(id).arg(reason));
      else
        image = read;
    }
    images.Append(id, image);
  }
  // With an empty table the flag is left as it stands after Clear.
  if (!rows.empty())
    images.Changed = false;
  return true;
}

bool TdbModule::LoadDisplayStyles()
{
  if (!Globals)
    return false;
  Rows rows;
  if (!select(Connection(), "SELECT * FROM SoilDefinitions_DisplayStyles ORDER BY ID", {}, rows, LastError))
    return false;
  TDELayerTypes &styles = *Globals->DisplayStyles;
  // The styles are built anew. They are taken from the end until none is left, and each row is
  // added again below.
  while (styles.Count() > 0)
    styles.RemoveID(styles.Get(styles.Count() - 1)->ID);
  for (const Row &r : rows) {
    // -1 means the style has no bitmap. The number is also handed to the style beside the picture
    // found for it.
    const int bitmapID = toInt(r, "BitmapID", -1);
    const int index =
        styles.AddExt(toInt(r, "ID"), TColor(toInt(r, "Color")),
                      Globals->DisplayStyleImages->GetBitmap(bitmapID), QString(), text(r, "Name"), bitmapID);
    TDELayerType *style = styles.Get(index);
    // A NULL hatch leaves the new style with its own initial value instead of a 0 read from the
    // column.
    if (!isNull(r, "HatchID"))
      style->HatchID = toInt(r, "HatchID");
    style->Scale = number(r, "Scale", 0.0);
    // Only the first built-in style is the default.
    if (boolean(r, "System") && !styles.DefaultStyle())
      style->Default = true;
  }
  // The entry for no style.
  styles.AddExt(0, clNone, nullptr, QString(), QString(), -1);
  // Adding the rows is not an edit, so the flag is reset once the last entry is in.
  styles.Changed = false;
  styles.Sort(Globals->Config->DisplayStyleSortByMode);
  return true;
}

// Genesis, chronostratigraphy and soil components -----------------------------------------------------

namespace
{

// Fills a tree dictionary from rows ordered with the roots first. A value whose parent is not
// loaded yet has its parent chain created from the rows; a chain that cannot reach the tree, or
// runs in a circle, is dropped.
void loadTree(TDictionaryValues &tree, const Rows &rows, const RowsByKey &translations)
{
  std::unordered_map<int, const Row *> byID;
  // Holds pointers into `rows`, which must not change while the tree is filled. Should an ID occur
  // twice, the first row is kept.
  for (const Row &r : rows)
    byID.emplace(toInt(r, "ID"), &r);
  auto makeValue = [](const Row &r) {
    return std::make_unique<TDictionaryValue>(toInt(r, "ID"), text(r, "Name"), text(r, "Shortcut"), -1,
                                              nullptr);
  };
  for (const Row &row : rows) {
    const int id = toInt(row, "ID");
    // A value already in the tree keeps its name and its place; its translations alone are
    // refreshed below.
    TDictionaryValue *value = tree.GetByID(id, true);
    if (!value) {
      if (isNull(row, "ParentID")) {
        auto made = makeValue(row);
        value = made.get();
        tree.Add(std::move(made));
      } else if (TDictionaryValue *parent = tree.GetByID(toInt(row, "ParentID"), true)) {
        auto made = makeValue(row);
        value = made.get();
        parent->Add(std::move(made));
      } else {
        // Walk up until a value of the tree is met; every row on the way becomes a value.
        std::vector<const Row *> chain{&row};
        // The IDs met on the way up, starting with the row itself. For 3 under 8 and 8 under 3 the
        // walk from 3 adds 8, comes back to 3, finds it here and stops with no anchor.
        std::set<int> seen{id};
        TDictionaryValue *anchor = nullptr;
        int parentID = toInt(row, "ParentID");
        while (true) {
          const auto found = byID.find(parentID);
          if (found == byID.end() || seen.count(parentID))
            break;
          const Row &parentRow = *found->second;
          if (isNull(parentRow, "ParentID"))
            break;
          // Say 9 is in the tree, 8 lies under 9 and 3 under 8, and row 3 comes first. The chain
          // is 3, then 8, and the walk ends at 9. Then 8 is hung under 9 and 3 under 8. When row 8
          // comes up later it is found in the tree and not made again.
          chain.push_back(&parentRow);
          seen.insert(parentID);
          parentID = toInt(parentRow, "ParentID");
          if ((anchor = tree.GetByID(parentID, true)))
            break;
        }
        // Leaves the row out altogether; there is no value to take the translations either.
        if (!anchor)
          continue;
        // Attach from the top of the chain down.
        TDictionaryValue *attachTo = anchor;
        // The chain was gathered from the bottom up, so it is read in reverse, each new value
        // becoming the parent of the next. The last one made is the row itself, and `value` takes
        // it.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
          auto made = makeValue(**it);
          TDictionaryValue *madeValue = made.get();
          attachTo->Add(std::move(made));
          attachTo = madeValue;
        }
        value = attachTo;
      }
    }
    refreshTranslations(value, groupOf(translations, id));
  }
}

} // namespace

bool TdbModule::LoadSedimentations()
{
  if (!Globals)
    return false;
  return loadTreeTable(true);
}

bool TdbModule::LoadChrono()
{
  if (!Globals)
    return false;
  return loadTreeTable(false);
}

// One loader for both trees, which differ in table, link column and order of siblings. The
// language table is named after the main one with "_Languages" added.
bool TdbModule::loadTreeTable(bool aGenesis)
{
  const QString table = aGenesis ? "SoilDefinitions_Sedimentation" : "SoilDefinitions_Chronostratygraphy";
  const QString itemColumn = aGenesis ? "SoilSedimentationID" : "ChronoID";
  TDictionaryValues &tree = aGenesis ? *Globals->Sedimentations : *Globals->Chrono;
  Rows rows, languageRows;
  if (!select(Connection(), "SELECT * FROM " + table, {}, rows, LastError) ||
      !select(Connection(), "SELECT * FROM " + table + "_Languages ORDER BY " + itemColumn + ", LangID", {},
              languageRows, LastError))
    return false;
  // An empty table is the one case that clears the tree. With rows present, values are added or
  // refreshed and none is removed.
  if (rows.empty()) {
    tree.Clear();
    return true;
  }
  // The roots first (NULL parents), then by parent; genesis then by name, chronostratigraphy by ID.
  std::stable_sort(rows.begin(), rows.end(), [aGenesis](const Row &a, const Row &b) {
    // loadTree relies on this: with the roots in place first, most chains are short. Sorting in
    // memory also keeps the place of NULL parents independent of the database, as engines differ
    // on where they put NULLs.
    const bool aRoot = isNull(a, "ParentID"), bRoot = isNull(b, "ParentID");
    if (aRoot != bRoot)
      return aRoot;
    const int aParent = toInt(a, "ParentID"), bParent = toInt(b, "ParentID");
    if (aParent != bParent)
      return aParent < bParent;
    // Siblings are added in this order. Names that differ only in case compare equal and keep the
    // order read.
    if (aGenesis)
      return nameLess(text(a, "Name"), text(b, "Name"));
    return toInt(a, "ID") < toInt(b, "ID");
  });
  loadTree(tree, rows, groupBy(languageRows, itemColumn));
  return true;
}

// Stages gone from the table are deleted and new ones added. A stage already in memory keeps its
// default name and shortcut and has its translations refreshed.
bool TdbModule::LoadSoilStages()
{
  if (!Globals)
    return false;
  Rows rows, languageRows;
  if (!select(Connection(), "SELECT * FROM SoilDefinitions_Categories ORDER BY ID", {}, rows, LastError) ||
      !select(Connection(),
              "SELECT * FROM SoilDefinitions_Categories_Languages ORDER BY SoilCategoryID, LangID", {},
              languageRows, LastError))
    return false;
  TDictionaryValues &stages = *Globals->SoilStages;
  std::set<int> present;
  for (const Row &r : rows)
    present.insert(toInt(r, "ID"));
  for (int i = stages.Count() - 1; i >= 0; --i)
    if (!present.count(stages.Get(i)->ID()))
      stages.Delete(i);
  const RowsByKey translations = groupBy(languageRows, "SoilCategoryID");
  DeferredSort sortAtEnd(stages);
  // Built after the deletions, so it holds no pointer to a deleted stage.
  auto byID = topLevelByID(stages);
  for (const Row &r : rows) {
    const int id = toInt(r, "ID");
    TDictionaryValue *value = byID.count(id) ? byID[id] : nullptr;
    if (!value) {
      auto made = std::make_unique<TDictionaryValue>(id, text(r, "Name"), text(r, "Shortcut"),
                                                     Globals->Config->LanguageID, nullptr);
      value = made.get();
      stages.Add(std::move(made));
    }
    refreshTranslations(value, groupOf(translations, id));
  }
  stages.Changed = false;
  return true;
}

// Soil standards and soils -----------------------------------------------------------------------

bool TdbModule::LoadAllSoils()
{
  if (!Globals)
    return false;
  TTabulonGlobals &g = *Globals;
  TSoilStandards &standards = *g.SoilStandards;
  const QSqlDatabase db = Connection();
  Rows rows;
  if (!select(db, "SELECT * FROM SoilDefinitions_SoilStandards ORDER BY ID", {}, rows, LastError))
    return false;
  // A standard already in memory is updated in place, a new one is given the shared lists of
  // stages, genesis and chronostratigraphy. Standards missing from the table are not removed.
  for (const Row &r : rows) {
    const int id = toInt(r, "ID");
    TSoilStandard *standard = standards.GetSoilStandardByID(id);
    if (!standard)
      standard = standards.Add(std::make_unique<TSoilStandard>(id, g.Config->LanguageID, g.SoilStages.get(),
                                                               g.Sedimentations.get(), g.Chrono.get()));
    standard->SetStandardName(text(r, "StandardName"));
    standard->SetStandardShortcut(text(r, "StandardShortcut"));
    standard->IsSystem = boolean(r, "System");
    standard->SymbolBuildMode = toInt(r, "SymbolDisplayMethod");
  }

  // Soil IDs are unique over all standards; the rows below find their soil through this map.
  std::unordered_map<int, TSoilType *> soilsByID;
  // Starts with the soils already in memory, so a repeated load recognises them; addSoils enters
  // each new one as it goes.
  for (int i = 0; i < standards.Count(); ++i)
    for (int s = 0; s < standards.Get(i)->Count(); ++s)
      soilsByID.emplace(standards.Get(i)->Get(s)->ID(), standards.Get(i)->Get(s));
  auto soilOf = [&](int id) -> TSoilType * {
    const auto found = soilsByID.find(id);
    return found == soilsByID.end() ? nullptr : found->second;
  };
  // Called once for base soils and once for variants. The base soils go first so that a variant
  // finds its base in the map.
  auto addSoils = [&](const Rows &soilRows, bool variants) {
    for (const Row &r : soilRows) {
      TSoilStandard *standard = standards.GetSoilStandardByID(toInt(r, "SoilStandardID", -1));
      if (!standard) {
        ui::showMessage("Soil standard error");
        continue;
      }
      const int id = toInt(r, "ID");
      // A soil already held by the same standard is left as it is, its names, display style and
      // base link included. Components and translations further down still reach it.
      if (TSoilType *present = soilOf(id); present && present->StandardID() == standard->ID)
        continue;
      // Added without the standard's search by ID: the map above has done it.
      TSoilType *soil = standard->AddSoil(-1);
      // The ID must be set before the soil enters the map, and the map entry is what the variants,
      // components and translations look for.
      soil->SetID(id);
      soilsByID[id] = soil;
      if (!isNull(r, "Name"))
        soil->SetDefaultName(text(r, "Name"));
      if (!isNull(r, "Shortcut"))
        soil->SetDefaultShortcut(text(r, "Shortcut"));
      // A style that is NULL or not loaded gives way to the default style. If there is no default
      // style either, the soil keeps the one it was made with.
      const int style = toInt(r, "Soil_Display", -1);
      if (!isNull(r, "Soil_Display") && g.DisplayStyles->IsID(style))
        soil->SetDisplayStyleID(style);
      else if (const TDELayerType *fallback = g.DisplayStyles->DefaultStyle())
        soil->SetDisplayStyleID(fallback->ID);
      soil->Unknown = boolean(r, "IsUnknown");
      soil->SetSedimentationID(toInt(r, "Sedimentation"));
      soil->SetChronoID(toInt(r, "Chronostratygraphy"));
      if (!variants || isNull(r, "BaseSoilID"))
        continue;
      // The stored ID is kept even when no link can be made, so the number from the row is not
      // lost.
      soil->BaseSoilTypeID = toInt(r, "BaseSoilID");
      // Only a base soil can carry variants, which also keeps a circle of links out.
      TSoilType *base = soilOf(soil->BaseSoilTypeID);
      // If 20 is a variant of 10 and 30 names 20 as its base, 30 gets no link, because 20 already
      // has a base. The link goes both ways: the variant knows its base, and the base lists the
      // variant.
      if (base && base != soil && !base->BaseSoil()) {
        soil->SetBaseSoil(base);
        base->ChildSoils().push_back(soil);
      }
    }
  };
  if (!select(db, "SELECT * FROM SoilDefinitions WHERE BaseSoilID IS NULL ORDER BY SoilStandardID, ID", {},
              rows, LastError))
    return false;
  addSoils(rows, false);
  if (!select(db, "SELECT * FROM SoilDefinitions WHERE BaseSoilID IS NOT NULL ORDER BY ID", {}, rows,
              LastError))
    return false;
  addSoils(rows, true);

  if (!select(db, "SELECT * FROM SoilDefinitions_SoilCategory ORDER BY SoilID, OrderNumber", {}, rows,
              LastError))
    return false;
  for (const Row &r : rows) {
    const int order = toInt(r, "OrderNumber", -1);
    // A soil has a handful of components; a wild position is a damaged row.
    if (order < 0 || order > 63)
      continue;
    if (TSoilType *soil = soilOf(toInt(r, "SoilID", -1)))
      soil->SetSoilCategory(order, toInt(r, "SoilCategoryID"));
  }
  if (!select(db, "SELECT * FROM SoilDefinitions_Languages ORDER BY SoilID, LangID", {}, rows, LastError))
    return false;
  for (const Row &r : rows)
    if (TSoilType *soil = soilOf(toInt(r, "SoilID", -1)))
      refreshTranslation(soil, r);

  // Runs after every pass that writes to a soil, since those changes come from the database and
  // must not count as edits.
  for (int i = 0; i < standards.Count(); ++i) {
    TSoilStandard *standard = standards.Get(i);
    for (int s = 0; s < standard->Count(); ++s)
      standard->Get(s)->SetChanged(false);
    standard->SetChanged(false);
    standard->SortBy(ssComponents);
    // A standard without favourites yet gets all its soils as favourites. Favourites that exist
    // are taken as they are, so soils added since are not put among them.
    TStandardFavorities *favorites = g.Config->SoilFavorities.GetByStandardID(standard->ID);
    if (!favorites) {
      favorites = g.Config->SoilFavorities.AppendStandard(standard->ID);
      for (int s = 0; s < standard->Count(); ++s)
        favorites->Add(standard->Get(s)->ID());
    }
    standard->Favorities = favorites;
  }
  // With no default standard configured, the first one in the list is taken, so there is a default
  // whenever any standard exists.
  if (g.Config->DefaultSoilStandards.empty() && standards.Count() > 0)
    g.Config->DefaultSoilStandards.push_back(standards.Get(0)->ID);
  return true;
}

// Takes soil 1 if the standard has it, then one named "Unknown" in any case, then the lowest ID.
// With 4 "Clay" and 7 "unknown" the answer is 7; without the 7 it is 4. A result of 0 means no
// soils or a failed read, and only the latter concerns LastError.
int TdbModule::GetDefaultSoilID(int aSoilStandardID)
{
  Rows rows;
  if (!select(Connection(), "SELECT ID, Name FROM SoilDefinitions WHERE SoilStandardID = ? ORDER BY ID",
              {aSoilStandardID}, rows, LastError) ||
      rows.empty())
    return 0;
  for (const Row &r : rows)
    if (toInt(r, "ID") == 1)
      return 1;
  for (const Row &r : rows)
    if (text(r, "Name").compare("Unknown", Qt::CaseInsensitive) == 0)
      return toInt(r, "ID");
  return toInt(rows.front(), "ID");
}

bool TdbModule::GetDisplay(int aSoilID, QImage &aBmp, unsigned &aColor) const
{
  // The picture is set to plain white before any test, so it can be used even when the result is
  // false. The colour is written on success alone.
  aBmp = QImage(100, 100, QImage::Format_RGB32);
  aBmp.fill(Qt::white);
  if (!Globals)
    return false;
  const int styleID = Globals->SoilStandards->GetSoilDisplayStyleID(aSoilID, false);
  if (styleID == -1)
    return false;
  const TDELayerType *style = Globals->DisplayStyles->GetItemID(styleID);
  if (!style)
    return false;
  // Drawn at its own size, not scaled: of a 240 x 120 picture the upper left 100 x 100 is seen. A
  // style without a picture leaves the white ground and still gives its colour.
  if (const QImage *bitmap = style->Bitmap()) {
    QPainter painter(&aBmp);
    painter.drawImage(0, 0, *bitmap);
  }
  aColor = unsigned(style->Color);
  return true;
}

// Property definitions and their value lists -------------------------------------------------------

bool TdbModule::LoadPropertiesAndParameters()
{
  if (!Globals)
    return false;
  // The reset has to come before the rows are applied, or it would work on definitions already
  // changed by them.
  if (!ResetSystemProperties(false))
    return false;
  Rows rows, languageRows;
  if (!select(Connection(), "SELECT * FROM DictionaryList_Layer_Properties ORDER BY ID", {}, rows,
              LastError) ||
      !select(Connection(),
              "SELECT * FROM DictionaryList_Layer_Properties_Languages ORDER BY PropertyID, LangID", {},
              languageRows, LastError))
    return false;
  const RowsByKey translations = groupBy(languageRows, "PropertyID");
  TPropertyDefinitions &definitions = *Globals->LayerProperties;
  for (const Row &r : rows) {
    // Two numbers are in play: PropertyID finds the definition and its translations, while ID is
    // the key of the row and is just stored in the definition.
    const int propertyID = toInt(r, "PropertyID", -1);
    TPropertyDefinition *d = definitions.GetPropertyByID(propertyID);
    if (!d) {
      d = definitions.Append(std::make_unique<TPropertyDefinition>());
      d->SetPropertyID(propertyID);
    }
    d->SetDefaultName(text(r, "DisplayName"));
    d->SetDefaultShortcut(text(r, "Shortcut").trimmed());
    d->SetID(toInt(r, "ID"));
    // The row can turn the flag on but not off: a definition that is already a system one stays
    // so, whatever the column says. The flag is settled here because the next block depends on it.
    if (!d->SystemProperty())
      d->SetSystemProperty(boolean(r, "SystemProperty"));
    // A built-in definition keeps its type, unit group and kinds of data as the program defines them.
    if (!d->SystemProperty()) {
      // A number outside the known types leaves the type as it was. The type is set before the
      // unit group, whose fallback asks whether this is a number.
      const int type = toInt(r, "Type");
      if (type >= lptText && type <= lptDictionaryArray)
        d->SetPropertyType(TPropertyType(type));
      // An unknown or NULL group keeps the group the definition has. A number without any group
      // gets group 18, so that it has units to choose from.
      const TUnitGroup *group = isNull(r, "UnitGroup") ? nullptr : UnitGroup(toInt(r, "UnitGroup"));
      if (group)
        d->SetUnitGroup(group);
      else if (!d->UnitGroup() && d->PropertyType() == lptNumber)
        d->SetUnitGroup(UnitGroup(18));
      // ValidFor is a sum of flags, one bit for each kind of data, and is unpacked into a set.
      // Bits other than these three are dropped.
      const int bits = toInt(r, "ValidFor");
      TDBDataTypes validFor;
      for (TDBDataType kind : {dtLayers, dtSamples, dtExternals})
        if (bits & kind)
          validFor.Include(kind);
      d->SetValidFor(validFor);
    }
    // The unit is looked up within the group, so the group must be settled by now. A unit the
    // group does not know leaves the display unit alone.
    if (!isNull(r, "DisplayUnit") && d->UnitGroup())
      if (const TUnitDefinition *unit = d->UnitGroup()->GetUnitByID(toInt(r, "DisplayUnit")))
        d->SetDisplayUnit(unit);
    if (!isNull(r, "Calculation_CharacteristicMethod")) {
      // Methods run from 1 to mvMeanEC7Plus; anything outside, such as 0 or a negative number, is
      // read as 1.
      const int method = toInt(r, "Calculation_CharacteristicMethod");
      d->SetMeanCalculationMethod(TMeanCalculationMethod(method > 0 && method <= mvMeanEC7Plus ? method : 1));
    }
    // From here on a NULL column means "no setting of its own": the definition keeps its present
    // value, where reading the column regardless would put a 0 or false in its place.
    if (!isNull(r, "Precision"))
      d->SetPrecision(toInt(r, "Precision"));
    if (!isNull(r, "Minimum"))
      d->SetMinimum(number(r, "Minimum", 0));
    if (!isNull(r, "Maximum"))
      d->SetMaximum(number(r, "Maximum", 0));
    if (!isNull(r, "GridStep"))
      d->SetGridStep(number(r, "GridStep", 0));
    if (!isNull(r, "DisplaySymbol"))
      d->SetDisplaySymbol(toInt(r, "DisplaySymbol"));
    if (!isNull(r, "SymbolColor"))
      d->SetSymbolColor(TColor(toInt(r, "SymbolColor")));
    if (!isNull(r, "SymbolSize"))
      d->SetSymbolSize(number(r, "SymbolSize", 0));
    if (!isNull(r, "SymbolFilled"))
      d->SetSymbolFilled(boolean(r, "SymbolFilled"));
    TLineSettings &line = d->LineSettings();
    if (!isNull(r, "LineColor"))
      line.SetColor(TColor(toInt(r, "LineColor")));
    if (!isNull(r, "LineWidth"))
      line.SetWidth(number(r, "LineWidth", 0));
    if (!isNull(r, "LineStyle"))
      line.SetStyle(penStyle(toInt(r, "LineStyle")));
    if (!isNull(r, "LineVisible"))
      line.SetVisible(boolean(r, "LineVisible"));
    // Translations that exist get their shortcut trimmed, as the default shortcut was above.
    refreshTranslations(d, groupOf(translations, propertyID), true);
    d->SetChanged(false);
  }
  return true;
}

// Depends on the definitions loaded by LoadPropertiesAndParameters: their types decide which
// properties have a list at all.
bool TdbModule::LoadDictionaries()
{
  if (!Globals)
    return false;
  // The three tables are read whole once for every list property, not once per property.
  const QSqlDatabase db = Connection();
  Rows propertyRows, valueRows, languageRows;
  if (!select(db, "SELECT * FROM DictionaryList_Layer_Properties ORDER BY ID", {}, propertyRows, LastError) ||
      !select(db, "SELECT * FROM DictionaryList_Layer_Properties_DictionaryValues ORDER BY PropertyID, ID",
              {}, valueRows, LastError) ||
      !select(db,
              "SELECT * FROM DictionaryList_Layer_Properties_DictionaryValues_Languages "
              "ORDER BY LayerPropertyValueID, LangID",
              {}, languageRows, LastError))
    return false;
  // Holds pointers into propertyRows, which therefore has to live until the loop below is done.
  std::unordered_map<int, const Row *> propertyOf;
  for (const Row &r : propertyRows)
    propertyOf.emplace(toInt(r, "PropertyID", -1), &r);
  const RowsByKey valuesOf = groupBy(valueRows, "PropertyID");
  const RowsByKey translations = groupBy(languageRows, "LayerPropertyValueID");
  const TPropertyDefinitions &definitions = *Globals->LayerProperties;
  for (int i = 0; i < definitions.Count(); ++i) {
    const TPropertyDefinition *d = definitions.Get(i);
    if (d->PropertyType() != lptDictionary && d->PropertyType() != lptDictionaryArray)
      continue;
    // A property without a row is passed on as nullptr, and fillLayerPropertyDictionary then
    // creates the row.
    const auto found = propertyOf.find(d->PropertyID());
    if (!fillLayerPropertyDictionary(d->PropertyID(), true,
                                     found == propertyOf.end() ? nullptr : found->second,
                                     groupOf(valuesOf, d->PropertyID()), translations))
      return false;
  }
  Globals->DBDictionaries->Changed = false;
  return true;
}

// Reloads the list of one property with statements narrowed to it, then shares the filling with
// LoadDictionaries. An ID that has no dictionary is not an error and returns true before anything
// is read.
bool TdbModule::LoadLayerPropertyDictionary(int aLayerPropertyID, bool aAddIfNotExists)
{
  if (!Globals)
    return false;
  const TDBDictionary *dictionary = Globals->DBDictionaries->GetByID(aLayerPropertyID);
  if (!dictionary || !dictionary->Dictionary())
    return true;
  const QSqlDatabase db = Connection();
  Rows rows, valueRows, languageRows;
  if (!select(db, "SELECT * FROM DictionaryList_Layer_Properties WHERE PropertyID = ?", {aLayerPropertyID},
              rows, LastError))
    return false;
  // The values are read only if the property has a row. Without one the empty rows go on with a
  // null property, which clears the list.
  if (!rows.empty() &&
      (!select(
           db,
           "SELECT * FROM DictionaryList_Layer_Properties_DictionaryValues WHERE PropertyID = ? ORDER BY ID",
           {aLayerPropertyID}, valueRows, LastError) ||
       !select(db,
               "SELECT t.* FROM DictionaryList_Layer_Properties_DictionaryValues_Languages t "
               "JOIN DictionaryList_Layer_Properties_DictionaryValues v ON v.ID = t.LayerPropertyValueID "
               "WHERE v.PropertyID = ? ORDER BY t.LayerPropertyValueID, t.LangID",
               {aLayerPropertyID}, languageRows, LastError)))
    return false;
  return fillLayerPropertyDictionary(aLayerPropertyID, aAddIfNotExists,
                                     rows.empty() ? nullptr : &rows.front(), valueRows,
                                     groupBy(languageRows, "LayerPropertyValueID"));
}

// Brings one list in line with the rows passed in. Besides reading, it may write: a missing
// property row, a differing display name, and the classes added by UpdateSystemList.
bool TdbModule::fillLayerPropertyDictionary(int aLayerPropertyID, bool aAddIfNotExists, const Row *aProperty,
                                            const Rows &aValueRows, const RowsByKey &aTranslations)
{
  TDBDictionary *dictionary = Globals->DBDictionaries->GetByID(aLayerPropertyID);
  if (!dictionary || !dictionary->Dictionary())
    return true;
  TDictionaryValues &values = *dictionary->Dictionary();
  const QSqlDatabase db = Connection();
  if (!aProperty) {
    // No property row means no stored values, so the list is emptied. The row inserted here holds
    // just the ID and the name, and the next load finds it.
    values.Clear();
    if (aAddIfNotExists)
      return exec(db, "INSERT INTO DictionaryList_Layer_Properties (PropertyID, DisplayName) VALUES (?, ?)",
                  {aLayerPropertyID, dictionary->DictionaryName}, LastError);
    return true;
  }
  const Row &property = *aProperty;
  // The row is written only when its name differs: the result is the same and opening writes nothing.
  if (text(property, "DisplayName") != dictionary->DictionaryName &&
      !exec(db, "UPDATE DictionaryList_Layer_Properties SET DisplayName = ? WHERE PropertyID = ?",
            {dictionary->DictionaryName, aLayerPropertyID}, LastError))
    return false;
  // A NULL leaves the permission as the dictionary has it.
  if (!isNull(property, "CanAddDictionaryValues"))
    dictionary->CanAddValues = boolean(property, "CanAddDictionaryValues");
  if (!isNull(property, "CanDeleteDictionaryValues"))
    dictionary->CanDeleteValues = boolean(property, "CanDeleteDictionaryValues");

  std::set<int> present;
  for (const Row &r : aValueRows)
    present.insert(toInt(r, "ID"));
  for (int i = values.Count() - 1; i >= 0; --i)
    if (!present.count(values.Get(i)->ID()))
      values.Delete(i);
  DeferredSort sortAtEnd(values);
  // Taken after the deletions, so no pointer to a removed value is left in it. New values are
  // entered as well, so a repeated ID would update the value rather than add a second one.
  auto byID = topLevelByID(values);
  for (const Row &r : aValueRows) {
    const int id = toInt(r, "ID");
    TDictionaryValue *value = byID.count(id) ? byID[id] : nullptr;
    if (value) {
      value->SetDefaultName(text(r, "Name"));
      value->SetShortcut(text(r, "Shortcut"));
    } else {
      value = values.AddItem(id, text(r, "Name"), text(r, "Shortcut"));
      byID[id] = value;
    }
    // Set before UpdateSystemList runs, which searches the values by this number to see which
    // classes are missing.
    value->SpecialValue = toInt(r, "SystemValue");
    refreshTranslations(value, groupOf(aTranslations, id));
  }
  // The result is worked out before sortAtEnd goes out of scope, so values added by this call are
  // covered by the same final sort.
  return UpdateSystemList(aLayerPropertyID);
}

// Makes sure that list 51 holds its six built-in classes; any other property returns true at once.
// The place in the array is the number stored as SystemValue: 0 is Unknown, 3 is Transitive, 5 is
// Gravel. Reordering the array would change what stored rows mean.
bool TdbModule::UpdateSystemList(int aPropertyID)
{
  if (!Globals || aPropertyID != 51)
    return true;
  TDBDictionary *dictionary = Globals->DBDictionaries->GetByID(aPropertyID);
  if (!dictionary || !dictionary->Dictionary())
    return true;
  const QSqlDatabase db = Connection();
  Rows rows;
  if (!select(db, "SELECT ID FROM DictionaryList_Layer_Properties WHERE PropertyID = ?", {aPropertyID}, rows,
              LastError))
    return false;
  if (rows.empty())
    return true;
  static const char *const classes[][2] = {{"Unknown", "U"},    {"Fine", "F"},    {"Coarse", "C"},
                                           {"Transitive", "T"}, {"Organic", "O"}, {"Gravel", "G"}};
  TDictionaryValues &values = *dictionary->Dictionary();
  for (int c = 0; c < 6; ++c) {
    // A class already in memory is left alone, even if it has been renamed, as the match is by
    // number and not by text.
    if (values.GetBySpecialValue(c, false))
      continue;
    if (!select(db,
                "SELECT ID, Name, Shortcut FROM DictionaryList_Layer_Properties_DictionaryValues "
                "WHERE PropertyID = ? AND SystemValue = ? ORDER BY ID",
                {aPropertyID, c}, rows, LastError))
      return false;
    int id;
    QString name = classes[c][0], shortcut = classes[c][1];
    // The table is asked before inserting, so a stored class is reused with its own texts rather
    // than doubled. If several rows carry the number, the one with the lowest ID is taken.
    if (rows.empty()) {
      id = insert(db, "DictionaryList_Layer_Properties_DictionaryValues",
                  {"PropertyID", "SystemValue", "Name", "Shortcut"}, {aPropertyID, c, name, shortcut},
                  LastError);
      if (id < 0)
        return false;
    } else {
      id = toInt(rows.front(), "ID");
      name = text(rows.front(), "Name");
      shortcut = text(rows.front(), "Shortcut");
    }
    // The value may be in memory without its class number; then it is marked below instead of
    // being added again.
    TDictionaryValue *value = values.GetByID(id, false);
    if (!value)
      value = values.AddItem(id, name, shortcut);
    value->SpecialValue = c;
  }
  return true;
}

// Simple dictionaries, user layers and sieve sets ----------------------------------------------------

bool TdbModule::LoadDictionary(int aDictionaryIndex)
{
  if (!Globals)
    return false;
  // Ties each index to its table, the link column of its language table and the list to fill. A
  // new simple dictionary needs an entry here and a wider range check below.
  struct Entry {
    const char *Table;
    const char *ItemColumn;
    TDictionaryValues *Values;
  };
  const Entry entries[] = {{"Dictionary_TestTypes", "TestTypeID", Globals->TestTypes.get()},
                           {"Dictionary_CasingTypes", "CasingTypeID", Globals->CasingTypes.get()},
                           {"Dictionary_Filters", "FilterID", Globals->FilterTypes.get()}};
  // An index outside 0 to 2 counts as nothing to do, not as a failure.
  if (aDictionaryIndex < 0 || aDictionaryIndex > 2)
    return true;
  const Entry &e = entries[aDictionaryIndex];
  Rows rows, languageRows;
  // Table and column names cannot be bound as values, so they are placed in the text; they come
  // from the fixed array above.
  if (!select(Connection(), QString("SELECT * FROM %1 ORDER BY ID").arg(e.Table), {}, rows, LastError) ||
      !select(Connection(),
              QString("SELECT * FROM %1_Languages ORDER BY %2, LangID").arg(e.Table, e.ItemColumn), {},
              languageRows, LastError))
    return false;
  const RowsByKey translations = groupBy(languageRows, e.ItemColumn);
  std::set<int> present;
  DeferredSort sortAtEnd(*e.Values);
  auto byID = topLevelByID(*e.Values);
  for (const Row &r : rows) {
    const int id = toInt(r, "ID");
    // Noted while the rows are read, and used after the loop to delete the values that had no row.
    // By then byID is no longer needed, so its pointers to them do no harm.
    present.insert(id);
    TDictionaryValue *value = byID.count(id) ? byID[id] : nullptr;
    if (value) {
      value->SetDefaultName(text(r, "Name"));
      value->SetDefaultShortcut(text(r, "Shortcut"));
    } else {
      value = e.Values->AddItem(id, text(r, "Name"), text(r, "Shortcut"));
    }
    refreshTranslations(value, groupOf(translations, id));
  }
  for (int i = e.Values->Count() - 1; i >= 0; --i)
    if (!present.count(e.Values->Get(i)->ID()))
      e.Values->Delete(i);
  return true;
}

bool TdbModule::LoadUserLayers()
{
  if (!Globals)
    return false;
  Rows rows, languageRows;
  if (!select(Connection(), "SELECT * FROM Dictionary_UserLayers ORDER BY ID", {}, rows, LastError) ||
      !select(Connection(), "SELECT * FROM Dictionary_UserLayers_Languages ORDER BY UserLayerID, LangID", {},
              languageRows, LastError))
    return false;
  // The groups stay while the layers in them are cleared and built anew. This waits until both
  // reads have succeeded, so a failed read leaves the old layers in place.
  TDictionaryValues &groups = *Globals->UserLayers;
  for (int i = 0; i < groups.Count(); ++i)
    groups.Get(i)->Childrens().Clear();
  const RowsByKey translations = groupBy(languageRows, "UserLayerID");
  for (const Row &r : rows) {
    const int groupID = toInt(r, "UserGroup");
    TDictionaryValue *group = groups.GetByID(groupID, false);
    // A group exists in the table only as a number on its layers. One not in memory yet is made on
    // first use, so number 3 gives "User layers 3"; the next layer with that number finds it.
    if (!group) {
      auto made = std::make_unique<TDictionaryValue>(groupID, QString("User layers %1").arg(groupID),
                                                     QString(), Globals->Config->LanguageID, nullptr);
      group = made.get();
      groups.Add(std::move(made));
    }
    const int id = toInt(r, "ID");
    auto layer =
        std::make_unique<TDictionaryValue>(id, text(r, "Name"), QString(), groups.LanguageID(), nullptr);
    // Ownership passes to the group in the next line, and this pointer is what the translations
    // are added through.
    TDictionaryValue *added = layer.get();
    group->Add(std::move(layer));
    for (const Row &t : groupOf(translations, id))
      added->Languages().AddItem(toInt(t, "LangID", -1), text(t, "Name"), text(t, "Shortcut"));
  }
  // Sorted once after all layers are in. This covers every group, also those that had no rows.
  for (int i = 0; i < groups.Count(); ++i)
    groups.Get(i)->Childrens().SortByName();
  return true;
}

bool TdbModule::LoadSieveDefinitions()
{
  if (!Globals)
    return false;
  Rows sets, sieves;
  if (!select(Connection(), "SELECT * FROM Dictionary_SieveSets ORDER BY ID", {}, sets, LastError) ||
      !select(Connection(), "SELECT * FROM Dictionary_SieveSets_Members ORDER BY SieveSetID, ID", {}, sieves,
              LastError))
    return false;
  std::stable_sort(sets.begin(), sets.end(),
                   [](const Row &a, const Row &b) { return nameLess(text(a, "Name"), text(b, "Name")); });
  // Largest mesh first; a sieve without a size last.
  std::stable_sort(sieves.begin(), sieves.end(), [](const Row &a, const Row &b) {
    const double x = number(a, "Size", std::nan("")), y = number(b, "Size", std::nan(""));
    // Sizes 2, none, 0.063 come out as 2, 0.063, none. NaN needs this branch: x > y is false both
    // ways for it, which would make it equal to every size and break the ordering the sort depends
    // on.
    if (std::isnan(x) || std::isnan(y))
      return !std::isnan(x) && std::isnan(y);
    return x > y;
  });
  // Grouping keeps the order of the rows, so each set has its sieves sorted by the one sort above.
  const RowsByKey bySet = groupBy(sieves, "SieveSetID");
  TSieveSets &target = *Globals->SieveSets;
  // The sets are built anew and not matched by ID, and the old ones go only once both reads have
  // succeeded.
  target.Clear();
  const int language = Globals->Config->LanguageID;
  for (const Row &r : sets) {
    const int id = toInt(r, "ID");
    auto set = std::make_unique<TSieveSet>(id, text(r, "Name"), text(r, "Shortcut"), language);
    for (const Row &s : groupOf(bySet, id))
      set->Append(std::make_unique<TSieveSize>(toInt(s, "ID"), text(s, "Name"), text(s, "Shortcut"),
                                               number(s, "Size", std::nan("")), language,
                                               boolean(s, "Favorite")));
    target.Append(std::move(set));
  }
  return true;
}

// Header texts and value dictionaries ------------------------------------------------------------

bool TdbModule::LoadHeaderTranslations(THeaderFieldsTranslation *aTranslations, THeaderKind aKind)
{
  if (!aTranslations)
    return true;
  const THeaderTables &t = HeaderTablesOf(aKind);
  const QSqlDatabase db = Connection();
  Rows rows, languageRows;
  if (!select(db, QString("SELECT * FROM %1 ORDER BY HeaderID, ID").arg(t.Main), {}, rows, LastError) ||
      !select(db, QString("SELECT * FROM %1 ORDER BY HeaderID, LangID").arg(t.Languages), {}, languageRows,
              LastError))
    return false;
  std::unordered_map<int, const Row *> byHeaderID;
  // The first row of a field wins, which by the query's order is the one with the lowest ID.
  for (const Row &r : rows)
    byHeaderID.emplace(toInt(r, "HeaderID", -1), &r);
  const RowsByKey translations = groupBy(languageRows, "HeaderID");
  bool added = false;
  for (int i = 0; i < aTranslations->Count(); ++i) {
    THeaderFieldTranslation *entry = aTranslations->Get(i);
    // The stored type is the value type, plus 200 for a field with a dictionary: type 1 is stored
    // as 1 or as 201.
    const int type = int(entry->ValueType) + (entry->IsDictionary ? 200 : 0);
    const auto found = byHeaderID.find(entry->HeaderID);
    if (found == byHeaderID.end()) {
      QStringList columns{"HeaderID", "Name", "Shortcut"};
      QVariantList values{entry->HeaderID, entry->DefaultName(), entry->DefaultShortcut()};
      if (t.HasType) {
        columns << "Type";
        values << type;
      }
      if (insert(db, t.Main, columns, values, LastError) < 0)
        return false;
      added = true;
      // A field just inserted has no language rows yet; they are made after the loop, and the
      // entry keeps the program's own texts.
      continue;
    }
    const Row &row = *found->second;
    if (t.HasType && (isNull(row, "Type") || toInt(row, "Type") != type) &&
        !exec(db, QString("UPDATE %1 SET Type = ? WHERE HeaderID = ?").arg(t.Main), {type, entry->HeaderID},
              LastError))
      return false;
    if (t.HasTableDescription)
      entry->SetDefaultTableDescription(text(row, "TableDescription"));
    // The key depends on the kind. For a table header row with ID 7 and HeaderID 3, the language
    // rows are those that hold 7; for the other kinds they would be those that hold 3.
    for (const Row &r : groupOf(translations, toInt(row, t.LanguageLink, -1))) {
      // Also adds the language when the entry lacks it, which is why the lookup right below can be
      // used without a test for null.
      refreshTranslation(entry, r);
      if (t.HasTableDescription)
        entry->Languages()
            .GetByLanguageID(toInt(r, "LangID", -1))
            ->SetTableDescription(text(r, "TableDescription"));
    }
  }
  // Reset when the loop is through, so neither the texts read nor the rows inserted count as
  // edits.
  aTranslations->Changed = false;
  // Fields new to the database get their language rows now, as every other item has them.
  return !added || CheckLanguageRecords(m_languageRelationTables.GetByMainTableName(t.Main));
}

// Inserts the fields missing from the main table, then fills every list from the value tables.
// Unlike LoadHeaderTranslations it returns false for a null list, and also for the table header,
// which has no value tables.
bool TdbModule::LoadHeaderDictionaries(THeaderDictionaries *aHeaderDictionaries, THeaderKind aKind)
{
  if (!aHeaderDictionaries || aKind == THeaderKind::Table || !Globals)
    return false;
  aHeaderDictionaries->ClearValues();
  const THeaderTables &t = HeaderTablesOf(aKind);
  const QSqlDatabase db = Connection();
  Rows rows;
  if (!select(db, QString("SELECT HeaderID FROM %1").arg(t.Main), {}, rows, LastError))
    return false;
  std::set<int> present;
  for (const Row &r : rows)
    present.insert(toInt(r, "HeaderID", -1));
  // Tells how the table stood before the inserts below, and decides whether the values are read at
  // all.
  const bool wasEmpty = rows.empty();
  bool added = false;
  for (int i = 0; i < aHeaderDictionaries->Count(); ++i) {
    const THeaderFieldDictionaryItems *field = aHeaderDictionaries->Get(i);
    if (present.count(field->HeaderFieldID))
      continue;
    if (insert(db, t.Main, {"HeaderID", "Name"}, {field->HeaderFieldID, field->Name}, LastError) < 0)
      return false;
    added = true;
  }
  // Run once after all inserts. Without it the new fields would be the only ones lacking language
  // rows.
  if (added && !CheckLanguageRecords(m_languageRelationTables.GetByMainTableName(t.Main)))
    return false;
  // A list that was empty keeps "None" until the next load.
  if (wasEmpty)
    return true;
  // Every field's values at once rather than a statement per field.
  Rows valueRows, languageRows;
  if (!select(db, QString("SELECT * FROM %1 ORDER BY HeaderID, ID").arg(t.Values), {}, valueRows,
              LastError) ||
      !select(db, QString("SELECT * FROM %1 ORDER BY HeaderValueID, LangID").arg(t.ValueLanguages), {},
              languageRows, LastError))
    return false;
  // Values are grouped by field and translations by value, the two keys fillHeaderValues is given.
  // A field without stored values ends with an empty list.
  const RowsByKey valuesByField = groupBy(valueRows, "HeaderID");
  const RowsByKey translations = groupBy(languageRows, "HeaderValueID");
  for (int i = 0; i < aHeaderDictionaries->Count(); ++i) {
    THeaderFieldDictionaryItems *list = aHeaderDictionaries->Get(i);
    list->ClearData();
    fillHeaderValues(*list, groupOf(valuesByField, list->HeaderFieldID), translations,
                     Globals->Config->LanguageID);
  }
  aHeaderDictionaries->Changed = false;
  return true;
}

bool TdbModule::LoadHeaderDictionaryValues(THeaderDictionaries *aHeaderDictionaries, THeaderKind aKind,
                                           int aHeaderID)
{
  // Cleared because the refusals below return false without setting it, and an old message would
  // look like their cause.
  LastError.clear();
  if (!aHeaderDictionaries || aKind == THeaderKind::Table || !Globals)
    return false;
  THeaderFieldDictionaryItems *list = aHeaderDictionaries->GetByHeaderID(aHeaderID);
  if (!list)
    return false;
  // Emptied before the reads, so a missing field or a failed statement leaves this list empty and
  // not with its old values.
  list->ClearData();
  const THeaderTables &t = HeaderTablesOf(aKind);
  const QSqlDatabase db = Connection();
  Rows rows, valueRows, languageRows;
  if (!select(db, QString("SELECT HeaderID FROM %1 WHERE HeaderID = ?").arg(t.Main), {aHeaderID}, rows,
              LastError))
    return false;
  // A field without a row in the main table returns false here with LastError still empty, which
  // sets it apart from a failed statement.
  if (rows.empty())
    return false;
  if (!select(db, QString("SELECT * FROM %1 WHERE HeaderID = ? ORDER BY ID").arg(t.Values), {aHeaderID},
              valueRows, LastError) ||
      !select(db,
              QString("SELECT t.* FROM %1 t JOIN %2 v ON v.ID = t.HeaderValueID WHERE v.HeaderID = ? "
                      "ORDER BY t.HeaderValueID, t.LangID")
                  .arg(t.ValueLanguages, t.Values),
              {aHeaderID}, languageRows, LastError))
    return false;
  // The join above has narrowed the translations to this field's values, so the same filling
  // serves here as in the full load.
  fillHeaderValues(*list, valueRows, groupBy(languageRows, "HeaderValueID"), Globals->Config->LanguageID);
  return true;
}
