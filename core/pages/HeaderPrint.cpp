/*
 * Prints selected header fields of a test as a ruled table of name, value and unit, grouped under
 * headings and spread over as many pages as needed. SplitFavoritiesToGroup must run first, since
 * it builds the groups that DrawPage walks. The groups keep pointers to the test's own fields, not
 * copies. The position in the walk is held in m_group and m_field between calls, so pages have to
 * be drawn in order, starting with page 0.
 */
#include "HeaderPrint.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "HeaderField.h"
#include "PageDevice.h"
#include "PixelFont.h"
#include "TestHeader.h"
#include "TestPages.h" // LanguageText

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace
{

// One "%s" and no other directive: a translation that can take the test name.
bool validTitleFormat(const QString &format)
{
  static const QRegularExpression directive(QStringLiteral("%(?!%)"));
  QString rest = format;
  // Escaped percent signs go first so that only real directives are counted: "100%% %s" passes,
  // while "%d %s" has two percent signs left and fails.
  rest.replace(QStringLiteral("%%"), QString());
  return rest.count(QStringLiteral("%s")) == 1 && rest.count(QLatin1Char('%')) == 1;
}
} // namespace

THeaderPrint::THeaderPrint(const TCPT_CFG &cfg, const TDaneSondowania &test, const TPreviewDevice &device)
    : m_cfg(cfg), m_test(test), m_device(device)
{
}

void THeaderPrint::SplitFavoritiesToGroup(const TFavoriteList &favourites)
{
  AFavoritiesGrouped.clear();
  if (!m_test.Header)
    return;
  // Groups appear in the order of their first favourite, and later fields join their group even
  // when not adjacent: A1, B1, A2 gives A with A1 and A2, then B with B1. Ids without a field or
  // group in this test are skipped.
  for (int id : favourites.Items()) {
    THeaderField *field = m_test.Header->GetField(id);
    const THeaderFields *group = field ? m_test.Header->GetGroupByFieldID(id) : nullptr;
    if (!group)
      continue;
    auto it = std::find_if(AFavoritiesGrouped.begin(), AFavoritiesGrouped.end(),
                           [&](const TFavGroup &g) { return g.GroupID == group->ID; });
    if (it == AFavoritiesGrouped.end()) {
      AFavoritiesGrouped.push_back({group->ID, group->ListDescription, {}});
      // push_back may reallocate the vector, so the iterator has to be taken again before use.
      it = AFavoritiesGrouped.end() - 1;
    }
    it->AList.push_back(field);
  }
}

void THeaderPrint::SetMargins()
{
  LastGroup = LastHeaderField = -1;
  m_group = m_field = 0;
}

QString THeaderPrint::TitleText() const
{
  QString format = LanguageText(5050);
  if (!validTitleFormat(format))
    format = QStringLiteral("Header data for test %s");
  const THeaderField *name = m_test.HEADER_TEST_NAME();
  QString text = format;
  // Escaped percent signs are parked before the name goes in, so "%%" inside a test name is left
  // as it is.
  text.replace(QStringLiteral("%%"), QStringLiteral("\x01"));
  text.replace(QStringLiteral("%s"), name ? name->AsString() : QString());
  text.replace(QStringLiteral("\x01"), QStringLiteral("%"));
  return text;
}

