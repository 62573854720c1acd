#pragma once
// The root of an IFC export: header section, owner history, units, representation context, the
// styles of the layers and the project. Generate turns the model into the lines of a STEP file.
#include "IFCGeometry.h"

class TIFCProject;

// Installation texts of the export; never empty, since FILE_NAME and the owner history need them.
struct TIFCExportSettings {
  QString Author = QStringLiteral("Brevand");
  QString Organization = QStringLiteral("Brevand");
  QString PreprocessorVersion = QStringLiteral("Brevand IFC writer");
  QString Authorization = QStringLiteral("Brevand");
  QString ApplicationFullName = QStringLiteral("Brevand");
};

QString IFCSchemaIdentifier(TIFCVersion aVersion);

class TIFCFileHeader
{
public:
  void Generate(TIFCLines aLines) const;
  QString Description = QStringLiteral("ViewDefinition [ReferenceView]");
  QString ImplementaionLevel = QStringLiteral("2;1");
  QString FileName;
  QString TimeStamp; // ISO 8601 UTC, set when the file object is created
  QString Author, Organization, PreprocessorVersion, Authorization;
  QString OriginatingSystem = QStringLiteral("Brevand");
  QString SchemaIdentifier = QStringLiteral("IFC4X3_ADD2");
};

class TIFCPerson
{
public:
  void Generate(int &aCounter, TIFCLines aLines);
  QString Identification = QStringLiteral("Project engineer"), FamilyName = QStringLiteral("User");
  QString GivenName, MiddleNames, PrefixTitles, SuffixTitles, Roles, Addresses;
  int LineNumber = 0;
};

class TIFCOrganization
{
public:
  void Generate(int &aCounter, TIFCLines aLines);
  QString Identification, Name, Description, Roles, Addresses;
  int LineNumber = 0;
};

class TIfCPersonAndOrganization
{
public:
  void Generate(int &aCounter, TIFCLines aLines);
  TIFCPerson Person;
  TIFCOrganization Organization;
  QString Roles;
  int LineNumber = 0;
};

class TIFCApplication
{
public:
  void Generate(int &aCounter, TIFCLines aLines);
  TIFCOrganization ApplicationDeveloper;
  QString Version, ApplicationFullName, ApplicationIdentifier = QStringLiteral("Brevand");
  int LineNumber = 0;
};

enum TIFCStateEnum { LOCKED, READONLY, READONLYLOCKED, READWRITE, READWRITELOCKED };
enum TIFCChangeActionEnum { ADDED, DELETED, MODIFIED, NOCHANGE, NOTDEFINED };

class TIFCFileOwnerHistory
{
public:
  TIFCFileOwnerHistory(const TIFCExportSettings &aSettings, qint64 aNow);
  void Generate(int &aCounter, TIFCLines aLines);
  TIfCPersonAndOrganization OwningUser, LastModifyingUser;
  TIFCApplication OwningApplication, LastModifyingApplication;
  TIFCStateEnum State = READONLY;
  TIFCChangeActionEnum ChangeAction = MODIFIED;
  qint64 LastModifiedDate, CreationDate; // UTC seconds since 1970, as IfcTimeStamp counts
  int LineNumber = 0;
};

class TIFCSIUnit
{
public:
  void Generate(int &aCounter, TIFCLines aLines);
  QString Dimensions = QStringLiteral("*");
  QString UnitType = QStringLiteral("LENGTHUNIT");
  QString Prefix; // empty for none
  QString Name = QStringLiteral("METRE");
  int LineNumber = 0;
};

class TIFCUnitAssignment
{
public:
  TIFCUnitAssignment();
  void Generate(int &aCounter, TIFCLines aLines);
  std::vector<std::unique_ptr<TIFCSIUnit>> Units;
  int LineNumber = 0;
};

class TIfcGeometricRepresentationContext
{
public:
  void Generate(int &aCounter, TIFCLines aLines);
  QString ContextIdentifier = QStringLiteral("Model view"), ContextType = QStringLiteral("Model");
  int CoordinateSpaceDimension = 3;
  double Precision = 1E-6;
  TIfcAxis2Placement WorldCoordinateSystem{3};
  TIFCDirection TrueNorth{0, 1, 0}; // kept, not written
  int LineNumber = 0;
};

class TIFCFile
{
public:
  explicit TIFCFile(TIFCVersion aVersion, const TIFCExportSettings &aSettings = {});
  ~TIFCFile();
  TIFCFile(const TIFCFile &) = delete;
  TIFCFile &operator=(const TIFCFile &) = delete;

  void SetVersion(TIFCVersion aVersion);
  TIFCVersion Version() const { return m_version; }
  // The whole file, line after line, into aLines (appended to a list, streamed on by a writer); the
  // number of the last entity. The closing lines are appended even when a step throws; the
  // exception then goes on to the caller.
  int Generate(TIFCLines aLines);
  // The same, held as a list: cleared first, then one entry per line.
  int Generate(QStringList &aLines);

  TIFCFileHeader Header;
  TIfcGeometricRepresentationContext GeometricRepresentationContext;
  TIFCFileOwnerHistory FileHistoryOwner;
  TIFCUnitAssignment UnitAssigment;
  TIFCDisplayStyles LayerStyles;
  std::unique_ptr<TIFCProject> Project;

private:
  TIFCVersion m_version = IFC_Version_4x3;
};

// Writes a file through aWrite, which streams its lines into the writer it is given, as ASCII with
// CR LF: beside the target, renamed over it only when all is written. False with the system's
// reason in aError, or with aError empty when aWrite returned false; then no file is left behind
// and a file already there stays as it was. An exception from aWrite leaves the same way and goes
// on to the caller.
bool SaveIFCText(const QString &aFileName, const std::function<bool(TIFCLines)> &aWrite, QString *aError);
// The lines given, saved as above.
bool SaveIFCLines(const QStringList &aLines, const QString &aFileName, QString *aError);
// The whole of aFile streamed into the file as it is generated, saved as above.
bool SaveIFCFile(TIFCFile &aFile, const QString &aFileName, QString *aError);
