#pragma once
// The header layouts of samples, dynamic probing tests, dynamic probing equipment and sieve
// analyses, built on the shared header model. Every field has two decimals and no unit group, so
// numbers show as stored.
#include "TestHeader.h"

class TFavoriteList;
class THeaderDictionaries;
class THeaderFieldsTranslation;

class TSampleHeader : public TTestHeader
{
public:
  // Every field gets the dictionary held for its ID (and becomes a dictionary field), then its
  // translation when translations are given.
  TSampleHeader(THeaderDictionaries *aDictionaries, TFavoriteList *aFavorities,
                THeaderFieldsTranslation *aTranslations);
};

class TDPTHeader : public TTestHeader
{
public:
  // The test type (4001) starts at entry 2 of its dictionary; rod length 1, vane 80 by 40.
  explicit TDPTHeader(THeaderDictionaries *aDictionaries);
};

// The equipment data of a dynamic probe type (fields 4021 to 4032).
class TDPTTestTypeHeader : public TTestHeader
{
public:
  TDPTTestTypeHeader();
};

class TSieveAnalysisHeader : public TTestHeader
{
public:
  // Set name, sample weight, pan weight and standard are written by the analysis, not the user.
  TSieveAnalysisHeader();
};
