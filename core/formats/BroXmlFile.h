#pragma once
// Cone penetration tests as the Dutch key register of the subsurface delivers them (BRO XML): the
// list of measured parameters and the value table of the survey, mapped onto channels by the
// parameters' names. The header data of the document are not read.
#include <QString>

#include <memory>
#include <vector>

class TDaneSondowania;

// One parameter of the document.
struct TXMLChannelDefinition {
  QString ChannelName;  // the element's local name
  int ChannelIndex = 0; // position in the parameter list, from 0
  int CPTNumber = -1;   // channel number; -1 not read
  bool Exists = false;  // the parameter was measured ("ja")
};

class TXMLChannelDefinitions
{
public:
  int Count() const { return int(FItems.size()); }
  // Creates a definition with its channel number from the parameter table.
  TXMLChannelDefinition *AddNem(const QString &Name, int Index, bool Exists);
  TXMLChannelDefinition *Get(int index) const;
  int IndexOfCPTNumber(int Number) const;
  int IndexOfName(const QString &Name) const;

private:
  std::vector<std::unique_ptr<TXMLChannelDefinition>> FItems;
};

// The channel of a parameter name (compared ignoring case); -1 for names the table does not map.
int BroParameterChannel(const QString &name);

// The value table: one record per reading, one value per parameter (NaN when missing), stored
// record after record in one block.
class TXMLCPTData
{
public:
  TXMLChannelDefinitions ChannelList;

  int LineCount() const;
  double Value(int line, int parameter) const { return FValues[size_t(line) * Width() + size_t(parameter)]; }
  // Appends a record of one value per parameter; other lengths are not added.
  void AddLine(const std::vector<double> &values);
  int CountExistsChannels() const;
  // Orders the records by the first measured parameter with channel 0; missing values compare as
  // equal.
  void SortDepths();

private:
  size_t Width() const { return size_t(ChannelList.Count()); }
  std::vector<double> FValues;
};

// Reads the values of the survey into the test; true when the test received more than 2 rows.
// message receives the one error the reader reports (a parameter outside the cpt namespace).
bool ReadBroXMLFile(const QString &FileName, TDaneSondowania &Test, QString *message = nullptr);
// Parses the text of a values element into records (for the reader and its benchmark).
// False when the text holds more than BroMaxReadings records: the rest is not read.
constexpr int BroMaxReadings = 10'000'000; // as many as a channel of the own files may hold
bool ParseBroValues(const QString &text, TXMLCPTData &data);

// The document's root is "GeotechnicalCPTSurvey" or the register's "dispatchDataResponse".
bool IsBroXMLFile(const QString &FileName);
// The document's root is "LogProject".
bool IsGeotekFile(const QString &FileName);
// Local name of a document's root element, read from the start of the file only; empty when none.
QString XmlRootElementName(const QString &FileName);
