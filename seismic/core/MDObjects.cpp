/*
 * Keeps the calculated and stored data series of a block, the shared descriptions they are made
 * from and the scalar variables they use. A series holds its own values, is filled by a
 * calculation method or evaluates a formula. Series link to parents and children, and variables to
 * the series that use them; every link is kept on both sides. A change flags dependants as stale,
 * and values are worked out later, when Calculate runs. After construction or loading,
 * UpdateParentsList has to resolve a formula before it can be evaluated. Series, descriptions and
 * variables also read and write themselves as XML.
 */
#include "MDObjects.h"

#include "MDManager.h"
#include "PelorUnits.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool sameText(const QString &a, const QString &b, bool caseSensitive = false)
{
  return a.compare(b, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// Accepts a null node, so callers can look up an optional child without testing the parent first.
const xml::Element *childOf(const xml::Element *node, QStringView name)
{
  return node ? node->findChild(name) : nullptr;
}

// The element is added even when the text is empty. TMDObject::SaveToXML relies on this: an empty
// element tells the reader that a text was cleared, while a missing one means it was not stored.
xml::Element *addTextChild(xml::Element *node, const QString &name, const QString &text)
{
  xml::Element *child = node->addChild(name);
  if (!text.isEmpty())
    child->setText(text);
  return child;
}

// A missing set is written as "None", which readUnitsOrNone takes as an order to drop the set. A
// unit ID that is not in the set leaves out the Shortcut attribute and keeps the set name.
void writeUnits(xml::Element *node, const TPelorUnits *units, int32_t unitID)
{
  xml::Element *child = node->addChild(QStringLiteral("Units"));
  if (!units) {
    child->setAttribute(QStringLiteral("Units"), QStringLiteral("None"));
    return;
  }
  child->setAttribute(QStringLiteral("Units"), units->UnitsName());
  const int index = units->IndexOfID(unitID);
  if (index >= 0)
    child->setAttribute(QStringLiteral("Shortcut"), units->GetUnitShortcutByIndex(index));
}

// The "Units" child as a user file or an object stores it: only a child naming a set changes anything,
// and "None" removes the set.
void readUnitsOrNone(const xml::Element *node, TMDManager *manager, TPelorUnits *&units, int32_t &unitID)
{
  const xml::Element *child = childOf(node, u"Units");
  if (!child || !child->hasAttribute(u"Units") || !manager)
    return;
  ReadUnitRefOrNone(child, manager->Units(), units, unitID);
}

// The cast is unchecked, so it may only be used on lists that hold nothing but TMDObject, such as
// parents, children and the users of a variable.
TMDObject *asObject(TMDCustomObject *o)
{
  return static_cast<TMDObject *>(o);
}

// The block's ObjectClass hook, when set, decides which class is created. Without it a plain
// TMDObject is made, from the description if there is one and otherwise with a newly registered
// ID.
TMDObject *newObject(TMDObjectsBlock *block, TMDObjectInfo *info, TMDObjectType type)
{
  if (block->ObjectClass)
    return block->ObjectClass(block, info, type);
  return info ? new TMDObject(block, info) : new TMDObject(block, type);
}

} // namespace

// Any value outside the three cases also comes out as "Formula".
QString MDObjectTypeName(TMDObjectType aType)
{
  switch (aType) {
  case mdoNative:
    return QStringLiteral("Native");
  case mdoCalc:
    return QStringLiteral("Calc");
  case mdoFormula:
    break;
  }
  return QStringLiteral("Formula");
}

// Case is ignored. An unknown name leaves aType as it was, and the loaders in this code ignore the
// result, so an unreadable type in a file keeps the type the object already had.
bool MDObjectTypeFromName(const QString &aName, TMDObjectType &aType)
{
  for (TMDObjectType t : {mdoNative, mdoCalc, mdoFormula})
    if (sameText(aName, MDObjectTypeName(t))) {
      aType = t;
      return true;
    }
  return false;
}

// Finite values get the shortest digits that read back as the same double, so saving and loading
// loses nothing.
QString MDFloatToStr(double aValue)
{
  if (std::isnan(aValue))
    return QStringLiteral("NAN");
  if (std::isinf(aValue))
    return aValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  return QString::number(aValue, 'g', QLocale::FloatingPointShortest);
}

// Writes one value per line, each ended by CR LF, including the last. For example 1.5 and NaN give
// "1.5", CR LF, "NAN", CR LF.
QByteArray MDFloatLines(const double *aValues, size_t aCount)
{
  // Built in a std::string: QByteArray's append per value costs more than the number's conversion.
  std::string out;
  // Twelve bytes per value is only a starting size; the string still grows when the numbers are
  // longer.
  out.reserve(aCount * 12);
  char buffer[64];
  for (size_t i = 0; i < aCount; ++i) {
    const double v = aValues[i];
    if (std::isfinite(v)) {
      // The shortest form of a double takes far fewer than 64 characters, so the conversion cannot
      // run out of room and its error code needs no test.
      const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
      out.append(buffer, r.ptr);
    } else {
      out += MDFloatToStr(v).toStdString();
    }
    out += "\r\n";
  }
  return QByteArray(out.data(), qsizetype(out.size()));
}

// Fast path for plain numbers without building a QString. Whatever it cannot read completely is
// handed to the QString overload, which makes the final decision.
double MDStrToFloat(QByteArrayView aText)
{
  const char *p = aText.data();
  const char *end = p + aText.size();
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
    ++p;
  while (end > p && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r'))
    --end;
  // std::from_chars does not accept a leading plus sign, so it is skipped here.
  if (p < end && *p == '+')
    ++p;
  double v = NaN;
  const auto r = std::from_chars(p, end, v);
  // The whole text must be used up. For "12abc" the conversion stops after 12, r.ptr differs from
  // end, and the slower overload then turns the text into NaN.
  if (r.ec != std::errc() || r.ptr != end || p == end)
    return MDStrToFloat(QString::fromLatin1(aText));
  return v;
}

double MDStrToFloat(const QString &aText)
{
  bool ok = false;
  const double v = aText.trimmed().toDouble(&ok);
  return ok ? v : NaN;
}

QChar MDListSeparator()
{
  return u',';
}

bool MDIsUnit(const TPelorUnits *aUnits, int32_t aUnitID)
{
  return aUnits && aUnits->IndexOfID(aUnitID) >= 0;
}

// Turns a stored unit ID into one that can be used with the set: an ID the set does not know
// becomes its main unit. Without a set the result is -1.
int32_t MDSafeUnitID(const TPelorUnits *aUnits, int32_t aUnitID)
{
  if (!aUnits)
    return -1;
  return MDIsUnit(aUnits, aUnitID) ? aUnitID : aUnits->MainUnitID();
}

// Splits at the first opening bracket that has a closing one after it: "Depth[m]" gives "Depth"
// and "m". Text behind the closing bracket is dropped. Without a complete pair, as in "Depth[m",
// the whole text is the name, the unit is empty and the result is false.
bool SplitUnitSuffix(const QString &aText, QString &aName, QString &aUnit)
{
  for (qsizetype open = aText.indexOf(u'['); open >= 0; open = aText.indexOf(u'[', open + 1)) {
    const qsizetype close = aText.indexOf(u']', open + 1);
    if (close < 0)
      break;
    aName = aText.left(open);
    aUnit = aText.mid(open + 1, close - open - 1);
    return true;
  }
  aName = aText;
  aUnit.clear();
  return false;
}

// The result is a sum of flags: 1 for a GUID, 2 for a numeric ID, 4 for a name. An element with a
// numeric ID and a name gives 6. aID and aGUID are reset first, but aName keeps its old content
// when there is no Name attribute.
int ReadIDAttributes(const xml::Element *aElem, QUuid &aGUID, int32_t &aID, QString &aName)
{
  int flags = 0;
  aID = 0;
  aGUID = QUuid();
  if (const xml::Attribute *id = aElem->findAttribute(u"ID")) {
    const QString text = id->value();
    // The one ID attribute can hold either form. The number is tried first, and only a result of 0
    // leads to the GUID attempt, so at most one of the flags 1 and 2 is set.
    aID = HexToID(text);
    if (aID != 0)
      flags |= 2;
    else if (StringToGUID(text, aGUID))
      flags |= 1;
  }
  if (const xml::Attribute *name = aElem->findAttribute(u"Name")) {
    aName = name->value();
    flags |= 4;
  }
  return flags;
}

// TMDObjectInfo ---------------------------------------------------------------------------------------

TMDObjectInfo::TMDObjectInfo(TMDManager *aParent, const xml::Element *aNode) : m_parent(aParent)
{
  // A description made without a node gets only a name. It has no registered ID yet;
  // RegisterChanges takes one over from the first object registered with it.
  if (!aNode) {
    SetNewName(QStringLiteral("Name"));
    return;
  }
  LoadFromXML(aNode);
  // An identity without a database ID gets its number from the ID table, and ObjectID has to
  // follow, because LoadFromXML may have set it from the old identity.
  if (!HasDBID()) {
    QUuid guid = GUID();
    const int32_t id = MDObjectsIDTable().RegisterObject(guid);
    SetIdentity(id, guid);
    ObjectID = id;
  }
  // The method is looked up last, since the manager is given this description and needs its type
  // and identity to be loaded.
  if (ObjectType == mdoCalc && m_parent)
    m_parent->GetCalcMethod(this, ParentsList, CalcMethod, VariablesList);
}

TMDObjectInfo::~TMDObjectInfo()
{
  // Objects may live longer than their description. They have to let go of it here, because their
  // destructor reaches through m_info into ImplementedObjects.
  for (int i = 0; i < ImplementedObjects.Count(); ++i)
    asObject(ImplementedObjects[i])->SetInfo(nullptr);
}

TMDCustomObject *TMDObjectInfo::CopyObject() const
{
  // The copy has no manager, and Assign does not pass one on. A full LoadFromXML on such a copy
  // therefore ends without units.
  auto *copy = new TMDObjectInfo(nullptr);
  copy->Assign(this);
  return copy;
}

void TMDObjectInfo::Assign(const TMDCustomObject *aData)
{
  TMDCustomObject::Assign(aData);
  const auto *info = dynamic_cast<const TMDObjectInfo *>(aData);
  if (!info || info == this)
    return;
  ObjectID = info->ObjectID;
  ObjectType = info->ObjectType;
  Shortcut = info->Shortcut;
  Variable = info->Variable;
  Units = info->Units;
  CalcMethod = info->CalcMethod;
  Formula = info->Formula;
  FormulaUnitID = info->FormulaUnitID;
  VariablesList = info->VariablesList;
  ParentsList = info->ParentsList;
  ImplementedObjects.Assign(&info->ImplementedObjects);
  SetChanged(true);
}

void TMDObjectInfo::SaveToXML(xml::Element *aNode) const
{
  TMDCustomObject::SaveToXML(aNode);
  // ObjectID is written only when it is negative and differs from the own ID. LoadFromXML treats a
  // missing or zero value as equal to the own ID.
  if (ObjectID != ID() && ObjectID < 0)
    addTextChild(aNode, QStringLiteral("Object_ID"), IDToHex(ObjectID));
  addTextChild(aNode, QStringLiteral("Object_Type"), MDObjectTypeName(ObjectType));
  if (!Shortcut.isEmpty())
    addTextChild(aNode, QStringLiteral("Shortcut"), Shortcut);
  if (!Variable.isEmpty())
    addTextChild(aNode, QStringLiteral("Variable"), Variable);
  if (!Formula.isEmpty())
    addTextChild(aNode, QStringLiteral("Formula"), Formula);
  if (Units)
    writeUnits(aNode, Units, FormulaUnitID);
}

// The two sources follow different rules. A full load starts from no units and takes what the node
// says, while user data changes the units only when the node names a set or "None".
void TMDObjectInfo::readUnits(const xml::Element *aNode, bool userData)
{
  if (userData) {
    readUnitsOrNone(aNode, m_parent, Units, FormulaUnitID);
    return;
  }
  Units = nullptr;
  FormulaUnitID = NoUnitID;
  const xml::Element *child = childOf(aNode, u"Units");
  if (child && child->hasAttribute(u"Units") && m_parent)
    FormulaUnitID = ReadUnitRef(child, m_parent->Units(), Units);
}

// A full load replaces the texts: a missing Shortcut, Variable or Formula element leaves the field
// empty. LoadUserDataFromXML instead keeps the field in that case.
void TMDObjectInfo::LoadFromXML(const xml::Element *aNode)
{
  TMDCustomObject::LoadFromXML(aNode);
  const xml::Element *objectID = childOf(aNode, u"Object_ID");
  ObjectID = objectID ? HexToID(objectID->text()) : 0;
  if (ObjectID == 0)
    ObjectID = ID();
  if (const xml::Element *type = childOf(aNode, u"Object_Type"))
    MDObjectTypeFromName(type->text(), ObjectType);
  const auto text = [&](QStringView name) {
    const xml::Element *child = childOf(aNode, name);
    return child ? child->text() : QString();
  };
  Shortcut = text(u"Shortcut");
  Variable = text(u"Variable");
  Formula = text(u"Formula");
  readUnits(aNode, false);
}

// For a special object only the base data and the shortcut are user data. The rest is left out
// here and is also skipped by LoadUserDataFromXML.
void TMDObjectInfo::SaveUserDataToXML(xml::Element *aNode) const
{
  TMDCustomObject::SaveToXML(aNode);
  if (!Shortcut.isEmpty())
    addTextChild(aNode, QStringLiteral("Shortcut"), Shortcut);
  if (Special())
    return;
  addTextChild(aNode, QStringLiteral("Object_Type"), MDObjectTypeName(ObjectType));
  if (!Variable.isEmpty())
    addTextChild(aNode, QStringLiteral("Variable"), Variable);
  if (!Formula.isEmpty())
    addTextChild(aNode, QStringLiteral("Formula"), Formula);
  if (Units)
    writeUnits(aNode, Units, FormulaUnitID);
}

void TMDObjectInfo::LoadUserDataFromXML(const xml::Element *aNode)
{
  // The identity is remembered because the base class load can replace it, and a special object
  // has to keep the one it had.
  const int32_t oldID = ID();
  const QUuid oldGUID = GUID();
  TMDCustomObject::LoadFromXML(aNode);
  if (const xml::Element *s = childOf(aNode, u"Shortcut"))
    Shortcut = s->text();
  if (Special()) {
    SetIdentity(oldID, oldGUID);
    return;
  }
  if (const xml::Element *type = childOf(aNode, u"Object_Type"))
    MDObjectTypeFromName(type->text(), ObjectType);
  if (const xml::Element *v = childOf(aNode, u"Variable"))
    Variable = v->text();
  if (const xml::Element *f = childOf(aNode, u"Formula"))
    Formula = f->text();
  readUnits(aNode, true);
}

// Makes the object's current settings the shared ones and passes them on to the other objects
// built from this description. The object is first moved over from the description it belonged to,
// so that it is listed in one place only.
void TMDObjectInfo::RegisterChanges(TMDObject *aObject)
{
  if (!aObject)
    return;
  if (aObject->Info() && aObject->Info() != this)
    aObject->Info()->ImplementedObjects.ExtractObject(aObject);
  aObject->SetInfo(this);
  if (!ImplementedObjects.IsObject(aObject))
    ImplementedObjects.Add(aObject);
  // A description without an ID takes over the object's ID. One that has an ID keeps it and adopts
  // just the object's GUID below.
  if (ID() == 0)
    SetIdentity(aObject->ID(), GUID());
  ObjectID = aObject->ID();
  SetIdentity(ID(), aObject->GUID());
  SetNewName(aObject->Name());
  Shortcut = aObject->Shortcut;
  // For a special ID only the name and shortcut above can be changed; type, formula, units and
  // method stay as the description defines them.
  if (!IsSpecialID(ObjectID)) {
    ObjectType = aObject->ObjectType();
    Variable = aObject->Variable;
    Units = aObject->Units;
    Formula = aObject->Formula;
    FormulaUnitID = aObject->FormulaUnitID;
    CalcMethod = aObject->CalcMethod;
  }
  // Reset reads the fields back from this description, so the loop has to come after all of them
  // are set. The object that brought the changes is left out, as it already has them.
  for (int i = 0; i < ImplementedObjects.Count(); ++i)
    if (ImplementedObjects[i] != aObject)
      asObject(ImplementedObjects[i])->Reset();
}

// TMDObject -------------------------------------------------------------------------------------------

TMDObject::TMDObject(TMDObjectsBlock *aParent, TMDObjectInfo *aInfo) : m_block(aParent)
{
  m_info = aInfo;
  // The object takes ObjectID as its identity, not the description's own ID. The parent and
  // variable lists must be in place before InitializeObject, which links a calculated object at
  // once.
  if (aInfo) {
    ParentsList = aInfo->ParentsList;
    VariablesList = aInfo->VariablesList;
    m_objectType = aInfo->ObjectType;
    SetIdentity(aInfo->ObjectID, aInfo->GUID());
    SetNewName(aInfo->Name());
    Shortcut = aInfo->Shortcut;
    Variable = aInfo->Variable;
    Units = aInfo->Units;
    CalcMethod = aInfo->CalcMethod;
    Formula = aInfo->Formula;
    FormulaUnitID = aInfo->FormulaUnitID;
  }
  InitializeObject();
  if (aInfo)
    aInfo->ImplementedObjects.Add(this);
}

TMDObject::TMDObject(TMDObjectsBlock *aParent, TMDObjectType aObjectType)
    : m_objectType(aObjectType), m_block(aParent)
{
  // A new object without a description gets a fresh ID and GUID from the table.
  QUuid guid;
  const int32_t id = MDObjectsIDTable().RegisterObject(guid);
  SetIdentity(id, guid);
  InitializeObject();
}

TMDObject::TMDObject(TMDObjectsBlock *aParent, int32_t aID, const QUuid &aGUID, TMDObjectType aObjectType)
    : m_objectType(aObjectType), m_block(aParent)
{
  // The given identity is used as it is and nothing is registered, which is what CopyObject needs
  // to make a copy with the same ID.
  SetIdentity(aID, aGUID);
  InitializeObject();
}

TMDObject::~TMDObject()
{
  // Without this the description would keep a dangling pointer and use it in its next
  // RegisterChanges or in its destructor. The same goes for the block's form object below.
  if (m_info)
    m_info->ImplementedObjects.ExtractObject(this);
  if (m_block && m_block->FormObject == this)
    m_block->SetFormObject(nullptr);
}

TMDManager *TMDObject::Manager() const
{
  return m_block ? m_block->Manager() : nullptr;
}

// The equation resolves names through the block. The handlers capture this, which is sound because
// the object owns the equation; they read m_block at call time and answer -1 when there is none.
void TMDObject::newEquation()
{
  m_equation = std::make_unique<TRPNEquation>();
  m_equation->OnGetFunction = [this](const QString &name, TRPNFunctionInfo &f) {
    return m_block ? m_block->GetFunction(name, f) : -1;
  };
  m_equation->OnGetConstant = [this](const QString &name, double &c) {
    return m_block ? m_block->GetConstant(name, c) : -1;
  };
}

// Brings the equation in line with the type. A calculated object without a method asks the block
// for one and becomes a formula object if there is none, so the type can differ from the one
// passed to the constructor. A formula only gets an empty equation here; its text is parsed in
// UpdateParentsList.
void TMDObject::InitializeObject()
{
  ReadOnly = false;
  m_needRefresh = false;
  m_enabled = false;
  if (m_objectType == mdoCalc && !CalcMethod.Assigned()) {
    if (m_block)
      m_block->GetCalcMethod(this, ParentsList, CalcMethod, VariablesList);
    if (!CalcMethod.Assigned())
      m_objectType = mdoFormula;
  }
  switch (m_objectType) {
  case mdoNative:
    m_equation.reset();
    break;
  case mdoCalc:
    m_equation.reset();
    UpdateParentsList();
    break;
  case mdoFormula:
    newEquation();
    break;
  }
}

// Cuts the links upwards on both sides: each parent forgets this object before the own list is
// cleared. Links to children stay, since they belong to the children's definitions.
void TMDObject::leaveParentsAndVariables()
{
  for (int i = 0; i < m_parents.Count(); ++i)
    asObject(m_parents[i])->m_children.ExtractObject(this);
  m_parents.Clear();
  if (m_block)
    m_block->Variables().RemoveObject(this);
  // The block covers only the variables in its own list, so those still linked from here are
  // released one by one as well.
  for (int i = 0; i < m_variables.Count(); ++i)
    static_cast<TMDVariable *>(m_variables[i])->RelativeObjects().ExtractObject(this);
  m_variables.Clear();
}

// Rebuilds the parent and variable links from the lists or the formula. False means the object
// cannot be calculated as it stands; links that could be resolved are kept all the same.
bool TMDObject::UpdateParentsList()
{
  leaveParentsAndVariables();
  bool result = true;
  if (m_block && m_objectType == mdoCalc) {
    for (const QString &name : VariablesList) {
      // A variable the method needs but the block does not have is created with the value NaN and
      // no units.
      TMDVariable *v = m_block->Variables().CheckRegister(name, nullptr, NaN, NoUnitID);
      m_variables.Add(v);
      v->RelativeObjects().Add(this);
    }
    // An unknown ID, or the object's own, is skipped and leaves m_parents shorter than
    // ParentsList. With the IDs 5 and 9 and no object 9 there is one parent for two entries, and
    // ownTest and calculateByMethod recognise the gap by that difference.
    for (int32_t id : ParentsList) {
      TMDObject *parent = m_block->ItemID(id);
      if (parent && parent != this)
        m_parents.Add(parent);
      else
        result = false;
    }
  } else if (m_block && m_objectType == mdoFormula) {
    if (!m_equation)
      newEquation();
    // The block has to know which object is being parsed while Prepare looks up names. Nothing in
    // this branch adds parents itself; they can only arrive through those look-ups.
    m_block->SetFormObject(this);
    const int prepared = m_equation->Prepare(Formula);
    m_block->SetFormObject(nullptr);
    result = prepared == 0;
  } else if (m_objectType != mdoNative) {
    result = false;
  }
  // The other half of each parent link, set for both kinds of object once m_parents is complete.
  // Correct below walks the parents, so it has to come afterwards.
  for (int i = 0; i < m_parents.Count(); ++i)
    asObject(m_parents[i])->m_children.Add(this);
  if (m_objectType == mdoFormula)
    result = result && Correct();
  return result;
}

int TMDObject::Compare(const TMDCustomObject *aObject) const
{
  if (!aObject)
    return -1;
  if (dynamic_cast<const TMDObject *>(aObject))
    return TMDCustomObject::Compare(aObject);
  return 1;
}

// With a description the copy is created from it and so joins its ImplementedObjects. Without one
// the plain constructor gets the same ID and GUID, so no new ID is used up. Assign then copies the
// settings, links and values.
TMDCustomObject *TMDObject::CopyObject() const
{
  TMDObject *copy =
      m_info ? newObject(m_block, m_info, m_objectType)
             : (m_block && m_block->ObjectClass ? m_block->ObjectClass(m_block, nullptr, m_objectType)
                                                : new TMDObject(m_block, ID(), GUID(), m_objectType));
  copy->Assign(this);
  return copy;
}

void TMDObject::Assign(const TMDCustomObject *aData)
{
  TMDCustomObject::Assign(aData);
  const auto *source = dynamic_cast<const TMDObject *>(aData);
  if (!source || source == this)
    return;
  m_needRefresh = true;
  m_enabled = false;
  // Membership in ImplementedObjects has to move together with m_info, because the destructor
  // removes the object from the list of whatever description it points to.
  if (m_info != source->m_info) {
    if (m_info)
      m_info->ImplementedObjects.ExtractObject(this);
    m_info = source->m_info;
    if (m_info && !m_info->ImplementedObjects.IsObject(this))
      m_info->ImplementedObjects.Add(this);
  }
  ReadOnly = source->ReadOnly;
  CalcMethod = source->CalcMethod;
  Formula = source->Formula;
  // A copy that lost its identifier, units or method lists would no longer take part in formulas.
  Shortcut = source->Shortcut;
  Variable = source->Variable;
  Units = source->Units;
  FormulaUnitID = source->FormulaUnitID;
  ParentsList = source->ParentsList;
  VariablesList = source->VariablesList;
  if (m_objectType != source->m_objectType) {
    m_objectType = source->m_objectType;
    if (m_objectType == mdoFormula)
      newEquation();
    else
      m_equation.reset();
  }
  // The old links are cut on both sides before new ones are made, for parents and children alike;
  // otherwise former relatives would still point here.
  leaveParentsAndVariables();
  for (int i = 0; i < m_children.Count(); ++i)
    asObject(m_children[i])->m_parents.ExtractObject(this);
  m_children.Clear();
  // Relatives are looked up by ID in this object's own block, not taken over as pointers, since
  // the source can belong to another block. Those without a counterpart are dropped, and links to
  // itself are left out.
  if (m_block) {
    for (int i = 0; i < source->m_parents.Count(); ++i)
      if (TMDObject *p = m_block->ItemID(source->m_parents[i]->ID()); p && p != this) {
        m_parents.Add(p);
        p->m_children.Add(this);
      }
    for (int i = 0; i < source->m_children.Count(); ++i)
      if (TMDObject *c = m_block->ItemID(source->m_children[i]->ID()); c && c != this) {
        m_children.Add(c);
        c->m_parents.Add(this);
      }
    for (int i = 0; i < source->m_variables.Count(); ++i)
      if (auto *v =
              static_cast<TMDVariable *>(m_block->Variables().GetItemID(source->m_variables[i]->ID()))) {
        m_variables.Add(v);
        v->RelativeObjects().Add(this);
      }
  }
  // The equation holds no parsed text after a change of type or formula, so it is prepared from
  // the copied one. The values come last and replace whatever was there.
  if (m_equation)
    m_equation->Prepare(Formula);
  Data = source->Data;
}

void TMDObject::SetObjectType(TMDObjectType aType)
{
  if (aType == m_objectType)
    return;
  switch (aType) {
  case mdoNative:
    m_equation.reset();
    // A native object depends on nothing, so its links go. The values calculated so far stay and
    // become its data, cut or extended to the block's row count.
    leaveParentsAndVariables();
    if (m_block && ValuesCount() != m_block->ValuesCount())
      Data.resize(size_t(m_block->ValuesCount()));
    break;
  case mdoCalc:
    if (CalcMethod.Assigned())
      m_equation.reset();
    break;
  case mdoFormula:
    newEquation();
    break;
  }
  // The type has to be set before UpdateParentsList, which chooses by it between lists and
  // formula.
  m_objectType = aType;
  UpdateParentsList();
  SetChanged(true);
}

// Setting the flag passes it down to all descendants; clearing it affects this object alone. An
// object already flagged ends the walk, which also stops it in a ring of objects.
void TMDObject::SetNeedRefresh(bool value)
{
  if (!value) {
    m_needRefresh = false;
    return;
  }
  if (m_needRefresh)
    return;
  m_needRefresh = true;
  for (int i = 0; i < m_children.Count(); ++i)
    asObject(m_children[i])->SetNeedRefresh(true);
}

// A read-only object ignores the write without telling the caller. A negative index turns into a
// huge size_t, which at() rejects as out of range.
void TMDObject::SetData(int aIndex, double aValue)
{
  if (ReadOnly)
    return;
  Data.at(size_t(aIndex)) = aValue;
  SetChanged(true);
}

// A negative count is taken as 0. Added rows start at 0.0, not NaN, so they count as real values.
void TMDObject::SetValuesCount(int aCount)
{
  Data.resize(size_t(std::max(0, aCount)), 0.0);
  SetChanged(true);
}

double TMDObject::FirstValue() const
{
  for (double v : Data)
    if (!std::isnan(v))
      return v;
  return NaN;
}

double TMDObject::LastValue() const
{
  for (auto it = Data.rbegin(); it != Data.rend(); ++it)
    if (!std::isnan(*it))
      return *it;
  return NaN;
}

// Reads the series at a fractional row, interpolating between the nearest rows that hold a value.
// Outside them aCalcStyle decides: 0 extends the line, 1 keeps the edge value, others give NaN.
// With NaN, 10, NaN, 30, row 2 gives 10 + (2 - 1) * 20 / 2 = 20; row 4 gives 40 with style 0 and
// 30 with style 1.
double TMDObject::GetDataExt(double aIndex, int aCalcStyle) const
{
  const int n = ValuesCount();
  const auto valued = [&](int i) { return !std::isnan(Data[size_t(i)]); };
  int a = 0;
  while (a < n && !valued(a))
    ++a;
  if (a == n || std::isnan(aIndex))
    return NaN;
  int b = n - 1;
  while (!valued(b))
    --b;
  // A single value is returned for every index and style, as there is no second point to draw a
  // line through.
  if (a == b)
    return Data[size_t(a)];
  // There is no bounds test, so a row with a value must exist after i. The callers ensure it: they
  // pass rows that lie before the last one with a value.
  const auto nextAfter = [&](int i) {
    int j = i + 1;
    while (!valued(j))
      ++j;
    return j;
  };
  if (aIndex < a) {
    if (aCalcStyle == 1)
      return Data[size_t(a)];
    if (aCalcStyle != 0)
      return NaN;
    // To extend the line to the left, the first two rows with values are used; to the right,
    // below, the last two.
    b = nextAfter(a);
  } else if (aIndex > b) {
    if (aCalcStyle == 1)
      return Data[size_t(b)];
    if (aCalcStyle != 0)
      return NaN;
    int j = b - 1;
    while (!valued(j))
      --j;
    a = j;
  } else {
    if (aIndex == b)
      return Data[size_t(b)];
    // The index lies between a and b here, so the search downwards stops at the first row with a
    // value at the latest.
    int j = std::min(int(std::floor(aIndex)), n - 1);
    while (!valued(j))
      --j;
    a = j;
    b = nextAfter(a);
  }
  const double da = Data[size_t(a)];
  const double db = Data[size_t(b)];
  return da + (aIndex - a) * (db - da) / (b - a);
}

// Tests the object alone, without its ancestors. The active flag matters only for native objects,
// which then need data; a calculated one needs all its listed parents, a formula an equation
// without errors.
bool TMDObject::ownTest(bool active) const
{
  switch (m_objectType) {
  case mdoNative:
    return !active || !Data.empty();
  case mdoCalc:
    return ParentsList.size() == size_t(m_parents.Count());
  case mdoFormula:
    break;
  }
  return m_equation && m_equation->Correct();
}

bool TMDObject::correctOrActive(bool active)
{
  if (!ownTest(active))
    return false;
  if (m_parents.Empty())
    return true;
  // One bad ancestor spoils the result, however far up it is. A ring of parents counts as
  // incorrect as well. The list only borrows the objects and does not own them.
  TMDCustomObjects ancestors(ownNone, false);
  if (!PrepareFullParentObjectsList(ancestors))
    return false;
  for (int i = 0; i < ancestors.Count(); ++i)
    if (!asObject(ancestors[i])->ownTest(active))
      return false;
  return true;
}

bool TMDObject::Correct()
{
  return correctOrActive(false);
}

// Besides being correct, the values must cover exactly the block's rows, so an object without a
// block is never active.
bool TMDObject::Active()
{
  return correctOrActive(true) && m_block && ValuesCount() == m_block->ValuesCount();
}

// Works upwards first, so the inputs are ready before the own rows are calculated. False is
// ignored; SetEmpty is the way to drop values.
void TMDObject::SetActive(bool value)
{
  if (!value)
    return;
  for (int i = 0; i < m_parents.Count(); ++i)
    asObject(m_parents[i])->SetActive(true);
  if (m_block && ValuesCount() != m_block->ValuesCount())
    Calculate();
}

// Emptying removes the rows themselves, while SetCleared keeps them and fills them with NaN.
// Passing false asks for a calculation in both cases.
void TMDObject::SetEmpty(bool value)
{
  if (value)
    Data.clear();
  else
    Calculate();
}

// A series without any rows counts as cleared too.
bool TMDObject::Cleared() const
{
  for (double v : Data)
    if (!std::isnan(v))
      return false;
  return true;
}

void TMDObject::SetCleared(bool value)
{
  if (value)
    std::fill(Data.begin(), Data.end(), NaN);
  else
    Calculate();
}

void TMDObject::Clear()
{
  std::fill(Data.begin(), Data.end(), NaN);
  SetChanged(true);
}

// Values arrive in the given unit and are stored divided by its coefficient: with a coefficient of
// 4, the value 10 is kept as 2.5. A unit ID of 0, one outside the set, or a coefficient of 1
// stores them unchanged.
void TMDObject::LoadValues(const TMDData &aValues, int32_t aUnitID)
{
  if (aUnitID != 0 && MDIsUnit(Units, aUnitID) && Units->GetUnitCoefByID(aUnitID) != 1.0) {
    const double f = 1.0 / Units->GetUnitCoefByID(aUnitID);
    Data.resize(aValues.size());
    for (size_t i = 0; i < aValues.size(); ++i)
      Data[i] = aValues[i] * f;
  } else {
    Data = aValues;
  }
  SetChanged(true);
}

// The block's row count decides the length, so it has to be set before the series is loaded.
// Further lines are ignored, and missing ones stay NaN. With four rows, the lines "1", "" and "3"
// give 1, NaN, 3, NaN.
void TMDObject::LoadValuesFromFile(const xml::Element *aParentNode)
{
  if (const xml::Element *data = childOf(aParentNode, u"Data")) {
    const int rows = m_block ? m_block->ValuesCount() : 0;
    Data.assign(size_t(rows), NaN);
    // One conversion of the whole text: Qt's number parsing per line costs more than the rest of a load.
    const QByteArray text = data->text().toLatin1();
    const char *p = text.constData();
    const char *end = p + text.size();
    for (int i = 0; i < rows && p < end; ++i) {
      const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
      if (!eol)
        eol = end;
      // Only the line feed is cut off here; a carriage return before it is trimmed by
      // MDStrToFloat.
      Data[size_t(i)] = MDStrToFloat(QByteArrayView(p, eol - p));
      p = eol + 1;
    }
  }
  // The flag is set directly instead of through SetChanged, so loading marks the object for
  // calculation without running anything else.
  m_changed = true;
}

// Takes the shared settings back from the description, dropping local ones. A formula has to be
// linked again, as its text may name other objects now.
void TMDObject::Reset()
{
  if (!m_info)
    return;
  SetNewName(m_info->Name());
  Shortcut = m_info->Shortcut;
  Variable = m_info->Variable;
  Units = m_info->Units;
  Formula = m_info->Formula;
  FormulaUnitID = m_info->FormulaUnitID;
  if (m_objectType == mdoFormula)
    UpdateParentsList();
  SetChanged(true);
}

void TMDObject::SetFormula(const QString &aFormula, TPelorUnits *aUnits, int32_t aUnitID)
{
  Formula = aFormula;
  Units = aUnits;
  FormulaUnitID = aUnitID;
  UpdateParentsList();
  SetChanged(true);
}

QString TMDObject::SetInfoData(const QString &aName, const QString &aShortcut, const QString &aVariable,
                               TPelorUnits *aUnits, QString &aWarnings)
{
  // The check works on copies, so the object stays untouched when errors come back. Otherwise the
  // copies are stored as the check left them. An empty result means success; warnings do not
  // prevent the change.
  QString name = aName;
  QString shortcut = aShortcut;
  QString variable = aVariable;
  const QString errors = MDCheckInfo(Manager(), ID(), name, shortcut, variable, aWarnings);
  if (!errors.isEmpty())
    return errors;
  SetNewName(name);
  Shortcut = shortcut;
  Variable = variable;
  Units = aUnits;
  SetChanged(true);
  return errors;
}

// Builds the form that SplitUnitSuffix takes apart, such as "Depth[m]". The suffix is left out
// when the unit does not belong to the set.
QString TMDObject::GetSafeUnitFormulaString(int32_t aUnitID) const
{
  if (MDIsUnit(Units, aUnitID))
    return Variable + u'[' + Units->GetUnitShortcutByID(aUnitID) + u']';
  return Variable;
}

// Walks depth first through all parents or all children, adds each to aList once and reports
// whether aID was met. The list doubles as the record of visited objects, which ends the recursion
// in a ring. Callers pass it empty or with objects not to be entered again.
bool TMDObject::CollectPath(bool aParents, TMDCustomObjects &aList, int32_t aID) const
{
  bool met = false;
  const TMDCustomObjects &next = aParents ? m_parents : m_children;
  for (int i = 0; i < next.Count(); ++i) {
    TMDObject *o = asObject(next[i]);
    // The ID is compared before the visited test, so meeting the target counts even if it is in
    // the list already.
    if (o->ID() == aID)
      met = true;
    if (!aList.IsObject(o)) {
      aList.Add(o);
      if (o->CollectPath(aParents, aList, aID))
        met = true;
    }
  }
  return met;
}

// Returns true when the object is not its own ancestor. If A has parent B and B has parent A, the
// walk from A meets A again: the result is false and A is in its own list.
bool TMDObject::PrepareFullParentObjectsList(TMDCustomObjects &aList) const
{
  aList.BeginUpdate();
  aList.Clear();
  const bool met = CollectPath(true, aList, ID());
  aList.EndUpdate();
  return !met;
}

bool TMDObject::PrepareFullChildObjectsList(TMDCustomObjects &aList) const
{
  aList.BeginUpdate();
  aList.Clear();
  const bool met = CollectPath(false, aList, ID());
  aList.EndUpdate();
  return !met;
}

// Collects the variables the object depends on directly or through an ancestor. The result has the
// meaning of PrepareFullParentObjectsList: false for a ring.
bool TMDObject::PrepareFullVariablesObjectsList(TMDCustomObjects &aList) const
{
  TMDCustomObjects ancestors(ownNone, false);
  const bool result = PrepareFullParentObjectsList(ancestors);
  aList.BeginUpdate();
  aList.Clear();
  aList.AddList(&m_variables);
  for (int i = 0; i < ancestors.Count(); ++i)
    aList.AddList(&asObject(ancestors[i])->m_variables);
  aList.EndUpdate();
  return result;
}

bool TMDObject::IsInParentPathID(int32_t aID) const
{
  TMDCustomObjects seen(ownNone, false);
  return CollectPath(true, seen, aID);
}

bool TMDObject::IsInChildPathID(int32_t aID) const
{
  TMDCustomObjects seen(ownNone, false);
  return CollectPath(false, seen, aID);
}

// The list is optional: with null only the number of groups containing this object is worked out.
int TMDObject::PrepareGroupsList(TMDCustomObjects *aList) const
{
  if (aList) {
    aList->BeginUpdate();
    aList->Clear();
  }
  int count = 0;
  if (m_block)
    for (int i = 0; i < m_block->Groups().Count(); ++i) {
      auto *group = static_cast<TMDCustomObjects *>(m_block->Groups()[i]);
      if (group->IsObject(this)) {
        ++count;
        if (aList)
          aList->Add(group);
      }
    }
  if (aList)
    aList->EndUpdate();
  return count;
}

// The factor a formula result is divided by. It is 1 without units, and an unknown FormulaUnitID
// falls back to the main unit of the set.
double TMDObject::unitCoefficient() const
{
  if (!Units)
    return 1.0;
  return Units->GetUnitCoefByID(MDSafeUnitID(Units, FormulaUnitID));
}

bool TMDObject::calculateByMethod(int aIndex)
{
  // The method gets its inputs as a plain array, so a missing parent would shift those behind it
  // into the wrong places.
  if (ParentsList.size() != size_t(m_parents.Count()))
    return false;
  // A variable deleted from the block leaves the method short of an input it reads by position.
  if (m_variables.Count() != int(VariablesList.size()) || !CalcMethod.Assigned() || !m_block)
    return false;
  std::vector<double> variables;
  variables.reserve(size_t(m_variables.Count()));
  for (int i = 0; i < m_variables.Count(); ++i)
    variables.push_back(static_cast<TMDVariable *>(m_variables[i])->Value());
  const int rows = m_block->ValuesCount();
  TMDDataList input;
  for (int i = 0; i < m_parents.Count(); ++i) {
    TMDObject *p = asObject(m_parents[i]);
    bool ok = true;
    // Only an empty parent is calculated here. One that has values is passed on as it is, even
    // when it is flagged as stale.
    if (p->Empty())
      ok = p->Calculate();
    // The method reads every row of every input: a shorter series is no input at all.
    input.push_back(ok && p->ValuesCount() >= rows ? p->DataPointer() : nullptr);
  }
  if (ValuesCount() != rows)
    Data.resize(size_t(rows));
  return CalcMethod(aIndex, ValuesCount(), input.data(), variables.data(), DataPointer());
}

// Does nothing and reports success when neither flag is set, so callers that need a new
// calculation must flag the object first, as Activate does. A native object has nothing to
// calculate and keeps its values.
bool TMDObject::Calculate()
{
  if (!m_needRefresh && !m_changed)
    return true;
  bool result = false;
  switch (m_objectType) {
  case mdoNative:
    result = true;
    break;
  case mdoCalc:
    result = calculateByMethod(-1);
    break;
  case mdoFormula:
    if (!m_equation || m_equation->Empty() || !m_block)
      break;
    // Names are resolved again before every run, because objects and variables may have changed
    // since the formula was parsed.
    m_equation->RecreateConstantsU(QString());
    m_equation->RecreateFunctionsU(QString());
    if (m_equation->Correct() && m_equation->TestRun() == 0) {
      // Parents have to be up to date and cover all rows before the loop, since the formula reads
      // them row by row.
      for (int i = 0; i < m_parents.Count(); ++i)
        asObject(m_parents[i])->Refresh();
      const int rows = m_block->ValuesCount();
      Data.resize(size_t(rows));
      const double c = unitCoefficient();
      if (!Data.empty())
        for (int i = 0; i < m_parents.Count(); ++i)
          asObject(m_parents[i])->SetActive(true);
      for (int r = 0; r < rows; ++r) {
        // FormIndex is how the row reaches the block that serves the formula's look-ups. It must
        // be set before each FastRun.
        m_block->FormIndex = r;
        double v = NaN;
        m_equation->FastRun(v);
        // The formula yields its result in the formula unit, while values are stored divided by
        // the coefficient: 10 with a coefficient of 4 is kept as 2.5, the same rule as in
        // LoadValues.
        Data[size_t(r)] = v / c;
      }
      result = true;
    } else {
      Data.clear();
    }
    break;
  }
  m_needRefresh = false;
  if (m_objectType != mdoNative)
    m_changed = false;
  return result;
}

// Calculates one row only and leaves both flags set, because the rest of the series is still
// stale. For a formula the row must exist already; the series is not resized here.
bool TMDObject::Calculate(int aIndex)
{
  if ((!m_needRefresh && !m_changed) || m_objectType == mdoNative)
    return true;
  if (m_objectType == mdoCalc)
    return calculateByMethod(aIndex);
  if (!m_equation || m_equation->Empty() || !m_block)
    return false;
  m_equation->RecreateConstantsU(QString());
  m_equation->RecreateFunctionsU(QString());
  if (!m_equation->Correct()) {
    Data.clear();
    return false;
  }
  if (aIndex < 0 || aIndex >= ValuesCount())
    return false;
  m_block->FormIndex = aIndex;
  double v = NaN;
  const int r = m_equation->FastRun(v);
  Data[size_t(aIndex)] = v / unitCoefficient();
  return r == 0;
}

// Calculates the ancestors before the object itself and stops at the first failure.
// aCalculatedObjects ensures that a shared ancestor runs once: if B and C both use A and D uses B
// and C, the order is A, B, C, D. The parents must not form a ring, as the list is consulted only
// after the walk upwards.
bool TMDObject::CalculatePath(TMDCustomObjects &aCalculatedObjects)
{
  bool result = true;
  for (int i = 0; i < m_parents.Count() && result; ++i)
    result = asObject(m_parents[i])->CalculatePath(aCalculatedObjects);
  if (aCalculatedObjects.IsObject(this))
    return result;
  aCalculatedObjects.Add(this);
  return result && Calculate();
}

bool TMDObject::CalculatePath(int aIndex, TMDCustomObjects &aCalculatedObjects)
{
  bool result = true;
  for (int i = 0; i < m_parents.Count() && result; ++i)
    result = asObject(m_parents[i])->CalculatePath(aIndex, aCalculatedObjects);
  if (aCalculatedObjects.IsObject(this))
    return result;
  aCalculatedObjects.Add(this);
  return result && Calculate(aIndex);
}

// Acts only when the row count differs from the block's. An incorrect object loses its values, so
// that none of the wrong length remain.
void TMDObject::Activate()
{
  if (m_objectType == mdoNative || !m_block || ValuesCount() == m_block->ValuesCount())
    return;
  if (Correct()) {
    for (int i = 0; i < m_parents.Count(); ++i)
      asObject(m_parents[i])->Activate();
    // Without the flag Calculate could return at once and leave the old row count. Setting it
    // marks the descendants as stale too.
    SetNeedRefresh(true);
    Calculate();
  } else {
    Data.clear();
  }
}

void TMDObject::DoRefresh()
{
  if (!Updating())
    Calculate();
  TUpdateRefreshEChangeEObject::DoRefresh();
}

// Children are only flagged, not calculated. This happens before the base class acts, so anything
// it sets off finds them stale already.
void TMDObject::DoChange()
{
  if (Updating())
    return;
  for (int i = 0; i < m_children.Count(); ++i)
    asObject(m_children[i])->SetNeedRefresh(true);
  TUpdateRefreshEChangeEObject::DoChange();
}

// A trial calculation that tells which rows would change and then puts back the values and flags.
// It returns the number of changed rows, or -1 if the length changes or existing values can no
// longer be calculated. Old values 1, NaN, 3 and new ones 1, 2, 4 give 2. Parents calculated on
// the way keep their new values.
int TMDObject::CalculationChanges(std::vector<bool> &aChanges)
{
  aChanges.clear();
  if (m_objectType == mdoNative)
    return 0;
  const bool changed = m_changed;
  const bool needRefresh = m_needRefresh;
  const TMDData old = Data;
  int answer;
  if (Calculate()) {
    const size_t shorter = std::min(old.size(), Data.size());
    aChanges.assign(std::max(old.size(), Data.size()), true);
    int count = 0;
    for (size_t i = 0; i < shorter; ++i) {
      const bool oldNaN = std::isnan(old[i]);
      const bool newNaN = std::isnan(Data[i]);
      // NaN never equals NaN, so two missing values need their own test to count as unchanged.
      // Rows that exist on one side only keep the true they were filled with.
      aChanges[i] = oldNaN != newNaN || (!oldNaN && old[i] != Data[i]);
      count += aChanges[i] ? 1 : 0;
    }
    answer = old.size() == Data.size() ? count : -1;
  } else {
    answer = old.empty() ? 0 : -1;
  }
  Data = old;
  m_changed = changed;
  m_needRefresh = needRefresh;
  return answer;
}

// Takes the object out of the graph, which the destructor does not do. Children lose it as a
// parent and become stale.
void TMDObject::Release()
{
  for (int i = 0; i < m_parents.Count(); ++i)
    asObject(m_parents[i])->m_children.ExtractObject(this);
  m_parents.Clear();
  // The children are kept aside, because they are needed again at the end, after m_children has
  // been cleared.
  std::vector<TMDObject *> children;
  for (int i = 0; i < m_children.Count(); ++i)
    children.push_back(asObject(m_children[i]));
  m_children.Clear();
  for (TMDObject *c : children) {
    c->m_parents.ExtractObject(this);
    c->SetNeedRefresh(true);
  }
  if (m_block)
    m_block->Variables().RemoveObject(this);
  for (int i = 0; i < m_variables.Count(); ++i)
    static_cast<TMDVariable *>(m_variables[i])->RelativeObjects().ExtractObject(this);
  m_variables.Clear();
  const QString old = Variable;
  // The identifier is cleared before the children's formulas resolve the old name again; otherwise
  // the look-up could still find this object.
  Variable.clear();
  for (TMDObject *c : children)
    if (c->m_objectType == mdoFormula && c->m_equation)
      c->m_equation->RecreateFunctionsU(old);
}

// Writes only what differs from the description, and everything when there is none. Empty texts
// and units of "None" are written as well, so a value removed locally does not come back from the
// description on loading.
void TMDObject::SaveToXML(xml::Element *aNode) const
{
  TMDCustomObject::SaveToXML(aNode);
  if (m_info && m_info->ID() != ID())
    addTextChild(aNode, QStringLiteral("Info"), IDToHex(m_info->ID()));
  if (!m_info || m_info->ObjectType != m_objectType)
    addTextChild(aNode, QStringLiteral("Object_Type"), MDObjectTypeName(m_objectType));
  if (!m_info || m_info->Shortcut != Shortcut)
    addTextChild(aNode, QStringLiteral("Shortcut"), Shortcut);
  if (!m_info || m_info->Variable != Variable)
    addTextChild(aNode, QStringLiteral("Variable"), Variable);
  if (!m_info || m_info->Formula != Formula)
    addTextChild(aNode, QStringLiteral("Formula"), Formula);
  if (!m_info || m_info->Units != Units)
    writeUnits(aNode, Units, FormulaUnitID);
  else if (Units && m_info->FormulaUnitID != FormulaUnitID)
    writeUnits(aNode, Units, FormulaUnitID);
  // Only native values are saved; the others can be calculated again after loading.
  if (m_objectType == mdoNative) {
    xml::Element *data = aNode->addChild(QStringLiteral("Data"));
    data->setAsciiText(MDFloatLines(Data.data(), Data.size()));
    data->setAttribute(QStringLiteral("Count"), QString::number(Data.size()));
  }
}

// Elements that are missing keep the value the object got from its description, which is the
// counterpart of SaveToXML writing differences only.
void TMDObject::LoadFromXML(const xml::Element *aNode)
{
  TMDCustomObject::LoadFromXML(aNode);
  if (Name().isEmpty() && m_info)
    SetNewName(m_info->Name());
  if (const xml::Element *s = childOf(aNode, u"Shortcut"))
    Shortcut = s->text();
  if (const xml::Element *v = childOf(aNode, u"Variable"))
    Variable = v->text();
  if (const xml::Element *f = childOf(aNode, u"Formula"))
    Formula = f->text();
  readUnitsOrNone(aNode, Manager(), Units, FormulaUnitID);
  if (childOf(aNode, u"Data"))
    LoadValuesFromFile(aNode);
  if (const xml::Element *type = childOf(aNode, u"Object_Type"))
    MDObjectTypeFromName(type->text(), m_objectType);
  // The type read from the file may need a method the object does not have yet. The block is asked
  // first, then the manager, and without either the object goes on as a formula.
  if (m_objectType == mdoCalc && !CalcMethod.Assigned()) {
    if (m_block)
      m_block->GetCalcMethod(this, ParentsList, CalcMethod, VariablesList);
    if (!CalcMethod.Assigned() && Manager())
      Manager()->GetCalcMethod(this, ParentsList, CalcMethod, VariablesList);
    if (!CalcMethod.Assigned())
      m_objectType = mdoFormula;
  }
  // The equation is created but not parsed, as the objects it names may not be loaded yet.
  // UpdateParentsList has to follow.
  if (m_objectType == mdoFormula && !m_equation)
    newEquation();
  if (m_objectType != mdoFormula)
    m_equation.reset();
  m_changed = true;
}

// TMDVariable -----------------------------------------------------------------------------------------

TMDVariable::TMDVariable(TMDVariables *aVariables, int32_t aID, const QString &aName,
                         const QString &aVariable, TPelorUnits *aUnits, double aValue, int32_t aDefaultUnitID)
{
  // Only a database ID is kept as given; for any other a new ID and GUID are registered.
  if (IsDBID(aID)) {
    SetIdentity(aID, QUuid());
  } else {
    QUuid guid;
    const int32_t id = MDVariablesIDTable().RegisterObject(guid);
    SetIdentity(id, guid);
  }
  SetVariableData(aVariables, aName, aDefaultUnitID, aValue, aUnits, aVariable);
}

TMDVariable::TMDVariable(TMDVariables *aVariables, const QString &aName, const QString &aVariable,
                         TPelorUnits *aUnits, double aValue, int32_t aDefaultUnitID)
{
  QUuid guid;
  const int32_t id = MDVariablesIDTable().RegisterObject(guid);
  SetIdentity(id, guid);
  SetVariableData(aVariables, aName, aDefaultUnitID, aValue, aUnits, aVariable);
}

TMDVariable::TMDVariable(TMDVariables *aVariables, const xml::Element *aNode)
{
  // The list has to be set before loading, because LoadFromXML reaches the manager, and with it
  // the unit sets, through it.
  SetVariableData(aVariables, QString(), -1, NaN, nullptr, QString());
  LoadFromXML(aNode);
}

void TMDVariable::SetVariableData(TMDVariables *aVariables, const QString &aName, int32_t aDefaultUnitID,
                                  double aValue, TPelorUnits *aUnits, const QString &aVariable)
{
  m_list = aVariables;
  SetNewName(aName);
  m_variable = aVariable;
  m_value = aValue;
  m_units = aUnits;
  // Keeps the unit in step with the set: no set means NoUnitID, and a set without a chosen unit
  // takes its main unit.
  if (!aUnits)
    m_defaultUnitID = NoUnitID;
  else if (aDefaultUnitID == NoUnitID)
    m_defaultUnitID = aUnits->MainUnitID();
  else
    m_defaultUnitID = aDefaultUnitID;
}

void TMDVariable::RegisterChanges(const QString &aName, const QString &aVariable, TPelorUnits *aUnits,
                                  double aValue, int32_t aDefaultUnitID)
{
  SetNewName(aName);
  m_variable = aVariable;
  m_units = aUnits;
  m_value = aValue;
  m_defaultUnitID = aDefaultUnitID;
  // The identifier may have changed, so formulas that use the variable have to be parsed again.
  UpdateObjects();
}

TMDObjectsBlock *TMDVariable::ParentBlock() const
{
  return m_list ? m_list->ParentBlock() : nullptr;
}

TMDManager *TMDVariable::ParentManger() const
{
  return m_list ? m_list->ParentManager() : nullptr;
}

void TMDVariable::SetVariable(const QString &aVariable)
{
  m_variable = aVariable;
  UpdateObjects();
}

int32_t TMDVariable::DefaultUnitID() const
{
  return MDSafeUnitID(m_units, m_defaultUnitID);
}

void TMDVariable::SetValue(double aValue)
{
  m_value = aValue;
  SetChanged(true);
}

void TMDVariable::UpdateObjects()
{
  // UpdateParentsList removes the object from m_objects and may add it again, so the users are
  // copied before the first call.
  std::vector<TMDObject *> users;
  for (int i = m_objects.Count() - 1; i >= 0; --i)
    users.push_back(asObject(m_objects[i]));
  for (TMDObject *o : users)
    if (o->ObjectType() == mdoFormula)
      o->UpdateParentsList();
}

// Marks the users of the variable as stale. It also drops links that no longer hold: a formula
// whose equation does not report this identifier as used is unlinked on both sides.
void TMDVariable::DoChange()
{
  if (Updating())
    return;
  TUpdateRefreshEChangeEObject::DoChange();
  int i = 0;
  while (i < m_objects.Count()) {
    TMDObject *o = asObject(m_objects[i]);
    if (o->ObjectType() == mdoCalc) {
      o->SetNeedRefresh(true);
    } else if (o->ObjectType() == mdoFormula) {
      if (o->Equation() && o->Equation()->RecreateConstantsU(m_variable)) {
        o->SetNeedRefresh(true);
      } else {
        m_objects.Extract(i);
        o->Variables().ExtractObject(this);
        // After the extraction the next object sits at the same index, so i must not advance.
        continue;
      }
    }
    ++i;
  }
}

// The opposite of the division done on storing: with a coefficient of 4 a stored 2.5 is returned
// as 10. A unit outside the set returns the stored value as it is.
double TMDVariable::GetSafeUnitValue(int32_t aUnitID) const
{
  if (!MDIsUnit(m_units, aUnitID))
    return m_value;
  return m_units->GetUnitCoefByID(aUnitID) * m_value;
}

QString TMDVariable::GetSafeUnitValueString(int32_t aUnitID) const
{
  if (std::isnan(m_value))
    return QString();
  if (!MDIsUnit(m_units, aUnitID))
    return MDFloatToStr(m_value);
  return MDFloatToStr(GetSafeUnitValue(aUnitID)) + u' ' + m_units->GetUnitShortcutByID(aUnitID);
}

QString TMDVariable::GetSafeUnitFormulaString(int32_t aUnitID) const
{
  if (MDIsUnit(m_units, aUnitID))
    return m_variable + u'[' + m_units->GetUnitShortcutByID(aUnitID) + u']';
  return m_variable;
}

// Starts with the direct users and adds their descendants. The search ends at the first user found
// among its own descendants, so on false the list may be incomplete.
bool TMDVariable::PrepareFullObjectsList(TMDCustomObjects &aList)
{
  aList.BeginUpdate();
  aList.Clear();
  aList.AddList(&m_objects);
  bool result = true;
  for (int i = 0; i < m_objects.Count() && result; ++i)
    if (asObject(m_objects[i])->CollectPath(false, aList, m_objects[i]->ID()))
      result = false;
  aList.EndUpdate();
  return result;
}

TMDCustomObject *TMDVariable::CopyObject() const
{
  auto *copy = new TMDVariable(nullptr, Name(), m_variable, m_units, m_value, DefaultUnitID());
  copy->Assign(this);
  return copy;
}

void TMDVariable::Assign(const TMDCustomObject *aData)
{
  TMDCustomObject::Assign(aData);
  const auto *v = dynamic_cast<const TMDVariable *>(aData);
  if (!v || v == this)
    return;
  m_variable = v->m_variable;
  m_units = v->m_units;
  m_value = v->m_value;
  // The resolved unit is stored, not the raw field, so the copy gets a unit that exists in the
  // set. The list and the users are not copied.
  m_defaultUnitID = v->DefaultUnitID();
}

// The number is written as stored, without conversion; the Shortcut attribute only names the
// default unit. NaN becomes an empty text, which MDStrToFloat reads as NaN again.
void TMDVariable::SaveToXML(xml::Element *aNode) const
{
  TMDCustomObject::SaveToXML(aNode);
  addTextChild(aNode, QStringLiteral("Variable"), m_variable);
  xml::Element *value =
      addTextChild(aNode, QStringLiteral("Value"), std::isnan(m_value) ? QString() : MDFloatToStr(m_value));
  if (m_units) {
    value->setAttribute(QStringLiteral("Units"), m_units->UnitsName());
    const int index = m_units->IndexOfID(DefaultUnitID());
    if (index >= 0)
      value->setAttribute(QStringLiteral("Shortcut"), m_units->GetUnitShortcutByIndex(index));
  }
}

void TMDVariable::LoadFromXML(const xml::Element *aNode)
{
  TMDCustomObject::LoadFromXML(aNode);
  if (const xml::Element *v = childOf(aNode, u"Variable"))
    m_variable = v->text();
  const xml::Element *value = childOf(aNode, u"Value");
  m_value = value ? MDStrToFloat(value->text()) : NaN;
  // Unit sets can be resolved only through the manager. A variable outside a list has none and
  // keeps its present units.
  if (TMDManager *manager = ParentManger()) {
    if (value && value->hasAttribute(u"Units")) {
      m_defaultUnitID = ReadUnitRef(value, manager->Units(), m_units);
    } else {
      m_units = nullptr;
      m_defaultUnitID = NoUnitID;
    }
  }
}

// TMDVariables ----------------------------------------------------------------------------------------

TMDVariables::TMDVariables(TMDObjectsBlock *aParentBlock)
    : TMDCustomObjects(ownFull, false), m_block(aParentBlock)
{
  SetNewName(QStringLiteral("Variables"));
}

TMDManager *TMDVariables::ParentManager() const
{
  return m_block ? m_block->Manager() : nullptr;
}

// A variable that is just being removed is skipped, although it is still in the list; see
// DoNotify.
TMDVariable *TMDVariables::GetVariable(const QString &aVariable, bool aCaseSensitive) const
{
  for (int i = 0; i < Count(); ++i)
    if (Variable(i) != m_leaving && sameText(Variable(i)->Variable(), aVariable, aCaseSensitive))
      return Variable(i);
  return nullptr;
}

// An existing variable with the same identifier, whatever its case, is overwritten with the new
// data. CheckRegister in contrast returns it unchanged.
TMDVariable *TMDVariables::Register(const QString &aName, const QString &aVariable, TPelorUnits *aUnits,
                                    double aValue, int32_t aDefaultUnitID)
{
  TMDVariable *v = GetVariable(aVariable, false);
  if (v) {
    v->SetVariableData(this, aName, aDefaultUnitID, aValue, aUnits, aVariable);
  } else {
    v = new TMDVariable(this, aName, aVariable, aUnits, aValue, aDefaultUnitID);
    // A negative index means the list did not take the variable, so it still belongs to this
    // method and has to be deleted here.
    if (Add(v) < 0) {
      delete v;
      return nullptr;
    }
  }
  SetChanged(true);
  return v;
}

TMDVariable *TMDVariables::CheckRegister(const QString &aVariable, TPelorUnits *aUnits, double aValue,
                                         int32_t aDefaultUnitID)
{
  if (TMDVariable *v = GetVariable(aVariable, false))
    return v;
  auto *v = new TMDVariable(this, aVariable, aVariable, aUnits, aValue, aDefaultUnitID);
  if (Add(v) < 0) {
    delete v;
    return nullptr;
  }
  SetChanged(true);
  return v;
}

int TMDVariables::RemoveObject(TMDCustomObject *aObject)
{
  int found = 0;
  for (int i = 0; i < Count(); ++i)
    if (Variable(i)->RelativeObjects().ExtractObject(aObject) >= 0)
      ++found;
  return found;
}

// Handles the removal of a variable: its users are unlinked, and formulas resolve the name again
// so that they stop relying on it.
bool TMDVariables::DoNotify(TMDCustomObject *aData, int aIndex, TMDItemsNotification action, bool callEvent)
{
  if (action != minExtract && action != minDelete)
    return TMDCustomObjects::DoNotify(aData, aIndex, action, callEvent);
  TMDVariable *v = Variable(aIndex);
  const QString name = v->Variable();
  // Name and users are copied first, because the unlinking below changes the lists. If the base
  // class refuses the removal, nothing has been altered yet.
  std::vector<TMDObject *> users;
  for (int i = 0; i < v->RelativeObjects().Count(); ++i)
    users.push_back(asObject(v->RelativeObjects()[i]));
  if (!TMDCustomObjects::DoNotify(aData, aIndex, action, callEvent))
    return false;
  // The variable is still listed until the caller removes it: hide it from the look-ups meanwhile.
  m_leaving = v;
  for (TMDObject *o : users) {
    o->Variables().ExtractObject(v);
    if (o->ObjectType() == mdoFormula && o->Equation())
      o->Equation()->RecreateConstantsU(name);
  }
  m_leaving = nullptr;
  v->RelativeObjects().Clear();
  return true;
}

TMDCustomObject *TMDVariables::CopyObject() const
{
  auto *copy = new TMDVariables(nullptr);
  copy->Assign(this);
  // The copied variables have to point to the new list, through which they find their block and
  // manager.
  for (int i = 0; i < copy->Count(); ++i)
    copy->Variable(i)->SetParentVariables(copy);
  return copy;
}

void TMDVariables::SaveToXML(xml::Element *aNode) const
{
  TMDCustomObjects::SaveToXML(aNode);
  for (int i = 0; i < Count(); ++i)
    Variable(i)->SaveToXML(aNode->addChild(QStringLiteral("Variable")));
}

void TMDVariables::LoadFromXML(const xml::Element *aNode)
{
  TMDCustomObjects::LoadFromXML(aNode);
  for (const xml::Element *child : aNode->allChildren()) {
    if (!sameText(child->name(), QStringLiteral("Variable")))
      continue;
    // The inner element has the same name as the outer one and holds the identifier. It is matched
    // with case here, unlike in Register, and a match is updated in place, so objects linked to
    // that variable keep their pointer.
    const xml::Element *identifier = child->findChild(u"Variable");
    TMDVariable *v = identifier ? GetVariable(identifier->text(), true) : nullptr;
    if (v) {
      v->LoadFromXML(child);
      continue;
    }
    v = new TMDVariable(this, child);
    if (Add(v) < 0)
      delete v;
  }
}
