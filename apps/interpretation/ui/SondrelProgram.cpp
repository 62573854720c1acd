#include "SondrelProgram.h"

#include "ProgressWindow.h"
#include "SondrelMainWindow.h"

#include "ErrorListHook.h"
#include "FormatForms.h"
#include "FormulaList.h"
#include "FormulaMessageDialogs.h"
#include "GlobalObjects.h"
#include "SmallFormulaDialogs.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QVBoxLayout>

class TMessageBoxInteraction : public ui::UserInteraction
{
public:
  ui::Button message(ui::MessageKind kind, const QString &text, ui::Buttons buttons) override
  {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("Sondrel"));
    box.setText(text);
    switch (kind) {
    case ui::MessageKind::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case ui::MessageKind::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case ui::MessageKind::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case ui::MessageKind::Confirmation:
      box.setIcon(QMessageBox::Question);
      break;
    }
    const std::pair<ui::Button, QMessageBox::StandardButton> map[] = {
        {ui::Ok, QMessageBox::Ok},           {ui::Cancel, QMessageBox::Cancel},
        {ui::Yes, QMessageBox::Yes},         {ui::No, QMessageBox::No},
        {ui::Abort, QMessageBox::Abort},     {ui::Retry, QMessageBox::Retry},
        {ui::Ignore, QMessageBox::Ignore},   {ui::All, QMessageBox::YesToAll},
        {ui::NoToAll, QMessageBox::NoToAll}, {ui::YesToAll, QMessageBox::YesToAll}};
    QMessageBox::StandardButtons standard;
    for (const auto &[own, qt] : map)
      if (buttons & own)
        standard |= qt;
    box.setStandardButtons(standard ? standard : QMessageBox::Ok);
    const int chosen = box.exec();
    for (const auto &[own, qt] : map)
      if ((buttons & own) && chosen == qt)
        return own;
    return (buttons & ui::Cancel) ? ui::Cancel : ui::Ok;
  }
  bool inputText(const QString &caption, const QString &prompt, QString &value) override
  {
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
      value = text;
    return ok;
  }
  int chooseItem(const QString &caption, const QStringList &items, int current) override
  {
    bool ok = false;
    const QString item = QInputDialog::getItem(QApplication::activeWindow(), caption, caption, items,
                                               current < 0 ? 0 : current, false, &ok);
    return ok ? int(items.indexOf(item)) : -1;
  }
  void showProgress(const QString &baseText) override { ShowProgressWindow(baseText); }
  void updateProgress(const QString &text) override { UpdateProgressWindow(text); }
  void closeProgress() override { CloseProgressWindow(); }
};

namespace
{

// The window shown while the program starts.
class TOpenFo : public QDialog
{
public:
  TOpenFo()
      : QDialog(nullptr,
                Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
  {
    setObjectName(QStringLiteral("TOpenFo"));
    setWindowTitle(QStringLiteral("Opening Pentara"));
    auto *layout = new QVBoxLayout(this);
    Progr = new QProgressBar(this);
    Progr->setObjectName(QStringLiteral("Progr"));
    Progr->setRange(0, 100);
    layout->addWidget(Progr);
    resize(360, 60);
  }
  void SetProgress(int value)
  {
    Progr->setValue(value);
    Progr->repaint();
  }
  QProgressBar *Progr;
};

} // namespace

std::unique_ptr<ui::UserInteraction> MakeMessageBoxInteraction()
{
  return std::make_unique<TMessageBoxInteraction>();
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
  auto splash = std::make_unique<TOpenFo>();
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
