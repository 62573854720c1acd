/*
 * Builds the tree of an IFC export from database holes and layers, then writes it as numbered
 * entities. SetProject and AddHole come first and fill the site, the boreholes, their strata,
 * bodies and property sets. Generate then walks the tree from the project down with one shared
 * counter. An object keeps the number of its own line, and later lines refer to it by that number,
 * so whatever is pointed at has to be written first. For the same reason the parent file must have
 * numbered its owner history, context and units before the walk starts.
 */
#include "IFCProject.h"

#include "Hole.h"
#include "IFCFile.h"
#include "LayerTypes.h"
#include "Layers.h"
#include "Projects.h"
#include "PropertyDefinitions.h"
#include "SoilStandards.h"

namespace
{

constexpr double BoxSize = 0.5;
constexpr double CircleRadius = 0.5;

// A header number, or 0 with aMissing set: a point never holds "$".
double headerNumber(const THeaderField *aField, bool &aMissing)
{
  // A null field, an empty field and a value that is not finite all end in the same branch.
  // aMissing is set but not cleared here, so one flag can collect the result of several calls.
  const double value = aField && !aField->IsEmpty() ? aField->FloatValue() : IFCNaN;
  if (std::isfinite(value))
    return value;
  aMissing = true;
  return 0;
}

} // namespace

void TIFCProperty::Generate(int &aCounter, TIFCLines aLines)
{
  TIFCText text;
  text << "IFCPROPERTYSINGLEVALUE(";
  text.String(Name) << ", $, IFCLABEL(";
  text.String(Value) << "), $);";
  LineNumber = IFCAppendLine(aCounter, aLines, text);
}

// Settles the name first, then stores the property and returns a pointer that the set still owns,
// or null when nothing was added. With Depth already taken, ID 9 and suffix A, the names tried are
// Depth (A), Depth (9), Depth (9.1), Depth (9.2) and so on until one is free.
TIFCProperty *TIFCPropertySet::Add(int aID, const QString &aValue, const QString &aName,
                                   const QString &aSuffix)
{
  if (aValue.isEmpty())
    return nullptr;
  const auto taken = [this](const QString &aCandidate) {
    for (const auto &item : Items)
      if (item->Name == aCandidate)
        return true;
    return false;
  };
  QString name = aName.isEmpty() ? QString::number(aID) : aName;
  if (taken(name) && !aSuffix.isEmpty())
    name += QStringLiteral(" (%1)").arg(aSuffix);
  for (int n = 0; taken(name); ++n)
    name =
        aName + QStringLiteral(" (%1)").arg(n ? QString::number(aID) + QLatin1Char('.') + QString::number(n)
                                              : QString::number(aID));
  Items.push_back(std::make_unique<TIFCProperty>(aID, aValue, name));
  return Items.back().get();
}

// Walks the header's groups in order, skipping null groups and fields. The field ID serves as
// suffix, so two fields both shown as Date with IDs 7 and 9 become Date and Date (9).
void TIFCPropertySet::AddHeader(const TTestHeader &aHeader)
{
  for (int g = 0; g < aHeader.Count(); ++g) {
    const THeaderFields *group = aHeader.Get(g);
    for (int f = 0; group && f < group->Count(); ++f)
      if (const THeaderField *field = group->Get(f))
        Add(field->ID, field->AsString(), field->DisplayName(), QString::number(field->ID));
  }
}

void TIFCPropertySet::Generate(int aOwnerHistory, int &aCounter, TIFCLines aLines)
{
  if (Items.empty())
    return;
  for (auto &item : Items)
    item->Generate(aCounter, aLines);
  TIFCText text;
  text << "IFCPROPERTYSET(";
  text.String(GUID) << ", ";
  text.Ref(aOwnerHistory) << ", ";
  text.String(PropertySetName) << ", ";
  text.String(PropertySetDesription) << ", ";
  text.RefList(Items) << ");";
  LineNumber = IFCAppendLine(aCounter, aLines, text);
}

