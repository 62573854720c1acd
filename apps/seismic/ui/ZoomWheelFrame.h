#pragma once
// Four buttons that act as a mouse wheel on another control: fast zoom in, zoom in, zoom out and
// fast zoom out, a quarter of the frame's height each.
#include <QWidget>

#include <functional>

class QToolButton;

class TframeZoomWheel : public QWidget
{
public:
  // The wheel event of the owner: sender, shift state, wheel step, mouse position, handled flag.
  using TWheelEvent = std::function<void(QWidget *sender, Qt::KeyboardModifiers shift, int wheelDelta,
                                         QPoint mousePos, bool &handled)>;

  explicit TframeZoomWheel(QWidget *parent = nullptr);

  void Initialize(TWheelEvent onMouseWheel, QWidget *wheelSender, Qt::KeyboardModifiers parentShiftState);
  void ResizeButtons();

  QToolButton *btnUpUp, *btnUp, *btnDown, *btnDownDown;

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void Clicked(int wheelDelta);

  TWheelEvent m_onMouseWheel;
  QWidget *m_wheelSender = nullptr;
  Qt::KeyboardModifiers m_shift;
};
