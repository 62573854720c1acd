#include "MainForm.h"

#include "CadFrame.h"
#include "CrossForm.h"
#include "KartoloConfig.h"
#include "KartoloDocument.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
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
    // The program's window was active before the editor came, so no change of activation tells
    // the editor it is the current one: its tool boxes would list no drawing's layers.
    editor->frmCAD->Activate();
  });
  // Going over to another editor of the area changes no window's activation either.
  connect(mdiArea, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow *sub) {
    if (auto *editor = sub ? dynamic_cast<TfrmCAD *>(sub->widget()) : nullptr)
      editor->frmCAD->Activate();
  });
}

TfrmMain::~TfrmMain()
{
  // The editors talk to the engine while they close, so they close while their windows stand.
  if (CrossForm)
    CrossForm->SkipCloseQuery = true;
  for (QMdiSubWindow *sub : mdiArea->subWindowList())
    if (auto *editor = dynamic_cast<TfrmCAD *>(sub->widget()))
      editor->SkipCloseQuery = true;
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

void TfrmMain::closeEvent(QCloseEvent *event)
{
  // An unsaved section would be lost at exit: its window asks first, and Cancel keeps the program.
  if (CrossForm && !CrossForm->CloseQuery()) {
    event->ignore();
    return;
  }
  // Each changed drawing of an editor window is asked about; Cancel keeps the program.
  for (QMdiSubWindow *sub : mdiArea->subWindowList())
    if (auto *editor = dynamic_cast<TfrmCAD *>(sub->widget()); editor && !editor->CloseQuery()) {
      event->ignore();
      return;
    }
  if (CrossForm)
    CrossForm->SkipCloseQuery = true;
  mdiArea->closeAllSubWindows();
  event->accept();
}
