/*
 * A growable array of elements of unit bytes, holding count elements in storage of capacity
 * elements rounded up to multiples of step. Every size change goes through vect_size, which
 * reallocates only when the rounded capacity changes. A cursor set by each lookup lets vect_next
 * and vect_prev walk from the last element found.
 */
#include "zandril/vector.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "report.h"

namespace {

// Index arithmetic runs in 64 bits so that cursor + 1, index + n and the like cannot wrap.
int32_t At(vect_t* v, int64_t index, void* copy, void** address) {
  // The cursor is first set to count, so a failed lookup leaves it past the end: vect_prev then
  // finds the last element and vect_next fails.
  v->cursor = v->count;
  if (index < 0 || index >= v->count) return 0;
  uint8_t* element = v->data + index * v->unit;
  if (address) *address = element;
  if (copy) std::memcpy(copy, element, static_cast<size_t>(v->unit));
  v->cursor = static_cast<int32_t>(index);
  return 1;
}

// The bytes to copy from: the source itself, or a copy of it when it lies inside the storage
// that the growth is about to free or shift; null when that copy cannot be made.
const void* SafeSource(const vect_t* v, const void* source, size_t bytes, void** aside) {
  *aside = nullptr;
  if (!v->data || bytes == 0) return source;
  const auto begin = reinterpret_cast<uintptr_t>(v->data);
  const auto end = begin + static_cast<size_t>(v->capacity) * static_cast<size_t>(v->unit);
  const auto first = reinterpret_cast<uintptr_t>(source);
  // A source outside the allocated capacity needs no copy; only an overlapping one is set aside.
  if (first >= end || first + bytes <= begin) return source;
  *aside = std::malloc(bytes);
  if (*aside) std::memcpy(*aside, source, bytes);
  return *aside;
}

}  // namespace

// A new vector starts empty, without storage, growing 32 elements at a time.
ZANDRIL_API int32_t vect_create(vect_t** handle, int32_t unit) {
  *handle = static_cast<vect_t*>(std::calloc(1, sizeof(vect_t)));
  if (!*handle) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  (*handle)->unit = unit;
  (*handle)->step = 32;
  return 1;
}

ZANDRIL_API void vect_release(vect_t** handle) {
  std::free((*handle)->data);
  std::free(*handle);
  *handle = nullptr;
}

ZANDRIL_API int32_t vect_size(vect_t* v, int32_t n) {
  // Any size below 1 frees the storage, keeping unit, step and cursor.
  if (n < 1) {
    std::free(v->data);
    v->data = nullptr;
    v->count = 0;
    v->capacity = 0;
    return 1;
  }
  const int64_t step = v->step < 1 ? 1 : v->step;
  // With step 32, n of 33 gives capacity 64 and n of 32 gives 32.
  const int64_t capacity = (n / step + (n % step ? 1 : 0)) * step;
  // Same rounded capacity: only the count changes and the storage stays where it is.
  if (capacity == v->capacity) {
    v->count = n;
    return 1;
  }
  // A size that cannot be represented is an allocation that cannot be made. realloc keeps the
  // elements as a new block and a copy would, and large blocks grow without being copied.
  uint8_t* data = nullptr;
  if (capacity <= INT32_MAX && v->unit > 0 &&
      static_cast<uint64_t>(capacity) * static_cast<uint64_t>(v->unit) <= PTRDIFF_MAX)
    data = static_cast<uint8_t*>(std::realloc(v->data, static_cast<size_t>(capacity * v->unit)));
  // On failure the old block, count and capacity are left as they were.
  if (!data) {
    Z_FAIL("malloc");
    Z_EXIT();
    return 0;
  }
  v->data = data;
  v->capacity = static_cast<int32_t>(capacity);
  v->count = n;
  return 1;
}

