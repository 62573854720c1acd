/*
 * Reads a measurement file into text lines and writes a file's contents as XML: data blocks,
 * linked files, sections, styler and raw lines. TMDFile::SaveToXML leads, giving each part a node
 * of its own and passing the save options down to the blocks, which use them to choose between
 * values, flags and variables. Linked files add their blocks to the same node, and a shared list
 * of visited files ends circular links. The styler also has a compact binary form, whose reader
 * must follow its writer field by field.
 */
#include "MDFile.h"

#include "PelorStream.h"
#include "PelorUnits.h"
#include "XmlDom.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace
{

// Above this a count read from a stream is damage, not data.
constexpr int32_t MaxStreamCount = 1 << 20;

void addText(xml::Element *node, const QString &name, const QString &text)
{
  node->addChild(name)->setText(text);
}

// Gives -1 both for a missing child and for text that is not a whole number. Sections use -1 for
// no line, so an element left out on saving reads back as the same value.
int32_t childInt(const xml::Element *node, QStringView name)
{
  const xml::Element *child = node->findChild(name);
  if (!child)
    return -1;
  bool ok = false;
  const int32_t v = child->text().trimmed().toInt(&ok);
  return ok ? v : -1;
}

QString childText(const xml::Element *node, QStringView name)
{
  const xml::Element *child = node->findChild(name);
  return child ? child->text() : QString();
}

const xml::Element *childNoCase(const xml::Element *node, const QString &name)
{
  for (const xml::Element *c : node->allChildren())
    if (c->name().compare(name, Qt::CaseInsensitive) == 0)
      return c;
  return nullptr;
}

// Indexed directly by a block's BlockStyle, so the order here has to follow the values of that
// enumeration.
const QString BlockStyleNames[] = {QStringLiteral("Unknown"), QStringLiteral("Vertical"),
                                   QStringLiteral("Horizontal"), QStringLiteral("DontCare")};

} // namespace

// Splits at LF, drops one CR before it and takes the bytes as Latin-1, one character per byte.
// "a\r\nb\n" gives "a" and "b": a break at the very end adds no empty line, while a blank line in
// the middle is kept. Empty input gives an empty list.
QStringList MDTextLines(const QByteArray &aText)
{
  QStringList lines;
  const char *p = aText.constData();
  const char *end = p + aText.size();
  // The extra one covers a last line that has no break after it.
  lines.reserve(qsizetype(std::count(p, end, '\n')) + 1);
  while (p < end) {
    const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    // Fixed before eol steps back over a CR, so that the scan resumes after the LF.
    const char *next = eol ? eol + 1 : end;
    if (!eol)
      eol = end;
    // The test eol > p comes first because an empty line has no byte of its own, and eol[-1] would
    // belong to the line before or lie in front of the buffer.
    if (eol > p && eol[-1] == '\r')
      --eol;
    lines.append(QString::fromLatin1(p, eol - p));
    p = next;
  }
  return lines;
}

void TMDFile_Section::SaveToXML(xml::Element *aNode) const
{
  aNode->setAttribute(QStringLiteral("Name"), Name);
  // A limit of -1 means no line and is left out; childInt turns the missing element back into -1.
  if (IndexStart != -1)
    addText(aNode, QStringLiteral("From_Line"), QString::number(IndexStart));
  if (IndexEnd != -1)
    addText(aNode, QStringLiteral("To_Line"), QString::number(IndexEnd));
}

void TMDFile_Section::LoadFromXML(const xml::Element *aNode)
{
  Name = aNode->attribute(u"Name");
  IndexStart = childInt(aNode, u"From_Line");
  IndexEnd = childInt(aNode, u"To_Line");
}

