#include "TestFolderListing.h"

#include "DaneSondowaniaInOut.h"
#include "TestLists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{

bool isTestFileName(const QString &name)
{
  for (const char *suffix : {".cpd", ".xcpd", ".xcpdx"})
    if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
      return true;
  return false;
}

} // namespace

QStringList TestFilesOf(const QString &folder, bool *failed)
{
  // Qt's directory iterators end quietly on a read error, which would show a folder that cannot
  // be read as one without tests. An unreadable file is still listed: its summary fails and shows
  // it cannot be chosen.
  namespace fs = std::filesystem;
  QStringList names;
  std::error_code error;
  const fs::path where(QFile::encodeName(folder).toStdString());
  for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().native()));
    std::error_code typeError;
    if (isTestFileName(name) && it->is_regular_file(typeError))
      names << QFile::decodeName(QByteArray::fromStdString(it->path().native()));
  }
  if (failed)
    *failed = bool(error);
  if (error)
    names.clear();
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
  bool failed = false;
  const QStringList files = TestFilesOf(folder, &failed);
  if (failed)
    return TFolderListing::Failed;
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
