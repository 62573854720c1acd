#pragma once
// Records whose header fields a test sets by hand, owned by the test and handed to the
// comparisons in the manager's order.
#include "SCAnalyses.h"
#include "SCData.h"

#include <QList>

#include <algorithm>
#include <memory>
#include <vector>

class TestRecord : public TSCData
{
public:
  void SetInterval(double v) { FInterval = v; }
  void SetDepth(double v) { FDepth = v; }
  void SetKind(TSCWaveType type) { FWaveType = type; }
  void SetOffsets(double x, double y)
  {
    FX = x;
    FY = y;
  }
  void SetSamples(const QList<double> &samples)
  {
    Data = samples;
    Filtered = samples;
    FCount = int(samples.size());
  }
};

struct TestRecords {
  std::vector<std::unique_ptr<TestRecord>> owned;

  TestRecord *add(double depth, const QList<double> &samples = {}, double interval = 0.001,
                  TSCWaveType type = scwtP)
  {
    owned.push_back(std::make_unique<TestRecord>());
    TestRecord *r = owned.back().get();
    r->SetDepth(depth);
    r->SetKind(type);
    r->SetOffsets(0.0, 0.0);
    r->SetInterval(interval);
    r->SetSamples(samples);
    return r;
  }
  // In the manager's order.
  QList<TSCData *> list() const
  {
    QList<TSCData *> l;
    for (const auto &r : owned)
      l.append(r.get());
    std::stable_sort(l.begin(), l.end(), [](TSCData *a, TSCData *b) { return CompareRecords(a, b) < 0; });
    return l;
  }
};