void TMDFile_InfoSection::SaveToXML(xml::Element *aNode) const
{
  TMDFile_Section::SaveToXML(aNode);
  xml::Element *items = aNode->addChild(QStringLiteral("Items"));
  for (const TMDFile_LineValue &v : Data) {
    xml::Element *item = items->addChild(QStringLiteral("Item"));
    addText(item, QStringLiteral("Original_Name"), v.OriginalName);
    // Empty texts are left out, and childText returns an empty string for them on loading, so the
    // item comes back the same.
    if (!v.InterpretedName.isEmpty())
      addText(item, QStringLiteral("Interpreted_Name"), v.InterpretedName);
    if (!v.Value.isEmpty())
      addText(item, QStringLiteral("Value"), v.Value);
  }
}

void TMDFile_InfoSection::LoadFromXML(const xml::Element *aNode)
{
  TMDFile_Section::LoadFromXML(aNode);
  // Cleared before Items is looked up, so a node without that element leaves an empty section and
  // not the previous values.
  Data.clear();
  const xml::Element *items = childNoCase(aNode, QStringLiteral("Items"));
  if (!items)
    return;
  for (const xml::Element *item : items->allChildren())
    if (item->name().compare(QStringLiteral("Item"), Qt::CaseInsensitive) == 0)
      Data.push_back({childText(item, u"Original_Name"), childText(item, u"Interpreted_Name"),
                      childText(item, u"Value")});
}

int TMDFile_InfoSection::AddItem(const QString &aOriginalName, const QString &aInterpretedName,
                                 const QString &aValue)
{
  Data.push_back({aOriginalName, aInterpretedName, aValue});
  return Count() - 1;
}

// The match is exact, including case, and the first of several equal names wins.
int TMDFile_InfoSection::OriginalNameIndex(const QString &aOriginalName) const
{
  for (int i = 0; i < Count(); ++i)
    if (Data[size_t(i)].OriginalName == aOriginalName)
      return i;
  return -1;
}

int TMDFile_InfoSection::InterpretedNameIndex(const QString &aInterpretedName) const
{
  for (int i = 0; i < Count(); ++i)
    if (Data[size_t(i)].InterpretedName == aInterpretedName)
      return i;
  return -1;
}

// When the name is missing aValue is left as it was, so a caller may put a default in it
// beforehand.
bool TMDFile_InfoSection::GetValueOriginal(const QString &aOriginalName, QString &aValue) const
{
  const int i = OriginalNameIndex(aOriginalName);
  if (i < 0)
    return false;
  aValue = Data[size_t(i)].Value;
  return true;
}

bool TMDFile_InfoSection::GetValueInterpreted(const QString &aInterpretedName, QString &aValue) const
{
  const int i = InterpretedNameIndex(aInterpretedName);
  if (i < 0)
    return false;
  aValue = Data[size_t(i)].Value;
  return true;
}

