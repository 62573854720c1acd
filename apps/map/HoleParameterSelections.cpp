/*
 * Decides which data curves a hole draws: an entry of its own in a list searched from the front
 * comes first, then the default of its kind if that is switched on. File holes are matched by name
 * and database holes by DBID; other kinds are neither found nor stored. Add keeps an existing
 * entry, Store overwrites it, and SetDefault drops the entries so that the default takes hold. The
 * free functions at the end share one table, which also carries the viewer's look to and from the
 * settings.
 */
#include "HoleParameterSelections.h"

#include "CrossData.h"

#include <QSettings>

namespace
{

// A stored number that reads as an integer in range; otherwise the current value stays.
void readInt(const QSettings &settings, const QString &key, int minimum, int maximum, int &value)
{
  if (!settings.contains(key))
    return;
  bool ok = false;
  // Going through text lets a number and a string from an INI file read alike; "12.5" or an empty
  // text leaves ok false and value as it was.
  const int read = settings.value(key).toString().trimmed().toInt(&ok);
  if (ok && read >= minimum && read <= maximum)
    value = read;
}

void readBool(const QSettings &settings, const QString &key, bool &value)
{
  if (!settings.contains(key))
    return;
  const QString text = settings.value(key).toString().trimmed().toLower();
  if (text == "true" || text == "1")
    value = true;
  else if (text == "false" || text == "0")
    value = false;
}

const QString &fileNameOf(const TCPTCross_Hole &hole)
{
  // The function returns a reference, so a hole without a file needs an empty name that outlives
  // the call.
  static const QString none;
  const auto *file = dynamic_cast<const TCPTCross_HoleFile *>(&hole);
  return file ? file->FileName : none;
}

std::int32_t dbIDOf(const TCPTCross_Hole &hole)
{
  const auto *db = dynamic_cast<const TCPTCross_HoleDB *>(&hole);
  return db ? db->DBID : -1;
}

} // namespace

bool THoleParameterSelections::Stored(const TCPTCross_Hole &hole)
{
  return hole.HoleType() == htFile || hole.HoleType() == htDB;
}

const THoleParameterSelection *THoleParameterSelections::Find(const TCPTCross_Hole &hole) const
{
  if (!Stored(hole))
    return nullptr;
  for (const THoleParameterSelection &s : Items) {
    if (s.HoleType != hole.HoleType())
      continue;
    if (s.HoleType == htFile ? s.FileName.compare(fileNameOf(hole), Qt::CaseInsensitive) == 0
                             : s.ID == dbIDOf(hole))
      return &s;
  }
  return nullptr;
}

THoleParameterDefault *THoleParameterSelections::DefaultOf(TCPTCross_HoleType type)
{
  return type == htFile ? &FileDefault : type == htDB ? &DBDefault : nullptr;
}

const THoleParameterDefault *THoleParameterSelections::DefaultOf(TCPTCross_HoleType type) const
{
  return const_cast<THoleParameterSelections *>(this)->DefaultOf(type);
}

bool THoleParameterSelections::IDsFor(const TCPTCross_Hole &hole, std::vector<std::int32_t> &ids) const
{
  if (const THoleParameterSelection *s = Find(hole)) {
    // An empty selection counts too: ids is emptied and the kind's default is not consulted.
    ids = s->DataIDs;
    return true;
  }
  const THoleParameterDefault *d = DefaultOf(hole.HoleType());
  if (d && d->UseDefault) {
    ids = d->IDs;
    return true;
  }
  return false;
}

void THoleParameterSelections::Apply(const TCPTCross_Hole &hole, std::vector<TCPTCross_Data *> &list) const
{
  std::vector<std::int32_t> ids;
  if (hole.Parameters && IDsFor(hole, ids))
    hole.Parameters->SetSelected(list, ids);
}

void THoleParameterSelections::Add(const TCPTCross_Hole *hole, const std::vector<TCPTCross_Data *> &list)
{
  if (!hole) {
    Items.clear();
    // The ID lists of the defaults remain, but IDsFor ignores them while UseDefault is off.
    FileDefault.UseDefault = false;
    DBDefault.UseDefault = false;
    return;
  }
  if (Stored(*hole) && !Find(*hole))
    Items.push_back({hole->HoleType(), dbIDOf(*hole), fileNameOf(*hole), CurveIDs(list)});
}

void THoleParameterSelections::Store(const TCPTCross_Hole &hole, const std::vector<std::int32_t> &ids)
{
  if (!Stored(hole))
    return;
  // Find hands out a pointer to const, but the entry sits in this object's own Items, which are
  // not const here, so it may be written through the cast.
  if (auto *s = const_cast<THoleParameterSelection *>(Find(hole))) {
    s->DataIDs = ids;
    return;
  }
  Items.push_back({hole.HoleType(), dbIDOf(hole), fileNameOf(hole), ids});
}

void THoleParameterSelections::SetDefault(const TCPTCross_Hole &hole, const std::vector<std::int32_t> &ids)
{
  THoleParameterDefault *d = DefaultOf(hole.HoleType());
  if (!d)
    return;
  d->UseDefault = true;
  // Copied before Items is cleared, since ids may refer to the DataIDs of one of its entries.
  d->IDs = ids;
  Items.clear();
}

void THoleParameterSelections::LoadSettings(QSettings &settings)
{
  settings.beginGroup("Forms/Hole");
  readBool(settings, "Colors Only", Viewer.ColorsOnly);
  // The stored key has the opposite sense of the field. Starting from the field's inverse keeps it
  // unchanged when the key is missing: true gives markers false, which turns back into true.
  bool markers = !Viewer.SampleColorsOnly;
  readBool(settings, "Sample Markers", markers);
  Viewer.SampleColorsOnly = !markers;
  readInt(settings, "Pixels per Width", THoleViewerSettings::MinimumPixelsPerWidth,
          THoleViewerSettings::MaximumPixelsPerWidth, Viewer.PixelsPerWidth);
  // Keys count from 1 and the array from 0, so Columns/1 goes to ColumnWidths[0]; a width of 0 is
  // accepted.
  for (int i = 0; i < 5; ++i)
    readInt(settings, QString("Columns/%1").arg(i + 1), 0, 10000, Viewer.ColumnWidths[std::size_t(i)]);
  settings.endGroup();
}

void THoleParameterSelections::SaveSettings(QSettings &settings) const
{
  settings.beginGroup("Forms/Hole");
  settings.setValue("Colors Only", Viewer.ColorsOnly);
  settings.setValue("Sample Markers", !Viewer.SampleColorsOnly);
  settings.setValue("Pixels per Width", Viewer.PixelsPerWidth);
  for (int i = 0; i < 5; ++i)
    settings.setValue(QString("Columns/%1").arg(i + 1), Viewer.ColumnWidths[std::size_t(i)]);
  settings.endGroup();
}

THoleParameterSelections &HoleParameterSelections()
{
  static THoleParameterSelections table;
  return table;
}

void ApplyHoleParameterSelection(const TCPTCross_Hole *hole, std::vector<TCPTCross_Data *> &list)
{
  if (hole)
    HoleParameterSelections().Apply(*hole, list);
}

void AddHoleParameterSelection(const TCPTCross_Hole *hole, const std::vector<TCPTCross_Data *> &list)
{
  HoleParameterSelections().Add(hole, list);
}
