/*
 * Holds the objects of a data block, such as measured or computed columns, together with their
 * variables and groups, and moves them to and from XML. A block registers itself with its manager,
 * while groups only refer to objects of their block and templates keep just the identities from
 * which a group can be rebuilt. Formulas reach the block through GetConstant and GetFunction,
 * which resolve names against its variables and objects and record the dependencies in the lists
 * that SetFormObject selected. Copying and loading both bring in variables and objects before
 * groups, because group members are looked up in the block by identity.
 */
#include "MDFile.h"
#include "MDManager.h"
#include "MDObjects.h"
#include "PelorUnits.h"
#include "XmlDom.h"

#include <QFile>

#include <cmath>
#include <limits>

namespace
{

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Indexed by TMDBlockStyle when saving and searched by LoadFromXML, so the order must match the
// enum: "Horizontal" at index 2 loads as TMDBlockStyle(2). A new style also needs the loop bound
// of 4 in LoadFromXML raised.
const QString BlockStyleNames[] = {QStringLiteral("Unknown"), QStringLiteral("Vertical"),
                                   QStringLiteral("Horizontal"), QStringLiteral("DontCare")};

TMDObject *asObject(TMDCustomObject *o)
{
  // The cast is unchecked, so it may only be given items of a container that holds TMDObject
  // instances.
  return static_cast<TMDObject *>(o);
}

// The unit a formula suffix names, or the set's main unit without one; NoUnitID when the text names none.
int32_t suffixUnit(const TPelorUnits *units, const QString &unitText, bool hasSuffix)
{
  // A bare name and an empty suffix both mean the main unit, so only a non-empty suffix is looked
  // up.
  if (!hasSuffix || unitText.isEmpty())
    return units->MainUnitID();
  return units->IDOfShortcut(unitText);
}

} // namespace

// TMDObjectsContainer ---------------------------------------------------------------------------------

void TMDObjectsContainer::Calculate()
{
  // Objects are calculated in list order, not in order of dependency, and inactive ones are
  // skipped.
  for (int i = 0; i < Count(); ++i)
    if (Item(i)->Active())
      Item(i)->Calculate();
}

void TMDObjectsContainer::Calculate(int aIndex)
{
  for (int i = 0; i < Count(); ++i)
    if (Item(i)->Active())
      Item(i)->Calculate(aIndex);
}

// Returns the first match in list order, or -1. Variables need not be unique here; OVarCountOf
// tells whether a name occurs more than once.
int TMDObjectsContainer::OVarIndexOf(const QString &aVariable, bool aCaseSensitive) const
{
  const Qt::CaseSensitivity cs = aCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = 0; i < Count(); ++i)
    if (Item(i)->Variable.compare(aVariable, cs) == 0)
      return i;
  return -1;
}

int TMDObjectsContainer::OVarCountOf(const QString &aVariable, bool aCaseSensitive) const
{
  const Qt::CaseSensitivity cs = aCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (Item(i)->Variable.compare(aVariable, cs) == 0)
      ++n;
  return n;
}

// Appends to aObjects without clearing it first and gives it this container's name. An empty
// aChecker accepts every object.
void TMDObjectsContainer::PrepareList(TMDCustomObjects &aObjects, const Checker &aChecker) const
{
  aObjects.SetNewName(Name());
  for (int i = 0; i < Count(); ++i)
    if (!aChecker || aChecker(Item(i)))
      aObjects.Add(Item(i));
}

// Rebuilds the parent lists of formula objects only; the other object types are left alone.
void TMDObjectsContainer::PrepareFormulas()
{
  for (int i = 0; i < Count(); ++i)
    if (Item(i)->ObjectType() == mdoFormula)
      Item(i)->UpdateParentsList();
}

// TMDObjectsBlock -------------------------------------------------------------------------------------

TMDObjectsBlock::TMDObjectsBlock(TMDManager *aManager)
    : TMDObjectsContainer(ownFull, false), m_variables(std::make_unique<TMDVariables>(this))
{
  SetManager(aManager);
}

