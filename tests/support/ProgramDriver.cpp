// A user's hands for a started program: preloaded into the real executable (LD_PRELOAD), it reads
// the script that SUITE_DRIVE_<program name> holds and plays it on the program's own windows, one
// step at a time once the widget the step needs is shown, so modal dialogs are driven the same way.
// What it did and every message box it answered go, a line each, to the file SUITE_DRIVE_LOG names.
//
// Steps, one a line:  title TEXT          a shown window with that title
//                     click NAME          the shown button of that object name
//                     input TEXT          the shown input dialog gets TEXT and is confirmed
//                     text NAME TEXT      the shown line edit of that name gets TEXT
//                     cell NAME ROW COL TEXT  the shown table's item gets TEXT
//                     message             the shown message box is logged and confirmed
//                     list NAME           the items of the shown list are logged
//                     enabled NAME        the shown button of that name is (again) enabled
//                     trigger NAME        the action of that object name is triggered
//                     action NAME on|off  the action of that object name is enabled / disabled
//                     combo NAME          the items of the shown combo box are logged
//                     modallist           the items of the modal dialog's first list are logged
//                     reject              the modal dialog is cancelled
//                     accept              the modal dialog is confirmed (a file dialog takes the
//                                         name its name field holds)
//                     closeall            every window is closed
//                     label TEXT          a shown label reads TEXT
//                     files               the entries of the modal file dialog's folder are logged
//                                         once it lists a file
// Steps that only look, so that a test giving its input from outside finds where to give it (the
// places are logged in screen coordinates as "at TEXT: X Y WIDTH HEIGHT"):
//                     where TEXT          the shown menu bar entry of that text or name, or
//                                         the tab of that text ("OWNER/TEXT": of that tab widget)
//                     menu TITLE          the popup menu of that title is shown; its items are
//                                         logged ("-" for a separator)
//                     entry NAME TEXT     the shown item view's entry of that text (at its root),
//                                         also logging how many entries the view lists
//                     current NAME TEXT   the item view of that name stands on that entry
//                     tab TEXT            the tab of that text ("OWNER/TEXT" as for "where") is the
//                                         current one, so that places logged after it are its page's
//                     place NAME          the shown widget of that object name; of a list or other
//                                         scrolled view, the part that shows its content
// A program without a script of its own (a child it starts) is left alone.
//
// A test giving keys and clicks from outside sends a mark behind them (a client message of the
// X server, tests/support/OwnDisplay.h); the driver logs "mark N" once the program has handled
// everything that came before it, which is what the test waits for instead of a fixed time.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractNativeEventFilter>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

#include <cstdint>

