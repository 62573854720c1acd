#pragma once
// The hand edits of one channel ("Drawing - channel graph"): a working copy of the channel that the
// user replaces by ranges (mean, straight line, zeros) between two readings, with unlimited undo.
// The test sees the changes only when the user saves on leaving.
#include "Kanal.h"

#include <vector>

class TDaneSondowania;

class TChannelEditModel
{
public:
  // Copies the test's channel (missing values when the test lacks it).
  TChannelEditModel(const TDaneSondowania &test, int channel);

  int Channel() const { return m_channel; }
  const TKanal &ChannelData() const { return m_data; }
  bool CanUndo() const { return !m_undo.empty(); }

  // The reading at that depth (within 0.0001 m); -1 when none.
  int ReadingAtDepth(double depth) const;
  // Where the cursors start: the first reading and reading 10 (or the last).
  int InitialStart() const { return 0; }
  int InitialEnd() const;

  // Each edit takes the two readings the cursors stand on. It needs start < end (else "Start point
  // must be higher than end point" and no change) and then adds an undo step.
  bool Mean(int start, int end);
  // Linear in depth between the two readings; missing between ends that lack a value or share a
  // depth.
  bool Interpolate(int start, int end);
  bool SetToZero(int start, int end);
  // "Undo is empty. Cannot use it" when there is nothing to undo.
  bool Undo();

  // "Save changes and exit": asks "Are you sure?" (Yes/No/Cancel); Yes copies the working copy into
  // the test. Returns the answer: Cancel keeps the window open.
  unsigned SaveAndExit(TDaneSondowania &test) const;

private:
  bool beginEdit(int start, int end);

  const TDaneSondowania &m_test;
  int m_channel;
  TKanal m_data;
  std::vector<TKanal> m_undo;
};
