#pragma once
// The test files directly inside one folder, each read into a summary: what the hole selection
// lists on its test-file page.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDaneSondowaniaFileInfo;

struct TFolderTest {
  // Set when the summary was read here; a reused summary stays with whoever holds it.
  std::unique_ptr<TDaneSondowaniaFileInfo> Owned;
  TDaneSondowaniaFileInfo *Info = nullptr;
  bool Reused = false;
};

enum class TFolderListing { Listed, Missing, Failed, Cancelled };

struct TFolderListingHooks {
  // A summary already held for that file (a chosen test), else none.
  std::function<TDaneSondowaniaFileInfo *(const QString &fileName)> Reuse;
  // Called before each file with the number done and the total; false cancels.
  std::function<bool(int done, int total)> Progress;
};

// The masks "*.cpd", "*.xcpd" and "*.xcpdx", in name order. A missing folder lists nothing; one
// whose entries cannot be read (no permission, an I/O error) is a failure. A summary that cannot be read is
// still listed, with no coordinates and no classification, so that it cannot be chosen.
TFolderListing ListTestFolder(const QString &folder, std::vector<TFolderTest> &tests,
                              const TFolderListingHooks &hooks = {});

// One file's summary; what the file does not hold (coordinates, a soil column) stays missing, and
// a file that cannot be read leaves it all missing. False when it could not be read.
bool ReadTestSummary(TDaneSondowaniaFileInfo &info, const QString &fileName);

// The file search alone; failed, when given, tells a folder that could not be read from an empty one.
QStringList TestFilesOf(const QString &folder, bool *failed = nullptr);
