#pragma once
// The display settings of the CPT or DPT parameter definitions, and the map from CPT parameters to
// the database's layer parameters with its file.
#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TCPTChannelList;
class TCPTToBrevandList;
class TdbModule;
class TFavoriteList;
class TPropertyDefinition;
class TPropertyDefinitions;

class TfrmParametersSettings : public QDialog
{
public:
  enum TColumn {
    colName,
    colShortcut,
    colQuantity,
    colDisplayUnit,
    colMinimum,
    colMaximum,
    colGridStep,
    colPrecision,
    colLineColor,
    colLineWidth,
    ColumnCount
  };

  explicit TfrmParametersSettings(QWidget *parent = nullptr);
  // Works on the list itself, not on a copy.
  void SetParameters(TPropertyDefinitions *aParameters);
  // Checks every row first and changes nothing when one fails; then writes every row.
  bool SaveParameters();
  // Names every definition without a channel, and whether stored tests keep it, without removing
  // it; then puts every defined channel into the list and its row. The list changes at once.
  void UpdateFromChannels(const TCPTChannelList &aChannels, TdbModule &aModule);
  // The row of the definition; -1 when none.
  int FindRow(const TPropertyDefinition *aDefinition) const;

  TPropertyDefinition *RowDefinition(int aRow) const;
  void SetDisplayUnit(int aRow, int aUnitIndex);
  void SetLineColor(int aRow, unsigned aColor);

  QTableWidget *grParameters;
  QPushButton *btnCPTToBrevand, *btnEditTranslations, *btnUpdateFromCPTConfig, *btnOK, *btnCancel;
  // The map dialog the map button opens; set by whoever shows the settings.
  std::function<void()> OnShowMap;
  // The translations dialog of the shown list; set by the show routine.
  std::function<void()> OnEditTranslations;
  // The update from the interpretation program's channels; set by the show routine.
  std::function<void()> OnUpdateFromCPTConfig;

private:
  void SetRow(int aRow, TPropertyDefinition *aDefinition);
  TPropertyDefinitions *m_parameters = nullptr;
};

// False at once for no list; after OK the list is stored in its basic form, and a store that fails
// is reported and gives false. aChannels are the interpretation program's channel definitions that
// a CPT list is updated from.
bool ShowParametersSettings(TdbModule &aModule, TPropertyDefinitions *aParameters,
                            std::function<void()> aShowMap = {}, const TCPTChannelList *aChannels = nullptr,
                            QWidget *parent = nullptr);

class TfrmCPTToBrevand : public QDialog
{
public:
  // The map starts from the built-in entries and the file aMapFile; the database parameters offered
  // are the favourite layer properties of type Number but the depth ones (1, 2, 3).
  TfrmCPTToBrevand(const TPropertyDefinitions &aLayerProperties, const TFavoriteList &aFavorites,
                   const QString &aMapFile, QWidget *parent = nullptr);
  ~TfrmCPTToBrevand() override;

  void FillGrid();
  // The choice in the row: a database property ID, -1 for none.
  void Choose(int aRow, int aPropertyID);
  bool SaveMap();
  TCPTToBrevandList &Map() { return *m_map; }

  QLineEdit *edFilter;
  QTableWidget *grMap;
  QPushButton *btnOK, *btnCancel;

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  const TPropertyDefinitions &m_layerProperties;
  std::vector<const TPropertyDefinition *> m_offered;
  std::unique_ptr<TCPTToBrevandList> m_map;
  QString m_mapFile;
};

// After OK the file is written and aInUse, the map the program's imports read, follows it.
void ShowCPTToBrevandMap(const TPropertyDefinitions &aLayerProperties, const TFavoriteList &aFavorites,
                         const QString &aMapFile, TCPTToBrevandList *aInUse, QWidget *parent = nullptr);
