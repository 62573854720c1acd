#pragma once
// The soils of each standard as base soils with their components, style and translations, and the
// variants that differ from their base soil by chronostratigraphy and genesis. The dialog edits a
// copy of the soil standards; OK stores the changed soils and the deletions through the data module
// and reloads the program's soils.
#include <QDialog>
#include <QImage>

#include <memory>
#include <set>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class TdbModule;
class TImageBox;
class TSoilStandard;
class TSoilStandards;
class TSoilType;

class TfrmSoilDictionary : public QDialog
{
public:
  explicit TfrmSoilDictionary(TdbModule &aModule, QWidget *parent = nullptr);
  ~TfrmSoilDictionary() override;

  void FillData(const TSoilStandard *aDefaultStandard);
  // Shows the standard of the line; false (the shown standard's line selected again) when the
  // selected base soil does not pass its checks.
  bool SelectStandard(int aLine);
  // Shows the base soil of the row (from 0); false when the selected one does not pass its checks.
  bool SelectBaseSoil(int aRow);
  // Checks the selected base soil and takes the panels' values into it; false with the reason shown.
  bool SaveSoil();
  int GetRowForSoil(const TSoilType *aSoil) const;

  void AddBaseSoil();
  void DeleteBaseSoil();
  void AddComponent();
  void DeleteComponent();
  void MoveComponent(int aStep);
  void AddVariant();
  void DeleteVariant();
  // The "E" buttons of the variants grid: column 1 chronostratigraphy, 2 genesis.
  void EditVariantCell(int aRow, int aColumn);
  // The variant's own display style (column 3).
  void ChooseVariantStyle(int aRow);
  void ChooseBaseSoilStyle();
  // Stores the edited copy; false (dialog left open) when a check or the database refuses.
  bool Apply();

  TSoilStandard *Standard() const { return m_standard; }
  TSoilType *BaseSoil() const { return m_baseSoil; }
  TSoilType *VariantOfRow(int aRow) const;
  const std::vector<QImage> &LargeImages() const { return m_largeImages; }

  QListWidget *lbStandards, *lvComponents;
  QTableWidget *grSoils, *grTranslations, *grSoilVariants;
  QLineEdit *edSoilName, *edSoilShortcut;
  TImageBox *imDisplayStyle;
  QPushButton *btnStandards, *btnAddBaseSoil, *btnDelBaseSoil, *btnComponentAdd, *btnComponentDel,
      *btnComponentUp, *btnComponentDown, *btnAddSoilVariant, *btnDelSoilVariant, *btnOK, *btnCancel;

private:
  void fillStandardSoils(TSoilStandard *aStandard);
  void fillSoilVariants(TSoilType *aSoil);
  void addVariantRow(TSoilType *aVariant);
  void refreshVariantCell(int aRow, int aColumn);
  void setStyleCell(QTableWidget *aGrid, int aRow, int aColumn, int aStyleID);
  void setComponentsButtons();
  void updateDisplayStyles();
  QString variantLabel(int aChronoID, int aGenesisID) const;
  bool deleteSoil(const TSoilType *aSoil);
  bool refusedInUse(const TSoilType *aSoil, const QString &aMessage);
  bool isDeleted(const TSoilType *aSoil) const { return m_deleted.count(aSoil) > 0; }

  TdbModule &m_module;
  std::unique_ptr<TSoilStandards> m_standards;
  TSoilStandard *m_standard = nullptr;
  TSoilType *m_baseSoil = nullptr;
  int m_styleIndex = -1;
  int m_standardLine = -1;
  bool m_filling = false;
  std::set<const TSoilType *> m_deleted;
  std::vector<QImage> m_largeImages, m_smallImages;
};

// True after OK; the program's soils then follow the database.
bool ShowSoilDictionary(TdbModule &aModule, const TSoilStandard *aDefaultStandard, QWidget *parent = nullptr);
