/*
 * Owns the classification methods, keeps the selected one as a position in the list and moves the
 * methods' settings to and from one XML file. InitMethods is meant for an empty list, since a
 * second call would append a second set of methods; it remembers the file name, and the destructor
 * writes that same file back. The lookups scan from the front, so the first match wins. The
 * selecting methods store only an index, which WybranaMetoda turns into a method through Get.
 */
#include "ListaKlasyfikacji.h"

#include "NumberText.h"
#include "SoilPictures.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QFileInfo>

TListaKlasyfikacji *ListaKlasyfikacji = nullptr;

namespace
{
const QString kRootName = QStringLiteral("CPTClassificationsConfig");
constexpr int kConfigVersion = 100;
} // namespace

TListaKlasyfikacji::~TListaKlasyfikacji()
{
  // The members still exist while the destructor body runs, so the methods can be written here. An
  // empty list is left out because SaveToXML would answer it with an error message.
  if (!m_configFile.isEmpty() && !m_items.empty())
    SaveToXML(m_configFile);
  // The global pointer is cleared only when it points to this list, so freeing another instance
  // leaves it alone.
  if (ListaKlasyfikacji == this)
    ListaKlasyfikacji = nullptr;
}

TClassification *TListaKlasyfikacji::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TClassification *TListaKlasyfikacji::Add(std::unique_ptr<TClassification> method)
{
  m_items.push_back(std::move(method));
  return m_items.back().get();
}

void TListaKlasyfikacji::InitMethods(const QString &configFile)
{
  // A named local lives to the end of the method, through the construction of the methods and the
  // reading of their settings; a temporary would be gone before the first Add.
  const TPictureFolderListings listings;
  // The order of these calls fixes the position of each method, and position 0 is the one
  // SetWybranaMetoda and SetSelectedIndex fall back to.
  Add(std::make_unique<TClassificationRobertson86>());
  Add(std::make_unique<TClassificationRobertson90>());
  Add(std::make_unique<TClassificationRobertson86b>());
  Add(std::make_unique<TClassificationRobertson90b>());
  Add(std::make_unique<TClassificationRobertson2010>());
  Add(std::make_unique<TClassificationRobertson2016>());
  Add(std::make_unique<TClassificationPNB04452>());
  Add(std::make_unique<TClassificationRavelin>());
  Add(std::make_unique<TClassificationMeigh1987>());
  Add(std::make_unique<TClassificationSenneset1989>());
  Add(std::make_unique<TClassificationBrevand>());
  // Stored whatever the reading below returns, so the destructor also writes the file when it did
  // not exist or was refused.
  m_configFile = configFile;
  ReadFromXML(configFile);
}

bool TListaKlasyfikacji::ReadFromXML(const QString &fileName)
{
  if (fileName.isEmpty() || !QFileInfo::exists(fileName))
    return false;
  xml::Document doc;
  if (!doc.loadFromFile(fileName))
    return false;
  const xml::Element *root = doc.root();
  if (root->name().compare(kRootName, Qt::CaseInsensitive) != 0)
    return false;
  long long version = 0;
  // The version must match exactly: a file with version 99 or 101 is refused as a whole and the
  // methods keep their settings.
  if (!root->hasAttribute(u"Version") || !numtext::tryParseInt(root->attribute(u"Version"), version) ||
      version != kConfigVersion)
    return false;
  for (const auto &method : m_items) {
    // Methods are matched by element name, so the order in the file does not matter and a method
    // without an element keeps its settings.
    const xml::Element *element = root->findChild(method->ResourceName());
    if (!element)
      continue;
    if (!method->ReadFromXML(element)) {
      ui::showError(
          QStringLiteral("Error reading config for classification %1").arg(method->ClassificationName()));
      // Methods read before the failing one keep what they have loaded; nothing is rolled back.
      return false;
    }
  }
  return true;
}

bool TListaKlasyfikacji::SaveToXML(const QString &fileName) const
{
  if (fileName.isEmpty())
    return false;
  if (m_items.empty()) {
    ui::showError(QStringLiteral("cos jest nie tak"));
    return false;
  }
  xml::Document doc;
  xml::Element *root = doc.createRoot(kRootName);
  root->setAttribute(QStringLiteral("Version"), numtext::formatInt(kConfigVersion));
  for (const auto &method : m_items) {
    // A method that fails ends the save before saveToFile, so a file already on disk is not
    // replaced by a partial one.
    if (!method->SaveToXML(root->addChild(QString()))) {
      ui::showError(
          QStringLiteral("Error saving config for classification %1").arg(method->ClassificationName()));
      return false;
    }
  }
  return doc.saveToFile(fileName);
}

