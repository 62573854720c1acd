#pragma once
// A CPT test file as a hole of the cross-section: its position, its soil column by layers and by
// geo-engineering and geotechnical groups, its water levels and its channels as curves.
#include "CrossHole.h"

#include <QString>
#include <memory>

class TDaneSondowania;

class TCPTCross_HoleCPD : public TCPTCross_HoleFile
{
public:
  explicit TCPTCross_HoleCPD(const QString &fileName = QString());
  ~TCPTCross_HoleCPD() override;

  // The loaded test, owned; none while no file is loaded.
  std::unique_ptr<TDaneSondowania> Test;

  // True when the hole got layers for the test's method; false for an unknown extension, a file
  // that is missing or unreadable (the hole then keeps no test), or a test without layers.
  bool LoadFromFile(const QString &fileName);
};

// The number as text, empty for NaN.
QString FloatToStrOrEmpty(double value);
