/*
 * Holds the cross-section's holes with their layers, samples, water levels and curves, and moves
 * them between memory, XML documents and soil-bar files. Vertical positions are elevations, so Top
 * is normally above Bottom, and NaN marks an unknown number throughout. A hole keeps one layer
 * list per interpretation method, and SelectedMethod picks the one that is shown and measured.
 * Loading from XML runs through LoadCommonXML, which sets the hole's Z before the lists that copy
 * it, while file holes can also read their source again through LoadFile. Global dictionaries turn
 * type IDs into soil and sample types, and CrossDatabaseHooks lets the database side supply its
 * own classes.
 */
#include "CrossHole.h"

#include "CrossSoilTypes.h"
#include "FavoritesAndDisplaySettings.h"
#include "NumberText.h"
#include "PelorCompression.h"
#include "RegularFile.h"
#include "SoilBarFiles.h"
#include "UserInteraction.h"
#include "XmlDom.h"
#include "XmlUtils.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

// One shared set of hooks, created on first use. A hook may be empty, so callers test it before
// calling and fall back to the plain classes of this library.
TCrossDatabaseHooks &CrossDatabaseHooks()
{
  static TCrossDatabaseHooks hooks;
  return hooks;
}

// The comparison is case-sensitive. A type other than "File" or "DB" gives a null pointer, which
// the caller has to check.
std::unique_ptr<TCPTCross_Hole> NewCrossHoleOfType(const QString &type)
{
  if (type == QLatin1String("File"))
    return std::make_unique<TCPTCross_HoleFile>();
  if (type == QLatin1String("DB"))
    return CrossDatabaseHooks().NewHole ? CrossDatabaseHooks().NewHole()
                                        : std::make_unique<TCPTCross_HoleDB>();
  return nullptr;
}

void CrossShowMessage(const QString &text)
{
  ui::showMessage(text);
}

namespace
{
// Leaves out the attribute for NaN. The loaders use NaN as the default for a missing attribute, so
// an unknown value survives saving and loading.
void setFloat(xml::Element *e, const QString &name, double value)
{
  if (!std::isnan(value))
    e->setAttribute(name, numtext::formatFloat(value));
}

// Indexed by HoleType(), so the order must follow that enumeration. The empty first entry makes
// SaveCommonXML write no Type attribute.
const QString kTypeNames[] = {QString(), QStringLiteral("File"), QStringLiteral("DB"),
                              QStringLiteral("CPT_DB")};
} // namespace

// Layers and samples ------------------------------------------------------------------------------

double TCPTCross_TopBottomObject::Value(int index) const
{
  // With one end known, that end stands in for the other. Top 98 and Bottom 95 give size 3 and
  // centre 96.5; Top 98 alone gives size 0 and 98 for every other value. With neither end known
  // the size is still 0 and the rest are NaN.
  const bool hasTop = !std::isnan(Top), hasBottom = !std::isnan(Bottom);
  switch (index) {
  case ipPosition:
  case ipMaximum:
    return hasTop ? Top : Bottom;
  case ipSize:
    return hasTop && hasBottom ? Top - Bottom : 0;
  case ipCenter:
    return hasTop && hasBottom ? (Top + Bottom) / 2 : hasTop ? Top : Bottom;
  case ipMinimum:
    return hasBottom ? Bottom : Top;
  default:
    return std::nan("");
  }
}

