#pragma once
// One channel of a test: a column of readings in the base unit of its quantity, NaN = missing.
#include "NumberText.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <limits>
#include <vector>

namespace xml
{
class Element;
}

class TKanal
{
public:
  explicit TKanal(int parameterID = 0) : ParameterID(parameterID) {}

  int Count() const { return int(m_values.size()); }
  // Cuts or extends the list; new rows are NaN.
  void SetCount(int count);
  // True when every reading is missing, also when there are none.
  bool IsEmpty() const;
  const std::vector<double> &Values() const { return m_values; }
  // Takes over a whole column at once (readers that parsed the readings elsewhere).
  void SetValues(std::vector<double> &&values) { m_values = std::move(values); }
  // The rows for writing in place, Count() of them: loops over every reading need no check per row.
  double *Data() { return m_values.data(); }

  // NaN outside the rows.
  double Get(int index) const
  {
    return index >= 0 && index < Count() ? m_values[size_t(index)] : std::numeric_limits<double>::quiet_NaN();
  }
  // Ignored outside the rows: the list never grows here.
  void SetValue(int index, double value)
  {
    if (index >= 0 && index < Count())
      m_values[size_t(index)] = value;
  }
  void Clear() { m_values.clear(); }
  void Delete(int index);
  void Assign(const TKanal *source);

  // Mean of the readings in rows index1..index2 (inclusive) that are not missing. Returns 0 when
  // done, 1 when index1 is outside the rows, 2 when index2 is, 3 when the range holds no reading;
  // the mean is NaN unless the code is 0.
  int Mean(int index1, int index2, double &mean) const;

  // "[v0;v1;...]" with missing readings as empty items; "[]" for no readings.
  QString ToString(QChar delimiter = numtext::listSeparator()) const;
  // The same text as ASCII bytes, for writers that put it straight into a file; delimiter is ASCII.
  QByteArray ToAscii(char delimiter = char(numtext::listSeparator().unicode())) const;
  // Replaces the readings with the items of the text; an item that is not a number ("." decimal
  // separator) reads as NaN. "[]" reads as no readings. Always true.
  bool FromString(QStringView text, QChar delimiter = numtext::listSeparator());

  // Binary form: int32 count, then the doubles, all little-endian. ToStream replaces the stream's
  // content; both return the stream position afterwards (0 for nullptr).
  int ToStream(QByteArray *stream) const;
  int FromStream(const QByteArray *stream);

  // Attribute "ParameterID" and the text form as the element's text.
  bool SaveToXML(xml::Element *element, QChar listSeparator = numtext::listSeparator()) const;
  // Reads the text form (a zero separator means the program's list separator); the number is the
  // caller's business and is not read back.
  bool LoadFromXML(const xml::Element *element, QChar listSeparator = numtext::listSeparator());

  int ParameterID;

private:
  std::vector<double> m_values;
};

// The channels of one test; the test owns them.
class TChannels : public std::vector<TKanal *>
{
public:
  // First channel with that number; nullptr when none.
  TKanal *GetByID(int channelID) const;
};
