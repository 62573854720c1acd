#pragma once
// The grid of one layer's properties: a row per favourite layer property with its value, a
// button for the property's dictionary and one for its characteristic value. The rows write back
// into the layer only when asked (SaveLayer / SaveProperty), so the host decides when edits count.
#include "EnumTexts.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLineEdit;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class TDBDictionaryList;
class TFavoriteList;
class TLayer;
class TLayerProperties;
class TLayerProperty;
class TPropertyDefinition;
class TPropertyDefinitions;

class TframeLayerProperties : public QWidget
{
public:
  enum { colName, colValue, colDict, colCPV };
  // Column 0: the row's definition; column 1: the layer's property (none when it has none);
  // column 2: the chosen dictionary value's ID.
  static constexpr int ObjectRole = Qt::UserRole + 1;

  explicit TframeLayerProperties(QWidget *parent = nullptr);

  // Where the rows come from (none owned): the favourite property IDs in row order, the layer
  // property definitions and the database dictionaries of the dictionary properties.
  void SetSources(const TFavoriteList *aFavorites, TPropertyDefinitions *aDefinitions,
                  const TDBDictionaryList *aDictionaries);
  // Any argument may be null: the button pictures and the host's roof and floor edits.
  void Initialize(const QPixmap *aButtonBMP, QLineEdit *aRoofEdit, QLineEdit *aFloorEdit,
                  const QPixmap *aLCVButtonBMP);
  void UpdatePropertyList();
  // Binds the grid to a layer's properties (not owned); null leaves it bound to none.
  void SetLayerProperties(TLayerProperties *aLayerProperties);
  void UpdateLayerPropertyValue(TLayerProperty *aLayerProperty);
  void UpdateDescriptions();
  // Every row into the layer; stops at the first refusal. False when no layer is shown.
  bool SaveLayer();
  bool SaveProperty(int aRow, bool aShowMessages);

  void EditDictionary(int aRow);
  void EditCharacteristicValue(int aRow);
  // Accepts a typed number, or puts back the property's text when the user keeps its source.
  bool ValidateNumber(int aRow);

  // The per-layer characteristic value dialog (ShowLayerCharacteristicValue unless replaced): it sets the
  // property's source, source ID, method and, for a user value, the value; true on OK.
  std::function<bool(TLayer *, TLayerProperty *)> OnCharacteristicValue;
  // The value editor of a property's dictionary; true on OK, after which the dictionary held by
  // the database dictionaries is the reloaded one.
  std::function<bool(int aPropertyID)> OnEditDictionary;

  QTableWidget *Grid() const { return m_grid; }
  TLayerProperties *LayerProperties() const { return m_layerProperties; }
  TPropertyDefinition *Definition(int aRow) const;
  TLayerProperty *Property(int aRow) const;
  int RowOf(int aPropertyID) const;
  TPropertyDefinition *SelectedPropertyDefinition() const { return m_selectedDefinition; }
  TMeanCalculationMethod SelectedMeanMethod() const { return m_selectedMeanMethod; }

private:
  void setProperty(int aRow, TLayerProperty *aProperty);
  void setDictionaryID(int aRow, int aID);
  QTableWidgetItem *cell(int aRow, int aColumn) const;
  QToolButton *rowButton(int aRow, const QPixmap &aPicture, void (TframeLayerProperties::*aAction)(int));
  void valueTyped(QTableWidgetItem *aItem);

  const TFavoriteList *m_favorites = nullptr;
  TPropertyDefinitions *m_definitions = nullptr;
  const TDBDictionaryList *m_dictionaries = nullptr;
  TLayerProperties *m_layerProperties = nullptr;
  TPropertyDefinition *m_selectedDefinition = nullptr;
  TMeanCalculationMethod m_selectedMeanMethod = mvMean;
  QPixmap m_buttonBMP, m_lcvButtonBMP;
  QLineEdit *m_roofEdit = nullptr;
  QLineEdit *m_floorEdit = nullptr;
  QTableWidget *m_grid;
  bool m_filling = false;
};
