#pragma once
// The content of an IFC export: the project with its site, one borehole per hole and one stratum
// per layer, their property sets and relations. The builders copy what they need; no database
// object is referred to after a builder returns.
#include "IFCGeometry.h"

class TDatabaseProject;
class TDELayerTypes;
class THole;
class TLayer;
class TIFCFile;
class TIFCElement;
class TIFCProject;
class TTestHeader;

class TIFCProperty
{
public:
  TIFCProperty(int aID, const QString &aValue, const QString &aName) : ID(aID), Name(aName), Value(aValue) {}
  void Generate(int &aCounter, TIFCLines aLines);
  int ID;
  QString Name, Description, Value;
  int LineNumber = 0;
};

class TIFCPropertySet
{
public:
  explicit TIFCPropertySet(const QString &aName) : PropertySetName(aName) {}
  // Leaves out an empty value (IFCLABEL needs a text); a name already in the set gets aSuffix
  // (then the ID) in parentheses, since IFC requires unique names within a set.
  TIFCProperty *Add(int aID, const QString &aValue, const QString &aName, const QString &aSuffix = {});
  void AddHeader(const TTestHeader &aHeader);
  void Generate(int aOwnerHistory, int &aCounter, TIFCLines aLines);
  // The set, then the relation that gives it to aObject; the relation's number, 0 for an empty set.
  int GenerateWithRelation(const QString &aRelationGUID, int aObject, int aOwnerHistory, int &aCounter,
                           TIFCLines aLines);
  int Count() const { return int(Items.size()); }
  std::vector<std::unique_ptr<TIFCProperty>> Items;
  QString GUID = NewIFCGlobalId();
  QString PropertySetName, PropertySetDesription;
  int LineNumber = 0;
};

class TIFCElements
{
public:
  void Generate(int &aCounter, TIFCLines aLines);
  std::vector<std::unique_ptr<TIFCElement>> Items;
  QString GUID = NewIFCGlobalId(), GUIDProxyElementType = NewIFCGlobalId(),
          GUIDProxyRelByType = NewIFCGlobalId();
  int LineNumber = 0;
  QString Name, Description;
  TIFCProject *ParentProject = nullptr;
  TIFCElement *ParentElement = nullptr;
};

class TIFCElement
{
public:
  TIFCElement(TIFCProject *aProject, TIFCElement *aParent, TIFCLocalPlacement *aRelPlacement);
  virtual ~TIFCElement() = default;
  void Generate(int &aCounter, TIFCLines aLines);
  virtual bool IsStratum() const = 0;
  TIFCProject *Project() const { return m_project; }

  TIFCRepresentationGraphics RepresentationGraphics = ifcClosedShell;
  QString GUID = NewIFCGlobalId(), GUIDPropertySetRelation = NewIFCGlobalId();
  int LineNumber = 0, PropertySetLine = 0;
  TIFCElement *ParentElement = nullptr;
  TIFCElements Items;
  TIFCProductDefinitionShape ProductDefinitionShape;
  TIFCLocalPlacement Placement;
  QString Name, Description, Tag, ObjectType;
  TIFCPropertySet Properties{QStringLiteral("pSet_Element")};

protected:
  // The body of the element's kind between two depths below the placement, around its axis.
  // aDiameter is the swept disk's outer diameter; the other kinds have their own sizes.
  void AddBody(double aTopDepth, double aBottomDepth, TIFCDisplayStyle *aStyle, double aDiameter = 0.2);

private:
  TIFCProject *m_project;
};

class TIFCGeotechnicalStratum : public TIFCElement
{
public:
  using TIFCElement::TIFCElement;
  bool IsStratum() const override { return true; }
  void Build(const TLayer &aLayer, TIFCDisplayStyles &aStyles, const TDELayerTypes *aDisplayStyles);
  // A layer of a test's soil column: named by its soil, drawn between its depths below the
  // borehole's placement, coloured by aDisplayStyle when there is one. The caller adds the
  // layer's values to Properties.
  void BuildTestLayer(double aTopDepth, double aBottomDepth, const QString &aSoilName,
                      const TDELayerType *aDisplayStyle, TIFCDisplayStyles &aStyles);
};

class TIFCBorehole : public TIFCElement
{
public:
  using TIFCElement::TIFCElement;
  bool IsStratum() const override { return false; }
  TIFCGeotechnicalStratum *AddLayer(const TLayer &aLayer);
  // An empty stratum placed at the borehole itself, for the caller to build.
  TIFCGeotechnicalStratum *AddStratum();
  void AddBodyForHole(double aEndDepth) { AddBody(0, aEndDepth, nullptr); }
  // X, Y or Z was missing and is placed at 0.
  bool MissingPosition = false;
  const TDELayerTypes *DisplayStyles = nullptr;
};

class TIFCSite
{
public:
  void Generate(int aOwnerHistory, int &aCounter, TIFCLines aLines);
  QString GUID = NewIFCGlobalId();
  int LineNumber = 0;
  QString Name = QStringLiteral("Site"), Description, ObjectType, LongName;
  TIFCLocalPlacement Placement{nullptr};
  QString RefLatitude, RefLongitude;
  double RefElevation = IFCNaN;
  QString LandTitleNumber, SiteAddress;
};

class TIFCProject
{
public:
  explicit TIFCProject(TIFCFile *aParent);
  // Header fields with text become properties; field 3 also names the site.
  void SetProject(const TDatabaseProject &aProject);
  // One borehole with the hole's layers; aDisplayStyles colours the layers (none: no colours).
  TIFCBorehole *AddHole(const THole &aHole, const TDELayerTypes *aDisplayStyles);
  void Generate(int &aCounter, TIFCLines aLines);

  TIFCFile *Parent() const { return m_parent; }
  TIFCVersion Version() const;
  int OwnerHistoryLine() const;
  int ContextLine() const;

  TIFCRepresentationGraphics GraphicsRepresentation = ifcClosedShell;
  QString GUID = NewIFCGlobalId(), GUIDAggregateWithSite = NewIFCGlobalId(),
          GUIDPropertySetRelation = NewIFCGlobalId();
  QString Name, Description, ObjectType, LongName, Phase;
  int LineNumber = 0, AgregateLineWithSite = 0, PropertySetLine = 0;
  TIFCElements Items;
  TIFCSite Site;
  TIFCPropertySet PropertySet{QStringLiteral("Project header")};

private:
  TIFCFile *m_parent;
};
