/*
 * Lets the user edit the soils of a standard in a grid. SetStandards makes a working copy of the
 * standards and must run before SetSoilStandard, which fills the grid. Grid edits go at once into
 * the copied soils. Leaving a standard or pressing OK checks every row, and Apply then stores the
 * changed soils and hands the copy back to the globals; deletions and the genesis and
 * chronostratigraphy editors store at once instead. Two shared states hold this together:
 * m_rowSoils pairs each row below the captions with its soil, and m_filling silences the change
 * handlers while code, not the user, alters the widgets.
 */
#include "SoilEditor.h"

#include "ColumnsWhole.h"
#include "DatabaseModule.h"
#include "Dictionaries.h"
#include "DictionaryPickers.h"
#include "DictionaryTreeEditors.h"
#include "DisplayStylesEditor.h"
#include "FavoritesAndDisplaySettings.h"
#include "HatchList.h"
#include "LayerTypes.h"
#include "PickListDelegate.h"
#include "ReferenceTableDialogs.h"
#include "SoilStandards.h"
#include "SoilStandardsDialogs.h"
#include "TabulonConfig.h"
#include "TabulonGlobals.h"
#include "UserInteraction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// A grid whose first rows are its column captions: they stay in view above the scrolled rows, as a
// header would, in a view of their own over the grid's top margin. The grid itself hides them, so
// no scrolled row ever slips underneath.
class TFrozenRowsGrid : public QTableWidget
{
public:
  TFrozenRowsGrid(int aFrozenRows, QWidget *parent = nullptr)
      : QTableWidget(parent), m_frozenRows(aFrozenRows), m_captions(new QTableView(this))
  {
    m_captions->setObjectName("grSoilsCaptions");
    // Both views share one model, so caption texts need no copying. Hidden rows, spans, widths and
    // heights belong to each view, and these are what syncCaptions has to carry over.
    m_captions->setModel(model());
    // Without focus, selection or editing the caption view is display only, and the keyboard stays
    // with the grid.
    m_captions->setFocusPolicy(Qt::NoFocus);
    m_captions->setSelectionMode(QAbstractItemView::NoSelection);
    m_captions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_captions->horizontalHeader()->hide();
    m_captions->verticalHeader()->hide();
    m_captions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_captions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_captions->setFrameShape(QFrame::NoFrame);
    m_captions->setStyleSheet("QTableView { background: palette(window); }");
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) { m_captions->setColumnWidth(column, size); });
    // The caption view has no scroll bar in sight but still owns one, and following the grid's
    // value keeps captions above their columns.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_captions->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { syncCaptions(); });
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this] { syncCaptions(); });
    // A row inserted into the shared model starts out visible in both views, so every insertion
    // must hide the new data rows from the caption view.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { syncCaptions(); });
  }

  // The model goes with the grid's children and reports its reset on the way out.
  ~TFrozenRowsGrid() override { disconnect(model(), nullptr, this, nullptr); }

  QTableView *Captions() const { return m_captions; }

  // Copies the caption rows' spans and sizes into their view; called when the captions change.
  void syncCaptions()
  {
    // Spans stay in a view until they are cleared, so old ones would mix with those set below.
    m_captions->clearSpans();
    for (int row = 0; row < rowCount(); ++row) {
      // Each row is hidden in exactly one of the two views.
      const bool caption = row < m_frozenRows;
      setRowHidden(row, caption);
      m_captions->setRowHidden(row, !caption);
    }
    for (int row = 0; row < std::min(m_frozenRows, rowCount()); ++row)
      for (int column = 0; column < columnCount(); ++column) {
        // A cell outside any span reports 1 by 1, which needs no span in the caption view.
        const int rows = rowSpan(row, column), columns = columnSpan(row, column);
        if (rows > 1 || columns > 1)
          m_captions->setSpan(row, column, rows, columns);
        // The height comes from the default size because the grid hides these rows, and a hidden
        // section reports a size of 0.
        m_captions->setRowHeight(row, verticalHeader()->defaultSectionSize());
      }
    for (int column = 0; column < columnCount(); ++column)
      m_captions->setColumnWidth(column, columnWidth(column));
    // The number of caption rows may have changed, and with it the margin they need.
    updateGeometries();
  }

protected:
  // Reserves a top margin for the captions and lays their view over it. Two caption rows of 26
  // pixels give a margin of 52, and the caption view starts 52 pixels above the viewport. The
  // margin is set before the base call so that the viewport geometry read afterwards already
  // allows for it.
  void updateGeometries() override
  {
    int height = 0;
    for (int row = 0; row < std::min(m_frozenRows, rowCount()); ++row)
      height += verticalHeader()->defaultSectionSize();
    setViewportMargins(0, height, 0, 0);
    QTableWidget::updateGeometries();
    const QRect area = viewport()->geometry();
    m_captions->setGeometry(area.left(), area.top() - height, area.width(), height);
    // Resizing the caption view can change its scroll range, so the position is taken from the
    // grid again.
    m_captions->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
  }

private:
  int m_frozenRows;
  QTableView *m_captions;
};

} // namespace

namespace
{

// Cells keep their IDs under the same role as the pick list delegate, so an ID picked there is
// found by the itemChanged handler and by saveSoil.
constexpr int ObjectRole = TPickListDelegate::IDRole;

// Only the letters a to z are raised, so filters match the same way for every language.
QString upperAscii(const QString &text)
{
  QString result = text;
  for (QChar &c : result)
    if (c >= 'a' && c <= 'z')
      c = QChar(c.unicode() - 'a' + 'A');
  return result;
}

// Raises a single UTF-16 unit by the same rule as the string version: 'q' becomes 'Q', while an
// accented letter stays as it is. The two must agree, or stored filters would stop matching.
char16_t upperAscii(char16_t c)
{
  return c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : c;
}

// Whether the text, raised as upperAscii raises it, holds the already raised filter; without a
// raised copy of the text, since a typed key tests every soil of the standard.
bool containsRaised(const QString &text, const QString &filter)
{
  // Tries the filter at each place in the text. For "Sand" and "AN", place 0 fails on S, then
  // place 1 matches both letters and j reaches m = 2. An empty filter matches at once, even in an
  // empty text, and a filter longer than the text never enters the loop.
  const qsizetype n = text.size(), m = filter.size();
  const char16_t *t = reinterpret_cast<const char16_t *>(text.constData());
  const char16_t *f = reinterpret_cast<const char16_t *>(filter.constData());
  for (qsizetype i = 0; i + m <= n; ++i) {
    qsizetype j = 0;
    while (j < m && upperAscii(t[i + j]) == f[j])
      ++j;
    if (j == m)
      return true;
  }
  return false;
}

// What a spare item is reset to before it serves another cell: a new item's data and flags.
const QTableWidgetItem &blankItem()
{
  static const QTableWidgetItem blank;
  return blank;
}

// The database program loads its hatch patterns once, at the start of the program, into the
// program-wide list; the globals carry a list of their own only when they were given a library.
const TCPTHatchList *hatchesOf(const TTabulonGlobals &g)
{
  if (g.HatchList && g.HatchList->Count() > 0)
    return g.HatchList.get();
  return CPTHatchList;
}

} // namespace

