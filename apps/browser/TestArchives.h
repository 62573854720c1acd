#pragma once
// Packing a folder's own XML test files into one archive (.xcpdx): a zip with the single entry
// "CPDData" that holds every chosen test in one UTF-8 document. The archives dialog owns one
// TTestArchives while it is open.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDaneSondowania;

inline constexpr const char *ArchiveFilterName = "CPT file group (*.xcpdx)";
inline constexpr const char *ArchiveFilterMask = "*.xcpdx";
inline constexpr const char *ArchiveRootName = "PENTARACPDFileList";
inline constexpr const char *ArchiveNoClassification = "not exists";

// One line of the list: the test and its texts in the order of the columns "Test name", "Project
// name", "Classification", "X", "Y", "Z", "Raw data".
struct TArchiveItem {
  TDaneSondowania *Test = nullptr;    // in TTestArchives::TestList
  TDaneSondowania *RawTest = nullptr; // in TTestArchives::RawTestList; "Raw data" says "OK"
  QStringList Texts;
  bool Checked = false;
};

class TTestArchives
{
public:
  TTestArchives();
  ~TTestArchives();
  std::vector<std::unique_ptr<TDaneSondowania>> TestList;
  std::vector<std::unique_ptr<TDaneSondowania>> RawTestList;
  std::vector<TArchiveItem> Items;

  // Lists the folder's own tests (its subfolders are not searched) and the raw files beside them.
  // A folder that does not exist gives an empty list; files that do not load are skipped. aStep
  // is called once per listed test.
  void SearchFolder(const QString &aFolder, const std::function<void()> &aStep = {});
  // Header field 1 of the first listed test; empty when none is listed.
  QString ProposedFileName() const;
  // The archive's document of the checked items, in list order, IDs counting over them only.
  QByteArray BuildDocument(const std::function<void()> &aStep = {}) const;
  // Writes the archive of the checked items through a temporary file; false with a reason.
  bool Save(const QString &aFileName, QString *aError = nullptr,
            const std::function<void()> &aStep = {}) const;
};

// The document of these tests as the archive holds it.
QByteArray BuildArchiveDocument(const std::vector<const TDaneSondowania *> &aTests,
                                const std::function<void()> &aStep = {});
