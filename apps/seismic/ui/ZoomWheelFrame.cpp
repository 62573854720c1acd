/*
 * Turns clicks on four stacked tool buttons into calls of the owner's wheel handler, as if a mouse
 * wheel had moved. The constructor ties each button to its step and Initialize supplies the
 * handler; until then clicks do nothing.
 */
#include "ZoomWheelFrame.h"

#include <QToolButton>

TframeZoomWheel::TframeZoomWheel(QWidget *parent) : QWidget(parent)
{
  setFixedWidth(22);
  setMinimumHeight(88);
  auto make = [this](const QString &text, const QString &hint, int delta) {
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    connect(b, &QToolButton::clicked, this, [this, delta] { Clicked(delta); });
    return b;
  };
  btnUpUp = make(QStringLiteral("++"), QStringLiteral("Fast Zoom in"), 360);
  btnUp = make(QStringLiteral("+"), QStringLiteral("Zoom in"), 120);
  btnDown = make(QStringLiteral("-"), QStringLiteral("Zoom out"), -120);
  btnDownDown = make(QStringLiteral("--"), QStringLiteral("Fast Zoom out"), -360);
  ResizeButtons();
}

void TframeZoomWheel::Initialize(TWheelEvent onMouseWheel, QWidget *wheelSender,
                                 Qt::KeyboardModifiers parentShiftState)
{
  m_onMouseWheel = std::move(onMouseWheel);
  m_wheelSender = wheelSender;
  // Every click passes on this stored state; the keys held at the click are not read.
  m_shift = parentShiftState;
}

void TframeZoomWheel::Clicked(int wheelDelta)
{
  if (!m_onMouseWheel)
    return;
  bool handled = false;
  m_onMouseWheel(m_wheelSender, m_shift, wheelDelta, QPoint(-1, -1), handled);
}

void TframeZoomWheel::ResizeButtons()
{
  // Two buttons from the top, two from the bottom, each a quarter of the height.
  const int h = height() / 4;
  // The rounding remainder stays as a gap in the middle: at height 90 the buttons are 22 high, at
  // 0, 22, 46 and 68.
  btnUpUp->setGeometry(0, 0, width(), h);
  btnUp->setGeometry(0, h, width(), h);
  btnDownDown->setGeometry(0, height() - h, width(), h);
  btnDown->setGeometry(0, height() - 2 * h, width(), h);
}

void TframeZoomWheel::resizeEvent(QResizeEvent *event)
{
  QWidget::resizeEvent(event);
  ResizeButtons();
}
