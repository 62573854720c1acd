/*
 * Turns a hole into the pages of a log, and keeps the layouts that say how, together with their
 * XML file. A layout places the table and the column area on the paper, cuts the depth into page
 * records and draws one page at a time; its column list holds those records and gives the columns
 * their rectangles. Changes of device, paper or margins run from UpdateDevicePage through Paginate
 * to UpdateGeometry, and Locked stops that chain. Copying or loading a layout only stores values,
 * so Setup has to run before Draw. Hole, device, paper and table are borrowed pointers.
 */
#include "HoleLogLayout.h"

#include "DamagedFile.h"
#include "GlobalObjects.h"
#include "HeaderTables.h"
#include "Hole.h"
#include "LayoutConfig.h"
#include "NumberText.h"
#include "PageDevice.h"
#include "PaperList.h"
#include "Projects.h"
#include "UserLayers.h"
#include "XmlValues.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <utility>

const QString HoleLogLayoutsRoot = QStringLiteral("Brevand_Layouts");
TTableList *GlobalHoleLogTableList = nullptr;

namespace
{

// Written by SaveToData. LoadFromFile accepts only the versions it lists, so a new number here
// must be added there too.
constexpr int kFileVersion = 200;
// More pages than anyone prints; a scale or a hole that asks for more ends pagination there.
constexpr int kMaxPages = 10000;

// Page limits and the greatest depth all go through this, so that Paginate can compare them
// exactly.
double round4(double v)
{
  return numtext::roundHalfEven(v, 4);
}

// The first element read under each ID, as the linear look-ups by ID find it. The IDs of a saved
// file mostly rise, and a rising ID cannot have been read before, so a hash is built only once
// one does not.
template <typename T> class FirstOfEachID
{
public:
  T *find(int aID)
  {
    // While the IDs rise, the last one is the greatest, so comparing with it settles that an ID is
    // new. After 1, 2, 5 an ID 7 gives null at once, while 2 or 3 makes the hash first and is then
    // looked up there.
    if (!m_hashed) {
      if (m_rising.empty() || aID > m_rising.back().first)
        return nullptr;
      hashRising();
    }
    return m_hash.value(aID, nullptr);
  }
  // After find gave null for the ID.
  void add(int aID, T *aElement)
  {
    // The ID must be new: inserting it again into the hash would replace the first element, and
    // the first is the one that has to be found.
    if (!m_hashed) {
      if (m_rising.empty() || aID > m_rising.back().first) {
        m_rising.emplace_back(aID, aElement);
        return;
      }
      hashRising();
    }
    m_hash.insert(aID, aElement);
  }

private:
  void hashRising()
  {
    m_hash.reserve(qsizetype(m_rising.size()) * 2);
    for (const auto &[id, element] : m_rising)
      m_hash.insert(id, element);
    m_rising = {};
    m_hashed = true;
  }

  std::vector<std::pair<int, T *>> m_rising;
  QHash<int, T *> m_hash;
  bool m_hashed = false;
};

bool isNamed(const xml::Element *aElement, QStringView aName)
{
  // The length is compared first, so that most other names are turned down without a comparison
  // that ignores case.
  const QString &name = aElement->name();
  return name.size() == aName.size() && name.compare(aName, Qt::CaseInsensitive) == 0;
}

const brevand::TLayoutConfig &untouchedLayoutConfig()
{
  // Made on first use and handed out as const, since every layout without a set of its own reads
  // this one object.
  static const brevand::TLayoutConfig defaults;
  return defaults;
}

} // namespace

// ---- the column list --------------------------------------------------------------------------

TGraphicsWindows::TGraphicsWindows(int aCount, THoleLogLayout *aParentLayout) : m_parentLayout(aParentLayout)
{
  // The new columns get the IDs 1 to aCount. This runs while the parent layout is still being
  // constructed, before its later members such as m_layoutConfig exist, so nothing called from
  // here may ask the layout for anything.
  for (int i = 1; i <= aCount; ++i)
    Add(std::make_unique<TGraphicsWindow>(i, true, this));
  FLastID = std::max(FLastID, aCount);
}

