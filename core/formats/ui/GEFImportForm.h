#pragma once
// "GEF import options": the described columns of a GEF file with the channel each goes to; the user
// gives a channel to a column whose quantity the GEF-to-channel list does not know yet.
#include <QDialog>

class QComboBox;
class QTableWidget;
class TGEFHeader;

class TFrmImportGef : public QDialog
{
public:
  explicit TFrmImportGef(TGEFHeader &header, QWidget *parent = nullptr);

  QTableWidget *Grid() const { return m_grid; }
  // The destination list of the row of a quantity number (nullptr when no column has it).
  QComboBox *DestinationOf(int quantity) const;
  // Chooses a channel by number for a quantity (-1: "Ignore").
  void Choose(int quantity, int channelNumber);
  // New entries for the chosen channels, the columns follow them, the settings are saved.
  void Confirm();

private:
  TGEFHeader &m_header;
  QTableWidget *m_grid = nullptr;
};

// Shows the form over the header's columns; true on OK.
bool ShowGEFImportForm(TGEFHeader &header, QWidget *parent = nullptr);
