#pragma once
// The radix-2 transform under the record's spectra, for callers that transform arrays of their own.
#include "SCData.h"

#include <QList>

// Decimation in frequency over the first 2^order elements of an array of 2^order + 1, twiddles
// built by repeated multiplication, sign -1 forward and +1 backward, unscaled. 0 done; 4 for an
// order outside 3 to 15 and 6 for an array of another length, the array left as it was.
int PelorFastTransform(int order, int sign, QList<TSCSpectrumElement> &x);
// The same without the checks, for any order of at least 1; x holds 2^order elements or more.
void PelorFastTransformUnchecked(int order, int sign, TSCSpectrumElement *x);
