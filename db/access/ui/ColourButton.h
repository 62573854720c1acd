#pragma once
// A button that shows a colour and lets the user choose another. Colours are held as the database
// stores them: 32-bit values 0x00BBGGRR.
#include <QPushButton>

#include <functional>

class TColourButton : public QPushButton
{
public:
  explicit TColourButton(QWidget *parent = nullptr);

  unsigned Colour() const { return m_colour; }
  void SetColour(unsigned colour);
  static QColor ToQColor(unsigned colour);
  static unsigned FromQColor(const QColor &colour);

  std::function<void(unsigned colour)> OnColourChanged;

private:
  void choose();
  unsigned m_colour = 0;
};