namespace
{

QStringList &script()
{
  static QStringList steps;
  return steps;
}

void log(const QString &line)
{
  QFile file(qEnvironmentVariable("SUITE_DRIVE_LOG"));
  if (file.open(QIODevice::WriteOnly | QIODevice::Append))
    file.write((line + u'\n').toUtf8());
}

template <class T> QList<T *> allShown()
{
  QList<T *> found;
  for (QWidget *top : QApplication::topLevelWidgets()) {
    if (!top->isVisible())
      continue;
    if (auto *self = qobject_cast<T *>(top))
      found << self;
    for (T *child : top->findChildren<T *>())
      if (child->isVisible())
        found << child;
  }
  return found;
}

template <class T> T *shown(const QString &name = QString())
{
  for (T *widget : allShown<T>())
    if (name.isEmpty() || widget->objectName() == name)
      return widget;
  return nullptr;
}

// A place is logged once it has read the same for a few turns: a window that is still laying out
// (a page just switched, a menu bar filling) would otherwise hand out where a widget was a moment
// ago.
bool settledPlace(const QWidget *widget, QRect rect)
{
  static QRect last;
  static int sameTurns = 0;
  const QRect global(widget->mapToGlobal(rect.topLeft()), rect.size());
  sameTurns = global == last ? sameTurns + 1 : 0;
  last = global;
  if (sameTurns < 5)
    return false;
  last = QRect();
  sameTurns = 0;
  return true;
}

void logPlace(const QString &what, const QWidget *widget, QRect rect)
{
  const QPoint corner = widget->mapToGlobal(rect.topLeft());
  log(QStringLiteral("at %1: %2 %3 %4 %5")
          .arg(what)
          .arg(corner.x())
          .arg(corner.y())
          .arg(rect.width())
          .arg(rect.height()));
}

// The tab that "TEXT" names, or "OWNER/TEXT": the tab of that text in the tab widget of that name.
bool namesTab(const QTabBar *tabs, int index, const QString &name)
{
  const QString owner = name.contains(u'/') ? name.section(u'/', 0, 0) : QString();
  const QString tab = name.section(u'/', owner.isEmpty() ? 0 : 1);
  return tabs->tabText(index) == tab &&
         (owner.isEmpty() || (tabs->parentWidget() && tabs->parentWidget()->objectName() == owner));
}

// The texts of a list's count items, a line behind the prefix.
template <typename Text> void logItems(const QString &prefix, int count, Text text)
{
  QStringList items;
  for (int i = 0; i < count; ++i)
    items << text(i);
  log(prefix + items.join(u'|'));
}

// True once the step was played.
bool play(const QString &step)
{
  const QString verb = step.section(u' ', 0, 0);
  const QString rest = step.section(u' ', 1);
  if (verb == QLatin1String("title")) {
    for (QWidget *top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->windowTitle() == rest)
        return true;
    return false;
  }
  if (verb == QLatin1String("gone")) {
    for (QWidget *top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->windowTitle() == rest)
        return false;
    return true;
  }
  if (verb == QLatin1String("click")) {
    QAbstractButton *button = shown<QAbstractButton>(rest);
    if (!button || !button->isEnabled())
      return false;
    button->click();
    return true;
  }
  if (verb == QLatin1String("input")) {
    auto *dialog = shown<QInputDialog>();
    if (!dialog)
      return false;
    dialog->setTextValue(rest);
    dialog->accept();
    return true;
  }
  if (verb == QLatin1String("text")) {
    auto *edit = shown<QLineEdit>(rest.section(u' ', 0, 0));
    if (!edit || !edit->isEnabled())
      return false;
    edit->setText(rest.section(u' ', 1));
    return true;
  }
  if (verb == QLatin1String("cell")) {
    auto *table = shown<QTableWidget>(rest.section(u' ', 0, 0));
    const int row = rest.section(u' ', 1, 1).toInt();
    const int column = rest.section(u' ', 2, 2).toInt();
    if (!table || !table->item(row, column))
      return false;
    table->item(row, column)->setText(rest.section(u' ', 3));
    return true;
  }
  if (verb == QLatin1String("message")) {
    auto *box = shown<QMessageBox>();
    if (!box)
      return false;
    log(QStringLiteral("message: ") + box->text());
    if (QAbstractButton *button = box->defaultButton() ? static_cast<QAbstractButton *>(box->defaultButton())
                                                       : box->buttons().value(0))
      button->click();
    else
      box->accept();
    return true;
  }
  if (verb == QLatin1String("enabled")) {
    QAbstractButton *button = shown<QAbstractButton>(rest);
    return button && button->isEnabled();
  }
  if (verb == QLatin1String("trigger")) {
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *action = top->findChild<QAction *>(rest); top->isVisible() && action && action->isEnabled()) {
        action->trigger();
        return true;
      }
    return false;
  }
  if (verb == QLatin1String("action")) {
    const bool on = rest.section(u' ', 1, 1) == QLatin1String("on");
    for (QWidget *top : QApplication::topLevelWidgets())
      if (auto *action = top->findChild<QAction *>(rest.section(u' ', 0, 0)); top->isVisible() && action)
        return action->isEnabled() == on;
    return false;
  }
  if (verb == QLatin1String("combo")) {
    auto *box = shown<QComboBox>(rest);
    if (!box)
      return false;
    logItems(QStringLiteral("combo: "), box->count(), [box](int i) { return box->itemText(i); });
    return true;
  }
  if (verb == QLatin1String("modallist") || verb == QLatin1String("reject") ||
      verb == QLatin1String("accept")) {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog)
      return false;
    if (verb == QLatin1String("reject")) {
      dialog->reject();
      return true;
    }
    if (verb == QLatin1String("accept")) {
      dialog->accept();
      return true;
    }
    auto *list = dialog->findChild<QListWidget *>();
    if (!list || list->count() == 0)
      return false;
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
      items << list->item(i)->text();
    log(QStringLiteral("list: ") + items.join(u'|'));
    return true;
  }
  if (verb == QLatin1String("where")) {
    // A menu bar entry comes before a tab of the same text. A bar just shown has no places for its
    // entries until it is laid out: the step waits for them rather than hand out the tab.
    for (QMenuBar *bar : allShown<QMenuBar>())
      for (QAction *action : bar->actions())
        if (action->isVisible() && (action->text() == rest || action->objectName() == rest)) {
          if (bar->actionGeometry(action).isEmpty() || !settledPlace(bar, bar->actionGeometry(action)))
            return false;
          logPlace(rest, bar, bar->actionGeometry(action));
          return true;
        }
    for (QTabBar *tabs : allShown<QTabBar>())
      for (int i = 0; i < tabs->count(); ++i)
        if (namesTab(tabs, i, rest)) {
          if (!settledPlace(tabs, tabs->tabRect(i)))
            return false;
          logPlace(rest, tabs, tabs->tabRect(i));
          return true;
        }
    return false;
  }
  if (verb == QLatin1String("place")) {
    const QWidget *widget = shown<QWidget>(rest);
    if (!widget)
      return false;
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(widget))
      widget = area->viewport();
    if (!settledPlace(widget, widget->rect()))
      return false;
    logPlace(rest, widget, widget->rect());
    return true;
  }
  if (verb == QLatin1String("tab")) {
    for (QTabBar *tabs : allShown<QTabBar>())
      if (namesTab(tabs, tabs->currentIndex(), rest))
        return true;
    return false;
  }
  if (verb == QLatin1String("entry")) {
    const QString name = rest.section(u' ', 0, 0), text = rest.section(u' ', 1);
    for (QAbstractItemView *view : allShown<QAbstractItemView>()) {
      if (view->objectName() != name || !view->model())
        continue;
      const int rows = view->model()->rowCount(view->rootIndex());
      for (int row = 0; row < rows; ++row) {
        const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
        if (index.data().toString() != text)
          continue;
        view->scrollTo(index);
        log(QStringLiteral("entries of %1: %2").arg(name).arg(rows));
        logPlace(text, view->viewport(), view->visualRect(index));
        return true;
      }
    }
    return false;
  }
  if (verb == QLatin1String("current")) {
    const QString name = rest.section(u' ', 0, 0), text = rest.section(u' ', 1);
    for (QAbstractItemView *view : allShown<QAbstractItemView>())
      if (view->objectName() == name && view->currentIndex().data().toString() == text)
        return true;
    return false;
  }
  if (verb == QLatin1String("closeall")) {
    QApplication::closeAllWindows();
    return true;
  }
  if (verb == QLatin1String("list")) {
    auto *list = shown<QListWidget>(rest);
    if (!list)
      return false;
    logItems(QStringLiteral("list: "), list->count(), [list](int i) { return list->item(i)->text(); });
    return true;
  }
  if (verb == QLatin1String("label")) {
    for (QLabel *label : allShown<QLabel>())
      if (label->text() == rest)
        return true;
    return false;
  }
  if (verb == QLatin1String("menu")) {
    QMenu *popup = nullptr;
    for (QMenu *menu : allShown<QMenu>())
      if (menu->title() == rest)
        popup = menu;
    if (!popup)
      return false;
    QStringList items;
    for (QAction *action : popup->actions())
      items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    log(QStringLiteral("menu: ") + items.join(u'|'));
    return true;
  }
  if (verb == QLatin1String("files")) {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    auto *view = dialog ? dialog->findChild<QListView *>(QStringLiteral("listView")) : nullptr;
    auto *model = view ? qobject_cast<QFileSystemModel *>(view->model()) : nullptr;
    if (!model)
      return false;
    // The folder is read on a thread of the model's own: its folders may show before its files.
    QStringList entries;
    bool file = false;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
      const QModelIndex index = model->index(row, 0, view->rootIndex());
      entries << model->fileName(index);
      file = file || !model->isDir(index);
    }
    if (!file)
      return false;
    log(QStringLiteral("files: ") + entries.join(u'|'));
    return true;
  }
  log(QStringLiteral("unknown step: ") + step);
  return true;
}