// Returns true while groups remain. Apart from 0, which rewinds, the page index has no effect:
// drawing resumes at the stored position.
bool THeaderPrint::DrawPage(QPainter &painter, int pageIndex)
{
  if (pageIndex == 0)
    SetMargins();
  const auto mmX = [&](double mm) { return m_device.MMToXPx(mm); };
  const auto mmY = [&](double mm) { return m_device.MMToYPx(mm); };
  const TPageSettings &page = m_cfg.PageSettings;
  const int L = mmX(page.LeftMargin());
  const int R = m_device.PageWidth - mmX(page.RightMargin());
  const int T = mmX(page.TopMargin());
  const int B = m_device.PageHeight - mmX(page.BottomMargin());
  const int pad = mmX(2);
  const int gap = mmY(0.3);
  const int x0 = L + mmX(10);
  const int x3 = R - mmX(10);
  const int w = x3 - x0;
  // Names take half the width, values 40 % and units the rest: for w = 1000 the rules stand at 0,
  // 500, 900 and 1000 from x0.
  const int x1 = x0 + int(std::lround(0.5 * w));
  const int x2 = x1 + int(std::lround(0.4 * w));
  const int limit = B - mmY(10);
  int y = T + mmY(1);

  const QFont mainFont = PixelFont(m_cfg.MainHeaderFont, m_device.DpiY);
  const QFont secondaryFont = PixelFont(m_cfg.SecondaryHeaderFont, m_device.DpiY);
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, 1));
  if (pageIndex == 0) {
    painter.setFont(mainFont);
    const QString title = TitleText();
    const QRect r = painter.boundingRect(QRect(L, y, R - L, 1), Qt::AlignHCenter | Qt::AlignTop, title);
    painter.drawText(QRect(L, y, R - L, r.height()), Qt::AlignHCenter | Qt::AlignTop, title);
    y += r.height() + mmY(5);
  }
  const int h = QFontMetrics(mainFont).boundingRect(QStringLiteral("Xy")).height();
  bool rowOnPage = false;
  int blockTop = y;
  // Captures by reference, so each call rules the columns from the current blockTop down to the
  // current y.
  auto verticalRules = [&] {
    for (int x : {x0, x1, x2, x3})
      painter.drawLine(x, blockTop, x, y);
  };
  const int groups = int(AFavoritiesGrouped.size());
  while (m_group < groups) {
    const TFavGroup &group = AFavoritiesGrouped[std::size_t(m_group)];
    // A group continued from the previous page has m_field above 0 and gets no second heading.
    if (m_field == 0) {
      y += gap;
      painter.setFont(mainFont);
      painter.drawText(QRect(L, y, R - L, h), Qt::AlignHCenter | Qt::AlignTop, group.Description);
      painter.drawRect(QRect(QPoint(x0, y), QPoint(x3, y + h + gap)));
      y += h + gap;
      blockTop = y;
    }
    // The loop counter is the member itself, so returning mid-group leaves it on the first row not
    // yet drawn.
    for (; m_field < int(group.AList.size()); ++m_field) {
      const THeaderField *field = group.AList[std::size_t(m_field)];
      const bool distinguished = std::find(m_cfg.DistinguishFields.begin(), m_cfg.DistinguishFields.end(),
                                           field->ID) != m_cfg.DistinguishFields.end();
      const QFont font = distinguished ? mainFont : secondaryFont;
      const QRect nameRect(x0 + pad, y, std::max(1, x1 - pad - (x0 + pad)), 1);
      const QRect valueRect(x1 + pad, y, std::max(1, x2 - pad - (x1 + pad)), 1);
      const bool number = field->ValueType == vaDouble;
      const bool triState = field->ValueType == vaTrue;
      painter.setFont(font);
      int l = QFontMetrics(font).boundingRect(QStringLiteral("Xy")).height();
      l = std::max(l, painter.boundingRect(nameRect, Qt::TextWordWrap, field->DisplayName()).height());
      // Numbers and tri-state values are drawn without wrapping, so only other values can add to
      // the row height.
      if (!number && !triState) {
        painter.setFont(secondaryFont);
        l = std::max(l, painter.boundingRect(valueRect, Qt::TextWordWrap, field->AsString()).height());
      }
      // A row taller than a whole page is drawn on its own page, cut at the page's limit, rather
      // than asked for on page after page.
      const bool fitsOnFreshPage = T + mmY(1) + h + 3 * gap + l <= limit;
      // Once a row stands on this page, an oversized one waits for the next page.
      const bool oversized = y + gap + l > limit && !fitsOnFreshPage && !rowOnPage;
      if (y + gap + l > limit && !oversized) {
        // The break comes before anything of the row is drawn; the columns are closed here because
        // the next page starts its own block.
        verticalRules();
        painter.restore();
        return true;
      }
      if (oversized)
        painter.setClipRect(QRect(0, 0, m_device.PageWidth, limit));
      y += gap;
      painter.setFont(font);
      painter.drawText(QRect(nameRect.left(), y, nameRect.width(), l), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                       field->DisplayName());
      if (number) {
        painter.drawText(QRect(x1, y, x2 - pad - x1, l), Qt::AlignRight | Qt::AlignTop, field->AsString());
      } else if (triState) {
        painter.setFont(mainFont);
        painter.drawText(QRect(valueRect.left(), y, valueRect.width(), l), Qt::AlignLeft | Qt::AlignTop,
                         field->BoolToString());
      } else {
        painter.setFont(secondaryFont);
        painter.drawText(QRect(valueRect.left(), y, valueRect.width(), l),
                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, field->AsString());
      }
      const QString unit = field->UnitShortcut();
      if (!unit.isEmpty()) {
        painter.setFont(font);
        painter.drawText(QRect(x2 + pad, y, std::max(1, x3 - x2 - pad), l), Qt::AlignLeft | Qt::AlignTop, unit);
      }
      y = std::min(y + l + gap, oversized ? limit : y + l + gap);
      // Clipping ends before the rule is drawn, because the rule of a cut row lies at y = limit,
      // just outside the clip rectangle.
      painter.setClipping(false);
      painter.drawLine(x0, y, x3, y);
      rowOnPage = true;
      LastGroup = m_group;
      LastHeaderField = m_field;
    }
    verticalRules();
    ++m_group;
    m_field = 0;
    // Without room for another heading line the page ends here, and the remaining groups make the
    // result true.
    if (y + h >= limit)
      break;
  }
  painter.restore();
  return m_group < groups;
}