int TGraphicsWindows::Add(std::unique_ptr<TGraphicsWindow> aColumn)
{
  // Keeps FLastID at or above the IDs in the list, so that NextID gives a free one. A duplicate ID
  // is not turned down.
  FLastID = std::max(FLastID, aColumn->ID);
  aColumn->SetParentWindows(this);
  m_items.push_back(std::move(aColumn));
  return Count() - 1;
}

bool TGraphicsWindows::Remove(const TGraphicsWindow *aColumn)
{
  const int index = IndexOf(aColumn);
  if (index < 0)
    return false;
  // FLastID stays as it is, so NextID does not give out a removed column's ID again.
  m_items.erase(m_items.begin() + index);
  return true;
}

int TGraphicsWindows::IndexOf(const TGraphicsWindow *aColumn) const
{
  auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto &c) { return c.get() == aColumn; });
  return it == m_items.end() ? -1 : int(it - m_items.begin());
}

// Replaces the columns by copies with the same IDs. The source must be another list, because the
// own columns are freed before the copying starts. Page records are not copied; they come from the
// next pagination.
void TGraphicsWindows::Assign(const TGraphicsWindows *aSource)
{
  if (!aSource)
    return;
  DescriptionHeight = aSource->DescriptionHeight;
  UnitHeight = aSource->UnitHeight;
  FTopAxisOffset = aSource->FTopAxisOffset;
  FBottomAxisOffset = aSource->FBottomAxisOffset;
  HasDisplayUnit = aSource->HasDisplayUnit;
  FInsideOffset = aSource->FInsideOffset;
  m_items.clear();
  for (const auto &source : aSource->m_items) {
    auto column = std::make_unique<TGraphicsWindow>(source->ID, source->IsSystem, this);
    column->AssignProperties(source.get());
    Add(std::move(column));
  }
}

TGraphicsWindow *TGraphicsWindows::GetWindowByID(int aID) const
{
  // With a duplicate ID the first column in the present order wins, so Sort or Index can change
  // the answer.
  for (const auto &column : m_items)
    if (column->ID == aID)
      return column.get();
  return nullptr;
}

// The new index counts in the finished list. With A, B, C, moving A to 2 takes it out first and
// then inserts it at the end, giving B, C, A.
void TGraphicsWindows::Index(const TGraphicsWindow *aColumn, int aNewIndex)
{
  auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto &c) { return c.get() == aColumn; });
  if (it == m_items.end() || aNewIndex < 0 || aNewIndex >= Count())
    return;
  auto moved = std::move(*it);
  m_items.erase(it);
  m_items.insert(m_items.begin() + aNewIndex, std::move(moved));
}

// For columns 1, 2, 3, 4 and the IDs 3, 1, the places are 1, -1, 0, -1, and the new order is 2, 4,
// 3, 1. An ID listed twice counts at its first place.
void TGraphicsWindows::Sort(const std::vector<int> &aIDs)
{
  // Each column's place is looked up once: a layout may hold a hundred thousand columns.
  QHash<int, int> firstPlace;
  firstPlace.reserve(qsizetype(aIDs.size()));
  for (std::size_t i = 0; i < aIDs.size(); ++i)
    if (!firstPlace.contains(aIDs[i]))
      firstPlace.insert(aIDs[i], int(i));
  std::vector<std::pair<int, std::unique_ptr<TGraphicsWindow>>> keyed;
  keyed.reserve(m_items.size());
  for (auto &column : m_items)
    keyed.emplace_back(firstPlace.value(column->ID, -1), std::move(column));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i)
    m_items[i] = std::move(keyed[i].second);
}

void TGraphicsWindows::GetPage(int aIndex, TBoreholeLogPage &aPage) const
{
  if (aIndex >= 0 && aIndex < PageCount())
    aPage = m_pages[std::size_t(aIndex)];
}

const brevand::TLayoutConfig &TGraphicsWindows::LayoutConfig() const
{
  // The const overload is asked for on purpose: the other one would give the layout its own set
  // just for reading.
  if (m_parentLayout)
    return *std::as_const(*m_parentLayout).LayoutConfig();
  return DefaultLogConfig();
}

void TGraphicsWindows::Setup()
{
  for (const auto &column : m_items)
    column->Setup();
}

