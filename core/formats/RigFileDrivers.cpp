/*
 * Fits the reader of each rig format to the one request signature of the driver table. A driver
 * passes on the request's test and interactive flag, gathers the reader's messages in a local list
 * and returns them as one text through withMessages. The CSV reader fills the request's message
 * itself.
 */
#include "RigFileDrivers.h"

#include "CSVTextFile.h"
#include "DaneSondowania.h"
#include "GeomilFile.h"
#include "HogentoglerFile.h"
#include "MechanicalCPTFile.h"
#include "VdBergFiles.h"

namespace
{

bool withMessages(TTestFileReadRequest &r, bool ok, const QStringList &messages)
{
  // Set on success too, so the remarks of a good read reach the caller.
  r.Message = messages.join(u'\n');
  return ok;
}

} // namespace

bool ReadGeomilDriver(TTestFileReadRequest &r)
{
  TGeomilRead read;
  // Kept before the dissipation step, which can add messages but cannot change the result.
  const bool ok = ReadGeomilFile(r.Test, r.Interactive, read);
  // The dissipation files belong to the test whatever its data gave.
  ReadGMEDissipations(r.Test, read.DissipationScale, read.Messages);
  return withMessages(r, ok, read.Messages);
}

bool ReadVdBerg1Driver(TTestFileReadRequest &r)
{
  QStringList messages;
  const bool ok = ReadVanDenBerg1File(r.Test, r.Interactive, messages);
  return withMessages(r, ok, messages);
}

bool ReadVdBerg2Driver(TTestFileReadRequest &r)
{
  QStringList messages;
  const bool ok = ReadVanDenBerg2File(r.Test, r.Interactive, messages);
  return withMessages(r, ok, messages);
}

bool ReadHogentoglerDriver(TTestFileReadRequest &r)
{
  QStringList messages;
  const bool ok = ReadHogentoglerFile(r.Test, r.Interactive, messages);
  return withMessages(r, ok, messages);
}

bool ReadCSVDriver(TTestFileReadRequest &r)
{
  return ReadCSVFile(r.Test.FileName, r.Test, r.Interactive, &r.Message);
}

bool ReadMechanicalCPTDriver(TTestFileReadRequest &r)
{
  QStringList messages;
  const bool ok = ReadMechanicalCPTFile(r.Test, r.Test.FileName, r.Interactive, messages);
  return withMessages(r, ok, messages);
}
