// SPDX-License-Identifier: MIT
// What a form's layout names, bound the same way on every back end: the handlers a form
// publishes by name, found by the names its components' events store ("OnChange", "OnClick"),
// and the error for a component field the layout does not hold.
#pragma once

#include "platform/Classes.h"
#include "platform/Exceptions.h"
#include "platform/Layout.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The handlers a form publishes, by the names its layout uses.
using PublishedMethods = std::vector<std::pair<std::string, TNotifyEvent>>;

// The handler the component's stored event names; empty when the layout names none. Throws
// Exception when the form publishes no handler of that name.
inline TNotifyEvent StoredHandler(const wingcg::LayoutNode& component, std::string_view event,
                                  const PublishedMethods& methods, const std::string& className) {
    const std::string name = component.Text(event);
    if (name.empty()) {
        return {};
    }
    for (const auto& [published, method] : methods) {
        if (published == name) {
            return method;
        }
    }
    throw Exception("Method " + name + " of " + className + " not found");
}

// A form declares a component field (WINGCG_COMPONENT) that its layout does not hold under that
// name and class.
[[noreturn]] inline void ThrowMissingComponent(std::string_view name,
                                               const std::string& className) {
    throw Exception("Component " + std::string(name) + " missing from the layout of " + className);
}