QString TCPTCross_TopBottomObject::Name() const
{
  // Builds one text from all name lines, each with a line ending, the last one included.
  QString joined;
  for (const QString &line : DisplayNames)
    joined += line + QStringLiteral("\r\n");
  QString out;
  out.reserve(joined.size());
  for (QChar c : joined) {
    // Characters from code 129 up are written as an escape with at least four hex digits, so
    // U+0142 becomes \U+0142. A carriage return becomes \P, and the line feed after it is copied
    // unchanged.
    if (c.unicode() >= 129)
      out += QStringLiteral("\\U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    else if (c == u'\r')
      out += QStringLiteral("\\P");
    else
      out += c;
  }
  return out;
}

void TCPTCross_TopBottomObject::SetTypeID(std::int32_t id, const TCPTCross_GraphicDictionary *dictionary)
{
  // The ID is kept even when no dictionary is given, so saving writes back the type that was read.
  // ObjectType is resolved only here; replacing the dictionary later does not update it.
  ObjectTypeID = id;
  ObjectType = dictionary ? dictionary->Resolve(id) : nullptr;
}

int TCPTCross_TopBottomObject::GetTopBottom(double &top, double &bottom) const
{
  const bool hasTop = !std::isnan(Top), hasBottom = !std::isnan(Bottom);
  if (hasTop && hasBottom) {
    top = Top;
    bottom = Bottom;
    return 2;
  }
  // With a single known end both results take that value, and with none both are NaN. The return
  // value is the number of known ends, so callers can tell a point from an interval.
  top = bottom = hasTop ? Top : Bottom;
  return hasTop || hasBottom ? 1 : 0;
}

void TCPTCross_TopBottomObject::SaveToXML(xml::Element *element) const
{
  if (ID != CrossNoID)
    element->setAttribute(QStringLiteral("ID"), QString::number(ID));
  element->setAttribute(QStringLiteral("Type"), QString::number(ObjectTypeID));
  if (!DisplayNames.isEmpty())
    element->setAttribute(QStringLiteral("Name"), DisplayNames.join(u'\n'));
  setFloat(element, QStringLiteral("Top"), Top);
  setFloat(element, QStringLiteral("Bottom"), Bottom);
  if (!Comments.isEmpty())
    element->addChild(QStringLiteral("Comments"))->setText(Comments);
}

bool TCPTCross_TopBottomObject::LoadFromXML(const xml::Element *element,
                                            const TCPTCross_GraphicDictionary *dictionary)
{
  ID = GetPropInt(element, u"ID", CrossNoID);
  // A missing Type falls back to the dictionary's unknown entry, or to 0 without a dictionary.
  const std::int32_t unknownID = dictionary ? dictionary->Unknown()->ID : 0;
  SetTypeID(GetPropInt(element, u"Type", unknownID), dictionary);
  DisplayNames.clear();
  const xml::Attribute *name = FindProp(element, u"Name");
  // Depends on SetTypeID above, since a missing Name attribute takes the type's name. An attribute
  // that is present but empty gives no name lines at all.
  QString text = name ? name->value() : (ObjectType ? ObjectType->Name : QString());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (!text.isEmpty())
    DisplayNames = text.split(u'\n');
  Top = GetPropFloat(element, u"Top", std::nan(""));
  Bottom = GetPropFloat(element, u"Bottom", std::nan(""));
  Comments = GetChildStr(element, u"Comments", QString());
  return true;
}

// The settings object is created here, so saving and loading can use it without a null check.
TCPTCross_Layer::TCPTCross_Layer(TCPTCross_Hole *parent)
    : ParentHole(parent), SelectedProperties(std::make_unique<TParametersDisplaySettings>())
{
}

TCPTCross_Layer::~TCPTCross_Layer() = default;

void TCPTCross_Layer::SaveToXML(xml::Element *element) const
{
  TCPTCross_TopBottomObject::SaveToXML(element);
  SelectedProperties->SaveToXML(element->addChild(QStringLiteral("LayerNamesSettings_Layer")));
}

bool TCPTCross_Layer::LoadFromXML(const xml::Element *element, const TCPTCross_GraphicDictionary *dictionary)
{
  TCPTCross_TopBottomObject::LoadFromXML(element, dictionary);
  // Soil_Type is a second source for the type, used only if the Type attribute led to the unknown
  // entry. It needs the base class's result, hence the order.
  if (dictionary && ObjectType == dictionary->Unknown() && FindProp(element, u"Soil_Type"))
    SetTypeID(GetPropInt(element, u"Soil_Type", ObjectTypeID), dictionary);
  if (const xml::Element *settings = FindChildElem(element, u"LayerNamesSettings_Layer"))
    SelectedProperties->LoadFromXML(settings, 200);
  return true;
}

// Lists of layers and samples --------------------------------------------------------------------------

void TCPTCross_TopBottomObjects::SetSorted(bool sorted)
{
  // Switching on sorts at once; switching off leaves the items in their current order.
  m_sorted = sorted;
  if (sorted)
    Sort();
}

void TCPTCross_TopBottomObjects::Sort()
{
  // Highest position first, items without a position last: 95, NaN, 98 becomes 98, 95, NaN. The
  // two NaN tests are needed because a plain comparison with NaN is false both ways, which would
  // break the ordering std::stable_sort requires. Items at equal positions keep their order.
  std::stable_sort(Items.begin(), Items.end(), [](const auto &a, const auto &b) {
    const double pa = a->Position(), pb = b->Position();
    if (std::isnan(pa))
      return false;
    if (std::isnan(pb))
      return true;
    return pa > pb;
  });
}

double TCPTCross_TopBottomObjects::Range(int index) const
{
  // The search starts from Z, so an empty list gives Z itself. If Z is NaN the result stays NaN,
  // since no comparison with it succeeds.
  auto minimumZ = [this] {
    double m = Z;
    for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
      const double v = (*it)->Value(TCPTCross_TopBottomObject::ipMinimum);
      if (!std::isnan(v) && v < m)
        m = v;
    }
    return m;
  };
  auto maximumZ = [this] {
    // In a sorted list the first known top is the highest, so the search stops there and Z counts
    // only if no item has one. Items must therefore really be in order whenever m_sorted is set.
    // The unsorted branch below looks at all items and includes Z.
    if (m_sorted) {
      for (const auto &item : Items) {
        const double v = item->Value(TCPTCross_TopBottomObject::ipMaximum);
        if (!std::isnan(v))
          return v;
      }
      return Z;
    }
    double m = Z;
    for (const auto &item : Items) {
      const double v = item->Value(TCPTCross_TopBottomObject::ipMaximum);
      if (!std::isnan(v) && v > m)
        m = v;
    }
    return m;
  };
  switch (index) {
  case ipMinimumZ:
    return minimumZ();
  case ipMaximumZ:
    return maximumZ();
  // Depths are measured down from Z, which swaps the ends: with Z 100 and a lowest bottom of 90,
  // the maximum depth is 10.
  case ipMinimumDepth:
    return Z - maximumZ();
  case ipMaximumDepth:
    return Z - minimumZ();
  default:
    return Z;
  }
}

