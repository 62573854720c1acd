/*
 * Brings calculation plug-ins into the program and keeps the user's additions to them.
 * LoadManagerLibraries offers the libraries of a folder to AddLibrary, which makes a TMDManager
 * for each usable manager in the plug-in's XML, binds a method getter to its key and loads its
 * descriptions. A data file goes to the first manager that supports it, which builds a block from
 * the plug-in's answer. User settings live in a separate document, opened afresh for each
 * operation and merged over the plug-in's descriptions at the end of loading.
 */
#include "MDManager.h"
#include "LibraryImage.h"
#include "MDPluginABI.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>
#include <QtDebug>

namespace
{

// Beyond these a plug-in's answer is damage, not data.
constexpr int32_t MaxTextLength = 64 * 1024 * 1024;
// Applied to the parents and to the variables of a method separately.
constexpr int32_t MaxListCount = 65536;

const QString CRLF = QStringLiteral("\r\n");

// Makes a deep copy, so the result does not depend on how long the plug-in keeps its buffer. A
// text over the limit is cut, not refused.
QString copyText(const char16_t *text, int32_t length)
{
  if (!text || length <= 0)
    return QString();
  return QString(reinterpret_cast<const QChar *>(text), std::min(length, MaxTextLength));
}

// Straight from the plug-in's text to the parser's UTF-8, with no QString between: a file's
// document is megabytes long.
QByteArray utf8Text(const char16_t *text, int32_t length)
{
  if (!text || length <= 0)
    return QByteArray();
  return QStringView(text, std::min(length, MaxTextLength)).toUtf8();
}

// The plug-in reads up to the terminating zero of c_str(), which lives only as long as this
// string; callers therefore hold it in a local across the call.
std::u16string zeroTerminated(const QString &text)
{
  return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

// A null node gives an empty list, so the result of findChild can be passed in untested.
std::vector<const xml::Element *> childrenNoCase(const xml::Element *node, const QString &name)
{
  std::vector<const xml::Element *> out;
  if (node)
    for (const xml::Element *c : node->allChildren())
      if (c->name().compare(name, Qt::CaseInsensitive) == 0)
        out.push_back(c);
  return out;
}

// The tag must match exactly, the ID without regard to case. When nothing matches, aAdd decides
// between a new element that carries the ID and null.
xml::Element *childWithID(xml::Element *parent, const QString &name, const QString &id, bool add)
{
  for (xml::Element *c : parent->allChildren())
    if (c->name() == name && c->attribute(u"ID").compare(id, Qt::CaseInsensitive) == 0)
      return c;
  if (!add)
    return nullptr;
  xml::Element *c = parent->addChild(name);
  c->setAttribute(QStringLiteral("ID"), id);
  return c;
}

// The user document of one manager, read afresh for every operation.
struct UserDocument {
  // The manager pointer leads into doc, so it is valid only while this object lives and doc is not
  // replaced.
  xml::Document doc;
  QString path;
  xml::Element *manager = nullptr;

  UserDocument(const QString &aPath, const QString &managerID)
      : doc(CreateXMLDocument(QStringLiteral("User_Info"))), path(aPath)
  {
    if (QFile::exists(path)) {
      // Read into a second document and moved over only when it parsed and has a root, so doc has
      // a root in either case.
      xml::Document read;
      if (read.loadFromFile(path) && read.root())
        doc = std::move(read);
    }
    xml::Element *managers = doc.root()->findOrAddChild(QStringLiteral("Managers"));
    // Looked up after the move, as it points into the final document. A missing element is added
    // in memory only; nothing reaches the disk before save().
    manager = childWithID(managers, QStringLiteral("Manager"), managerID, true);
  }
  xml::Element *infoNode() { return manager->findOrAddChild(QStringLiteral("Objects")); }
  xml::Element *groupsNode() { return manager->findOrAddChild(QStringLiteral("Groups")); }
  bool save()
  {
    // On the first save the per-user folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    doc.setWritesProlog(false);
    return doc.saveToFile(path);
  }
};

std::shared_ptr<QLibrary> openLibrary(const QString &path, QString &error)
{
  // Destroying a QLibrary does not unload it, so the deleter does. The library thus stays mapped
  // until the last manager sharing it has gone; on a library that was never loaded, unload merely
  // answers false.
  std::shared_ptr<QLibrary> library(new QLibrary(path), [](QLibrary *l) {
    l->unload();
    delete l;
  });
  // Checked before load(), because loading already runs the library's start-up code.
  if (!libraryimage::looksWhole(path, error))
    return nullptr;
  if (!library->load()) {
    error = library->errorString();
    return nullptr;
  }
  return library;
}

} // namespace

TMDCustomObject *TMDManager::CopyObject() const
{
  throw EMDError(QStringLiteral("Unable to Assign or Copy object:") + CRLF + CustomInfo());
}

void TMDManager::Assign(const TMDCustomObject *)
{
  throw EMDError(QStringLiteral("Unable to Assign or Copy object:") + CRLF + CustomInfo());
}

void TMDManager::SaveToXML(xml::Element *aNode) const
{
  TMDCustomObjects::SaveToXML(aNode);
  xml::Element *objects = aNode->addChild(QStringLiteral("Objects"));
  for (int i = 0; i < Count(); ++i)
    Info(i)->SaveToXML(objects->addChild(QStringLiteral("Info")));
  if (!RootLibrary.isEmpty())
    aNode->addChild(QStringLiteral("Library"))->setText(RootLibrary);
  xml::Element *units = aNode->addChild(QStringLiteral("Units"));
  m_units.SaveToXML(units);
  Filter.SaveToXML(aNode->addChild(QStringLiteral("Filters")));
}

// The order matters: units and filters are in place before the descriptions are built, and the
// user data comes last because it is merged into descriptions already in the list. Without a Units
// element the present unit list stays.
void TMDManager::LoadFromXML(const xml::Element *aNode)
{
  TMDCustomObject::LoadFromXML(aNode);
  if (const xml::Element *units = aNode->findChild(u"Units")) {
    // Loaded aside: loading into the list itself would free the program's sets it refers to.
    TPelorUnitsList loaded;
    const TPelorUnitsList none;
    loaded.LoadFromXML(units, MainUnits ? *MainUnits : none);
    // The old sets are released only after the new ones have loaded, so an exception from a
    // damaged list leaves the manager's units as they were.
    releaseOwnUnits();
    m_units.Assign(loaded);
  }
  Filter.Clear();
  if (const xml::Element *filters = aNode->findChild(u"Filters"))
    Filter.LoadFromXML(filters);
  // Filters are numbered from 1 in this call, so the filter at index 0 is passed as 1.
  for (int i = 0; i < Filter.Count(); ++i)
    Filter.SetFilterObject(i + 1, this);
  Clear();
  for (const xml::Element *child : childrenNoCase(aNode->findChild(u"Objects"), QStringLiteral("Info"))) {
    auto *info = new TMDObjectInfo(this, child);
    // A refused description was not taken over by the list and is still ours to free; the other
    // Add calls here follow the same rule.
    if (Add(info) < 0)
      delete info;
  }
  LoadUserData();
}

bool TMDManager::SupportsFile(const QString &aFileName) const
{
  if (!Library)
    return false;
  auto fn = reinterpret_cast<MDSupportsFileFn>(Library->resolve("SupportsFile"));
  if (!fn)
    return false;
  const std::u16string name = zeroTerminated(aFileName);
  // An answer of 0 counts as support; only a negative one is a no.
  return fn(name.c_str()) >= 0;
}

// Null means that there is no library, no such function, a failed read or no block at that index.
// An answer that is not XML raises EMDError instead, so callers must be ready for both.
TMDObjectsBlock *TMDManager::LoadFile(const QString &aFileName, int aBlockIndex)
{
  if (!Library)
    return nullptr;
  auto fn = reinterpret_cast<MDLoadFileFn>(Library->resolve("LoadFile"));
  if (!fn)
    return nullptr;
  const std::u16string name = zeroTerminated(aFileName);
  int32_t length = 0;
  // Starts as a failure, so a plug-in that leaves it unset is not taken to have succeeded.
  int32_t result = -1;
  const char16_t *text = fn(name.c_str(), &length, &result);
  if (result < 0 || length < 0 || length > MaxTextLength)
    return nullptr;
  xml::Document doc;
  if (!doc.loadFromData(utf8Text(text, length)) || !doc.root())
    throw EMDError(QStringLiteral("The file data of %1 is no XML: %2").arg(aFileName, doc.error().message));
  const auto blocks = childrenNoCase(doc.root()->findChild(u"Blocks"), QStringLiteral("Block"));
  if (aBlockIndex < 0 || size_t(aBlockIndex) >= blocks.size())
    return nullptr;
  auto *block = new TMDObjectsBlock(this);
  block->LoadFromXML(blocks[size_t(aBlockIndex)]);
  block->LoadFileData(doc.root());
  // Descriptions without a database ID get their objects here, marked as changed, once the file's
  // own data is in the block. Group templates follow, and the formulas are prepared last, when the
  // objects they may use are present.
  for (int i = 0; i < Count(); ++i)
    if (!Info(i)->HasDBID()) {
      const int index = block->CreateObjectFromInfo(Info(i));
      if (index >= 0)
        block->Item(index)->SetChanged(true);
    }
  for (int i = 0; i < m_groupTemplates.Count(); ++i)
    static_cast<TMDObjectsGroupTemplate *>(m_groupTemplates[i])->PrepareBlock(block, true);
  block->PrepareFormulas();
  return block;
}

// Only the last suffix is dropped: "calc.v2.dll" gives "calc.v2.umgr". The managers of one library
// share the file and are told apart in it by their ID.
QString TMDManager::UserFileName() const
{
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return QDir(folder).filePath(QFileInfo(RootLibrary).completeBaseName() + QStringLiteral(".umgr"));
}

void TMDManager::LoadUserData()
{
  // A manager made without a library path has no user file to read or write.
  if (RootLibrary.isEmpty())
    return;
  UserDocument user(UserFileName(), IDString());
  for (const xml::Element *child : user.infoNode()->children(u"Info")) {
    QUuid guid;
    int32_t id = 0;
    QString name;
    const int flags = ReadIDAttributes(child, guid, id, name);
    // Bit 2 says that the entry has an ID, bit 1 a GUID, and the ID wins when both are set. An
    // unknown ID is skipped, but an unknown GUID becomes a new description, which is how objects
    // the user registered come back.
    if (flags & 2) {
      if (auto *info = static_cast<TMDObjectInfo *>(GetItemID(id)))
        info->LoadUserDataFromXML(child);
    } else if (flags & 1) {
      if (auto *info = static_cast<TMDObjectInfo *>(GetItemGUID(guid))) {
        info->LoadUserDataFromXML(child);
      } else {
        auto *added = new TMDObjectInfo(this, child);
        if (Add(added) < 0)
          delete added;
      }
    }
  }
  for (const xml::Element *child : user.groupsNode()->children(u"Group")) {
    auto *t = new TMDObjectsGroupTemplate(this);
    t->LoadFromXML(child);
    if (m_groupTemplates.Add(t) < 0)
      delete t;
  }
}

// Called from DoNotify when a description is deleted. The search does not add a missing element,
// so a description without user settings leaves the file untouched.
void TMDManager::forgetUserInfo(const QString &aIDString)
{
  if (RootLibrary.isEmpty())
    return;
  UserDocument user(UserFileName(), IDString());
  if (xml::Element *e = childWithID(user.infoNode(), QStringLiteral("Info"), aIDString, false)) {
    user.infoNode()->removeChild(e);
    user.save();
  }
}

// Answers the errors of the name check, and with any error neither the list nor the file changes.
// Otherwise the object's description is updated or made, then written to the user file.
QString TMDManager::RegisterInfo(TMDObject *aObject, QString &aWarnings)
{
  if (!aObject)
    return QString();
  // CheckInfo stores the trimmed names back, and Name() gives only a const reference, hence the
  // cast. The object keeps the trimmed names even when errors are returned.
  const QString errors = CheckInfo(aObject->ID(), *const_cast<QString *>(&aObject->Name()), aObject->Shortcut,
                                   aObject->Variable, aWarnings);
  if (!errors.isEmpty())
    return errors;
  // A description that does not belong to this manager is not reused; a new one is made here.
  TMDObjectInfo *info = aObject->Info() && IsObject(aObject->Info()) ? aObject->Info() : nullptr;
  const bool made = !info;
  if (made)
    info = new TMDObjectInfo(this);
  info->RegisterChanges(aObject);
  if (made && Add(info) < 0) {
    // The object is unlinked before the refused description is freed, or it would keep a pointer
    // to freed memory.
    aObject->SetInfo(nullptr);
    delete info;
    return QString();
  }
  if (!RootLibrary.isEmpty()) {
    UserDocument user(UserFileName(), IDString());
    // An entry with this ID is found and written again, so registering an object twice does not
    // add a second one.
    xml::Element *e = childWithID(user.infoNode(), QStringLiteral("Info"), info->IDString(), true);
    info->SaveUserDataToXML(e);
    user.save();
  }
  return QString();
}

// Refuses null, special descriptions and those of another manager. After a true answer aInfo has
// been freed and must not be used.
bool TMDManager::RegisterDeleteInfo(TMDObjectInfo *aInfo)
{
  if (!aInfo || aInfo->Special() || !IsObject(aInfo))
    return false;
  for (int i = 0; i < aInfo->ImplementedObjects.Count(); ++i)
    static_cast<TMDObject *>(aInfo->ImplementedObjects[i])->SetInfo(nullptr);
  aInfo->ImplementedObjects.Clear();
  // The deletion's notification takes its user settings out of the file.
  Remove(aInfo);
  return true;
}

void TMDManager::RegisterGroup(TMDObjectsGroup *aGroup)
{
  if (!aGroup)
    return;
  if (!RootLibrary.isEmpty()) {
    UserDocument user(UserFileName(), IDString());
    aGroup->SaveToXML(childWithID(user.groupsNode(), QStringLiteral("Group"), aGroup->IDString(), true));
    user.save();
  }
  TMDObjectsGroupTemplate *t = nullptr;
  for (int i = 0; i < m_groupTemplates.Count() && !t; ++i) {
    auto *candidate = static_cast<TMDObjectsGroupTemplate *>(m_groupTemplates[i]);
    // A group with a database ID is matched by that ID, any other by its GUID, as elsewhere in the
    // framework.
    if (aGroup->HasDBID() ? candidate->ID() == aGroup->ID() : IsEqualGUID(candidate->GUID(), aGroup->GUID()))
      t = candidate;
  }
  if (!t) {
    t = new TMDObjectsGroupTemplate(this);
    if (m_groupTemplates.Add(t) < 0) {
      delete t;
      return;
    }
  }
  // A known template is overwritten in place, so registering a group again updates it rather than
  // adding another.
  t->Assign(aGroup);
}

// Answers the first match regardless of case. aNotIncluded is the ID of the description being
// asked for, so that its own shortcut does not count as taken.
int TMDManager::ShortcutIndex(const QString &aShortcut, int32_t aNotIncluded) const
{
  for (int i = 0; i < Count(); ++i)
    if (Info(i)->ID() != aNotIncluded && Info(i)->Shortcut.compare(aShortcut, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

int TMDManager::VariableIndex(const QString &aVariableName, int32_t aNotIncluded) const
{
  for (int i = 0; i < Count(); ++i)
    if (Info(i)->ID() != aNotIncluded && Info(i)->Variable.compare(aVariableName, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// TMDManagers -----------------------------------------------------------------------------------------

TMDManagers::TMDManagers(const TPelorUnitsList *aMainUnits)
    : TMDCustomObjects(ownFull, false), MainUnits(aMainUnits)
{
  // The tables restart before any manager registers its objects. A list made while another is
  // alive also takes over the program's pointer, so keep to one at a time.
  ClearMDIDTables();
  MDProgramManagers() = this;
}

TMDManagers::~TMDManagers()
{
  // Reset only while it still points here, as a later list may have replaced it.
  if (MDProgramManagers() == this)
    MDProgramManagers() = nullptr;
  // The managers go while the ID tables still hold their entries; the tables are emptied
  // afterwards.
  Clear();
  ClearMDIDTables();
}

// Answers the number of managers added. A library that fails leaves a line in LoadErrors, and one
// bad manager does not stop the others in the same library.
int TMDManagers::AddLibrary(const QString &aLibraryName)
{
  const QString file = QFileInfo(aLibraryName).fileName();
  QString error;
  std::shared_ptr<QLibrary> library = openLibrary(aLibraryName, error);
  if (!library) {
    LoadErrors << QStringLiteral("%1: %2").arg(file, error);
    return 0;
  }
  auto getManagers = reinterpret_cast<MDGetManagersFn>(library->resolve("GetManagers"));
  if (!getManagers) {
    // Resource libraries share the folder: not a plug-in, not a fault.
    qInfo().noquote() << file << "exports no GetManagers: not a calculation plug-in";
    return 0;
  }
  int32_t length = 0;
  const char16_t *text = getManagers(&length);
  if (length < 0 || length > MaxTextLength) {
    LoadErrors << QStringLiteral("%1: the manager text has an impossible length (%2)").arg(file).arg(length);
    return 0;
  }
  xml::Document doc;
  if (!doc.loadFromData(utf8Text(text, length)) || !doc.root()) {
    LoadErrors << QStringLiteral("%1: the manager text is no XML (%2)").arg(file, doc.error().message);
    return 0;
  }
  auto getter = reinterpret_cast<MDCalcMethodGetterFn>(library->resolve("CalcMethodGetter"));
  int count = 0;
  for (const xml::Element *element : childrenNoCase(doc.root(), QStringLiteral("Manager"))) {
    const xml::Element *calc = element->findChild(u"Calc_Method");
    bool ok = false;
    // The key is hexadecimal, so "1F" is 31. A manager with a missing, unreadable or zero key is
    // passed over without an error line.
    const uint32_t key = calc ? calc->text().trimmed().toUInt(&ok, 16) : 0;
    if (!ok || key == 0)
      continue;
    auto *manager = new TMDManager(MainUnits, aLibraryName);
    // Each manager shares the library. If none is kept, the last reference ends with this call and
    // the library is unloaded.
    manager->Library = library;
    // The function holds the plug-in's bare address and not the library, so a copy of it must not
    // outlive the manager's Library. Without the export the getter stays empty and GetCalcMethod
    // answers no method.
    if (getter)
      manager->MethodGetter = [getter, key](int32_t id, TMDCalcMethod &method, std::vector<int32_t> &parents,
                                            QStringList &variables) {
        int32_t parentsCount = 0;
        const int32_t *parentsList = nullptr;
        int32_t variablesCount = 0;
        const MDPluginText *variablesList = nullptr;
        TMDCalcMethod result;
        getter(key, id, &parentsCount, &parentsList, &variablesCount, &variablesList, &result);
        if (!result.Assigned())
          return false;
        // The counts are checked before any element is read. A null list is accepted only with a
        // count of 0.
        if (parentsCount < 0 || parentsCount > MaxListCount || variablesCount < 0 ||
            variablesCount > MaxListCount || (parentsCount > 0 && !parentsList) ||
            (variablesCount > 0 && !variablesList))
          return false;
        method = result;
        // Copied at once, so the caller does not depend on the plug-in's arrays after the call.
        parents.assign(parentsList, parentsList + parentsCount);
        variables.clear();
        for (int32_t i = 0; i < variablesCount; ++i)
          variables << copyText(variablesList[i].Text, variablesList[i].Length);
        return true;
      };
    try {
      manager->LoadFromXML(element);
    } catch (const std::exception &e) {
      LoadErrors << QStringLiteral("%1: manager %2 does not load: %3")
                        .arg(file, element->attribute(u"Name"), QString::fromUtf8(e.what()));
      delete manager;
      continue;
    }
    if (Add(manager) < 0) {
      LoadErrors << QStringLiteral("%1: the ID of manager %2 is taken (%3)")
                        .arg(file, manager->Name(), manager->IDString());
      delete manager;
      continue;
    }
    ++count;
  }
  return count;
}

int TMDManagers::LoadLibrary(const QString &aLibraryName)
{
  // The present managers go first, even when the new library then fails to load.
  Clear();
  return AddLibrary(aLibraryName);
}

TMDObjectsBlock *TMDManagers::LoadFile(const QString &aFileName)
{
  // List order decides between managers that both support the file. If the chosen one answers
  // null, no other is tried.
  for (int i = 0; i < Count(); ++i)
    if (Manager(i)->SupportsFile(aFileName))
      return Manager(i)->LoadFile(aFileName, 0);
  return nullptr;
}

void TMDManagers::SaveToXML(xml::Element *aNode) const
{
  TMDCustomObjects::SaveToXML(aNode);
  for (int i = 0; i < Count(); ++i)
    Manager(i)->SaveToXML(aNode->addChild(QStringLiteral("Manager")));
}

void TMDManagers::LoadFromXML(const xml::Element *aNode)
{
  TMDCustomObject::LoadFromXML(aNode);
  for (const xml::Element *element : childrenNoCase(aNode, QStringLiteral("Manager"))) {
    // Managers restored from XML have no library or root path, so they offer descriptions but no
    // methods, file reading or user data. One that fails to load is dropped without a line in
    // LoadErrors.
    auto *manager = new TMDManager(MainUnits);
    try {
      manager->LoadFromXML(element);
    } catch (const std::exception &) {
      delete manager;
      continue;
    }
    if (Add(manager) < 0)
      delete manager;
  }
}

TMDManagers *&MDManagers()
{
  static TMDManagers *managers = nullptr;
  return managers;
}

void LoadManagerLibraries(const QString &aFolder, const TPelorUnitsList *aMainUnits)
{
  // aMainUnits matters only when the list is made here; later calls keep the units of the first.
  if (!MDManagers())
    MDManagers() = new TMDManagers(aMainUnits);
  QDir dir(aFolder);
  const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo &entry : entries) {
    // Judged by the file name alone, using the platform's suffixes for libraries.
    if (!QLibrary::isLibrary(entry.fileName()))
      continue;
    // Caught for each library, so that one failure does not keep the rest of the folder from
    // loading.
    try {
      MDManagers()->AddLibrary(entry.absoluteFilePath());
    } catch (const std::exception &e) {
      MDManagers()->LoadErrors << QStringLiteral("%1: %2").arg(entry.fileName(), QString::fromUtf8(e.what()));
    }
  }
}
