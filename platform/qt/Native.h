// SPDX-License-Identifier: MIT
// The Qt widget behind a form or a component, for code that looks at the window as Qt shows it:
// the window tests, the benchmarks and the start-up measurement. The program itself never needs
// it; it speaks to its components only through the layer's classes.
#pragma once

#include "platform/Components.h"
#include "platform/qt/Button.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Form.h"
#include "platform/qt/Image.h"
#include "platform/qt/Label.h"
#include "platform/qt/PageControl.h"

inline QtForm* Native(const TForm* form) {
    return form ? dynamic_cast<QtForm*>(&form->Peer()) : nullptr;
}
inline QtLabel* Native(const TLabel* label) {
    return label ? dynamic_cast<QtLabel*>(label->Peer()) : nullptr;
}
inline QtEdit* Native(const TEdit* edit) {
    return edit ? dynamic_cast<QtEdit*>(edit->Peer()) : nullptr;
}
inline QtButton* Native(const TButton* button) {
    return button ? dynamic_cast<QtButton*>(button->Peer()) : nullptr;
}
inline QtImage* Native(const TImage* image) {
    return image ? dynamic_cast<QtImage*>(image->Peer()) : nullptr;
}
inline QtPageControl* Native(const TPageControl* pages) {
    return pages ? dynamic_cast<QtPageControl*>(pages->Peer()) : nullptr;
}
inline QtTabSheet* Native(const TTabSheet* sheet) {
    return sheet ? dynamic_cast<QtTabSheet*>(sheet->Peer()) : nullptr;
}
inline QWidget* Native(const TControl* control) {
    return control ? dynamic_cast<QWidget*>(control->Peer()) : nullptr;
}