void TCPTCross_TopBottomObjects::SaveToXML(xml::Element *element) const
{
  // Written for information; LoadFromXML goes by the child elements and does not read the count.
  element->setAttribute(QStringLiteral("Count"), QString::number(Count()));
  for (const auto &item : Items)
    item->SaveToXML(element->addChild(ItemName));
}

void TCPTCross_TopBottomObjects::LoadFromXML(const xml::Element *element)
{
  // Replaces the current items. Dictionary has to be set before this call, because each item
  // resolves its type while it is read. CreateItem picks the class, so layers and samples share
  // this loop, and sorting waits until all items are in.
  Items.clear();
  for (const xml::Element *child : element->allChildren()) {
    if (child->name().compare(ItemName, Qt::CaseInsensitive) != 0)
      continue;
    std::unique_ptr<TCPTCross_TopBottomObject> item = CreateItem();
    if (item->LoadFromXML(child, Dictionary))
      Items.push_back(std::move(item));
  }
  if (m_sorted)
    Sort();
}

TCPTCross_Layers::TCPTCross_Layers(int methodID, TCPTCross_Hole *parent)
    : TCPTCross_TopBottomObjects(QStringLiteral("Layer")), ParentHole(parent), MethodID(methodID)
{
  // Z and Dictionary are copied, so a later change in the hole must be passed on by hand, as
  // LoadCommonXML does. GeoEngLayers and GeoTechLayers are built while the hole itself is under
  // construction, so the hole's Z and GraphicsDictionary must be declared before them.
  if (parent) {
    Z = parent->Z;
    Dictionary = parent->GraphicsDictionary;
  }
}

std::unique_ptr<TCPTCross_TopBottomObject> TCPTCross_Layers::CreateItem() const
{
  return std::make_unique<TCPTCross_Layer>(ParentHole);
}

void TCPTCross_Layers::SaveToXML(xml::Element *element) const
{
  TCPTCross_TopBottomObjects::SaveToXML(element);
  element->setAttribute(QStringLiteral("MethodID"), QString::number(MethodID));
}

TCPTCross_Samples::TCPTCross_Samples() : TCPTCross_TopBottomObjects(QStringLiteral("Sample"))
{
  // Taken from the global at construction; a sample list made before the global is set keeps the
  // earlier value.
  Dictionary = CrossSampleTypesDB;
}

std::unique_ptr<TCPTCross_TopBottomObject> TCPTCross_Samples::CreateItem() const
{
  return std::make_unique<TCPTCross_Sample>();
}

TCPTCross_Layers *TCPTCross_Hole_Layers::GetByMethodID(int methodID) const
{
  for (const auto &l : Items)
    if (l->MethodID == methodID)
      return l.get();
  return nullptr;
}

// Water levels ------------------------------------------------------------------------------------------

void TCrossWaterLevel::SetInitial(double value)
{
  // The first value given fills the other one while that is still NaN, so a level with one reading
  // shows it as both. SetStabilized mirrors this.
  m_initial = value;
  if (std::isnan(m_stabilized))
    m_stabilized = value;
}

void TCrossWaterLevel::SetStabilized(double value)
{
  m_stabilized = value;
  if (std::isnan(m_initial))
    m_initial = value;
}