TMDObjectsBlock::~TMDObjectsBlock()
{
  // Leaves the manager's list first, so that it no longer holds a block that is being taken apart.
  // The groups go before the objects because they keep pointers to them.
  SetManager(nullptr);
  ClearGroups();
  // Objects go first: their descriptions and the variables still know them.
  while (!Empty())
    delete Extract(Count() - 1);
}

// Keeps m_manager and the manager's block list in step: the block is taken out of the old list
// before it enters the new one. Passing null only detaches it, and passing the current manager
// does nothing, which prevents a second registration.
void TMDObjectsBlock::SetManager(TMDManager *aManager)
{
  if (m_manager == aManager)
    return;
  if (m_manager)
    m_manager->Blocks().ExtractObject(this);
  m_manager = aManager;
  if (m_manager)
    m_manager->Blocks().Add(this);
}

// A negative count becomes 0. Objects that are still empty are not resized, so only those already
// holding values follow the new count.
void TMDObjectsBlock::SetValuesCount(int aCount)
{
  m_valuesCount = std::max(0, aCount);
  for (int i = 0; i < Count(); ++i)
    if (!Item(i)->Empty())
      Item(i)->SetValuesCount(m_valuesCount);
}

// Deletes the groups but not their members, since a group is created with ownNone. Taking the last
// one each time avoids shifting the rest.
void TMDObjectsBlock::ClearGroups()
{
  while (!m_groups.Empty())
    delete m_groups.Extract(m_groups.Count() - 1);
}

TMDObjectsGroup *TMDObjectsBlock::GetGroup(int aIndex) const
{
  // The unchecked cast relies on m_groups holding nothing but TMDObjectsGroup instances, which
  // DoCreateNewGroup puts there.
  return static_cast<TMDObjectsGroup *>(m_groups.GetItem(aIndex));
}

// Uses the ObjectClass factory when one is set, so a block can hold derived objects. If the list
// refuses the object, it is deleted here and the caller gets null.
TMDObject *TMDObjectsBlock::CreateNewObject(TMDObjectType aObjectType)
{
  TMDObject *o = ObjectClass ? ObjectClass(this, nullptr, aObjectType) : new TMDObject(this, aObjectType);
  if (Add(o) < 0) {
    delete o;
    return nullptr;
  }
  return o;
}

// Returns the index of the new object, or a negative value when the list refused it; the object is
// then already deleted. aInfo must not be null.
int TMDObjectsBlock::CreateObjectFromInfo(TMDObjectInfo *aInfo)
{
  TMDObject *o = ObjectClass ? ObjectClass(this, aInfo, aInfo->ObjectType) : new TMDObject(this, aInfo);
  const int index = Add(o);
  if (index < 0)
    delete o;
  return index;
}

TMDObjectsGroup *TMDObjectsBlock::DoCreateNewGroup(const QString &aGroupName, int32_t aGroupID,
                                                   const QUuid &aGroupGUID)
{
  auto *group = new TMDObjectsGroup(this);
  group->SetNewName(aGroupName);
  // A non-negative ID is not kept as given: the shared table assigns one for the GUID, and the
  // group takes the GUID as it stands in the local copy after that call. A negative ID, say -12,
  // is kept unchanged and goes with a null GUID.
  if (aGroupID >= 0) {
    QUuid guid = aGroupGUID;
    const int32_t id = MDBlocksIDTable().RegisterObject(guid);
    group->SetIdentity(id, guid);
  } else {
    group->SetIdentity(aGroupID, QUuid());
  }
  if (m_groups.Add(group) < 0) {
    delete group;
    return nullptr;
  }
  return group;
}