// Joins hole names with commas, quoting a name that holds a space, comma or quote and doubling the
// quotes inside it. The names A1, B 2 and C"3 give A1,"B 2","C""3".
QString HoleListText(const QStringList &holes)
{
  QStringList quoted;
  for (const QString &hole : holes)
    quoted << (hole.contains(QRegularExpression("[ ,\"]")) ? "\"" + QString(hole).replace("\"", "\"\"") + "\""
                                                           : hole);
  return quoted.join(',');
}

TfrmSoilEditor::TfrmSoilEditor(TdbModule &aModule, QWidget *parent) : QDialog(parent), m_module(aModule)
{
  setWindowTitle(tr("Soil editor"));
  auto *layout = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  lbStandards = new QListWidget;
  left->addWidget(lbStandards);
  btnStandards = new QPushButton(tr("Standards"));
  left->addWidget(btnStandards);
  layout->addLayout(left);

  auto *right = new QVBoxLayout;
  auto *filter = new QHBoxLayout;
  filter->addWidget(new QLabel(tr("Filter:")));
  edFilter = new QLineEdit;
  filter->addWidget(edFilter);
  filter->addWidget(new QLabel(tr("Filter language:")));
  cbFilterLang = new QComboBox;
  filter->addWidget(cbFilterLang);
  right->addLayout(filter);
  grSoils = new TFrozenRowsGrid(HeaderRows);
  grSoils->setObjectName("grSoils");
  grSoils->horizontalHeader()->hide();
  grSoils->verticalHeader()->hide();
  grSoils->verticalHeader()->setDefaultSectionSize(26);
  grSoils->setIconSize(QSize(80, 20));
  right->addWidget(grSoils);
  auto *buttons = new QHBoxLayout;
  btnAddSoil = new QPushButton(tr("&Add soil"));
  btnCloneSoil = new QPushButton(tr("&Clone soil"));
  btnDeleteSoil = new QPushButton(tr("Delete soil"));
  btnSoilComponents = new QPushButton(tr("Edit soil components"));
  btnGenesis = new QPushButton(tr("Edit genesis"));
  btnChrono = new QPushButton(tr("Edit chronostratigraphy"));
  btnDisplayStyles = new QPushButton(tr("Edit display styles"));
  btnOK = new QPushButton(tr("OK"));
  btnCancel = new QPushButton(tr("Cancel"));
  for (QPushButton *b : {btnAddSoil, btnCloneSoil, btnDeleteSoil, btnSoilComponents, btnGenesis, btnChrono,
                         btnDisplayStyles, btnOK, btnCancel})
    buttons->addWidget(b);
  right->addLayout(buttons);
  layout->addLayout(right, 1);

  // The grid is set up before the handlers below are connected, so filling the captions and the
  // language box reaches none of them.
  initializeGrid();
  // Wide enough for the fixed columns and the default language, tall enough for a screen of soils.
  int columns = 0;
  for (int c = 0; c < grSoils->columnCount(); ++c)
    columns += grSoils->columnWidth(c);
  // With the widths set in initializeGrid, the nine fixed columns take 898 pixels and each
  // language adds 256. The list and 60 pixels of slack come on top, and this sum is capped at
  // 1500; a larger size hint of the layout still wins.
  resize(sizeHint().expandedTo(QSize(std::min(lbStandards->sizeHint().width() + columns + 60, 1500), 620)));

  // A line equal to m_standardLine is already shown. When SelectStandard refuses a change, it puts
  // the selection back itself.
  connect(lbStandards, &QListWidget::currentRowChanged, this, [this](int line) {
    if (!m_filling && line != m_standardLine)
      SelectStandard(line);
  });
  connect(grSoils, &QTableWidget::currentCellChanged, this, [this](int row, int) {
    if (!m_filling)
      updateSoilButtons(SoilOfRow(row), row);
  });
  connect(grSoils, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (m_filling || item->row() < HeaderRows)
      return;
    // An edited cell may no longer read as a refill would write it, so the next fill has to
    // rewrite the rows it keeps, even if only the filter changes.
    m_rowsMatchSoils = false;
    TSoilType *soil = SoilOfRow(item->row());
    if (!soil)
      return;
    const int column = item->column();
    if (column >= colMain && column <= colFourth) {
      // The distance from colMain is the component's position, 0 for the main one. A cell without
      // an ID is stored as -1, since toInt alone would turn it into 0.
      soil->SetSoilCategory(column - colMain,
                            item->data(ObjectRole).isValid() ? item->data(ObjectRole).toInt() : -1);
    } else if (column == colName) {
      soil->SetDefaultName(item->text());
    } else if (column == colSymbol) {
      soil->SetDefaultShortcut(item->text());
    } else if (column >= LanguageColumn) {
      // Each language owns two neighbouring columns, name then symbol. An offset of 3 from
      // LanguageColumn gives 3 / 2 = 1, the second language, and the odd remainder means its
      // symbol.
      const int language = m_languages[std::size_t((column - LanguageColumn) / 2)];
      if (TLanguageValue *translation = soil->Languages().GetByLanguageID(language)) {
        if ((column - LanguageColumn) % 2 == 0)
          translation->SetName(item->text());
        else
          translation->SetShortcut(item->text());
      }
    }
  });
  connect(grSoils, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    if (!SoilOfRow(row) || !m_module.Globals)
      return;
    TTabulonGlobals &g = *m_module.Globals;
    const int id = grSoils->item(row, column)->data(ObjectRole).toInt();
    if (column == colGenesis || column == colChrono) {
      const TDictionaryValues *dictionary = column == colGenesis ? g.Sedimentations.get() : g.Chrono.get();
      // An ID of 0 or less means that nothing is set, so the tree opens with no current value.
      // Likewise a null choice is stored as 0.
      TDictionaryValue *current = id > 0 ? dictionary->GetByID(id, true) : nullptr;
      TDictionaryValue *chosen = SelectDictionaryValueInTree(
          dictionary, column == colGenesis ? tr("Select sedimentation") : tr("Select chronostratygraphy"),
          current, this);
      if (chosen != current)
        SetCellID(row, column, chosen ? chosen->ID() : 0);
    } else if (column == colStyle) {
      TfrmSelectDisplayStyle picker(this);
      picker.SetStyles(*g.DisplayStyles);
      // The variable carries the current style into the picker and the chosen one back, so it is
      // compared with the untouched id to skip a change that changes nothing.
      int chosen = id;
      if (picker.SelectDisplayStyle(chosen) && chosen != id)
        SetCellID(row, column, chosen);
    }
  });
  connect(cbFilterLang, &QComboBox::currentIndexChanged, this, [this](int index) {
    const int language = cbFilterLang->itemData(index).toInt();
    for (const TSoilFilter &f : m_filters)
      if (f.LangID == language) {
        // Every language keeps its own filter text, and all of them apply together. Switching the
        // language therefore only shows another text, and m_filling keeps that from running
        // SetFilter. The text appears in capitals, as SetFilter stored it.
        m_filling = true;
        edFilter->setText(f.Filter);
        m_filling = false;
      }
  });
  connect(edFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
    if (!m_filling)
      SetFilter(text);
  });
  connect(btnStandards, &QPushButton::clicked, this, [this] {
    if (!m_module.Globals || !ShowSoilStandards(m_module, *m_module.Globals->SoilStandards, this))
      return;
    // New and removed standards reach the copy; the soils being edited stay.
    const TSoilStandards &global = *m_module.Globals->SoilStandards;
    // The shown standard is remembered by ID, since its line can move and its object can go while
    // the lists are matched.
    const int shown = m_standard ? m_standard->ID : -1;
    // Counting down keeps the remaining indices right while entries are removed.
    for (int i = m_standards->Count() - 1; i >= 0; --i)
      if (!global.GetSoilStandardByID(m_standards->Get(i)->ID)) {
        // The pointer is dropped before its standard is removed, so nothing below uses it
        // afterwards.
        if (m_standards->Get(i) == m_standard)
          m_standard = nullptr;
        m_standards->Remove(m_standards->Get(i)->ID);
      }
    for (int i = 0; i < global.Count(); ++i) {
      const TSoilStandard *from = global.Get(i);
      TSoilStandard *standard = m_standards->GetSoilStandardByID(from->ID);
      if (!standard) {
        auto added = std::make_unique<TSoilStandard>(from->ID, from->LanguageID(), from->SoilStages,
                                                     from->Sedimentations, from->Chrono);
        added->Assign(from);
        standard = m_standards->Add(std::move(added));
      }
      // Names are taken over for standards that were already in the copy as well, since they may
      // have been renamed.
      standard->SetStandardName(from->StandardName());
      standard->SetStandardShortcut(from->StandardShortcut());
    }
    m_filling = true;
    lbStandards->clear();
    int line = -1;
    for (int i = 0; i < m_standards->Count(); ++i) {
      lbStandards->addItem(m_standards->Get(i)->StandardName());
      if (m_standards->Get(i)->ID == shown)
        line = i;
    }
    m_standardLine = line;
    lbStandards->setCurrentRow(line);
    m_filling = false;
    // The shown standard is gone, or none was shown. With m_standard null, SelectStandard skips
    // saving the rows, whose soils may no longer exist.
    if (line < 0 && m_standards->Count() > 0) {
      m_standard = nullptr;
      SelectStandard(0);
    }
  });
  connect(btnDisplayStyles, &QPushButton::clicked, this, [this] {
    if (!m_module.Globals)
      return;
    TTabulonGlobals &g = *m_module.Globals;
    const TSoilType *soil = SoilOfRow(grSoils->currentRow());
    if (ShowDisplayStylesEditor(m_module, *g.DisplayStyles, *g.DisplayStyleImages, hatchesOf(g),
                                g.Config->DisplayStyleSortByMode, soil ? soil->DisplayStyleID() : -1, this)) {
      // The icons must be rebuilt before the refill, because showSoil picks them from m_smallIcons
      // by the style's index.
      updateDisplayStyles();
      fillStandard(m_standard);
    }
  });
  connect(btnSoilComponents, &QPushButton::clicked, this, [this] {
    // The component columns read the reloaded dictionary; the soils keep their component IDs.
    if (ShowSoilComponentsEditor(m_module, this) && m_module.LoadSoilStages())
      fillStandard(m_standard);
  });
  // The edited trees are stored at once; the grid shows their new names.
  connect(btnGenesis, &QPushButton::clicked, this, [this] {
    TTabulonGlobals *g = m_module.Globals;
    if (!g || !ShowGenesisEditor(*g->Sedimentations, g->SoilLanguages.get(), g->Config->LanguageID, this))
      return;
    // A failed save is reported, but the grid is filled again all the same, since it reads the
    // names from the dictionary in memory that was just edited.
    if (!m_module.SaveSedimentation())
      ui::showError(m_module.LastError);
    fillStandard(m_standard);
  });
  connect(btnChrono, &QPushButton::clicked, this, [this] {
    TTabulonGlobals *g = m_module.Globals;
    if (!g || !ShowChronoEditor(*g->Chrono, g->SoilLanguages.get(), g->Config->LanguageID, this))
      return;
    if (!m_module.SaveChrono())
      ui::showError(m_module.LastError);
    fillStandard(m_standard);
  });
  connect(btnAddSoil, &QPushButton::clicked, this, [this] { AppendSoil(0); });
  connect(btnCloneSoil, &QPushButton::clicked, this, [this] { CloneSoil(); });
  connect(btnDeleteSoil, &QPushButton::clicked, this, [this] { DeleteSoil(); });
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // The dialog stays open when a check or a save fails, so the user can correct the row and try
    // again.
    if (Apply())
      accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSoilEditor::~TfrmSoilEditor() = default;

