// Evaluation 16: deformation modulus with coefficients per soil group, stored per classification
// in the "Eval16" element of "CPTEvaluations.cfg".
#include "EvalMath.h"
#include "EvalSettings.h"
#include "Evaluations.h"

#include "Classification.h"
#include "NumberText.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFileInfo>

using namespace evalmath;

namespace
{

// Required by LoadFromXML and set by SaveToXML, so both must use the same name.
const QString kRoot = QStringLiteral("CPTEvaluationsConfig");

// The rule for one soil group. Its position in kGroups is the group number, which also indexes
// Parameters and names the file elements Group0 to Group9.
struct TGroupRule {
  const char *Caption;
  int Coefficients;
  double Limit; // NaN above this qc; infinity for none
};

// No finite qc is greater than infinity, so the limit test in CoefficientIndex needs no special
// case.
constexpr double kNone = std::numeric_limits<double>::infinity();
// The order is fixed: CoefficientIndex picks out rows 2 and 5, the two with several coefficients,
// by position, and saved files refer to groups by number.
const TGroupRule kGroups[TEval16::GroupCount] = {
    {"Peat, organic clay", 1, 0.7},
    {"Very plastic clay", 1, 2},
    {"Clay", 3, kNone},
    {"Organic silt", 1, 1.2},
    {"Very compressible silt", 1, 2},
    {"Silt", 2, kNone},
    {"Silty sand", 1, kNone},
    {"Fine - and mean sand", 1, kNone},
    {"Coarse sand and gravely sand", 1, kNone},
    {"Sandy gravel and gravel", 1, kNone},
};

// The fallback covers both a missing child and text that is not an integer.
int childInt(const xml::Element *element, const QString &name, int fallback)
{
  const xml::Element *child = element->findChild(name);
  long long value = 0;
  return child && numtext::tryParseInt(child->text().trimmed(), value) ? int(value) : fallback;
}

// Walks root, classification, Eval16, Parameters and gives null at the first missing step, or when
// there is no classification.
const xml::Element *parametersElement(const xml::Element *root, const TClassification *method)
{
  const xml::Element *classElement = method ? root->findChild(method->ResourceName()) : nullptr;
  const xml::Element *eval = classElement ? classElement->findChild(u"Eval16") : nullptr;
  return eval ? eval->findChild(u"Parameters") : nullptr;
}

} // namespace

QString TEval16::GroupCaption(int group)
{
  return group >= 0 && group < GroupCount ? QString::fromLatin1(kGroups[group].Caption) : QString();
}

int TEval16::CoefficientCount(int group)
{
  return group >= 0 && group < GroupCount ? kGroups[group].Coefficients : 0;
}

int TEval16::CoefficientIndex(int group, double qc)
{
  // NaN needs its own test, because NaN > Limit is false and would fall through to index 0. The
  // limit itself is included: in group 0 a qc of 0.7 gives index 0 and 0.71 gives -1.
  if (group < 0 || group >= GroupCount || std::isnan(qc) || qc > kGroups[group].Limit)
    return -1;
  // Lower bounds belong to the upper band: qc 0.5 gives 0, 0.7 gives 1 and 2 gives 2.
  if (group == 2)
    return qc < 0.7 ? 0 : qc < 2 ? 1 : 2;
  // qc 1.9 gives 0 and 2 gives 1.
  if (group == 5)
    return qc < 2 ? 0 : 1;
  return 0;
}

// Sets the coefficients to zero in the number each rule asks for. The Soils lists of existing
// groups stay as they are.
void TEval16::ResetParameters()
{
  Parameters.resize(GroupCount);
  for (int g = 0; g < GroupCount; ++g)
    Parameters[size_t(g)].Coefficients.assign(size_t(CoefficientCount(g)), 0.0);
}

// The first group that lists the zone decides, even when it has no value for this qc; later groups
// are not tried. With coefficients 3, 2.5 and 2 in group 2, a qc of 1 takes index 1 and gives 1 *
// 2.5 = 2.5.
double TEval16::Modulus(int zone, double qc) const
{
  for (int g = 0; g < GroupCount && g < int(Parameters.size()); ++g) {
    const TEval16Parameters &group = Parameters[size_t(g)];
    if (std::find(group.Soils.begin(), group.Soils.end(), zone) == group.Soils.end())
      continue;
    const int index = CoefficientIndex(g, qc);
    // A stored group with fewer coefficients than its rule asks for has no value there.
    if (index < 0 || index >= int(group.Coefficients.size()))
      return NaN;
    return qc * group.Coefficients[size_t(index)];
  }
  return NaN;
}

