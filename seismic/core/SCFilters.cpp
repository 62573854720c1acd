/*
 * Turns a list of frequency bands into the filtered samples of a record, and carries the list to
 * and from XML, files and the clipboard. Run counts the active bands and then takes the samples as
 * they are, hands one band to the record, or builds a mask of bins with Bin. Reading from a file
 * or the clipboard ends in LoadFromXML, which replaces the list, and both ways of writing start
 * from SaveToData, so the two formats stay alike. A change to the list or to ZeroOffset reaches
 * the samples at the next Run.
 */
#include "SCFilters.h"

#include "NumberText.h"
#include "RegularFile.h"
#include "SCData.h"
#include "Text8Bit.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cmath>
#include <cstring>

namespace
{

const QString ClipboardFormat = QStringLiteral("SC_Filters");

// The band 0 ... this many Hz takes every bin of any record.
constexpr double AllFrequencies = 1000000.0;

} // namespace

// Bin k stands for the frequency k / (2h * interval), so the limit is multiplied back and cut to a
// whole bin. With 1000 samples at an interval of 0.001, 50.9 Hz gives 50, 0.5 Hz is raised to 1
// and 2000 Hz is held at 500. Bin 0, the mean, is left to ZeroOffset.
int TSCFilters::Bin(double frequency, const TSCData &record)
{
  const int h = record.Count() / 2;
  const double v = std::trunc(double(2 * h) * frequency * record.Interval());
  // The negated test also catches a NaN product, which must not reach the cast to int.
  if (!(v >= 1.0))
    return 1;
  return v > double(h) ? h : int(v);
}

int TSCFilters::Add(bool active, double minimum, double maximum, const QString &comments)
{
  if (std::isnan(minimum) || std::isnan(maximum))
    return -1;
  FItems.push_back({active, minimum, maximum, comments});
  return Count() - 1;
}

// A NaN limit makes the comparison false and reaches Add in swapped order, where it is still
// refused.
int TSCFilters::AddCheck(bool active, double minimum, double maximum)
{
  return minimum <= maximum ? Add(active, minimum, maximum, QString())
                            : Add(active, maximum, minimum, QString());
}

void TSCFilters::Delete(int index)
{
  if (index >= 0 && index < Count())
    FItems.erase(FItems.begin() + index);
}

TSCFilterItem TSCFilters::GetItem(int index) const
{
  return index >= 0 && index < Count() ? FItems[std::size_t(index)] : TSCFilterItem();
}

double TSCFilters::GetMinMax(int index, int propIndex) const
{
  if (index < 0 || index >= Count())
    return std::nan("");
  const TSCFilterItem &item = FItems[std::size_t(index)];
  return propIndex == 0 ? item.Minimum : propIndex == 1 ? item.Maximum : std::nan("");
}

void TSCFilters::SetMinMax(int index, int propIndex, double value)
{
  if (index < 0 || index >= Count())
    return;
  TSCFilterItem &item = FItems[std::size_t(index)];
  // In a band of 10 to 20, a new minimum of 30 gives 20 to 30, and a new maximum of 5 gives 5 to
  // 10.
  if (propIndex == 0) {
    if (value > item.Maximum) {
      item.Minimum = item.Maximum;
      item.Maximum = value;
    } else {
      item.Minimum = value;
    }
  } else if (propIndex == 1) {
    if (value >= item.Minimum) {
      item.Maximum = value;
    } else {
      item.Maximum = item.Minimum;
      item.Minimum = value;
    }
  }
}

// The file name and the parent stay those of this object, so Run without a record still works on
// its own parent.
void TSCFilters::Assign(const TSCFilters &value)
{
  if (&value == this)
    return;
  ZeroOffset = value.ZeroOffset;
  FItems = value.FItems;
}

void TSCFilters::Run(TSCData *data) const
{
  TSCData *record = data ? data : FParent;
  if (record)
    Run(record, record->Filtered);
}

void TSCFilters::Run(const TSCData *data, QList<double> &filtered) const
{
  const TSCData *record = data ? data : FParent;
  if (!record)
    return;
  int active = 0;
  const TSCFilterItem *single = nullptr;
  for (const TSCFilterItem &item : FItems)
    if (item.Active) {
      ++active;
      single = &item;
    }
  if (active == 0) {
    if (ZeroOffset)
      filtered = record->Data; // shared, not copied: nothing changes the signal
    else
      record->Reinterprete(filtered, false, 0.0, AllFrequencies);
    return;
  }
  if (active == 1) {
    record->Reinterprete(filtered, ZeroOffset, single->Minimum, single->Maximum);
    return;
  }
  const int h = record->Count() / 2;
  // One flag for each bin from 0 to h. Overlapping bands merge: bins 10 to 20 and 15 to 30 leave
  // 10 to 30 set once.
  QList<bool> bands(h + 1, false);
  bands[0] = ZeroOffset;
  for (const TSCFilterItem &item : FItems) {
    if (!item.Active)
      continue;
    const int from = Bin(item.Minimum, *record);
    const int to = Bin(item.Maximum, *record);
    // A record of fewer than two samples has h = 0 while Bin still returns 1, so the test against
    // h keeps the loop inside the list.
    for (int k = from; k <= to && k <= h; ++k)
      bands[k] = true;
  }
  record->Reinterprete(filtered, bands);
}

