// The built-in calculation plug-in: every seismic record of a file becomes a block with its time and
// amplitude columns, the travel path of the wave and the amplitude about its mean. This library has its
// own copy of the framework's globals, so everything it writes carries database IDs and it registers
// nothing.
#include "MDFile.h"
#include "MDPluginABI.h"
#include "PelorFilters.h"
#include "PelorUnits.h"
#include "PelorUnitsList.h"
#include "SCData.h"
#include "SCRecordFiles.h"
#include "XmlDom.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// Missing values travel through the calculations as NaN, which zeroMean tests for and hands on.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Published in the Calc_Method text as the hexadecimal string "5E15" and compared by
// CalcMethodGetter, so both places must go on using this constant.
constexpr uint32_t MethodKey = 0x5E15;
constexpr int32_t ManagerID = -0x10000;
// The object IDs link three places: the Info entries of buildManagers, the columns of a
// RecordBlock and the choice of method in CalcMethodGetter. A changed number has to mean the same
// object in all three.
constexpr int32_t TimeID = -16;
constexpr int32_t AmplitudeID = -32;
constexpr int32_t TravelPathID = -48;
constexpr int32_t ZeroMeanID = -64;
constexpr int32_t TimeMsID = -80;

// Held by GetManagers and LoadFile while they fill the two texts below. It is released on return,
// although the returned pointers lead into those texts.
std::mutex answerLock;
std::u16string managersText;
// Owns the text behind LoadFile's returned pointer. The next successful LoadFile replaces it, so a
// caller has to be done with the old text, or have copied it, by then.
QString fileText;

