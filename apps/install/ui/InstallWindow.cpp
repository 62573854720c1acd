/*
 * Shows the launcher's two white panels on a dark background and runs the setup program as a child
 * process. Install starts the one QProcess the window keeps, and its signals lead back to
 * setupEnded or to an error message, either of which enables the install button again. The panels
 * are in no layout, so placePanels positions them by hand after construction and on every resize.
 */
#include "InstallWindow.h"

#include "IniFile.h"
#include "UserInteraction.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

const QString kDefaultTitle = QStringLiteral("Pentara ver. 6.20 installation software");

// Without its own filled background the panel would let the window's dark colour through. The
// fixed size is what placePanels later reads back to position it.
QWidget *whitePanel(QWidget *parent, const QString &name, QSize size)
{
  auto *panel = new QWidget(parent);
  panel->setObjectName(name);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, QColor(0x20, 0x2a, 0x36));
  panel->setPalette(palette);
  panel->setFixedSize(size);
  return panel;
}

// Soil layers with a cone pushed into them: the suite's subject at a glance.
QPixmap soilPicture(QSize size)
{
  QPixmap picture(size);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor layers[] = {QColor(0xc8, 0xa8, 0x6e), QColor(0x9c, 0x7b, 0x4f), QColor(0x7d, 0x8c, 0x6a),
                           QColor(0x5d, 0x6f, 0x80)};
  // For a 100 by 100 picture the top is 25 and a band 18, so the layers start at 25, 43, 61 and
  // 79. Each is drawn one pixel taller and the next paints over the surplus, leaving no gap
  // between them. The cone's tip lands at 79, where the last layer begins.
  const int top = size.height() / 4;
  const int band = (size.height() - top) / 4;
  for (int i = 0; i < 4; ++i)
    painter.fillRect(0, top + i * band, size.width(), band + 1, layers[i]);
  const int x = size.width() / 2;
  const int tip = top + band * 3;
  painter.fillRect(x - 4, 4, 8, tip - 14, QColor(0x40, 0x40, 0x40));
  QPainterPath cone;
  cone.moveTo(x - 8, tip - 14);
  cone.lineTo(x + 8, tip - 14);
  cone.lineTo(x, tip);
  cone.closeSubpath();
  painter.fillPath(cone, QColor(0x20, 0x20, 0x20));
  return picture;
}

} // namespace

QString InstallTitle(const QString &launcherFolder)
{
  const QString info = launcherFolder + QStringLiteral("/File.info");
  if (!QFileInfo::exists(info))
    return kDefaultTitle;
  IniFile file;
  if (!file.load(info))
    return kDefaultTitle;
  // Trimming makes a version of nothing but spaces count as missing, so the default title is used.
  const QString version = file.readString(u"General", u"Version").trimmed();
  return version.isEmpty() ? kDefaultTitle
                           : QStringLiteral("Pentara ver. %1 installation software").arg(version);
}

