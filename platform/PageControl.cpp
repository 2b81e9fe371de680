/*
 * Pages refuse keyboard focus; the page control accepts it by tabbing, not clicking.
 */
#include "platform/PageControl.h"

TTabSheet::TTabSheet(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
}
