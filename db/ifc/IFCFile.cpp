/*
 * Turns the model of an IFC export into the lines of a STEP file and saves them to disk. One
 * counter runs through the whole data section: each step appends its entities and stores the
 * number its own entity got. References are made from these stored numbers, so the parts of an
 * entity are written before the entity itself, and shared entities before the project. Saving
 * passes a line writer down the same path, so lines go to the file as they are made instead of
 * being gathered in a list.
 */
#include "IFCFile.h"

#include "IFCProject.h"
#include "SettingsFile.h"

#include <QSaveFile>

QString IFCSchemaIdentifier(TIFCVersion aVersion)
{
  // There is no default case, so a compiler that checks enum switches can point out a version
  // added later. 4x3 shares the last return with any value outside the enum.
  switch (aVersion) {
  case IFC_Version_4:
    return QStringLiteral("IFC4");
  case IFC_Version_2x3:
    return QStringLiteral("IFC2X3");
  case IFC_Version_4x3:
    break;
  }
  return QStringLiteral("IFC4X3_ADD2");
}

void TIFCFileHeader::Generate(TIFCLines aLines) const
{
  aLines << QStringLiteral("HEADER;");
  aLines << QStringLiteral("FILE_DESCRIPTION ((%1), %2);")
                .arg(EncodeIFCString(Description), EncodeIFCString(ImplementaionLevel));
  // One arg call fills all seven places in a single pass. With chained calls, a %1 inside a file
  // name or author would be taken for a place and filled by a later text.
  aLines << QStringLiteral("FILE_NAME(%1, %2, (%3), (%4), %5, %6, %7);")
                .arg(EncodeIFCString(FileName), EncodeIFCString(TimeStamp), EncodeIFCString(Author),
                     EncodeIFCString(Organization), EncodeIFCString(PreprocessorVersion),
                     EncodeIFCString(OriginatingSystem), EncodeIFCString(Authorization));
  aLines << QStringLiteral("FILE_SCHEMA ((%1));").arg(EncodeIFCString(SchemaIdentifier));
  aLines << QStringLiteral("ENDSEC;");
}

void TIFCPerson::Generate(int &aCounter, TIFCLines aLines)
{
  QStringList texts;
  // The order here is the order of the entity's attributes, since a STEP reader tells them apart
  // by position only.
  for (const QString *text : {&Identification, &FamilyName, &GivenName, &MiddleNames, &PrefixTitles,
                              &SuffixTitles, &Roles, &Addresses})
    texts << EncodeIFCString(*text);
  LineNumber =
      IFCAppendLine(aCounter, aLines,
                    QStringLiteral("IFCPERSON(") + texts.join(QStringLiteral(", ")) + QStringLiteral(");"));
}

void TIFCOrganization::Generate(int &aCounter, TIFCLines aLines)
{
  QStringList texts;
  for (const QString *text : {&Identification, &Name, &Description, &Roles, &Addresses})
    texts << EncodeIFCString(*text);
  LineNumber = IFCAppendLine(aCounter, aLines,
                             QStringLiteral("IFCORGANIZATION(") + texts.join(QStringLiteral(", ")) +
                                 QStringLiteral(");"));
}

void TIfCPersonAndOrganization::Generate(int &aCounter, TIFCLines aLines)
{
  // Both parts come first because their LineNumber is valid only after their own Generate has run.
  Person.Generate(aCounter, aLines);
  Organization.Generate(aCounter, aLines);
  LineNumber = IFCAppendLine(aCounter, aLines,
                             QStringLiteral("IFCPERSONANDORGANIZATION(#%1, #%2, %3);")
                                 .arg(Person.LineNumber)
                                 .arg(Organization.LineNumber)
                                 .arg(EncodeIFCString(Roles)));
}

void TIFCApplication::Generate(int &aCounter, TIFCLines aLines)
{
  ApplicationDeveloper.Generate(aCounter, aLines);
  LineNumber = IFCAppendLine(
      aCounter, aLines,
      IFCEntity("IFCAPPLICATION",
                {IFCRef(ApplicationDeveloper.LineNumber), EncodeIFCString(Version),
                 EncodeIFCString(ApplicationFullName), EncodeIFCString(ApplicationIdentifier)}));
}

