/*
 * Holds back refresh and change notices while a batch of updates is open, and refreshes once when
 * its count returns to 0.
 */
#include "UpdateObjects.h"

void TUpdateRefreshObject::SetUpdateCount(int value)
{
  m_updateCount = value;
  if (value == 0)
    DoRefresh();
}

void TUpdateRefreshObject::EndUpdate()
{
  // A surplus call also ends at 0 and refreshes, so the count is not left negative.
  if (--m_updateCount < 1) {
    m_updateCount = 0;
    DoRefresh();
  }
}

void TUpdateRefreshObject::Refresh()
{
  if (m_updateCount == 0)
    DoRefresh();
}

void TUpdateRefreshChangeObject::SetChanged(bool value)
{
  m_changed = value;
  if (value)
    DoChange();
}

void TUpdateRefreshChangeObject::DoRefresh()
{
  if (!Updating())
    m_changed = false;
}

void TUpdateRefreshEChangeObject::DoRefresh()
{
  if (Updating())
    return;
  m_changed = false;
  if (OnRefresh)
    OnRefresh(this);
}

void TUpdateRefreshEChangeEObject::DoChange()
{
  if (Updating())
    return;
  m_changed = true;
  if (OnChange)
    OnChange(this);
}
