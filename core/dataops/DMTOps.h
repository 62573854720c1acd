#pragma once
// A dilatometer test beside a CPT test: its reading from a file, its u0 and σ'v0 taken from the
// CPT channels, and its storing into the CPT test.
#include <QString>

#include <memory>

class TDaneSondowania;
class TDMTTest;
class TPointParameterGroup;

// A working copy of the CPT test's DMT test; nullptr when it has none.
std::unique_ptr<TDMTTest> CopyOfDMTTest(const TDaneSondowania &cpt);

// Reads the file into the working copy (created over the definitions when null). ReadDMTFile
// reports its own errors; the copy is then left as it was and false returned. On success the copy
// is marked changed.
bool LoadDMTTest(std::unique_ptr<TDMTTest> &working, TPointParameterGroup *definitions, const QString &fileName);

// σ'v0 (parameter 8) of every DMT reading from CPT channel 20 at the nearest reading inside the CPT
// range, else z × 19 / 1000. u0 (parameter 7) from channel 16 inside the range, else the
// hydrostatic pressure below the water table (field 106): (z − w) / 100 MPa, 0 above it or without
// a water table. A DMT test deeper than the CPT test first shows "DMT test is longer than CPT test
// - values behind CPT data range will be approximated". Both mark the copy changed.
void DMTSigmaFromCPT(const TDaneSondowania &cpt, TDMTTest &dmt);
void DMTU0FromCPT(const TDaneSondowania &cpt, TDMTTest &dmt);

// OK: nothing without a working copy. Otherwise the CPT test gets an empty DMT test when it has
// none, and a changed copy replaces it and offers its header values (CopyDMTHeaderToTest without
// overwriting). True when the CPT test's DMT test changed.
bool StoreDMTTest(TDaneSondowania &cpt, const TDMTTest *working);
