/*
 * Edits how vane tests are drawn, working on a copy of the settings loaded in the constructor. A
 * picked color or font goes into the copy at once, while width, style, check marks and unit stay
 * in their controls until btnOKClick collects them. The copy is then stored in the configuration,
 * and Cancel simply drops it.
 */
#include "VaneDisplayDialog.h"

#include "LineCells.h"

#include "CPT_CFG.h"
#include "GlobalObjects.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Qt accepts only point sizes above zero, so a stored size of 0 or less becomes 1.
QFont QtFont(const TFont &font)
{
  QFont qt(font.Name);
  qt.setPointSize(std::max(1, font.Size));
  qt.setBold(font.Bold);
  qt.setItalic(font.Italic);
  qt.setUnderline(font.Underline);
  return qt;
}

} // namespace

TfrmVaneDisplaySettings::TfrmVaneDisplaySettings(TCPT_CFG &cfg, QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_settings(TVaneDisplaySettings::Load(cfg))
{
  setObjectName(QStringLiteral("frmVaneDisplaySettings"));
  setWindowTitle(QStringLiteral("Vane test settings"));
  auto *layout = new QVBoxLayout(this);
  auto *line = new QGroupBox(QStringLiteral("Line"), this);
  auto *lineForm = new QFormLayout(line);
  m_colorButton = new QPushButton(line);
  m_colorButton->setObjectName(QStringLiteral("btnColor"));
  m_width = new QDoubleSpinBox(line);
  m_width->setObjectName(QStringLiteral("edWidth"));
  // The C locale keeps the decimal point a dot whatever the system's regional settings are.
  m_width->setLocale(QLocale::c());
  m_width->setDecimals(2);
  m_width->setSingleStep(0.1);
  // The range must be set before the value, because the spin box clamps to the range in force. A
  // stored width of 120 is shown as 100, and OK then writes 100.
  m_width->setRange(0.05, 100);
  m_width->setValue(m_settings.Line.Width());
  m_style = new QComboBox(line);
  m_style->setObjectName(QStringLiteral("cbStyle"));
  FillPenStyleBox(m_style);
  // findData gives -1 for a style that is not in the box. Taking the first row instead keeps
  // currentData usable when OK reads it.
  m_style->setCurrentIndex(std::max(0, m_style->findData(int(m_settings.Line.Style()))));
  lineForm->addRow(QStringLiteral("Color:"), m_colorButton);
  lineForm->addRow(QStringLiteral("Width:"), m_width);
  lineForm->addRow(QStringLiteral("Style:"), m_style);
  layout->addWidget(line);

  m_fontButton = new QPushButton(QStringLiteral("Font"), this);
  m_fontButton->setObjectName(QStringLiteral("btnFont"));
  layout->addWidget(m_fontButton);

  layout->addWidget(new QLabel(QStringLiteral("Show information about:"), this));
  m_information = new QListWidget(this);
  m_information->setObjectName(QStringLiteral("clbInformation"));
  // btnOKClick reads these rows by position, 0 for depth and 1 for shear strength, so the order
  // here and there must change together.
  for (const auto &[caption, on] : {std::pair{QStringLiteral("Depth"), m_settings.Depth},
                                    std::pair{QStringLiteral("Shear strength"), m_settings.ShearStrength}}) {
    auto *item = new QListWidgetItem(caption, m_information);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(m_information);
  m_unitInfo = new QCheckBox(QStringLiteral("Show shear strength unit information"), this);
  m_unitInfo->setObjectName(QStringLiteral("chkUnitInfo"));
  m_unitInfo->setChecked(m_settings.ShearStrengthUnitInfo);
  layout->addWidget(m_unitInfo);
  layout->addWidget(new QLabel(QStringLiteral("Shear strength unit:"), this));
  m_unit = new QComboBox(this);
  m_unit->setObjectName(QStringLiteral("cbUnit"));
  m_unit->addItems(VaneShearStrengthUnitItems());
  // The unit is kept as an index into the items. A value outside them leaves the box without a
  // selection instead of showing a wrong unit.
  m_unit->setCurrentIndex(m_settings.Unit >= 0 && m_settings.Unit < m_unit->count() ? m_settings.Unit : -1);
  layout->addWidget(m_unit);
  // Uses the same path as a picked color, so the button shows the loaded color from the start. The
  // button must already exist.
  SetLineColor(ColorFromBGR(m_settings.Line.Color()));

  auto *buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  connect(m_ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_colorButton, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(ColorFromBGR(m_settings.Line.Color()), this,
                                                 QStringLiteral("Color"), QColorDialog::DontUseNativeDialog);
    // A cancelled color dialog returns an invalid color, and the old one then stays.
    if (chosen.isValid())
      SetLineColor(chosen);
  });
  connect(m_fontButton, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, QtFont(m_settings.DescriptionFont), this,
                                              QStringLiteral("Font"), QFontDialog::DontUseNativeDialog);
    if (!ok)
      return;
    m_settings.DescriptionFont.Name = chosen.family();
    // pointSize is -1 for a font sized in pixels, so the previous size is kept in that case.
    m_settings.DescriptionFont.Size =
        chosen.pointSize() > 0 ? chosen.pointSize() : m_settings.DescriptionFont.Size;
    m_settings.DescriptionFont.Bold = chosen.bold();
    m_settings.DescriptionFont.Italic = chosen.italic();
    m_settings.DescriptionFont.Underline = chosen.underline();
  });
}

// Keeps the working copy and the button in agreement. The configuration itself is not touched
// before OK.
void TfrmVaneDisplaySettings::SetLineColor(const QColor &color)
{
  m_settings.Line.SetColor(BGRFromColor(color));
  ShowColorOnButton(m_colorButton, color);
}

void TfrmVaneDisplaySettings::btnOKClick()
{
  m_settings.Line.SetWidth(m_width->value());
  // The style comes from the item's data, not from its row, so the rows may be reordered without
  // changing what is stored.
  m_settings.Line.SetStyle(TPenStyle(m_style->currentData().toInt()));
  m_settings.Depth = m_information->item(0)->checkState() == Qt::Checked;
  m_settings.ShearStrength = m_information->item(1)->checkState() == Qt::Checked;
  m_settings.ShearStrengthUnitInfo = m_unitInfo->isChecked();
  m_settings.Unit = m_unit->currentIndex();
  // When storing fails the dialog stays open with the entries still in it.
  if (m_settings.Store(m_cfg))
    accept();
}

// Without global settings the result is false, the same as for a cancelled dialog.
bool ShowVaneDisplaySettings(QWidget *parent)
{
  if (!GlobalCFG)
    return false;
  TfrmVaneDisplaySettings dialog(*GlobalCFG, parent);
  return dialog.exec() == QDialog::Accepted;
}
