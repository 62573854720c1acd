#pragma once
// The tabular report of a test: its columns (depth, channels or the soil description), the rows
// built from the readings (every reading, means of intervals or the readings at interval marks),
// the settings file "report.cfg" that remembers the columns, the pages the table is printed on and
// its CSV form.
#include "FontElement.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class TCPTChannelList;
class TDaneSondowania;
class TPreviewDevice;

// The column of the soil description of the soil column.
constexpr int SoilDescriptionColumn = 2147483647;

class TReportColumnSettings
{
public:
  TReportColumnSettings(int channel, const TCPTChannelList *channels);
  bool Selected = false;
  int ChannelNumber = -1;
  TFont HeaderFont;
  TFont DataFont;
  double Width = 25;
  QString Description;
};

class TReportSettings
{
public:
  explicit TReportSettings(const TCPTChannelList *channels = nullptr) : m_channels(channels) {}

  double TitleRowHeight = 25;
  double DescriptionRowHeight = 10;
  double DataInterval = 0.2;
  int ReportDataType = 0;
  bool IncludeReportDate = true;
  bool IncludePageNumber = true;
  TFont TitleFont, HeaderFont, SummaryFont;
  std::vector<int> SelectedHeaderElements;

  int Count() const { return int(m_columns.size()); }
  TReportColumnSettings *Get(int index) const { return m_columns.at(std::size_t(index)).get(); }
  // Never nullptr: the channel's settings are created when missing.
  TReportColumnSettings *AppendColumn(int channel);
  TReportColumnSettings *GetByChannelNumber(int channel) const;
  void ResetSelected();

  // Reads on top of what the object holds; a missing, foreign or other-version file reads nothing.
  void LoadFromXML(const QString &fileName);
  bool SaveToXML(const QString &fileName) const;

private:
  const TCPTChannelList *m_channels;
  std::vector<std::unique_ptr<TReportColumnSettings>> m_columns;
};

class TCPTColumn
{
public:
  TFont Font{QStringLiteral("Arial"), 8, 0};
  TFont HeaderFont{QStringLiteral("Arial"), 10, 0};
  QString Caption;
  double Size = 25;
  int Channel = -1;
  QStringList Dane; // cell texts, one per row
  void Assign(const TCPTColumn *source);
};

struct THeaderElement {
  bool Selected = false;
  int HeaderID = 0;
  int OrderNumber = -1;
  QString Description;
  QString Title;
};

class THeaderElements
{
public:
  explicit THeaderElements(const TDaneSondowania *test);
  int Count() const { return int(m_items.size()); }
  THeaderElement *Get(int index) { return &m_items.at(std::size_t(index)); }
  const THeaderElement *Get(int index) const { return &m_items.at(std::size_t(index)); }
  THeaderElement *GetByHeaderID(int id);

private:
  std::vector<THeaderElement> m_items;
};

enum TReportAlignment { raLeft, raRight };

class TCPTRaportS
{
public:
  explicit TCPTRaportS(const TDaneSondowania *test) : Header(test) {}
  std::vector<std::unique_ptr<TCPTColumn>> Columns;
  THeaderElements Header;
  QString Title;
  TReportAlignment HeaderAligment = raLeft;
  TFont HeaderFont{QStringLiteral("Arial"), 12, 0};
  TFont TitleFont{QStringLiteral("Arial"), 12, 0};
  TFont SummaryFont{QStringLiteral("Arial"), 12, 0};
  double PageWidth = 210, PageHeight = 297;
  double LeftMargin = 20, TopMargin = 20, RightMargin = 20, BottomMargin = 20;
  double DataIncrement = 0.2;
  int ReportStyle = 0; // 0 all data, 1 mean in interval, 2 point in interval
  bool IncludeReportDate = true;
  bool IncludePageNumber = true;
  QStringList Summary;

  TCPTColumn *AddColumn(int channel, const QString &caption, double size = 25);
  int RowCount() const { return Columns.empty() ? 0 : int(Columns.front()->Dane.size()); }
};

// Fills every column's cells from the test for the report's style (depth texts in feet when asked).
void BuildReportRows(TCPTRaportS &report, const TDaneSondowania &test, bool feet);
// The soil description at a depth; empty when the soil column is hidden or no layer holds it.
QString GetSoilAtDepth(const TDaneSondowania &test, double depth);
// "[unit]" of a channel, "[m]" or "[ft]" for depth, empty for the soil column.
QString ReportUnitText(const TDaneSondowania &test, int channel, bool feet);

// Draws the report page after page, continuing where the previous page stopped.
class TReportPages
{
public:
  TReportPages(const TCPTRaportS &report, const TDaneSondowania &test, const TPreviewDevice &device, bool feet,
               QDate date = QDate::currentDate());
  // A page producer: page 0 restarts the report; true while more pages are needed.
  bool DrawPage(QPainter &painter, int pageIndex);

  int DataIndex = 0;
  int LatestSummary = 0;
  int PrintPosition = 0; // pixels

  QString LogoFileName; // drawn in the logo box when the file exists

private:
  void drawTitleBlock(QPainter &painter);
  bool drawTable(QPainter &painter, int bottom);
  bool drawSummary(QPainter &painter, int bottom);
  int px(double mm) const;
  int py(double mm) const;

  const TCPTRaportS &m_report;
  const TDaneSondowania &m_test;
  const TPreviewDevice &m_device;
  bool m_feet;
  QDate m_date;
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

// The CSV lines of the report (title, header elements, captions, units, rows, summary).
QStringList ReportCsvLines(const TCPTRaportS &report, const TDaneSondowania &test, bool feet, QChar separator);
// Written with CR LF line ends, Windows-1252 or UTF-8 with its byte-order mark when a character
// does not fit; atomically.
bool SaveReportCsv(const QString &fileName, const TCPTRaportS &report, const TDaneSondowania &test, bool feet,
                   QChar separator, QString *error = nullptr);

// Windows-1252 when every character fits, else UTF-8 with a byte-order mark.
QByteArray EncodeReportText(const QString &text);