TCrossWaterLevel *TCrossWaterLevels::Add(int level, double initial, double stabilized)
{
  auto w = std::make_unique<TCrossWaterLevel>();
  w->Level = level;
  w->SetInitial(initial);
  // Tested so that a missing stabilized level does not overwrite the copy SetInitial has just
  // made. Starting from two NaN values, 97 and NaN give 97 for both; 97 and 96 stay apart; NaN and
  // 96 give 96 for both.
  if (!std::isnan(stabilized))
    w->SetStabilized(stabilized);
  // The level number is not checked for duplicates, and GetWaterByLevel finds the first of
  // several. The returned pointer stays owned by this list.
  Items.push_back(std::move(w));
  return Items.back().get();
}

TCrossWaterLevel *TCrossWaterLevels::GetWaterByLevel(int level) const
{
  for (const auto &w : Items)
    if (w->Level == level)
      return w.get();
  return nullptr;
}

// Holes ---------------------------------------------------------------------------------------------------

TCPTCross_Hole::TCPTCross_Hole(const TCPTCross_GraphicDictionary *dictionary)
    : GraphicsDictionary(dictionary), GeoEngLayers(-2, this), GeoTechLayers(-3, this)
{
}

TCPTCross_Hole::~TCPTCross_Hole() = default;

double TCPTCross_Hole::Range(int index) const
{
  // Measures the selected method's layers together with the samples; without layers Z takes their
  // place. With Z 100, layers down to 90 and a sample down to 88, the minimum is 88 and the
  // maximum depth 12.
  const TCPTCross_Layers *layers = Layers();
  auto minimumZ = [&] {
    double m = layers ? layers->Minimum_Z() : Z;
    if (Samples) {
      const double s = Samples->Minimum_Z();
      if (s < m)
        m = s;
    }
    return m;
  };
  auto maximumZ = [&] {
    double m = layers ? layers->Maximum_Z() : Z;
    if (Samples) {
      const double s = Samples->Maximum_Z();
      if (s > m)
        m = s;
    }
    return m;
  };
  switch (index) {
  case 0:
    return minimumZ();
  case 1:
    return maximumZ();
  case 2:
    return Z - maximumZ();
  case 3:
    return Z - minimumZ();
  default:
    return std::nan("");
  }
}

void TCPTCross_Hole::Clear()
{
  // Empties the hole for a reload but keeps SelectedMethod, the dictionary and the layer lists
  // themselves. Of the lists by method only the selected one loses its items.
  WaterLevels.Items.clear();
  Name.clear();
  Description.clear();
  RoadPosition.clear();
  X = Y = Z = RoadCoordinate = std::nan("");
  HoleNameIndex = -1;
  if (TCPTCross_Layers *layers = Layers())
    layers->Items.clear();
  GeoEngLayers.Items.clear();
  GeoTechLayers.Items.clear();
  Samples.reset();
  // Emptied and not destroyed, because TCPTCross_HoleFile::Reload still asks this object for its
  // curve file name afterwards.
  if (Parameters)
    Parameters->Clear();
}

TCPTCross_Layers *TCPTCross_Hole::AddLayers(int methodID)
{
  // Keeps one list per method. An existing list is returned with its items, so a caller that wants
  // a fresh one clears it, as LoadFile does.
  if (TCPTCross_Layers *existing = LayersByMethod.GetByMethodID(methodID))
    return existing;
  LayersByMethod.Items.push_back(std::make_unique<TCPTCross_Layers>(methodID, this));
  return LayersByMethod.Items.back().get();
}

const TCPTCross_GraphicDictionary *TCPTCross_Hole::LayerDictionary() const
{
  // Types other than htDB use the file dictionary. The casts give both branches the same pointer
  // type, which the conditional operator needs.
  return HoleType() == htDB ? static_cast<const TCPTCross_GraphicDictionary *>(CrossSoilTypesDB)
                            : static_cast<const TCPTCross_GraphicDictionary *>(CrossSoilTypesFile);
}

QString TCPTCross_Hole::CurveItemName(const TPelorCompression *archive) const
{
  QString n = Name;
  if (HoleNameIndex != 0)
    n += QStringLiteral(" (%1)").arg(HoleNameIndex);
  // Item names become folder names when an archive is unpacked by other tools.
  for (QChar &c : n)
    if (QStringView(u"\"*/:<>?\\|").contains(c))
      c = u'_';
  QString item = QStringLiteral("Data\\") + n + QStringLiteral(".data");
  // Tries numbered names until one is free. Hole "A/1" with index 2 gives "Data\A_1 (2).data", and
  // if that is taken, "Data\A_1 (2)-1.data". Without an archive the first name is used unchecked.
  for (int i = 1; archive && archive->IsFile(item); ++i)
    item = QStringLiteral("Data\\%1-%2.data").arg(n).arg(i);
  return item;
}

