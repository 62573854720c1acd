#pragma once
// The preview's popup menu: display switches of the settings and, for the soil layer under the
// mouse, the layer commands. Items are found by their object names. Dialogs that other units own
// are reached through the hooks; an unset hook gives a clear message.
#include "ClassificationLayers.h"

#include <QMenu>

#include <functional>
#include <map>

class TCPT_CFG;
class TDaneSondowania;
class TLayerSymbols;

class TChartPopup : public QMenu
{
public:
  explicit TChartPopup(QWidget *parent = nullptr);

  TDaneSondowania *Test = nullptr; // not owned; null while no test is open
  TCPT_CFG *Cfg = nullptr;         // not owned
  std::function<void()> Redraw;
  // Dialogs: true when they changed the test.
  std::function<bool(TClassificationLayer *layer)> EditLayer;   // "Edit description"
  std::function<bool(TClassificationLayer *layer)> SplitLayer;  // "Advanced splitting"
  std::function<bool()> MergeLayers;                            // "Merge layers"
  std::function<void(TLayerSymbols &list)> ConfigureSymbolList; // "Configure list"

  QAction *Item(const QString &name) const;
  QMenu *Submenu(const QString &name) const;

  // The checks and enabled states from the settings and the test.
  void SetUpPopupMenu();
  // The test's soil layer under the last press (null: none).
  void SetClickedLayer(TClassificationLayer *layer) { m_layer = layer; }
  TClassificationLayer *ClickedLayer() const { return m_layer; }
  // The states that depend on the pressed point, as the menu opens.
  void PreparePopup();

private:
  QAction *addItem(QMenu *menu, const QString &name, const QString &caption, bool checkable,
                   const std::function<void()> &run);
  QMenu *addSubmenu(QMenu *menu, const QString &name, const QString &title);
  void build();
  // A check item that stores its state in the setting and redraws when that changed it.
  void addSwitch(QMenu *menu, const QString &name, const QString &caption, bool TCPT_CFG::*setting);
  void chooseVerticalAxis();
  void chooseFont(bool depthDescription);
  void rebuildSoilTypes();
  void createLayerSymbolMenu(QMenu *menu, TLayerSymbols &list, TLayersType kind);
  void runLayerCommand(const std::function<bool(TDaneSondowania &, TClassificationLayer *)> &command);
  void redraw();

  std::map<QString, QAction *> m_items;
  std::map<QString, QMenu *> m_menus;
  TClassificationLayer *m_layer = nullptr;
};
