#pragma once
// The band filters of a record: frequency bands whose spectrum bins are rebuilt into the record's
// filtered samples. A list is kept in a project, saved as a filter-set file (root "Filters" holding
// one element "Filters") and copied through the clipboard under "SC_Filters".
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

class TSCData;
namespace xml
{
class Element;
}

struct TSCFilterItem {
  bool Active = true;
  double Minimum = 0.0; // Hz
  double Maximum = 0.0; // Hz
  QString Comments;
};

class TSCFilters
{
public:
  // A file or a clipboard text holds no more filters than this; the rest is not read.
  static constexpr int MaxFilters = 10000;

  explicit TSCFilters(TSCData *parent = nullptr) : FParent(parent) {}

  int Count() const { return int(FItems.size()); }
  const QString &FileName() const { return FFileName; }
  TSCData *Parent() const { return FParent; }
  bool ZeroOffset = true;

  void Clear() { FItems.clear(); }
  // -1, and nothing added, when a limit is NaN.
  int Add(bool active, double minimum, double maximum, const QString &comments);
  // The smaller limit becomes the minimum.
  int AddCheck(bool active, double minimum, double maximum);
  void Delete(int index);
  TSCFilterItem GetItem(int index) const;
  // propIndex 0 the minimum, 1 the maximum; NaN otherwise.
  double GetMinMax(int index, int propIndex) const;
  // Keeps minimum <= maximum: a limit set across the other one swaps them.
  void SetMinMax(int index, int propIndex, double value);
  void Assign(const TSCFilters &value);
  // The spectrum bin of the record a limit falls in, 1 .. Count / 2, as the filters run it; whatever
  // shapes the bands of the filters must take the same bins.
  static int Bin(double frequency, const TSCData &record);

  // Rebuilds the filtered samples of the record (the parent when null).
  void Run(TSCData *data) const;
  void Run(const TSCData *data, QList<double> &filtered) const;

  void SaveToXML(xml::Element *node) const;
  // 0 read, 2 no element, 3 nothing to apply (no filter and the mean kept).
  int LoadFromXML(const xml::Element *node);
  // -1 missing (or too large) file, 1 unreadable, else as LoadFromXML.
  int LoadFromFile(const QString &fileName);
  // 0 saved, -1 not; an empty name saves under the name kept.
  int SaveToFile(const QString &fileName);
  // -1 without a copy of filters on the clipboard or a readable one, else as LoadFromXML.
  int LoadFromClipboard();
  void SaveToClipboard() const;

  // The document of a filter-set file and the reading of one, shared by file and clipboard.
  QByteArray SaveToData() const;
  int LoadFromData(const QByteArray &data);

private:
  std::vector<TSCFilterItem> FItems;
  QString FFileName;
  TSCData *FParent;
};