// Tests Items itself because Generate writes nothing for an empty set and leaves LineNumber
// unchanged, which would make the relation point at a line that was not written. aObject must
// already have its line number.
int TIFCPropertySet::GenerateWithRelation(const QString &aRelationGUID, int aObject, int aOwnerHistory,
                                          int &aCounter, TIFCLines aLines)
{
  if (Items.empty())
    return 0;
  Generate(aOwnerHistory, aCounter, aLines);
  TIFCText text;
  text << "IFCRELDEFINESBYPROPERTIES(";
  text.String(aRelationGUID) << ", ";
  text.Ref(aOwnerHistory) << ", $, $, (";
  text.Ref(aObject) << "), ";
  text.Ref(LineNumber) << ");";
  return IFCAppendLine(aCounter, aLines, text);
}

void TIFCElements::Generate(int &aCounter, TIFCLines aLines)
{
  if (Items.empty())
    return;
  // ParentElement is read only when ParentProject is null, so one of the two must be set; the
  // constructors of TIFCProject and TIFCElement do that.
  TIFCProject *project = ParentProject ? ParentProject : ParentElement->Project();
  const int owner = project->OwnerHistoryLine();
  std::vector<int> elements;
  for (auto &item : Items) {
    item->Generate(aCounter, aLines);
    elements.push_back(item->LineNumber);
  }
  // IFCRefList gives (#12, #15); dropping the first and last character leaves #12, #15, since the
  // patterns below bring their own parentheses.
  QString list = IFCRefList(elements);
  list = list.mid(1, list.size() - 2);
  // Outside IFC_Version_4x3 the items are written as proxies, and these two lines give them a
  // common type. The first item decides the kind for the whole list, which holds because AddHole
  // puts boreholes in the project's list and AddStratum puts strata in a borehole's.
  if (project->Version() != IFC_Version_4x3) {
    const QString kind = Items.front()->IsStratum() ? QStringLiteral("'Layers'") : QStringLiteral("'Tests'");
    const int type =
        IFCAppendLine(aCounter, aLines,
                      QStringLiteral("IFCBUILDINGELEMENTPROXYTYPE(%1, #%2, %3, $, $, $, $, %3, %3, "
                                     ".USERDEFINED.);")
                          .arg(EncodeIFCString(GUIDProxyElementType))
                          .arg(owner)
                          .arg(kind));
    IFCAppendLine(aCounter, aLines,
                  QStringLiteral("IFCRELDEFINESBYTYPE(%1, #%2, $, $, (%3), #%4);")
                      .arg(EncodeIFCString(GUIDProxyRelByType))
                      .arg(owner)
                      .arg(list)
                      .arg(type));
  }
  // Boreholes are contained in the site, while strata are aggregated under their borehole. Both
  // parents were numbered earlier: the project writes its site before its items, and an element
  // its own line before its children.
  if (ParentProject)
    LineNumber =
        IFCAppendLine(aCounter, aLines,
                      QStringLiteral("IFCRELCONTAINEDINSPATIALSTRUCTURE(%1, #%2, %3, %4, (%5), #%6);")
                          .arg(EncodeIFCString(GUID))
                          .arg(owner)
                          .arg(EncodeIFCString(Name), EncodeIFCString(Description), list)
                          .arg(ParentProject->Site.LineNumber));
  else
    LineNumber = IFCAppendLine(aCounter, aLines,
                               QStringLiteral("IFCRELAGGREGATES(%1, #%2, %3, %4, #%5, (%6));")
                                   .arg(EncodeIFCString(GUID))
                                   .arg(owner)
                                   .arg(EncodeIFCString(Name), EncodeIFCString(Description))
                                   .arg(ParentElement->LineNumber)
                                   .arg(list));
}

TIFCElement::TIFCElement(TIFCProject *aProject, TIFCElement *aParent, TIFCLocalPlacement *aRelPlacement)
    : ParentElement(aParent), Placement(aRelPlacement), m_project(aProject)
{
  Items.ParentElement = this;
}

