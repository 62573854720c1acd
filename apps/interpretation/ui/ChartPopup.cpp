/*
 * Builds the chart's popup menu once, then keeps its ticks, enabled states and layer lists in step
 * with the settings, the test and the pressed soil layer. Items are registered by name as they are
 * built, and later code finds them again by that name. SetUpPopupMenu copies the settings and the
 * test into the items, while PreparePopup handles what depends on the pressed layer, so
 * SetClickedLayer has to come before it. A click runs the other way: the handler writes to the
 * settings or the test, or calls a hook, and then asks for a redraw.
 */
#include "ChartPopup.h"

#include "ChartMenuStates.h"
#include "LaterCommand.h"

#include "CPT_CFG.h"
#include "Classification.h"
#include "DaneSondowania.h"
#include "SoilLayerEditing.h"
#include "UserInteraction.h"

#include <QActionGroup>
#include <QFontDialog>

namespace
{
// Ties a menu item to the pair of values it stands for. The same table builds the items, finds the
// chosen one after a click and ticks the current one, so a new choice needs a row here and no
// other change in those three places.
struct TAxisChoice {
  const char *name;
  const char *caption;
  TDepthStyle style;
  bool asLevel;
};
const TAxisChoice kAxisChoices[] = {
    {"mnLengthBelowGround", "Length below ground level", dsLength, false},
    {"mnLengthToReference", "Length to reference", dsLength, true},
    {"mnDepthBelowGround", "Depth below ground level", dsDepth, false},
    {"mnDepthToReference", "Depth to reference", dsDepth, true},
};

QFont ToQFont(const TFont &font)
{
  // Qt accepts only point sizes above zero, so a stored size of 0 becomes 1.
  QFont result(font.Name);
  result.setPointSize(std::max(1, font.Size));
  result.setBold(font.Bold);
  result.setItalic(font.Italic);
  result.setUnderline(font.Underline);
  return result;
}

// Overwrites these five fields in place; anything else in the target stays as it was.
void FromQFont(const QFont &font, TFont &target)
{
  target.Name = font.family();
  target.Size = font.pointSize();
  target.Bold = font.bold();
  target.Italic = font.italic();
  target.Underline = font.underline();
}
} // namespace

// The items are built before the owner can set Test, Cfg or the hooks, so the handlers read those
// at click time and check them for null.
TChartPopup::TChartPopup(QWidget *parent) : QMenu(parent)
{
  setObjectName(QStringLiteral("mnChart"));
  setToolTipsVisible(true);
  build();
}

// Gives null for an unknown name. The callers in this class use the result unchecked, so a name
// changed in build() must be changed in them too.
QAction *TChartPopup::Item(const QString &name) const
{
  const auto it = m_items.find(name);
  return it == m_items.end() ? nullptr : it->second;
}

QMenu *TChartPopup::Submenu(const QString &name) const
{
  const auto it = m_menus.find(name);
  return it == m_menus.end() ? nullptr : it->second;
}

QAction *TChartPopup::addItem(QMenu *menu, const QString &name, const QString &caption, bool checkable,
                              const std::function<void()> &run)
{
  QAction *action = menu->addAction(caption);
  action->setObjectName(name);
  action->setCheckable(checkable);
  // An empty function leaves the item unconnected, for callers such as addSwitch that attach their
  // own handler.
  if (run)
    connect(action, &QAction::triggered, this, [run] { run(); });
  m_items[name] = action;
  return action;
}

QMenu *TChartPopup::addSubmenu(QMenu *menu, const QString &name, const QString &title)
{
  QMenu *sub = menu->addMenu(title);
  sub->setObjectName(name);
  sub->menuAction()->setObjectName(name);
  m_menus[name] = sub;
  // The submenu's own action is registered as an item too, which lets Item("mnLayer") or
  // Item("mnSoilBarFilling") enable or rename the whole submenu.
  m_items[name] = sub->menuAction();
  return sub;
}

