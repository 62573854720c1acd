/*
 * Manages the soils of one classification method: their parameters, their drawing styles and their
 * XML form. SetSoilParameters builds the soils and gives each an ID, which links it to its style
 * in the program-wide GlobalLayerTypes. ReadFromXML then only adjusts soils that already exist, so
 * the soils have to be set up before a file is read. Names, display codes and weights are fetched
 * by list position, which equals the soil number as long as soils are added in order from 0.
 * GlobalLayerTypes may be null, and the style work is then skipped.
 */
#include "Classification.h"

#include "BMPConversion.h"
#include "LayerTypes.h"
#include "RegularFile.h"
#include "SharedTypes.h"
#include "SoilPictures.h"

#include "NumberText.h"
#include "XmlDom.h"

#include <cmath>

// --- TClassificationSoil ----------------------------------------------------------------------

TClassificationSoil::TClassificationSoil(int number) : Number(number) {}

// The weight is not a field of its own but the spUnitWeight entry of the parameter list, so
// writing that parameter changes it too. It is NaN when the entry is missing.
double TClassificationSoil::UnitWeight() const
{
  const TSoilParameter *p = m_parameters.GetByID(spUnitWeight);
  return p ? p->Value() : std::nan("");
}

void TClassificationSoil::SetUnitWeight(double value)
{
  if (TSoilParameter *p = m_parameters.GetByID(spUnitWeight, false))
    p->SetValue(value);
}

// --- TClassificationSoils ---------------------------------------------------------------------

TClassificationSoil *TClassificationSoils::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TClassificationSoil *TClassificationSoils::AppendNew(int number)
{
  // The map slot is taken by reference: a new number yields a null slot, which is filled below
  // once the list owns the soil. A known number returns the existing soil, so no number occurs
  // twice.
  TClassificationSoil *&soil = m_byNumber[number];
  if (!soil) {
    m_items.push_back(std::make_unique<TClassificationSoil>(number));
    soil = m_items.back().get();
  }
  return soil;
}

TClassificationSoil *TClassificationSoils::GetSoilByNumber(int number) const
{
  return m_byNumber.value(number, nullptr);
}

bool TClassificationSoils::GetSoilsForTypes(const TSoilTypeSet &types,
                                            std::vector<TClassificationSoil *> *target) const
{
  if (!target)
    return false;
  // The target is emptied even when nothing matches. The pointers placed in it still belong to
  // this list.
  target->clear();
  for (const auto &item : m_items)
    if (types.count(item->SoilType))
      target->push_back(item.get());
  return !target->empty();
}

// --- TClassification --------------------------------------------------------------------------

QString TClassification::FileExtension() const
{
  // Pads to two digits: number 7 gives ".b07" and 12 gives ".b12".
  return QStringLiteral(".b%1").arg(FNumber, 2, 10, QLatin1Char('0'));
}

QString TClassification::SoilName(int number) const
{
  const TClassificationSoil *soil = FSoils.Get(number);
  return soil ? soil->Name : QString();
}

int TClassification::GetDisplayCode(int number) const
{
  const TClassificationSoil *soil = FSoils.Get(number);
  return soil ? soil->ID : 0;
}

TCiezaryGruntu TClassification::CiezaryGruntu() const
{
  TCiezaryGruntu weights{};
  // The result has a fixed number of slots: soils beyond it are dropped, and slots without a soil
  // keep their initial value. A soil without a unit weight puts NaN in its slot.
  for (int i = 0; i < SoilCount() && i < int(weights.size()); ++i)
    weights[size_t(i)] = float(FSoils.Get(i)->UnitWeight());
  return weights;
}

QPoint TClassification::Recalculate(QPoint pixel) const
{
  // A method without a chart picture (no frame) has no place to put a point.
  if (pixel == QPoint(-1, -1) || FOrgPoint.x() == 0 || FOrgPoint.y() == 0)
    return QPoint(-1, -1);
  // Scales a pixel of a picture FOrgPoint in size into the frame from FOffset to FEndPoint. With x
  // = 100, FOrgPoint 400, FOffset 10 and FEndPoint 210, this gives 100 * 200 / 400 = 50, and
  // adding the offset returns 60. The zero checks above protect these divisions.
  const double x = double(pixel.x()) * (FEndPoint.x() - FOffset.x()) / FOrgPoint.x();
  const double y = double(pixel.y()) * (FEndPoint.y() - FOffset.y()) / FOrgPoint.y();
  return QPoint(int(std::nearbyint(x)) + FOffset.x(), int(std::nearbyint(y)) + FOffset.y());
}

