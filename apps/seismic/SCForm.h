#pragma once
// What the windows of the seismic program learn of the record manager's work: every window that
// implements ISCForm receives each broadcast of the main window.
#include "SCManager.h"

class ISCForm
{
public:
  virtual ~ISCForm() = default;
  // sender: the window or frame that caused the operation (the manager for its own); data: the
  // manager, a record, a filter list or a comparison, by operation.
  virtual void ReceiveBroadcast(void *sender, TSCOperation operation, void *data) = 0;
};