void TChartPopup::build()
{
  QMenu *unit = addSubmenu(this, QStringLiteral("mnDepthUnit"), QStringLiteral("Depth unit"));
  auto *unitGroup = new QActionGroup(this);
  for (const auto &[name, caption] : {std::pair{"meter1", "meter"}, std::pair{"feet1", "feet"}}) {
    QAction *item = addItem(unit, QString::fromLatin1(name), QString::fromLatin1(caption), true, [this] {
      if (!Cfg)
        return;
      // Both unit items share this handler. The group has already moved the tick when it runs, so
      // looking at one item is enough: a click on "feet" leaves "meter" unticked and gives jStopa.
      Cfg->JednostkaGlebokosci = Item(QStringLiteral("meter1"))->isChecked() ? jMetr : jStopa;
      redraw();
    });
    unitGroup->addAction(item);
  }

  QMenu *axis = addSubmenu(this, QStringLiteral("mnVerticalAxis"), QStringLiteral("Vertical axis settings"));
  auto *axisGroup = new QActionGroup(this);
  for (const TAxisChoice &choice : kAxisChoices)
    axisGroup->addAction(addItem(axis, QString::fromLatin1(choice.name), QString::fromLatin1(choice.caption),
                                 true, [this] { chooseVerticalAxis(); }));
  axis->addSeparator();
  addSwitch(axis, QStringLiteral("Showleftaxis1"), QStringLiteral("Show left axis"), &TCPT_CFG::ShowLeftAxis);
  addSwitch(axis, QStringLiteral("Showrightaxis1"), QStringLiteral("Show right axis"),
            &TCPT_CFG::ShowRightAxis);

  addSwitch(this, QStringLiteral("rimchart1"), QStringLiteral("Trim charts"), &TCPT_CFG::ClipCharts);
  addSwitch(this, QStringLiteral("Showheadertable1"), QStringLiteral("Show header table"),
            &TCPT_CFG::ShowTable);
  addSwitch(this, QStringLiteral("Showwaterlevels1"), QStringLiteral("Show water levels"),
            &TCPT_CFG::ShowWaterlevel);
  addSeparator();
  addItem(this, QStringLiteral("Showsoilbar1"), QStringLiteral("Show soil bar"), true, [this] {
    if (!Cfg || !Test)
      return;
    const bool shown = Item(QStringLiteral("Showsoilbar1"))->isChecked();
    // Stored in the test and in the settings; SetUpPopupMenu takes the tick from the test's copy.
    Test->SlupekWidoczny = shown;
    Cfg->ShowSoilBar = shown;
    redraw();
  });
  QMenu *filling = addSubmenu(this, QStringLiteral("mnSoilBarFilling"), QStringLiteral("Soil bar filling"));
  auto *fillGroup = new QActionGroup(this);
  for (const auto &[name, caption, mode] : {std::tuple{"mnColors", "Colors", lfsColor},
                                            std::tuple{"mnPatterns", "Lithologic patterns", lfsBitmap}}) {
    // A structured binding cannot be captured by a lambda in C++17, so the value is first copied
    // to a plain variable.
    const TLayerFillStyle style = mode;
    fillGroup->addAction(
        addItem(filling, QString::fromLatin1(name), QString::fromLatin1(caption), true, [this, style] {
          // Clicking the item that is already ticked still triggers it, and this avoids a needless
          // redraw.
          if (!Cfg || Cfg->SoilBarDisplayMode == style)
            return;
          Cfg->SoilBarDisplayMode = style;
          redraw();
        }));
  }
  addItem(this, QStringLiteral("Soilbardescriptionfont1"), QStringLiteral("Soil bar description font"), false,
          [this] { chooseFont(false); });
  addSwitch(this, QStringLiteral("Showsoilbarlayerdepthinformation1"),
            QStringLiteral("Show soil layer bottom depth/elevation"), &TCPT_CFG::ShowSoilBarDepthDescription);
  addItem(this, QStringLiteral("Soilbarlayerdepthinformationfont1"),
          QStringLiteral("Soil layer bottom description font"), false, [this] { chooseFont(true); });
  QMenu *bars = addSubmenu(this, QStringLiteral("mnLayerBars"), QStringLiteral("Layer bars"));
  addSwitch(bars, QStringLiteral("mnShowGeoEngLayers"), QStringLiteral("Show geological-engeenering layers"),
            &TCPT_CFG::GeoEngBarVisible);
  addSwitch(bars, QStringLiteral("mnShowGeoTechnicalLayers"), QStringLiteral("Show geotechnical layers"),
            &TCPT_CFG::GeoTechnicalBarVisible);
  addSeparator();

  QMenu *layer = addSubmenu(this, QStringLiteral("mnLayer"), QStringLiteral("Layer"));
  addItem(layer, QStringLiteral("Editdesription1"), QStringLiteral("Edit description"), false, [this] {
    if (!m_layer)
      return;
    if (!EditLayer) {
      ui::showMessage(LaterCommandText());
      return;
    }
    if (EditLayer(m_layer))
      redraw();
  });
  addItem(layer, QStringLiteral("mnAddLayerToUpper"), QStringLiteral("Connect to layer above"), false,
          [this] { runLayerCommand(ConnectToLayerAbove); });
  addItem(layer, QStringLiteral("mnAddLayerToBottom"), QStringLiteral("Connect to layer below"), false,
          [this] { runLayerCommand(ConnectToLayerBelow); });
  addItem(layer, QStringLiteral("mnAddLayerToUpperAndBottom"),
          QStringLiteral("Divide the layer between the layers above and below"), false,
          [this] { runLayerCommand(DivideBetweenNeighbours); });
  addItem(layer, QStringLiteral("Split1"), QStringLiteral("Advanced splitting"), false, [this] {
    if (!m_layer)
      return;
    if (!SplitLayer) {
      ui::showMessage(LaterCommandText());
      return;
    }
    if (SplitLayer(m_layer)) {
      if (Test)
        Test->UstawKanalSlupka();
      redraw();
    }
  });
  // These three submenus start empty; PreparePopup fills them for the pressed layer.
  addSubmenu(layer, QStringLiteral("mnChangeSoilType"), QStringLiteral("Change soil type"));
  addSubmenu(layer, QStringLiteral("mnGeoEngLayer"), QStringLiteral("Gelogical-engeenering layer"));
  addSubmenu(layer, QStringLiteral("mnGeoTechLayer"), QStringLiteral("Geotechnical layer"));
  // Placed outside the "Layer" submenu because it works without a pressed layer.
  addItem(this, QStringLiteral("mnMergeLayers"), QStringLiteral("Merge layers"), false, [this] {
    if (!MergeLayers) {
      ui::showMessage(LaterCommandText());
      return;
    }
    if (MergeLayers())
      redraw();
  });
}

