#include "VelocityWindows.h"

#include "CompareForm.h"
#include "SeismicMainForm.h"

void InstallVelocityWindows(TfrmSeismicMain &window)
{
  window.OnCompareData = [] { NewCompareWindow(); };
}