void TCPTCross_Hole::SaveToXML(xml::Element *element, TPelorCompression *archive) const
{
  SaveCommonXML(element, archive);
}

void TCPTCross_Hole::SaveCommonXML(xml::Element *element, TPelorCompression *archive) const
{
  const QString &type = kTypeNames[HoleType()];
  if (!type.isEmpty())
    element->setAttribute(QStringLiteral("Type"), type);
  if (!Name.isEmpty())
    element->setAttribute(QStringLiteral("Name"), Name);
  element->setAttribute(QStringLiteral("SelectedMethodID"), QString::number(SelectedMethod));
  xml::Element *position = element->addChild(QStringLiteral("Position"));
  setFloat(position, QStringLiteral("X"), X);
  setFloat(position, QStringLiteral("Y"), Y);
  setFloat(position, QStringLiteral("Z"), Z);
  xml::Element *waters = element->addChild(QStringLiteral("WaterLevels"));
  for (const auto &w : WaterLevels.Items) {
    xml::Element *e = waters->addChild(QStringLiteral("WaterLevel"));
    e->setAttribute(QStringLiteral("Level"), QString::number(w->Level));
    setFloat(e, QStringLiteral("Initial"), w->Initial());
    setFloat(e, QStringLiteral("Stabilized"), w->Stabilized());
  }
  if (!Description.isEmpty())
    element->addChild(QStringLiteral("Description"))->setText(Description);
  // All methods' lists are saved, not just the selected one, each with the MethodID that
  // LoadCommonXML needs to put it back.
  for (const auto &layers : LayersByMethod.Items)
    layers->SaveToXML(element->addChild(QStringLiteral("Layers")));
  if (Samples)
    Samples->SaveToXML(element->addChild(QStringLiteral("Samples")));
  // The curve values go into the archive and only their description into the XML, so without an
  // archive no curves are saved. The Link attribute is what connects the two on loading.
  if (Parameters && Parameters->Count() > 0 && archive) {
    xml::Element *e = element->addChild(QStringLiteral("Parameters"));
    QByteArray stream;
    Parameters->SaveToXML(e, stream);
    // The name must be chosen before the stream is added, since it is tested against the items
    // already in the archive.
    const QString link = CurveItemName(archive);
    e->setAttribute(QStringLiteral("Link"), link);
    archive->AddStream(link, stream);
  }
}

int TCPTCross_Hole::LoadFromXML(const xml::Element *element, const TPelorCompression *archive)
{
  return LoadCommonXML(element, archive);
}