// Both dates start at the same moment, and both users and both applications get the same
// organization, so a new file reads as last changed by its creator.
TIFCFileOwnerHistory::TIFCFileOwnerHistory(const TIFCExportSettings &aSettings, qint64 aNow)
    : LastModifiedDate(aNow), CreationDate(aNow)
{
  for (TIfCPersonAndOrganization *user : {&OwningUser, &LastModifyingUser})
    user->Organization.Name = aSettings.Organization;
  for (TIFCApplication *application : {&OwningApplication, &LastModifyingApplication}) {
    application->ApplicationDeveloper.Name = aSettings.Organization;
    application->Version = IFCVersionText(ProgramVersionNumber);
    application->ApplicationFullName = aSettings.ApplicationFullName;
  }
}

namespace
{
const char *stateName(TIFCStateEnum aState)
{
  // Indexed by the enum value, so the names must stay in the order of TIFCStateEnum: READONLY is 1
  // and gives the second name. The same holds for changeName and its enum.
  static const char *names[] = {"LOCKED", "READONLY", "READONLYLOCKED", "READWRITE", "READWRITELOCKED"};
  return names[aState];
}
const char *changeName(TIFCChangeActionEnum aAction)
{
  static const char *names[] = {"ADDED", "DELETED", "MODIFIED", "NOCHANGE", "NOTDEFINED"};
  return names[aAction];
}
} // namespace

void TIFCFileOwnerHistory::Generate(int &aCounter, TIFCLines aLines)
{
  OwningUser.Generate(aCounter, aLines);
  OwningApplication.Generate(aCounter, aLines);
  LastModifyingUser.Generate(aCounter, aLines);
  LastModifyingApplication.Generate(aCounter, aLines);
  LineNumber =
      IFCAppendLine(aCounter, aLines,
                    QStringLiteral("IFCOWNERHISTORY(#%1, #%2, .%3., .%4., %5, #%6, #%7, %8);")
                        .arg(OwningUser.LineNumber)
                        .arg(OwningApplication.LineNumber)
                        .arg(QLatin1String(stateName(State)), QLatin1String(changeName(ChangeAction)))
                        .arg(LastModifiedDate)
                        .arg(LastModifyingUser.LineNumber)
                        .arg(LastModifyingApplication.LineNumber)
                        .arg(CreationDate));
}

void TIFCSIUnit::Generate(int &aCounter, TIFCLines aLines)
{
  // Enumeration values stand between dots and an absent one is a bare $, so the dots come with the
  // prefix: MILLI gives .MILLI. and an empty prefix gives $.
  const QString prefix =
      Prefix.isEmpty() ? QStringLiteral("$") : QLatin1Char('.') + Prefix + QLatin1Char('.');
  LineNumber =
      IFCAppendLine(aCounter, aLines,
                    QStringLiteral("IFCSIUNIT(%1, .%2., %3, .%4.);").arg(Dimensions, UnitType, prefix, Name));
}

TIFCUnitAssignment::TIFCUnitAssignment()
{
  Units.push_back(std::make_unique<TIFCSIUnit>());
}

void TIFCUnitAssignment::Generate(int &aCounter, TIFCLines aLines)
{
  // Without units nothing is written and LineNumber keeps its value, 0 on a first run.
  if (Units.empty())
    return;
  std::vector<int> numbers;
  for (auto &unit : Units) {
    unit->Generate(aCounter, aLines);
    numbers.push_back(unit->LineNumber);
  }
  LineNumber =
      IFCAppendLine(aCounter, aLines, QStringLiteral("IFCUNITASSIGNMENT(%1);").arg(IFCRefList(numbers)));
}

