#pragma once
// Records whose header fields a test sets by hand, owned by the test and handed to the
// comparisons in the manager's order.
#include "RecordFiles.h"
#include "SCAnalyses.h"

#include <QList>

#include <algorithm>
#include <memory>
#include <vector>

struct TestRecords {
  std::vector<std::unique_ptr<TestRecord>> owned;

  TestRecord *add(double depth, const QList<double> &samples = {}, double interval = 0.001,
                  TSCWaveType type = scwtP)
  {
    owned.push_back(std::make_unique<TestRecord>());
    TestRecord *r = owned.back().get();
    r->SetDepth(depth);
    r->SetKind(type, r->Polarization());
    r->SetOffsets(0.0, 0.0);
    r->SetInterval(interval);
    r->SetSamples(samples);
    r->Filtered = samples;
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
