#pragma once
// The header table of a printed test page: a grid of cells, each showing one or two header fields
// of the test (or of the page's own table header: logo, page number, scale ...) with a small
// caption above the value; the list of table layouts and its file "Tables.definition".
// All lengths are millimetres on the page unless a name says pixels.
#include "SharedTypes.h"

#include <QString>
#include <cmath>
#include <memory>
#include <vector>

class QPainter;
class TDaneSondowania;
class TTableConfig;
class TTableHeader;
class TTestHeader;
namespace xml
{
class Element;
}

// The page header fields a table fills itself (logo, scale, page number ...). Not owned; set by
// the start-up while it lives.
extern TTableHeader *GlobalTableHeader;

// What a table is drawn on: converts millimetres to device pixels and tells the page's printable
// width (the print preview, an image, a PDF page).
class TTableDisplayDevice
{
public:
  virtual ~TTableDisplayDevice() = default;
  virtual int MMToXPx(double mm) const = 0;
  virtual int MMToYPx(double mm) const = 0;
  virtual double XPxToMM(int px) const = 0;
  virtual int PageWidthPx() const = 0; // physical width
  virtual int LeftOffsetPx() const = 0;
  virtual int RightOffsetPx() const = 0;
  // Physical width less both offsets, in millimetres.
  double PrintableWidthMM() const { return XPxToMM(PageWidthPx() - LeftOffsetPx() - RightOffsetPx()); }
};

// A page of a given size and resolution, for images, PDF pages and tests.
class TResolutionDisplayDevice : public TTableDisplayDevice
{
public:
  TResolutionDisplayDevice(double dotsPerInch, double pageWidthMM, double leftOffsetMM, double rightOffsetMM);
  int MMToXPx(double mm) const override;
  int MMToYPx(double mm) const override;
  double XPxToMM(int px) const override;
  int PageWidthPx() const override { return m_pageWidthPx; }
  int LeftOffsetPx() const override { return m_leftPx; }
  int RightOffsetPx() const override { return m_rightPx; }

private:
  double m_dotsPerMM;
  int m_pageWidthPx;
  int m_leftPx;
  int m_rightPx;
};

class TTableColumn
{
public:
  TTableColumn(double width = 10.0, bool autoSize = false, double percentWidth = 50.0)
      : Width(width), AutoSize(autoSize), PercentWidth(percentWidth)
  {
  }
  double Left = 0.0;
  double Width;
  bool AutoSize; // takes PercentWidth % of the width the fixed columns leave
  double PercentWidth;
};

// Rows are drawn at their stored Top and Height; AutoSize and PercentHeight are only kept.
class TTableRow
{
public:
  TTableRow(double height = 6.0, bool autoSize = false, double percentHeight = 50.0)
      : Height(height), AutoSize(autoSize), PercentHeight(percentHeight)
  {
  }
  double Bottom() const { return Top + Height; }
  double Top = 0.0;
  double Height;
  bool AutoSize;
  double PercentHeight;
};

class TTableColumns
{
public:
  explicit TTableColumns(int count = 0);
  int Count() const { return int(m_items.size()); }
  TTableColumn *Get(int index) const;
  TTableColumn *Add(std::unique_ptr<TTableColumn> column);
  void Clear() { m_items.clear(); }

private:
  std::vector<std::unique_ptr<TTableColumn>> m_items;
};

class TTableRows
{
public:
  explicit TTableRows(int count = 0);
  int Count() const { return int(m_items.size()); }
  TTableRow *Get(int index) const;
  TTableRow *Add(std::unique_ptr<TTableRow> row);
  void Clear() { m_items.clear(); }
  // Nothing for an index outside the list.
  void SetRowProperies(int index, double top, double height, double percentHeight, bool autoSize);

private:
  std::vector<std::unique_ptr<TTableRow>> m_items;
};

class TTable;

// One cell of a table.
class TTableField
{
public:
  TTableField(TTable *parent, int headerID) : HeaderID(headerID), Parent(parent) {}

  // The cell in millimetres relative to the table, as last drawn.
  const TRectD &Rectangle() const { return m_rectangle; }
  // Caption line: the table description of the first field, and of the second after the separator,
  // each with its unit when the configuration says so.
  QString CaptionText() const;
  // The value shown; empty for the logo.
  QString ValueText(int pageNumber, int pageCount, int depthScale) const;

  bool ShowTableDescription = true;
  int HeaderID; // -1 the table header, 1 the CPT header
  int StartCol = 0;
  int ColCount = 1;
  int StartRow = 0;
  int RowCount = 1;
  TTable *Parent;
  int Header1ID = 0; // 0 none; negative a field of the table header
  int Header2ID = 0; // shown after the first; 0 none
  QString Separator = QStringLiteral("/");

private:
  friend class TTable;
  TTestHeader *Header() const;
  // Computes the rectangle from the parent's columns and rows.
  void Arrange();
  void Draw(QPainter &painter, int pageNumber, int pageCount, int depthScale) const;

