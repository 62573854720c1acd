/*
 * Holds the program's settings in memory and moves them to and from an XML file. The constructor
 * puts default favourites in place; loading by file name checks the document first and then passes
 * its root to the section reader, which overrides the defaults with what the file holds. Saving
 * builds a new document from the current fields. The two directions meet in m_unreadFile: a load
 * that can neither read a file nor set it aside records the path there, and a later save to that
 * path is refused. Languages has to be set before loading if the visibility flags are to be
 * applied.
 */
#include "TabulonConfig.h"

#include "DamagedFile.h"
#include "SoilStandards.h"
#include "UserInteraction.h"
#include "XmlValues.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// A favourite list inside its container element: present means replaced, absent means kept.
void loadFavorites(const xml::Element *container, QStringView entry, QStringView attribute,
                   std::vector<int> &ids)
{
  if (!container)
    return;
  // The list is emptied before any entry is read, so a container without usable entries gives an
  // empty list and not the defaults.
  ids.clear();
  for (const xml::Element *child : container->allChildren()) {
    int id = -1;
    // An entry counts only if its name matches, in upper or lower case, and readInt reports
    // success; otherwise it is skipped and the initial -1 is not stored.
    if (child->name().compare(entry, Qt::CaseInsensitive) == 0 && xmlv::readInt(child, attribute, id))
      ids.push_back(id);
  }
}

// Collects the ids through the overload above and hands them over in one SetItems call. The null
// check is repeated here because an absent container would otherwise leave the vector empty, and
// SetItems would then replace the defaults with nothing.
void loadFavorites(const xml::Element *container, QStringView entry, QStringView attribute,
                   TFavoriteList &list)
{
  if (!container)
    return;
  std::vector<int> ids;
  loadFavorites(container, entry, attribute, ids);
  list.SetItems(std::move(ids));
}

// Adds the container even when there are no ids, so a list the user has emptied stays empty after
// the next load. Ids {1, 3} for "SoilSystem" give two such elements, with SoilSystemID 1 and 3.
// The names must agree with those given to loadFavorites for the same list.
void saveFavorites(xml::Element *parent, const QString &container, const QString &entry,
                   const QString &attribute, const std::vector<int> &ids)
{
  xml::Element *list = parent->addChild(container);
  for (int id : ids)
    xmlv::writeInt(list->addChild(entry), attribute, id);
}

// Passes null through, so nested lookups can be chained: if "Samples" is absent, the search for
// its favourites also yields null and the list is kept.
const xml::Element *child(const xml::Element *e, QStringView name)
{
  return e ? e->findChild(name) : nullptr;
}

} // namespace

TTabulonConfig::TTabulonConfig()
{
  SetDefaultFavorities();
  SetDefaultLayerPropertiesFavorities();
  TFavoriteList *basic = CPTImportSelecionSets.AppendNew("Basic channels");
  for (int channel : {1, 2, 3, 6, 15})
    basic->Add(channel);
}

// Only adds ids and clears nothing first; in the constructor the lists are still empty. The ids
// are not in numeric order: 134, for instance, is added between 102 and 106.
void TTabulonConfig::SetDefaultFavorities()
{
  for (int id : {1, 3, 7, 8, 9, 15})
    ProjectHeaderFavorities.Add(id);
  for (int id : {100, 102, 134, 106, 110, 115, 136, 200, 204, 208, 209, 210, 211, 300, 314, 362, 401})
    TestHeaderFavorities.Add(id);
  for (int id : {1, 2})
    SampleHeaderFavorities.Add(id);
}

// Adds 41 ids in the sequence 4 to 26, 40, 27 to 38, 41 to 45, so 40 goes in between 26 and 27.
// Ids 2 and 3 are left out here, matching their removal after a load.
void TTabulonConfig::SetDefaultLayerPropertiesFavorities()
{
  for (int id = 4; id <= 26; ++id)
    LayerPropertiesFavoritiesList.Add(id);
  LayerPropertiesFavoritiesList.Add(40);
  for (int id = 27; id <= 38; ++id)
    LayerPropertiesFavoritiesList.Add(id);
  for (int id = 41; id <= 45; ++id)
    LayerPropertiesFavoritiesList.Add(id);
}

