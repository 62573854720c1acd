#pragma once
// The controls of a shown window that a user would see cut: a caption narrower or lower than its
// text, a control reaching outside the window or its parent, a grid column header too narrow for
// its title. Each is named "objectName or class: text (why)".
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>
#include <QWidget>

#include <QStringList>

#include <algorithm>
#include <string>

namespace cutcontrols
{

inline QString describe(const QWidget *w, const QString &text, const char *why)
{
  const QString name = w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
  return QStringLiteral("%1: \"%2\" (%3)").arg(name, text, QString::fromLatin1(why));
}

inline int widestLine(const QFontMetrics &metrics, const QString &text)
{
  int widest = 0;
  // Blanks at a line's end show nothing, so nothing of them can be cut.
  for (const QString &line : QString(text).remove(u'&').split(u'\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()));
  return widest;
}

// Room a button's frame and indicator take besides its text.
inline int buttonPadding(const QAbstractButton *b)
{
  if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b))
    return 18;
  return 6;
}

// True when the widget's rectangle lies inside each visible ancestor up to the window, so no part
// of it is clipped away (scroll areas' contents excepted: they scroll on purpose).
inline bool insideAncestors(const QWidget *w)
{
  QRect rect(QPoint(0, 0), w->size());
  const QWidget *child = w;
  for (const QWidget *parent = w->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
    rect.translate(child->pos());
    if (parent->objectName() == QLatin1String("qt_scrollarea_viewport"))
      return true;
    if (!QRect(QPoint(0, 0), parent->size()).contains(rect))
      return false;
    if (parent->isWindow())
      break;
  }
  return true;
}

} // namespace cutcontrols

// Empty when nothing is cut; otherwise one line per cut control.
inline QStringList CutControls(const QWidget *window)
{
  using namespace cutcontrols;
  QStringList cut;
  for (const QWidget *w : window->findChildren<QWidget *>()) {
    if (!w->isVisibleTo(window) || w->isWindow())
      continue;
    QString text;
    int needed = 0;
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
      if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        continue;
      text = label->text();
      needed = widestLine(label->fontMetrics(), text) + 2 * label->margin();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
      if (button->text().isEmpty())
        continue;
      text = button->text();
      needed = widestLine(button->fontMetrics(), text) + buttonPadding(button) +
               (button->icon().isNull() ? 0 : button->iconSize().width());
    } else if (qobject_cast<const QTableView *>(w) || qobject_cast<const QTreeView *>(w)) {
      const auto *table = static_cast<const QAbstractItemView *>(w);
      const auto *tree = qobject_cast<const QTreeView *>(w);
      const QHeaderView *header =
          tree ? tree->header() : static_cast<const QTableView *>(w)->horizontalHeader();
      if (!table->model() || table->model()->columnCount() == 0)
        continue;
      // A grid may carry its captions in rows of its own and hide its header.
      for (int c = 0; !header->isHidden() && c < table->model()->columnCount(); ++c) {
        if (header->isSectionHidden(c))
          continue;
        const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
        if (!title.isEmpty() && header->sectionSize(c) < widestLine(header->fontMetrics(), title) + 4)
          cut << describe(w, title, "column header narrower than its title");
      }
      if (!insideAncestors(w))
        cut << describe(w, QString(), "outside its window");
      continue;
    } else {
      continue;
    }
    if (w->width() < needed)
      cut << describe(w, text, "narrower than its text");
    else if (w->height() < w->fontMetrics().height())
      cut << describe(w, text, "lower than its text");
    else if (!insideAncestors(w))
      cut << describe(w, text, "outside its window");
  }
  return cut;
}

// The same as one text, for test messages.
inline std::string CutControlsText(const QWidget *window)
{
  return CutControls(window).join(QStringLiteral("; ")).toStdString();
}
