/*
 * Answers the formulas' questions about classification methods from the program-wide list, through
 * one stateless object that linking registers and unlinking withdraws.
 */
#include "FormulaClassificationLink.h"

#include "FormulaClassifications.h"
#include "ListaKlasyfikacji.h"

namespace
{

class ProgramClassifications : public TFormulaClassificationSource
{
public:
  std::vector<TFormulaClassificationMethod> Methods() const override
  {
    std::vector<TFormulaClassificationMethod> methods;
    // The list is looked up on each call and not remembered, so linking may come before the list
    // exists; a null list gives no methods.
    for (int i = 0; ListaKlasyfikacji && i < ListaKlasyfikacji->Count(); ++i) {
      const TClassification *method = ListaKlasyfikacji->Get(i);
      methods.push_back({method->Number(), method->ClassificationName()});
    }
    return methods;
  }
  bool HasMethod(int methodNr) const override
  {
    return ListaKlasyfikacji && ListaKlasyfikacji->GetClassificationByNumber(methodNr);
  }
  QString SoilName(int methodNr, int soilNr) const override
  {
    const TClassification *method =
        ListaKlasyfikacji ? ListaKlasyfikacji->GetClassificationByNumber(methodNr) : nullptr;
    // An unknown method number and a null list both give an empty name.
    return method ? method->SoilName(soilNr) : QString();
  }
};

ProgramClassifications g_link;

} // namespace

void LinkFormulasToClassifications()
{
  SetFormulaClassifications(&g_link);
}

void UnlinkFormulasFromClassifications()
{
  // Withdraws only this link, so a source set by someone else in the meantime stays in place.
  if (FormulaClassifications() == &g_link)
    SetFormulaClassifications(nullptr);
}
