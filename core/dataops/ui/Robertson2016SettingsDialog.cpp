/*
 * Shows the soils of one classification for reference and edits two settings that apply to the
 * whole program. The constructor copies the object behind Robertson2016Settings() into the
 * controls, and btnOKClick copies the controls back into it, so Cancel leaves it untouched.
 */
#include "Robertson2016SettingsDialog.h"

#include "Classification.h"
#include "GlobalObjects.h"
#include "ListaKlasyfikacji.h"
#include "SecondLevelEvaluations.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Finds the classification by its class ID, 28, so its place in the list does not matter. Null
// comes back when the list is not loaded or has no such entry, and the form then opens with an
// empty grid.
const TClassification *robertson2016()
{
  for (int i = 0; ListaKlasyfikacji && i < ListaKlasyfikacji->Count(); ++i)
    if (ListaKlasyfikacji->Get(i)->ClassID() == 28)
      return ListaKlasyfikacji->Get(i);
  return nullptr;
}

} // namespace

TfrmLevel2Class_Rob2016::TfrmLevel2Class_Rob2016(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmLevel2Class_Rob2016"));
  setWindowTitle(QStringLiteral("Soil behaviour type by Robertson 2016 settings"));
  m_grSoilNames = new QTableWidget(0, 3, this);
  m_grSoilNames->setObjectName(QStringLiteral("grSoilNames"));
  m_grSoilNames->setHorizontalHeaderLabels({QStringLiteral("No.:"), QStringLiteral("Name:"), QStringLiteral("Shortcut:")});
  m_grSoilNames->verticalHeader()->setVisible(false);
  m_grSoilNames->setEditTriggers(QAbstractItemView::NoEditTriggers);
  if (const TClassification *chart = robertson2016())
    for (int i = 0; i < chart->Soils().Count(); ++i) {
      m_grSoilNames->insertRow(i);
      // The number shown is the soil's position in the list, counted from 0.
      m_grSoilNames->setItem(i, 0, new QTableWidgetItem(QString::number(i)));
      m_grSoilNames->setItem(i, 1, new QTableWidgetItem(chart->Soils().Get(i)->Name));
      m_grSoilNames->setItem(i, 2, new QTableWidgetItem(chart->Soils().Get(i)->Shortcut));
    }
  m_grSoilNames->resizeColumnsToContents();
  auto *mode = new QGroupBox(QStringLiteral("Description mode:"), this);
  auto *modeLayout = new QVBoxLayout(mode);
  // Both buttons share the group box as parent, which makes Qt keep them exclusive. That is why
  // btnOKClick needs to read just the shortcut button.
  m_names = new QRadioButton(QStringLiteral("use names"), mode);
  m_shortcuts = new QRadioButton(QStringLiteral("use shortcuts"), mode);
  modeLayout->addWidget(m_names);
  modeLayout->addWidget(m_shortcuts);
  m_cbUsage = new QCheckBox(QStringLiteral("Allow to use with all classifications"), this);
  m_cbUsage->setObjectName(QStringLiteral("cbUsage"));
  const TRobertson2016Settings &settings = Robertson2016Settings();
  (settings.ByShortcut ? m_shortcuts : m_names)->setChecked(true);
  m_cbUsage->setChecked(settings.AllClassifications);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_grSoilNames, 1);
  layout->addWidget(mode);
  layout->addWidget(m_cbUsage);
  layout->addWidget(box);
  resize(460, 420);
  // OK goes through btnOKClick instead of straight to accept(), since the settings must be stored
  // before exec() returns.
  connect(box, &QDialogButtonBox::accepted, this, [this] { btnOKClick(); });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Writes through the reference to the shared settings, so the new values are in force as soon as
// the form closes.
void TfrmLevel2Class_Rob2016::btnOKClick()
{
  TRobertson2016Settings &settings = Robertson2016Settings();
  settings.ByShortcut = m_shortcuts->isChecked();
  settings.AllClassifications = m_cbUsage->isChecked();
  accept();
}

// The test is not used, because the settings do not belong to a single test.
bool ShowRobertson2016Level2Settings(TDaneSondowania *, QWidget *parent)
{
  TfrmLevel2Class_Rob2016 dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}
