// The Tools dialogs that act on the window rather than the drawing: the drafting aids together, a
// picture of the drawing written to a file, a point converted between the drawing and the view, and
// the fonts texts can use.
#include "CadCommands.h"

#include "CadApi.h"
#include "CadEngine.h"
#include "CadScene.h"
#include "CadTools.h"
#include "CadView.h"
#include "CadWindow.h"
#include "UserInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <cmath>

namespace cad
{

namespace
{

// Writes the result only on success, so a caller's variable keeps its earlier value when the text
// is refused.
bool readNumber(const QLineEdit *edit, double &out)
{
  bool ok = false;
  const double v = edit->text().trimmed().toDouble(&ok);
  // The conversion also accepts words such as "inf" and "nan", which would slip through as numbers
  // without the finite test.
  if (!ok || !std::isfinite(v))
    return false;
  out = v;
  return true;
}

// Fifteen significant digits show a value such as 0.1 without binary rounding noise. The text uses
// a decimal point whatever the locale, which is the form readNumber takes back.
QLineEdit *numberEdit(QDialog &dialog, const char *name, double value)
{
  auto *edit = new QLineEdit(QString::number(value, 'g', 15), &dialog);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

// The file formats a raster is written in, by the name's extension.
const char *rasterFormat(const QString &fileName)
{
  // Only the part after the last dot counts, in either case: "plan.v2.PNG" gives "png". A null
  // result tells writeRaster to refuse the name before it does any work.
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("png"))
    return "PNG";
  if (suffix == QLatin1String("bmp"))
    return "BMP";
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
    return "JPG";
  return nullptr;
}

} // namespace

// Shows the current aids and snap settings and stores them only after OK. True means the settings
// were stored; false means the dialog was dismissed and nothing changed.
bool runDraftingAidsDialog(int hDwg, QWidget *parent)
{
  // A reference to the drawing's own settings, not a copy: assigning to it takes effect at once,
  // so the fields are read into locals until the dialog is accepted.
  DraftingAids &aids = draftingAids(hDwg);
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgDraftingAids"));
  dialog.setWindowTitle(QStringLiteral("Drafting aids"));
  auto *layout = new QVBoxLayout(&dialog);

  auto *gridBox = new QGroupBox(QStringLiteral("Grid"), &dialog);
  auto *gridForm = new QFormLayout(gridBox);
  auto *grid = new QCheckBox(QStringLiteral("Snap picked points to the grid"), gridBox);
  grid->setObjectName(QStringLiteral("chkGrid"));
  grid->setChecked(aids.grid);
  QLineEdit *gridX = numberEdit(dialog, "editGridX", aids.gridX);
  QLineEdit *gridY = numberEdit(dialog, "editGridY", aids.gridY);
  gridForm->addRow(grid);
  gridForm->addRow(QStringLiteral("Spacing X:"), gridX);
  gridForm->addRow(QStringLiteral("Spacing Y:"), gridY);
  layout->addWidget(gridBox);

  auto *polarBox = new QGroupBox(QStringLiteral("Polar tracking"), &dialog);
  auto *polarForm = new QFormLayout(polarBox);
  auto *polarOn = new QCheckBox(QStringLiteral("Track the next point along polar angles"), polarBox);
  polarOn->setObjectName(QStringLiteral("chkPolar"));
  polarOn->setChecked(aids.polar);
  QLineEdit *angle = numberEdit(dialog, "editPolarAngle", aids.polarAngle);
  polarForm->addRow(polarOn);
  polarForm->addRow(QStringLiteral("Increment angle:"), angle);
  layout->addWidget(polarBox);

  auto *snapBox = new QGroupBox(QStringLiteral("Object snap"), &dialog);
  auto *snapLayout = new QVBoxLayout(snapBox);
  auto *snapOn = new QCheckBox(QStringLiteral("Object Snap On"), snapBox);
  snapOn->setObjectName(QStringLiteral("snapOn"));
  snapOn->setChecked(CadSnapGetOn(hDwg));
  snapLayout->addWidget(snapOn);
  // The order is tied to the snap mode: entry i stands for bit 1 << i, here and when the mode is
  // put together again below. Reordering the names would attach them to other snap kinds.
  static const char *names[9] = {"Node",         "Endpoint",      "Midpoint", "Center", "Nearest",
                                 "Intersection", "Perpendicular", "Tangent",  "Grip"};
  std::vector<QCheckBox *> kinds;
  const int mode = CadSnapGetMode(hDwg);
  for (int i = 0; i < 9; ++i) {
    auto *c = new QCheckBox(QString::fromLatin1(names[i]), snapBox);
    // The object name carries the bit value, not the index: Endpoint is "snap2" and Midpoint
    // "snap4". A mode of 5 therefore ticks Node and Midpoint.
    c->setObjectName(QStringLiteral("snap%1").arg(1 << i));
    c->setChecked(mode & (1 << i));
    snapLayout->addWidget(c);
    kinds.push_back(c);
  }
  layout->addWidget(snapBox);
  auto *why = new QLabel(&dialog);
  why->setObjectName(QStringLiteral("lblDraftingAidsError"));
  layout->addWidget(why);
  QDialogButtonBox *buttons = okCancel(dialog);
  layout->addWidget(buttons);

  // A value that cannot be taken keeps the dialog open and says why, so nothing is half set.
  double x = aids.gridX, y = aids.gridY, a = aids.polarAngle;
  // A direct link from the button to accept would close the dialog whatever the fields hold, so it
  // is removed before the checking handler takes its place.
  QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    if (!readNumber(gridX, x) || !readNumber(gridY, y) || x <= 0 || y <= 0)
      why->setText(QStringLiteral("The grid spacing must be a number above zero."));
    else if (!readNumber(angle, a) || a <= 0 || a > 180)
      why->setText(QStringLiteral("The increment angle must be a number above 0 and at most 180 degrees."));
    else
      dialog.accept();
  });
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // Reached only when the last check passed, so x, y and a hold the values of the accepted fields.
  // An earlier refused attempt may have changed these locals, but never the settings.
  aids.grid = grid->isChecked();
  aids.gridX = x;
  aids.gridY = y;
  aids.polar = polarOn->isChecked();
  aids.polarAngle = a;
  // The reverse of the loop that ticked the boxes: Endpoint and Center ticked give 2 | 8 = 10.
  int newMode = 0;
  for (int i = 0; i < 9; ++i)
    if (kinds[size_t(i)]->isChecked())
      newMode |= 1 << i;
  CadSnapPutMode(hDwg, newMode);
  // The on switch is stored apart from the kinds, so turning object snap off keeps the chosen
  // kinds for later.
  CadSnapPutOn(hDwg, snapOn->isChecked() ? 1 : 0);
  return true;
}

