#pragma once
// Which parameter curves the section draws for each hole: a selection per hole (file holes by
// file name, database holes by their ID), a default per hole kind, and the hole viewer's own look
// settings shared by all its windows and kept in the user's settings between runs.
#include "CrossHole.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QSettings;
class TCPTCross_Data;

struct THoleParameterDefault {
  bool UseDefault = false;
  std::vector<std::int32_t> IDs;
};

struct THoleParameterSelection {
  TCPTCross_HoleType HoleType = htUnknown;
  std::int32_t ID = -1;
  QString FileName;
  std::vector<std::int32_t> DataIDs;
};

struct THoleViewerSettings {
  static constexpr int MinimumPixelsPerWidth = 8;
  static constexpr int MaximumPixelsPerWidth = 1000;
  bool ColorsOnly = false;
  bool SampleColorsOnly = true;
  int PixelsPerWidth = 256;
  std::array<int, 5> ColumnWidths{20, 150, 80, 50, 100};
};

class THoleParameterSelections
{
public:
  THoleParameterDefault FileDefault;
  THoleParameterDefault DBDefault;
  std::vector<THoleParameterSelection> Items;
  THoleViewerSettings Viewer;

  // Only file and database holes take part in stored selections and defaults.
  static bool Stored(const TCPTCross_Hole &hole);
  const THoleParameterSelection *Find(const TCPTCross_Hole &hole) const;
  THoleParameterDefault *DefaultOf(TCPTCross_HoleType type);
  const THoleParameterDefault *DefaultOf(TCPTCross_HoleType type) const;
  // The IDs the hole shows: its own selection, else its kind's default when that is in use; false
  // when neither applies.
  bool IDsFor(const TCPTCross_Hole &hole, std::vector<std::int32_t> &ids) const;

  // Fills list with the hole's curves of its stored selection or default; nothing for a hole
  // without curves or a kind that is not stored.
  void Apply(const TCPTCross_Hole &hole, std::vector<TCPTCross_Data *> &list) const;
  // A loaded document's selection of one hole, kept unless the hole has one already; a null hole
  // forgets every selection and switches both defaults off.
  void Add(const TCPTCross_Hole *hole, const std::vector<TCPTCross_Data *> &list);
  // The hole's selection becomes exactly these IDs (replaced or appended).
  void Store(const TCPTCross_Hole &hole, const std::vector<std::int32_t> &ids);
  // The default of the hole's kind becomes these IDs and every per-hole selection is forgotten.
  void SetDefault(const TCPTCross_Hole &hole, const std::vector<std::int32_t> &ids);

  // The viewer's look under "Forms/Hole" and "Forms/Hole/Columns"; a value that is missing, of
  // the wrong type or out of range keeps the start value.
  void LoadSettings(QSettings &settings);
  void SaveSettings(QSettings &settings) const;
};

// The program-wide table.
THoleParameterSelections &HoleParameterSelections();

// What the section model asks for each hole when it generates a section.
void ApplyHoleParameterSelection(const TCPTCross_Hole *hole, std::vector<TCPTCross_Data *> &list);
void AddHoleParameterSelection(const TCPTCross_Hole *hole, const std::vector<TCPTCross_Data *> &list);
