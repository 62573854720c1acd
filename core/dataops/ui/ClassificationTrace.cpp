/*
 * Paints a classification chart with a mark on it and renders the same view with captions for the
 * clipboard. Choosing an entry in the combo box sets m_method, the soil list and m_picture;
 * RysujPunkt then asks m_method where a reading lies on the chart and keeps the answer in m_point.
 * TTraceBox and CopyImage both draw from these stored values. A mark needs a method and its
 * picture first, and loading another picture drops it.
 */
#include "ClassificationTrace.h"

#include "ClassificationCloud.h"
#include "ClassificationMethodsDialog.h"

#include "CPT_Language.h"
#include "Classification.h"
#include "DaneSondowania.h"
#include "GlobalObjects.h"
#include "HeaderField.h"
#include "ListaKlasyfikacji.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// The fallback serves two cases: no language object is set, or it has no entry with this id.
QString languageText(int id, const QString &fallback)
{
  if (GlobalLanguage)
    if (const TCPT_Lang_Field *field = GlobalLanguage->GetItem(id))
      return field->Translated();
  return fallback;
}

void paintMark(QPainter &p, QPoint point)
{
  // (-1, -1) means "no mark", the value ClearMark sets, so the painters need no separate flag.
  if (point == QPoint(-1, -1))
    return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::red, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(point), 5, 5);
  p.drawEllipse(QPointF(point), 1, 1);
}

} // namespace

// Draws straight from the owner's private fields, hence the friend declaration in the header. The
// owner is also its Qt parent, so the box is destroyed along with it. Code that changes m_picture
// or m_point has to call update() on the box to make the change visible.
class TTraceBox : public QWidget
{
public:
  explicit TTraceBox(TfrmTraceClass *owner) : QWidget(owner), m_owner(owner)
  {
    setObjectName(QStringLiteral("Box"));
  }

protected:
  void paintEvent(QPaintEvent *) override
  {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_owner->m_picture.isNull())
      p.drawImage(QPoint(0, 0), m_owner->m_picture);
    // The picture is drawn unscaled from the origin, so m_point needs no conversion.
    paintMark(p, m_owner->m_point);
  }

private:
  TfrmTraceClass *m_owner;
};

