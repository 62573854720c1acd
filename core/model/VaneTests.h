#pragma once
// Field vane tests made in a hole next to a CPT test: one test per depth, with the vane size used
// for the hole and, where it differed, per test.
#include <QString>

#include <cmath>
#include <memory>
#include <vector>

namespace xml
{
class Element;
}

class TVaneHole;

class TVaneWingsSize
{
public:
  int ID = -1;
  double Diameter = std::nan("");
  double Height = std::nan("");

  void LoadFromXML(const xml::Element *aItem);
  void SaveToXML(xml::Element *aItem) const;
};

class TVaneTest
{
public:
  TVaneTest(TVaneHole *parentHole, double shearForce, double depth);
  ~TVaneTest();

  // CPT values at the vane depth, attached by the vane statistics; never stored in files.
  double qc = 0, qt = 0, fs = 0, Ic = 0, sigmaVo = 0, sigmaVop = 0;
  double Depth;
  double ShearForce;
  TVaneHole *ParentHole;
  int SoilTypeID = -1;
  QString SoilName;
  double MaxTorque = 0;
  std::vector<double> MeanValues;

  // The test's own size when it has one, else the hole's.
  TVaneWingsSize *VaneSize() const;
  TVaneWingsSize *OwnVaneSize() const { return m_ownSize.get(); }
  TVaneWingsSize *CreateOwnVaneSize();

  void LoadFromXML(const xml::Element *aItem);
  void SaveToXML(xml::Element *aItem) const;

private:
  std::unique_ptr<TVaneWingsSize> m_ownSize;
};

class TVaneHole
{
public:
  explicit TVaneHole(const std::vector<int> *meanChannels = nullptr);
  TVaneHole(const TVaneHole &) = delete;
  TVaneHole &operator=(const TVaneHole &) = delete;

  std::vector<int> MeanChannels;
  QString FileName;
  QString HoleName;
  TVaneWingsSize *VaneSize() const { return m_size.get(); }

  int Count() const { return int(m_tests.size()); }
  TVaneTest *Get(int index) const;
  // Index of the first test at exactly that depth, -1 when none.
  int IndexOfDepth(double depth) const;
  // The test at exactly that depth (unchanged) or a new one appended.
  TVaneTest *AppendTest(double shearForce, double depth);
  // Tests with top <= depth <= bottom, in list order; true when any.
  bool GetTestsFromRange(std::vector<TVaneTest *> &tests, double top, double bottom) const;
  // Frees the tests and forgets the names; the vane size and the mean channels stay.
  void Clear();

  void LoadFromXML(const xml::Element *aItem);
  void SaveToXML(xml::Element *aItem) const;

private:
  std::vector<std::unique_ptr<TVaneTest>> m_tests;
  std::unique_ptr<TVaneWingsSize> m_size;
};