  TRectD m_rectangle{NAN, NAN, NAN, NAN};
};

// The headers a table reads, at most one per HeaderID; not owned.
class TTableHeaders
{
public:
  int Count() const { return int(m_items.size()); }
  TTestHeader *Get(int index) const;
  // -1 for none; the index of a header of the same HeaderID when present (nothing added).
  int Add(TTestHeader *header);
  TTestHeader *GetHeaderByID(int headerID) const;
  void Clear() { m_items.clear(); }

private:
  std::vector<TTestHeader *> m_items;
};

// One table layout.
class TTable
{
public:
  TTable(const TTableDisplayDevice *displayDevice, int rowCount, int columnCount,
         const TTableConfig *tableConfig);
  TTable(const TTableDisplayDevice *displayDevice, TDaneSondowania *dane, int rowCount, int columnCount,
         const TTableConfig *tableConfig);
  TTable(const TTable &) = delete;
  TTable &operator=(const TTable &) = delete;

  int Count() const { return int(m_fields.size()); }
  TTableField *Get(int index) const;
  TTableField *AddField(int headerID, int startCol, int colCount, int startRow, int rowCount, int header1ID,
                        int header2ID);
  void ClearFields() { m_fields.clear(); }

  TDaneSondowania *Dane() const { return m_dane; }
  // Rebuilds Headers: the table header, then the test's header.
  void SetDane(TDaneSondowania *dane);

  // The sum of the row heights.
  double Height() const;
  // Places the columns: auto-size ones share the printable width the fixed ones leave.
  void ArrangeColumns();
  // The first cell whose last drawn rectangle, moved to Rect, contains the point.
  TTableField *GetFieledByPoint(TPointD point) const;
  TTableField *GetFieledByPoint(double x, double y) const { return GetFieledByPoint(TPointD{x, y}); }
  // Draws the frame and every cell; nothing without a display device.
  void Draw(QPainter &painter, int pageNumber, int pageCount, int depthScale);

  // Replaces columns, rows and cells by those of the element; false when the element lacks them.
  bool LoadFromXML(const xml::Element *element);
  void SaveToXML(xml::Element *element) const;
  // Takes over columns, rows and cells of another table (which is left empty); the name stays.
  void TakeLayout(TTable &source);

  TTableHeaders Headers;
  int TableID = 0;
  TTableRows Rows;
  TTableColumns Columns;
  QString TableName;
  const TTableDisplayDevice *DisplayDevice; // not owned
  TRectD Rect;                              // the table on the page, set by the page engine
  // Set by a caller that fills Headers itself without a test (a hole log): the cells are drawn
  // from those headers as they are for a test.
  bool HeadersAsData = false;
  const TTableConfig *TableConfig;          // not owned

private:
  std::vector<std::unique_ptr<TTableField>> m_fields;
  TDaneSondowania *m_dane = nullptr;
};

// How the last reading of a table definitions file went.
enum class TTableFileStatus { Read, Missing, Refused, Damaged };

// The table layouts of the program: the built-in ones, changed and extended by the file.
class TTableList
{
public:
  explicit TTableList(const TTableConfig *defaultTableConfig = nullptr)
      : DefaultTableConfig(defaultTableConfig)
  {
  }
  TTableList(const TTableList &) = delete;
  TTableList &operator=(const TTableList &) = delete;

  int Count() const { return int(m_items.size()); }
  TTable *Get(int index) const;
  TTable *Add(std::unique_ptr<TTable> table);
  TTable *GetTableByID(int tableID) const;
  void Clear() { m_items.clear(); }

  // Reads "Tables.definition". A table of a listed ID takes the file's layout only when the file's
  // entry reads completely, so a damaged entry never spoils a built-in layout.
  bool LoadFromXML(const QString &fileName);
  // error receives the system's reason when the file cannot be written.
  bool SaveToXML(const QString &fileName, QString *error = nullptr) const;
  TTableFileStatus LastLoadStatus() const { return m_lastStatus; }
  // The reader's message when the last file could not be parsed.
  const QString &LastLoadError() const { return m_lastError; }

  const TTableDisplayDevice *DefaultDisplayDevice = nullptr;
  const TTableConfig *DefaultTableConfig;
  TDaneSondowania *DefaultData = nullptr;

private:
  std::vector<std::unique_ptr<TTable>> m_items;
  TTableFileStatus m_lastStatus = TTableFileStatus::Missing;
  QString m_lastError;
};

extern const QString TableDefinitionsRoot; // "PentaraTableDefinitions"
constexpr int TableDefinitionsVersion = 101;
