/*
 * Keeps the vocabulary as a tree of language, groups, sections and fields, and moves it to and
 * from XML by passing an element down level by level, each receiver looking up its own child by
 * numeric ID. The constructor builds the tree with the English texts, so reading a 2.0 file fills
 * existing fields and ignores IDs the tree lacks. Change marks live in the fields and are gathered
 * upwards on request. SelectLanguageFile sets the names, runs ReadFromXML and falls back to the
 * defaults on failure. The list functions instead use CheckFile, which keeps just a file's
 * language name.
 */
#include "CPT_Language.h"

#include "BuiltInTexts.h"
#include "ConfigFolder.h"
#include "DamagedFile.h"
#include "OldLanguageFormat.h"
#include "UserInteraction.h"
#include "XmlDom.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QString kRootName = QStringLiteral("CPTLanguageFile");
const QString kVersion = QStringLiteral("Version");
const QString kLanguage = QStringLiteral("Language");
const QString kTableDescription = QStringLiteral("TableDescription");

QString IdName(int id)
{
  return QString::number(id);
}

// Accepts a null root and ignores case in the element name. The attribute need merely exist here;
// callers compare its value, so an unknown version counts as not usable rather than damaged.
bool IsTranslationRoot(const xml::Element *root)
{
  return root && root->name().compare(kRootName, Qt::CaseInsensitive) == 0 && root->hasAttribute(kVersion);
}

} // namespace

// TCPT_Lang_Field ----------------------------------------------------------------------------------

TCPT_Lang_Field::TCPT_Lang_Field(int AID, const QString &ADefaultValue)
    : ID(AID), DefaultValue(ADefaultValue), FTableDescriptionDefault(ADefaultValue)
{
}

QString TCPT_Lang_Field::Translated() const
{
  QString value;
  GetValue(0, value);
  return value;
}

QString TCPT_Lang_Field::TableDescription() const
{
  QString value;
  GetValue(1, value);
  return value;
}

// An empty stored text means there is none, so an empty translation cannot be shown: with default
// "Depth" and FTranslated empty, index 0 gives "Depth".
void TCPT_Lang_Field::GetValue(int index, QString &value) const
{
  if (index == 0)
    value = FTranslated.isEmpty() ? DefaultValue : FTranslated;
  else if (index == 1)
    value = FTableDescription.isEmpty() ? FTableDescriptionDefault : FTableDescription;
}

// The comparison is with the stored text, not the one shown. On a fresh field with default
// "Depth", setting "Depth" differs from the empty FTranslated, so it is stored and marks the field
// changed; setting it again does nothing.
void TCPT_Lang_Field::SetValue(int index, const QString &value)
{
  QString *stored = index == 0 ? &FTranslated : index == 1 ? &FTableDescription : nullptr;
  if (!stored || *stored == value)
    return;
  *stored = value;
  Changed = true;
}

void TCPT_Lang_Field::ClearValue()
{
  FTranslated.clear();
}

void TCPT_Lang_Field::ResetTableDescription()
{
  FTableDescription = FTableDescriptionDefault;
}

void TCPT_Lang_Field::ReadFromXML(const xml::Element *AItem)
{
  FTranslated = DefaultValue;
  const xml::Element *node = AItem ? AItem->findChild(IdName(ID)) : nullptr;
  if (!node)
    return;
  if (!node->text().isEmpty())
    FTranslated = node->text();
  // A present attribute is taken as it is, even empty, in which case TableDescription falls back
  // to the default. Without the attribute the translation serves for tables too: an element with
  // text "Tiefe" gives "Tiefe" for both.
  if (const xml::Attribute *description = node->findAttribute(kTableDescription))
    FTableDescription = description->value();
  else
    FTableDescription = FTranslated;
}

void TCPT_Lang_Field::SaveToXML(xml::Element *AItem) const
{
  if (!AItem)
    return;
  xml::Element *node = AItem->findOrAddChild(IdName(ID));
  // Writes the English text where no translation exists, so the file lists the field either way;
  // read back, that text is stored as the translation. The table description goes out as stored
  // and may be empty.
  node->setText(Translated());
  node->addAttribute(kTableDescription, FTableDescription);
}

// TCPT_Language_Section ----------------------------------------------------------------------------

TCPT_Language_Section::TCPT_Language_Section(int ASectionID, const QString &ASectionName)
    : SectionID(ASectionID), SectionName(ASectionName)
{
}

void TCPT_Language_Section::Add(std::unique_ptr<TCPT_Lang_Field> field)
{
  if (field)
    FItems.push_back(std::move(field));
}

