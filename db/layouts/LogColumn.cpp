/*
 * Keeps the settings of one log column, copies them, stores them as XML and draws the column's
 * frame and head. A column needs a hole and should have a display device before Setup builds its
 * entries; Draw then places those entries on the current page of the parent list. The hole, the
 * device and the parent are borrowed pointers and may be null, in which case default sizes, the
 * default configuration and a default device stand in. Rectangles stay in millimetres and turn
 * into pixels only at the painter calls. SaveToXML and loadVersion200 must agree on each element
 * name.
 */
#include "LogColumn.h"

#include "FieldTests.h"
#include "Hole.h"
#include "HoleLogLayout.h"
#include "LayoutConfig.h"
#include "PageDevice.h"
#include "PixelFont.h"
#include "SoilStandards.h"
#include "UserLayers.h"
#include "XmlValues.h"

#include <QPainter>
#include <algorithm>

namespace
{

// The local static is built on the first call and lives until the program ends, so a reference to
// it can be handed out freely. Being const, it can be shared by all columns that have no device of
// their own.
const TPreviewDevice &fallbackDevice()
{
  static const TPreviewDevice device;
  return device;
}

} // namespace

// A new column titles itself by its number, so ID 3 starts as "Column 3". The layer column and
// both charts are created and owned here, while the hole and the device stay null until their
// setters are called.
TGraphicsWindow::TGraphicsWindow(int aID, bool aIsSystem, TGraphicsWindows *aParent)
    : IsSystem(aIsSystem), ID(aID), Description(QStringLiteral("Column %1").arg(aID)), m_parent(aParent),
      m_layerColumn(std::make_unique<TDEHole>(HoleLogReferences.LayerTypes)),
      m_depthAxisChart(std::make_unique<TDEChart>()), m_graphChart(std::make_unique<TDEChart>())
{
  // This is only a starting value: drawContents and drawTexts set the fill style again each time
  // they draw the entries.
  m_layerColumn->FillStyle = lfsBitmap;
}

TGraphicsWindow::~TGraphicsWindow() = default;

// Copies the identity (ID and IsSystem) as well as the settings, so the target then carries the
// same ID as its source. Use AssignProperties when the target has to keep its own number.
void TGraphicsWindow::Assign(const TGraphicsWindow *aSource)
{
  if (!aSource)
    return;
  ID = aSource->ID;
  IsSystem = aSource->IsSystem;
  AssignProperties(aSource);
}

// Copies settings only. Hole, device, parent, page rectangle and built entries are left alone, so
// the target needs a Setup of its own before its contents match the new settings. A setting added
// to the class has to be added here, in SaveToXML and in loadVersion200, or it gets lost on one of
// these ways.
void TGraphicsWindow::AssignProperties(const TGraphicsWindow *aSource)
{
  if (!aSource)
    return;
  VerticalTextAligment = aSource->VerticalTextAligment;
  HorizontalTextAligment = aSource->HorizontalTextAligment;
  DescriptionVertical = aSource->DescriptionVertical;
  // Copied directly and not through SetDisplayUnit, which would switch HasUnit on for a non-empty
  // text. A source with unit "m" but HasUnit false is thus copied as it is.
  m_displayUnit = aSource->m_displayUnit;
  HasUnit = aSource->HasUnit;
  Description = aSource->Description;
  Width = aSource->Width;
  PercentWidth = aSource->PercentWidth;
  AutoSize = aSource->AutoSize;
  WindowType = aSource->WindowType;
  m_textSource = aSource->m_textSource;
  DepthAxis.Assign(&aSource->DepthAxis);
  SoilProfile.Assign(&aSource->SoilProfile);
  SoilName.Assign(&aSource->SoilName);
  UserLayers.Assign(&aSource->UserLayers);
  LayerDepth.Assign(&aSource->LayerDepth);
  LayerParameter.Assign(&aSource->LayerParameter);
  SetLayerParameters.Assign(&aSource->SetLayerParameters);
  SetSampleParameters.Assign(&aSource->SetSampleParameters);
  PerformedTests.Assign(&aSource->PerformedTests);
  SoilProperty.Assign(&aSource->SoilProperty);
  GraphSourceSettings.Assign(&aSource->GraphSourceSettings);
  TextDirection = aSource->TextDirection;
  m_soilSystemID = aSource->m_soilSystemID;
  ShowSoilSystemInformation = aSource->ShowSoilSystemInformation;
  UseMixedSoilStandards = aSource->UseMixedSoilStandards;
  AddDPTTypeToColumnDescription = aSource->AddDPTTypeToColumnDescription;
}

