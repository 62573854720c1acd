#pragma once
// The map program's own settings: the folder they live in and "cadcfg.cfg", which remembers what
// the hole selection window showed last. The file is read at start and written at the end only.
#include <QString>

#include <memory>

class TCADCFG
{
public:
  QString LastDirectory;
  int LastProjectID = -1;

  // A missing file, a file that is not XML or whose root is not the program's leaves the values as
  // they are; an attribute that is missing keeps its value.
  void LoadFromXML(const QString &fileName);
  // False with the reason when the file could not be written (the old one stays).
  bool SaveToXML(const QString &fileName, QString *error = nullptr) const;
};

// "Kestrand/Pentara/Kartolo" below the all-users folder, made when missing; the program's folder
// when the all-users folder is unknown or the subfolder cannot be made.
QString KartoloDataFolder(const QString &programFolder);

// Set by the program's start (or by a test), null otherwise.
extern QString ProgramDataFolder;
extern QString CadCfgFileName;
extern TCADCFG *CadCfg;
