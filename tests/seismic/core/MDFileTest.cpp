/*
 * Checks how a measurement file goes to XML and comes back: sections, data blocks, linked files
 * and the styler. The flags given to SaveToXML choose the parts that are written. On the way back,
 * LoadFileData rebuilds sections and styler from the XML but takes the text lines from the file on
 * disk, found through MainFileName. Parts that cannot be read are left empty instead of raising an
 * error.
 */
#include "MDFile.h"
#include "XmlDom.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Makes a block with one object for each code. The file is handed in as a plain pointer, and the
// caller puts the block into that file's Data.
std::unique_ptr<TMDFileBlock> blockWithCodes(TMDFile *file, std::initializer_list<int32_t> codes)
{
  auto block = std::make_unique<TMDFileBlock>(file);
  block->ID = -64;
  block->ValuesCount = 2;
  for (int32_t code : codes) {
    TMDFileObject o;
    o.Code = code;
    o.Name = QStringLiteral("n%1").arg(code);
    // Three values against a ValuesCount of 2: the 99 must not turn up in the output.
    o.Values = {1.5, 2, 99};
    block->Objects.push_back(o);
  }
  return block;
}

} // namespace

TEST(MDFile, SectionWritesOnlyTheLinesThatAreSet)
{
  xml::Document doc;
  TMDFile_Section section;
  section.Name = QStringLiteral("Header");
  // IndexEnd is left alone, so no To_Line is written, and reading the missing element gives -1
  // again.
  section.IndexStart = 4;
  section.SaveToXML(doc.createRoot(QStringLiteral("Section")));
  EXPECT_EQ(doc.root()->findChild(u"From_Line")->text(), QStringLiteral("4"));
  EXPECT_EQ(doc.root()->findChild(u"To_Line"), nullptr);
  TMDFile_Section back;
  back.LoadFromXML(doc.root());
  EXPECT_EQ(back.Name, QStringLiteral("Header"));
  EXPECT_EQ(back.IndexStart, 4);
  EXPECT_EQ(back.IndexEnd, -1);
}

TEST(MDFile, ObjectCodesSplitIntoIDAndDescription)
{
  TMDFile file;
  file.FileName = QStringLiteral("/data/a.geo");
  // -29 is FFFFFFE3 in hex. It splits into the plain ID FFFFFFE0, which is -32, and an Info
  // element holding the full code. -32 is already plain and gets no Info.
  file.Data.push_back(blockWithCodes(&file, {-29, -32}));
  xml::Document doc;
  file.SaveToXML(doc.createRoot(QStringLiteral("File")), mdsData);
  const xml::Element *block = doc.root()->findChild(u"Blocks")->findChild(u"Block");
  // The block carries the file name without its folder.
  EXPECT_EQ(block->attribute(u"Name"), QStringLiteral("a.geo"));
  const auto objects = block->findChild(u"Objects")->children(u"Object");
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->attribute(u"ID"), QStringLiteral("FFFFFFE0"));
  ASSERT_NE(objects[0]->findChild(u"Info"), nullptr);
  EXPECT_EQ(objects[0]->findChild(u"Info")->text(), QStringLiteral("FFFFFFE3"));
  EXPECT_EQ(objects[1]->attribute(u"ID"), QStringLiteral("FFFFFFE0"));
  EXPECT_EQ(objects[1]->findChild(u"Info"), nullptr);
  // Only the block's rows are written, however long the entry's values are.
  EXPECT_EQ(objects[0]->findChild(u"Data")->text(), QStringLiteral("1.5\r\n2\r\n"));
  EXPECT_EQ(objects[0]->attribute(u"Count"), QStringLiteral("2"));
}

TEST(MDFile, LinkCyclesAreWrittenOnce)
{
  TMDFile a;
  a.Data.push_back(blockWithCodes(&a, {16}));
  auto b = std::make_unique<TMDFile>();
  b->Data.push_back(blockWithCodes(b.get(), {32}));
  // LinkedRefs holds plain pointers, while LinkedFiles owns its files. Together they make two
  // loops: a to b and back to a, and a to itself. A writer that did not remember the files it had
  // visited would not come to an end.
  b->LinkedRefs.push_back(&a);
  a.LinkedRefs.push_back(&a);
  // Comes last, because b is empty after the move.
  a.LinkedFiles.push_back(std::move(b));
  xml::Document doc;
  a.SaveToXML(doc.createRoot(QStringLiteral("File")), mdsData | mdsLinkedFiles);
  const xml::Element *blocks = doc.root()->findChild(u"Blocks");
  EXPECT_EQ(blocks->children(u"Block").size(), 2u);
  EXPECT_EQ(blocks->attribute(u"Count"), QStringLiteral("2"));
}