// Answers an empty string once the picture is in place, otherwise the message to show. Size,
// format and drawing are checked before the image is made, and the file is opened only after the
// painting is done.
QString writeRaster(CadView &view, const QString &fileName, int width, int height, bool extents)
{
  // The upper bound limits the memory asked for: at four bytes a pixel, 20000 x 20000 already
  // takes 1.6 GB.
  if (width <= 0 || height <= 0 || width > 20000 || height > 20000)
    return QStringLiteral("The picture must be 1 to 20000 pixels wide and high.");
  const char *format = rasterFormat(fileName);
  if (!format)
    return QStringLiteral("%1: give the file the extension .png, .bmp or .jpg.").arg(fileName);
  DrawingScene *scene = DrawingScene::of(view.drawingHandle());
  if (!scene)
    return QStringLiteral("There is no drawing.");
  QRectF source;
  // The visible part of the view serves two cases: the caller asked for it, or the drawing holds
  // nothing and so has no extents.
  if (!extents || !scene->extents(source))
    source = view.visibleRect();
  else {
    // Leaves a margin of 2% of the longer side all round, so outlines at the edge are not cut:
    // extents of 200 x 100 get 4 on each side and become 208 x 108. The tiny addend gives a single
    // point's box a size above zero.
    const double m = std::max(source.width(), source.height()) * 0.02 + 1e-9;
    source.adjust(-m, -m, m, m);
  }
  QImage image(width, height, QImage::Format_RGB32);
  // An image that could not be allocated comes back null, and painting on it would draw nothing.
  if (image.isNull())
    return QStringLiteral("There is not memory enough for a picture of %1 x %2 pixels.")
        .arg(width)
        .arg(height);
  // A new image holds undefined pixels, so it needs the paper colour before the drawing goes on
  // top.
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is handed to the writer.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene->renderDrawing(painter, QRectF(0, 0, width, height), source);
  }
  // Written beside and moved into place, so a failed write leaves a file there before untouched.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return QStringLiteral("%1: %2").arg(fileName, file.errorString());
  // The format is passed explicitly, so the picture is encoded as the extension was understood
  // above.
  QImageWriter writer(&file, format);
  if (!writer.write(image)) {
    file.cancelWriting();
    return QStringLiteral("%1: %2").arg(fileName, writer.errorString());
  }
  // The target is replaced only here, so a failure at this last step must be reported as well.
  if (!file.commit())
    return QStringLiteral("%1: %2").arg(fileName, file.errorString());
  return {};
}