// Needs WindowsRect, so UpdateGeometry calls it last. Columns stand side by side from the left
// edge in list order, each over the full height of the area.
void TGraphicsWindows::Update()
{
  if (!m_parentLayout)
    return;
  const TRectD &area = m_parentLayout->WindowsRect;
  double fixed = 0.0;
  for (const auto &column : m_items)
    if (!column->AutoSize)
      fixed += SaneMM(column->Width);
  // Automatic columns share what the fixed ones leave. In an area 190 mm wide with fixed columns
  // of 40 and 50, 100 mm is free and a column of 60 percent gets 60 mm. The percentages are not
  // scaled to add up to 100.
  const double free = (area.Right - area.Left) - fixed;
  double left = area.Left;
  for (const auto &column : m_items) {
    const double width =
        column->AutoSize ? free * SaneMM(column->PercentWidth) / 100.0 : SaneMM(column->Width);
    column->Rect = TRectD(left, area.Top, left + width, area.Bottom);
    left += width;
  }
}

void TGraphicsWindows::Draw(QPainter *aCanvas, int aPageNumber)
{
  if (aPageNumber < 0 || aPageNumber >= PageCount())
    return;
  // Set before the columns draw, so that CurrentPage gives the page in hand. It is a copy and
  // outlives a new pagination.
  m_currentPage = m_pages[std::size_t(aPageNumber)];
  // Graph columns go first, so whatever the other columns paint lies on top of them.
  for (const auto &column : m_items)
    if (column->WindowType == gsGraph)
      column->Draw(aCanvas, aPageNumber);
  for (const auto &column : m_items)
    if (column->WindowType != gsGraph)
      column->Draw(aCanvas, aPageNumber);
}

bool TGraphicsWindows::SaveToXML(xml::Element *e) const
{
  if (!e)
    return false;
  xmlv::writeFloat(e, QStringLiteral("DescriptionHeight"), DescriptionHeight);
  xmlv::writeFloat(e, QStringLiteral("UnitHeight"), UnitHeight);
  SaveRectToXML(FInsideOffset, e->addChild(QStringLiteral("InsideOffset")));
  // The order of the elements is the order of the columns; LoadFromXML restores it from there.
  for (const auto &column : m_items)
    if (!column->SaveToXML(e->addChild(QStringLiteral("Column"))))
      return false;
  return true;
}

// Lays the file's values over the columns present: a known ID is changed in place and an unknown
// one is added. Returns true only when at least one column was read and none failed; a failing
// column ends the reading before the sort, leaving the earlier changes in place.
bool TGraphicsWindows::LoadFromXML(const xml::Element *e, int aVersion)
{
  if (!e)
    return false;
  static constexpr QStringView names[] = {u"DescriptionHeight", u"UnitHeight"};
  const xml::Attribute *found[std::size(names)];
  FindAttributes(*e, names, found);
  if (found[0])
    DescriptionHeight = numtext::readFloat(found[0]->valueView(), 0.0);
  if (found[1])
    UnitHeight = numtext::readFloat(found[1]->valueView(), 0.0);
  if (const xml::Element *inside = e->findChild(u"InsideOffset"))
    LoadRectFromXML(FInsideOffset, inside);
  std::vector<int> order;
  bool result = false;
  FirstOfEachID<TGraphicsWindow> byID;
  // Seeded with the first column of each ID, so that the look-up agrees with GetWindowByID.
  for (const auto &column : m_items)
    if (!byID.find(column->ID))
      byID.add(column->ID, column.get());
  for (const xml::Element *child : e->allChildren()) {
    const xml::Attribute *idAttribute = nullptr;
    if (!isNamed(child, u"Column") || !(idAttribute = child->findAttribute(u"ID")))
      continue;
    const int id = numtext::readInt(idAttribute->valueView());
    TGraphicsWindow *column = byID.find(id);
    if (!column) {
      Add(std::make_unique<TGraphicsWindow>(id, false, this));
      column = m_items.back().get();
      byID.add(id, column);
    }
    // Taken down for Sort. Columns the file does not mention are missing from this list and so end
    // up in front of those it does.
    order.push_back(id);
    result = column->LoadFromXML(child, aVersion);
    if (!result)
      return false;
  }
  if (!order.empty())
    Sort(order);
  return result;
}

