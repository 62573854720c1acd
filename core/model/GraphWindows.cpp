/*
 * Holds the settings of a fixed set of graph windows: each has a width, several series and a top
 * and a bottom axis. Copying runs downwards, from the list through its windows to their series and
 * axes, and overwrites the existing objects without replacing them, so pointers from the Get
 * methods stay usable. Series and axis settings also save to and load from XML attributes through
 * the small helpers at the top. Windows and series are numbered from 1.
 */
#include "GraphWindows.h"

#include "NumberText.h"
#include "XmlDom.h"

namespace
{

void setInt(xml::Element *e, const char *name, int value)
{
  e->setAttribute(QString::fromLatin1(name), numtext::formatInt(value));
}

void setBool(xml::Element *e, const char *name, bool value)
{
  e->setAttribute(QString::fromLatin1(name), numtext::formatBool(value));
}

template <typename Enum> void readEnum(const xml::Element *e, const char *name, Enum &value)
{
  // An absent attribute leaves the value untouched, so what was set before loading serves as the
  // default; readInt and readBool do the same.
  if (const xml::Attribute *a = e->findAttribute(QString::fromLatin1(name)))
    value = Enum(numtext::readInt(a->valueView()));
}

void readInt(const xml::Element *e, const char *name, int &value)
{
  if (const xml::Attribute *a = e->findAttribute(QString::fromLatin1(name)))
    value = numtext::readInt(a->valueView());
}

void readBool(const xml::Element *e, const char *name, bool &value)
{
  if (const xml::Attribute *a = e->findAttribute(QString::fromLatin1(name)))
    value = numtext::readBool(a->valueView(), value);
}

} // namespace

// TGraphSeriesSettings -----------------------------------------------------------------------------

void TGraphSeriesSettings::Assign(const TGraphSeriesSettings *source)
{
  if (!source)
    return;
  // Axis is copied here but is not among the XML attributes, so after loading a series keeps the
  // axis it already had.
  Axis = source->Axis;
  TestType = source->TestType;
  ParameterID = source->ParameterID;
  DisplayMode = source->DisplayMode;
}

bool TGraphSeriesSettings::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  // TAxisSetting uses the names "TestType" and "ParameterID" too, so a series and an axis need
  // separate elements to be told apart when read. The enumerations are stored as plain numbers,
  // which makes their numeric values part of the format.
  setInt(element, "TestType", TestType);
  setInt(element, "ParameterID", ParameterID);
  setInt(element, "DisplayMode", DisplayMode);
  return true;
}

bool TGraphSeriesSettings::LoadFromML(const xml::Element *element)
{
  // False means only that there was no element; missing attributes still give true.
  if (!element)
    return false;
  readEnum(element, "TestType", TestType);
  readInt(element, "ParameterID", ParameterID);
  readEnum(element, "DisplayMode", DisplayMode);
  return true;
}

// TAxisSetting -------------------------------------------------------------------------------------

void TAxisSetting::Assign(const TAxisSetting *source)
{
  if (!source)
    return;
  TestType = source->TestType;
  ParameterID = source->ParameterID;
  Inverted = source->Inverted;
  Logarithmic = source->Logarithmic;
}

bool TAxisSetting::SaveToXML(xml::Element *element) const
{
  if (!element)
    return false;
  setInt(element, "TestType", TestType);
  setInt(element, "ParameterID", ParameterID);
  setBool(element, "Inverted", Inverted);
  setBool(element, "Logarithmic", Logarithmic);
  return true;
}

bool TAxisSetting::LoadFromXML(const xml::Element *element)
{
  if (!element)
    return false;
  readEnum(element, "TestType", TestType);
  readInt(element, "ParameterID", ParameterID);
  readBool(element, "Inverted", Inverted);
  readBool(element, "Logarithmic", Logarithmic);
  return true;
}

// TAxisSettings ------------------------------------------------------------------------------------

void TAxisSettings::Assign(const TAxisSettings *source)
{
  if (!source)
    return;
  Top.Assign(&source->Top);
  Bottom.Assign(&source->Bottom);
}

TAxisSetting *TAxisSettings::GetAxis(int axis)
{
  // The result points into this object and must not be freed or used after it is gone. A number
  // other than the two axes gives null, so callers passing a variable have to check.
  switch (axis) {
  case gaTop:
    return &Top;
  case gaBottom:
    return &Bottom;
  }
  return nullptr;
}

// TGraphWindow -------------------------------------------------------------------------------------

TGraphWindow::TGraphWindow()
    : m_series{TGraphSeriesSettings(gaTop), TGraphSeriesSettings(gaBottom), TGraphSeriesSettings(gaTop)}
{
}

TGraphSeriesSettings *TGraphWindow::GetSeries(int index)
{
  // Numbers start at 1, so 1 gives m_series[0], while 0 and numbers past the end give null.
  return index >= 1 && index <= int(m_series.size()) ? &m_series[size_t(index - 1)] : nullptr;
}

const TGraphSeriesSettings *TGraphWindow::GetSeries(int index) const
{
  return index >= 1 && index <= int(m_series.size()) ? &m_series[size_t(index - 1)] : nullptr;
}

void TGraphWindow::Assign(const TGraphWindow *source)
{
  if (!source)
    return;
  Width = source->Width;
  WidthMode = source->WidthMode;
  // This loop works on the array directly and so counts from 0, unlike GetSeries.
  for (size_t i = 0; i < m_series.size(); ++i)
    m_series[i].Assign(&source->m_series[i]);
  AxisSettings.Assign(&source->AxisSettings);
}

// TGraphWindowsList --------------------------------------------------------------------------------

TGraphWindowsList::TGraphWindowsList(TGraphStyle graphStyle) : GraphStyle(graphStyle) {}

TGraphWindow *TGraphWindowsList::Get(int index)
{
  // The same numbering from 1 as for the series: with index WindowCount the last window is
  // returned, with 0 null.
  return index >= 1 && index <= WindowCount ? &m_windows[size_t(index - 1)] : nullptr;
}

const TGraphWindow *TGraphWindowsList::Get(int index) const
{
  return index >= 1 && index <= WindowCount ? &m_windows[size_t(index - 1)] : nullptr;
}

void TGraphWindowsList::Assign(const TGraphWindowsList *source)
{
  if (!source)
    return;
  // The style given to the constructor is replaced as well, so the copy takes on the source's kind
  // of graph.
  GraphStyle = source->GraphStyle;
  // The loop stays within 1 to WindowCount, so neither Get returns null and the results need no
  // check.
  for (int i = 1; i <= WindowCount; ++i)
    Get(i)->Assign(source->Get(i));
}
