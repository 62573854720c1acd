#pragma once
// The cross-section document (.kartolo): a 7z archive holding "Contents.xml" (the section, the plan
// page and the section page), the section drawing "Cross.vec", the plan drawing "CrossLine.vec"
// when it is small enough, and the holes' data under "Data\". Reading returns a code: 0 success,
// negative the first failure, positive the warnings of the parts (section << 8, plan << 16, section
// page << 24).
#include "CrossHole.h"

#include <QString>

#include <functional>
#include <memory>

class TCPTCross_Cross;
class TCrossLinePageState;
class TCrossPageState;

// The program-wide holes the plan offers; loading a document refills it.
extern TCPTCross_Holes PlanHoles;

constexpr const char *KartoloExtension = ".kartolo";

// Reading fails with these codes before the parts are read.
constexpr int KartoloNoFile = -1;
constexpr int KartoloBadArchive = -2;
constexpr int KartoloNoContents = -3;
constexpr int KartoloBadContents = -4;
constexpr int KartoloNewerVersion = -5;
constexpr int KartoloOlderVersion = -6;
constexpr int KartoloNoSection = -10;
constexpr int KartoloNoPlan = -20;
constexpr int KartoloNoSectionPage = -30;
// The plan page's warning of a plan drawn again from its map file, as it stands in a code.
constexpr int KartoloPlanRecreatedBit = 1 << 16;

// The level for drawings of that many bytes together: 9 up to 8 MiB, falling to 1 from 61 MiB.
int KartoloCompressionLevel(qint64 drawingsSize);

// The chosen name with its extension replaced by ".kartolo".
QString KartoloFileName(const QString &chosen);

struct TKartoloDocumentParts {
  TCPTCross_Cross *Cross = nullptr;                        // saving
  std::unique_ptr<TCPTCross_Cross> *LoadedCross = nullptr; // loading: made when empty
  TCPTCross_Holes *Holes = &PlanHoles;
  TCrossLinePageState *Plan = nullptr;
  TCrossPageState *Section = nullptr;
  // After the section was read (the hole viewer learns the holes' parameters).
  std::function<void(TCPTCross_Cross &)> AfterSectionRead;
};

// False with the reason in error; the file is written whole or not at all.
bool SaveKartoloDocument(const QString &fileName, const TKartoloDocumentParts &parts,
                         QString *error = nullptr);
int LoadKartoloDocument(const QString &fileName, const TKartoloDocumentParts &parts);

// The text the window shows for a positive code.
QString KartoloWarningText(int code);
