// The drawing editor of the real program file (Main > CAD Graphics...), on an X display of the
// test's own: the line, the layer and the dimension a user makes there with keys and clicks, and what
// the saved drawing then holds.
#include "CadEngine.h"
#include "CadModel.h"
#include "OwnDisplay.h"
#include "StartedKartolo.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

class StartedDrawingEditorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!haveTool(QStringLiteral("Xvfb")) || !haveTool(QStringLiteral("xdotool")))
      GTEST_SKIP() << "Xvfb and xdotool are needed";
    ASSERT_TRUE(dir.isValid());
  }

  // The program as a user's fresh profile starts it, the driver preloaded with the script, and the
  // editor opened; false when it did not come up.
  bool start(const QString &script, const QString &screen = QStringLiteral("1600x1200x24"))
  {
    display = std::make_unique<OwnDisplay>(dir.path(), screen);
    if (!display->ok())
      return false;
    xdo = std::make_unique<Xdo>(display->name());
    xdo->follow(log);
    prepareStartedKartolo(program, dir.path(), *display, log, QStringLiteral("trigger miMainCAD\n") + script);
    program.start(QDir(QStringLiteral(SUITE_PROGRAM_DIR)).filePath(QStringLiteral("Kartolo")), {});
    return program.waitForStarted() && !log.line(QStringLiteral("done: trigger miMainCAD")).isEmpty();
  }


  // Left clicks at places of the drawing window given as fractions of its width and height.
  void pick(const QRect &view, std::initializer_list<QPointF> places) const
  {
    for (const QPointF f : places)
      xdo->click(
          QRect(QPoint(view.left() + int(f.x() * view.width()), view.top() + int(f.y() * view.height())),
                QSize(1, 1)));
  }

  // The drawing File > Save as wrote (the script's last steps), read back.
  void saved(cad::Drawing &into) const
  {
    ASSERT_FALSE(log.line(QStringLiteral("done: accept"), 1, 60000).isEmpty()) << log.text().toStdString();
    QFile f(file());
    ASSERT_TRUE(waitFor([&] { return f.exists() && f.size() > 0; }));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(cad::loadVec(f.readAll(), into, error)) << error.toStdString();
  }
  QString file() const { return dir.filePath(QStringLiteral("made.vec")); }
  QString saveSteps() const
  {
    return QStringLiteral("trigger actFileSaveAs\ntext fileNameEdit %1\naccept\n").arg(file());
  }

  QTemporaryDir dir;
  DriverLog log{dir.filePath(QStringLiteral("driver.log"))};
  std::unique_ptr<OwnDisplay> display;
  std::unique_ptr<Xdo> xdo;
  QProcess program;
  ProgramEnder ender{program};
};

TEST_F(StartedDrawingEditorTest, UndoIsEnabledAfterALineAndCtrlZTakesItAway)
{
  // Undo starts greyed; a line of two segments makes it live; Ctrl+Z in the drawing takes it back.
  ASSERT_TRUE(start(QStringLiteral("action actEditUndo off\naction actEditRedo off\nplace cadView\n"
                                   "trigger actDrawLine\naction actEditUndo on\naction actEditRedo on\n"
                                   "action actEditUndo off\n") +
                    saveSteps()));
  const QRect view = log.place(QStringLiteral("cadView"));
  ASSERT_FALSE(view.isEmpty());
  ASSERT_FALSE(log.line(QStringLiteral("done: trigger actDrawLine")).isEmpty());
  pick(view, {QPointF(0.2, 0.7), QPointF(0.6, 0.7), QPointF(0.6, 0.3)});
  const qulonglong w = xdo->windowUnderPointer();
  xdo->keys(w, {QStringLiteral("Return")});
  ASSERT_FALSE(log.line(QStringLiteral("done: action actEditUndo on")).isEmpty())
      << "the line made no undo step";
  xdo->keys(w, {QStringLiteral("ctrl+z")});
  ASSERT_FALSE(log.line(QStringLiteral("done: action actEditRedo on")).isEmpty()) << "Ctrl+Z undid nothing";
  ASSERT_FALSE(log.line(QStringLiteral("done: action actEditUndo off")).isEmpty());
  cad::Drawing d;
  saved(d);
  EXPECT_TRUE(d.model()->entities.empty());
}

TEST_F(StartedDrawingEditorTest, TheLayerDialogMakesALayerThatTheLayerBoxLists)
{
  // A fresh drawing has its layer "0"; the new one is the table's second row. The tool bars share one
  // row: the window is made as wide as a wide screen, so that the one holding the Layer box shows it
  // rather than folding it away. The box lists the drawing's layers without the window having
  // been activated again: the editor is the current one from its start.
  ASSERT_TRUE(
      start(QStringLiteral("place cbox101\ntrigger actFormatLayer\nclick btnLayerNew\n"
                           "cell tblLayers 1 0 Borings\nclick btnLayerCurrent\naccept\ncombo cbox101\n") +
                saveSteps(),
            QStringLiteral("3200x1000x24")));
  const qulonglong main = xdo->waitWindow(QStringLiteral("^Kartolo"));
  ASSERT_NE(main, 0u);
  xdo->run(
      {QStringLiteral("windowsize"), QString::number(main), QStringLiteral("3200"), QStringLiteral("950")});
  const QStringList items = log.line(QStringLiteral("combo: (.*)"));
  ASSERT_EQ(items.size(), 2) << log.text().toStdString();
  EXPECT_EQ(items[1].split(u'|'), QStringList({QStringLiteral("0"), QStringLiteral("Borings")}))
      << log.text().toStdString();
  cad::Drawing d;
  saved(d);
  const auto &layers = d.layers;
  EXPECT_TRUE(std::any_of(layers.begin(), layers.end(),
                          [](const auto &l) { return l->name == QStringLiteral("Borings"); }));
}

TEST_F(StartedDrawingEditorTest, ALinearDimensionBetweenTwoPickedPointsShowsItsMeasuredText)
{
  ASSERT_TRUE(start(QStringLiteral("place cadView\ntrigger actDimensionLinear\naction actEditUndo on\n") +
                    saveSteps()));
  const QRect view = log.place(QStringLiteral("cadView"));
  ASSERT_FALSE(view.isEmpty());
  ASSERT_FALSE(log.line(QStringLiteral("done: trigger actDimensionLinear")).isEmpty());
  // Two origins and the dimension line's place, picked with the mouse.
  pick(view, {QPointF(0.25, 0.6), QPointF(0.7, 0.5), QPointF(0.4, 0.3)});
  ASSERT_FALSE(log.line(QStringLiteral("done: action actEditUndo on")).isEmpty()) << "no dimension was made";
  cad::Drawing d;
  saved(d);
  ASSERT_EQ(d.model()->entities.size(), 1u);
  const cad::Entity &dim = *d.model()->entities.front();
  EXPECT_EQ(dim.type, cad::TypeDimension);
  const double measured = std::abs(dim.points[1].x - dim.points[0].x);
  EXPECT_GT(measured, 0);
  EXPECT_EQ(cad::dimensionText(d, dim), QString::number(measured, 'f', 2));
}
