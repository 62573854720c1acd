// The page windows of the page library that the main window opens: the tabular report
// (File > Report), the channel value report of the mean values dialog, the dual log, the legend and
// the header print.
#include "SondrelMainWindow.h"

#include "ChannelReportDialogs.h"
#include "DualLogDialogs.h"
#include "LegendAndHeaderWindows.h"
#include "PageChoosers.h"
#include "RangeDialogs.h"
#include "TabularReportDialogs.h"

#include "CPT_CFG.h"
#include "ConfigFolder.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"

#include "PaperList.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

void TSondrelMainWindow::createReportForms()
{
  // The page windows' file and print dialogs go through the window's, so tests answer them.
  PageFileChooser() = [window = QPointer<TSondrelMainWindow>(this)](const TPageFileRequest &request) {
    if (!window)
      return TPageFileChoice{};
    TFileRequest asked;
    asked.DialogName = request.DialogName;
    asked.Caption = request.Caption;
    asked.Proposed = request.Proposed;
    asked.Filters = request.Filters;
    asked.FilterIndex = request.FilterIndex;
    asked.Save = request.Save;
    const TFileChoice chosen = window->chooseFile(asked);
    return TPageFileChoice{chosen.FileName, chosen.FilterIndex};
  };
  PagePrintDialog() = [window = QPointer<TSondrelMainWindow>(this)](QPrinter &printer) {
    if (window && window->PrintDialog)
      return window->PrintDialog(printer);
    return ExecQtPrintDialog(printer, window);
  };
  bindAction(QStringLiteral("fileReport"), [this] {
    if (m_shell.TestOpen() && GlobalCFG)
      ShowReport(m_shell.Test(), *GlobalCFG, GetConfigDirectory(), this);
  });
  bindAction(QStringLiteral("graphDualLog"), [this] {
    if (!GlobalCFG || !GlobalPaperList ||
        !ShowDualLogOptions(*GlobalCFG, DualLogConfig(), ProgramIniFilePath(), this))
      return;
    ShowDualLog(*GlobalCFG, DualLogConfig(), *GlobalPaperList,
                QDir(GetConfigDirectory()).filePath(QStringLiteral("sondrel.print")),
                QFileInfo(m_shell.Test().FileName).completeBaseName(), this);
  });
  bindAction(QStringLiteral("graphLegend"), [this] {
    if (GlobalCFG)
      ShowLegend(*GlobalCFG, this);
  });
  ShowHeaderPrint = [this](TDaneSondowania &test) {
    if (GlobalCFG)
      ::ShowHeaderPrint(*GlobalCFG, test, false, this);
  };
  ChannelReportGenerator() = [](TDaneSondowania &test, double step, QWidget *parent) {
    if (GlobalCFG)
      ShowChannelReport(test, *GlobalCFG, step, GetConfigDirectory(), ProgramIniFilePath(), parent);
  };
}