// Returns a group that already belongs to this block as it is. Any other group is rebuilt under
// its name and identity, with members replaced by this block's own objects.
TMDObjectsGroup *TMDObjectsBlock::CreateNewGroup(TMDObjectsGroup *aGroup)
{
  if (!aGroup)
    return nullptr;
  if (aGroup->ParentBlock() == this && m_groups.IsObject(aGroup))
    return aGroup;
  TMDObjectsGroup *group = DoCreateNewGroup(aGroup->Name(), aGroup->ID(), aGroup->GUID());
  if (!group)
    return nullptr;
  // Members are matched by ID if they have a database ID and by GUID otherwise. Those without a
  // counterpart in this block are left out, so the new group can be smaller than its source.
  for (int i = 0; i < aGroup->Count(); ++i) {
    TMDObject *member = aGroup->Item(i);
    if (TMDObject *o = member->HasDBID() ? ItemID(member->ID()) : ItemGUID(member->GUID()))
      group->Add(o);
  }
  return group;
}

// Selects the object whose formula is being prepared. The two list pointers lead straight into
// that object, so they are valid only while it lives; null switches recording off.
void TMDObjectsBlock::SetFormObject(TMDObject *aObject)
{
  FormObject = aObject;
  FormParents = aObject ? &aObject->ParentObjects() : nullptr;
  FormVariables = aObject ? &aObject->Variables() : nullptr;
}

// Prepares the formula with this block's name lookups, without evaluating it, and returns the
// result of Prepare. If aID is not in the block, FormObject is null and no name is refused as a
// reference to itself.
int TMDObjectsBlock::CheckFormula(int32_t aID, const QString &aFormula)
{
  TRPNEquation equation;
  equation.OnGetFunction = [this](const QString &n, TRPNFunctionInfo &f) { return GetFunction(n, f); };
  equation.OnGetConstant = [this](const QString &n, double &c) { return GetConstant(n, c); };
  TMDObject *previous = FormObject;
  // Only the object's own identifier matters here; recording uses would change its lists.
  FormObject = ItemID(aID);
  FormParents = nullptr;
  FormVariables = nullptr;
  const int result = equation.Prepare(aFormula);
  SetFormObject(previous);
  SetFormObject(nullptr);
  return result;
}

// Resets the method to its default and leaves the other arguments untouched.
void TMDObjectsBlock::GetCalcMethod(TMDObject *, std::vector<int32_t> &, TMDCalcMethod &aMethod,
                                    QStringList &)
{
  aMethod = TMDCalcMethod();
}

// Links both ways: the object lists the variable it uses, and the variable lists the object that
// depends on it. Without a form object or its variable list, as during CheckFormula, nothing is
// recorded.
void TMDObjectsBlock::recordUse(TMDVariable *aVariable)
{
  if (!FormObject || !FormVariables)
    return;
  FormVariables->Add(aVariable);
  aVariable->RelativeObjects().Add(FormObject);
}

// Resolves a name, optionally with a unit suffix, to a variable's value. Returns 0 on success, -1
// for an unknown name, and otherwise the 1-based position in the name where the problem starts.
int TMDObjectsBlock::GetConstant(const QString &aConstantName, double &aConstant)
{
  QString identifier;
  QString unitText;
  const bool suffix = SplitUnitSuffix(aConstantName, identifier, unitText);
  TMDVariable *v = m_variables->GetVariable(identifier, false);
  if (!v)
    return -1;
  // The suffix adds two characters besides the unit text. With an identifier of 3 and a unit of 2
  // characters, a complete name has 7; a longer one is refused at position 8, the first surplus
  // character.
  if (suffix && aConstantName.size() > identifier.size() + unitText.size() + 2)
    return int(identifier.size() + unitText.size() + 3);
  if (TPelorUnits *units = v->Units()) {
    const int32_t unit = suffixUnit(units, unitText, suffix);
    // An unknown unit still delivers the unscaled value, but the result points at the start of the
    // unit text (position 5 for an identifier of 3 characters) and no use is recorded.
    if (!MDIsUnit(units, unit)) {
      aConstant = v->Value();
      return int(identifier.size() + 2);
    }
    aConstant = units->GetUnitCoefByID(unit) * v->Value();
    recordUse(v);
    return 0;
  }
  // A variable without units can only be named bare; a suffix on it is reported at the start of
  // its unit text.
  aConstant = v->Value();
  recordUse(v);
  return suffix ? int(identifier.size() + 2) : 0;
}