bool TTabulonConfig::LoadFromXML(const QString &aFileName)
{
  // Each load forgets an earlier failure, so only the latest attempt can block saving.
  m_unreadFile.clear();
  const QFileInfo info(aFileName);
  if (!info.exists()) {
    // A machine without configuration works on the file database beside it.
    ConnectionSettings = TConnectionSettings(info.absoluteDir().filePath("Brevand.db"));
    return true;
  }
  xml::Document document;
  bool ok = document.loadFromFile(aFileName) && document.root();
  if (ok) {
    const xml::Element *root = document.root();
    // Starting from 0 makes a file without a version fail the comparison with 1.0. SaveToXML
    // writes the 1 that is expected here.
    double version = 0;
    ok = root->name().compare(u"Brevand", Qt::CaseInsensitive) == 0 &&
         xmlv::readFloat(root, u"Version", version, 0.0) && version == 1.0;
  }
  // No field has been changed at this point, so a rejected file leaves the settings as they were
  // before the call.
  if (!ok) {
    const QString kept = cfgfile::KeepDamagedFile(aFileName);
    if (kept.isEmpty()) {
      // Reached only when the damaged file could not be set aside. The path is stored in absolute
      // form so that SaveToXML recognises the file even when given a relative name.
      m_unreadFile = info.absoluteFilePath();
      ui::showMessage(QString("The configuration file %1 cannot be read; the program starts with default "
                              "settings and will not save over it.")
                          .arg(aFileName));
    } else {
      ui::showMessage(QString("The configuration file %1 cannot be read; it was kept as %2 and the program "
                              "starts with default settings.")
                          .arg(aFileName, kept));
    }
    return false;
  }
  LoadFromXML(document.root());
  return true;
}

void TTabulonConfig::LoadFromXML(const xml::Element *aRoot)
{
  if (!aRoot)
    return;
  if (const xml::Element *e = child(aRoot, u"General")) {
    xmlv::readInt(e, u"LastProjectID", LastProjectID);
    xmlv::readInt(e, u"ProjectsOrderByHeaderID", ProjectsOrderByHeaderID);
    // SaveToXML writes the language only in the "Languages" section. That section is read last, so
    // its value wins over one found here.
    xmlv::readInt(e, u"LanguageID", LanguageID);
    xmlv::readBool(e, u"DoubleClickToEditDictionaries", DoubleClickToEditDictionaries);
    xmlv::readText(e, u"LogoFileName", LogoFileName);
    xmlv::readInt(e, u"DisplayStyleSortByMode", DisplayStyleSortByMode);
    xmlv::readBool(e, u"IgnoreSieveSumError", IgnoreSieveSumError);
    xmlv::readInt(e, u"SelectedLayoutID", SelectedLayoutID);
    xmlv::readBool(e, u"UseHoleWizard", UseHoleWizard);
  }
  loadFavorites(child(child(aRoot, u"Samples"), u"SamplePropertiesFavorities"), u"SamplePropertyFavorite",
                u"SampleHeaderID", SampleHeaderFavorities);
  loadFavorites(child(child(aRoot, u"ProjectEditor"), u"ProjectHeaderFavorities"), u"ProjectHeaderFavorite",
                u"HeaderID", ProjectHeaderFavorities);
  if (const xml::Element *editor = child(aRoot, u"HoleEditor")) {
    loadFavorites(child(editor, u"HoleHeaderFavorities"), u"HoleHeaderFavorite", u"HeaderID",
                  TestHeaderFavorities);
    loadFavorites(child(editor, u"SoilSystems"), u"SoilSystem", u"SoilSystemID", DefaultSoilStandards);
    if (const xml::Element *layers = child(child(editor, u"Layers"), u"LayerPropertiesFavorities")) {
      loadFavorites(layers, u"LayerPropertyFavorite", u"PropertyID", LayerPropertiesFavoritiesList);
      // Top and floor are always shown, so they are never favourites.
      LayerPropertiesFavoritiesList.Remove(2);
      LayerPropertiesFavoritiesList.Remove(3);
    }
  }
  ConnectionSettings.LoadFromXML(child(aRoot, u"Connection"));
  if (const xml::Element *soils = child(aRoot, u"SoilFavorities"))
    SoilFavorities.LoadFromXML(soils);
  if (const xml::Element *languages = child(aRoot, u"Languages"))
    LoadLanguageSettings(languages);
}

