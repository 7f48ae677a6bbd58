// The lines of a control (list box items, memo lines) as a list of texts, each with an
// integer object: an rtl::TStrings whose control gives the primitives, with the properties
// window code reads and assigns: Items->Count, Items->Strings[i], Items->Objects[i], Text.
#pragma once

#include "property.h"
#include "rtl/strings.h"
#include "rtl/text.h"

namespace ui {

class TStrings : public rtl::TStrings {
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;

  Property<&TStrings::GetCount> Count{this};
  IndexedProperty<&TStrings::Get, &TStrings::Put> Strings{this};
  IndexedProperty<&TStrings::GetObject, &TStrings::PutObject> Objects{this};
  Property<&TStrings::GetText, &TStrings::SetText> Text{this};
};

}  // namespace ui