// Works without a ParentFile, in which case the file name is written empty. Manager is left out
// when its ID is 0.
void TMDFileBlock::SaveToXML(xml::Element *aNode, TMDSaveOptions aOptions) const
{
  const QString fileName = ParentFile ? ParentFile->FileName : QString();
  aNode->setAttribute(QStringLiteral("ID"), IDToHex(ID));
  aNode->setAttribute(QStringLiteral("Name"), QFileInfo(fileName).fileName());
  addText(aNode, QStringLiteral("File_Name"), fileName);
  if (ManagerID != 0)
    addText(aNode, QStringLiteral("Manager"), IDToHex(ManagerID));
  addText(aNode, QStringLiteral("Block_Style"), BlockStyleNames[BlockStyle]);
  addText(aNode, QStringLiteral("Values_Count"), QString::number(ValuesCount));
  xml::Element *objects = aNode->addChild(QStringLiteral("Objects"));
  for (const TMDFileObject &o : Objects) {
    xml::Element *e = objects->addChild(QStringLiteral("Object"));
    e->setAttribute(QStringLiteral("ID"), IDToHex(PlainID(o.Code)));
    // The full code is written just when its low four bits hold something: 0x23 & 0xF is 3, so
    // Info appears, while 0x20 gives 0 and the ID attribute is enough.
    if (o.Code & 0xF)
      addText(e, QStringLiteral("Info"), IDToHex(o.Code));
    if (!o.Name.isEmpty())
      e->setAttribute(QStringLiteral("Name"), o.Name);
    if (!o.OriginalName.isEmpty())
      addText(e, QStringLiteral("Original_Name"), o.OriginalName);
    if (!o.Shortcut.isEmpty())
      addText(e, QStringLiteral("Shortcut"), o.Shortcut);
    if (o.HasUnits) {
      xml::Element *u = e->addChild(QStringLiteral("Units"));
      if (o.Units) {
        u->setAttribute(QStringLiteral("Units"), o.Units->UnitsName());
        // The shortcut written is that of the unit with ID 0; units that have no such entry get no
        // Shortcut attribute.
        const int index = o.Units->IndexOfID(0);
        if (index >= 0)
          u->setAttribute(QStringLiteral("Shortcut"), o.Units->GetUnitShortcutByIndex(index));
      } else {
        // Keeps an object that has a units field without a known unit apart from one with HasUnits
        // false, which gets no Units element.
        u->setAttribute(QStringLiteral("Units"), QStringLiteral("None"));
      }
    }
    if (aOptions & mdsData) {
      // Limits the output to the values really stored: with ValuesCount 5 and three values n is 3,
      // so MDFloatLines does not read past the vector. A negative ValuesCount becomes 0 before the
      // cast, which would otherwise turn it into a huge size.
      const size_t n = std::min(o.Values.size(), size_t(std::max(0, ValuesCount)));
      e->addChild(QStringLiteral("Data"))->setAsciiText(MDFloatLines(o.Values.data(), n));
      e->setAttribute(QStringLiteral("Count"), QString::number(ValuesCount));
    }
  }
  // Runs after the loop, so a block's additions follow the Object elements inside the same node.
  SaveObjectsExtraToXML(objects);
  if ((aOptions & mdsFlags) && Flags) {
    xml::Element *flags = aNode->addChild(QStringLiteral("Flags"));
    flags->setAttribute(QStringLiteral("Count"), QString::number(Flags->Flags.size()));
    xml::Element *infos = flags->addChild(QStringLiteral("Flags_Info"));
    infos->setAttribute(QStringLiteral("Count"), QString::number(Flags->Infos.size()));
    for (const TMDFileFlagInfo &info : Flags->Infos) {
      if (!info.Used)
        continue;
      xml::Element *e = infos->addChild(QStringLiteral("Info"));
      // The smallest int32_t stands for no ID, which leaves 0 and -1 free to be written as real
      // ones.
      if (info.ID != std::numeric_limits<int32_t>::min())
        addText(e, QStringLiteral("ID"), QString::number(info.ID));
      if (!info.Name.isEmpty())
        addText(e, QStringLiteral("Name"), info.Name);
      if (!info.OriginalName.isEmpty())
        addText(e, QStringLiteral("Original_Name"), info.OriginalName);
    }
    xml::Element *list = flags->addChild(QStringLiteral("Flags"));
    list->setAttribute(QStringLiteral("Count"), QString::number(Flags->Flags.size()));
    for (const TMDFileFlag &flag : Flags->Flags) {
      xml::Element *e = list->addChild(QStringLiteral("Flag"));
      // Here -1 stands for a flag without an info entry, unlike the marker used for the info IDs
      // above.
      if (flag.InfoID != -1)
        addText(e, QStringLiteral("Info"), QString::number(flag.InfoID));
      addText(e, QStringLiteral("Data_Index"), QString::number(flag.DataIndex));
      if (!flag.Text.isEmpty())
        addText(e, QStringLiteral("Text"), flag.Text);
    }
  }
  if ((aOptions & mdsVariables) && Variables)
    Variables->SaveToXML(aNode->addChild(QStringLiteral("Variables")));
}

