/*
 * Collects depth sections of soundings, groups them by test name and merges a group into one test
 * that can be saved. AddFiles filters the chosen names and AppendNewTest loads each one into the
 * group its header names. Join then walks the files in list order, carrying the depth reached so
 * far from one file to the next, and SaveJoined writes the result. The lists own their items
 * through unique pointers, so a pointer handed out stays valid while the list grows but not after
 * Delete.
 */
#include "JoinFiles.h"

#include "DaneSondowania.h"
#include "GEFHeader.h"
#include "ImportMappingLists.h"
#include "LegacyTestFile.h"
#include "TestFileLoader.h"
#include "UserInteraction.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace
{

bool sameName(const QString &a, const QString &b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString QtNameFilter(const QString &aName, const QString &aMask)
{
  return aName + QStringLiteral(" (") + QString(aMask).replace(u';', u' ') + u')';
}

TCPTFile::TCPTFile(const QString &aFileName) : FileName(aFileName) {}
// Defined here because the header only forward-declares TDaneSondowania, and the unique pointer
// needs the complete type to delete it.
TCPTFile::~TCPTFile() = default;

double TCPTFile::FirstDepth() const
{
  if (!aDane || aDane->Count() == 0)
    return std::nan("");
  return aDane->Glebokosc()->Get(0);
}

QString TCPTFile::ListText() const
{
  return QStringLiteral("%1 / %2").arg(QFileInfo(FileName).fileName(),
                                       aDane ? aDane->HeaderText(101) : QString());
}

TCPTFile *TCPTFileList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TCPTFile *TCPTFileList::Add(std::unique_ptr<TCPTFile> item)
{
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

void TCPTFileList::Delete(int index)
{
  if (index >= 0 && index < Count())
    m_items.erase(m_items.begin() + index);
}

int TCPTFileList::IndexOfFileName(const QString &aFileName) const
{
  for (int i = 0; i < Count(); ++i)
    if (sameName(m_items[size_t(i)]->FileName, aFileName))
      return i;
  return -1;
}

void TCPTFileList::SortByDepth()
{
  // A file without depths compares as equal to every other, which is no strict weak order; such
  // files keep their place among themselves and go after the files that have depths.
  std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
    const double da = a->FirstDepth(), db = b->FirstDepth();
    // With b lacking a depth, a goes first only if it has one; two files without depths are
    // equivalent, so the stable sort leaves their order alone.
    if (std::isnan(db))
      return !std::isnan(da);
    return !std::isnan(da) && da < db;
  });
}

// The entry gets a name but no loaded data, so Join passes over it until aDane is set.
TCPTFile *TCPTTest::AddFile(const QString &aFileName)
{
  if (Files.IndexOfFileName(aFileName) >= 0)
    return nullptr;
  return Files.Add(std::make_unique<TCPTFile>(aFileName));
}

TCPTTest *TCPTTestList::Get(int index) const
{
  return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TCPTTest *TCPTTestList::Add(std::unique_ptr<TCPTTest> item)
{
  m_items.push_back(std::move(item));
  return m_items.back().get();
}

TCPTTest *TCPTTestList::AddTest(const QString &aName)
{
  if (TCPTTest *test = GetTestByName(aName))
    return test;
  return Add(std::make_unique<TCPTTest>(aName));
}

TCPTTest *TCPTTestList::GetTestByName(const QString &aName) const
{
  // A name that is not found gives index -1, which Get turns into nullptr.
  return Get(IndexOfName(aName));
}

int TCPTTestList::IndexOfName(const QString &aName) const
{
  for (int i = 0; i < Count(); ++i)
    if (sameName(m_items[size_t(i)]->TestName, aName))
      return i;
  return -1;
}

bool TCPTTestList::FileExists(const QString &aFileName) const
{
  return std::any_of(m_items.begin(), m_items.end(),
                     [&](const auto &test) { return test->IndexOfFileName(aFileName) >= 0; });
}

void TJoinFiles::AddFiles(const QStringList &aFileNames, bool aJoinTypeChosen)
{
  // The first choice of the v.d. Berg type fixes the type for later calls. Once it is fixed, a
  // call with another type is rejected as a whole, before a single file is looked at.
  if (FileType == ffNone && aJoinTypeChosen)
    FileType = ffNL2;
  else if (FileType == ffNL2 && !aJoinTypeChosen) {
    ui::showMessage(QStringLiteral("File type mixing is not allowed"));
    return;
  }
  for (const QString &name : aFileNames) {
    // The search covers the groups of all tests, not just the one the file would join, because its
    // test name is unknown until it is loaded.
    if (Tests.FileExists(name))
      ui::showMessage(QStringLiteral("File \"%1\" has been alredy added").arg(name));
    else if (!AppendNewTest(name))
      ui::showMessage(QStringLiteral("File %1 load error").arg(name));
  }
}

bool TJoinFiles::AppendNewTest(const QString &aFileName)
{
  if (!QFileInfo(aFileName).isFile())
    return false;
  auto file = std::make_unique<TCPTFile>(aFileName);
  file->aDane = std::make_unique<TDaneSondowania>();
  file->aDane->FileName = aFileName;
  QString directory;
  if (LoadTestFile(*file->aDane, ffNone, aFileName, false, directory, TLoadVariant::Browser))
    file->TestName = file->aDane->HeaderText(100);
  // ReadingError alone decides about rejection. The file object is still local here, so a rejected
  // file leaves no trace in Tests.
  if (file->aDane->ReadingError)
    return false;
  const QString group = file->TestName.isEmpty() ? QString::fromLatin1(JoinUnnamedGroup) : file->TestName;
  Tests.AddTest(group)->Files.Add(std::move(file));
  return true;
}

void TJoinFiles::RemoveFiles(TCPTTest &aTest, std::vector<int> aIndexes)
{
  // Deleting from the highest position down keeps the remaining indexes valid, and dropping
  // duplicates keeps a repeated index from removing a neighbour: {1, 3, 3} deletes 3, then 1.
  std::sort(aIndexes.begin(), aIndexes.end(), std::greater<>());
  aIndexes.erase(std::unique(aIndexes.begin(), aIndexes.end()), aIndexes.end());
  for (int index : aIndexes)
    aTest.Files.Delete(index);
  if (aTest.Files.Count() == 0)
    FileType = ffNone;
}

// Takes the files in the order the list has them and does not sort, so SortByDepth has to run
// first. The header comes from the first file that holds data; entries without data or samples add
// no rows.
std::unique_ptr<TDaneSondowania> TJoinFiles::Join(const TCPTTest &aTest) const
{
  const TCPTFile *first = nullptr;
  for (int k = 0; k < aTest.Files.Count() && !first; ++k)
    if (aTest.Files.Get(k)->aDane)
      first = aTest.Files.Get(k);
  if (!first)
    return nullptr;
  auto joined = std::make_unique<TDaneSondowania>();
  const TDaneSondowania &f0 = *first->aDane;
  joined->Header->AssigngHeader(f0.Header.get());
  // The running depth d starts at the first file's second sample, so the row at index 0 of that
  // file is not copied.
  double d = f0.Glebokosc()->Get(1);
  double step = f0.HeaderNative(359);
  // The rigs' files carry no spacing field; without a positive one the gap would never close, so
  // the first file's own spacing stands in, and without that gaps stay unfilled.
  if (!(step > 0) && f0.Count() > 1)
    step = f0.Glebokosc()->Get(1) - f0.Glebokosc()->Get(0);
  const bool fillGaps = step > 0 && std::isfinite(step);

  // Columns grow in whole runs: a file's rows are appended at once, and a channel that a file does
  // not have is padded with missing values up to the rows joined so far when it is next needed.
  std::vector<double> depths;
  // Columns are indexed directly by channel number, which is why there is one slot more than the
  // highest number.
  std::vector<std::vector<double>> columns(size_t(MaxChannelNumber + 1));
  std::vector<int> used;
  const auto padTo = [&](size_t rows) {
    for (int nr : used)
      columns[size_t(nr)].resize(rows, std::nan(""));
  };
  const bool gefOnly = FileType == ffNL2;
  TGEFToCPDList &gef = ActiveGEFToCPDList();

  for (int k = 0; k < aTest.Files.Count(); ++k) {
    const TDaneSondowania *fk = aTest.Files.Get(k)->aDane.get();
    if (!fk || fk->Count() == 0)
      continue;
    const std::vector<double> &depth = fk->Glebokosc()->Values();
    const int last = fk->Count() - 1;
    // Only depths are added here; the channels catch up in padTo, which gives these rows missing
    // values.
    while (fillGaps && d + step < depth[0]) {
      depths.push_back(d);
      d += step;
    }
    // Finds the first row that is not shallower than d, leaving out the overlap with the previous
    // file. With d = 5.00 and depths 4.96, 4.98, 5.00, 5.02, 5.04 the copy starts at index 2.
    // Indexes 0 and last are not tested, and a file with no match between them is skipped.
    int j = last;
    for (int i = 1; i < last; ++i)
      if (!(depth[size_t(i)] < d)) {
        j = i;
        break;
      }
    if (j >= last)
      continue;
    std::vector<const TKanal *> copied;
    for (const TKanal *channel : fk->Channels) {
      const int nr = channel->ParameterID;
      // The range test protects the index into columns. For v.d. Berg files a channel must also be
      // present in the active GEF list.
      if (nr < 1 || nr > MaxChannelNumber || (gefOnly && !gef.GetByCPTChannelNr(nr)))
        continue;
      if (std::find(used.begin(), used.end(), nr) == used.end())
        used.push_back(nr);
      copied.push_back(channel);
    }
    // This must run before the new depths are appended: it brings old and newly met channels to
    // the same length, so the values inserted below line up with their depths.
    padTo(depths.size());
    depths.insert(depths.end(), depth.begin() + j, depth.end());
    for (const TKanal *channel : copied) {
      const std::vector<double> &values = channel->Values();
      std::vector<double> &column = columns[size_t(channel->ParameterID)];
      column.insert(column.end(), values.begin() + j,
                    values.begin() + std::min<size_t>(values.size(), depth.size()));
      // A channel with fewer values than its file has depths is filled up with missing values.
      column.resize(depths.size(), std::nan(""));
    }
    d = depths.back();
  }
  padTo(depths.size());
  const int count = int(depths.size());
  joined->Glebokosc()->SetValues(std::move(depths));
  // Channels were noted in the order they were met; sorting creates them in ascending number.
  std::sort(used.begin(), used.end());
  for (int nr : used)
    joined->NewChannel(nr, std::move(columns[size_t(nr)]));
  joined->SetCount(count);
  return joined;
}

bool TJoinFiles::SaveJoined(const TCPTTest &aTest, const QString &aFileName)
{
  if (aFileName.isEmpty())
    return false;
  std::unique_ptr<TDaneSondowania> joined = Join(aTest);
  if (!joined)
    return false;
  const QFileInfo info(aFileName);
  // Only the last extension is replaced: "site.a.txt" becomes "site.a.cpd" in the same folder.
  const QString target = info.dir().filePath(info.completeBaseName() + QStringLiteral(".cpd"));
  QString error;
  if (!SaveLegacyTestFile(*joined, target, &error)) {
    ui::showError(error.isEmpty() ? QStringLiteral("File %1 write error").arg(target) : error);
    return false;
  }
  ui::showMessage(QStringLiteral("Saving OK"));
  return true;
}
