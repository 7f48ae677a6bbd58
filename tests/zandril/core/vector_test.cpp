/*
 * Tests vect_t, a growable array of fixed-size elements that tracks data, count, unit size,
 * capacity, a growth step and a cursor. Capacity is the count rounded up to a whole step, so
 * pushes and pops move it in step-sized jumps, and an empty array holds no storage. Calls return 1
 * on success and 0 on failure. Out-of-range indexes fail without output, while failed allocations
 * print the chain of calls, the innermost first. A failed call leaves contents, storage and count
 * as they were.
 */
#include "zandril.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/error_lines.h"

// The allocation-failure tests ask for impossible sizes; under AddressSanitizer malloc must then
// return null as it does without it.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// Owns one array for a test's lifetime and checks that release clears the caller's pointer.
struct Array {
  vect_t* v = nullptr;
  explicit Array(int32_t unit) { EXPECT_EQ(vect_create(&v, unit), 1); }
  ~Array() {
    vect_release(&v);
    EXPECT_EQ(v, nullptr);
  }
  // Reads count * unit bytes, so it shows only live elements and never the spare capacity.
  std::string Bytes() const {
    return std::string(reinterpret_cast<const char*>(v->data),
                       static_cast<size_t>(v->count * v->unit));
  }
};

// A byte array holding the given text.
void Fill(vect_t* v, const std::string& text) {
  // Resizing to 0 first empties the array, so Fill replaces the contents rather than appending.
  ASSERT_EQ(vect_size(v, 0), 1);
  for (char c : text) ASSERT_EQ(vect_push(v, &c), 1);
}

TEST(Vect, NewArrayIsEmptyWithStep32) {
  Array a(12);
  EXPECT_EQ(a.v->data, nullptr);
  EXPECT_EQ(a.v->count, 0);
  EXPECT_EQ(a.v->unit, 12);
  EXPECT_EQ(a.v->capacity, 0);
  EXPECT_EQ(a.v->step, 32);
  EXPECT_EQ(a.v->cursor, 0);
  void* address = &a;
  // On an empty array the walk fails without moving the cursor or writing the address out.
  EXPECT_EQ(vect_first(a.v, nullptr, &address), 0);
  EXPECT_EQ(a.v->cursor, 0);
  EXPECT_EQ(address, &a);
}

TEST(Vect, GrowsAndShrinksInWholeSteps) {
  Array a(4);
  struct Step {
    int32_t count;
    int32_t capacity;
  } steps[] = {{1, 32},  {32, 32}, {33, 64}, {64, 64}, {65, 96},
               {33, 64}, {32, 32}, {1, 32},  {0, 0}};
  int32_t pushed = 0;
  // Counts 33 and 65 need one more whole step of 32, so capacity jumps to 64 and then 96;
  // shrinking gives storage back the same way, down to none at count 0.
  for (const Step& s : steps) {
    for (; pushed < s.count; ++pushed) ASSERT_EQ(vect_push(a.v, &pushed), 1);
    while (pushed > s.count) {
      int32_t last = -1;
      ASSERT_EQ(vect_pop(a.v, &last), 1);
      EXPECT_EQ(last, --pushed);
    }
    EXPECT_EQ(a.v->count, s.count);
    EXPECT_EQ(a.v->capacity, s.capacity) << "at count " << s.count;
    for (int32_t i = 0; i < s.count; ++i)
      ASSERT_EQ(reinterpret_cast<int32_t*>(a.v->data)[i], i) << "at count " << s.count;
  }
  EXPECT_EQ(a.v->data, nullptr);
  int32_t untouched = 7;
  // Popping from an empty array fails silently and leaves the output untouched.
  EXPECT_EQ(PrintedBy([&] { EXPECT_EQ(vect_pop(a.v, &untouched), 0); }), "");
  EXPECT_EQ(untouched, 7);
}

TEST(Vect, CapacityIsTheCountRoundedUpToTheStep) {
  struct Case {
    int32_t step;
    int32_t n;
    int32_t capacity;
  } cases[] = {{32, 1, 32}, {10, 25, 30}, {10, 30, 30}, {1, 5, 5},
               {0, 5, 5},   {-3, 7, 7},   {7, 0, 0}};
  // Step 10 with 25 elements rounds up to 30; a step of 0 or below makes the capacity equal the
  // count.
  for (const Case& c : cases) {
    Array a(2);
    vect_step(a.v, c.step);
    ASSERT_EQ(vect_size(a.v, c.n), 1);
    EXPECT_EQ(a.v->count, c.n);
    EXPECT_EQ(a.v->capacity, c.capacity) << "step " << c.step << ", n " << c.n;
  }
}

