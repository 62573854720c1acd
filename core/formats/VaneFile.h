#pragma once
// Field vane test files (.vtf, XML): the hole name, the vane size and the shear strength measured
// at each depth.
#include <QString>

class TVaneHole;

// Reads the file into the hole; true when at least one vane test was read. The hole changes only
// then: a missing, refused or empty file leaves it as it was.
bool LoadVaneFile(TVaneHole *aVaneHole, const QString &aFileName);