// ---- the layout -------------------------------------------------------------------------------

THoleLogLayout::THoleLogLayout(int aColumnCount) : m_windows(aColumnCount, this)
{
  // Written straight to the field, as there is nothing to paginate yet.
  m_depthScale = untouchedLayoutConfig().DepthAxisScale;
}

THoleLogLayout::~THoleLogLayout() = default;

const brevand::TLayoutConfig *THoleLogLayout::LayoutConfig() const
{
  // Reading through a non-const layout picks the other overload, which makes an own set. Readers
  // therefore go through std::as_const.
  return m_layoutConfig ? m_layoutConfig.get() : &untouchedLayoutConfig();
}

brevand::TLayoutConfig *THoleLogLayout::LayoutConfig()
{
  if (!m_layoutConfig)
    m_layoutConfig = std::make_unique<brevand::TLayoutConfig>();
  return m_layoutConfig.get();
}

// Copies values past the setters, so nothing is recomputed here. Hole and display device stay
// those of this layout, while paper and table are pointed to by both layouts afterwards.
void THoleLogLayout::Assign(const THoleLogLayout *aSource)
{
  if (!aSource)
    return;
  ID = aSource->ID;
  m_description = aSource->m_description;
  m_margins = aSource->m_margins;
  m_pageSize = aSource->m_pageSize;
  m_pageOrientation = aSource->m_pageOrientation;
  m_table = aSource->m_table;
  m_tableAligment = aSource->m_tableAligment;
  m_drawTableOnEachPage = aSource->m_drawTableOnEachPage;
  m_depthScale = aSource->m_depthScale;
  IsSystem = aSource->IsSystem;
  // Assign keeps the logo file name, so a set of our own stays ours even when the source's are
  // the defaults.
  if (aSource->m_layoutConfig || m_layoutConfig)
    LayoutConfig()->Assign(aSource->LayoutConfig());
  m_windows.Assign(&aSource->m_windows);
}

void THoleLogLayout::SetDepthScale(int value)
{
  // On a locked layout the value is still stored, and Paginate returns at once. The other setters
  // work the same way.
  m_depthScale = value;
  Paginate();
}

void THoleLogLayout::SetDisplayDevice(TPreviewDevice *value)
{
  if (value == m_displayDevice)
    return;
  m_displayDevice = value;
  for (int i = 0; i < m_windows.Count(); ++i)
    m_windows.Get(i)->SetDisplayDevice(value);
  UpdateDevicePage();
}

void THoleLogLayout::SetDrawTableOnEachPage(bool value)
{
  if (value == m_drawTableOnEachPage)
    return;
  m_drawTableOnEachPage = value;
  Paginate();
}

void THoleLogLayout::SetHole(THole *value)
{
  // The same hole again does nothing, even if its layers have changed since; call Paginate or
  // Setup for that.
  if (value == m_hole)
    return;
  m_hole = value;
  for (int i = 0; i < m_windows.Count(); ++i)
    m_windows.Get(i)->SetHole(value);
  Paginate();
}

void THoleLogLayout::SetMargins(const TRectD &value)
{
  m_margins = value;
  UpdateDevicePage();
}

void THoleLogLayout::SetPageSize(TPrinterPaper *value)
{
  // There is no test for an equal value, so setting the same paper again applies a changed page
  // orientation.
  m_pageSize = value;
  UpdateDevicePage();
}

void THoleLogLayout::SetTable(TTable *value)
{
  if (value == m_table)
    return;
  m_table = value;
  Paginate();
}

void THoleLogLayout::SetTableAligment(int value)
{
  if ((value != 0 && value != 8) || value == m_tableAligment)
    return;
  m_tableAligment = value;
  UpdateGeometry();
}

double THoleLogLayout::Margin(int aIndex) const
{
  switch (aIndex) {
  case 1:
    return m_margins.Top;
  case 2:
    return m_margins.Left;
  case 3:
    return m_margins.Right;
  case 4:
    return m_margins.Bottom;
  default:
    return 0.0;
  }
}

