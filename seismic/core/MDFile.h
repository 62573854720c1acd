#pragma once
// The file-data document a calculation plug-in answers for a data file: the blocks read from it, the
// file's name, kind and text, named sections of lines with the values read there, and the styler that
// colours the text. The writer lives with the plug-ins; the blocks read it back.
#include "MDObjects.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// A file's text as lines without their ends (CR LF or LF); a last line end opens no further line.
QStringList MDTextLines(const QByteArray &aText);

enum TMDSaveOption {
  mdsFile = 1 << 0,
  mdsBinaryFilesOnly = 1 << 1,
  mdsLinkedFiles = 1 << 2,
  mdsData = 1 << 3,
  mdsVariables = 1 << 4,
  mdsFlags = 1 << 5,
  mdsSections = 1 << 6,
  mdsStyler = 1 << 7
};
using TMDSaveOptions = unsigned;

struct TMDFile_LineValue {
  QString OriginalName;
  QString InterpretedName;
  QString Value;
};

class TMDFile;

class TMDFile_Section
{
public:
  explicit TMDFile_Section(TMDFile *aParent = nullptr) : Parent(aParent) {}
  virtual ~TMDFile_Section() = default;

  virtual void SetLine(int aIgnored, int32_t aLine)
  {
    (void)aIgnored;
    IndexStart = IndexEnd = aLine;
  }
  virtual void SaveToXML(xml::Element *aNode) const;
  virtual void LoadFromXML(const xml::Element *aNode);

  TMDFile *Parent;
  QString Name;
  int32_t IndexStart = -1;
  int32_t IndexEnd = -1;
};

class TMDFile_InfoSection : public TMDFile_Section
{
public:
  using TMDFile_Section::TMDFile_Section;

  void SaveToXML(xml::Element *aNode) const override;
  void LoadFromXML(const xml::Element *aNode) override;

  int Count() const { return int(Data.size()); }
  int AddItem(const QString &aOriginalName, const QString &aInterpretedName, const QString &aValue);
  int OriginalNameIndex(const QString &aOriginalName) const;
  int InterpretedNameIndex(const QString &aInterpretedName) const;
  bool GetValueOriginal(const QString &aOriginalName, QString &aValue) const;
  bool GetValueInterpreted(const QString &aInterpretedName, QString &aValue) const;

  std::vector<TMDFile_LineValue> Data;
};

// A block's information sections, owned.
class TMDFile_InfoSections : public std::vector<std::unique_ptr<TMDFile_InfoSection>>
{
};

struct TMDFileFlagInfo {
  int32_t ID = 0;
  QString Name;
  QString OriginalName;
  bool Used = false;
};
struct TMDFileFlag {
  int32_t InfoID = -1;
  int32_t DataIndex = 0;
  QString Text;
};
struct TMDFileFlags {
  std::vector<TMDFileFlagInfo> Infos;
  std::vector<TMDFileFlag> Flags;
};

struct TMDFileObject {
  // The object's ID above the lowest four bits; non-zero low bits select a particular description.
  int32_t Code = 0;
  QString OriginalName;
  QString Name;
  QString Shortcut;
  TPelorUnits *Units = nullptr;
  bool HasUnits = false;
  std::vector<double> Values;
};

// A data block as a plug-in fills it for the writer.
class TMDFileBlock
{
public:
  explicit TMDFileBlock(TMDFile *aParentFile) : ParentFile(aParentFile) {}
  virtual ~TMDFileBlock() = default;
  virtual void SaveObjectsExtraToXML(xml::Element *aObjectsNode) const { (void)aObjectsNode; }
  void SaveToXML(xml::Element *aNode, TMDSaveOptions aOptions) const;
  int ObjectsCount() const { return int(Objects.size()); }

  TMDFile *ParentFile;
  int32_t ID = 0;
  int32_t ManagerID = 0;
  TMDBlockStyle BlockStyle = mdbsUnknown;
  int32_t ValuesCount = 0;
  std::vector<TMDFileObject> Objects;
  std::unique_ptr<TMDFileFlags> Flags;
  std::unique_ptr<TMDVariables> Variables;
};

class TPelorMemoStyler;

class TMDFile
{
public:
  TMDFile() = default;
  virtual ~TMDFile() = default;
  TMDFile(const TMDFile &) = delete;
  TMDFile &operator=(const TMDFile &) = delete;

  // False when this file was written already (the visit list stops link cycles).
  virtual bool SaveLinkedToXML(xml::Element *aBlocksNode, std::vector<const TMDFile *> &aVisited,
                               TMDSaveOptions aOptions) const;
  // 0, or -1 with "No File: " and the name when the text cannot be read.
  virtual int32_t LoadFile(const QString &aFileName, QString &aResultInfo);
  virtual void SaveToXML(xml::Element *aNode, TMDSaveOptions aOptions) const;

  TMDFile *Parent = nullptr;
  bool IsTextFile = true;
  std::vector<std::unique_ptr<TMDFile>> LinkedFiles;
  // Linked files the caller owns elsewhere, for files that refer back to each other.
  std::vector<const TMDFile *> LinkedRefs;
  std::vector<std::unique_ptr<TMDFile_Section>> Sections;
  std::vector<std::unique_ptr<TMDFileBlock>> Data;
  QString FileName;
  QStringList Lines;
  // Written as hexadecimal "Styler" with mdsStyler.
  std::shared_ptr<TPelorMemoStyler> Styler;
};

struct TPelorMemoStyle {
  QString Info;
  QStringList Keywords;
  int32_t Color = 0;
  int32_t BkColor = -1;
  uint8_t FontStyle = 0;
  bool operator==(const TPelorMemoStyle &) const = default;
};

// Syntax colouring of a file's text, with the foldable line ranges of the file.
class TPelorMemoStyler
{
public:
  void Clear()
  {
    Styles.clear();
    CodeFoldings.clear();
  }
  int CodeFoldingsCount() const { return int(CodeFoldings.size()); }
  int AddCodeFolding(int32_t aStartLine, int32_t aEndLine);
  int AddCodeFoldingMD(int32_t aStartLine, int32_t aEndLine1)
  {
    return AddCodeFolding(aStartLine, aEndLine1 - 1);
  }

  QByteArray SaveToBytes() const;
  // False (the styler unchanged) for bytes that are no whole styler.
  bool LoadFromBytes(const QByteArray &aBytes);

  QString StylerName;
  QString Description;
  QString Filter;
  QString DefaultExtension;
  QString Extensions;
  QString LineComment;
  QString BlockStart;
  QString BlockEnd;
  std::vector<TPelorMemoStyle> Styles;
  std::vector<std::pair<int32_t, int32_t>> CodeFoldings;
};
