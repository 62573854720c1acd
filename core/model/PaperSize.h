#pragma once
// A paper size of the page setup. Height and width are held for portrait and read swapped in
// landscape.
#include <QString>

// A fixed underlying type: a printer may report an orientation this program does not know.
enum TPrinterOrientation : int { poPortrait, poLandscape };

class TPrinterPaper
{
public:
  TPrinterPaper() = default;
  TPrinterPaper(int paperID, const QString &name, int listPosition, double height, double width)
      : Name(name), PaperID(paperID), ListPosition(listPosition), m_height(height), m_width(width)
  {
  }

  QString Name;
  int PaperID = 0;
  int ListPosition = 0;
  TPrinterOrientation Orientation = poPortrait;

  // Millimetres as the sheet lies in the current orientation (A4 for an unknown orientation).
  double Height() const;
  double Width() const;
  // Store the value as given, whatever the orientation.
  void SetHeight(double value) { m_height = value; }
  void SetWidth(double value) { m_width = value; }

private:
  double m_height = 0.0;
  double m_width = 0.0;
};