void THoleLogLayout::SetMargin(int aIndex, double value)
{
  // Only stores the value; the next UpdateDevicePage or Setup works it into the page.
  switch (aIndex) {
  case 1:
    m_margins.Top = value;
    break;
  case 2:
    m_margins.Left = value;
    break;
  case 3:
    m_margins.Right = value;
    break;
  case 4:
    m_margins.Bottom = value;
    break;
  default:
    break;
  }
}

void THoleLogLayout::Setup()
{
  if (Locked)
    return;
  // The order matters: the page comes first, then hole and device reach the columns, and only then
  // are the columns set up.
  UpdateDevicePage();
  Paginate();
  // Columns added since the hole and the device were set (by a file or a copy) get them too.
  for (int i = 0; i < m_windows.Count(); ++i) {
    m_windows.Get(i)->SetHole(m_hole);
    m_windows.Get(i)->SetDisplayDevice(m_displayDevice);
  }
  m_windows.Setup();
}

void THoleLogLayout::UpdateDevicePage()
{
  if (Locked)
    return;
  if (m_displayDevice && m_pageSize) {
    // Orientation belongs to the paper, which other layouts may point to as well, so it is set
    // here before the width and height are read.
    m_pageSize->Orientation = m_pageOrientation == 1 ? poLandscape : poPortrait;
    m_displayDevice->PageWidth = m_displayDevice->MMToXPx(m_pageSize->Width());
    m_displayDevice->PageHeight = m_displayDevice->MMToYPx(m_pageSize->Height());
    m_displayDevice->OffsetLeft = m_displayDevice->MMToXPx(SaneMM(MarginLeft()));
    m_displayDevice->OffsetRight = m_displayDevice->MMToXPx(SaneMM(MarginRight()));
    m_displayDevice->OffsetTop = m_displayDevice->MMToYPx(SaneMM(MarginTop()));
    m_displayDevice->OffsetBottom = m_displayDevice->MMToYPx(SaneMM(MarginBottom()));
  }
  Paginate();
}

void THoleLogLayout::UpdateGeometry()
{
  if (Locked || !m_pageSize)
    return;
  const double offset = SaneMM(std::as_const(*this).LayoutConfig()->TableOffset);
  // Paper of 210 by 297 mm with margins of 10 gives a page area from 10, 10 to 200, 287.
  FPageRect = TRectD(SaneMM(MarginLeft()), SaneMM(MarginTop()), m_pageSize->Width() - SaneMM(MarginRight()),
                     m_pageSize->Height() - SaneMM(MarginBottom()));
  WindowsRect = FPageRect;
  TableRect = TRectD(FPageRect.Left, 0, FPageRect.Right, 0);
  if (m_table) {
    const double height = SaneMM(m_table->Height());
    // Continuing that example, a table 30 mm high with an offset of 5 takes 10 to 40 at the top
    // and the columns start at 45. At the bottom it takes 257 to 287 and the columns end at 252.
    if (m_tableAligment == 0) {
      TableRect.Top = FPageRect.Top;
      TableRect.Bottom = FPageRect.Top + height;
      WindowsRect.Top = TableRect.Bottom + offset;
    } else if (m_tableAligment == 8) {
      TableRect.Bottom = FPageRect.Bottom;
      TableRect.Top = FPageRect.Bottom - height;
      WindowsRect.Bottom = TableRect.Top - offset;
    }
  }
  m_windows.Update();
}

