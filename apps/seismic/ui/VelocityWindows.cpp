#include "VelocityWindows.h"

#include "AutoForm.h"
#include "CompareForm.h"
#include "ResultForm.h"
#include "SeismicMainForm.h"

void InstallVelocityWindows(TfrmSeismicMain &window)
{
  window.OnCompareData = [] { NewCompareWindow(); };
  window.OnResults = [] { RunResult(); };
  window.OnAuto = [] { NewAutoWindow(); };
}
