/*
 * Shows the current colour as a swatch icon and opens a dialog to change it; an accepted choice
 * and a call from outside both pass through SetColour.
 */
#include "ColourButton.h"

#include <QColorDialog>
#include <QPixmap>

TColourButton::TColourButton(QWidget *parent) : QPushButton(parent)
{
  connect(this, &QPushButton::clicked, this, [this] { choose(); });
  SetColour(0);
}

QColor TColourButton::ToQColor(unsigned colour)
{
  // Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
  return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

unsigned TColourButton::FromQColor(const QColor &colour)
{
  return unsigned(colour.red()) | (unsigned(colour.green()) << 8) | (unsigned(colour.blue()) << 16);
}

void TColourButton::SetColour(unsigned colour)
{
  colour &= 0x00FFFFFF;
  QPixmap swatch(32, 14);
  swatch.fill(ToQColor(colour));
  setIcon(QIcon(swatch));
  setIconSize(swatch.size());
  // Compared only after painting: the constructor sets 0, which equals the initial m_colour and
  // would otherwise get no swatch.
  if (colour == m_colour)
    return;
  m_colour = colour;
  if (OnColourChanged)
    OnColourChanged(colour);
}

void TColourButton::choose()
{
  QColorDialog dialog(ToQColor(m_colour), this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() == QDialog::Accepted)
    SetColour(FromQColor(dialog.selectedColor()));
}