// The size counts UTF-16 code units, as the lengths handed to the caller do, and leaves out the
// terminating zero.
std::u16string utf16(const QString &text)
{
  return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

// Returns the new element so that the caller can hang units or a formula on it.
xml::Element *info(xml::Element *objects, int32_t id, const QString &name, const QString &type,
                   const QString &shortcut, const QString &variable)
{
  xml::Element *e = objects->addChild(QStringLiteral("Info"));
  e->setAttribute(QStringLiteral("ID"), IDToHex(id));
  e->setAttribute(QStringLiteral("Name"), name);
  e->addChild(QStringLiteral("Object_Type"))->setText(type);
  e->addChild(QStringLiteral("Shortcut"))->setText(shortcut);
  e->addChild(QStringLiteral("Variable"))->setText(variable);
  return e;
}

// The set and the shortcut are plain names, so they have to match a unit set and a unit that
// buildManagers puts into its units list, such as "Time" with "s".
void unitsRef(xml::Element *e, const QString &set, const QString &shortcut)
{
  xml::Element *u = e->addChild(QStringLiteral("Units"));
  u->setAttribute(QStringLiteral("Units"), set);
  u->setAttribute(QStringLiteral("Shortcut"), shortcut);
}

// Builds the XML that describes the plug-in: unit sets first, then file filters, then the objects
// a record's block refers to by ID.
QString buildManagers()
{
  TPelorUnits distance, time, speed;
  distance.SetUnitsName(QStringLiteral("Distance"));
  distance.Add(QStringLiteral("metre"), QStringLiteral("m"), 1);
  distance.Add(QStringLiteral("centimetre"), QStringLiteral("cm"), 100);
  // A factor tells how many of the unit make one base unit: 1 m is 100 cm, and 1 / 0.3048 gives
  // about 3.2808 ft.
  distance.Add(QStringLiteral("foot"), QStringLiteral("ft"), 1 / 0.3048);
  time.SetUnitsName(QStringLiteral("Time"));
  time.Add(QStringLiteral("second"), QStringLiteral("s"), 1);
  time.Add(QStringLiteral("millisecond"), QStringLiteral("ms"), 1000);
  speed.SetUnitsName(QStringLiteral("Speed"));
  speed.Add(QStringLiteral("metre per second"), QStringLiteral("m/s"), 1);
  // Declared after the three sets whose addresses it is given, so it is destroyed before them.
  TPelorUnitsList units;
  units.Add(&distance);
  units.Add(&time);
  units.Add(&speed);

  TPelorFilters filters;
  // SupportsFile tests the same three suffixes on its own, so a new format has to be added in both
  // places.
  filters.AddFilter(QStringLiteral("Geotech Files (*.aci)"), QStringLiteral(".aci"), nullptr, false);
  filters.AddFilter(QStringLiteral("Gregg Files (*.geo)"), QStringLiteral(".geo"), nullptr, false);
  filters.AddFilter(QStringLiteral("van den Berg Files (*.gru)"), QStringLiteral(".gru"), nullptr, false);

  xml::Document doc;
  xml::Element *manager = doc.createRoot(QStringLiteral("Managers"))->addChild(QStringLiteral("Manager"));
  manager->setAttribute(QStringLiteral("ID"), IDToHex(ManagerID));
  manager->setAttribute(QStringLiteral("Name"), QStringLiteral("Seismic analyses"));
  manager->addChild(QStringLiteral("Calc_Method"))->setText(QString::number(MethodKey, 16).toUpper());
  units.SaveToXML(manager->addChild(QStringLiteral("Units")));
  filters.SaveToXML(manager->addChild(QStringLiteral("Filters")));
  xml::Element *objects = manager->addChild(QStringLiteral("Objects"));
  unitsRef(info(objects, TimeID, QStringLiteral("Time"), QStringLiteral("Native"), QStringLiteral("t"),
                QStringLiteral("Time")),
           QStringLiteral("Time"), QStringLiteral("s"));
  info(objects, AmplitudeID, QStringLiteral("Amplitude"), QStringLiteral("Native"), QStringLiteral("A"),
       QStringLiteral("Amplitude"));
  unitsRef(info(objects, TravelPathID, QStringLiteral("Travel path"), QStringLiteral("Calc"),
                QStringLiteral("L"), QStringLiteral("Travel_Path")),
           QStringLiteral("Distance"), QStringLiteral("m"));
  info(objects, ZeroMeanID, QStringLiteral("Zero-mean amplitude"), QStringLiteral("Calc"),
       QStringLiteral("A0"), QStringLiteral("Amplitude_0"));
  // This object has no code behind it: CalcMethodGetter leaves its result empty for TimeMsID, and
  // the formula text here says how it follows from Time.
  info(objects, TimeMsID, QStringLiteral("Time in ms"), QStringLiteral("Formula"), QStringLiteral("tms"),
       QStringLiteral("Time_ms"))
      ->addChild(QStringLiteral("Formula"))
      ->setText(QStringLiteral("Time[ms]"));
  return QString::fromUtf8(doc.saveToData(false));
}

// The path of the wave from source to receiver, as a record computes it: variables Depth, X, Y and the
// wave type (1 shear, 2 compression).
bool travelPath(void *, int32_t index, int32_t count, PMDDataList, PMDCalcMethodData vars,
                PMDCalcMethodData out)
{
  // The positions follow travelVariables, which names the variables in the order they arrive here.
  const double d = vars[0], x = vars[1], y = vars[2];
  const int type = int(vars[3]);
  // With depth 2, X 1 and Y 2, scwtS gives sqrt(4 + 1 + 4) = 3, scwtP ignores Y and gives sqrt(5),
  // about 2.236, and any other type gives the depth, 2.
  const double path = type == scwtS   ? std::sqrt(d * d + x * x + y * y)
                      : type == scwtP ? std::sqrt(d * d + x * x)
                                      : d;
  // A negative index fills all rows; otherwise only the row of that index is written and the
  // others keep what they held.
  for (int32_t r = 0; r < count; ++r)
    if (index < 0 || index == r)
      out[r] = path;
  return true;
}

// in[0] is the amplitude column, the single parent listed in zeroMeanParents.
bool zeroMean(void *, int32_t index, int32_t count, PMDDataList in, PMDCalcMethodData, PMDCalcMethodData out)
{
  // Without the parent column the method reports failure and leaves out untouched.
  if (!in || !in[0])
    return false;
  const double *a = in[0];
  double sum = 0;
  int n = 0;
  // NaN rows are kept out of both sum and count, so a gap does not spoil the mean: 1, NaN, 3 has
  // the mean 2 and gives -1, NaN, 1. The mean covers all rows even when a single one is asked for.
  for (int32_t r = 0; r < count; ++r)
    if (!std::isnan(a[r])) {
      sum += a[r];
      ++n;
    }
  // With no value at all the mean is NaN, and so is whatever is written below.
  const double mean = n > 0 ? sum / n : NaN;
  for (int32_t r = 0; r < count; ++r)
    if (index < 0 || index == r)
      out[r] = a[r] - mean;
  return true;
}

// This list and the next are handed out by address in CalcMethodGetter, so they have to outlive
// the call.
const int32_t zeroMeanParents[] = {AmplitudeID};
// The number beside each name is its length in characters, and the order is the one travelPath
// reads.
const MDPluginText travelVariables[] = {{u"Depth", 5}, {u"X", 1}, {u"Y", 1}, {u"Wave_Type", 9}};

// A record's block: its measured columns carry values, the computed ones only their identity.
class RecordBlock : public TMDFileBlock
{
public:
  using TMDFileBlock::TMDFileBlock;
  void SaveObjectsExtraToXML(xml::Element *aObjectsNode) const override
  {
    // The IDs and names repeat those of the calculated and formula objects in buildManagers; a new
    // computed column needs an entry in both.
    for (const auto &[id, name] :
         {std::pair{TravelPathID, "Travel path"}, std::pair{ZeroMeanID, "Zero-mean amplitude"},
          std::pair{TimeMsID, "Time in ms"}}) {
      xml::Element *e = aObjectsNode->addChild(QStringLiteral("Object"));
      e->setAttribute(QStringLiteral("ID"), IDToHex(id));
      e->setAttribute(QStringLiteral("Name"), QLatin1String(name));
    }
  }
};

// Turns one loaded record into a block: two measured columns of equal length and the four
// variables that travelPath needs.
std::unique_ptr<TMDFileBlock> recordBlock(TMDFile *file, const TSCData &record, int index)
{
  auto block = std::make_unique<RecordBlock>(file);
  // Index 0 gives -0x100000 and index 1 gives -0x200000, so blocks of one file get distinct IDs as
  // long as their indexes differ.
  block->ID = -0x100000 * (index + 1);
  block->ManagerID = ManagerID;
  block->BlockStyle = mdbsVertical;
  block->ValuesCount = record.Count();
  TMDFileObject time;
  time.Code = TimeID;
  time.Name = QStringLiteral("Time");
  TMDFileObject amplitude;
  amplitude.Code = AmplitudeID;
  amplitude.Name = QStringLiteral("Amplitude");
  time.Values.reserve(size_t(record.Count()));
  amplitude.Values.reserve(size_t(record.Count()));
  for (int i = 0; i < record.Count(); ++i) {
    // Time is not stored in the record but derived from the row number, starting at 0: with an
    // interval of 0.0005, row 4 is at 0.002.
    time.Values.push_back(i * record.Interval());
    amplitude.Values.push_back(record.Data[i]);
  }
  block->Objects.push_back(std::move(time));
  block->Objects.push_back(std::move(amplitude));
  block->Variables = std::make_unique<TMDVariables>(nullptr);
  int32_t id = -16;
  // The names must be spelled as in travelVariables. Their IDs run -16, -32, -48, -64, the same
  // numbers as the first four object IDs.
  for (const auto &[name, value] :
       {std::pair{"Depth", record.Depth()}, std::pair{"X", record.XOffset()},
        std::pair{"Y", record.YOffset()}, std::pair{"Wave_Type", double(record.WaveType())}}) {
    auto *v = new TMDVariable(block->Variables.get(), id, QLatin1String(name), QLatin1String(name), nullptr,
                              value, NoUnitID);
    id -= 16;
    // A negative answer is treated as a refusal: the variable still belongs to this function and
    // has to be deleted here.
    if (block->Variables->Add(v) < 0)
      delete v;
  }
  return block;
}

// "[Depth ft] 10" becomes ("Depth ft", "Depth", "10"). The text is scanned as bytes: of a record's tens
// of thousands of lines only the few tag lines become strings.
std::unique_ptr<TMDFile_Section> headerSection(TMDFile *file, const QByteArray &text)
{
  // The tag name may hold neither "]" nor "=", and a value must follow: "[Depth=ft] 10" and a bare
  // "[Depth]" do not match.
  static const QRegularExpression tag(QStringLiteral("^\\s*\\[([^\\]=]+)\\]\\s*(\\S.*)$"));
  auto section = std::make_unique<TMDFile_InfoSection>(file);
  section->Name = QStringLiteral("Header");
  const char *p = text.constData();
  const char *end = p + text.size();
  // i counts all lines from 0, tagged or not, so the section's indexes are positions in the whole
  // text.
  for (int i = 0; p < end; ++i) {
    const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    const char *next = eol ? eol + 1 : end;
    // A last line without a newline ends where the text ends.
    if (!eol)
      eol = end;
    if (std::memchr(p, '[', size_t(eol - p))) {
      // fromRawData makes no copy, so the byte array is only a view into text; value(0) yields an
      // empty string should no line come back.
      const QString line = MDTextLines(QByteArray::fromRawData(p, eol - p)).value(0);
      const QRegularExpressionMatch m =
          line.trimmed().startsWith(u'[') ? tag.match(line) : QRegularExpressionMatch();
      if (m.hasMatch()) {
        const QString original = m.captured(1).trimmed();
        section->AddItem(original, original.section(u' ', 0, 0), m.captured(2).trimmed());
        if (section->IndexStart < 0)
          section->IndexStart = i;
        section->IndexEnd = i;
      }
    }
    p = next;
  }
  return section;
}

} // namespace