TEST(Vect, ResizeWithinTheCapacityKeepsTheStorage) {
  Array a(1);
  Fill(a.v, "abcdef");
  uint8_t* storage = a.v->data;
  // 30 still fits in the 32 given by the default step, and shrinking to 3 keeps that capacity, so
  // the storage pointer does not change.
  ASSERT_EQ(vect_size(a.v, 30), 1);
  ASSERT_EQ(vect_size(a.v, 3), 1);
  EXPECT_EQ(a.v->data, storage);
  EXPECT_EQ(a.Bytes(), "abc");
}

TEST(Vect, AllocAndFreeCountsBelowOneAreRefusedSilently) {
  Array a(1);
  Fill(a.v, "abc");
  EXPECT_EQ(PrintedBy([&] {
              EXPECT_EQ(vect_alloc(a.v, 0), 0);
              EXPECT_EQ(vect_free(a.v, 0), 0);
              EXPECT_EQ(vect_free(a.v, -1), 0);
            }),
            "");
  EXPECT_EQ(a.Bytes(), "abc");
  // Alloc appends two elements to the three; freeing nine, more than the count, removes all five
  // and drops the storage.
  EXPECT_EQ(vect_alloc(a.v, 2), 1);
  EXPECT_EQ(a.v->count, 5);
  EXPECT_EQ(vect_free(a.v, 9), 1);
  EXPECT_EQ(a.v->count, 0);
  EXPECT_EQ(a.v->data, nullptr);
  Fill(a.v, "abc");
  EXPECT_EQ(vect_clear(a.v), 1);
  EXPECT_EQ(a.v->data, nullptr);
}

TEST(Vect, CursorWalk) {
  Array a(1);
  Fill(a.v, "xyz");
  enum Op { kAt, kFirst, kNext, kBack, kPrev };
  struct Case {
    Op op;
    int32_t index;
    int result;
    int32_t cursor;
    char value;
  } cases[] = {
      {kAt, -1, 0, 3, 0},     {kPrev, 0, 1, 2, 'z'}, {kNext, 0, 0, 3, 0},   {kNext, 0, 0, 3, 0},
      {kFirst, 0, 1, 0, 'x'}, {kNext, 0, 1, 1, 'y'}, {kPrev, 0, 1, 0, 'x'}, {kPrev, 0, 0, 3, 0},
      {kAt, 3, 0, 3, 0},      {kBack, 0, 1, 2, 'z'}, {kAt, 1, 1, 1, 'y'},
  };
  // A failed move parks the cursor at the count, one past the last element. From there prev
  // reaches the last element, as the second case shows, while prev from 0 fails and parks the
  // cursor again.
  for (const Case& c : cases) {
    char value = 0;
    void* address = nullptr;
    int result = 0;
    switch (c.op) {
      case kAt:
        result = vect_at(a.v, c.index, &value, &address);
        break;
      case kFirst:
        result = vect_first(a.v, &value, &address);
        break;
      case kNext:
        result = vect_next(a.v, &value, &address);
        break;
      case kBack:
        result = vect_back(a.v, &value, &address);
        break;
      case kPrev:
        result = vect_prev(a.v, &value, &address);
        break;
    }
    EXPECT_EQ(result, c.result) << "case " << &c - cases;
    EXPECT_EQ(a.v->cursor, c.cursor) << "case " << &c - cases;
    EXPECT_EQ(value, c.value) << "case " << &c - cases;
    EXPECT_EQ(address, c.result ? a.v->data + c.cursor : nullptr) << "case " << &c - cases;
  }
}