void TClassification::SetSoilParameters(int number, const QString &name, double unitWeight,
                                        int oldDisplayCode, const QColor &color, const QString &pictureFile,
                                        const std::vector<double> &params, TSoilTypeValue soilType)
{
  if (number < 0)
    return;
  TClassificationSoil *soil = FSoils.AppendNew(number);
  soil->Name = name;
  // Only the first call sets DefaultName, so a soil renamed later still finds its picture by the
  // original name.
  if (soil->DefaultName.isEmpty())
    soil->DefaultName = name;
  soil->SetUnitWeight(unitWeight);
  // Class 3 and soil 7 give 307. Numbers must stay below 100, because soil 100 of class 3 would
  // share ID 400 with soil 0 of class 4.
  soil->ID = FClassID * 100 + number;

  // The soil's drawing style lives in the program-wide layer types; a style the user customised
  // under the older numbering is carried over.
  if (GlobalLayerTypes) {
    QString pictureName = pictureFile;
    const QString picturePath = FindSoilPicture(FClassName, soil->DefaultName, pictureName);
    // A style already registered under this ID is kept, so repeated calls do not reset its colour
    // or picture.
    if (!GlobalLayerTypes->IsID(soil->ID)) {
      const int index = GlobalLayerTypes->AddExt(soil->ID, RGBColor(color.red(), color.green(), color.blue()),
                                                 nullptr, pictureName, name, -1);
      // The path is captured by value because the function may run after this method has returned.
      GlobalLayerTypes->Get(index)->SetBitmapSource([picturePath] { return ReadSoilPicture(picturePath); });
    }
    const TDELayerType *old = oldDisplayCode > 0 ? GlobalLayerTypes->GetItemID(oldDisplayCode) : nullptr;
    // The old != style test avoids copying a style onto itself when the old code equals the new
    // ID. HatchID and Scale are not carried over.
    if (TDELayerType *style = GlobalLayerTypes->GetItemID(soil->ID); old && style && old != style) {
      style->Color = old->Color;
      style->BitmapPath = old->BitmapPath;
      style->Description = old->Description;
      style->CopyBitmap(*old);
    }
  }

  // Values are matched to parameters by position. This runs after SetUnitWeight, so an entry at
  // the unit weight's position overrides the unitWeight argument.
  for (size_t i = 0; i < params.size(); ++i)
    if (TSoilParameter *p = soil->Parameters().Get(int(i)))
      p->SetValue(params[i]);
  soil->SoilType = soilType;
}