void TSCFilters::SaveToXML(xml::Element *node) const
{
  node->setAttribute(QStringLiteral("ZeroOffset"), numtext::formatBool(ZeroOffset));
  node->setAttribute(QStringLiteral("Count"), numtext::formatInt(Count()));
  for (const TSCFilterItem &item : FItems) {
    xml::Element *f = node->addChild(QStringLiteral("Filter"));
    f->setAttribute(QStringLiteral("Active"), numtext::formatBool(item.Active));
    f->setAttribute(QStringLiteral("Minimum"), numtext::formatFloat(item.Minimum));
    f->setAttribute(QStringLiteral("Maximum"), numtext::formatFloat(item.Maximum));
    f->addChild(QStringLiteral("Comments"))->setText(item.Comments);
  }
}

int TSCFilters::LoadFromXML(const xml::Element *node)
{
  Clear();
  if (!node)
    return 2;
  ZeroOffset = GetPropBool(node, u"ZeroOffset", true);
  for (const xml::Element *f : node->allChildren()) {
    if (Count() >= MaxFilters)
      break;
    if (f->name().compare(u"Filter", Qt::CaseInsensitive) != 0)
      continue;
    // A filter without a limit attribute gets NaN here, and Add then leaves it out.
    Add(GetPropBool(f, u"Active", true), GetPropFloat(f, u"Minimum", std::nan("")),
        GetPropFloat(f, u"Maximum", std::nan("")), GetChildStr(f, u"Comments", QString()));
  }
  // An empty list still has an effect when ZeroOffset is false, since Run then rebuilds the
  // samples without the mean.
  return Count() > 0 || !ZeroOffset ? 0 : 3;
}

QByteArray TSCFilters::SaveToData() const
{
  xml::Document document = CreateXMLDocument(QStringLiteral("Filters"));
  SaveToXML(document.root()->addChild(QStringLiteral("Filters")));
  return document.saveToData(true);
}

int TSCFilters::LoadFromData(const QByteArray &data)
{
  xml::Document document;
  if (!document.loadFromData(data)) {
    Clear();
    return 1;
  }
  return LoadFromXML(FindChildElem(document.root(), u"Filters"));
}

int TSCFilters::LoadFromFile(const QString &fileName)
{
  FFileName = fileName;
  const regularfile::Contents contents = regularfile::read(fileName, regularfile::kTextFileLimit);
  if (contents.status == regularfile::Status::Missing || contents.status == regularfile::Status::TooLarge)
    return -1;
  if (!contents.ok())
    return 1;
  return LoadFromData(contents.bytes);
}

int TSCFilters::SaveToFile(const QString &fileName)
{
  if (!fileName.isEmpty())
    FFileName = fileName;
  if (FFileName.isEmpty())
    return -1;
  return text8::writeFileAtomically(FFileName, SaveToData()) ? 0 : -1;
}

void TSCFilters::SaveToClipboard() const
{
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return;
  // The text as UTF-16 with its terminating zero, as other programs that read the format expect.
  QByteArray bytes = text8::toUtf16LE(QString::fromUtf8(SaveToData()), false);
  bytes.append(2, '\0');
  auto *mime = new QMimeData;
  mime->setData(ClipboardFormat, bytes);
  // The clipboard takes ownership of the mime object, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(mime);
}

int TSCFilters::LoadFromClipboard()
{
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return -1;
  const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !mime->hasFormat(ClipboardFormat))
    return -1;
  const QByteArray bytes = mime->data(ClipboardFormat);
  QString text(bytes.size() / 2, Qt::Uninitialized);
  std::memcpy(text.data(), bytes.constData(), std::size_t(text.size()) * 2);
  // The text ends at the first zero, since the writer adds one and anything behind it would spoil
  // the XML.
  const qsizetype zero = text.indexOf(QChar(u'\0'));
  if (zero >= 0)
    text.truncate(zero);
  // Text that does not parse leaves the present list as it was, unlike LoadFromData, which clears
  // it.
  xml::Document document;
  if (!document.loadFromData(text.toUtf8()))
    return -1;
  return LoadFromXML(FindChildElem(document.root(), u"Filters"));
}
