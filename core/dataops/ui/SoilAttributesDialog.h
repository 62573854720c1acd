#pragma once
// "Soil attributes": every soil of every classification (but the database hole) with its soil type,
// unit weight, evaluation parameters and drawing style, one classification at a time; and the
// picker "Select soil image" for a soil's image or hatch. The dialog edits copies: nothing of the
// classifications or the layer types changes before OK.
#include "EvaluationInputs.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QTableWidget;
class QTreeWidget;
class TClassification;
class TDELayerTypes;

// One picture offered for a soil: an image file of the images folder or a hatch pattern.
struct TSoilPicture {
  QString Name;     // the image's file name, or the hatch's display name
  int HatchID = -1; // -1 for an image file
  QImage Thumbnail; // 50 x 25
  QImage Picture;   // 120 x 60
};

class TfrmSoilParameters : public QDialog
{
public:
  explicit TfrmSoilParameters(QWidget *parent = nullptr);
  ~TfrmSoilParameters() override;

  QTableWidget *Grid() const { return m_grid; }
  QTreeWidget *Tree() const { return m_tree; }
  const TClassification *Shown() const { return m_shown; }
  const std::vector<TSoilPicture> &Images() const { return m_images; }
  const std::vector<TSoilPicture> &Hatches() const { return m_hatches; }
  // Double-click on a cell of a soil row, as the grid's double-click does.
  void EditCell(int row, int column);
  // "Reset display settings for all soils".
  void ResetDisplaySettings();
  // The evaluations listed in the header menu of a parameter column (8 to 11).
  QStringList HeaderMenuItems(int column) const;

  void accept() override;

private:
  void showClassification(const TClassification *method);
  bool keepShownRows();
  std::vector<TSoilAttributeRow> rowsFromSoils(const TClassification &method) const;
  std::vector<TSoilAttributeRow> rowsFromGrid() const;
  void fillGrid(const std::vector<TSoilAttributeRow> &rows);
  void setImageCell(int row, const QString &fileName);
  void setHatchCell(int row, int hatchID);
  void setColorCell(int row, int color);
  void headerMenu(const QPoint &pos);

  QTreeWidget *m_tree = nullptr;
  QTableWidget *m_grid = nullptr;
  const TClassification *m_shown = nullptr;
  std::vector<TSoilPicture> m_images;
  std::vector<TSoilPicture> m_hatches;
  // The rows edited so far, by classification number.
  std::map<int, std::vector<TSoilAttributeRow>> m_edits;
  // Built-in drawing styles, once "Reset display settings for all soils" was confirmed.
  std::unique_ptr<TDELayerTypes> m_defaults;
};

// The dialog over the program's classifications; true on OK.
bool ShowSoilAttributes(QWidget *parent = nullptr);
// The picker: index in/out (-1 after "Remove image from selected soil"); false on Cancel.
bool SelectSoilImage(const std::vector<TSoilPicture> &pictures, int &index, const QString &caption,
                     QWidget *parent = nullptr);
// The *.bmp files of exactly 240 x 120 pixels of the folder, in the order found.
std::vector<TSoilPicture> ListSoilImages(const QString &folder);
// Every hatch of the program's hatch list, in list order.
std::vector<TSoilPicture> ListSoilHatches();