// Depths count downwards while Z counts upwards, hence the minus signs. Top 2 and bottom 5 give a
// cuboid between Z -5 and -2, a profile at Z -2 with depth 3, or a disk path from Z -2 to -5. A
// depth that is not finite adds no body, and an element without a body gets $ for its shape in
// Generate.
void TIFCElement::AddBody(double aTopDepth, double aBottomDepth, TIFCDisplayStyle *aStyle, double aDiameter)
{
  if (!std::isfinite(aTopDepth) || !std::isfinite(aBottomDepth))
    return;
  std::unique_ptr<TIFCRepresentationItem> body;
  switch (RepresentationGraphics) {
  case ifcClosedShell: {
    auto shell = std::make_unique<TIFCClosedShell>();
    shell->CreateCuboid(0, 0, -aBottomDepth, -aTopDepth, BoxSize);
    body = std::move(shell);
    break;
  }
  case ifcExtrudedArea: {
    // An extrusion needs a positive depth; a flat layer has no extruded body.
    if (!(aBottomDepth - aTopDepth > 0))
      return;
    auto solid = std::make_unique<TIFCExtrudedAreaSolid>();
    solid->Profile =
        std::make_unique<TIFCArbitraryClosedProfileDef>(std::make_unique<TIFCCircle>(CircleRadius));
    solid->Position->Point.Z = -aTopDepth;
    solid->Depth = aBottomDepth - aTopDepth;
    body = std::move(solid);
    break;
  }
  case ifcSweptDiskSolid: {
    auto solid = std::make_unique<TIFCSweptDiskSolid>();
    solid->OuterDiameter = aDiameter;
    solid->AddPoint(0, 0, -aTopDepth);
    solid->AddPoint(0, 0, -aBottomDepth);
    body = std::move(solid);
    break;
  }
  }
  body->Style = aStyle;
  ProductDefinitionShape.Representation.front()->Items.push_back(std::move(body));
}

// Writes the shape and placement first, then the entity that refers to them, then the property set
// and the children, whose relations refer back to the entity.
void TIFCElement::Generate(int &aCounter, TIFCLines aLines)
{
  const TIFCVersion version = m_project->Version();
  const int owner = m_project->OwnerHistoryLine();
  const bool hasShape = !ProductDefinitionShape.Representation.front()->Items.empty();
  if (hasShape)
    ProductDefinitionShape.Generate(m_project->ContextLine(), aCounter, aLines);
  Placement.Generate(aCounter, aLines);
  const char *keyword, *tail;
  if (version == IFC_Version_4x3) {
    keyword = IsStratum() ? "IFCGEOTECHNICALSTRATUM" : "IFCBOREHOLE";
    tail = IsStratum() ? ", .SOLID." : "";
  } else {
    keyword = "IFCBUILDINGELEMENTPROXY";
    tail = IsStratum() ? ", .ELEMENT." : ", .COMPLEX.";
  }
  TIFCText text;
  text << keyword << '(';
  text.String(GUID) << ", ";
  text.Ref(owner) << ", ";
  text.String(Name) << ", ";
  text.String(Description) << ", ";
  text.String(ObjectType) << ", ";
  text.Ref(Placement.LineNumber) << ", ";
  if (hasShape)
    text.Ref(ProductDefinitionShape.LineNumber);
  else
    text << '$';
  text << ", ";
  text.String(Tag) << tail << ");";
  LineNumber = IFCAppendLine(aCounter, aLines, text);
  PropertySetLine =
      Properties.GenerateWithRelation(GUIDPropertySetRelation, LineNumber, owner, aCounter, aLines);
  Items.Generate(aCounter, aLines);
}

