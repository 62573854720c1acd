#pragma once
// Whether a text may name a variable of a formula: true when a fresh interpreter accepts the
// assignment "<name>=1" without an error; false for an empty name or any error.
#include <QString>

bool IsValidVariableName(const QString &name);
