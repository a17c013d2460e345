#pragma once
// A list that only grows and whose elements keep their addresses: rows registered once and
// referred to by pointer for the life of the process (the engine tables).
#include <deque>
#include <vector>

template <class Row> class TqvAppendOnlyList {
public:
  template <class Rows> explicit TqvAppendOnlyList(Rows initial) {
    for (auto &row : initial)
      Add(std::move(row));
  }

  const Row &Add(Row row) {
    rows_.push_back(std::move(row)); // a deque keeps its elements in place as it grows
    view_.push_back(&rows_.back());
    return rows_.back();
  }
  // Every row in the order added.
  const std::vector<const Row *> &Rows() const { return view_; }

private:
  std::deque<Row> rows_;
  std::vector<const Row *> view_;
};
