// Properties of the controls: small objects that read and write through a getter and a setter
// of their owner, so window code reads and assigns them like fields:
//   Edit1->Left = Label1->Width + 15;
//   if (Edit1->Text().empty()) ...       // () reads the value where a plain value is needed
//   Varianty->Checked[i] = true;
// Every property of the layer has this form; a control that gains a property declares its
// getter and setter and one Property member, nothing else.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace ui {

namespace detail {

template <class Getter>
struct GetterTraits;
template <class C, class R>
struct GetterTraits<R (C::*)() const> {
  using Owner = C;
  using Value = std::remove_cvref_t<R>;
};
template <class C, class R>
struct GetterTraits<R (C::*)(int) const> {
  using Owner = C;
  using Value = std::remove_cvref_t<R>;
};

}  // namespace detail

// Get: Value (Owner::*)() const; Set: void (Owner::*)(Value or const Value&), or nullptr for
// a read-only property (Count, MainForm).
template <auto Get, auto Set = nullptr>
class Property {
  static constexpr bool kWritable = !std::is_same_v<decltype(Set), std::nullptr_t>;

 public:
  using Owner = typename detail::GetterTraits<decltype(Get)>::Owner;
  using Value = typename detail::GetterTraits<decltype(Get)>::Value;

  explicit Property(Owner* owner) : owner_(owner) {}
  Property(const Property&) = delete;

  Value operator()() const { return (owner_->*Get)(); }
  operator Value() const { return (owner_->*Get)(); }

  Property& operator=(const Value& value) requires kWritable {
    (owner_->*Set)(value);
    return *this;
  }
  // Assigning one control's property to the same property of another copies the value.
  Property& operator=(const Property& other) requires kWritable { return *this = other(); }

  Property& operator+=(const Value& value) requires kWritable { return *this = (*this)() + value; }
  Property& operator-=(const Value& value) requires kWritable && std::is_arithmetic_v<Value> {
    return *this = (*this)() - value;
  }

  // Texts: comparisons and concatenation, which the standard templates cannot deduce through
  // the conversion.
  friend bool operator==(const Property& p, const Value& v) requires std::is_class_v<Value> {
    return p() == v;
  }
  friend Value operator+(const Property& p, const Value& v) requires std::is_class_v<Value> {
    return p() + v;
  }
  friend Value operator+(const Value& v, const Property& p) requires std::is_class_v<Value> {
    return v + p();
  }

 private:
  Owner* owner_;
};

// Get: Value (Owner::*)(int) const; Set: void (Owner::*)(int, Value or const Value&), or
// nullptr for a read-only property.
template <auto Get, auto Set = nullptr>
class IndexedProperty {
  static constexpr bool kWritable = !std::is_same_v<decltype(Set), std::nullptr_t>;

 public:
  using Owner = typename detail::GetterTraits<decltype(Get)>::Owner;
  using Value = typename detail::GetterTraits<decltype(Get)>::Value;

  class Ref {
   public:
    Ref(Owner* owner, int index) : owner_(owner), index_(index) {}
    Value operator()() const { return (owner_->*Get)(index_); }
    operator Value() const { return (owner_->*Get)(index_); }
    Ref& operator=(const Value& value) requires kWritable {
      (owner_->*Set)(index_, value);
      return *this;
    }
    Ref& operator=(const Ref& other) requires kWritable { return *this = other(); }
    friend bool operator==(const Ref& r, const Value& v) requires std::is_class_v<Value> {
      return r() == v;
    }
    friend Value operator+(const Ref& r, const Value& v) requires std::is_class_v<Value> {
      return r() + v;
    }
    friend Value operator+(const Value& v, const Ref& r) requires std::is_class_v<Value> {
      return v + r();
    }

   private:
    Owner* owner_;
    int index_;
  };

  explicit IndexedProperty(Owner* owner) : owner_(owner) {}
  IndexedProperty(const IndexedProperty&) = delete;
  IndexedProperty& operator=(const IndexedProperty&) = delete;

  Ref operator[](int index) const { return Ref(owner_, index); }

 private:
  Owner* owner_;
};

}  // namespace ui
