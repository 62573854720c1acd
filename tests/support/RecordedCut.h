#pragma once
// A drawing cut at a page's foot, as the recording device saw it.
#include "RecordingDevice.h"

#include <gtest/gtest.h>

// True when something on the page reaches below foot (device pixels); every such item must be
// drawn with a clip that ends at the foot, and each one that is not fails the calling test.
inline bool ExpectCutAtFoot(const TRecordingDevice &page, double foot)
{
  bool reaches = false;
  for (const TRecordedItem &item : page.Items)
    if (item.rect.bottom() > foot + 1) {
      reaches = true;
      EXPECT_FALSE(item.clip.isEmpty()) << "unclipped item from " << item.rect.top();
      if (!item.clip.isEmpty())
        EXPECT_LE(item.clip.bottom(), foot + 1);
    }
  return reaches;
}
