#pragma once
// The open steps of the rig formats (Geomil, GeoPoint, v.d. Berg, Hogentogler, CSV text and
// mechanical CPT files) as the driver table calls them.
#include "TestFileFormats.h"

bool ReadGeomilDriver(TTestFileReadRequest &aRequest);
bool ReadVdBerg1Driver(TTestFileReadRequest &aRequest);
bool ReadVdBerg2Driver(TTestFileReadRequest &aRequest);
bool ReadHogentoglerDriver(TTestFileReadRequest &aRequest);
bool ReadCSVDriver(TTestFileReadRequest &aRequest);
bool ReadMechanicalCPTDriver(TTestFileReadRequest &aRequest);