void TGraphicsWindow::SetDisplayUnit(const QString &value)
{
  m_displayUnit = value;
  if (!value.isEmpty())
    HasUnit = true;
}

const brevand::TLayoutConfig &TGraphicsWindow::LayoutConfig() const
{
  // A column outside a list still gets a full configuration, so callers can use the reference
  // without a null check.
  return m_parent ? m_parent->LayoutConfig() : DefaultLogConfig();
}

TUserLayers *TGraphicsWindow::SelectedUserLayers() const
{
  // The setting counts the levels from 0 ("User I"), the hole from 1.
  return m_hole ? m_hole->UserLayers.GetUserLayersByLevel(UserLayers.UserLayerLevel + 1) : nullptr;
}

int TGraphicsWindow::MMToXPx(double mm) const
{
  // Both branches are references to existing devices, so no device is copied per conversion. The
  // value passes through SaneMM before it is converted, here and in MMToYPx, which keeps the two
  // directions alike.
  return (m_displayDevice ? *m_displayDevice : fallbackDevice()).MMToXPx(SaneMM(mm));
}

int TGraphicsWindow::MMToYPx(double mm) const
{
  // The vertical direction has its own conversion, so a height or a depth position must come
  // through here and a width through MMToXPx.
  return (m_displayDevice ? *m_displayDevice : fallbackDevice()).MMToYPx(SaneMM(mm));
}

// ---- the layouts file -------------------------------------------------------------------------

namespace
{

// Writes the three values that loadAxis reads back; the names in the two functions have to stay
// the same.
void saveAxis(xml::Element *e, const TAxisGraphSettings &axis)
{
  xmlv::writeInt(e, QStringLiteral("GraphSource"), axis.GraphSource());
  xmlv::writeInt(e, QStringLiteral("ParameterID"), axis.ParameterID());
  xmlv::writeInt(e, QStringLiteral("FieldTestTypeID"), axis.FieldTestTypeID);
}

// A missing axis element leaves the axis as it was. Source and parameter sit behind setters, so
// they are read into a local first and set only when the file really has them.
void loadAxis(const xml::Element *e, TAxisGraphSettings &axis)
{
  if (!e)
    return;
  int source = axis.GraphSource();
  if (xmlv::readInt(e, u"GraphSource", source))
    axis.SetGraphSource(TGraphSource(source));
  int parameter = axis.ParameterID();
  if (xmlv::readInt(e, u"ParameterID", parameter))
    axis.SetParameterID(parameter);
  xmlv::readInt(e, u"FieldTestTypeID", axis.FieldTestTypeID);
}

// Kinds of our own have an int underneath and carry any value of the file; the enums of the model
// hold only their listed values, so a value beyond them leaves the setting as it was.
template <typename E> bool readEnum(const xml::Element *e, QStringView name, E &target, int last = -1)
{
  // The current value goes in first, so the local holds something valid even when the name is
  // absent. With a last of 3, a 3 in the file is taken, while 4 or -1 leaves the target alone;
  // without a last, each of them would be taken.
  int value = int(target);
  const bool present = xmlv::readInt(e, name, value);
  if (present && (last < 0 || (value >= 0 && value <= last)))
    target = E(value);
  // Tells whether the item was in the element, not whether its value was accepted: a value out of
  // range still returns true.
  return present;
}

} // namespace

