#pragma once
// A flat dilatometer test made beside a CPT test: its own header and one column per parameter of
// the dilatometer definition group; a row is one test depth. Pressures and moduli in MPa.
#include "ChannelSettings.h"
#include "Kanal.h"
#include "TestHeader.h"
#include "UnitsOfMeasure.h"

#include <memory>
#include <vector>

class TPointParameterGroup;
class TPointParameterSettings;

enum TDMTTestType { dmtDat, dmtUni };

class TDMTTest
{
public:
  // The definitions fix the columns; they are not owned and must outlive the test.
  explicit TDMTTest(TPointParameterGroup *definitions);
  TDMTTest(const TDMTTest &) = delete;
  TDMTTest &operator=(const TDMTTest &) = delete;
  ~TDMTTest();

  TDMTTestType DMTestType = dmtDat;
  TDMTHeader *DMTHeader() const { return m_header.get(); }
  TPointParameterGroup *ParametersDefinitions;
  bool Changed = false;
  int PointDefinitionID = 1;

  int ColumnCount() const { return int(m_data.size()); }
  // The column at that position, nullptr outside the list.
  TKanal *Get(int index) const;
  TKanal *GetByParameterID(int id) const;
  TKanal *Depth() const { return GetByParameterID(0); }

  // Rows of the depth column; 0 without one.
  int Count() const;
  // Brings every column to that many rows (new rows NaN).
  void SetCount(int count);

  // Appends the raw readings of one depth and derives the corrected pressures; returns the row.
  int Append(double A, double B, double C, double depth);
  // Appends a row of which only the corrected pressures are known; nothing is derived.
  int AppendCorrected(double p0, double p1, double depth);
  // Interprets every row (dat files only).
  void Recalculate();
  void Delete(int row);
  void ClearData();
  void Assign(const TDMTTest *source);
  void FillParameterList(TItemList<TPointParameterSettings> *list, TParameterDisplayStyle channelMode,
                         bool addNumber, TUnitDisplayStyle unitMode) const;

  // Depth of the last row, NaN without rows.
  double MaxDepth() const;
  // Closest row to the depth (ties to the deeper row); -1 for NaN or no rows, Count() past the end.
  int FindClosestDepthIndex(double depth) const;
  double FindValueForDepth(int parameterID, double depth) const;

  THeaderField *Zinitial() const { return headerField(10001); }
  THeaderField *Zfinal() const { return headerField(10002); }
  THeaderField *N() const { return headerField(10003); }
  THeaderField *DeltaA() const { return headerField(10004); }
  THeaderField *DeltaB() const { return headerField(10005); }
  THeaderField *FactorEd() const { return headerField(10006); }
  THeaderField *Zm() const { return headerField(10007); }
  THeaderField *Zw() const { return headerField(10008); }
  THeaderField *Zabs() const { return headerField(10009); }
  THeaderField *GammaTop() const { return headerField(10010); }
  THeaderField *StepZ() const { return headerField(10011); }
  THeaderField *ZmCal() const { return headerField(10012); }
  THeaderField *ZmAB() const { return headerField(10013); }
  THeaderField *ZmC() const { return headerField(10014); }
  THeaderField *Firm() const { return headerField(10015); }
  THeaderField *Customer() const { return headerField(10016); }
  THeaderField *Job() const { return headerField(10017); }
  THeaderField *Site() const { return headerField(10018); }
  THeaderField *Remark() const { return headerField(10019); }
  THeaderField *Date() const { return headerField(10020); }
  THeaderField *TestName() const { return headerField(10021); }

  void SaveToXML(xml::Element *element) const;
  void LoadFromXML(const xml::Element *element);

private:
  THeaderField *headerField(int id) const { return m_header->GetField(id); }
  double headerNumber(int id) const;
  void CalculateRow(int row);
  void set(int parameterID, int row, double value);
  double value(int parameterID, int row) const;

  std::unique_ptr<TDMTHeader> m_header;
  std::vector<std::unique_ptr<TKanal>> m_data;
};
