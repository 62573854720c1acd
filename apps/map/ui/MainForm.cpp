#include "MainForm.h"

#include "CadFrame.h"
#include "CrossForm.h"
#include "CrossHole.h"
#include "CrossSoilTypes.h"
#include "KartoloConfig.h"
#include "KartoloDocument.h"
#include "UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>

TfrmMain::TfrmMain(TKartoloProgram *program, const QStringList &parameters, QWidget *parent)
    : QMainWindow(parent), m_program(program), m_parameters(parameters)
{
  setObjectName(QStringLiteral("frmMain"));
  QApplication::setApplicationDisplayName(QString());
  QApplication::setApplicationName(QStringLiteral("Kartolo"));
  setWindowTitle(QStringLiteral("Kartolo"));
  mdiArea = new QMdiArea(this);
  mdiArea->setObjectName(QStringLiteral("mdiArea"));
  mdiArea->setBackground(palette().brush(QPalette::Dark));
  setCentralWidget(mdiArea);

  mnuMain = menuBar()->addMenu(QStringLiteral("&Main"));
  mnuMain->setObjectName(QStringLiteral("mnuMain"));
  miMainHolesList = mnuMain->addAction(QStringLiteral("&Holes List..."));
  miMainHolesList->setObjectName(QStringLiteral("miMainHolesList"));
  miMainCross = mnuMain->addAction(QStringLiteral("Cross-Section..."));
  miMainCross->setObjectName(QStringLiteral("miMainCross"));
  miMainCAD = mnuMain->addAction(QStringLiteral("&CAD Graphics..."));
  miMainCAD->setObjectName(QStringLiteral("miMainCAD"));

  OnHolesList = [this] { holesFromSelection(); };
  connect(miMainHolesList, &QAction::triggered, this, [this] {
    if (OnHolesList)
      OnHolesList();
  });
  connect(miMainCross, &QAction::triggered, this, [this] { ShowCrossForm(mdiArea); });
  connect(miMainCAD, &QAction::triggered, this, [this] {
    TfrmCAD *editor = new TfrmCAD();
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = mdiArea->addSubWindow(editor);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
  });
}

TfrmMain::~TfrmMain()
{
  // The editors talk to the engine while they close, so they close while their windows stand.
  if (CrossForm)
    CrossForm->SkipCloseQuery = true;
  for (QMdiSubWindow *sub : mdiArea->subWindowList())
    if (sub->widget())
      sub->widget()->close();
  for (QMdiSubWindow *sub : mdiArea->subWindowList())
    delete sub;
}

QString TfrmMain::CommandLineDocument(const QStringList &parameters)
{
  for (const QString &parameter : parameters)
    if (parameter.endsWith(QLatin1String(KartoloExtension), Qt::CaseInsensitive))
      return parameter;
  return QString();
}

void TfrmMain::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  if (m_activated)
    return;
  m_activated = true;
  // After the window is up, as its first activation would.
  QTimer::singleShot(0, this, [this] { openCommandLineDocument(); });
}

void TfrmMain::openCommandLineDocument()
{
  const QString document = CommandLineDocument(m_parameters);
  if (document.isEmpty())
    return;
  if (TfrmCross *cross = ShowCrossForm(mdiArea))
    cross->LoadFromFile(document);
}

void TfrmMain::holesFromFiles()
{
  const QStringList files = QFileDialog::getOpenFileNames(
      this, QStringLiteral("Holes List"), CadCfg ? CadCfg->LastDirectory : QString(),
      QStringLiteral("Soil-bar files (*.b01 *.b02 *.b03 *.b04 *.b05 *.b06 *.b07 *.b08 *.b09 *.b10);;"
                     "All Files (*)"));
  if (files.isEmpty())
    return;
  if (CadCfg)
    CadCfg->LastDirectory = QFileInfo(files.front()).absolutePath();
  TfrmCross *cross = ShowCrossForm(mdiArea);
  if (!cross)
    return;
  for (const QString &file : files) {
    if (PlanHoles.GetCPTHoleByFileName(file))
      continue;
    auto hole = std::make_unique<TCPTCross_HoleFile>();
    const int result = hole->LoadFile(file, CrossSoilTypesFile);
    if (result != 0) {
      ui::showError(QStringLiteral("Error loading file %1").arg(file));
      continue;
    }
    PlanHoles.Add(std::move(hole));
  }
  cross->PlanHolesChanged();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
  // An unsaved section would be lost at exit: its window asks first, and Cancel keeps the program.
  if (CrossForm && !CrossForm->CloseQuery()) {
    event->ignore();
    return;
  }
  if (CrossForm)
    CrossForm->SkipCloseQuery = true;
  mdiArea->closeAllSubWindows();
  event->accept();
}
