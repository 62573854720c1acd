#pragma once
// The program's translatable vocabulary with its English defaults. The IDs are what every user of
// the vocabulary looks up; the order of the entries is the order shown to a translator and the
// order of the elements in a saved translation file.
#include <QStringList>

class TCPT_Language_Group;

// Fill the new group with its sections; a null group is ignored.
void AddBasicDescriptions(TCPT_Language_Group *group);          // group 1
void AddClassificationDescriptions(TCPT_Language_Group *group); // group 2
void AddHeaderDescriptions(TCPT_Language_Group *group);         // group 3

// The built-in soil names of the classification whose class ID is the section ID (empty when
// there is no such section).
QStringList BuiltInSoilNames(int classID);