// Writes the layout that loadVersion200 reads: plain settings directly under the column, and one
// child element per group. IsSystem, the rectangle and the built entries are not written, so they
// have to come from elsewhere after a load. The result is false only for a null element.
bool TGraphicsWindow::SaveToXML(xml::Element *e) const
{
  if (!e)
    return false;
  xmlv::writeInt(e, QStringLiteral("ID"), ID);
  xmlv::writeInt(e, QStringLiteral("VerticalTextAligment"), VerticalTextAligment);
  xmlv::writeInt(e, QStringLiteral("HorizontalTextAligment"), HorizontalTextAligment);
  xmlv::writeBool(e, QStringLiteral("DescriptionVertical"), DescriptionVertical);
  xmlv::writeText(e, QStringLiteral("DisplayUnit"), m_displayUnit);
  xmlv::writeBool(e, QStringLiteral("HasUnit"), HasUnit);
  xmlv::writeText(e, QStringLiteral("Description"), Description);
  xmlv::writeFloat(e, QStringLiteral("Width"), Width);
  xmlv::writeFloat(e, QStringLiteral("PercentWidth"), PercentWidth);
  xmlv::writeBool(e, QStringLiteral("AutoSize"), AutoSize);
  xmlv::writeInt(e, QStringLiteral("WindowType"), WindowType);
  xmlv::writeInt(e, QStringLiteral("TextSource"), m_textSource);
  xmlv::writeInt(e, QStringLiteral("SoilSystemID"), m_soilSystemID);
  xmlv::writeBool(e, QStringLiteral("ShowSoilSystemInformation"), ShowSoilSystemInformation);
  xmlv::writeBool(e, QStringLiteral("UseMixedSoilStandards"), UseMixedSoilStandards);
  xmlv::writeBool(e, QStringLiteral("AddDPTTypeToColumnDescription"), AddDPTTypeToColumnDescription);
  xmlv::writeInt(e, QStringLiteral("TextDirection"), TextDirection);

  // Each group gets a child of its own because names repeat between groups: Elevation occurs under
  // DepthAxis and LayerDepth, and SoilStandardID under three of the groups.
  xml::Element *axis = e->addChild(QStringLiteral("DepthAxis"));
  xmlv::writeFloat(axis, QStringLiteral("Increment"), DepthAxis.Increment);
  xmlv::writeInt(axis, QStringLiteral("AxisTextAlignment"), DepthAxis.AxisTextAlignment);
  xmlv::writeBool(axis, QStringLiteral("AutoIncrement"), DepthAxis.AutoIncrement);
  xmlv::writeText(axis, QStringLiteral("DisplayFormat"), DepthAxis.DisplayFormat);
  xmlv::writeBool(axis, QStringLiteral("Elevation"), DepthAxis.Elevation);

  xml::Element *profile = e->addChild(QStringLiteral("SoilProfile"));
  xmlv::writeInt(profile, QStringLiteral("FillingMethod"), SoilProfile.FillingMethod);
  xmlv::writeFloat(profile, QStringLiteral("BitmapScalling"), SoilProfile.BitmapScalling);
  xmlv::writeInt(profile, QStringLiteral("SoilStandardID"), SoilProfile.SoilStandardID);
  xmlv::writeBool(profile, QStringLiteral("Sample_IncludeInfo"), SoilProfile.Sample_IncludeInfo);
  xmlv::writeBool(profile, QStringLiteral("Water_IncludeInfo"), SoilProfile.Water_IncludeInfo);

  xml::Element *name = e->addChild(QStringLiteral("SoilName"));
  xmlv::writeInt(name, QStringLiteral("SoilStandardID"), SoilName.SoilStandardID);
  xmlv::writeInt(name, QStringLiteral("DisplayMode"), SoilName.DisplayMode);

  xml::Element *user = e->addChild(QStringLiteral("UserLayers"));
  xmlv::writeInt(user, QStringLiteral("UserLayerLevel"), UserLayers.UserLayerLevel);
  xmlv::writeInt(user, QStringLiteral("DisplayMode"), UserLayers.DisplayMode);

  xml::Element *depth = e->addChild(QStringLiteral("LayerDepth"));
  xmlv::writeBool(depth, QStringLiteral("Top"), LayerDepth.Top);
  xmlv::writeBool(depth, QStringLiteral("Elevation"), LayerDepth.Elevation);

  LayerParameter.SaveToXML(e->addChild(QStringLiteral("LayerParameter")));
  SetLayerParameters.SaveToXML(e->addChild(QStringLiteral("SetLayerParameters")));
  SetSampleParameters.SaveToXML(e->addChild(QStringLiteral("SetSampleParameters")));

  xml::Element *tests = e->addChild(QStringLiteral("PerformedTests"));
  xmlv::writeBool(tests, QStringLiteral("ShowDepth"), PerformedTests.ShowDepth);
  xmlv::writeInt(tests, QStringLiteral("DisplayMethod"), PerformedTests.DisplayMethod);
  // The element name differs from the member here: FieldTestID is stored as "TestTypeID", and
  // loadVersion200 reads it back under that name.
  xmlv::writeInt(tests, QStringLiteral("TestTypeID"), PerformedTests.FieldTestID);
  // The parameter list goes one level deeper, into its own child, which keeps its content apart
  // from the three values just written beside it.
  PerformedTests.SaveToXML(tests->addChild(QStringLiteral("Parameters")));

  xml::Element *property = e->addChild(QStringLiteral("SoilProperty"));
  xmlv::writeInt(property, QStringLiteral("SoilStandardID"), SoilProperty.SoilStandardID);
  xmlv::writeInt(property, QStringLiteral("SoilProperty"), SoilProperty.SoilProperty);
  xmlv::writeInt(property, QStringLiteral("DisplayMethod"), SoilProperty.DisplayMethod);
  xmlv::writeBool(property, QStringLiteral("JoinSameProperties"), SoilProperty.JoinSameProperties);

  xml::Element *graph = e->addChild(QStringLiteral("GraphSourceSettings"));
  xmlv::writeBool(graph, QStringLiteral("ShowLegend"), GraphSourceSettings.ShowLegend);
  xmlv::writeInt(graph, QStringLiteral("LegendPosition"), GraphSourceSettings.LegendPosition);
  xmlv::writeFloat(graph, QStringLiteral("LegendOffsetX"), GraphSourceSettings.LegendOffset.X);
  xmlv::writeFloat(graph, QStringLiteral("LegendOffsetY"), GraphSourceSettings.LegendOffset.Y);
  saveAxis(graph->addChild(QStringLiteral("TopAxisSettings")), GraphSourceSettings.TopAxisSettings);
  saveAxis(graph->addChild(QStringLiteral("BottomAxisSettings")), GraphSourceSettings.BottomAxisSettings);
  return true;
}