// Takes only the language settings from a file. Unlike LoadFromXML it checks neither root name nor
// version, and on failure it returns without a message and without changing anything.
void TTabulonConfig::LoadLanguageSettings(const QString &aFileName)
{
  xml::Document document;
  if (!QFileInfo::exists(aFileName) || !document.loadFromFile(aFileName) || !document.root())
    return;
  if (const xml::Element *languages = child(document.root(), u"Languages"))
    LoadLanguageSettings(languages);
}

void TTabulonConfig::LoadLanguageSettings(const xml::Element *aElement)
{
  if (!aElement)
    return;
  // Read before the list is checked, so the chosen language is loaded even when Languages is null;
  // only the visibility flags need the list.
  xmlv::readInt(aElement, u"LanguageID", LanguageID);
  if (!Languages)
    return;
  for (const xml::Element *entry : aElement->allChildren()) {
    int id = -1;
    if (entry->name().compare(u"Language", Qt::CaseInsensitive) != 0 ||
        !xmlv::readInt(entry, u"LanguageID", id))
      continue;
    // An id that the list does not know gives null and its flag is dropped.
    if (TSoilLanguage *language = Languages->GetLangByID(id))
      xmlv::readBool(entry, u"Visible", language->Visible);
  }
}

bool TTabulonConfig::SaveToXML(const QString &aFileName) const
{
  if (aFileName.isEmpty())
    return false;
  // The refusal lasts only while the unread file still exists; once it has been removed, a new one
  // may be written under the same name.
  if (!m_unreadFile.isEmpty() && QFileInfo(aFileName).absoluteFilePath() == m_unreadFile &&
      QFileInfo::exists(m_unreadFile))
    return false;
  xml::Document document;
  SaveToXML(document.createRoot("Brevand"));
  return document.saveToFile(aFileName);
}

void TTabulonConfig::SaveToXML(xml::Element *aRoot) const
{
  if (!aRoot)
    return;
  xmlv::writeInt(aRoot, "Version", 1);
  xml::Element *general = aRoot->addChild("General");
  xmlv::writeInt(general, "LastProjectID", LastProjectID);
  xmlv::writeInt(general, "ProjectsOrderByHeaderID", ProjectsOrderByHeaderID);
  xmlv::writeText(general, "LogoFileName", LogoFileName);
  xmlv::writeBool(general, "DoubleClickToEditDictionaries", DoubleClickToEditDictionaries);
  xmlv::writeInt(general, "DisplayStyleSortByMode", DisplayStyleSortByMode);
  xmlv::writeBool(general, "IgnoreSieveSumError", IgnoreSieveSumError);
  xmlv::writeInt(general, "SelectedLayoutID", SelectedLayoutID);
  xmlv::writeBool(general, "UseHoleWizard", UseHoleWizard);

  saveFavorites(aRoot->addChild("ProjectEditor"), "ProjectHeaderFavorities", "ProjectHeaderFavorite",
                "HeaderID", ProjectHeaderFavorities.Items());
  xml::Element *editor = aRoot->addChild("HoleEditor");
  saveFavorites(editor, "HoleHeaderFavorities", "HoleHeaderFavorite", "HeaderID",
                TestHeaderFavorities.Items());
  saveFavorites(editor, "SoilSystems", "SoilSystem", "SoilSystemID", DefaultSoilStandards);
  saveFavorites(editor->addChild("Layers"), "LayerPropertiesFavorities", "LayerPropertyFavorite",
                "PropertyID", LayerPropertiesFavoritiesList.Items());
  ConnectionSettings.SaveToXML(aRoot->addChild("Connection"));
  SoilFavorities.SaveToXML(aRoot->addChild("SoilFavorities"));
  aRoot->addChild("TableSpecialFields");
  xml::Element *languages = aRoot->addChild("Languages");
  xmlv::writeInt(languages, "LanguageID", LanguageID);
  // Without a language list the section holds just the LanguageID, and the visibility flags are
  // not written.
  if (Languages)
    for (int i = 0; i < Languages->Count(); ++i) {
      xml::Element *entry = languages->addChild("Language");
      xmlv::writeInt(entry, "LanguageID", Languages->Get(i)->LangID);
      xmlv::writeBool(entry, "Visible", Languages->Get(i)->Visible);
    }
  saveFavorites(aRoot->addChild("Samples"), "SamplePropertiesFavorities", "SamplePropertyFavorite",
                "SampleHeaderID", SampleHeaderFavorities.Items());
}