// Resolves a name to an object of the block and supplies a function that reads its value in the
// current row. The return codes are those of GetConstant.
int TMDObjectsBlock::GetFunction(const QString &aFunctionName, TRPNFunctionInfo &aFunction)
{
  QString identifier;
  QString unitText;
  const bool suffix = SplitUnitSuffix(aFunctionName, identifier, unitText);
  const int index = OVarIndexOf(identifier, false);
  if (index < 0)
    return -1;
  TMDObject *o = Item(index);
  // An object's formula may not refer to itself, so its own name is treated as unknown.
  if (o == FormObject)
    return -1;
  if (suffix && aFunctionName.size() > identifier.size() + unitText.size() + 2)
    return int(identifier.size() + unitText.size() + 3);
  // Recorded before the unit is checked, so the object is listed as a parent even when its unit
  // suffix is refused below.
  if (FormObject && FormParents)
    FormParents->Add(o);
  aFunction.OpCount = 0;
  // FormIndex is read at the time of the call, so one prepared equation serves all rows: set
  // FormIndex, then evaluate. A row outside the object's values gives NaN instead of reading past
  // the data. The function keeps plain pointers to the object and the block, so the equation must
  // not be evaluated after either is gone.
  aFunction.RPNFunction = [o, this](const double *) {
    const int row = FormIndex;
    return row >= 0 && row < o->ValuesCount() ? o->Data[size_t(row)] : NaN;
  };
  // Objects without units keep a factor of 1, and a unit suffix on them is not checked against
  // anything.
  aFunction.Fact = 1.0;
  if (TPelorUnits *units = o->Units) {
    const int32_t unit = suffixUnit(units, unitText, suffix);
    if (!MDIsUnit(units, unit))
      return int(identifier.size() + 2);
    aFunction.Fact = units->GetUnitCoefByID(unit);
  }
  return 0;
}

bool TMDObjectsBlock::DoNotify(TMDCustomObject *aData, int aIndex, TMDItemsNotification action,
                               bool callEvent)
{
  if (!TMDObjectsContainer::DoNotify(aData, aIndex, action, callEvent))
    return false;
  // A deleted object has to leave the groups before it is released, or they would keep a dangling
  // pointer. If the base class refuses the notification, neither happens.
  if (action == minDelete && aData) {
    for (int i = 0; i < m_groups.Count(); ++i)
      GetGroup(i)->ExtractObject(aData);
    asObject(aData)->Release();
  }
  return true;
}

// The constructor registers the copy with the same manager at once, so it appears in the manager's
// block list before its contents are filled in.
TMDCustomObject *TMDObjectsBlock::CopyObject() const
{
  auto *copy = new TMDObjectsBlock(m_manager);
  copy->Assign(this);
  return copy;
}

// Makes this block a copy of another, replacing its objects, groups and variables. A source that
// is no block only passes on what the base class assigns.
void TMDObjectsBlock::Assign(const TMDCustomObject *aData)
{
  const auto *source = dynamic_cast<const TMDObjectsBlock *>(aData);
  if (!source) {
    TMDCustomObject::Assign(aData);
    return;
  }
  if (source == this)
    return;
  TMDCustomObject::Assign(aData);
  BeginUpdate();
  ClearGroups();
  while (!Empty())
    Remove(Count() - 1);
  SetManager(source->m_manager);
  // The copied variables are then pointed at this block's own set, so that none of them refers to
  // the set of the source.
  m_variables->Assign(source->m_variables.get());
  for (int i = 0; i < m_variables->Count(); ++i)
    m_variables->Variable(i)->SetParentVariables(m_variables.get());
  m_valuesCount = source->m_valuesCount;
  BlockStyle = source->BlockStyle;
  MainFileName = source->MainFileName;
  ObjectClass = source->ObjectClass;
  ObjectClassName = source->ObjectClassName;
  // Copies first, links second: a copy's parents and children must already be in this block.
  for (int i = 0; i < source->Count(); ++i) {
    // Each object is first created empty with its identity: by the factory if there is one, else
    // from its info record, else from ID, GUID and type. Its contents follow in the next loop.
    TMDObject *from = source->Item(i);
    TMDObject *o = ObjectClass    ? ObjectClass(this, from->Info(), from->ObjectType())
                   : from->Info() ? new TMDObject(this, from->Info())
                                  : new TMDObject(this, from->ID(), from->GUID(), from->ObjectType());
    if (Add(o) < 0)
      delete o;
  }
  for (int i = 0; i < source->Count(); ++i)
    if (TMDObject *o = ItemID(source->Item(i)->ID()))
      o->Assign(source->Item(i));
  // Has to come after the objects, since CreateNewGroup looks up each member in this block and
  // drops what it cannot find.
  for (int i = 0; i < source->m_groups.Count(); ++i)
    CreateNewGroup(source->GetGroup(i));
  EndUpdate();
}