// Builds one 80 by 20 icon for each display style, in the order of the style list. styleIcon
// relies on the equal indices, so this has to run again whenever that list changes.
void TfrmSoilEditor::updateDisplayStyles()
{
  m_smallIcons.clear();
  if (!m_module.Globals)
    return;
  const TDELayerTypes &styles = *m_module.Globals->DisplayStyles;
  for (int i = 0; i < styles.Count(); ++i)
    m_smallIcons.push_back(
        QIcon(QPixmap::fromImage(DisplayStylePicture(*styles.Get(i))
                                     .scaled(80, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
}

void TfrmSoilEditor::initializeGrid()
{
  m_filling = true;
  // The first filter belongs to the default name and carries language ID -1, the same value as the
  // "Default" entry of the language box.
  m_filters = {{colName, QString(), -1}};
  cbFilterLang->addItem(tr("Default"), -1);
  if (m_module.Globals)
    for (int i = 0; i < m_module.Globals->SoilLanguages->Count(); ++i) {
      const TSoilLanguage *language = m_module.Globals->SoilLanguages->Get(i);
      if (!language->Visible)
        continue;
      // The column is worked out from the number of languages so far, so this must come before the
      // language is added. The second visible language sees a size of 1 and gets LanguageColumn +
      // 2.
      m_filters.push_back({LanguageColumn + 2 * int(m_languages.size()), QString(), language->LangID});
      m_languages.push_back(language->LangID);
      cbFilterLang->addItem(language->LangName, language->LangID);
    }
  grSoils->setColumnCount(LanguageColumn + 2 * int(m_languages.size()));
  grSoils->setRowCount(HeaderRows);
  // Spare items are kept per column, so the column count has to be final here; newItem and
  // removeDataRows index this list without a check.
  m_spareItems.resize(std::size_t(grSoils->columnCount()));
  auto header = [this](int row, int column, const QString &text, int rows, int columns) {
    auto *item = new QTableWidgetItem(text);
    // Enabled is the only flag, so a caption can be neither edited nor selected.
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    grSoils->setItem(row, column, item);
    if (rows > 1 || columns > 1)
      grSoils->setSpan(row, column, rows, columns);
  };
  header(0, colGenesis, tr("Genesis"), 2, 1);
  header(0, colChrono, tr("Chronostratygraphy"), 2, 1);
  header(0, colStyle, tr("Display style"), 2, 1);
  header(0, colMain, tr("Components"), 1, 4);
  header(0, colName, tr("Default language"), 1, 2);
  const QStringList second{tr("Main"), tr("Second"), tr("Third"), tr("Fourth"), tr("Name"), tr("Symbol")};
  for (int i = 0; i < second.size(); ++i)
    header(1, colMain + i, second[i], 1, 1);
  const int widths[] = {128, 128, 98, 72, 72, 72, 72, 192, 64};
  for (int c = 0; c < LanguageColumn; ++c)
    grSoils->setColumnWidth(c, widths[c]);
  for (std::size_t k = 0; k < m_languages.size(); ++k) {
    const int column = LanguageColumn + 2 * int(k);
    header(0, column, m_module.Globals->SoilLanguages->GetNameByID(m_languages[k]), 1, 2);
    header(1, column, tr("Name"), 1, 1);
    // Keeps the language's ID with its name caption.
    grSoils->item(1, column)->setData(ObjectRole, m_languages[k]);
    header(1, column + 1, tr("Symbol"), 1, 1);
    grSoils->setColumnWidth(column, 192);
    grSoils->setColumnWidth(column + 1, 64);
  }
  // Spans and widths set after the rows were inserted cause no model signal for the spans, so the
  // caption view must be brought up to date by hand.
  static_cast<TFrozenRowsGrid *>(grSoils)->syncCaptions();
  KeepColumnsWhole(grSoils);
  if (m_module.Globals) {
    const int configured = cbFilterLang->findData(m_module.Globals->Config->LanguageID);
    cbFilterLang->setCurrentIndex(configured);
  }
  auto *components = new TPickListDelegate(
      [this] {
        std::vector<TPickListDelegate::TEntry> entries;
        if (m_module.Globals)
          for (int i = 0; i < m_module.Globals->SoilStages->Count(); ++i) {
            const TDictionaryValue *value = m_module.Globals->SoilStages->Get(i);
            entries.emplace_back(value->Name(), value->ID());
          }
        return entries;
      },
      grSoils);
  // One delegate serves all four component columns. The grid does not take ownership of a column
  // delegate, which is why it was created as the grid's child.
  for (int c = colMain; c <= colFourth; ++c)
    grSoils->setItemDelegateForColumn(c, components);
  m_filling = false;
  updateDisplayStyles();
}

void TfrmSoilEditor::SetStandards(const TSoilStandards &aValue)
{
  // Edits go into this copy, so the standards passed in stay as they are until Apply assigns the
  // copy back.
  m_standards = std::make_unique<TSoilStandards>();
  m_standards->Assign(&aValue);
  // Apply stores only soils marked as changed, so marks that came with the copy are reset first.
  m_standards->ResetChanged(false);
  m_rowsMatchSoils = false;
  m_filling = true;
  lbStandards->clear();
  for (int i = 0; i < m_standards->Count(); ++i)
    lbStandards->addItem(m_standards->Get(i)->StandardName());
  m_filling = false;
  // The old pointer belonged to the copy just replaced. Null also tells the next SelectStandard
  // that there are no rows to save first.
  m_standard = nullptr;
  m_standardLine = -1;
}

// Shows the standard with the same ID as the one given. IDs are compared because the caller's
// object comes from another list than the copy. A null or unknown standard leads to the first
// line, and an empty list only disables the soil buttons.
void TfrmSoilEditor::SetSoilStandard(const TSoilStandard *aValue)
{
  int line = 0;
  for (int i = 0; aValue && i < m_standards->Count(); ++i)
    if (m_standards->Get(i)->ID == aValue->ID)
      line = i;
  if (m_standards->Count() > 0)
    SelectStandard(line);
  else
    updateSoilButtons(nullptr, -1);
}

bool TfrmSoilEditor::SelectStandard(int aLine)
{
  if (aLine < 0 || aLine >= m_standards->Count())
    return false;
  // The rows of the standard being left must pass their checks first. If one fails, the list goes
  // back to m_standardLine, which still names the old standard, and nothing else changes.
  // Selecting the same standard again skips this check.
  if (m_standard && m_standards->Get(aLine) != m_standard && !SaveSoilStandard()) {
    m_filling = true;
    lbStandards->setCurrentRow(m_standardLine);
    m_filling = false;
    return false;
  }
  m_standardLine = aLine;
  m_filling = true;
  lbStandards->setCurrentRow(aLine);
  m_filling = false;
  m_standard = m_standards->Get(aLine);
  fillStandard(m_standard);
  updateSoilButtons(SoilOfRow(grSoils->currentRow()), grSoils->currentRow());
  return true;
}

// Brings the grid's rows in line with the soils that pass the filters. It lists the wanted soils,
// marks which shown rows can stay, then walks both lists together, removing and inserting rows in
// blocks. It does nothing without a standard. aFilterOnly says that the caller changed only the
// filter, which allows kept rows to go untouched.
void TfrmSoilEditor::fillStandard(TSoilStandard *aStandard, bool aFilterOnly)
{
  if (!aStandard)
    return;
  m_filling = true;
  const int currentRow = grSoils->currentRow(), currentColumn = grSoils->currentColumn();
  // A row whose soil is still shown keeps its items, so typing a filter only removes and inserts
  // the rows that changed instead of building thousands of cells per key. Kept rows take every
  // text from their soil again, as a rebuild would, unless nothing has touched rows or soils
  // since the last fill and only the filter changed.
  const bool refreshKept = !(aFilterOnly && m_rowsMatchSoils);
  std::vector<TSoilType *> wanted;
  // The place of each wanted soil in the list, looked up by address.
  std::vector<std::pair<const TSoilType *, int>> position;
  const std::vector<const TSoilFilter *> active = activeFilters();
  for (int i = 0; i < aStandard->Count(); ++i)
    if (passesFilters(aStandard->Get(i), active)) {
      position.emplace_back(aStandard->Get(i), int(wanted.size()));
      wanted.push_back(aStandard->Get(i));
    }
  // The binary search below needs the pairs in order of address.
  std::sort(position.begin(), position.end());
  // Shown rows in the order of the standard stay; any other is removed.
  std::vector<TSoilType *> shown;
  int last = -1;
  for (TSoilType *soil : m_rowSoils) {
    // Only the address of a shown soil is compared here, never its contents, because the soil may
    // have been removed with its standard. The -1 sorts before every real place, so the search
    // lands on the soil's own pair if there is one.
    const auto found =
        std::lower_bound(position.begin(), position.end(), std::pair<const TSoilType *, int>(soil, -1));
    // Places must rise from row to row. If shown rows have places 0, 2, 1, the first two stay and
    // the third is marked null; it is removed and its soil inserted again at the right place.
    if (soil && found != position.end() && found->first == soil && found->second > last) {
      last = found->second;
      shown.push_back(soil);
    } else {
      shown.push_back(nullptr);
    }
  }
  int row = HeaderRows;
  std::size_t next = 0; // into shown
  // Example: rows show A, B, C and the wanted soils are A, C, D, so shown is A, null, C. A stays,
  // the row of B is removed, C stays, and D is inserted as a new row at the end.
  for (std::size_t i = 0; i < wanted.size();) {
    std::size_t dropped = next;
    while (dropped < shown.size() && !shown[dropped])
      ++dropped;
    if (dropped > next) {
      // The row number does not advance, since the rows below move up into the gap.
      removeDataRows(row, int(dropped - next));
      next = dropped;
    }
    if (next < shown.size() && shown[next] == wanted[i]) {
      if (refreshKept)
        showSoil(wanted[i], row);
      ++i;
      ++row;
      ++next;
      continue;
    }
    // The wanted soils up to the next kept one are new rows.
    std::size_t end = i;
    // Kept soils appear in the wanted list in the same order, so the run of new rows ends at the
    // next kept soil or at the end of the list.
    while (end < wanted.size() && !(next < shown.size() && shown[next] == wanted[end]))
      ++end;
    insertDataRows(row, int(end - i));
    for (; i < end; ++i)
      showSoil(wanted[i], row++);
  }
  // What is left below the last wanted soil was shown before and is wanted no more.
  removeDataRows(row, grSoils->rowCount() - row);
  // Removing and inserting rows can move the current cell. It returns to the same row number, or
  // to the last row if the grid became shorter.
  if (currentRow >= 0 && (grSoils->currentRow() != currentRow || grSoils->currentColumn() != currentColumn))
    grSoils->setCurrentCell(std::min(currentRow, grSoils->rowCount() - 1), currentColumn);
  m_filling = false;
  m_rowsMatchSoils = true;
  // The cell handler was silent during the fill, so the buttons are updated here for whichever
  // soil now holds the current row.
  const int current = grSoils->currentRow();
  updateSoilButtons(SoilOfRow(current), current);
}

// Gives the text of a dictionary cell. For genesis and chronostratigraphy an ID of 0 or less, or
// an unknown one, gives an empty text. A genesis value with a parent shows both, as in "River →
// Channel".
QString TfrmSoilEditor::dictionaryText(int aColumn, int aID) const
{
  if (!m_module.Globals)
    return {};
  const TTabulonGlobals &g = *m_module.Globals;
  if (aColumn == colGenesis || aColumn == colChrono) {
    const TDictionaryValue *value =
        aID > 0 ? (aColumn == colGenesis ? g.Sedimentations : g.Chrono)->GetByID(aID, true) : nullptr;
    if (!value)
      return {};
    if (aColumn == colGenesis && value->Parent)
      return QString::fromUtf8("%1 \u2192 %2").arg(value->Parent->Name(), value->Name());
    return value->Name();
  }
  // A component without an entry of its own shows the text of the entry with ID -1, if there is
  // one.
  const TDictionaryValue *value = g.SoilStages->GetByID(aID, false);
  if (!value)
    value = g.SoilStages->GetByID(-1, false);
  return value ? value->Name() : QString();
}

// Collects the filters that hold more than blanks, once per fill rather than once per soil. The
// pointers lead into m_filters and hold only while that list is unchanged. Trimming serves this
// test alone; blanks inside a used filter still count when matching.
std::vector<const TSoilFilter *> TfrmSoilEditor::activeFilters() const
{
  std::vector<const TSoilFilter *> active;
  for (const TSoilFilter &f : m_filters)
    if (!f.Filter.trimmed().isEmpty())
      active.push_back(&f);
  return active;
}

// A soil must match every active filter. A filter for a language in which the soil has no
// translation is passed over and does not hide the soil.
bool TfrmSoilEditor::passesFilters(const TSoilType *aSoil,
                                   const std::vector<const TSoilFilter *> &aActive) const
{
  for (const TSoilFilter *f : aActive) {
    if (f->LangID == -1) {
      if (!containsRaised(aSoil->DefaultName(), f->Filter))
        return false;
    } else if (const TLanguageValue *translation = aSoil->Languages().GetByLanguageID(f->LangID)) {
      if (!containsRaised(translation->Name(), f->Filter))
        return false;
    }
  }
  return true;
}

// Writes one soil into a row that already exists in both the grid and m_rowSoils. The caller must
// have set m_filling, or each cell written here would come back through the itemChanged handler as
// a user's edit.
void TfrmSoilEditor::showSoil(TSoilType *aSoil, int aRow)
{
  // Cells are made once; on a row that already shows them only what differs is set, since every
  // change is a signal and a repaint.
  auto set = [this, aRow](int column, const QString &text, const QVariant &id) {
    QTableWidgetItem *item = grSoils->item(aRow, column);
    if (!item) {
      item = newItem(column);
      item->setText(text);
      if (id.isValid())
        item->setData(ObjectRole, id);
      // These columns change through the double click, which opens a picker, so typing into them
      // is switched off.
      if (column <= colStyle)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      // The new item is filled before it joins the table, so its text, ID and flags cause no
      // signals of their own.
      grSoils->setItem(aRow, column, item);
      return item;
    }
    item->setText(text);
    if (id.isValid())
      item->setData(ObjectRole, id);
    return item;
  };
  // The soil is recorded before the cells are filled, because setRowColour at the end finds it
  // through SoilOfRow.
  m_rowSoils[std::size_t(aRow - HeaderRows)] = aSoil;
  set(colName, aSoil->DefaultName(), QVariant());
  set(colSymbol, aSoil->DefaultShortcut(), QVariant());
  auto *style = set(colStyle, QString(), aSoil->DisplayStyleID());
  const QIcon icon = styleIcon(aSoil->DisplayStyleID());
  // QIcon has no comparison of its own, so the cache keys tell whether the picture is the same.
  if (style->icon().cacheKey() != icon.cacheKey())
    style->setIcon(icon);
  set(colGenesis, dictionaryText(colGenesis, aSoil->SedimentationID()), aSoil->SedimentationID());
  set(colChrono, dictionaryText(colChrono, aSoil->ChronoID()), aSoil->ChronoID());
  for (int position = 0; position < 4; ++position) {
    // The cell keeps the soil's real ID even when dictionaryText falls back to another entry's
    // text, so saving does not turn the fallback into a value.
    const int id = aSoil->Property(position);
    set(colMain + position, dictionaryText(colMain, id), id);
  }
  for (std::size_t k = 0; k < m_languages.size(); ++k) {
    const TLanguageValue *translation = aSoil->Languages().GetByLanguageID(m_languages[k]);
    set(LanguageColumn + 2 * int(k), translation ? translation->Name() : QString(), QVariant());
    set(LanguageColumn + 2 * int(k) + 1, translation ? translation->Shortcut() : QString(), QVariant());
  }
  setRowColour(aRow);
}

// Removes rows from the grid and from m_rowSoils together, so that the two stay in step. aRow
// counts grid rows, captions included, and a count of 0 or less does nothing, which fillStandard
// relies on. Items are taken out first and kept per column for newItem, because the table deletes
// any item still in a removed row.
void TfrmSoilEditor::removeDataRows(int aRow, int aCount)
{
  if (aCount <= 0)
    return;
  {
    // The rows go at once, so the views need no word of each cell taken from them.
    const QSignalBlocker quiet(grSoils->model());
    for (int row = aRow; row < aRow + aCount; ++row)
      for (int c = 0; c < grSoils->columnCount(); ++c)
        if (QTableWidgetItem *item = grSoils->takeItem(row, c))
          m_spareItems[std::size_t(c)].emplace_back(item);
  }
  // This comes after the blocker's scope has ended, since the views must hear that the rows are
  // gone.
  grSoils->model()->removeRows(aRow, aCount);
  const auto first = m_rowSoils.begin() + (aRow - HeaderRows);
  m_rowSoils.erase(first, first + aCount);
}

// Adds empty rows with null soils; showSoil must follow for each of them. Inserting a block at
// once makes the grid run syncCaptions, which visits every row, only once for the block.
void TfrmSoilEditor::insertDataRows(int aRow, int aCount)
{
  grSoils->model()->insertRows(aRow, aCount);
  m_rowSoils.insert(m_rowSoils.begin() + (aRow - HeaderRows), std::size_t(aCount), nullptr);
}

QTableWidgetItem *TfrmSoilEditor::newItem(int aColumn)
{
  std::vector<std::unique_ptr<QTableWidgetItem>> &spare = m_spareItems[std::size_t(aColumn)];
  if (spare.empty())
    return new QTableWidgetItem;
  // A spare item was taken out of the table and belongs to no one but the pool. Releasing it
  // passes ownership to the caller, and setItem then gives it to the grid.
  QTableWidgetItem *item = spare.back().release();
  spare.pop_back();
  *item = blankItem();
  return item;
}

// Finds the icon by the style's place in the style list. An unknown style, or one without an icon
// built yet, gets an empty icon.
QIcon TfrmSoilEditor::styleIcon(int aStyleID) const
{
  const int index = m_module.Globals ? m_module.Globals->DisplayStyles->IndexOf(aStyleID) : -1;
  return index >= 0 && index < int(m_smallIcons.size()) ? m_smallIcons[std::size_t(index)] : QIcon();
}

void TfrmSoilEditor::setRowColour(int aRow)
{
  const TSoilType *soil = SoilOfRow(aRow);
  if (!soil)
    return;
  // A known soil that already has an ID keeps this empty brush, which also clears a colour the row
  // had before. Unknown soils are tested first, so their colour wins over that of new soils with a
  // negative ID.
  QBrush brush;
  if (soil->Unknown)
    brush = QColor(255, 203, 151);
  else if (soil->ID() < 0)
    brush = QColor(225, 252, 255);
  for (int c = 0; c < grSoils->columnCount(); ++c)
    if (QTableWidgetItem *item = grSoils->item(aRow, c))
      if (item->background() != brush)
        item->setBackground(brush);
}

// Returns null for a caption row, for -1 when there is no current row, and for rows past the end.
// The first test also keeps a negative difference from wrapping into a huge index. With two
// caption rows, grid row 5 is entry 3.
TSoilType *TfrmSoilEditor::SoilOfRow(int aRow) const
{
  if (aRow < HeaderRows || std::size_t(aRow - HeaderRows) >= m_rowSoils.size())
    return nullptr;
  return m_rowSoils[std::size_t(aRow - HeaderRows)];
}

// Sets an ID picked in a dialog in both the cell and the soil. Both are needed, because saveSoil
// later copies the cell's ID back into the soil. The handler is silenced, as the soil is updated
// here directly.
void TfrmSoilEditor::SetCellID(int aRow, int aColumn, int aID)
{
  TSoilType *soil = SoilOfRow(aRow);
  if (!soil)
    return;
  m_rowsMatchSoils = false;
  m_filling = true;
  QTableWidgetItem *item = grSoils->item(aRow, aColumn);
  item->setData(ObjectRole, aID);
  if (aColumn == colGenesis) {
    soil->SetSedimentationID(aID);
    item->setText(dictionaryText(aColumn, aID));
  } else if (aColumn == colChrono) {
    soil->SetChronoID(aID);
    item->setText(dictionaryText(aColumn, aID));
  } else if (aColumn == colStyle) {
    soil->SetDisplayStyleID(aID);
    item->setIcon(styleIcon(aID));
  } else if (aColumn >= colMain && aColumn <= colFourth) {
    soil->SetSoilCategory(aColumn - colMain, aID);
    item->setText(dictionaryText(colMain, aID));
  }
  m_filling = false;
}

void TfrmSoilEditor::SetFilter(const QString &aText)
{
  // When no language is selected, -2 stands in. It differs from the -1 of the default language, so
  // the text is not stored there by mistake.
  const int language = cbFilterLang->currentData().isValid() ? cbFilterLang->currentData().toInt() : -2;
  for (TSoilFilter &f : m_filters)
    if (f.LangID == language)
      f.Filter = upperAscii(aText);
  fillStandard(m_standard, true);
}

void TfrmSoilEditor::updateSoilButtons(TSoilType *aSoil, int aRow)
{
  btnCloneSoil->setEnabled(aSoil != nullptr);
  btnDeleteSoil->setEnabled(aSoil != nullptr);
  if (aSoil) {
    // Clone and delete work on this remembered row, not on the grid's current one. It keeps its
    // old value when there is no soil, but both buttons are then disabled.
    m_buttonsRow = aRow;
    btnCloneSoil->setToolTip(tr("Clone soil \"%1\" with all properties").arg(aSoil->DefaultName()));
  } else {
    btnCloneSoil->setToolTip(tr("Select any soil to clone it"));
  }
}

// Copies the cells of a row into a soil, which need not be the row's own: AppendSoil passes a new
// soil to clone the row. Returns 0 on success, 1 without a soil, 2 for an empty name, 3 for a
// missing main component, 7 for an unknown style and 8 for a style with a negative ID.
// aIgnoreErrors skips only checks 2 and 3.
int TfrmSoilEditor::saveSoil(TSoilType *aSoil, int aRow, bool aIgnoreErrors)
{
  if (!aSoil)
    return 1;
  m_rowsMatchSoils = false;
  if (grSoils->item(aRow, colName)->text().isEmpty() && !aIgnoreErrors)
    return 2;
  const TDictionaryValues *components = m_module.Globals ? m_module.Globals->SoilStages.get() : nullptr;
  const int main = grSoils->item(aRow, colMain)->data(ObjectRole).toInt();
  // An unknown soil is excused from having a main component; any other needs one with a positive
  // ID that is in the dictionary.
  if (!aSoil->Unknown && !(components && main > 0 && components->GetByID(main, false)) && !aIgnoreErrors)
    return 3;
  aSoil->SetDefaultName(grSoils->item(aRow, colName)->text());
  aSoil->SetDefaultShortcut(grSoils->item(aRow, colSymbol)->text());
  std::vector<int> categories;
  for (int c = colMain; c <= colFourth; ++c)
    categories.push_back(grSoils->item(aRow, c)->data(ObjectRole).toInt());
  // Only unset components at the end are cut off. The IDs 5, 0, 3, 0 become 5, 0, 3, because the
  // gap in the middle keeps the third component in its place.
  while (!categories.empty() && categories.back() <= 0)
    categories.pop_back();
  aSoil->SetSoilCategories(categories);
  const int styleID = grSoils->item(aRow, colStyle)->data(ObjectRole).toInt();
  const TDELayerType *style =
      m_module.Globals ? m_module.Globals->DisplayStyles->GetItemID(styleID) : nullptr;
  if (!style)
    return 7;
  if (style->ID < 0)
    return 8;
  aSoil->SetDisplayStyleID(style->ID);
  for (std::size_t k = 0; k < m_languages.size(); ++k)
    if (TLanguageValue *translation = aSoil->Languages().GetByLanguageID(m_languages[k])) {
      translation->SetName(grSoils->item(aRow, LanguageColumn + 2 * int(k))->text());
      translation->SetShortcut(grSoils->item(aRow, LanguageColumn + 2 * int(k) + 1)->text());
    }
  aSoil->SetSedimentationID(grSoils->item(aRow, colGenesis)->data(ObjectRole).toInt());
  aSoil->SetChronoID(grSoils->item(aRow, colChrono)->data(ObjectRole).toInt());
  return 0;
}

// Writes all rows back to their soils and stops at the first one that fails, moving the cursor
// there and naming the reason. Rows hidden by a filter are not in the grid and are not checked.
// The numbers in the switch are the results of saveSoil.
bool TfrmSoilEditor::SaveSoilStandard()
{
  if (!m_standard)
    return false;
  for (int row = HeaderRows; row < grSoils->rowCount(); ++row) {
    TSoilType *soil = SoilOfRow(row);
    const int code = saveSoil(soil, row, false);
    if (code == 0)
      continue;
    QString reason;
    switch (code) {
    case 1:
      reason = tr("Soil data object is empty");
      break;
    case 2:
      reason = tr("Soil name is empty");
      break;
    case 3:
      reason = tr("Soil has not defined main component");
      break;
    case 7:
      reason = tr("Soil has not defined display style");
      break;
    default:
      reason = tr("Soil display style is incorrect");
      break;
    }
    if (!soil)
      reason = tr("Soil does not exists");
    grSoils->setCurrentCell(row, colName);
    ui::showError(tr("Soil ID: %1, Soil name: %2, Reason: %3")
                      .arg(soil ? soil->ID() : -1)
                      .arg(soil ? soil->DefaultName() : QString(), reason));
    return false;
  }
  return true;
}

// Adds a soil to the standard and a row at the end of the grid. Row 0 means an empty soil, which
// is possible because row 0 is a caption; a larger row is the one to clone.
void TfrmSoilEditor::AppendSoil(int aRow)
{
  if (!m_standard)
    return;
  const TSoilLanguages *languages = m_module.Globals ? m_module.Globals->SoilLanguages.get() : nullptr;
  TSoilType *soil = m_standard->AddSoil(-1, languages);
  if (m_module.Globals)
    if (const TDELayerType *fallback = m_module.Globals->DisplayStyles->DefaultStyle())
      soil->SetDisplayStyleID(fallback->ID);
  if (aRow > 0) {
    // The clone is made from the cells of the source row, so names, components, translations and
    // dictionary IDs all come across in one call.
    saveSoil(soil, aRow, true);
    // A clone starts as a new, ordinary soil even if its source was unknown. An ID of -1 is what
    // DeleteSoil takes as not stored yet.
    soil->SetID(-1);
    soil->Unknown = false;
  }
  const int row = grSoils->rowCount();
  m_filling = true;
  insertDataRows(row, 1);
  // A new soil is shown even when the filter would hide it, so the user sees what was added.
  showSoil(soil, row);
  m_filling = false;
  // The cursor goes to the name of an empty soil, ready for typing. After cloning it stays on the
  // source row.
  if (aRow == 0) {
    grSoils->setCurrentCell(row, colName);
    updateSoilButtons(soil, row);
  }
}

void TfrmSoilEditor::CloneSoil()
{
  // Checking every row first means that the source row has a valid style, so copying it cannot
  // stop halfway with code 7 or 8.
  if (SaveSoilStandard() && m_buttonsRow >= HeaderRows)
    AppendSoil(m_buttonsRow);
}

// Removes the soil from the database at once, not when OK is pressed, so Cancel does not bring it
// back. Unknown soils and soils in use by holes are refused. A soil with ID -1 skips both database
// steps and only leaves the grid and the copy.
void TfrmSoilEditor::DeleteSoil()
{
  TSoilType *soil = SoilOfRow(m_buttonsRow);
  if (!soil) {
    updateSoilButtons(nullptr, -1);
    return;
  }
  if (soil->Unknown) {
    ui::showError(tr("Cannot delete unknown soil."));
    return;
  }
  QStringList holes;
  if (soil->ID() != -1 && m_module.CheckSoilDeletePossibility(soil, &holes)) {
    ui::showError(tr("Cannot delete selected soil because it is in use"));
    ui::showMessage(tr("List of holes: %1%2").arg("\n\r", HoleListText(holes)));
    return;
  }
  if (ui::ask(tr("Are you sure to delete soil %1?. This action cannot be canceled").arg(soil->DefaultName()),
              ui::Yes | ui::No) != ui::Yes)
    return;
  if (soil->ID() != -1) {
    // Only a failure with an error text stops the removal, so an older message is cleared first to
    // keep it from being taken for a new one.
    m_module.LastError.clear();
    if (!m_module.DeleteSoil(soil) && !m_module.LastError.isEmpty()) {
      ui::showError(m_module.LastError);
      return;
    }
    // The global list loses the soil too, since after Cancel nobody would assign the copy to it.
    if (m_module.Globals)
      if (TSoilStandard *global = m_module.Globals->SoilStandards->GetSoilStandardByID(soil->StandardID()))
        global->RemoveSoil(soil->ID());
  }
  m_filling = true;
  // The row goes before the soil does, so m_rowSoils never holds a soil that has been removed from
  // the standard.
  removeDataRows(m_buttonsRow, 1);
  m_filling = false;
  m_standard->RemoveSoil(soil);
  const int current = grSoils->currentRow();
  updateSoilButtons(SoilOfRow(current), current);
}

bool TfrmSoilEditor::Apply()
{
  m_rowsMatchSoils = false;
  if (!SaveSoilStandard())
    return false;
  // The place in this list is the result code of SaveSoil, so the order matters: 4 reads "Soil not
  // found in database". A code outside 1 to 6 is shown as a plain number.
  static const char *reasons[] = {"",
                                  "Soil is empty",
                                  "Soil standard not found",
                                  "Soil display style not found and default display style not found",
                                  "Soil not found in database",
                                  "Soil language record not found",
                                  "Database error"};
  // All standards are gone through, not just the shown one, since the user may have edited
  // several. The others passed their checks when SelectStandard left them.
  for (int s = 0; s < m_standards->Count(); ++s) {
    TSoilStandard *standard = m_standards->Get(s);
    for (int i = 0; i < standard->Count(); ++i) {
      TSoilType *soil = standard->Get(i);
      // A changed translation counts as well, even if the soil itself is not marked.
      if (!soil->Changed() && !soil->Languages().AnyChanged())
        continue;
      const int id = soil->ID();
      const int result = m_module.SaveSoil(soil);
      if (result != TdbModule::ssOK) {
        QString reason = result > 0 && result < 7 ? tr(reasons[result]) : QString::number(result);
        if (!m_module.LastError.isEmpty())
          reason += " " + m_module.LastError;
        ui::showError(tr("Saving to database error. Error: %1, soil: %2, soil ID: %3")
                          .arg(reason, soil->DefaultName())
                          .arg(id));
        // The first failure ends the loop before the globals are touched, and the dialog stays
        // open with the working copy as it is.
        return false;
      }
    }
  }
  if (m_module.Globals) {
    m_module.Globals->SoilStandards->Assign(m_standards.get());
    // The mark is set after the assignment, so the assignment cannot overwrite it. ShowSoilEditor
    // reads it to tell its caller that the standards changed.
    m_module.Globals->SoilStandards->SetChanged(true);
  }
  return true;
}

// Runs the editor as a modal dialog on the program's standards, starting with the given one. The
// result is true only if the user accepted and the global standards are marked as changed; without
// globals the dialog does not open.
bool ShowSoilEditor(TdbModule &aModule, const TSoilStandard *aSoilStandard, QWidget *parent)
{
  if (!aModule.Globals)
    return false;
  TfrmSoilEditor dialog(aModule, parent);
  dialog.SetStandards(*aModule.Globals->SoilStandards);
  dialog.SetSoilStandard(aSoilStandard);
  return dialog.exec() == QDialog::Accepted && aModule.Globals->SoilStandards->Changed();
}