int TCPTCross_Hole::LoadCommonXML(const xml::Element *element, const TPelorCompression *archive)
{
  // Name and Description keep their present value when the element has none, whereas coordinates
  // fall back to NaN. Z has to be read before the lists below, which copy it.
  Name = GetPropStr(element, u"Name", Name);
  const xml::Element *position = FindChildElem(element, u"Position");
  X = GetPropFloat(position, u"X", std::nan(""));
  Y = GetPropFloat(position, u"Y", std::nan(""));
  Z = GetPropFloat(position, u"Z", std::nan(""));
  SelectedMethod = GetPropInt(element, u"SelectedMethodID", -1);

  WaterLevels.Items.clear();
  if (const xml::Element *waters = FindChildElem(element, u"WaterLevels"))
    for (const xml::Element *e : waters->allChildren()) {
      if (e->name().compare(QStringLiteral("WaterLevel"), Qt::CaseInsensitive) != 0)
        continue;
      const int level = GetPropInt(e, u"Level", -1);
      // A level without a number, or numbered -1, is skipped.
      if (level == -1)
        continue;
      auto w = std::make_unique<TCrossWaterLevel>();
      w->Level = level;
      // Each setter runs only for an attribute that exists, so a single stored value is copied to
      // the other side, as in TCrossWaterLevels::Add.
      if (FindProp(e, u"Initial"))
        w->SetInitial(GetPropFloat(e, u"Initial", std::nan("")));
      if (FindProp(e, u"Stabilized"))
        w->SetStabilized(GetPropFloat(e, u"Stabilized", std::nan("")));
      WaterLevels.Items.push_back(std::move(w));
    }
  Description = GetChildStr(element, u"Description", Description);

  // Each list is read from its own element only: the selected method's list takes nothing from
  // another method's element.
  const TCPTCross_GraphicDictionary *dictionary = LayerDictionary();
  for (const xml::Element *e : element->allChildren()) {
    if (e->name().compare(QStringLiteral("Layers"), Qt::CaseInsensitive) != 0)
      continue;
    const int method = GetPropInt(e, u"MethodID", -1);
    if (method == -1)
      continue;
    TCPTCross_Layers *layers = AddLayers(method);
    // AddLayers gives a new list the hole's own dictionary, and an existing one may hold an older
    // Z; both are set before the layers are read.
    layers->Dictionary = dictionary;
    layers->Z = Z;
    layers->LoadFromXML(e);
  }
  // Covers a selected list that already existed but has no element in this document, which the
  // loop above did not reach.
  if (TCPTCross_Layers *selected = Layers())
    selected->Z = Z;

  // Old samples go in any case; new ones are read for database holes only.
  Samples.reset();
  if (HoleType() == htDB)
    if (const xml::Element *e = FindChildElem(element, u"Samples")) {
      Samples = CrossDatabaseHooks().NewSamples ? CrossDatabaseHooks().NewSamples()
                                                : std::make_unique<TCPTCross_Samples>();
      Samples->Z = Z;
      Samples->LoadFromXML(e);
    }

  Parameters.reset();
  int warnings = 0;
  const xml::Element *parameters = FindChildElem(element, u"Parameters");
  const QByteArray *stream =
      parameters && archive ? archive->GetStream(GetPropStr(parameters, u"Link", QString())) : nullptr;
  // Curves need both a stream in the archive and a non-empty Link; otherwise the hole ends up
  // without Parameters.
  if (stream && !GetPropStr(parameters, u"Link", QString()).isEmpty()) {
    const TCPTCross_DataInfos *infos = CrossDataInfosFile;
    // The hole type decides the curve class and, for htDB, the parameter descriptions as well;
    // other types use the file descriptions.
    switch (HoleType()) {
    case htDB:
      if (CrossDatabaseHooks().NewParameters)
        Parameters = CrossDatabaseHooks().NewParameters();
      else
        Parameters = std::make_unique<TCPTCross_ParametersDB>();
      infos = CrossDataInfosDB;
      break;
    case htCPT_DB:
      Parameters = std::make_unique<TCPTCross_ParametersCPTDB>();
      break;
    default:
      Parameters = std::make_unique<TCPTCross_ParametersFile>(this);
      break;
    }
    warnings |= Parameters->LoadFromXML(parameters, *stream, infos);
  }
  return warnings;
}

// Holes from soil-bar files ---------------------------------------------------------------------------

TCPTCross_HoleFile::TCPTCross_HoleFile(const TCPTCross_GraphicDictionary *dictionary)
    : TCPTCross_Hole(dictionary ? dictionary : CrossSoilTypesFile)
{
}

TCPTCross_HoleFile::TCPTCross_HoleFile(const QString &fileName, const TCPTCross_GraphicDictionary *dictionary)
    : TCPTCross_HoleFile(dictionary)
{
  // A failed load is reported to the user, but the hole is still constructed with whatever was
  // read. Code that needs the result has to call LoadFile itself.
  const int result = LoadFile(fileName, dictionary);
  if (result != 0)
    CrossShowMessage(QStringLiteral("Error loading file \"%1\". Error number: %2").arg(fileName).arg(result));
}