ZANDRIL_API int32_t vect_alloc(vect_t* v, int32_t n) {
  if (n < 1) return 0;
  // Checked in 64 bits so that count + n cannot wrap before vect_size sees it.
  if (static_cast<int64_t>(v->count) + n > INT32_MAX) {
    Z_FAIL("too many elements");
    Z_EXIT();
    return 0;
  }
  if (!vect_size(v, v->count + n)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  return 1;
}

ZANDRIL_API int32_t vect_free(vect_t* v, int32_t n) {
  if (n < 1) return 0;
  // Freeing at least count elements empties the vector and frees its storage.
  if (!vect_size(v, n >= v->count ? 0 : v->count - n)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  return 1;
}

ZANDRIL_API int32_t vect_clear(vect_t* v) { return vect_size(v, 0); }

ZANDRIL_API void vect_unit(vect_t* v, int32_t unit) { v->unit = unit; }

ZANDRIL_API void vect_step(vect_t* v, int32_t step) { v->step = step < 1 ? 1 : step; }

ZANDRIL_API int32_t vect_at(vect_t* v, int32_t index, void* copy, void** address) {
  return At(v, index, copy, address);
}

ZANDRIL_API int32_t vect_first(vect_t* v, void* copy, void** address) {
  return At(v, 0, copy, address);
}

ZANDRIL_API int32_t vect_next(vect_t* v, void* copy, void** address) {
  return At(v, static_cast<int64_t>(v->cursor) + 1, copy, address);
}

ZANDRIL_API int32_t vect_back(vect_t* v, void* copy, void** address) {
  return At(v, static_cast<int64_t>(v->count) - 1, copy, address);
}

ZANDRIL_API int32_t vect_prev(vect_t* v, void* copy, void** address) {
  return At(v, static_cast<int64_t>(v->cursor) - 1, copy, address);
}

ZANDRIL_API int32_t vect_push(vect_t* v, const void* element) {
  const size_t unit = static_cast<size_t>(v->unit);
  void* aside;
  // The element may lie inside this vector's own storage, which the growth may move or free, so it
  // is set aside first.
  const void* from = SafeSource(v, element, unit, &aside);
  if (!from) {
    Z_FAIL("malloc");
    Z_EXIT();
    return 0;
  }
  // The new element's slot is the old count, taken before growth changes it.
  const int32_t old_count = v->count;
  if (!vect_alloc(v, 1)) {
    std::free(aside);
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  std::memcpy(v->data + static_cast<size_t>(old_count) * unit, from, unit);
  std::free(aside);
  return 1;
}

ZANDRIL_API int32_t vect_pop(vect_t* v, void* copy) {
  if (v->count < 1) return 0;
  if (copy)
    std::memcpy(copy, v->data + static_cast<size_t>(v->count - 1) * static_cast<size_t>(v->unit),
                static_cast<size_t>(v->unit));
  if (!vect_free(v, 1)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  return 1;
}

ZANDRIL_API int32_t vect_insert(vect_t* v, const void* source, int32_t index, int32_t n) {
  if (n < 1) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  // An index equal to count appends after the last element.
  if (index < 0 || index > v->count) return 0;
  const size_t unit = static_cast<size_t>(v->unit);
  const size_t bytes = static_cast<size_t>(n) * unit;
  void* aside;
  const void* from = SafeSource(v, source, bytes, &aside);
  if (!from) {
    Z_FAIL("malloc");
    Z_EXIT();
    return 0;
  }
  const int32_t old_count = v->count;
  if (!vect_alloc(v, n)) {
    std::free(aside);
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  uint8_t* at = v->data + static_cast<size_t>(index) * unit;
  // The tail from index on moves up by n elements into the grown storage before the new ones are
  // copied in.
  std::memmove(at + bytes, at, static_cast<size_t>(old_count - index) * unit);
  std::memcpy(at, from, bytes);
  std::free(aside);
  return 1;
}

ZANDRIL_API int32_t vect_erase(vect_t* v, void* copy, int32_t index, int32_t n) {
  // The erased range must lie wholly within the elements; the sum is taken in 64 bits.
  if (n < 1 || index < 0 || index >= v->count || static_cast<int64_t>(index) + n - 1 >= v->count)
    return 0;
  const size_t unit = static_cast<size_t>(v->unit);
  uint8_t* at = v->data + static_cast<size_t>(index) * unit;
  // copy must hold n elements; they are copied before the tail moves over them.
  if (copy) std::memcpy(copy, at, static_cast<size_t>(n) * unit);
  // The tail moves down before vect_free shrinks, since shrinking may reallocate and drop the last
  // elements.
  std::memmove(at, at + static_cast<size_t>(n) * unit,
               static_cast<size_t>(v->count - index - n) * unit);
  if (!vect_free(v, n)) {
    Z_FAIL("");
    Z_EXIT();
    return 0;
  }
  return 1;
}

ZANDRIL_API int32_t vect_swap(vect_t* v, int32_t a, int32_t b, int32_t n) {
  if (n < 1 || a < 0 || static_cast<int64_t>(a) + n > v->count || b < 0 ||
      static_cast<int64_t>(b) + n > v->count)
    return 0;
  // n elements at a and at b are exchanged through a heap buffer of n * unit bytes.
  const size_t bytes = static_cast<size_t>(n) * static_cast<size_t>(v->unit);
  auto* temp = static_cast<uint8_t*>(std::malloc(bytes));
  if (!temp) {
    Z_FAIL("malloc");
    Z_EXIT();
    return 0;
  }
  uint8_t* block_a = v->data + static_cast<size_t>(a) * static_cast<size_t>(v->unit);
  uint8_t* block_b = v->data + static_cast<size_t>(b) * static_cast<size_t>(v->unit);
  // Forward, byte by byte, in this order: overlapping blocks give a defined result.
  for (size_t i = 0; i < bytes; ++i) temp[i] = block_a[i];
  for (size_t i = 0; i < bytes; ++i) block_a[i] = block_b[i];
  for (size_t i = 0; i < bytes; ++i) block_b[i] = temp[i];
  std::free(temp);
  return 1;
}
