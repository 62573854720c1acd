#pragma once
// The fixed catalogue of header fields. A field ID means the same thing in every program, file
// format, database table, translation file and page table, so these rows are part of the formats.
#include "HeaderField.h"

#include <span>

struct THeaderFieldSpec {
  int ID;
  int ListID;
  const char *Name;      // UTF-8
  const char *StoreName; // key in the legacy sectioned test file
  const char *DisplayName;
  TValueType ValueType;
  int Precision;
  // What a CPT test record puts on the field of every test it creates: unit group (0 = none),
  // display unit index within that group, and the read-only mark.
  int CptUnitGroup;
  int CptUnitIndex;
  bool CptReadOnly;
  const char *TableDescription = "";
};

// Groups 1 to 5 of the CPT header, in list (ListID) order.
std::span<const THeaderFieldSpec> HeaderProjectFields();
std::span<const THeaderFieldSpec> HeaderTestGeneralFields();
std::span<const THeaderFieldSpec> HeaderTestLocationFields();
std::span<const THeaderFieldSpec> HeaderEquipmentFields();
std::span<const THeaderFieldSpec> HeaderTestCircumstancesFields();
// Fields 136 (group 2) and 419 (group 5) that only the database test header has.
std::span<const THeaderFieldSpec> HeaderDatabaseTestFields();
// Group 20 of the dilatometer header.
std::span<const THeaderFieldSpec> HeaderDMTFields();
// Group 0 of the page-table header.
std::span<const THeaderFieldSpec> HeaderTableHeaderFields();
