/*
 * Lays a test out as one table of cells and saves it as CSV, HTML or an Excel workbook.
 * TTestTableExport goes through its sections in their current order; each fill method takes a
 * start row and returns the row for the next section. Cells hold text, a number, or both, so the
 * text formats and the workbook can each take what they need. ExportTestTable runs the whole
 * sequence: availability, filling, optional dialog, saving. Changing a section's order or check
 * mark fills the table anew.
 */
#include "TableExport.h"

#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "ImportExportSettings.h"
#include "NumberText.h"
#include "Text8Bit.h"
#include "UserInteraction.h"
#include "XlsWorkbook.h"

#include <QFileInfo>

#include <cmath>

namespace
{

constexpr double FootInMetres = 0.3048;

// Asks the global record context, not the test's own configuration. Null without a context or
// channel list, so callers check the result.
const TCPTChannelSettings *channelDefinition(int channel)
{
  const TTestRecordContext *context = GlobalTestRecordContext();
  return context && context->ChannelsSettings ? context->ChannelsSettings->GetByNumber(channel) : nullptr;
}

bool depthInFeet(const TDaneSondowania &test)
{
  // The test's configuration goes before the global one; with no unit set, depths stay in metres.
  const TTestRecordContext *context = test.CFG ? test.CFG : GlobalTestRecordContext();
  return context && context->JednostkaGlebokosci && *context->JednostkaGlebokosci == jStopa;
}

double depthValue(const TDaneSondowania &test, double metres)
{
  // For example, 3.048 m becomes 10 ft.
  return depthInFeet(test) ? metres / FootInMetres : metres;
}

// RFC 4180: a cell holding the delimiter, a quote or a line break is quoted, its quotes doubled.
QString csvCell(const QString &text, QChar delimiter)
{
  if (!text.contains(delimiter) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
    return text;
  // The copy is needed because replace works in place. With this rule the text 5" cone is written
  // as "5"" cone".
  return u'"' + QString(text).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// A number shown with that many decimals.
xls::CellFormat decimalsFormat(int decimals)
{
  xls::CellFormat format;
  // Two decimals give "0.00"; zero or fewer give "0", without a trailing point.
  format.numberFormat = decimals <= 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
  return format;
}

} // namespace

// TExportTable -------------------------------------------------------------------------------------

void TExportTable::Clear()
{
  // ColCount is left alone here; FillData sets it right after clearing.
  m_rows.clear();
  RowCount = 0;
}

// Grows the table on demand, so rows can differ in length. Callers must rule out negative indices
// first. The reference holds until the next growth, and RowCount and ColCount do not follow.
TExportTable::Cell &TExportTable::at(int row, int col)
{
  if (int(m_rows.size()) <= row)
    m_rows.resize(size_t(row) + 1);
  auto &cells = m_rows[size_t(row)];
  if (int(cells.size()) <= col)
    cells.resize(size_t(col) + 1);
  return cells[size_t(col)];
}

void TExportTable::SetText(int row, int col, const QString &text)
{
  if (row >= 0 && col >= 0)
    at(row, col) = {Cell::Text, text, std::numeric_limits<double>::quiet_NaN(), 0};
}

void TExportTable::SetNumber(int row, int col, double value)
{
  // The number is stored unrounded; the two decimals apply when it is shown.
  if (row >= 0 && col >= 0)
    at(row, col) = {Cell::Number, {}, value, 2};
}

void TExportTable::SetValue(int row, int col, const QString &text, double value, int decimals)
{
  // Keeps the finished text for CSV and HTML next to the number and its decimals for the workbook.
  if (row >= 0 && col >= 0)
    at(row, col) = {Cell::Value, text, value, decimals};
}

const TExportTable::Cell &TExportTable::Get(int row, int col) const
{
  // One shared empty cell answers for places outside the stored rows, so the savers can walk the
  // full RowCount by ColCount rectangle over uneven rows.
  static const Cell empty;
  if (row < 0 || col < 0 || row >= int(m_rows.size()) || col >= int(m_rows[size_t(row)].size()))
    return empty;
  return m_rows[size_t(row)][size_t(col)];
}

QString TExportTable::Text(int row, int col) const
{
  const Cell &cell = Get(row, col);
  return cell.kind == Cell::Number ? numtext::formatFixed(cell.number, 2) : cell.text;
}

int TExportTable::UsedColumns() const
{
  // Each row is searched from its right end to the first filled cell: a row filled in columns 0
  // and 3 counts as 4 wide.
  int used = 0;
  for (const auto &row : m_rows)
    for (int c = int(row.size()) - 1; c >= 0; --c)
      if (row[size_t(c)].kind != Cell::Empty) {
        used = std::max(used, c + 1);
        break;
      }
  return used;
}

bool TExportTable::SaveToCSV(const QString &fileName, QChar delimiter, QString *error) const
{
  QString text;
  for (int r = 0; r < RowCount; ++r) {
    QStringList cells;
    // Rows run to ColCount even where cells are missing, so the lines have equal numbers of
    // fields.
    for (int c = 0; c < ColCount; ++c)
      cells.append(csvCell(Text(r, c), delimiter));
    text += cells.join(delimiter) + QLatin1String("\r\n");
  }
  return text8::writeFileAtomically(fileName, text.toUtf8(), error);
}

bool TExportTable::SaveToHTML(const QString &fileName, const QString &title, QString *error) const
{
  QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                 title.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n<table border=\"1\">\n");
  for (int r = 0; r < RowCount; ++r) {
    html += QLatin1String("<tr>");
    for (int c = 0; c < ColCount; ++c) {
      const Cell &cell = Get(r, c);
      // Number and Value cells are aligned right; both kinds count as numeric although a Value
      // cell shows its stored text.
      const bool number = cell.kind == Cell::Number || cell.kind == Cell::Value;
      html += number ? QLatin1String("<td align=\"right\">") : QLatin1String("<td>");
      html += Text(r, c).toHtmlEscaped() + QLatin1String("</td>");
    }
    html += QLatin1String("</tr>\n");
  }
  html += QLatin1String("</table>\n</body>\n</html>\n");
  return text8::writeFileAtomically(fileName, html.toUtf8(), error);
}

bool TExportTable::SaveToXLS(const QString &fileName, const QString &sheetName, QString *error) const
{
  // Checked before the workbook is built, so a table that is too large fails without touching the
  // file.
  if (RowCount > xls::MaxRows || ColCount > xls::MaxColumns) {
    if (error)
      *error = QStringLiteral("The table has more rows or columns than an Excel 97-2003 sheet holds.");
    return false;
  }
  xls::Workbook book;
  xls::Sheet &sheet = book.addSheet(sheetName);
  for (int r = 0; r < RowCount; ++r)
    for (int c = 0; c < ColCount; ++c) {
      const Cell &cell = Get(r, c);
      switch (cell.kind) {
      case Cell::Empty:
        break;
      case Cell::Text:
        sheet.setText(r, c, cell.text);
        break;
      case Cell::Number:
        sheet.setNumber(r, c, cell.number, book.addFormat(decimalsFormat(2)));
        break;
      case Cell::Value:
        // A channel value stays a number in the workbook, shown with the channel's precision.
        if (std::isfinite(cell.number))
          sheet.setNumber(r, c, cell.number, book.addFormat(decimalsFormat(cell.decimals)));
        else
          sheet.setText(r, c, cell.text);
        break;
      }
    }
  return book.saveToFile(fileName, error);
}

// Separators ---------------------------------------------------------------------------------------

const QStringList &CSVSeparatorItems()
{
  // "Tab" must stay last, because CSVSeparatorIndex finds it by that position.
  static const QStringList items = {",", ";", ":", "@", "#", "$", "%", "Tab"};
  return items;
}

int CSVSeparatorIndex(QChar separator)
{
  // A separator not in the list gives -1, which AcceptOptions refuses.
  return separator == u'\t' ? int(CSVSeparatorItems().size()) - 1
                            : int(CSVSeparatorItems().indexOf(QString(separator)));
}

QChar CSVSeparatorOfItem(const QString &item)
{
  if (item == QLatin1String("Tab"))
    return u'\t';
  // An empty item gives the null character.
  return item.isEmpty() ? QChar() : item.at(0);
}

// TTestTableExport ---------------------------------------------------------------------------------

TTestTableExport::TTestTableExport(const TDaneSondowania *test) : FDane(test)
{
  Sections = {{QStringLiteral("Header"), secHeader},
              {QStringLiteral("Data"), secData},
              {QStringLiteral("Classification"), secClassification},
              {QStringLiteral("Dissipation"), secDissipation}};
  // The list order above is the initial export order. The separator starts from the program's
  // settings, or as a comma without them.
  SeparatorItem = CSVSeparatorIndex(CSVSettings ? CSVSettings->CSVExportSeparator : QChar(u','));
  if (const TFavoriteList *favourites = FavouriteHeaderFields())
    HeaderFields = favourites->Items();
}

TFavoriteList *TTestTableExport::FavouriteHeaderFields() const
{
  // The program's list goes before the test's own; null when neither exists, and then the
  // constructor leaves HeaderFields as it is.
  if (GlobalFavoriteHeaderFields)
    return GlobalFavoriteHeaderFields;
  return FDane && FDane->CFG ? FDane->CFG->FavoriteHeaderFields : nullptr;
}

void TTestTableExport::SetAvailableItems()
{
  // Header and data keep the state they have; the other two depend on a visible soil column and on
  // existing dissipations.
  for (TSectionItem &item : Sections) {
    if (item.Section == secClassification)
      item.Enabled = FDane && FDane->SlupekWidoczny;
    else if (item.Section == secDissipation)
      item.Enabled = FDane && FDane->DissCount() > 0;
  }
}

void TTestTableExport::FillData()
{
  // Rebuilds everything from row 0. ColCount starts at 5, and the fill methods adjust it to their
  // needs.
  Table.Clear();
  Table.ColCount = 5;
  int r = 0;
  for (const TSectionItem &item : Sections) {
    if (!item.Enabled || !item.Checked || !FDane)
      continue;
    switch (item.Section) {
    case secHeader:
      r = FillHeader(r);
      break;
    case secData:
      r = FillSounding(r);
      break;
    case secClassification:
      r = FillClassification(r);
      break;
    case secDissipation:
      r = FillDissipation(r);
      break;
    }
  }
  Table.RowCount = r + 1;
}

int TTestTableExport::FillHeader(int r)
{
  // Row r stays blank. From r = 0 the tag is in row 1 and the fields start in row 2, so three
  // fields return 5.
  Table.SetText(r + 1, 0, QStringLiteral("[HEADER]"));
  int row = r + 2;
  for (int id : HeaderFields) {
    const THeaderField *field = FDane->GetHeaderField(id);
    // An absent field takes no row, since the row moves on after writing.
    if (!field)
      continue;
    Table.SetText(row, 0, field->DisplayName());
    Table.SetText(row, 1, field->AsString());
    ++row;
  }
  return row;
}

int TTestTableExport::FillSounding(int r)
{
  // Without readings the section still takes one row.
  if (FDane->Count() == 0)
    return r + 1;
  // Depth comes first as channel 0. Other channels need data, a definition and its Save flag,
  // which is why the loops below use their definitions without a null check.
  std::vector<int> channels{0};
  for (int n = 1; n <= MaxChannelNumber; ++n) {
    const TCPTChannelSettings *definition = channelDefinition(n);
    if (FDane->GetChannel(n) && definition && definition->Save)
      channels.push_back(n);
  }
  Table.SetText(r + 1, 0, QStringLiteral("[SOUNDING DATA]"));
  const bool feet = depthInFeet(*FDane);
  for (size_t c = 0; c < channels.size(); ++c) {
    const int n = channels[c];
    const TCPTChannelSettings *definition = channelDefinition(n);
    Table.SetText(r + 2, int(c), n == 0 ? QStringLiteral("Depth") : definition->Shortcut);
    Table.SetText(r + 3, int(c),
                  n == 0 ? (feet ? QStringLiteral("ft") : QStringLiteral("m"))
                         : definition->GetUnitName(udShort));
  }
  // Tag, names and units take rows r + 1 to r + 3. From r = 5, 100 readings fill rows 9 to 108 and
  // the method returns 109.
  for (int i = 0; i < FDane->Count(); ++i) {
    const int row = r + 4 + i;
    Table.SetNumber(row, 0, depthValue(*FDane, FDane->Glebokosc()->Get(i)));
    for (size_t c = 1; c < channels.size(); ++c) {
      const int n = channels[c];
      const double stored = FDane->GetChannel(n)->Get(i);
      // NaN and 9999 leave the cell empty, so no false reading is exported.
      if (std::isnan(stored) || stored == 9999)
        continue;
      const TCPTChannelSettings *definition = channelDefinition(n);
      // Converted once, so the text and the workbook number are in the same display unit.
      const double display = definition->BaseToDisplay(stored);
      Table.SetValue(row, int(c), definition->DisplayValueAsText(display), display, definition->Precision);
    }
  }
  // Never narrower than what earlier sections wrote.
  Table.ColCount = std::max({int(channels.size()), 3, Table.UsedColumns()});
  return r + 4 + FDane->Count();
}

int TTestTableExport::FillClassification(int r)
{
  const TSoilBar *bar = FDane->SoilBar();
  // With no layers the row comes back unchanged; otherwise the tag goes into row r itself, with no
  // blank row before it.
  if (!bar || bar->Count() == 0)
    return r;
  Table.ColCount = std::max(Table.ColCount, 4);
  const bool feet = depthInFeet(*FDane);
  Table.SetText(r, 0, QStringLiteral("[CLASSIFICATION]"));
  Table.SetText(r + 1, 0, QStringLiteral("Method"));
  Table.SetText(r + 1, 1, bar->GetDisplayName());
  const char *titles[] = {"From", "To", "ID", "Description"};
  for (int c = 0; c < 4; ++c)
    Table.SetText(r + 2, c, QLatin1String(titles[c]));
  Table.SetText(r + 3, 0, feet ? QStringLiteral("[ft]") : QStringLiteral("[m]"));
  Table.SetText(r + 3, 1, feet ? QStringLiteral("[ft]") : QStringLiteral("[m]"));
  int row = r + 4;
  // With method -1 the headings stay and no layers are listed.
  if (FDane->MethodID() == -1)
    return row;
  for (int i = 0; i < bar->Count(); ++i, ++row) {
    const TClassificationLayer *layer = bar->Get(i);
    Table.SetNumber(row, 0, depthValue(*FDane, layer->Top));
    Table.SetNumber(row, 1, depthValue(*FDane, layer->Top + layer->Thickness));
    // Method and class make one four-digit code: method 2 with class 5 gives 205, written as
    // "0205".
    Table.SetText(row, 2,
                  QStringLiteral("%1").arg(FDane->MethodID() * 100 + layer->NrKlasy, 4, 10, QChar(u'0')));
    Table.SetText(row, 3, layer->Opis);
  }
  return row;
}

int TTestTableExport::FillDissipation(int r)
{
  if (FDane->DissCount() == 0)
    return r;
  Table.SetText(r, 0, QStringLiteral("[DISSIPATION]"));
  Table.ColCount = std::max(Table.ColCount, 4);
  // Dissipation values are converted by the definition of channel 3; without it they stay as
  // stored.
  const TCPTChannelSettings *pressure = channelDefinition(3);
  const auto toDisplay = [&](double v) { return pressure ? pressure->BaseToDisplay(v) : v; };
  int row = r + 1;
  for (int d = 0; d < FDane->DissCount(); ++d) {
    const TDissRec *diss = FDane->GetDissipation(d);
    // Dissipations not flagged FromFile take no rows, though the section tag is already written.
    if (!diss->FromFile)
      continue;
    // Readings are counted from 1, with lpom() included.
    for (int i = 1; i <= diss->lpom(); ++i, ++row) {
      Table.SetNumber(row, 0, diss->Czas.Get(i));
      Table.SetNumber(row, 1, toDisplay(diss->Kanal.Get(i)));
      // Depth and result stand once, beside the first reading, and so mark where a new dissipation
      // begins.
      if (i == 1) {
        Table.SetNumber(row, 2, depthValue(*FDane, diss->Gleb));
        Table.SetNumber(row, 3, toDisplay(diss->Wynik));
      }
    }
  }
  return row;
}

bool TTestTableExport::MoveSection(int index, int delta)
{
  // Swaps two places, so a delta of 1 or -1 moves one step while a larger one exchanges distant
  // sections. A disabled section cannot be moved itself, but others can change places with it.
  const int target = index + delta;
  if (index < 0 || index >= int(Sections.size()) || target < 0 || target >= int(Sections.size()) ||
      !Sections[size_t(index)].Enabled)
    return false;
  std::swap(Sections[size_t(index)], Sections[size_t(target)]);
  FillData();
  return true;
}

void TTestTableExport::SetChecked(int index, bool checked)
{
  if (index < 0 || index >= int(Sections.size()))
    return;
  Sections[size_t(index)].Checked = checked;
  FillData();
}

bool TTestTableExport::AcceptOptions(int fileTypeItem, QString *message)
{
  if (SeparatorItem < 0 || SeparatorItem >= int(CSVSeparatorItems().size())) {
    if (message)
      *message = QStringLiteral("Select separator");
    return false;
  }
  // Stored in the program's settings, from which the next exporter takes its starting separator.
  if (CSVSettings)
    CSVSettings->CSVExportSeparator = CSVSeparatorOfItem(CSVSeparatorItems()[SeparatorItem]);
  // A new type drops the old name, so SaveToFile asks again and a workbook does not end up under a
  // .csv name.
  if (fileTypeItem != FFileType) {
    FFileType = fileTypeItem;
    FFileName.clear();
  }
  return true;
}

bool TTestTableExport::SaveToFile(QString *error)
{
  if (FFileName.isEmpty()) {
    static const char *filters[] = {"CSV files (*.csv)", "Excel files (*.xls)", "HTML files (*.html)"};
    static const char *extensions[] = {".csv", ".xls", ".html"};
    // Clamped because the type indexes both arrays, whose order must match the type numbers.
    const int type = std::clamp(FFileType, 0, 2);
    QString name = FDane ? QFileInfo(FDane->FileName).completeBaseName() : QString();
    const auto &ask = TableExportHooks().AskFileName;
    // No hook, a cancel or an empty name returns false with the error untouched, so
    // ExportTestTable shows no message.
    if (!ask || !ask(name, QLatin1String(filters[type]), QLatin1String(extensions[type])) || name.isEmpty())
      return false;
    // Kept for later saves, which then skip the question.
    FFileName = name;
  }
  switch (FFileType) {
  case tftExcel: {
    if (QFileInfo::exists(FFileName) &&
        !ui::confirm(QStringLiteral("File %1 already exists\rOk to overwrite ?").arg(FFileName)))
      return false;
    // Header field 100 names the sheet when it has a value; otherwise it is "Test".
    const THeaderField *name = FDane ? FDane->GetHeaderField(100) : nullptr;
    return Table.SaveToXLS(FFileName,
                           name && !name->Value().isEmpty() ? name->Value() : QStringLiteral("Test"), error);
  }
  case tftHTML:
    return Table.SaveToHTML(FFileName, FDane ? QFileInfo(FDane->FileName).fileName() : QString(), error);
  default: {
    // Other type numbers end here as CSV, and an index outside the separator list falls back to a
    // comma.
    const QChar delimiter = SeparatorItem >= 0 && SeparatorItem < int(CSVSeparatorItems().size())
                                ? CSVSeparatorOfItem(CSVSeparatorItems()[SeparatorItem])
                                : QChar(u',');
    return Table.SaveToCSV(FFileName, delimiter, error);
  }
  }
}

TTableExportHooks &TableExportHooks()
{
  // One shared set, returned by reference so that the user interface can install its dialogs in
  // it.
  static TTableExportHooks hooks;
  return hooks;
}

bool ExportTestTable(const TDaneSondowania *Test, bool ShowDialog, int FileType, const QString &FileName)
{
  if (!Test)
    return false;
  TTestTableExport exporter(Test);
  exporter.FFileName = FileName;
  exporter.FFileType = FileType;
  // Must come before FillData, which skips disabled sections. The dialog then opens on a filled
  // table, and its changes to the exporter are what gets saved.
  exporter.SetAvailableItems();
  exporter.FillData();
  if (ShowDialog && TableExportHooks().ShowDialog && !TableExportHooks().ShowDialog(exporter))
    return false;
  QString error;
  if (exporter.SaveToFile(&error))
    return true;
  // An empty error means the user backed out, which needs no message.
  if (!error.isEmpty())
    ui::showError(error);
  return false;
}
