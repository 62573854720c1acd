/*
 * Asks in a small modal dialog whether a file's vertical axis is the penetration length or the
 * depth. The constructor builds the window and settles whether depth can be chosen, exec waits for
 * OK, and ItemIndex then turns the radio buttons into 0 or 1.
 */
#include "VerticalAxisDialog.h"

#include "DaneSondowania.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmSelectDepth::TfrmSelectDepth(const QString &fileName, const TDaneSondowania *test, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
  setObjectName(QStringLiteral("frmSelectDepth"));
  setWindowTitle(QStringLiteral("Veritcal axis settings"));
  auto *layout = new QVBoxLayout(this);
  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("File name:"), this));
  m_fileName = new QLabel(fileName, this);
  m_fileName->setObjectName(QStringLiteral("FN"));
  nameRow->addWidget(m_fileName, 1);
  layout->addLayout(nameRow);
  auto *group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("RadioGroup1"));
  auto *items = new QHBoxLayout(group);
  m_length = new QRadioButton(QStringLiteral("Use length"), group);
  m_depth = new QRadioButton(QStringLiteral("Use depth"), group);
  items->addWidget(m_length);
  items->addWidget(m_depth);
  m_length->setChecked(true);
  // Without a test, or when GetChannel(6) gives null, depth stays greyed out and the preselected
  // length stands.
  m_depth->setEnabled(test && test->GetChannel(6));
  layout->addWidget(group);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("BitBtn1"));
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(m_ok, 0, Qt::AlignHCenter);
}

int TfrmSelectDepth::ItemIndex() const
{
  // A disabled button can still be checked from code through UseDepth(), so being checked alone
  // does not count as a choice of depth.
  return m_depth->isChecked() && m_depth->isEnabled() ? 1 : 0;
}

int ShowVerticalAxisChoice(const QString &fileName, const TDaneSondowania *test, QWidget *parent)
{
  TfrmSelectDepth dialog(fileName, test, parent);
  // The result of exec is not needed: reject does nothing, so the dialog ends through OK, and the
  // buttons keep their state afterwards.
  dialog.exec();
  return dialog.ItemIndex();
}
