/*
 * Asks the user for the depth and value of one grid row, or for one channel of the configured
 * table. EditDepthValue and SelectChannel each build their dialog, run it modally and write to the
 * caller's variables only after OK. The depth is checked in btnOKClick, which keeps the dialog
 * open until the depth is a number that no other row has; it doesn't look at the value. The
 * channel list is filled from GlobalCFG once, while the dialog is built.
 */
#include "ValueDialogs.h"

#include "CPT_CFG.h"
#include "ChannelSettings.h"
#include "DaneSondowania.h"
#include "DialogSupport.h"
#include "GlobalObjects.h"
#include "UserInteraction.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// A comma counts as the decimal point, so " 12,5 " gives 12.5, while "1,234.5" becomes "1.234.5"
// and fails. On failure ok is false and the result is 0, so ok must be read first.
double Parse(const QString &text, bool &ok)
{
  return QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
}
} // namespace

TfrmAddEditPar::TfrmAddEditPar(const QString &depthLabel, const QStringList &depths, int index, QWidget *parent)
    : QDialog(parent), m_depths(depths), m_index(index)
{
  setObjectName(QStringLiteral("frmAddEditPar"));
  setWindowTitle(QStringLiteral("Edit value"));
  auto *layout = new QVBoxLayout(this);
  dataops::ui::AddDepthValueFields(this, layout, depthLabel, QStringLiteral("Value:"), m_depth, m_value);
  QPushButton *ok = dataops::ui::AddOkCancel(this, layout, QStringLiteral("btnOK"));
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfrmAddEditPar::btnOKClick()
{
  bool ok = false;
  const double depth = Parse(m_depth->text(), ok);
  if (!ok) {
    m_depth->setFocus();
    return;
  }
  // Depths compare as the grid writes them, so 1 and 1.00 are the same row.
  for (int i = 0; i < m_depths.size(); ++i) {
    bool other = false;
    const double taken = Parse(m_depths[i], other);
    // The edited row is skipped, or its own depth would block OK; with index -1 no row is skipped.
    // Both numbers are written with six significant digits, so 12.34561 and 12.34562 clash as
    // 12.3456. Rows whose depth text isn't a number can't clash.
    if (other && i != m_index && QString::number(taken) == QString::number(depth)) {
      ::ui::showMessage(QStringLiteral("Value assigned to depth %1 already exists").arg(QString::number(depth, 'f', 2)));
      m_depth->setFocus();
      m_depth->selectAll();
      return;
    }
  }
  accept();
}

TfrmSelectChannel::TfrmSelectChannel(const std::vector<int> &excluded, QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmSelectChannel"));
  setWindowTitle(QStringLiteral("Select channel"));
  auto *layout = new QVBoxLayout(this);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lbChannels"));
  // Without a configuration the list stays empty, and OK then can't be enabled.
  const TCPTChannelList *table = GlobalCFG ? &GlobalCFG->ChannelsSettings : nullptr;
  for (int i = 0; table && i < table->Count(); ++i) {
    const TCPTChannelSettings *definition = table->Get(i);
    if (!definition || definition->Number <= 0 || !definition->Defined || definition->HideOnList ||
        std::find(excluded.begin(), excluded.end(), definition->Number) != excluded.end())
      continue;
    auto *item = new QListWidgetItem(definition->GetDisplayString(cdName, udShort, true), m_list);
    // Skipped channels make list rows differ from table positions, so the item carries its channel
    // number for Chosen().
    item->setData(Qt::UserRole, definition->Number);
  }
  layout->addWidget(m_list);
  m_ok = dataops::ui::AddOkCancel(this, layout, QStringLiteral("btnOK"));
  m_ok->setEnabled(false);
  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_ok->setEnabled(row >= 0); });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

int TfrmSelectChannel::Chosen() const
{
  const QListWidgetItem *item = m_list->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

bool EditDepthValue(const TDaneSondowania &test, QString &depth, QString &value, const QStringList &depths,
                    int index, QWidget *parent)
{
  // Without a configuration the label says metres.
  const bool feet = GlobalCFG && GlobalCFG->JednostkaGlebokosci == jStopa;
  const QString label = (test.DepthStyle == dsDepth ? QStringLiteral("Depth") : QStringLiteral("Length")) +
                        (feet ? QStringLiteral(" [ft]") : QStringLiteral(" [m]"));
  TfrmAddEditPar dialog(label, depths, index, parent);
  // A new row (index -1) starts with what the dialog itself puts in the fields; the caller's texts
  // are ignored.
  if (index >= 0) {
    dialog.Depth()->setText(depth);
    dialog.Value()->setText(value);
  }
  if (dialog.exec() != QDialog::Accepted)
    return false;
  depth = dialog.Depth()->text();
  value = dialog.Value()->text();
  return true;
}

bool SelectChannel(int &number, const std::vector<int> &excluded, QWidget *parent)
{
  TfrmSelectChannel dialog(excluded, parent);
  // Channel numbers in the list are above 0, so 0 from Chosen() can only mean that no row is
  // current.
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen() <= 0)
    return false;
  number = dialog.Chosen();
  return true;
}