// The file is written while the dialog is still open, so a failure can be shown and the fields
// corrected. True means that a picture was written.
bool runMakeRasterDialog(CadView &view, QWidget *parent)
{
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgMakeRaster"));
  dialog.setWindowTitle(QStringLiteral("Make raster"));
  auto *form = new QFormLayout(&dialog);
  auto *name = new QLineEdit(&dialog);
  name->setObjectName(QStringLiteral("editRasterFile"));
  auto *browse = new QPushButton(QStringLiteral("..."), &dialog);
  browse->setObjectName(QStringLiteral("btnRasterFile"));
  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(name);
  nameRow->addWidget(browse);
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
    const QString chosen = QFileDialog::getSaveFileName(&dialog, QStringLiteral("Make raster"), name->text(),
                                                        QStringLiteral("Pictures (*.png *.bmp *.jpg)"));
    // Cancelling the file dialog gives an empty name, which must not wipe out what was typed.
    if (!chosen.isEmpty())
      name->setText(chosen);
  });
  auto *width = new QLineEdit(QStringLiteral("1600"), &dialog);
  width->setObjectName(QStringLiteral("editRasterWidth"));
  auto *height = new QLineEdit(QStringLiteral("1200"), &dialog);
  height->setObjectName(QStringLiteral("editRasterHeight"));
  auto *whole = new QRadioButton(QStringLiteral("Drawing extents"), &dialog);
  whole->setObjectName(QStringLiteral("rbRasterExtents"));
  // Both radio buttons have the dialog as parent, so Qt keeps them exclusive and it is enough to
  // read this one later.
  whole->setChecked(true);
  auto *shown = new QRadioButton(QStringLiteral("Current view"), &dialog);
  shown->setObjectName(QStringLiteral("rbRasterView"));
  auto *why = new QLabel(&dialog);
  why->setObjectName(QStringLiteral("lblRasterError"));
  form->addRow(QStringLiteral("File:"), nameRow);
  form->addRow(QStringLiteral("Width (pixels):"), width);
  form->addRow(QStringLiteral("Height (pixels):"), height);
  form->addRow(whole);
  form->addRow(shown);
  form->addRow(why);
  QDialogButtonBox *buttons = okCancel(dialog);
  form->addRow(buttons);
  // As in the drafting aids, the plain accept is taken off so that OK closes the dialog only after
  // the handler succeeds.
  QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    bool okW = false, okH = false;
    // Only whole numbers convert, so "12.5" or an empty field is refused here; the range is left
    // to writeRaster, whose message appears in the same label.
    const int w = width->text().trimmed().toInt(&okW), h = height->text().trimmed().toInt(&okH);
    const QString file = name->text().trimmed();
    QString error;
    if (file.isEmpty())
      error = QStringLiteral("Name the file the picture is written to.");
    else if (!okW || !okH)
      error = QStringLiteral("The width and height must be whole numbers of pixels.");
    else
      error = writeRaster(view, file, w, h, whole->isChecked());
    if (error.isEmpty())
      dialog.accept();
    else
      why->setText(error);
  });
  return dialog.exec() == QDialog::Accepted;
}

