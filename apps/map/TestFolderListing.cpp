#include "TestFolderListing.h"

#include "DaneSondowaniaInOut.h"
#include "TestLists.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

QStringList TestFilesOf(const QString &folder)
{
  // An unreadable file is still listed: its summary fails and shows it cannot be chosen.
  QStringList names;
  QDirIterator it(folder, {"*.cpd", "*.xcpd", "*.xcpdx"}, QDir::Files | QDir::Hidden);
  while (it.hasNext())
    names << it.next();
  std::sort(names.begin(), names.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

bool ReadTestSummary(TDaneSondowaniaFileInfo &info, const QString &fileName)
{
  // Values the file does not hold stay missing: a test without coordinates or a soil column must
  // not pass for one at 0 with the first method.
  info.X = info.Y = info.Z = std::nan("");
  info.CurrentMethod = -1;
  const bool read = TDaneSondowaniaInOut::LoadFileInfo(&info, fileName);
  if (!read) {
    info.X = info.Y = info.Z = std::nan("");
    info.CurrentMethod = -1;
  }
  info.FileName = fileName;
  return read;
}

TFolderListing ListTestFolder(const QString &folder, std::vector<TFolderTest> &tests,
                              const TFolderListingHooks &hooks)
{
  tests.clear();
  const QFileInfo where(folder);
  if (folder.isEmpty() || !where.exists() || !where.isDir())
    return TFolderListing::Missing;
  if (!where.isReadable() || !where.isExecutable())
    return TFolderListing::Failed;
  const QStringList files = TestFilesOf(folder);
  tests.reserve(std::size_t(files.size()));
  for (int i = 0; i < files.size(); ++i) {
    if (hooks.Progress && !hooks.Progress(i, int(files.size())))
      return TFolderListing::Cancelled;
    TFolderTest test;
    if (TDaneSondowaniaFileInfo *held = hooks.Reuse ? hooks.Reuse(files[i]) : nullptr) {
      test.Info = held;
      test.Reused = true;
    } else {
      test.Owned = std::make_unique<TDaneSondowaniaFileInfo>();
      test.Info = test.Owned.get();
      ReadTestSummary(*test.Info, files[i]);
    }
    tests.push_back(std::move(test));
  }
  if (hooks.Progress)
    hooks.Progress(int(files.size()), int(files.size()));
  return TFolderListing::Listed;
}