void TListaKlasyfikacji::SetWybranaMetoda(const TClassification *method)
{
  // Compares addresses, not names. A null or unlisted method selects position 0, and an empty list
  // leaves the selection as it was.
  for (int i = 0; i < Count(); ++i)
    if (m_items[size_t(i)].get() == method) {
      IndeksWybranejMetody = i;
      return;
    }
  if (!m_items.empty())
    IndeksWybranejMetody = 0;
}

QString TListaKlasyfikacji::NazwaWybranejMetody() const
{
  const TClassification *method = WybranaMetoda();
  return method ? method->ClassificationName() : QStringLiteral("None");
}

int TListaKlasyfikacji::IndeksNazwy(const QString &name, bool noMsg) const
{
  // The match is exact, case included, so a name differing only in case counts as unknown.
  for (int i = 0; i < Count(); ++i)
    if (m_items[size_t(i)]->ClassificationName() == name)
      return i;
  // An empty or blank name is no request for a method, so it gets no warning.
  if (!noMsg && QString::compare(name, QStringLiteral(" "), Qt::CaseSensitive) > 0)
    ui::showWarning(QStringLiteral("Method ") + name + QStringLiteral(" not supported"));
  return -1;
}

bool TListaKlasyfikacji::UstawMetode(const QString &name)
{
  // Asks with the warning enabled; an unknown name leaves the current selection untouched.
  const int index = IndeksNazwy(name);
  if (index < 0)
    return false;
  IndeksWybranejMetody = index;
  return true;
}

bool TListaKlasyfikacji::TryToFindClassification(const QString &name, const QString &fileExtension)
{
  // The name goes first and may show its warning even when the extension then finds a method. If
  // several methods share the extension, the first one listed is selected.
  if (UstawMetode(name))
    return true;
  if (fileExtension.isEmpty())
    return false;
  for (int i = 0; i < Count(); ++i)
    if (m_items[size_t(i)]->FileExtension().compare(fileExtension, Qt::CaseInsensitive) == 0) {
      IndeksWybranejMetody = i;
      return true;
    }
  return false;
}

void TListaKlasyfikacji::SetSelectedIndex(int methodNumber)
{
  // Set before the search, so an unknown number ends on the first method. With an empty list
  // Get(0) still yields nullptr.
  IndeksWybranejMetody = 0;
  for (int i = 0; i < Count(); ++i)
    if (m_items[size_t(i)]->Number() == methodNumber) {
      IndeksWybranejMetody = i;
      return;
    }
}

void TListaKlasyfikacji::PodajListeNazw(QStringList &names, std::vector<TClassification *> *objects) const
{
  names.clear();
  if (objects)
    objects->clear();
  // Both outputs are filled in step, so entry i of each belongs to the method at position i. The
  // pointers stay owned by this list.
  for (const auto &method : m_items) {
    names.append(method->ClassificationName());
    if (objects)
      objects->push_back(method.get());
  }
}

TClassification *TListaKlasyfikacji::GetClassificationByID(int classID) const
{
  for (const auto &method : m_items)
    if (method->ClassID() == classID)
      return method.get();
  return nullptr;
}

TClassification *TListaKlasyfikacji::GetClassificationByNumber(int methodNumber) const
{
  for (const auto &method : m_items)
    if (method->Number() == methodNumber)
      return method.get();
  return nullptr;
}

QString TListaKlasyfikacji::GetClassificationName(int methodNumber) const
{
  const TClassification *method = GetClassificationByNumber(methodNumber);
  return method ? method->ClassificationName() : QString();
}

bool TListaKlasyfikacji::GetSoilByID(int displayCode, TClassificationSoil *&soil) const
{
  // Cleared first, so the caller gets nullptr with each false result.
  soil = nullptr;
  const TClassification *method = GetClassificationByID(displayCode / 100);
  if (!method)
    return false;
  // Code 1207 means class ID 12 and position 7. The remainder keeps the sign of the code in C++,
  // so -5 gives position -5, which the check below refuses.
  const int position = displayCode % 100;
  if (position < 0 || position >= method->SoilCount())
    return false;
  soil = method->Soils().Get(position);
  return true;
}
