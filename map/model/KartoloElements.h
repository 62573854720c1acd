#pragma once
// The hole-symbol library of the plan: one symbol block per hole kind, and the information texts
// a marker can show around its symbol. The plan hands over a description of its markers (one
// "Hole" element per marker, keyed by the marker's "Handle") and then asks values by that key.
// Main thread only, like the drawings it draws into.
#include <QString>
#include <cstdint>

// The information items, in the order the library lists them.
enum KartoloInfoItem : int {
  KartoloInfoName = 1,
  KartoloInfoX = 2,
  KartoloInfoY = 3,
  KartoloInfoZ = 4,
  KartoloInfoRoadCoordinate = 5,
  KartoloInfoType = 6,
};

// The block holding the symbol for that hole kind (0 general, 1 test file, 2 database hole, 3 test
// database), of diameter 1 around its base point, so that an insert's scale is the symbol size. A
// block of previousBlockID that is still in the drawing is given back as it is; 0 for another kind.
int CreateHoleBlock(int hDwg, int kind, int previousBlockID);
// XML text with root "HoleEntities", child "Holes", one "Hole" per marker: attribute "Handle" and
// children "Name", "X", "Y", "Z", "RoadCoordinate", "Type". Mode 1 replaces what was handed over
// before; any other mode adds to it (a marker of the same key is replaced).
void AddInfoHeaders(const QString &xmlText, int mode);
// XML text whose root holds "Values" with one "Value" (attributes "ID", "Name") per item.
QString GetInfoIDs();
// That item's text for the marker handed over under that key; empty when unknown or missing.
QString GetInfoValue(std::uint32_t markerKey, int infoID);