// The first soil of the layer gives the name, description and colour, while all soils add
// properties. A layer without soils is still passed to AddBody with its roof and floor, named
// Unknown and without a style.
void TIFCGeotechnicalStratum::Build(const TLayer &aLayer, TIFCDisplayStyles &aStyles,
                                    const TDELayerTypes *aDisplayStyles)
{
  Properties.PropertySetName = Properties.PropertySetDesription = QStringLiteral("Layer properties");
  const TLayerSoils &soils = aLayer.Soils();
  const TLayerSoil *first = soils.Count() > 0 ? soils.Get(0) : nullptr;
  Name = first ? first->Name() : QString();
  if (Name.isEmpty())
    Name = QStringLiteral("Unknown"); // a proxy needs a name
  if (first)
    Description = first->SoilDescription();
  TIFCDisplayStyle *style = nullptr;
  if (first && aDisplayStyles)
    if (const TDELayerType *displayStyle = aDisplayStyles->GetItemID(first->DisplayStyleID()))
      style = aStyles.Append(*displayStyle);
  AddBody(aLayer.Roof(), aLayer.Floor(), style);

  // The index is cast to TSoilDisplayMode below, so the order here has to follow the values 0 to 3
  // of that enum.
  static const char *soilNames[] = {"Soil name", "Soil full name", "Soil shortcut", "Soil symbol"};
  for (int i = 0; i < soils.Count(); ++i) {
    const TLayerSoil *soil = soils.Get(i);
    QString suffix;
    // Later soils need a mark to keep their names apart from the first soil's. A standard with
    // shortcut XY gives Soil name (XY); without a shortcut, soil system 4 gives Soil name (4).
    if (i > 0 && soil->Hole && soil->Hole->SoilStandards())
      if (const TSoilStandard *standard =
              soil->Hole->SoilStandards()->GetSoilStandardByID(soil->SoilSystemID))
        suffix = standard->StandardShortcut();
    if (i > 0 && suffix.isEmpty())
      suffix = QString::number(soil->SoilSystemID);
    for (int mode = 0; mode < 4; ++mode) {
      const QString name = QString::fromLatin1(soilNames[mode]) +
                           (suffix.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(suffix));
      Properties.Add(
          soil->SoilID,
          aLayer.GetSoilDescription(soil->SoilSystemID, static_cast<TSoilDisplayMode>(mode), false), name);
    }
  }
  const TLayerProperties &properties = aLayer.LayerProperites();
  for (int i = 0; i < properties.Count(); ++i) {
    const TLayerProperty *property = properties.Get(i);
    if (!property || !property->Definition)
      continue;
    Properties.Add(property->PropertyID(), property->GetAsText(cdName),
                   property->Definition->GetPropertyDisplayName(cdName, true, udShort),
                   QString::number(property->PropertyID()));
  }
}

void TIFCGeotechnicalStratum::BuildTestLayer(double aTopDepth, double aBottomDepth, const QString &aSoilName,
                                             const TDELayerType *aDisplayStyle, TIFCDisplayStyles &aStyles)
{
  Properties.PropertySetName = QStringLiteral("Soil type");
  Properties.PropertySetDesription = QStringLiteral("Layer properties");
  Name = Description = aSoilName;
  // 0.4 matters only for the swept disk, where the layer becomes twice as wide as the default 0.2
  // used for the borehole's own body.
  AddBody(aTopDepth, aBottomDepth, aDisplayStyle ? aStyles.Append(*aDisplayStyle) : nullptr, 0.4);
}

// Items owns the stratum through a unique_ptr, so the returned pointer stays valid while more
// strata are added. The stratum takes over the borehole's graphics kind, which has to be set
// before, because AddBody chooses the body by it.
TIFCGeotechnicalStratum *TIFCBorehole::AddStratum()
{
  auto stratum = std::make_unique<TIFCGeotechnicalStratum>(Project(), this, &Placement);
  stratum->RepresentationGraphics = RepresentationGraphics;
  Items.Items.push_back(std::move(stratum));
  return static_cast<TIFCGeotechnicalStratum *>(Items.Items.back().get());
}

TIFCGeotechnicalStratum *TIFCBorehole::AddLayer(const TLayer &aLayer)
{
  TIFCGeotechnicalStratum *stratum = AddStratum();
  stratum->Build(aLayer, Project()->Parent()->LayerStyles, DisplayStyles);
  return stratum;
}

void TIFCSite::Generate(int aOwnerHistory, int &aCounter, TIFCLines aLines)
{
  Placement.Generate(aCounter, aLines);
  // Attributes are known by position, so an unset one still takes its place: empty texts become $,
  // and so does RefElevation as long as it is IFCNaN.
  LineNumber = IFCAppendLine(
      aCounter, aLines,
      IFCEntity("IFCSITE",
                {EncodeIFCString(GUID), IFCRef(aOwnerHistory), EncodeIFCString(Name),
                 EncodeIFCString(Description), EncodeIFCString(ObjectType), IFCRef(Placement.LineNumber),
                 QStringLiteral("$"), EncodeIFCString(LongName), QStringLiteral(".ELEMENT."),
                 EncodeIFCString(RefLatitude), EncodeIFCString(RefLongitude), IFCRealToStr(RefElevation),
                 EncodeIFCString(LandTitleNumber), EncodeIFCString(SiteAddress)}));
}