EXPORT const char16_t *GetManagers(int32_t *aLength)
{
  std::lock_guard lock(answerLock);
  // Built on the first call and kept unchanged, so later calls return the same text.
  if (managersText.empty())
    managersText = utf16(buildManagers());
  *aLength = int32_t(managersText.size());
  return managersText.data();
}

EXPORT void CalcMethodGetter(uint32_t aKey, int32_t aID, int32_t *aParentsListCount,
                             const int32_t **aParentsList, int32_t *aVariablesListCount,
                             const MDPluginText **aVariablesList, TMDCalcMethod *aResult)
{
  *aResult = TMDCalcMethod();
  // With another key, or an ID that has no code here, the caller gets the empty method set above,
  // and the list arguments are left as they were.
  if (aKey != MethodKey)
    return;
  if (aID == TravelPathID) {
    aResult->Code = &travelPath;
    *aParentsListCount = 0;
    *aParentsList = nullptr;
    *aVariablesListCount = 4;
    *aVariablesList = travelVariables;
  } else if (aID == ZeroMeanID) {
    aResult->Code = &zeroMean;
    *aParentsListCount = 1;
    *aParentsList = zeroMeanParents;
    *aVariablesListCount = 0;
    *aVariablesList = nullptr;
  }
}

// Judges by the suffix alone, in any letter case, without opening the file: 0 for supported, -1
// for not.
EXPORT int32_t SupportsFile(const char16_t *aFileName)
{
  const QString suffix = QFileInfo(QString::fromUtf16(aFileName)).suffix().toLower();
  return suffix == QStringLiteral("aci") || suffix == QStringLiteral("geo") || suffix == QStringLiteral("gru")
             ? 0
             : -1;
}

