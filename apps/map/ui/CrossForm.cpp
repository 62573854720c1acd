/*
 * Runs the cross-section window: a plan page where style and holes are chosen, and a section page
 * that stays hidden until there is a section to show. Generate builds Cross from the plan's
 * entities, while LoadFromFile fills it from a document; both then hand it to the section page.
 * The form owns Cross, and the holes come from the program-wide PlanHoles, so markers and pages
 * have to let go of holes before these are cleared. ShowCrossForm keeps a single form in the
 * global CrossForm, which CloseFrames resets.
 */
#include "CrossForm.h"

#include "CadApi.h"
#include "CadFrame.h"
#include "CadWindow.h"
#include "CrossFrame.h"
#include "CrossLineFrame.h"
#include "CrossSettingsDialog.h"
#include "EntitiesSettings.h"
#include "HoleParameterSelections.h"
#include "HoleViewer.h"
#include "KartoloDocument.h"
#include "MapGlobals.h"
#include "PlanSettings.h"
#include "UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TfrmCross *CrossForm = nullptr;
// While this is true, ShowCrossForm makes no new form, though it still brings an existing one to
// the front.
bool SelectHolesWindowOpen = false;

namespace
{
QString documentFilter()
{
  return QStringLiteral("Kestrand Kartolo Files (*%1);;All Files (*)").arg(QLatin1String(KartoloExtension));
}

// Qt stacks override cursors, so each busy(true) needs its own busy(false), or the wait cursor
// stays.
void busy(bool on)
{
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}
} // namespace

