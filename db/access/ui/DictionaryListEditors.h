#pragma once
// Editors of the value lists of layer properties, of the header fields' dictionaries and of the
// translated names of CPT and DPT parameters, straight in their tables: a read-only list of
// properties (fields, parameters), their translated names and, where they have them, their values
// and the values' translations, each a bound grid following the one above it. Every post goes to
// the database at once; the data module then completes the language rows and marks the loaded
// dictionaries changed.
#include <QDialog>

class QPushButton;
class QSqlTableModel;
class QTableView;
class QWidget;
class TDbGrid;
class TPropertyDefinitions;
class TdbModule;
class THeaderDictionaries;
class THeaderFieldsTranslation;
enum class THeaderKind;

class TfrmLayerPropertyDictionariesEdit : public QDialog
{
public:
  explicit TfrmLayerPropertyDictionariesEdit(TdbModule &aModule, QWidget *parent = nullptr);
  // Moves to the property of that ID; -1 or an unknown ID: the first property.
  void SelectProperty(int aPropertyID);
  // Shows the values of a list property (never of property 1) and lets them be added and deleted
  // as the property allows, or always in administrator mode.
  void PropertyChanged();
  // Posts what is being typed in the values, their translations and the property names; false
  // with the server's reason shown when a post is refused.
  bool PostPending();

  TDbGrid *grProperties, *grPropertyNames, *grValues, *grValueTranslations;
  QWidget *pnlValues;
  QPushButton *btnClose;

private:
  TdbModule &m_module;
};

class TfrmHeaderDictionaryEditor : public QDialog
{
public:
  TfrmHeaderDictionaryEditor(TdbModule &aModule, THeaderDictionaries &aDictionaries,
                             THeaderFieldsTranslation &aTranslations, THeaderKind aKind,
                             QWidget *parent = nullptr);
  // Moves to the field of that header ID; -1 or an unknown ID: the first field.
  void SelectField(int aHeaderID);
  // The values are shown only for a field with a dictionary (type 200 or more).
  void FieldChanged();
  bool PostPending();

  TDbGrid *grFields, *grFieldNames, *grValues, *grValueTranslations;
  QWidget *pnlValues;
  QPushButton *btnClose;

private:
  TdbModule &m_module;
  THeaderDictionaries &m_dictionaries;
  THeaderFieldsTranslation &m_translations;
};

// The translated names of the stored CPT or DPT parameters.
class TfrmParameterTranslations : public QDialog
{
public:
  explicit TfrmParameterTranslations(TdbModule &aModule, QWidget *parent = nullptr);
  // Switches to the CPT tables when the list is for CPT, else to the DPT tables when it is for
  // dynamic probing; otherwise the tables stay as they are.
  void SetParameters(const TPropertyDefinitions *aParameters);
  // Stores the translation being typed; false with the server's reason shown when refused.
  bool PostTranslations();

  TDbGrid *grParameterList = nullptr, *grTranslationRows = nullptr;
  // The models and views of the two grids.
  QSqlTableModel *Parameters = nullptr, *Translations = nullptr;
  QTableView *grParameters = nullptr, *grTranslations = nullptr;
  QPushButton *btnClose;
  QString ParameterTable;

private:
  void OpenTables(const QString &aTable);
  TdbModule &m_module;
};

// True when a value of a list property was stored or deleted; callers then reload the layer
// property dictionaries.
bool ShowLayerPropertyDictionariesEditor(TdbModule &aModule, int aPropertyID, QWidget *parent = nullptr);
// False without showing anything when an object is missing. Afterwards the changed dictionaries or
// field texts are reloaded; true when either changed.
bool ShowHeaderDictionaryEditor(TdbModule &aModule, THeaderDictionaries *aDictionaries,
                                THeaderFieldsTranslation *aTranslations, THeaderKind aKind, int aHeaderID,
                                QWidget *parent = nullptr);
// Nothing for a nil list.
void ShowParameterTranslations(TdbModule &aModule, const TPropertyDefinitions *aParameters,
                               QWidget *parent = nullptr);
