#pragma once
// The cross-section settings file (.kartolosettings): the plan's settings and the section's in one
// XML document, so that a user can carry a look from one section to the next.
#include "EntitiesSettings.h"

#include <QString>
#include <functional>
#include <memory>

namespace xml
{
class Element;
}

namespace crosssettingsfile
{
// The plan's part of the file, handed in by the caller so that the file needs no plan types.
using SavePart = std::function<void(xml::Element *node)>;
using LoadPart = std::function<void(const xml::Element *node)>; // node may be null

// False on any error: unreadable, no XML, too large or of another version ("Incorrect File
// Version"); error says which. The section settings may then be half read: callers free them.
bool load(const QString &path, const LoadPart &plan, TEntities_Settings &section, QString *error = nullptr);
bool save(const QString &path, const SavePart &plan, const TEntities_Settings *section,
          QString *error = nullptr);
} // namespace crosssettingsfile

// Plan is the plan's settings type: SaveToXML(node, settingsFileMode) and LoadFromXML(node).
// Whichever object is missing is created; on failure both are freed, so that nothing half loaded
// is ever used.
template <class Plan>
bool LoadCrossSettingsFile(const QString &path, std::unique_ptr<Plan> &plan,
                           std::unique_ptr<TEntities_Settings> &section)
{
  if (!plan)
    plan = std::make_unique<Plan>();
  if (!section)
    section = std::make_unique<TEntities_Settings>();
  Plan *p = plan.get();
  if (crosssettingsfile::load(
          path, [p](const xml::Element *node) { p->LoadFromXML(node); }, *section))
    return true;
  plan.reset();
  section.reset();
  return false;
}

template <class Plan>
bool SaveCrossSettingsFile(const QString &path, const Plan *plan, const TEntities_Settings *section)
{
  crosssettingsfile::SavePart part;
  if (plan)
    part = [plan](xml::Element *node) { plan->SaveToXML(node, true); };
  return crosssettingsfile::save(path, part, section);
}
