/*
 * Copies the piezometers of a test and their drawing colours into one dialog, and back again on
 * OK. The constructor settles a single reference, Z or 0, and the conversions in both directions
 * use it, so a change to a formula there needs its inverse in Confirm. Until OK the edits, pattern
 * boxes and colour buttons hold the user's choices, and neither the test nor the display settings
 * are touched. Confirm first reads and checks the numbers of the visible piezometers and writes
 * only when they all pass.
 */
#include "PiezometerForm.h"

#include "FormWidgets.h"

#include "CPT_CFG.h"
#include "DaneSondowania.h"
#include "DisplaySettings.h"
#include "FontElement.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "NumberText.h"
#include "TestSideRecords.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Empty for a missing value, so that a piezometer never given a number does not read "nan".
QString NumberText(double value)
{
  return std::isnan(value) ? QString() : numtext::formatFloat(value);
}

TColor ToTColor(const QColor &c)
{
  // Red takes the lowest byte and blue the third, the reverse of RRGGBB: pure red gives 255, pure
  // blue 255 * 65536 = 16711680.
  return TColor(c.red() + 256 * c.green() + 65536 * c.blue());
}

void ShowColour(QPushButton *button, TColor colour)
{
  // The value itself is kept on the button as a property, which ColourOf reads back; the style
  // sheet only paints it. Both are set together so that the colour stored on OK is the one shown.
  button->setProperty("tcolor", int(colour));
  button->setStyleSheet(QStringLiteral("background-color: %1").arg(ColorToQColor(colour).name()));
}

TColor ColourOf(const QPushButton *button)
{
  return TColor(button->property("tcolor").toInt());
}

QPushButton *ColourButton(QWidget *parent, const QString &name, TColor colour)
{
  auto *button = formui::Button(parent, name, QString());
  ShowColour(button, colour);
  QObject::connect(button, &QPushButton::clicked, button, [button] {
    const QColor chosen = QColorDialog::getColor(ColorToQColor(ColourOf(button)), button);
    // A cancelled colour dialog returns an invalid QColor, and the button then keeps its colour.
    if (chosen.isValid())
      ShowColour(button, ToTColor(chosen));
  });
  return button;
}

QComboBox *PatternBox(QWidget *parent, const QString &name, TBrushStyle style)
{
  auto *box = new QComboBox(parent);
  box->setObjectName(name);
  // The items must stay in the numeric order of TBrushStyle, because a style is cast to an index
  // here and the index back to a style in Confirm.
  for (const char *item : {"Solid", "Clear", "Horizontal", "Vertical", "Forward diagonal",
                           "Backward diagonal", "Cross", "Diagonal cross"})
    box->addItem(QLatin1String(item));
  box->setCurrentIndex(int(style));
  return box;
}

// An empty edit stands for a missing value; anything else must be a number.
bool ReadEdit(const QLineEdit *edit, double &value)
{
  if (edit->text().trimmed().isEmpty()) {
    value = std::nan("");
    return true;
  }
  value = formui::NumberIn(edit);
  return !std::isnan(value);
}

} // namespace

