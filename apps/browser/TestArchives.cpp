/*
 * Lists the *.xcpd tests of one folder, pairs them with the raw *.cpt files beside them and packs
 * the checked ones into one zipped XML document. SearchFolder fills the lists that the other
 * methods read, so it comes first. TestList and RawTestList own the tests, while Items holds plain
 * pointers into them. Save asks BuildDocument for the bytes, which passes the checked tests to
 * BuildArchiveDocument, then zips and writes the result.
 */
#include "TestArchives.h"

#include "DaneSondowania.h"
#include "DaneSondowaniaInOut.h"
#include "TestFileLoader.h"
#include "Text8Bit.h"
#include "XmlDom.h"
#include "XmlTestFileZip.h"

#include <QDir>
#include <QFileInfo>

namespace
{

std::unique_ptr<TDaneSondowania> loadListedFile(const QString &aFileName)
{
  if (!QFileInfo(aFileName).isFile())
    return nullptr;
  auto test = std::make_unique<TDaneSondowania>();
  test->FileName = aFileName;
  QString directory;
  if (!LoadTestFile(*test, ffNone, aFileName, false, directory, TLoadVariant::Browser) || test->ReadingError)
    return nullptr;
  return test;
}

QString classificationText(const TDaneSondowania &aTest)
{
  if (aTest.MethodID() == -1 || !aTest.SoilBar())
    return QString::fromLatin1(ArchiveNoClassification);
  return aTest.SoilBar()->GetDisplayName();
}

} // namespace

TTestArchives::TTestArchives() = default;
TTestArchives::~TTestArchives() = default;

void TTestArchives::SearchFolder(const QString &aFolder, const std::function<void()> &aStep)
{
  // Items goes first because its pointers lead into the two lists emptied after it.
  Items.clear();
  TestList.clear();
  RawTestList.clear();
  const QDir dir(aFolder);
  // QDir takes an empty path as the current directory, so the empty name needs its own test.
  if (aFolder.isEmpty() || !dir.exists())
    return;
  const auto files = [&](const char *mask) {
    return dir.entryInfoList({QString::fromLatin1(mask)}, QDir::Files | QDir::Readable,
                             QDir::Name | QDir::IgnoreCase);
  };
  for (const QFileInfo &info : files("*.xcpd")) {
    std::unique_ptr<TDaneSondowania> test = loadListedFile(info.filePath());
    if (!test || test->FileFormat != ffCPD)
      continue;
    TArchiveItem item;
    // The address outlives the move into TestList below: moving a unique_ptr, or growing the
    // vector, leaves the test where it is.
    item.Test = test.get();
    item.Checked = test->MethodID() != -1;
    item.Texts = {test->HeaderText(100),
                  test->HeaderText(1),
                  classificationText(*test),
                  test->HeaderText(208),
                  test->HeaderText(209),
                  test->HeaderText(204),
                  QString()};
    TestList.push_back(std::move(test));
    Items.push_back(std::move(item));
    if (aStep)
      aStep();
  }
  // The raw files of the rig lie beside the tests made from them.
  for (const QFileInfo &info : files("*.cpt")) {
    std::unique_ptr<TDaneSondowania> raw = loadListedFile(info.filePath());
    if (raw && raw->FileFormat == ffGeotech1)
      RawTestList.push_back(std::move(raw));
  }
  for (TArchiveItem &item : Items) {
    const QString name = item.Test->HeaderText(100);
    const QFileInfo own(item.Test->FileName);
    // Only the last suffix is replaced: T1.2.xcpd looks for T1.2.cpt in the same folder.
    const QString rawName = own.dir().filePath(own.completeBaseName() + QStringLiteral(".cpt"));
    // The first raw file with the same non-empty header field 100, or with the expected path,
    // wins. Without the emptiness check two nameless files would pair up. One raw file may serve
    // several tests.
    for (const auto &raw : RawTestList)
      if ((!name.isEmpty() && raw->HeaderText(100) == name) ||
          raw->FileName.compare(rawName, Qt::CaseInsensitive) == 0) {
        item.RawTest = raw.get();
        item.Texts[6] = QStringLiteral("OK");
        break;
      }
  }
}

QString TTestArchives::ProposedFileName() const
{
  return TestList.empty() ? QString() : TestList.front()->HeaderText(1);
}

QByteArray BuildArchiveDocument(const std::vector<const TDaneSondowania *> &aTests,
                                const std::function<void()> &aStep)
{
  xml::Document doc;
  xml::Element *root = doc.createRoot(QString::fromLatin1(ArchiveRootName));
  int id = 0;
  for (const TDaneSondowania *test : aTests) {
    xml::Element *item = root->addChild(TDaneSondowaniaInOut::RootName);
    TDaneSondowaniaInOut::SaveToXML(item, test);
    item->setAttribute(QStringLiteral("OriginalFileName"), test->FileName);
    item->setAttribute(QStringLiteral("ID"), QString::number(++id));
    item->setAttribute(QStringLiteral("TestName"), test->HeaderText(100));
    if (aStep)
      aStep();
  }
  return doc.saveToData(true);
}

QByteArray TTestArchives::BuildDocument(const std::function<void()> &aStep) const
{
  std::vector<const TDaneSondowania *> tests;
  for (const TArchiveItem &item : Items)
    if (item.Checked)
      tests.push_back(item.Test);
  return BuildArchiveDocument(tests, aStep);
}

bool TTestArchives::Save(const QString &aFileName, QString *aError, const std::function<void()> &aStep) const
{
  QByteArray archive;
  // The archive is complete in memory before the target is touched, so a failed zip leaves an
  // existing file as it was.
  if (!testzip::makeArchive(TDaneSondowaniaInOut::MultiEntryName, BuildDocument(aStep), archive, aError))
    return false;
  return text8::writeFileAtomically(aFileName, archive, aError);
}
