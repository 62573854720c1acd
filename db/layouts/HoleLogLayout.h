#pragma once
// Hole-log layouts: page setup, header table, vertical scale and a row of columns; the owning list
// of layouts and the layouts file "Brevand_Layouts.cfg". A layout turns a hole into pages: it
// places the page, the table and the column area on the paper, splits the hole's depth into pages
// at its scale and draws one page at a time.
#include "LogColumn.h"
#include "PaperSize.h"

#include <QString>
#include <memory>
#include <vector>

class QPainter;
class TPreviewDevice;
class TTable;
class THoleLogLayout;

struct TDepthRange {
  double Min = 0.0;
  double Max = 0.0;
};

struct TBoreholeLogPage {
  TRectD Rect; // the page's column area, mm
  TDepthRange DepthRange;
};

// Why the last pagination ended.
enum class TPaginationEnd { Complete, NoHole, NoPaper, NoRoom, NoProgress };

class TGraphicsWindows
{
public:
  TGraphicsWindows(int aCount, THoleLogLayout *aParentLayout);
  TGraphicsWindows(const TGraphicsWindows &) = delete;
  TGraphicsWindows &operator=(const TGraphicsWindows &) = delete;

  int Count() const { return int(m_items.size()); }
  TGraphicsWindow *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  int Add(std::unique_ptr<TGraphicsWindow> aColumn);
  // Frees the column; false when it is not in the list.
  bool Remove(const TGraphicsWindow *aColumn);
  int IndexOf(const TGraphicsWindow *aColumn) const;
  int NextID() { return ++FLastID; }
  int LastID() const { return FLastID; }
  void Assign(const TGraphicsWindows *aSource);
  TGraphicsWindow *GetWindowByID(int aID) const;
  void Index(const TGraphicsWindow *aColumn, int aNewIndex);
  // Stable order by position in the list of IDs; unlisted columns go first.
  void Sort(const std::vector<int> &aIDs);
  // The page record; aPage unchanged for an index out of range.
  void GetPage(int aIndex, TBoreholeLogPage &aPage) const;
  int PageCount() const { return int(m_pages.size()); }
  const std::vector<TBoreholeLogPage> &Pages() const { return m_pages; }
  const TBoreholeLogPage &CurrentPage() const { return m_currentPage; }
  const brevand::TLayoutConfig &LayoutConfig() const;
  THoleLogLayout *ParentLayout() const { return m_parentLayout; }

  void Setup();
  void Reset() {}
  // Column rectangles inside the layout's column area.
  void Update();
  void Draw(QPainter *aCanvas, int aPageNumber);

  bool LoadFromXML(const xml::Element *aElement, int aVersion);
  bool SaveToXML(xml::Element *aElement) const;

  double DescriptionHeight = 20.0;
  double UnitHeight = 5.0;
  double FTopAxisOffset = 0.0;
  double FBottomAxisOffset = 0.0;
  bool HasDisplayUnit = false;
  TRectD FInsideOffset{0, 0, 0, 0};
  TPointD FGraphAxisTitlesOffset{0, 0};
  double FMaxDepth = 0.0;

  double InsideOffsetTop() const { return FInsideOffset.Top; }
  double InsideOffsetBottom() const { return FInsideOffset.Bottom; }
  void SetInsideOffsetTop(double v) { FInsideOffset.Top = v; }
  void SetInsideOffsetBottom(double v) { FInsideOffset.Bottom = v; }

private:
  friend class THoleLogLayout;
  int FLastID = 0;
  THoleLogLayout *m_parentLayout; // not owned
  std::vector<std::unique_ptr<TGraphicsWindow>> m_items;
  std::vector<TBoreholeLogPage> m_pages;
  TBoreholeLogPage m_currentPage;
};

class THoleLogLayout
{
public:
  explicit THoleLogLayout(int aColumnCount);
  ~THoleLogLayout();
  THoleLogLayout(const THoleLogLayout &) = delete;
  THoleLogLayout &operator=(const THoleLogLayout &) = delete;

  void Assign(const THoleLogLayout *aSource);

  const QString &Description() const { return m_description; }
  const QString &Name() const { return m_description; }
  void SetDescription(const QString &value) { m_description = value; }

  TGraphicsWindows &Windows() { return m_windows; }
  const TGraphicsWindows &Windows() const { return m_windows; }
  // Never null. Layouts whose settings were never asked for to be changed share one untouched set:
  // a layouts file may hold a hundred thousand of them.
  const brevand::TLayoutConfig *LayoutConfig() const;
  // The layout's own set, made from the defaults the first time.
  brevand::TLayoutConfig *LayoutConfig();

