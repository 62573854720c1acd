// "CPTEvaluations.cfg": per classification, the soils in which each evaluation gives values.
// Version 110 is read and written; Version 100 (soil numbers only) is converted when read.
#include "Eval.h"

#include "Classification.h"
#include "ListaKlasyfikacji.h"
#include "NumberText.h"
#include "XmlDom.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace
{

// Loads and saves, for one classification at a time, the settings that decide where each
// evaluation gives values. Reading parses the file, checks root name and version, finds the
// classification's element and hands each "Eval" child to the evaluation whose number it carries.
// Saving parses the same file again, replaces only that classification's evaluation elements and
// writes the whole document back, so the other classifications survive. An old file is converted
// inside the load by filling the settings in memory and saving them through the normal path. A
// missing file or a foreign root or version counts as success and leaves the settings as they
// were; malformed XML is a failure.
const QString kRoot = QStringLiteral("CPTEvaluationsConfig");
const QString kVersion = QStringLiteral("Version");
// Written by every save and also the only version the normal load accepts. If it is raised without
// a conversion for 110, existing files are skipped and the settings stay at their former values.
constexpr int kCurrentVersion = 110;
constexpr int kOldVersion = 100;

bool readInt(const QString &text, int &value)
{
  long long v = 0;
  // The range is checked before the narrowing cast. On failure value is left untouched, so callers
  // keep whatever they set beforehand.
  if (!numtext::tryParseInt(text, v) || v < INT_MIN || v > INT_MAX)
    return false;
  value = int(v);
  return true;
}

bool isEvalElement(const xml::Element *element)
{
  // Matches the whole name in any letter case, so "EVAL" passes while "Eval16" does not.
  return element->name().compare(QLatin1String("Eval"), Qt::CaseInsensitive) == 0;
}

// An element of the old form, "Eval" followed by the evaluation's number. Evaluation 16 keeps its
// coefficients in an element of the same name, told apart by its "Parameters" child.
bool isOldFormElement(const xml::Element *element)
{
  static const QRegularExpression name(QStringLiteral("^Eval\\d+$"),
                                       QRegularExpression::CaseInsensitiveOption);
  return name.match(element->name()).hasMatch() && !element->findChild(u"Parameters");
}

// The parsed file, or false when it exists and is not well-formed XML.
bool readFile(const QString &path, xml::Document &document, bool &exists)
{
  exists = !path.isEmpty() && QFileInfo::exists(path);
  // A missing file is no error: the result is true, exists is false and no load is tried.
  return !exists || document.loadFromFile(path);
}

} // namespace

QString EvalListToText(const std::vector<int> &values)
{
  // The values 3, 7 and 12 become "[3,7,12]"; an empty list becomes "[]".
  QStringList pieces;
  for (int value : values)
    pieces.append(QString::number(value));
  return u'[' + pieces.join(u',') + u']';
}

std::vector<int> EvalTextToList(const QString &text)
{
  std::vector<int> result;
  QStringList pieces = text.split(u',');
  if (pieces.isEmpty())
    return result;
  // The text is split before the brackets go, so they sit on the outer pieces: "[3,7,12]" gives
  // "[3", "7" and "12]". For "[5]" first and last are the same piece, and both loops work on it.
  while (pieces.first().startsWith(u'['))
    pieces.first().remove(0, 1);
  while (pieces.last().endsWith(u']'))
    pieces.last().chop(1);
  for (const QString &piece : pieces) {
    int value = 0;
    // A piece that is no number is dropped without failing the rest: "[1,x,3]" gives 1 and 3.
    if (readInt(piece, value))
      result.push_back(value);
  }
  return result;
}

// --- configuration elements --------------------------------------------------------------------

bool TEvalConfigurationForClassification::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  element->addAttribute(QStringLiteral("CalculationMode"), QString::number(int(CalculationMode)));
  element->addChild(QStringLiteral("ValidSoils"))
      ->addAttribute(QStringLiteral("SoilList"), EvalListToText(ValidSoilNumbers));
  // Soil types are stored as their integer values, so renumbering the enumeration would change the
  // meaning of saved files.
  std::vector<int> types;
  for (TSoilTypeValue type : ValidSoilTypes)
    types.push_back(int(type));
  // The attribute name "SoilTpes" is spelled the same way in LoadFromXML. Changing it in one place
  // only would make the types of saved files be ignored.
  element->addChild(QStringLiteral("ValidSoilTypes"))
      ->addAttribute(QStringLiteral("SoilTpes"), EvalListToText(types));
  return true;
}

