#pragma once
// The identified objects of the cross-section model and the owning list they are kept in.
#include <cstdint>
#include <memory>
#include <vector>

// The ID an object has until one is given: the largest 32-bit integer.
constexpr std::int32_t CrossNoID = 2147483647;

class TCPTCross_IDItem
{
public:
  virtual ~TCPTCross_IDItem() = default;
  std::int32_t ID = CrossNoID;
};

template <class T> class TCPTCross_IDItemsOf : public TCPTCross_IDItem
{
public:
  std::vector<std::unique_ptr<T>> Items;

  int Count() const { return int(Items.size()); }
  T *Get(int index) const
  {
    return index >= 0 && index < Count() ? Items[std::size_t(index)].get() : nullptr;
  }
  int GetItemIndex(std::int32_t id) const
  {
    for (int i = 0; i < Count(); ++i)
      if (Items[std::size_t(i)]->ID == id)
        return i;
    return -1;
  }
  T *GetItemByID(std::int32_t id) const { return Get(GetItemIndex(id)); }
  bool IsID(std::int32_t id) const { return GetItemIndex(id) >= 0; }
  T *Add(std::unique_ptr<T> item)
  {
    Items.push_back(std::move(item));
    return Items.back().get();
  }
};