// The scene uses the drawing's coordinates, so the view's transform alone leads to viewport
// pixels, with zoom, scrolling and the flipped y axis included.
QPointF drawingToView(const CadView &view, const QPointF &p)
{
  return view.viewportTransform().map(p);
}

// Undoes drawingToView for the same view state; zooming or scrolling in between gives another
// point. Qt returns the identity for a transform that cannot be inverted, which would pass the
// point through unchanged.
QPointF viewToDrawing(const CadView &view, const QPointF &p)
{
  return view.viewportTransform().inverted().map(p);
}

bool runConvertCoordinatesDialog(CadView &view, QWidget *parent)
{
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgConvertCoordinates"));
  dialog.setWindowTitle(QStringLiteral("Convert coordinates"));
  auto *form = new QFormLayout(&dialog);
  auto *direction = new QComboBox(&dialog);
  direction->setObjectName(QStringLiteral("cmbConvertDirection"));
  direction->addItems({QStringLiteral("Drawing to view"), QStringLiteral("View to drawing")});
  auto *x = new QLineEdit(QStringLiteral("0"), &dialog);
  x->setObjectName(QStringLiteral("editConvertX"));
  auto *y = new QLineEdit(QStringLiteral("0"), &dialog);
  y->setObjectName(QStringLiteral("editConvertY"));
  auto *result = new QLabel(&dialog);
  result->setObjectName(QStringLiteral("lblConvertResult"));
  result->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto *convert = new QPushButton(QStringLiteral("Convert"), &dialog);
  convert->setObjectName(QStringLiteral("btnConvert"));
  // Captures the widgets and the view by reference, which holds because the dialog runs to its end
  // within this function. Each click reads the view's transform afresh, and errors share the label
  // with results.
  const auto run = [&] {
    double vx = 0, vy = 0;
    if (!readNumber(x, vx) || !readNumber(y, vy)) {
      result->setText(QStringLiteral("X and Y must be numbers."));
      return;
    }
    if (direction->currentIndex() == 0) {
      const QPointF p = drawingToView(view, QPointF(vx, vy));
      result->setText(QStringLiteral("View: %1, %2 pixels").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2));
    } else {
      const QPointF p = viewToDrawing(view, QPointF(vx, vy));
      result->setText(QStringLiteral("Drawing: %1, %2").arg(p.x(), 0, 'f', 4).arg(p.y(), 0, 'f', 4));
    }
  };
  QObject::connect(convert, &QPushButton::clicked, &dialog, run);
  form->addRow(QStringLiteral("Convert:"), direction);
  form->addRow(QStringLiteral("X:"), x);
  form->addRow(QStringLiteral("Y:"), y);
  form->addRow(convert);
  form->addRow(result);
  auto *close = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  // A Close button has the reject role, so it raises rejected and not accepted; without this link
  // it would do nothing.
  QObject::connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(close);
  dialog.exec();
  // False on every path: converting a point changes neither the drawing nor the view.
  return false;
}

// Sorted without regard to case, so names starting with a small letter stand among the others
// rather than after Z.
QStringList textFonts()
{
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  return families;
}

void runInstalledFontsDialog(QWidget *parent)
{
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgInstalledFonts"));
  dialog.setWindowTitle(QStringLiteral("Installed fonts"));
  auto *layout = new QVBoxLayout(&dialog);
  auto *list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("lstInstalledFonts"));
  list->addItems(textFonts());
  auto *sample = new QLabel(QStringLiteral("AaBbYyZz 0123456789"), &dialog);
  sample->setObjectName(QStringLiteral("lblFontSample"));
  // The sample follows the list's current row, by keyboard as well as by mouse. The label is also
  // the connection's context, so the link ends when the label is destroyed.
  QObject::connect(list, &QListWidget::currentTextChanged, sample,
                   [sample](const QString &family) { sample->setFont(QFont(family, 14)); });
  layout->addWidget(list);
  layout->addWidget(sample);
  auto *close = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  QObject::connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(close);
  dialog.exec();
}

} // namespace cad
