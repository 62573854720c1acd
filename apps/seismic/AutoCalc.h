#pragma once
// The calculations of the automatic-calculation workbench: the second record slid against the
// first by whole samples, their sum and difference, band sums, spectra of both, the peak of a
// spectrum over three shifts, velocities from the phase of one spectrum, energies of neighbouring
// samples and weighted band filters. The test window draws what these give.
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TSCData;
class TPolyCalc;

namespace autocalc
{

// The scroll bar's range: the second record moves earlier by up to this many samples.
inline constexpr int MinPosition = -1000;
inline constexpr int MaxPosition = 0;

// Seconds, never negative for a position in range.
double TimeOffset(int position, double interval);
// m/s for the shift; NaN at position 0 or without both records.
double Speed(const TSCData *data1, const TSCData *data2, int position);
// The position that a typed value asks for, kept in range; none for an empty (NaN) value.
std::optional<int> PositionFromTimeOffset(double seconds, double interval);
std::optional<int> PositionFromSpeed(const TSCData *data1, const TSCData *data2, double speed);

// The last index of the first record that has a partner in the shifted second; -1 when none.
int CommonLast(const TSCData &data1, const TSCData &data2, int position);
// The second record's filtered samples from |position| on, starting at time 0 (ms).
QList<QPointF> ShiftedSeries(const TSCData &data2, int position);
void AddSubSeries(const TSCData &data1, const TSCData &data2, int position, QList<QPointF> &add,
                  QList<QPointF> &sub);
// The Y values of the points from the lower end up to the upper one (either order); 0 when no
// point lies within.
double BandSum(const QList<QPointF> &points, double end1, double end2);
// Amplitudes of sum and difference by kHz; both stay empty when the common samples give an order
// the transform refuses (fewer than 8 samples).
void SumDifferenceSpectra(const TSCData &data1, const TSCData &data2, int position, QList<QPointF> &add,
                          QList<QPointF> &sub);

struct TPeak {
  double Time = 0.0;  // s
  double Speed = 0.0; // m/s
  double Value = 0.0;
};
// The vertex of the parabola through the last spectrum values y0, y1, y2 read at the positions
// p0, p0 + step and p0 + 2 step (step -1 or +1).
TPeak PeakSearch(TPolyCalc &calc, double y0, double y1, double y2, int p0, int step, double interval,
                 const TSCData *data1, const TSCData *data2);
QString PeakMessage(const TPeak &peak);

// From the first record's current spectrum: velocity, arrival time (ms) and amplitude by kHz.
void VelocityByPhase(const TSCData &data, QList<QPointF> &velocity, QList<QPointF> &time,
                     QList<QPointF> &amplitude);
// |difference| of neighbouring raw samples, drawn between them (ms).
QList<QPointF> NeighbourPower(const TSCData &data);
// The root of the spectral energy of every window of raw samples, at the window's middle (ms).
// Windows shorter than 2 samples count as 2.
QList<QPointF> WindowedEnergy(const TSCData &data, int window);
// Replaces the filtered samples by the energy of the 32 raw samples from each position on; windows
// running past the end read zeros there. progress gets the position (1-based) and the count.
void PartTransform(TSCData &data, const std::function<void(int, int)> &progress = {});

enum TFilterShape { fsConstant, fsLinear, fsArcCot, fsLinearArcCot, fsCoth, fsArCoth, fsPowerExp };
// The texts of the window's list, in the order of TFilterShape.
QStringList FilterShapeNames();
// The weight at t, 0 at the band's lower end and 1 at its upper end.
double ShapeWeight(TFilterShape shape, double t);
// Weights the spectrum in the band of the first active filter and, when the record has a filter,
// rebuilds its filtered samples in the band of the first one without the mean. The caller keeps
// and restores the spectrum, so that a weighting never lands on a weighted spectrum.
void ApplyFilterShape(TSCData &data, TFilterShape shape);

} // namespace autocalc