// Versions are matched exactly. With any number but 200 and 100, or with a null element, the
// column stays unchanged and the result is false.
bool TGraphicsWindow::LoadFromXML(const xml::Element *aElement, int aVersion)
{
  if (!aElement)
    return false;
  if (aVersion == 200)
    return loadVersion200(aElement);
  if (aVersion == 100)
    return loadVersion100(aElement);
  return false;
}

// Reads over the present settings: a group whose element is absent keeps what the column had.
// Loading into a column with default settings therefore gives defaults for whatever the file
// leaves out.
bool TGraphicsWindow::loadVersion200(const xml::Element *e)
{
  xmlv::readInt(e, u"ID", ID);
  xmlv::readInt(e, u"VerticalTextAligment", VerticalTextAligment);
  xmlv::readInt(e, u"HorizontalTextAligment", HorizontalTextAligment);
  xmlv::readBool(e, u"DescriptionVertical", DescriptionVertical);
  QString unit;
  if (xmlv::readText(e, u"DisplayUnit", unit))
    SetDisplayUnit(unit);
  // Must come after the unit. SetDisplayUnit turns HasUnit on for a non-empty text, and the stored
  // flag then has the last word; read the other way round, a stored false would be lost whenever a
  // unit is present.
  xmlv::readBool(e, u"HasUnit", HasUnit);
  xmlv::readText(e, u"Description", Description);
  xmlv::readFloat(e, u"Width", Width);
  xmlv::readFloat(e, u"PercentWidth", PercentWidth);
  xmlv::readBool(e, u"AutoSize", AutoSize);
  readEnum(e, u"WindowType", WindowType);
  // Read as an int and then narrowed to eight bits, so the value wraps: 259 becomes 3 and -1
  // becomes 255. No entries are built for 255.
  int source = m_textSource;
  if (xmlv::readInt(e, u"TextSource", source))
    m_textSource = std::uint8_t(source);
  xmlv::readInt(e, u"SoilSystemID", m_soilSystemID);
  xmlv::readBool(e, u"ShowSoilSystemInformation", ShowSoilSystemInformation);
  xmlv::readBool(e, u"UseMixedSoilStandards", UseMixedSoilStandards);
  xmlv::readBool(e, u"AddDPTTypeToColumnDescription", AddDPTTypeToColumnDescription);
  readEnum(e, u"TextDirection", TextDirection);

  if (const xml::Element *axis = e->findChild(u"DepthAxis")) {
    xmlv::readFloat(axis, u"Increment", DepthAxis.Increment);
    xmlv::readInt(axis, u"AxisTextAlignment", DepthAxis.AxisTextAlignment);
    xmlv::readBool(axis, u"AutoIncrement", DepthAxis.AutoIncrement);
    xmlv::readText(axis, u"DisplayFormat", DepthAxis.DisplayFormat);
    xmlv::readBool(axis, u"Elevation", DepthAxis.Elevation);
  }
  if (const xml::Element *profile = e->findChild(u"SoilProfile")) {
    // The upper bound keeps a number beyond lfsMixed out of the enum; the filling method then
    // stays as it was. WindowType above is read without a bound, and the switches on it handle
    // unknown values in their default branches.
    readEnum(profile, u"FillingMethod", SoilProfile.FillingMethod, lfsMixed);
    xmlv::readFloat(profile, u"BitmapScalling", SoilProfile.BitmapScalling);
    xmlv::readInt(profile, u"SoilStandardID", SoilProfile.SoilStandardID);
    xmlv::readBool(profile, u"Sample_IncludeInfo", SoilProfile.Sample_IncludeInfo);
    xmlv::readBool(profile, u"Water_IncludeInfo", SoilProfile.Water_IncludeInfo);
  }
  if (const xml::Element *name = e->findChild(u"SoilName")) {
    xmlv::readInt(name, u"SoilStandardID", SoilName.SoilStandardID);
    readEnum(name, u"DisplayMode", SoilName.DisplayMode, sdSymbol);
  }
  if (const xml::Element *user = e->findChild(u"UserLayers")) {
    xmlv::readInt(user, u"UserLayerLevel", UserLayers.UserLayerLevel);
    readEnum(user, u"DisplayMode", UserLayers.DisplayMode, cdSymbol);
  }
  if (const xml::Element *depth = e->findChild(u"LayerDepth")) {
    xmlv::readBool(depth, u"Top", LayerDepth.Top);
    xmlv::readBool(depth, u"Elevation", LayerDepth.Elevation);
  }
  if (const xml::Element *parameter = e->findChild(u"LayerParameter"))
    LayerParameter.LoadFromXML(parameter, 200);
  if (const xml::Element *set = e->findChild(u"SetLayerParameters"))
    SetLayerParameters.LoadFromXML(set, 200);
  if (const xml::Element *set = e->findChild(u"SetSampleParameters"))
    SetSampleParameters.LoadFromXML(set, 200);
  if (const xml::Element *tests = e->findChild(u"PerformedTests")) {
    xmlv::readBool(tests, u"ShowDepth", PerformedTests.ShowDepth);
    readEnum(tests, u"DisplayMethod", PerformedTests.DisplayMethod, cdSymbol);
    xmlv::readInt(tests, u"TestTypeID", PerformedTests.FieldTestID);
    // The list is looked up inside the PerformedTests element, matching the nesting that SaveToXML
    // writes.
    if (const xml::Element *list = tests->findChild(u"Parameters"))
      PerformedTests.LoadFromXML(list, 0);
  }
  if (const xml::Element *property = e->findChild(u"SoilProperty")) {
    xmlv::readInt(property, u"SoilStandardID", SoilProperty.SoilStandardID);
    readEnum(property, u"SoilProperty", SoilProperty.SoilProperty);
    readEnum(property, u"DisplayMethod", SoilProperty.DisplayMethod, cdSymbol);
    xmlv::readBool(property, u"JoinSameProperties", SoilProperty.JoinSameProperties);
  }
  if (const xml::Element *graph = e->findChild(u"GraphSourceSettings")) {
    xmlv::readBool(graph, u"ShowLegend", GraphSourceSettings.ShowLegend);
    readEnum(graph, u"LegendPosition", GraphSourceSettings.LegendPosition);
    xmlv::readFloat(graph, u"LegendOffsetX", GraphSourceSettings.LegendOffset.X);
    xmlv::readFloat(graph, u"LegendOffsetY", GraphSourceSettings.LegendOffset.Y);
    loadAxis(graph->findChild(u"TopAxisSettings"), GraphSourceSettings.TopAxisSettings);
    loadAxis(graph->findChild(u"BottomAxisSettings"), GraphSourceSettings.BottomAxisSettings);
  }
  return true;
}