// One step a tick. The next tick is armed before the step plays: a step that opens a modal dialog
// returns only once the dialog is gone, and the later steps play inside its event loop (a timer
// never fires again while its own handler runs, so each tick is a timer of its own).
void tick()
{
  if (script().isEmpty())
    return;
  QTimer::singleShot(30, qApp, &tick);
  const QString step = script().takeFirst();
  if (!play(step)) {
    script().prepend(step);
    return;
  }
  log(QStringLiteral("done: ") + step);
  if (script().isEmpty())
    log(QStringLiteral("script done"));
}

// The X server's client message as the program's connection hands it over.
struct ClientMessage {
  std::uint8_t responseType;
  std::uint8_t format;
  std::uint16_t sequence;
  std::uint32_t window;
  std::uint32_t type;
  std::uint32_t data[5];
};

class InputMarks : public QAbstractNativeEventFilter
{
public:
  bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
  {
    if (type != "xcb_generic_event_t")
      return false;
    const auto *event = static_cast<const ClientMessage *>(message);
    if ((event->responseType & 0x7F) != 33 || event->format != 32 || event->data[1] != 0x53554954u)
      return false;
    // The input before the mark is read but may not be delivered yet: it is, before the timers of
    // the turn after.
    const std::uint32_t n = event->data[0];
    QTimer::singleShot(0, qApp, [n] { QTimer::singleShot(0, qApp, [n] { log(QStringLiteral("mark %1").arg(n)); }); });
    return true;
  }
};

void startDriving()
{
  const QByteArray variable = "SUITE_DRIVE_" + QCoreApplication::applicationName().toUtf8();
  const QString text = qEnvironmentVariable(variable.constData());
  if (text.isEmpty() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
    return;
  script() = text.split(u'\n', Qt::SkipEmptyParts);
  static InputMarks marks;
  qApp->installNativeEventFilter(&marks);
  QTimer::singleShot(30, qApp, &tick);
}

void queueDriving()
{
  QMetaObject::invokeMethod(QCoreApplication::instance(), &startDriving, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(queueDriving)