// Writes the objects in full, but the groups only as references to them; LoadFromXML depends on
// that when it reads the objects first.
void TMDObjectsBlock::SaveToXML(xml::Element *aNode) const
{
  TMDCustomObjects::SaveToXML(aNode);
  aNode->addChild(QStringLiteral("Manager"))->setText(m_manager ? m_manager->IDString() : QString());
  aNode->addChild(QStringLiteral("Block_Style"))->setText(BlockStyleNames[BlockStyle]);
  aNode->addChild(QStringLiteral("Values_Count"))->setText(QString::number(m_valuesCount));
  xml::Element *objects = aNode->addChild(QStringLiteral("Objects"));
  objects->setAttribute(QStringLiteral("Count"), QString::number(Count()));
  objects->setAttribute(QStringLiteral("Objects_Class"), ObjectClassName);
  for (int i = 0; i < Count(); ++i)
    Item(i)->SaveToXML(objects->addChild(QStringLiteral("Object")));
  xml::Element *groups = aNode->addChild(QStringLiteral("Groups"));
  groups->setAttribute(QStringLiteral("Count"), QString::number(m_groups.Count()));
  for (int i = 0; i < m_groups.Count(); ++i)
    GetGroup(i)->SaveToXML(groups->addChild(QStringLiteral("Group")));
  m_variables->SaveToXML(aNode->addChild(QStringLiteral("Variables")));
}