  // Setters of Part "geometry": each recomputes unless the layout is locked.
  int DepthScale() const { return m_depthScale; }
  void SetDepthScale(int value);
  const TPreviewDevice *DisplayDevice() const { return m_displayDevice; }
  void SetDisplayDevice(TPreviewDevice *value);
  bool DrawTableOnEachPage() const { return m_drawTableOnEachPage; }
  void SetDrawTableOnEachPage(bool value);
  THole *Hole() const { return m_hole; }
  void SetHole(THole *value);
  const TRectD &Margins() const { return m_margins; }
  void SetMargins(const TRectD &value);
  int PageOrientation() const { return m_pageOrientation; }
  void SetPageOrientation(int value) { m_pageOrientation = value; }
  TPrinterPaper *PageSize() const { return m_pageSize; }
  void SetPageSize(TPrinterPaper *value);
  TTable *Table() const { return m_table; }
  void SetTable(TTable *value);
  int TableAligment() const { return m_tableAligment; }
  // Only 0 (top) and 8 (bottom); any other value is ignored.
  void SetTableAligment(int value);
  // 1 top, 2 left, 3 right, 4 bottom; others read 0 and write nothing.
  double Margin(int aIndex) const;
  void SetMargin(int aIndex, double value);
  double MarginTop() const { return Margin(1); }
  double MarginLeft() const { return Margin(2); }
  double MarginRight() const { return Margin(3); }
  double MarginBottom() const { return Margin(4); }

  void Setup();
  void UpdateDevicePage();
  void UpdateGeometry();
  void Paginate();
  // One page (from 0); aNeedMorePages is left as it is while the layout is locked.
  void Draw(QPainter *aCanvas, int aPageNumber, bool &aNeedMorePages);

  bool LoadFromXML(const xml::Element *aElement, int aVersion);
  bool SaveToXML(xml::Element *aElement) const;

  int PageCount() const { return m_pageCount; }
  TPaginationEnd LastPaginationEnd() const { return m_paginationEnd; }
  const TRectD &PageRect() const { return FPageRect; }

  bool IsSystem = false;
  bool Locked = false;
  int ID = 0;
  TRectD TableRect;
  TRectD WindowsRect;

private:
  TRectD FPageRect;
  QString m_description;
  TRectD m_margins{10, 10, 10, 10};
  TGraphicsWindows m_windows;
  TPrinterPaper *m_pageSize = nullptr;       // not owned
  TPreviewDevice *m_displayDevice = nullptr; // not owned
  int m_pageOrientation = 0;
  TTable *m_table = nullptr; // not owned
  int m_tableAligment = 0;
  int m_pageCount = 0;
  THole *m_hole = nullptr; // not owned
  bool m_drawTableOnEachPage = false;
  int m_depthScale = 100;
  std::unique_ptr<brevand::TLayoutConfig> m_layoutConfig; // null while the defaults hold
  TPaginationEnd m_paginationEnd = TPaginationEnd::NoHole;
};

class THoleLogList
{
public:
  THoleLogList() = default;
  THoleLogList(const THoleLogList &) = delete;
  THoleLogList &operator=(const THoleLogList &) = delete;

  int Count() const { return int(m_items.size()); }
  THoleLogLayout *Get(int index) const { return m_items.at(std::size_t(index)).get(); }
  int Add(std::unique_ptr<THoleLogLayout> aLayout);
  // Frees the layout; false when it is not in the list.
  bool Remove(const THoleLogLayout *aLayout);
  void Assign(const THoleLogList *aSource);
  THoleLogLayout *GetLayoutByID(int aID) const;
  int NextID() { return ++FLastID; }
  int LastID() const { return FLastID; }

  // A missing file or another root changes nothing. A file that cannot be parsed, or is of an
  // unknown version, is set aside as "<name>.damaged" and changes nothing either.
  void LoadFromFile(const QString &aFileName);
  // Through a temporary file; false when it could not be written.
  bool SaveToFile(const QString &aFileName) const;
  // The document SaveToFile writes.
  QByteArray SaveToData() const;

private:
  int FLastID = 0;
  std::vector<std::unique_ptr<THoleLogLayout>> m_items;
};

extern const QString HoleLogLayoutsRoot; // "Brevand_Layouts"
// The paper and header-table lists that layouts refer to by ID; set by the start-up.
class TPaperList;
class TTableList;
extern TTableList *GlobalHoleLogTableList;