TPiezoFrm::TPiezoFrm(TDaneSondowania &test, TPiezometerDisplay &display, QWidget *parent)
    : QDialog(parent), m_test(test), m_display(display)
{
  setObjectName(QStringLiteral("PiezoFrm"));
  setWindowTitle(QStringLiteral("Piezometers:"));
  // A test without a header gets NaN here, which selects depths below just as a header without a Z
  // value does.
  const double z = m_test.Header ? m_test.GetHeaderField(204)->FloatValue() : std::nan("");
  m_levels = m_test.DepthAsLevel() && !std::isnan(z);
  m_reference = m_levels ? z : 0.0;

  auto *layout = new QVBoxLayout(this);
  m_depthInfo = new QLabel(
      m_levels ? QStringLiteral("Depth to Reference") : QStringLiteral("Depth below ground level"), this);
  m_depthInfo->setObjectName(QStringLiteral("DepthI"));
  layout->addWidget(m_depthInfo);
  auto *row = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    // Widget names count from 1 while indexes count from 0, so Piezo[0] is edited in Woda1E.
    const QString n = QString::number(i + 1);
    const TPiezometr &p = m_test.Piezometry.Piezo[size_t(i)];
    TPiezoControls &c = m_piezo[size_t(i)];
    auto *group = new QGroupBox(QStringLiteral("Piezometer %1").arg(n), this);
    auto *grid = new QGridLayout(group);
    c.Visible = new QCheckBox(QStringLiteral("Visible"), group);
    c.Visible->setObjectName(QStringLiteral("Widoczny%1B").arg(n));
    c.Visible->setChecked(p.Visible);
    grid->addWidget(c.Visible, 0, 0, 1, 3);
    // Row 0 belongs to the check box; the five number rows take 1 to 5 and leave the counter at 6
    // for the code.
    int line = 1;
    auto numberRow = [&](const QString &label, const QString &name, double shown) {
      auto *edit = formui::NumberEdit(group, name);
      edit->setText(NumberText(shown));
      grid->addWidget(new QLabel(label, group), line, 0);
      grid->addWidget(edit, line, 1);
      grid->addWidget(new QLabel(QStringLiteral("[m]"), group), line, 2);
      ++line;
      return edit;
    };
    // With Z = 2.5, an outer pipe of 0.5 shows as 2.5 + 0.5 = 3 and an inner pipe of 4 as 2.5 - 4
    // = -1.5. A missing value stays NaN through the sum and shows as an empty edit.
    const double a = m_reference;
    // A level lies a depth below the reference; the outer pipe stands above it.
    c.OuterPipe = numberRow(QStringLiteral("Outer pipe:"), QStringLiteral("Kryza%1E").arg(n),
                            m_levels ? p.OuterPipe + a : p.OuterPipe);
    c.InnerPipe = numberRow(QStringLiteral("Inner pipe:"), QStringLiteral("Dlugosc%1E").arg(n),
                            m_levels ? a - p.InnerPipe : p.InnerPipe);
    c.WaterLevel = numberRow(QStringLiteral("Water level:"), QStringLiteral("Woda%1E").arg(n),
                             m_levels ? a - p.WaterLevel : p.WaterLevel);
    c.FilterTop = numberRow(QStringLiteral("Filter top:"), QStringLiteral("Filter%1G").arg(n),
                            m_levels ? a - p.FilterTopLevel : p.FilterTopLevel);
    c.FilterBottom = numberRow(QStringLiteral("Filter bottom:"), QStringLiteral("Filter%1D").arg(n),
                               m_levels ? a - p.FilterBottomLevel : p.FilterBottomLevel);
    c.Code = new QLineEdit(p.Code, group);
    c.Code->setObjectName(QStringLiteral("Kod%1E").arg(n));
    // Qt also cuts a text already in the edit to this length.
    c.Code->setMaxLength(3);
    grid->addWidget(new QLabel(QStringLiteral("Code:"), group), line, 0);
    grid->addWidget(c.Code, line, 1);
    connect(c.Visible, &QCheckBox::toggled, this, [this, i] { applyVisibility(i); });
    // Works one way: a new inner pipe text replaces the filter bottom, which can still be edited
    // on its own afterwards. The connection is made after both edits are filled, so a stored
    // filter bottom that differs survives the opening of the form.
    connect(c.InnerPipe, &QLineEdit::textChanged, c.FilterBottom, &QLineEdit::setText);
    // The check box got its state before toggled was connected, so the first enabling has to be
    // done by hand.
    applyVisibility(i);
    row->addWidget(group);
  }
  layout->addLayout(row);
  layout->addWidget(colourGroup());
  layout->addLayout(
      formui::OkCancelRow(this, [this] { Confirm(); },
                          {QStringLiteral("OkBtn"), QStringLiteral("OK"), QStringLiteral("CancelBtn")}));
  // Found by the object name given to the row above, so the two names must change together, and
  // the row must exist first.
  m_ok = findChild<QPushButton *>(QStringLiteral("OkBtn"));
}

