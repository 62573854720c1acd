/*
 * Holds one unowned pointer, so the source must outlive its registration here.
 */
#include "FormulaClassifications.h"

namespace
{
TFormulaClassificationSource *g_source = nullptr;
}

TFormulaClassificationSource *FormulaClassifications()
{
  return g_source;
}

void SetFormulaClassifications(TFormulaClassificationSource *source)
{
  g_source = source;
}
