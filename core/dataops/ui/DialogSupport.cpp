/*
 * Helpers for building the channel-operation dialogs: a list of the channels present in a test, a
 * button row and a pair of input fields. Widgets are parented to the dialog, which deletes them.
 */
#include "DialogSupport.h"

#include "DaneSondowania.h"
#include "DataOpsSupport.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dataops::ui
{

// Each pair holds the channel number and its caption, so a form can show the text and still work
// with the number.
std::vector<std::pair<int, QString>> TestChannels(const TDaneSondowania &test, bool withUnit)
{
  std::vector<std::pair<int, QString>> channels;
  for (int nr = 1; nr <= 500; ++nr)
    if (test.ParamExists(nr))
      channels.emplace_back(nr, dataops::ChannelCaption(test, nr, withUnit));
  return channels;
}

QPushButton *AddOkCancel(QDialog *dialog, QBoxLayout *layout, const QString &okName)
{
  auto *buttons = new QDialogButtonBox(dialog);
  // ActionRole does not make the button box emit accepted, so the caller must connect the returned
  // button and close the dialog itself.
  QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::ActionRole);
  ok->setObjectName(okName);
  ok->setDefault(true);
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  return ok;
}

// Sets the caller's two pointers to the new fields; whatever they held before is overwritten.
void AddDepthValueFields(QDialog *dialog, QBoxLayout *layout, const QString &depthLabel, const QString &valueLabel,
                         QLineEdit *&depth, QLineEdit *&value)
{
  auto *form = new QFormLayout;
  depth = new QLineEdit(dialog);
  depth->setObjectName(QStringLiteral("edDepth"));
  value = new QLineEdit(dialog);
  value->setObjectName(QStringLiteral("edVal"));
  form->addRow(depthLabel, depth);
  form->addRow(valueLabel, value);
  layout->addLayout(form);
}

} // namespace dataops::ui