// Does not look for duplicates; TCPT_Language::AddItem checks the ID across the language before
// coming here. Fields are held by pointer, so field pointers handed out earlier survive a growing
// vector, and the index stays right because the section has no way to remove a field.
int TCPT_Language_Section::AddItem(int AItemID, const QString &ADisplayName)
{
  FItems.push_back(std::make_unique<TCPT_Lang_Field>(AItemID, ADisplayName));
  return int(FItems.size()) - 1;
}

TCPT_Lang_Field *TCPT_Language_Section::Get(int index) const
{
  return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

TCPT_Lang_Field *TCPT_Language_Section::GetField(int AItemID) const
{
  for (const auto &field : FItems)
    if (field->ID == AItemID)
      return field.get();
  return nullptr;
}

void TCPT_Language_Section::ClearValues()
{
  for (const auto &field : FItems)
    field->ClearValue();
}

void TCPT_Language_Section::ResetTableDescriptions()
{
  for (const auto &field : FItems)
    field->ResetTableDescription();
}

bool TCPT_Language_Section::Changed() const
{
  for (const auto &field : FItems)
    if (field->Changed)
      return true;
  return false;
}

void TCPT_Language_Section::SetChanged(bool value)
{
  for (const auto &field : FItems)
    field->Changed = value;
}

void TCPT_Language_Section::ReadFromXML(const xml::Element *AItem)
{
  const xml::Element *node = AItem ? AItem->findChild(IdName(SectionID)) : nullptr;
  if (!node)
    return;
  for (const auto &field : FItems)
    field->ReadFromXML(node);
}

void TCPT_Language_Section::SaveToXML(xml::Element *AItem) const
{
  if (!AItem)
    return;
  xml::Element *node = AItem->findOrAddChild(IdName(SectionID));
  // For information: ReadFromXML finds the section by its ID and does not look at the name.
  node->addAttribute(QStringLiteral("SectionName"), SectionName);
  for (const auto &field : FItems)
    field->SaveToXML(node);
}

// TCPT_Language_Group ------------------------------------------------------------------------------

TCPT_Language_Group::TCPT_Language_Group(int AGroupID, const QString &AGroupName)
    : GroupID(AGroupID), GroupName(AGroupName)
{
}

void TCPT_Language_Group::Add(std::unique_ptr<TCPT_Language_Section> section)
{
  if (section)
    FSections.push_back(std::move(section));
}

TCPT_Language_Section *TCPT_Language_Group::Get(int index) const
{
  return index >= 0 && index < Count() ? FSections[size_t(index)].get() : nullptr;
}

TCPT_Language_Section *TCPT_Language_Group::GetSection(int ASectionID) const
{
  for (const auto &section : FSections)
    if (section->SectionID == ASectionID)
      return section.get();
  return nullptr;
}

TCPT_Lang_Field *TCPT_Language_Group::GetItem(int AItemID) const
{
  for (const auto &section : FSections)
    if (TCPT_Lang_Field *field = section->GetField(AItemID))
      return field;
  return nullptr;
}

void TCPT_Language_Group::ClearValues()
{
  for (const auto &section : FSections)
    section->ClearValues();
}

void TCPT_Language_Group::ResetTableDescriptions()
{
  for (const auto &section : FSections)
    section->ResetTableDescriptions();
}

bool TCPT_Language_Group::Changed() const
{
  for (const auto &section : FSections)
    if (section->Changed())
      return true;
  return false;
}

void TCPT_Language_Group::SetChanged(bool value)
{
  for (const auto &section : FSections)
    section->SetChanged(value);
}

void TCPT_Language_Group::ReadFromXML(const xml::Element *AItem)
{
  const xml::Element *node = AItem ? AItem->findChild(IdName(GroupID)) : nullptr;
  if (!node)
    return;
  for (const auto &section : FSections)
    section->ReadFromXML(node);
}

void TCPT_Language_Group::SaveToXML(xml::Element *AItem) const
{
  if (!AItem)
    return;
  xml::Element *node = AItem->findOrAddChild(IdName(GroupID));
  node->addAttribute(QStringLiteral("GroupName"), GroupName);
  for (const auto &section : FSections)
    section->SaveToXML(node);
}

// TCPT_Language ------------------------------------------------------------------------------------

TCPT_Language::TCPT_Language()
{
  // The raw pointer is used to fill the group while basic still owns it; after the move basic is
  // null, so filling has to come before Add. The same order holds for the two groups below.
  auto basic = std::make_unique<TCPT_Language_Group>(1, QStringLiteral("Basic descriptions"));
  AddBasicDescriptions(basic.get());
  Add(std::move(basic));
  auto classifications = std::make_unique<TCPT_Language_Group>(2, QStringLiteral("Classifications"));
  AddClassificationDescriptions(classifications.get());
  Add(std::move(classifications));
  auto header = std::make_unique<TCPT_Language_Group>(3, QStringLiteral("Extended header descriptions"));
  AddHeaderDescriptions(header.get());
  Add(std::move(header));
}

TCPT_Language::~TCPT_Language() = default;

void TCPT_Language::Add(std::unique_ptr<TCPT_Language_Group> group)
{
  if (group)
    FGroups.push_back(std::move(group));
}

TCPT_Language_Group *TCPT_Language::Get(int index) const
{
  return index >= 0 && index < Count() ? FGroups[size_t(index)].get() : nullptr;
}

TCPT_Language_Group *TCPT_Language::GetGroup(int AGroupID) const
{
  for (const auto &group : FGroups)
    if (group->GroupID == AGroupID)
      return group.get();
  return nullptr;
}

TCPT_Lang_Field *TCPT_Language::GetItem(int AItemID) const
{
  for (const auto &group : FGroups)
    if (TCPT_Lang_Field *field = group->GetItem(AItemID))
      return field;
  return nullptr;
}

// The ID is checked over the entire language, not just the target section, because GetItem returns
// the first hit and would hide a second field. The check comes first, so a used ID throws even
// when the group or section does not exist.
int TCPT_Language::AddItem(int AItemID, int AGroupID, int ASectionID, const QString &ADisplayName)
{
  if (GetItem(AItemID))
    throw ELanguageError(
        QStringLiteral("Duplicated ID in language procedures detected. ID=%1").arg(AItemID).toStdString());
  TCPT_Language_Group *group = GetGroup(AGroupID);
  TCPT_Language_Section *section = group ? group->GetSection(ASectionID) : nullptr;
  return section ? section->AddItem(AItemID, ADisplayName) : -1;
}

// Empties the translations and gives the table descriptions their defaults, but leaves the change
// marks as they are. With FileName empty, SaveToXML without an argument returns false until a file
// is named.
void TCPT_Language::ClearValues()
{
  for (const auto &group : FGroups) {
    group->ClearValues();
    group->ResetTableDescriptions();
  }
  FileName.clear();
  LanguageName.clear();
}

void TCPT_Language::ResetTableDescriptions()
{
  for (const auto &group : FGroups)
    group->ResetTableDescriptions();
}

bool TCPT_Language::Changed() const
{
  for (const auto &group : FGroups)
    if (group->Changed())
      return true;
  return false;
}

void TCPT_Language::SetChanged(bool value)
{
  for (const auto &group : FGroups)
    group->SetChanged(value);
}

bool TCPT_Language::ReadFromXML()
{
  // The status is set ahead of each stage to the reason that stage can fail for, so the plain
  // early returns below already carry the right one.
  FLastReadStatus = TLanguageReadStatus::lrsMissing;
  if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
    return false;
  xml::Document document;
  FLastReadStatus = TLanguageReadStatus::lrsDamaged;
  if (!document.loadFromFile(FileName) || !IsTranslationRoot(document.root()))
    return false;
  const xml::Element *root = document.root();
  const QString version = root->attribute(kVersion);
  FLastReadStatus = TLanguageReadStatus::lrsNotUsable;
  if (version == QLatin1String("1.0")) {
    bool reported = false;
    // The converter fills this object directly and may already have told the user of a failure;
    // reported then keeps SelectLanguageFile from warning twice.
    if (!ConvertLanguageVersion10(FileName, *this, &reported)) {
      if (reported)
        FLastReadStatus = TLanguageReadStatus::lrsReported;
      return false;
    }
    SaveToXML(FileName);
    FLastReadStatus = TLanguageReadStatus::lrsOK;
    return true;
  }
  if (version != QLatin1String("2.0"))
    return false;
  // Checked before LanguageName and the groups are touched, so a file without a language name
  // leaves the object's texts as they were.
  const QString name = root->attribute(kLanguage);
  if (name.isEmpty())
    return false;
  LanguageName = name;
  for (const auto &group : FGroups)
    group->ReadFromXML(root);
  // Fields store what they read without marking themselves, so this clears marks left from edits
  // made before the read; Changed() then speaks of edits since loading.
  SetChanged(false);
  FLastReadStatus = TLanguageReadStatus::lrsOK;
  return true;
}

bool TCPT_Language::SaveToXML(const QString &FName)
{
  const QString target = FName.isEmpty() ? FileName : FName;
  if (target.isEmpty())
    return false;
  // FileName moves before the write, so it names the target even if saving fails.
  if (target != FileName)
    FileName = target;
  xml::Document document;
  xml::Element *root = document.createRoot(kRootName);
  root->addAttribute(kVersion, QStringLiteral("2.0"));
  root->addAttribute(kLanguage, LanguageName);
  for (const auto &group : FGroups)
    group->SaveToXML(root);
  return document.saveToFile(target);
}

// Language files -----------------------------------------------------------------------------------

bool TCPTLanguageFile::CheckFile()
{
  Damaged = false;
  if (!QFileInfo(FName).isFile())
    return false;
  xml::Document document;
  if (!document.loadFromFile(FName) || !IsTranslationRoot(document.root())) {
    Damaged = true;
    return false;
  }
  const xml::Element *root = document.root();
  const QString version = root->attribute(kVersion);
  if (version == QLatin1String("1.0")) {
    // A complete language is built just to hold the conversion, since the old format must be
    // turned into fields before it can be written as 2.0. Scanning the folder can therefore
    // rewrite files in it.
    TCPT_Language language;
    if (!ConvertLanguageVersion10(FName, language))
      return false;
    language.SaveToXML(FName);
    // The entry is offered at once, so it carries the converted file's name from this scan on.
    LangName = language.LanguageName;
    return true;
  }
  if (version != QLatin1String("2.0"))
    return false;
  LangName = root->attribute(kLanguage);
  return !LangName.isEmpty();
}

QString LanguageDirectory(const QString &configDirectory)
{
  return QDir(configDirectory).filePath(QStringLiteral("Language"));
}

void ListLanguageFiles(const QString &configDirectory, QStringList &list)
{
  const QDir folder(LanguageDirectory(configDirectory));
  const QStringList names = folder.entryList({QStringLiteral("*.cptlng")},
                                             QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
  for (const QString &name : names)
    list << folder.filePath(name);
}

namespace
{

void ReportDamagedTranslation(const QString &path, const QString &consequence = {})
{
  const QString keptAs = cfgfile::KeepDamagedFile(path);
  QString text = QStringLiteral("The translation file \"%1\" is damaged and cannot be read.").arg(path);
  if (!consequence.isEmpty())
    text += u' ' + consequence;
  if (!keptAs.isEmpty())
    text += QStringLiteral(" The file was kept as \"%1\".").arg(keptAs);
  ui::showWarning(text);
}

const QString kBuiltInUsed = QStringLiteral("The built-in English texts are used instead.");

} // namespace

void ReloadLanguageFileList(const QString &configDirectory, TCPTLanguageFileList &list)
{
  list.clear();
  // The paths are collected before a file is checked, because checking may rewrite a 1.0 file and
  // reporting may set a damaged one aside, which would disturb a listing in progress.
  QStringList paths;
  ListLanguageFiles(configDirectory, paths);
  for (const QString &path : paths) {
    auto entry = std::make_unique<TCPTLanguageFile>();
    entry->FName = path;
    if (entry->CheckFile())
      list.push_back(std::move(entry));
    else if (entry->Damaged)
      ReportDamagedTranslation(path);
  }
}

void ReloadLanguageFileList(TCPTLanguageFileList &list)
{
  ReloadLanguageFileList(GetConfigDirectory(), list);
}

bool SelectLanguageFile(TCPT_Language &language, const QString &fileName, const QString &languageName)
{
  if (fileName.isEmpty()) {
    language.ClearValues();
    return true;
  }
  // ReadFromXML takes the path from FileName, so that must be set first. For a 2.0 file the name
  // in the file replaces languageName.
  language.LanguageName = languageName;
  language.FileName = fileName;
  if (language.ReadFromXML())
    return true;
  const TLanguageReadStatus status = language.LastReadStatus();
  // Whatever was read before the failure goes, so the program shows one consistent language and
  // never writes a half-read translation over the file.
  language.ClearValues();
  // ClearValues does not touch the marks, so they are cleared here; otherwise Changed() could
  // report edits to texts that are gone.
  language.SetChanged(false);
  // A damaged file is also set aside, a missing or unusable one just gets a warning, and
  // lrsReported stays silent here because the user was told during conversion.
  if (status == TLanguageReadStatus::lrsDamaged)
    ReportDamagedTranslation(fileName, kBuiltInUsed);
  else if (status != TLanguageReadStatus::lrsReported)
    ui::showWarning(QStringLiteral("The translation file \"%1\" cannot be used. ").arg(fileName) +
                    kBuiltInUsed);
  return false;
}