TfrmInstall::TfrmInstall(const QString &launcherFolder, QWidget *parent)
    : QWidget(parent), m_folder(QDir::cleanPath(launcherFolder))
{
  setObjectName(QStringLiteral("frmInstall"));
  setWindowTitle(QStringLiteral("Pentara install"));
  setAutoFillBackground(true);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(0x1c, 0x26, 0x33));
  setPalette(dark);

  m_upperPanel = whitePanel(this, QStringLiteral("AdvPanel1"), QSize(560, 120));
  auto *picture = new QLabel(m_upperPanel);
  picture->setPixmap(soilPicture(QSize(100, 100)));
  auto *slogan = new QLabel(QStringLiteral("Geotechnical and geological software."), m_upperPanel);
  QFont sloganFont = slogan->font();
  sloganFont.setPixelSize(20);
  slogan->setFont(sloganFont);
  auto *upper = new QHBoxLayout(m_upperPanel);
  upper->addWidget(picture);
  upper->addWidget(slogan, 1);

  m_buttonPanel = whitePanel(this, QStringLiteral("btnPanel"), QSize(560, 200));
  m_title = new QLabel(InstallTitle(m_folder), m_buttonPanel);
  m_title->setObjectName(QStringLiteral("lbTitle"));
  m_title->setAlignment(Qt::AlignCenter);
  // The version comes from a file: it is shown as it stands, and a long one wraps rather than
  // running off both sides of the panel.
  m_title->setTextFormat(Qt::PlainText);
  m_title->setWordWrap(true);
  QFont titleFont = m_title->font();
  titleFont.setPixelSize(24);
  titleFont.setBold(true);
  m_title->setFont(titleFont);
  m_install = new QPushButton(QStringLiteral("Install Pentara software"), m_buttonPanel);
  m_install->setObjectName(QStringLiteral("btnInstall"));
  m_close = new QPushButton(QStringLiteral("Close installation software"), m_buttonPanel);
  m_close->setObjectName(QStringLiteral("btnClose"));
  for (QPushButton *button : {m_install, m_close})
    button->setMinimumHeight(40);
  auto *buttons = new QVBoxLayout(m_buttonPanel);
  buttons->addWidget(m_title);
  buttons->addWidget(m_install);
  buttons->addWidget(m_close);

  m_setup = new QProcess(this);
  m_setup->setObjectName(QStringLiteral("cmdRun"));
  connect(m_setup, &QProcess::finished, this, [this] { setupEnded(); });
  // QProcess does not emit finished when a program fails to start, so the button has to be enabled
  // here for that case. Other errors are left alone: a crash, for instance, is followed by
  // finished and reaches setupEnded.
  connect(m_setup, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart)
      return;
    m_install->setEnabled(true);
    ui::showError(QStringLiteral("%1 could not be started: %2").arg(SetupProgram(), m_setup->errorString()));
  });
  connect(m_install, &QPushButton::clicked, this, [this] { Install(); });
  connect(m_close, &QPushButton::clicked, this, [this] { close(); });

  resize(1024, 720);
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // A hidden widget gets its resize event only when it is about to be shown, so the panels are
  // placed once here to be right before that.
  placePanels();
}

TfrmInstall::~TfrmInstall()
{
  // The setup is the user's own run: it goes on when the launcher closes.
  if (m_setup->state() != QProcess::NotRunning) {
    // The handlers capture this window and must not run once it is gone. Dropping the parent then
    // keeps the QObject destructor from deleting the process object, which would kill the running
    // setup.
    m_setup->disconnect(this);
    m_setup->setParent(nullptr);
  }
}

QString TfrmInstall::SetupProgram() const
{
  return m_folder + QStringLiteral("/Setup/setup");
}

void TfrmInstall::Install()
{
  // The state is also checked for callers that come here without the button; a process still
  // starting counts as running.
  if (m_setup->state() != QProcess::NotRunning)
    return;
  const QString program = SetupProgram();
  if (!QFileInfo::exists(program)) {
    ui::showMessage(QStringLiteral("File: ") + program + QStringLiteral(" not found"));
    return;
  }
  // Disabled before start, so that a failure to start, even one reported from within that call,
  // has the last word and enables the button again.
  m_install->setEnabled(false);
  // A program path and an argument list: no shell reads the folder's name.
  m_setup->setProgram(program);
  m_setup->setArguments({});
  m_setup->setWorkingDirectory(m_folder + QStringLiteral("/Setup"));
  m_setup->start();
}

// Runs after a normal exit and after a crash alike; the exit code is not looked at. The launcher
// comes back to the front because the setup had its own window.
void TfrmInstall::setupEnded()
{
  m_install->setEnabled(true);
  raise();
  activateWindow();
}

void TfrmInstall::resizeEvent(QResizeEvent *event)
{
  QWidget::resizeEvent(event);
  placePanels();
}

// Both panels share a left edge, and the upper one stands directly on the button panel. In a 1024
// by 720 window the button panel goes to (232, 200) and the upper one, 120 high, to (232, 80).
void TfrmInstall::placePanels()
{
  const int left = width() / 2 - m_buttonPanel->width() / 2;
  const int top = height() / 2 - m_buttonPanel->height() / 2 - m_upperPanel->height() / 2;
  m_buttonPanel->move(left, top);
  m_upperPanel->move(left, top - m_upperPanel->height());
}
