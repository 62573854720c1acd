/*
 * Writes the leading sections of the settings table to a template file and reads them back, using
 * each section's own save and load functions. Loading checks the root name and version before it
 * reads a section, then takes the sections one at a time, with a shared bad-value counter showing
 * which of them failed. Validation makes the same header checks without needing a settings object.
 */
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

// Takes the front of the settings table, so the display sections must stay first there.
std::span<const TSettingsSection> TemplateSections()
{
  return SettingsSections().first(TemplateSectionCount);
}

// Two versions are readable, but saving writes just SettingsConfigVersion.
bool AcceptedVersion(const QString &version)
{
  return version == SettingsConfigVersion || version == OldSettingsConfigVersion;
}

// Reads one section; false when a value of it did not convert or its reader failed.
bool ReadSection(TCPT_CFG &cfg, const TSettingsSection &section, const xml::Element *root)
{
  // The counter outlives a single read; without this reset a bad value in section 3 would fail
  // section 4 too.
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
  for (const TSettingsSection &section : TemplateSections())
    section.save(cfg, root->addChild(QString::fromLatin1(section.name)));
  if (!document.saveToFile(fileName))
    return false;
  // Listed only after a successful write, so a failed save adds no entry.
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
  cfg.ConfigVersion = version->value();
  if (!AcceptedVersion(cfg.ConfigVersion))
    return false;
  if (const xml::Attribute *description = root->findAttribute(u"Description"))
    cfg.TemplateDescription = description->value();

  int number = 0;
  for (const TSettingsSection &section : TemplateSections()) {
    // Counted before the read, so the first section is reported as error 1.
    ++number;
    if (!ReadSection(cfg, section, root))
      ui::showError(QStringLiteral("Load template error %1").arg(number));
  }
  // Leaves no count behind for the next settings read.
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
  // A failed check leaves the description empty, and the result is derived from that.
  if (root->name().compare(TemplateRootName, Qt::CaseInsensitive) == 0 && version &&
      AcceptedVersion(version->value()))
    description = root->attribute(u"Description");
  return !description.isEmpty();
}

} // namespace cfgfile
