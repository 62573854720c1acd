#pragma once
// A picture of a method in a scroll box, the window sized to it but kept on the monitor.
#include <QDialog>

class TPictureInfoDlg : public QDialog
{
public:
  // stretched: the picture fills the box as the window is resized.
  TPictureInfoDlg(const QString &pictureFile, const QString &title, bool stretched, QWidget *parent = nullptr);
  // False for a missing or damaged file: the caller shows nothing then.
  bool HasPicture() const { return m_hasPicture; }

private:
  bool m_hasPicture = false;
};
