/*
 * Builds linked lookup tables in memory and hands out holes that refer to them. The constructor
 * fills the members, Dictionaries() gathers their addresses, and EmptyHole() passes these to a new
 * hole, which FullHole() then populates by ID. Because the links are raw pointers into the struct,
 * keep a HoleWorld alive and in place while one of its holes is in use.
 */
#pragma once
// The reference data of a small geotechnical database and a full hole built over it, so that a test
// states only what it changes. Standards: 1 "PN" (system; 100 unknown, 101 Sand, 102 Clay) and 2
// "EN" (200 unknown, 201 Gravel). Property 51 (type of soil): entry 1 coarse, 2 fine. Property 39
// (admixtures): entry 1 "gravelly". Sieve set 1: 0.25, 0.125 and 0.063 mm. Display style 5: red,
// hatch 3.
#include "Dictionaries.h"
#include "HeaderDictionaries.h"
#include "Hole.h"
#include "LayerTypes.h"
#include "Projects.h"
#include "PropertyDefinitions.h"
#include "SieveSetsAndProbes.h"
#include "SoilStandards.h"

#include <memory>
#include <vector>

struct HoleWorld {
  // The constructor adds nothing here, yet FullHole looks up property 43, so the definitions have
  // to come from constructing this with true.
  TPropertyDefinitions Properties{true};
  TPropertyDefinitions SieveParameters;
  // Declared ahead of Standards, whose entries receive the addresses of Stages, Genesis and
  // Chrono; members are destroyed in reverse order, so these outlast them.
  TDictionaryValues Stages{0}, Genesis{0}, Chrono{0}, UserLayerEntries{0}, Casings{0}, Filters{0};
  TSoilStandards Standards;
  TDBDictionaryList DBDictionaries;
  THeaderDictionaries HoleHeaderDictionaries, SampleHeaderDictionaries, DPTDictionaries;
  TSieveSets SieveSets;
  TDPTTestTypes DPTTypes;
  TDatabaseProjectGroups Projects;
  TDELayerTypes DisplayStyles;

  HoleWorld()
  {
    SieveParameters.CreateSieveParameters();
    TSoilStandard *pn = Standards.Add(std::make_unique<TSoilStandard>(1, 0, &Stages, &Genesis, &Chrono));
    pn->SetStandardName("PN");
    pn->IsSystem = true;
    soil(pn, 100, "Unknown", "U")->Unknown = true;
    // Style 5 is named by number only; the style itself is added further down.
    soil(pn, 101, "Sand", "Sa")->SetDisplayStyleID(5);
    soil(pn, 102, "Clay", "Cl");
    TSoilStandard *en = Standards.Add(std::make_unique<TSoilStandard>(2, 0, &Stages, &Genesis, &Chrono));
    en->SetStandardName("EN");
    soil(en, 200, "Unknown EN", "U")->Unknown = true;
    soil(en, 201, "Gravel", "Gr");

    auto types = std::make_unique<TDictionaryValues>(0);
    types->SortMode = 3;
    types->AddItem(1, "coarse", "c")->SpecialValue = stCoarse;
    types->AddItem(2, "fine", "f")->SpecialValue = stFine;
    DBDictionaries.Append(51, "Type of soil", "ToS", types);
    auto admixtures = std::make_unique<TDictionaryValues>(0);
    admixtures->AddItem(1, "gravelly", "gr");
    DBDictionaries.Append(39, "Soil admixtures", "", admixtures);

    auto set = std::make_unique<TSieveSet>(1, "Laboratory", "L", 0);
    // Sizes go in from coarsest to finest while their IDs fall from 3 to 1, so do not take an ID
    // for a position.
    set->Append(std::make_unique<TSieveSize>(3, "0.25", "", 0.25, 0, true));
    set->Append(std::make_unique<TSieveSize>(2, "0.125", "", 0.125, 0, true));
    set->Append(std::make_unique<TSieveSize>(1, "0.063", "", 0.063, 0, true));
    SieveSets.Append(std::move(set));

    THeaderFieldDictionaryItems *probes = DPTDictionaries.AddList(4001, "Test type");
    // Copies the IDs of the test types, so that one ID finds the same type in DPTTypes and in this
    // list.
    for (int i = 0; i < DPTTypes.Count(); ++i)
      probes->AddItem(DPTTypes.Get(i)->ID(), DPTTypes.Get(i)->Name(), QString(), 0);

    DisplayStyles.AddExt(5, 255, nullptr, QString(), "red", -1);
    DisplayStyles.GetItemID(5)->HatchID = 3;
    Casings.AddItem(1, "Steel casing", "");
    TDictionaryValue *level = UserLayerEntries.AddItem(1, "Level 1", "");
    level->Add(std::make_unique<TDictionaryValue>(10, "Fill", QString(), 0, nullptr));
    level->Add(std::make_unique<TDictionaryValue>(11, "Alluvium", QString(), 0, nullptr));
  }

