// Any bytes as a filter-set file: reading answers one of its codes, and a list read back from its
// own save is the same list.
#include "../FuzzCheck.h"
#include "SCData.h"
#include "SCFilters.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 262144)
    return 0;
  TSCFilters f;
  const int result = f.LoadFromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
  fuzzcheck::check(result == 0 || result == 1 || result == 2 || result == 3, "a known result");
  fuzzcheck::check(f.Count() <= TSCFilters::MaxFilters, "the filter count is capped");
  TSCFilters back;
  const int again = back.LoadFromData(f.SaveToData());
  fuzzcheck::check(again == 0 || again == 3, "a saved list reads back");
  fuzzcheck::check(back.Count() == f.Count() && back.ZeroOffset == f.ZeroOffset, "the same list reads back");
  for (int i = 0; i < f.Count(); ++i) {
    const TSCFilterItem a = f.GetItem(i);
    const TSCFilterItem b = back.GetItem(i);
    fuzzcheck::check(a.Active == b.Active && a.Comments == b.Comments, "the same filter reads back");
  }

  // The list applied to a small record never reads outside its samples or bins.
  TSCData r;
  r.Data = {1, -2, 3, -4, 5, -6, 7, -8};
  r.SetCount(8);
  r.PelorFFT();
  f.Run(&r);
  fuzzcheck::check(r.Filtered.size() == r.Count() || r.Filtered.constData() == r.Data.constData(),
                   "filtered samples match the record");
  return 0;
}