void THoleLogLayout::Paginate()
{
  if (Locked)
    return;
  UpdateGeometry();
  if (!m_pageSize) {
    m_paginationEnd = TPaginationEnd::NoPaper;
    return;
  }
  if (!m_hole) {
    m_paginationEnd = TPaginationEnd::NoHole;
    return;
  }
  TGraphicsWindows &w = m_windows;
  // Only the last layer is asked, which gives the hole's depth when the layers are stored in order
  // of depth.
  const double lastLayer =
      m_hole->Layers.Count() > 0 ? m_hole->Layers.Layer(m_hole->Layers.Count() - 1)->DepthTo() : 0.0;
  double greatest = std::isnan(lastLayer) ? 0.0 : lastLayer;
  const double user = m_hole->UserLayers.GetMaxDepth();
  if (!std::isnan(user))
    greatest = std::max(greatest, user);
  // Rounded like the page limits, so that the last page can reach it exactly. A depth left at
  // 12.34564 would get a last page ending at 12.3456, and the loop would go round again and end
  // with NoProgress.
  greatest = round4(greatest);
  w.FMaxDepth = greatest;

  // Pages that carry the table use the area beside it; the others use the whole page area. Draw
  // decides by the same condition whether to draw the table.
  const TRectD firstRect = WindowsRect;
  const TRectD otherRect = FPageRect;
  bool top = false;
  bool bottom = false;
  for (int i = 0; i < w.Count(); ++i) {
    const TGraphicsWindow &column = *w.Get(i);
    if (column.WindowType != gsGraph)
      continue;
    top = top || column.GraphSourceSettings.TopAxisSettings.GraphSource() != gsNotSet;
    bottom = bottom || column.GraphSourceSettings.BottomAxisSettings.GraphSource() != gsNotSet;
  }
  // One graph column with a source on an axis is enough to take 5 mm from every page at that end.
  w.FGraphAxisTitlesOffset = TPointD{top ? 5.0 : 0.0, bottom ? 5.0 : 0.0};

  w.m_pages.clear();
  m_pageCount = 0;
  m_paginationEnd = TPaginationEnd::Complete;
  // A hole of depth 0 never enters the loop and ends as Complete with no pages.
  double d = 0.0;
  while (d < greatest) {
    TRectD rect = (w.m_pages.empty() || m_drawTableOnEachPage) ? firstRect : otherRect;
    const double head = SaneMM(w.DescriptionHeight) + SaneMM(w.UnitHeight) + SaneMM(w.FInsideOffset.Top);
    const double room = (rect.Bottom - rect.Top) - head - SaneMM(w.FInsideOffset.Bottom) -
                        w.FGraphAxisTitlesOffset.X - w.FGraphAxisTitlesOffset.Y;
    // Written as negated comparisons so that a NaN, which compares false, also stops here.
    if (!(room > 0) || !(m_depthScale > 0)) {
      m_paginationEnd = TPaginationEnd::NoRoom;
      break;
    }
    if (int(w.m_pages.size()) >= kMaxPages) {
      m_paginationEnd = TPaginationEnd::NoRoom;
      break;
    }
    // Room is in mm, and 1000 mm make one unit of depth. At scale 100 a room of 200 mm holds 20,
    // so a hole of 45 gets the pages 0 to 20, 20 to 40 and 40 to 45.
    const double end = d + m_depthScale * room / 1000.0;
    TBoreholeLogPage page;
    page.DepthRange.Min = round4(d);
    page.DepthRange.Max = round4(std::min(end, greatest));
    // Keeps the loop from running forever when a page is too small for four decimals: 0.04 mm at
    // scale 1 is 0.00004, which rounds back to where the page began.
    if (!(page.DepthRange.Max > page.DepthRange.Min)) {
      m_paginationEnd = TPaginationEnd::NoProgress;
      break;
    }
    // Shortens the last page to the depth left. In the example above, 40 to 45 at scale 100 needs
    // 50 mm below the head.
    if (greatest < end)
      rect.Bottom = rect.Top + head + w.FGraphAxisTitlesOffset.X + (greatest - d) * 1000.0 / m_depthScale;
    page.Rect = rect;
    if (w.m_pages.size() == w.m_pages.capacity())
      w.m_pages.reserve(w.m_pages.size() + 20);
    w.m_pages.push_back(page);
    // Continues from the rounded limit, so neighbouring pages meet without a gap or an overlap.
    d = page.DepthRange.Max;
  }
  m_pageCount = w.PageCount();
}

