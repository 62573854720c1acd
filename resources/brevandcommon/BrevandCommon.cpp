// The hatch patterns of soil layers: the definitions ("HATCH_DEF") and a preview of each pattern
// ("HATCH_ID1" .. "HATCH_ID128") as compiled-in resources, registered under ":/BrevandCommon/" when
// the library is loaded.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::int32_t DllHatchCount()
{
  return 128;
}