// Writes the file's own blocks, then goes depth first through both kinds of links. False means the
// file had been visited before and nothing was added.
bool TMDFile::SaveLinkedToXML(xml::Element *aBlocksNode, std::vector<const TMDFile *> &aVisited,
                              TMDSaveOptions aOptions) const
{
  if (std::find(aVisited.begin(), aVisited.end(), this) != aVisited.end())
    return false;
  // Must come before the links are followed. If A links to B and B back to A, the second visit
  // finds A in the list and stops; marking it afterwards would recurse without end.
  aVisited.push_back(this);
  for (const auto &block : Data)
    block->SaveToXML(aBlocksNode->addChild(QStringLiteral("Block")), aOptions);
  for (const auto &linked : LinkedFiles)
    linked->SaveLinkedToXML(aBlocksNode, aVisited, aOptions);
  for (const TMDFile *linked : LinkedRefs)
    linked->SaveLinkedToXML(aBlocksNode, aVisited, aOptions);
  return true;
}

// Drops the former contents before opening, so a failed open leaves an object with the new name
// and no data, returns -1 and explains why in aResultInfo. On success it returns 0 with an empty
// aResultInfo; the lines are split here but not interpreted.
int32_t TMDFile::LoadFile(const QString &aFileName, QString &aResultInfo)
{
  LinkedFiles.clear();
  LinkedRefs.clear();
  Sections.clear();
  Data.clear();
  FileName = aFileName;
  Lines.clear();
  aResultInfo.clear();
  QFile file(aFileName);
  if (!file.open(QIODevice::ReadOnly)) {
    aResultInfo = QStringLiteral("No File: ") + aFileName;
    return -1;
  }
  Lines = MDTextLines(file.readAll());
  return 0;
}

void TMDFile::SaveToXML(xml::Element *aNode, TMDSaveOptions aOptions) const
{
  xml::Element *name = aNode->addChild(QStringLiteral("File_Name"));
  name->setText(FileName);
  name->setAttribute(QStringLiteral("File_Type"),
                     IsTextFile ? QStringLiteral("Text") : QStringLiteral("Binary"));
  if (aOptions & mdsData) {
    xml::Element *blocks = aNode->addChild(QStringLiteral("Blocks"));
    for (const auto &block : Data)
      block->SaveToXML(blocks->addChild(QStringLiteral("Block")), aOptions);
    int count = int(Data.size());
    // Nested in the mdsData branch, so mdsLinkedFiles has no effect without mdsData.
    if (aOptions & mdsLinkedFiles) {
      // Starts with this file, whose blocks are already written, so a link leading back here does
      // not write them again.
      std::vector<const TMDFile *> visited{this};
      for (const auto &linked : LinkedFiles)
        count += linked->SaveLinkedToXML(blocks, visited, aOptions) ? 1 : 0;
      for (const TMDFile *linked : LinkedRefs)
        count += linked->SaveLinkedToXML(blocks, visited, aOptions) ? 1 : 0;
    }
    blocks->setAttribute(QStringLiteral("Count"), QString::number(count));
  }
  if ((aOptions & mdsSections) && !Sections.empty()) {
    xml::Element *sections = aNode->addChild(QStringLiteral("Sections"));
    sections->setAttribute(QStringLiteral("Count"), QString::number(Sections.size()));
    for (const auto &section : Sections)
      section->SaveToXML(sections->addChild(QStringLiteral("Section")));
  }
  // Written as hexadecimal text, two digits per byte, because XML text cannot carry arbitrary
  // bytes such as zero.
  if ((aOptions & mdsStyler) && Styler)
    aNode->addChild(QStringLiteral("Styler"))->setText(QString::fromLatin1(Styler->SaveToBytes().toHex()));
  // mdsFile embeds the lines of either kind of file, mdsBinaryFilesOnly just those of a file not
  // marked as text.
  if ((aOptions & mdsFile) || ((aOptions & mdsBinaryFilesOnly) && !IsTextFile)) {
    xml::Element *contents = aNode->addChild(QStringLiteral("Contents"));
    contents->setAttribute(QStringLiteral("File_Name"), FileName);
    // MDTextLines does not keep the kind of line break, so CR LF is used whichever form the file
    // had.
    contents->setText(Lines.join(QStringLiteral("\r\n")));
  }
}

int TPelorMemoStyler::AddCodeFolding(int32_t aStartLine, int32_t aEndLine)
{
  CodeFoldings.emplace_back(aStartLine, aEndLine);
  return CodeFoldingsCount() - 1;
}

