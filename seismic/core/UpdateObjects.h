#pragma once
// An update counter, a changed flag and two notifications: changes made while the counter is above 0
// set the flag quietly, and the closing EndUpdate clears it and refreshes once.
#include <functional>

class TUpdateRefreshObject
{
public:
  virtual ~TUpdateRefreshObject() = default;

  int UpdateCount() const { return m_updateCount; }
  // The value 0 refreshes.
  void SetUpdateCount(int value);
  bool Updating() const { return m_updateCount != 0; }
  void BeginUpdate() { ++m_updateCount; }
  // Below 1 the counter is clamped to 0 and the object refreshes, even when it was at 0 already.
  void EndUpdate();
  void NoChange() { m_updateCount = 0; }
  void Refresh();

protected:
  virtual void DoRefresh() = 0;
  int m_updateCount = 0;
};

class TUpdateRefreshChangeObject : public TUpdateRefreshObject
{
public:
  bool Changed() const { return m_changed; }
  // True then runs DoChange.
  void SetChanged(bool value);

protected:
  void DoRefresh() override;
  virtual void DoChange() = 0;
  bool m_changed = false;
};

class TUpdateRefreshEChangeObject : public TUpdateRefreshChangeObject
{
public:
  std::function<void(TUpdateRefreshEChangeObject *sender)> OnRefresh;

protected:
  void DoRefresh() override;
};

class TUpdateRefreshEChangeEObject : public TUpdateRefreshEChangeObject
{
public:
  std::function<void(TUpdateRefreshEChangeObject *sender)> OnChange;

protected:
  void DoChange() override;
};