// Restores the block from XML. Objects and groups already present are matched by identity, so a
// block that is partly filled can be loaded into.
void TMDObjectsBlock::LoadFromXML(const xml::Element *aNode)
{
  TMDCustomObjects::LoadFromXML(aNode);
  // A manager that is already set wins over the one named in the document.
  if (!m_manager && MDProgramManagers())
    if (const xml::Element *manager = aNode->findChild(u"Manager"))
      if (auto *m = dynamic_cast<TMDManager *>(MDProgramManagers()->GetItemIDString(manager->text())))
        SetManager(m);
  // A missing or unrecognised style ends up as unknown, whereas a missing, negative or unreadable
  // value count below leaves the previous count in place.
  BlockStyle = mdbsUnknown;
  if (const xml::Element *style = aNode->findChild(u"Block_Style"))
    for (int s = 0; s < 4; ++s)
      if (style->text().compare(BlockStyleNames[s], Qt::CaseInsensitive) == 0)
        BlockStyle = TMDBlockStyle(s);
  if (const xml::Element *count = aNode->findChild(u"Values_Count")) {
    bool ok = false;
    const int n = count->text().trimmed().toInt(&ok);
    if (ok && n >= 0)
      m_valuesCount = n;
  }
  const xml::Element *fileName = aNode->findChild(u"File_Name");
  MainFileName = fileName ? fileName->text() : QString();
  if (const xml::Element *variables = aNode->findChild(u"Variables"))
    m_variables->LoadFromXML(variables);
  if (const xml::Element *objects = aNode->findChild(u"Objects")) {
    for (const xml::Element *child : objects->children(u"Object")) {
      QUuid guid;
      int32_t id = 0;
      QString name;
      // Bit 1 of the flags stands for a GUID that was read and bit 2 for an ID. An object with
      // neither cannot be identified and is skipped.
      const int flags = ReadIDAttributes(child, guid, id, name);
      if ((flags & 3) == 0)
        continue;
      TMDObjectInfo *info = nullptr;
      if (m_manager) {
        if (flags & 2) {
          // The ID of the info record may differ from the object's own, so the "Info" entry is
          // tried first and the object's ID second. An info ID of 0 counts as absent.
          const xml::Element *infoID = child->findChild(u"Info");
          if (infoID && HexToID(infoID->text()) != 0)
            info = static_cast<TMDObjectInfo *>(m_manager->GetItemID(HexToID(infoID->text())));
          if (!info)
            info = static_cast<TMDObjectInfo *>(m_manager->GetItemID(id));
        } else {
          info = static_cast<TMDObjectInfo *>(m_manager->GetItemGUID(guid));
        }
      }
      TMDObject *o = nullptr;
      if (info) {
        o = (flags & 2) ? ItemID(id) : ItemGUID(guid);
        if (!o) {
          const int index = CreateObjectFromInfo(info);
          o = index >= 0 ? Item(index) : nullptr;
        }
      } else {
        // Without an info record from the manager, the object is created as a formula; its
        // identity and contents then come from its own XML node.
        o = ObjectClass ? ObjectClass(this, nullptr, mdoFormula) : new TMDObject(this, mdoFormula);
        if (Add(o) < 0) {
          delete o;
          o = nullptr;
        }
      }
      if (o)
        o->LoadFromXML(child);
    }
  }
  // Done only once all objects are loaded, because a formula may refer to an object that comes
  // later in the document.
  for (int i = 0; i < Count(); ++i)
    Item(i)->UpdateParentsList();
  if (const xml::Element *groups = aNode->findChild(u"Groups")) {
    for (const xml::Element *child : groups->children(u"Group")) {
      QUuid guid;
      int32_t id = 0;
      QString name;
      const int flags = ReadIDAttributes(child, guid, id, name);
      TMDObjectsGroup *found = nullptr;
      for (int g = 0; g < m_groups.Count() && !found; ++g) {
        TMDObjectsGroup *group = GetGroup(g);
        if ((flags & 1) && IsEqualGUID(group->GUID(), guid))
          found = group;
        else if ((flags & 2) && group->ID() == id)
          found = group;
      }
      // The name is the last resort for finding an existing group; groups with ID 0 are not
      // considered for it. A group found in either way stays as it is, and its entry in the
      // document is not read.
      for (int g = 0; g < m_groups.Count() && !found; ++g)
        if (GetGroup(g)->ID() != 0 && GetGroup(g)->Name().compare(name, Qt::CaseInsensitive) == 0)
          found = GetGroup(g);
      if (found)
        continue;
      if (TMDObjectsGroup *group = DoCreateNewGroup(name, id, guid))
        group->LoadFromXML(child);
    }
  }
}

// Restores what belongs to the source file: text lines, sections and styler. MainFileName must be
// set beforehand, as LoadFromXML does, because the lines are touched only if the node names the
// same file. A node with "Contents" is ignored altogether.
void TMDObjectsBlock::LoadFileData(const xml::Element *aNode)
{
  if (!aNode || aNode->findChild(u"Contents"))
    return;
  if (const xml::Element *name = aNode->findChild(u"File_Name");
      name && name->text().compare(MainFileName, Qt::CaseInsensitive) == 0) {
    const QString type = name->attribute(u"File_Type");
    if (type == QStringLiteral("Text")) {
      // The text is read again from disk, so the lines show the file as it is now. If it cannot be
      // opened, the lines are dropped.
      QFile file(MainFileName);
      if (file.open(QIODevice::ReadOnly)) {
        Lines = std::make_unique<QStringList>(MDTextLines(file.readAll()));
      } else {
        Lines.reset();
      }
    } else if (type == QStringLiteral("Binary")) {
      // The document carries no separate character data for a binary file's text.
      Lines.reset();
    }
  }
  // The sections are replaced as a whole, never merged, and a node without them removes those held
  // so far.
  if (const xml::Element *sections = aNode->findChild(u"Sections")) {
    if (!Sections)
      Sections = std::make_unique<TMDFile_InfoSections>();
    Sections->clear();
    for (const xml::Element *child : sections->children(u"Section")) {
      auto section = std::make_unique<TMDFile_InfoSection>();
      section->LoadFromXML(child);
      Sections->push_back(std::move(section));
    }
  } else {
    Sections.reset();
  }
  if (const xml::Element *styler = aNode->findChild(u"Styler")) {
    if (!Styler)
      Styler = std::make_unique<TPelorMemoStyler>();
    Styler->Clear();
    // For example, "4G" decodes to one byte that prints as "04", and "abc" to two that print as
    // "0abc"; both differ from their text and are rejected. Case is ignored because toHex writes
    // lower case.
    const QByteArray hex = styler->text().trimmed().toLatin1();
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex skips what is no digit: a text that does not round-trip is damaged.
    if (bytes.toHex().compare(hex, Qt::CaseInsensitive) != 0 || !Styler->LoadFromBytes(bytes))
      Styler.reset();
  } else {
    Styler.reset();
  }
}

