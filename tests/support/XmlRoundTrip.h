#pragma once
// Saves a document to text and parses it again, so a test checks what a file would hold.
#include "XmlDom.h"

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<xml::Document> reparse(const xml::Document &doc)
{
  auto copy = std::make_unique<xml::Document>();
  EXPECT_TRUE(copy->loadFromData(doc.saveToData())) << copy->error().toString().toStdString();
  return copy;
}
