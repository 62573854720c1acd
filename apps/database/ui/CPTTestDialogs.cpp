/*
 * Lets the user tick the channels to import, working on a TCPTChannelChoice that the caller owns.
 * The list is a view of that choice: takeTicks copies the ticks into it, showTicks copies them
 * back, and both rely on row i being entry i. Actions that save a set or close with OK take the
 * ticks first, so the choice works on what is on screen.
 */
#include "CPTTestDialogs.h"

#include "UserInteraction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmImportCPTTest::TfrmImportCPTTest(TCPTChannelChoice &aChoice, QWidget *parent)
    : QDialog(parent), m_choice(aChoice)
{
  setWindowTitle("Import CPT test");
  m_channels = new QListWidget;
  for (const auto &entry : m_choice.Entries()) {
    auto *item = new QListWidgetItem(entry.Caption, m_channels);
    item->setData(Qt::UserRole, entry.Channel);
    // Without ItemIsEnabled the box of an unavailable channel is shown but the user cannot tick
    // it.
    item->setFlags(entry.Enabled ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                                 : Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  m_sets = new QComboBox;
  auto makeTool = [](const QString &text, const QString &hint) {
    auto *button = new QToolButton;
    button->setText(text);
    button->setToolTip(hint);
    return button;
  };
  m_save = makeTool("S", "Save selection set");
  m_delete = makeTool("D", "Delete selection set");
  m_saveAs = makeTool("Sa", "Save selection set as ...");
  m_selectAll = new QPushButton("Select all available");
  m_ok = new QPushButton("OK");
  m_cancel = new QPushButton("Cancel");
  m_ok->setDefault(true);

  auto *sets = new QHBoxLayout;
  sets->addWidget(new QLabel("Selection set:"));
  sets->addWidget(m_sets, 1);
  sets->addWidget(m_save);
  sets->addWidget(m_delete);
  sets->addWidget(m_saveAs);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_selectAll);
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Select channels to import"));
  layout->addWidget(m_channels, 1);
  layout->addLayout(sets);
  layout->addLayout(buttons);

  fillSets();
  // The activated signal comes from the user's pick alone, so the setCurrentIndex in fillSets does
  // not apply a set and overwrite the ticks.
  connect(m_sets, &QComboBox::activated, this, [this](int index) {
    m_choice.SelectSet(index);
    showTicks();
  });
  connect(m_save, &QToolButton::clicked, this, [this] {
    takeTicks();
    // The name is asked through a callback, so the choice decides whether a name is needed at all.
    // The combo box is refilled only when the save reports success.
    if (m_choice.SaveSet([this](QString &name) { return askName(name); }))
      fillSets();
  });
  connect(m_saveAs, &QToolButton::clicked, this, [this] {
    takeTicks();
    if (m_choice.SaveSetAs([this](QString &name) { return askName(name); }))
      fillSets();
  });
  connect(m_delete, &QToolButton::clicked, this, [this] {
    if (m_choice.DeleteSelectedSet())
      fillSets();
  });
  connect(m_selectAll, &QPushButton::clicked, this, [this] {
    takeTicks();
    m_choice.SelectAllAvailable();
    showTicks();
  });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmImportCPTTest::askName(QString &aName)
{
  return ui::current().inputText("Save selection set", "Enter set name:", aName);
}

void TfrmImportCPTTest::fillSets()
{
  m_sets->clear();
  m_sets->addItems(m_choice.SetNames());
  m_sets->setCurrentIndex(m_choice.SelectedSet());
}

void TfrmImportCPTTest::showTicks()
{
  // Both counts bound the loop, so a row without an entry, or an entry without a row, is never
  // touched.
  for (int i = 0; i < m_channels->count() && i < int(m_choice.Entries().size()); ++i)
    m_channels->item(i)->setCheckState(m_choice.Entries()[std::size_t(i)].Checked ? Qt::Checked
                                                                                  : Qt::Unchecked);
}

void TfrmImportCPTTest::takeTicks()
{
  for (int i = 0; i < m_channels->count(); ++i)
    m_choice.SetChecked(i, m_channels->item(i)->checkState() == Qt::Checked);
}

void TfrmImportCPTTest::accept()
{
  takeTicks();
  // The choice may refuse the ticks. The window then stays open with the focus on the list, and
  // exec does not return.
  if (!m_choice.Accept()) {
    m_channels->setFocus();
    return;
  }
  QDialog::accept();
}

bool ShowImportCPTTestDialog(TCPTChannelChoice &aChoice, QWidget *parent)
{
  TfrmImportCPTTest form(aChoice, parent);
  return form.exec() == QDialog::Accepted;
}
