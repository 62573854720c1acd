#pragma once
// A button that shows a colour and lets the user choose another. Colours are held as the database
// stores them: 32-bit values 0x00BBGGRR.
#include <QPushButton>

class TColourButton : public QPushButton
{
  Q_OBJECT
public:
  explicit TColourButton(QWidget *parent = nullptr);

  unsigned Colour() const { return m_colour; }
  void SetColour(unsigned colour);
  static QColor ToQColor(unsigned colour);
  static unsigned FromQColor(const QColor &colour);

signals:
  void ColourChanged(unsigned colour);

private:
  void choose();
  unsigned m_colour = 0;
};
