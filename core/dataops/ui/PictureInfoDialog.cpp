/*
 * Shows an image file in a scroll area, either stretched with the window or at its own size with
 * scroll bars.
 */
#include "PictureInfoDialog.h"

#include "RegularFile.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

TPictureInfoDlg::TPictureInfoDlg(const QString &pictureFile, const QString &title, bool stretched,
                                 QWidget *parent)
    : QDialog(parent)
{
  setWindowTitle(title);
  const QImage image = regularfile::loadImage(pictureFile);
  m_hasPicture = !image.isNull();
  auto *picture = new QLabel;
  picture->setObjectName(QStringLiteral("Image1"));
  picture->setPixmap(QPixmap::fromImage(image));
  picture->setScaledContents(stretched);
  auto *scroll = new QScrollArea(this);
  scroll->setWidgetResizable(stretched);
  scroll->setWidget(picture);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  // The picture size plus 4 pixels each way, limited to the primary screen's available area less
  // 50 in height. With 1920 x 1040 available, a 3000 x 2000 picture opens at 1920 x 990.
  QSize size = image.size() + QSize(4, 4);
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    size = size.boundedTo(QSize(available.width(), available.height() - 50));
  }
  resize(size);
}