bool TEval16::LoadFromXML(const QString &fileName)
{
  // Runs before anything can fail, so after a false return the coefficients are zeros in the right
  // number, not those of an earlier file.
  ResetParameters();
  if (fileName.isEmpty() || !QFileInfo::exists(fileName))
    return false;
  xml::Document document;
  if (!document.loadFromFile(fileName))
    return false;
  const xml::Element *root = document.root();
  // Only version 110 is read here; the fallback 0 is refused like any other number.
  if (root->name() != kRoot || numtext::readInt(root->attribute(u"Version"), 0) != 110)
    return false;
  // Uses the classification stored by TEval::DoCalculate, so without one there is nothing to load.
  const xml::Element *parameters = parametersElement(root, Classification());
  if (!parameters)
    return false;
  for (int g = 0; g < GroupCount; ++g) {
    const xml::Element *group = parameters->findChild(QStringLiteral("Group%1").arg(g));
    // A group the file lacks keeps its zero coefficients.
    if (!group)
      continue;
    TEval16Parameters &p = Parameters[size_t(g)];
    // Counts are bounded: a damaged file must not make the program allocate without limit.
    const int soils = std::clamp(numtext::readInt(group->attribute(u"SelectedSoilCount"), 0), 0, 1000);
    // The stored count may differ from the rule's, which is why Modulus compares its index with
    // the actual size.
    const int coefficients = std::clamp(numtext::readInt(group->attribute(u"CoefficientCount"), 0), 0, 1000);
    // Slots start at -1, so a missing SoilN does not shift the ones after it.
    p.Soils.assign(size_t(soils), -1);
    for (int s = 0; s < soils; ++s)
      p.Soils[size_t(s)] = childInt(group, QStringLiteral("Soil%1").arg(s), -1);
    p.Coefficients.assign(size_t(coefficients), 0.0);
    for (int c = 0; c < coefficients; ++c)
      if (const xml::Element *coeff = group->findChild(QStringLiteral("Coeff%1").arg(c)))
        p.Coefficients[size_t(c)] = numtext::readFloat(coeff->text().trimmed());
  }
  return true;
}

bool TEval16::SaveToXML(const QString &fileName)
{
  if (fileName.isEmpty() || !Classification())
    return false;
  xml::Document document;
  // An existing file is loaded first so that its other classifications and evaluations are kept.
  // One that cannot be parsed is left alone, not overwritten.
  if (QFileInfo::exists(fileName) && !document.loadFromFile(fileName))
    return false;
  xml::Element *root = document.root();
  if (root->name() != kRoot)
    root->setName(kRoot);
  // LoadFromXML accepts no other version.
  root->setAttribute(QStringLiteral("Version"), QStringLiteral("110"));
  xml::Element *parameters = root->findOrAddChild(Classification()->ResourceName())
                                 ->findOrAddChild(QStringLiteral("Eval16"))
                                 ->findOrAddChild(QStringLiteral("Parameters"));
  // Old groups go first, since the loop below appends its groups and would otherwise leave two of
  // each.
  parameters->clearChildren();
  parameters->setAttribute(QStringLiteral("ParametersCount"), QString::number(GroupCount));
  for (int g = 0; g < GroupCount; ++g) {
    const TEval16Parameters &p = Parameters[size_t(g)];
    xml::Element *group = parameters->addChild(QStringLiteral("Group%1").arg(g));
    group->addAttribute(QStringLiteral("SelectedSoilCount"), QString::number(p.Soils.size()));
    group->addAttribute(QStringLiteral("CoefficientCount"), QString::number(p.Coefficients.size()));
    for (size_t s = 0; s < p.Soils.size(); ++s)
      group->addChild(QStringLiteral("Soil%1").arg(s))->setText(QString::number(p.Soils[s]));
    for (size_t c = 0; c < p.Coefficients.size(); ++c)
      group->addChild(QStringLiteral("Coeff%1").arg(c))->setText(numtext::formatFloat(p.Coefficients[c]));
  }
  return document.saveToFile(fileName);
}

bool TEval16::AcceptCoefficients(const std::vector<std::vector<double>> &coefficients)
{
  for (int g = 0; g < GroupCount; ++g) {
    TEval16Parameters &p = Parameters[size_t(g)];
    // Brings the list to the rule's length, whatever count a loaded file gave it.
    p.Coefficients.resize(size_t(CoefficientCount(g)), 0.0);
    for (int c = 0; c < CoefficientCount(g); ++c) {
      const std::vector<double> *given = size_t(g) < coefficients.size() ? &coefficients[size_t(g)] : nullptr;
      // A value the caller did not supply counts as 0, and so is refused below if the group has
      // soils.
      const double value = given && size_t(c) < given->size() ? (*given)[size_t(c)] : 0.0;
      // Zero is allowed only for a group without soils; otherwise each modulus computed with it
      // would be 0.
      if (value == 0 && !p.Soils.empty()) {
        ui::showWarning(QStringLiteral("Please provide valid coefficient."));
        return false;
      }
      p.Coefficients[size_t(c)] = value;
    }
  }
  return true;
}

void TEval16::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // A false result ends the run before the output channel is requested; the base part has already
  // refreshed the stress channels.
  if (!AData || !CurrentEvalSettings().Eval16Settings(*this, ListaOcen ? ListaOcen->ConfigFile : QString()))
    return;
  if (!AData->ParamExists(1))
    return;
  RunReadings(OutputChannel(), [this](int i) {
    const TKanal *zones = Dane()->GetChannel(30);
    // The zone comes from channel 30 at the same reading, and qc from channel 1.
    const int zone = zoneNumber(zones ? zones->Get(i) : NaN);
    return Modulus(zone, In(1, i));
  });
}