int TCPTCross_HoleFile::LoadFile(const QString &fileName, const TCPTCross_GraphicDictionary *dictionary)
{
  FileName = fileName;
  Name = QFileInfo(fileName).fileName();
  // Named by a document or a list: a FIFO or a device under that name is refused, not read.
  QFile file;
  const regularfile::Status status = regularfile::open(file, fileName, kMaxSoilBarClassicFileSize);
  // TooLarge is let through for now, so that the method and its empty layer list are set up before
  // -3 is returned.
  if (status != regularfile::Status::Opened && status != regularfile::Status::TooLarge)
    return -1;
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  int method = 0;
  // The method number comes from the extension, b01 to b10. The digit test refuses forms such as
  // "b+5", which toInt alone would accept as 5.
  if (suffix.size() == 3 && suffix.startsWith(u'b')) {
    bool ok = false;
    const int n = suffix.mid(1).toInt(&ok);
    if (ok && n >= 1 && n <= 10 && suffix[1].isDigit())
      method = n;
  }
  if (method == 0)
    return 1;
  SelectedMethod = method;
  if (!dictionary)
    dictionary = CrossSoilTypesFile;
  TCPTCross_Layers *layers = AddLayers(method);
  layers->Items.clear();
  layers->Dictionary = dictionary;
  if (status == regularfile::Status::TooLarge)
    return -3;
  // Asks for one byte more than allowed, so that content beyond the limit is noticed instead of
  // being cut off silently.
  const QByteArray bytes = file.read(kMaxSoilBarClassicFileSize + 1);
  if (bytes.size() > kMaxSoilBarClassicFileSize)
    return -3;

  const crosstext::TextLines lines = crosstext::readLines(bytes);
  int result = 0;
  enum { None, Test, Data } section = None;
  for (QStringView raw : lines.lines) {
    if (raw.startsWith(u'[')) {
      // A bracketed line ends the current section even if its name is unknown, so the lines of
      // unknown sections are ignored.
      section = None;
      if (raw.endsWith(u']')) {
        const QStringView name = raw.mid(1, raw.size() - 2);
        if (name.compare(u"TEST", Qt::CaseInsensitive) == 0)
          section = Test;
        else if (name.compare(u"DATA", Qt::CaseInsensitive) == 0)
          section = Data;
      }
      continue;
    }
    if (raw.trimmed().isEmpty())
      continue;
    if (section == Test) {
      const qsizetype eq = raw.indexOf(u'=');
      if (eq < 0)
        continue;
      const QStringView key = raw.left(eq).trimmed();
      const QString value = raw.mid(eq + 1).toString();
      if (key.compare(QLatin1String("File version"), Qt::CaseInsensitive) == 0) {
        // A different version turns the result to -2, which makes the loop skip the data rows that
        // follow, while the header values are still taken.
        if (value.trimmed().compare(QLatin1String(SoilBarFileVersion), Qt::CaseInsensitive) != 0)
          result = -2;
      } else if (key.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0) {
        X = crosstext::toNumber(value);
      } else if (key.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) {
        Y = crosstext::toNumber(value);
      } else if (key.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        // Data rows are placed relative to Z, so this line has to come before them in the file.
        Z = crosstext::toNumber(value);
        layers->Z = Z;
      } else if (key.compare(QLatin1String("Method"), Qt::CaseInsensitive) == 0) {
        Description = QStringLiteral("Interpretation Method: ") + value;
      } else if (key.compare(QLatin1String("TestNo"), Qt::CaseInsensitive) == 0) {
        Name = value;
      }
    } else if (section == Data && result >= 0) {
      // Stops with -3 at the limit; the layers read so far stay in the list.
      if (layers->Count() >= MaxLayers)
        return -3;
      QString rest = raw.toString();
      // Fields are taken from the left, one per call: depth, thickness, one that is dropped, soil
      // number, name. With Z 100, "2;3;x;5;Sand" gives Top 98, Bottom 95, soil 5 and the name
      // Sand.
      const double depth = crosstext::toNumber(crosstext::nextField(rest, u';'));
      const double thickness = crosstext::toNumber(crosstext::nextField(rest, u';'));
      crosstext::nextField(rest, u';');
      bool ok = false;
      const int soil = crosstext::nextField(rest, u';').trimmed().toInt(&ok);
      const QString name = crosstext::nextField(rest, u';');
      auto layer = std::make_unique<TCPTCross_Layer>(this);
      layer->Top = Z - depth;
      // A thickness that reads as NaN gives a layer of zero height at its top, not one with an
      // unknown bottom.
      layer->Bottom = std::isnan(thickness) ? layer->Top : layer->Top - thickness;
      layer->SetTypeID(ok ? soil : (dictionary ? dictionary->Unknown()->ID : 0), dictionary);
      layer->SetName(name);
      layers->Items.push_back(std::move(layer));
    }
  }
  return result;
}

int TCPTCross_HoleFile::Reload()
{
  const QString fileName = FileName;
  // A file moved or deleted since must not empty the hole the section still shows.
  if (!QFileInfo(fileName).isFile())
    return -1;
  Clear();
  const int result = LoadFile(fileName, CrossSoilTypesFile);
  if (result != 0)
    return result;
  // The curves have a file of their own, which is read again once the hole has loaded without
  // error. Curves from another source or without a file name are left empty.
  auto *curves = dynamic_cast<TCPTCross_ParametersFile *>(Parameters.get());
  return curves && !curves->FileName.isEmpty() ? curves->LoadFile(curves->FileName) : 0;
}

void TCPTCross_HoleFile::SaveToXML(xml::Element *element, TPelorCompression *archive) const
{
  SaveCommonXML(element, archive);
  if (!FileName.isEmpty())
    element->addChild(QStringLiteral("FileName"))->setText(FileName);
}