void THoleLogLayout::Draw(QPainter *aCanvas, int aPageNumber, bool &aNeedMorePages)
{
  if (Locked)
    return;
  if (aCanvas && m_table) {
    // The table is borrowed and may serve several layouts, so its place, device and headers are
    // set anew on each call.
    m_table->Rect = TableRect;
    if (m_displayDevice)
      m_table->DisplayDevice = m_displayDevice;
    m_table->Headers.Clear();
    m_table->HeadersAsData = true;
    m_table->Headers.Add(GlobalTableHeader);
    if (m_hole) {
      m_table->Headers.Add(&m_hole->Header);
      if (TDatabaseProject *project = m_hole->Project())
        m_table->Headers.Add(&project->Header);
    }
    if (aPageNumber == 0 || m_drawTableOnEachPage) {
      m_table->ArrangeColumns();
      m_table->Draw(*aCanvas, aPageNumber + 1, m_pageCount, m_depthScale);
    }
  }
  if (aCanvas && aPageNumber < m_pageCount)
    m_windows.Draw(aCanvas, aPageNumber);
  // With three pages this is true for pages 0 and 1 and false for 2. It is set even without a
  // canvas.
  aNeedMorePages = aPageNumber < m_pageCount - 1;
}

bool THoleLogLayout::SaveToXML(xml::Element *e) const
{
  if (!e)
    return false;
  xmlv::writeInt(e, QStringLiteral("ID"), ID);
  // The same text goes out as Name and as Description; LoadFromXML takes it from Description.
  xmlv::writeText(e, QStringLiteral("Name"), m_description);
  SaveRectToXML(m_margins, e->addChild(QStringLiteral("Margins")));
  if (m_pageSize)
    xmlv::writeInt(e, QStringLiteral("PageSizeID"), m_pageSize->PaperID);
  xmlv::writeInt(e, QStringLiteral("PageOrientation"), m_pageOrientation);
  if (m_table)
    xmlv::writeInt(e, QStringLiteral("TableID"), m_table->TableID);
  xmlv::writeInt(e, QStringLiteral("TableAligment"), m_tableAligment);
  xmlv::writeBool(e, QStringLiteral("DrawTableOnEachPage"), m_drawTableOnEachPage);
  xmlv::writeInt(e, QStringLiteral("DepthScale"), m_depthScale);
  xmlv::writeText(e, QStringLiteral("Description"), m_description);
  std::as_const(*this).LayoutConfig()->SaveToXML(e->addChild(QStringLiteral("LayoutDisplayConfig")));
  return m_windows.SaveToXML(e->addChild(QStringLiteral("GraphicColumnsList")));
}

// Attributes that are absent leave the present values alone, so a file may change just part of a
// layout. Returns what the column list returns, which is false when it holds no column with an ID.
bool THoleLogLayout::LoadFromXML(const xml::Element *e, int aVersion)
{
  if (!e)
    return false;
  // Without the lock, SetPageSize and SetTable would paginate with half of the values read.
  Locked = true;
  enum {
    kID,
    kPageSizeID,
    kPageOrientation,
    kTableID,
    kTableAligment,
    kDrawTableOnEachPage,
    kDepthScale,
    kDescription
  };
  // Must stay in the order of the enum above, whose values index the found attributes.
  static constexpr QStringView names[] = {u"ID",         u"PageSizeID",    u"PageOrientation",
                                          u"TableID",    u"TableAligment", u"DrawTableOnEachPage",
                                          u"DepthScale", u"Description"};
  const xml::Attribute *found[std::size(names)];
  FindAttributes(*e, names, found);
  const auto readInt = [&](int aField, int &aTarget) {
    if (found[aField])
      aTarget = numtext::readInt(found[aField]->valueView());
    return found[aField] != nullptr;
  };
  readInt(kID, ID);
  if (const xml::Element *margins = e->findChild(u"Margins"))
    LoadRectFromXML(m_margins, margins);
  int paperID = 0;
  // The paper and table lists have to be filled before layouts are loaded: an ID not found there
  // keeps the present paper or table.
  if (readInt(kPageSizeID, paperID) && GlobalPaperList)
    if (TPrinterPaper *paper = GlobalPaperList->GetPaperByID(paperID))
      SetPageSize(paper);
  readInt(kPageOrientation, m_pageOrientation);
  int tableID = 0;
  if (readInt(kTableID, tableID) && GlobalHoleLogTableList)
    if (TTable *table = GlobalHoleLogTableList->GetTableByID(tableID))
      SetTable(table);
  readInt(kTableAligment, m_tableAligment);
  if (found[kDrawTableOnEachPage])
    m_drawTableOnEachPage = numtext::readBool(found[kDrawTableOnEachPage]->valueView());
  readInt(kDepthScale, m_depthScale);
  if (found[kDescription])
    m_description = found[kDescription]->value();
  const bool result = m_windows.LoadFromXML(e->findChild(u"GraphicColumnsList"), aVersion);
  // The layout comes out unlocked, whatever it was before, and is not yet paginated.
  Locked = false;
  return result;
}