// The older layout is flat: settings that version 200 keeps in groups lie directly under the
// column. They are mapped onto the same members, so after loading the rest of the class need not
// know which version was read.
bool TGraphicsWindow::loadVersion100(const xml::Element *e)
{
  xmlv::readInt(e, u"ID", ID);
  xmlv::readInt(e, u"AxisTextAlignment", DepthAxis.AxisTextAlignment);
  xmlv::readInt(e, u"VerticalTextAligment", VerticalTextAligment);
  xmlv::readInt(e, u"HorizontalTextAligment", HorizontalTextAligment);
  xmlv::readBool(e, u"DescriptionVertical", DescriptionVertical);
  QString unit;
  if (xmlv::readText(e, u"DisplayUnit", unit))
    SetDisplayUnit(unit);
  // As in version 200, the flag is read after the unit so that the stored value wins over the one
  // SetDisplayUnit derives.
  xmlv::readBool(e, u"HasUnit", HasUnit);
  xmlv::readText(e, u"Description", Description);
  xmlv::readFloat(e, u"Width", Width);
  xmlv::readFloat(e, u"PercentWidth", PercentWidth);
  xmlv::readBool(e, u"AutoSize", AutoSize);
  readEnum(e, u"WindowType", WindowType);
  int source = m_textSource;
  if (xmlv::readInt(e, u"TextSource", source))
    m_textSource = std::uint8_t(source);
  // In this layout the single parameter of a text column is a plain number; only its ID is taken
  // over and the other settings of LayerParameter keep their values.
  xmlv::readInt(e, u"LayerTextParameter", LayerParameter.ParameterID);
  readEnum(e, u"TextDirection", TextDirection);
  xmlv::readBool(e, u"Elevation", LayerDepth.Elevation);
  readEnum(e, u"SoilLayerProperty", SoilProperty.SoilProperty);
  if (const xml::Element *list = e->findChild(u"LayerTextParameters")) {
    // Collects each ID once and in the order of its first appearance, since that order becomes the
    // order of the values in the column. A list of 5, 7, 5 gives 5 and 7.
    std::vector<int> ids;
    for (const QString &value : list->attributeValues(u"Param")) {
      const int id = numtext::readInt(value);
      if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
    }
    // Each ID becomes an item with default display settings, and its ownership passes to the list.
    // The items are added behind whatever the list already holds.
    for (int id : ids) {
      auto item = std::make_unique<TParameterDisplaySettings>();
      item->ParameterID = id;
      SetLayerParameters.Append(std::move(item));
    }
  }
  return true;
}

