#pragma once
// The tables of a header kind: its fields, their texts per language, and the fields' dictionary
// values with theirs (none for the table header).
#include "DatabaseModule.h"

struct THeaderTables {
  const char *Main;
  const char *Languages;
  const char *Values;
  const char *ValueLanguages;
  const char *LanguageLink; // the main table's column the language rows name
  bool HasType;
  bool HasTableDescription;
};

const THeaderTables &HeaderTablesOf(THeaderKind kind);
