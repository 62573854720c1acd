// Stress history, strength and cone factors: evaluations 2, 3, 10 to 15, 41 and 42.
#include "EvalMath.h"
#include "EvalSettings.h"
#include "Evaluations.h"

#include "NumberText.h"
#include "PorePressures.h"
#include "UserInteraction.h"

#include <algorithm>

using namespace evalmath;

void TEval2::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // With 2.0, 0.2 and 0.1 in channels 17, 19 and 20 this gives 0.1 x 1.8 / 0.1 = 1.8. A zero in
  // channel 20 gives a missing value instead of an infinity.
  Calculate({19, 20, 17}, false, [this](int i) {
    const double sv = In(19, i), sve = In(20, i);
    return sve == 0 ? NaN : 0.1 * (In(17, i) - sv) / sve;
  });
}

// The published form subtracts the total stress; this one subtracts the effective stress of
// channel 20, which stored results of this evaluation rely on.
void TEval10::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({20, 17}, false, [this](int i) {
    const double wl = ReadingParameter(i);
    // A parameter of 0.3 gives 13.4 + 1.995 = 15.395; from 0 up the divisor is at least 13.4.
    const double divisor = 13.4 + 6.65 * wl;
    return divisor == 0 ? NaN : (In(17, i) - In(20, i)) / divisor;
  });
}

void TEval11::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({19, 20, 17}, false, [this](int i) {
    const double k = ReadingParameter(i), sve = In(20, i);
    return sve == 0 ? NaN : k * (In(17, i) - In(19, i)) / sve;
  });
}

void TEval12::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({20, 17, 3}, false, [this](int i) {
    const double wl = ReadingParameter(i);
    // Zero when the parameter is 0.12 or channel 20 is 0. At 0.32 and a stress of 0.1 it is 0.1,
    // so a channel difference of 0.6 gives 1.002 - 0.05 = 0.952.
    const double divisor = (5 * wl - 0.6) * In(20, i);
    return divisor == 0 ? NaN : 0.167 * (In(17, i) - In(3, i)) / divisor - 0.05;
  });
}

void TEval13::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  if (!AData)
    return;
  // Channel 16, the equilibrium pressure, is preferred to the hydrostatic channel 26. The choice
  // is made once, so the channel listed as input is also the one the formula reads.
  const int u0Channel = AData->ParamExists(16) ? 16 : 26;
  Calculate({3, 4, u0Channel}, false, [this, u0Channel](int i) {
    const double u0 = In(u0Channel, i);
    return u0 == 0 ? NaN : 0.66 + 1.43 * (In(4, i) - In(3, i)) / u0;
  });
}

void TEval14::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({19, 42}, false, [this](int i) { return In(19, i) * In(42, i); });
}

void TEval15::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({19, 43}, false, [this](int i) { return In(19, i) * In(43, i); });
}

void TEval41::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  // The added 0.1 keeps the logarithm's argument positive when channel 24 is 0: 10.5 - 4.6 x ln
  // 0.1 is about 21.1.
  Calculate({24}, false, [this](int i) { return 10.5 - 4.6 * lnPositive(In(24, i) + 0.1); });
}

void TEval42::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  Calculate({22}, false, [this](int i) {
    const double qt = In(22, i);
    // A fractional power of a negative number is undefined, so only positive values are used; 1
    // gives 8.2.
    return qt > 0 ? 8.2 * power(qt, 0.3) : NaN;
  });
}

// --- evaluation 3: Ko from an OCR table ----------------------------------------------------------

void TEval3::DoCalculate(TDaneSondowania *AData, TClassification *AClassification)
{
  TEval::DoCalculate(AData, AClassification);
  TKanal *out = OutputChannel();
  // Checked before the question, so the user is not asked for a table that has nowhere to go.
  if (!out)
    return;
  std::vector<std::pair<QString, QString>> rows;
  if (CurrentEvalSettings().OCRTable(*this, rows))
    ApplyTable(rows, out);
}

bool TEval3::ApplyTable(const std::vector<std::pair<QString, QString>> &rows, TKanal *channel)
{
  std::vector<TOCRPoint> points;
  std::vector<int> pointRows; // grid row of each point, for the message
  const int rowCount = std::min(int(rows.size()), MaxRows);
  for (int r = 0; r < rowCount; ++r) {
    const auto &[depthCell, ocrCell] = rows[size_t(r)];
    // Skips an empty cell and one holding a single space. The skipped row still counts in the
    // numbers shown in messages.
    if (!(depthCell > QLatin1String(" ")))
      continue;
    double depth = 0, ocr = 0;
    if (!numtext::tryParseFloat(depthCell, depth) || !numtext::tryParseFloat(ocrCell, ocr)) {
      ui::showError(QStringLiteral("Data error in line %1").arg(r + 1));
      return false;
    }
    points.push_back({depth, float(ocr)});
    pointRows.push_back(r + 1);
  }
  // Rows typed out of depth order would be skipped by the fill below: take them by depth.
  std::vector<size_t> order(points.size());
  // Sorting indices keeps each point paired with its grid row. The sort is stable, so two rows at
  // the same depth stay in typed order and form a step: readings down to that depth aim at the
  // first OCR, deeper ones start from the second.
  for (size_t k = 0; k < order.size(); ++k)
    order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return points[a].Depth < points[b].Depth; });
  std::vector<TOCRPoint> sortedPoints;
  std::vector<int> sortedRows;
  for (size_t k : order) {
    sortedPoints.push_back(points[k]);
    sortedRows.push_back(pointRows[k]);
  }
  points = std::move(sortedPoints);
  pointRows = std::move(sortedRows);

  // The profile is built in full before anything is written, so a table that fails leaves the
  // channel as it was.
  const int count = channel ? channel->Count() : 0;
  const TKanal *depths = Dane() ? Dane()->Glebokosc() : nullptr;
  std::vector<double> values(size_t(count), NaN);
  const auto z = [&](int i) { return depths ? depths->Get(i) : NaN; };
  int i = 0;
  // The row named if InterpY throws, as typed and not as sorted. It throws when a reading lies
  // above its segment's start, as with reading depths 2, 1 and a first point at 5.
  int reached = pointRows.empty() ? 0 : pointRows.front();
  try {
    // The first segment rises from OCR 0 at the first reading's depth. With readings from 1 and a
    // first point at 5 with OCR 4, depth 3 gets 2 x 4 / 4 = 2.
    if (!points.empty())
      for (; i < count && z(i) <= points[0].Depth; ++i)
        values[size_t(i)] = InterpY(z(i), z(0), 0, points[0].Depth, points[0].OCR);
    for (size_t j = 0; j < points.size(); ++j) {
      reached = pointRows[j];
      const double x1 = j == 0 ? 0 : points[j - 1].Depth;
      const double y1 = j == 0 ? 0 : points[j - 1].OCR;
      for (; i < count && z(i) <= points[j].Depth; ++i)
        values[size_t(i)] = InterpY(z(i), x1, y1, points[j].Depth, points[j].OCR);
    }
  } catch (const EMyMathException &) {
    ui::showError(QStringLiteral("Data error in line %1").arg(reached));
    return false;
  }
  // Readings below the last point keep its OCR; an empty table gives 0 throughout. A missing depth
  // fails the comparisons above, so without a depth channel the whole profile takes this value.
  const double last = points.empty() ? 0 : double(points.back().OCR);
  for (; i < count; ++i)
    values[size_t(i)] = last;
  for (int k = 0; k < count; ++k)
    channel->SetValue(k, values[size_t(k)]);
  // Replaced only on success, so Points() still returns the previous table after an error.
  FPoints = std::move(points);
  return true;
}
