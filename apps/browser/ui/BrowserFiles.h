#pragma once
// The files that travel with a test: the associated extensions of each file type, kept in
// "Assig.ini", and the copy of a test with its associated files into another folder.
#include "BrowserSettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The file types the association dialog edits: the text is also the section of "Assig.ini".
struct TAssociationFileType {
  QString Text;
  int Format;
};
const std::array<TAssociationFileType, 12> &AssociationFileTypes();

// Longest kept parts of an association.
constexpr int AssociationExtensionLength = 5;
constexpr int AssociationDescriptionLength = 255;

// "*.abc@text" read back: trimmed, split at the first "@", each part cut to its length.
TRozszerzenie ParseAssociation(const QString &value);
// Every file type's list from the file (a missing file or section: empty lists). A "Length"
// larger than the keys present reads the keys present.
void ReadAssociations(const QString &fileName,
                      std::array<TRozszerzenia, BrowserFormatCount + 1> &associations);
// Writes every file type's "Length" and "0" ... in list order; false when the file cannot be written.
bool WriteAssociations(const QString &fileName,
                       const std::array<TRozszerzenia, BrowserFormatCount + 1> &associations);

// The files a copy of the test takes: the test's own file, then per association of its format the
// file of that name with the association's extension, when it exists.
QStringList FilesOfTest(const QString &testFile, const TRozszerzenia &associations, bool withAssociated);

// Copies each file into the folder under its own name, each written under a temporary name and
// renamed, so a failed copy leaves no partial file. An existing target is overwritten only when
// overwrite says so (it is asked per file); a refused one is skipped, and so is a file already in
// that folder. False with the system's reason at the first failure.
struct TCopyOutcome {
  bool Ok = true;
  QString Error;
  QStringList Copied;  // the targets written
  QStringList Skipped; // the files not copied, their targets left as they were
};
TCopyOutcome CopyFilesInto(const QStringList &files, const QString &folder,
                           const std::function<bool(const QString &target)> &overwrite);
