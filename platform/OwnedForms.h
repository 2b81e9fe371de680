// SPDX-License-Identifier: MIT
// The forms an application object owns, the same on every back end: the first form adopted is
// the main form, and the forms are destroyed in the reverse order of their creation, the main
// form last, before the application object itself goes. A form made later may refer to one made
// before it, never the other way round.
#pragma once

#include <vector>

template <class TFormClass> class OwnedForms {
public:
    OwnedForms() = default;
    OwnedForms(const OwnedForms&) = delete;
    OwnedForms& operator=(const OwnedForms&) = delete;
    ~OwnedForms() { DestroyAll(); }

    // Takes the form; true when it is the first, and so the main form.
    bool Adopt(TFormClass* form) {
        forms_.push_back(form);
        if (!main_) {
            main_ = form;
            return true;
        }
        return false;
    }

    TFormClass* Main() const { return main_; }

    // Destroys the forms, the last made first.
    void DestroyAll() {
        main_ = nullptr;
        while (!forms_.empty()) {
            TFormClass* const form = forms_.back();
            forms_.pop_back();
            delete form;
        }
    }

private:
    std::vector<TFormClass*> forms_;
    TFormClass* main_ = nullptr;
};