// ---- the list and its file --------------------------------------------------------------------

int THoleLogList::Add(std::unique_ptr<THoleLogLayout> aLayout)
{
  FLastID = std::max(FLastID, aLayout->ID);
  m_items.push_back(std::move(aLayout));
  return Count() - 1;
}

bool THoleLogList::Remove(const THoleLogLayout *aLayout)
{
  auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto &l) { return l.get() == aLayout; });
  if (it == m_items.end())
    return false;
  m_items.erase(it);
  return true;
}

void THoleLogList::Assign(const THoleLogList *aSource)
{
  // The source must be another list, since the own layouts are freed first. Pointers got earlier
  // from Get or GetLayoutByID are dead afterwards.
  if (!aSource)
    return;
  FLastID = aSource->FLastID;
  m_items.clear();
  for (const auto &source : aSource->m_items) {
    // Made without columns, because the copy brings its own.
    auto layout = std::make_unique<THoleLogLayout>(0);
    THoleLogLayout *added = layout.get();
    m_items.push_back(std::move(layout));
    added->Assign(source.get());
  }
}

THoleLogLayout *THoleLogList::GetLayoutByID(int aID) const
{
  for (const auto &layout : m_items)
    if (layout->ID == aID)
      return layout.get();
  return nullptr;
}

void THoleLogList::LoadFromFile(const QString &aFileName)
{
  if (!QFileInfo(aFileName).isFile())
    return;
  xml::Document document;
  if (!document.loadFromFile(aFileName)) {
    cfgfile::KeepDamagedFile(aFileName);
    return;
  }
  const xml::Element *root = document.root();
  // Unlike the element names below, the root name has to match in case too.
  if (root->name() != HoleLogLayoutsRoot) {
    cfgfile::KeepDamagedFile(aFileName);
    return;
  }
  int version = 100;
  xmlv::readInt(root, u"Version", version);
  if (version != 100 && version != 200) {
    cfgfile::KeepDamagedFile(aFileName);
    return;
  }
  // Layouts already present are changed in place, new IDs are added at the end, and layouts the
  // file does not name stay as they are.
  FirstOfEachID<THoleLogLayout> byID;
  for (const auto &layout : m_items)
    if (!byID.find(layout->ID))
      byID.add(layout->ID, layout.get());
  for (const xml::Element *child : root->allChildren()) {
    const xml::Attribute *idAttribute = nullptr;
    if (!isNamed(child, u"Layout") || !(idAttribute = child->findAttribute(u"ID")))
      continue;
    const int id = numtext::readInt(idAttribute->valueView());
    THoleLogLayout *layout = byID.find(id);
    if (!layout) {
      auto created = std::make_unique<THoleLogLayout>(0);
      // Set before Add, which raises FLastID from it.
      created->ID = id;
      layout = created.get();
      Add(std::move(created));
      byID.add(id, layout);
    }
    layout->LoadFromXML(child, version);
  }
}

QByteArray THoleLogList::SaveToData() const
{
  xml::Document document;
  xml::Element *root = document.createRoot(HoleLogLayoutsRoot);
  xmlv::writeInt(root, QStringLiteral("Version"), kFileVersion);
  for (const auto &layout : m_items)
    layout->SaveToXML(root->addChild(QStringLiteral("Layout")));
  return document.saveToData();
}

bool THoleLogList::SaveToFile(const QString &aFileName) const
{
  QSaveFile file(aFileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const QByteArray data = SaveToData();
  // The old file stays until commit puts the new one in its place; after a short write commit is
  // not called and the old file remains.
  return file.write(data) == data.size() && file.commit();
}