bool TClassification::ReadFromXML(const xml::Element *element)
{
  // SoilCount only has to be present; its value is not used, and the loop runs over the soils this
  // classification already has.
  if (!element || element->name().compare(FResourceName, Qt::CaseInsensitive) != 0 ||
      !element->hasAttribute(u"SoilCount"))
    return false;
  for (int i = 0; i < SoilCount(); ++i) {
    TClassificationSoil *soil = FSoils.Get(i);
    const xml::Element *item = element->findChild(QStringLiteral("Soil%1").arg(i));
    // A soil without an element in the file keeps its current values and style.
    if (!item)
      continue;
    double weight = 0;
    if (numtext::tryParseFloat(item->attribute(u"UnitWeight"), weight))
      soil->SetUnitWeight(weight);
    if (const xml::Attribute *a = item->findAttribute(u"SoilType"))
      soil->SoilType = TSoilTypeValue(numtext::readInt(a->valueView()));
    if (GlobalLayerTypes) {
      // The style is registered first so that the lookup below has an entry to return, even for a
      // soil not yet known to the layer types.
      if (!GlobalLayerTypes->IsID(soil->ID))
        GlobalLayerTypes->AddExt(soil->ID, clWhite, nullptr, QString(), soil->Name, -1);
      TDELayerType *style = GlobalLayerTypes->GetItemID(soil->ID);
      if (const xml::Attribute *a = item->findAttribute(u"HatchID"))
        style->HatchID = numtext::readInt(a->valueView());
      if (const xml::Attribute *a = item->findAttribute(u"Scale"))
        style->Scale = numtext::readFloat(a->valueView());
      const xml::Attribute *colour = item->findAttribute(u"DisplayColor");
      // A missing colour resets the style to white, while a missing HatchID or Scale leaves the
      // current one.
      style->Color = colour ? TColor(numtext::readInt(colour->valueView())) : clWhite;
      style->BitmapPath = item->attribute(u"DisplayBMP");
      // An old picture name whose file is gone takes its current form when that file exists.
      const QString folder = sharedpaths::ImagesFolder();
      if (!style->BitmapPath.isEmpty() && FindPictureFile(folder, style->BitmapPath).isEmpty()) {
        const QString newName = BMPConversionList().GetNewName(style->BitmapPath);
        if (!newName.isEmpty() && !FindPictureFile(folder, newName).isEmpty())
          style->BitmapPath = newName;
      }
      // When no picture file is found, the style keeps whatever bitmap source it had before.
      if (const QString path = FindPictureFile(folder, style->BitmapPath); !path.isEmpty())
        style->SetBitmapSource([path] { return regularfile::loadImage(path); });
    }
    const xml::Attribute *countAttr = item->findAttribute(u"ParameterCount");
    if (!countAttr)
      continue;
    // The attribute is the highest index, so 4 reads Parameter0 to Parameter4. Larger numbers are
    // cut to 4 and a negative one reads nothing.
    const int last = std::min(numtext::readInt(countAttr->valueView()), 4);
    for (int p = 0; p <= last; ++p) {
      const xml::Element *param = item->findChild(QStringLiteral("Parameter%1").arg(p));
      double value = 0;
      // Text that does not parse leaves the parameter unchanged. A Parameter child for the unit
      // weight overrides the UnitWeight attribute read earlier.
      if (param && numtext::tryParseFloat(param->text(), value))
        if (TSoilParameter *target = soil->Parameters().Get(p))
          target->SetValue(value);
    }
  }
  return true;
}

bool TClassification::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  // ReadFromXML accepts an element only under this name and with a SoilCount attribute, so both
  // are needed for reading back.
  element->setName(FResourceName);
  element->setAttribute(QStringLiteral("SoilCount"), numtext::formatInt(SoilCount()));
  for (int i = 0; i < SoilCount(); ++i) {
    const TClassificationSoil *soil = FSoils.Get(i);
    // The child is named after the soil's Number but looked up by position on reading; the two
    // agree when soil i has number i.
    xml::Element *item = element->addChild(QStringLiteral("Soil%1").arg(soil->Number));
    item->setAttribute(QStringLiteral("UnitWeight"), numtext::formatFloat(soil->UnitWeight()));
    item->setAttribute(QStringLiteral("DisplayCode"), numtext::formatInt(soil->ID));
    item->setAttribute(QStringLiteral("SoilDescription"), soil->Name);
    item->setAttribute(QStringLiteral("SoilType"), numtext::formatInt(int(soil->SoilType)));
    // Without a style the four drawing attributes are left out, and reading such an element gives
    // the soil a white style.
    if (const TDELayerType *style = GlobalLayerTypes ? GlobalLayerTypes->GetItemID(soil->ID) : nullptr) {
      item->setAttribute(QStringLiteral("DisplayBMP"), style->BitmapPath);
      item->setAttribute(QStringLiteral("DisplayColor"), numtext::formatInt(style->Color));
      item->setAttribute(QStringLiteral("HatchID"), numtext::formatInt(style->HatchID));
      item->setAttribute(QStringLiteral("Scale"), numtext::formatFloat(style->Scale));
    }
    // "ParameterCount" holds the highest index, not the number of children.
    item->setAttribute(QStringLiteral("ParameterCount"), QStringLiteral("4"));
    // All five children are written even when a parameter is missing, in step with the fixed
    // ParameterCount of 4.
    for (int p = 0; p <= 4; ++p) {
      const TSoilParameter *param = soil->Parameters().Get(p);
      item->addChild(QStringLiteral("Parameter%1").arg(p))->setText(param ? param->AsString() : QString());
    }
  }
  return true;
}