// An unset Redraw hook is passed over silently, unlike the dialog hooks, which show a message.
void TChartPopup::redraw()
{
  if (Redraw)
    Redraw();
}

// The setting is passed as a pointer to member and applied to whatever Cfg is current at the
// click, so Cfg may be replaced after the menu is built.
void TChartPopup::addSwitch(QMenu *menu, const QString &name, const QString &caption, bool TCPT_CFG::*setting)
{
  // The handler needs the item itself, which exists only after addItem returns, so it is connected
  // separately.
  QAction *item = addItem(menu, name, caption, true, {});
  connect(item, &QAction::triggered, this, [this, item, setting] {
    // A click flips the tick first. The two are equal when the tick was out of date: with the
    // setting true but the item shown unticked, the click only brings the tick back in line.
    if (!Cfg || Cfg->*setting == item->isChecked())
      return;
    Cfg->*setting = item->isChecked();
    redraw();
  });
}

void TChartPopup::chooseVerticalAxis()
{
  if (!Test || !Cfg)
    return;
  // The group allows one tick, so the first ticked row is the choice; "Depth to reference", for
  // example, applies dsDepth with asLevel true.
  for (const TAxisChoice &choice : kAxisChoices) {
    if (Item(QString::fromLatin1(choice.name))->isChecked()) {
      ApplyVerticalAxis(*Test, *Cfg, choice.style, choice.asLevel);
      break;
    }
  }
  redraw();
}

void TChartPopup::chooseFont(bool depthDescription)
{
  if (!Cfg)
    return;
  // A reference, so that the chosen font is written straight into the settings; cancelling the
  // dialog leaves it untouched.
  TFont &stored = depthDescription ? Cfg->SoilBarDepthDescriptionFont : Cfg->SoilBarFont;
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, ToQFont(stored), parentWidget());
  if (!ok)
    return;
  FromQFont(chosen, stored);
  redraw();
}

// Common path of the commands that may change or remove the pressed layer. When the command
// returns false, the layer stays selected and nothing is redrawn.
void TChartPopup::runLayerCommand(
    const std::function<bool(TDaneSondowania &, TClassificationLayer *)> &command)
{
  if (!Test || !m_layer)
    return;
  if (!command(*Test, m_layer))
    return;
  // The layer may be gone: the next press names the layer anew.
  m_layer = nullptr;
  redraw();
}

