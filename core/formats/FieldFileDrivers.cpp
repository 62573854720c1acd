/*
 * Adapts the load routine's request type to the readers of the separate rig formats. Each function
 * takes from the request what its reader needs (the test, its file name, the interactive flag) and
 * hands back the reader's result unchanged. The one format decision made here is the choice
 * between the two Tekla readers.
 */
#include "FieldFileDrivers.h"

#include "DaneSondowania.h"
#include "EnviDatemFiles.h"
#include "GeotechPaganiFiles.h"
#include "GrontmijSpgIsmesFiles.h"
#include "TeklaFiles.h"
#include "VRTrackCorBarFiles.h"

#include <QFileInfo>

namespace fieldfile
{

bool readGeotech(TTestFileReadRequest &r)
{
  return ReadGeotechFile(r.Test);
}

bool readPagani(TTestFileReadRequest &r)
{
  return ReadPaganiFile(r.Test);
}

bool readTekla(TTestFileReadRequest &r)
{
  if (QFileInfo(r.Test.FileName).suffix().compare(QLatin1String("CPT"), Qt::CaseInsensitive) == 0)
    return ReadTeklaCptFile(r.Test);
  return ReadTeklaFile(r.Test, r.Interactive);
}

bool readVRTrack(TTestFileReadRequest &r)
{
  return ReadVRTrackFile(r.Test.FileName, r.Test);
}

bool readCorBar(TTestFileReadRequest &r)
{
  return ReadCorBarFile(r.Test.FileName, r.Test);
}

bool readEnvi(TTestFileReadRequest &r)
{
  const TEnviOptions options = EnviOptions; // taken once: nothing changes them under the read
  return ReadEnviFile(r.Test, r.Interactive, options);
}

bool readDatem(TTestFileReadRequest &r)
{
  // The reader gets a reference to this copy, which stays as it is even when the settings form
  // rewrites DatemOptions.
  const TDatemOptions options = DatemOptions;
  return ReadDatemFile(r.Test, r.Interactive, options);
}

bool readGrontmij(TTestFileReadRequest &r)
{
  return ReadGrontmijFile(r.Test);
}

bool readSPG(TTestFileReadRequest &r)
{
  return ReadSPGFile(r.Test);
}

bool readISMES(TTestFileReadRequest &r)
{
  return ReadISMESFile(r.Test);
}

} // namespace fieldfile