TfrmTraceClass::TfrmTraceClass(std::function<TDaneSondowania *()> currentTest, QWidget *parent)
    : QDialog(parent), m_currentTest(std::move(currentTest))
{
  setObjectName(QStringLiteral("frmTraceClass"));
  setWindowTitle(QStringLiteral("Classification"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  m_cbClass = new QComboBox(this);
  m_cbClass->setObjectName(QStringLiteral("cbClass"));
  auto *btnInfo = new QPushButton(QStringLiteral("Info"), this);
  btnInfo->setObjectName(QStringLiteral("btnInfo"));
  auto *btnCopy = new QToolButton(this);
  btnCopy->setObjectName(QStringLiteral("btnCopy"));
  btnCopy->setText(QStringLiteral("Copy"));
  btnCopy->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(btnCopy);
  menu->addAction(QStringLiteral("Copy to clipboard"), this, [this] { copy(false); })
      ->setObjectName(QStringLiteral("miCopy"));
  menu->addAction(QStringLiteral("Copy to clipboard with soil description"), this, [this] { copy(true); })
      ->setObjectName(QStringLiteral("miCopyWithSoils"));
  btnCopy->setMenu(menu);
  m_box = new TTraceBox(this);
  m_lbSoils = new QListWidget(this);
  m_lbSoils->setObjectName(QStringLiteral("lbSoils"));
  m_lbSoils->setMaximumHeight(110);

  auto *top = new QHBoxLayout;
  top->addWidget(m_cbClass, 1);
  top->addWidget(btnInfo);
  top->addWidget(btnCopy);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addWidget(m_box, 1);
  layout->addWidget(new QLabel(QStringLiteral("Soil list:"), this));
  layout->addWidget(m_lbSoils);

  // Filled before the signal is connected, so adding entries does not run chooseClassification.
  // Each entry carries the method's number, which is what the later lookup uses.
  for (int i = 0; ListaKlasyfikacji && i < ListaKlasyfikacji->Count(); ++i)
    m_cbClass->addItem(ListaKlasyfikacji->Get(i)->ClassificationName(), ListaKlasyfikacji->Get(i)->Number());
  connect(m_cbClass, &QComboBox::currentIndexChanged, this, [this] { chooseClassification(); });
  connect(btnInfo, &QPushButton::clicked, this, [this] {
    if (m_method)
      ShowClassificationMethodInfo(m_method->Number(), this);
  });
  // A position in the list also serves as a combo box row, because the rows were added in list
  // order.
  const int selected = ListaKlasyfikacji ? ListaKlasyfikacji->IndeksWybranejMetody : -1;
  // Adding the first item to an empty combo box already makes row 0 current. Going through -1
  // turns the next call into a real change, so the signal fires and the chart loads even when row
  // 0 is the one wanted.
  m_cbClass->setCurrentIndex(-1);
  m_cbClass->setCurrentIndex(selected >= 0 && selected < m_cbClass->count() ? selected : 0);
}

void TfrmTraceClass::chooseClassification()
{
  // Row -1 has no data; the method then becomes null and the soil list is left empty.
  const QVariant number = m_cbClass->currentData();
  m_method = number.isValid() && ListaKlasyfikacji
                 ? ListaKlasyfikacji->GetClassificationByNumber(number.toInt())
                 : nullptr;
  m_lbSoils->clear();
  if (m_method)
    for (int i = 0; i < m_method->Soils().Count(); ++i)
      m_lbSoils->addItem(QStringLiteral("%1: %2").arg(i).arg(m_method->Soils().Get(i)->Name));
  // An unavailable picture leaves the window as it was.
  const QImage picture = m_method ? ClassificationChartPicture(m_method->Number()) : QImage();
  if (picture.isNull()) {
    m_box->update();
    return;
  }
  // The old mark was in pixels of the former picture, so it goes with it. The box takes the
  // picture's exact size, and adjustSize has to come before the move below, which reads the
  // window's size.
  m_picture = picture;
  ClearMark();
  m_box->setFixedSize(m_picture.size());
  adjustSize();
  if (const QScreen *screen = this->screen()) {
    // With a work area of 1920 x 1040 at the origin, right() is 1919 and bottom() 1039, so a 600 x
    // 700 window goes to (1309, 309).
    const QRect work = screen->availableGeometry();
    move(work.right() - frameGeometry().width() - 10, work.bottom() - frameGeometry().height() - 30);
  }
  if (ClassificationChanged)
    ClassificationChanged();
}

void TfrmTraceClass::ClearMark()
{
  m_point = QPoint(-1, -1);
  m_reading = -1;
  m_box->update();
}

void TfrmTraceClass::RysujPunkt(int reading)
{
  TDaneSondowania *test = m_currentTest ? m_currentTest() : nullptr;
  // A refused reading returns before anything changes, so an earlier mark stays. With 200
  // readings, 0 to 199 are accepted.
  if (!test || reading < 0 || reading >= test->Count() || m_picture.isNull() || !m_method)
    return;
  m_reading = reading;
  m_point = m_method->GetGraphPoint(test, reading);
  m_box->update();
}

// Puts the chart at the top left, the soil names in a column to its right and two caption lines
// below. A 600 x 500 chart whose longest soil line is 150 pixels wide gives 770 x 540 with soils
// and 600 x 540 without.
QImage TfrmTraceClass::CopyImage(bool withSoils) const
{
  TDaneSondowania *test = m_currentTest ? m_currentTest() : nullptr;
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  QFont small = font;
  small.setPixelSize(11);
  int width = m_picture.width();
  int height = m_picture.height();
  int soilsWidth = 0;
  if (withSoils && m_method) {
    const QFontMetrics metrics(small);
    // Soil 0 is left out here, although the window's own list shows it. The drawing loop below has
    // to keep the same range, text and font, or the measured width no longer fits.
    for (int n = 1; n < m_method->Soils().Count(); ++n)
      soilsWidth = std::max(soilsWidth, metrics.horizontalAdvance(QStringLiteral("%1. %2").arg(n).arg(
                                            m_method->Soils().Get(n)->Name)));
    width += soilsWidth + 20;
  }
  height += 40;
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage has undefined pixels, and the chart does not cover the margins.
  image.fill(Qt::white);
  QPainter p(&image);
  p.drawImage(QPoint(0, 0), m_picture);
  paintMark(p, m_point);
  // paintMark leaves antialiasing and its red pen set when it has drawn a mark.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::black);
  p.setFont(font);
  const QString title =
      QStringLiteral("Classification by ") + (m_method ? m_method->ClassificationName() : QString());
  p.drawText(QRect(0, 10, m_picture.width(), QFontMetrics(font).height()), Qt::AlignHCenter, title);
  if (withSoils && m_method) {
    p.setFont(small);
    for (int n = 1; n < m_method->Soils().Count(); ++n)
      p.drawText(m_picture.width() + 10, n * 20 + 30,
                 QStringLiteral("%1. %2").arg(n).arg(m_method->Soils().Get(n)->Name));
  }
  // Writes a small caption at x = 20 and its value in the larger font, two spaces further on. A
  // caption 60 pixels wide and spaces of 8 put the value at x = 88. Without a test or that field,
  // the caption stands alone.
  const auto footer = [&](int y, int fieldID, const QString &fallback) {
    p.setFont(small);
    const QString caption = languageText(fieldID, fallback);
    p.drawText(20, y, caption);
    const THeaderField *field = test ? test->GetHeaderField(fieldID) : nullptr;
    p.setFont(font);
    p.drawText(20 + QFontMetrics(small).horizontalAdvance(caption) +
                   QFontMetrics(font).horizontalAdvance(QStringLiteral("  ")),
               y - 2, field ? field->AsString() : QString());
  };
  // The same id picks both the caption in the language table and the header field of the test.
  footer(m_picture.height() + 20, 100, QStringLiteral("Test name"));
  footer(m_picture.height() + 40, 200, QStringLiteral("Test location name"));
  return image;
}

void TfrmTraceClass::copy(bool withSoils)
{
  QApplication::clipboard()->setImage(CopyImage(withSoils));
}

// currentTest is not called while the window is built, so no test has to be open yet. The returned
// pointer is no longer valid once the window has been closed.
TfrmTraceClass *ShowClassificationTrace(std::function<TDaneSondowania *()> currentTest, QWidget *parent)
{
  auto *window = new TfrmTraceClass(std::move(currentTest), parent);
  window->show();
  return window;
}
