// SPDX-License-Identifier: MIT
#include "platform/Form.h"

#include "platform/Exceptions.h"

#include <string_view>

namespace {

// The component of the class the layout names (the layout reader lets no other through).
std::unique_ptr<TControl> MakeComponent(const wingcg::LayoutNode& node) {
    const std::string_view name = node.className;
    if (name == "TLabel") {
        return std::make_unique<TLabel>(node);
    }
    if (name == "TEdit") {
        return std::make_unique<TEdit>(node);
    }
    if (name == "TButton") {
        return std::make_unique<TButton>(node);
    }
    if (name == "TImage") {
        return std::make_unique<TImage>(node);
    }
    if (name == "TPageControl") {
        return std::make_unique<TPageControl>(node);
    }
    if (name == "TTabSheet") {
        return std::make_unique<TTabSheet>(node);
    }
    // A new component class needs a branch here as well as a place in the layout reader's list;
    // with only the latter it ends at this throw.
    throw Exception("Class " + node.className + " not found");
}

} // namespace

TForm::TForm(const std::string& className, const PublishedMethods& methods)
    : className_(className),
      layout_(wingcg::ParseLayout(wingcg::StoredLayoutText(className), className)) {
    // Pointers into layout_, parents before their children. This order fixes the index that nodes,
    // components_ and the peer's controls share.
    const std::vector<const wingcg::LayoutNode*> nodes = layout_.Components();
    std::vector<TControl*> components;
    for (const wingcg::LayoutNode* node : nodes) {
        components_.push_back(MakeComponent(*node));
        components.push_back(components_.back().get());
    }
    peer_ = wingcg::CreateFormPeer(*this, layout_, components);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Until this has run PeerAs throws, so no component's text or caption can be used earlier
        // in the construction.
        components_[i]->AttachPeer(peer_->Control(i));
    }
    // Bound after every stored text is in place, so loading raises nothing.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Edits and buttons are the classes bound here. An event the layout does not name leaves
        // an empty handler, while a name missing from methods throws and ends the construction.
        if (auto* edit = dynamic_cast<TEdit*>(components_[i].get())) {
            edit->OnChange = StoredHandler(*nodes[i], "OnChange", methods, className_);
        } else if (auto* button = dynamic_cast<TButton*>(components_[i].get())) {
            button->OnClick = StoredHandler(*nodes[i], "OnClick", methods, className_);
        }
    }
}

TForm::~TForm() {
    // The native window and its controls go first, while the components they report to are
    // still there.
    peer_.reset();
}

void TForm::Show() {
    peer_->Show();
}

bool TForm::Visible() const {
    return peer_->Visible();
}

void TForm::Close() {
    peer_->Close();
}

TControl* TForm::ActiveControl() const {
    // A negative index gives nullptr, as does one past the last component. The sign is tested
    // before the cast, which would turn -1 into a huge value.
    const int focused = peer_->FocusedIndex();
    return focused >= 0 && static_cast<std::size_t>(focused) < components_.size()
               ? components_[static_cast<std::size_t>(focused)].get()
               : nullptr;
}

bool TForm::CloseQuery() {
    if (closeAction_) {
        closeAction_();
        return false;
    }
    return true;
}
