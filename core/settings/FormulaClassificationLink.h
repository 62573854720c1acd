#pragma once
// Lets the user formulas see the program's classification methods (numbers, names, soils), which
// live in a library above theirs.

// Points the formulas at the program-wide classification list for the rest of the run; null
// list pointers are tolerated while the list is being built or freed.
void LinkFormulasToClassifications();
void UnlinkFormulasFromClassifications();
