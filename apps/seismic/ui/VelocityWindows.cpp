/*
 * Connects the main window's callbacks to the functions that carry them out.
 */
#include "VelocityWindows.h"

#include "AutoForm.h"
#include "CompareForm.h"
#include "ExportChartForm.h"
#include "ResultForm.h"
#include "SeismicMainForm.h"
#include "XYChartView.h"

void InstallVelocityWindows(TfrmSeismicMain &window)
{
  window.OnCompareData = [] { NewCompareWindow(); };
  window.OnResults = [] { RunResult(); };
  window.OnAuto = [] { NewAutoWindow(); };
  window.OnExportChart = [](QWidget *chart) {
    // A null pointer or another kind of widget fails the cast, and nothing opens.
    if (auto *view = dynamic_cast<TXYChartView *>(chart))
      ShowExportChart(*view);
  };
}