// ---- frame and head ---------------------------------------------------------------------------

TRectD TGraphicsWindow::DescriptionRect() const
{
  // The head takes over the unit band when there is no unit. Without a parent and with Rect.Top at
  // 10, it reaches from 10 to 30 with a unit and from 10 to 35 without one, so no gap is left
  // above the data.
  const double height = m_parent ? SaneMM(m_parent->DescriptionHeight) : 20.0;
  const double unit = m_parent ? SaneMM(m_parent->UnitHeight) : 5.0;
  return TRectD(Rect.Left, Rect.Top, Rect.Right, Rect.Top + height + (HasUnit ? 0.0 : unit));
}

// Gives the band whether or not HasUnit is set; Draw uses it only when the column has a unit. The
// fallback sizes have to equal those in DescriptionRect and DataRect, or the three areas no longer
// meet.
TRectD TGraphicsWindow::UnitRect() const
{
  const double height = m_parent ? SaneMM(m_parent->DescriptionHeight) : 20.0;
  const double unit = m_parent ? SaneMM(m_parent->UnitHeight) : 5.0;
  return TRectD(Rect.Left, Rect.Top + height, Rect.Right, Rect.Top + height + unit);
}

// Space for the unit is taken off in any case, so columns with and without a unit start their data
// at the same height. This keeps equal depths level across the page. The result can have no height
// on a small page, which Draw checks for.
TRectD TGraphicsWindow::DataRect() const
{
  const double height = m_parent ? SaneMM(m_parent->DescriptionHeight) : 20.0;
  const double unit = m_parent ? SaneMM(m_parent->UnitHeight) : 5.0;
  const TRectD inside = m_parent ? m_parent->FInsideOffset : TRectD(0, 0, 0, 0);
  const TPointD titles = m_parent ? m_parent->FGraphAxisTitlesOffset : TPointD{0, 0};
  return TRectD(Rect.Left, Rect.Top + height + SaneMM(inside.Top) + unit + titles.X, Rect.Right,
                Rect.Bottom - SaneMM(inside.Bottom) - titles.Y);
}

