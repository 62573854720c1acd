#include "SondrelProgram.h"

#include "ProgressWindow.h"
#include "SondrelMainWindow.h"

#include "ErrorListHook.h"
#include "FormatForms.h"
#include "FormulaList.h"
#include "FormulaMessageDialogs.h"
#include "GlobalObjects.h"
#include "MessageBoxInteraction.h"
#include "OpeningWindow.h"
#include "SmallFormulaDialogs.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QScreen>

class TSondrelInteraction : public TMessageBoxInteraction
{
public:
  TSondrelInteraction() : TMessageBoxInteraction(QStringLiteral("Sondrel")) {}
  void showProgress(const QString &baseText) override { ShowProgressWindow(baseText); }
  void updateProgress(const QString &text) override { UpdateProgressWindow(text); }
  void closeProgress() override { CloseProgressWindow(); }
};

std::unique_ptr<ui::UserInteraction> MakeMessageBoxInteraction()
{
  return std::make_unique<TSondrelInteraction>();
}

TSondrelProgram::TSondrelProgram(const QStringList &arguments)
{
  // The formula file is read at start-up, so its conversion dialog must be in place before.
  FormulaConversionDialog() = [](TConditionalFormula &formula, const TFormulaList &list) {
    return ShowFormulaConversion(&formula, list);
  };
  ErrorListDialog() = ShowErrorListDialog;
  StartCPTProgram(arguments.value(0, QStringLiteral("Sondrel")));
  m_window = std::make_unique<TSondrelMainWindow>(arguments.mid(1));
  // A maximised window keeps the size it was given where no window manager maximises it: give it
  // the screen's room, so a log page is seen in its height from the first start.
  if (const QScreen *screen = QApplication::primaryScreen())
    m_window->setGeometry(screen->availableGeometry());
}

TSondrelProgram::~TSondrelProgram()
{
  CloseProgressWindow();
  m_window.reset();
  StopCPTProgram(false);
  FormulaConversionDialog() = nullptr;
  ErrorListDialog() = nullptr;
}

int SondrelMain(int argc, char **argv)
{
  QApplication application(argc, argv);
  auto splash = std::make_unique<TOpenFo>(QStringLiteral("Opening Pentara"), QStringLiteral("Progr"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  splash->show();
  splash->SetProgress(0);
  QApplication::setApplicationName(QStringLiteral("Pentara Interpretation module"));
  const std::unique_ptr<ui::UserInteraction> interaction = MakeMessageBoxInteraction();
  ui::ScopedInteraction scoped(interaction.get());
  InstallFormatForms();
  TSondrelProgram program(QApplication::arguments());
  splash->move(program.Window()->geometry().center() - splash->rect().center());
  for (int value : {1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
    splash->SetProgress(value);
  splash.reset();
  QApplication::restoreOverrideCursor();
  program.Window()->showMaximized();
  return application.exec();
}
