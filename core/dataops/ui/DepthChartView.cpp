/*
 * Owns one chart and redraws it whole on each paint event, inside the margins; inverting the left
 * axis makes depth grow downwards.
 */
#include "DepthChartView.h"

#include "Charts.h"

#include <QPainter>

TDepthChartView::TDepthChartView(const QString &name, QMargins margins, QWidget *parent)
    : QWidget(parent), m_chart(std::make_unique<TChart>()), m_margins(margins)
{
  setObjectName(name);
  setMinimumSize(240, 300);
  m_chart->LeftAxis.Inverted = true;
  m_chart->RightAxis.Visible = false;
}

// Defined here, where TChart is a complete type for unique_ptr to delete.
TDepthChartView::~TDepthChartView() = default;

void TDepthChartView::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  m_chart->DrawInto(painter, rect().marginsRemoved(m_margins));
}