// Starts with the description and adds a line for each extra that is switched on and can be found.
// Without a hole, only the description is left.
QString TGraphicsWindow::HeadText() const
{
  QString text = Description;
  auto append = [&text](const QString &more) {
    // The first part to arrive is taken without a line break before it, so an empty description
    // gives no blank first line. Passing both texts to a single arg call keeps a "%1" or "%2"
    // typed by the user from being replaced.
    text = text.isEmpty() ? more : QStringLiteral("%1\r\n%2").arg(text, more);
  };
  // An ID for which the hole has no standard adds nothing to the head.
  if (ShowSoilSystemInformation && m_hole && m_hole->SoilStandards())
    if (const TSoilStandard *standard = m_hole->SoilStandards()->GetSoilStandardByID(m_soilSystemID))
      append(standard->StandardName());
  if (AddDPTTypeToColumnDescription && m_hole && m_hole->DPTTest)
    append(m_hole->DPTTest->DPTStandardName());
  return text;
}

namespace
{

QRect pixelRect(const TGraphicsWindow &w, const TRectD &r)
{
  const int left = w.MMToXPx(r.Left);
  const int top = w.MMToYPx(r.Top);
  // QRect counts its bottom right corner as part of the rectangle, hence the -1: edges at 100 and
  // 200 pixels give 100 to 199, a width of 100. A painter outlines such a rectangle from 100 to
  // 200, so the frames of adjoining columns fall on the same line.
  return QRect(QPoint(left, top), QPoint(w.MMToXPx(r.Right) - 1, w.MMToYPx(r.Bottom) - 1));
}

} // namespace

// Draws the data frame, the head, the unit band and then the contents. Vertical limits come from
// the parent's current page, while Rect.Left and Rect.Right must have been set beforehand. Without
// a parent there is no depth range, and only the frame and head appear.
void TGraphicsWindow::Draw(QPainter *aCanvas, int aPageNumber)
{
  if (!aCanvas)
    return;
  QPainter &canvas = *aCanvas;
  const brevand::TLayoutConfig &config = LayoutConfig();
  if (m_parent) {
    Rect.Top = m_parent->CurrentPage().Rect.Top;
    Rect.Bottom = m_parent->CurrentPage().Rect.Bottom;
  }
  // The three areas are derived from Rect, so they may be computed only after its top and bottom
  // have been taken from the page.
  const TRectD description = DescriptionRect();
  const TRectD unit = UnitRect();
  const TRectD data = DataRect();
  const int dpiY = m_displayDevice ? m_displayDevice->DpiY : fallbackDevice().DpiY;

  QPen frame(ColorToQColor(config.FrameLine.Color()));
  frame.setWidth(MMToXPx(config.FrameLine.Width()));
  // A hidden line needs Qt::NoPen. A width of 0 would not hide it, because Qt draws such a pen one
  // pixel wide.
  frame.setStyle(config.FrameLine.Visible() ? QtPenStyle(config.FrameLine.Style()) : Qt::NoPen);
  canvas.setPen(frame);
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(pixelRect(*this, data));

  canvas.setFont(PixelFont(config.ColumnsDesctiptionFont, dpiY));
  // The frame pen is set again before each rectangle, since the text drawn in between uses the pen
  // for its colour.
  canvas.setPen(frame);
  canvas.drawRect(pixelRect(*this, description));
  const QString head = HeadText();
  if (!head.isEmpty()) {
    canvas.setPen(ColorToQColor(config.ColumnsDesctiptionFont.Color));
    DrawTextInRect(canvas, head, pixelRect(*this, description), nullptr, 6, 6, DescriptionVertical);
  }
  // The font set here stays current on the painter after the band is done. Text columns that
  // choose no font of their own draw with it.
  if (HasUnit) {
    canvas.setFont(PixelFont(config.ColumnsUnitFont, dpiY));
    canvas.setPen(ColorToQColor(config.ColumnsUnitFont.Color));
    DrawTextInRect(canvas, QStringLiteral("[%1]").arg(m_displayUnit), pixelRect(*this, unit), nullptr, 6, 6,
                   false);
    canvas.setPen(frame);
    canvas.drawRect(pixelRect(*this, unit));
  }
  // An area without height would squeeze every depth onto one line, so the contents are skipped.
  if (data.Bottom - data.Top > 0 && m_parent) {
    const TDepthRange &range = m_parent->CurrentPage().DepthRange;
    // The contents change pen, brush and font freely; saving and restoring keeps those changes
    // from reaching whatever is drawn next on the same painter.
    canvas.save();
    drawContents(canvas, data, range.Min, range.Max, aPageNumber);
    canvas.restore();
  }
}