TfrmCross::TfrmCross(QWidget *parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("frmCross"));
  setWindowTitle(QStringLiteral("Cross-Section"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  menuBar = new QMenuBar(this);
  // The plan page shows the document's menu, the section page its editor's own.
  m_menus = new QStackedWidget(this);
  m_menus->addWidget(menuBar);
  layout->setMenuBar(m_menus);
  mmSettings = new QMenu(QStringLiteral("Cross-Section"), this);
  miCrossOpen = mmSettings->addAction(QStringLiteral("&Open file"));
  miCrossOpen->setObjectName(QStringLiteral("miCrossOpen"));
  miCrossSave = mmSettings->addAction(QStringLiteral("&Save file"));
  miCrossSave->setObjectName(QStringLiteral("miCrossSave"));
  miCrossSaveAs = mmSettings->addAction(QStringLiteral("Save file as ..."));
  miCrossSaveAs->setObjectName(QStringLiteral("miCrossSaveAs"));
  menuBar->addMenu(mmSettings);

  dlgOpen = new QFileDialog(this, QStringLiteral("Open Cross-Section"), QString(), documentFilter());
  dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
  dlgOpen->setFileMode(QFileDialog::ExistingFile);
  dlgOpen->setAcceptMode(QFileDialog::AcceptOpen);
  dlgOpen->setOption(QFileDialog::DontUseNativeDialog);
  dlgSave = new QFileDialog(this, QStringLiteral("Save Cross-Section"), QString(), documentFilter());
  dlgSave->setObjectName(QStringLiteral("dlgSave"));
  dlgSave->setAcceptMode(QFileDialog::AcceptSave);
  dlgSave->setOption(QFileDialog::DontUseNativeDialog);

  pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pages"));
  tabSettings = new QWidget;
  tabSettings->setObjectName(QStringLiteral("tabSettings"));
  tabCross = new QWidget;
  tabCross->setObjectName(QStringLiteral("tabCross"));
  frmCrossLine = new TframeCrossLine(tabSettings);
  (new QVBoxLayout(tabSettings))->addWidget(frmCrossLine);
  tabSettings->layout()->setContentsMargins(0, 0, 0, 0);
  frmCross = new TframeCross(tabCross);
  (new QVBoxLayout(tabCross))->addWidget(frmCross);
  tabCross->layout()->setContentsMargins(0, 0, 0, 0);
  pages->addTab(tabSettings, QStringLiteral("Settings"));
  pages->addTab(tabCross, QStringLiteral("Cross-section"));
  layout->addWidget(pages);
  pages->setTabVisible(1, false);

  frmCrossLine->OnCrossStyle = [this](TCrossStyle style) { SetCrossStyle(style); };
  frmCrossLine->btnCrossSection->setVisible(false);
  frmCrossLine->Initialize();
  frmCrossLine->Entities().Initialize(PlanHoles);
  frmCrossLine->RefreshConrols(true);
  connect(frmCrossLine->btnCrossSection, &QPushButton::clicked, this, [this] { Generate(); });
  frmCross->Initialize();
  // Has to be the second widget added: pageChanged picks the menus by index, 0 for the document's
  // menu and 1 for the section editor's.
  m_menus->addWidget(frmCross->frmCAD->MainMenu);
  frmCross->frmCAD->MainMenu->show();

  // Connected only after the tabs and both frames are ready, because adding the first tab already
  // changes the current page. The call at the end of the constructor makes up for the signal
  // missed.
  connect(pages, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
  connect(miCrossOpen, &QAction::triggered, this, [this] { openClicked(); });
  // Asks for a name only when the section has none yet. Testing Cross first avoids reading the
  // name of a missing section; SaveCross then returns at once.
  connect(miCrossSave, &QAction::triggered, this, [this] { SaveCross(!Cross || Cross->FileName.isEmpty()); });
  connect(miCrossSaveAs, &QAction::triggered, this, [this] { SaveCross(true); });
  pageChanged();
}

TfrmCross::~TfrmCross()
{
  CloseFrames();
}

// Reached from closeEvent and again from the destructor, so the second call has to do nothing. The
// global is cleared only when it points to this form, and the holes go after both frames are
// closed.
void TfrmCross::CloseFrames()
{
  if (CrossForm == this)
    CrossForm = nullptr;
  if (m_framesClosed)
    return;
  m_framesClosed = true;
  frmCrossLine->Close();
  frmCross->Close();
  PlanHoles.Holes.clear();
}

void TfrmCross::SetCrossStyle(TCrossStyle style)
{
  if (style == m_crossStyle)
    return;
  // Stored before the plan page is told, so that a report of the same style coming back through
  // OnCrossStyle ends at the comparison above. The section page is hidden, as its drawing belongs
  // to the former style.
  m_crossStyle = style;
  updateCrossButton();
  ShowSectionPage(false);
  frmCrossLine->SetCrossStyle(style);
}

void TfrmCross::updateCrossButton()
{
  // Only styles 1, 3 and 4 can be generated from holes here, and only with at least one hole. With
  // style 2, or with 0 for no style, the button stays hidden.
  frmCrossLine->btnCrossSection->setVisible((m_crossStyle == 1 || m_crossStyle == 3 || m_crossStyle == 4) &&
                                            PlanHoles.Count() > 0);
}

void TfrmCross::PlanHolesChanged()
{
  frmCrossLine->Entities().Initialize(PlanHoles);
  frmCrossLine->RefreshConrols(true);
  updateCrossButton();
}

// Tells whether the section tab is offered, not whether it is the current page.
bool TfrmCross::SectionShown() const
{
  return pages->isTabVisible(1);
}

void TfrmCross::ShowSectionPage(bool show)
{
  pages->setTabVisible(1, show);
  if (!show)
    return;
  pages->setCurrentIndex(1);
  // The drawing fits its window once the page has its size.
  QTimer::singleShot(0, frmCross, [page = frmCross] {
    // The timer's context is the frame, so nothing runs if the page is destroyed before the event
    // loop gets here.
    CadExecute(page->frmCAD->hDwg, page->frmCAD->hWin, CadCmdZoomExtents);
  });
}

void TfrmCross::Generate()
{
  Cross.reset();
  if (m_crossStyle == 0) {
    QApplication::beep();
    ui::showError(QStringLiteral("No selected Cross-Style"));
    return;
  }
  // The settings window points into the section about to be replaced.
  CloseCrossSettings();
  frmCrossLine->Entities().GenerateCross(Cross);
  // The plan may leave Cross null or give it no holes. Both mean that nothing usable was selected,
  // and the empty section is dropped so that saving and closing do not take it for a document.
  if (!Cross || Cross->Holes.empty()) {
    Cross.reset();
    QApplication::beep();
    ui::showError(QStringLiteral("Select Holes for Cross-Section first"));
    pageChanged();
    return;
  }
  frmCross->GenerateCross(Cross.get(), CurrentDistanceUnitID, Settings.get(), frmCrossLine->edRatio->value());
  ShowSectionPage(true);
  pageChanged();
  // Once the section stands, the plan controls that would change its style, ratio, holes or line
  // are switched off.
  for (QWidget *w : std::initializer_list<QWidget *>{
           frmCrossLine->btnCrossSection, frmCrossLine->edRatio, frmCrossLine->btnRatio,
           frmCrossLine->cmbCrossStyle,
           frmCrossLine->btnSelectHoles, frmCrossLine->btnDrawPolyline, frmCrossLine->btnSelectPolyline,
           frmCrossLine->btnInvertDirection})
    w->setEnabled(false);
}

void TfrmCross::pageChanged()
{
  // The index alone is not enough, since the tab may be hidden. One editor is deactivated before
  // the other is activated, so the two are not active together.
  const bool section = pages->currentIndex() == 1 && SectionShown();
  if (section) {
    frmCrossLine->frmCAD->Deactivate();
    frmCross->frmCAD->Activate();
  } else {
    frmCross->frmCAD->Deactivate();
    frmCrossLine->frmCAD->Activate();
  }
  // The document's commands stand on the plan page only; the section page shows its editor's menu.
  m_menus->setCurrentIndex(section ? 1 : 0);
}

// Returns true only when the file was written. Cancelling the dialog counts as false, which
// CloseQuery uses to keep the window open.
bool TfrmCross::SaveCross(bool askName)
{
  if (!Cross)
    return false;
  QString name = Cross->FileName;
  if (!name.isEmpty())
    dlgSave->selectFile(name);
  if (name.isEmpty() || askName) {
    if (dlgSave->exec() != QDialog::Accepted || dlgSave->selectedFiles().isEmpty())
      return false;
    name = dlgSave->selectedFiles().front();
  }
  busy(true);
  // The extension is settled here: a chosen "plan.txt" is written as "plan.kartolo".
  const bool saved = SaveToFile(KartoloFileName(name));
  busy(false);
  return saved;
}

bool TfrmCross::SaveToFile(const QString &fileName)
{
  if (!Cross || Cross->Holes.empty()) {
    QApplication::beep();
    ui::showError(QStringLiteral("No Cross-Section"));
    return false;
  }
  TKartoloDocumentParts parts;
  parts.Cross = Cross.get();
  parts.Plan = frmCrossLine->State.get();
  parts.Section = frmCross->State.get();
  QString error;
  if (!SaveKartoloDocument(fileName, parts, &error)) {
    ui::showError(QStringLiteral("The cross-section could not be saved to %1: %2").arg(fileName, error));
    return false;
  }
  // Taken over only after a successful write, so a failed "Save file as" leaves the section with
  // its former name.
  Cross->FileName = fileName;
  return true;
}

// Clears the plan before reading, so what was open is not restored if the read fails. Returns the
// code of LoadKartoloDocument unchanged: negative for failure, 0 for success, positive for
// warnings.
int TfrmCross::LoadFromFile(const QString &fileName)
{
  CloseCrossSettings();
  // The markers go before the holes they point at.
  TCPTCross_Holes none;
  frmCrossLine->Entities().Initialize(none);
  frmCross->State->ResetBuilder();
  PlanHoles.Holes.clear();
  TKartoloDocumentParts parts;
  parts.LoadedCross = &Cross;
  parts.Plan = frmCrossLine->State.get();
  parts.Section = frmCross->State.get();
  parts.AfterSectionRead = [](TCPTCross_Cross &cross) {
    // What the document's section draws for each hole is what the hole viewer offers from now on.
    AddHoleParameterSelection(nullptr, {});
    for (const TCrossHoleEntry &entry : cross.Holes)
      if (entry.Hole && entry.SelectedParameters)
        AddHoleParameterSelection(entry.Hole, *entry.SelectedParameters);
  };
  m_locked = true;
  const int code = LoadKartoloDocument(fileName, parts);
  m_locked = false;
  // Warnings count as loaded. The style is assigned directly, because SetCrossStyle would hide the
  // section page and pass the style on as if the user had changed it.
  if (code >= 0) {
    m_crossStyle = Cross->CrossStyle;
    frmCrossLine->DocumentLoaded(*Cross);
    // The unit in the document becomes the current one before the section page takes up the loaded
    // state.
    CurrentDistanceUnitID = frmCross->State->VUnitID;
    frmCross->DocumentLoaded();
    ShowSectionPage(true);
  } else {
    // The read may have stopped after filling only some parts, so everything goes back to an empty
    // plan with style 0. Here too the markers are removed before the holes.
    Cross.reset();
    m_crossStyle = 0;
    frmCrossLine->Entities().Initialize(none);
    PlanHoles.Holes.clear();
    frmCrossLine->SetCrossStyle(0);
    ShowSectionPage(false);
  }
  updateCrossButton();
  pageChanged();
  return code;
}

// Adds the messages to LoadFromFile. A negative code is shown as a number, for example -103 for a
// section failure of -3, and a positive one as warning text. Only 0 stores the file name in the
// section here.
int TfrmCross::OpenDocument(const QString &fileName)
{
  busy(true);
  const int code = LoadFromFile(fileName);
  busy(false);
  if (code < 0) {
    QApplication::beep();
    ui::showError(QStringLiteral("File Error: %1").arg(code));
  } else if (code == 0) {
    QApplication::beep();
    Cross->FileName = fileName;
    dlgSave->selectFile(fileName);
  } else {
    ui::showWarning(KartoloWarningText(code));
  }
  return code;
}

void TfrmCross::openClicked()
{
  if (dlgOpen->exec() != QDialog::Accepted || dlgOpen->selectedFiles().isEmpty())
    return;
  OpenDocument(dlgOpen->selectedFiles().front());
}

// True lets the window close. Without a section, or with SkipCloseQuery set, nothing is asked.
// After Yes the answer is that of the save, so a failed or cancelled save keeps the window open;
// any answer other than Yes or No does the same.
bool TfrmCross::CloseQuery()
{
  if (SkipCloseQuery || !Cross)
    return true;
  switch (
      ui::ask(QStringLiteral("Do you want to save cross-section to file?"), ui::Yes | ui::No | ui::Cancel)) {
  case ui::Yes:
    return SaveCross(Cross->FileName.isEmpty());
  case ui::No:
    return true;
  default:
    return false;
  }
}

void TfrmCross::closeEvent(QCloseEvent *event)
{
  // The question comes before anything is taken down, so a refused close leaves the editors and
  // holes as they were.
  if (!CloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  // The editors talk to the engine while they close: they go while the window still stands.
  CloseHoleWindows();
  CloseCrossSettings();
  CloseFrames();
}

void RedrawCrossDrawing(int hDwg)
{
  // Zero stands for no drawing and is turned away, as it would otherwise match a frame whose hDwg
  // is still zero.
  if (!CrossForm || !hDwg)
    return;
  for (const TframeCAD *frame : {CrossForm->frmCross->frmCAD, CrossForm->frmCrossLine->frmCAD})
    if (frame && frame->hDwg == hDwg)
      CadWndRedraw(frame->hWin);
}

// Returns the existing form, restored and activated, or makes a new one. The result is null when
// the hole selection window is open, so callers have to check it.
TfrmCross *ShowCrossForm(QMdiArea *area)
{
  if (CrossForm) {
    QWidget *sub = CrossForm->parentWidget();
    if (sub && sub->isMinimized())
      sub->showNormal();
    if (auto *mdi = qobject_cast<QMdiSubWindow *>(sub))
      area->setActiveSubWindow(mdi);
    CrossForm->raise();
    return CrossForm;
  }
  if (SelectHolesWindowOpen) {
    ui::showError(QStringLiteral("Close Select Holes Window"));
    return nullptr;
  }
  // The global is set only after the constructor has finished, so a RedrawCrossDrawing during
  // construction finds no form and returns.
  CrossForm = new TfrmCross();
  // Form and subwindow both delete themselves on closing. Callers must not delete the returned
  // pointer, nor keep it beyond that.
  CrossForm->setAttribute(Qt::WA_DeleteOnClose);
  QMdiSubWindow *sub = area->addSubWindow(CrossForm);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->showMaximized();
  return CrossForm;
}
