/*
 * Reads the stored portrait size by orientation: a sheet 297 high and 210 wide is 210 high in
 * landscape.
 */
#include "PaperSize.h"

double TPrinterPaper::Height() const
{
  switch (Orientation) {
  case poPortrait:
    return m_height;
  case poLandscape:
    return m_width;
  }
  return 297.0;
}

double TPrinterPaper::Width() const
{
  switch (Orientation) {
  case poPortrait:
    return m_width;
  case poLandscape:
    return m_height;
  }
  return 210.0;
}