bool TEvalConfigurationForClassification::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  int mode = 0;
  if (element->hasAttribute(u"CalculationMode") && readInt(element->attribute(u"CalculationMode"), mode))
    // A mode that is none of the four makes nothing valid, exactly as evcmUnknown does.
    CalculationMode = mode >= evcmUnknown && mode <= evcmUseSoilTypesIfNumbersIsEmpty
                          ? TEvalCalculationMode(mode)
                          : evcmUnknown;
  // The numbers are replaced only if both the element and its attribute exist; otherwise the
  // present list stays. An attribute holding "[]" does replace it, with an empty list.
  if (const xml::Element *soils = element->findChild(u"ValidSoils");
      soils && soils->hasAttribute(u"SoilList"))
    ValidSoilNumbers = EvalTextToList(soils->attribute(u"SoilList"));
  if (const xml::Element *types = element->findChild(u"ValidSoilTypes");
      types && types->hasAttribute(u"SoilTpes")) {
    ValidSoilTypes.clear();
    // A number that is no soil type would never match a layer; it is not kept.
    for (int type : EvalTextToList(types->attribute(u"SoilTpes")))
      if (type >= stUnknown && type <= stGravel)
        ValidSoilTypes.push_back(TSoilTypeValue(type));
  }
  return true;
}

// --- the file ------------------------------------------------------------------------------------

bool TListaOcen::LoadFromXML(const TClassification *aClass)
{
  if (!aClass)
    return true;
  xml::Document document;
  bool exists = false;
  if (!readFile(ConfigFile, document, exists))
    return false;
  const xml::Element *root = document.root();
  if (!exists || root->name() != kRoot || !root->hasAttribute(kVersion))
    return true;
  int version = 0;
  if (!readInt(root->attribute(kVersion), version))
    return true;
  // The conversion covers every listed classification, not just aClass, because its saves stamp
  // the file as 110 and the old form is not read after that.
  if (version == kOldVersion)
    return convertVersion100(root);
  if (version != kCurrentVersion)
    return true;
  const xml::Element *classElement = root->findChild(aClass->ResourceName());
  if (!classElement)
    return true;
  for (const auto &child : classElement->allChildren()) {
    int number = 0;
    if (!isEvalElement(child) || !readInt(child->attribute(u"Number"), number))
      continue;
    // Numbers that belong to no registered evaluation are passed over, so the evaluations must be
    // registered before the file is read.
    if (TEval *eval = GetByEvalNumber(number))
      eval->GetClassificationSettings(aClass)->LoadFromXML(child);
  }
  return true;
}

bool TListaOcen::convertVersion100(const xml::Element *root)
{
  if (!ListaKlasyfikacji)
    return true;
  bool ok = true;
  // Each save rewrites the file, but root belongs to the document parsed before the loop, so later
  // classifications are still read from the old elements.
  for (int c = 0; c < ListaKlasyfikacji->Count(); ++c) {
    const TClassification *method = ListaKlasyfikacji->Get(c);
    const xml::Element *classElement = root->findChild(method->ResourceName());
    if (!classElement)
      continue;
    for (const auto &eval : m_items) {
      const xml::Element *old = classElement->findChild(QStringLiteral("Eval%1").arg(eval->Number));
      int count = 0;
      if (!old || !readInt(old->attribute(u"ValidSoils"), count))
        continue;
      // This is a reference into the live settings, which the save below writes out. Soil types
      // and calculation mode are not touched here.
      std::vector<int> &soils = eval->GetClassificationSettings(method)->ValidSoilNumbers;
      soils.clear();
      // The old form stores a count and numbered children: a count of 3 means "Soil0", "Soil1" and
      // "Soil2". Missing or unreadable ones are skipped and a repeated number is kept once.
      for (int j = 0; j < count; ++j) {
        const xml::Element *soil = old->findChild(QStringLiteral("Soil%1").arg(j));
        int number = 0;
        if (soil && readInt(soil->text().trimmed(), number) &&
            std::find(soils.begin(), soils.end(), number) == soils.end())
          soils.push_back(number);
      }
    }
    // The save stands before "&& ok" so that it still runs after an earlier one has failed.
    ok = SaveToXML(method) && ok;
  }
  return ok;
}

bool TListaOcen::SaveToXML(const TClassification *aClass)
{
  if (!aClass || ConfigFile.isEmpty())
    return true;
  xml::Document document;
  bool exists = false;
  // A file that exists but cannot be parsed stops the save here, before anything is written over
  // it.
  if (!readFile(ConfigFile, document, exists))
    return false;
  xml::Element *root = document.root();
  root->setName(kRoot);
  root->setAttribute(kVersion, QString::number(kCurrentVersion));
  xml::Element *classElement = root->findOrAddChild(aClass->ResourceName());
  // Only the configuration's own elements are replaced: evaluation 16 keeps its coefficients in
  // the same classification element.
  std::vector<xml::Element *> stale;
  for (const auto &child : classElement->allChildren())
    if (isEvalElement(child) || isOldFormElement(child))
      stale.push_back(child);
  // Removal waits until the walk over the children has ended, so the list is not changed while it
  // is being read.
  for (xml::Element *child : stale)
    classElement->removeChild(child);
  for (const auto &eval : m_items)
    eval->SaveToXML(classElement->addChild(QStringLiteral("Eval")), aClass);
  return document.saveToFile(ConfigFile);
}
