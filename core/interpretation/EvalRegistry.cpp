// The registry: which evaluations exist, in which order they are listed and run, and for which soils
// of each classification each one gives values by default.
#include "Eval.h"
#include "Evaluations.h"

#include "Classification.h"
#include "ListaKlasyfikacji.h"

#include <array>

namespace
{

// One row per evaluation in list order; the columns are classification numbers 1 to 10. "a-b"
// stands for every number from a to b, "none" for an empty list.
struct TRegistryRow {
  // Passed to CreateEval to build the evaluation. It is independent of the row's position: 36 and
  // 37 stand between 21 and 22.
  int Number;
  // Classification n is at index n - 1. Every row needs all ten texts, since a column left out
  // would hold a null pointer.
  std::array<const char *, 10> Soils;
};

// clang-format off
const TRegistryRow kRegistry[] = {
    {1, {"7-10, 12", "5-8", "7-10, 12", "5-9", "2, 3", "7-10", "1-4", "2, 3", "6, 7", "5-8"}},
    {2, {"0-12", "1, 3-5", "0-12", "0-9", "0-7", "0-11", "0-14", "0-7", "1-5", "1-4"}},
    {3, {"7-10, 12", "1, 3-5", "7-10, 12", "5-9", "2, 3", "7-10", "1-4", "2, 3", "1-5", "1-4"}},
    {4, {"3-5", "1, 3-5", "3-5", "3, 4", "4-7", "1, 3-6, 11", "5-13", "4-7", "1-5", "1-4"}},
    {5, {"7-10, 12", "1, 3-5", "7-10, 12", "5-9", "2, 3", "7-10", "1-4", "2, 3", "1-5", "1-4"}},
    {6, {"7-10, 12", "5-8", "7-10, 12", "5-9", "2, 3", "7-10", "1-4", "2, 3", "6, 7", "5-8"}},
    {7, {"1, 3-6", "1, 3-5", "1, 3-6", "1, 3, 4", "4-7", "1, 3-6, 11", "5-13", "4-7", "1-5", "1-4"}},
    {8, {"1-12", "1-9", "1-12", "none", "none", "0-11", "none", "none", "1-7", "1-9"}},
    {9, {"7-10, 12", "5-8", "7-10, 12", "5-9", "2, 3", "7-10", "1-4", "2, 3", "6, 7", "5-8"}},
    {10, {"1, 3-6", "1, 3-5", "1, 3-6", "1, 3, 4", "4-7", "1, 3-6, 11", "5-13", "4-7", "1-5", "1-4"}},
    {11, {"3-5", "1, 3-5", "3-5", "3, 4", "4-7", "1, 3-6, 11", "5-13", "4-7", "1-5", "1-4"}},
    {12, {"1, 3-6", "1, 3-5", "1, 3-6", "1, 3, 4", "4-7", "1, 3-6, 11", "5-13", "4-7", "1-5", "1-4"}},
    {13, {"3-5", "1, 3-5", "3-5", "3, 4", "4-7", "1, 3-6", "5-13", "4-7", "1-5", "1-4"}},
    {14, {"1, 3-6", "1, 3-5", "1, 3-6", "1, 3, 4", "4-7", "1, 3-6, 11", "5-13", "4-7", "1-5", "1-4"}},
    {15, {"3-5", "1, 3-5", "3-5", "3, 4", "4-7", "1, 3-6, 11", "5-13", "4-7", "1-5", "1-4"}},
    {16, {"0-12", "0-12", "0-12", "0-9", "0-7", "0-11", "0-14", "0-7", "0-7", "0-9"}},
    {17, {"7-10, 12", "5-8", "7-10, 12", "5-9", "2, 3", "7-10", "1-4", "2, 3", "6, 7", "5-8"}},
    {18, {"1-12", "1-9", "1-12", "1-9", "none", "0-11", "none", "none", "1-7", "1-9"}},
    {19, {"1-12", "1-9", "1-12", "1-9", "none", "0-11", "none", "none", "1-7", "1-9"}},
    {20, {"0-12", "1-9", "0-12", "0-9", "0-7", "0-11", "0-14", "0-7", "0-7", "1-9"}},
    {21, {"0-12", "1-9", "0-12", "0-9", "0-7", "0-11", "0-14", "0-7", "0-7", "1-9"}},
    {36, {"none", "none", "none", "none", "none", "none", "none", "none", "none", "none"}},
    {37, {"none", "none", "none", "none", "none", "none", "none", "none", "none", "none"}},
    {22, {"0-12", "5-8", "0-12", "0-9", "0-7", "0-11", "0-14", "0-7", "6, 7", "5-9"}},
    {23, {"0-12", "5-8", "0-12", "0-9", "0-7", "0-14", "0-14", "0-7", "6, 7", "5-9"}},
    {24, {"0-12", "5-8", "0-12", "0-9", "0-7", "0-14", "0-14", "0-7", "6, 7", "5-9"}},
    {25, {"0-12", "5-8", "0-12", "0-9", "0-7", "0-14", "0-14", "0-7", "6, 7", "5-9"}},
    {26, {"0-12", "0-9", "0-12", "0-9", "0-6", "0-11", "0-14", "0-7", "none", "none"}},
    {27, {"0-12", "0-9", "0-12", "0-9", "0-6", "0-11", "0-14", "0-7", "none", "none"}},
    {28, {"8-10, 12", "6-8", "8-10, 12", "6-8", "1-3", "7-10", "1-4", "2, 3", "6, 7", "5-8"}},
    {29, {"3-5", "1, 3, 4", "3-5", "1, 3, 4", "5, 6", "1, 3-5", "7-13", "6, 7", "1-3", "1-3"}},
    {30, {"1-12", "1-9", "1-12", "1-9", "1-6", "1-11", "1-14", "1-7", "1-7", "1-9"}},
    {31, {"1-12", "1-9", "1-12", "1-9", "1-6", "1-11", "1-14", "1-7", "1-7", "1-9"}},
    {32, {"1-12", "1-9", "1-12", "1-9", "1-6", "1-11", "1-14", "1-7", "1-7", "1-9"}},
    {33, {"8-10, 12", "6-8", "8-10, 12", "6-8", "1-3", "7-10", "1-4", "2, 3", "6, 7", "5-8"}},
    {34, {"8-10, 12", "6-8", "8-10, 12", "6-8", "1-3", "7-10", "1-4", "2, 3", "6, 7", "5-8"}},
    {35, {"8-10, 12", "6-8", "8-10, 12", "6-8", "1-3", "7-10", "1-4", "2, 3", "6, 7", "5-8"}},
    {38, {"3-5", "1, 3-5", "3-5", "3, 4", "4-7", "1, 3-6, 11", "5-13", "4-7", "1-5", "1-4"}},
    {39, {"7-10, 12", "5-8", "7-10, 12", "5-9", "2, 3", "7-10", "1-4", "2, 3", "6, 7", "5-8"}},
    {40, {"7-10, 12", "5-8", "7-10, 12", "5-9", "2, 3", "7-10", "1-4", "2, 3", "6, 7", "5-8"}},
    {41, {"3-5", "1, 3-5", "3-5", "3, 4", "4-7", "1, 3-6, 11", "5-13", "4-7", "1-5", "1-4"}},
    {42, {"3-5", "1, 3-5", "3-5", "3, 4", "4-7", "1, 3-6, 11", "5-13", "4-7", "1-5", "1-4"}},
    {43, {"7-10, 12", "5-8", "7-10, 12", "5-9", "2, 3", "7-10", "1-4", "2, 3", "6, 7", "5-8"}},
};
// clang-format on

constexpr int kDatabaseHole = 99;

// Expands one registry text into single numbers, in the order written: "7-10, 12" gives 7, 8, 9,
// 10 and 12.
std::vector<int> parseSoils(const QString &text)
{
  std::vector<int> soils;
  // Has to be caught before the parsing below: toInt returns 0 for text that is no number, so
  // "none" would otherwise become soil 0.
  if (text == QLatin1String("none"))
    return soils;
  for (const QString &piece : text.split(u',', Qt::SkipEmptyParts)) {
    // The trim removes the blank that follows each comma. A piece without a dash stays a list of
    // one, so first and last are the same and "12" gives just 12.
    const QStringList range = piece.trimmed().split(u'-');
    const int first = range.first().toInt();
    const int last = range.last().toInt();
    // Both ends are included. A range written backwards, such as "9-5", would add nothing.
    for (int n = first; n <= last; ++n)
      soils.push_back(n);
  }
  return soils;
}

// The types of the classification's soils among the default numbers; numbers it lacks are skipped.
TSoilTypeValues soilTypesOf(const TClassification *method, const std::vector<int> &numbers)
{
  // Stays empty when numbers is empty or when none of them is a soil of this classification.
  TSoilTypeValues types;
  for (int number : numbers)
    if (const TClassificationSoil *soil = method->Soils().GetSoilByNumber(number))
      types.insert(soil->SoilType);
  return types;
}

} // namespace

