#pragma once
// The readers of the rigs' field files as the load routine's drivers call them.
#include "TestFileFormats.h"

namespace fieldfile
{

bool readGeotech(TTestFileReadRequest &r);
bool readPagani(TTestFileReadRequest &r);
// ".CPT" (any case) is the one-test file, any other extension the multi-test file.
bool readTekla(TTestFileReadRequest &r);
bool readVRTrack(TTestFileReadRequest &r);
bool readCorBar(TTestFileReadRequest &r);
bool readEnvi(TTestFileReadRequest &r);
bool readDatem(TTestFileReadRequest &r);
bool readGrontmij(TTestFileReadRequest &r);
bool readSPG(TTestFileReadRequest &r);
bool readISMES(TTestFileReadRequest &r);

} // namespace fieldfile
