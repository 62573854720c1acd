#pragma once
// Graph templates: the look of a test page (channels, graph windows, header table, water levels,
// soil column, dissipation graphs and the other display sections of the settings object) in a
// file of its own (".xtem", root "PentaraTemplate"), so that a user can switch page layouts.
#include <QString>

class TCPT_CFG;

extern const QString TemplateRootName;   // "PentaraTemplate"
extern const QString TemplateFileFilter; // "Template (*.xtem)|*.xtem"

namespace cfgfile
{

// Writes the display sections of the settings object to fileName and lists the file in the
// object's template list under that description (a listed file only gets the new description).
bool SaveToTemplate(TCPT_CFG &cfg, const QString &fileName, const QString &description);
// Applies a template to the settings object. Each section is read on its own: a broken one is
// reported as "Load template error <n>" and the next is read. False, leaving the object as it was,
// for a file of another kind or version, and (after telling the user) for an unreadable file.
bool LoadFromTemplate(TCPT_CFG &cfg, const QString &fileName);
// True for a template of a version this program reads that has a description, which is returned.
bool ValidateTemplate(const QString &fileName, QString &description);

} // namespace cfgfile
