#pragma once
// Which layer parameters a layer description of the section shows and how: the program-wide list
// of database holes (level 0), or the list of one hole or layer, which may take its parent's
// instead (level 1 and above).
#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QListWidget;
class QPushButton;
class QWidget;
class TParameterDisplaySettings;
class TParametersDisplaySettings;
class TPropertyDefinitions;

class TfrmLayerPropertiesList : public QDialog
{
public:
  // definitions name the parameters (none: they are named by number).
  explicit TfrmLayerPropertiesList(const TPropertyDefinitions *definitions, QWidget *parent = nullptr);
  ~TfrmLayerPropertiesList() override;

  void LoadSettings(const TParametersDisplaySettings &settings);
  void SetLevel(int level);
  // The edited copy.
  const TParametersDisplaySettings &Settings() const { return *FSettings; }

  // Edits one entry; the database program's parameter dialog for layer parameters unless a test
  // sets another.
  std::function<bool(TParameterDisplaySettings *, QWidget *)> EditParameter;

  void btnAddClick();
  void btnEditClick();
  void btnDeleteClick();
  void btnOKClick();
  void btnSetAsDefaultClick();

  QWidget *pGetFromParent = nullptr;
  QCheckBox *cbGetFromParent = nullptr;
  QWidget *pSelectedParameters = nullptr;
  QListWidget *lbSetOfParametersList = nullptr;
  QPushButton *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnOK = nullptr,
              *btnCancel = nullptr, *btnSetAsDefault = nullptr;

private:
  QString displayName(const TParameterDisplaySettings &parameter) const;
  void updateEnabled();

  const TPropertyDefinitions *m_definitions;
  std::unique_ptr<TParametersDisplaySettings> FSettings;
};

// Edits the list in the dialog at the level; true when the user confirmed (the list then holds
// the edit); false at once without a list.
bool EditLayerDescriptionList(TParametersDisplaySettings *list, int level,
                              const TPropertyDefinitions *definitions, QWidget *parent = nullptr);

class TEntities_Cross;
// A double click on the description text of a database hole's layer in the section: its list at
// level 2, and on OK the hole's descriptions and the layer's entities made anew. False when the
// entity is no such text (the click is then the engine's).
bool EditSectionLayerDescriptions(TEntities_Cross &cross, int hEntity, QWidget *parent = nullptr);