// TMDObjectsGroup -------------------------------------------------------------------------------------

TMDObjectsGroup::TMDObjectsGroup(TMDObjectsBlock *aParentBlock)
    : TMDObjectsContainer(ownNone, false), m_block(aParentBlock)
{
}

// The block creates and owns the object and the group merely refers to it. Without a block, or
// when the block refuses the object, the result is null.
TMDObject *TMDObjectsGroup::CreateNewObject(TMDObjectType aObjectType)
{
  TMDObject *o = m_block ? m_block->CreateNewObject(aObjectType) : nullptr;
  if (o)
    Add(o);
  return o;
}

// Returns the block's object even when it was already a member, so null means that the block does
// not have it, not that nothing was added.
TMDObject *TMDObjectsGroup::TryAdd(int32_t aID)
{
  TMDObject *o = m_block ? m_block->ItemID(aID) : nullptr;
  if (o && !IsObject(o))
    Add(o);
  return o;
}

TMDObject *TMDObjectsGroup::TryAdd(const QUuid &aGUID)
{
  TMDObject *o = m_block ? m_block->ItemGUID(aGUID) : nullptr;
  if (o && !IsObject(o))
    Add(o);
  return o;
}

TMDCustomObject *TMDObjectsGroup::CopyObject() const
{
  auto *copy = new TMDObjectsGroup(m_block);
  copy->Assign(this);
  return copy;
}

// From another group this takes over the members and also the parent block. From a template it
// keeps its own block and looks up the listed objects there.
void TMDObjectsGroup::Assign(const TMDCustomObject *aData)
{
  if (const auto *group = dynamic_cast<const TMDObjectsGroup *>(aData)) {
    TMDObjectsContainer::Assign(aData);
    m_block = group->m_block;
    return;
  }
  if (const auto *t = dynamic_cast<const TMDObjectsGroupTemplate *>(aData)) {
    TMDCustomObject::Assign(aData);
    for (int i = 0; i < t->Table().Count(); ++i) {
      const TLocalIDTableElement &e = t->Table()[i];
      // Chooses the lookup by kind of ID. Without an IsDBID callback, negative IDs count as
      // database IDs: -42 is sought by ID, while 42 is sought by its GUID. Entries the block does
      // not have are passed over.
      if (t->Table().IsDBID ? t->Table().IsDBID(e.ID) : e.ID < 0)
        TryAdd(e.ID);
      else
        TryAdd(e.GUID);
    }
    return;
  }
  TMDObjectsContainer::Assign(aData);
}

void TMDObjectsGroup::SaveToXML(xml::Element *aNode) const
{
  TMDCustomObjects::SaveToXML(aNode);
  xml::Element *objects = aNode->addChild(QStringLiteral("Objects"));
  objects->setAttribute(QStringLiteral("Count"), QString::number(Count()));
  for (int i = 0; i < Count(); ++i) {
    xml::Element *o = objects->addChild(QStringLiteral("Object"));
    o->setAttribute(QStringLiteral("ID"), Item(i)->IDString());
    o->setAttribute(QStringLiteral("Name"), Item(i)->Name());
    o->setAttribute(QStringLiteral("Variable"), Item(i)->Variable);
  }
}