void TIfcGeometricRepresentationContext::Generate(int &aCounter, TIFCLines aLines)
{
  WorldCoordinateSystem.Generate(aCounter, aLines);
  LineNumber = IFCAppendLine(aCounter, aLines,
                             QStringLiteral("IFCGEOMETRICREPRESENTATIONCONTEXT(%1, %2, %3, %4, #%5, $);")
                                 .arg(EncodeIFCString(ContextIdentifier), EncodeIFCString(ContextType))
                                 .arg(CoordinateSpaceDimension)
                                 .arg(IFCRealToStr(Precision))
                                 .arg(WorldCoordinateSystem.LineNumber));
}

TIFCFile::TIFCFile(TIFCVersion aVersion, const TIFCExportSettings &aSettings)
    : FileHistoryOwner(aSettings, IFCNow().toSecsSinceEpoch())
{
  Header.TimeStamp = IFCNow().toUTC().toString(Qt::ISODate);
  Header.Author = aSettings.Author;
  Header.Organization = aSettings.Organization;
  Header.PreprocessorVersion = aSettings.PreprocessorVersion;
  Header.Authorization = aSettings.Authorization;
  Project = std::make_unique<TIFCProject>(this);
  SetVersion(aVersion);
}

// Defined here, where IFCProject.h is included: the header only declares TIFCProject, and
// unique_ptr needs the complete type to delete it.
TIFCFile::~TIFCFile() = default;

void TIFCFile::SetVersion(TIFCVersion aVersion)
{
  // The version is kept in three places: here, in the schema text of the header and in the layer
  // styles. Change it only through this method, or the schema named and the entities written could
  // disagree.
  m_version = aVersion;
  Header.SchemaIdentifier = IFCSchemaIdentifier(aVersion);
  LayerStyles.SetVersion(aVersion);
}

int TIFCFile::Generate(QStringList &aLines)
{
  aLines.clear();
  // The explicit TIFCLines picks the other overload; passing the list itself would call this one
  // again.
  return Generate(TIFCLines(aLines));
}

int TIFCFile::Generate(TIFCLines aLines)
{
  int counter = 0;
  aLines << QStringLiteral("ISO-10303-21;");
  Header.Generate(aLines);
  aLines << QStringLiteral("DATA;");
  try {
    FileHistoryOwner.Generate(counter, aLines);
    UnitAssigment.Generate(counter, aLines);
    GeometricRepresentationContext.Generate(counter, aLines);
    // Styles go before the project because a styled body writes the LineNumber of its style, which
    // is -1 until the style has been generated.
    LayerStyles.Generate(counter, aLines);
    Project->Generate(counter, aLines);
  } catch (...) {
    aLines << QStringLiteral("ENDSEC;") << QStringLiteral("END-ISO-10303-21;");
    throw;
  }
  aLines << QStringLiteral("ENDSEC;") << QStringLiteral("END-ISO-10303-21;");
  return counter;
}

bool SaveIFCText(const QString &aFileName, const std::function<bool(TIFCLines)> &aWrite, QString *aError)
{
  // Not committed, the temporary file is removed when this returns or unwinds.
  QSaveFile file(aFileName);
  // Opened without the Text flag, so the CR LF at each line end reaches the disk unchanged on
  // Windows too.
  if (!file.open(QIODevice::WriteOnly)) {
    if (aError)
      *aError = file.errorString();
    return false;
  }
  TIFCLineWriter writer(file);
  if (!aWrite(writer)) {
    if (aError)
      aError->clear();
    return false;
  }
  // The order matters: commit renames the temporary file over the target, so lines still held by
  // the writer have to be out before it, and a failed Flush must keep it from running.
  if (!writer.Flush() || !file.commit()) {
    if (aError)
      *aError = file.errorString();
    return false;
  }
  return true;
}

bool SaveIFCFile(TIFCFile &aFile, const QString &aFileName, QString *aError)
{
  return SaveIFCText(aFileName, [&aFile](TIFCLines aLines) { return aFile.Generate(aLines) != 0; }, aError);
}

bool SaveIFCLines(const QStringList &aLines, const QString &aFileName, QString *aError)
{
  return SaveIFCText(
      aFileName,
      [&aLines](TIFCLines aOut) {
        for (const QString &line : aLines)
          aOut << line;
        // Always true, so a false result of SaveIFCLines comes from the file, and aError then
        // holds the reason.
        return true;
      },
      aError);
}
