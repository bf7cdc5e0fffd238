#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "Matrix.h"
#include "Vector.h"

TEST(Vector, AssignmentKeepsOrReplacesStorage) {
  Vector<double> empty_a, empty_b;
  empty_a = empty_b;
  EXPECT_EQ(empty_a.size(), 0);
  EXPECT_EQ(empty_a.data(), nullptr);

  Vector<double> v(3, 1.0), same_len(3, 2.0), longer(5, 3.0);
  const double* before = v.data();
  v = same_len;
  EXPECT_EQ(v.data(), before) << "same length copies into the existing storage";
  EXPECT_EQ(v[2], 2.0);
  v = longer;
  EXPECT_EQ(v.size(), 5);
  EXPECT_EQ(v[4], 3.0);
  longer[0] = 9.0;
  EXPECT_EQ(v[0], 3.0) << "copies are deep";

  Vector<double>& self = v;
  v = self;
  EXPECT_EQ(v.size(), 5);
  EXPECT_EQ(v[4], 3.0);
}

TEST(Vector, MinIndexResizeSumAdd) {
  struct Case {
    std::vector<double> values;
    int expected;
  };
  for (const Case& c : {Case{{3, 1, 1, 2}, 1}, Case{{7}, 0}, Case{{}, 0}, Case{{2, 2, 2}, 0}}) {
    Vector<double> v(static_cast<int>(c.values.size()), 0.0);
    for (size_t i = 0; i < c.values.size(); ++i) v[static_cast<int>(i)] = c.values[i];
    EXPECT_EQ(v.min_index(), c.expected);
  }

  Vector<double> ten(10, 1.0);
  ten.resize(4, 7.5);
  ASSERT_EQ(ten.size(), 4);
  for (double x : ten) EXPECT_EQ(x, 7.5);

  Vector<int> grow;
  EXPECT_EQ(grow.sum(), 0);
  grow.add(5);
  ASSERT_EQ(grow.size(), 1);
  EXPECT_EQ(grow[0], 5);
  Vector<int> pair(2, 0);
  pair[0] = 1;
  pair[1] = 2;
  pair.add(5);
  ASSERT_EQ(pair.size(), 3);
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(pair[1], 2);
  EXPECT_EQ(pair[2], 5);
  EXPECT_EQ(pair.sum(), 8);
  for (int i = 0; i < 1000; ++i) grow.add(i);
  EXPECT_EQ(grow.size(), 1001);
  EXPECT_EQ(grow[1000], 999);
  Vector<int> copy = grow;
  EXPECT_EQ(copy.size(), 1001);
  EXPECT_EQ(copy[1000], 999);
}

TEST(Vector, HoldsStrings) {
  Vector<std::string> names(3, std::string());
  names[1] = "rs1";
  Vector<std::string> copy = names;
  names[1] = "cn2";
  EXPECT_EQ(copy[1], "rs1");
  EXPECT_EQ(copy[0], "");
}

TEST(Matrix, ShapeCopiesAndRows) {
  Matrix<int> m(2, 3, 0);
  int k = 1;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = k++;
  Vector<int> row = m.getRow(1);
  ASSERT_EQ(row.size(), 3);
  EXPECT_EQ(row[0], 4);
  EXPECT_EQ(row[1], 5);
  EXPECT_EQ(row[2], 6);

  Matrix<int>& self = m;
  m = self;
  EXPECT_EQ(m[1][2], 6);

  Matrix<int> copy(m);
  m[0][0] = 42;
  EXPECT_EQ(copy[0][0], 1);

  Matrix<int> other(5, 1, 7);
  copy = other;
  EXPECT_EQ(copy.num_rows(), 5);
  EXPECT_EQ(copy.num_cols(), 1);
  EXPECT_EQ(copy[4][0], 7);

  m.resize(3, 2, -1);
  EXPECT_EQ(m.num_rows(), 3);
  EXPECT_EQ(m[2][1], -1);
}

TEST(Matrix, EmptyShapesAreValid) {
  Matrix<double> none(0, 4, 0.0);
  EXPECT_EQ(none.num_rows(), 0);
  EXPECT_EQ(none.num_cols(), 4);
  none.set(1.0);
  Matrix<double> wider(0, 6, 0.0);
  none = wider;
  EXPECT_EQ(none.num_cols(), 6);
  Vector<double> v(0, 0.0);
  v.set(3.0);
  EXPECT_EQ(v.size(), 0);
}

// resize fills every element, also when the storage is reused and the value
// is zero; a negative zero stays negative; a vector cut down to nothing
// gives its storage back.
TEST(Vector, ResizeFillsEveryElementAndGivesStorageBack) {
  const struct {
    int from_length;
    double from_value;
    int length;
    double value;
  } cases[] = {
      {5, 7.0, 5, 0.0},   // same length: the storage is reused
      {5, 7.0, 3, 0.0},   {3, 7.0, 6, 0.0}, {4, 1.0, 4, -0.0},
      {4, 0.0, 4, 2.5},   {2, 1.0, 0, 0.0}, {0, 0.0, 3, NAN},
  };
  for (const auto& c : cases) {
    Vector<double> v(c.from_length, c.from_value);
    v.resize(c.length, c.value);
    ASSERT_EQ(v.size(), c.length);
    for (double x : v) {
      if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(x));
      } else {
        EXPECT_EQ(x, c.value) << c.from_length << " -> " << c.length;
        EXPECT_EQ(std::signbit(x), std::signbit(c.value)) << c.length;
      }
    }
    if (c.length == 0) {
      EXPECT_EQ(v.data(), nullptr);
    }
  }
  Vector<int> ints(4, 9);
  ints.resize(4, 0);
  for (int x : ints) EXPECT_EQ(x, 0);
  Vector<std::string> names(2, std::string("rs1"));
  names.resize(2, std::string());
  EXPECT_EQ(names[1], "");
}

TEST(Containers, MovedFromAreEmpty) {
  Vector<int> v(3, 4);
  Vector<int> moved(std::move(v));
  EXPECT_EQ(moved.size(), 3);
  EXPECT_EQ(v.size(), 0);  // what a moved-from container holds is part of the interface
  Vector<int> target(2, 1);
  target = std::move(moved);
  EXPECT_EQ(target.size(), 3);
  EXPECT_EQ(target[2], 4);
  EXPECT_EQ(moved.size(), 0);

  Matrix<double> m(2, 3, 1.5);
  Matrix<double> other(std::move(m));
  EXPECT_EQ(other.num_rows(), 2);
  EXPECT_EQ(other[1][2], 1.5);
  EXPECT_EQ(m.num_rows(), 0);
  EXPECT_EQ(m.num_cols(), 0);
  Matrix<double> target_m(1, 1, 0.0);
  target_m = std::move(other);
  EXPECT_EQ(target_m.num_cols(), 3);
  EXPECT_EQ(other.num_rows(), 0);
}

TEST(Matrix, ResizeWithoutValueGivesZerosInTheNewShape) {
  Matrix<int> m(2, 2, 5);
  m.resize(3, 4);
  ASSERT_EQ(m.num_rows(), 3);
  ASSERT_EQ(m.num_cols(), 4);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], 0);
  m.resize(3, 4, 0);
  m[2][3] = 8;
  m.resize(4, 3);  // same number of elements: the storage is reused
  EXPECT_EQ(m[3][2], 0);
  EXPECT_EQ(m[1] - m[0], 3) << "rows are adjacent";
}
