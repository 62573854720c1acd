#include "GraphTemplates.h"

#include "CPT_CFG.h"
#include "NumberText.h"
#include "SettingsFile.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <exception>

const QString TemplateRootName = QStringLiteral("PentaraTemplate");
const QString TemplateFileFilter = QStringLiteral("Template (*.xtem)|*.xtem");

namespace cfgfile
{

namespace
{

struct TemplateSection {
  const char *name;
  void (*save)(TCPT_CFG &, xml::Element *);
  void (*load)(TCPT_CFG &, const xml::Element *);
};

template <void (*F)(const TCPT_CFG &, xml::Element *)> void SaveConst(TCPT_CFG &cfg, xml::Element *e)
{
  F(cfg, e);
}

// In file order; a section's number in the error message is its position here, from 1.
const TemplateSection kTemplateSections[] = {
    {"Channels", SaveConst<SaveChannelsToXMLItem>, LoadChannelsFromXMLItem},
    {"Display_settings_pentara_standard", SaveConst<SavePentaraSelectedChannelsSettings>,
     LoadPentaraSelectedChannelsSettings},
    {"Display_settings_dutch_standard", SaveConst<SaveDutchSelectedChannelsSettings>,
     LoadDutchSelectedChannelsSettings},
    {"Table_settings", SaveConst<SaveTableSettings>, LoadTableSettings},
    {"Water_level_settings", SaveConst<SaveWaterLevel>, LoadWaterLevel},
    {"Exceed_values_settings", SaveConst<SaveExceedsSettings>, LoadExceedsSettings},
    {"Ground_symbol_settings", SaveConst<SaveGroundSymbolSettings>, LoadGroundSymbolSettings},
    {"Piezometers_settings", SaveConst<SavePiezometersSettings>, LoadPiezometersSettings},
    {"Graphs_description_settings", SaveConst<SaveGraphDescSettings>, LoadGraphDescSettings},
    {"SoilBar_settings", SaveSoilbarSettings, LoadSoilbarSettings},
    {"Dissipation_settings", SaveConst<SaveDissipationSettings>, LoadDissipationSettings},
    {"Missing_values_settings", SaveConst<SaveMissingValuesSettings>, LoadMissingValuesSettings},
    {"Scale_settings", SaveConst<SaveScaleSettings>, LoadScaleSettings},
    {"Zero_values_settings", SaveConst<SaveZeroValuesSettings>, LoadZeroValuesSettings},
    {"Other_display_settings", SaveConst<SaveOtherSettings>, LoadOtherSettings},
    {"SoilBar_Legend_settings", SaveConst<SaveLegendSettings>, LoadLegendSettings},
};

bool AcceptedVersion(const QString &version)
{
  return version == SettingsConfigVersion || version == OldSettingsConfigVersion;
}

// Reads one section; false when a value of it did not convert or its reader failed.
bool ReadSection(TCPT_CFG &cfg, const TemplateSection &section, const xml::Element *root)
{
  ResetBadValueCount();
  try {
    section.load(cfg, root->findChild(QString::fromLatin1(section.name)));
  } catch (const std::exception &) {
    return false;
  }
  return BadValueCount() == 0;
}

} // namespace

bool SaveToTemplate(TCPT_CFG &cfg, const QString &fileName, const QString &description)
{
  xml::Document document;
  xml::Element *root = document.createRoot(TemplateRootName);
  root->setAttribute(QStringLiteral("AppName"), SettingsRootName);
  root->setAttribute(QStringLiteral("AppVersion"), numtext::formatInt(ProgramVersionNumber));
  root->setAttribute(QStringLiteral("ConfigVersion"), SettingsConfigVersion);
  root->setAttribute(QStringLiteral("Description"), description);
  for (const TemplateSection &section : kTemplateSections)
    section.save(cfg, root->addChild(QString::fromLatin1(section.name)));
  if (!document.saveToFile(fileName))
    return false;
  cfg.TemplateList.AddDef(fileName, description);
  return true;
}

bool LoadFromTemplate(TCPT_CFG &cfg, const QString &fileName)
{
  xml::Document document;
  if (!document.loadFromFile(fileName)) {
    ui::showError(QStringLiteral("The template \"%1\" cannot be read (%2).")
                      .arg(fileName, document.error().toString()));
    return false;
  }
  const xml::Element *root = document.root();
  const xml::Attribute *version = root->findAttribute(u"ConfigVersion");
  if (root->name().compare(TemplateRootName, Qt::CaseInsensitive) != 0 || !version)
    return false;
  cfg.ConfigVersion = version->value;
  if (!AcceptedVersion(cfg.ConfigVersion))
    return false;
  if (const xml::Attribute *description = root->findAttribute(u"Description"))
    cfg.TemplateDescription = description->value;

  int number = 0;
  for (const TemplateSection &section : kTemplateSections) {
    ++number;
    if (!ReadSection(cfg, section, root))
      ui::showError(QStringLiteral("Load template error %1").arg(number));
  }
  ResetBadValueCount();
  return true;
}

bool ValidateTemplate(const QString &fileName, QString &description)
{
  description.clear();
  xml::Document document;
  if (!document.loadFromFile(fileName))
    return false;
  const xml::Element *root = document.root();
  const xml::Attribute *version = root->findAttribute(u"ConfigVersion");
  if (root->name().compare(TemplateRootName, Qt::CaseInsensitive) == 0 && version &&
      AcceptedVersion(version->value))
    description = root->attribute(u"Description");
  return !description.isEmpty();
}

} // namespace cfgfile