// setChecked does not emit triggered, so bringing the ticks up to date here runs none of the
// handlers. Without settings the items keep their earlier states.
void TChartPopup::SetUpPopupMenu()
{
  if (!Cfg)
    return;
  Item(QStringLiteral("meter1"))->setChecked(Cfg->JednostkaGlebokosci == jMetr);
  Item(QStringLiteral("feet1"))->setChecked(Cfg->JednostkaGlebokosci == jStopa);
  Item(QStringLiteral("Showheadertable1"))->setChecked(Cfg->ShowTable);
  Item(QStringLiteral("Showwaterlevels1"))->setChecked(Cfg->ShowWaterlevel);
  Item(QStringLiteral("Showsoilbar1"))->setChecked(Test && Test->SlupekWidoczny);
  Item(QStringLiteral("Showsoilbarlayerdepthinformation1"))->setChecked(Cfg->ShowSoilBarDepthDescription);
  Item(QStringLiteral("mnShowGeoEngLayers"))->setChecked(Cfg->GeoEngBarVisible);
  Item(QStringLiteral("mnShowGeoTechnicalLayers"))->setChecked(Cfg->GeoTechnicalBarVisible);
  Item(QStringLiteral("rimchart1"))->setChecked(Cfg->ClipCharts);
  Item(QStringLiteral("Showleftaxis1"))->setChecked(Cfg->ShowLeftAxis);
  Item(QStringLiteral("Showrightaxis1"))->setChecked(Cfg->ShowRightAxis);
  Item(QStringLiteral("mnColors"))->setChecked(Cfg->SoilBarDisplayMode == lfsColor);
  Item(QStringLiteral("mnPatterns"))->setChecked(Cfg->SoilBarDisplayMode == lfsBitmap);
  // An open test's own depth style takes precedence; the settings supply it only while there is no
  // test.
  const TDepthStyle style = Test ? Test->DepthStyle : Cfg->DepthStyle;
  const bool asLevel = Test ? Test->DepthAsLevel() : Cfg->DepthAsLevel;
  for (const TAxisChoice &choice : kAxisChoices)
    Item(QString::fromLatin1(choice.name))->setChecked(choice.style == style && choice.asLevel == asLevel);
  // The soil bar items need a classified test, so they are disabled without a test as well.
  const bool classified = Test && TestHasClassification(*Test);
  for (const char *name :
       {"Showsoilbar1", "mnSoilBarFilling", "Soilbardescriptionfont1", "Soilbarlayerdepthinformationfont1",
        "Showsoilbarlayerdepthinformation1", "mnShowGeoEngLayers", "mnShowGeoTechnicalLayers"})
    Item(QString::fromLatin1(name))->setEnabled(classified);
}

void TChartPopup::PreparePopup()
{
  const TAxisMenuState axis = Test ? AxisMenuState(*Test) : TAxisMenuState{};
  // "Length below ground level" is not switched here, so it stays available whatever the test
  // allows.
  Item(QStringLiteral("mnDepthBelowGround"))->setEnabled(axis.DepthBelowGround);
  Item(QStringLiteral("mnDepthToReference"))->setEnabled(axis.DepthToReference);
  Item(QStringLiteral("mnLengthToReference"))->setEnabled(axis.LengthToReference);

  const TLayerMenuState layer = Test ? LayerMenuState(*Test, m_layer) : TLayerMenuState{};
  // Forgetting a layer that the test no longer offers makes the layer handlers return early
  // instead of using an old pointer.
  if (!layer.Layer)
    m_layer = nullptr;
  QAction *layerItem = Item(QStringLiteral("mnLayer"));
  layerItem->setEnabled(layer.Layer);
  layerItem->setText(layer.Caption);
  Item(QStringLiteral("Editdesription1"))->setEnabled(layer.Layer);
  Item(QStringLiteral("Split1"))->setEnabled(layer.Layer);
  Item(QStringLiteral("mnAddLayerToUpper"))->setEnabled(layer.ConnectAbove);
  Item(QStringLiteral("mnAddLayerToBottom"))->setEnabled(layer.ConnectBelow);
  Item(QStringLiteral("mnAddLayerToUpperAndBottom"))->setEnabled(layer.Divide);
  Item(QStringLiteral("mnMergeLayers"))->setEnabled(layer.Merge);
  // Without a layer the old entries stay in the submenus, but they cannot be reached because
  // "Layer" is disabled above.
  if (layer.Layer) {
    rebuildSoilTypes();
    if (Cfg) {
      createLayerSymbolMenu(Submenu(QStringLiteral("mnGeoEngLayer")), Cfg->GeologicalEngeeneeringLayers,
                            ltGeoEng);
      createLayerSymbolMenu(Submenu(QStringLiteral("mnGeoTechLayer")), Cfg->GeoTechnicalLayers, ltGeoTech);
    }
  }
}