TEST(Vect, CursorAtTheEdgesOfTheIntegerRange) {
  Array a(1);
  Fill(a.v, "xyz");
  // Stepping from the extremes must not wrap around: both calls fail and park the cursor at the
  // count, 3.
  a.v->cursor = INT32_MAX;
  EXPECT_EQ(vect_next(a.v, nullptr, nullptr), 0);
  EXPECT_EQ(a.v->cursor, 3);
  a.v->cursor = INT32_MIN;
  EXPECT_EQ(vect_prev(a.v, nullptr, nullptr), 0);
  EXPECT_EQ(a.v->cursor, 3);
}

TEST(Vect, InsertEraseSwap) {
  enum Op { kInsert, kErase, kSwap };
  struct Case {
    Op op;
    int32_t a, b, n;  // insert: index a; erase: index a; swap: blocks a and b
    int result;
    std::string after, copied, lines;
  } cases[] = {
      {kInsert, 0, 0, 2, 1, "XYabcdef", "", ""},
      {kInsert, 3, 0, 2, 1, "abcXYdef", "", ""},
      {kInsert, 6, 0, 2, 1, "abcdefXY", "", ""},
      {kInsert, 7, 0, 2, 0, "abcdef", "", ""},
      {kInsert, -1, 0, 2, 0, "abcdef", "", ""},
      {kInsert, 2, 0, 0, 0, "abcdef", "",
       "vector.cpp:N:\t\tvect_insert: \nvector.cpp:N:\tvect_insert.\n"},
      {kErase, 1, 0, 2, 1, "adef", "bc", ""},
      {kErase, 5, 0, 1, 1, "abcde", "f", ""},
      {kErase, 0, 0, 6, 1, "", "abcdef", ""},
      {kErase, 4, 0, 3, 0, "abcdef", "", ""},
      {kErase, 6, 0, 1, 0, "abcdef", "", ""},
      {kErase, -1, 0, 1, 0, "abcdef", "", ""},
      {kErase, 0, 0, 0, 0, "abcdef", "", ""},
      {kErase, 1, 0, INT32_MAX, 0, "abcdef", "", ""},
      {kSwap, 0, 4, 2, 1, "efcdab", "", ""},
      {kSwap, 4, 0, 2, 1, "efcdab", "", ""},
      {kSwap, 1, 1, 3, 1, "abcdef", "", ""},
      {kSwap, 0, 1, 2, 1, "babdef", "", ""},  // overlapping: three forward copies in turn
      {kSwap, 4, 0, 3, 0, "abcdef", "", ""},
      {kSwap, 0, -1, 1, 0, "abcdef", "", ""},
      {kSwap, 0, 1, 0, 0, "abcdef", "", ""},
      {kSwap, 0, 1, INT32_MAX, 0, "abcdef", "", ""},
  };
  for (const Case& c : cases) {
    Array a(1);
    Fill(a.v, "abcdef");
    // The copy-out buffer is sized only for small counts; the cases with n of 0 or INT32_MAX are
    // expected to fail, so nothing is copied into it.
    std::string copied(static_cast<size_t>(c.n > 0 && c.n < 64 ? c.n : 0), '\0');
    int result = -1;
    std::string lines = PrintedBy([&] {
      switch (c.op) {
        case kInsert:
          // Any index from 0 to the count is accepted, and 6 appends; unlike a bad index, a count
          // of 0 prints lines.
          result = vect_insert(a.v, "XY", c.a, c.n);
          break;
        case kErase:
          // The whole range must lie inside the array: index 1 with INT32_MAX elements fails
          // rather than wrapping, and erasing all six bytes frees the storage.
          result = vect_erase(a.v, copied.data(), c.a, c.n);
          break;
        case kSwap:
          // Swapping the overlapping two-byte blocks at 0 and 1: save "ab", copy "bc" over it to
          // get "bccdef", then write "ab" at 1, giving "babdef".
          result = vect_swap(a.v, c.a, c.b, c.n);
          break;
      }
    });
    const std::string where = "case " + std::to_string(&c - cases);
    EXPECT_EQ(result, c.result) << where;
    EXPECT_EQ(a.Bytes(), c.after) << where;
    if (c.op == kErase && c.result) {
      EXPECT_EQ(copied, c.copied) << where;
    }
    EXPECT_EQ(lines, c.lines) << where;
    if (c.after.empty()) {
      EXPECT_EQ(a.v->data, nullptr) << where;
    }
  }
}

