/*
 * Gathers hole lengths and chosen header values of one project, lays them out as a grid of texts
 * and writes such a grid to a workbook. Compute must run first, since Table reads the holes it
 * left in m_holes; before that the grid has just the title, the empty row and a zero total.
 * Elements supplies the field IDs to choose from and the column titles.
 */
#include "ProjectStatistics.h"

#include "DatabaseModule.h"
#include "HeaderDictionaries.h"
#include "HeaderField.h"
#include "Projects.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "XlsWorkbook.h"

#include <cmath>

TProjectStatistics::TProjectStatistics(TdbModule &aModule, TTabulonGlobals &aModel)
    : m_module(aModule), m_model(aModel)
{
}

TProjectStatistics::~TProjectStatistics() = default;

std::vector<std::pair<int, QString>> TProjectStatistics::Elements() const
{
  // An empty header is built only to list its fields, so the list does not depend on a loaded
  // hole.
  TBrevandTestHeader header(m_model.HoleHeaderDictionaries.get(), m_model.HoleHeaderTranslations.get(),
                            &m_model.Config->TestHeaderFavorities);
  std::vector<std::pair<int, QString>> elements;
  for (int g = 0; g < header.Count(); ++g) {
    const THeaderFields *group = header.Get(g);
    for (int f = 0; f < group->Count(); ++f)
      elements.emplace_back(group->Get(f)->ID, group->Get(f)->DisplayName());
  }
  return elements;
}

std::vector<int> TProjectStatistics::FavouriteElements() const
{
  std::vector<int> ids;
  const TFavoriteList &favourites = m_model.Config->TestHeaderFavorities;
  // Walking the header's fields instead of the favourites keeps header order and drops favourites
  // that no field has.
  for (const auto &[id, name] : Elements())
    if (favourites.IsFavorite(id))
      ids.push_back(id);
  return ids;
}

bool TProjectStatistics::Compute(const TDatabaseProject *aProject)
{
  // Earlier results go first, so a null project succeeds with no holes.
  m_holes.clear();
  if (!aProject)
    return true;
  std::vector<THoleStatistic *> list;
  for (int i = 0; i < aProject->Tests.Count(); ++i) {
    const THoleDBInfo *info = aProject->Tests.Get(i);
    m_holes.push_back(std::make_unique<THoleStatistic>(info->ID, &m_model.Config->TestHeaderFavorities,
                                                       m_model.HoleHeaderTranslations.get(),
                                                       m_model.HoleHeaderDictionaries.get(), info->HoleName));
    // The list borrows the holes that m_holes owns; GetHolesLength gets them all in one call.
    list.push_back(m_holes.back().get());
  }
  if (!m_module.GetHolesLength(list)) {
    m_holes.clear();
    return false;
  }
  for (THoleStatistic *hole : list)
    m_module.LoadHeader(&hole->Header, QStringLiteral("Hole_Header"), QStringLiteral("HoleID"), hole->HoleID);
  return true;
}

std::vector<QStringList> TProjectStatistics::Table(const std::vector<int> &aChosen) const
{
  std::vector<int> chosen;
  const THeaderFieldsTranslation *translations = m_model.HoleHeaderTranslations.get();
  for (int id : aChosen)
    if (translations && translations->GetItemByHeaderID(id))
      chosen.push_back(id);
  const auto elements = Elements();
  auto nameOf = [&elements](int id) {
    for (const auto &[eid, name] : elements)
      if (eid == id)
        return name;
    return QString();
  };
  std::vector<QStringList> grid;
  QStringList title{QStringLiteral("Hole name"), QStringLiteral("Length of hole [m]")};
  for (int id : chosen)
    title << nameOf(id);
  grid.push_back(title);
  double total = 0;
  for (const auto &hole : m_holes) {
    QStringList row{hole->HoleName,
                    std::isnan(hole->HoleLength) ? QString() : QString::number(hole->HoleLength, 'f', 2)};
    // An unknown length is NaN: its cell stays blank and it is kept out of the sum, which it would
    // otherwise turn into NaN. Lengths 10.5, NaN and 4.25 total 14.75.
    if (!std::isnan(hole->HoleLength))
      total += hole->HoleLength;
    for (int id : chosen) {
      const THeaderField *field = hole->Header.GetField(id);
      row << (field ? field->AsString() : QString());
    }
    grid.push_back(row);
  }
  grid.push_back(QStringList());
  // The sum uses unrounded lengths, so it can differ from the shown cells: 1.004 twice shows 1.00
  // and 1.00, but totals 2.01.
  grid.push_back(QStringList{QStringLiteral("Total [m]"), QString::number(total, 'f', 2)});
  // Short rows are padded to the title's width. With three chosen elements the title has five
  // cells, so the total row gets three blanks.
  for (QStringList &row : grid)
    while (row.size() < title.size())
      row << QString();
  return grid;
}

bool SaveStatisticsWorkbook(const std::vector<QStringList> &aGrid, const QString &aSheetName,
                            const QString &aFileName, QString &aError)
{
  xls::Workbook workbook;
  const int twoDecimals = workbook.addFormat(xls::CellFormat{QStringLiteral("0.00")});
  xls::Sheet &sheet = workbook.addSheet(aSheetName.isEmpty() ? QStringLiteral("Sheet1") : aSheetName);
  for (int r = 0; r < int(aGrid.size()); ++r)
    for (int c = 0; c < int(aGrid[std::size_t(r)].size()); ++c) {
      const QString &text = aGrid[std::size_t(r)][c];
      if (text.isEmpty())
        continue;
      bool number = false;
      const double value = text.toDouble(&number);
      // The length column and the total are numbers; header values stay as typed.
      if (number && r > 0 && c == 1)
        sheet.setNumber(r, c, value, twoDecimals);
      else
        sheet.setText(r, c, text);
    }
  return workbook.saveToFile(aFileName, &aError);
}
