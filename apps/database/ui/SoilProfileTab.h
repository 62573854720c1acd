#pragma once
// The soil profile of the hole editor: the hole's layers on the left and, on the right, the
// selected layer's position and its soil per standard. Edits stay in the panel until SaveLayer
// writes them into the layer, which every action that leaves the layer calls first.
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QLabel;
class QMenu;
class QToolButton;
class TBrevandSession;
class TSoilStandard;
class THole;
class TDBDictionaryList;
class TFavoriteList;
class TPropertyDefinitions;
class TframeLayerProperties;

class TframeSoilProfile : public QWidget
{
public:
  explicit TframeSoilProfile(QWidget *parent = nullptr);

  // The rows of the layer properties grid (none owned); before the first Fill.
  void SetLayerPropertySources(const TFavoriteList *aFavorites, TPropertyDefinitions *aDefinitions,
                               const TDBDictionaryList *aDictionaries);
  // The grid's rows and the dialogs of the buttons below the panel, from the program's session.
  void ConnectSession(TBrevandSession &aSession);
  // Shows the hole (not owned) with no layer selected.
  void Fill(THole *aHole);
  void FillLayer();
  // The panel into the selected layer; true when none is selected, false with its message shown.
  bool SaveLayer();
  void UpdateSoilStandards();
  void UpdateLayerDescriptions();
  void UpdateSelectedLayerDescription();
  // The admixture items from the database dictionary of property 39, keeping what was ticked.
  void UpdateAdmixturesCombo();
  void EditAdmixtures();

  void SelectLayer(int aIndex);
  void AddLayer();
  void RemoveLayer();
  void CopyLayer();
  void SplitLayer();
  void SortLayers();
  void ValidateProfile();
  void SelectStandards();
  void EditSoils();
  void SelectSoilFavorites();
  void SelectLayerPropertyFavorites();

  // The dialogs behind the buttons below the panel; each true on OK. The hole standards dialog
  // changes the hole's standards itself.
  std::function<bool(THole *)> OnSelectStandards;
  std::function<bool(const TSoilStandard *)> OnSoilEditor;
  std::function<bool()> OnSoilFavorites;
  std::function<bool()> OnLayerPropertyFavorites;
  // The value editor of the admixtures' dictionary; true on OK, once the dictionary is reloaded.
  std::function<bool()> OnEditAdmixtures;
  // After every refresh of the list texts, with all of them: the user-layer tab shows the same
  // profile read-only.
  std::function<void(const QStringList &)> OnListTextsRefreshed;

  QListWidget *LayerList() const { return m_list; }
  QWidget *SoilPanel() const { return m_panel; }
  QLineEdit *RoofEdit() const { return m_roof; }
  QLineEdit *FloorEdit() const { return m_floor; }
  QLineEdit *ThicknessEdit() const { return m_thickness; }
  QTableWidget *SoilGrid() const { return m_soils; }
  QLabel *StandardLabel() const { return m_standardLabel; }
  QPushButton *AddButton() const { return m_add; }
  QPushButton *RemoveButton() const { return m_remove; }
  QPushButton *CopyButton() const { return m_copy; }
  QPushButton *SplitButton() const { return m_split; }
  TframeLayerProperties *LayerProperties() const { return m_properties; }
  // "Layer admixtures:": one tickable item per admixture, the value ID as user data.
  QComboBox *Admixtures() const { return m_admixtures; }
  QStandardItemModel *AdmixtureItems() const { return m_admixtureItems; }
  // "Select profile display standard": one radio item per standard of the hole.
  QMenu *StandardMenu() const { return m_standardMenu; }

  // The soil grid's hidden values: the chosen soil and the row's standard.
  static constexpr int SoilIDRole = Qt::UserRole + 1;
  static constexpr int StandardIDRole = Qt::UserRole + 2;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void roofDone();
  void floorDone();
  void thicknessDone();
  void chooseSoil(int row);
  void fillSoilCombo(int row);
  // The soil grid's rows, the standard menu, the admixtures and the label for the hole's standards;
  // the soil choices are left empty when the layer shown next fills them.
  void showSoilStandards(bool aFillChoices);
  void rebuildStandardMenu();
  void listTextsRefreshed();
  void rebuildList(bool aDescribe = true);
  void setPanelEnabled();
  QString standardName(int aStandardID) const;

  THole *m_hole = nullptr;
  bool m_selecting = false;
  QListWidget *m_list;
  QWidget *m_panel;
  QLineEdit *m_roof, *m_floor, *m_thickness;
  QTableWidget *m_soils;
  QLabel *m_standardLabel;
  TframeLayerProperties *m_properties;
  QToolButton *m_standardButton;
  QComboBox *m_admixtures;
  QStandardItemModel *m_admixtureItems;
  QToolButton *m_editAdmixtures;
  QMenu *m_standardMenu;
  QPushButton *m_add, *m_remove, *m_sort, *m_validate, *m_copy, *m_split, *m_export;
};