QWidget *TPiezoFrm::colourGroup()
{
  auto *group = new QGroupBox(QStringLiteral("Colors:"), this);
  auto *form = new QFormLayout(group);
  m_fill = ColourButton(group, QStringLiteral("FillC"), m_display.WaterFillColor);
  m_up = ColourButton(group, QStringLiteral("UpC"), m_display.UpArrowColor);
  m_down = ColourButton(group, QStringLiteral("DownC"), m_display.DownArrowColor);
  m_waterPattern = PatternBox(group, QStringLiteral("WaterP"), m_display.WaterFillStyle);
  m_filterPattern = PatternBox(group, QStringLiteral("FilterP"), m_display.FilterFillStyle);
  m_filterColour = ColourButton(group, QStringLiteral("FilterC"), m_display.FilterFillColor);
  form->addRow(QStringLiteral("Water filling:"), m_fill);
  form->addRow(QStringLiteral("Upper arrow:"), m_up);
  form->addRow(QStringLiteral("Lower arrow:"), m_down);
  form->addRow(QStringLiteral("Water pattern:"), m_waterPattern);
  form->addRow(QStringLiteral("Filter pattern:"), m_filterPattern);
  form->addRow(QStringLiteral("Filter filling:"), m_filterColour);
  return group;
}

// Disabling leaves the text in place, so ticking Visible again brings back the numbers entered
// before.
void TPiezoFrm::applyVisibility(int index)
{
  const TPiezoControls &c = m_piezo[size_t(index)];
  const bool on = c.Visible->isChecked();
  for (QWidget *edit : {c.OuterPipe, c.InnerPipe, c.WaterLevel, c.FilterTop, c.FilterBottom})
    edit->setEnabled(on);
  c.Code->setEnabled(on);
}

void TPiezoFrm::Confirm()
{
  struct TEntered {
    double Outer, Inner, Water, Top, Bottom;
  };
  // Values are collected here first, so a bad number in the third piezometer leaves the first two
  // unchanged in the test as well.
  std::array<TEntered, 3> entered{};
  for (size_t i = 0; i < 3; ++i) {
    const TPiezoControls &c = m_piezo[i];
    // The edits of a hidden piezometer are disabled, so their text is not checked and cannot hold
    // up OK.
    if (!c.Visible->isChecked())
      continue;
    const std::pair<QLineEdit *, double *> edits[] = {{c.OuterPipe, &entered[i].Outer},
                                                      {c.InnerPipe, &entered[i].Inner},
                                                      {c.WaterLevel, &entered[i].Water},
                                                      {c.FilterTop, &entered[i].Top},
                                                      {c.FilterBottom, &entered[i].Bottom}};
    for (auto [edit, value] : edits)
      if (!ReadEdit(edit, *value)) {
        ui::showMessage(QStringLiteral("Please enter correct value."));
        edit->setFocus();
        return;
      }
  }
  const double a = m_reference;
  for (size_t i = 0; i < 3; ++i) {
    const TPiezoControls &c = m_piezo[i];
    TPiezometr &p = m_test.Piezometry.Piezo[i];
    p.Visible = c.Visible->isChecked();
    // A hidden piezometer loses only its Visible flag; its stored numbers and code stay, ready for
    // when it is shown again.
    if (!p.Visible)
      continue;
    const TEntered &e = entered[i];
    // The inverse of the constructor's conversion: with Z = 2.5, an outer pipe of 3 is stored as 3
    // - 2.5 = 0.5 and an inner pipe of -1.5 as 2.5 + 1.5 = 4.
    p.OuterPipe = m_levels ? e.Outer - a : e.Outer;
    p.InnerPipe = m_levels ? a - e.Inner : e.Inner;
    p.WaterLevel = m_levels ? a - e.Water : e.Water;
    p.FilterTopLevel = m_levels ? a - e.Top : e.Top;
    p.FilterBottomLevel = m_levels ? a - e.Bottom : e.Bottom;
    p.Code = c.Code->text();
  }
  m_display.WaterFillColor = ColourOf(m_fill);
  m_display.UpArrowColor = ColourOf(m_up);
  m_display.DownArrowColor = ColourOf(m_down);
  m_display.WaterFillStyle = TBrushStyle(m_waterPattern->currentIndex());
  m_display.FilterFillStyle = TBrushStyle(m_filterPattern->currentIndex());
  m_display.FilterFillColor = ColourOf(m_filterColour);
  accept();
}

bool ShowPiezometersDialog(TDaneSondowania &test, TPiezometerDisplay &display, QWidget *parent)
{
  TPiezoFrm form(test, display, parent);
  return form.exec() == QDialog::Accepted;
}

bool ShowPiezometersDialog(QWidget *parent)
{
  // Needs both a current test and the settings; without either, no dialog opens and the result is
  // the same as for Cancel.
  if (!GlobalTest || !GlobalCFG)
    return false;
  return ShowPiezometersDialog(*GlobalTest, GlobalCFG->PiezometerDisplay, parent);
}