// The order of the writes is the format: there are no tags or version, so a field added or moved
// here needs the same change in LoadFromBytes. Each list is preceded by its count.
QByteArray TPelorMemoStyler::SaveToBytes() const
{
  TPelorStream s;
  for (const QString *t : {&StylerName, &Description, &Filter, &DefaultExtension, &Extensions, &LineComment,
                           &BlockStart, &BlockEnd})
    s.WriteLongWideString(*t);
  s.WriteLongInt(int32_t(Styles.size()));
  for (const TPelorMemoStyle &style : Styles) {
    s.WriteLongWideString(style.Info);
    s.WriteLongInt(int32_t(style.Keywords.size()));
    for (const QString &k : style.Keywords)
      s.WriteLongWideString(k);
    s.WriteLongInt(style.Color);
    s.WriteLongInt(style.BkColor);
    s.WriteByte(style.FontStyle);
  }
  s.WriteLongInt(int32_t(CodeFoldings.size()));
  for (const auto &[start, end] : CodeFoldings) {
    s.WriteLongInt(start);
    s.WriteLongInt(end);
  }
  return s.Bytes();
}

// Reads into a separate styler and moves it into this one after the last check, so a false result
// leaves the current settings untouched.
bool TPelorMemoStyler::LoadFromBytes(const QByteArray &aBytes)
{
  TPelorStream s;
  s.Write(aBytes.constData(), aBytes.size());
  // Writing leaves the position behind the bytes, so the stream is rewound before reading.
  s.SetPosition(0);
  TPelorMemoStyler r;
  for (QString *t : {&r.StylerName, &r.Description, &r.Filter, &r.DefaultExtension, &r.Extensions,
                     &r.LineComment, &r.BlockStart, &r.BlockEnd})
    *t = s.ReadLongWideString();
  // Reads a count and returns -1 if it is negative, above MaxStreamCount or more than the
  // remaining bytes can hold. With 40 bytes left and minBytes 17, a count of 2 needs 34 and
  // passes, while 3 needs 51 and fails. Damaged data is thus stopped before a long loop starts.
  const auto count = [&](int minBytes) {
    const int32_t n = s.ReadLongInt();
    const qint64 left = s.Size() - s.Position();
    return n < 0 || n > MaxStreamCount || qint64(n) * minBytes > left ? -1 : n;
  };
  // 17 is the size of the smallest style: 4 bytes for the length of an empty Info, 4 for the
  // keyword count, 8 for the two colours and 1 for the font style. A new field in the style
  // changes this number.
  const int32_t styles = count(17);
  if (s.ReadFailed() || styles < 0)
    return false;
  for (int32_t i = 0; i < styles; ++i) {
    TPelorMemoStyle style;
    style.Info = s.ReadLongWideString();
    // Even an empty keyword takes four bytes for its length.
    const int32_t keywords = count(4);
    if (s.ReadFailed() || keywords < 0)
      return false;
    for (int32_t k = 0; k < keywords; ++k)
      style.Keywords << s.ReadLongWideString();
    style.Color = s.ReadLongInt();
    style.BkColor = s.ReadLongInt();
    style.FontStyle = s.ReadByte();
    // One check covers the keywords, colours and font style, so a style cut short is not kept.
    if (s.ReadFailed())
      return false;
    r.Styles.push_back(std::move(style));
  }
  // A folding is two 32-bit line numbers, hence 8 bytes.
  const int32_t foldings = count(8);
  if (s.ReadFailed() || foldings < 0)
    return false;
  for (int32_t i = 0; i < foldings; ++i) {
    const int32_t start = s.ReadLongInt();
    const int32_t end = s.ReadLongInt();
    r.CodeFoldings.emplace_back(start, end);
  }
  // Bytes left over count as a failure too, since a matching layout ends exactly at the end of the
  // stream.
  if (s.ReadFailed() || s.Position() != s.Size())
    return false;
  *this = std::move(r);
  return true;
}