  // Returns the new soil so that the caller can set one more attribute in the same statement.
  static TSoilType *soil(TSoilStandard *standard, int id, const char *name, const char *shortcut)
  {
    TSoilType *added = standard->AddSoil(id);
    added->SetName(name);
    added->SetShortcut(shortcut);
    return added;
  }

  THoleDictionaries Dictionaries()
  {
    THoleDictionaries d;
    d.aUserLayersDictionary = &UserLayerEntries;
    d.aSoilStandards = &Standards;
    d.aChrono = &Chrono;
    // The same Genesis object was given to both standards, so the hole and its standards share one
    // table.
    d.aSedimentations = &Genesis;
    d.aPropertiesDefinitions = &Properties;
    d.aDBDictionaries = &DBDictionaries;
    d.aHoleHeaderDictionaries = &HoleHeaderDictionaries;
    d.aSampleHeaderDictionaries = &SampleHeaderDictionaries;
    d.aSieveSetDefinitions = &SieveSets;
    d.aSieveParameterDefinitions = &SieveParameters;
    d.aProjects = &Projects;
    d.aCasingDictionary = &Casings;
    d.aFiltersDictionary = &Filters;
    d.aDPTTestTypes = &DPTTypes;
    d.aDPTTestTypesDictionary = &DPTDictionaries;
    d.aDisplayStyles = &DisplayStyles;
    return d;
  }

  // An empty hole over these standards.
  std::unique_ptr<THole> EmptyHole(const std::vector<int> &standards = {1, 2})
  {
    // The default list is a temporary that ends with the caller's full expression, so its address
    // is good during construction but not for later use.
    return std::make_unique<THole>(&standards, Dictionaries());
  }

  // Hole "B-1" at Z 100 m: a coarse sand 0-2 m (Nk 15, gravelly) and a fine clay 2-5 m; a
  // parameter "Liquid limit" (43) with readings at 1 and 3 m; one sample at 1.5 m with a liquid
  // limit of 5.
  std::unique_ptr<THole> FullHole()
  {
    auto hole = EmptyHole();
    hole->HoleID = 7;
    hole->HoleName()->SetValue("B-1");
    hole->Z()->SetFloatValue(100);
    TLayer *sand = hole->Layers.AddLayer();
    sand->SetTop(0);
    sand->SetFloor(2);
    // 0 is the position in the hole's standards {1, 2}, not a standard's ID: soil 101 belongs to
    // "PN".
    sand->SetSoilID(0, 101);
    sand->SetDictionaryID(51, 1);
    sand->SetNumber(81, 15);
    sand->LayerAdmixtures().push_back(1);
    TLayer *clay = hole->Layers.AddLayer();
    // No top is set for the clay; its 2 m has to follow from the sand, which therefore gets its
    // floor first.
    clay->SetFloor(5);
    clay->SetSoilID(0, 102);
    clay->SetDictionaryID(51, 2);
    TParameter *liquidLimit = hole->Params.AddParameter(Properties.GetPropertyByID(43));
    for (double depth : {1.0, 3.0}) {
      auto reading = std::make_unique<TParamValue>(QUuid(), liquidLimit, hole.get());
      reading->NativeDepth = depth;
      // Gives 10 at 1 m and 30 at 3 m, both distinct from the sample's 5.
      reading->NativeValue = depth * 10;
      liquidLimit->AddValue(std::move(reading));
    }
    TSample *sample = hole->Samples.AddSample();
    sample->DepthField()->SetNativeValue(1.5);
    TSampleValue *value = sample->Values.AddValue();
    // Ties the sample's value to the same parameter object that holds the readings.
    value->ParameterLink = liquidLimit;
    value->NativeValue = 5;
    // Only ownership moves to the caller; the hole keeps its address, so the pointer given to the
    // readings still fits.
    return hole;
  }
};
