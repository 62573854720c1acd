/*
 * Edits a private copy of one channel and keeps a full earlier copy for each step back. Mean,
 * Interpolate and SetToZero first go through beginEdit, which checks the range and saves the
 * state, and then overwrite readings. Undo takes back the latest saved copy. A test is written to
 * only in SaveAndExit.
 */
#include "ChannelEditModel.h"

#include "DaneSondowania.h"
#include "UserInteraction.h"

#include <algorithm>
#include <cmath>

namespace
{
bool sameValue(double a, double b)
{
  return std::fabs(a - b) <= std::max({std::fabs(a), std::fabs(b), 1.0}) * 1e-12;
}
} // namespace

// The test is kept by reference for its depths, so it must outlive the model.
TChannelEditModel::TChannelEditModel(const TDaneSondowania &test, int channel)
    : m_test(test), m_channel(channel), m_data(channel)
{
  m_data.SetCount(test.Count());
  if (const TKanal *source = channel >= 1 ? test.GetChannel(channel) : nullptr)
    for (int i = 0; i < test.Count(); ++i)
      m_data.SetValue(i, source->Get(i));
}

int TChannelEditModel::ReadingAtDepth(double depth) const
{
  const TKanal *depths = m_test.Glebokosc();
  for (int i = 0; i < depths->Count(); ++i)
    if (std::fabs(depths->Get(i) - depth) <= 0.0001)
      return i;
  return -1;
}

int TChannelEditModel::InitialEnd() const
{
  // An empty channel gives -1 and a single reading gives 0, so beginEdit refuses the initial range
  // in both cases.
  return std::min(10, m_data.Count() - 1);
}

bool TChannelEditModel::beginEdit(int start, int end)
{
  if (!(start < end) || start < 0 || end >= m_data.Count()) {
    ui::showMessage(QStringLiteral("Start point must be higher than end point"));
    return false;
  }
  m_undo.push_back(m_data);
  return true;
}

bool TChannelEditModel::Mean(int start, int end)
{
  if (!beginEdit(start, end))
    return false;
  double mean = std::nan("");
  m_data.Mean(start, end, mean);
  // Both end readings take the mean too, whereas the other two edits leave the ends as they are.
  for (int i = start; i <= end; ++i)
    m_data.SetValue(i, mean);
  return true;
}

bool TChannelEditModel::Interpolate(int start, int end)
{
  if (!beginEdit(start, end))
    return false;
  const double a = m_data.Get(start);
  const double b = m_data.Get(end);
  const TKanal *depths = m_test.Glebokosc();
  const double ds = depths->Get(start);
  const double de = depths->Get(end);
  // With 2 at 1.00 m and 4 at 1.10 m, the reading at 1.05 m becomes 2 + 0.05 * 2 / 0.10 = 3. Equal
  // end values are handled first and need no depths.
  for (int i = start + 1; i < end; ++i) {
    double value = std::nan("");
    if (std::isnan(a) || std::isnan(b))
      value = std::nan("");
    else if (sameValue(a, b))
      value = a;
    else if (std::isfinite(ds) && std::isfinite(de) && de != ds)
      value = a + (depths->Get(i) - ds) * (b - a) / (de - ds);
    m_data.SetValue(i, value);
  }
  return true;
}

bool TChannelEditModel::SetToZero(int start, int end)
{
  if (!beginEdit(start, end))
    return false;
  for (int i = start + 1; i < end; ++i)
    m_data.SetValue(i, 0.0);
  return true;
}

bool TChannelEditModel::Undo()
{
  if (m_undo.empty()) {
    ui::showMessage(QStringLiteral("Undo is empty. Cannot use it"));
    return false;
  }
  m_data = std::move(m_undo.back());
  m_undo.pop_back();
  return true;
}

unsigned TChannelEditModel::SaveAndExit(TDaneSondowania &test) const
{
  const ui::Button answer = ui::ask(QStringLiteral("Are you sure?"), ui::Yes | ui::No | ui::Cancel);
  // Values are copied by reading index, so the test must still have as many readings as the
  // working copy.
  if (answer == ui::Yes && m_channel >= 1 && m_channel <= MaxChannelNumber &&
      test.Count() == m_data.Count()) {
    TKanal *target = test.NewChannel(m_channel);
    for (int i = 0; i < m_data.Count(); ++i)
      target->SetValue(i, m_data.Get(i));
  }
  return answer;
}
