#pragma once
// The project file: a 7z archive with the records' samples and spectra as items and one XML
// document, "Contents.xml", with the records' headers and filters, the comparisons and the depth
// rows. Records keep their file names relative to the project, so a project moved together with
// its record folder still finds them.
#include "XmlDom.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TSCAnalyses;
class TSCData;

class TSCFile
{
public:
  using TProgressEvent = std::function<void(const QString &text, int max, int currentIndex)>;

  // Neither the records nor the comparisons are owned.
  TSCFile(std::vector<std::unique_ptr<TSCData>> &data, TSCAnalyses &analyses);

  const QString &FileName() const { return FFileName; }
  TProgressEvent OnProgress;

  // Writes through a temporary file, so a failed save leaves the old project whole; false after
  // one message to the user.
  bool SaveToFile(const QString &fileName, QString *error = nullptr);
  // 0 loaded; 1 some record lies in no depth row; -1 no readable archive (or the comparisons
  // could not be read); -2 no "Contents.xml" (or the depth rows could not be read); -3 another
  // version; -4 a record could not be read (the records read before it stay).
  std::int32_t LoadFromFile(const QString &fileName);
  void Clear();

  const xml::Document *Contents() const { return xmlContents.get(); }

private:
  QString FFileName;
  std::unique_ptr<xml::Document> xmlContents;
  xml::Element *nodeMain = nullptr;
  xml::Element *nodeData = nullptr;
  xml::Element *nodeAnalyses = nullptr;
  std::vector<std::unique_ptr<TSCData>> &Data;
  TSCAnalyses &Analyses;
};

inline constexpr int SCFileVersion = 1;