// Builds the list in two passes. The first creates the evaluations and stores their default soil
// numbers per classification; the second derives the soil types from those numbers and copies the
// finished defaults into the settings in use. It has to run before the configuration file is
// loaded, because loading looks the evaluations up by number and writes into the same settings,
// which the copy here would overwrite.
void TListaOcen::SetEvalList()
{
  for (const TRegistryRow &row : kRegistry) {
    // Added in table order, so moving a row moves the evaluation in the list. A new evaluation
    // needs both a row here and a number that CreateEval knows.
    TEval *eval = Add(CreateEval(row.Number));
    // These two get no default soils from the table; their "none" entries only fill the columns
    // and are never parsed.
    if (row.Number == 36 || row.Number == 37)
      continue;
    // Goes by classification number, not by the list of classifications, so the numbers are stored
    // even when that list is missing.
    for (int classNr = 1; classNr <= 10; ++classNr)
      eval->DefaultConfiguration().SetSoilsForClassification(
          classNr, parseSoils(QString::fromLatin1(row.Soils[size_t(classNr - 1)])));
  }
  // Without the list of classifications the count is 0: the default numbers are still set, but no
  // types are derived and nothing is copied to the settings in use.
  const int methodCount = ListaKlasyfikacji ? ListaKlasyfikacji->Count() : 0;
  // Within each evaluation the order matters: types first, then the database hole, which borrows
  // the types just derived for classification 1, then the copy.
  for (const auto &eval : m_items) {
    TEvalConfigurationForClassifications &defaults = eval->DefaultConfiguration();
    for (int m = 0; m < methodCount; ++m) {
      const TClassification *method = ListaKlasyfikacji->Get(m);
      TEvalConfigurationForClassification *config = defaults.GetByClassification(method);
      // Types are worked out from the numbers and not kept in the table, so a changed soil range
      // or a changed soil type in a classification carries over by itself.
      config->SetValidSoilTypesSet(soilTypesOf(method, config->ValidSoilNumbers));
    }
    // A soil column from a database hole has no soil numbers: it is judged by the soil types that
    // Robertson 1986 gives the evaluation's default soils.
    defaults.GetByClassNumber(kDatabaseHole, true)->ValidSoilTypes =
        defaults.GetByClassNumber(1, true)->ValidSoilTypes;
    // A loop of its own, so that the copying starts only when the defaults of every classification
    // are complete.
    for (int m = 0; m < methodCount; ++m) {
      const TClassification *method = ListaKlasyfikacji->Get(m);
      // From here on the settings in use are separate from the defaults: loading a file changes
      // the former, and the defaults keep the registry's soils.
      eval->GetClassificationSettings(method)->Assign(defaults.GetByClassification(method));
    }
  }
}