int TCPTCross_HoleFile::LoadFromXML(const xml::Element *element, const TPelorCompression *archive)
{
  // The source file is not opened here: the layers come from the document, and the stored name is
  // for a later Reload.
  FileName = GetChildStr(element, u"FileName", FileName);
  return LoadCommonXML(element, archive);
}

// Holes of the database ----------------------------------------------------------------------------------

TCPTCross_HoleDB::TCPTCross_HoleDB(const TCPTCross_GraphicDictionary *dictionary)
    : TCPTCross_Hole(dictionary ? dictionary : CrossSoilTypesDB),
      SelectedProperties(std::make_unique<TParametersDisplaySettings>())
{
  // Starts from a copy of the program-wide list, so later changes to that list do not reach this
  // copy. It comes into use once the flag below is turned off.
  if (CrossDatabaseHooks().GlobalLayerNameSettings)
    if (const TParametersDisplaySettings *global = CrossDatabaseHooks().GlobalLayerNameSettings())
      SelectedProperties->Assign(global);
  SelectedProperties->UseParentProperties = true;
}

TCPTCross_HoleDB::~TCPTCross_HoleDB() = default;

void TCPTCross_HoleDB::SaveToXML(xml::Element *element, TPelorCompression *archive) const
{
  // The database ID is a child element, not an attribute, and LoadFromXML reads it as one.
  element->addChild(QStringLiteral("ID"))->setText(QString::number(DBID));
  SelectedProperties->SaveToXML(element->addChild(QStringLiteral("SelectedProperties")));
  SaveCommonXML(element, archive);
}

int TCPTCross_HoleDB::LoadFromXML(const xml::Element *element, const TPelorCompression *archive)
{
  DBID = GetChildInt(element, u"ID", -1);
  if (const xml::Element *e = FindChildElem(element, u"SelectedProperties"))
    SelectedProperties->LoadFromXML(e, 200);
  return LoadCommonXML(element, archive);
}

// The holes of a document -------------------------------------------------------------------------------

TCPTCross_Hole *TCPTCross_Holes::Add(std::unique_ptr<TCPTCross_Hole> hole)
{
  // The list owns the hole from here on; the returned pointer is valid as long as the hole stays
  // in it.
  Holes.push_back(std::move(hole));
  return Holes.back().get();
}

bool TCPTCross_Holes::Contains(const TCPTCross_Hole *hole) const
{
  // Compares addresses and does not look into the given hole.
  for (const auto &h : Holes)
    if (h.get() == hole)
      return true;
  return false;
}

TCPTCross_HoleFile *TCPTCross_Holes::GetCPTHoleByFileName(const QString &fileName) const
{
  for (const auto &h : Holes)
    if (h->HoleType() == htFile) {
      auto *file = static_cast<TCPTCross_HoleFile *>(h.get());
      // Compares the stored text without regard to case; two different spellings of the same path
      // do not match.
      if (file->FileName.compare(fileName, Qt::CaseInsensitive) == 0)
        return file;
    }
  return nullptr;
}

TCPTCross_HoleDB *TCPTCross_Holes::GetDBHoleByID(std::int32_t id) const
{
  // Returns the first match, though a list filled from the database can hold several entries with
  // one ID, one per soil standard. The casts rely on HoleType() giving htDB only for classes
  // derived from TCPTCross_HoleDB.
  for (const auto &h : Holes)
    if (h->HoleType() == htDB && static_cast<TCPTCross_HoleDB *>(h.get())->DBID == id)
      return static_cast<TCPTCross_HoleDB *>(h.get());
  return nullptr;
}

int TCPTCross_Holes::GetMinMax(double &minX, double &minY, double &maxX, double &maxY) const
{
  // Starting values that any real coordinate replaces. An axis without a known coordinate keeps
  // them, with its minimum above its maximum, so the return value must be checked first.
  minX = minY = std::numeric_limits<double>::max();
  maxX = maxY = std::numeric_limits<double>::lowest();
  bool anyX = false, anyY = false;
  for (const auto &h : Holes) {
    if (!std::isnan(h->X)) {
      anyX = true;
      minX = std::min(minX, h->X);
      maxX = std::max(maxX, h->X);
    }
    if (!std::isnan(h->Y)) {
      anyY = true;
      minY = std::min(minY, h->Y);
      maxY = std::max(maxY, h->Y);
    }
  }
  // Bit 1 means no hole has an X, bit 2 that none has a Y. Holes with X 10, NaN and 30 and no Y
  // give minX 10, maxX 30 and the result 2; an empty list gives 3.
  return (anyX ? 0 : 1) | (anyY ? 0 : 2);
}
