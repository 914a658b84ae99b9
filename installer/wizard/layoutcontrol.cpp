/*
 * Creates, names and stacks the controls of a page panel. One list owns the controls and a second
 * holds plain pointers to them in drawing order; Create and Clear change both together, so a
 * pointer from Create stays valid until Clear or the end of the panel.
 */
#include "installer/wizard/layoutcontrol.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/error.h"

namespace korv::setup {

bool IsValidControlName(const std::string& name) {
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

TLayoutControl* TPagePanel::Create(TLayoutKind kind, const std::string& name) {
    if (!IsValidControlName(name))
        throw korv::Error("\"" + name + "\" is not a valid component name");
    // Controls without a name skip the duplicate check, so a panel can hold several of them.
    if (!name.empty())
        for (const auto& c : controls_)
            if (platform::EqualNoCaseAscii(c->Name, name))
                throw korv::Error("A component named " + name + " already exists");
    auto control = std::make_unique<TLayoutControl>();
    control->Kind = kind;
    control->Name = name;
    TLayoutControl* raw = control.get();
    controls_.push_back(std::move(control));
    order_.push_back(raw);
    return raw;
}

void TPagePanel::SendToBack(TLayoutControl* control) {
    const auto it = std::find(order_.begin(), order_.end(), control);
    // A control that is not on this panel leaves the order unchanged.
    if (it == order_.end())
        return;
    order_.erase(it);
    order_.insert(order_.begin(), control);
}

void TPagePanel::Clear() {
    order_.clear();
    controls_.clear();
}

} // namespace korv::setup
