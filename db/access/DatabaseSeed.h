#pragma once
// What a new database holds before anyone edits it: the built-in layer properties and the soil
// type classes, user-layer groups, empty header dictionary lists and a starter set (a language, a
// soil standard with its unknown soil and four soils, their components and styles, a sieve set, a
// casing, a filter and a field test type). The same rows go to both backends.
#include <QString>

class QSqlDatabase;
class TPropertyDefinition;
class TPropertyDefinitions;

bool SeedDatabase(QSqlDatabase &db, const TPropertyDefinitions *aLayerProperties, QString &error);
// The same rows inside a transaction the caller opened and ends.
bool SeedDatabaseRows(QSqlDatabase &db, const TPropertyDefinitions *aLayerProperties, QString &error);

// Adds the row of a layer property definition unless its PropertyID is there, in one statement.
// A text or list property gets only its number, names and type.
bool InsertLayerPropertyIfMissing(QSqlDatabase &db, const TPropertyDefinition &aDefinition);