EXPORT const char16_t *LoadFile(const char16_t *aFileName, int32_t *aLength, int32_t *aResult)
{
  // Failure is set before anything else, so the early returns below need only return a null
  // pointer.
  std::lock_guard lock(answerLock);
  *aLength = 0;
  *aResult = -1;
  const QString fileName = QString::fromUtf16(aFileName);
  // SupportsFile takes no lock, which matters here: answerLock is already held and a std::mutex
  // cannot be locked twice by one thread.
  if (SupportsFile(aFileName) < 0)
    return nullptr;
  QFile source(fileName);
  if (!source.open(QIODevice::ReadOnly))
    return nullptr;
  const QByteArray text = source.readAll();
  source.close();
  TMDFile file;
  file.FileName = fileName;
  if (QFileInfo(fileName).suffix().compare(QStringLiteral("gru"), Qt::CaseInsensitive) == 0) {
    // A .gru file's records are read from its lines; the other formats' readers read the file themselves.
    file.Lines = MDTextLines(text);
    TSCGRGUSections sections;
    ParseGRUSections(file.Lines, sections);
    for (const TSCGRGUSection &s : sections)
      for (int channel : s.ChannelNumbers) {
        // One record per channel of a section, addressed as "file|start|end|channel", for example
        // "a.gru|10|500|2". A record that fails to load is skipped, and taking the index from the
        // blocks already stored leaves no gap in the IDs.
        TSCData record;
        if (record.LoadFile(
                QStringLiteral("%1|%2|%3|%4").arg(fileName).arg(s.StartLine).arg(s.EndLine).arg(channel),
                &file.Lines) >= 0)
          file.Data.push_back(recordBlock(&file, record, int(file.Data.size())));
      }
  } else {
    TSCData record;
    if (record.LoadFile(fileName, nullptr) >= 0)
      file.Data.push_back(recordBlock(&file, record, 0));
  }
  // A file without a single readable record counts as a failure, even if its header could be read.
  if (file.Data.empty())
    return nullptr;
  file.Sections.push_back(headerSection(&file, text));
  xml::Document doc;
  file.SaveToXML(doc.createRoot(QStringLiteral("File_Data")), mdsData | mdsVariables | mdsSections);
  // Kept in the global because the returned pointer has to outlive this call.
  fileText = QString::fromUtf8(doc.saveToData(false));
  *aLength = int32_t(fileText.size());
  *aResult = 0;
  return reinterpret_cast<const char16_t *>(fileText.utf16());
}
