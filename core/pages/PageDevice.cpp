#include "PageDevice.h"

#include <cmath>

int TPreviewDevice::MMToPixels(double mm, int dpi)
{
  // The page setup hands lengths over in single precision: 0.35 mm is a little less than 0.35.
  const long double exact = static_cast<long double>(static_cast<float>(mm)) / 25.4L * dpi;
  return int(std::nearbyint(static_cast<double>(exact)));
}
