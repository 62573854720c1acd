#pragma once
// A translation of the program's fixed vocabulary: groups of sections of texts, each text with an
// English default, a translation and a table description, looked up by text ID. Stored as a
// ".cptlng" file whose element names are the numeric IDs of the objects they hold.
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

namespace xml
{
class Element;
}

// One translatable text.
class TCPT_Lang_Field
{
public:
  TCPT_Lang_Field(int AID, const QString &ADefaultValue);

  // The translation, or the English default when there is none.
  QString Translated() const;
  void SetTranslated(const QString &value) { SetValue(0, value); }
  // The text used in page tables, or its default when none is stored.
  QString TableDescription() const;
  void SetTableDescription(const QString &value) { SetValue(1, value); }

  // One accessor for both texts: index 0 the translation, 1 the table description. Any other
  // index leaves value untouched.
  void GetValue(int index, QString &value) const;
  // Stores the value only when it differs, and then marks the field changed.
  void SetValue(int index, const QString &value);

  // Forget the translation / the table description (no change mark).
  void ClearValue();
  void ResetTableDescription();

  // AItem is the element of the field's section.
  void ReadFromXML(const xml::Element *AItem);
  void SaveToXML(xml::Element *AItem) const;

  int ID;
  QString DefaultValue;
  bool Changed = false;

private:
  QString FTranslated;
  QString FTableDescription;
  QString FTableDescriptionDefault;
};

class TCPT_Language_Section
{
public:
  TCPT_Language_Section(int ASectionID, const QString &ASectionName);

  void Add(std::unique_ptr<TCPT_Lang_Field> field);
  // Creates a field with that ID and default text; returns its index.
  int AddItem(int AItemID, const QString &ADisplayName);
  int Count() const { return int(FItems.size()); }
  TCPT_Lang_Field *Get(int index) const;
  TCPT_Lang_Field *GetField(int AItemID) const;

  void ClearValues();
  void ResetTableDescriptions();
  bool Changed() const;
  void SetChanged(bool value);

  // AItem is the element of the section's group.
  void ReadFromXML(const xml::Element *AItem);
  void SaveToXML(xml::Element *AItem) const;

  int SectionID;
  QString SectionName;

private:
  std::vector<std::unique_ptr<TCPT_Lang_Field>> FItems;
};

class TCPT_Language_Group
{
public:
  TCPT_Language_Group(int AGroupID, const QString &AGroupName);

  void Add(std::unique_ptr<TCPT_Language_Section> section);
  int Count() const { return int(FSections.size()); }
  TCPT_Language_Section *Get(int index) const;
  TCPT_Language_Section *GetSection(int ASectionID) const;
  TCPT_Lang_Field *GetItem(int AItemID) const;

  void ClearValues();
  void ResetTableDescriptions();
  bool Changed() const;
  void SetChanged(bool value);

  // AItem is the root element of the file.
  void ReadFromXML(const xml::Element *AItem);
  void SaveToXML(xml::Element *AItem) const;

  int GroupID;
  QString GroupName;

private:
  std::vector<std::unique_ptr<TCPT_Language_Section>> FSections;
};

// Raised by AddItem for an ID the language already holds.
class ELanguageError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// Why the last ReadFromXML gave False; the start-up decides from it whether to warn and whether
// to set a damaged file aside.
enum class TLanguageReadStatus {
  lrsOK,
  lrsMissing,   // no such file
  lrsDamaged,   // unreadable XML, or not a translation file at all
  lrsNotUsable, // a translation file this program cannot use (version, no language name)
  lrsReported,  // failed and the user has already been told why
};

class TCPT_Language
{
public:
  // Builds the built-in groups 1, 2 and 3 with their English texts.
  TCPT_Language();
  ~TCPT_Language();
  TCPT_Language(const TCPT_Language &) = delete;
  TCPT_Language &operator=(const TCPT_Language &) = delete;

  void Add(std::unique_ptr<TCPT_Language_Group> group);
  int Count() const { return int(FGroups.size()); }
  TCPT_Language_Group *Get(int index) const;
  TCPT_Language_Group *GetGroup(int AGroupID) const;
  // The lookup every user of the vocabulary calls; the first group holding the ID wins.
  TCPT_Lang_Field *GetItem(int AItemID) const;
  // Appends a field to an existing group and section and returns its index there, -1 when either
  // is missing; throws ELanguageError for an ID already in use.
  int AddItem(int AItemID, int AGroupID, int ASectionID, const QString &ADisplayName);

  // Back to the built-in English texts, with no file and no language name.
  void ClearValues();
  void ResetTableDescriptions();
  bool Changed() const;
  void SetChanged(bool value);

  // Reads the file named by FileName; a version 1.0 file is converted and rewritten as 2.0.
  bool ReadFromXML();
  TLanguageReadStatus LastReadStatus() const { return FLastReadStatus; }
  // Writes to FName, or to FileName when FName is empty; FileName follows the target.
  bool SaveToXML(const QString &FName = {});

  QString LanguageName;
  QString FileName;

private:
  std::vector<std::unique_ptr<TCPT_Language_Group>> FGroups;
  TLanguageReadStatus FLastReadStatus = TLanguageReadStatus::lrsOK;
};

// One entry of the list of available translation files.
class TCPTLanguageFile
{
public:
  // True when FName names a usable translation file; fills LangName.
  bool CheckFile();

  QString FName;
  QString LangName;
  // Set by CheckFile when the file exists but is not readable as a translation.
  bool Damaged = false;
};

using TCPTLanguageFileList = std::vector<std::unique_ptr<TCPTLanguageFile>>;

// The folder of the translation files under a configuration folder.
QString LanguageDirectory(const QString &configDirectory);
// Appends the path of every "*.cptlng" file of the language folder.
void ListLanguageFiles(const QString &configDirectory, QStringList &list);
// Rebuilds the list from the language folder, keeping only usable files. A damaged file is set
// aside under another name, with a message, so that it is neither offered nor overwritten.
void ReloadLanguageFileList(const QString &configDirectory, TCPTLanguageFileList &list);
// The same for the configuration folder in force.
void ReloadLanguageFileList(TCPTLanguageFileList &list);

// Makes FileName (with its language name) the language in force; an empty file name selects the
// built-in texts. A file that cannot be used leaves the built-in texts in force, tells the user
// and sets a damaged file aside; the result is then False.
bool SelectLanguageFile(TCPT_Language &language, const QString &fileName, const QString &languageName);
