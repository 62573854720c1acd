/*
 * Turns a project's holes into an IFC model one by one and saves it. Options and project data are
 * set first, then each hole is loaded into the same object and added before the next load clears
 * it.
 */
#include "IFCExport.h"

#include "Hole.h"
#include "IFCProject.h"
#include "Projects.h"
#include "UserInteraction.h"

#include <QFileInfo>

bool ExportProjectToIFC(const TDatabaseProject &aProject, const QString &aPath,
                        const TIFCExportOptions &aOptions, THole &aHole, const TIFCHoleLoader &aLoader,
                        const TDELayerTypes *aDisplayStyles)
{
  TIFCFile file(IFC_Version_4x3, aOptions.Settings);
  file.Header.FileName = QFileInfo(aPath).fileName();
  file.SetVersion(aOptions.Version);
  file.Project->GraphicsRepresentation = aOptions.Kind;
  if (const THeaderField *name = aProject.ProjectName())
    file.Project->Name = name->AsString();
  file.Project->SetProject(aProject);

  QStringList unplaced;
  for (int i = 0; i < aProject.Tests.Count(); ++i) {
    aHole.ClearData();
    // An empty loader counts as a failed load. The loop goes on, so the export can still return
    // true with holes left out.
    if (!aLoader || !aLoader(aProject.Tests.Get(i)->ID, aHole)) {
      ui::showError(QStringLiteral("Hole load error"));
      continue;
    }
    if (file.Project->AddHole(aHole, aDisplayStyles)->MissingPosition)
      unplaced << (aHole.HoleName() ? aHole.HoleName()->AsString()
                                    : QString::number(aProject.Tests.Get(i)->ID));
  }

  // The lines go straight into the file as they are generated; nothing is kept of a failed write.
  QString error;
  bool saved = false;
  // Failure arrives in two ways, an exception or a false result, and both end in false.
  try {
    saved = SaveIFCFile(file, aPath, &error);
  } catch (const std::exception &e) {
    ui::showError(QStringLiteral("File generate error: %1").arg(QString::fromLocal8Bit(e.what())));
    return false;
  }
  if (!saved) {
    ui::showError(error.isEmpty() ? QStringLiteral("File generate error") : error);
    return false;
  }
  // Shown only once the file is saved.
  if (!unplaced.isEmpty())
    ui::showWarning(QStringLiteral("These holes have no X, Y or Z and were placed at 0: %1")
                        .arg(unplaced.join(QStringLiteral(", "))));
  return true;
}
