#pragma once
// The entry points a calculation plug-in exports, by name, with C linkage. Texts are UTF-16 with 32-bit
// lengths in code units; everything a plug-in answers stays its own and is copied by the program at once.
#include "MDObjects.h"

#include <cstdint>

extern "C" {

struct MDPluginText {
  const char16_t *Text;
  int32_t Length;
};

// "GetManagers": the manager text and its length.
typedef const char16_t *(*MDGetManagersFn)(int32_t *aLength);
// "CalcMethodGetter": aCalcMethodKey is the manager's "Calc_Method" number, aID the object's or
// description's ID. A result whose code address is below 64 KiB is no method; the lists are then ignored.
typedef void (*MDCalcMethodGetterFn)(uint32_t aCalcMethodKey, int32_t aID, int32_t *aParentsListCount,
                                     const int32_t **aParentsList, int32_t *aVariablesListCount,
                                     const MDPluginText **aVariablesList, TMDCalcMethod *aResult);
// "SupportsFile": 0 or more when the plug-in reads the file (zero-terminated name).
typedef int32_t (*MDSupportsFileFn)(const char16_t *aFileName);
// "LoadFile": the file-data text when *aResult is 0 or more.
typedef const char16_t *(*MDLoadFileFn)(const char16_t *aFileName, int32_t *aLength, int32_t *aResult);
}