// Items keeps a pointer to this object and boreholes are given the address of Site.Placement, so
// the project must not be moved once it is in use.
TIFCProject::TIFCProject(TIFCFile *aParent) : m_parent(aParent)
{
  Items.ParentProject = this;
  PropertySet.PropertySetDesription = PropertySet.PropertySetName;
}

TIFCVersion TIFCProject::Version() const
{
  return m_parent->Version();
}

int TIFCProject::OwnerHistoryLine() const
{
  return m_parent->FileHistoryOwner.LineNumber;
}

int TIFCProject::ContextLine() const
{
  return m_parent->GeometricRepresentationContext.LineNumber;
}

void TIFCProject::SetProject(const TDatabaseProject &aProject)
{
  PropertySet.AddHeader(aProject.Header);
  if (const THeaderField *location = aProject.Header.GetField(3); location && !location->AsString().isEmpty())
    Site.Name = location->AsString();
}

TIFCBorehole *TIFCProject::AddHole(const THole &aHole, const TDELayerTypes *aDisplayStyles)
{
  auto borehole = std::make_unique<TIFCBorehole>(this, nullptr, &Site.Placement);
  borehole->RepresentationGraphics = GraphicsRepresentation;
  borehole->DisplayStyles = aDisplayStyles;
  borehole->Name = aHole.HoleName() ? aHole.HoleName()->AsString() : QString();
  // Shared by the three calls: with X 100, Y empty and Z 3 the borehole lands at (100, 0, 3) and
  // MissingPosition is true.
  bool missing = false;
  TIfcAxis2Placement &axis = borehole->Placement.AxisPlacement;
  axis.Point.X = headerNumber(aHole.X(), missing);
  axis.Point.Y = headerNumber(aHole.Y(), missing);
  axis.Point.Z = headerNumber(aHole.Z(), missing);
  borehole->MissingPosition = missing;
  borehole->Properties.PropertySetName = borehole->Properties.PropertySetDesription =
      QStringLiteral("Hole header");
  borehole->Properties.AddHeader(aHole.Header);
  // The floor of the last layer is taken as the end of the hole, which relies on layers being
  // ordered from top to bottom. Without layers the depth is 0, and an extruded body is then left
  // out.
  const double endDepth =
      aHole.Layers.Count() > 0 ? aHole.Layers.Layer(aHole.Layers.Count() - 1)->Floor() : 0;
  auto *added = borehole.get();
  added->AddBodyForHole(endDepth);
  Items.Items.push_back(std::move(borehole));
  for (int i = 0; i < aHole.Layers.Count(); ++i)
    added->AddLayer(*aHole.Layers.Layer(i));
  return added;
}

void TIFCProject::Generate(int &aCounter, TIFCLines aLines)
{
  const int owner = OwnerHistoryLine();
  // IFC requires a project name.
  const QString name = Name.isEmpty() ? QStringLiteral("Project") : Name;
  LineNumber = IFCAppendLine(
      aCounter, aLines,
      IFCEntity("IFCPROJECT",
                {EncodeIFCString(GUID), IFCRef(owner), EncodeIFCString(name), EncodeIFCString(Description),
                 EncodeIFCString(ObjectType), EncodeIFCString(LongName), EncodeIFCString(Phase),
                 IFCRefList({ContextLine()}), IFCRef(m_parent->UnitAssigment.LineNumber)}));
  Site.Generate(owner, aCounter, aLines);
  AgregateLineWithSite =
      IFCAppendLine(aCounter, aLines,
                    QStringLiteral("IFCRELAGGREGATES(%1, #%2, 'Stite2Project', $, #%3, (#%4));")
                        .arg(EncodeIFCString(GUIDAggregateWithSite))
                        .arg(owner)
                        .arg(LineNumber)
                        .arg(Site.LineNumber));
  PropertySetLine =
      PropertySet.GenerateWithRelation(GUIDPropertySetRelation, LineNumber, owner, aCounter, aLines);
  Items.Generate(aCounter, aLines);
}