void TChartPopup::rebuildSoilTypes()
{
  QMenu *menu = Submenu(QStringLiteral("mnChangeSoilType"));
  // Cleared before the method is looked up, so that a test without a classification shows an empty
  // list and not the previous one.
  menu->clear();
  const TClassification *method = Test ? SoilBarClassification(*Test) : nullptr;
  if (!method)
    return;
  const TClassificationSoils &soils = method->Soils();
  for (int i = 0; i < soils.Count(); ++i) {
    const TClassificationSoil *soil = soils.Get(i);
    QAction *item = menu->addAction(soil->Name);
    item->setData(soil->Number);
    // The handler keeps the soil's number by value, not its position or pointer, so it does not
    // depend on the list after the menu is built.
    const int number = soil->Number;
    connect(item, &QAction::triggered, this, [this, number] {
      runLayerCommand([number](TDaneSondowania &test, TClassificationLayer *layer) {
        return ChangeLayerSoil(test, layer, number);
      });
    });
  }
}

// Rebuilds one symbol submenu for the pressed layer. The last two handlers hold the list by
// reference, so the settings that own it must outlive these menu items.
void TChartPopup::createLayerSymbolMenu(QMenu *menu, TLayerSymbols &list, TLayersType kind)
{
  menu->clear();
  const QString current = m_layer ? m_layer->LayerSymbol(kind) : QString();
  auto *group = new QActionGroup(menu);
  // Each assigning handler gets its own copy of this function, since the local one ends with the
  // method. An empty symbol removes the assignment.
  const auto choose = [this, kind](const QString &symbol) {
    if (!Test || !m_layer)
      return;
    const bool visible = SetLayerSymbolCommand(*Test, m_layer, kind, symbol);
    // The command reports whether the bar is now visible, and the matching switch in "Layer bars"
    // follows it without triggering its own handler.
    Item(kind == ltGeoEng ? QStringLiteral("mnShowGeoEngLayers") : QStringLiteral("mnShowGeoTechnicalLayers"))
        ->setChecked(visible);
    // Also when the bar just went away: the pages must not keep showing it.
    redraw();
  };
  QAction *none = menu->addAction(QStringLiteral("Not assigned"));
  none->setCheckable(true);
  none->setChecked(current.isEmpty());
  group->addAction(none);
  connect(none, &QAction::triggered, this, [choose] { choose(QString()); });
  for (int i = 0; i < list.Count(); ++i) {
    const QString symbol = list.Get(i)->Symbol;
    QAction *item = menu->addAction(symbol);
    item->setCheckable(true);
    // Case is ignored, so a layer holding "iia" ticks "IIa". The empty check keeps a blank list
    // entry from competing with "Not assigned" for the tick.
    item->setChecked(!current.isEmpty() && symbol.compare(current, Qt::CaseInsensitive) == 0);
    item->setData(symbol);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [choose, symbol] { choose(symbol); });
  }
  menu->addSeparator();
  QAction *add = menu->addAction(QStringLiteral("Add new symbol"));
  // Adding a symbol does not assign it to the layer; the submenu can list it after the next
  // rebuild.
  connect(add, &QAction::triggered, this, [&list] {
    TLayerSymbol *added = nullptr;
    list.AddNewSymbol(added);
  });
  menu->addSeparator();
  QAction *configure = menu->addAction(QStringLiteral("Configure list"));
  connect(configure, &QAction::triggered, this, [this, &list] {
    if (ConfigureSymbolList)
      ConfigureSymbolList(list);
    else
      ui::showMessage(LaterCommandText());
  });
}