// Resolves the saved references in the parent block, preferring the ID to the GUID. The block must
// already hold its objects, as any it lacks are silently left out.
void TMDObjectsGroup::LoadFromXML(const xml::Element *aNode)
{
  TMDCustomObjects::LoadFromXML(aNode);
  const xml::Element *objects = aNode->findChild(u"Objects");
  if (!objects)
    return;
  for (const xml::Element *child : objects->children(u"Object")) {
    QUuid guid;
    int32_t id = 0;
    QString name;
    const int flags = ReadIDAttributes(child, guid, id, name);
    if (flags & 2)
      TryAdd(id);
    else if (flags & 1)
      TryAdd(guid);
  }
}

// TMDObjectsGroupTemplate -----------------------------------------------------------------------------

TMDCustomObject *TMDObjectsGroupTemplate::CopyObject() const
{
  auto *copy = new TMDObjectsGroupTemplate(m_manager);
  copy->Assign(this);
  return copy;
}

// Takes the identities from another template or from the members of a group. In the second case
// the table is cleared first, so nothing of the earlier list remains.
void TMDObjectsGroupTemplate::Assign(const TMDCustomObject *aData)
{
  TMDCustomObject::Assign(aData);
  if (const auto *t = dynamic_cast<const TMDObjectsGroupTemplate *>(aData)) {
    if (t != this)
      m_table.Assign(t->m_table);
  } else if (const auto *group = dynamic_cast<const TMDObjectsGroup *>(aData)) {
    m_table.Clear();
    for (int i = 0; i < group->Count(); ++i)
      m_table.RegisterObject(group->Item(i));
  }
}

void TMDObjectsGroupTemplate::SaveToXML(xml::Element *aNode) const
{
  TMDCustomObject::SaveToXML(aNode);
  m_table.SaveIDStringsToXML(aNode->addChild(QStringLiteral("Objects")));
}

void TMDObjectsGroupTemplate::LoadFromXML(const xml::Element *aNode)
{
  TMDCustomObject::LoadFromXML(aNode);
  // Cleared before the node is searched, so a document without "Objects" gives an empty template.
  m_table.Clear();
  if (const xml::Element *objects = aNode->findChild(u"Objects"))
    m_table.LoadIDStringsFromXML(objects);
}

// Applies the template to a block: a missing group is created and filled, while an existing one is
// renamed and, on request, trimmed to the listed objects. The existing group gains no members
// here.
void TMDObjectsGroupTemplate::PrepareBlock(TMDObjectsBlock *aBlock, bool aRemoveObjects)
{
  if (!aBlock)
    return;
  TMDObjectsGroup *group = nullptr;
  for (int g = 0; g < aBlock->Groups().Count() && !group; ++g) {
    TMDObjectsGroup *candidate = aBlock->GetGroup(g);
    if (HasDBID() ? candidate->ID() == ID() : IsEqualGUID(candidate->GUID(), GUID()))
      group = candidate;
  }
  if (!group) {
    group = aBlock->DoCreateNewGroup(Name(), ID(), GUID());
    if (group)
      group->Assign(this);
    return;
  }
  group->SetNewName(Name());
  if (!aRemoveObjects)
    return;
  // Runs backwards because Extract shifts the members behind the removed one. The objects
  // themselves stay in the block.
  for (int i = group->Count() - 1; i >= 0; --i) {
    TMDObject *member = group->Item(i);
    // For a template with a database ID, special objects always stay and the others are looked up
    // by the one identity they go by. Any other template makes no exception for special objects
    // and accepts a match on either ID or GUID, leaving null GUIDs out of the search.
    bool keep;
    if (HasDBID())
      keep = member->Special() ||
             (member->HasDBID() ? m_table.IsID(member->ID()) : m_table.IsID(member->GUID()));
    else
      keep = m_table.IsID(member->ID()) || (!member->GUID().isNull() && m_table.IsID(member->GUID()));
    if (!keep)
      group->Extract(i);
  }
}
