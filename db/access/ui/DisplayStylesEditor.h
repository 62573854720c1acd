#pragma once
// The display styles: the editor of the stored styles (bitmap, colour, CAD hatch and scale) and the
// picker that shows every style as a picture and returns the chosen style's ID.
#include <QDialog>
#include <QImage>
#include <QStringList>

#include <utility>
#include <vector>

class QListWidget;
class QPushButton;
class QTableWidget;
class TCPTHatchList;
class TDELayerType;
class TDELayerTypes;
class TdbModule;
class TDisplayStylesImageList;

// The picker's 176 x 44 picture of a style: its bitmap stretched into the left half (white without
// one), its colour filling the right half.
QImage DisplayStylePicture(const TDELayerType &aStyle);
// "Name: %s", a line feed and a carriage return, and the colour's bytes; empty without a style.
QString DisplayStyleHint(const TDELayerType *aStyle);

class TfrmDisplayStyles : public QDialog
{
public:
  enum TColumn { colName, colImage, colColor, colHatch, colScale };

  TfrmDisplayStyles(TdbModule &aModule, TDELayerTypes &aStyles, TDisplayStylesImageList &aImages,
                    const TCPTHatchList *aHatches, QWidget *parent = nullptr);

  // Fills the pictures and the rows; scrolls to the style aID unless it is -1.
  void SetValues(int aID);
  // Applies the rows to the styles and stores every changed one; false when a row fails its checks.
  bool ApplyRows();
  bool Changed() const { return m_changed; }

  // The cell values the in-place editors write.
  int RowStyleID(int aRow) const;
  int ImageID(int aRow) const;
  void SetImageID(int aRow, int aID);
  unsigned ColorOf(int aRow) const;
  void SetColor(int aRow, unsigned aColor);
  int HatchID(int aRow) const;
  void SetHatchID(int aRow, int aID);

  // The pictures of the cells and pickers, with their image or hatch IDs.
  struct TPictures {
    std::vector<std::pair<int, QImage>> images, hatches;           // 120 x 60
    std::vector<std::pair<int, QImage>> smallImages, smallHatches; // 56 x 28
    QStringList hatchNames;
  };
  const TPictures &Pictures() const { return m_pictures; }

  QTableWidget *grDisplayStyles;
  QPushButton *btnAddStyle, *btnCloneDisplayStyle, *btnImageManager, *btnOK, *btnCancel;

  void AddStyle();
  void CloneSelectedStyle();

private:
  void UpdateImageList();
  void UpdateDisplayStyles();
  void FillItem(const TDELayerType &aStyle, int aRow);
  void updateClone();

  TdbModule &m_module;
  TDELayerTypes &m_styles;
  TDisplayStylesImageList &m_images;
  const TCPTHatchList *m_hatches;
  bool m_changed = false;
  TPictures m_pictures;
};

class TfrmSelectDisplayStyle : public QDialog
{
public:
  explicit TfrmSelectDisplayStyle(QWidget *parent = nullptr);
  // One entry per style in list order, the placeholder style included.
  void SetStyles(const TDELayerTypes &aStyles);
  // Selects aID's entry (keeps the previous selection when none has it) and shows the picker.
  bool SelectDisplayStyle(int &aID);

  QListWidget *lvDisplayStyles;
  QPushButton *btnOK;

protected:
  void showEvent(QShowEvent *) override;
};

// True when a style was stored; the global styles are then sorted by aSortMode.
bool ShowDisplayStylesEditor(TdbModule &aModule, TDELayerTypes &aStyles, TDisplayStylesImageList &aImages,
                             const TCPTHatchList *aHatches, int aSortMode, int aSelectedDisplayStyleID,
                             QWidget *parent = nullptr);