TEST(Vect, EraseWithoutCopyOut) {
  Array a(1);
  Fill(a.v, "abcdef");
  EXPECT_EQ(vect_erase(a.v, nullptr, 2, 3), 1);
  EXPECT_EQ(a.Bytes(), "abf");
}

// A source inside the array's own storage must be read before the growth moves or frees it.
TEST(Vect, SourcesInsideTheOwnStorage) {
  Array a(1);
  vect_step(a.v, 4);
  Fill(a.v, "abcd");  // full: the next growth reallocates
  // The pushed element is data + 1, inside the storage that this growth replaces; "abcdb" shows
  // the 'b' was read before the old storage was released.
  ASSERT_EQ(vect_push(a.v, a.v->data + 1), 1);
  EXPECT_EQ(a.Bytes(), "abcdb");

  // Inserting the five current bytes at index 2 gives "ab" + "abcdb" + "cdb".
  ASSERT_EQ(vect_insert(a.v, a.v->data, 2, 5), 1);  // reallocates and shifts
  EXPECT_EQ(a.Bytes(), "ababcdbcdb");

  vect_step(a.v, 64);
  Fill(a.v, "abcd");
  // Had the shift run first, data + 2 would hold "ab" and the result would be "ababcd"; "cdabcd"
  // shows the source was read before the shift.
  ASSERT_EQ(vect_insert(a.v, a.v->data + 2, 0, 2), 1);  // in place: only shifts
  EXPECT_EQ(a.Bytes(), "cdabcd");
}

TEST(Vect, FailedAllocationsLeaveTheArrayAsItWas) {
  Array a(1 << 16);
  vect_step(a.v, 1);
  std::vector<uint8_t> element(1 << 16);
  for (uint8_t mark : {1, 2, 3}) {
    element.assign(element.size(), mark);
    ASSERT_EQ(vect_push(a.v, element.data()), 1);
  }
  uint8_t* storage = a.v->data;
  // Three 64 KiB elements with step 1 fill the capacity exactly. The new step rounds the next
  // count up to 2^30 elements of 2^16 bytes, 2^46 bytes in all, which malloc refuses.
  vect_step(a.v, 1 << 30);  // the next resize asks for 64 TiB
  const std::string size_lines = "vector.cpp:N:\t\tvect_size: malloc\nvector.cpp:N:\tvect_size.\n";
  const std::string alloc_lines =
      size_lines + "vector.cpp:N:\t\tvect_alloc: \nvector.cpp:N:\tvect_alloc.\n";
  struct Case {
    const char* call;
    std::string lines;
  } cases[] = {
      {"size", size_lines},
      {"size to the largest count", size_lines},
      {"alloc", alloc_lines},
      {"push", alloc_lines + "vector.cpp:N:\t\tvect_push: \nvector.cpp:N:\tvect_push.\n"},
      {"insert", alloc_lines + "vector.cpp:N:\t\tvect_insert: \nvector.cpp:N:\tvect_insert.\n"},
      {"alloc past the largest count",
       "vector.cpp:N:\t\tvect_alloc: too many elements\nvector.cpp:N:\tvect_alloc.\n"},
  };
  // Each expected block lists the failing call first and then its callers, so push shows size,
  // then alloc, then push. INT32_MAX more elements on top of three passes the int32 count, so
  // alloc refuses it before asking for memory.
  for (const Case& c : cases) {
    int result = -1;
    const std::string call = c.call;
    std::string lines = PrintedBy([&] {
      if (call == "size") result = vect_size(a.v, 4);
      if (call == "size to the largest count") result = vect_size(a.v, INT32_MAX);
      if (call == "alloc") result = vect_alloc(a.v, 1);
      if (call == "push") result = vect_push(a.v, element.data());
      if (call == "insert") result = vect_insert(a.v, element.data(), 0, 1);
      if (call == "alloc past the largest count") result = vect_alloc(a.v, INT32_MAX);
    });
    EXPECT_EQ(result, 0) << call;
    EXPECT_EQ(lines, c.lines) << call;
    EXPECT_EQ(a.v->data, storage) << call;
    EXPECT_EQ(a.v->count, 3) << call;
    EXPECT_EQ(a.v->capacity, 3) << call;
    // data[i << 16] is the first byte of element i, which must still hold its mark i + 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.v->data[i << 16], i + 1) << call;
  }
}

}  // namespace