TEST(MDFile, InfoSectionItemsAndExactLookUps)
{
  TMDFile_InfoSection section;
  section.AddItem(QStringLiteral("Depth ft"), QStringLiteral("Depth"), QStringLiteral("10"));
  QString value = QStringLiteral("kept");
  // The look-up is case-sensitive, and on a miss it leaves the caller's value as it was.
  EXPECT_FALSE(section.GetValueOriginal(QStringLiteral("depth ft"), value));
  EXPECT_EQ(value, QStringLiteral("kept"));
  EXPECT_TRUE(section.GetValueOriginal(QStringLiteral("Depth ft"), value));
  EXPECT_EQ(value, QStringLiteral("10"));
  EXPECT_TRUE(section.GetValueInterpreted(QStringLiteral("Depth"), value));

  TPelorMemoStyler styler;
  EXPECT_EQ(styler.AddCodeFoldingMD(10, 20), 0);
  // The end passed in is exclusive and the stored one inclusive, so 20 becomes 19.
  EXPECT_EQ(styler.CodeFoldings[0], std::make_pair(10, 19));
}

TEST(MDFile, BlockReadsTheFileDescriptionBack)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("rec.geo"));
  {
    // The inner block ends the life of f, which flushes and closes the file before LoadFile opens
    // it. Without the Text flag the bytes are written as given, with both characters of each line
    // end.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Depth ft] 10\r\n[Type] Horizontal\r\n1\r\n");
  }
  TMDFile file;
  QString info;
  ASSERT_EQ(file.LoadFile(path, info), 0);
  // The last line end closes the third line and does not start a fourth.
  EXPECT_EQ(file.Lines.size(), 3);
  auto header = std::make_unique<TMDFile_InfoSection>(&file);
  header->Name = QStringLiteral("Header");
  header->IndexStart = 0;
  header->IndexEnd = 1;
  header->AddItem(QStringLiteral("Depth ft"), QStringLiteral("Depth"), QStringLiteral("10"));
  file.Sections.push_back(std::move(header));
  file.Styler = std::make_shared<TPelorMemoStyler>();
  file.Styler->StylerName = QStringLiteral("Records");
  file.Styler->Styles.push_back({QStringLiteral("Tags"), {QStringLiteral("[Type]")}, 255, -1, 1});
  file.Styler->AddCodeFolding(0, 1);

  xml::Document doc;
  // The text lines are not asked for here; the block below gets them from path.
  file.SaveToXML(doc.createRoot(QStringLiteral("File_Data")), mdsSections | mdsStyler);
  TMDObjectsBlock block;
  block.MainFileName = path;
  block.LoadFileData(doc.root());
  ASSERT_TRUE(block.Lines);
  EXPECT_EQ(*block.Lines, file.Lines);
  ASSERT_TRUE(block.Sections);
  ASSERT_EQ(block.Sections->size(), 1u);
  const TMDFile_InfoSection &s = *(*block.Sections)[0];
  EXPECT_EQ(s.Name, QStringLiteral("Header"));
  ASSERT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Data[0].Value, QStringLiteral("10"));
  ASSERT_TRUE(block.Styler);
  EXPECT_EQ(block.Styler->StylerName, QStringLiteral("Records"));
  EXPECT_EQ(block.Styler->Styles, file.Styler->Styles);
  EXPECT_EQ(block.Styler->CodeFoldings, file.Styler->CodeFoldings);

  // A damaged styler is dropped; a missing file leaves no text.
  xml::Element *styler = doc.root()->findChild(u"Styler");
  // Two kinds of damage: a cut-off end, then a wrong beginning. Since the same block is loaded
  // again each time, this also shows that the styler from the first load does not linger.
  styler->setText(styler->text().left(styler->text().size() - 6));
  block.LoadFileData(doc.root());
  EXPECT_FALSE(block.Styler);
  styler->setText(QStringLiteral("zz") + styler->text());
  block.LoadFileData(doc.root());
  EXPECT_FALSE(block.Styler);
  QFile::remove(path);
  block.LoadFileData(doc.root());
  EXPECT_FALSE(block.Lines);
  // LoadFile answers 0 on success and -1 here, with the reason in info.
  EXPECT_EQ(file.LoadFile(path, info), -1);
  EXPECT_EQ(info, QStringLiteral("No File: ") + path);
}
