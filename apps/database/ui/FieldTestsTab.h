#pragma once
// The tests attached to a hole in the hole editor: its performed field tests, one page each, and
// the CPT tests of its project that it refers to, each drawn as graphs of its channels.
#include "HoleEditorDialogs.h"

#include <QWidget>

#include <functional>
#include <set>

class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TChartView;
class TDaneSondowania;
class TdbModule;
class THole;
class TPerformedTest;
class TTabulonConfig;
class TframeFieldTest;

class TframeFieldTestsTab : public QWidget
{
public:
  explicit TframeFieldTestsTab(const THoleEditorSources &aSources, QWidget *parent = nullptr);

  // Removes every page and adds one per performed test of the hole.
  void FillHole(THole *aHole);
  // Null does nothing.
  TframeFieldTest *AddFIeldTestTab(TPerformedTest *aTest);
  // Every page saves itself; the first refusal stops.
  bool SavePerformedTests();
  // The page captions from the type dictionary and each frame's language.
  void UpdateLanguage();
  // The toolbar's add button: the chosen types, each asked about when the hole has one already.
  void AddFieldTests();
  void EditFieldTestsList();

  // The field-test-type dictionary editor with the reload of the dictionary; unset, nothing.
  std::function<void()> EditFieldTestTypes;
  // The window's language refresh after the dictionary changed.
  std::function<void()> OnLanguageRefresh;

  QToolButton *AddButton() const { return btnAdd; }
  QToolButton *EditListButton() const { return btnEditList; }
  QTabWidget *Pages() const { return pcFieldTests; }
  TframeFieldTest *Frame(int aIndex) const;

private:
  QString typeName(int aTypeID) const;

  THoleEditorSources m_sources;
  THole *m_hole = nullptr;
  QToolButton *btnAdd, *btnEditList;
  QTabWidget *pcFieldTests;
};

// One CPT test as graphs of its channels over depth; the chosen channels carry over from test to
// test for the frame's life.
class TframeCPTTest : public QWidget
{
public:
  TframeCPTTest(const TPropertyDefinitions *aCPTParameters, QWidget *parent = nullptr);

  void SetDane(TDaneSondowania *aDane);
  TDaneSondowania *Dane() const { return FDane; }
  void UpdateLanguage();
  // Ticks or unticks the entry of a channel; false when the test has no such entry.
  bool SetChannelShown(int aChannel, bool aShown);
  const std::set<int> &SelectedChannels() const { return FSelectedChannels; }

  QTreeWidget *Channels() const { return lvChannels; }
  TChartView *Chart() const { return chTest; }
  // The pane drawing a channel, -1 when it is not drawn.
  int PaneOfChannel(int aChannel) const;
  // The tip the chart shows at a point of the chart: the value of the reading drawn there (within
  // a few pixels); empty away from every reading.
  QString TipAt(const QPoint &aPos) const;

private:
  void entryChanged(QTreeWidgetItem *aItem);
  void addGraph(int aChannel);
  void removeGraph(int aChannel);
  QString caption(int aChannel) const;
  bool eventFilter(QObject *watched, QEvent *event) override;

  const TPropertyDefinitions *m_definitions;
  TDaneSondowania *FDane = nullptr; // not owned
  std::set<int> FSelectedChannels{1, 2, 3};
  std::vector<int> m_paneChannels; // the channel of each pane
  bool m_filling = false;
  QTreeWidget *lvChannels;
  TChartView *chTest;
};

class TframeCPTTestsTab : public QWidget
{
public:
  // Without a data module the tests are shown as they are and none can be added.
  TframeCPTTestsTab(TdbModule *aModule, TTabulonConfig &aConfig, const TPropertyDefinitions *aCPTParameters,
                    QWidget *parent = nullptr);

  void FillHole(THole *aHole);
  // Rebuilds the list, selects the first test and shows it.
  void FillCPTTests();
  void AddCPTTest();
  void RemoveCPTTest();
  void UpdateLanguage();

  // The project's tests window for the hole; true on OK. The window of the project unless replaced.
  std::function<bool(THole *)> ChooseProjectTest;

  QListWidget *List() const { return lbCPTTests; }
  QPushButton *AddButton() const { return btnAdd; }
  QPushButton *RemoveButton() const { return btnRemove; }
  TframeCPTTest *Frame() const { return frameCPTTest; }

private:
  void testSelected(int aRow);

  TdbModule *m_module;
  TTabulonConfig &m_config;
  THole *m_hole = nullptr;
  QListWidget *lbCPTTests;
  QPushButton *btnAdd, *btnRemove;
  TframeCPTTest *frameCPTTest;
};
